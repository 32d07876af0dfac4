// The scan library called by a host that has no application object.
#include "ferrowtesthost.h"
#include "testsupport.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A pre-routine is a plain function pointer that captures nothing, so the test tells it through
// this global which button to click, and sets it before each call. g_answered counts the answered
// dialogs, which shows that one came up in each call.
bool g_accept = false;
int g_answered = 0;

// Runs when the library makes its application object.
void answerFromNewApplication()
{
    FerrowTestHost::answerModalDialog([](QDialog *dialog) {
        ++g_answered;
        const QString button = g_accept ? QStringLiteral("btOk") : QStringLiteral("ButtonCancel");
        dialog->findChild<QPushButton *>(button)->click();
    });
}
} // namespace

class TestFerrowHost : public QObject
{
    Q_OBJECT

    QTemporaryDir m_sane;
    QTemporaryDir m_tmp;
    QLibrary m_library;

private slots:
    void scanWithoutApplication()
    {
        QVERIFY(!QCoreApplication::instance());
        QVERIFY(FerrowTestHost::useTestBackend(m_sane.path(), m_tmp.path()));
        const FerrowTestHost::StartScan startScan = FerrowTestHost::loadStartScan(m_library);
        QVERIFY(startScan);
        // Registered once and before the first call: Qt runs the pre-routines each time an
        // application object is constructed, and startScan blocks in its dialog, so the answer
        // must already be arranged.
        qAddPreRoutine(answerFromNewApplication);

        char16_t buffer[260];
        g_accept = true;
        QCOMPARE(startScan(260, buffer), -1);
        QCOMPARE(g_answered, 1);
        QVERIFY(!QCoreApplication::instance());
        const QString path = QString::fromUtf16(buffer);
        QCOMPARE(path, FerrowTestHost::scanFolder(m_tmp.path()) + QStringLiteral("/ScanTemp1.bmp"));
        QVERIFY(!QImage(path, "BMP").isNull());

        // A second call makes a new application object again.
        g_accept = false;
        QCOMPARE(startScan(260, buffer), 0);
        QCOMPARE(g_answered, 2);
        // Cancelling leaves an empty string where the first call had put a path.
        QCOMPARE(buffer[0], u'\0');
    }
};

QTEST_APPLESS_MAIN(TestFerrowHost)
#include "tst_ferrowhost.moc"
