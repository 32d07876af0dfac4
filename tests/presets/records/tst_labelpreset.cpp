/*
 * Tests how LabelPreset holds, compares, stores and restores a text label. The slots that store or
 * compare labels start from sample(), so that a value lost on the way shows up against the
 * defaults. Two routes are covered: a flat JSON object that carries only the style, and a
 * QVariantMap that carries a list of whole labels under indexed keys. On both, bad input has to be
 * refused with the target left unchanged, while absent optional keys leave the target's own
 * values. The slots share no state.
 */
#include "presets/records/labelpreset.h"
#include "testsupport.h"

#include <QFont>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// Fills the fields set here with values other than the defaults, such as opacity 70 against 100,
// so a dropped field is noticed. Fractions such as 40.5, 12.25 and 45.5 are exact in binary and
// survive a trip through double unchanged.
LabelPreset sample()
{
    LabelPreset l;
    l.text = QStringLiteral("Hello");
    l.color = {10, 20, 30};
    l.font = QStringLiteral("DejaVu Sans");
    l.left = false;
    l.center = true;
    l.bold = true;
    l.italic = true;
    l.underline = true;
    l.opacity = 70;
    l.size = 40.5f;
    l.angle = 12.25f;
    l.pos = QPointF(100.5, 200.25);
    l.outline = 3;
    l.outlineColor = {1, 2, 3};
    l.shadowOpacity = 50;
    l.shadowSoftness = 12;
    l.shadowColor = {4, 5, 6};
    l.shadowAngle = 45.5f;
    l.shadowShift = 7;
    l.sticker = QStringLiteral("heart");
    l.stickerOpacity = 60;
    l.stickerAngle = -30.0f;
    l.stickerPos = QPointF(5, 6);
    l.stickerSize = QPointF(64, 48);
    return l;
}

} // namespace

