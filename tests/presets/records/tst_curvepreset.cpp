/*
 * Checks the curve record, its four curves and the spline functions behind it, from the
 * coefficients through the byte table and the sampled points to blending and storage. An empty
 * curve counts as the identity, so round trips are compared with sameCurves or by point count and
 * not with isEqual alone. The two readers treat odd input differently: the JSON one clamps, sorts
 * and merges points, while the map one keeps them in stored order and limits their number. The
 * last test covers the denoise record, which writes nothing.
 */
#include "presets/records/curvepreset.h"
#include "presets/records/denoisepreset.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using Curve = QVector<QPointF>;

namespace {

// Turns the byte table into integers. The uchar cast matters where char is signed: the byte 255
// would otherwise read as -1.
QVector<int> lutOf(const Curve &curve, int len = 256)
{
    QByteArray lut;
    buildCurveLut(curve, lut, len);
    QVector<int> out;
    for (char c : lut)
        out << int(uchar(c));
    return out;
}

QVector<int> identityLut()
{
    QVector<int> out(256);
    for (int i = 0; i < 256; ++i)
        out[i] = i;
    return out;
}

// The curves have 3, 4, 2 and 0 points, so swapped channels, lost points or an empty curve filled
// in on reading show up as a mismatch.
CurvePreset sampleRecord()
{
    CurvePreset preset;
    preset.rgb = {QPointF(0, 0.05), QPointF(0.4, 0.5), QPointF(1, 0.95)};
    preset.r = {QPointF(0, 0), QPointF(0.25, 0.3), QPointF(0.75, 0.7), QPointF(1, 1)};
    preset.g = {QPointF(0.1, 0), QPointF(0.9, 1)};
    preset.b = {};
    return preset;
}

// Stricter than isEqual, for which an empty curve equals the identity: a reader that turned the
// empty b into two points would pass isEqual and fail here.
bool sameCurves(const CurvePreset &a, const CurvePreset &b)
{
    return a.rgb == b.rgb && a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

class TestCurvePreset : public QObject
{
    Q_OBJECT
private slots:
    void defaultRecordIsIdentity()
    {
        const CurvePreset preset;
        const Curve identity{QPointF(0, 0), QPointF(1, 1)};
        QCOMPARE(preset.rgb, identity);
        QCOMPARE(preset.r, identity);
        QCOMPARE(preset.g, identity);
        QCOMPARE(preset.b, identity);
        QCOMPARE(lutOf(preset.rgb), identityLut());
        QCOMPARE(lutOf(Curve()), identityLut());
    }

    void splineCoefficients()
    {
        // Three evenly spaced points: worked out by hand from the natural-spline equations.
        const QVector<SplineSegment> s = naturalSplineSegments({QPointF(0, 0), QPointF(0.5, 0.75), QPointF(1, 1)});
        QCOMPARE(s.size(), 2);
        // A row holds a, b, c, d and the start x of y = a + b*t + c*t^2 + d*t^3, with t = x -
        // start. At t = 0.5 the first gives 0.875 - 0.125 = 0.75, the middle point, and the second
        // 0.75 + 0.5 - 0.375 + 0.125 = 1. The slope at the joint is 1.75 - 0.75 = 1, which is the
        // second row's b.
        const float expected[2][5] = {{0.0f, 1.75f, 0.0f, -1.0f, 0.0f}, {0.75f, 1.0f, -1.5f, 1.0f, 0.5f}};
        for (int j = 0; j < 2; ++j) {
            const float got[5] = {s[j].a, s[j].b, s[j].c, s[j].d, s[j].x};
            for (int k = 0; k < 5; ++k)
                QVERIFY2(qAbs(got[k] - expected[j][k]) < 1e-5f, qPrintable(QString("segment %1 field %2").arg(j).arg(k)));
        }
        // One point spans no interval, so there is no segment, and code that uses the segments has
        // to treat this case separately.
        QVERIFY(naturalSplineSegments({QPointF(0.3, 0.3)}).isEmpty());
    }

    void lutThroughKnownPoints_data()
    {
        QTest::addColumn<Curve>("curve");
        QTest::addColumn<QVector<int>>("indexes");
        QTest::addColumn<QVector<int>>("values");

        // An index is x * 255 and a value y * 255: x 0.2 is entry 51 and y 0.4 is 102. For y 0.7
        // the product is 178.5; such halves are why the check allows a difference of 1.
        QTest::newRow("control points")
            << Curve{QPointF(0, 0), QPointF(0.2, 0.4), QPointF(0.6, 0.7), QPointF(1, 1)}
            << QVector<int>{0, 51, 153, 255} << QVector<int>{0, 102, 178, 255};
        QTest::newRow("collinear points give the line")
            << Curve{QPointF(0, 0), QPointF(0.3, 0.3), QPointF(0.8, 0.8), QPointF(1, 1)}
            << QVector<int>{1, 64, 100, 200, 254} << QVector<int>{1, 64, 100, 200, 254};
        // The points sit at entries 25.5 and 229.5. Entries outside them take the y of the nearest
        // end point, 0 or 255, instead of extending the cubic.
        QTest::newRow("flat continuation outside the points")
            << Curve{QPointF(0.1, 0), QPointF(0.9, 1)}
            << QVector<int>{0, 10, 25, 128, 230, 240, 255} << QVector<int>{0, 0, 0, 128, 255, 255, 255};
        QTest::newRow("one point is flat") << Curve{QPointF(0.5, 0.3)} << QVector<int>{0, 100, 200, 255}
                                           << QVector<int>{76, 76, 76, 76};
        QTest::newRow("out of range values clamp, ends too")
            << Curve{QPointF(0, -0.2), QPointF(0.5, 1.3), QPointF(1, 1.2)} << QVector<int>{0, 128, 255}
            << QVector<int>{0, 255, 255};
    }

    void lutThroughKnownPoints()
    {
        QFETCH(Curve, curve);
        QFETCH(QVector<int>, indexes);
        QFETCH(QVector<int>, values);
        const QVector<int> lut = lutOf(curve);
        QCOMPARE(lut.size(), 256);
        for (int k = 0; k < indexes.size(); ++k) {
            const int got = lut[indexes[k]];
            QVERIFY2(qAbs(got - values[k]) <= 1,
                     qPrintable(QString("entry %1: %2, expected %3").arg(indexes[k]).arg(got).arg(values[k])));
        }
    }

    void lutIsMonotoneForMonotonePoints()
    {
        // A natural spline can overshoot between rising points; for these four the table must not
        // fall anywhere.
        const QVector<int> lut = lutOf({QPointF(0, 0), QPointF(0.25, 0.15), QPointF(0.75, 0.85), QPointF(1, 1)});
        for (int i = 1; i < 256; ++i)
            QVERIFY(lut[i] >= lut[i - 1]);
        QCOMPARE(lutOf({QPointF(0, 0), QPointF(1, 1)}, 16).size(), 16);
        // Values are scaled to len - 1, so a table of 16 entries ends at 15, not at 255.
        QCOMPARE(lutOf({QPointF(0, 0), QPointF(1, 1)}, 16).last(), 15);
    }

    void sampleCurveSteps()
    {
        Curve out;
        sampleCurve({QPointF(0, 0), QPointF(1, 1)}, out, 256);
        QCOMPARE(out.size(), 256);
        QCOMPARE(out[0], QPointF(0, 0));
        QCOMPARE(out[255], QPointF(1, 1));
        for (int i = 1; i <= 254; ++i) {
            // Inner samples step by i / 256, while the last entry is the end point itself: entry
            // 254 is at x 0.9921875 and entry 255 at 1.
            QCOMPARE(out[i].x(), double(i) / 256.0);
            QVERIFY(qAbs(out[i].y() - out[i].x()) < 1e-6);
        }

        // Sampled values pass near the control points and are not clamped.
        sampleCurve({QPointF(0, 0), QPointF(0.5, 1.2), QPointF(1, 1)}, out, 256);
        // 128 / 256 is exactly 0.5, so this sample falls on the middle point and shows the 1.2
        // kept, where the table would have clamped it.
        QCOMPARE(out[128].x(), 0.5);
        QVERIFY(qAbs(out[128].y() - 1.2) < 1e-5);

        sampleCurve({QPointF(0.5, 0.3)}, out, 8);
        QCOMPARE(out.size(), 8);
        for (const QPointF &p : out)
            QVERIFY(qAbs(p.x() - 0.5) < 1e-6 && qAbs(p.y() - 0.3) < 1e-6);
    }

    void curvesEqual_data()
    {
        QTest::addColumn<Curve>("a");
        QTest::addColumn<Curve>("b");
        QTest::addColumn<bool>("equal");
        const Curve identity{QPointF(0, 0), QPointF(1, 1)};
        const Curve three{QPointF(0, 0), QPointF(0.5, 0.5), QPointF(1, 1)};
        QTest::newRow("empty, identity") << Curve() << identity << true;
        QTest::newRow("identity, empty") << identity << Curve() << true;
        QTest::newRow("empty, one point") << Curve() << Curve{QPointF(0, 0)} << true;
        // A third point on the same line makes the curve differ from an empty one, although both
        // describe the identity.
        QTest::newRow("empty, three-point identity") << Curve() << three << false;
        QTest::newRow("empty, two-point non-identity") << Curve() << Curve{QPointF(0, 0.1), QPointF(1, 1)} << false;
        QTest::newRow("differ by 1e-13") << three << Curve{QPointF(0, 0), QPointF(0.5, 0.5 + 1e-13), QPointF(1, 1)}
                                         << true;
        QTest::newRow("differ by 1e-11") << three << Curve{QPointF(0, 0), QPointF(0.5 + 1e-11, 0.5), QPointF(1, 1)}
                                         << false;
        QTest::newRow("different counts") << three << identity << false;
    }

    void curvesEqual()
    {
        QFETCH(Curve, a);
        QFETCH(Curve, b);
        QFETCH(bool, equal);
        // The :: is needed because the test slot of the same name hides the free function inside
        // the class.
        QCOMPARE(::curvesEqual(a, b), equal);

        CurvePreset x;
        CurvePreset y;
        x.g = a;
        y.g = b;
        QCOMPARE(x.isEqual(y), equal);
    }

    void blendSameCounts()
    {
        const CurvePreset a = sampleRecord();
        CurvePreset out;
        CurvePreset::blend(a, a, out, 0.37f);
        for (int i = 0; i < a.r.size(); ++i) {
            QVERIFY(qAbs(out.r[i].x() - a.r[i].x()) < 1e-6);
            QVERIFY(qAbs(out.r[i].y() - a.r[i].y()) < 1e-6);
        }

        // Mirrors the y values of r, so at weight 0.5 each pair averages to 0.5, for example 0.3
        // and 0.7.
        CurvePreset b = a;
        for (QPointF &p : b.r)
            p.setY(1.0 - p.y());
        CurvePreset::blend(a, b, out, 0.5f);
        for (const QPointF &p : out.r)
            QVERIFY(qAbs(p.y() - 0.5) < 1e-6);
        QCOMPARE(out.b.size(), 0);  // two identities stay as they were

        // The output may be one of the inputs.
        CurvePreset::blend(a, b, b, 0.0f);
        // Weight 0 means a, so r[1] goes from the mirrored 0.7 to a's 0.3 although b is both input
        // and output.
        QVERIFY(qAbs(b.r[1].y() - 0.3) < 1e-6);
    }

    void blendUnequalCounts()
    {
        CurvePreset a;
        a.rgb = {QPointF(0, 0), QPointF(0.5, 0.5), QPointF(1, 1)};
        CurvePreset b;
        // This line gives 0.5 at a's middle x of 0.5. Even at weight 1 the result keeps a's x
        // positions and takes the heights from b.
        b.rgb = {QPointF(0, 0.2), QPointF(1, 0.8)};
        b.r = {QPointF(0, 0), QPointF(0.3, 0.4), QPointF(0.6, 0.7), QPointF(1, 1)};
        b.g = {};

        CurvePreset out;
        out.rgb.clear();
        CurvePreset::blend(a, b, out, 1.0f);
        QCOMPARE(out.rgb.size(), 3);  // b's straight line taken at a's input levels
        const double ys[3] = {0.2, 0.5, 0.8};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(qAbs(out.rgb[i].x() - a.rgb[i].x()) < 1e-6);
            QVERIFY(qAbs(out.rgb[i].y() - ys[i]) < 1e-5);
        }
        // a.r is the two-point default, so b's inner points at 0.3 and 0.6 have no counterpart in
        // the result.
        QCOMPARE(out.r.size(), 2);  // a's count wins, even when b has more points
        QVERIFY(qAbs(out.r[1].y() - 1.0) < 1e-6);
        QCOMPARE(out.g.size(), 2);  // b empty counts as the identity
        QVERIFY(out.g[0] == QPointF(0, 0) && out.g[1] == QPointF(1, 1));
    }

    void jsonRoundTrip()
    {
        const CurvePreset source = sampleRecord();
        QJsonObject json;
        CurvePreset::toJson(json, source, QStringLiteral("autoImprove.curveValue."));
        // Four curves with an x array and a y array each; the empty b still writes both of its
        // arrays.
        QCOMPARE(json.size(), 8);
        QCOMPARE(json.value("autoImprove.curveValue.curvePreset.r.y").toArray().size(), 4);
        QCOMPARE(json.value("autoImprove.curveValue.curvePreset.g.x").toArray().at(0).toDouble(), 0.1);

        CurvePreset target;
        CurvePreset::jsonToEffect(json, target, QStringLiteral("autoImprove.curveValue."));
        QVERIFY(sameCurves(target, source));

        CurvePreset untouched;
        CurvePreset::jsonToEffect(json, untouched);  // other prefix: nothing read
        QVERIFY(untouched.isEqual(CurvePreset()));
        // isEqual would accept an emptied b as the identity, so the point count is checked too.
        QCOMPARE(untouched.b.size(), 2);
    }

    void jsonReadEdges()
    {
        const QByteArray onlyChannels = R"({"curvePreset.r.x":[0,1],"curvePreset.r.y":[1,0]})";
        CurvePreset preset = sampleRecord();
        CurvePreset::jsonToEffect(QJsonDocument::fromJson(onlyChannels).object(), preset);
        // The rgb curve is the guard: without its keys the r arrays are ignored and the record
        // keeps what it had.
        QCOMPARE(preset.r, sampleRecord().r);

        const QByteArray onlyMaster = R"({"curvePreset.rgb.x":[0,0.5,1],"curvePreset.rgb.y":[0,"x"]})";
        CurvePreset::jsonToEffect(QJsonDocument::fromJson(onlyMaster).object(), preset);
        // A y that is text or absent reads as 0, so the x array sets the number of points. Once
        // rgb is found, the missing r, g and b come out empty instead of keeping their old points.
        QCOMPARE(preset.rgb, Curve({QPointF(0, 0), QPointF(0.5, 0), QPointF(1, 0)}));
        QVERIFY(preset.r.isEmpty() && preset.g.isEmpty() && preset.b.isEmpty());
        QVERIFY(::curvesEqual(preset.r, CurvePreset().r));
    }

    // Points from a file are kept as the curve panel keeps them: in 0..1, sorted by x,
    // one point per x; the table never converts a value beyond the integers.
    void pointsFromFilesStayInRange_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Curve>("kept");
        QTest::addColumn<QVector<int>>("indexes");
        QTest::addColumn<QVector<int>>("values");
        // 1e30 is clamped to 1 on reading. Between x 0.5 and 1 the spline then rises above 1, so
        // entry 200 also depends on the table's own clamp.
        QTest::newRow("huge y") << QByteArray(R"({"curvePreset.rgb.x":[0,0.5,1],"curvePreset.rgb.y":[0,1e30,1]})")
                                << Curve{QPointF(0, 0), QPointF(0.5, 1), QPointF(1, 1)}
                                << QVector<int>{128, 200, 255} << QVector<int>{255, 255, 255};
        // Two points at one x would make a segment of width 0 and a division by it. The first is
        // kept: 0.6 * 255 = 153.
        QTest::newRow("same x twice")
            << QByteArray(R"({"curvePreset.rgb.x":[0,0.5,0.5,1],"curvePreset.rgb.y":[0,0.6,0.2,1]})")
            << Curve{QPointF(0, 0), QPointF(0.5, 0.6), QPointF(1, 1)} << QVector<int>{0, 128, 255}
            << QVector<int>{0, 153, 255};
        // The pairs stay together: (1, 7) becomes (1, 1), (-3, 0.5) becomes (0, 0.5) and (0.25,
        // -1) becomes (0.25, 0), in order of x. Entry 0 is 0.5 * 255 = 127.5, expected as 127.
        QTest::newRow("unsorted and outside")
            << QByteArray(R"({"curvePreset.rgb.x":[1,-3,0.25],"curvePreset.rgb.y":[7,0.5,-1]})")
            << Curve{QPointF(0, 0.5), QPointF(0.25, 0), QPointF(1, 1)} << QVector<int>{0, 64, 255}
            << QVector<int>{127, 0, 255};
    }
    void pointsFromFilesStayInRange()
    {
        QFETCH(QByteArray, json);
        QFETCH(Curve, kept);
        QFETCH(QVector<int>, indexes);
        QFETCH(QVector<int>, values);
        CurvePreset preset;
        CurvePreset::jsonToEffect(QJsonDocument::fromJson(json).object(), preset);
        QCOMPARE(preset.rgb, kept);
        const QVector<int> lut = lutOf(preset.rgb);
        for (int k = 0; k < indexes.size(); ++k)
            QVERIFY2(qAbs(lut[indexes[k]] - values[k]) <= 1,
                     qPrintable(QString("entry %1: %2").arg(indexes[k]).arg(lut[indexes[k]])));
    }

