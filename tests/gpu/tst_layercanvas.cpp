#include "testsupport.h"

#include "render/gl/layercanvas.h"

#include <QtTest>

class TestLayerCanvas : public QObject
{
    Q_OBJECT
private slots:
    // Layers land where the working framebuffer shows their image position.
    void placesLayers()
    {
        QImage target(60, 40, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        QImage red(20, 20, QImage::Format_ARGB32_Premultiplied);
        red.fill(Qt::red);
        QImage blue(8, 8, QImage::Format_ARGB32_Premultiplied);
        blue.fill(Qt::blue);
        LayerCanvas canvas(&target, 0.5f, QPointF(10, 20));
        canvas.render(red, QPointF(30, 40), blue, QPointF(90, 20));
        // red: (30 - 10, 40 - 20) x 0.5 = (10, 10), 10 x 10 pixels
        QCOMPARE(target.pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(target.pixelColor(19, 19), QColor(Qt::red));
        QCOMPARE(target.pixel(20, 20), 0u);
        QCOMPARE(target.pixel(9, 9), 0u); // cleared, not left white
        // blue: (90 - 10, 0) x 0.5 = (40, 0), 4 x 4 pixels
        QCOMPARE(target.pixelColor(41, 1), QColor(Qt::blue));
        QCOMPARE(target.pixel(45, 5), 0u);
    }
};

QTEST_MAIN(TestLayerCanvas)
#include "tst_layercanvas.moc"
