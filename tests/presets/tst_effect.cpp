// test-sources: presetsamples.cpp
#include "presets/effect.h"
#include "presetsamples.h"
#include "testsupport.h"

#include <QSequentialIterable>
#include <QThread>
#include <QtTest>

// Builds effects on its own thread and hands them over by queued signals.
class EffectSender : public QObject
{
    Q_OBJECT
public:
    // Filled by the test before the worker thread starts; afterwards only send() reads it, on the
    // worker.
    Effect effect;

public slots:
    void send()
    {
        Effect copy = effect; // the builder's copy dies when it moves on
        emit oneEffect(copy);
        // Pairs a filled effect with a default one, so the receiver can check both the length of
        // the list and the order of its items.
        emit effects(EffectList{copy, Effect()});
    }

signals:
    // Queued delivery stores a copy of the argument, which needs the type to be known to Qt's
    // meta-type system; initTestCase() sees to that.
    void oneEffect(Effect effect);
    void effects(EffectList list);
};

class TestEffect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void copyKeepsEverything();
    void variantAndIterable();
    void crossesThreads();

private:
    static Effect sample();
};

Effect TestEffect::sample()
{
    // Sets every member that defaults() expects to be empty or false, so one lost in a copy cannot
    // pass for a default.
    Effect e;
    e.preview = PresetSamples::image(16, 12, 1);
    e.images = {PresetSamples::image(4, 4, 2), PresetSamples::image(5, 5, 3)};
    e.preset = PresetSamples::changedPreset();
    e.name = QStringLiteral("Golden hour");
    e.path = QStringLiteral("/effects/golden.json");
    e.category = QStringLiteral("My effects");
    e.marked = true;
    return e;
}

void TestEffect::initTestCase()
{
    // Qt Test runs this before the other tests. The lookups by name in variantAndIterable() and
    // the queued signals in crossesThreads() depend on it.
    Effect::registerMetaTypes();
    Effect::registerMetaTypes(); // repeating is harmless
}

void TestEffect::defaults()
{
    const Effect e;
    QVERIFY(e.preview.isNull() && e.images.isEmpty());
    QVERIFY(e.name.isEmpty() && e.path.isEmpty() && e.category.isEmpty());
    QVERIFY(!e.marked);
    QVERIFY(e.preset.isEqual(Preset(), true, true, false));
    const EffectEntry entry;
    QVERIFY(entry.preview.isNull() && entry.title.isEmpty() && entry.name.isEmpty() && entry.path.isEmpty());
    QVERIFY(!entry.marked && entry.item == nullptr);
    QVERIFY(entry.preset.isEqual(Preset(), true, true, false));
}

void TestEffect::copyKeepsEverything()
{
    const Effect source = sample();
    const Effect copy(source);
    QVERIFY(copy.preset.isEqual(source.preset, true, true, false));
    QCOMPARE(copy.name, source.name);
    QCOMPARE(copy.path, source.path);
    QCOMPARE(copy.category, source.category);
    QCOMPARE(copy.marked, true);
    QCOMPARE(copy.preview, source.preview);
    QCOMPARE(copy.images, source.images);
}

void TestEffect::variantAndIterable()
{
    // Looking up an unregistered name gives 0, so this also proves that the registered name leads
    // to the same id as the C++ type.
    QCOMPARE(QMetaType::type("Effect"), qMetaTypeId<Effect>());
    QCOMPARE(QMetaType::type("EffectList"), qMetaTypeId<EffectList>());
    const QVariant v = QVariant::fromValue(EffectList{sample(), Effect()});
    // The list must be readable as a generic sequence, so that code holding only the QVariant can
    // walk through the effects.
    QVERIFY(v.canConvert<QVariantList>());
    QSequentialIterable iterable = v.value<QSequentialIterable>();
    QCOMPARE(iterable.size(), 2);
    QCOMPARE(iterable.at(0).value<Effect>().name, QStringLiteral("Golden hour"));
}

void TestEffect::crossesThreads()
{
    QThread worker;
    EffectSender sender;
    sender.effect = sample();
    sender.moveToThread(&worker);
    worker.start();

    // A spy records directly in the emitting thread, here the worker. Its counts are therefore
    // read only after wait() has returned.
    QSignalSpy one(&sender, &EffectSender::oneEffect);
    QSignalSpy many(&sender, &EffectSender::effects);
    Effect received;
    EffectList receivedList;
    // With this as context and a queued connection, the lambda runs on the test's thread, so
    // received and receivedList are written only while that thread processes events.
    connect(&sender, &EffectSender::oneEffect, this, [&](const Effect &e) { received = e; }, Qt::QueuedConnection);
    connect(&sender, &EffectSender::effects, this, [&](const EffectList &l) { receivedList = l; },
            Qt::QueuedConnection);
    // Posts the call to the worker's event loop, so the effects are copied and emitted there and
    // not on the test's thread.
    QMetaObject::invokeMethod(&sender, "send", Qt::QueuedConnection);
    // Waiting for the list is enough: oneEffect is emitted first, and events queued for the same
    // receiver arrive in order.
    QTRY_COMPARE(receivedList.size(), 2);
    worker.quit();
    worker.wait();
    sender.moveToThread(thread());

    const Effect expected = sample();
    QVERIFY(received.preset.isEqual(expected.preset, true, true, true));
    QCOMPARE(received.name, expected.name);
    QCOMPARE(received.path, expected.path);
    QCOMPARE(received.category, expected.category);
    QVERIFY(received.marked);
    QCOMPARE(received.preview, expected.preview);
    QCOMPARE(received.images, expected.images);
    QVERIFY(receivedList[0].preset.isEqual(expected.preset, true, true, false));
    QVERIFY(receivedList[1].preset.isEqual(Preset(), true, true, false));
    QCOMPARE(one.count(), 1);
    QCOMPARE(many.count(), 1);
}

QTEST_MAIN(TestEffect)
#include "tst_effect.moc"