    // A curve that reaches the table unchecked (a huge or undefined value) is clamped
    // before it becomes an integer: the top of a rising curve stays white.
    void lutClampsBeforeConverting()
    {
        // Converting a floating-point value beyond the integer range is undefined in C++, so a
        // clamp after the conversion would come too late.
        const QVector<int> huge = lutOf({QPointF(0, 0), QPointF(0.5, 1e30), QPointF(1, 1)});
        QCOMPARE(huge[128], 255);
        QCOMPARE(huge[255], 255);
        for (int entry : lutOf({QPointF(0, 0), QPointF(0.5, 0.5), QPointF(0.5, 0.5), QPointF(1, 1)}))
            QVERIFY(entry >= 0 && entry <= 255);
        QCOMPARE(lutOf({QPointF(0, 0), QPointF(1, qInf())}).last(), 255);
    }

    void mapRoundTrip()
    {
        const CurvePreset source = sampleRecord();
        QMap<QString, QVariant> map;
        CurvePreset::toMap(map, source, QStringLiteral("autoImprove.curveOld."));
        QCOMPARE(map.value("autoImprove.curveOld.curvePreset.r.size").toInt(), 4);
        QCOMPARE(map.value("autoImprove.curveOld.curvePreset.r[3]").toPointF(), QPointF(1, 1));
        QCOMPARE(map.value("autoImprove.curveOld.curvePreset.b.size").toInt(), 0);

        CurvePreset target;
        CurvePreset::fromMap(map, target, QStringLiteral("autoImprove.curveOld."));
        QVERIFY(sameCurves(target, source));

        CurvePreset untouched;
        CurvePreset::fromMap(map, untouched);
        QVERIFY(untouched.isEqual(CurvePreset()));
        QCOMPARE(untouched.b.size(), 2);
    }

