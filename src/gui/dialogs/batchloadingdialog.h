#pragma once
// The frameless progress window of restoration and colourisation: a batch run with
// its worker and real progress, or one photo with simulated progress; a tip about
// another feature changes under the bar every 10 seconds.
#include "algorithms/colorize/batchcolorize.h"
#include "gui/dialogs/execloop.h"

#include <QDialog>
#include <QTimer>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// Rate of the simulated progress per tick (the tuning panel may change it).
extern double simulatedProgressRate;

class BatchLoadingDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int TipCount = 6;

    explicit BatchLoadingDialog(QWidget *parent = nullptr);
    ~BatchLoadingDialog() override;

    double progressSpeed = 1.0;
    bool animateProgress = true;

    // steps -1 means one step a file; the bar's maximum becomes steps x 100.
    void setJob(const QStringList &files, const QString &outputFolder, bool useOutsideColorizer, bool colorize,
                bool restore, int steps);
    void setSimulatedProgress();
    void setTitle(const QString &title);
    // Only the title strip stays in view; showProgress keeps the bar visible.
    void setCompactMode(bool showProgress);
    void setTipsVisible(bool visible);
    // Shows the "Cancel" button (Escape does the same), which emits cancelRequested.
    void setCancelable(bool cancelable);

    // The tip text and its picture's path.
    static QString tipText(int index);
    static QString tipPicture(int index);

    BatchColorize &worker() { return m_worker; }
    bool singleImageMode() const { return m_singleImageMode; }
    double progressValue() const { return m_progressValue; }
    int tipIndex() const { return m_tipIndex; }

    struct Form {
        QLabel *label = nullptr;
        QWidget *widget = nullptr;
        QGridLayout *gridLayout = nullptr;
        QProgressBar *progressBar = nullptr;
        QLabel *label_2 = nullptr;
        QLabel *imageLabel = nullptr;
        QLabel *label_4 = nullptr;
        QLabel *label_3 = nullptr;
        QPushButton *cancelButton = nullptr;
    };
    const Form &form() const { return ui; }

signals:
    void cancelRequested();

public slots:
    // Its worker's end closes the dialog only from within this loop.
    int exec() override;
    void setProgress(int value, int max);
    void timeout();
    void updateMessage();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_progressBar_valueChanged(int value);
    // Tells the user what failed; closes accepted when at least one file was written.
    void workerFinished();

private:
    void buildForm();
    void showTip();

    Form ui;
    BatchColorize m_worker;
    QTimer m_progressTimer;
    QTimer m_tipsTimer;
    bool m_singleImageMode = false;
    bool m_workerStarted = false;
    double m_progressValue = 0.0;
    int m_tipIndex = 0;
    ExecLoop m_loop;
};
