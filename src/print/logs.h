#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// The optional day log of the print program: one text file per day in the
// per-user folder, switched on by the setting "WriteLogDll".
namespace Logs {
// Reads the switch and writes "Initialization Logs"; call once at start-up.
void initialize();
// Appends one line when the log is switched on; failures are swallowed.
void writeLog(const QString &text);
// Also reports the text through the Qt log as an error line.
void writeError(const QString &text);
// True when the settings of the current product hold "WriteLogDll".
bool isLogEnabled();
bool isSwitchedOn();
// day.month.year without leading zeros, such as 5.3.2024.
QString logDateText(const QDate &date);
// The log folder with a trailing '/', created when missing; empty when it cannot be made.
QString logFolder();
// Full path of the log file for a day.
QString logFileName(const QDate &date);
// Clock of the log lines (for tests).
void setClock(std::function<QDateTime()> clock);
}
