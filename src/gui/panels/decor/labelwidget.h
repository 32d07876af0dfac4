#pragma once
// The text and sticker panel: the style of the next and of the selected label,
// a list of text styles, the sticker catalogue (standard and the user's own) and
// the switch between text and sticker mode. The canvas tool places the labels.
#include "gui/panels/decor/addtextpresetdialog.h"
#include "gui/panels/toolpanel.h"
#include "presets/records/labelpreset.h"

#include <QImage>
#include <QMap>

#include <functional>

class AlterColorButton;
class ClickableLabel;
class ColorChooserWidget;
class ComboBox;
class Header;
class LabelDoubleSpinBox;
class LabelSpinBox;
class ListWidget;
class PlainTextEdit;
class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class Slider;
class SubCenterSlider;
class SubSlider;
struct Document;

class LabelWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit LabelWidget(QWidget *parent = nullptr);
    ~LabelWidget() override;

    struct Form {
        QGridLayout *gridLayout = nullptr;
        Header *header = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        QPushButton *addButton = nullptr;
        QPushButton *addStickerButton = nullptr;
        QPushButton *deleteButton = nullptr;
        QWidget *widget_4 = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QFrame *line = nullptr;
        QPushButton *addSticker = nullptr;
        QWidget *widget_3 = nullptr;
        QGridLayout *gridLayout_16 = nullptr;
        QWidget *widgetExtensions = nullptr;
        QWidget *widgetExtensions_2 = nullptr;
        QLabel *label = nullptr;
        QLabel *label_4 = nullptr;
        QPushButton *getButton = nullptr;
        QPushButton *getButton_2 = nullptr;
        QPushButton *extensionsCloseButton = nullptr;
        QPushButton *extensionsCloseButton_2 = nullptr;
        QScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        QGridLayout *gridLayout_5 = nullptr;
        QSpacerItem *contentsSpacer = nullptr;
        QWidget *widget = nullptr;
        QGridLayout *gridLayout_4 = nullptr;
        PlainTextEdit *plainTextEdit = nullptr;
        QPushButton *presetButton = nullptr;
        QPushButton *manualButton = nullptr;
        QPushButton *addPresetButton = nullptr;
        QWidget *widget_2 = nullptr;
        QWidget *stickerContainer = nullptr;
        ListWidget *previewStickerWidget = nullptr;
        QLabel *opacityLabel_2 = nullptr;
        SubSlider *opacityStickerSlider = nullptr;
        LabelSpinBox *opacityStickerSpinBox = nullptr;
        QWidget *presetContainer = nullptr;
        ListWidget *previewWidget = nullptr;
        ClickableLabel *manualLink = nullptr;
        QWidget *manualContainer = nullptr;
        ComboBox *fontComboBox = nullptr;
        QSpinBox *sizeSpinBox = nullptr;
        QCheckBox *localCheckBox = nullptr;
        QPushButton *boldButton = nullptr;
        QPushButton *italicButton = nullptr;
        QPushButton *underlineButton = nullptr;
        QPushButton *strikeoutButton = nullptr;
        QPushButton *leftButton = nullptr;
        QPushButton *centerButton = nullptr;
        QPushButton *rightButton = nullptr;
        ColorChooserWidget *colorWidget = nullptr;
        QLabel *opacityLabel = nullptr;
        SubSlider *opacitySlider = nullptr;
        LabelSpinBox *opacitySpinBox = nullptr;
        QLabel *sizeLabel = nullptr;
        SubSlider *sizeSlider = nullptr;
        SubCenterSlider *angleSlider = nullptr;
        LabelDoubleSpinBox *angleSpinBox = nullptr;
        ColorChooserWidget *colorOutline = nullptr;
        SubSlider *sizeSliderOutline = nullptr;
        LabelSpinBox *sizeSpinBoxOutline = nullptr;
        ColorChooserWidget *colorShadow = nullptr;
        SubSlider *opacitySliderShadow = nullptr;
        LabelSpinBox *opacitySpinBoxShadow = nullptr;
        SubSlider *softnessSliderShadow = nullptr;
        LabelSpinBox *softnessSpinBoxshadow = nullptr;
        SubCenterSlider *angleDialShadow = nullptr;
        LabelDoubleSpinBox *angleSpinBoxShadow = nullptr;
        SubSlider *shiftSliderShadow = nullptr;
        LabelSpinBox *shiftSpinBoxShadow = nullptr;
        ClickableLabel *resetButton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        void setupUi(QWidget *panel);
        void retranslateUi(QWidget *panel);
    };
    const Form &form() const { return *ui; }

    // ToolPanel.
    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    void storeCurrentPreset() override;
    QString usageName() const override { return QStringLiteral("Label"); }
    void cancel() override;
    // Folds the history entries made since the tool opened into one, then applies.
    void apply() override;
    // "" adds a text label, "sticker" opens the sticker catalogue.
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;

    // The sticker path behind each catalogue entry, the style behind each style entry.
    const QMap<QListWidgetItem *, QString> &stickerPaths() const { return m_stickerPaths; }
    const QMap<QListWidgetItem *, LabelPreset> &listStyles() const { return m_listStyles; }
    AddTextPresetDialog &saveDialog() { return m_saveDialog; }
    int historyStart() const { return m_historyStart; }

    // Seam for tests: the file chooser of "Add your sticker" (parent -> chosen path).
    using ImageChooser = std::function<QString(QWidget *)>;
    static void setImageChooser(ImageChooser chooser);
    // The number of the next own sticker: one above the largest number among the
    // names of the folder.
    static int nextStickerNumber(const QString &folder);
    // An own sticker image reduced to at most 30 MiB of 24-bit pixels (true when reduced).
    static bool limitStickerImage(QImage &image);
    // The folder of the user's own stickers (ends with "/").
    static QString myStickersFolder();

