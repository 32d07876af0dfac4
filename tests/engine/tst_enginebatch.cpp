/*
 * Runs the engine's batch processing from start to end without a real dialog or worker. Fake hooks
 * answer in place of the user: a start dialog with two choices, a file dialog, a folder dialog and
 * a loading dialog, after which a popup offers the result folder. The tests compare what each hook
 * was asked, what reached the job, and what was left in QSettings. init() clears the settings and
 * installs fresh hooks, so each test begins as a first run. The last two tests start the batch
 * from the mode bar's button instead.
 */
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/modepanel.h"
#include "tutorial/tutorialwidget.h"
#include "gui/widgets/shellhooks.h"
#include "testsupport.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

// The main window as the batch run sees it: the folder popup.
class FakeWindow : public QWidget
{
    Q_OBJECT
public:
    QStringList popups;
public slots:
    // The engine knows the window only as a QWidget, so it can reach this slot only through Qt's
    // meta-object. The name and parameter types must therefore stay as they are.
    void showInExplorerPopup(QString path, bool isHide) { popups << path + (isHide ? "|hide" : "|stay"); }
};

// The progress dialog: counts the progress it is shown.
class FakeLoadingDialog : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;
    int progressCalls = 0;
public slots:
    // Found through the meta-object like the window's popup slot. The numbers are ignored, as only
    // the arrival of progress matters.
    void setProgress(int, int) { ++progressCalls; }
};

// The two dialogs, answering as the test says.
class FakeBatchDialogs : public BatchDialogs
{
public:
    // What options() reports as the user's two choices. Both are on by default, which doubles the
    // step count.
    bool colorize = true, restore = true;
    QStringList files;
    QString folder;
    bool useModule = false;
    // steps stays -1 and jobs 0 until setJob() is called, so a run that ended early can be told
    // from one with no steps.
    int steps = -1, jobs = 0;
    QDialog *createOpenDialog(QWidget *parent) override { return new QDialog(parent); }
    void options(QDialog *, bool &c, bool &r) override
    {
        c = colorize;
        r = restore;
    }
    QDialog *createLoadingDialog(QWidget *parent) override { return new FakeLoadingDialog(parent); }
    void setJob(QDialog *, const QStringList &f, const QString &out, bool module, bool, bool, int n) override
    {
        ++jobs;
        files = f;
        folder = out;
        useModule = module;
        steps = n;
    }
};

class TestEngineBatch : public QObject
{
    Q_OBJECT

    Engine *engine = nullptr;
    // Registered once in initTestCase() and kept for all tests, so init() has to empty its popups
    // by hand.
    FakeWindow window;
    FakeBatchDialogs dialogs;
    // Answers of the seams and what they were asked.
    QVector<int> dialogResults;
    // An empty list or an empty folder stands for a cancelled dialog.
    QStringList chosenFiles;
    QString chosenFolder;
    QString openFolderAsked, saveFolderAsked, openCaption, saveCaption;
    int stops = 0, progressSeen = 0;
    QWidget *openParent = nullptr;
    QString openFilter;
    QString loadingTitle;

    // The test account has no pictures folder: the dialogs start at home.
    QString pictures() const { return QDir::homePath(); }

private slots:
    void initTestCase()
    {
        engine = Engine::instance();
        setMainWindowWidget(&window);
    }

