/*
 * Checks how the engine routes canvas input: which registered tool gets a press, move, release,
 * key or overlay in a given mode, and which view is repainted afterwards. Recording tools sit in
 * the canvas slots and, together with the repaint hook, append to one shared log, so a single
 * string list shows both the receivers and their order. The engine is a singleton set up once in
 * initTestCase, and the test functions share its document and registered tools. Functions run in
 * declaration order, and the one that closes the document has to stay last.
 */
#include "engine/engine.h"
#include "enginetestview.h"
#include "render/gl/glwidget.h"
#include "testsupport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Indexed by the CanvasSlot value, so the order must follow the enum. The strings are only log
// labels: the SharpnessMagnifier slot logs as Sharp.
const char *const SlotNames[] = {"Sharp", "Crop", "Geometry", "Label", "Spot", "Healing", "Adjust", "Graduated",
                                 "Radial", "Faces", "RedEyes", "FgExtract", "Denoise", "Clipart", "Sunrays",
                                 "Patch", "Coloring"};
// Catches a slot added without a label, but not two labels swapped; a swap would credit events to
// the wrong tool in the log.
static_assert(sizeof(SlotNames) / sizeof(SlotNames[0]) == int(CanvasSlot::Count), "one name per slot");

class RecordingTool : public CanvasTool
{
public:
    RecordingTool(const QString &name, QStringList *log) : name(name), log(log) {}
    void mousePressEvent(QMouseEvent *, Document *doc) override { record("press", doc); }
    void mouseMoveEvent(QMouseEvent *, Document *doc) override { record("move", doc); }
    void mouseReleaseEvent(QMouseEvent *, Document *doc) override { record("release", doc); }
    void keyPressEvent(QKeyEvent *, Document *doc) override { record("key", doc); }
    void drawOverlay(QPainter &, QWidget *, Document *doc) override { record("overlay", doc); }
    // The point is ignored; a test decides through hit whether something lies under the cursor.
    bool objectAt(const QPoint &, Document *) override { return hit; }
    bool isDragging() const override { return dragging; }

    QString name;
    QStringList *log;
    bool hit = false, dragging = false;

private:
    // A null document adds a suffix to the entry, so a call without one fails the comparison with
    // the expected lists.
    void record(const char *what, Document *doc)
    {
        *log << name + QLatin1Char(':') + QLatin1String(what) + (doc ? QString() : QStringLiteral("(no document)"));
    }
};

} // namespace

