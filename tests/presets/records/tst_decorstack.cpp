/*
 * Checks how DecorStack arranges the picture layers and labels of a Preset from bottom to top.
 * Rows of orderAndRuns_data describe a stack as a short string; stateOf turns it into a Preset,
 * and orderAndRuns compares the order, runs and ranks computed from it with the expected text. Qt
 * Test pairs the _data function with its test by name and calls the test once per row. A separate
 * test reads positions from a variant map.
 */
#include "presets/preset.h"
#include "presets/records/decorstack.h"

#include <QtTest>

namespace {
// layers: "c2 s0 t1" = a picture layer at position 2, a sticker at 0, a text label at 1.
Preset stateOf(const QString &layers, bool clipartsOver)
{
    Preset state;
    state.clipartsOverLabels = clipartsOver;
    // An item's index counts within its own list, not within the string: "c3 c1 t2 s0" gives
    // pictures C0 at 3 and C1 at 1, and labels L0 at 2 and L1 at 0.
    for (const QString &item : layers.split(' ', Qt::SkipEmptyParts)) {
        const int position = item.mid(1).toInt();
        if (item[0] == 'c') {
            ClipartPreset layer;
            layer.stack = position;
            state.clipartPresets.append(layer);
        } else {
            LabelPreset label;
            label.sticker = item[0] == 's' ? QStringLiteral("stickers/a.png") : QString();
            label.stack = position;
            state.labelPresets.append(label);
        }
    }
    return state;
}

QString name(bool clipart, int index) { return (clipart ? QStringLiteral("C") : QStringLiteral("L")) + QString::number(index); }
}

class TestDecorStack : public QObject
{
    Q_OBJECT
private slots:
    void orderAndRuns_data()
    {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<bool>("clipartsOver");
        QTest::addColumn<QString>("order"); // bottom first; C = picture layer, L = label
        QTest::addColumn<QString>("runs");
        // With every position 0 the flag decides which kind lies under. Among the labels, stickers
        // come before texts, so sticker L2 sorts below text L1.
        QTest::newRow("older file, pictures under") << "c0 s0 t0 c0 s0" << false << "C0 C1 L0 L2 L1" << "C0 C1|L0 L2 L1";
        QTest::newRow("older file, pictures over") << "c0 t0 s0 c0" << true << "L1 L0 C0 C1" << "L1 L0|C0 C1";
        QTest::newRow("sticker, picture, sticker") << "s0 c1 s2" << false << "L0 C0 L1" << "L0|C0|L1";
        // C0 and L0 share position 0, where the flag puts the picture over the label; L1 at 1 lies
        // above both.
        QTest::newRow("placed after an older file") << "c0 s0 s1" << true << "L0 C0 L1" << "L0|C0|L1";
        // A sticker above a text starts a new run, while a text above a sticker stays in the
        // sticker's run.
        QTest::newRow("sticker over text") << "t1 s2 t3" << false << "L0 L1 L2" << "L0|L1 L2";
        QTest::newRow("list order apart from places") << "c3 c1 t2 s0" << false << "L1 C1 L0 C0" << "L1|C1|L0|C0";
    }
    void orderAndRuns()
    {
        QFETCH(QString, layers);
        QFETCH(bool, clipartsOver);
        QFETCH(QString, order);
        QFETCH(QString, runs);
        const Preset state = stateOf(layers, clipartsOver);
        QStringList got;
        for (const DecorStack::Layer &layer : DecorStack::order(state))
            got << name(layer.clipart, layer.index);
        QCOMPARE(got.join(' '), order);
        QStringList gotRuns;
        for (const DecorStack::Run &run : DecorStack::runs(state)) {
            QStringList names;
            for (int i : run.indices)
                names << name(run.cliparts, i);
            gotRuns << names.join(' ');
        }
        QCOMPARE(gotRuns.join('|'), runs);
        // Ranks name the same order; a layer placed now lies above all.
        const QStringList expected = order.split(' ');
        for (bool clipart : {true, false}) {
            // A rank is a place in the bottom-first order. value() gives an empty string for a
            // rank out of range, so the comparison fails instead of reading past the list.
            const QVector<int> ranks = DecorStack::ranks(state, clipart);
            for (int i = 0; i < ranks.size(); ++i)
                QCOMPARE(expected.value(ranks[i]), name(clipart, i));
        }
        Preset placed = state;
        LabelPreset label;
        label.stack = DecorStack::nextPosition(state);
        placed.labelPresets.append(label);
        QCOMPARE(name(DecorStack::order(placed).last().clipart, DecorStack::order(placed).last().index),
                 name(false, placed.labelPresets.size() - 1));
    }

    // Positions read from files are clamped to their bounds.
    void positionsReadBounded()
    {
        QVariantMap map;
        map.insert("clipartPreset.size", 1);
        map.insert("clipartPreset[0].image", "x.png");
        map.insert("clipartPreset[0].stack", 2147483647);
        map.insert("labelPresets.size", 1);
        map.insert("labelPresets[0].stack", -5);
        Preset state;
        QVERIFY(ClipartPreset::fromVariantMap(map, state.clipartPresets));
        QVERIFY(LabelPreset::fromMap(map, state.labelPresets));
        QCOMPARE(state.clipartPresets[0].stack, DecorStack::MaxPosition);
        QCOMPARE(state.labelPresets[0].stack, 0);
    }
};

// The Q_OBJECT class is declared in a .cpp, so the moc output has to be included after it; without
// that the link fails for lack of the meta-object.
QTEST_MAIN(TestDecorStack)
#include "tst_decorstack.moc"
