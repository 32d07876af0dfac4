#pragma once
// The clipart panel: a catalogue of pictures by category, a tile and a button that
// put a picture from a file on the photo, and the settings of the selected layer
// (opacity and a drop shadow). The canvas tool owns the selection.
#include "gui/panels/toolpanel.h"
#include "presets/records/clipartpreset.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class AlterColorButton;
class ClickableLabel;
class ComboBox;
struct Document;
class Header;
class LabelDoubleSpinBox;
class LabelSpinBox;
class LeftGroupButton;
class MainWindow;
class ListWidget;
class QGridLayout;
class QLabel;
class QListWidgetItem;
class QPushButton;
class RightGroupButton;
class SubCenterSlider;
class SubSlider;

// One catalogue entry; an entry listed under its category and "All" shares its item.
struct ClipartPreviewItem {
    QImage preview;
    QString path;
    QListWidgetItem *item = nullptr;
};

class ClipartWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit ClipartWidget(QWidget *parent = nullptr);
    ~ClipartWidget() override;

    struct Form {
        QGridLayout *gridLayout_3 = nullptr;
        Header *header = nullptr;
        QGridLayout *gridLayout = nullptr;
        AlterColorButton *addButton = nullptr;
        QPushButton *loadButton = nullptr;
        QPushButton *deleteButton = nullptr;
        QGridLayout *gridLayout_4 = nullptr;
        LeftGroupButton *clipartButton = nullptr;
        RightGroupButton *settingsButton = nullptr;
        ComboBox *categoryBox = nullptr;
        ListWidget *previewWidget = nullptr;
        QWidget *contentWidget = nullptr;
        QGridLayout *gridLayout_6 = nullptr;
        QLabel *opacityLabel = nullptr;
        SubSlider *opacitySlider = nullptr;
        LabelSpinBox *opacitySpinBox = nullptr;
        QLabel *label_17 = nullptr;
        QLabel *opacityLabel_2 = nullptr;
        SubSlider *sOpacitySlider = nullptr;
        LabelSpinBox *sOpacitySpinBox = nullptr;
        QLabel *opacityLabel_3 = nullptr;
        SubSlider *sSoftessSlider = nullptr;
        LabelSpinBox *sSoftessSpinBox = nullptr;
        QLabel *opacityLabel_4 = nullptr;
        SubCenterSlider *sAngleSlider = nullptr;
        LabelDoubleSpinBox *sAngleSpinBox = nullptr;
        QLabel *opacityLabel_5 = nullptr;
        SubSlider *sShiftSlider = nullptr;
        LabelSpinBox *sShiftSpinBox = nullptr;
        QPushButton *addButton_2 = nullptr;
        QGridLayout *gridLayout_5 = nullptr;
        ClickableLabel *resetButton = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        void setupUi(QWidget *panel);
    };
    const Form &form() const { return *ui; }

    // The window's wiring of the panel, its canvas tool and the engine, and of the
    // decor page; starts the catalogue loader.
    static void connectToWindow(MainWindow *window);

    // Where "cliparts/order.dat" is read from (tests); empty: the data root's.
    static void setOrderFile(const QString &path);
    static constexpr qint64 MaxOrderBytes = 64 * 1024;

    const QMap<QListWidgetItem *, QString> &paths() const { return m_paths; }
    const QMap<QString, QVector<ClipartPreviewItem>> &categoryItems() const { return m_categoryItems; }
    QListWidgetItem *firstCatalogueItem() const { return m_firstCatalogueItem; }
    int historyStart() const { return m_historyStart; }

    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    void storeCurrentPreset() override;
    QString usageName() const override { return QStringLiteral("Clipart"); }
    // Apply: the selection cleared, the usage event, the steps taken in the tool
    // folded into one history entry, then completion.
    void apply() override;
    // Cancel: the layers and the history as they were when the tool opened.
    void cancel() override;

    // Each time the mode opens: catalogue page, no selection, the state stored.
    void prepareMode();

signals:
    void setQuestionLink(const QString &link);

public slots:
    void addPreview(const QImage &preview, const QString &name, const QString &category);
    void setSinglePreset(ClipartPreset clipart);
    void checkUiEnable();
    // Adds a selected layer of the picture; false (with a warning, no layer) when it cannot be read.
    bool addImage(const QString &path);
    bool openCustomImage();
    void clipartMode();
    void settingsMode();
    void reset();

    void on_previewWidget_itemClicked(QListWidgetItem *item);
    void on_loadButton_clicked();
    void on_deleteButton_clicked();
    void on_sAngleSlider_valueChanged(int value);
    void on_sAngleSpinBox_valueChanged(double value);
    void on_addButton_clicked();
    void on_clipartButton_clicked();
    void on_settingsButton_clicked();
    void on_addButton_2_clicked();
    void on_sSoftessSlider_valueChanged(int value);
    void on_sShiftSlider_valueChanged(int value);
    void on_categoryBox_currentIndexChanged(const QString &name);

private:
    QStringList readCategories();
    void makeFileTile(const QStringList &categories);
    void showEntry(const ClipartPreviewItem &entry);
    void strengthRule(int value);
    void afterLayerChange(Document *doc);

    Form *ui = nullptr;
    QMap<QListWidgetItem *, QString> m_paths;
    QMap<QString, QVector<ClipartPreviewItem>> m_categoryItems;
    QListWidgetItem *m_firstCatalogueItem = nullptr;
    int m_historyStart = -1;
};
