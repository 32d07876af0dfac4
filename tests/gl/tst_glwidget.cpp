// test-labels: gl
#include "testsupport.h"

#include "algorithms/geometry.h"
#include "fakeviewhost.h"
#include "render/gl/glwidget.h"
#include "render/gl/glwidgetchecker.h"
#include "render/gl/gpublacklist.h"

#include <QOffscreenSurface>
#include <QOpenGLFramebufferObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtTest>

#include <random>

namespace {

// Asks a throwaway context on an offscreen surface for its renderer name, so a test can decide to
// skip before any widget exists. An empty result means that no context could be created or made
// current; the caller's llvmpipe check then fails and the test is skipped.
QString currentRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return QString();
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return QString();
    const QString renderer = QString::fromLatin1(
        reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER)));
    context.doneCurrent();
    return renderer;
}

// The fixed seed gives the same picture on every run. Since neighbouring pixels are unrelated, a
// tile drawn one pixel off or in the wrong place breaks an exact comparison.
QImage noisePicture(int w, int h)
{
    std::minstd_rand random(7);
    QImage image(w, h, QImage::Format_RGB888);
    // Rows are filled through scanLine because QImage aligns each to four bytes: at w = 250 a row
    // has 750 pixel bytes but takes 752.
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 3; ++i)
            image.scanLine(y)[i] = uchar(random() & 0xff);
    return image;
}

// The variable belongs to the whole process and outlives the test function that sets it, which is
// why cleanup() clears it.
void forceGl(bool on)
{
    if (on)
        qputenv(GpuAcceptance::ForceSwitch, "1");
    else
        qunsetenv(GpuAcceptance::ForceSwitch);
}

// Reaches the view's protected state.
class ViewUnderTest : public GLWidget
{
public:
    using GLWidget::curvesTexture;
    using GLWidget::lensFbo;
    using GLWidget::preset;
};

} // namespace

// Most tests follow one path: force GL, set up the host, build a view, hand it a picture, request
// a render and compare the grabbed framebuffer with known pixels.
class TestGlWidget : public QObject
{
    Q_OBJECT
private:
    // One host serves all test functions, so what a test changes in its state or scale has to be
    // put back for the next one.
    FakeViewHost host;

    // A supported view of the given size, shown and initialised.
    std::unique_ptr<ViewUnderTest> makeView(const QSize &size, bool origin = false)
    {
        auto view = std::make_unique<ViewUnderTest>();
        // Mode, host and size are set before show(), because showing the view can already
        // initialise and paint it.
        view->originView = origin;
        view->setHost(&host);
        view->resize(size);
        view->show();
        // A window that never gets exposed yields null, so callers verify the pointer before they
        // use it.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        view->grabFramebuffer(); // runs initializeGL at the latest here
        return view;
    }

private slots:
    // Qt Test runs this after each test function and data row, failed ones included, so a forced
    // switch can't leak into a test that expects a refusal.
    void cleanup() { forceGl(false); }

