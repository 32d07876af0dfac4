// The step tour and the first-run offer of the tutorial edition, through the real
// main window at a fixed size.
// test-sources: ../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preview.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/shell/startupwidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/slider.h"
#include "render/cpu/cpurenderer.h"
#include "services/appservices.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "tutorial/startuptutorialwidget.h"
#include "tutorial/tutorialpanel.h"
#include "tutorial/tutorialwidget.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
// The edition and the run number a window is built with.
class Edition
{
public:
    // The window reads both values while it is being built, so an Edition must be declared before
    // its Frame.
    Edition(const QString &variant, int run)
    {
        AppServices::setBuildVariant(variant);
        QSettings().setValue(QStringLiteral("CountRuns"), run);
    }
    // Locals are destroyed in reverse order, so the variant is reset after the window is gone. The
    // run count stays in the settings, so a test that depends on it needs its own Edition.
    ~Edition() { AppServices::setBuildVariant(QString()); }
};

// Gives null when the window has no tour panel, because qobject_cast passes null through;
// editions() relies on that.
TutorialPanel *tourOf(const Frame &frame) { return qobject_cast<TutorialPanel *>(frame.window()->tutorialPanel); }

QWidget *currentPage(MainWindow *window) { return window->viewLayout->currentWidget(); }

// A tour started from the menu in a tutorial-edition window at the harness's size.
struct StartedTour {
    // Members are initialised in the order they are declared: the edition first, then the window
    // that depends on it, then the pointer into that window. Run 2 keeps the first-run offer away,
    // so the start page comes up instead.
    Edition edition{QStringLiteral("tutr"), 2};
    Frame frame{QList<PanelRow>{}};
    MainWindow *window = frame.window();
    TutorialPanel *tour = nullptr;
    StartedTour()
    {
        window->startTutorial(QStringLiteral("Late_Tutorial"));
        tour = tourOf(frame);
    }
    // The destructor body runs before the members are destroyed, so the renderer finishes while
    // the window and its document still exist.
    ~StartedTour() { Engine::instance()->waitRenderer(); }
};

// Needs an open document, since the pointer is used without a check; a started tour provides one
// with its sample photo.
int exposure() { return Engine::instance()->currentDocument()->preset.exposure.value; }

// The window must be an ancestor of the other widget, as QWidget::mapTo requires.
QPoint mappedTo(QWidget *window, QWidget *from, QPoint p) { return from->mapTo(window, p); }
} // namespace

