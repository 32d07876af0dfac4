#include "gui/dialogs/loadingdialog.h"
#include "testsupport.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {
// A worker that runs until released.
struct HeldThread
{
    std::atomic<bool> release{false};
    std::unique_ptr<QThread> thread;
    HeldThread()
    {
        thread.reset(QThread::create([this] {
            while (!release)
                QThread::yieldCurrentThread();
        }));
        thread->start();
    }
    void finish()
    {
        release = true;
        thread->wait();
    }
    ~HeldThread() { finish(); }
};
}

// When the window system shows the dialog: one tick, and the events it posted delivered.
struct TickAtShow : QObject
{
    explicit TickAtShow(LoadingDialog *dialog) : dialog(dialog) {}
    ~TickAtShow() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !ticked && watched == dialog->windowHandle()) {
            ticked = true;
            dialog->pollThread();
            QCoreApplication::sendPostedEvents();
        }
        return false;
    }
    LoadingDialog *dialog;
    bool ticked = false;
};

class TestLoadingDialog : public QObject
{
    Q_OBJECT
private slots:
    void form()
    {
        LoadingDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("LoadingDialog"));
        QCOMPARE(dialog.size(), QSize(300, 55));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(dialog.label()->text(), QStringLiteral("Processing..."));
        QCOMPARE(dialog.label()->font().pixelSize(), 14);
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.cancelButton()->size(), QSize(100, 37));
        QCOMPARE(dialog.pollTimer().interval(), 20);
        dialog.setText(QStringLiteral("Please wait ... Processing is in progress."));
        QCOMPARE(dialog.label()->text(), QStringLiteral("Please wait ... Processing is in progress."));
    }

    // A job that ended before the first tick is accepted on that tick.
    void finishedThreadAcceptsOnFirstTick()
    {
        std::unique_ptr<QThread> worker(QThread::create([] {}));
        worker->start();
        QVERIFY(worker->wait(10000));
        LoadingDialog dialog;
        dialog.waitForThread(worker.get());
        dialog.pollThread();   // not shown yet: keeps watching
        QVERIFY(dialog.pollTimer().isActive());
        // The tick may even come while exec() is still showing the dialog (a splash window
        // shown outside the application's loop runs pending events there), and the events
        // it posts may be delivered there too: the dialog is still accepted, from its loop.
        TickAtShow tick(&dialog);
        qApp->installEventFilter(&tick);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(tick.ticked);
        QVERIFY(!dialog.pollTimer().isActive());
    }

    void runningThreadKeepsDialogOpen()
    {
        HeldThread job;
        LoadingDialog dialog;
        dialog.waitForThread(job.thread.get());
        int ticksWhileRunning = 0;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.pollThread();
            dialog.pollThread();
            ticksWhileRunning = dialog.isVisible() ? 2 : 0;
            job.finish();
            dialog.pollThread();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(ticksWhileRunning, 2);
    }

    void cancelRejects()
    {
        HeldThread job;
        LoadingDialog dialog;
        dialog.waitForThread(job.thread.get());
        // Clicked once exec() runs its loop (a zero timer set at the first event).
        QTimer::singleShot(0, &dialog, [&] {
            QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton); });
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }

    void escapeChangesNothing_data()
    {
        QTest::addColumn<bool>("cancelVisible");
        QTest::newRow("with cancel") << true;
        QTest::newRow("without cancel") << false;
    }

    void escapeChangesNothing()
    {
        QFETCH(bool, cancelVisible);
        HeldThread job;
        LoadingDialog dialog;
        dialog.setCancelVisible(cancelVisible);
        dialog.waitForThread(job.thread.get());
        bool openAfterEscape = false;
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClick(&dialog, Qt::Key_Escape);
            openAfterEscape = dialog.isVisible();
            job.finish();
            dialog.pollThread();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(openAfterEscape);
    }
};

QTEST_MAIN(TestLoadingDialog)
#include "tst_loadingdialog.moc"
