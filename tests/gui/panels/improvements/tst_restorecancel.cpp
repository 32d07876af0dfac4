// Stopping RESTORE through the real main window: the progress dialog's Cancel (and Escape)
// stop the module with a costly model file in the user's models folder, and the photo, its
// edit state and its history are as they were.
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/colorize/moduleexports.h"
#include "costlyrestoremodel.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/batchdialogs.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {

// initTestCase writes the model to this path and cleanupTestCase removes it, so both have to build
// it the same way.
QString userModel() { return AppPaths::userDataPath() + QStringLiteral("/models/") + ModuleNames::RestoreModel; }

// The module opens the dialog itself and the test holds no pointer to it, so it is looked up among
// the top-level windows. Null means none is visible, which the test also uses to check that the
// dialog has gone.
BatchLoadingDialog *shownProgress()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<BatchLoadingDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestRestoreCancel : public QObject
{
    Q_OBJECT
    std::unique_ptr<Frame> frame;
    // Filled by the warning runner and cleared at the start of each row, so one row's messages
    // cannot fail the next.
    QStringList warnings;

private slots:
    void initTestCase()
    {
        qunsetenv(ModuleNames::FolderSwitch);
        BatchRun::registerDialogs();
        // Collects the texts instead of showing a box that would wait for a click. The lambda
        // captures this, so cleanupTestCase resets the runner.
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &text) { warnings << text; });
        frame.reset(new Frame(QList<PanelRow>{}));
        // Opening a file for writing does not create missing folders.
        QDir().mkpath(QFileInfo(userModel()).absolutePath());
        // A local object: its destructor closes the file, so the model is fully written before the
        // first row runs.
        QFile model(userModel());
        QVERIFY(model.open(QIODevice::WriteOnly));
        model.write(costlyRestoreModel());
    }
    void cleanupTestCase()
    {
        QFile::remove(userModel());
        frame.reset();
        MainWindow::setWarningRunner(nullptr);
    }

    void cancelKeepsThePhoto_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    void cancelKeepsThePhoto()
    {
        QFETCH(bool, escape);
        warnings.clear();
        const QImage photo =
            QImage(TestSupport::fixture(QStringLiteral("skimage/astronaut.png"))).convertToFormat(QImage::Format_RGB888);
        QVERIFY(frame->openPhoto(photo.scaled(900, 600)));
        Document *doc = frame->document();
        const Preset before = doc->preset;
        const int history = doc->history.size();
        const int position = doc->historyPos;
        const QImage shown = frame->shownImage();

        // The window thread keeps turning while the module works; once the run is under way the
        // dialog is cancelled the way the user would.
        QElapsedTimer clock, sinceCancel;
        clock.start();
        qint64 last = 0, longestGap = 0;
        int ticks = 0;
        bool cancelled = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            // The longest time between two ticks: ticks at 10, 20 and 310 ms give 290. It is
            // printed, not checked.
            longestGap = std::max(longestGap, now - last);
            last = now;
            BatchLoadingDialog *dialog = shownProgress();
            // The counter comes last in the condition, so it advances only while the dialog is
            // visible. The cancel thus waits for the 30th such tick, roughly 300 ms at 10 ms each.
            if (cancelled || !dialog || ++ticks < 30)
                return;
            auto *button = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"));
            // The count stays past 30, so a button that is not visible yet is tried again at the
            // next tick.
            if (!button || !button->isVisible())
                return;
            // Set before the event is sent, so a tick arriving while it is handled cannot cancel
            // twice.
            cancelled = true;
            sinceCancel.start();
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(button, Qt::LeftButton);
        });
        watch.start();
        auto *page = qobject_cast<ColorCorrectionWidget *>(frame->window()->toolPanel(PanelRow::ColorCorrection));
        // Returns only when the run has ended; the cancel happens inside this call, from the timer
        // above.
        page->restoreButton()->click();
        watch.stop();
        // Has to come before the report below, since sinceCancel is started only by a cancel.
        QVERIFY2(cancelled, "the progress dialog offered no Cancel");
        qInfo("returned %lld ms after the cancel; longest pause of the window thread %lld ms",
              sinceCancel.elapsed(), longestGap);
        // A cancel is the user's choice, so it must not be reported as a failure.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
        QVERIFY(!shownProgress());
        QVERIFY(doc->preset.isEqual(before, false, true, false));
        QCOMPARE(doc->preset.mainImg, before.mainImg);
        QCOMPARE(doc->history.size(), history);
        QCOMPARE(doc->historyPos, position);
        // The view is allowed a mean difference below 1.0, while the stored picture above has to
        // match exactly.
        QCOMPARE(ToolFrameHarness::difference(frame->shownImage(), shown) < 1.0, true);
    }
};

QTEST_MAIN(TestRestoreCancel)
#include "tst_restorecancel.moc"
