// test-labels: gl
#include "testsupport.h"

#include "algorithms/blur.h"
#include "render/gl/glpasses.h"
#include "render/gl/shadersource.h"
#include "render/gl/texture.h"

#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QTemporaryDir>
#include <QVector2D>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Smooth shapes and gradients with some fine detail.
QImage testPicture(int w, int h)
{
    // Rows are written through scanLine() because QImage pads each RGB888 row to a multiple of
    // four bytes. At w = 37 a row holds 111 bytes of pixels but takes 112.
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Squares of 40 pixels alternate green between 200 and 40, which gives the blur hard
            // edges to work on. Pixel (40, 0) has the sum 1 and gets 40, pixel (40, 40) has 2 and
            // gets 200.
            const bool square = (x / 40 + y / 40) % 2 == 0;
            line[x * 3] = uchar(x * 255 / w);
            line[x * 3 + 1] = uchar(square ? 200 : 40);
            // The product of sine and cosine stays within -1 to 1, so blue runs from 28 to 228 at
            // the widest and the cast to uchar can't wrap.
            line[x * 3 + 2] = uchar(128 + 100 * std::sin(x * 0.3) * std::cos(y * 0.2));
        }
    }
    return image;
}

// Mean absolute difference per colour byte, on a scale of 0 to 255. The loops take their size from
// a, so b must be at least as large, and a must not be empty or the division is by zero. Callers
// bring a smaller GPU result to the picture's size first.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    return sum / (double(x.width()) * x.height() * 3);
}

} // namespace

// Runs the blur, blend, sharpen and texture classes against a real GL context without a window.
// initTestCase() sets up the context, function table and programs once. The tests then lend f and
// the programs to short-lived pass objects, so a test that changes GL state changes it for the
// next one too.
class TestGlPasses : public QObject
{
    Q_OBJECT
private:
    // Declared ahead of the programs, so it is destroyed after them.
    QOpenGLContext context;
    QOffscreenSurface surface;
    OpenGlFunc gl;
    // Points at the table inside gl and is null until initTestCase() has resolved the functions.
    OpenGlFunc *f = nullptr;
    QOpenGLShaderProgram blurProgram, downscaleProgram, blendProgram, sharpenProgram, drawProgram, savedProgram;