    void probeRefusesSoftwareRenderer()
    {
        const QString renderer = currentRenderer();
        if (!renderer.contains("llvmpipe"))
            QSKIP("not running on the software rasteriser");
        // Clears the switch even if the environment the test was started from had set it.
        forceGl(false);
        {
            GLWidgetChecker checker;
            checker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&checker));
            // Grabbing forces the GL initialisation, so the support verdict exists when it is
            // read.
            checker.grabFramebuffer();
            QVERIFY(!checker.isSupported());
        }
        {
            auto view = makeView(QSize(64, 64));
            QVERIFY(view);
            QVERIFY(!view->isGpuSupported());
        }
        forceGl(true);
        // Capturing starts after the refused probes are gone, so the switch name found in the log
        // comes from this last, accepted probe.
        TestSupport::LogCapture log;
        GLWidgetChecker checker;
        checker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&checker));
        checker.grabFramebuffer();
        QVERIFY(checker.isSupported());
        QVERIFY(log.contains(GpuAcceptance::ForceSwitch));
    }

    void tilesReadBack()
    {
        forceGl(true);
        const QImage image = noisePicture(250, 130);
        host.imageSize = image.size();
        auto view = makeView(image.size());
        QVERIFY(view);
        QVERIFY(view->isGpuSupported());
        // With at least 1024 available, the limit of 100 set below is what decides the tile size.
        QVERIFY(view->maxTextureSize() >= 1024);
        // The limit comes before setImage(), so that the picture is cut with it: 250 x 130 gives
        // three columns and two rows, the last ones 50 wide and 30 high.
        view->setTileSizeLimit(100);
        view->setImage(image);
        // The order runs down a column before moving right. A QRect made from two points includes
        // the second one, so neighbours share the coordinate 100 and width() would say 101; read
        // these as corner pairs.
        const QVector<QRect> expected = {
            QRect(QPoint(0, 0), QPoint(100, 100)),   QRect(QPoint(0, 100), QPoint(100, 130)),
            QRect(QPoint(100, 0), QPoint(200, 100)), QRect(QPoint(100, 100), QPoint(200, 130)),
            QRect(QPoint(200, 0), QPoint(250, 100)), QRect(QPoint(200, 100), QPoint(250, 130)),
        };
        QCOMPARE(view->tileRects(), expected);
        view->requestRender();
        const QImage shown = view->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
        QCOMPARE(shown.size(), image.size());
        // The view is as large as the picture, so pixels map one to one and the comparison can be
        // exact.
        QCOMPARE(shown, image);
        // A paint without a new render presents the same picture.
        QCOMPARE(view->grabFramebuffer().convertToFormat(QImage::Format_RGB888), image);
    }

    // Zoomed in, neighbouring tiles meet without a line of the border colour.
    void tileSeamsZoomedIn()
    {
        forceGl(true);
        QImage image(150, 60, QImage::Format_RGB888);
        image.fill(QColor(200, 180, 160));
        host.imageSize = image.size();
        // At scale 2 the 150 x 60 picture fills the 300 x 120 view, and the tile edge at picture x
        // = 100 lands on view x = 200. The loop below checks ten columns on each side of it.
        host.viewScale = 2.0f;
        auto view = makeView(QSize(300, 120));
        QVERIFY(view && view->isGpuSupported());
        view->setTileSizeLimit(100);
        view->setImage(image);
        QCOMPARE(view->tileRects().size(), 2);
        view->requestRender();
        const QImage shown = view->grabFramebuffer();
        // Put back before the pixel checks, because a failing QCOMPARE leaves the function at once
        // and the next tests would run at scale 2.
        host.viewScale = 1.0f;
        for (int x = 190; x < 210; ++x)
            QCOMPARE(shown.pixelColor(x, 60), QColor(200, 180, 160));
    }

    // In this mode setImage() yields no tiles and the picture comes from setOriginalImage(). The
    // exact match at the end also shows that the blur in the host's state is ignored.
    void uneditedView()
    {
        forceGl(true);
        const QImage image = noisePicture(64, 48);
        host.imageSize = image.size();
        host.state.blur.value = 300; // not applied to the unedited picture
        auto view = makeView(image.size(), true);
        QVERIFY(view && view->isGpuSupported());
        view->setImage(image);
        QVERIFY(view->tileRects().isEmpty());
        view->setOriginalImage(image);
        QCOMPARE(view->originalTileRectangles().size(), 1);
        // Renders on every paint, without a request.
        QCOMPARE(view->grabFramebuffer().convertToFormat(QImage::Format_RGB888), image);
        host.state = Preset();
    }

    // A null picture leaves no tiles, so the middle pixel of the 40 x 30 view shows the background
    // colour alone.
    void nullImageShowsBackground()
    {
        forceGl(true);
        host.imageSize = QSize(40, 30);
        auto view = makeView(QSize(40, 30));
        QVERIFY(view && view->isGpuSupported());
        view->setBackgroundColor(QColor(10, 200, 30));
        view->setImage(QImage());
        QVERIFY(view->tileRects().isEmpty());
        view->requestRender();
        QCOMPARE(view->grabFramebuffer().pixelColor(20, 15), QColor(10, 200, 30));
    }

    void blurEffectAndSharpen()
    {
        forceGl(true);
        const QImage image = noisePicture(120, 90);
        host.imageSize = image.size();
        auto view = makeView(image.size());
        QVERIFY(view && view->isGpuSupported());
        view->setImage(image);
        host.state.blur.value = 300; // radius (120 + 90) / 5000 x 300 x 300 / 500 = 7.56
        view->requestRender();
        const QImage blurred = view->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
        // The parameters are read after the grab, once the render has derived them from the host's
        // state.
        QVERIFY(qAbs(view->renderParams().blurRadius - 7.56f) < 1e-4f);
        // Both sides are RGB888 here; QImage treats different formats as unequal, so without the
        // conversion this would pass whatever the pixels.
        QVERIFY(blurred != image);
        host.state.blur.value = 0;
        // Set explicitly so that the exact match below doesn't depend on the default sharpening
        // amount.
        host.state.unsharpMask.amount = 0.0f;
        view->requestRender();
        QCOMPARE(view->grabFramebuffer().convertToFormat(QImage::Format_RGB888), image);
        host.state.unsharpMask.amount = 80.0f;
        view->requestRender();
        QVERIFY(view->grabFramebuffer().convertToFormat(QImage::Format_RGB888) != image);
        host.state = Preset();
    }

    // The curves table keeps its texture and is uploaded again only when it changes.
    void curvesTextureMadeOnce()
    {
        forceGl(true);
        host.imageSize = QSize(32, 32);
        auto view = makeView(QSize(32, 32));
        QVERIFY(view && view->isGpuSupported());
        view->setImage(noisePicture(32, 32));
        view->requestRender();
        view->grabFramebuffer();
        QVERIFY(view->curvesTexture.isCreated());
        // Keeping the GL name lets the check after the second render tell a refilled texture from
        // a newly created one.
        const GLuint name = view->curvesTexture.texId();

        // Two points, 0 to 255 and 255 to 0, invert the red channel.
        host.state.curvePreset.r = {QPointF(0, 255), QPointF(255, 0)};
        view->requestRender();
        view->grabFramebuffer();
        QCOMPARE(view->curvesTexture.texId(), name);
        // Reading the texture back needs the view's own context to be current.
        view->makeCurrent();
        QByteArray texels(4 * 256, 0);
        QOpenGLContext::currentContext()->functions()->glBindTexture(GL_TEXTURE_2D, name);
        // glGetTexImage is desktop GL and absent from QOpenGLFunctions, hence the versioned
        // functions. One byte per texel in rows of 256 leaves no padding, so level i of the red
        // row is at 256 + i.
        QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_2_0>()->glGetTexImage(
            GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        view->doneCurrent();
        QCOMPARE(quint8(texels[256]), quint8(255)); // red row, inverted
        QCOMPARE(quint8(texels[256 + 255]), quint8(0));
        QCOMPARE(quint8(texels[10]), quint8(10)); // master row, identity
        host.state = Preset();
    }

    // The lens correction is a pass of its own at the photo's pixels, made only while a
    // distortion is set, kept between renders, and giving the saved render's levels
    // (within one: the two compute the lens curve in different ways).
    void lensPassOnlyWithDistortion()
    {
        forceGl(true);
        // Ramps under a checkerboard: a sample one pixel off changes it by up to 200.
        QImage image(250, 130, QImage::Format_RGB888);
        // Red follows x, green follows y, and blue alternates between 0 and 200 in squares of ten
        // pixels. qRgb keeps the low eight bits, so green starts again at 0 from y = 128.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x, 2 * y, (x / 10 + y / 10) % 2 * 200));
        host.imageSize = image.size();
        auto view = makeView(image.size());
        QVERIFY(view && view->isGpuSupported());
        view->setImage(image);
        view->requestRender();
        QCOMPARE(view->grabFramebuffer().convertToFormat(QImage::Format_RGB888), image);
        QVERIFY(!view->lensFbo);

        host.state.geometryPreset.constrainCrop = false;
        // One value of each sign, so the curve is checked in both directions against the
        // processor's Geometry result.
        for (int distortion : {-40, 65}) {
            host.state.geometryPreset.distortion = distortion;
            view->requestRender();
            const QImage shown = view->grabFramebuffer().convertToFormat(QImage::Format_RGB888);
            QVERIFY(view->lensFbo);
            Geometry cpu;
            QImage saved;
            cpu.computeOne(image, saved, host.state.geometryPreset);
            QCOMPARE(shown.size(), saved.size());
            for (int y = 0; y < saved.height(); ++y) {
                const uchar *a = shown.constScanLine(y), *b = saved.constScanLine(y);
                for (int i = 0; i < saved.width() * 3; ++i)
                    QVERIFY2(std::abs(a[i] - b[i]) <= 1,
                             qPrintable(QStringLiteral("distortion %1: %2 against %3 at (%4, %5)")
                                            .arg(distortion).arg(a[i]).arg(b[i]).arg(i / 3).arg(y)));
            }
        }
        // Only compared, never dereferenced: the same address after an exposure change shows that
        // the pass was kept.
        QOpenGLFramebufferObject *const pass = view->lensFbo;
        host.state.exposure.value = 30;
        view->requestRender();
        view->grabFramebuffer();
        QCOMPARE(view->lensFbo, pass);

        host.state.geometryPreset.distortion = 0;
        view->requestRender();
        view->grabFramebuffer();
        QVERIFY(!view->lensFbo);
        host.state = Preset();
    }

    // An edited view must pass presses on to the host and an unedited one must not, while both
    // report the double click.
    void input_data()
    {
        QTest::addColumn<bool>("origin");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("doubleClicks");
        QTest::newRow("edited view") << false << 1 << 1;
        QTest::newRow("unedited view") << true << 0 << 1;
    }

    void input()
    {
        QFETCH(bool, origin);
        QFETCH(int, presses);
        QFETCH(int, doubleClicks);
        forceGl(true);
        // The host is shared between the rows, so its counters start from zero each time.
        host.presses = host.doubleClicks = 0;
        auto view = makeView(QSize(50, 50), origin);
        QVERIFY(view);
        QTest::mousePress(view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseDClick(view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        // A lower bound, as the simulated double click may bring presses of its own; the next line
        // still demands exactly none for the unedited view.
        QCOMPARE(host.presses >= presses, true);
        QCOMPARE(host.presses == 0, presses == 0);
        QCOMPARE(host.doubleClicks, doubleClicks);
    }
};

// Supplies the application object that widgets need. The moc include follows because a Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestGlWidget)
#include "tst_glwidget.moc"
