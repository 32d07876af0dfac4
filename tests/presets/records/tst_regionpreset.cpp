/*
 * Checks the local-adjustment record: stroke outlines and masks made from a path, tolerant
 * comparison, the JSON form and the flat document map. Geometry for graduated and radial regions
 * goes into JSON relative to the image size, whereas the map holds paths element by element and
 * healed images as encoded bytes. Reading a region from the map also needs an edit state, which
 * supplies the settings the map leaves out. Tests that build a mask call updateStrokes first and
 * updateMask second. Many tests fill the target beforehand, to tell what a reader replaces from
 * what it leaves alone.
 */
#include "presets/documentfallback.h"
#include "presets/records/regionpreset.h"
#include "testsupport.h"

#include <QBuffer>
#include <QJsonArray>
#include <QtTest>

namespace {

// The members of the edit state the region reader starts from.
struct EditStateDouble {
    // A region read from the map takes its exposure curve and the level, sat and amp of its
    // partial exposures from these records, while the plain values come from the map.
    TemperaturePreset temp;
    ExposurePreset exposure;
    PartExpPreset partExp[PartExpPreset::RangeCount];
};

// The first point becomes a move and the others lines, so n points give n path elements. An empty
// list gives an empty path, and a single point gives a lone move, which Qt also counts as empty.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath p;
    bool first = true;
    for (const QPointF &pt : points) {
        if (first)
            p.moveTo(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    return p;
}

// Unequal sides and a different pattern in each channel make swapped axes or channels visible. Red
// reaches 6 * 37 = 222 and green 4 * 51 = 204, but blue would reach 6 * 4 * 13 = 312, so it is
// masked to eight bits and wraps to 56.
QImage healImage()
{
    QImage img(7, 5, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 37, y * 51, (x * y * 13) & 0xff));
    return img;
}

// The result is a plain grey level from 0 to 255, not a packed colour, despite the return type.
// Callers cast it to int because QCOMPARE wants the same type on both sides. A null image gives 0.
QRgb maxGrey(const QImage &img)
{
    int m = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            m = qMax(m, qGray(img.pixel(x, y)));
    return QRgb(m);
}

} // namespace