    // A framebuffer holding image upright.
    std::unique_ptr<QOpenGLFramebufferObject> upload(const QImage &image)
    {
        auto fbo = std::make_unique<QOpenGLFramebufferObject>(image.size(), GL_TEXTURE_2D);
        Texture texture;
        texture.setFunctions(f);
        // QImage stores the top row first while GL counts rows from the bottom, hence the
        // mirroring. toImage() flips on reading, so the picture comes back as it went in. Nearest
        // filtering at one texel per pixel keeps the bytes exact, which the tests that compare
        // with QCOMPARE rely on.
        texture.createTexture(image.mirrored(), GL_RGB, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
        GlPass::setupOutput(f, fbo.get(), image.width(), image.height());
        drawProgram.bind();
        drawProgram.setUniformValue("tex", 0);
        drawProgram.setUniformValue("ssSize", QVector2D(0, 0));
        texture.bind(0);
        drawTexturedQuad(image.width(), image.height(), f);
        // The quad has copied the pixels into the framebuffer, so the local texture isn't needed
        // after the return.
        return fbo;
    }

    // fbo stretched to size with linear filtering, as the view presents it.
    QImage readStretched(QOpenGLFramebufferObject *fbo, const QSize &size)
    {
        QOpenGLFramebufferObject out(size, GL_TEXTURE_2D);
        GlPass::setupOutput(f, &out, size.width(), size.height());
        drawProgram.bind();
        drawProgram.setUniformValue("tex", 0);
        drawProgram.setUniformValue("ssSize", QVector2D(0, 0));
        GlPass::sampleFramebuffer(f, 0, fbo);
        drawTexturedQuad(size.width(), size.height(), f);
        // toImage() copies the pixels to main memory, so the image outlives the local framebuffer.
        return out.toImage().convertToFormat(QImage::Format_RGB888);
    }

    static QImage plain(const QColor &color, const QSize &size = QSize(16, 8))
    {
        QImage image(size, QImage::Format_RGB888);
        image.fill(color);
        return image;
    }

private slots:
    void initTestCase()
    {
        QSurfaceFormat format;
        format.setVersion(2, 0);
        // The tests need old GL features: shaders marked #version 110 and the GL_GENERATE_MIPMAP
        // parameter, which core profiles no longer have.
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        context.setFormat(format);
        QVERIFY(context.create());
        // Uses the format the context really got, which may differ from the one requested, so that
        // the two fit together in makeCurrent().
        surface.setFormat(context.format());
        surface.create();
        // The context must be current before functions are resolved and shaders compiled. If a
        // check here fails, Qt Test runs none of the test functions, so they may use f without
        // testing it.
        QVERIFY(context.makeCurrent(&surface));
        QVERIFY(gl.initializeOpenGLFunctions());
        f = gl.glFuncs;
        QVERIFY(f);
        QVERIFY(ShaderSource::buildProgram(blurProgram, "blur"));
        QVERIFY(ShaderSource::buildProgram(downscaleProgram, "downscale"));
        QVERIFY(ShaderSource::buildProgram(blendProgram, "blend"));
        QVERIFY(ShaderSource::buildProgram(sharpenProgram, "unsharpmask"));
        QVERIFY(ShaderSource::buildProgram(drawProgram, "drawtex"));
        QVERIFY(ShaderSource::buildProgram(savedProgram, "savedBlur"));
    }

    // The context stays current from initTestCase() until here, which is why no test makes it
    // current itself.
    void cleanupTestCase() { context.doneCurrent(); }

    void programBuild_data()
    {
        QTest::addColumn<QByteArray>("fragment");
        QTest::addColumn<bool>("built");
        // The message the log must contain; an empty string means the log is not checked.
        QTest::addColumn<QString>("logged");
        QTest::newRow("include once")
            << QByteArray("#version 110\n#include \"part.finc\"\nvoid main() { gl_FragColor = tint(); }\n") << true
            << QString();
        // The included text is pasted in both times, so tint() is defined twice and the GLSL
        // compiler rejects the shader.
        QTest::newRow("same include twice")
            << QByteArray("#version 110\n#include \"part.finc\"\n#include \"part.finc\"\n"
                          "void main() { gl_FragColor = tint(); }\n")
            << false << "can't compile shader: ";
        // The closing quote is absent before the line ends, so this fails while includes are being
        // resolved and logs a different message from a compile error.
        QTest::newRow("unterminated include")
            << QByteArray("#version 110\n#include \"part.finc\nvoid main() {}\n") << false
            << "include shader syntax error: ";
    }

    void programBuild()
    {
        QFETCH(QByteArray, fragment);
        QFETCH(bool, built);
        QFETCH(QString, logged);
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        // The QFile closes when the lambda returns, so the text is on disk before buildProgram()
        // reads it. A failing QVERIFY leaves only the lambda, though the test is still marked as
        // failed.
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile file(folder + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write("part.finc", "vec4 tint() { return vec4(1.0); }\n");
        write("test.frag", fragment);
        // Borrows a vertex shader from the application's resources, so the fragment source is the
        // only part that varies between rows.
        QFile vertex(ShaderSource::ResourceFolder + "blur.vert");
        QVERIFY(vertex.open(QIODevice::ReadOnly));
        write("test.vert", vertex.readAll());
        TestSupport::LogCapture log;
        QOpenGLShaderProgram program;
        QCOMPARE(ShaderSource::buildProgram(program, "test", folder), built);
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.messages().join('\n')));
        // No files called none.vert or none.frag were written to the folder, so the build must
        // report failure.
        QOpenGLShaderProgram missing;
        QVERIFY(!ShaderSource::buildProgram(missing, "none", folder));
    }

    void uploadReadsBack()
    {
        // A width of 37 gives rows of 111 bytes, not a multiple of four, so a wrong row alignment
        // in the upload would shear the picture.
        const QImage image = testPicture(37, 23);
        auto fbo = upload(image);
        QCOMPARE(fbo->toImage().convertToFormat(QImage::Format_RGB888), image);
    }

