/*
 * Opens https addresses in the user's browser and reports when that fails. An address is checked
 * first, then goes to the installed handler if there is one, otherwise to xdg-open or, when that
 * is not found, to Qt's own call. With xdg-open the outcome arrives after open() has returned, so
 * a failure may be reported although the result was true.
 */
#include "gui/shell/urlopener.h"

#include "core/logging.h"
#include "gui/shell/mainwindow/mainwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace UrlOpener {
namespace {
// Being a local static, the handler is created on first use, whatever the initialisation order of
// other globals.
Handler &handler()
{
    static Handler h;
    return h;
}

void reportFailure(const QUrl &url, Caller caller)
{
    // User name and password are stripped before the address reaches the log or the message box.
    const QString address = url.toString(QUrl::RemoveUserInfo);
    TLOG_ERROR << "No browser opened" << address;
    if (caller != Caller::User)
        return;
    MainWindow::showWarningBox(QApplication::activeWindow(), QCoreApplication::translate("UrlOpener", "Warning"),
                               QCoreApplication::translate("UrlOpener", "The address could not be opened:")
                                   + QLatin1Char('\n') + address);
}

// The desktop's opener tells by its exit code whether a browser took the address;
// Qt's own call only tells whether the opener started.
bool openWithDesktopOpener(const QUrl &url, Caller caller)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process,
                     [process, url, caller](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             reportFailure(url, caller);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url, caller](QProcess::ProcessError error) {
        // A process that fails to start does not emit finished, so it is reported and released
        // here. Other errors, such as a crash, are left to the finished handler, which avoids a
        // second report.
        if (error == QProcess::FailedToStart) {
            reportFailure(url, caller);
            process->deleteLater();
        }
    });
    // Started only after both connections exist, so an early failure is not missed.
    process->start();
    return true;
}
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

bool open(const QUrl &url, Caller caller)
{
    // A refused address is only logged; no warning box appears, even for Caller::User.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        TLOG_ERROR << "Refusing to open a non-https address:" << url.toString(QUrl::RemoveUserInfo);
        return false;
    }
    bool opened = false;
    if (handler())
        opened = handler()(url);
    else
        opened = openWithDesktopOpener(url, caller) || QDesktopServices::openUrl(url);
    if (!opened)
        reportFailure(url, caller);
    return opened;
}
}