signals:
    void deleteLabel();
    void addLabel();
    void addSticker();
    void hided();
    void setQuestionLink(QString link);

public slots:
    // Shows a style in the controls (the panel emits nothing meanwhile).
    void setPreset(LabelPreset preset);
    void setDeleteButtonEnabled(bool enabled);
    void setTextSize(int size);
    void updateMaxSize();
    void setEnableControl(bool enabled);
    void onShow();
    void reset();
    void labelMode();
    void stickerMode();
    void addText();
    void addStickerButton();
    void registerTracking();
    // A new label: its text is selected in the text box, so typing replaces it.
    void editNewText();
    void highlightTextField() {}
    void addPreset(QImage preview, LabelPreset style);
    void addStickerPreset(QImage preview, QString path);
    void checkLabels();
    void showLabelExtension(bool show);
    void showStickerExtension(bool show);
    void closeStickerWidget();
    void removeSticker();
    void updateFonts(bool locale);
    void colorChanged();
    void outlineColorChanged();
    void shadowColorChanged();
    void colorOutlineClosed(bool ok);
    void colorShadowClosed(bool ok);

    void on_angleSlider_valueChanged(int value);
    void on_angleSpinBox_valueChanged(double value);
    void on_angleDialShadow_valueChanged(int value);
    void on_angleSpinBoxShadow_valueChanged(double value);
    void on_plainTextEdit_textChanged();
    void on_manualButton_clicked();
    void on_presetButton_clicked();
    void on_previewWidget_itemClicked(QListWidgetItem *item);
    void on_previewStickerWidget_itemClicked(QListWidgetItem *item);
    void on_addStickerButton_clicked();
    void on_addPresetButton_clicked();
    void on_addSticker_clicked();
    void on_getButton_clicked();
    void on_getButton_2_clicked();
    void on_extensionsCloseButton_clicked();
    void on_extensionsCloseButton_2_clicked();

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void relayout(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical);
    void appendEntry(ListWidget *list, QListWidgetItem *item, const QImage &preview);
    // Removes a sticker from the document's labels and its history, as one undo step.
    void purgeSticker(Document *doc, const QString &path);
    void markChanged() { m_changedByHand = true; }
    // Selects family in the font list; a family that is not installed selects the one
    // it is drawn with. False when neither is listed.
    bool showFont(const QString &family);
    bool extensionAllowed(const char *key) const;

    Form *ui = nullptr;
    QMap<QListWidgetItem *, QString> m_stickerPaths;
    QMap<QListWidgetItem *, LabelPreset> m_listStyles;
    AddTextPresetDialog m_saveDialog;
    bool m_shadowTurnedOn = false;
    bool m_outlineTurnedOn = false;
    bool m_changedByHand = false;
    bool m_reportPending = false;
    int m_historyStart = -1;
};
