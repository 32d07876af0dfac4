#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class NewsDialog;
class NewsDialogClassic;
class QImage;
class UpdateWidget;
class UpdateWidget2;

// The editor's process-wide services object: the print hand-off, the about box,
// the support and welcome pages, the run counter and the one dialog scheduled
// after each start (welcome page, news, update check or feedback prompt).
class AppServices : public QObject
{
    Q_OBJECT
public:
    static AppServices *instance();

    // The edition: TESSALY_EDITION of the build, "norm" unless configured as "tutr"
    // (the tutorial edition with the step tour).
    QString buildVariant() const;
    // Seam for tests: a non-empty variant replaces the built one.
    static void setBuildVariant(const QString &variant);
    // Settings value "CountRuns"; 1 when absent or not a number.
    int runCount() const;
    void incrementRunCount();
    // The site address followed by "/support.php", both translatable.
    QString supportUrl() const;
    // The site's welcome page for this version: ".../welcome.php?vers=600".
    QString welcomeUrl() const;
    // Major version and two-digit minor version: "600".
    static QString versionCode();
    // A page of the maker's site, translatable in context (a translation may point elsewhere).
    static QString sitePage(const char *context, const QString &page);

    // Parent of the dialogs the services open: the main window, set by the start-up.
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    QWidget *parentWidget() const { return m_parent; }

    // Writes image as "temp.jpg" in the user's data folder and starts the print
    // program with it; 1 when it started, 0 otherwise. A second request within
    // 500 ms is ignored.
    int showPrintDialog(const QImage &image);
    // The print program beside the editor, by absolute path. Seam for tests: a
    // non-empty path replaces it.
    static QString printProgramPath();
    static void setPrintProgramPath(const QString &path);
    // Where the hand-off writes the image.
    static QString printFilePath();

    // Runs the about box modally; true when it was accepted.
    bool showAbout(QWidget *parent);

    // Called once per start, on the main window's first activation: the
    // scheduled step runs one second later.
    void showOthersDialogs(bool allowed);
    bool othersDialogsAllowed() const { return m_othersDialogs; }
    QTimer *dialogsTimer() { return &m_dialogsTimer; }
    // The steps; each answers whether it showed or started its dialog.
    bool checkAndShowNews();
    bool startCheckUpdates2();
    bool startCheckUpdates();
    bool feedbackDialog();
    // Help > Check for updates: the update check over parent, run modally.
    void checkUpdates(QWidget *parent);

    // The dialogs the services own, made on first use; the scheduled update
    // check is null until a step starts one.
    NewsDialog *newsDialog();
    NewsDialogClassic *classicNewsDialog();
    UpdateWidget *classicUpdateDialog();
    UpdateWidget2 *scheduledUpdateDialog() const { return m_update2.get(); }

    // The news and update dialogs register how they start; a step whose dialog
    // is not registered answers false and writes nothing.
    enum class Dialog { News, Update, ClassicUpdate };
    using Starter = std::function<void()>;
    void setDialogStarter(Dialog dialog, Starter start);

    // Seam for tests: the clock of the print guard (monotonic milliseconds) and
    // of the schedule's dates. Empty parts restore the system clocks.
    struct Clock
    {
        std::function<qint64()> elapsedMs;
        std::function<QDateTime()> now;
    };
    static void setClock(Clock clock);
    // The schedule's clock, also read by the online dialogs.
    static QDateTime currentDateTime();

public slots:
    // The scheduled step.
    void otherDialogsTimeout();

private:
    AppServices();
    ~AppServices() override;
    bool startRegistered(Dialog dialog);
    void releaseDialogs();

    QPointer<QWidget> m_parent;
    bool m_othersDialogs = false;
    qint64 m_printClockStart = 0;
    QTimer m_dialogsTimer;
    Starter m_starters[3];
    std::unique_ptr<NewsDialog> m_news;
    std::unique_ptr<NewsDialogClassic> m_classicNews;
    std::unique_ptr<UpdateWidget> m_classicUpdate;
    std::unique_ptr<UpdateWidget2> m_update2;
};
