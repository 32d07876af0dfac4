#pragma once
// The 3D LUT panel: a catalogue of colour looks previewed on the open photo, a
// ".cube" file from disk, a strength popup over the main window, a reset link,
// Apply and Cancel, and a promotion box for the maker's LUT pack.
#include "gui/panels/toolpanel.h"
#include "presets/effect.h"

#include <QMap>
#include <QSize>
#include <QStringList>

#include <functional>

class AlterColorButton;
class ClickableLabel;
class DrawWidget;
class EffectsSlider;
class Header;
class ListWidget;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class StrengthPopup;

class LutWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit LutWidget(QWidget *parent = nullptr);
    ~LutWidget() override;

    struct Form {
        QGridLayout *gridLayout = nullptr;
        Header *header = nullptr;
        QWidget *widget = nullptr; // promotion box
        QWidget *widgetExtensions = nullptr;
        QLabel *label = nullptr;
        QPushButton *getButton = nullptr;
        QPushButton *extensionsCloseButton = nullptr;
        QScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        QGridLayout *gridLayout_3 = nullptr;
        ListWidget *previewWidget = nullptr;
        QPushButton *convertButton = nullptr;
        QPushButton *openButton = nullptr;
        ClickableLabel *resetButton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        void setupUi(QWidget *panel);
    };
    const Form &form() const { return *ui; }

    // Catalogue path, display name and preview widget per list item.
    const QMap<QListWidgetItem *, QString> &itemPaths() const { return m_itemPaths; }
    const QMap<QListWidgetItem *, QString> &itemNames() const { return m_itemNames; }
    DrawWidget *itemWidget(QListWidgetItem *item) const { return m_itemWidgets.value(item); }
    // The strength remembered for an item since the panel was shown (-1: none).
    int strengthFor(QListWidgetItem *item) const { return m_strengths.value(item, -1); }
    EffectsSlider *strengthSlider() const;
    QPushButton *strengthButton() const;
    // Whether the current LUT came from a file the user opened.
    bool fromFile() const { return m_fromFile; }
    QString lutName() const { return m_lutName; }
    // History position when the panel was opened; Cancel returns there.
    int historyStart() const { return m_historyStart; }

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    void storeCurrentPreset() override;
    QString usageName() const override { return QStringLiteral("Lut"); }
    // The usage event with its "From_File" / "From_Catalog" label, then completion.
    void apply() override;
    // The Cancel button: the usage event, the popup out, then cancelClicked.
    void cancel() override;

    void onShow();
    void clearList();
    void placeStrengthSlider();
    void hideStrengthSlider();
    void updateSliderPosition() { placeStrengthSlider(); }
    void setStrengthButtonChecked(bool checked);

    // Seam for tests: the information box after converting (text); empty shows a box.
    using InfoBox = std::function<void(QWidget *, const QString &)>;
    static void setInfoBox(InfoBox box);

signals:
    // Cancel pressed; the main window restores the state of the opening.
    void cancelClicked();
    void setQuestionLink(QString link);

public slots:
    void prepareDummy(const QStringList &effects, const QSize &size);
    void addEffect(const Effect &effect);
    void refresh();
    void reset();

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_previewWidget_itemClicked(QListWidgetItem *item);
    void on_openButton_clicked();
    void on_convertButton_clicked();
    void on_extensionsCloseButton_clicked();
    void on_getButton_clicked();

private:
    void strengthChanged();
    void sendUsage(bool cancelled);
    void openPopup();

    Form *ui = nullptr;
    bool m_fromFile = false;
    QMap<QListWidgetItem *, QString> m_itemPaths;
    QMap<QListWidgetItem *, QString> m_itemNames;
    QMap<QListWidgetItem *, int> m_strengths;
    QMap<QListWidgetItem *, DrawWidget *> m_itemWidgets;
    QString m_lutName;
    StrengthPopup *m_strength = nullptr;
    int m_historyStart = -1;
};
