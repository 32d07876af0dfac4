/*
 * Opens one scheduled page or dialog after the program starts, hands images to a separate print
 * program and owns the online dialogs. showOthersDialogs starts a timer, and its timeout opens the
 * welcome page on the first run or else tries news, updates and feedback in that order. The run
 * count and dates behind these choices are kept in QSettings and so carry over to the next start.
 * The news and update steps go through m_starters, whose entries can be replaced. The print guard
 * and the date checks read g_clock when it is set.
 */
#include "services/appservices.h"

#include "core/logging.h"
#include "gui/dialogs/modalrun.h"
#include "gui/shell/aboutdialog.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/urlopener.h"
#include "online/feedbackdialog.h"
#include "online/newsdialog.h"
#include "online/newsdialogclassic.h"
#include "online/updatewidget.h"
#include "online/updatewidget2.h"
#include "platform/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QUrl>

#include <cstdlib>

namespace {
const char *const OnlineTag = "\033[38;5;213m";
constexpr int PrintGuardMs = 500;
constexpr int DialogsDelayMs = 1000;
constexpr int MajorVersion = 6;
constexpr int MinorVersion = 0;
const char *const DeleteMarker = "VekPrintDel";

QString g_printProgramPath;
AppServices::Clock g_clock;

qint64 elapsedMs()
{
    if (g_clock.elapsedMs)
        return g_clock.elapsedMs();
    // Started by the first call, so the values count from there; callers may use differences only.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

QDateTime now() { return g_clock.now ? g_clock.now() : QDateTime::currentDateTime(); }

// Whole days between a stored time and now, either way.
int daysFromNow(const QDateTime &stored) { return std::abs(int(stored.daysTo(now()))); }

// A page the program opens by itself: no browser is no reason to interrupt the user.
bool openPageUnasked(const QString &address)
{
    return UrlOpener::open(QUrl(address, QUrl::StrictMode), UrlOpener::Caller::Program);
}
} // namespace

AppServices::AppServices()
{
    // The guard interval begins with the object itself, so a print request in its first 500 ms is
    // ignored too.
    m_printClockStart = elapsedMs();
    // The timer repeats until otherDialogsTimeout stops it.
    m_dialogsTimer.setSingleShot(false);
    connect(&m_dialogsTimer, &QTimer::timeout, this, &AppServices::otherDialogsTimeout);
    // The services object is static and outlives main, while widgets must go before the
    // application object does; this signal is the moment to delete them.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &AppServices::releaseDialogs);
    // The array is indexed by the Dialog enumeration, so a new enumerator needs a larger
    // m_starters. The starters make their dialogs modal but do not wait for them to close.
    m_starters[int(Dialog::News)] = [this] {
        newsDialog()->setModal(true);
        newsDialog()->start();
    };
    m_starters[int(Dialog::Update)] = [this] {
        // Each start builds a new dialog and deletes the previous one, unlike the news and classic
        // update dialogs, which are reused.
        m_update2 = std::make_unique<UpdateWidget2>(QRect(), nullptr);
        m_update2->setModal(true);
        m_update2->start();
    };
    m_starters[int(Dialog::ClassicUpdate)] = [this] {
        classicUpdateDialog()->setModal(true);
        classicUpdateDialog()->start();
    };
}

// After aboutToQuit the pointers are normally empty already. Otherwise ownership is given up here
// and the memory goes with the process.
AppServices::~AppServices()
{
    // Widgets cannot be destroyed once the application object is gone.
    if (!QCoreApplication::instance()) {
        (void)m_news.release();
        (void)m_classicNews.release();
        (void)m_classicUpdate.release();
        (void)m_update2.release();
    }
}

void AppServices::releaseDialogs()
{
    // Calling an accessor such as newsDialog after this builds a new dialog.
    m_news.reset();
    m_classicNews.reset();
    m_classicUpdate.reset();
    m_update2.reset();
}

NewsDialog *AppServices::newsDialog()
{
    if (!m_news)
        m_news = std::make_unique<NewsDialog>();
    return m_news.get();
}

NewsDialogClassic *AppServices::classicNewsDialog()
{
    if (!m_classicNews)
        m_classicNews = std::make_unique<NewsDialogClassic>();
    return m_classicNews.get();
}

UpdateWidget *AppServices::classicUpdateDialog()
{
    if (!m_classicUpdate)
        m_classicUpdate = std::make_unique<UpdateWidget>();
    return m_classicUpdate.get();
}

AppServices *AppServices::instance()
{
    // Built on the first call. That call should come after the application object exists, or the
    // constructor cannot connect to aboutToQuit.
    static AppServices services;
    return &services;
}

void AppServices::setClock(Clock clock) { g_clock = std::move(clock); }

QDateTime AppServices::currentDateTime() { return now(); }

#ifndef TESSALY_EDITION
#define TESSALY_EDITION "norm"
#endif

namespace {
QString &variantOverride()
{
    static QString variant;
    return variant;
}
} // namespace

void AppServices::setBuildVariant(const QString &variant) { variantOverride() = variant; }

QString AppServices::buildVariant() const
{
    return variantOverride().isEmpty() ? QStringLiteral(TESSALY_EDITION) : variantOverride();
}

int AppServices::runCount() const
{
    bool ok = false;
    // A missing value counts as run 1: the first scheduled step sees 1, opens the welcome page and
    // stores 2, and the next start reads 2.
    const int count = QSettings().value(QStringLiteral("CountRuns"), 1).toInt(&ok);
    return ok ? count : 1;
}

void AppServices::incrementRunCount() { QSettings().setValue(QStringLiteral("CountRuns"), runCount() + 1); }

QString AppServices::sitePage(const char *context, const QString &page)
{
    // The complete address is the translation key, so a change of site or page no longer matches
    // existing translations. Without a match the address itself is returned.
    const QString address = AppPaths::siteAddress() + QLatin1Char('/') + page;
    return QCoreApplication::translate(context, address.toUtf8().constData());
}

QString AppServices::supportUrl() const
{
    const QString site = QCoreApplication::translate("AppServices", AppPaths::siteAddress().toUtf8().constData());
    return site + tr("/support.php");
}

QString AppServices::welcomeUrl() const
{
    // The question mark belongs to the translatable part while "vers=" is added outside it, so a
    // translated page must also end ready for a parameter.
    return sitePage("AppServices", tr("welcome.php?")) + QStringLiteral("vers=") + versionCode();
}

QString AppServices::versionCode()
{
    QString minor = QString::number(MinorVersion);
    // Minor version 0 becomes "00" and gives "600"; 12 would stay as it is and give "612".
    if (minor.size() == 1)
        minor += QLatin1Char('0');
    return QString::number(MajorVersion) + minor;
}

// ---- print hand-off ----

QString AppServices::printProgramPath()
{
    if (!g_printProgramPath.isEmpty())
        return g_printProgramPath;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("Pellum"));
}

