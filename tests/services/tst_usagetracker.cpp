// The usage hooks: the automatic-correction summary from the four flags, and
// reports that leave no trace.
#include "services/usagetracker.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSettings>
#include <QtTest>

namespace {
// Every file under HOME with the hash of its contents.
QMap<QString, QByteArray> snapshot()
{
    // Writes out pending settings first, so that a setting changed by the code under test shows up
    // as a changed file.
    QSettings().sync();
    QMap<QString, QByteArray> files;
    // Hidden is needed because settings usually live in a hidden folder such as .config.
    QDirIterator it(TestSupport::homeDir(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Contents are compared, not times. A file that cannot be opened still gets an entry, so
        // its appearing or vanishing is noticed.
        files.insert(path, file.open(QIODevice::ReadOnly)
                               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                               : QByteArray("unreadable"));
    }
    return files;
}
} // namespace

// All tests share the one tracker, whose flags outlast a test, so init resets them along with the
// collected events. The observer receives each report as a list of text fields.
class TestUsageTracker : public QObject
{
    Q_OBJECT

    QList<QStringList> m_events;

private slots:
    void initTestCase()
    {
        UsageTracker::setEventObserver([this](const QStringList &fields) { m_events << fields; });
    }
    void cleanupTestCase() { UsageTracker::setEventObserver(nullptr); }
    void init()
    {
        m_events.clear();
        UsageTracker::instance()->resetAutoCorrectionFlags();
    }

    // Each flag picks one of two labels, in the fixed order correction, settings, result.
    void autoCorrectionEvent_data()
    {
        QTest::addColumn<bool>("strength");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("nothing else") << false << false << false
                                      << QStringList{"Correction_No", "Settings_No", "Result_Cancel"};
        QTest::newRow("strength") << true << false << false
                                  << QStringList{"Correction_Yes", "Settings_No", "Result_Cancel"};
        QTest::newRow("settings") << false << true << false
                                  << QStringList{"Correction_No", "Settings_Yes", "Result_Cancel"};
        QTest::newRow("applied") << false << false << true
                                 << QStringList{"Correction_No", "Settings_No", "Result_Apply"};
        QTest::newRow("all") << true << true << true << QStringList{"Correction_Yes", "Settings_Yes", "Result_Apply"};
    }
    void autoCorrectionEvent()
    {
        QFETCH(bool, strength);
        QFETCH(bool, settings);
        QFETCH(bool, applied);
        QFETCH(QStringList, labels);
        UsageTracker *tracker = UsageTracker::instance();
        tracker->setAutoUsed(true);
        tracker->setAutoStrengthChanged(strength);
        tracker->setAutoSettingsOpened(settings);
        tracker->setAutoResultApplied(applied);
        tracker->sendAutoCorrectionEvent();
        // The flags stay until they are reset: the end of the run summarises again.
        tracker->sendAutoCorrectionEvent();
        // An event has 9 fields: "Auto", the three labels and five empty ones.
        const QStringList expected = QStringList{QStringLiteral("Auto")} + labels + QVector<QString>(5).toList();
        QCOMPARE(m_events, (QList<QStringList>{expected, expected}));
    }

    // Without the automatic correction there is nothing to report, whatever else is set.
    void notUsedNoEvent()
    {
        // The first send has the other flags set but not the used flag. The second follows a
        // reset, which must clear the used flag as well; if it did not, an event would appear.
        UsageTracker *tracker = UsageTracker::instance();
        tracker->setAutoStrengthChanged(true);
        tracker->setAutoSettingsOpened(true);
        tracker->setAutoResultApplied(true);
        tracker->sendAutoCorrectionEvent();
        tracker->setAutoUsed(true);
        tracker->resetAutoCorrectionFlags();
        tracker->sendAutoCorrectionEvent();
        QVERIFY(m_events.isEmpty());
    }

    void noLibrary()
    {
        // Setup, start and finish all report success although the SDK is not initialised, so a
        // caller has to ask isSdkInitialized to know whether it runs.
        UsageTracker *tracker = UsageTracker::instance();
        QSettings settings;
        QVERIFY(tracker->setup(QStringLiteral("Tessaly"), QStringLiteral("Tessaly"), QString(), &settings, QString()));
        QVERIFY(tracker->initSdk());
        QVERIFY(!tracker->isSdkInitialized());
        QVERIFY(tracker->finalSdk());
    }

    // Reports write no file and no setting.
    void reportsLeaveNoTrace()
    {
        UsageTracker::setEventObserver(nullptr);
        const QMap<QString, QByteArray> before = snapshot();
        // Two empty maps would compare equal and prove nothing.
        QVERIFY(!before.isEmpty());
        UsageTracker *tracker = UsageTracker::instance();
        tracker->setAutoUsed(true);
        // Three reports a round, 30000 in all and with changing labels, give a buffer or log ample
        // reason to be written.
        for (int i = 0; i < 10000; ++i) {
            tracker->sendEvent(QStringLiteral("Crop"), QStringLiteral("Apply"), QString::number(i));
            tracker->sendAction(QStringLiteral("ZoomOut"), QString::number(i));
            tracker->sendAutoCorrectionEvent();
        }
        // Stopping comes before the second snapshot, so that anything written on shutdown would be
        // caught too.
        tracker->stopSession();
        tracker->shutdown();
        QCOMPARE(snapshot(), before);
        UsageTracker::setEventObserver([this](const QStringList &fields) { m_events << fields; });
    }
};

QTEST_MAIN(TestUsageTracker)
#include "tst_usagetracker.moc"
