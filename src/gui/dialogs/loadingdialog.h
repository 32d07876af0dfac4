#pragma once
#include "gui/dialogs/execloop.h"

#include <QDialog>
#include <QTimer>

class QGridLayout;
class QLabel;
class QPushButton;
class QThread;

// Modal "Processing..." window that waits for a worker thread: accepted when
// the thread has finished, rejected by Cancel. No key closes it.
class LoadingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoadingDialog(QWidget *parent = nullptr);
    ~LoadingDialog() override;

    void setText(const QString &text);
    void setCancelVisible(bool visible);
    // Starts watching; call before exec().
    void waitForThread(QThread *thread);

    QLabel *label() const { return m_label; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QTimer &pollTimer() { return m_timer; }

    static constexpr int PollInterval = 20;

public slots:
    // Its thread's end accepts the dialog only from within this loop.
    int exec() override;
    // One poll of the watched thread (the timer's work).
    void pollThread();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void takeKey(QKeyEvent *event);

    QGridLayout *m_layout = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QTimer m_timer;
    QThread *m_thread = nullptr;
    ExecLoop m_loop;
};
