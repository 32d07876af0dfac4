// What the view draws while tools are used as a new user would, through the real
// main window under X: toning by texture before and after a texture is chosen,
// background removal cancelled over texture toning with Undo and Redo, the
// colouring brush on an edited photo, a sticker after Apply, the start screen
// after closing a photo, and the two panes of the split view (also after a tool
// that bakes the edits).
// test-labels: gl
// test-sources: ../../support/toolframeharness.cpp ../../imagefiles/exifjpeg.cpp
#include "../../imagefiles/exifjpeg.h"
#include "algorithms/label.h"
#include "render/cpu/cpurenderer.h"
#include "gui/widgets/drawwidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/views.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/widgets/colordialog.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/shell/histogramwidget.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/widgets/spinbox.h"
#include "gui/shell/startupwidget.h"
#include "gui/widgets/slider.h"
#include "gui/panels/effects/tonewidget.h"
#include "core/startup.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QApplication>
#include <QMouseEvent>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

#include <memory>

using ToolFrameHarness::difference;
using ToolFrameHarness::Frame;

namespace {
// The picture the CPU view draws once its renders finished.
QImage cpuView(Frame &frame)
{
    frame.shownImage();
    const QImage *shown = frame.window()->cpuRenderer->image;
    return shown ? shown->convertToFormat(QImage::Format_RGB888) : QImage();
}

// The view as the user sees it: the GPU view or the CPU view.
QImage viewImage(Frame &frame, bool gpu)
{
    return gpu ? ToolFrameHarness::gpuView(frame.window()) : cpuView(frame);
}

// The GPU split view's two panes below their captions, as each pane draws them.
void gpuPanesAlike(Frame &frame, const char *step)
{
    MainWindow *window = frame.window();
    ToolFrameHarness::gpuView(window);
    const QRect shown = frame.document()->viewRect.toRect().adjusted(0, 40, 0, 0);
    const QImage after = window->glWidget->grabFramebuffer().convertToFormat(QImage::Format_RGB888).copy(shown);
    const QImage before = window->glWidgetOrigin->grabFramebuffer().convertToFormat(QImage::Format_RGB888).copy(shown);
    QVERIFY2(!after.isNull() && before.size() == after.size(), step);
    // The passes of the edited pane sample the photo's fine detail apart: the region and
    // its scale are compared at a quarter of the size.
    const QSize quarter = after.size() / 4;
    const QImage a = after.scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = before.scaled(quarter, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY2(difference(b, a) < 1, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step)).arg(difference(b, a))));
}

// The split view's two panes show the same picture (no colour edit made).
void panesAlike(Frame &frame, const char *step)
{
    if (Engine::useGpu()) {
        gpuPanesAlike(frame, step);
        return;
    }
    const QImage after = cpuView(frame);
    const QImage *shown = frame.window()->cpuRendererOrigin->image;
    QVERIFY2(shown, step);
    const QImage before = shown->convertToFormat(QImage::Format_RGB888);
    QVERIFY2(before.size() == after.size(),
             qPrintable(QStringLiteral("%1: %2x%3 %4x%5").arg(QLatin1String(step)).arg(before.width())
                            .arg(before.height()).arg(after.width()).arg(after.height())));
    QVERIFY2(difference(before, after) < 1,
             qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step)).arg(difference(before, after))));
}

// A photo with fine detail over a colour ramp: blurring or resampling shows.
QImage detailPhoto(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int v = 50 + 130 * x / size.width() + ((x / 2 + y / 2) % 2) * 40;
            row[3 * x] = uchar(v);
            row[3 * x + 1] = uchar(40 + 120 * y / size.height());
            row[3 * x + 2] = uchar(255 - v);
        }
    }
    return image;
}

