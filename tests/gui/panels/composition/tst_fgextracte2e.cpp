// Background removal used as a new user would, through the real main window under X:
// a photo of a subject on a busy background, "Remove background" from the function
// search (the Tools menu entry stays hidden), one
// object and one background stroke, Next, Next, a plain colour; Apply makes the
// composition the photo in one undo step; the object saved as a transparent PNG;
// a second run cancelled leaves the document as it was. On a shipped portrait: an own
// background from a file shows as a viewer shows it; the edge the step-3 controls show is
// what Apply and the saved object give, however soon they are pressed, and one Undo step
// when made with the mouse; the tone keeps a soft edge clean.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp ../../../imagefiles/exifjpeg.cpp
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/spinbox.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/views.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/dialogs/yesnodialog.h"
#include "core/startup.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "tools/fgextract.h"
#include "../../../imagefiles/exifjpeg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

#include <cmath>

using ToolFrameHarness::Frame;
using ToolFrameHarness::difference;

namespace {
const QRectF Subject(220, 140, 200, 200);

bool inSubject(double x, double y)
{
    const double dx = (x - Subject.center().x()) / 100.0, dy = (y - Subject.center().y()) / 100.0;
    return dx * dx + dy * dy <= 1.0;
}

// An orange disc on a blue and green checkered background.
QImage subjectPhoto()
{
    QImage photo(640, 480, QImage::Format_RGB888);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            if (inSubject(x + 0.5, y + 0.5))
                photo.setPixel(x, y, qRgb(230, 140 + (x / 5) % 2 * 10, 40));
            else
                photo.setPixel(x, y, ((x / 16) + (y / 16)) % 2 ? qRgb(30, 60, 160) : qRgb(40, 140, 60));
        }
    return photo;
}
} // namespace

class TestFgExtractEndToEnd : public QObject
{
    Q_OBJECT

