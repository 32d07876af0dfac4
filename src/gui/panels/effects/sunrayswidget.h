#pragma once
// The sun rays panel (mode 25): twelve sliders shape the rays, the glow and the
// sun disc; the sun itself is dragged on the photo. Opening it turns the effect
// on and places the sun on the brightest spot when none is placed yet.
#include "gui/panels/toolpanel.h"

#include <QImage>

class AlterColorButton;
class ClickableLabel;
class DrawWidget;
class Header;
class LabelSpinBox;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class Slider;

class SunraysWidget : public ToolPanel
{
    Q_OBJECT
protected:
    bool atDefaults(const Document &doc) const override;

public:
    explicit SunraysWidget(QWidget *parent = nullptr);
    ~SunraysWidget() override;

    struct Form {
        QGridLayout *gridLayout = nullptr;
        Header *header = nullptr;
        QLabel *label_2 = nullptr;
        QFrame *infoFrame = nullptr;
        DrawWidget *info = nullptr;
        QLabel *infoLabel = nullptr;
        QScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        QGridLayout *gridLayout_3 = nullptr;
        QLabel *label_19 = nullptr, *label_18 = nullptr, *label_17 = nullptr;
        QLabel *amountLabel_3 = nullptr, *amountLabel_10 = nullptr, *amountLabel_4 = nullptr, *amountLabel_5 = nullptr,
               *amountLabel_6 = nullptr, *amountLabel = nullptr, *amountLabel_7 = nullptr, *amountLabel_8 = nullptr,
               *amountLabel_9 = nullptr, *amountLabel_2 = nullptr, *highlightsLabel = nullptr,
               *highlightsLabel_2 = nullptr;
        Slider *amountSlider = nullptr, *smoothSlider = nullptr, *lookSlider = nullptr, *numberSlider = nullptr,
               *lengthSlider = nullptr, *raysTempSlider = nullptr, *radiusSlider = nullptr,
               *glowRadiusSlider = nullptr, *glowAmountSlider = nullptr, *sunTempSlider = nullptr,
               *penetrationSlider = nullptr, *randomSlider = nullptr;
        LabelSpinBox *highlightsSpinBox_3 = nullptr, *highlightsSpinBox_7 = nullptr, *highlightsSpinBox_4 = nullptr,
                     *highlightsSpinBox_5 = nullptr, *highlightsSpinBox_6 = nullptr, *amountSpinBox = nullptr,
                     *amountSpinBox_3 = nullptr, *amountSpinBox_4 = nullptr, *amountSpinBox_5 = nullptr,
                     *amountSpinBox_2 = nullptr, *highlightsSpinBox = nullptr, *highlightsSpinBox_2 = nullptr;
        ClickableLabel *resetBatton = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        void setupUi(QWidget *panel);
        void retranslateUi(QWidget *panel);
    };
    const Form &form() const { return *ui; }

    // The twelve integer fields, pos untouched.
    void readPreset(Preset &preset) override;
    // Shows preset's settings without emitting valueChanged.
    void setPreset(const Preset &preset) override;
    void setDefault(const Preset &preset) override;
    // Keeps the state and the history position that Cancel returns to.
    void storeCurrentPreset() override;
    QString usageName() const override { return QStringLiteral("Sunrays"); }
    int historyStart() const { return m_historyStart; }
    // The GPU view was on when the tool opened; it comes back on completion.
    bool gpuWasOn = false;

    // Entering the mode: an amount of 0 becomes 60, an unplaced sun goes to the
    // brightest spot, the marker shows again.
    void onShow();

signals:
    void setQuestionLink(QString link);

public slots:
    // Back to the settings of the opening, and the history to its position then.
    void cancel() override;
    // The base settings with amount 60; the sun stays where it is.
    void reset();

private slots:
    void on_completeButton_clicked();
    void on_cancelButton_clicked();
    void on_amountSlider_valueChanged(int value);

private:
    void reportUsage(const QString &action);

    Form *ui = nullptr;
    QImage m_infoIcon;
    // -1: the history was empty at the opening; below that: never opened.
    int m_historyStart = -2;
};