// Each test builds its own window, and nearly all set the edition and run number first through
// Edition or StartedTour. Most then drive the tour with showStep() and call the timer handlers by
// hand, so no test has to wait for real time to pass.
class TestTour : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Engine::instance(); }
    // Runs after each test, even a failed one. The observer set in
    // followsTheWindowAndReportsItsEnd() holds a reference to a local list, so it must not outlive
    // that test.
    void cleanup() { UsageTracker::setEventObserver(nullptr); }

    void editions_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("run");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<bool>("offer");
        // The panel depends on the variant alone, while the offer needs both the tutorial variant
        // and the first run.
        QTest::newRow("norm, first run") << "norm" << 1 << false << false;
        QTest::newRow("tutr, first run") << "tutr" << 1 << true << true;
        QTest::newRow("tutr, second run") << "tutr" << 2 << true << false;
    }
    void editions()
    {
        QFETCH(QString, variant);
        QFETCH(int, run);
        QFETCH(bool, panel);
        QFETCH(bool, offer);
        Edition edition(variant, run);
        QCOMPARE(AppServices::instance()->buildVariant(), variant);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QCOMPARE(tourOf(frame) != nullptr, panel);
        QCOMPARE(window->startupTutorialWidget != nullptr, offer);
        QWidget *expected = offer ? static_cast<QWidget *>(window->startupTutorialWidget) : window->startupWidget;
        QCOMPARE(currentPage(window), expected);
        // Having a panel or showing the offer does not count as an active tour; only starting it
        // does.
        QVERIFY(!window->isTutorialActive());
        // Help > Undergo training starts the tour only where a panel exists.
        window->startupWidget->beginTutorialButton()->click();
        QCOMPARE(window->isTutorialActive(), panel);
        if (panel)
            QCOMPARE(tourOf(frame)->startSource, QStringLiteral("Late_Tutorial"));
    }

    void offerBeginsOrSkips()
    {
        // One edition serves both windows, so each is built as a first run. The inner blocks
        // destroy the first window before the second is made.
        Edition edition(QStringLiteral("tutr"), 1);
        {
            Frame frame(QList<PanelRow>{});
            MainWindow *window = frame.window();
            QTest::mouseClick(window->startupTutorialWidget->form().tBeginButton, Qt::LeftButton);
            TutorialPanel *tour = tourOf(frame);
            QVERIFY(tour->isVisible());
            QCOMPARE(tour->startSource, QStringLiteral("Startup_Tutorial"));
            QCOMPARE(tour->currentStep(), 1);
            QCOMPARE(tour->geometry(), window->geometry());
            Document *doc = frame.document();
            // A failed QVERIFY returns from the test, which protects the use of the pointer below.
            QVERIFY(doc);
            QCOMPARE(QFileInfo(doc->path).fileName(), QStringLiteral("sample.jpg"));
        }
        {
            Frame frame(QList<PanelRow>{});
            MainWindow *window = frame.window();
            QTest::mouseClick(window->startupTutorialWidget->form().tSkipButton, Qt::LeftButton);
            QCOMPARE(currentPage(window), static_cast<QWidget *>(window->startupWidget));
            QVERIFY(!window->isTutorialActive());
        }
    }

    void stepsClampAndShowTheirControls_data()
    {
        // The requested step is limited to 1 through 9: -3 and 0 give 1, and 10 gives 9.
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("step");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-3") << -3 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("9") << 9 << 9;
        QTest::newRow("10") << 10 << 9;
    }
    void stepsClampAndShowTheirControls()
    {
        QFETCH(int, asked);
        QFETCH(int, step);
        StartedTour started;
        TutorialPanel *tour = started.tour;
        tour->showStep(asked);
        QCOMPARE(tour->currentStep(), step);
        QCOMPARE(tour->form().stepLabel_2->text(), QString::number(step));
        // isHidden() reads the button's own state. isVisible() would also be false if a parent
        // were hidden, which matters at step 9, where the bubble is hidden but the button is still
        // expected to be enabled for showing.
        QCOMPARE(!tour->form().tBackButton->isHidden(), step != 1);
        QCOMPARE(tour->form().tTutorialPanel->isVisible(), step != 9);
        QCOMPARE(tour->form().tFinalWidget->isVisible(), step == 9);
        if (step == 9)
            QCOMPARE(tour->form().tFinalWidget->geometry().center(), tour->rect().center());
    }

    void nextAndBack()
    {
        StartedTour started;
        TutorialPanel *tour = started.tour;
        // The tour starts at step 1, so eight clicks lead to step 9.
        for (int i = 2; i <= 9; ++i) {
            tour->form().tNextButton->click();
            QCOMPARE(tour->currentStep(), i);
        }
        // click() works on an enabled button even when it is not visible, so the upper limit can
        // be tried although step 9 hides the bubble.
        tour->form().tNextButton->click();
        QCOMPARE(tour->currentStep(), 9);
        tour->releaseOriginal(); // step 6's hold
        tour->showStep(3);
        tour->form().tBackButton->click();
        QCOMPARE(tour->currentStep(), 2);
    }

    void exposureDemonstration()
    {
        StartedTour started;
        TutorialPanel *tour = started.tour;
        BasicCorrectionWidget *basic = Engine::instance()->basicCorrectionWidget();
        QVERIFY(basic);
        const QTimer &timer = tour->demonstrationTimer();
        tour->showStep(2);
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 100);
        // Entering the step starts the timer but leaves the exposure alone; the first change comes
        // with the first tick.
        QCOMPARE(exposure(), 0);
        // Each tick adds 1, so five calls take the exposure from 0 to 5 without waiting for the
        // 100 ms timer.
        for (int i = 1; i <= 5; ++i) {
            tour->demoTick();
            QCOMPARE(exposure(), i);
        }
        // Back to step 1: the exposure is 0 again, the running demonstration carries on.
        tour->showStep(1);
        QCOMPARE(exposure(), 0);
        QVERIFY(timer.isActive());
        // The timer is checked before each tick, so it must survive ticks 1 to 19 and stop on the
        // 20th, when the exposure reaches 20.
        for (int i = 1; i <= 20; ++i) {
            QVERIFY(timer.isActive());
            tour->demoTick();
        }
        QCOMPARE(exposure(), 20);
        QVERIFY(!timer.isActive());
        QCOMPARE(basic->findChild<QSlider *>(QStringLiteral("exposureSlider"))->value(), 20);

        // An exposure already past the target stops the demonstration at the next tick.
        tour->showStep(2);
        // Written straight into the document to jump over the target. A stop condition that looked
        // for exactly 20 would never be met from 30.
        Engine::instance()->currentDocument()->preset.exposure.value = 30;
        tour->demoTick();
        QVERIFY(!timer.isActive());

        // Ending during the demonstration stops it; the slider shows 0.
        tour->showStep(2);
        tour->demoTick();
        // Calling the signal directly reaches the connected slots without a simulated mouse press.
        tour->form().skipButton->clicked();
        QVERIFY(!timer.isActive());
        QCOMPARE(basic->findChild<QSlider *>(QStringLiteral("exposureSlider"))->value(), 0);
        QVERIFY(!tour->isVisible());
    }

    void originalShownForAWhile()
    {
        StartedTour started;
        MainWindow *window = started.window;
        TutorialPanel *tour = started.tour;
        tour->showStep(6);
        QVERIFY(Engine::instance()->normalView);
        QVERIFY(tour->originalTimer().isActive());
        QCOMPARE(tour->originalTimer().interval(), 3000);
        // Only the timer or an explicit releaseOriginal() ends the hold, so tests that pass step 6
        // call it themselves.
        tour->showStep(7); // leaving the step does not end the hold
        QVERIFY(tour->originalTimer().isActive());
        tour->releaseOriginal(); // what the timer calls
        QVERIFY(!Engine::instance()->normalView);
        QCOMPARE(currentPage(window), static_cast<QWidget *>(window->cpuRenderer));
    }

    void placement_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1000 x 700") << QSize(1000, 700);
        QTest::newRow("1280 x 760") << QSize(1280, 760);
    }
    void placement()
    {
        QFETCH(QSize, size);
        Edition edition(QStringLiteral("tutr"), 2);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        // The resize comes before the start, so the panel has to take the window's current size,
        // not the one it was built with.
        window->resize(size);
        window->startTutorial(QStringLiteral("Late_Tutorial"));
        TutorialPanel *tour = tourOf(frame);
        QCOMPARE(tour->size(), window->size());
        // Arrow sizes for steps 1 to 8, at index step - 1. The same widths and heights return as
        // plain numbers in the position checks below; step 9 has no arrow.
        const QSize sizes[8] = {{72, 72}, {81, 72}, {100, 72}, {100, 72}, {41, 58}, {64, 58}, {64, 58}, {64, 58}};
        for (int n = 1; n <= 8; ++n)
            QCOMPARE(tour->arrowSize(n), sizes[n - 1]);
        Engine *engine = Engine::instance();
        QWidget *bubble = tour->form().tTutorialPanel;
        // Taken once before the loop, so the checks of steps 3 and 4 count on the right area
        // staying where it is between steps.
        const QPoint r = mappedTo(window, window->rightSplitterAreaWidget(), QPoint(0, 0));
        ViewControlPanel *view = engine->viewControlPanel();
        // Applies the left limit to the expected point: a negative x becomes 15, and y stays as it
        // was. A failed QCOMPARE here leaves only the lambda, so the test is marked as failed but
        // the loop goes on.
        const auto expectBubble = [&](QPoint p) {
            if (p.x() < 0)
                p.setX(15);
            QCOMPARE(bubble->pos(), p);
        };
        for (int step = 1; step <= 9; ++step) {
            tour->showStep(step);
            const QPoint a = step <= 8 ? tour->arrowPosition(step) : QPoint();
            // Read after showStep(), because the expected bubble position depends on its size at
            // this very step.
            const int bw = bubble->width(), bh = bubble->height();
            switch (step) {
            case 1:
                // Step 1 uses fixed points, the same for both window sizes.
                QCOMPARE(a, QPoint(435, 90));
                expectBubble(QPoint(28, 165));
                break;
            case 2: {
                BasicCorrectionWidget *basic = engine->basicCorrectionWidget();
                const QPoint p = mappedTo(window, basic, basic->exposureLabelPos());
                // The arrow's right edge lies 25 pixels left of the label and its bottom 5 pixels
                // below the label's point. With the label at (900, 300) the arrow is at (794,
                // 233), and the bubble ends exactly where the arrow begins.
                QCOMPARE(a, QPoint(p.x() - 25 - 81, p.y() + 5 - 72));
                expectBubble(QPoint(a.x() - bw + 40, a.y() - bh));
                break;
            }
            case 3:
            case 4:
                // The 100 x 72 arrow ends 25 pixels left of the right area and 160 pixels below
                // its top. For an area at (700, 50) that gives (575, 138).
                QCOMPARE(a, QPoint(r.x() - 25 - 100, r.y() + 160 - 72));
                // The answer for step 5 depends on the step being shown: a fixed point during
                // steps 3 and 4, and the search line once step 5 is up. Ask for a position only
                // after showStep().
                QCOMPARE(tour->arrowPosition(5), step == 3 ? QPoint(160, 90) : QPoint(280, 90));
                expectBubble(QPoint(a.x() - bw - 15, a.y() - 45));
                break;
            case 5: {
                const QPoint s = mappedTo(window, engine->searchWidget(), QPoint(0, 0));
                // The 41 pixel wide arrow touches the left edge of the search line, 60 pixels
                // below its top; the bubble hangs 10 pixels under the 58 pixel high arrow.
                QCOMPARE(a, QPoint(s.x() - 41, s.y() + 60));
                expectBubble(QPoint(a.x() - bw / 2 - 30, a.y() + 58 + 10));
                break;
            }
            case 6: {
                const QPoint v = mappedTo(window, view, view->normalViewButtonRect().topLeft());
                // The arrow's bottom stays 30 pixels above the view button. Steps 7 and 8 use the
                // same height rule but shift 100 pixels to the right instead of 50.
                QCOMPARE(a, QPoint(v.x() + 50, v.y() - 58 - 30));
                expectBubble(QPoint(a.x() + 64 + 10, a.y() - 50));
                // Going on to step 7 would leave the original on show, so the hold is ended here.
                tour->releaseOriginal();
                break;
            }
            case 7: {
                const QPoint v = mappedTo(window, view, view->undoRedoRect().topLeft());
                QCOMPARE(a, QPoint(v.x() + 100, v.y() - 58 - 30));
                expectBubble(QPoint(a.x() + 64 + 10, a.y() - 100));
                break;
            }
            case 8: {
                const QPoint v = mappedTo(window, view, view->zoomButtonsRect().topLeft());
                QCOMPARE(a, QPoint(v.x() + 100, v.y() - 58 - 30));
                // Unlike steps 6 and 7, the bubble goes to the left of the arrow, so its own width
                // is subtracted.
                expectBubble(QPoint(a.x() - bw - 10, a.y() - 95));
                break;
            }
            default:
                QCOMPARE(tour->form().tFinalWidget->pos(),
                         tour->rect().center() - tour->form().tFinalWidget->rect().center());
                break;
            }
        }
        // There is no StartedTour here to do this, so the test waits itself before the window is
        // destroyed.
        Engine::instance()->waitRenderer();
    }

    void bubbleNeverStartsLeftOfTheWindow()
    {
        StartedTour started;
        MainWindow *window = started.window;
        TutorialPanel *tour = started.tour;
        // The search line sits near the left edge: step 5's rule gives a negative x.
        tour->showStep(5);
        const QPoint s = mappedTo(window, Engine::instance()->searchWidget(), QPoint(0, 0));
        // Repeats the step 5 rule from placement(). With the search line at x = 60 and a 300 pixel
        // bubble it gives 60 - 41 - 150 - 30 = -161, which has to become 15.
        const int ruleX = s.x() - 41 - tour->form().tTutorialPanel->width() / 2 - 30;
        // Guards the premise: if the layout changed and the rule gave a positive x, the test would
        // fail here instead of checking nothing.
        QVERIFY2(ruleX < 0, qPrintable(QString::number(ruleX)));
        QCOMPARE(tour->form().tTutorialPanel->pos(), QPoint(15, s.y() + 60 + 58 + 10));
    }

    void veilAndCutOuts()
    {
        StartedTour started;
        MainWindow *window = started.window;
        TutorialPanel *tour = started.tour;
        for (int step : {1, 3, 6, 9}) {
            tour->showStep(step);
            tour->form().tTutorialPanel->hide(); // the veil alone
            tour->form().tFinalWidget->hide();
            QImage image(tour->size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            // Without the DrawChildren flag the child widgets are left out, and the image starts
            // transparent, so each alpha value comes from the panel's own painting.
            tour->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            // A pixel near the lower left corner, outside the frames, shows the plain veil: alpha
            // 98 of 255, about 38 percent.
            QCOMPARE(qAlpha(image.pixel(2, image.height() - 3)), 98);
            const QList<QRect> frames = tour->highlightFrames();
            QCOMPARE(frames.isEmpty(), step == 9);
            for (const QRect &f : frames) {
                QVERIFY2(qAlpha(image.pixel(f.center())) <= 1, qPrintable(QString::number(qAlpha(image.pixel(f.center())))));
                // The outline, half a pixel up and left of the frame, is drawn opaque in blue.
                const QRgb edge = image.pixel(f.center().x(), f.top() - 1);
                // A bare veil pixel would give exactly 98, so a higher value shows that the
                // outline was painted there.
                QVERIFY2(qAlpha(edge) > 98, qPrintable(QString::number(qAlpha(edge))));
            }
            if (step == 6)
                tour->releaseOriginal();
        }
        // Step 1 frames the mode buttons.
        tour->showStep(1);
        ModePanel *modes = Engine::instance()->modePanel();
        const QRect buttons = modes->modeButtonsRect();
        const QPoint centre = mappedTo(window, modes, QPoint(qRound(buttons.x() + buttons.width() / 2.0),
                                                             qRound(buttons.y() + buttons.height() / 2.0)));
        // The frame leaves 3.5 pixels on each side, hence the 7 added to both dimensions. For 200
        // x 30 buttons centred on (150, 45), x is 46.5 and y 26.5, which qRound turns into 47 and
        // 27, with a size of 207 x 37.
        const QRect expected(qRound(centre.x() - buttons.width() / 2.0 - 3.5),
                             qRound(centre.y() - buttons.height() / 2.0 - 3.5), buttons.width() + 7, buttons.height() + 7);
        QCOMPARE(tour->highlightFrames(), QList<QRect>{expected});
    }

    void followsTheWindowAndReportsItsEnd()
    {
        Edition edition(QStringLiteral("tutr"), 2);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        // The preview must be showing before the tour starts, or there would be nothing to hide
        // and later restore. StartedTour would start too early for this.
        window->form()->previewWidget->show();
        window->startTutorial(QStringLiteral("Late_Tutorial"));
        TutorialPanel *tour = tourOf(frame);
        QVERIFY(tour->previewWasVisible);
        QVERIFY(!window->form()->previewWidget->isVisible());
        window->resize(1100, 720);
        QCOMPARE(tour->geometry(), window->geometry());
        // Moving is checked apart from resizing, because the panel's geometry uses the same
        // coordinates as the window's and must change with its position too.
        window->move(window->pos() + QPoint(30, 20));
        QCOMPARE(tour->geometry(), window->geometry());

        QList<QStringList> events;
        // Set after the start, so the list holds only what the end of the tour reports.
        UsageTracker::setEventObserver([&events](const QStringList &fields) { events << fields; });
        tour->showStep(4);
        // Hiding the panel is what ends the tour: it sends one event with the start source and the
        // step reached, and brings the preview back.
        tour->hide();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].value(0), QStringLiteral("Late_Tutorial"));
        QCOMPARE(events[0].value(1), QStringLiteral("4"));
        QVERIFY(window->form()->previewWidget->isVisible());
    }

    void endReopensThePhotoOfBefore()
    {
        Edition edition(QStringLiteral("tutr"), 2);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        // The path is kept as a string because the tour replaces the document with its sample.
        const QString before = frame.document()->path;
        // QAction::trigger() does nothing on a disabled action, so it is enabled here first.
        window->form()->actionBeginTutorial->setEnabled(true);
        window->form()->actionBeginTutorial->trigger();
        TutorialPanel *tour = tourOf(frame);
        QVERIFY(tour->isVisible());
        QCOMPARE(tour->returnPath, before);
        QCOMPARE(QFileInfo(frame.document()->path).fileName(), QStringLiteral("sample.jpg"));
        tour->showStep(9);
        // The final page's button is visible only at step 9, hence the jump there before a real
        // mouse click.
        QTest::mouseClick(tour->form().tBeginButton, Qt::LeftButton);
        QVERIFY(!tour->isVisible());
        // The path is dropped once used, so it cannot carry over into a later tour.
        QVERIFY(tour->returnPath.isEmpty());
        QVERIFY(frame.document());
        QCOMPARE(frame.document()->path, before);
        Engine::instance()->waitRenderer();
    }

    void endWithoutPhotoShowsStartPage()
    {
        StartedTour started;
        MainWindow *window = started.window;
        TutorialPanel *tour = started.tour;
        QSignalSpy began(tour, &TutorialPanel::beginButtonClicked);
        tour->form().skipButton->clicked();
        // Leaving through the skip label also emits beginButtonClicked, exactly once.
        QCOMPARE(began.count(), 1);
        // With no earlier photo to return to, the sample is closed and nothing is opened in its
        // place, so saving is disabled as well.
        QVERIFY(!started.frame.document());
        QCOMPARE(currentPage(window), static_cast<QWidget *>(window->startupWidget));
        QVERIFY(!window->isTutorialActive());
        QVERIFY(!window->form()->actionSave->isEnabled());
    }

    void tipsStaySilentDuringTheTour()
    {
        // The counts expected below are absolute, so the test starts without anything stored under
        // this key.
        QSettings().remove(QStringLiteral("Tutorial"));
        StartedTour started;
        MainWindow *window = started.window;
        const QString tip = QStringLiteral("A tip.");
        window->tutorialWidget->showTip(tip, QStringLiteral("https://127.0.0.1/x"));
        QVERIFY(!window->tutorialWidget->isVisible());
        // A tip held back during the tour is not counted, so it can still appear for the first
        // time afterwards.
        QCOMPARE(TutorialWidget::tipCount(tip), 0);
        started.tour->form().skipButton->clicked();
        window->tutorialWidget->showTip(tip, QStringLiteral("https://127.0.0.1/x"));
        QVERIFY(window->tutorialWidget->isVisible());
        QCOMPARE(TutorialWidget::tipCount(tip), 1);
    }

    void closingTheWindowClosesTheTour()
    {
        StartedTour started;
        QVERIFY(started.tour->isVisible());
        // The panel must go with its window even when the tour was never ended by one of its own
        // buttons.
        started.window->hide();
        QVERIFY(!started.tour->isVisible());
    }
};

QTEST_MAIN(TestTour)
#include "tst_tour.moc"
