// The geometry tool in the GPU view: the view draws the corrected picture from
// the uncorrected working image, in a frame buffer of the corrected size.
// test-labels: gl
// test-sources: ../support/toolframeharness.cpp
#include "algorithms/geometry.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpuviewport.h"
#include "render/gl/glwidget.h"
#include "toolframeharness.h"

#include <QAction>
#include <QtTest>

#include <cmath>

using ToolFrameHarness::Frame;

class TestGlGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ToolFrameHarness::forceGpuView(); }

    void frameBufferHasTheCorrectedSize()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY2(window->glWidget, "no GPU view under the test display");
        QVERIFY(Engine::useGpu());
        Engine *engine = Engine::instance();
        // A bright photo, far from the view's background and the frame colour.
        QImage photo(900, 600, QImage::Format_RGB888);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 900; ++x)
                photo.setPixel(x, y, qRgb(150 + x % 90, 200, 120 + y % 100));
        QVERIFY(frame.openPhoto(photo));
        Document *doc = frame.document();
        auto *panel = qobject_cast<GeometryWidget *>(window->toolPanel(PanelRow::Geometry));
        QVERIFY(panel);
        window->form()->actionDistortion_correction->trigger();
        QCOMPARE(engine->mode(), 2);
        panel->distortion.slider->setValue(50);
        panel->rotateSpinBox->setValue(5.0);
        QTest::qWait(300);
        // The GPU view never changes the working image.
        QCOMPARE(doc->preset.mainImg.size(), QSize(900, 600));

        QRectF rect(0, 0, 900, 600);
        QTransform transform;
        Geometry::computeTransform(rect, doc, transform);
        QVERIFY(rect.width() < 900 && rect.height() < 600);
        const qreal dpr = window->glWidget->devicePixelRatioF();
        const QSize expected(std::min(int(doc->scale * rect.width()), int(window->glWidget->width() * dpr)),
                             std::min(int(doc->scale * rect.height()), int(window->glWidget->height() * dpr)));
        // The frame buffer, centred in the view, is where the photo's colours are.
        const QImage shown = window->glWidget->grabFramebuffer();
        QRect drawn;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGreen(shown.pixel(x, y)) >= 190)
                    drawn |= QRect(x, y, 1, 1);
        QVERIFY2(std::abs(drawn.width() - expected.width()) <= 1 && std::abs(drawn.height() - expected.height()) <= 1,
                 qPrintable(QStringLiteral("%1x%2 drawn, %3x%4 expected").arg(drawn.width()).arg(drawn.height())
                                .arg(expected.width()).arg(expected.height())));
        // Fitted with the tool's factor to the corrected rectangle.
        QVERIFY(doc->scale * rect.width() <= window->glWidget->width() * dpr);

        // Apply keeps the working image uncorrected; a full-size render has the correction.
        panel->apply();
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(doc->preset.mainImg.size(), QSize(900, 600));
        engine->computeSync();
        QCOMPARE(doc->preset.mainImg.size(), QSize(900, 600));
        QImage *result = engine->cpuRenderer() ? engine->cpuRenderer()->resultImage() : nullptr;
        QVERIFY(result && !result->isNull());
        Geometry reference;
        QImage corrected;
        reference.computeOne(doc->preset.mainImg, corrected, doc->preset.geometryPreset);
        QCOMPARE(result->size(), corrected.size());
        engine->cpuRenderer()->deleteResultImage();
    }
};

QTEST_MAIN(TestGlGeometry)
#include "tst_glgeometry.moc"
