/*
 * Exercises the undo history: recording, undo and redo, folding the steps made inside a tool mode,
 * and trimming by count and by memory. Each test tags a state with grainPreset.value, so step
 * writes and records a tag and values reads the history back as numbers, oldest first. The engine
 * and its one picture are shared, and init takes the history back to a single entry before each
 * test. Changes to basePreset outlive that reset.
 */
#include "engine/engine.h"
#include "enginetestview.h"
#include "gui/panels/historycommit.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

class TestEngineHistory : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView view;
    Engine *engine = nullptr;

    Document *doc() { return engine->currentDocument(); }
    // Changes the current state and records it.
    void step(int value)
    {
        doc()->preset.grainPreset.value = value;
        engine->addToHistory();
    }
    QVector<int> values() const
    {
        QVector<int> out;
        for (const Preset &p : engine->currentDocument()->history)
            out << p.grainPreset.value;
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        view.widget.resize(400, 300);
        engine->setCpuRenderer(&view);
        connect(engine, &Engine::setPreset, this, [this](Preset p) { doc()->preset = p; });
        QImage img(64, 48, QImage::Format_RGB888);
        img.fill(Qt::gray);
        const QString path = dir.filePath(QStringLiteral("pic.png"));
        QVERIFY(img.save(path));
        QCOMPARE(int(engine->open(path)), int(Engine::Opened));
    }
    void init()
    {
        // Comes first because leaving a tool mode can fold an open range, which must not touch the
        // history built below.
        engine->setMode(0);
        engine->historyLimitMb = 800;
        engine->historyEnabled = true;
        doc()->preset = doc()->basePreset;
        // -1 means that no range is open; 0 is a valid start index.
        doc()->localHistoryStart = -1;
        engine->resetHistory();
        QCOMPARE(doc()->history.size(), 1);
    }

    void doubleAddRecordsOnce()
    {
        QSignalSpy buttons(engine, &Engine::checkHistoryButtons);
        step(5);
        // The state is unchanged since step, so this adds no entry and emits no button signal.
        engine->addToHistory();
        QCOMPARE(values(), (QVector<int>{0, 5}));
        QCOMPARE(buttons.count(), 1);
    }

    void newStepCutsTheRedoBranch()
    {
        step(1);
        step(2);
        step(3);
        engine->undo();
        engine->undo();
        QCOMPARE(doc()->historyPos, 1);
        QCOMPARE(doc()->preset.grainPreset.value, 1);
        // The history is 0, 1, 2, 3 at position 1, so recording 9 drops 2 and 3 and lands on
        // position 2.
        step(9);
        QCOMPARE(values(), (QVector<int>{0, 1, 9}));
        QCOMPARE(doc()->historyPos, 2);
        engine->redo(); // at the end: nothing
        QCOMPARE(doc()->historyPos, 2);
    }

    void localRange_data()
    {
        QTest::addColumn<QVector<int>>("steps");
        QTest::addColumn<QVector<int>>("expected");
        // Opening at 7 and stepping 1, 2, 3 gives 0, 7, 1, 2, 3, of which the fold keeps the start
        // and the last state. In the second row the last state equals the start, so no entry is
        // added.
        QTest::newRow("folded") << QVector<int>{1, 2, 3} << QVector<int>{0, 7, 3};
        QTest::newRow("back to start") << QVector<int>{1, 2, 7} << QVector<int>{0, 7};
    }
    void localRange()
    {
        QFETCH(QVector<int>, steps);
        QFETCH(QVector<int>, expected);
        step(7);
        engine->setMode(5); // a tool mode opens the range
        QCOMPARE(doc()->localHistoryStart, 1);
        for (int v : steps)
            step(v);
        engine->setMode(0); // leaving it folds the range
        QCOMPARE(values(), expected);
        QCOMPARE(doc()->localHistoryStart, -1);
        QCOMPARE(doc()->historyPos, expected.size() - 1);
    }

    void rangeWithoutStepsStaysOpen()
    {
        engine->localHistoryOpen();
        engine->localHistoryClose();
        // Nothing was recorded since the opening, so there is nothing to fold and the start index
        // remains.
        QCOMPARE(doc()->localHistoryStart, 0);
        doc()->localHistoryStart = -1;
    }

    void disabledHistoryStillEndsTheRange()
    {
        engine->localHistoryOpen();
        step(1);
        step(2);
        engine->historyEnabled = false;
        engine->localHistoryClose();
        // With history off, the range's steps are dropped and its final state 2 is not kept,
        // unlike in a normal fold.
        QCOMPARE(values(), (QVector<int>{0}));
        QCOMPARE(doc()->localHistoryStart, -1);
    }

    void backgroundRemovalKeepsTwentySteps()
    {
        step(1);
        engine->setMode(20);
        QCOMPARE(doc()->localHistoryStart, 1);
        for (int v = 100; v < 130; ++v)
            step(v);
        const QVector<int> kept = values();
        QCOMPARE(kept.size(), 23); // entry 0, the range start and 21 steps
        QCOMPARE(kept[0], 0);
        QCOMPARE(kept[1], 1);
        QCOMPARE(kept.last(), 129);
        // Of the 30 steps, 100 to 129, those from 109 on are left: the oldest go first, but the
        // entries up to the range start are spared.
        QCOMPARE(kept[2], 109);
        engine->setMode(0);
    }

    void trimmingByMemory()
    {
        // 3 MiB of new pixels per step against a 16 MiB limit: the newest five stay.
        engine->historyLimitMb = 16;
        QSignalSpy usage(engine, &Engine::historyUsageMeasured);
        for (int v = 1; v <= 9; ++v) {
            // Copies of a QImage share pixels, so each step needs a fresh image to hold memory of
            // its own.
            doc()->preset.coloringImg = QImage(1024, 1024, QImage::Format_RGB888);
            doc()->preset.coloringImg.fill(Qt::black);
            step(v);
        }
        // Five images take 15 MiB and a sixth would make 18. Entry 0 stays although it is the
        // oldest.
        QCOMPARE(values(), (QVector<int>{0, 5, 6, 7, 8, 9}));
        QCOMPARE(doc()->historyPos, 5);
        QVERIFY(usage.count() > 0);
        QVERIFY(usage.last().at(0).toLongLong() <= 16);

        // Over any limit the history keeps three entries.
        engine->historyLimitMb = 0;
        doc()->preset.coloringImg = QImage(1024, 1024, QImage::Format_RGB888);
        step(10);
        QCOMPARE(values(), (QVector<int>{0, 9, 10}));
        QCOMPARE(doc()->historyPos, 2);
    }

    void trimmingAfterThePositionKeepsIt()
    {
        step(1);
        step(2);
        step(3);
        step(4);
        engine->undo();
        engine->undo();
        engine->undo();
        QCOMPARE(doc()->historyPos, 1);
        doc()->localHistoryStart = 1;
        engine->historyLimitMb = 0;
        // Called directly, since recording a step would cut the redo entries this test needs. From
        // 0, 1, 2, 3, 4 at position 1, entries 2 and 3 go.
        engine->limitHistoryMemory();
        QCOMPARE(values(), (QVector<int>{0, 1, 4}));
        QCOMPARE(doc()->historyPos, 1); // still the entry on screen
        doc()->localHistoryStart = -1;
    }

    void queuedStepIsRecordedBeforeUndo()
    {
        step(1);
        doc()->preset.grainPreset.value = 2;
        HistoryCommit::queue(250);
        QVERIFY(engine->historyTimer.isActive());
        // Undo first records the pending 2 and then steps back to 1, so the queued change is still
        // there to redo.
        engine->undo();
        QCOMPARE(values(), (QVector<int>{0, 1, 2}));
        QCOMPARE(doc()->historyPos, 1);
        QCOMPARE(doc()->preset.grainPreset.value, 1);
        QVERIFY(!engine->historyTimer.isActive());
    }

    void commitHookRecords()
    {
        doc()->preset.grainPreset.value = 3;
        HistoryCommit::commit();
        QCOMPARE(values(), (QVector<int>{0, 3}));
    }

    void outOfRangeLeavesThePosition_data()
    {
        QTest::addColumn<bool>("isUndo");
        QTest::addColumn<int>("pos");
        // The history holds two entries, so 0 and 1 are valid. Redo from -1 would land on 0, yet
        // it is expected to be refused as well.
        QTest::newRow("undo past the end") << true << 5;
        QTest::newRow("redo before the start") << false << -1;
    }
    void outOfRangeLeavesThePosition()
    {
        QFETCH(bool, isUndo);
        QFETCH(int, pos);
        step(1);
        doc()->historyPos = pos;
        TestSupport::LogCapture log;
        QSignalSpy buttons(engine, &Engine::checkHistoryButtons);
        isUndo ? engine->undo() : engine->redo();
        QCOMPARE(doc()->historyPos, pos);
        QVERIFY(log.contains(QStringLiteral("HISTORY: historyPos out of range")));
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(doc()->preset.grainPreset.value, 1);
    }

    void foldingEqualNeighbours()
    {
        step(1);
        step(2);
        doc()->basePreset.denoisePreset.strength = 4;
        doc()->history[1].denoisePreset.strength = 9;
        doc()->history[1].grainPreset.value = 0; // equal to entry 0 once stamped
        // Denoise strength is taken from basePreset for the comparison: entry 1 goes from 9 to 4,
        // matches entry 0 and is dropped, and the position falls from 2 to 1.
        engine->removeDuplicateHistory();
        QCOMPARE(values(), (QVector<int>{0, 2}));
        QCOMPARE(doc()->history[0].denoisePreset.strength, 4);
        QCOMPARE(doc()->historyPos, 1);
        // init copies basePreset but never resets it, so the change is taken back by hand.
        doc()->basePreset.denoisePreset.strength = 0;
    }
};

QTEST_MAIN(TestEngineHistory)
#include "tst_enginehistory.moc"
