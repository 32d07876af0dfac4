// The main window's application-wide event filter, driven with scripted events
// through the real window with recording tool panels and canvas-tool doubles.
// test-sources: ../../../support/toolframeharness.cpp
#include "core/startup.h"
#include "engine/canvastool.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "render/cpu/cpurenderer.h"
#include "toolframeharness.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

using ToolFrameHarness::Frame;
using ToolFrameHarness::RecordingPanel;

namespace {
// Sends hand-made key, mouse and wheel events through QApplication::sendEvent, so the window's
// application-wide filter sees them before their target does, and then checks the engine, the view
// and the panels. One window serves the whole run, and the tests depend on their order: the first
// needs no photo and opens the one that the later tests use. Before each test the mode, the held
// flags and the history timer are reset, while tests that zoom go back to the fitted view
// themselves. Counting tools placed in canvas slots show which events get past the filter.
class CountingTool : public CanvasTool
{
public:
    void mouseMoveEvent(QMouseEvent *, Document *) override { ++moves; }
    void keyPressEvent(QKeyEvent *, Document *) override { ++keys; }
    int moves = 0;
    int keys = 0;
};

// Taking an rvalue lets callers pass a temporary. Delivery is synchronous and sendEvent does not
// take ownership, so the event lives just long enough.
void send(QObject *target, QEvent &&event) { QApplication::sendEvent(target, &event); }

void key(QObject *target, QEvent::Type type, int code, bool repeat = false,
         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(target, QKeyEvent(type, code, modifiers, QString(), repeat));
}

void mouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    // Follows Qt's rule for button() and buttons(): a left press carries Left and Left, a move
    // carries none and Left, a release carries Left and none. A move made by this helper is
    // therefore always a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    send(target, QMouseEvent(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                             held, Qt::NoModifier));
}

void wheel(QWidget *target, const QPoint &at, int delta)
{
    // Only the vertical angle delta is filled in; 120 is one notch of an ordinary wheel. No
    // modifier is set, so a test that wants Control has to send the key itself.
    send(target, QWheelEvent(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false));
}
}

class TestViewEvents : public QObject
{
    Q_OBJECT

    std::unique_ptr<Frame> frame;
    // Both pointers below are borrowed from the frame and are valid only until cleanupTestCase()
    // resets it.
    MainWindow *window = nullptr;
    CpuRenderer *view = nullptr;
    Engine *engine = Engine::instance();

    // Moves the real pointer, which is separate from the position carried inside a hand-made
    // event. Tests set both so that the two agree.
    void putCursorOnView(const QPoint &at) { QCursor::setPos(view->mapToGlobal(at)); }
    QPoint viewCentre() const { return view->rect().center(); }
    // The cast is unchecked, so it may be used only for modes whose panel is one of the frame's
    // recording panels.
    RecordingPanel *panelOf(int mode) const { return static_cast<RecordingPanel *>(window->panelForMode(mode)); }

private slots:
    void initTestCase()
    {
        frame = std::make_unique<Frame>();
        window = frame->window();
        // Done before cpuRenderer is read, so that the tests hold the view that is in use once GPU
        // drawing is off.
        if (Engine::useGpu())
            window->setGpuPreference(false);
        view = window->cpuRenderer;
        Startup::installApplicationFilter(window);
    }

    void cleanupTestCase()
    {
        // Comes before the frame is destroyed, so events sent during the teardown no longer pass
        // through a window that is being taken apart.
        qApp->removeEventFilter(window);
        frame.reset();
    }

    void init()
    {
        // A failed check leaves a test early and may leave a key or button marked as held.
        // Clearing the state here keeps that from spreading to the next test.
        engine->setMode(0);
        engine->spaceHeld = false;
        engine->historyTimer.stop();
        window->mouseHeld = false;
        window->viewDragging = false;
        window->ctrlHeld = false;
    }

