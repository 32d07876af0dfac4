// A retouched photo opened again as a user would, through the real main window
// with the GPU view: spot removal, a healing stroke, a radial filter and a red-eye
// fix come back from the saved edits, and the GPU view looks like the CPU view.
// Set TESSALY_SCREENSHOT_DIR to keep the screenshot pair.
// test-labels: gl
// test-sources: ../support/toolframeharness.cpp
#include "colorpassfixture.h"
#include "../render/renderfixture.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "render/cpu/cpurenderer.h"
#include "toolframeharness.h"

#include <QDir>
#include <QStackedLayout>

using namespace ColorPassFixture;
using ToolFrameHarness::Frame;
using ToolFrameHarness::gpuView;

namespace {
void keep(const QImage &image, const char *name)
{
    const QString dir = qEnvironmentVariable("TESSALY_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

QImage healedPixels(const QSize &size)
{
    QImage img(size, QImage::Format_RGB888);
    img.fill(QColor(150, 140, 120));
    return img;
}
}

class TestGlRetouchEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ToolFrameHarness::forceGpuView(); }

    void retouchedPhotoOpensAlike()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("grid.png"));
        const QImage original = gridPicture();
        QVERIFY(original.save(photo));

        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        window->resize(1700, 950);
        QVERIFY2(window->glWidget, "no GPU view under the test display");
        Engine *engine = Engine::instance();
        struct Reset { ~Reset() { YesNoDialog::setRunner(nullptr); } } reset;

        // An earlier session: a spot, a healing stroke, a radial filter and a red eye.
        window->openImageAction(photo, false);
        Document *doc = frame.document();
        QVERIFY(doc);
        Preset &p = doc->preset;
        p.spotRemovalPreset = {RenderFixture::brushRegion(QPointF(60, 60), QPointF(61, 61), 14, QPointF(120, 100))};
        RegionPreset heal = RenderFixture::brushRegion(QPointF(150, 40), QPointF(220, 50), 10);
        heal.heal = healedPixels(heal.mask.size());
        p.healingBrushPreset = {heal};
        RegionPreset radial;
        radial.temp = p.temp;
        radial.exposure = p.exposure;
        for (int i = 0; i < PartExpPreset::RangeCount; ++i)
            radial.partExp[i] = p.partExp[i];
        radial.ellipse = QRectF(40, 120, 160, 120);
        radial.exposure.value = -40;
        p.radialPreset = {radial};
        QImage pupil(40, 40, QImage::Format_Grayscale8);
        pupil.fill(255);
        p.redEyesPreset.regions = {RedEyesRegion{pupil, QPointF(228, 24)}};
        p.updateTables();
        engine->compute();
        engine->addToHistory();
        QVERIFY(frame.openPhoto());
        QVERIFY(engine->canRestored(photo));

        // Continue editing: the photo opens with its retouching, in the GPU view.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_yesButton_clicked(); });
        window->openImageAction(photo, false);
        doc = frame.document();
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        QCOMPARE(doc->preset.spotRemovalPreset.size(), 1);
        QCOMPARE(doc->preset.healingBrushPreset.size(), 1);
        QCOMPARE(doc->preset.radialPreset.size(), 1);
        QCOMPARE(doc->preset.redEyesPreset.regions.size(), 1);
        QCOMPARE(doc->scale, 1.0f);
        const QImage gpu = gpuView(window);
        QCOMPARE(gpu.size(), original.size());

        // The same state in the CPU view.
        window->setGpuPreference(false);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->cpuRenderer));
        engine->compute();
        const QImage cpu = frame.shownImage();
        QCOMPARE(cpu.size(), original.size());
        keep(gpu, "gpu-view");
        keep(cpu, "cpu-view");

        // The retouching shows: the spot took the pixels of its source, the
        // healing stroke its healed colour.
        const QRect spotArea = doc->preset.spotRemovalPreset.first().bound.boundingRect().toRect();
        const QRect healArea = doc->preset.healingBrushPreset.first().bound.boundingRect().toRect();
        const QRect eyeArea(208, 4, 40, 40);
        QVERIFY(compareIn(gpu, original, {spotArea.adjusted(6, 6, -6, -6)}).worst() > 20);
        const QRect healCore(healArea.center() - QPoint(3, 3), QSize(7, 7));
        QVERIFY(compareIn(gpu, original, {healCore}).worst() > 20);
        int spread = 0;
        for (int y = healCore.top(); y <= healCore.bottom(); ++y)
            for (int x = healCore.left(); x <= healCore.right(); ++x)
                spread = std::max(spread, std::abs(qRed(gpu.pixel(x, y)) - qRed(gpu.pixel(healCore.center()))));
        QVERIFY2(spread <= 2, qPrintable(QString("healed area spread %1").arg(spread)));

        // Away from the stamps (the red eye included) the two views agree as one formula.
        QRegion rest(original.rect());
        rest -= spotArea;
        rest -= healArea;
        QVector<QRect> elsewhere;
        for (const QRect &r : rest)
            elsewhere.append(r);
        const Difference outside = compareIn(gpu, cpu, elsewhere);
        qInfo().noquote() << "GPU view against CPU view, away from the stamps:" << outside.text();
        QVERIFY2(outside.within(Tolerance::Same), qPrintable(outside.text()));
        qInfo().noquote() << "red eye:" << compareIn(gpu, cpu, {eyeArea}).text();
        QVERIFY(compareIn(gpu, original, {eyeArea}).worst() > 40);
        QVERIFY(compareIn(cpu, original, {eyeArea}).worst() > 40);

        // On the stamps (apart from the red-eye corner they share) the views agree.
        QRegion stamped = QRegion(spotArea) + QRegion(healArea);
        stamped -= eyeArea;
        QVector<QRect> onStamps;
        for (const QRect &r : stamped)
            onStamps.append(r);
        const Difference stamps = compareIn(gpu, cpu, onStamps);
        qInfo().noquote() << "GPU view against CPU view, on the stamps:" << stamps.text();
        QVERIFY(compareIn(cpu, original, {spotArea.adjusted(6, 6, -6, -6)}).worst() > 20);
        QVERIFY(compareIn(cpu, original, {healCore}).worst() > 20);
        QVERIFY2(stamps.within(Tolerance::Stamp), qPrintable(stamps.text()));
    }
};

QTEST_MAIN(TestGlRetouchEndToEnd)
#include "tst_glretouche2e.moc"
