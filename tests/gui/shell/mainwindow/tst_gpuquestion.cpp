// test-labels: gl
// The GPU views of the main window: their pages, the switch between GPU and CPU
// drawing, and the one-time question whether the GPU view shows the photo.
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/startupwidget.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "render/gl/gpublacklist.h"
#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

// Runs a real main window against process-wide state: the Engine singleton, the application
// preferences, QSettings and the YesNoDialog runner. The runner stands in for the user, so a
// question raised while a photo opens is answered inside that call and recorded in asked. Because
// windows are local to their test while that state outlives them, init() puts the state back
// before every test function and data row.
class TestGpuQuestion : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QStringList asked;
    // Read when the dialog runs, so a test sets it before opening a photo. init() does not reset
    // it, and the "not correct" row leaves it false.
    bool answerYes = false;

    // Rewrites the same file on each call. A failed save is reported only through an empty path.
    QString writePhoto()
    {
        QImage img(320, 240, QImage::Format_RGB888);
        img.fill(QColor(200, 90, 40));
        const QString path = dir.filePath(QStringLiteral("gpu.png"));
        return img.save(path, "PNG") ? path : QString();
    }

private slots:
    void initTestCase()
    {
        // The software rasteriser of the test display stands in for a GPU.
        qputenv(GpuAcceptance::ForceSwitch, "1");
        // Installed once for all tests, and it captures this, so cleanupTestCase() has to remove
        // it. A failing QVERIFY in here returns from the lambda only, leaving the dialog
        // unanswered while the test function goes on.
        YesNoDialog::setRunner([this](YesNoDialog *dialog) {
            asked << dialog->windowTitle() + QLatin1Char('|') + dialog->text() + QLatin1Char('|')
                         + dialog->yesButton()->text() + QLatin1Char('|') + dialog->noButton()->text();
            // The question can be left only through one of its two answers: no checkbox is offered
            // and the window has no close button.
            QVERIFY(!dialog->showBox()->isVisible());
            QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
            if (answerYes)
                dialog->on_yesButton_clicked();
            else
                dialog->on_noButton_clicked();
        });
    }
    void cleanupTestCase() { YesNoDialog::setRunner(nullptr); }
    void init()
    {
        // The "not correct" row ends up writing to the stored settings, the preferences object and
        // the engine, so all three are set again. Without removing CheckGpuWindow the second row
        // would find the question already answered.
        asked.clear();
        QSettings settings;
        settings.remove(QStringLiteral("CheckGpuWindow"));
        settings.setValue(QStringLiteral("Preferences/useGpu"), true);
        AppPreferences::instance().useGpu = true;
        Engine::setUseGpu(true);
    }
    // The test's window is already destroyed here, also after a failed check, but the engine still
    // holds the document.
    void cleanup() { Engine::instance()->closeDocument(); }

    void question_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes, correct") << true;
        QTest::newRow("not correct") << false;
    }
    // Switching without a photo changes no page; the photo opens in the GPU view
    // and the question comes once. "Not correct" moves to the CPU view and keeps
    // the preference off; switching on again does not ask again.
    void question()
    {
        QFETCH(bool, yes);
        answerYes = yes;
        MainWindow window;
        QVERIFY(window.glViewAvailable);
        QVERIFY(window.glWidget && window.glWidgetOrigin);
        QVERIFY(window.glWidgetOrigin->originView && !window.glWidget->originView);
        QCOMPARE(window.glWidgetOrigin->parentWidget(), window.form()->normalViewWidget);
        QCOMPARE(Engine::instance()->glWidgetOrigin(), window.glWidgetOrigin);
        PreferencesWidget prefs;
        window.attachPreferences(&prefs);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(prefs.useGpuCheckBox()->isChecked());
        // Off and on again, so that both directions are tried while the start page is showing.
        prefs.setUseGpuChecked(false);
        prefs.setUseGpuChecked(true);
        QCOMPARE(window.viewLayout->currentWidget(), window.startupWidget);
        QVERIFY(asked.isEmpty());

        // The opening asks once the photo is shown.
        window.openImageAction(writePhoto());
        // Compares the whole list, so a second question would fail as well as a wrong text. The
        // entry is title, text, yes and no label joined by bars.
        QCOMPARE(asked, QStringList{QStringLiteral("Acceleration of the program|Is the photo displayed correctly?\n"
                                                   "|Yes, correct|Not correct")});
        // Set after either answer; with yes false it is still true, while useGpu below becomes
        // false.
        QVERIFY(QSettings().value(QStringLiteral("CheckGpuWindow")).toBool());
        QCOMPARE(window.gpuDisplayConfirmed, yes);
        QCOMPARE(AppPreferences::instance().useGpu, yes);
        QCOMPARE(Engine::useGpu(), yes);
        QCOMPARE(QSettings().value(QStringLiteral("Preferences/useGpu")).toBool(), yes);
        // The cast gives both branches of the conditional a common pointer type.
        QCOMPARE(window.viewLayout->currentWidget(), yes ? static_cast<QWidget *>(window.glWidget) : window.cpuRenderer);
        if (!yes) {
            QVERIFY(!window.form()->actionUse_GPU->isChecked());
            QCOMPARE(window.normalViewLayout->currentWidget(), window.cpuRendererOrigin);
        }

        // In the "not correct" row this turns the GPU back on and both view stacks must follow; in
        // the other row the pages must simply stay. The count of 1 shows that no second question
        // came.
        prefs.setUseGpuChecked(true);
        QCOMPARE(window.viewLayout->currentWidget(), window.glWidget);
        QCOMPARE(window.normalViewLayout->currentWidget(), window.glWidgetOrigin);
        QCOMPARE(asked.size(), 1);
    }

    // The menu's "Use GPU" entry switches the views at once, also before the
    // preferences window exists.
    void menuEntrySwitchesWithoutPreferencesWindow()
    {
        // With false the opening itself would move to the CPU view, and the first trigger below
        // would then switch the wrong way.
        answerYes = true;
        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openImageAction(writePhoto());
        QCOMPARE(window.viewLayout->currentWidget(), window.glWidget);

        window.form()->actionUse_GPU->trigger();
        QVERIFY(!window.form()->actionUse_GPU->isChecked());
        QVERIFY(!Engine::useGpu());
        QCOMPARE(window.viewLayout->currentWidget(), window.cpuRenderer);
        // The menu entry stores the choice too, without a PreferencesWidget to do it.
        QCOMPARE(QSettings().value(QStringLiteral("Preferences/useGpu")).toBool(), false);

        window.form()->actionUse_GPU->trigger();
        QVERIFY(Engine::useGpu());
        QCOMPARE(window.viewLayout->currentWidget(), window.glWidget);
    }

    void windowUnregistersItsGpuViews()
    {
        {
            // The inner scope destroys the window before the checks below, which expect the engine
            // to have dropped both view pointers instead of keeping them dangling.
            MainWindow window;
            QVERIFY(Engine::instance()->glWidgetOrigin());
        }
        QVERIFY(!Engine::instance()->glWidgetOrigin());
        QVERIFY(!Engine::instance()->glWidget());
    }
};

QTEST_MAIN(TestGpuQuestion)
#include "tst_gpuquestion.moc"