    void withoutPhotoEveryEventPasses()
    {
        if (engine->currentDocument())
            QSKIP("a photo is open");
        putCursorOnView(viewCentre());
        // In mode 13 Space does start the hand mode once a photo is open, as handMode() shows, so
        // here it is the missing photo alone that keeps spaceHeld false.
        engine->setMode(13);
        key(view, QEvent::KeyPress, Qt::Key_Space);
        QVERIFY(!engine->spaceHeld);
        key(view, QEvent::KeyRelease, Qt::Key_A);
        QVERIFY(!engine->historyTimer.isActive());
        // The filter is called directly because its return value matters: false means the event
        // goes on to its target. The temporary unique_ptr keeps the event alive until the end of
        // the statement.
        QVERIFY(!window->eventFilter(view, std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Return,
                                                                       Qt::NoModifier).get()));
        // The tests that follow use this photo, so this one has to stay first.
        QVERIFY(frame->openPhoto(QSize(1600, 1200)));
    }

    void historyQueue()
    {
        QVERIFY(engine->currentDocument());
        Document *doc = engine->currentDocument();
        // A widget outside the view, to show that the history queue reacts to input elsewhere in
        // the window too.
        QWidget *other = window->form()->viewControlPanel;

        key(other, QEvent::KeyRelease, Qt::Key_A);
        QVERIFY(engine->historyTimer.isActive());
        // Keys wait 750 ms and the mouse and wheel 250 ms. The checks of the interval tell which
        // kind of input started the timer.
        QCOMPARE(engine->historyTimer.interval(), 750);
        key(other, QEvent::KeyPress, Qt::Key_A); // a press postpones the entry
        QVERIFY(!engine->historyTimer.isActive());

        mouse(other, QEvent::MouseButtonPress, QPoint(2, 2));
        wheel(other, QPoint(2, 2), 120); // the button is held: no entry yet
        QVERIFY(!engine->historyTimer.isActive());
        mouse(other, QEvent::MouseButtonRelease, QPoint(2, 2));
        QCOMPARE(engine->historyTimer.interval(), 250);
        QVERIFY(engine->historyTimer.isActive());
        // Stopped so that the next wheel step has to start the timer by itself, now that no button
        // is held.
        engine->historyTimer.stop();
        wheel(other, QPoint(2, 2), -120);
        QVERIFY(engine->historyTimer.isActive());
        QCOMPARE(engine->historyTimer.interval(), 250);

        // Tab adds the entry at once.
        const int entries = doc->history.size();
        // Changes the preset so that the history has something new to record.
        doc->preset.exposure.value += 7;
        key(other, QEvent::KeyRelease, Qt::Key_Tab);
        QVERIFY(!engine->historyTimer.isActive());
        QCOMPARE(doc->history.size(), entries + 1);

        // Typing in a multi-line editor never touches the queue.
        QPlainTextEdit editor(window);
        editor.show();
        // Focus is given only within the active window and may arrive later, so the window is
        // activated first and the focus is then polled.
        QApplication::setActiveWindow(window);
        editor.setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), &editor);
        key(&editor, QEvent::KeyRelease, Qt::Key_B);
        QVERIFY(!engine->historyTimer.isActive());
        // Started by hand to test the opposite direction: a key press elsewhere stops the timer,
        // but one in the editor must leave it running.
        engine->addToQueueHistory(250);
        key(&editor, QEvent::KeyPress, Qt::Key_B);
        QVERIFY(engine->historyTimer.isActive());
        engine->historyTimer.stop();
    }

    void handMode_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Shift") << int(Qt::Key_Shift);
    }

    void handMode()
    {
        QFETCH(int, code);
        engine->setMode(13);
        putCursorOnView(viewCentre());
        // A shape different from the open hand, so that the later comparison proves it was
        // restored.
        view->setCursor(Qt::CrossCursor);
        key(view, QEvent::KeyPress, code);
        QVERIFY(engine->spaceHeld);
        QCOMPARE(view->cursor().shape(), Qt::OpenHandCursor);
        // Auto-repeat is swallowed and keeps the cursor to restore.
        key(view, QEvent::KeyPress, code, true);
        // Some platforms report a held key as repeated release and press pairs. A repeated release
        // must not end the hand mode.
        key(view, QEvent::KeyRelease, code, true);
        QVERIFY(engine->spaceHeld);
        // If the repeated press were handled like the first, the open hand would be saved here and
        // the cross would be lost.
        QCOMPARE(window->savedCursor.shape(), Qt::CrossCursor);

        // While held, a drag pans the view.
        engine->view100();
        const QPointF before = engine->currentDocument()->pos;
        mouse(view, QEvent::MouseButtonPress, viewCentre());
        QVERIFY(window->viewDragging);
        mouse(view, QEvent::MouseMove, viewCentre() + QPoint(-30, -20));
        QVERIFY(engine->currentDocument()->pos != before);
        mouse(view, QEvent::MouseButtonRelease, viewCentre() + QPoint(-30, -20));
        // Letting go of the button ends the drag but not the hand mode; that lasts until the key
        // itself is released.
        QCOMPARE(view->cursor().shape(), Qt::OpenHandCursor);

        key(view, QEvent::KeyRelease, code);
        QVERIFY(!engine->spaceHeld);
        QCOMPARE(view->cursor().shape(), Qt::CrossCursor);
        engine->fitInView();
    }

    void activationEndsHandMode()
    {
        // Set without a key press. Activating the window must clear it although no release
        // arrives, as can happen when the key is let go while another window has the focus.
        engine->spaceHeld = true;
        send(window, QEvent(QEvent::WindowActivate));
        QVERIFY(!engine->spaceHeld);
        QCOMPARE(view->cursor().shape(), Qt::BlankCursor);
        // The blank shape would otherwise stay on the shared view for the following tests.
        view->setCursor(Qt::ArrowCursor);
    }

    void wheelChangesBrushOrZooms_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("spot removal up") << 12 << 120 << QList<int>{3};
        QTest::newRow("healing down") << 13 << -120 << QList<int>{-3};
        QTest::newRow("adjustment brush") << 14 << 120 << QList<int>{3};
        QTest::newRow("red eye by one") << 18 << -120 << QList<int>{-1};
        QTest::newRow("background removal") << 20 << 120 << QList<int>{3};
        QTest::newRow("colouring") << 29 << 120 << QList<int>{3};
    }

    void wheelChangesBrushOrZooms()
    {
        QFETCH(int, mode);
        QFETCH(int, delta);
        QFETCH(QList<int>, steps);
        engine->setMode(mode);
        RecordingPanel *panel = panelOf(mode);
        QVERIFY(panel);
        // The panel outlives a data row, so steps from earlier rows have to go before the list is
        // compared.
        panel->brushSteps.clear();
        putCursorOnView(viewCentre());
        const float scale = engine->currentDocument()->scale;
        wheel(view, viewCentre(), delta);
        // Comparing the whole list also checks the number of calls: one notch down in mode 13 must
        // give exactly {-3}, not three times -1.
        QCOMPARE(panel->brushSteps, steps);
        QCOMPARE(engine->currentDocument()->scale, scale);

        // With a button held the wheel does nothing.
        window->mouseHeld = true;
        wheel(view, viewCentre(), delta);
        QCOMPARE(panel->brushSteps, steps);
        window->mouseHeld = false;

        // Control and the wheel zoom about the cursor.
        key(window, QEvent::KeyPress, Qt::Key_Control);
        // The wheel event carries no modifier, so the zoom can only come from the Control press
        // that the window noted just before.
        wheel(view, viewCentre(), 120);
        QCOMPARE(panel->brushSteps, steps);
        QVERIFY(qAbs(engine->currentDocument()->scale - scale * Engine::ZoomStep) < 1e-4f);
        key(window, QEvent::KeyRelease, Qt::Key_Control);
        engine->fitInView();
    }

    void wheelZoomsAboutTheCursor()
    {
        Document *doc = engine->currentDocument();
        engine->view100();
        const QPointF centred = doc->pos;
        // viewCentre() rounds down, unlike the point used next. For a width of 800 it gives (0 +
        // 799) / 2 = 399, while (800 + 1) / 2 gives 400; for 801 they are 400 and 401.
        putCursorOnView(viewCentre());
        // Halves round up: this point is the centre, so the zoom shifts nothing.
        wheel(view, QPoint((view->width() + 1) / 2, (view->height() + 1) / 2), 120);
        QVERIFY(qAbs(doc->scale - Engine::ZoomStep) < 1e-4f);
        QVERIFY(qAbs(doc->pos.x() - centred.x()) < 1e-6 && qAbs(doc->pos.y() - centred.y()) < 1e-6);
        const QPointF atCentre = doc->pos;
        wheel(view, viewCentre() + QPoint(100, 0), -120); // out again, about a point to the right
        QVERIFY(qAbs(doc->scale - 1.0f) < 1e-4f);
        // One step in and one step out bring the scale back to 1, but the two fixed points differ
        // by about 100 pixels, so the horizontal position must not return.
        QVERIFY(doc->pos.x() != atCentre.x());
        engine->fitInView();
    }

    void dragPansExceptInTheFrameModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("pans");
        QTest::newRow("basic corrections") << 0 << true;
        QTest::newRow("crop") << 1 << false;
        QTest::newRow("geometry") << 2 << false;
        QTest::newRow("healing brush without Space") << 13 << false;
    }

    void dragPansExceptInTheFrameModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, pans);
        // The zoom is set in mode 0 and the tested mode is entered afterwards, so the position
        // read below already includes any change caused by the switch.
        engine->setMode(0);
        engine->view100();
        engine->setMode(mode);
        Document *doc = engine->currentDocument();
        const QPointF before = doc->pos;
        putCursorOnView(viewCentre());
        mouse(view, QEvent::MouseButtonPress, viewCentre());
        mouse(view, QEvent::MouseMove, viewCentre() + QPoint(40, 25));
        mouse(view, QEvent::MouseButtonRelease, viewCentre() + QPoint(40, 25));
        // One comparison serves both kinds of row: with pans false, any movement at all fails.
        QCOMPARE(doc->pos != before, pans);
        QVERIFY(!window->viewDragging);
        engine->setMode(0);
        engine->fitInView();
    }

    void faceToolsStillReceiveMovesAfterADrag()
    {
        CountingTool faces;
        CountingTool magnifier;
        engine->setCanvasTool(CanvasSlot::FaceSelector, &faces);
        engine->setCanvasTool(CanvasSlot::SharpnessMagnifier, &magnifier);
        engine->view100();
        // Both modes must pan. Only what happens to the move event afterwards differs, which the
        // two counters show after the loop.
        for (int mode : {17, 0}) {
            engine->setMode(mode);
            putCursorOnView(viewCentre());
            const QPointF before = engine->currentDocument()->pos;
            mouse(view, QEvent::MouseButtonPress, viewCentre());
            mouse(view, QEvent::MouseMove, viewCentre() + QPoint(20, 10));
            mouse(view, QEvent::MouseButtonRelease, viewCentre() + QPoint(20, 10));
            QVERIFY(engine->currentDocument()->pos != before);
        }
        QCOMPARE(faces.moves, 1);     // passed on in glamour
        QCOMPARE(magnifier.moves, 0); // consumed by the pan elsewhere
        // The tools are local variables, so the slots are emptied before the tools go out of
        // scope.
        engine->setCanvasTool(CanvasSlot::FaceSelector, nullptr);
        engine->setCanvasTool(CanvasSlot::SharpnessMagnifier, nullptr);
        engine->setMode(0);
        engine->fitInView();
    }

    void rightClickOpensTheMenuInChoosers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("opens");
        QTest::newRow("retouch chooser") << 7 << true;
        QTest::newRow("basic corrections") << 0 << true;
        QTest::newRow("healing brush") << 13 << false;
    }

    void rightClickOpensTheMenuInChoosers()
    {
        QFETCH(int, mode);
        QFETCH(bool, opens);
        engine->setMode(mode);
        putCursorOnView(viewCentre());
        mouse(view, QEvent::MouseButtonPress, viewCentre(), Qt::RightButton);
        QCOMPARE(window->contextMenu->isVisible(), opens);
        // Closed again so that the next row starts without an open menu.
        window->contextMenu->hide();
        mouse(view, QEvent::MouseButtonRelease, viewCentre(), Qt::RightButton);
    }

    void returnAppliesTheTool_data()
    {
        QTest::addColumn<int>("mode");
        for (int mode : {1, 2, 5, 3, 4, 9, 23, 24, 25, 20, 21, 12, 13, 27, 14, 29, 15, 16, 18})
            QTest::newRow(qPrintable(QString::number(mode))) << mode;
    }

    void returnAppliesTheTool()
    {
        QFETCH(int, mode);
        window->enterTool(mode);
        QCOMPARE(engine->mode(), mode);
        RecordingPanel *panel = panelOf(mode);
        // Panels are shared by the whole run, so the count is compared with its value just before
        // the key and not with zero.
        const int applied = panel->applyCount;
        key(view, QEvent::KeyPress, Qt::Key_Return);
        QCOMPARE(panel->applyCount, applied + 1);
        // Return must leave the tool as well as apply it.
        QVERIFY(engine->mode() != mode);
    }

    void returnDoesNothingInChoosersAndEditors()
    {
        // Emptied first, because earlier tests have already applied tools and their entries would
        // match the search below.
        frame->journal().clear();
        engine->setMode(0);
        key(view, QEvent::KeyPress, Qt::Key_Enter);
        QVERIFY(!frame->journal().join(',').contains("apply"));
        window->enterTool(5);
        QSpinBox box;
        key(&box, QEvent::KeyPress, Qt::Key_Return);
        // The key is also given straight to the handler, with the spin box as the second argument.
        // Either way mode 5 must stay open, since Return in a number field belongs to the field.
        window->handleViewKey(std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier).get(), &box);
        QCOMPARE(engine->mode(), 5);
        // Leaves the tool through the window, as it was entered with enterTool().
        window->closeCurrMode(true);
    }

    void otherKeysReachTheCanvasTool()
    {
        CountingTool spots;
        engine->setCanvasTool(CanvasSlot::SpotRemoval, &spots);
        engine->setMode(12);
        key(view, QEvent::KeyPress, Qt::Key_Delete);
        QCOMPARE(spots.keys, 1);
        engine->spaceHeld = true; // the hand mode keeps keys from the tools
        // The count must stay at 1: the same key that reached the tool a moment ago is now held
        // back.
        key(view, QEvent::KeyPress, Qt::Key_Delete);
        QCOMPARE(spots.keys, 1);
        engine->setCanvasTool(CanvasSlot::SpotRemoval, nullptr);
    }

    void scrollBarMovesTheView()
    {
        Document *doc = engine->currentDocument();
        engine->view100();
        QScrollBar *bar = window->form()->horizontalViewScrollBar;
        // Without a range the bar could not move and the test would prove nothing, so this is
        // checked first.
        QVERIFY(bar->maximum() > 0);
        const int target = bar->value() + 50;
        const double x = doc->pos.x();
        bar->setValue(target);
        // The bar holds whole numbers and the position is a double, so a difference below one is
        // allowed.
        QVERIFY(qAbs(doc->pos.x() - (x + 50)) < 1.0);
        // The bar must still show the requested value after the view has moved, so no update
        // coming back from the view may shift it.
        QCOMPARE(bar->value(), target);
        engine->fitInView();
    }
};

QTEST_MAIN(TestViewEvents)
#include "tst_viewevents.moc"