// A detailed photo on the CPU view (or the GPU view) of a fresh window, the split view on.
void openSplitView(Frame &frame, QAbstractButton **split, bool gpu = false)
{
    MainWindow *window = frame.window();
    if (Engine::useGpu() != gpu)
        window->setGpuPreference(gpu);
    if (gpu)
        QVERIFY2(window->glWidget && window->glWidgetOrigin, "no GPU view under the test display");
    Startup::installApplicationFilter(window);
    QVERIFY(frame.openPhoto(detailPhoto(QSize(1200, 900))));
    *split = window->form()->viewControlPanel->findChild<QAbstractButton *>(QStringLiteral("splitViewButton"));
    QVERIFY(*split);
    QTest::mouseClick(*split, Qt::LeftButton);
    QVERIFY(Engine::instance()->splitView);
}

// Data rows of the tests run on both views.
void viewRows()
{
    QTest::addColumn<bool>("gpu");
    QTest::newRow("cpu view") << false;
    QTest::newRow("gpu view") << true;
}

// A main window drawing through the GPU view or the CPU view.
std::unique_ptr<Frame> frameWithView(bool gpu)
{
    if (gpu)
        ToolFrameHarness::forceGpuView();
    auto frame = std::make_unique<Frame>(QList<PanelRow>{});
    frame->window()->setGpuPreference(gpu);
    return frame;
}

void sendMouse(QWidget *view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// Largest channel difference of two pictures of one size over the pixels keep accepts.
int largestDifference(const QImage &a, const QImage &b, const std::function<bool(int, int)> &keep)
{
    if (a.size() != b.size())
        return 1000;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *p = a.constScanLine(y), *q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x)
            if (keep(x, y))
                for (int k = 0; k < 3; ++k)
                    largest = std::max(largest, std::abs(int(p[3 * x + k]) - int(q[3 * x + k])));
    }
    return largest;
}

