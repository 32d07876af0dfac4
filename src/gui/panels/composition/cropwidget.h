#pragma once
// The crop tool's panel: the proportion list (free, the photo's own, the
// proportion files' entries and a custom one), the vertical switch, the guide
// choice, free rotation and quarter turns, "Reset all", Apply and Cancel.
#include "gui/panels/toolpanel.h"

#include <QImage>
#include <QPair>
#include <QVector>

class AlterColorButton;
class ClickableLabel;
class ComboBox;
class EnterProportionDialog;
class Header;
class LabelDoubleSpinBox;
class ListWidget;
class QCheckBox;
class QLabel;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QSpinBox;
class Slider;

// One proportion of the list: (-1, 0) free, (0, -1) the photo's own.
struct RatioEntry {
    int w = -1;
    int h = 0;
    QString name;
    QImage icon;
    bool vertical = false;
    QListWidgetItem *item = nullptr;
};

class CropWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    // Proportion files are at most this large.
    static constexpr qint64 MaxRatioFileBytes = 64 * 1024;

    explicit CropWidget(QWidget *parent = nullptr);

    struct Form {
        Header *header = nullptr;
        QScrollArea *scrollArea = nullptr;
        ListWidget *cropListWidget = nullptr;
        QCheckBox *verticalCheckBox = nullptr;
        QLabel *pLabel_2 = nullptr;
        QSpinBox *wSpinBox = nullptr;
        QLabel *pLabel_1 = nullptr;
        QSpinBox *hSpinBox = nullptr;
        QLabel *label_3 = nullptr;
        ComboBox *gridComboBox = nullptr;
        QLabel *rotateLabel = nullptr;
        Slider *rotateSlider = nullptr;
        LabelDoubleSpinBox *rotateSpinBox = nullptr;
        QPushButton *rotateLeftButton = nullptr;
        QPushButton *rotateRightButton = nullptr;
        ClickableLabel *resetButton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        void setupUi(QWidget *panel);
    };
    const Form &form() const { return ui; }
    EnterProportionDialog *dialog() const { return proportionDialog; }

    // ToolPanel.
    void readPreset(Preset &preset) override;
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    void storeCurrentPreset() override;
    QString usageName() const override { return QStringLiteral("Crop"); }
    bool applySearchKey(const QString &suffix, const QVariant &value, Preset &preset) override;

    // Slider value (-425..425) and angle (degrees).
    static float sliderToAngle(int value);
    static int angleToSlider(float angle);
    // The new angle of a quarter turn (+90, -90) or a half turn (180) from the
    // rounded angle d.
    static int turnedAngle(int d, int turn);
    // One line of a proportion file: false when it has no name or its
    // proportion is not two positive integers.
    static bool parseRatioLine(const QString &line, int *w, int *h, QString *name);
    // (w, h) with neither part more than 25 times the other.
    static QPair<int, int> limitRatio(int w, int h);

    void readRatio();
    // Appends the entries of one proportion file.
    void readRatioFile(const QString &path, bool vertical);
    void rebuildList();
    QPair<int, int> currentRatio() const;
    int guideIndex() const;
    void hideSizeControls();
    void setVertical(bool vertical);
    void selectDefaultRatio();
    void rotateRight() { turn(90); }
    void rotateLeft() { turn(-90); }
    void rotate180() { turn(180); }
    void discardChanges();
    void locateRotate();
    void locateRotateLeft();
    void locateRotateRight();

    const QVector<RatioEntry> &entries() const { return ratioEntries; }
    // The entry whose list item is current, or -1.
    int currentEntry() const;

signals:
    void angleChanged(float angle);
    void reset();

public slots:
    void cancel() override;
    void on_rotateSlider_valueChanged(int value);

private slots:
    void on_rotateSpinBox_valueChanged(double value);
    void on_rotateRightButton_clicked();
    void on_rotateLeftButton_clicked();
    void on_wSpinBox_valueChanged(int value);
    void on_hSpinBox_valueChanged(int value);
    void on_cropListWidget_itemClicked(QListWidgetItem *item);
    void enterProportionDialogClosed();
    void on_completeButton_clicked();
    void on_cancelButton_clicked();

private:
    void turn(int degrees);
    void setCustom(int w, int h);
    void selectEntry(int index);
    QImage resourceIcon(const QString &path) const;
    QImage ratioIcon(int w, int h, bool vertical) const;

    Form ui;
    QVector<RatioEntry> ratioEntries;
    EnterProportionDialog *proportionDialog = nullptr;
};
