#include "algorithms/gmicthread.h"

#include "logging.h"

#include <QMutex>

#include <atomic>
#include <new>

namespace {
// The library crashes when interpreters make their first run at the same time:
// the first thread to start makes one small run under this lock, and every run
// waits until it has finished; later runs go in parallel.
QMutex g_firstRunLock;
std::atomic<bool> g_warm{false};

void warmUp()
{
    if (g_warm.load())
        return;
    QMutexLocker lock(&g_firstRunLock);
    if (g_warm.load())
        return;
    try {
        gmic_list<float> images;
        gmic_list<char> names;
        gmic interpreter;
        interpreter.run("-v -", images, names);
    } catch (...) {
        // The real run reports its own failure.
    }
    g_warm.store(true);
}
} // namespace

GmicThread::GmicThread()
    : QThread(nullptr)
{
}

GmicThread::~GmicThread()
{
    cancel();
}

void GmicThread::setCommand(const QString &command, gmic_list<float> *images, bool *ok)
{
    m_command = command;
    m_images = images;
    m_ok = ok;
    m_abort = false;
    m_outOfMemory = false;
    m_error.clear();
}

void GmicThread::cancel()
{
    m_abort = true;
    wait();
}

QString GmicThread::failureMessage() const
{
    if (m_outOfMemory)
        return tr("Not enough memory to complete the operation.");
    return tr("The operation could not be completed.");
}

void GmicThread::run()
{
    auto fail = [this](const QString &message, bool outOfMemory) {
        m_error = message;
        m_outOfMemory = outOfMemory;
        TLOG_ERROR << "ERROR:" << message;
        if (m_ok)
            *m_ok = false;
    };
    if (!m_images) {
        fail(QStringLiteral("no image list"), false);
        return;
    }
    const QByteArray command = m_command.toLatin1();
    warmUp();
    try {
        gmic_list<char> names;
        gmic interpreter;
        interpreter.run(command.constData(), *m_images, names, nullptr, const_cast<bool *>(&m_abort));
        if (m_abort)
            fail(QStringLiteral("cancelled"), false);
    } catch (const gmic_exception &e) {
        fail(QString::fromLocal8Bit(e.what() ? e.what() : ""), false);
    } catch (const std::bad_alloc &) {
        fail(QStringLiteral("out of memory"), true);
    } catch (const std::exception &e) {
        fail(QString::fromLocal8Bit(e.what()), false);
    } catch (...) {
        fail(QStringLiteral("unknown failure"), false);
    }
}