void AppServices::setPrintProgramPath(const QString &path) { g_printProgramPath = path; }

QString AppServices::printFilePath() { return AppPaths::userDataPath() + QStringLiteral("/temp.jpg"); }

int AppServices::showPrintDialog(const QImage &image)
{
    qDebug() << OnlineTag << "showPrintDialog";
    const qint64 clock = elapsedMs();
    if (clock - m_printClockStart < PrintGuardMs)
        return 0;
    // Set before the image is checked, so a failed request starts the interval too, while an
    // ignored one does not extend it. After a request at 1000 ms, one at 1400 is ignored and one
    // at 1500 goes through.
    m_printClockStart = clock;

    const QString path = printFilePath();
    const QString program = printProgramPath();
    auto fail = [this](const QString &text) {
        TLOG_ERROR << "showPrintDialog:" << text;
        MainWindow::showWarningBox(m_parent, tr("Warning"), text);
        return 0;
    };
    if (image.isNull())
        return fail(tr("There is no image to print."));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous temp.jpg untouched.
    QSaveFile file(path);
    QImageWriter writer(&file, "jpg");
    writer.setQuality(100);
    if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.commit())
        return fail(tr("Can't save the image for printing: ") + path);

    const QStringList arguments{path, QLatin1String(DeleteMarker)};
    qDebug() << OnlineTag << "showPrintDialog" << arguments;
    const QFileInfo programFile(program);
    if (!programFile.isAbsolute() || !programFile.isFile() || !programFile.isExecutable())
        return fail(tr("Can't start the print program: ") + program);
    // Only the start is checked. The program runs on its own, so a result of 1 says nothing about
    // the printing itself.
    if (!QProcess::startDetached(program, arguments, programFile.absolutePath()))
        return fail(tr("Can't start the print program: ") + program);
    return 1;
}

// ---- about box ----

bool AppServices::showAbout(QWidget *parent)
{
    qDebug() << OnlineTag << "showAbout";
    AboutDialog dialog(parent);
    return runModalDialog(&dialog) != 0;
}

// ---- the schedule ----

void AppServices::showOthersDialogs(bool allowed)
{
    qDebug() << OnlineTag << "showOthersDialogs" << allowed;
    m_othersDialogs = allowed;
    // A second call while the timer runs restarts the delay, and the step still runs once.
    m_dialogsTimer.start(DialogsDelayMs);
}

void AppServices::otherDialogsTimeout()
{
    qDebug() << OnlineTag << "otherDialogsTimeout";
    // Stopped before anything opens: the feedback dialog runs its own event loop, in which the
    // repeating timer would fire again.
    m_dialogsTimer.stop();
    // Short-circuit evaluation keeps this to one step: updates are tried only when the news step
    // answers false, and feedback only when both do.
    if (runCount() == 1)
        openPageUnasked(welcomeUrl());
    else if (!checkAndShowNews() && !startCheckUpdates2())
        feedbackDialog();
    // Raised last, because the test above needs the count of the current start.
    incrementRunCount();
}

