// Rotation from the context menu and the Tools menu, the before/after button,
// the split view and the navigate hint, through the real main window on the CPU view.
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/hintpopups.h"
#include "render/cpu/cpurenderer.h"
#include "services/usagetracker.h"
#include "toolframeharness.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;

// Exercises rotation, before/after, split view and the navigate hint on one main window that is
// built once and shared by all tests. A fresh 640 x 400 photo is opened before each test and the
// usage events are cleared, but the window and the engine carry on. A test that changes the mode,
// the split view or the hint flag therefore sets it back before it ends.
class TestPhotoCompare : public QObject
{
    Q_OBJECT

    std::unique_ptr<Frame> frame;
    // Belongs to the frame; valid from initTestCase until the frame is reset.
    MainWindow *window = nullptr;
    Engine *engine = Engine::instance();
    // The first two fields of each usage event joined by a slash, such as "Context_menu/Rotate";
    // further fields are dropped.
    QStringList events;

    // Searches the window's children by object name and gives null when nothing matches, so it
    // can't be used before the window is set.
    QAction *menuEntry(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        UsageTracker::setEventObserver([this](const QStringList &fields) { events << fields.mid(0, 2).join('/'); });
        frame = std::make_unique<Frame>();
        window = frame->window();
        // The tests read the CPU view's result image and cursor, so a GPU view has to be switched
        // off first.
        if (Engine::useGpu())
            window->setGpuPreference(false);
    }

    void cleanupTestCase()
    {
        // The observer captures this object. Removing it before the frame goes also keeps events
        // sent during teardown out of the list.
        UsageTracker::setEventObserver(nullptr);
        frame.reset();
    }

    void init()
    {
        QVERIFY(frame->openPhoto(QSize(640, 400)));
        // Cleared after the opening, so events the opening itself sends don't count in a test.
        events.clear();
    }

    void fourQuarterTurnsRestoreTheSize()
    {
        Document *doc = frame->document();
        // Counted relative to the start, so the test doesn't depend on how many entries opening a
        // photo leaves.
        const int entries = doc->history.size();
        QAction *right = menuEntry("contextRotateRight");
        QVERIFY(right && right->isEnabled());
        QSize expected(640, 400);
        for (int turn = 1; turn <= 4; ++turn) {
            right->trigger();
            // Swaps width and height: 640 x 400 turns into 400 x 640, and after the fourth turn it
            // is 640 x 400 again. The crop rectangle has to follow each time.
            expected.transpose();
            const Preset &p = doc->preset;
            QCOMPARE(p.mainImg.size(), expected);
            QCOMPARE(p.originImg.size(), expected);
            QVERIFY(p.croped);
            QCOMPARE(p.cropPreset.rect, QRectF(QPointF(0, 0), QSizeF(expected)));
            QCOMPARE(doc->history.size(), entries + turn);
            QCOMPARE(engine->lastFitMultiplier(), 0.99f);
        }
        QCOMPARE(events.count("Context_menu/Rotate"), 4);
        // Undo goes back one turn.
        engine->undo();
        QCOMPARE(doc->preset.mainImg.size(), QSize(400, 640));
    }

    // Sizes can't tell a right turn from a left one, since both give 400 x 640. One red pixel in a
    // corner shows the direction: from (0, 0) it has to land at (399, 0).
    void turnsClockwiseOnScreen()
    {
        Document *doc = frame->document();
        QImage marked = doc->preset.mainImg.copy();
        marked.setPixelColor(0, 0, Qt::red); // top-left corner
        // The marked image replaces the document's copies too, so it doesn't matter which of them
        // the turn starts from.
        doc->preset.mainImg = marked;
        doc->preset.originImg = marked;
        doc->basePreset.originImg = marked;
        doc->basePreset.mainImg = marked;
        doc->images[0] = marked;
        window->rotatePhotoAndFit(90);
        const QImage &turned = doc->preset.mainImg;
        // Top-left goes to the top-right corner.
        QVERIFY(turned.pixelColor(turned.width() - 1, 0).red() > 200);
        // The opposite turn has to bring the pixel back to where it began.
        window->rotatePhotoAndFit(-90);
        QVERIFY(doc->preset.mainImg.pixelColor(0, 0).red() > 200);
    }

    // The turned photo has the full-size render's bytes moved pixel by pixel, with or without edits.
    void turnMatchesTheFullRender_data()
    {
        // The rows with exposure make the render differ from the opened pixels, so they fail if a
        // turn moves the source instead of the edited result.
        QTest::addColumn<int>("exposure");
        QTest::addColumn<int>("angle");
        QTest::newRow("no edits, right") << 0 << 90;
        QTest::newRow("no edits, left") << 0 << -90;
        QTest::newRow("no edits, half") << 0 << 180;
        QTest::newRow("exposure, right") << 25 << 90;
        QTest::newRow("exposure, left") << 25 << -90;
    }

