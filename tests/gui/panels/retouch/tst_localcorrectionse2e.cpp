// test-labels: gl
// The local corrections used as a new user would, through the real main window:
// open a photo; Retouch, "Adjustment brush", paint, Exposure +60 and only the
// painted area brightens; Apply leaves one undo step; reopened and cancelled the
// regions and the history are as at activation. The graduated filter found by
// the function search: a dragged gradient with Temp -50 cools one side with a
// soft edge. The radial filter: an ellipse set to "Inside" changes only its inside.
// Zoomed in on a shipped photo, on the CPU and the GPU view, each filter placed with
// the mouse shows where the saved picture has it.
// test-sources: ../../../support/toolframeharness.cpp
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/adjustmentbrushwidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::drag;
using ToolFrameHarness::Frame;
using ToolFrameHarness::line;

namespace {

// Pairs a picture with its document so that it can be asked by image point. Lookups use the
// document's present transform and viewRect, so a picture kept from before an edit reads correctly
// as long as the view has not been zoomed or moved since. The document is not owned.
struct Shown
{
    QImage image;
    const Document *doc;
    // The shown pixel of an image point (the shown image covers the visible part).
    QRgb at(const QPointF &imagePoint) const
    {
        // With a transform that halves and viewRect at (10, 20), the image point (320, 240)
        // becomes (160, 120) and then the picture pixel (150, 100).
        const QPoint p = (doc->transform.map(imagePoint) - doc->viewRect.topLeft()).toPoint();
        // A point outside the visible part reads the nearest border pixel instead of falling
        // outside the picture.
        return image.pixel(qBound(0, p.x(), image.width() - 1), qBound(0, p.y(), image.height() - 1));
    }
};

// The widget point of an image point.
QPoint widgetPoint(const Document *doc, const QWidget *view, const QPointF &imagePoint)
{
    // The transform gives device pixels while mouse events use logical ones: at a pixel ratio of
    // 2, device 300 is widget 150. viewRect is not subtracted here, since the point is counted
    // from the widget's corner and not from the shown picture's.
    const QPointF device = doc->transform.map(imagePoint);
    const double s = double(view->devicePixelRatioF());
    return QPoint(qRound(device.x() / s), qRound(device.y() / s));
}

// Cooling lowers this figure: red 120 with blue 100 gives 20, red 100 with blue 120 gives -20, a
// change of -40.
int warmth(QRgb c) { return qRed(c) - qBlue(c); }

// The centre of the grey-level change between two pictures of the photo inside area
// (image pixels); pixel (x, y) of a picture lies at image point toImage(x + 0.5, y + 0.5).
QPointF changeCentre(const QImage &after, const QImage &before, const QTransform &toImage, const QRectF &area)
{
    // A weighted mean, where a pixel counts by how much its grey level changed. A difference of 10
    // at x = 100.5 and one of 30 at x = 104.5 give (1005 + 3135) / 40 = 103.5. The bounds come
    // from the first picture, so the second must be at least as large.
    double x = 0, y = 0, weight = 0;
    for (int row = 0; row < after.height(); ++row)
        for (int column = 0; column < after.width(); ++column) {
            // Pixel centres are used because the two pictures compared have different scales. Half
            // a pixel is 0.5 image pixels in the saved picture but about 0.25 in a view at 201 %,
            // so using corners would shift one centre against the other.
            const QPointF at = toImage.map(QPointF(column + 0.5, row + 0.5));
            if (!area.contains(at))
                continue;
            const double d = std::abs(qGray(after.pixel(column, row)) - qGray(before.pixel(column, row)));
            x += d * at.x();
            y += d * at.y();
            weight += d;
        }
    // With no change at all there is nothing to divide by; the far point lies outside any area
    // used here and makes the caller's check fail.
    return weight > 0 ? QPointF(x / weight, y / weight) : QPointF(-1e6, -1e6);
}

} // namespace

// The three tools share AdjustmentBrushWidget and differ in their panel row, mode number (14, 15,
// 16) and list of regions in the preset. The first three cases use a Session on the CPU view: they
// take a picture, place a region with the mouse, set a value and compare pixels inside and outside
// it. shownWhereSaved() builds its own window, because the view has to be chosen before the photo
// opens. Leaving a tool with Apply or Cancel returns the engine to mode 7.
class TestLocalCorrectionsEndToEnd : public QObject
{
    Q_OBJECT

    struct Session
    {
        // Members are initialised in the order of declaration, so the frame has to stand before
        // the window that is read from it. doc and view remain null until open() succeeds.
        Frame frame{QList<PanelRow>{}};
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = nullptr;
        QWidget *view = nullptr;

