#pragma once
// The step tour: a translucent window over the main window that darkens it, cuts
// framed windows around the controls of each of eight steps, points at them with
// an arrow and explains them in a bubble; step 9 is the closing screen.
#include "gui/shell/mainwindow/tourpanel.h"

#include <QImage>
#include <QPoint>
#include <QTimer>

class AlterColorButton;
class ClickableLabel;
class DrawWidget;
class MainWindow;
class QLabel;
class QPainter;
class QPushButton;

class TutorialPanel : public TourPanel
{
    Q_OBJECT
public:
    static constexpr int StepCount = 9;
    static constexpr int DemoInterval = 100;       // ms between exposure steps
    static constexpr int DemoTarget = 20;          // exposure the demonstration climbs to
    static constexpr int OriginalHoldMs = 3000;    // step 6 shows the unedited photo this long
    static constexpr int VeilAlpha = 98;

    explicit TutorialPanel(QWidget *parent = nullptr);
    ~TutorialPanel() override;

    void showStep(int step) override;
    void arrangeStep();
    int currentStep() const { return step; }

    struct Form {
        QWidget *tTutorialPanel = nullptr;
        QPushButton *tBackButton = nullptr;
        QLabel *stepLabel = nullptr, *stepLabel_2 = nullptr, *stepLabel_3 = nullptr;
        QLabel *description = nullptr;
        ClickableLabel *skipButton = nullptr;
        AlterColorButton *tNextButton = nullptr;
        QWidget *tFinalWidget = nullptr;
        DrawWidget *iconWidget = nullptr;
        QLabel *congratulationsLabel = nullptr;
        QLabel *finalLabel = nullptr;
        QPushButton *tBeginButton = nullptr;
    };
    const Form &form() const { return ui; }
    QPoint arrowPosition(int picture) const { return arrowPos[picture - 1]; }
    QSize arrowSize(int picture) const { return arrows[picture - 1].size(); }
    const QTimer &demonstrationTimer() const { return demoTimer; }
    const QTimer &originalTimer() const { return releaseTimer; }

    // The highlight frames of the current step in panel coordinates, as drawn
    // (before the half-pixel shift).
    QList<QRect> highlightFrames() const;

signals:
    void beginButtonClicked();

public slots:
    void on_tNextButton_clicked();
    void on_tBackButton_clicked();
    void on_tBeginButton_clicked();
    void skipButtonClicked();
    // One step of the exposure demonstration (what demoTimer calls).
    void demoTick();
    // Ends the unedited view of step 6 (what the 3 s timer calls).
    void releaseOriginal();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    MainWindow *mainWindow() const;
    QPoint mapped(QWidget *from, QPoint point) const;
    QRect frameAround(const QRect &area, QWidget *in) const;
    QRect clippedToolsFrame(const QRect &tools, QWidget *panel) const;
    void drawFrame(QPainter &painter, const QRect &frame) const;

    Form ui;
    int step = 1;
    QImage icon;
    QImage arrows[8];
    QPoint arrowPos[8];
    QTimer demoTimer;
    QTimer releaseTimer;
};
