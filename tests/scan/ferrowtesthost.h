#pragma once
// What the tests of the shared scan library share: SANE's test scanner as the
// only device, loading the library, answering its modal dialogs, and running a
// row in its own process.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

#include <unistd.h>

namespace FerrowTestHost {

using StartScan = int32_t (*)(int32_t, char16_t *);

// Settings of SANE's test backend; %1 is the status its reads end with, %2 whether
// its reader thread pauses between writes, %3 the number of devices, %4 the resolution.
inline const char *testBackendConfig()
{
    return R"(number_of_devices %3
mode Gray
depth 8
hand-scanner false
three-pass false
three-pass-order RGB
resolution_min 1.0
resolution_max 1200.0
resolution_quant 1.0
resolution %4
test-picture "Color pattern"
invert-endianess false
read-limit false
read-limit-size 1
read-delay %2
read-delay-duration %5
read-status-code "%1"
fuzzy-parameters false
ppl-loss 0
non-blocking false
select-fd false
enable-test-options false
geometry_min 0.0
geometry_max 200.0
geometry_quant 1.0
tl_x 0.0
tl_y 0.0
br_x 80.0
br_y 100.0
)";
}

// SANE reads these settings once, when it starts in a process: the search program
// reads them for each search. readDelayUs > 0 makes the reader pause that long between
// its writes (a slow scanner).
inline bool configureTestBackend(const QString &saneDir, const QString &readStatus, int devices = 2,
                                 int resolution = 50, int readDelayUs = 0)
{
    QFile conf(QDir(saneDir).filePath(QStringLiteral("test.conf")));
    if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The backend cancels its reader thread asynchronously; a cancel that lands while the
    // reader frees its buffer leaves the allocator locked and the process hangs. When the
    // reads fail at once, the reader is made to sleep between writes, so the cancel finds it there.
    const bool failing = readStatus != QLatin1String("Default");
    const QByteArray text = QString::fromLatin1(testBackendConfig())
                                .arg(readStatus, failing || readDelayUs > 0 ? QStringLiteral("true") : QStringLiteral("false"),
                                     QString::number(devices), QString::number(resolution),
                                     QString::number(readDelayUs > 0 ? readDelayUs : 1000))
                                .toLatin1();
    return conf.write(text) == text.size();
}

// The user's runtime folder of the tests: private, inside tmpDir.
inline QString runtimeFolder(const QString &tmpDir) { return tmpDir + QStringLiteral("/runtime"); }

// SANE sees only its test backend, configured in saneDir; temporary files go to tmpDir,
// and the user's runtime folder lies inside it.
inline bool useTestBackend(const QString &saneDir, const QString &tmpDir)
{
    QFile dll(QDir(saneDir).filePath(QStringLiteral("dll.conf")));
    if (!dll.open(QIODevice::WriteOnly) || dll.write("test\n") != 5)
        return false;
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(saneDir));
    qputenv("TMPDIR", QFile::encodeName(tmpDir));
    const QString runtime = runtimeFolder(tmpDir);
    if (!QDir().mkpath(runtime)
        || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    return configureTestBackend(saneDir, QStringLiteral("Default"));
}

// Where the scans of a process that called useTestBackend go.
inline QString scanFolder(const QString &tmpDir) { return runtimeFolder(tmpDir) + QStringLiteral("/ferrow-scan"); }

// Loads the library from the build's program folder; null when it cannot.
inline StartScan loadStartScan(QLibrary &library)
{
    library.setFileName(QStringLiteral(TESSALY_BIN_DIR "/libFerrow.so"));
    if (!library.load()) {
        qWarning("%s", qPrintable(library.errorString()));
        return nullptr;
    }
    return reinterpret_cast<StartScan>(library.resolve("startScan"));
}

// Answers the next modal dialog from inside its own event loop, once it has its sources.
inline void answerModalDialog(std::function<void(QDialog *)> answer, int attempts = 1000)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [answer, attempts] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->property("searching").toBool())
                QTimer::singleShot(10, QCoreApplication::instance(), [answer, attempts] { answerModalDialog(answer, attempts); });
            else if (dialog)
                answer(dialog);
            else if (attempts > 0)
                answerModalDialog(answer, attempts - 1);
        },
        Qt::QueuedConnection);
}

// Answers the next message box once it is the modal window (a progress window may come
// first), giving its text; a box that never comes leaves the text empty.
inline void answerMessageBox(std::shared_ptr<QString> text, int attempts = 1000)
{
    QTimer::singleShot(10, QCoreApplication::instance(), [text, attempts] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
        } else if (attempts > 0) {
            answerMessageBox(text, attempts - 1);
        }
    });
}

// SANE starts once in a process and keeps the configuration it read then: a row that
// needs another one runs alone in a child of the test program.
inline bool inOwnProcess() { return qEnvironmentVariableIsSet("FERROW_TEST_OWN_PROCESS"); }

// The temporary folder for this process's scans: in a child, its parent's, so file
// names go on from the parent's scans.
inline QString scanTmpDir(const QString &ownTmpDir)
{
    return inOwnProcess() ? qEnvironmentVariable("FERROW_TEST_TMPDIR") : ownTmpDir;
}

// Runs the current test function and row in a child; fails unless the child ran it and it passed.
inline void runInOwnProcess()
{
    QString test = QString::fromLatin1(QTest::currentTestFunction());
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    if (!tag.isEmpty())
        test += QLatin1Char(':') + tag;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FERROW_TEST_OWN_PROCESS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("FERROW_TEST_TMPDIR"), qEnvironmentVariable("TMPDIR"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-o"), QStringLiteral("-,txt"), test});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    child.waitForFinished(-1);
    const QString output = QString::fromLocal8Bit(child.readAll());
    // QtTest passes a row it does not know without running anything.
    const QString passed = QStringLiteral("::%1(%2)").arg(QString::fromLatin1(QTest::currentTestFunction()), tag);
    const bool ran = output.split(QLatin1Char('\n')).indexOf(QRegularExpression(
                         QStringLiteral("^PASS   : \\w+") + QRegularExpression::escape(passed) + QLatin1Char('$'))) >= 0;
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && ran,
             qPrintable(QStringLiteral("%1 failed in its own process:\n%2").arg(test, output)));
}

} // namespace FerrowTestHost