        bool open()
        {
            Startup::installApplicationFilter(window); // as the program does
            if (Engine::useGpu())
                window->setGpuPreference(false);
            // The photo opens after the CPU view was chosen. A false result, here or for a missing
            // renderer, ends the case at its QVERIFY before the null pointers are used.
            if (!frame.openPhoto(QSize(640, 480)))
                return false;
            doc = frame.document();
            view = window->cpuRenderer;
            return view != nullptr;
        }
        Shown shown() const { return Shown{frame.shownImage(), doc}; }
        AdjustmentBrushWidget *panel(PanelRow row) const
        {
            // The cast gives null if the row holds another kind of panel.
            return qobject_cast<AdjustmentBrushWidget *>(window->toolPanel(row));
        }
    };

private slots:
    void adjustmentBrush()
    {
        Session s;
        QVERIFY(s.open());
        MainWindowForm *form = s.window->form();
        // The first point is the centre of the 640 by 480 photo, where the stroke goes; the second
        // lies well away from it and must keep its grey level.
        const QPointF painted(320, 240), far(80, 400);
        const Shown before = s.shown();

        form->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(s.window->toolPanel(PanelRow::Retouch));
        QVERIFY(retouch);
        CommandLinkButton *button = retouch->form().adjustmentBrushButton;
        QVERIFY(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        AdjustmentBrushWidget *panel = s.panel(PanelRow::AdjustmentBrush);
        QVERIFY(panel);
        QCOMPARE(s.engine->mode(), 14);
        QCOMPARE(s.window->controlLayout->currentWidget(), panel);
        QCOMPARE(s.view->cursor().shape(), Qt::BlankCursor);
        // Turning the image is barred while the tool is open. The same entry must be enabled again
        // after Apply and after Cancel.
        QVERIFY(!form->menuRotateImage->isEnabled());
        QVERIFY(panel->form().sizeSlider->isVisible());
        QVERIFY(!panel->form().contrastSlider->isVisible());
        const int activation = s.doc->historyPos;

        // The brush starts about 20 screen pixels wide; the wheel over the view grows it by 3.
        const double opened = double(int(20.0f / s.doc->scale));
        // The size is kept in image pixels, so 20 screen pixels are divided by the scale and cut
        // to a whole number: at a scale of 0.75, 26.67 becomes 26.
        QCOMPARE(panel->form().sizeSpinBox->value(), opened);
        const QPoint at = widgetPoint(s.doc, s.view, painted);
        // The real pointer is moved along with the sent event, so code that asks for the cursor
        // position sees the same place.
        QCursor::setPos(s.view->mapToGlobal(at));
        QTest::mouseMove(s.view, at);
        // An angle of 120 is one notch of an ordinary wheel, and one notch must add 3 to the size,
        // in the spin box as well as in the stored brush.
        QWheelEvent wheel(QPointF(at), QPointF(s.view->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.view, &wheel);
        QCOMPARE(panel->form().sizeSpinBox->value(), opened + 3);
        QCOMPARE(s.doc->preset.regionSettings.brushPreset.size, float(opened + 3));

        drag(s.view, line(at - QPoint(25, 0), at + QPoint(25, 0), 10));
        QCOMPARE(s.doc->preset.spotAdjustmentPreset.size(), 1);
        panel->form().exposureSpinBox->setValue(60);
        // The value set after the stroke goes to the region just painted, so the exposure is read
        // from the region and not from the whole picture.
        QCOMPARE(s.doc->preset.spotAdjustmentPreset.first().exposure.value, 60);
        const Shown after = s.shown();
        QVERIFY2(qGray(after.at(painted)) > qGray(before.at(painted)) + 15,
                 qPrintable(QStringLiteral("%1 vs %2").arg(qGray(after.at(painted))).arg(qGray(before.at(painted)))));
        QVERIFY(qAbs(qGray(after.at(far)) - qGray(before.at(far))) <= 2);

        // Apply: one undo step, back on the chooser.
        panel->form().applyButton->click();
        QCOMPARE(s.engine->mode(), 7);
        QCOMPARE(s.window->controlLayout->currentWidget(), retouch);
        QVERIFY(form->menuRotateImage->isEnabled());
        // Positions count from 0, so the last step at activation + 1 means activation + 2 entries:
        // with activation at 1, position 2 of 3 entries. The stroke and the exposure together make
        // up that one step.
        QCOMPARE(s.doc->historyPos, activation + 1);
        QCOMPARE(s.doc->history.size(), activation + 2);
        form->actionUndo->trigger();
        // One undo takes away the region together with its exposure, and one redo brings it back.
        QVERIFY(s.doc->preset.spotAdjustmentPreset.isEmpty());
        form->actionRedo->trigger();
        QCOMPARE(s.doc->preset.spotAdjustmentPreset.size(), 1);

        // Reopened through the menu, painted and cancelled: as at the activation.
        QVERIFY(form->actionAdjustment_brush->isEnabled());
        form->actionAdjustment_brush->trigger();
        QCOMPARE(s.engine->mode(), 14);
        // A copy made before the second stroke, so later painting cannot alter what the cancelled
        // state is compared with.
        const QVector<RegionPreset> regions = s.doc->preset.spotAdjustmentPreset;
        const int reopened = s.doc->historyPos;
        const int historySize = s.doc->history.size();
        drag(s.view, line(widgetPoint(s.doc, s.view, far) - QPoint(20, 0),
                          widgetPoint(s.doc, s.view, far) + QPoint(20, 0), 8));
        QCOMPARE(s.doc->preset.spotAdjustmentPreset.size(), 2);
        // Proves that the stroke was recorded, so the return to the old size below is the work of
        // Cancel.
        QVERIFY(s.doc->history.size() > historySize);
        panel->form().cancelButton->click();
        QCOMPARE(s.engine->mode(), 7);
        QCOMPARE(s.doc->preset.spotAdjustmentPreset.size(), regions.size());
        QVERIFY(s.doc->preset.spotAdjustmentPreset.first().isEqual(regions.first()));
        QCOMPARE(s.doc->historyPos, reopened);
        QCOMPARE(s.doc->history.size(), historySize);
        QVERIFY(form->menuRotateImage->isEnabled());
    }

    void graduatedFilter()
    {
        Session s;
        QVERIFY(s.open());
        // No button and no menu entry: the function search finds it.
        auto *retouch = qobject_cast<RetouchWidget *>(s.window->toolPanel(PanelRow::Retouch));
        QVERIFY(!retouch->form().graduatedFilterButton->isVisible());
        QVERIFY(!s.window->form()->actionLinear_gradient->isVisible());
        SearchWidget *search = s.window->searchWidget;
        QVERIFY(search && search->isEnabled());
        QApplication::setActiveWindow(s.window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        QTest::keyClicks(search->lineEdit(), QStringLiteral("Graduated"));
        QAbstractItemView *popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->index(0, 0).data().toString(), QStringLiteral("Graduated filter"));
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        // The mode may follow the key press with a delay, hence the retrying comparison.
        QTRY_COMPARE(s.engine->mode(), 15);
        AdjustmentBrushWidget *panel = s.panel(PanelRow::GraduatedFilter);
        QCOMPARE(s.window->controlLayout->currentWidget(), panel);
        QCOMPARE(panel->form().AdjustmentTabWidget->count(), 2);

        const Shown before = s.shown();
        const QPointF top(320, 150), bottom(320, 330);
        drag(s.view, line(widgetPoint(s.doc, s.view, top), widgetPoint(s.doc, s.view, bottom), 12));
        QCOMPARE(s.doc->preset.graduatedPreset.size(), 1);
        panel->form().tempSpinBox->setValue(-50);
        QCOMPARE(s.doc->preset.graduatedPreset.first().temp.value, -50);
        const Shown after = s.shown();
        int change[5];
        // The gradient is dragged from y = 150 to y = 330. The samples lie beyond both ends, on
        // both ends and in the middle at 240, all in one column, so only the height differs.
        const qreal ys[5] = {60, 150, 240, 330, 420};
        for (int i = 0; i < 5; ++i)
            change[i] = warmth(after.at(QPointF(320, ys[i]))) - warmth(before.at(QPointF(320, ys[i])));
        const QString figures = QStringLiteral("%1 %2 %3 %4 %5")
                                    .arg(change[0]).arg(change[1]).arg(change[2]).arg(change[3]).arg(change[4]);
        // One end cools fully, the other keeps its colour, the middle lies between.
        const bool startSide = change[0] < -8;
        // The case does not prescribe which end cools. With changes of -30 at the top and 0 at the
        // bottom the top counts as cooled; a top above -9 hands the role to the bottom, which must
        // then pass the same limit. If neither cools, the first check fails.
        const int cooled = startSide ? change[0] : change[4];
        const int kept = startSide ? change[4] : change[0];
        QVERIFY2(cooled < -8, qPrintable(figures));
        QVERIFY2(qAbs(kept) <= 2, qPrintable(figures));
        // The middle must have changed, but less than the cooled end, which rules out a hard edge
        // there.
        QVERIFY2(change[2] < -1 && change[2] > cooled, qPrintable(figures));

        panel->form().applyButton->click();
        QCOMPARE(s.engine->mode(), 7);
        QCOMPARE(s.doc->preset.graduatedPreset.size(), 1);
    }

    void radialFilter()
    {
        Session s;
        QVERIFY(s.open());
        emit s.engine->modeRadialFilterActivate();
        QCOMPARE(s.engine->mode(), 16);
        AdjustmentBrushWidget *panel = s.panel(PanelRow::RadialFilter);
        QCOMPARE(s.window->controlLayout->currentWidget(), panel);
        // The tool opens set to act outside the ellipse, so the click on the other button further
        // down is what makes invert false.
        QVERIFY(panel->form().radioButtonOut->isChecked());

        const Shown before = s.shown();
        const QPointF centre(320, 240);
        const QPoint c = widgetPoint(s.doc, s.view, centre);
        drag(s.view, line(c, c + QPoint(80, 60), 8));
        QCOMPARE(s.doc->preset.radialPreset.size(), 1);
        QVERIFY(s.doc->preset.radialPreset.first().ellipse.contains(centre));
        panel->form().radioButtonIn->click();
        panel->form().exposureSpinBox->setValue(60);
        // A reference into the list of regions; it is last used before Cancel empties that list.
        const RegionPreset &r = s.doc->preset.radialPreset.first();
        QCOMPARE(r.invert, false);
        QCOMPARE(r.exposure.value, 60);
        const Shown after = s.shown();
        QVERIFY2(qGray(after.at(centre)) > qGray(before.at(centre)) + 15,
                 qPrintable(QStringLiteral("%1 vs %2").arg(qGray(after.at(centre))).arg(qGray(before.at(centre)))));
        // Three points close to corners of the photo, clear of the ellipse around its centre.
        for (const QPointF &outside : {QPointF(40, 40), QPointF(600, 440), QPointF(600, 40)})
            QVERIFY(qAbs(qGray(after.at(outside)) - qGray(before.at(outside))) <= 2);

        panel->form().cancelButton->click();
        QCOMPARE(s.engine->mode(), 7);
        QVERIFY(s.doc->preset.radialPreset.isEmpty());
    }

    void shownWhereSaved_data()
    {
        QTest::addColumn<int>("mode");       // 14 brush, 15 graduated, 16 radial
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<int>("zoomSteps");  // zoom-in clicks after 100 %
        QTest::addColumn<QPoint>("pan");     // view pixels
        // The percentages match a factor of about 1.15 for a zoom click: two clicks give 1.32 and
        // five give 2.01. An empty QPoint means no panning.
        QTest::newRow("radial, GPU view at 132 %") << 16 << true << 2 << QPoint();
        QTest::newRow("radial, GPU view at 201 %, panned") << 16 << true << 5 << QPoint(70, 45);
        QTest::newRow("graduated, GPU view at 132 %") << 15 << true << 2 << QPoint();
        QTest::newRow("brush, GPU view at 132 %") << 14 << true << 2 << QPoint();
        QTest::newRow("radial, CPU view at 132 %") << 16 << false << 2 << QPoint();
        QTest::newRow("brush, CPU view at 201 %, panned") << 14 << false << 5 << QPoint(70, 45);
    }
    // The view zoomed with the view bar (and panned), a filter placed with the mouse and
    // Exposure +60: the view shows the change centred where the saved picture has it.
    void shownWhereSaved()
    {
        QFETCH(int, mode);
        QFETCH(bool, gpu);
        QFETCH(int, zoomSteps);
        QFETCH(QPoint, pan);
        if (gpu)
            ToolFrameHarness::forceGpuView();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        // The request for a GPU view was made before the window was built; if no such widget
        // exists, the row is skipped and not failed.
        if (gpu && !window->glWidget)
            QSKIP("no GPU view on this display");
        Startup::installApplicationFilter(window);
        window->setGpuPreference(gpu);
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(TestSupport::fixture(QStringLiteral("skimage/coffee.png")), false);
        // The automatic answer is needed only while the photo opens, so it is removed directly
        // afterwards.
        YesNoDialog::setRunner(nullptr);
        Document *doc = frame.document();
        QVERIFY(doc);
        QCOMPARE(Engine::useGpu(), gpu);
        ViewControlPanel *bar = window->form()->viewControlPanel;
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("view100Button")), Qt::LeftButton);
        for (int i = 0; i < zoomSteps; ++i)
            QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("zoomInButton")), Qt::LeftButton);
        if (!pan.isNull())
            engine->addPos(QPointF(pan), true);
        // The smallest zoom here is two steps, about 1.32, so this confirms that the clicks on the
        // view bar took effect.
        QVERIFY(doc->scale > 1.3f);
        QWidget *view = gpu ? static_cast<QWidget *>(window->glWidget) : static_cast<QWidget *>(window->cpuRenderer);
        const auto shown = [&] {
            return gpu ? ToolFrameHarness::gpuView(window) : frame.shownImage().convertToFormat(QImage::Format_RGB888);
        };
        // Taken at the final zoom and position but before the tool opens. Their counterparts are
        // taken after Apply, so the tool's own marks are in neither and the difference is the
        // filter's effect.
        const QImage viewBefore = shown(), savedBefore = ToolFrameHarness::savedRender();

        const QPointF centre(330, 190);
        // Covers x from 250 to 410 and y from 120 to 260 around the centre. The brush gets a
        // smaller area below, fitted to a stroke of 60 image pixels with a brush of 12.
        QRectF area(centre - QPointF(80, 70), QSizeF(160, 140));
        PanelRow row = PanelRow::RadialFilter;
        if (mode == 14) {
            window->form()->actionAdjustment_brush->trigger();
            row = PanelRow::AdjustmentBrush;
        } else if (mode == 15) {
            emit engine->modeGraduatedFilterActivate();
            row = PanelRow::GraduatedFilter;
        } else {
            emit engine->modeRadialFilterActivate();
        }
        QCOMPARE(engine->mode(), mode);
        AdjustmentBrushWidget *panel = qobject_cast<AdjustmentBrushWidget *>(window->toolPanel(row));
        QVERIFY(panel);
        if (mode == 14) {
            panel->form().sizeSpinBox->setValue(12);
            drag(view, line(widgetPoint(doc, view, centre - QPointF(30, 0)), widgetPoint(doc, view, centre + QPointF(30, 0)), 10));
            area = QRectF(centre - QPointF(60, 40), QSizeF(120, 80));
        } else if (mode == 15) {
            // The gradient's effect runs on past the area. Since the same area limits both
            // measurements, the two centres are still comparable.
            drag(view, line(widgetPoint(doc, view, centre - QPointF(0, 30)), widgetPoint(doc, view, centre + QPointF(0, 30)), 10));
        } else {
            drag(view, line(widgetPoint(doc, view, centre), widgetPoint(doc, view, centre + QPointF(60, 45)), 8));
            panel->form().radioButtonIn->click();
        }
        panel->form().exposureSpinBox->setValue(60);
        panel->form().applyButton->click();
        QCOMPARE(engine->mode(), 7);

        const QImage viewAfter = shown(), savedAfter = ToolFrameHarness::savedRender();
        QCOMPARE(viewAfter.size(), viewBefore.size());
        // In Qt the left factor acts first: the corner of viewRect is added, then the view's
        // transform is undone. With viewRect at (40, 30) and a plain doubling, view pixel (100,
        // 50) becomes (140, 80) and then image point (70, 40).
        const QTransform viewToImage = QTransform::fromTranslate(doc->viewRect.x(), doc->viewRect.y())
                                       * doc->transform.inverted();
        // A zoomed and panned view may cut the area off. Both centres are measured over the part
        // the view shows, less a margin of 2, or the saved picture would count changes that the
        // view cannot contain.
        area &= viewToImage.mapRect(QRectF(viewAfter.rect())).adjusted(2, 2, -2, -2);
        const QPointF inView = changeCentre(viewAfter, viewBefore, viewToImage, area);
        // The saved picture is at image scale, so its pixels need no mapping.
        const QPointF inFile = changeCentre(savedAfter, savedBefore, QTransform(), area);
        const QString figures = QStringLiteral("view (%1, %2), saved (%3, %4)")
                                    .arg(inView.x()).arg(inView.y()).arg(inFile.x()).arg(inFile.y());
        QVERIFY2(area.contains(inFile), qPrintable(figures));
        // The limit is in image pixels; at 201 % it is about one pixel of the view.
        QVERIFY2(std::abs(inView.x() - inFile.x()) < 0.5 && std::abs(inView.y() - inFile.y()) < 0.5, qPrintable(figures));
        // The window was installed as a filter for the whole application, so it is taken off
        // before the window is destroyed and the next row installs its own.
        qApp->removeEventFilter(window);
    }
};

QTEST_MAIN(TestLocalCorrectionsEndToEnd)
#include "tst_localcorrectionse2e.moc"
