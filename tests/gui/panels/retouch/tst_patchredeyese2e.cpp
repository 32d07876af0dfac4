// test-labels: gl
// The patch tool and red-eye removal used as a new user would, through the real
// main window: a scratch lassoed and covered by dragging its copy onto clean
// texture, a red pupil clicked dark; Apply leaves one undo step, Cancel leaves the
// lists and the history as they were.
// test-sources: ../../../support/toolframeharness.cpp
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/retouch/patchwidget.h"
#include "gui/panels/retouch/redeyeswidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/buttons.h"
#include "render/cpu/cpurenderer.h"
#include "toolframeharness.h"

#include <QAction>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using ToolFrameHarness::Frame;

namespace {

// Positions in image pixels of the 640x480 photo. Scratch and Clean share a row 220 pixels apart,
// so the copy is dragged straight to the right. The pupil lies about 144 pixels from Scratch and
// 128 from Clean, outside a lasso of radius 45 around either.
const QPointF Scratch(200, 240);
const QPointF Clean(420, 240);
const QPointF Pupil(320, 160);

QImage scratchedPhoto()
{
    QImage photo(640, 480, QImage::Format_RGB888);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            // The product of the waves stays within -12..12, so v runs from 128 to 152. At 128 the
            // pixel is (128, 118, 103), whose qGray is 119: undamaged texture thus stays above the
            // limit of 100 that the checks use, while the scratch has grey 20.
            const int v = 140 + int(12 * std::sin(x * 0.3) * std::cos(y * 0.25));
            photo.setPixel(x, y, qRgb(v, v - 10, v - 25));
        }
    QPainter painter(&photo);
    painter.setPen(QPen(QColor(20, 20, 20), 5));
    // The line runs from (170, 220) to (230, 260), so its ends are about 36 pixels from Scratch.
    painter.drawLine(Scratch - QPointF(30, 20), Scratch + QPointF(30, 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(Pupil, 10, 10);
    return photo;
}

} // namespace

// Both tests drive a real main window with synthetic mouse input and judge the outcome twice: by
// the preset lists and the history, and by the pixels of the shown image. Each builds its own
// frame and writes scratch.png anew into the shared temporary directory. The CPU renderer is
// chosen before the photo is opened, because the mouse events go to that renderer's widget.
class TestPatchRedEyesEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Takes the photo through a PNG file and the window's own open action. While that runs, the
    // runner answers No to a YesNoDialog; it is removed again before returning. A failed save or a
    // missing document gives false, so callers must check the result before they use the document.
    bool openPhoto(Frame &frame)
    {
        const QString path = dir.filePath(QStringLiteral("scratch.png"));
        if (!scratchedPhoto().save(path))
            return false;
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        frame.window()->openImageAction(path, false);
        YesNoDialog::setRunner(nullptr);
        return frame.document() != nullptr;
    }
    // Converts an image point to a pixel of frame.shownImage(): the transform gives a position in
    // the view, and the corner of viewRect is taken off because the shown image starts there.
    static QPoint shown(const Document *doc, const QPointF &image)
    {
        return (doc->transform.map(image) - doc->viewRect.topLeft()).toPoint();
    }
    // Converts an image point to the logical coordinates that mouse events use. The transform
    // yields device pixels, hence the division: with a pixel ratio of 2, device x 300 becomes
    // widget x 150. Unlike shown(), it takes off no viewRect corner, so the two results are not
    // interchangeable.
    static QPoint widgetAt(const Document *doc, const QWidget *view, const QPointF &image)
    {
        const QPointF device = doc->transform.map(image);
        const double s = double(view->devicePixelRatioF());
        return QPoint(qRound(device.x() / s), qRound(device.y() / s));
    }
    // QTest::mouseMove takes no button argument, so a drag needs an event built by hand that
    // carries the held buttons. sendEvent delivers it before returning, which keeps the moves in
    // order between press and release.
    static void move(QWidget *view, const QPoint &p, Qt::MouseButtons buttons)
    {
        QMouseEvent event(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // A round lasso of radius (widget pixels) around centre, then its copy dragged by offset.
    static void lassoAndDrag(QWidget *view, const QPoint &centre, int radius, const QPoint &offset)
    {
        QTest::mouseMove(view, centre + QPoint(radius, 0));
        QTest::qWait(30);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre + QPoint(radius, 0));
        // Steps of 15 degrees: i = 6 is a quarter turn, at (0, radius) from the centre. Angles 0
        // and 360 are left out because the press and the release already sit on that point and
        // close the loop.
        for (int i = 1; i < 24; ++i) {
            const double a = i * M_PI / 12;
            move(view, centre + QPoint(qRound(radius * std::cos(a)), qRound(radius * std::sin(a))), Qt::LeftButton);
        }
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centre + QPoint(radius, 0));
        QTest::qWait(30);
        // The second press falls inside the closed lasso, which is what takes hold of the copy
        // instead of drawing a new outline. The last move already reaches the full offset, so the
        // release happens where the copy lies.
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, centre);
        move(view, centre + offset / 2, Qt::LeftButton);
        move(view, centre + offset, Qt::LeftButton);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, centre + offset);
        QTest::qWait(400); // the history takes the step once the mouse rests
    }
    // Smallest grey value in a square of side 2 * radius + 1, so radius 3 looks at 49 pixels.
    // Pixels outside the image are skipped; if none is inside, the result is 255, which would
    // satisfy a "brighter than" check. The "darker than 60" check at the same point beforehand
    // rules that out.
    static int darkest(const QImage &image, const QPoint &around, int radius)
    {
        int v = 255;
        for (int y = -radius; y <= radius; ++y)
            for (int x = -radius; x <= radius; ++x)
                if (image.rect().contains(around + QPoint(x, y)))
                    v = qMin(v, qGray(image.pixel(around + QPoint(x, y))));
        return v;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void patchCoversAScratch()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        QVERIFY(openPhoto(frame));
        Document *doc = frame.document();
        QWidget *view = window->cpuRenderer;
        const double scale = doc->scale;
        QVERIFY(darkest(frame.shownImage(), shown(doc, Scratch), 3) < 60);

        form->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QVERIFY(retouch);
        QVERIFY(retouch->form().patchButton->isEnabled());
        QVERIFY(form->actionPatch->isEnabled());
        QTest::mouseClick(retouch->form().patchButton, Qt::LeftButton);
        auto *panel = qobject_cast<PatchWidget *>(window->toolPanel(PanelRow::Patch));
        QVERIFY(panel);
        QCOMPARE(engine->mode(), 27);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        // Taken after the tool has opened, so the later history checks count only what happens
        // inside it.
        const int activation = doc->historyPos;

        const QPoint centre = widgetAt(doc, view, Scratch);
        const QPoint offset = widgetAt(doc, view, Clean) - centre;
        // 45 image pixels converted to widget pixels: at scale 0.5 and pixel ratio 2 that is
        // 11.25, rounded to 11. The radius must exceed the scratch's reach of about 36 image
        // pixels, or its ends would stay outside the patch.
        lassoAndDrag(view, centre, qRound(45 * scale / view->devicePixelRatioF()), offset);
        QCOMPARE(doc->preset.patchPreset.size(), 1);
        const QImage patched = frame.shownImage();
        QVERIFY2(darkest(patched, shown(doc, Scratch), 3) > 100,
                 qPrintable(QString::number(darkest(patched, shown(doc, Scratch), 3))));

        // Apply: one undo step; Undo brings the scratch back.
        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(window->controlLayout->currentWidget(), retouch);
        QCOMPARE(doc->historyPos, activation + 1);
        // historyPos is an index, so with nothing left to redo the size is one more than the
        // position: activation + 1 goes with activation + 2 entries.
        QCOMPARE(doc->history.size(), activation + 2);
        form->actionUndo->trigger();
        QVERIFY(doc->preset.patchPreset.isEmpty());
        QVERIFY(darkest(frame.shownImage(), shown(doc, Scratch), 3) < 60);
        form->actionRedo->trigger();
        QCOMPARE(doc->preset.patchPreset.size(), 1);

        // Through the menu again: a second patch, then Cancel.
        form->actionPatch->trigger();
        QCOMPARE(engine->mode(), 27);
        // Read after the tool is entered again; Cancel has to return to exactly this position and
        // size.
        const int reopened = doc->historyPos;
        const int historySize = doc->history.size();
        lassoAndDrag(view, widgetAt(doc, view, QPointF(300, 380)), 20, QPoint(60, 0));
        QCOMPARE(doc->preset.patchPreset.size(), 2);
        panel->form().cancelButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(doc->preset.patchPreset.size(), 1);
        QCOMPARE(doc->historyPos, reopened);
        QCOMPARE(doc->history.size(), historySize);
        // The list alone would not show a stale picture: the first, applied patch must still cover
        // the scratch on screen after the second is dropped.
        QVERIFY(darkest(frame.shownImage(), shown(doc, Scratch), 3) > 100);
    }

    void redEyeClickDarkensThePupil()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        QVERIFY(openPhoto(frame));
        Document *doc = frame.document();
        QWidget *view = window->cpuRenderer;
        // Maps the pupil anew on each call, so the sample follows the current transform and view.
        auto red = [&frame, doc] { return qRed(frame.shownImage().pixel(shown(doc, Pupil))); };
        const int before = red();
        QVERIFY(before > 180);

        form->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QVERIFY(retouch->form().redEyesButton->isEnabled());
        QTest::mouseClick(retouch->form().redEyesButton, Qt::LeftButton);
        auto *panel = qobject_cast<RedEyesWidget *>(window->toolPanel(PanelRow::RedEyes));
        QVERIFY(panel);
        QCOMPARE(engine->mode(), 18);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        // The system cursor is hidden over the view while the tool is active; the last check of
        // this test expects the arrow back after Cancel.
        QCOMPARE(view->cursor().shape(), Qt::BlankCursor);
        const int activation = doc->historyPos;

        const QPoint at = widgetAt(doc, view, Pupil);
        QTest::mouseMove(view, at);
        QTest::qWait(30); // the overlay paints and the tool learns its view
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(400);
        QCOMPARE(doc->preset.redEyesPreset.regions.size(), 1);
        const int after = red();
        // The pupil is painted with red 220, so a drop of more than 60 means ending below 160.
        QVERIFY2(after < before - 60, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));

        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(doc->historyPos, activation + 1);
        QCOMPARE(doc->history.size(), activation + 2);

        // Its menu entry is hidden: the chooser's button opens it again.
        QVERIFY(!form->actionRed_eyes_correction->isVisible());
        QTest::mouseClick(retouch->form().redEyesButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 18);
        const int reopened = doc->historyPos;
        const int historySize = doc->history.size();
        QTest::mouseMove(view, at + QPoint(40, 40));
        QTest::qWait(30);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at + QPoint(40, 40));
        QTest::qWait(400);
        QCOMPARE(doc->preset.redEyesPreset.regions.size(), 2);
        // A zoom of the user's own stays when the tool closes.
        const float entered = doc->scale;
        engine->zoomIn();
        const float zoomed = doc->scale;
        QVERIFY(zoomed > entered);
        panel->form().cancelButton->click();
        // Cancel takes back the second region and its history entry, but not the zoom. The
        // comparison is exact because the scale must not be touched at all.
        QCOMPARE(doc->scale, zoomed);
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(doc->preset.redEyesPreset.regions.size(), 1);
        QCOMPARE(doc->historyPos, reopened);
        QCOMPARE(doc->history.size(), historySize);
        QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(TestPatchRedEyesEndToEnd)
#include "tst_patchredeyese2e.moc"
