/*
 * Checks the crop guides by recording what they paint, with no pixels involved. A QPainter opened
 * on RecordingDevice gets the device's RecordingEngine, which remembers the current pen and stores
 * it with each line or path it receives. Each test sets the screen scale first, draws inside an
 * inner block so that the painter has ended before the device is read, and then compares the
 * recorded geometry. cleanup puts the scale factor back after each test.
 */
#include "platform/screenscale.h"
#include "tools/cropguides.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

namespace {
// Keeps every line and path the painter hands over, with the pen it had.
class RecordingEngine : public QPaintEngine
{
public:
    struct Stroke {
        QLineF line;
        QColor color;
        qreal width;
    };
    // With all features declared, QPainter has no reason to emulate any of them and hands over
    // lines and paths as such.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // A false result would leave the painter inactive, and nothing would be recorded.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // The state carries a meaningful pen only when this flag is set, so the last one is kept
        // until the next change.
        if (state.state() & QPaintEngine::DirtyPen)
            pen = state.pen();
    }
    void drawLines(const QLineF *lines, int count) override
    {
        // Colour and width are copied per line because the pen changes between strokes.
        for (int i = 0; i < count; ++i)
            strokes.append({lines[i], pen.color(), pen.widthF()});
    }
    void drawPath(const QPainterPath &path) override { paths.append({path, pen}); }
    // Pure virtual in QPaintEngine, so it needs a body even though pixmaps are not recorded.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return QPaintEngine::User; }

    QPen pen;
    QVector<Stroke> strokes;
    QVector<QPair<QPainterPath, QPen>> paths;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const but has to return a pointer to a non-const engine.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        // Larger than each rectangle drawn by the tests, the widest being 3000 x 2000.
        case PdmWidth: case PdmHeight: return 4000;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt expects this metric as the pixel ratio multiplied by its fixed scale, so this stands
        // for a ratio of 1.
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth: return 32;
        default: return 1;
        }
    }
};

// The white (middle) strokes: one per guide line.
QVector<QLineF> guideLines(const RecordingEngine &engine)
{
    QVector<QLineF> lines;
    // A guide line is stored as three strokes, two dark and one white, so counting all strokes
    // would give three times the number of lines.
    for (const RecordingEngine::Stroke &s : engine.strokes)
        if (s.color == QColor(255, 255, 255, 85))
            lines << s.line;
    return lines;
}
} // namespace

