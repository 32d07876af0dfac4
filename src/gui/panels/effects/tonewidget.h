#pragma once
// The toning panel: tints the photo with one colour or with a texture picture,
// at an opacity and through a blend mode. Textures arrive once per run from the
// texture loader and are listed by category.
#include "gui/panels/toolpanel.h"
#include "presets/effect.h"

#include <QList>
#include <QMap>
#include <QVector>

class ClickableLabel;
class ColorWidget;
class ComboBox;
class Header;
class LabelSpinBox;
class ListWidget;
class QGridLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QSpacerItem;
class ScrollArea;
class SubSlider;

class ToneWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit ToneWidget(QWidget *parent = nullptr);
    ~ToneWidget() override;

    struct Form {
        QGridLayout *gridLayout = nullptr;
        Header *header = nullptr;
        ScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        QGridLayout *gridLayout_3 = nullptr;
        QLabel *label_7 = nullptr;
        SubSlider *toneOpacitySlider = nullptr;
        LabelSpinBox *toneOpacitySpinBox = nullptr;
        QLabel *blendLabel = nullptr;
        ComboBox *toneBlendComboBox = nullptr;
        QLabel *typeLabel = nullptr;
        QPushButton *colorButton = nullptr;
        QPushButton *textureButton = nullptr;
        ColorWidget *toneColor = nullptr;
        QLabel *categoryLabel = nullptr;
        ComboBox *categoryComboBox = nullptr;
        ListWidget *previewWidget = nullptr;
        QSpacerItem *contentsSpacer = nullptr;
        QSpacerItem *mainSpacer = nullptr;
        ClickableLabel *resetBatton = nullptr;
        QPushButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        void setupUi(QWidget *panel);
    };
    const Form &form() const { return *ui; }

    // Composition mode per blend-list index.
    const QVector<int> &blendModes() const { return m_blendModes; }
    // Texture path, untranslated category and thumbnail per preview item.
    const QMap<QListWidgetItem *, QString> &itemPaths() const { return m_itemPaths; }
    const QMap<QListWidgetItem *, QString> &itemCategories() const { return m_itemCategories; }
    // History position when the panel was opened; Cancel returns there.
    int historyStart() const { return m_historyStart; }

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    void storeCurrentPreset() override;
    QString usageName() const override { return QStringLiteral("Tone"); }
    // The Cancel button: the usage event, then cancelClicked.
    void cancel() override;
    // "color" and "texture" pick the mode (and store it in preset).
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;

    void setColorMode();
    void setTextureMode();
    void addTexture(const Effect &effect);
    void finishCategories();

signals:
    // Cancel pressed; the main window restores the state of the opening.
    void cancelClicked();
    // The texture or the toning mode changed.
    void textureUpdate();
    void setQuestionLink(QString link);

public slots:
    void colorChanged();
    void reset();

private slots:
    void on_colorButton_toggled(bool checked);
    void on_textureButton_toggled(bool checked);
    void on_previewWidget_itemClicked(QListWidgetItem *item);
    void on_categoryComboBox_currentIndexChanged(const QString &text);

private:
    void updateModeControls(bool texture);
    void updateSpacer();
    void insertPreviewItem(QListWidgetItem *item);
    void selectBlend(int blend);
    void showColor(const Preset &preset);
    void raiseZeroOpacity();

    Form *ui = nullptr;
    QVector<int> m_blendModes;
    QMap<QListWidgetItem *, QString> m_itemPaths;
    QMap<QListWidgetItem *, QString> m_itemCategories;
    QMap<QListWidgetItem *, QImage> m_itemPreviews;
    // Every item the panel made, in loading order; owned here, the list only shows them.
    QList<QListWidgetItem *> m_items;
    // Set while the panel itself shows a colour: only the user's picks raise the opacity.
    bool m_showingColor = false;
    int m_historyStart = -1;
};