    void mapMissingPointReadsZero()
    {
        QMap<QString, QVariant> map;
        map.insert("curvePreset.rgb.size", 3);
        map.insert("curvePreset.rgb[0]", QPointF(0, 0.1));
        map.insert("curvePreset.rgb[1]", QPointF(0.5, 0.6));
        CurvePreset preset;
        CurvePreset::fromMap(map, preset);
        // rgb[2] has no key and becomes (0, 0) at the end of the list: the map reader neither
        // sorts by x nor merges equal x as the JSON reader does.
        QCOMPARE(preset.rgb, Curve({QPointF(0, 0.1), QPointF(0.5, 0.6), QPointF(0, 0)}));
        QVERIFY(preset.r.isEmpty());  // a missing size key reads as an empty curve
    }

    void mapCountIsBounded_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0") << 0 << true;
        // The largest count accepted. It need not be backed by point keys: none exist for g here,
        // and the curve still gets 256 points.
        QTest::newRow("256") << 256 << true;
        QTest::newRow("257") << 257 << false;
        QTest::newRow("-1") << -1 << false;
        QTest::newRow("huge") << 2000000000 << false;
    }

    void mapCountIsBounded()
    {
        QFETCH(int, count);
        QFETCH(bool, accepted);
        QMap<QString, QVariant> map;
        map.insert("curvePreset.rgb.size", 2);
        map.insert("curvePreset.rgb[1]", QPointF(1, 0.5));
        map.insert("curvePreset.g.size", count);
        CurvePreset preset;
        // These points are neither empty nor the default, so the outcome is visible: a refused
        // count resets g to the identity instead of keeping them.
        preset.g = {QPointF(0, 0.5), QPointF(1, 0.5)};

        TestSupport::LogCapture log;
        CurvePreset::fromMap(map, preset);
        QCOMPARE(preset.rgb, Curve({QPointF(0, 0), QPointF(1, 0.5)}));
        if (accepted) {
            QCOMPARE(preset.g.size(), count);
            QCOMPARE(log.messages().size(), 0);
        } else {
            QCOMPARE(preset.g, CurvePreset().g);
            QCOMPARE(log.count(QStringLiteral("curvePreset.g.size")), 1);
        }
    }

    void denoiseRecord()
    {
        DenoisePreset a;
        QCOMPARE(a.strength, 0);
        DenoisePreset b;
        b.strength = 3;
        QVERIFY(!a.isEqual(b));
        QJsonObject json;
        QMap<QString, QVariant> map;
        DenoisePreset::toJson(json, b);
        DenoisePreset::toMap(map, b);
        // strength counts for equality but is written to neither form, so a stored denoise record
        // does not carry it.
        QVERIFY(json.isEmpty() && map.isEmpty());
    }
};

QTEST_MAIN(TestCurvePreset)
#include "tst_curvepreset.moc"
