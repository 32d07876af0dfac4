#pragma once
// Runs one G'MIC command line over a caller-owned list of float images on a
// worker thread. The caller keeps the list and the success flag alive until the
// thread has finished and reads them only afterwards.
#include <QString>
#include <QThread>

#include <gmic.h>

class GmicThread : public QThread
{
    Q_OBJECT
public:
    GmicThread();
    // Cancels a running command and waits for it.
    ~GmicThread() override;

    // Stores the command, the image list the command rewrites in place and the
    // flag that becomes false on failure. Does not start the thread.
    void setCommand(const QString &command, gmic_list<float> *images, bool *ok);

    // Raises the interpreter's abort flag and waits until run() has returned; the
    // caller's flag then reads false. Never terminates the thread.
    void cancel();

    // The interpreter's (or the library's) message of the last failed run.
    QString errorText() const { return m_error; }
    // Text for the user after a failed run: lack of memory only when that was the cause.
    QString failureMessage() const;

protected:
    void run() override;

private:
    QString m_command;
    bool *m_ok = nullptr;
    gmic_list<float> *m_images = nullptr;
    // Polled by the interpreter through its own pointer (its interface takes bool*).
    volatile bool m_abort = false;
    bool m_outOfMemory = false;
    QString m_error;
};