    void init()
    {
        QSettings().clear();
        // Assigning a fresh object resets answers and records together, while the address held by
        // the hook stays valid.
        dialogs = FakeBatchDialogs();
        window.popups.clear();
        // Results are used up in order: the first answers the start dialog, the second the loading
        // dialog.
        dialogResults = {1, 1};
        chosenFiles = QStringList{QStringLiteral("/photos/a.jpg"), QStringLiteral("/photos/b.jpg")};
        chosenFolder = QStringLiteral("/out");
        // A text no real caption or folder equals, so a dialog that never opened differs from one
        // opened with an empty value.
        openFolderAsked = saveFolderAsked = openCaption = saveCaption = QStringLiteral("<not asked>");
        stops = progressSeen = 0;
        loadingTitle.clear();

        EnginePlugins &hooks = Engine::plugins();
        hooks = EnginePlugins();
        hooks.batchDialogs = &dialogs;
        hooks.stopLoaders = [this](bool abort) {
            // A failed check leaves the lambda before the count, so stopping with abort set would
            // also show up as a missing stop.
            QVERIFY(!abort);
            ++stops;
        };
        // Takes the place of running a dialog modally. It returns at once with the next prepared
        // result, and with 0, a cancel, when none is left.
        hooks.runDialog = [this](QDialog *dialog) -> int {
            if (auto *loading = qobject_cast<FakeLoadingDialog *>(dialog)) {
                loadingTitle = dialog->windowTitle();
                // A value other than 0, so that the later checks for 0 prove the run resets the
                // index after the dialog closes.
                engine->batchIndex = 7; // the worker counted its steps
                emit engine->setColorizeProgress(50, 200);
                // Read straight after the signal, so the progress must reach the dialog within the
                // emit itself. The count is copied because the dialog need not outlive the run.
                progressSeen = loading->progressCalls;
            }
            return dialogResults.isEmpty() ? 0 : dialogResults.takeFirst();
        };
        hooks.openFiles = [this](QWidget *parent, const QString &caption, const QString &folder, const QString &filter) {
            openCaption = caption;
            openParent = parent;
            openFilter = filter;
            openFolderAsked = folder;
            return chosenFiles;
        };
        hooks.chooseFolder = [this](QWidget *, const QString &caption, const QString &folder) {
            saveCaption = caption;
            saveFolderAsked = folder;
            return chosenFolder;
        };
    }

    void cleanupTestCase()
    {
        // The hooks point to this object and its dialogs, so they are removed before it is
        // destroyed.
        Engine::plugins() = EnginePlugins();
        setMainWindowWidget(nullptr);
    }