    static QPoint widgetAt(const Document *doc, const QWidget *view, const QPointF &image)
    {
        const QPointF device = doc->transform.map(image);
        const double s = double(view->devicePixelRatioF());
        return QPoint(qRound(device.x() / s), qRound(device.y() / s));
    }
    static void move(QWidget *view, const QPoint &p)
    {
        QMouseEvent event(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // Types into the function search and picks the first phrase offered.
    static void search(MainWindow *window, const QString &text)
    {
        SearchWidget *search = window->searchWidget;
        QApplication::setActiveWindow(window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        QTest::keyClicks(search->lineEdit(), text);
        QAbstractItemView *popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->model()->index(0, 0).data().toString(), text);
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static void stroke(QWidget *view, const QList<QPoint> &points)
    {
        QTest::mouseMove(view, points.first());
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, points.first());
        for (const QPoint &p : points.mid(1))
            move(view, p);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, points.last());
    }

    // The shipped portrait opened on the CPU view.
    static bool openPortrait(Frame &frame)
    {
        if (Engine::useGpu())
            frame.window()->setGpuPreference(false);
        return frame.openPhoto(QImage(TestSupport::fixture(QStringLiteral("skimage/astronaut.png"))));
    }
    // "Remove background" from the search, an object stroke down the astronaut, a background
    // stroke round the picture's left, top and right, Next, Next; the panel at step 3.
    static FgExtractWidget *toStep3(MainWindow *window)
    {
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Remove background"), QStringLiteral("Remove background"));
        auto *panel = qobject_cast<FgExtractWidget *>(window->toolPanel(PanelRow::FgExtract));
        Document *doc = Engine::instance()->currentDocument();
        if (QTest::currentTestFailed() || !panel || !doc || Engine::instance()->mode() != 20)
            return nullptr;
        QWidget *view = window->cpuRenderer;
        view->update();
        QApplication::processEvents();
        const auto at = [&](double x, double y) { return ToolFrameHarness::widgetPoint(doc, QPointF(x, y), view); };
        ToolFrameHarness::drag(view, {at(250, 150), at(240, 260), at(230, 380)});
        panel->form().s1BgRadioButton->click();
        ToolFrameHarness::drag(view, {at(20, 250), at(20, 20), at(490, 20), at(490, 250)});
        QTest::mouseClick(panel->form().nextButton, Qt::LeftButton);
        QTest::mouseClick(panel->form().nextButton, Qt::LeftButton);
        return panel->currentStep() == 2 ? panel : nullptr;
    }

private slots:
    void subjectOnAPlainColour()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        QVERIFY(frame.openPhoto(subjectPhoto()));
        Document *doc = frame.document();
        const Preset opened = doc->preset;
        const int entryPos = doc->historyPos;

        QVERIFY(!form->actionForeground_extraction->isVisible());
        search(window, QStringLiteral("Remove background"));
        auto *panel = qobject_cast<FgExtractWidget *>(window->toolPanel(PanelRow::FgExtract));
        QVERIFY(panel);
        QCOMPARE(engine->mode(), 20);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QWidget *view = window->cpuRenderer;
        view->update();
        QApplication::processEvents();
        QTest::qWait(50);

        // One object stroke across the disc, one background stroke around it.
        stroke(view, {widgetAt(doc, view, {280, 240}), widgetAt(doc, view, {320, 250}), widgetAt(doc, view, {360, 240})});
        panel->form().s1BgRadioButton->click();
        QList<QPoint> ring;
        for (int i = 0; i <= 36; ++i) {
            const double a = i * M_PI / 18;
            ring << widgetAt(doc, view, Subject.center() + QPointF(150 * std::cos(a), 150 * std::sin(a)));
        }
        stroke(view, ring);
        QCOMPARE(panel->form().infoLabel->text(), QStringLiteral("Click \"Next\" and fix the shortcomings"));
        const FgExtractPreset &fg = doc->preset.fgExtractPreset;
        const float k = FgExtract::instance()->workScale;
        QCOMPARE(int(fg.mask.constScanLine(int(240 * k))[int(320 * k)]), 255);
        QCOMPARE(int(fg.mask.constScanLine(int(20 * k))[int(20 * k)]), 0);

        panel->form().nextButton->click();
        QCOMPARE(panel->currentStep(), 1);
        panel->form().nextButton->click();
        QCOMPARE(panel->currentStep(), 2);
        QCOMPARE(panel->form().nextButton->text(), QStringLiteral("Apply"));
        // The catalogue: the own-picture tile, then the eight shipped backgrounds.
        QTRY_COMPARE(panel->form().previewWidget->count(), 9);

        // A plain white-ish colour: the render shows the disc on it.
        panel->form().colorWidget->setColor(rgb8{250, 250, 250});
        emit panel->form().colorWidget->valueChanged();
        QTest::qWait(50);
        const QImage shown = frame.shownImage();
        const QPoint centre = (doc->transform.map(Subject.center()) - doc->viewRect.topLeft()).toPoint();
        const QPoint corner = (doc->transform.map(QPointF(20, 20)) - doc->viewRect.topLeft()).toPoint();
        QVERIFY(qRed(shown.pixel(centre)) > 200 && qBlue(shown.pixel(centre)) < 90);
        QCOMPARE(shown.pixel(corner), qRgb(250, 250, 250));

        // The object saved with a transparent background.
        QTemporaryDir out;
        const QString saved = out.filePath(QStringLiteral("object.png"));
        MainWindow::setSaveDialogRunner([&](QWidget *, const QString &, const QString &, const QString &, QString *) { return saved; });
        panel->form().presetButton->click();
        MainWindow::setSaveDialogRunner(nullptr);
        const QImage object(saved);
        QVERIFY(!object.isNull());
        QCOMPARE(object.size(), QSize(640, 480));
        QCOMPARE(qAlpha(object.pixel(20, 20)), 0);
        QCOMPARE(qAlpha(object.pixel(320, 240)), 255);
        QCOMPARE(engine->mode(), 20);

        // Apply: the composition is the photo, one undo step.
        panel->form().nextButton->click();
        QCOMPARE(engine->mode(), 6);
        QVERIFY(doc->preset.fgExtractUsed);
        QCOMPARE(doc->preset.mainImg.size(), QSize(640, 480));
        QCOMPARE(doc->preset.originImg.pixel(20, 20), qRgb(250, 250, 250));
        QVERIFY(qRed(doc->preset.originImg.pixel(320, 240)) > 200);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QVERIFY(engine->historyEnabled);
        form->actionUndo->trigger();
        QCOMPARE(doc->historyPos, entryPos);
        QCOMPARE(doc->preset.originImg.pixel(20, 20), opened.originImg.pixel(20, 20));
        form->actionRedo->trigger();
        QCOMPARE(doc->preset.originImg.pixel(20, 20), qRgb(250, 250, 250));

        // A second run, cancelled after a stroke, leaves the document as it was.
        const Preset before = doc->preset;
        const int beforePos = doc->historyPos;
        search(window, QStringLiteral("Replace background"));
        QCOMPARE(engine->mode(), 20);
        view->update();
        QApplication::processEvents();
        stroke(view, {widgetAt(doc, view, {100, 100}), widgetAt(doc, view, {140, 100})});
        panel->form().cancelButton->click();
        QCOMPARE(engine->mode(), 6);
        QVERIFY(doc->preset.isEqual(before, false, false, false));
        QCOMPARE(doc->preset.originImg, before.originImg);
        QCOMPARE(doc->historyPos, beforePos);
    }