class TestCropGuides : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { setScreenScaleFactor(0); }

    void lineIsWhiteBetweenTwoBlack()
    {
        setScreenScaleFactor(2);
        RecordingDevice device;
        {
            QPainter painter(&device);
            drawGuideLine(&painter, QPointF(10, 10), QPointF(10, 110));
        }
        const auto &s = device.engine.strokes;
        QCOMPARE(s.size(), 3);
        // Offsets of s/2 on both sides of a vertical line, pen width s.
        QCOMPARE(s[0].color, QColor(0, 0, 0, 85));
        QCOMPARE(s[1].color, QColor(0, 0, 0, 85));
        QCOMPARE(s[2].color, QColor(255, 255, 255, 85));
        // At scale 2 the dark lines are 1 pixel away from x = 10. The absolute value allows either
        // side to come first, and the sum of 20 in the next check puts the other one opposite, as
        // with 9 and 11.
        QCOMPARE(qAbs(s[0].line.x1() - 10), 1.0);
        QCOMPARE(s[0].line.x1() + s[1].line.x1(), 20.0);
        QCOMPARE(s[2].line, QLineF(10, 10, 10, 110));
        for (const auto &stroke : s)
            QCOMPARE(stroke.width, 2.0);
    }

    void grid_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("firstX");
        QTest::addColumn<int>("verticals");
        QTest::addColumn<double>("step");
        // Ten steps of 50 fill the width exactly, so the lines run from 20 to 470 and the right
        // edge at 520 gets none.
        QTest::newRow("500 wide") << 1.0f << QRectF(20, 0, 500, 100) << 20.0 << 10 << 50.0;
        // 530 leaves 30 over after ten steps. Half of it goes to each side, so the lines run from
        // 20 + 15 = 35 to 535, which makes eleven.
        QTest::newRow("530 wide") << 1.0f << QRectF(20, 0, 530, 100) << 35.0 << 11 << 50.0;
        QTest::newRow("scale 2") << 2.0f << QRectF(0, 0, 1000, 100) << 0.0 << 10 << 100.0;
    }
    void grid()
    {
        QFETCH(float, scale);
        QFETCH(QRectF, rect);
        QFETCH(double, firstX);
        QFETCH(int, verticals);
        QFETCH(double, step);
        setScreenScaleFactor(scale);
        RecordingDevice device;
        {
            QPainter painter(&device);
            drawGuideGrid(&painter, rect);
        }
        QVector<double> xs;
        for (const QLineF &l : guideLines(device.engine))
            if (l.x1() == l.x2())
                xs << l.x1();
        QCOMPARE(xs.size(), verticals);
        QCOMPARE(xs.first(), firstX);
        for (int i = 1; i < xs.size(); ++i)
            QCOMPARE(xs[i] - xs[i - 1], step);
    }

    void thirdsUseTheFourDigitConstants()
    {
        setScreenScaleFactor(1);
        RecordingDevice device;
        {
            QPainter painter(&device);
            drawGuide(&painter, GuideThirds, QRectF(0, 0, 3000, 2000));
        }
        QVector<double> xs;
        for (const QLineF &l : guideLines(device.engine))
            if (l.x1() == l.x2())
                xs << l.x1();
        QCOMPARE(xs.size(), 2);
        // 0.3333 * 3000 = 999.9 and 0.6666 * 3000 = 1999.8. The tolerance is tight enough to
        // reject exact thirds at 1000 and 2000.
        QVERIFY(qAbs(xs[0] - 999.9) < 1e-3);
        QVERIFY(qAbs(xs[1] - 1999.8) < 1e-3);
    }

    void diagonalOnASquareIsBothDiagonalsTwice()
    {
        setScreenScaleFactor(1);
        RecordingDevice device;
        {
            QPainter painter(&device);
            drawGuide(&painter, GuideDiagonal, QRectF(0, 0, 100, 100));
        }
        const QVector<QLineF> lines = guideLines(device.engine);
        QCOMPARE(lines.size(), 4);
        int main = 0, anti = 0;
        for (const QLineF &l : lines) {
            // Turned to run from left to right, so the comparison does not depend on which end was
            // drawn first.
            const QLineF n = l.p1().x() <= l.p2().x() ? l : QLineF(l.p2(), l.p1());
            if (n == QLineF(0, 0, 100, 100))
                ++main;
            else if (n == QLineF(0, 100, 100, 0))
                ++anti;
        }
        QCOMPARE(main, 2);
        QCOMPARE(anti, 2);
    }

    void spiralStartState_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("firstArc");
        // State 0: the upper left quarter of (x, y, 2gw, 2h).
        QTest::newRow("landscape, state 0") << QRectF(0, 0, 300, 200) << QRectF(0, 0, 0.618034 * 300, 200);
        // State 3: the lower left quarter of (x, y + g'h - gh, 2w, 2gh).
        const double cy = 0.381966 * 300 - 0.618034 * 300 + 0.618034 * 300;
        QTest::newRow("portrait, state 3") << QRectF(0, 0, 200, 300) << QRectF(0, cy, 200, 300 - cy);
    }
    void spiralStartState()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, firstArc);
        setScreenScaleFactor(1);
        RecordingDevice device;
        {
            QPainter painter(&device);
            drawGuide(&painter, GuideGoldenSpiral, rect);
        }
        const auto &paths = device.engine.paths;
        QCOMPARE(paths.size(), 26); // 13 arcs, each dark then light
        QCOMPARE(paths[0].second.widthF(), 2.0);
        QCOMPARE(paths[0].second.color(), QColor(0, 0, 0, 85));
        QCOMPARE(paths[1].second.widthF(), 1.0);
        QCOMPARE(paths[1].second.color(), QColor(255, 255, 255, 85));
        // The bounding box of a quarter arc is one quarter of its ellipse's box, so it can be
        // compared with firstArc side by side.
        const QRectF first = paths[0].first.boundingRect();
        for (const auto &pair : {qMakePair(first.left(), firstArc.left()), qMakePair(first.top(), firstArc.top()),
                                 qMakePair(first.right(), firstArc.right()), qMakePair(first.bottom(), firstArc.bottom())})
            QVERIFY2(qAbs(pair.first - pair.second) < 1.0,
                     qPrintable(QStringLiteral("%1 vs %2").arg(pair.first).arg(pair.second)));
    }
};

QTEST_MAIN(TestCropGuides)
#include "tst_cropguides.moc"