void AppServices::setDialogStarter(Dialog dialog, Starter start) { m_starters[int(dialog)] = std::move(start); }

bool AppServices::startRegistered(Dialog dialog)
{
    const Starter &start = m_starters[int(dialog)];
    if (!start)
        return false;
    start();
    return true;
}

bool AppServices::checkAndShowNews()
{
    qDebug() << OnlineTag << "checkAndShowNews";
    QSettings settings;
    // News is on by default; only a stored value that reads as false turns it off.
    if (settings.contains(QStringLiteral("VekNewsCheck")) && !settings.value(QStringLiteral("VekNewsCheck")).toBool())
        return false;
    // Just enough to pass the test below, so a missing or unreadable date lets the news appear.
    int distance = 2;
    const QDateTime last = settings.value(QStringLiteral("VekLastNews")).toDateTime();
    if (last.isValid())
        distance = daysFromNow(last);
    // The starter is tested before the date is written, or a step without a dialog would count as
    // news shown. Days are counted by midnights passed: after news on the 10th, the 11th gives 1
    // and is refused, the 12th gives 2.
    if (distance < 2 || !m_starters[int(Dialog::News)])
        return false;
    settings.setValue(QStringLiteral("VekLastNews"), now());
    return startRegistered(Dialog::News);
}

bool AppServices::startCheckUpdates2()
{
    qDebug() << OnlineTag << "startCheckUpdates2";
    QSettings settings;
    // Refusal needs both values, a recent date and a high count. Three days after the last check a
    // count of 5 refuses and a count of 4 starts; after five days the count no longer matters.
    if (settings.contains(QStringLiteral("CheckUpdate")) && settings.contains(QStringLiteral("CheckUpdatesCount"))) {
        const QDateTime last = settings.value(QStringLiteral("CheckUpdate")).toDateTime();
        const int distance = last.isValid() ? daysFromNow(last) : 5;
        if (distance <= 4 && settings.value(QStringLiteral("CheckUpdatesCount")).toInt() > 4)
            return false;
    }
    return startRegistered(Dialog::Update);
}

bool AppServices::startCheckUpdates()
{
    qDebug() << OnlineTag << "startCheckUpdates";
    const QDateTime last = QSettings().value(QStringLiteral("CheckUpdate")).toDateTime();
    // The classic check goes by the date alone and ignores the count. A missing or unreadable date
    // starts it.
    if (last.isValid() && daysFromNow(last) <= 4)
        return false;
    return startRegistered(Dialog::ClassicUpdate);
}

void AppServices::checkUpdates(QWidget *parent)
{
    qDebug() << OnlineTag << "CheckUpdate2";
    UpdateWidget2 dialog(parent ? parent->geometry() : QRect(), parent);
    // Started before the modal run, which returns only when the dialog is closed.
    dialog.start();
    runModalDialog(&dialog);
}

bool AppServices::feedbackDialog()
{
    qDebug() << OnlineTag << "feedbackDialog";
    QSettings settings;
    // The presence of the key is enough; its value is not read.
    if (settings.contains(QStringLiteral("ReviewNoShow")))
        return false;
    qDebug() << OnlineTag << "feedbackDialog 1";
    // The first call only records the date from which the waiting time runs.
    if (!settings.contains(QStringLiteral("LastReviewDate"))) {
        settings.setValue(QStringLiteral("LastReviewDate"), now());
        return false;
    }
    qDebug() << OnlineTag << "feedbackDialog 2";
    // An unreadable date counts as today.
    const QDateTime last = settings.value(QStringLiteral("LastReviewDate")).toDateTime();
    const int distance = last.isValid() ? daysFromNow(last) : 0;
    // The first prompt needs a distance of 5 days, later ones 15. With the date stored on day 0,
    // the prompt comes on day 5 at the earliest; closed that day, it can return on day 20.
    if (settings.contains(QStringLiteral("ReviewShow5Days"))) {
        if (distance < 15)
            return false;
    } else {
        qDebug() << OnlineTag << "feedbackDialog 3";
        if (distance <= 4)
            return false;
        qDebug() << OnlineTag << "feedbackDialog 4";
        // Written before the dialog opens, so the longer wait applies even if the program ends
        // while it is open.
        settings.setValue(QStringLiteral("ReviewShow5Days"), true);
    }
    qDebug() << OnlineTag << "feedbackDialog show";
    {
        FeedbackDialog dialog(m_parent);
        runModalDialog(&dialog);
    }
    // The next wait counts from the closing of the dialog, not from its opening.
    settings.setValue(QStringLiteral("LastReviewDate"), now());
    return true;
}