    void turnMatchesTheFullRender()
    {
        QFETCH(int, exposure);
        QFETCH(int, angle);
        Document *doc = frame->document();
        // A pattern in which neighbouring pixels differ, so a shift by one row or column shows.
        // Pixel (300, 10) gets red 300 % 256 = 44, green 10 and blue (2100 + 30) % 256 = 82.
        QImage ramp(doc->preset.mainImg.size(), QImage::Format_RGB888);
        for (int y = 0; y < ramp.height(); ++y)
            for (int x = 0; x < ramp.width(); ++x)
                ramp.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
        for (QImage *img : {&doc->preset.mainImg, &doc->preset.originImg, &doc->preset.mainFileImg,
                            &doc->preset.croppedFileImg, &doc->basePreset.mainImg, &doc->basePreset.originImg,
                            &doc->images[0]})
            *img = ramp;
        doc->preset.exposure.value = exposure;
        // The exposure was written straight into the preset, so the tables are updated before the
        // render uses them.
        doc->preset.updateTables();
        engine->computeSync();
        CpuViewPort *view = engine->cpuRenderer();
        QVERIFY(view && view->resultImage());
        // A deep copy, because the view's own result is deleted on the next line.
        const QImage full = view->resultImage()->copy();
        view->deleteResultImage();
        // The comparison below steps three bytes per pixel and would misread another format.
        QCOMPARE(full.format(), QImage::Format_RGB888);

        window->rotatePhotoAndFit(angle);
        const QImage &turned = doc->preset.mainImg;
        const bool sideways = angle != 180;
        QCOMPARE(turned.size(), sideways ? full.size().transposed() : full.size());
        QCOMPARE(turned.format(), full.format());
        const int w = full.width(), h = full.height();
        for (int y = 0; y < turned.height(); ++y) {
            const uchar *row = turned.constScanLine(y);
            for (int x = 0; x < turned.width(); ++x) {
                // Finds the source of each turned pixel. With w = 640 and h = 400, source (0, 0)
                // ends up at (399, 0) for 90, at (0, 639) for -90 and at (639, 399) for 180.
                const QPoint from = angle == 90 ? QPoint(y, h - 1 - x)
                                    : angle == -90 ? QPoint(w - 1 - y, x)
                                                   : QPoint(w - 1 - x, h - 1 - y);
                // Rows are fetched through scan lines because QImage may pad them; the offset
                // inside a row is three bytes per pixel.
                const uchar *src = full.constScanLine(from.y()) + 3 * from.x();
                if (memcmp(row + 3 * x, src, 3) != 0)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
            }
        }
    }

    // Unlike the context menu's turns, which fit the photo again, the Tools menu actions leave the
    // scale at 1.0. Each one still adds a history entry.
    void toolsRotationKeepsTheZoom()
    {
        Document *doc = frame->document();
        engine->view100();
        const int entries = doc->history.size();
        window->form()->action180ToTheRight->trigger();
        QCOMPARE(doc->preset.mainImg.size(), QSize(640, 400));
        QCOMPARE(doc->scale, 1.0f);
        window->form()->action90ToTheLeft->trigger();
        QCOMPARE(doc->preset.mainImg.size(), QSize(400, 640));
        QCOMPARE(doc->scale, 1.0f);
        QCOMPARE(doc->history.size(), entries + 2);
    }

    void cropModeTurnsNoPhoto()
    {
        Document *doc = frame->document();
        // Mode 1 is crop mode, in which both ways of turning have to leave the photo and its
        // history alone. The mode goes back to 0 at the end because the engine is shared.
        engine->setMode(1);
        const int entries = doc->history.size();
        window->rotatePhoto(90);
        window->rotatePhotoAndFit(-90);
        QCOMPARE(doc->preset.mainImg.size(), QSize(640, 400));
        QCOMPARE(doc->history.size(), entries);
        engine->setMode(0);
    }

    void menuReportsCancelOnlyWithoutAChoice()
    {
        QMenu *menu = window->contextMenu;
        // popup() returns at once, unlike exec(), so the test can wait for the menu and then close
        // it itself.
        menu->popup(window->cpuRenderer->mapToGlobal(QPoint(50, 50)));
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QCOMPARE(events, QStringList{"Context_menu/Cancel"});
        QCOMPARE(window->cpuRenderer->cursor().shape(), Qt::ArrowCursor);

        events.clear();
        menu->popup(window->cpuRenderer->mapToGlobal(QPoint(50, 50)));
        QTRY_VERIFY(menu->isVisible());
        QAction *left = menuEntry("contextRotateLeft");
        // A real click both closes the menu and triggers the entry. The closing must not be
        // reported as a cancel, so the list has to hold the one Rotate event.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(left).center());
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(events, QStringList{"Context_menu/Rotate"});
        QCOMPARE(frame->document()->preset.mainImg.size(), QSize(400, 640));
        // Print follows the File menu's entry.
        QCOMPARE(menuEntry("contextPrint")->isEnabled(), window->form()->actionPrint->isEnabled());
    }

