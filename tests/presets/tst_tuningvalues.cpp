/*
 * Checks the process-wide TuningValues: its starting numbers, and that changes made through
 * setCurrent() or update() are seen by later calls to current(). Callers work on copies, so
 * editing one has no effect until it is handed back. Because the values are shared by all slots,
 * the writing test puts the saved copy back at the end.
 */
#include "presets/tuningvalues.h"
#include "testsupport.h"

#include <QtTest>

namespace {

void addOne(int &)
{
    // The change runs inside update() so that reading and writing form one step; a separate
    // current() and setCurrent() could lose increments made by other threads in between.
    TuningValues::update([](TuningValues &v) { ++v.exposureShift; });
}

} // namespace

class TestTuningValues : public QObject
{
    Q_OBJECT
private slots:
    void initialValuesBeforeAnyPanel()
    {
        const TuningValues v = TuningValues::current();
        QCOMPARE(v.highlightsShift, 50);
        QCOMPARE(v.blacksShift, 50);
        QCOMPARE(v.whiteBalanceRange, 0.35f);
        QCOMPARE(v.colorBalanceRange, 50.0f);
        QCOMPARE(v.exposurePower, 0.33f);
        QCOMPARE(v.exposureShift, 117);
        QCOMPARE(v.contrastShift, 230);
        QCOMPARE(v.autoStepOrder[3], 3);
        QCOMPARE(v.hdrBlur, 30);
        QCOMPARE(v.skinBlurRadius, 17);
        QCOMPARE(v.highPassRadius, 11);
        QCOMPARE(v.eyesMaskScale, 139);
        QCOMPARE(v.underNoseMaskScale, 137);
        QCOMPARE(v.wrinklesStrength, 3.0f);
        QCOMPARE(v.progressSpeed, 0.0014);
        QCOMPARE(v.scratchesMaskSize, 512);
        QCOMPARE(v.maxImageSize, 1024);
        QCOMPARE(v.facePlasticK[6], 0.0f);
        QVERIFY(!v.showFaceFrame && !v.wrinklesShowMask);
    }

    void writesReachEveryReader()
    {
        const TuningValues saved = TuningValues::current();
        TuningValues changed = saved;
        changed.hdrBlur = 375;
        changed.skinBlurBlendMode = 21;
        TuningValues::setCurrent(changed);
        QCOMPARE(TuningValues::current().hdrBlur, 375);

        QVector<int> work(200);
        // The pointer is taken once before the threads start, so they do not go through the
        // container's non-const access, which may detach.
        int *const items = work.data();
        TestSupport::runOnThreads(work.size(), [items](int i) { addOne(items[i]); });
        // One increment per item, 200 in all, gives 317; a lower number would mean lost updates.
        QCOMPARE(TuningValues::current().exposureShift, 117 + 200);
        QCOMPARE(TuningValues::current().skinBlurBlendMode, 21);

        TuningValues::setCurrent(saved);
        QCOMPARE(TuningValues::current().exposureShift, 117);
    }
};

QTEST_MAIN(TestTuningValues)
#include "tst_tuningvalues.moc"