class TestRegionPreset : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        RegionPreset r;
        QCOMPARE(r.brushPreset.size, 30.0f);
        QCOMPARE(r.brushPreset.feather, 100);
        QCOMPARE(r.brushPreset.opacity, 100);
        QCOMPARE(r.feather, 50);
        QVERIFY(r.invert);
        QCOMPARE(r.unsharpMask.radius, 1.3f);
        QCOMPARE(r.unsharpMask.treshold, 3);
        QCOMPARE(r.blur.blend, 100);
        QCOMPARE(r.contrast.mean, 127);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(r.tonePreset.color, (rgb8{247, 223, 136}));
        QCOMPARE(r.tonePreset.blend, 15);
        QVERIFY(r.path.isEmpty() && r.pathCopy.isEmpty() && r.bound.isEmpty());
        QVERIFY(r.mask.isNull() && r.heal.isNull());
        QCOMPARE(r.startPoint, QPointF());
        QCOMPARE(r.healPos, QPoint());
    }

    void strokeMask_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("feather");
        QTest::newRow("soft full") << 100 << 100;
        QTest::newRow("hard half") << 50 << 0;
        QTest::newRow("soft faint") << 33 << 100;
    }
    // Draws one horizontal stroke, checks the size and grey of its mask, then scribbles back over
    // it to check that overlapping does not add up.
    void strokeMask()
    {
        QFETCH(int, opacity);
        QFETCH(int, feather);
        RegionPreset r;
        r.brushPreset.size = 10.0f;
        r.brushPreset.opacity = opacity;
        r.brushPreset.feather = feather;
        r.path = polyline({QPointF(50, 50), QPointF(150, 50)});
        r.updateStrokes();
        r.updateMask();
        QCOMPARE(r.mask.format(), QImage::Format_Grayscale8);
        // The brush size acts as a radius: the 100 long line grows by 10 at each end to 120, and
        // the height is 2 * 10 = 20. One pixel either way is allowed for rounding.
        QVERIFY2(qAbs(r.mask.width() - 120) <= 1 && qAbs(r.mask.height() - 20) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(r.mask.width()).arg(r.mask.height())));
        // Integer division rounds down: opacity 50 gives 12750 / 100 = 127, and 33 gives 8415 /
        // 100 = 84.
        const int g = opacity * 255 / 100;
        QCOMPARE(qGray(r.mask.pixel(r.mask.width() / 2, r.mask.height() / 2)), g);
        // The centre already has the full grey, and no other pixel may exceed it, whether the
        // brush is soft or hard.
        QCOMPARE(int(maxGrey(r.mask)), g);
        // The corner of the bounding box lies outside the round end of the stroke, so it stays
        // black.
        QCOMPARE(qGray(r.mask.pixel(0, 0)), 0);

        // Crossing strokes over the same area stay at a single dab's grey.
        r.path.lineTo(50, 52);
        // Together with the line before, this runs back and forth over the first stroke. If dabs
        // were blended on top of each other, opacity 50 would climb from 127 to about 191.
        r.path.lineTo(150, 48);
        r.updateStrokes();
        r.updateMask();
        QCOMPARE(int(maxGrey(r.mask)), g);
    }

    // An empty path does not clear what was computed from an earlier one. The old outline and mask
    // stay until a drawable path replaces them.
    void cachesKeepOnEmptyPaths()
    {
        RegionPreset r;
        r.path = polyline({QPointF(10, 10), QPointF(40, 10)});
        r.updateStrokes();
        r.updateMask();
        const QPainterPath oldBound = r.bound;
        const QImage oldMask = r.mask;
        // Without this check, the last comparison could pass by matching one null image with
        // another.
        QVERIFY(!oldMask.isNull());
        r.path = QPainterPath();
        r.path.moveTo(5, 5); // a lone move counts as empty
        // Only the copy path can be drawn now. It must get its own outline while bound stays,
        // which shows that the two paths are handled independently.
        r.pathCopy = polyline({QPointF(0, 0), QPointF(0, 20)});
        r.updateStrokes();
        r.updateMask();
        QCOMPARE(r.bound, oldBound);
        QVERIFY(!r.boundCopy.isEmpty());
        // The new copy outline does not lead to a new mask either; the main path decides that.
        QCOMPARE(r.mask, oldMask);
    }

    void comparison_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("equal");
        // Brush size and angle share a tolerance that lies between 0.1 and 0.2, so 20.1 equals 20
        // but 20.2 does not.
        QTest::newRow("brush size +0.1") << 0 << true;
        QTest::newRow("brush size +0.2") << 1 << false;
        QTest::newRow("rotate +0.1") << 2 << true;
        QTest::newRow("rotate +0.2") << 3 << false;
        QTest::newRow("mask and heal") << 4 << true;
        QTest::newRow("derived tables and mean") << 5 << true;
        QTest::newRow("texture name in colour mode") << 6 << true;
        QTest::newRow("texture name in texture mode") << 7 << false;
        QTest::newRow("ellipse") << 8 << false;
        QTest::newRow("partExp tuning") << 9 << true;
        QTest::newRow("partExp value") << 10 << false;
        QTest::newRow("sharpen amount +0.15") << 11 << true;
        QTest::newRow("path") << 12 << false;
        QTest::newRow("finish point 1e-13") << 13 << true;
    }
    void comparison()
    {
        QFETCH(int, change);
        QFETCH(bool, equal);
        RegionPreset a;
        a.brushPreset.size = 20.0f;
        a.rotate = 45.0f;
        // The mode is set before b is copied, so both sides agree on it. Rows 6 and 7 then make
        // the same name change, and the mode alone decides whether it counts.
        a.tonePreset.mode = change == 7 ? 1 : 0;
        a.path = polyline({QPointF(1, 1), QPointF(5, 5)});
        RegionPreset b = a;
        switch (change) {
        case 0: b.brushPreset.size = 20.1f; break;
        case 1: b.brushPreset.size = 20.2f; break;
        case 2: b.rotate = 45.1f; break;
        case 3: b.rotate = 45.2f; break;
        // Healed image, its position and the mask can all change without making two regions
        // unequal, so tests interested in them must compare them directly.
        case 4: b.mask = QImage(3, 3, QImage::Format_Grayscale8); b.heal = healImage(); b.healPos = QPoint(4, 4); break;
        // The exposure table, the reference colour and the contrast mean are left out of the
        // comparison.
        case 5: b.exposure.table[7] = 99; b.temp.refColor = rgb8{1, 2, 3}; b.contrast.mean = 3; break;
        case 6: b.tonePreset.imgName = QStringLiteral("paper"); break;
        case 7: b.tonePreset.imgName = QStringLiteral("paper"); break;
        case 8: b.ellipse = QRectF(0, 0, 10, 10); break;
        // Level and amp of a range are tuning and are ignored, while the next row changes the
        // range's value, which counts.
        case 9: b.partExp[2].level = 5; b.partExp[2].amp = 7; break;
        case 10: b.partExp[3].value = 1; break;
        case 11: b.unsharpMask.amount = 0.15f; break;
        case 12: b.path.lineTo(9, 9); break;
        // The other side is exactly 0, where a purely relative tolerance would reject any
        // difference, so this row needs an absolute one.
        case 13: b.finishPoint = QPointF(1e-13, 0); break;
        }
        QCOMPARE(a.isEqual(b), equal);
        QCOMPARE(b.isEqual(a), equal);
    }

    void graduatedAndRadialThroughJson_data()
    {
        QTest::addColumn<QSize>("written");
        QTest::addColumn<QSize>("read");
        QTest::newRow("double size") << QSize(400, 200) << QSize(800, 400);
        QTest::newRow("same size") << QSize(400, 200) << QSize(400, 200);
    }
    // Writes at one image size and reads at another, so absolute coordinates must scale with the
    // image while the settings stay the same.
    void graduatedAndRadialThroughJson()
    {
        QFETCH(QSize, written);
        QFETCH(QSize, read);
        const double sx = double(read.width()) / written.width();
        const double sy = double(read.height()) / written.height();
        RegionPreset g;
        g.startPoint = QPointF(100, 50);
        g.finishPoint = QPointF(300, 50);
        g.exposure.value = 40;
        g.tonePreset.opacity = 20;
        g.feather = 70;
        g.invert = false;
        RegionPreset r;
        r.ellipse = QRectF(40, 20, 200, 100);
        r.rotate = 30.5f;
        r.blur.value = -5;
        QJsonObject json;
        RegionPreset::toJson(json, {g}, QStringLiteral("graduated"), written);
        // The second call adds its array to the same object under its own key and must keep the
        // graduated one already there.
        RegionPreset::toJson(json, {r}, QStringLiteral("radial"), written);
        const QJsonObject element = json.value(QStringLiteral("graduated")).toArray().at(0).toObject();
        // Each coordinate is divided by its own side of the written size: 100 / 400 = 0.25, 50 /
        // 200 = 0.25 and 300 / 400 = 0.75.
        QCOMPARE(element.value(QStringLiteral("sx")).toDouble(), 0.25);
        QCOMPARE(element.value(QStringLiteral("sy")).toDouble(), 0.25);
        QCOMPARE(element.value(QStringLiteral("fx")).toDouble(), 0.75);
        QCOMPARE(element.value(QStringLiteral("fy")).toDouble(), 0.25);
        QVERIFY(!element.contains(QStringLiteral("path")));

        // One list starts empty and the other too long; both must end with as many entries as
        // their JSON array, here one.
        QVector<RegionPreset> gl, rl(3);
        RegionPreset::jsonToEffect(json, gl, QStringLiteral("graduated"), read);
        RegionPreset::jsonToEffect(json, rl, QStringLiteral("radial"), read);
        QCOMPARE(gl.size(), 1);
        QCOMPARE(rl.size(), 1);
        // In the double size row, 0.25 * 800 = 200, the same as 100 * sx. The fractions 0.25 and
        // 0.75 are exact in binary, so no tolerance is needed here.
        QCOMPARE(gl[0].startPoint, QPointF(100 * sx, 50 * sy));
        QCOMPARE(gl[0].finishPoint, QPointF(300 * sx, 50 * sy));
        QCOMPARE(gl[0].exposure.value, 40);
        QCOMPARE(gl[0].tonePreset.opacity, 20);
        QCOMPARE(gl[0].feather, 70);
        QVERIFY(!gl[0].invert);
        // For the double size row this is (80, 40, 400, 200). The origin is stored as 40 / 400 =
        // 0.1, which has no exact binary form, hence the small tolerance below.
        const QRectF expected(40 * sx, 20 * sy, 200 * sx, 100 * sy);
        // Relative coordinates pass through single precision.
        QVERIFY(qAbs(rl[0].ellipse.x() - expected.x()) < 1e-4 && qAbs(rl[0].ellipse.y() - expected.y()) < 1e-4);
        QVERIFY(qAbs(rl[0].ellipse.width() - expected.width()) < 1e-4);
        QVERIFY(qAbs(rl[0].ellipse.height() - expected.height()) < 1e-4);
        QCOMPARE(rl[0].rotate, 30.5f);
        QCOMPARE(rl[0].blur.value, -5);
    }

    void jsonListEdges()
    {
        QJsonObject json;
        // An empty list is still written, as an empty array under its key.
        RegionPreset::toJson(json, {}, QStringLiteral("radial"), QSize(10, 10));
        QCOMPARE(json.value(QStringLiteral("radial")).toArray().size(), 0);
        QVector<RegionPreset> list(2);
        // A missing key leaves the list alone, whereas the empty array read next shrinks it to
        // nothing.
        RegionPreset::jsonToEffect(QJsonObject(), list, QStringLiteral("radial"), QSize(10, 10));
        QCOMPARE(list.size(), 2);
        RegionPreset::jsonToEffect(json, list, QStringLiteral("radial"), QSize(10, 10));
        QCOMPARE(list.size(), 0);

        // An element without its line keeps its earlier geometry but takes the settings.
        QVector<RegionPreset> keep(1);
        keep[0].startPoint = QPointF(3, 4);
        // The element has sx but lacks the other three coordinates, so its line is incomplete.
        QJsonArray arr{QJsonObject{{QStringLiteral("hue"), 12}, {QStringLiteral("sx"), 0.5}}};
        TestSupport::LogCapture log;
        RegionPreset::jsonToEffect(QJsonObject{{QStringLiteral("graduated"), arr}}, keep, QStringLiteral("graduated"),
                                   QSize(10, 10));
        QCOMPARE(keep[0].hue.value, 12);
        QCOMPARE(keep[0].startPoint, QPointF(3, 4));
        QVERIFY(log.contains(QStringLiteral("Loading from json: graduated element wrong format")));

        // A zero image size writes 0 rather than dividing.
        RegionPreset g;
        g.startPoint = QPointF(5, 6);
        QJsonObject zero;
        RegionPreset::toJson(zero, {g}, QStringLiteral("graduated"), QSize(0, 0));
        const QJsonObject e = zero.value(QStringLiteral("graduated")).toArray().at(0).toObject();
        // The fallback of -1 tells a stored 0 from a key that was never written, which would
        // otherwise also read as 0.
        QCOMPARE(e.value(QStringLiteral("sx")).toDouble(-1), 0.0);
        QCOMPARE(e.value(QStringLiteral("sy")).toDouble(-1), 0.0);
    }

    void documentMapRoundTrip_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("spot removal") << QStringLiteral("spotRemovalPreset");
        QTest::newRow("adjustment brush") << QStringLiteral("spotAdjustmentPreset");
        QTest::newRow("graduated") << QStringLiteral("graduatedPreset");
        QTest::newRow("radial") << QStringLiteral("radialPreset");
        QTest::newRow("healing brush") << QStringLiteral("healingBrushPreset");
        QTest::newRow("patch") << QStringLiteral("patchPreset");
    }
    // Gives a region non-default settings plus the geometry that suits the list's name, writes it
    // to the map and reads it back against an edit state with different values.
    void documentMapRoundTrip()
    {
        QFETCH(QString, list);
        RegionPreset r;
        r.brushPreset = BrushPreset{12.5f, 40, 80};
        r.hue.value = 3;
        r.saturation.value = -4;
        r.temp.value = 25;
        r.exposure.value = -30;
        // The four ranges get -5, 5, 15 and 25, so values read into the wrong range would show.
        for (int i = 0; i < 4; ++i)
            r.partExp[i].value = i * 10 - 5;
        r.unsharpMask = UnsharpMaskPreset{0.75f, 2.5f, 6};
        r.tintPreset.value = 9;
        r.blur = BlurPreset{-15, 60};
        r.contrast.value = 22;
        r.tonePreset.opacity = 35;
        r.tonePreset.color = rgb8{10, 20, 30};
        r.tonePreset.blend = 21;
        r.feather = 65;
        r.invert = false;
        r.rotate = 12.5f;
        if (list == QLatin1String("graduatedPreset")) {
            r.startPoint = QPointF(10.5, 20.25);
            r.finishPoint = QPointF(300, 400);
        } else if (list == QLatin1String("radialPreset")) {
            r.ellipse = QRectF(5, 6, 70, 80);
        } else {
            r.path = polyline({QPointF(20, 20), QPointF(60, 25), QPointF(90, 70)});
            // Only spot removal gets a second path, and only the two healing lists get an image,
            // so the other rows also cover a map without them.
            if (list == QLatin1String("spotRemovalPreset"))
                r.pathCopy = r.path.translated(30, 0);
            if (list == QLatin1String("healingBrushPreset") || list == QLatin1String("patchPreset"))
                r.heal = healImage();
        }
        r.updateStrokes();
        r.updateMask();

        QVariantMap map;
        // The filled region sits at index 1 behind a default one, so a reader or writer that
        // ignores the index is caught.
        writeRegionListToMap(map, {RegionPreset(), r}, list);
        QCOMPARE(map.value(list + QStringLiteral(".size")).toInt(), 2);
        const QString p = list + QStringLiteral("[1]");
        // The stored type is checked as well as the value: a float must not turn into a double,
        // nor a bool into an int.
        QCOMPARE(map.value(p + QStringLiteral(".brushPreset.size")).userType(), int(QMetaType::Float));
        QCOMPARE(map.value(p + QStringLiteral(".invert")).userType(), int(QMetaType::Bool));
        // The mode is not saved, so the round trip relies on both regions having the default one.
        QVERIFY(!map.contains(p + QStringLiteral(".tonePreset.mode")));
        // A heal entry exists only when there is an image; a null image leaves no key behind.
        QCOMPARE(map.contains(p + QStringLiteral(".heal")), !r.heal.isNull());
        QVERIFY(!map.contains(list + QStringLiteral("[0].heal")));
        if (!r.heal.isNull())
            QVERIFY(map.value(p + QStringLiteral(".heal")).toByteArray().startsWith("\x89PNG"));

        EditStateDouble state;
        // 77 differs from the region's 25, so the later check shows that the value in the map wins
        // over the one in the state.
        state.temp.value = 77;
        state.partExp[1].level = 11;
        state.partExp[1].sat = 12;
        state.partExp[1].amp = 13;
        state.exposure.curveUp = {QPointF(0, 0), QPointF(1, 1)};
        // Five old entries must shrink to the two that the map counts.
        QVector<RegionPreset> back(5);
        QVERIFY(readRegionListFromMap(map, state, back, list));
        QCOMPARE(back.size(), 2);
        QVERIFY(back[0].isEqual(RegionPreset()) || back[0].path.isEmpty());
        QVERIFY(back[1].isEqual(r));
        QCOMPARE(back[1].tonePreset.color, r.tonePreset.color);
        // isEqual ignores the healed image and the mask, so they are checked here: the image by
        // its pixels, the mask only by its size.
        QCOMPARE(back[1].heal.isNull(), r.heal.isNull());
        if (!r.heal.isNull())
            QCOMPARE(back[1].heal.convertToFormat(QImage::Format_RGB888), r.heal);
        QCOMPARE(back[1].mask.size(), r.mask.size());
        // Derived and tuning values come from the edit state's own records.
        QCOMPARE(back[1].temp.value, 25);
        // The expected colour is worked out from the region's own 25 through updateRefColor, not
        // from the 77 in the state.
        TemperaturePreset t;
        t.value = 25;
        t.updateRefColor();
        QCOMPARE(back[1].temp.refColor, t.refColor);
        QCOMPARE(back[1].exposure.curveUp, state.exposure.curveUp);
        QCOMPARE(back[1].partExp[1].level, 11);
        QCOMPARE(back[1].partExp[1].sat, 12);
        QCOMPARE(back[1].partExp[1].amp, 13);
        QCOMPARE(back[1].partExp[1].value, 5);
    }

    // Healed images are written as PNG, but the reader must accept JPEG bytes under the same key
    // too. Only the size is compared, since JPEG does not keep pixels exactly.
    void jpegHealStillLoads()
    {
        RegionPreset r;
        QVariantMap map;
        // A default region has no healed image and writes no heal key, so the entry inserted below
        // is the only one.
        writeRegionToMap(map, r, QStringLiteral("healingBrushPreset[0]"));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(healImage().save(&buffer, "JPG", 100));
        map.insert(QStringLiteral("healingBrushPreset[0].heal"), jpeg);
        EditStateDouble state;
        RegionPreset back;
        readRegionFromMap(map, state, back, QStringLiteral("healingBrushPreset[0]"));
        QCOMPARE(back.heal.size(), QSize(7, 5));
    }

    void curvedPathComesBackAsPolyline()
    {
        RegionPreset r;
        r.path.moveTo(0, 0);
        r.path.cubicTo(10, 0, 20, 10, 30, 30);
        QVariantMap map;
        writeRegionToMap(map, r, QStringLiteral("x[0]"));
        // The move is one element and the curve adds three, its two control points and its end,
        // which makes 4.
        QCOMPARE(map.value(QStringLiteral("x[0].path.elementCount")).toInt(), 4);
        EditStateDouble state;
        RegionPreset back;
        readRegionFromMap(map, state, back, QStringLiteral("x[0]"));
        QCOMPARE(back.path.elementCount(), 4);
        // The points survive but their kinds do not: after the first element, control points come
        // back as ordinary line ends. Element 2 is therefore the second control point, (20, 10).
        QCOMPARE(back.path.elementAt(1).type, QPainterPath::LineToElement);
        QCOMPARE(QPointF(back.path.elementAt(2)), QPointF(20, 10));

        // A single element does not come back.
        RegionPreset single;
        single.path.moveTo(3, 3);
        map.clear();
        writeRegionToMap(map, single, QStringLiteral("x[0]"));
        RegionPreset keep;
        keep.path = polyline({QPointF(1, 1), QPointF(2, 2)});
        // A path of one element is not taken over, so the two-point path already in the target
        // remains.
        readRegionFromMap(map, state, keep, QStringLiteral("x[0]"));
        QCOMPARE(keep.path.elementCount(), 2);
    }

    void hostileMapInput_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("removeElement");
        QTest::newRow("negative list size") << QStringLiteral("spotAdjustmentPreset.size") << QVariant(-3) << false;
        QTest::newRow("huge list size") << QStringLiteral("spotAdjustmentPreset.size") << QVariant(INT_MAX) << false;
        // The count of 3 is plausible in itself, but the map holds keys for only one region.
        QTest::newRow("list size beyond keys") << QStringLiteral("spotAdjustmentPreset.size") << QVariant(3) << false;
        QTest::newRow("negative path count") << QStringLiteral("spotAdjustmentPreset[0].path.elementCount")
                                             << QVariant(-1) << false;
        QTest::newRow("huge path count") << QStringLiteral("spotAdjustmentPreset[0].path.elementCount")
                                         << QVariant(1000000000) << false;
        // Here the count of 3 is correct and the inserted value changes nothing; the fault comes
        // from the middle element being removed afterwards.
        QTest::newRow("missing path element") << QStringLiteral("spotAdjustmentPreset[0].path.elementCount")
                                              << QVariant(3) << true;
        // The bytes begin with a valid PNG signature, so recognising the format is not enough; the
        // decoding itself fails.
        QTest::newRow("garbage heal") << QStringLiteral("spotAdjustmentPreset[0].heal")
                                      << QVariant(QByteArray("\x89PNG\r\n\x1a\ngarbage")) << false;
    }
    // A bad list size refuses the whole read, while a bad path or image inside an element costs
    // only that field, and the read still succeeds.
    void hostileMapInput()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(bool, removeElement);
        RegionPreset r;
        r.path = polyline({QPointF(10, 10), QPointF(50, 10), QPointF(50, 40)});
        r.heal = healImage();
        r.updateStrokes();
        r.updateMask();
        QVariantMap map;
        writeRegionListToMap(map, {r}, QStringLiteral("spotAdjustmentPreset"));
        map.insert(key, value);
        if (removeElement)
            map.remove(QStringLiteral("spotAdjustmentPreset[0].path.element[1]"));

        // The old path and the 2 by 2 image differ from those written to the map, so it is clear
        // which of the two the list holds after the read.
        QVector<RegionPreset> list(1);
        list[0].path = polyline({QPointF(1, 1), QPointF(2, 2)});
        list[0].heal = QImage(2, 2, QImage::Format_RGB888);
        const QVector<RegionPreset> before = list;
        EditStateDouble state;
        TestSupport::LogCapture log;
        const bool ok = readRegionListFromMap(map, state, list, QStringLiteral("spotAdjustmentPreset"));
        // Each kind of bad entry must leave a log message, including those for which the read
        // returns true.
        QVERIFY(!log.messages().isEmpty());
        if (key.endsWith(QLatin1String(".size"))) {
            QVERIFY(!ok);
            QCOMPARE(list.size(), 1);
            QVERIFY(list[0].isEqual(before[0]));
        } else if (key.endsWith(QLatin1String(".heal"))) {
            QVERIFY(ok);
            QCOMPARE(list[0].heal.size(), QSize(2, 2)); // the old healed image stays
        } else {
            QVERIFY(ok);
            QCOMPARE(list[0].path, before[0].path); // the refused path stays
        }
    }

    // With size as a radius, the mask would be 10 + 2 * 10000000 = 20000010 pixels wide and about
    // as high, roughly 4e14 bytes of greyscale. updateMask must refuse that, log it and keep the
    // earlier mask.
    void oversizedBrushRefusesMask()
    {
        RegionPreset r;
        // Only the size of this earlier mask is checked later, so its undefined pixels do not
        // matter.
        r.mask = QImage(4, 4, QImage::Format_Grayscale8);
        r.brushPreset.size = 1e7f;
        r.path = polyline({QPointF(0, 0), QPointF(10, 0)});
        TestSupport::LogCapture log;
        r.updateStrokes();
        r.updateMask();
        QCOMPARE(r.mask.size(), QSize(4, 4));
        QVERIFY(log.contains(QStringLiteral("Region mask too large")));
    }
};

QTEST_MAIN(TestRegionPreset)
#include "tst_regionpreset.moc"