    // An own background picked through the catalogue's "Load" tile: a phone JPEG whose EXIF
    // orientation turns it, and a file whose name is not ASCII. The document's background and
    // the applied photo show the picture as a viewer shows it.
    void ownBackgroundFromAFile_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("orientation"); // 0: the file as shipped
        QTest::newRow("phone JPEG turned by EXIF") << QStringLiteral("skimage/rocket.jpg") << QStringLiteral("camera.jpg") << 6;
        QTest::newRow("non-ASCII name") << QStringLiteral("skimage/coffee.png")
                                        << QString::fromUtf8("caf\xc3\xa9 \xe2\x80\x93 \xd0\xba\xd0\xbe\xd1\x84\xd0\xb5.png") << 0;
    }
    void ownBackgroundFromAFile()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(int, orientation);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(openPortrait(frame));
        Document *doc = frame.document();
        QTemporaryDir dir;
        const QString chosen = dir.filePath(name);
        QImage upright(TestSupport::fixture(fixture));
        QVERIFY(!upright.isNull());
        if (orientation) {
            const QByteArray bytes = ExifJpeg::jpeg(
                upright, ExifJpeg::tiff({ExifJpeg::shortValue(ExifJpeg::Orientation, quint16(orientation))}, {}));
            QVERIFY(ExifJpeg::write(chosen, bytes));
            QImage stored;
            QVERIFY(stored.loadFromData(bytes, "JPG"));
            upright = stored.transformed(QTransform().rotate(90)); // orientation 6: a quarter turn clockwise
        } else {
            QVERIFY(QFile::copy(TestSupport::fixture(fixture), chosen));
        }

        FgExtractWidget *panel = toStep3(window);
        QVERIFY(panel);
        panel->form().imageButton->click();
        QListWidget *list = panel->form().previewWidget;
        QVERIFY(list->isVisible());
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) { return chosen; });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
        MainWindow::setOpenDialogRunner(nullptr);
        QCOMPARE(doc->preset.fgExtractPreset.bgLoadedPath, chosen);
        QCOMPARE(doc->preset.mainImg.size(), upright.size());
        QVERIFY2(difference(doc->preset.mainImg, upright) < 1.0,
                 qPrintable(QString::number(difference(doc->preset.mainImg, upright))));
        panel->form().applyImgButton->click();

        panel->form().nextButton->click();
        QCOMPARE(Engine::instance()->mode(), 6);
        const QImage applied = doc->preset.originImg;
        QVERIFY(std::abs(double(applied.width()) / applied.height() - double(upright.width()) / upright.height()) < 0.01);
        // The top left, stroked as background, is the picture's own top left.
        const QRect corner(0, 0, applied.width() / 8, applied.height() / 8);
        const QImage expected = upright.scaled(applied.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(difference(applied.copy(corner), expected.copy(corner)) < 6,
                 qPrintable(QString::number(difference(applied.copy(corner), expected.copy(corner)))));
    }

    // The edge a Blur or Extend change shows reaches Apply and the saved object when they are
    // pressed before the change's pause has passed; compared with the same path given time.
    void edgeChangeReachesTheResultAtOnce_data()
    {
        QTest::addColumn<bool>("blur"); // else Extend
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("save"); // the object saved instead of Apply
        QTest::newRow("Blur 100, Apply") << true << 100 << false;
        QTest::newRow("Extend 40, save the object") << false << 40 << true;
    }
    void edgeChangeReachesTheResultAtOnce()
    {
        QFETCH(bool, blur);
        QFETCH(int, value);
        QFETCH(bool, save);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(openPortrait(frame));
        Document *doc = frame.document();
        QTemporaryDir out;
        const QString saved = out.filePath(QStringLiteral("object.png"));
        const auto result = [&](bool settle) {
            const int entry = doc->historyPos;
            FgExtractWidget *panel = toStep3(window);
            if (!panel)
                return QImage();
            (blur ? panel->form().s3BlurSlider : panel->form().s3ExtendSlider)->setValue(value);
            if (settle)
                QTest::qWait(700);
            QImage image;
            if (save) {
                MainWindow::setSaveDialogRunner(
                    [&](QWidget *, const QString &, const QString &, const QString &, QString *) { return saved; });
                panel->form().presetButton->click();
                MainWindow::setSaveDialogRunner(nullptr);
                image = QImage(saved);
                panel->form().cancelButton->click();
            } else {
                panel->form().nextButton->click();
                image = doc->preset.originImg;
                // Apply leaves one step.
                if (doc->historyPos != entry + 1)
                    return QImage();
                window->form()->actionUndo->trigger();
            }
            return Engine::instance()->mode() == 20 ? QImage() : image;
        };
        const QImage settled = result(true);
        const QImage atOnce = result(false);
        QVERIFY(!settled.isNull() && !atOnce.isNull());
        QCOMPARE(atOnce.size(), settled.size());
        QCOMPARE(atOnce.hasAlphaChannel(), save);
        QCOMPARE(atOnce.convertToFormat(QImage::Format_ARGB32), settled.convertToFormat(QImage::Format_ARGB32));
    }

    // "Adapting colors to the background" towards the default white over a soft, shrunk edge:
    // the tone only lightens, so no pixel of the applied photo is darker than without it.
    void toneOverASoftEdgeOnlyLightens()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(openPortrait(frame));
        Document *doc = frame.document();
        FgExtractWidget *panel = toStep3(window);
        QVERIFY(panel);
        QCOMPARE(doc->preset.fgExtractPreset.bgColor, (rgb8{255, 255, 255}));
        panel->form().s3ExtendSlider->setValue(-30);
        panel->form().s3BlurSlider->setValue(60);
        QTRY_VERIFY(!panel->blurExtendTimer().isActive());
        const QImage untoned = ToolFrameHarness::savedRender();
        panel->form().s3ToneSlider->setValue(60);
        panel->form().nextButton->click();
        QCOMPARE(Engine::instance()->mode(), 6);
        const QImage toned = doc->preset.originImg.convertToFormat(QImage::Format_RGB888);
        QCOMPARE(toned.size(), untoned.size());
        int darker = 0, worst = 0;
        for (int y = 0; y < toned.height(); ++y) {
            const uchar *t = toned.constScanLine(y), *u = untoned.constScanLine(y);
            for (int i = 0; i < 3 * toned.width(); ++i)
                if (int(u[i]) - int(t[i]) > 2) {
                    ++darker;
                    worst = std::max(worst, int(u[i]) - int(t[i]));
                }
        }
        QVERIFY2(darker == 0, qPrintable(QStringLiteral("%1 channels darker, by up to %2").arg(darker).arg(worst)));
        QVERIFY(ToolFrameHarness::difference(toned, untoned) > 1);
    }

    // A Blur change made with the mouse is one step of the history: Undo takes it back and
    // Redo brings it again, with its edge.
    void blurByMouseIsOneUndoStep()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window);
        QVERIFY(openPortrait(frame));
        Document *doc = frame.document();
        FgExtractWidget *panel = toStep3(window);
        QVERIFY(panel);
        QTest::qWait(400);
        const FgExtractPreset &fg = doc->preset.fgExtractPreset;
        const int before = fg.s3Blur;
        const QImage sharp = ToolFrameHarness::savedRender();

        // A press and release at 70 % of the slider sets it there.
        Slider *slider = panel->form().s3BlurSlider;
        const QPoint at(slider->width() * 7 / 10, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
        const int changed = slider->value();
        QVERIFY(changed > before + 20);
        QTRY_COMPARE(fg.s3Blur, changed);
        QTest::qWait(400);
        const QImage blurred = ToolFrameHarness::savedRender();
        QVERIFY(difference(blurred, sharp) > 0.05);

        window->form()->actionUndo->trigger();
        QCOMPARE(panel->currentStep(), 2);
        QCOMPARE(fg.s3Blur, before);
        QCOMPARE(slider->value(), before);
        QCOMPARE(ToolFrameHarness::savedRender(), sharp);
        window->form()->actionRedo->trigger();
        QCOMPARE(fg.s3Blur, changed);
        QCOMPARE(slider->value(), changed);
        QCOMPARE(ToolFrameHarness::savedRender(), blurred);
    }

    // Before held down while a Blur change waits for its pause: the new edge reaches the
    // edited photo, which the release shows, and is one step of the history.
    void blurWhileTheOriginalIsHeld()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(openPortrait(frame));
        Document *doc = frame.document();
        FgExtractWidget *panel = toStep3(window);
        QVERIFY(panel);
        QTest::qWait(400);
        const int entryPos = doc->historyPos;
        const QImage sharp = ToolFrameHarness::savedRender();
        panel->form().s3BlurSlider->setValue(60);
        QVERIFY(panel->blurExtendTimer().isActive());
        auto *before = window->form()->viewControlPanel->findChild<QPushButton *>(QStringLiteral("normalViewButton"));
        QVERIFY(before);
        QTest::mousePress(before, Qt::LeftButton);
        QTRY_VERIFY(!panel->blurExtendTimer().isActive());
        QTest::mouseRelease(before, Qt::LeftButton);
        QVERIFY(!Engine::instance()->normalView);
        QCOMPARE(Engine::instance()->mode(), 20);
        QCOMPARE(doc->preset.fgExtractPreset.s3Blur, 60);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QVERIFY(doc->history.at(doc->historyPos).isEqual(doc->preset, false, false, false));
        QTest::qWait(400);
        QVERIFY(difference(ToolFrameHarness::savedRender(), sharp) > 0.05);
    }
};

QTEST_MAIN(TestFgExtractEndToEnd)
#include "tst_fgextracte2e.moc"