    // Pressing swaps in the base preset and shows the original page; releasing has to bring back
    // the exact edits. The values set here aren't in the history, so rebuilding from its last
    // entry would lose them.
    void beforeAfterRestoresThePreset()
    {
        Document *doc = frame->document();
        HistogramWidget *histogram = engine->histogram();
        QVERIFY(histogram);
        doc->preset.exposure.value = 35; // not in the history
        doc->preset.contrast.value = -12;
        // Copied before the press, since the press overwrites the document's preset.
        const Preset edited = doc->preset;
        window->normalViewButtonPressed();
        QVERIFY(engine->normalView);
        QVERIFY(!histogram->enabled);
        QCOMPARE(doc->preset.exposure.value, doc->basePreset.exposure.value);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->originalView));
        // The page points at the document's own image rather than a copy, so the pointer must not
        // outlive the document.
        QCOMPARE(window->originalView->image, &doc->images[1]);
        window->normalViewButtonReleased();
        QVERIFY(doc->preset.isEqual(edited, true, true, false));
        QVERIFY(!engine->normalView);
        QVERIFY(histogram->enabled);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->cpuRenderer));
    }

    void switchingPhotosWhileHeldKeepsEachItsPreset()
    {
        Document *first = frame->document();
        // Taken as a string now, because the first document is not used again once another photo
        // is open.
        const QString firstPath = first->path;
        first->preset.exposure.value = 44;
        window->normalViewButtonPressed();
        QVERIFY(frame->openPhoto(QSize(300, 200))); // Right while the button is held
        Document *second = frame->document();
        second->preset.exposure.value = -5;
        // The release belongs to a press made on the first photo. Putting that preset back here
        // would turn -5 into 44 and bring in the first photo's 640 x 400 image.
        window->normalViewButtonReleased();
        QCOMPARE(second->preset.exposure.value, -5);
        QCOMPARE(second->preset.mainImg.size(), QSize(300, 200));
        QVERIFY(engine->histogram()->enabled);
        // The first photo's edits were kept for it.
        QVERIFY(engine->canRestored(firstPath));
    }

    void releaseWithoutPhotoEnablesTheHistogram()
    {
        window->normalViewButtonPressed();
        // Closes the photo while the button is still held, so the release has no document to
        // restore and still has to switch the histogram on.
        engine->closeDocument();
        window->normalViewButtonReleased();
        QVERIFY(engine->histogram()->enabled);
        // The unedited page keeps no pointer into the closed document.
        QVERIFY(!window->originalView->image);
        // Paints immediately, which would touch the closed document's image if the page still
        // pointed to it.
        window->originalView->repaint();
    }

    void splitViewRefitsOnlyWhenFitted()
    {
        Document *doc = frame->document();
        // A multiplier other than the 0.99 checked below, so finding 0.99 after the click proves
        // that the toggle fitted the photo again.
        engine->fitInView(0.9f);
        window->form()->viewControlPanel->findChild<QAbstractButton *>("splitViewButton")->click();
        QVERIFY(engine->splitView);
        // The second view is opened and collapsed through its maximum width: 999999 when split, 0
        // when not.
        QCOMPARE(window->form()->normalViewWidget->maximumWidth(), 999999);
        QCOMPARE(engine->lastFitMultiplier(), 0.99f);
        QVERIFY(window->cpuRendererOrigin->beforeCaptionVisible);
        QCOMPARE(window->normalViewLayout->currentWidget(), static_cast<QWidget *>(window->cpuRendererOrigin));

        // At 100% the photo is no longer fitted, so the second click must leave the scale at 1.0.
        // It also turns the split view off for the next test.
        engine->view100();
        window->form()->viewControlPanel->findChild<QAbstractButton *>("splitViewButton")->click();
        QVERIFY(!engine->splitView);
        QCOMPARE(doc->scale, 1.0f);
        QCOMPARE(window->form()->normalViewWidget->maximumWidth(), 0);
        QVERIFY(!window->cpuRendererOrigin->beforeCaptionVisible);
    }

    void navigateHintOnlyOnOverflow_data()
    {
        QTest::addColumn<int>("extraWidth");
        QTest::addColumn<bool>("shown");
        QTest::newRow("scaled width equals the view") << 0 << false;
        QTest::newRow("one pixel wider") << 1 << true;
    }

    void navigateHintOnlyOnOverflow()
    {
        QFETCH(int, extraWidth);
        QFETCH(bool, shown);
        QWidget *area = window->form()->viewWidget;
        // At 100% the scaled width equals the photo's width. In a view 800 wide, a photo of 800
        // shows no hint and one of 801 does; the height is kept small so that the width decides.
        QVERIFY(frame->openPhoto(QSize(area->width() + extraWidth, 100)));
        // Cleared by hand so that a hint shown earlier can't decide the result.
        window->navigatePopupShown = false;
        engine->view100();
        window->showNavigatePopup();
        QCOMPARE(window->navigatePopupShown, shown);
        window->navigatePopup->hide();
        // The window is shared, so the flag is cleared again for the next row.
        window->navigatePopupShown = false;
    }
};

QTEST_MAIN(TestPhotoCompare)
#include "tst_photocompare.moc"