class TestEngineCanvas : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    GLWidget *glView = nullptr;
    Engine *engine = nullptr;
    QStringList log;
    // Indexed by slot number, like SlotNames. The test owns these; the engine gets plain pointers,
    // which are taken back before the tools are deleted.
    QVector<RecordingTool *> tools;

    QMouseEvent mouse(QEvent::Type type) const
    {
        return QMouseEvent(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    }
    // Press, move, release and key, then one overlay; what the tools and the repaint recorder saw.
    QStringList sendAll()
    {
        log.clear();
        QMouseEvent press = mouse(QEvent::MouseButtonPress), move = mouse(QEvent::MouseMove),
                    release = mouse(QEvent::MouseButtonRelease);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // The CPU widget is passed even when the GPU view is on; the expected repaint target
        // follows the GPU setting, not the widget that got the event.
        engine->mousePressEvent(&cpuView.widget, &press);
        engine->mouseMoveEvent(&cpuView.widget, &move);
        engine->mouseReleaseEvent(&cpuView.widget, &release);
        engine->keyPressEvent(&key);
        QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        engine->drawOverlay(painter, &cpuView.widget);
        return log;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        engine->setCpuRenderer(&cpuView);
        glView = new GLWidget;
        engine->setGlWidget(glView);
        engine->canvasRepaint = [this](QWidget *view) {
            log << (view == glView ? QStringLiteral("repaint gl") : QStringLiteral("repaint cpu"));
        };
        for (int i = 0; i < int(CanvasSlot::Count); ++i) {
            tools << new RecordingTool(QLatin1String(SlotNames[i]), &log);
            engine->setCanvasTool(CanvasSlot(i), tools.last());
        }
        QVERIFY(openFlatDocument(dir.path()));
    }
    // Runs before every data row as well as every plain test. It leaves the mode alone, so a test
    // that depends on the mode has to set it itself.
    void init()
    {
        Engine::setUseGpu(false);
        engine->spaceHeld = false;
        engine->colorPicking = false;
        for (RecordingTool *tool : tools)
            tool->hit = tool->dragging = false;
    }
    void cleanupTestCase()
    {
        // The engine outlives this object, so slots, hook and GL view are detached before the
        // things they refer to are destroyed.
        for (int i = 0; i < int(CanvasSlot::Count); ++i)
            engine->setCanvasTool(CanvasSlot(i), nullptr);
        engine->canvasRepaint = nullptr;
        engine->setGlWidget(nullptr);
        delete glView;
        qDeleteAll(tools);
    }

    // Every mode: which tool gets which event, and which view is repainted after
    // each of press, move, release and key, with the GPU view off and on.
    void dispatchTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<QStringList>("expected");
        // Builds the expected log from letters: P, M, R and K name the events the tool gets, O its
        // overlay. A repaint follows each of the four events whether or not the tool got it. Crop
        // with PMRO on the CPU gives press, repaint, move, repaint, release, repaint, repaint,
        // overlay.
        auto events = [](const QString &tool, const QString &which, const QString &repaint) {
            QStringList out;
            const char *names[] = {"press", "move", "release", "key"};
            for (int i = 0; i < 4; ++i) {
                if (which.contains(QLatin1Char("PMRK"[i])))
                    out << tool + QLatin1Char(':') + QLatin1String(names[i]);
                if (!repaint.isEmpty())
                    out << repaint;
            }
            if (which.contains(QLatin1Char('O')))
                out << tool + QStringLiteral(":overlay");
            return out;
        };
        struct Row {
            int mode;
            const char *tool;
            const char *events;
            int repaint; // 0 none, 1 CPU, 2 both
        };
        // Two modes may share a tool: 17 and 22 both go to Faces. Coloring in mode 29 gets no
        // input, yet each event is still followed by a repaint.
        const Row rows[] = {{1, "Crop", "PMRO", 1},      {2, "Geometry", "O", 0},     {11, "Label", "PMRKO", 2},
                            {12, "Spot", "PMRKO", 1},    {13, "Healing", "PMRKO", 1}, {14, "Adjust", "PMRKO", 1},
                            {15, "Graduated", "PMRKO", 1}, {16, "Radial", "PMRKO", 1}, {17, "Faces", "PMRO", 1},
                            {18, "RedEyes", "PMRKO", 1}, {20, "FgExtract", "PMRKO", 1}, {22, "Faces", "PMRO", 1},
                            {24, "Clipart", "PMRKO", 2}, {25, "Sunrays", "PMRO", 2}, {27, "Patch", "PMRO", 1},
                            {29, "Coloring", "O", 1}};
        for (bool gpu : {false, true}) {
            const QString suffix = gpu ? QStringLiteral(" gpu") : QStringLiteral(" cpu");
            for (const Row &r : rows) {
                QString repaint;
                // A row with repaint 1 expects no repaint at all once the GPU view is on; 2 moves
                // the repaint to the GL view; 0 stays empty on both.
                if (r.repaint && !gpu)
                    repaint = QStringLiteral("repaint cpu");
                else if (r.repaint == 2 && gpu)
                    repaint = QStringLiteral("repaint gl");
                QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(r.mode) + suffix))
                    << r.mode << gpu << events(QLatin1String(r.tool), QLatin1String(r.events), repaint);
            }
            for (int inert : {3, 4, 5, 6, 7, 8, 9, 10, 19, 23, 26, 28, 30, 31, 40})
                QTest::newRow(qPrintable(QStringLiteral("inert %1").arg(inert) + suffix))
                    << inert << gpu << QStringList();
            const QString view = gpu ? QStringLiteral("repaint gl") : QStringLiteral("repaint cpu");
            // Mode 0: both magnifiers, each followed by its repaint; releases and keys reach neither.
            QTest::newRow(qPrintable(QStringLiteral("magnifiers") + suffix))
                << 0 << gpu
                << QStringList{QStringLiteral("Sharp:press"), view, QStringLiteral("Denoise:press"), view,
                               QStringLiteral("Sharp:move"), view, QStringLiteral("Denoise:move"), view,
                               QStringLiteral("Sharp:overlay"), QStringLiteral("Denoise:overlay")};
            // Mode 21: one magnifier; its row repaints after all four events.
            QTest::newRow(qPrintable(QStringLiteral("denoise magnifier") + suffix))
                << 21 << gpu
                << QStringList{QStringLiteral("Denoise:press"), view, QStringLiteral("Denoise:move"), view, view,
                               view, QStringLiteral("Denoise:overlay")};
        }
    }
    void dispatchTable()
    {
        QFETCH(int, mode);
        QFETCH(bool, gpu);
        QFETCH(QStringList, expected);
        Engine::setUseGpu(gpu);
        engine->setMode(mode);
        QCOMPARE(sendAll(), expected);
    }

    // With its slot empty the Sharp tool loses both its call and the repaint that follows it,
    // while Denoise keeps its own pair.
    void unregisteredToolsAreSkipped()
    {
        engine->setMode(0);
        engine->setCanvasTool(CanvasSlot::SharpnessMagnifier, nullptr);
        const QStringList seen = sendAll();
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the slot empty for later tests.
        engine->setCanvasTool(CanvasSlot::SharpnessMagnifier, tools[int(CanvasSlot::SharpnessMagnifier)]);
        QCOMPARE(seen, (QStringList{QStringLiteral("Denoise:press"), QStringLiteral("repaint cpu"),
                                    QStringLiteral("Denoise:move"), QStringLiteral("repaint cpu"),
                                    QStringLiteral("Denoise:overlay")}));
    }

    void spaceBlocksInputButNotOverlaysOrDoubleClicks()
    {
        engine->setMode(11);
        engine->spaceHeld = true;
        // Mode 11 normally gives Label four events with repaints; with space held only the overlay
        // is left.
        QCOMPARE(sendAll(), QStringList{QStringLiteral("Label:overlay")});

        log.clear();
        // The signals share the log with the tools, which shows that the mode change is announced
        // before the tool gets its press.
        auto a = connect(engine, &Engine::modeLabelActivate, [&] { log << QStringLiteral("label mode"); });
        auto b = connect(engine, &Engine::modeClipartActivate, [&] { log << QStringLiteral("clipart mode"); });
        tools[int(CanvasSlot::Label)]->hit = true;
        tools[int(CanvasSlot::Clipart)]->hit = true;
        // Over a label and a clipart layer the one drawn on top opens; no repaint.
        Preset &preset = engine->currentDocument()->preset;
        // Saved because preset is a reference into the shared document, which later tests go on
        // using.
        const bool clipartsOnTop = preset.clipartsOverLabels;
        QMouseEvent click = mouse(QEvent::MouseButtonDblClick);
        // Space is still held here, so both double clicks also show that it does not block them.
        preset.clipartsOverLabels = false;
        engine->mouseDoubleClickEvent(&cpuView.widget, &click);
        QCOMPARE(log, (QStringList{QStringLiteral("label mode"), QStringLiteral("Label:press")}));
        log.clear();
        preset.clipartsOverLabels = true;
        engine->mouseDoubleClickEvent(&cpuView.widget, &click);
        QCOMPARE(log, (QStringList{QStringLiteral("clipart mode"), QStringLiteral("Clipart:press")}));
        preset.clipartsOverLabels = clipartsOnTop;
        disconnect(a);
        disconnect(b);
    }

    // init cleared the hit flags, so no tool reports an object at the click; no tool may be called
    // and nothing repainted.
    void doubleClickBesideObjectsDoesNothing()
    {
        log.clear();
        QMouseEvent click = mouse(QEvent::MouseButtonDblClick);
        engine->mouseDoubleClickEvent(&cpuView.widget, &click);
        QVERIFY(log.isEmpty());
    }

    void canvasObjectSelected_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("selected");
        QTest::newRow("label") << int(CanvasSlot::Label) << true;
        QTest::newRow("clipart") << int(CanvasSlot::Clipart) << true;
        QTest::newRow("sun marker") << int(CanvasSlot::Sunrays) << true;
        QTest::newRow("crop drag is not a canvas object") << int(CanvasSlot::Crop) << false;
    }
    void canvasObjectSelected()
    {
        QFETCH(int, slot);
        QFETCH(bool, selected);
        QVERIFY(!engine->canvasObjectSelected());
        tools[slot]->dragging = true;
        QCOMPARE(engine->canvasObjectSelected(), selected);
    }

    void coloringCursorNotDrawnWhilePicking()
    {
        engine->setMode(29);
        QWidget view;
        view.resize(200, 200);
        // The brush cursor is expected only over a blank system cursor; the last check switches to
        // an arrow and expects nothing.
        view.setCursor(Qt::BlankCursor);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCursor::setPos(view.mapToGlobal(QPoint(100, 100)));
        if (view.mapFromGlobal(QCursor::pos()) != QPoint(100, 100))
            QSKIP("the platform does not move the cursor");
        // Dividing by the document scale keeps size times scale at 40: at scale 0.5 the size is
        // 80.
        engine->document()->preset.coloringRegion.brushPreset.size = 40.0f / engine->document()->scale;
        auto paint = [&] {
            QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            // RecordingTool paints nothing, so a changed pixel comes from the engine's own
            // drawing.
            engine->drawOverlay(painter, &view);
            painter.end();
            QImage empty(canvas.size(), canvas.format());
            empty.fill(Qt::transparent);
            return canvas != empty;
        };
        QVERIFY(paint());
        engine->colorPicking = true;
        QVERIFY(!paint());
        engine->colorPicking = false;
        view.setCursor(Qt::ArrowCursor);
        QVERIFY(!paint());
    }

    void nothingWithoutDocument()
    {
        engine->setMode(11);
        engine->closeDocument();
        QVERIFY(sendAll().isEmpty());
        // With a document open, a hit on Label would activate it, so the silence comes from the
        // closed document and not from an empty spot.
        tools[int(CanvasSlot::Label)]->hit = true;
        QMouseEvent click = mouse(QEvent::MouseButtonDblClick);
        engine->mouseDoubleClickEvent(&cpuView.widget, &click);
        QVERIFY(log.isEmpty());
    }
};

QTEST_MAIN(TestEngineCanvas)
#include "tst_enginecanvas.moc"
