#pragma once
// Runs one G'MIC command line over a caller-owned list of float images on a
// worker thread. The caller keeps the list and the success flag alive until the
// thread has finished and reads them only afterwards. Interpreters are costly to
// build (the command library is parsed each time): finished runs hand theirs back
// to a small pool that later runs take from.
#include <QString>
#include <QThread>

#include <gmic.h>

#include <functional>
#include <memory>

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

    // A sequence of runs on the worker (each through runCommand), instead of one
    // command; false when it failed. Does not start the thread.
    using Job = std::function<bool(GmicThread &thread)>;
    void setJob(Job job, bool *ok);
    // Inside a job: runs command over images on this thread's interpreter. False on
    // failure or cancel; the failure is then recorded and the job should end.
    bool runCommand(const QString &command, gmic_list<float> &images);
    bool isCancelled() const { return __atomic_load_n(&m_abort, __ATOMIC_ACQUIRE); }

    // Runs the library's parallel loops on this thread alone (small images: waking a
    // team of threads for each of many short commands costs more than the work).
    void setSingleThreaded(bool single) { m_singleThreaded = single; }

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
    void fail(const QString &message, bool outOfMemory);

    QString m_command;
    Job m_job;
    bool *m_ok = nullptr;
    gmic_list<float> *m_images = nullptr;
    gmic *m_interpreter = nullptr;
    bool m_failed = false;
    bool m_singleThreaded = false;
    // Polled by the interpreter through its own pointer (its interface takes bool*);
    // raised by cancel() on another thread, so this class reads and writes it atomically.
    bool m_abort = false;
    bool m_outOfMemory = false;
    QString m_error;
};
