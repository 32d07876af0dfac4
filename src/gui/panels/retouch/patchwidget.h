#pragma once
// The patch panel: a short animated tutorial for the first activations, the
// instruction, "Reset all", Apply and Cancel. Cancel puts back the patches and the
// history of the activation.
#include "gui/panels/toolpanel.h"
#include "presets/records/regionpreset.h"

#include <QImage>
#include <QVector>

class AlterColorButton;
class ClickableLabel;
class DrawWidget;
class Header;
class QLabel;
class QMovie;
class QPushButton;
class QScrollArea;

class PatchWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    // Activations after which the tutorial stays hidden.
    static constexpr int TutorialActivations = 2;
    static const char *const TutorialCountKey;

    explicit PatchWidget(QWidget *parent = nullptr);
    ~PatchWidget() override;

    // Remembers the patches and the history position and counts the activation.
    void storeCurrentPreset() override;
    bool isUnchanged(const Preset &current) const override;
    QString usageName() const override;
    void apply() override;
    void cancel() override;

    void saveInitialState(const QVector<RegionPreset> &regions);
    bool isUnchanged(const QVector<RegionPreset> &regions) const;
    // The tutorial animation for a language code: "tutorials/patch_<code>.gif" of the data
    // folder for a known code when it exists, else "tutorials/patch.gif".
    static QString tutorialPath(const QString &languageCode);

    bool savedGpuMode = false;
    const QVector<RegionPreset> &initialState() const { return initialRegions; }
    int initialHistoryPosition() const { return initialHistoryPos; }

    struct Form {
        Header *header = nullptr;
        QLabel *label_2 = nullptr;
        DrawWidget *info = nullptr;
        QLabel *infoLabel = nullptr;
        QScrollArea *scrollArea = nullptr;
        ClickableLabel *resetBatton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
    };
    const Form &form() const { return ui; }
    QMovie *tutorial() const { return tutorialMovie; }

signals:
    void resetSignal();
    void setQuestionLink(QString link);

public slots:
    void reset();

private:
    void buildForm();

    QVector<RegionPreset> initialRegions;
    int initialHistoryPos = -1;
    Form ui;
    QImage infoImage;
    QMovie *tutorialMovie = nullptr;
};
