#pragma once
// The portrait panel: retouch values of skin, skin tone, eyes, brows, lips and
// teeth for every detected face or for the face picked on the photo, and a list
// of portrait presets previewed on the user's own faces.
#include "gui/panels/toolpanel.h"
#include "presets/effect.h"
#include "presets/records/glamourpreset.h"

#include <QImage>
#include <QString>
#include <QVector>

class AlterColorButton;
class ClickableLabel;
class Header;
class LabelSpinBox;
class ListWidget;
class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QTabWidget;
class SkinTonePickerWidget;
class Slider;

// One portrait preset of the list.
struct PortraitPresetEntry {
    QVector<GlamourPreset> faces; // the document's records with the preset's values
    QImage preview;               // all faces
    QVector<QImage> facePreviews; // one crop per face
    QString name;
    QListWidgetItem *item = nullptr; // owned by the list
};

class GlamourWidget : public ToolPanel
{
    Q_OBJECT
public:
    explicit GlamourWidget(QWidget *parent = nullptr);
    ~GlamourWidget() override;

    // One value row of the manual tab.
    struct ValueRow {
        QLabel *label = nullptr;
        Slider *slider = nullptr;
        LabelSpinBox *spinBox = nullptr;
        int GlamourPreset::*field = nullptr;
    };

    struct Form {
        QGridLayout *gridLayout = nullptr;
        Header *header = nullptr;
        QCheckBox *allFaceCheckBox = nullptr;
        QLabel *hintLabel = nullptr;
        QTabWidget *glamourTabWidget = nullptr;
        QWidget *tab = nullptr;
        QFrame *glamourBgFrame = nullptr;
        QPushButton *addPresetButton_2 = nullptr;
        ListWidget *listWidget = nullptr;
        QWidget *tab_2 = nullptr;
        QScrollArea *glamourScrollArea = nullptr;
        QWidget *contentWidget = nullptr;
        QCheckBox *autoSkinToneCheckBox = nullptr;
        SkinTonePickerWidget *skinTonePickerWidget = nullptr;
        ClickableLabel *resetButton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        // The 18 value rows in record order of the table (skin first).
        QVector<ValueRow> rows;
        // The row of a record field; null when none.
        const ValueRow *row(int GlamourPreset::*field) const;
        void setupUi(QWidget *panel);
    };
    const Form &form() const { return *ui; }
    const QVector<PortraitPresetEntry> &entries() const { return m_entries; }

    // ToolPanel: the document's per-face list moves in and out here.
    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    void storeCurrentPreset() override { saveInitialState(); }
    QString usageName() const override { return QStringLiteral("Glamour"); }
    void apply() override;
    bool leave(bool confirm) override;
    void cancel() override;
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;

    void loadFacePreset(const Preset &preset);
    void setControls(const GlamourPreset &record);
    void setSliders(const GlamourPreset &record);
    void setDefault();
    // Writes the controls into every record, or the selected face's only.
    void readPreset(QVector<GlamourPreset> &records);
    void setManualSkinTone(bool manual);
    void clearPresetList();
    void setPresets(const QVector<Effect> &presets);
    bool isPresetListEmpty() const;
    bool isAllFaces() const;
    void setControlsVisible(bool visible);
    void refreshPreviews();
    // An undo or redo while the panel is open cancels the portrait edit.
    void restoreFromHistory();
    void showPresetsTab();
    void showManualTab();
    void highlightFaceControls();
    void highlightTeethControls();
    void highlightSkinControls();
    void highlightEyesControls();
    void highlightLipsControls();
    void highlightBrowsControls();

    // The state Cancel returns to, with the history as it stood.
    void saveInitialState();
    // Waits for the faces and prepares the panel; false (after the no-face
    // message, with the mode left) when the photo has none.
    bool activate();
    void clearZoomRequest() { zoomToFacesRequested = false; }
    void zoomToFaces();

    // Number of the next portrait preset file in folder.
    static int nextPresetNumber(const QString &folder);

    // View state kept for the completion: scale at entry, after the zoom to the
    // faces, and whether the whole photo was visible at entry.
    float initialScale = 1.0f;
    float focusScale = 1.0f;
    bool wasFitted = false;

signals:
    void setQuestionLink(QString link);

public slots:
    void innerValueChanged();
    void reset();

private slots:
    void on_autoSkinToneCheckBox_clicked(bool checked);
    void on_listWidget_itemClicked(QListWidgetItem *item);
    void on_addPresetButton_2_clicked();
    void on_allFaceCheckBox_toggled(bool checked);
    void on_completeButton_clicked();
    void on_cancelButton_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reportUsage(const QString &action);
    void highlightRows(int GlamourPreset::*first, QWidget *second, QWidget *firstWidget = nullptr);
    void restoreHistory(bool keepPosition);
    void syncPickerVisibility();

    Form *ui;
    bool zoomToFacesRequested = true;
    QVector<PortraitPresetEntry> m_entries;
    QVector<Preset> m_savedHistory;
    int m_savedHistoryPos = -1;
    bool m_stateSaved = false;
};
