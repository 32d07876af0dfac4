// Working on the photo as a new user would, through the real main window under X
// with the GPU view: hold before/after, split view, right-click > Rotate 90° right
// (one undo step), pan by dragging, zoom with the wheel, and the histogram follows.
// Set TESSALY_SCREENSHOT_DIR to keep a picture of each step.
// test-labels: gl
// test-sources: ../../support/toolframeharness.cpp
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "render/gl/gpublacklist.h"
#include "toolframeharness.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;

class TestPhotoViewEndToEnd : public QObject
{
    Q_OBJECT

    void shoot(QWidget *window, const char *name)
    {
        const QString dir = qEnvironmentVariable("TESSALY_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        window->grab().save(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }

private slots:
    void initTestCase() { ToolFrameHarness::forceGpuView(); }

    void workOnThePhoto()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        // A large window, as the editor opens maximised.
        window->resize(1700, 950);
        Startup::installApplicationFilter(window);
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        QVERIFY2(window->glWidget, "no GPU view under the test display");
        QVERIFY(frame.openPhoto(QSize(1800, 1200)));
        Document *doc = frame.document();
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        QTest::qWait(300);
        shoot(window, "1-opened");

        HistogramWidget *histogram = engine->histogram();
        QVERIFY(histogram);
        QTRY_VERIFY(histogram->isIdle());
        QCOMPARE(histogram->sourceImage().size(), QSize(512, 341));

        // Hold the before/after button.
        auto *normal = form->viewControlPanel->findChild<QPushButton *>("normalViewButton");
        QVERIFY(normal->isEnabled());
        doc->preset.exposure.value = 40;
        emit engine->setPreset(doc->preset); // the exposure slider shows it, so its read keeps it
        engine->compute();
        QTest::mousePress(normal, Qt::LeftButton);
        QVERIFY(engine->normalView);
        // The unedited state is shown; the open panels read their values back into the document.
        QCOMPARE(doc->comparePreset.exposure.value, 0);
        QTest::qWait(300);
        shoot(window, "2-before-held");
        QTest::mouseRelease(normal, Qt::LeftButton);
        QCOMPARE(doc->preset.exposure.value, 40);
        QVERIFY(!engine->normalView);
        engine->addToHistory();

        // Side by side.
        auto *split = form->viewControlPanel->findChild<QPushButton *>("splitViewButton");
        QVERIFY(split->isEnabled());
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(engine->splitView);
        QTRY_VERIFY(form->normalViewWidget->width() > 100);
        QTest::qWait(300);
        shoot(window, "3-split-view");
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(!engine->splitView);

        // Right-click > Rotate 90° right: one undo step, the GPU view stays.
        QWidget *view = window->activeView();
        QCOMPARE(view, static_cast<QWidget *>(window->glWidget));
        const QPoint centre = view->rect().center();
        QCursor::setPos(view->mapToGlobal(centre));
        const int entries = doc->history.size();
        QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, centre);
        QTRY_VERIFY(window->contextMenu->isVisible());
        QTest::qWait(300);
        shoot(window, "4-context-menu");
        QAction *right = window->findChild<QAction *>("contextRotateRight");
        QTest::mouseClick(window->contextMenu, Qt::LeftButton, Qt::NoModifier,
                          window->contextMenu->actionGeometry(right).center());
        QTRY_VERIFY(!window->contextMenu->isVisible());
        QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, centre);
        QCOMPARE(doc->preset.mainImg.size(), QSize(1200, 1800));
        QCOMPARE(doc->history.size(), entries + 1);
        QVERIFY(AppPreferences::instance().useGpu);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        // The histogram counts the turned photo.
        QCOMPARE(histogram->sourceImage().size(), QSize(341, 512));
        QTRY_VERIFY(histogram->isIdle());
        QTest::qWait(300);
        shoot(window, "5-rotated");
        QVERIFY(form->actionUndo->isEnabled());
        form->actionUndo->trigger();
        QCOMPARE(doc->preset.mainImg.size(), QSize(1800, 1200));
        form->actionRedo->trigger();
        QCOMPARE(doc->preset.mainImg.size(), QSize(1200, 1800));

        // Zoom in with the wheel, then drag to pan.
        const float fitted = doc->scale;
        for (int i = 0; i < 4; ++i) {
            QWheelEvent wheel(QPointF(centre), QPointF(view->mapToGlobal(centre)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &wheel);
        }
        QVERIFY(doc->scale > fitted * 1.7f);
        const QPointF before = doc->pos;
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre);
        QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(-60, -40)),
                         QPointF(view->mapToGlobal(centre + QPoint(-60, -40))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centre + QPoint(-60, -40));
        QVERIFY(doc->pos != before);
        QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
        QTest::qWait(300);
        shoot(window, "6-zoomed-and-panned");
        qApp->removeEventFilter(window);
    }
};

QTEST_MAIN(TestPhotoViewEndToEnd)
#include "tst_photoviewendtoend.moc"
