/*
 * Checks the red-eye record on its own: default values, equality, selection, and the trip through
 * a QVariantMap. twoPupils builds the usual sample record, and the map tests write it with toMap,
 * alter one entry or none, and read it back with fromMap. Because isEqual passes over mask pixels,
 * brushSize and selected, tests that care about those compare them separately. A refused map has
 * to leave the target record as it was.
 */
#include "presets/records/redeyespreset.h"
#include "testsupport.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>
#include <cmath>

namespace {

// Without antialiasing the disc is pure 255 on a background cleared to 0. The fill is needed
// because a new QImage has undefined pixels.
QImage pupilMask(int side)
{
    QImage m(side, side, QImage::Format_Grayscale8);
    m.fill(0);
    QPainter p(&m);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(0, 0, side, side));
    return m;
}

// The sides (30 and 20) and the centres differ, so a mix-up between index 0 and 1 shows in the
// comparisons.
RedEyesPreset twoPupils()
{
    RedEyesPreset r;
    r.regions = {{pupilMask(30), QPointF(120, 80)}, {pupilMask(20), QPointF(160, 82)}};
    return r;
}

// The open buffer writes straight into bytes, so the array is complete once save returns. The
// format name picks the encoder, which lets one disc be offered as PNG, JPG or BMP.
QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// its namesake, which then runs once per row. There are no fields, so slots share nothing and can
// run in any order.
class TestRedEyesPreset : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        RedEyesPreset r;
        QVERIFY(r.regions.isEmpty());
        QCOMPARE(r.brushSize, 15);
        QCOMPARE(r.selected, -1);
        QVERIFY(r.selectedRegion() == nullptr);
    }

    void equality_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("equal");
        QTest::newRow("mask pixels ignored") << 0 << true;
        QTest::newRow("brushSize and selected ignored") << 1 << true;
        // The tolerance is absolute and lies between 1e-13 and 1e-11. A relative one of 1e-12
        // would allow about 8e-11 at y = 82 and wrongly accept the next row. Doubles near 160 are
        // about 2.8e-14 apart, so adding 1e-13 really moves the centre.
        QTest::newRow("centre 1e-13 apart") << 2 << true;
        QTest::newRow("centre 1e-11 apart") << 3 << false;
        QTest::newRow("mask width") << 4 << false;
        QTest::newRow("one pupil fewer") << 5 << false;
        QTest::newRow("NaN centre never equal") << 6 << false;
    }
    void equality()
    {
        QFETCH(int, change);
        QFETCH(bool, equal);
        const RedEyesPreset a = twoPupils();
        RedEyesPreset b = a;
        switch (change) {
        case 0: b.regions[0].mask.fill(7); break;
        case 1: b.brushSize = 40; b.selected = 1; break;
        case 2: b.regions[1].pos.rx() += 1e-13; break;
        case 3: b.regions[1].pos.ry() += 1e-11; break;
        // The new mask's pixels are undefined, which does no harm as only its width, 31 against
        // 30, decides the result.
        case 4: b.regions[0].mask = QImage(31, 30, QImage::Format_Grayscale8); break;
        case 5: b.regions.removeLast(); break;
        case 6: b.regions[0].pos.setX(qQNaN()); break;
        }
        QCOMPARE(a.isEqual(b), equal);
        // Equality has to hold in both directions, also for the NaN row and for lists of different
        // length.
        QCOMPARE(b.isEqual(a), equal);
        QVERIFY(RedEyesPreset().isEqual(RedEyesPreset()));
    }

    void selection_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("remaining");
        QTest::newRow("none") << -1 << 2;
        QTest::newRow("past the end") << 2 << 2;
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("last") << 1 << 1;
    }
    void selection()
    {
        QFETCH(int, selected);
        QFETCH(int, remaining);
        RedEyesPreset r = twoPupils();
        r.selected = selected;
        // A row that leaves one of the two pupils is a row whose index was usable, so remaining
        // doubles as the validity flag.
        const bool valid = remaining == 1;
        QCOMPARE(r.selectedRegion() != nullptr, valid);
        if (valid)
            QCOMPARE(r.selectedRegion()->pos, twoPupils().regions[selected].pos);
        r.removeSelected();
        QCOMPARE(r.regions.size(), remaining);
        // A successful removal clears the selection to -1, while an unusable index such as 2 stays
        // as it was.
        QCOMPARE(r.selected, valid ? -1 : selected);
        // The survivor moves to index 0. With selected = 0 it is the old index 1, centred at (160,
        // 82).
        if (valid)
            QCOMPARE(r.regions[0].pos, twoPupils().regions[1 - selected].pos);
    }

    void mapRoundTrip()
    {
        RedEyesPreset saved = twoPupils();
        saved.regions.append({QImage(), QPointF(3, 4)}); // a pupil without a mask
        QVariantMap map;
        QVERIFY(RedEyesPreset::toMap(map, saved));
        QCOMPARE(map.value(QStringLiteral("RedEyesPreset.regions.size")).toInt(), 3);
        QCOMPARE(map.value(QStringLiteral("RedEyesPreset.regions[1].mask.pos")).toPointF(), QPointF(160, 82));
        QVERIFY(map.value(QStringLiteral("RedEyesPreset.regions[0].mask.mask")).toByteArray().startsWith("\x89PNG"));
        QVERIFY(!map.contains(QStringLiteral("RedEyesPreset.regions[2].mask.mask")));
        // One count, three centres and two masks make 6. The exact total also proves that
        // brushSize and selected are not written.
        QCOMPARE(map.size(), 1 + 3 + 2);

        RedEyesPreset back;
        // These values differ from what the map describes: the single old region must be replaced
        // by three, while brushSize and selected must survive the load.
        back.brushSize = 33;
        back.selected = 0;
        back.regions = {{pupilMask(4), QPointF()}};
        QVERIFY(RedEyesPreset::fromMap(map, back));
        QVERIFY(back.isEqual(saved));
        // Masks come back as RGB888, so the pixels are converted to greyscale before being
        // compared with the saved ones.
        QCOMPARE(back.regions[0].mask.format(), QImage::Format_RGB888);
        QCOMPARE(back.regions[0].mask.convertToFormat(QImage::Format_Grayscale8), saved.regions[0].mask);
        QVERIFY(back.regions[2].mask.isNull());
        QCOMPARE(back.brushSize, 33);
        QCOMPARE(back.selected, 0);
    }

    void mapEmptyAndElevenPupils()
    {
        QVariantMap map;
        QVERIFY(RedEyesPreset::toMap(map, RedEyesPreset()));
        QCOMPARE(map.keys(), QStringList{QStringLiteral("RedEyesPreset.regions.size")});
        RedEyesPreset r = twoPupils();
        QVERIFY(RedEyesPreset::fromMap(map, r)); // N = 0
        QVERIFY(r.regions.isEmpty());

        RedEyesPreset many;
        // Eleven entries push the index to two digits, and the key must then read [10], without
        // padding.
        for (int i = 0; i < 11; ++i)
            many.regions.append({QImage(), QPointF(i, i)});
        map.clear();
        RedEyesPreset::toMap(map, many);
        QCOMPARE(map.value(QStringLiteral("RedEyesPreset.regions[10].mask.pos")).toPointF(), QPointF(10, 10));
    }

    // A missing count differs from a count of 0: the load succeeds and keeps the old regions, even
    // though the map still holds pupil keys.
    void mapWithoutCountChangesNothing()
    {
        QVariantMap map;
        RedEyesPreset::toMap(map, twoPupils());
        map.remove(QStringLiteral("RedEyesPreset.regions.size"));
        RedEyesPreset r;
        r.regions = {{QImage(), QPointF(9, 9)}};
        QVERIFY(RedEyesPreset::fromMap(map, r));
        QCOMPARE(r.regions.size(), 1);
        QCOMPARE(r.regions[0].pos, QPointF(9, 9));
    }

    void mapRejected_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        const QString size = QStringLiteral("RedEyesPreset.regions.size");
        const QString mask1 = QStringLiteral("RedEyesPreset.regions[1].mask.mask");
        const QByteArray png = encoded(pupilMask(20), "PNG");
        QTest::newRow("N = 10^6") << size << QVariant(1000000);
        QTest::newRow("negative count") << size << QVariant(-1);
        QTest::newRow("NaN count") << size << QVariant(qQNaN());
        // The text would convert to the correct count of 2, so it is the type that gets it
        // refused.
        QTest::newRow("count as text") << size << QVariant(QStringLiteral("2"));
        QTest::newRow("truncated: 3 counted, 2 present") << size << QVariant(3);
        QTest::newRow("NaN centre") << QStringLiteral("RedEyesPreset.regions[0].mask.pos") << QVariant(QPointF(qQNaN(), 0));
        QTest::newRow("centre as text") << QStringLiteral("RedEyesPreset.regions[0].mask.pos") << QVariant(QStringLiteral("1"));
        QTest::newRow("mask as text") << mask1 << QVariant(QStringLiteral("png"));
        QTest::newRow("truncated PNG") << mask1 << QVariant(png.left(png.size() / 2));
        QTest::newRow("garbage mask") << mask1 << QVariant(QByteArray(64, '\x42'));
        QTest::newRow("JPEG mask") << mask1 << QVariant(encoded(pupilMask(20), "JPG"));
        QTest::newRow("BMP mask") << mask1 << QVariant(encoded(pupilMask(20), "BMP"));
        // A 5000 by 1 image has few pixels, so this row tests the length of a side and not the
        // area.
        QTest::newRow("mask past the side cap") << mask1 << QVariant(encoded(QImage(5000, 1, QImage::Format_Grayscale8), "PNG"));
    }
    void mapRejected()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVariantMap map;
        RedEyesPreset::toMap(map, twoPupils());
        // Replaces one entry of an otherwise valid map, so the row's value alone causes the
        // refusal.
        map.insert(key, value);
        RedEyesPreset r;
        r.regions = {{pupilMask(8), QPointF(1, 2)}};
        const RedEyesPreset before = r;
        TestSupport::LogCapture log;
        QVERIFY(!RedEyesPreset::fromMap(map, r));
        QVERIFY(r.isEqual(before));
        // isEqual does not look at pixels, so the mask is compared by itself.
        QCOMPARE(r.regions[0].mask, before.regions[0].mask);
        QVERIFY(log.contains(QStringLiteral("Loading from file")));
    }

    void missingCentreOfCountedPupilIsTruncation()
    {
        QVariantMap map;
        RedEyesPreset::toMap(map, twoPupils());
        map.remove(QStringLiteral("RedEyesPreset.regions[1].mask.pos"));
        RedEyesPreset r;
        // The pupil still has its mask key, so the count is backed; its centre keeps (0, 0).
        QVERIFY(RedEyesPreset::fromMap(map, r));
        QCOMPARE(r.regions.size(), 2);
        QCOMPARE(r.regions[1].pos, QPointF());
        // Now nothing in the map backs the second counted pupil, so the load fails and s stays
        // empty.
        map.remove(QStringLiteral("RedEyesPreset.regions[1].mask.mask"));
        RedEyesPreset s;
        QVERIFY(!RedEyesPreset::fromMap(map, s));
        QVERIFY(s.regions.isEmpty());
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included here, after the class
// definition it refers to.
QTEST_MAIN(TestRedEyesPreset)
#include "tst_redeyespreset.moc"
