#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>

class QMessageBox;

// The editor's Qt message handler: a coloured console line, a plain entry in
// "err.log" in the per-user data folder, and a message box for critical and
// fatal messages.
namespace MessageLog {

constexpr qint64 MaxLogSize = 1048576;   // the log is deleted once it grows beyond this
constexpr const char *LogFileName = "err.log";
constexpr const char *RunSeparator = "-----------------------------------------";

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);
void install();
// A fatal signal (segmentation fault, bus error, arithmetic fault, illegal
// instruction, abort) writes one line into err.log before the program dies; the
// signal then takes its earlier course. Call once the data folder is known.
void installFatalSignalLine();

// Full path of err.log.
QString logFilePath();

// The message without the colour tags; nothing else changes.
QString plainMessage(const QString &message);
// Library noise that is never logged.
bool isDropped(const QString &message);
QString levelWord(QtMsgType type);

// Until this is called, a critical message on the GUI thread is a start-up
// failure that ends the process with exit code 1 after its box. Afterwards
// critical messages show their box and the program keeps running.
void setStartupFinished(bool finished);
bool startupFinished();

// The next entry written begins a new run (separator line when the log is not empty).
void startNewRun();

// Runs the box of a critical or fatal message; the default calls exec().
// Tests answer the box through it.
using BoxRunner = std::function<void(QMessageBox &box)>;
void setBoxRunner(BoxRunner runner);

} // namespace MessageLog