    // Both boxes off, or the start dialog closed: nothing, not even stopping the loaders.
    void startDialogEndsTheRun_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("colorize");
        QTest::addColumn<bool>("restore");
        QTest::newRow("both off") << true << false << false;
        QTest::newRow("cancelled") << false << true << true;
    }

    void startDialogEndsTheRun()
    {
        QFETCH(bool, accepted);
        QFETCH(bool, colorize);
        QFETCH(bool, restore);
        // Only one result is prepared, since the run has to end at the start dialog.
        dialogResults = {accepted ? 1 : 0};
        dialogs.colorize = colorize;
        dialogs.restore = restore;
        engine->batchProcess();
        QCOMPARE(stops, 0);
        QCOMPARE(openCaption, QStringLiteral("<not asked>"));
        QCOMPARE(dialogs.jobs, 0);
    }

    // The first run starts both dialogs in the pictures folder and remembers the choices.
    void firstRunAndSuccess()
    {
        // A leftover index from an earlier run must not survive this one.
        engine->batchIndex = 3;
        engine->batchProcess();
        QCOMPARE(stops, 1);
        QCOMPARE(openCaption, QStringLiteral("Open images"));
        QCOMPARE(openParent, static_cast<QWidget *>(&window));
        QVERIFY(openFilter.contains(QStringLiteral("*.jpg")));
        QCOMPARE(saveCaption, QStringLiteral("Choose folder for saving..."));
        QCOMPARE(openFolderAsked, pictures());
        // The save dialog gets its folder with a slash at the end, but an empty folder stays empty
        // and does not become "/", the root.
        QCOMPARE(saveFolderAsked, pictures().isEmpty() ? QString() : pictures() + QLatin1Char('/'));
        QCOMPARE(dialogs.files, chosenFiles);
        QCOMPARE(dialogs.folder, QStringLiteral("/out"));
        QVERIFY(dialogs.useModule);
        QCOMPARE(loadingTitle, QStringLiteral("Wait, your photo is processing"));
        QCOMPARE(progressSeen, 1);
        // The popup gets the folder with a slash added and isHide false, and it comes once.
        QCOMPARE(window.popups, QStringList{QStringLiteral("/out/|stay")});
        QCOMPARE(engine->batchIndex, 0);
        QSettings settings;
        // The whole path of the first chosen file is stored, not its folder. The save folder is
        // stored without the slash, which is added only when it is used.
        QCOMPARE(settings.value(QStringLiteral("lastBatch")).toString(), QStringLiteral("/photos/a.jpg"));
        QCOMPARE(settings.value(QStringLiteral("lastSave")).toString(), QStringLiteral("/out"));

        // The next run starts where the last one chose.
        dialogResults = {1, 1};
        // The settings are not cleared between the two runs, so this one must start from the
        // stored values and not from the home folder.
        engine->batchProcess();
        QCOMPARE(openFolderAsked, QStringLiteral("/photos/a.jpg"));
        QCOMPARE(saveFolderAsked, QStringLiteral("/out/"));
    }

    // Each file counts one step for every box that is on: 10 files give 20 steps with both and 10
    // with one.
    void steps_data()
    {
        QTest::addColumn<bool>("colorize");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("steps");
        QTest::newRow("both") << true << true << 20;
        QTest::newRow("colourise") << true << false << 10;
        QTest::newRow("restore") << false << true << 10;
    }

    void steps()
    {
        QFETCH(bool, colorize);
        QFETCH(bool, restore);
        QFETCH(int, steps);
        dialogs.colorize = colorize;
        dialogs.restore = restore;
        chosenFiles.clear();
        for (int i = 0; i < 10; ++i)
            chosenFiles << QStringLiteral("/p/%1.jpg").arg(i);
        dialogResults = {1, 0}; // the run is cancelled: no popup
        engine->batchProcess();
        QCOMPARE(dialogs.steps, steps);
        QVERIFY(window.popups.isEmpty());
        // The fake loading dialog had set the index to 7, so a cancelled run must reset it as
        // well.
        QCOMPARE(engine->batchIndex, 0);
    }

    // Cancelling the folder dialog keeps "lastBatch" only.
    void folderCancelled()
    {
        chosenFolder.clear();
        engine->batchProcess();
        QSettings settings;
        // The file choice is stored before the folder dialog opens, so it survives the cancel.
        QCOMPARE(settings.value(QStringLiteral("lastBatch")).toString(), QStringLiteral("/photos/a.jpg"));
        QVERIFY(!settings.contains(QStringLiteral("lastSave")));
        QCOMPARE(dialogs.jobs, 0);
    }

    void noFilesChosen()
    {
        chosenFiles.clear();
        engine->batchProcess();
        QVERIFY(!QSettings().contains(QStringLiteral("lastBatch")));
        // The folder dialog must not open when there is nothing to save.
        QCOMPARE(saveCaption, QStringLiteral("<not asked>"));
    }

    // The mode bar's button runs the batch once the dialogs are registered.
    void modeBarButton()
    {
        // A panel built while no dialogs are registered has its button disabled. The test builds a
        // second panel after registering them.
        Engine::plugins().batchDialogs = nullptr;
        {
            ModePanel panel;
            QVERIFY(!panel.findChild<QPushButton *>(QStringLiteral("batchProcessingBtn"))->isEnabled());
        }
        Engine::plugins().batchDialogs = &dialogs;
        // A cancel at the start dialog is enough here: the used-up result proves that the click
        // reached batchProcess().
        dialogResults = {0};
        ModePanel panel;
        QPushButton *button = panel.findChild<QPushButton *>(QStringLiteral("batchProcessingBtn"));
        QVERIFY(button->isEnabled());
        button->click();
        QVERIFY(dialogResults.isEmpty()); // the start dialog ran
    }

    // Through the real main window: the mode bar's button, the dialogs over the window, the folder popup.
    void mainWindowRun()
    {
        // The real window takes over from the fake one, as the dialog parent and the popup below
        // show. init() does not register the fake again, so tests that read its popups stand
        // before this one.
        MainWindow main;
        main.resize(900, 700);
        // A child widget counts as visible only when its window is shown, and the popup check
        // below relies on that.
        main.show();
        QWidget *parentSeen = nullptr;
        Engine::plugins().chooseFolder = [&](QWidget *parent, const QString &, const QString &) {
            parentSeen = parent;
            return QStringLiteral("/out");
        };
        QPushButton *button = main.findChild<QPushButton *>(QStringLiteral("batchProcessingBtn"));
        QVERIFY(button && button->isEnabled());
        button->click();
        QCOMPARE(parentSeen, static_cast<QWidget *>(&main));
        // Two files with both boxes on: 2 * 2 steps.
        QCOMPARE(dialogs.steps, 4);
        QVERIFY(window.popups.isEmpty());
        TutorialWidget *popup = main.tutorialWidget;
        QVERIFY(popup && popup->isVisible());
        QCOMPARE(popup->label()->text(), QStringLiteral("The files was successfully saved. Open the folder with the files?"));
    }
};

QTEST_MAIN(TestEngineBatch)
#include "tst_enginebatch.moc"
