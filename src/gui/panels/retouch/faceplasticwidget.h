#pragma once
// The face reshaping panel: sixteen sliders with spin boxes that set how strongly
// the outline, chin, eyes, nose, lips and brows of every detected face, or of the
// face picked on the photo, are reshaped.
#include "gui/panels/toolpanel.h"
#include "presets/records/glamourpreset.h"

#include <QVector>

class AlterColorButton;
class ClickableLabel;
class Header;
class LabelSpinBox;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class Slider;

class FacePlasticWidget : public ToolPanel
{
    Q_OBJECT
public:
    explicit FacePlasticWidget(QWidget *parent = nullptr);
    ~FacePlasticWidget() override;

    // One value row of the slider grid.
    struct ValueRow {
        QLabel *label = nullptr;
        Slider *slider = nullptr;
        LabelSpinBox *spinBox = nullptr;
        int GlamourPreset::*field = nullptr;
    };

    struct Form {
        QGridLayout *gridLayout = nullptr;
        Header *header = nullptr;
        QScrollArea *scrollArea = nullptr;
        QCheckBox *allFaceCheckBox = nullptr;
        QWidget *contentWidget = nullptr;
        ClickableLabel *resetButton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        // The sixteen rows in record order.
        QVector<ValueRow> rows;
        // The row of a record field; null when none.
        const ValueRow *row(int GlamourPreset::*field) const;
        void setupUi(QWidget *panel);
    };
    const Form &form() const { return *ui; }

    // ToolPanel: the document's per-face list moves in and out here.
    void readPreset(Preset &preset) override { readPreset(preset.glamourPresets); }
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &) override { setDefault(); }
    void storeCurrentPreset() override;
    QString usageName() const override { return QStringLiteral("FacePlastic"); }
    void apply() override;
    bool leave(bool confirm) override;
    void cancel() override;
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;

    // Shows the record of the face the panel edits: the first with "all faces",
    // otherwise the selected one; nothing when there is none.
    void loadFacePreset(const Preset &preset);
    // Writes the slider values into every record, or the selected face's only.
    void readPreset(QVector<GlamourPreset> &records);
    // The sliders from record, without any signal.
    void setSliders(const GlamourPreset &record);
    // Every slider's double-click value: 0.
    void setDefault();
    // Waits for the faces and readies the panel; false (after the no-face message,
    // with the tool left) when the photo has none.
    bool prepareFaces();
    // An undo or redo that leaves the tool cancels it.
    void restoreFromHistory();
    void setContentVisible(bool visible);
    bool isAllFaces() const;

    void highlightFaceControls();
    void highlightEyesControls();
    void highlightNoseWidthControls();
    void highlightNoseHeightControls();
    void highlightLipsSizeControls();
    void highlightLipsWidthControls();
    void highlightLipsSmileControls();
    void highlightBrowsHeightControls();
    void highlightBrowsDistanceControls();
    void highlightBrowsCurveControls();
    void highlightBrowsWidthControls();

    // View scale before the fit to the faces and right after it (-1 until set).
    float scaleBeforeFit = -1.0f;
    float fittedScale = -1.0f;

signals:
    void setQuestionLink(QString link);

public slots:
    void reset();

private slots:
    void on_completeButton_clicked();
    void on_cancelButton_clicked();
    void on_allFaceCheckBox_toggled(bool checked);

private:
    void showRecord(const GlamourPreset &record);
    void highlightRow(int GlamourPreset::*field);
    // The history as at the opening; keepPosition keeps an undo's position.
    void rewindHistory(bool keepPosition);

    Form *ui;
    int m_openedHistoryPos = -1;
    bool m_restoring = false;
};
