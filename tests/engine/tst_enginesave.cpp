/*
 * Checks how the engine exports an image: the resize command it builds from the export settings,
 * the files it writes, and what it does when a save cannot be done. One picture is opened for the
 * whole run, while the full-size render comes from the test view and has a size of its own. init()
 * supplies a new render and switches resizing off before each row, and tests turn it on through
 * resizeTo(). Whether a save succeeds or is refused, the render must be released exactly once.
 */
#include "engine/engine.h"
#include "enginetestview.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

// Fixture for saving and copying. The settings under test are fields of the shared engine, so they
// last from one test to the next unless they are set again.
class TestEngineSave : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Supplies the render to be saved and counts the releases.
    EngineTestView view;
    Engine *engine = nullptr;

    // Sets all export settings together, so no row depends on values left by another.
    // Interpolation and sharpening get fixed values, and tests that need others change them after
    // this call.
    void resizeTo(int unit, float w, float h, int dpi = 300)
    {
        engine->saveResizeUnit = unit;
        engine->saveWidth = w;
        engine->saveHeight = h;
        engine->saveDpi = dpi;
        engine->saveInterpolation = 5;
        engine->saveSharpen = 50;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&view);
        // Only 40 by 30, so it cannot be mistaken for the 2000 by 1000 render that the saved files
        // are measured against.
        QImage img(40, 30, QImage::Format_RGB888);
        img.fill(Qt::gray);
        const QString path = dir.filePath(QStringLiteral("src.png"));
        QVERIFY(img.save(path));
        QCOMPARE(int(engine->open(path)), int(Engine::Opened));
    }
    void init()
    {
        view.result = QImage(2000, 1000, QImage::Format_RGB888);
        // The three channels lie at least 50 apart, so swapped planes would be far outside the
        // tolerance used when colours are compared.
        view.result.fill(QColor(200, 100, 50));
        view.hasResult = true;
        view.releases = 0;
        // No unit, meaning no resize at all; the units themselves start at 0.
        engine->saveResizeUnit = -1;
    }

    void resizeCommand_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("sharpen");
        QTest::addColumn<QString>("command");
        // Units are 0 pixels, 1 millimetres, 2 centimetres, 3 inches and 4 percent. Lengths go
        // through the resolution of 300: 10 cm over 2.54 times 300 is 1181.1, written as 1181.
        QTest::newRow("percent") << 4 << 50.f << 50 << QStringLiteral("-resize 2000,1500,100%,100%,5 -sharpen 50");
        QTest::newRow("centimetres") << 2 << 10.f << 50 << QStringLiteral("-resize 1181,1181,100%,100%,5 -sharpen 50");
        QTest::newRow("inches") << 3 << 4.f << 0 << QStringLiteral("-resize 1200,1200,100%,100%,5 -sharpen 0");
        QTest::newRow("millimetres") << 1 << 254.f << 50 << QStringLiteral("-resize 3000,3000,100%,100%,5 -sharpen 50");
        QTest::newRow("pixels") << 0 << 640.f << 50 << QStringLiteral("-resize 640,640,100%,100%,5 -sharpen 50");
        // Exactly one inch, though 2.54 has no exact float value; the result still has to be 300
        // and not 299.
        QTest::newRow("2.54 cm") << 2 << 2.54f << 0 << QStringLiteral("-resize 300,300,100%,100%,5 -sharpen 0");
        // 0.4 rounds to no pixel at all, and an empty command stands for a size that cannot be
        // made.
        QTest::newRow("below a pixel") << 0 << 0.4f << 50 << QString();
        QTest::newRow("negative") << 4 << -10.f << 50 << QString();
    }
    // The same value goes in for width and height. Only percent depends on the 4000 by 3000 size
    // passed in, so only there do the two numbers differ.
    void resizeCommand()
    {
        QFETCH(int, unit);
        QFETCH(float, value);
        QFETCH(int, sharpen);
        QFETCH(QString, command);
        resizeTo(unit, value, value);
        engine->saveSharpen = sharpen;
        QCOMPARE(engine->saveResizeCommand(QSize(4000, 3000)), command);
    }

    void resizedSaveCarriesTheResolution()
    {
        const int own = engine->currentDocument()->source.dpi;
        // If the photo had 300 dpi itself, the comparisons below could not tell the chosen
        // resolution from its own.
        QVERIFY(own != 300);
        resizeTo(2, 10.f, 5.f);
        // Sharpening is off so that it cannot shift the colours compared at the end.
        engine->saveSharpen = 0;
        const QString path = dir.filePath(QStringLiteral("out.jpg"));
        QVERIFY(engine->save(path, 90));
        QCOMPARE(view.releases, 1);
        ImageMetadata meta;
        QVERIFY(ImageReader::readFile(path, meta));
        QCOMPARE(meta.dpi, 300);
        const QImage written(path);
        // 5 cm is 590.55 pixels and becomes 591, which shows rounding to the nearest pixel instead
        // of cutting off.
        QCOMPARE(written.size(), QSize(1181, 591));

        // A later save without a resize has the photo's own resolution.
        engine->saveResizeUnit = -1;
        const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
        QVERIFY(engine->save(plain, 90));
        QVERIFY(ImageReader::readFile(plain, meta));
        QCOMPARE(meta.dpi, own);
        const QImage unscaled(plain);
        QCOMPARE(unscaled.size(), QSize(2000, 1000));
        // The planes come back in their places: the resized colour is the unscaled one.
        const QColor a = written.pixelColor(590, 295), b = unscaled.pixelColor(1000, 500);
        // Both samples are taken at the centre of their image. Up to three steps per channel are
        // allowed for what JPEG and the interpolation change.
        QVERIFY(qAbs(a.red() - b.red()) < 4 && qAbs(a.green() - b.green()) < 4 && qAbs(a.blue() - b.blue()) < 4);
    }

    void refusedSavesWriteNothing_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<float>("width");
        QTest::addColumn<int>("interpolation");
        QTest::addColumn<bool>("render");
        QTest::addColumn<QString>("log");
        // The three rows stop at different points: before there is an image, at the size check,
        // and inside the resize itself.
        QTest::newRow("no render") << -1 << 0.f << 5 << false << QStringLiteral("no full-size render");
        QTest::newRow("zero width") << 0 << 0.f << 5 << true << QStringLiteral("below one pixel");
        QTest::newRow("G'MIC error") << 0 << 100.f << 99 << true << QStringLiteral("GMIC error");
    }
    // A refusal must return false, leave no file behind and say why in the log.
    void refusedSavesWriteNothing()
    {
        QFETCH(int, unit);
        QFETCH(float, width);
        QFETCH(int, interpolation);
        QFETCH(bool, render);
        QFETCH(QString, log);
        resizeTo(unit, width, 100.f);
        engine->saveInterpolation = interpolation;
        view.hasResult = render;
        const QString path = dir.filePath(QStringLiteral("refused.jpg"));
        TestSupport::LogCapture capture;
        QVERIFY(!engine->save(path, 90));
        // All rows use this one name, so a file written by any of them would show up here.
        QVERIFY(!QFile::exists(path));
        QVERIFY(capture.contains(log));
        // The release is needed on failure too; otherwise the large render would stay in memory
        // after a refused save.
        QCOMPARE(view.releases, 1);
    }

    // Copying needs the full-size render just as saving does, so it has the same duty to release
    // it once.
    void copyToClipboard()
    {
        engine->copyImageToClipboard();
        QCOMPARE(view.releases, 1);
    }
};

QTEST_MAIN(TestEngineSave)
#include "tst_enginesave.moc"
