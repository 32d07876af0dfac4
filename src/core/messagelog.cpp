/*
 * Filters Qt messages, prints them in colour on the console, appends a plain copy to err.log and
 * opens a box for critical and fatal ones. handleMessage drives this: it drops noise, strips the
 * tags, writes under g_writeMutex and lets that lock go before a box opens. Whether a critical
 * message ends the process depends on the calling thread, the application object and
 * g_startupFinished. The fatal-signal handler works apart from this path, through a descriptor
 * that installFatalSignalLine opens beforehand and writeEntry renews when it deletes an oversized
 * log.
 */
#include "core/messagelog.h"

#include "platform/apppaths.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTime>

#include <atomic>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace MessageLog {

namespace {

// In the order in which they are removed: the two-part tags first, so that
// their halves are not taken for the single tags.
const char *const Tags[] = {
    "\033[48;5;213m\033[38;5;0m", "\033[48;5;14m\033[38;5;0m", "\033[48;5;11m\033[38;5;0m",
    "\033[48;5;10m\033[38;5;0m",  "\033[48;5;166m\033[38;5;15m", "\033[38;5;213m",
    "\033[38;5;208m",             "\033[38;5;10m",  "\033[38;5;11m",
    "\033[38;5;14m",              "\033[0m",
};

const char *const DroppedTexts[] = {
    "Unable to disable rotation.",
    "libpng warning:",
    "Cannot creat accessible child interface for object",
};

const char *const InformativeText = "You can see all messages in err.log file";

std::mutex g_writeMutex;
// Set only while this thread holds g_writeMutex, which is not recursive: locking it again for a
// nested message would hang.
thread_local bool t_writing = false;
std::atomic<bool> g_newRun{true};
std::atomic<bool> g_startupFinished{false};

std::mutex g_runnerMutex;
BoxRunner g_runner;

// The fatal-signal line: err.log held open, the handler only calls write(2).
const int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::atomic<int> g_fatalFd{-1};
// Filled by installFatalSignalLine; slot i holds the earlier action of FatalSignals[i].
struct sigaction g_previous[std::size(FatalSignals)];
constexpr size_t AltStackSize = 64 * 1024;
alignas(16) char g_altStack[AltStackSize]; // a stack overflow still reaches the handler

// Callers hold g_writeMutex. If the open fails, -1 is stored and no fatal line is written.
void openFatalLog()
{
    const QByteArray path = QFile::encodeName(logFilePath());
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // The new descriptor is published before the old one closes, so a handler that starts after
    // the close does not pick up a dead number.
    const int old = g_fatalFd.exchange(fd);
    if (old >= 0)
        ::close(old);
}

void writeAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        // write(2) may take only part of the text, hence the loop; an error or a zero result gives
        // up instead of retrying.
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void fatalSignal(int number, siginfo_t *info, void *)
{
    const int fd = g_fatalFd.load();
    if (fd >= 0) {
        static const char head[] = "[ Fatal error ]  the program ended on signal ";
        char digits[12];
        size_t count = 0;
        unsigned value = unsigned(number);
        do {
            // Digits fill the buffer from its end, because printf and its like may not be called
            // in a signal handler. For signal 11, a '1' goes to index 11 and another to index 10,
            // and the two characters from index 10 on are written.
            digits[sizeof digits - 1 - count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < sizeof digits);
        writeAll(fd, head, sizeof head - 1);
        writeAll(fd, digits + sizeof digits - count, count);
        writeAll(fd, "\n\n", 2);
    }
    // The earlier disposition takes over: a fault repeats when the handler returns,
    // a sent signal is raised again.
    for (size_t i = 0; i < std::size(FatalSignals); ++i)
        if (FatalSignals[i] == number)
            sigaction(number, &g_previous[i], nullptr);
    // si_code is positive for faults raised by the kernel, which recur by themselves; a signal
    // sent by a process has zero or less. abort() sends SIGABRT, so that one is raised again too.
    // The raised signal stays blocked until this handler returns and then meets the restored
    // action.
    if (!info || info->si_code <= 0 || number == SIGABRT)
        raise(number);
}

bool isTagged(const QString &message)
{
    for (const char *tag : Tags)
        if (message.contains(QLatin1String(tag)))
            return true;
    return false;
}

QString contextText(const QMessageLogContext &context, bool fileNameOnly)
{
    QString file = QString::fromUtf8(context.file ? context.file : "");
    if (fileNameOnly)
        file = QFileInfo(file).fileName();
    return file + QLatin1Char(':') + QString::number(context.line) + QLatin1Char(' ')
           + QString::fromUtf8(context.function ? context.function : "");
}

void writeConsole(const QString &message, bool tagged, const QMessageLogContext &context)
{
    QString body = message;
    if (tagged) {
        // QDebug puts a space between streamed items; the first blank, normally the one after the
        // tag, is removed so that the text starts right behind the tag.
        const int blank = body.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            body.remove(blank, 1);
    } else {
        body.prepend(QLatin1String("\033[0m"));
    }
    const QString line = QLatin1String("\033[0m\033[38;5;245m") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz "))
                         + body + QLatin1String("\033[0m\033[38;5;245m ") + contextText(context, false)
                         + QLatin1String("\033[0m\n");
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Runs with g_writeMutex held. The size is tested before the append, so the file can pass
// MaxLogSize by the length of an entry before the next one deletes it.
void writeEntry(QtMsgType type, const QString &plain, const QMessageLogContext &context)
{
    const QString path = logFilePath();
    QFileInfo info(path);
    if (info.exists() && info.size() > MaxLogSize) {
        QFile::remove(path);
        if (g_fatalFd.load() >= 0)
            openFatalLog(); // the fatal line goes to the new file
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;   // the entry is lost; the console line and the box still happen

    QByteArray entry;
    // The exchange comes first, so the flag is used up even on an empty log, where no separator is
    // due. A failed open has returned earlier and keeps the flag for the next entry.
    if (g_newRun.exchange(false) && file.size() > 0)
        entry += QByteArray(RunSeparator) + "\n\n";
    entry += (QLatin1String("[ ") + levelWord(type) + QLatin1String(" | ")
              + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy h:mm:ss")) + QLatin1String(" ]  ")
              + contextText(context, true) + QLatin1Char('\n') + plain + QLatin1String("\n\n"))
                 .toUtf8();
    file.write(entry);
    file.close();
}

void runBox(QMessageBox &box)
{
    // The runner is copied and then called without the lock, since a box may stay open for long
    // and its runner may call setBoxRunner.
    BoxRunner runner;
    {
        std::lock_guard<std::mutex> lock(g_runnerMutex);
        runner = g_runner;
    }
    if (runner)
        runner(box);
    else
        box.exec();
}

// Shows the box on the calling (GUI) thread; true when it ended with the exit button.
void showBox(const QString &level, const QString &plain, bool endsProcess)
{
    QMessageBox box(QMessageBox::Critical, level, plain, QMessageBox::NoButton, nullptr);
    box.setInformativeText(QString::fromLatin1(InformativeText));
    box.addButton(endsProcess ? QStringLiteral("Exit") : QStringLiteral("OK"), QMessageBox::RejectRole);
    runBox(box);
}

// _Exit runs no destructors or atexit handlers and need not flush stdio, hence the explicit
// flushes.
[[noreturn]] void endProcess()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

QString logFilePath() { return QDir(AppPaths::userDataPath()).filePath(QLatin1String(LogFileName)); }

QString plainMessage(const QString &message)
{
    QString plain = message;
    for (const char *tag : Tags)
        plain.remove(QLatin1String(tag));
    return plain;
}

bool isDropped(const QString &message)
{
    for (const char *text : DroppedTexts)
        if (message.contains(QLatin1String(text)))
            return true;
    return false;
}

QString levelWord(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        return QStringLiteral("Info");
    case QtWarningMsg:
        return QStringLiteral("Warning");
    case QtCriticalMsg:
        return QStringLiteral("Error");
    case QtFatalMsg:
        return QStringLiteral("Fatal error");
    }
    return QStringLiteral("Info");
}

void setStartupFinished(bool finished) { g_startupFinished = finished; }
bool startupFinished() { return g_startupFinished; }
void startNewRun() { g_newRun = true; }

void setBoxRunner(BoxRunner runner)
{
    std::lock_guard<std::mutex> lock(g_runnerMutex);
    g_runner = std::move(runner);
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isDropped(message))
        return;

    const QString plain = plainMessage(message);
    {
        // A message raised while this thread writes (the file layer warning about
        // itself) must not wait for its own lock; it only reaches the console.
        if (t_writing) {
            writeConsole(message, isTagged(message), context);
            return;
        }
        std::lock_guard<std::mutex> lock(g_writeMutex);
        t_writing = true;
        writeConsole(message, isTagged(message), context);
        // Info messages reach the console only; debug messages are logged too, under the same word
        // "Info".
        if (type != QtInfoMsg)
            writeEntry(type, plain, context);
        t_writing = false;
    }

    // The write lock is released by now: a box runs an event loop, and messages raised in it must
    // be able to log.
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (plain.contains(QLatin1String("CreateFontFromLOGFONT")))
        return;

    const QString level = levelWord(type);
    QApplication *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const bool onGuiThread = app && QThread::currentThread() == app->thread();

    if (type == QtFatalMsg) {
        // Qt aborts when the handler returns; a worker thread ends without a box.
        if (onGuiThread)
            showBox(level, plain, true);
        return;
    }

    if (onGuiThread) {
        // Read before the box opens, so that a start-up finishing meanwhile does not change what
        // the button announced.
        const bool startupFailure = !g_startupFinished;
        showBox(level, plain, startupFailure);
        if (startupFailure)
            endProcess();
        return;
    }
    if (app) {
        // A worker cannot open a box: the GUI thread shows it, and the program
        // (with the user's open work) keeps running.
        QMetaObject::invokeMethod(app, [level, plain] { showBox(level, plain, false); }, Qt::QueuedConnection);
        return;
    }
    if (!g_startupFinished)
        endProcess();   // no application object yet: nothing can show a box
}

void install() { qInstallMessageHandler(handleMessage); }

// A second call would store fatalSignal as its own predecessor, and the signals would no longer
// reach their earlier actions.
void installFatalSignalLine()
{
    {
        std::lock_guard<std::mutex> lock(g_writeMutex);
        openFatalLog();
    }
    // sigaltstack acts for the calling thread only; SA_ONSTACK below makes the handler run on this
    // stack there.
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = AltStackSize;
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = fatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(FatalSignals); ++i)
        sigaction(FatalSignals[i], &action, &g_previous[i]);
}

} // namespace MessageLog
