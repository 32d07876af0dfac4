#pragma once
// The RAW profile chooser: after a RAW photo opens, a grid of previews of the
// RAW development profiles; picking one lays it over a copy of the document's
// edit state, Apply (or a double-click) accepts.
#include "presets/effect.h"
#include "presets/preset.h"

#include <QDialog>
#include <QMap>
#include <QVector>

#include <functional>

class AlterColorButton;
class ListWidget;
class QLabel;
class QListWidgetItem;
class QPushButton;

class RawPresetWidget : public QDialog
{
    Q_OBJECT
public:
    explicit RawPresetWidget(QWidget *parent = nullptr);
    ~RawPresetWidget() override;

    // Fills the list, one item per profile; an empty list changes nothing.
    void setRawPresets(const QVector<Effect> &entries);
    // The three camera information lines from the photo's metadata.
    void setImageInfo(const QMap<QString, QString> &metadata);
    int profileCount() const { return profiles.size(); }
    // Runs the dialog (tests answer through setExecRunner instead of a modal loop).
    int run();
    static void setExecRunner(std::function<int(RawPresetWidget *)> runner);

    // The document's edit state with the last applied profile laid over it.
    Preset preset;

    QLabel *labelHeader;
    QLabel *label;
    QLabel *metadataLabel;
    QLabel *metadataLabel_2;
    QLabel *metadataLabel_3;
    ListWidget *listWidget;
    AlterColorButton *completeButton;
    QPushButton *cancelButton;

public slots:
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void on_listWidget_itemDoubleClicked(QListWidgetItem *item);
    void on_completeButton_clicked();
    void on_cancelButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyProfile(const Preset &profile);
    // The chosen profile, else the first, applied to the current document.
    void applyChosenProfile();

    QMap<QListWidgetItem *, Preset> profiles;
    QListWidgetItem *chosen = nullptr;
};
