#pragma once
// The colouring panel: a brush that repaints hue and saturation and keeps the
// lightness, with colours from a palette of the photo, an editor or the screen.
#include "gui/panels/toolpanel.h"
#include "gui/widgets/rgb8.h"

#include <QImage>
#include <QVector>

class AlterColorButton;
class ClickableLabel;
class ColorSheet;
class ColorWidget;
class DrawWidget;
class Header;
class LabelDoubleSpinBox;
class LabelSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;
class SubSlider;

class ColoringWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    static constexpr int PaletteColumns = 10;
    static constexpr int PaletteRows = 2;

    explicit ColoringWidget(QWidget *parent = nullptr);
    ~ColoringWidget() override;

    // Takes the palette from the photo, keeps the document's state for Cancel and
    // "Reset all" with the history position, and writes the brush.
    void loadDocumentState();
    void updatePreview();
    // The history entry the painting starts from (after the photo was flattened):
    // Apply leaves the painting as the one entry after it.
    void markPaintingStart();
    void buildPalette(const QImage &image);
    // The palette's cells, column by column (cell (i, j) at 2 i + j): a hue wheel, or
    // 20 shades taken at even steps from the photo's hue-sorted distinct colours.
    static QVector<rgb8> paletteColors(const QImage &image);
    static QVector<rgb8> hueWheel();
    // Brush radius in image pixels for a photo size and the size control's value.
    static float brushRadius(QSize imageSize, double size);
    // Grey level of the dab's centre in percent for the opacity control's value.
    static float dabOpacity(int opacity);

    QString usageName() const override;
    void apply() override;
    void cancel() override;
    void changeBrushSize(int step) override;

    void startColorPicking();
    void cancelColorPicking();
    bool isPicking() const { return picking; }
    rgb8 brushColor() const { return currentColor; }
    int activationHistoryPosition() const { return historyPosition; }

    // Written by the main window only.
    bool gpuViewWasOn = false;
    bool gpuEntryWasEnabled = true; // "Use GPU" in the menu
    bool altPicking = false;

    struct Form {
        Header *header = nullptr;
        DrawWidget *info = nullptr;
        QLabel *infoLabel = nullptr;
        QScrollArea *scrollArea = nullptr;
        SubSlider *sizeSlider = nullptr;
        LabelDoubleSpinBox *sizeSpinBox = nullptr;
        SubSlider *featherSlider = nullptr;
        LabelSpinBox *featherSpinBox = nullptr;
        SubSlider *opacitySlider = nullptr;
        LabelSpinBox *opacitySpinBox = nullptr;
        ColorWidget *toneColor = nullptr;
        ColorSheet *colorSheet = nullptr;
        QPushButton *cPickButton = nullptr;
        ClickableLabel *resetBatton = nullptr;
        AlterColorButton *applyButton = nullptr;
        QPushButton *cancelButton = nullptr;
    };
    const Form &form() const { return ui; }

signals:
    void setQuestionLink(QString link);

public slots:
    void reset();

private slots:
    void innerValueChanged();
    void on_sizeSpinBox_valueChanged(double value);
    void on_sizeSlider_valueChanged(int value);
    void releaseColorPicking();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    rgb8 grabScreenColor(QPoint globalPos) const;
    void sendUsage(const QString &action);
    void repaintView();
    // The state "Reset all" returns to.
    const Preset &resetTarget(const Document &doc) const;

    Form ui;
    QImage infoIcon;
    rgb8 currentColor{254, 0, 0};
    rgb8 savedColor;
    rgb8 savedEditorColor;
    bool picking = false;
    int historyPosition = -1;
    int paintingStart = -1;
};