    void blurSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<float>("radius");
        QTest::addColumn<QSize>("expected");
        // The radius is halved along with the picture: 20 becomes 10, then 5, while 1000 x 600
        // becomes 500 x 300, then 250 x 150.
        QTest::newRow("r 20 halves twice") << QSize(1000, 600) << 20.0f << QSize(250, 150);
        QTest::newRow("odd sides round down") << QSize(999, 601) << 10.0f << QSize(499, 300);
        // One halving takes 5 to 2 by integer division, and the size then stays there however
        // large the radius still is.
        QTest::newRow("small stops at 2 x 2") << QSize(5, 5) << 100.0f << QSize(2, 2);
        QTest::newRow("r 8 keeps the size") << QSize(64, 48) << 8.0f << QSize(64, 48);
        // Both sides are halved together or not at all: a width of 4 also keeps the height at 100.
        QTest::newRow("4 wide is never halved") << QSize(4, 100) << 50.0f << QSize(4, 100);
    }

    void blurSize()
    {
        QFETCH(QSize, source);
        QFETCH(float, radius);
        QFETCH(QSize, expected);
        // resultSize() predicts the size without drawing; the run below must arrive at the same
        // one.
        QCOMPARE(BlurPass::resultSize(source, radius), expected);
        BlurPass pass;
        pass.setFunctions(f);
        pass.setPrograms(&blurProgram, &downscaleProgram);
        const QImage image = testPicture(source.width(), source.height());
        auto fbo = upload(image);
        QOpenGLFramebufferObject *result = pass.run(fbo.get(), radius);
        QVERIFY(result);
        // Holds even for the rows without halving: the pass hands back a framebuffer other than
        // its input.
        QVERIFY(result != fbo.get());
        QCOMPARE(result->size(), expected);
        // The source is left as it was.
        QCOMPARE(fbo->toImage().convertToFormat(QImage::Format_RGB888), image);
    }

    // The GPU blur agrees with the CPU blur of the renderer.
    void blurMatchesCpuBlur_data()
    {
        QTest::addColumn<float>("radius");
        // Largest mean difference allowed, in levels of 0 to 255.
        QTest::addColumn<double>("bound");
        QTest::newRow("no halving") << 6.0f << 2.0;
        QTest::newRow("two halvings") << 20.0f << 2.0;
        // Halved sides round down here and to nearest there; the gap grows per halving.
        QTest::newRow("three halvings") << 40.0f << 3.0;
    }

    void blurMatchesCpuBlur()
    {
        QFETCH(float, radius);
        QFETCH(double, bound);
        const QImage image = testPicture(320, 240);
        BlurPass pass;
        pass.setFunctions(f);
        pass.setPrograms(&blurProgram, &downscaleProgram);
        auto fbo = upload(image);
        // The result can be smaller than the picture. At radius 20 it is 80 x 60 for a source of
        // 320 x 240, so it is stretched back before the comparison.
        const QImage gpu = readStretched(pass.run(fbo.get(), radius), image.size());
        QImage cpu;
        blur(image, cpu, radius);
        const double mean = meanDifference(gpu, cpu);
        qInfo() << "radius" << radius << "mean difference" << mean;
        QVERIFY2(mean <= bound, qPrintable(QString::number(mean)));
        // The blur did something: far from the source.
        QVERIFY(meanDifference(gpu, image) > 5.0);
    }

    // The saved render's blur, byte for byte, on odd sides and through halvings.
    void savedBlurGivesCpuBytes_data()
    {
        QTest::addColumn<float>("radius");
        QTest::newRow("radius 0") << 0.0f;
        QTest::newRow("no halving") << 6.3f;
        QTest::newRow("two halvings") << 20.0f;
        QTest::newRow("three halvings") << 47.5f;
    }

    void savedBlurGivesCpuBytes()
    {
        QFETCH(float, radius);
        // Odd sides make every halving deal with a remainder, the case where rounding could part
        // the two blurs.
        const QImage image = testPicture(321, 203);
        BlurPass pass;
        pass.setFunctions(f);
        pass.setSavedProgram(&savedProgram);
        auto fbo = upload(image);
        QOpenGLFramebufferObject *result = pass.runAsSaved(fbo.get(), radius);
        QVERIFY(result);
        // Unlike run(), runAsSaved() returns the full size even when the radius calls for
        // halvings, so no stretching is needed before comparing bytes.
        QCOMPARE(result->size(), image.size());
        const QImage gpu = result->toImage().convertToFormat(QImage::Format_RGB888);
        QImage cpu;
        blur(image, cpu, radius);
        // worst is the largest gap in any byte and differing counts the unequal bytes. The check
        // allows a gap of 1 in at most one byte per thousand: of 321 * 203 * 3 = 195489 bytes, 195
        // may differ.
        int worst = 0, differing = 0;
        for (int y = 0; y < cpu.height(); ++y)
            for (int i = 0; i < cpu.width() * 3; ++i) {
                const int d = std::abs(int(gpu.constScanLine(y)[i]) - int(cpu.constScanLine(y)[i]));
                worst = std::max(worst, d);
                differing += d != 0;
            }
        // Float sums may land on the other side of a rounding now and then.
        QVERIFY2(worst <= 1 && differing * 1000 <= cpu.width() * cpu.height() * 3,
                 qPrintable(QStringLiteral("max %1, %2 bytes differ").arg(worst).arg(differing)));
    }

    // Halving keeps the levels: a flat picture stays flat at any radius.
    void blurKeepsFlatLevels()
    {
        const QImage image = plain(QColor(90, 160, 230), QSize(200, 120));
        BlurPass pass;
        pass.setFunctions(f);
        pass.setPrograms(&blurProgram, &downscaleProgram);
        auto fbo = upload(image);
        // Radius 60 goes through three halvings, to 30, 15 and 7.5, and the picture shrinks to 25
        // x 15. A gain or loss of brightness in the downscale would add up over them.
        const QImage out = readStretched(pass.run(fbo.get(), 60.0f), image.size());
        QVERIFY2(meanDifference(out, image) < 0.5, qPrintable(QString::number(meanDifference(out, image))));
    }

    void blend_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("0 gives the second") << 0.0f << QColor(0, 0, 200);
        QTest::newRow("1 gives the first") << 1.0f << QColor(200, 100, 0);
        // The result is first * value + second * (1 - value). Here red is 200 / 2 = 100, green 100
        // / 2 = 50 and blue 200 / 2 = 100.
        QTest::newRow("0.5 mixes") << 0.5f << QColor(100, 50, 100);
    }

    void blend()
    {
        QFETCH(float, value);
        QFETCH(QColor, expected);
        auto first = upload(plain(QColor(200, 100, 0)));
        auto second = upload(plain(QColor(0, 0, 200)));
        BlendPass pass;
        pass.setFunctions(f);
        pass.setProgram(&blendProgram);
        QOpenGLFramebufferObject *result = pass.run(first.get(), second.get(), value, QSize(16, 8));
        QVERIFY(result);
        QCOMPARE(result->size(), QSize(16, 8));
        // Both inputs are flat, so one pixel stands for all of them. The check leaves one level
        // per channel for rounding.
        const QColor got = result->toImage().pixelColor(5, 5);
        QVERIFY2(std::abs(got.red() - expected.red()) <= 1 && std::abs(got.green() - expected.green()) <= 1
                     && std::abs(got.blue() - expected.blue()) <= 1,
                 qPrintable(got.name()));
    }

    void sharpen_data()
    {
        QTest::addColumn<float>("amount");
        QTest::addColumn<float>("threshold");
        QTest::addColumn<bool>("changes");
        QTest::newRow("amount 0 is identity") << 0.0f << 0.0f << false;
        // With amount 0 the threshold must have no effect, and the output has to equal the source
        // byte for byte.
        QTest::newRow("amount 0 with a threshold") << 0.0f << 0.5f << false;
        QTest::newRow("threshold 0 sharpens") << 0.5f << 0.0f << true;
    }

    void sharpen()
    {
        QFETCH(float, amount);
        QFETCH(float, threshold);
        QFETCH(bool, changes);
        const QImage image = testPicture(64, 48);
        auto source = upload(image);
        BlurPass blurPass;
        blurPass.setFunctions(f);
        blurPass.setPrograms(&blurProgram, &downscaleProgram);
        // Radius 3 is too small for a halving, so the blurred picture has the size of the source.
        QOpenGLFramebufferObject *blurred = blurPass.run(source.get(), 3.0f);
        // This pass draws into a framebuffer the caller supplies, while the blur and blend passes
        // return one.
        QOpenGLFramebufferObject target(image.size(), GL_TEXTURE_2D);
        SharpenPass pass;
        pass.setFunctions(f);
        pass.setProgram(&sharpenProgram);
        pass.run(&target, source.get(), blurred, amount, threshold);
        const QImage out = target.toImage().convertToFormat(QImage::Format_RGB888);
        if (changes)
            QVERIFY(meanDifference(out, image) > 1.0);
        else
            QCOMPARE(out, image);
    }

    void textureBindAndFormats()
    {
        Texture texture;
        texture.setFunctions(f);
        QImage rgba(2, 1, QImage::Format_RGBA8888);
        rgba.setPixelColor(0, 0, QColor(255, 0, 0, 128));
        rgba.setPixelColor(1, 0, QColor(0, 255, 0, 255));
        // Hands over a temporary copy, so rgba is still there for the later calls.
        QVERIFY(texture.createTexture(QImage(rgba), GL_RGBA, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE));
        const GLuint first = texture.texId();
        QCOMPARE(texture.bind(3), 3);
        GLint active = 0;
        f->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        QCOMPARE(active, GL_TEXTURE3);
        uchar texels[8] = {};
        // glGetTexImage() reads the texture bound to the active unit, so this depends on bind(3)
        // having left unit 3 active.
        f->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // Half-transparent red is stored as 255 * 128 / 255 = 128. The second texel is opaque, so
        // its green stays 255.
        QCOMPARE(int(texels[0]), 128); // premultiplied
        QCOMPARE(int(texels[3]), 128);
        QCOMPARE(int(texels[5]), 255);

        QVERIFY(texture.createTexture(QImage(rgba), GL_RGB, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE));
        QVERIFY(f->glIsTexture(texture.texId()));
        // GL may give the freed name to the new texture. Only when the names differ can the old
        // one be checked for deletion.
        if (texture.texId() != first)
            QVERIFY(!f->glIsTexture(first));
        // The context is shared, so the active unit is put back to 0 for the tests that follow.
        f->glActiveTexture(GL_TEXTURE0);

        TestSupport::LogCapture log;
        QVERIFY(!texture.createTexture(QImage(rgba), GL_BGRA, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE));
        QVERIFY(log.contains("Format unsupported: "));
    }

    void textureWithoutFunctions()
    {
        Texture texture;
        TestSupport::LogCapture log;
        // setFunctions() was not called, so creation must fail with a log message instead of
        // calling through a null pointer.
        QVERIFY(!texture.createTexture(plain(Qt::red), GL_RGB, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE));
        // An exact count, so adding or removing a GL step in createTexture() means changing this
        // number.
        QCOMPARE(log.count("OpenGlFunc is null"), 7); // every step; no delete without a texture
        QVERIFY(log.contains("Can't create texture"));
        QVERIFY(!texture.isCreated());
    }

    void rawTextureMipmapFlag()
    {
        Texture texture;
        texture.setFunctions(f);
        QByteArray pixels(4 * 4, char(7));
        // The mipmap filter is chosen while the last argument is false: the flag alone must decide
        // whether GL generates mipmaps.
        texture.createTexture(GL_R8, 4, 4, GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                              GL_CLAMP_TO_EDGE, pixels.data(), false);
        // Starts at -1 so that a query that writes nothing isn't taken for the expected 0.
        GLint generate = -1;
        f->glGetTexParameteriv(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, &generate);
        QCOMPARE(generate, 0);

        // Replacing the texels keeps the name.
        const GLuint name = texture.texId();
        QByteArray other(4 * 4, char(99));
        // Only a pointer is passed, with no size, so the buffer must hold as many bytes as the
        // texture was created with, here 4 * 4 = 16.
        QVERIFY(texture.updatePixels(other.constData()));
        QCOMPARE(texture.texId(), name);
        uchar read[16] = {};
        f->glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, read);
        // Checks the last texel, which still holds 7 if the update stopped short.
        QCOMPARE(int(read[15]), 99);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included at the end,
// after the class definition.
QTEST_MAIN(TestGlPasses)
#include "tst_glpasses.moc"
