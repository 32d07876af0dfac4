/*
 * Appends time-stamped lines to one text file per day, in a folder named after the organization
 * and product. Every line passes through writeLog, which drops it while the switch is off; the
 * switch starts off and is set by initialize, so earlier lines are lost. The file is opened and
 * closed again for each line, under one mutex.
 */
#include "logs.h"

#include "pellumpaths.h"
#include "veklocalization.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QSettings>

namespace Logs {

namespace {
bool g_switch = false;
QMutex g_mutex;
std::function<QDateTime()> g_clock;

QDateTime now() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }
} // namespace

void setClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

bool isLogEnabled()
{
    // Only the presence of the key counts: a stored value of false switches the log on as well.
    return VekLocalization::openSettings()->contains(QStringLiteral("WriteLogDll"));
}

bool isSwitchedOn() { return g_switch; }

void initialize()
{
    g_switch = isLogEnabled();
    writeLog(QStringLiteral("Initialization Logs"));
}

QString logDateText(const QDate &date)
{
    return QStringLiteral("%1.%2.%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString logFolder()
{
    const QString base = PellumPaths::applicationDataBase();
    if (base.isEmpty())
        return QString();
    const QString folder = base + QLatin1Char('/') + VekLocalization::organizationName() + QLatin1Char('/')
                           + VekLocalization::productName() + QLatin1Char('/');
    // mkpath also succeeds when the folder already exists, so this can run before every line.
    if (!QDir().mkpath(folder))
        return QString();
    return folder;
}

QString logFileName(const QDate &date)
{
    const QString folder = logFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1String("_log_") + logDateText(date) + QLatin1String(".txt");
}

void writeLog(const QString &text)
{
    if (!g_switch)
        return;
    // Taken before the clock is read, so lines from several threads follow the order of their time
    // stamps.
    QMutexLocker lock(&g_mutex);
    const QDateTime t = now();
    // Without a data folder the line is lost rather than written into the working folder.
    const QString name = logFileName(t.date());
    if (name.isEmpty())
        return;
    const QLocale locale = QLocale::system();
    const QString line = locale.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + locale.toString(t.time(), QLocale::LongFormat) + QLatin1String("_:") + text
                         + QLatin1String("\r\n");
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(line.toUtf8());
}

void writeError(const QString &text)
{
    qDebug().noquote() << "\033[38;5;208m" << text;
    writeLog(text);
}

} // namespace Logs