// The photo of the view with the named texture stretched over it, blended as toning does.
QImage expectedToning(const QImage &photo, const QString &texture, int opacity, QPainter::CompositionMode mode)
{
    QImage expected = photo.convertToFormat(QImage::Format_RGB888);
    QImageReader reader(Engine::resolveToneTexture(texture));
    const QImage tone = reader.read();
    if (tone.isNull())
        return QImage();
    QPainter painter(&expected);
    painter.setCompositionMode(mode);
    painter.setOpacity(opacity / 100.0);
    painter.drawImage(0, 0, tone.scaled(expected.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return expected;
}

// Toning opened from the function search, opacity 60, "Texture", the first texture.
void chooseTexture(Frame &frame, const std::function<void()> &beforeChoice = {})
{
    MainWindow *window = frame.window();
    ToneWidget *panel = window->toneWidget;
    QVERIFY(panel);
    ToolFrameHarness::chooseBySearch(window, QStringLiteral("Tone with a c"), QStringLiteral("Tone with a color"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Engine::instance()->mode(), 9);
    panel->form().toneOpacitySlider->setValue(60);
    QTest::mouseClick(panel->form().textureButton, Qt::LeftButton);
    QCOMPARE(frame.document()->preset.tonePreset.mode, 1);
    QVERIFY(frame.document()->preset.tonePreset.imgName.isEmpty());
    if (beforeChoice)
        beforeChoice();
    QListWidget *list = panel->form().previewWidget;
    QTRY_VERIFY(list->count() > 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    QVERIFY(!frame.document()->preset.tonePreset.imgName.isEmpty());
}

// The window drawing through the CPU view, its event filter on the whole application.
MainWindow *onCpuView(Frame &frame)
{
    MainWindow *window = frame.window();
    if (Engine::useGpu())
        window->setGpuPreference(false);
    Startup::installApplicationFilter(window);
    return window;
}

// Retouch > Coloring chosen as a user does; the open panel, null when it did not open.
ColoringWidget *enterColoring(MainWindow *window)
{
    window->form()->modePanel->clickRetouchButton();
    auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
    if (!retouch)
        return nullptr;
    QTest::mouseClick(retouch->form().coloringButton, Qt::LeftButton);
    if (Engine::instance()->mode() != 29)
        return nullptr;
    return qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring));
}

// A shipped sample photograph.
QImage samplePhoto(const char *name)
{
    return QImage(TestSupport::fixture(QStringLiteral("skimage/") + QLatin1String(name))).convertToFormat(QImage::Format_RGB888);
}

// Exposure moved on the basic panel as a user drags it.
void setExposure(int value)
{
    Slider *exposure = Engine::instance()->colorCorrectionWidget()->basicCorrectionWidget()
                           ->rows[BasicCorrectionWidget::Exposure].slider;
    const QPoint at(exposure->width() * 3 / 4, exposure->height() / 2);
    QTest::mousePress(exposure, Qt::LeftButton, {}, at);
    exposure->setValue(value);
    QTest::mouseRelease(exposure, Qt::LeftButton, {}, at);
    QTest::qWait(400); // the history takes the step once the mouse rests
}
} // namespace

class TestViewDrawingEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    // "Texture" before a texture is chosen draws nothing over the photo; the chosen
    // texture is blended over it; a zoom and back draw the same picture again.
    void toneTextureBeforeChoice_data() { viewRows(); }
    void toneTextureBeforeChoice()
    {
        QFETCH(bool, gpu);
        const std::unique_ptr<Frame> owner = frameWithView(gpu);
        Frame &frame = *owner;
        MainWindow *window = frame.window();
        if (gpu)
            QVERIFY2(window->glWidget, "no GPU view under the test display");
        qApp->installEventFilter(window);
        // An earlier photo leaves its working images behind.
        QVERIFY(frame.openPhoto(QSize(800, 600)));
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        const QImage opened = viewImage(frame, gpu);
        QVERIFY(!opened.isNull());
        Document *doc = frame.document();

        chooseTexture(frame, [&] {
            const QImage shown = viewImage(frame, gpu);
            QVERIFY2(difference(shown, opened) < 0.5, qPrintable(QString::number(difference(shown, opened))));
            QVERIFY(doc->images[4].isNull() && doc->images[5].isNull());
        });
        if (QTest::currentTestFailed())
            return;
        const QImage textured = viewImage(frame, gpu);
        const QImage expected = expectedToning(opened, doc->preset.tonePreset.imgName, 60,
                                               QPainter::CompositionMode_Overlay);
        QVERIFY(!expected.isNull());
        QVERIFY2(difference(textured, opened) > 3, qPrintable(QString::number(difference(textured, opened))));
        QVERIFY2(difference(textured, expected) < 3, qPrintable(QString::number(difference(textured, expected))));

        Engine::instance()->zoomIn();
        Engine::instance()->zoomOut();
        const QImage again = viewImage(frame, gpu);
        QVERIFY2(difference(again, textured) < 1, qPrintable(QString::number(difference(again, textured))));
        window->toneWidget->form().completeButton->click();
        qApp->removeEventFilter(window);
    }

    // Background removal opened over texture toning and cancelled leaves the photo,
    // its view and its history as they were; Undo and Redo then show their states.
    void fgExtractCancelOverTexture()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        Startup::installApplicationFilter(window);
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        const int entry = doc->historyPos;
        Engine::instance()->fitInView(0.99f); // as the tool leaves the view
        const QImage opened = frame.shownImage();
        chooseTexture(frame);
        if (QTest::currentTestFailed())
            return;
        window->toneWidget->form().completeButton->click();
        QTRY_COMPARE(Engine::instance()->mode(), 10);
        QTRY_COMPARE(doc->historyPos, entry + 1);
        const QImage toned = frame.shownImage();
        QVERIFY(difference(toned, opened) > 3);
        const Preset before = doc->preset;
        const QVector<Preset> history = doc->history;
        const int pos = doc->historyPos;

        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Remove background"),
                                         QStringLiteral("Remove background"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Engine::instance()->mode(), 20);
        auto *panel = qobject_cast<FgExtractWidget *>(window->toolPanel(PanelRow::FgExtract));
        QVERIFY(panel);
        panel->form().cancelButton->click();
        QVERIFY(Engine::instance()->mode() != 20);
        QVERIFY(doc->preset.isEqual(before, false, false, false));
        QCOMPARE(doc->preset.mainImg, before.mainImg);
        QCOMPARE(doc->historyPos, pos);
        QCOMPARE(doc->history.size(), history.size());
        const QImage cancelled = frame.shownImage();
        QVERIFY2(difference(cancelled, toned) < 0.5,
                 qPrintable(QStringLiteral("%1 %2x%3 %4x%5").arg(difference(cancelled, toned)).arg(cancelled.width())
                                .arg(cancelled.height()).arg(toned.width()).arg(toned.height())));

        window->form()->actionUndo->trigger();
        QCOMPARE(doc->historyPos, pos - 1);
        const QImage undone = frame.shownImage();
        QVERIFY2(difference(undone, opened) < 0.5, qPrintable(QString::number(difference(undone, opened))));
        window->form()->actionRedo->trigger();
        QCOMPARE(doc->historyPos, pos);
        const QImage redone = frame.shownImage();
        QVERIFY2(difference(redone, toned) < 0.5, qPrintable(QString::number(difference(redone, toned))));
    }

    // The colouring brush on an edited photo: the view keeps the edits while the
    // tool is open and each dab changes only the pixels under the brush.
    void coloringOnEditedPhoto_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("view at full detail") << QSize(640, 480);
        QTest::newRow("reduced view") << QSize(2600, 1950);
    }
    void coloringOnEditedPhoto()
    {
        QFETCH(QSize, size);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = onCpuView(frame);
        Engine *engine = Engine::instance();
        QVERIFY(frame.openPhoto(detailPhoto(size)));
        Document *doc = frame.document();
        const QImage opened = cpuView(frame);

        // An edit first: toning by colour, applied.
        ToneWidget *tone = window->toneWidget;
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Tone with a c"), QStringLiteral("Tone with a color"));
        if (QTest::currentTestFailed())
            return;
        QWidget *picker = tone->form().toneColor->form().colorPicker;
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() / 6, picker->height() / 2));
        tone->form().completeButton->click();
        const QImage edited = cpuView(frame);
        QVERIFY2(difference(edited, opened) > 1.5, qPrintable(QString::number(difference(edited, opened))));

        ColoringWidget *coloring = enterColoring(window);
        QVERIFY(coloring);
        const QImage entered = cpuView(frame);
        QVERIFY2(difference(entered, edited) < 1, qPrintable(QString::number(difference(entered, edited))));

        coloring->form().toneColor->setColor(rgb8{30, 60, 220});
        coloring->form().sizeSpinBox->setValue(20.0);
        coloring->form().opacitySlider->setValue(100);
        QWidget *view = window->cpuRenderer;
        const QPoint a(view->width() / 2 - 30, view->height() / 2), b(view->width() / 2 + 30, view->height() / 2);
        sendMouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton);
        for (int i = 0; i <= 10; ++i)
            sendMouse(view, QEvent::MouseMove, a + (b - a) * i / 10, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, b, Qt::NoButton);
        const QImage painted = cpuView(frame);

        // Away from the stroke the view is the edited photo, pixel for pixel.
        const double s = double(view->devicePixelRatioF());
        const QPointF origin = doc->viewRect.topLeft();
        const QPointF from = QPointF(a) * s - origin, to = QPointF(b) * s - origin;
        const double reach = doc->preset.coloringRegion.brushPreset.size * doc->scale + 3;
        auto away = [&](int x, int y) {
            const double t = std::clamp((x - from.x()) / (to.x() - from.x()), 0.0, 1.0);
            return QLineF(QPointF(x, y), from + (to - from) * t).length() > reach;
        };
        const int outside = largestDifference(painted, entered, away);
        QVERIFY2(outside <= 1, qPrintable(QString::number(outside)));
        // Under the stroke the colour is painted.
        const QColor seen = painted.pixelColor(((from + to) / 2).toPoint());
        QVERIFY2(seen.blue() > seen.red() + 20, qPrintable(QStringLiteral("%1 %2").arg(seen.red()).arg(seen.blue())));
        // The whole view made again from the painted photo shows the same picture.
        engine->moved(true);
        const QImage remade = cpuView(frame);
        const int anywhere = largestDifference(painted, remade, [](int, int) { return true; });
        QVERIFY2(anywhere <= 2, qPrintable(QString::number(anywhere)));
        coloring->form().applyButton->click();
    }

    // The colouring tool's "Reset all" can be pressed just while something is painted,
    // and takes the view and the photo back to the picture the brush started from.
    void coloringResetLink_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("photo as opened") << false;
        QTest::newRow("edited photo") << true;
    }
    void coloringResetLink()
    {
        QFETCH(bool, edited);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = onCpuView(frame);
        QVERIFY(frame.openPhoto(samplePhoto("chelsea.png")));
        if (edited)
            setExposure(50);
        ColoringWidget *coloring = enterColoring(window);
        QVERIFY(coloring);
        QWidget *link = coloring->form().resetBatton;
        QCoreApplication::processEvents();
        const QImage entered = cpuView(frame);
        const QImage enteredPhoto = ToolFrameHarness::savedRender();
        QVERIFY2(!link->isEnabled(), "pressable before anything is painted");

        coloring->form().toneColor->setColor(rgb8{30, 60, 220});
        coloring->form().opacitySlider->setValue(100);
        QWidget *view = window->cpuRenderer;
        ToolFrameHarness::drag(view, QPoint(view->width() / 2 - 30, view->height() / 2),
                               QPoint(view->width() / 2 + 30, view->height() / 2));
        QTRY_VERIFY2(link->isEnabled(), "not pressable after a stroke");
        QVERIFY(difference(cpuView(frame), entered) > 0.5);

        QTest::mouseClick(link, Qt::LeftButton);
        QTest::qWait(400);
        const double back = difference(cpuView(frame), entered);
        QVERIFY2(back < 0.5, qPrintable(QString::number(back)));
        const QImage resetPhoto = ToolFrameHarness::savedRender();
        QVERIFY2(difference(resetPhoto, enteredPhoto) < 0.5, qPrintable(QString::number(difference(resetPhoto, enteredPhoto))));
        QTRY_VERIFY2(!link->isEnabled(), "pressable after the reset");
        coloring->form().cancelButton->click();
    }

    // After Apply the view shows the photo with its sticker and no selection frame.
    void stickerApplied_data() { viewRows(); }
    void stickerApplied()
    {
        QFETCH(bool, gpu);
        const std::unique_ptr<Frame> owner = frameWithView(gpu);
        Frame &frame = *owner;
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        auto *panel = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
        QVERIFY(panel);
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        window->form()->modePanel->clickDecorButton();
        QCOMPARE(engine->mode(), 11);
        QTest::mouseClick(panel->form().addStickerButton, Qt::LeftButton);
        QListWidget *stickers = panel->form().previewStickerWidget;
        QTRY_VERIFY(stickers->count() > 0);
        QTest::mouseClick(stickers->viewport(), Qt::LeftButton, Qt::NoModifier,
                          stickers->visualItemRect(stickers->item(0)).center());
        QCOMPARE(frame.document()->preset.labelPresets.size(), 1);
        QVERIFY(engine->label()->selected());
        viewImage(frame, gpu);
        QWidget *view = gpu ? static_cast<QWidget *>(window->glWidget) : window->cpuRenderer;
        view->repaint(); // the frame is on the screen

        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 11);
        QVERIFY(!engine->label()->selected());
        viewImage(frame, gpu);
        QCoreApplication::processEvents();
        // What the screen shows of the view is what the view draws afresh.
        auto screenView = [view] {
            const QPoint at = view->mapToGlobal(QPoint(0, 0));
            return view->screen()->grabWindow(0, at.x(), at.y(), view->width(), view->height()).toImage()
                .convertToFormat(QImage::Format_RGB888);
        };
        const QImage onScreen = screenView();
        view->repaint();
        const QImage drawn = viewImage(frame, gpu).isNull() ? QImage() : screenView();
        QVERIFY2(difference(onScreen, drawn) < 0.2, qPrintable(QString::number(difference(onScreen, drawn))));
    }

    // "Close current image" leaves no histogram, camera line or zoom of the photo behind.
    void closeImageClearsReadouts()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        Startup::installApplicationFilter(window);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("camera.jpg"));
        using namespace ExifJpeg;
        const QByteArray exif = tiff({}, {shortValue(ISOSpeedRatings, 400), rational(FNumber, 28, 10),
                                          rational(FocalLength, 35, 1), rational(ExposureTime, 1, 125)});
        QVERIFY(write(path, jpeg(detailPhoto(QSize(2400, 1600)), exif)));
        HistogramWidget *histogram = window->form()->histogram;
        auto *iso = histogram->findChild<QLabel *>(QStringLiteral("label_2"));
        auto *zoom = window->form()->viewControlPanel->findChild<QAbstractSpinBox *>(QStringLiteral("zoomSpinBox"));
        QVERIFY(iso && zoom);
        // The start screen before the first photo.
        const QString startZoom = zoom->text();
        const QImage emptyHistogram = histogram->drawWidget()->grab().toImage();

        window->openImageAction(path, false);
        QVERIFY(frame.document());
        QTRY_VERIFY(histogram->frontImage() != nullptr);
        QTRY_VERIFY(!iso->isHidden());
        QVERIFY(iso->text().contains(QStringLiteral("400")));
        QVERIFY(zoom->text() != startZoom);

        window->form()->actionClose_current_image->trigger();
        QVERIFY(!frame.document());
        QCoreApplication::processEvents();
        QVERIFY(histogram->frontImage() == nullptr);
        QVERIFY(iso->isHidden());
        QCOMPARE(zoom->text(), startZoom);
        const QImage shown = histogram->drawWidget()->grab().toImage();
        QCOMPARE(shown.size(), emptyHistogram.size());
        QVERIFY2(difference(shown, emptyHistogram) < 0.5, qPrintable(QString::number(difference(shown, emptyHistogram))));
    }

    // The split view: two panes of one width showing the same part of the photo at
    // one scale, the original before and the edit after; Fit, zoom and pan move both.
    void splitViewPanes()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        QAbstractButton *split = nullptr;
        openSplitView(frame, &split);
        if (QTest::currentTestFailed())
            return;
        QWidget *beforePane = window->form()->normalViewWidget, *afterPane = window->form()->viewWidget;
        QVERIFY2(qAbs(beforePane->width() - afterPane->width()) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(beforePane->width()).arg(afterPane->width())));

        auto same = [&](const char *step) { panesAlike(frame, step); };
        // Fit: the whole photo in a pane, both panes alike.
        engine->fitInView(0.99f);
        same("fit");
        if (QTest::currentTestFailed())
            return;
        const QSize pane = afterPane->size() * afterPane->devicePixelRatioF();
        const QSize fitted = cpuView(frame).size();
        QVERIFY(fitted.width() <= pane.width() && fitted.height() <= pane.height());
        QVERIFY(fitted.width() >= pane.width() * 0.95 || fitted.height() >= pane.height() * 0.95);
        // Zoom and pan move both.
        engine->zoomIn();
        engine->zoomIn();
        same("zoom");
        if (QTest::currentTestFailed())
            return;
        engine->addPos(QPointF(60, 40), true);
        same("pan");
        if (QTest::currentTestFailed())
            return;
        // An edit: the before pane keeps the original.
        const QImage original = cpuView(frame);
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Tone with a c"), QStringLiteral("Tone with a color"));
        if (QTest::currentTestFailed())
            return;
        QWidget *picker = window->toneWidget->form().toneColor->form().colorPicker;
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() / 6, picker->height() / 2));
        window->toneWidget->form().completeButton->click();
        const QImage edited = cpuView(frame);
        QVERIFY(difference(edited, original) > 3);
        const QImage before = window->cpuRendererOrigin->image->convertToFormat(QImage::Format_RGB888);
        QVERIFY2(difference(before, original) < 1, qPrintable(QString::number(difference(before, original))));
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(!engine->splitView);
    }
    // Leaving the photo while "original" is held, on either view: the comparison ends at
    // once (the start screen or the next photo, never the held page), letting go later
    // changes nothing, and the next photo is drawn with its edits and counted by the histogram.
    void leaveWhileOriginalHeld_data()
    {
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<bool>("close");
        for (bool gpu : {false, true})
            for (bool close : {true, false})
                QTest::addRow("%s view, %s", gpu ? "gpu" : "cpu", close ? "close image" : "open another") << gpu << close;
    }
    void leaveWhileOriginalHeld()
    {
        QFETCH(bool, gpu);
        QFETCH(bool, close);
        const std::unique_ptr<Frame> owner = frameWithView(gpu);
        Frame &frame = *owner;
        MainWindow *window = frame.window();
        if (gpu)
            QVERIFY2(window->glWidget, "no GPU view under the test display");
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        auto *original = window->form()->viewControlPanel->findChild<QAbstractButton *>(QStringLiteral("normalViewButton"));
        HistogramWidget *histogram = window->form()->histogram;
        QVERIFY(original && histogram);
        QVERIFY(frame.openPhoto(samplePhoto("chelsea.png")));
        setExposure(50);
        viewImage(frame, gpu);
        QTRY_VERIFY(histogram->frontImage());
        const QImage counted = histogram->drawWidget()->grab().toImage();

        QTest::mousePress(original, Qt::LeftButton);
        QVERIFY(engine->normalView);
        if (close)
            window->form()->actionClose_current_image->trigger();
        else
            QVERIFY(frame.openPhoto(samplePhoto("coins.png")));
        QWidget *view = gpu ? static_cast<QWidget *>(window->glWidget) : window->cpuRenderer;
        QWidget *page = close ? static_cast<QWidget *>(window->startupWidget) : view;
        const auto ended = [&](const char *when) {
            QVERIFY2(!engine->normalView, when);
            QVERIFY2(window->viewLayout->currentWidget() == page, when);
            QVERIFY2(!window->originalView->image, when);
            QVERIFY2(histogram->enabled, when);
            QVERIFY2(!original->isDown(), when);
        };
        ended("the button still down");
        if (QTest::currentTestFailed())
            return;
        QTest::mouseRelease(original, Qt::LeftButton);
        QTest::qWait(400);
        ended("let go");
        if (QTest::currentTestFailed())
            return;
        if (close) {
            QVERIFY(!frame.document());
            QVERIFY(frame.openPhoto(samplePhoto("coins.png")));
            QCOMPARE(window->viewLayout->currentWidget(), view);
        }
        // The histogram counts the photo open now.
        QTRY_VERIFY(difference(histogram->drawWidget()->grab().toImage(), counted) > 1);
        // An edit of the photo open now is drawn.
        const QImage opened = viewImage(frame, gpu);
        setExposure(50);
        const QImage edited = viewImage(frame, gpu);
        QVERIFY2(difference(edited, opened) > 3, qPrintable(QString::number(difference(edited, opened))));
        engine->closeDocument();
    }
    // A tool that bakes the edits (the colouring brush) after an edit: the before pane
    // still shows the photo as opened, the picture holding "original" shows.
    void splitViewAfterBakingTool()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        QAbstractButton *split = nullptr;
        openSplitView(frame, &split);
        if (QTest::currentTestFailed())
            return;
        engine->fitInView(0.99f);
        const QImage opened = cpuView(frame);
        panesAlike(frame, "opened");

        ToneWidget *tone = window->toneWidget;
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Tone with a c"), QStringLiteral("Tone with a color"));
        if (QTest::currentTestFailed())
            return;
        QWidget *picker = tone->form().toneColor->form().colorPicker;
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() / 6, picker->height() / 2));
        tone->form().completeButton->click();

        window->form()->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QVERIFY(retouch);
        QTest::mouseClick(retouch->form().coloringButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 29);
        QVERIFY(engine->splitView);
        engine->fitInView(0.99f);
        const QImage edited = cpuView(frame);
        QVERIFY2(difference(edited, opened) > 1.5, qPrintable(QString::number(difference(edited, opened))));
        const QImage *shown = window->cpuRendererOrigin->image;
        QVERIFY(shown);
        const QImage before = shown->convertToFormat(QImage::Format_RGB888);
        QCOMPARE(before.size(), opened.size());
        QVERIFY2(difference(before, opened) < 1, qPrintable(QString::number(difference(before, opened))));

        // Holding "original" shows the same picture.
        auto *hold = window->form()->viewControlPanel->findChild<QAbstractButton *>(QStringLiteral("normalViewButton"));
        QVERIFY(hold);
        QTest::mousePress(hold, Qt::LeftButton);
        QVERIFY(engine->normalView);
        const QImage *original = window->originalView->image;
        QVERIFY(original);
        const QImage held = original->convertToFormat(QImage::Format_RGB888);
        QTest::mouseRelease(hold, Qt::LeftButton);
        QCOMPARE(held.size(), before.size());
        QVERIFY2(difference(held, before) < 1, qPrintable(QString::number(difference(held, before))));
        auto *coloring = qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring));
        QVERIFY(coloring);
        coloring->form().cancelButton->click();
    }

    // After a crop with a turn of the frame, and after Tools > Rotate image, the before
    // pane shows the same part of the photo as the after pane, and Fit fits it.
    void splitViewAfterCropAndTurn_data() { viewRows(); }
    void splitViewAfterCropAndTurn()
    {
        QFETCH(bool, gpu);
        const std::unique_ptr<Frame> owner = frameWithView(gpu);
        Frame &frame = *owner;
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        QAbstractButton *split = nullptr;
        openSplitView(frame, &split, gpu);
        if (QTest::currentTestFailed())
            return;

        QTest::mouseClick(window->form()->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        QVERIFY(page);
        QTest::mouseClick(page->cropButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 1);
        auto *crop = qobject_cast<CropWidget *>(window->toolPanel(PanelRow::Crop));
        QVERIFY(crop);
        crop->form().rotateSpinBox->setValue(10);
        QTest::mouseClick(crop->form().completeButton, Qt::LeftButton);
        QTest::qWait(400);
        QVERIFY(engine->mode() != 1);
        QVERIFY(frame.document()->preset.cropPreset.rect.width() < 1200);
        engine->fitInView(0.99f);
        panesAlike(frame, "crop");
        if (QTest::currentTestFailed())
            return;
        const QSize pane = window->form()->viewWidget->size() * window->form()->viewWidget->devicePixelRatioF();
        const QSize fitted = gpu ? frame.document()->viewRect.toRect().size() : cpuView(frame).size();
        QVERIFY(fitted.width() >= pane.width() * 0.95 || fitted.height() >= pane.height() * 0.95);

        window->form()->action90ToTheRight->trigger();
        engine->fitInView(0.99f);
        panesAlike(frame, "turn");
        QVERIFY(split->isChecked());
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(!engine->splitView);
    }
};

QTEST_MAIN(TestViewDrawingEndToEnd)
#include "tst_viewdrawinge2e.moc"