// Qt Test calls the private slots in turn. A slot ending in _data fills the rows for the slot of
// the same name, which then runs once for each row.
class TestLabelPreset : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const LabelPreset l;
        QCOMPARE(l.text, QStringLiteral("Text"));
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(l.color, (rgb8{255, 255, 255}));
        QCOMPARE(l.font, QStringLiteral("Arial"));
        QVERIFY(l.left && !l.right && !l.center && !l.bold && !l.italic && !l.underline && !l.strikeout);
        QCOMPARE(l.opacity, 100);
        QCOMPARE(l.size, 28.0f);
        QCOMPARE(l.angle, 0.0f);
        QCOMPARE(l.pos, QPointF());
        QCOMPARE(l.outline, 0);
        QCOMPARE(l.outlineColor, (rgb8{0, 0, 0}));
        QCOMPARE(l.shadowOpacity, 0);
        QCOMPARE(l.shadowSoftness, 30);
        QCOMPARE(l.shadowColor, (rgb8{0, 0, 0}));
        QCOMPARE(l.shadowAngle, 135.0f);
        QCOMPARE(l.shadowShift, 10);
        QVERIFY(l.styleName.isEmpty() && l.sticker.isEmpty());
        QCOMPARE(l.stickerOpacity, 100);
        QCOMPARE(l.stickerAngle, 0.0f);
        QCOMPARE(l.stickerPos, QPointF());
        QCOMPARE(l.stickerSize, QPointF());
    }

    // The rows fix where isEqual() draws the line: angles 0.1 apart are equal and 0.16 apart are
    // not, so the tolerance lies between, while a size change of 0.01 already counts.
    void equality_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("equal");
        QTest::newRow("styleName ignored") << 0 << true;
        QTest::newRow("size 0.01 differs") << 1 << false;
        QTest::newRow("angle 0.1 equal") << 2 << true;
        QTest::newRow("angle 0.2 differs") << 3 << false;
        QTest::newRow("shadowAngle 0.1 equal") << 4 << true;
        QTest::newRow("stickerAngle 0.16 differs") << 5 << false;
        QTest::newRow("pos 1e-13 equal") << 6 << true;
        QTest::newRow("pos 1e-6 differs") << 7 << false;
        QTest::newRow("text differs") << 8 << false;
        QTest::newRow("colour channel differs") << 9 << false;
        QTest::newRow("stickerSize differs") << 10 << false;
        QTest::newRow("strikeout differs") << 11 << false;
        QTest::newRow("NaN angle never equal") << 12 << false;
    }
    // Changes one field of a copy, chosen by number, and compares both ways round, so an isEqual()
    // that is not symmetric fails.
    void equality()
    {
        QFETCH(int, change);
        QFETCH(bool, equal);
        const LabelPreset a = sample();
        LabelPreset b = a;
        switch (change) {
        case 0: b.styleName = QStringLiteral("Neon"); break;
        case 1: b.size += 0.01f; break;
        case 2: b.angle += 0.1f; break;
        case 3: b.angle += 0.2f; break;
        case 4: b.shadowAngle -= 0.1f; break;
        case 5: b.stickerAngle += 0.16f; break;
        // Doubles near 100.5 lie about 1.4e-14 apart, so 1e-13 does change the value and the row
        // tests tolerance, not rounding.
        case 6: b.pos.rx() += 1e-13; break;
        case 7: b.pos.ry() += 1e-6; break;
        case 8: b.text += QLatin1Char('!'); break;
        case 9: b.shadowColor.g = 6; break;
        case 10: b.stickerSize.setX(65); break;
        case 11: b.strikeout = true; break;
        // Comparisons with NaN are false, so a test for "difference above the tolerance" would let
        // this label pass as equal.
        case 12: b.angle = std::numeric_limits<float>::quiet_NaN(); break;
        }
        QCOMPARE(a.isEqual(b), equal);
        QCOMPARE(b.isEqual(a), equal);
    }

    // A cleared flag has to switch its style off, not just leave it alone: the font starts out
    // italic and underlined and must lose both. Family and point size stay the caller's.
    void applyFontStyle()
    {
        LabelPreset l;
        l.bold = true;
        QFont f(QStringLiteral("Serif"), 13);
        f.setWeight(25);
        f.setItalic(true);
        f.setUnderline(true);
        l.applyFontStyle(f);
        QCOMPARE(f.weight(), 75);
        QCOMPARE(f.style(), QFont::StyleNormal);
        QVERIFY(!f.underline() && !f.strikeOut());
        QCOMPARE(f.family(), QStringLiteral("Serif"));
        QCOMPARE(f.pointSize(), 13);

        // Reusing the same font makes the weight fall from 75, QFont::Bold, back to 50,
        // QFont::Normal.
        l.bold = false;
        l.italic = l.strikeout = true;
        l.applyFontStyle(f);
        QCOMPARE(f.weight(), 50);
        QCOMPARE(f.style(), QFont::StyleItalic);
        QVERIFY(f.strikeOut());
    }

    void jsonStyleCopiesOnlyStyle()
    {
        QJsonObject obj;
        LabelPreset::toJson(obj, sample());
        // Nine style fields are stored, three of them colours split into r, g and b: 6 + 3 * 3 =
        // 15 keys.
        QCOMPARE(obj.size(), 15);
        QCOMPARE(obj.value(QStringLiteral("color.g")).toInt(), 20);
        QCOMPARE(obj.value(QStringLiteral("shadowAngle")).toDouble(), 45.5);

        LabelPreset target;
        target.text = QStringLiteral("keep");
        target.size = 99.0f;
        target.pos = QPointF(1, 2);
        target.italic = true;
        QVERIFY(LabelPreset::jsonToEffect(obj, target));
        const LabelPreset s = sample();
        QCOMPARE(target.color, s.color);
        QCOMPARE(target.font, s.font);
        QCOMPARE(target.outline, s.outline);
        QCOMPARE(target.outlineColor, s.outlineColor);
        QCOMPARE(target.shadowOpacity, s.shadowOpacity);
        QCOMPARE(target.shadowSoftness, s.shadowSoftness);
        QCOMPARE(target.shadowColor, s.shadowColor);
        QCOMPARE(target.shadowAngle, s.shadowAngle);
        QCOMPARE(target.shadowShift, s.shadowShift);
        QCOMPARE(target.text, QStringLiteral("keep"));
        QCOMPARE(target.size, 99.0f);
        QCOMPARE(target.pos, QPointF(1, 2));
        // sample() is italic as well, so bold and left are the telling flags: it has them the
        // other way round from the target.
        QVERIFY(target.italic && !target.bold && target.left);
    }

    // A partial style is accepted as long as it has its font. Absent keys keep the label's values,
    // not the defaults: softness stays 12 and does not become 30.
    void jsonMissingKeysKeepValues()
    {
        QJsonObject obj{{QStringLiteral("font"), QStringLiteral("Mono")}, {QStringLiteral("outline"), 2}};
        LabelPreset l = sample();
        QVERIFY(LabelPreset::jsonToEffect(obj, l));
        QCOMPARE(l.font, QStringLiteral("Mono"));
        QCOMPARE(l.outline, 2);
        QCOMPARE(l.shadowSoftness, 12);
        QCOMPARE(l.shadowAngle, 45.5f);
        QCOMPARE(l.color, (rgb8{10, 20, 30}));
    }

    void jsonRejected_data()
    {
        QTest::addColumn<QJsonObject>("obj");
        // This object alone is an acceptable style, so in rows made by with() the added key is the
        // only cause of refusal.
        const QJsonObject base{{QStringLiteral("font"), QStringLiteral("Mono")}};
        auto with = [&](const char *k, const QJsonValue &v) {
            QJsonObject o = base;
            o.insert(QLatin1String(k), v);
            return o;
        };
        QTest::newRow("no font") << QJsonObject{{QStringLiteral("color.r"), 1}};
        QTest::newRow("font not a string") << QJsonObject{{QStringLiteral("font"), 3}};
        QTest::newRow("int as text") << with("outline", QStringLiteral("3"));
        QTest::newRow("fractional int") << with("shadowShift", 2.5);
        QTest::newRow("huge int") << with("shadowOpacity", 1e12);
        QTest::newRow("angle not a number") << with("shadowAngle", QStringLiteral("x"));
        // 1e300 is a finite double but far above the largest float, about 3.4e38, so checking the
        // double for finiteness is not enough.
        QTest::newRow("angle beyond float") << with("shadowAngle", 1e300);
    }
    // Refusal is all or nothing. Several rows carry the good font Mono beside a bad value, and
    // even that font must not reach the label.
    void jsonRejected()
    {
        QFETCH(QJsonObject, obj);
        LabelPreset l = sample();
        QVERIFY(!LabelPreset::jsonToEffect(obj, l));
        QVERIFY(l.isEqual(sample()));
        QCOMPARE(l.font, sample().font);
    }

    // A style or a saved label with a channel outside 0..255 is kept, the channel taking
    // its low byte.
    void channelOutsideTheByte()
    {
        // 300 is 256 + 44 and leaves 44; the low byte of -1 has all its bits set, which is 255.
        QJsonObject style{{QStringLiteral("font"), QStringLiteral("Mono")}, {QStringLiteral("color.r"), 300},
                          {QStringLiteral("shadowColor.b"), -1}};
        LabelPreset l = sample();
        QVERIFY(LabelPreset::jsonToEffect(style, l));
        QCOMPARE(l.font, QStringLiteral("Mono"));
        QCOMPARE(int(l.color.r), 44);
        QCOMPARE(int(l.shadowColor.b), 255);

        QVariantMap map;
        LabelPreset::toMap(map, {sample()});
        map.insert(QStringLiteral("labelPresets[0].color.g"), 256);
        QVector<LabelPreset> labels;
        QVERIFY(LabelPreset::fromMap(map, labels));
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].text, sample().text);
        QCOMPARE(int(labels[0].color.g), 0);
    }

    void mapRoundTrip()
    {
        QVector<LabelPreset> labels{sample(), LabelPreset()};
        labels[1].text = QStringLiteral("second");
        labels[1].stack = 7;
        QVariantMap map;
        LabelPreset::toMap(map, labels);
        QCOMPARE(map.value(QStringLiteral("labelPresets.size")).toInt(), 2);
        QCOMPARE(map.value(QStringLiteral("labelPresets[1].text")).toString(), QStringLiteral("second"));
        QCOMPARE(map.value(QStringLiteral("labelPresets[0].size")).userType(), int(QMetaType::Float));
        QCOMPARE(map.value(QStringLiteral("labelPresets[0].pos")).userType(), int(QMetaType::QPointF));
        // One key for the count and 33 for each label, 67 in all; storing another field changes
        // this number.
        QCOMPARE(map.size(), 1 + 2 * 33);

        // Five entries to begin with, so the reader has to shrink the list to the stored two.
        QVector<LabelPreset> back(5);
        QVERIFY(LabelPreset::fromMap(map, back));
        QCOMPARE(back.size(), 2);
        QVERIFY(back[0].isEqual(labels[0]));
        QVERIFY(back[1].isEqual(labels[1]));

        // An empty list still writes its count, and reading that 0 clears the target. A map
        // without the count key leaves the target alone instead.
        QVariantMap empty;
        LabelPreset::toMap(empty, {});
        QCOMPARE(empty.size(), 1);
        QVERIFY(LabelPreset::fromMap(empty, back));
        QVERIFY(back.isEmpty());
    }

    void mapWithoutOutlineKeepsEntryValues()
    {
        // A file from before the outline and shadow keys: the entry keeps its values.
        QVector<LabelPreset> labels{sample()};
        QVariantMap map;
        LabelPreset::toMap(map, labels);
        for (const char *k : {"opacity", "outline", "outlineColor.r", "outlineColor.g", "outlineColor.b",
                              "shadowOpacity", "shadowSoftness", "shadowColor.r", "shadowColor.g",
                              "shadowColor.b", "shadowAngle", "shadowShift"})
            map.remove(QStringLiteral("labelPresets[0].") + QLatin1String(k));
        // 9 and 10.0 match neither the defaults, 0 and 135, nor sample(), 3 and 45.5, so the
        // checks show which source a value came from.
        QVector<LabelPreset> existing{LabelPreset()};
        existing[0].outline = 9;
        existing[0].shadowAngle = 10.0f;
        QVERIFY(LabelPreset::fromMap(map, existing));
        QCOMPARE(existing[0].text, QStringLiteral("Hello"));
        QCOMPARE(existing[0].outline, 9);
        QCOMPARE(existing[0].shadowAngle, 10.0f);
        QCOMPARE(existing[0].opacity, 100);

        QVector<LabelPreset> fresh;
        QVERIFY(LabelPreset::fromMap(map, fresh));
        QCOMPARE(fresh[0].shadowSoftness, 30);
        QCOMPARE(fresh[0].shadowAngle, 135.0f);
    }

    // The count key decides whether the map holds labels at all. Without it the call succeeds, and
    // the text stored for index 0 is not read.
    void mapWithoutSizeChangesNothing()
    {
        QVariantMap map{{QStringLiteral("labelPresets[0].text"), QStringLiteral("x")}};
        QVector<LabelPreset> labels{sample()};
        QVERIFY(LabelPreset::fromMap(map, labels));
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].text, QStringLiteral("Hello"));
    }

    void mapRejected_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("N = 10^6") << "labelPresets.size" << QVariant(1000000);
        QTest::newRow("negative count") << "labelPresets.size" << QVariant(-1);
        QTest::newRow("count as text") << "labelPresets.size" << QVariant(QStringLiteral("two"));
        QTest::newRow("NaN count") << "labelPresets.size" << QVariant(std::nan(""));
        // Indexes 0 and 1 are present and index 2 is not, so the count promises more than the map
        // holds.
        QTest::newRow("truncated: 3 counted, 2 present") << "labelPresets.size" << QVariant(3);
        QTest::newRow("NaN size") << "labelPresets[1].size" << QVariant(std::numeric_limits<float>::quiet_NaN());
        QTest::newRow("infinite angle") << "labelPresets[0].angle" << QVariant(qInf());
        QTest::newRow("NaN position") << "labelPresets[1].pos" << QVariant(QPointF(qQNaN(), 1));
        QTest::newRow("position as text") << "labelPresets[1].stickerPos" << QVariant(QStringLiteral("1,2"));
        QTest::newRow("text as number") << "labelPresets[0].text" << QVariant(5);
        QTest::newRow("flag as text") << "labelPresets[0].bold" << QVariant(QStringLiteral("yes"));
    }
    // Replaces one entry of a map with two good labels. Rows that spoil index 1 also show that the
    // good label at index 0 does not reach the list by itself.
    void mapRejected()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVariantMap map;
        LabelPreset::toMap(map, {sample(), sample()});
        map.insert(key, value);
        QVector<LabelPreset> labels{LabelPreset()};
        labels[0].text = QStringLiteral("untouched");
        TestSupport::LogCapture log;
        QVERIFY(!LabelPreset::fromMap(map, labels));
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].text, QStringLiteral("untouched"));
        QVERIFY(log.contains(QStringLiteral("Loading from file")));
    }

    // The prefix goes in front of the whole key, the count's included, so writer and reader have
    // to be given the same one.
    void mapPrefix()
    {
        QVariantMap map;
        LabelPreset::toMap(map, {sample()}, QStringLiteral("x."));
        QVERIFY(map.contains(QStringLiteral("x.labelPresets.size")));
        QVector<LabelPreset> back;
        QVERIFY(LabelPreset::fromMap(map, back, QStringLiteral("x.")));
        QCOMPARE(back.size(), 1);
        QVERIFY(back[0].isEqual(sample()));
    }
};

// The macro supplies main() with an application object, which QFont relies on. The class is
// declared in a source file, so its moc output is included after it.
QTEST_MAIN(TestLabelPreset)
#include "tst_labelpreset.moc"
