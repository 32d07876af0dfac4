// The colourisation quality panel, the batch start dialog and the progress dialog.
#include "engine/engine.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/dialogs/batchopendialog.h"
#include "gui/panels/improvements/colorizerenderfactor.h"
#include "gui/panels/improvements/qualitycolorizewidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "onlineguard.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {
// An open document for the panels that act only with one.
class WithDocument
{
public:
    // Saves a 40 x 30 grey picture and opens it in the shared engine, so the document is visible
    // to panels built before this object as well as after it.
    WithDocument()
    {
        QImage image(40, 30, QImage::Format_RGB888);
        image.fill(Qt::gray);
        path = dir.filePath(QStringLiteral("grey.png"));
        image.save(path);
        QVERIFY2(Engine::instance()->open(path) == Engine::Opened, "open");
    }
    // Runs also when a failed check returns early from the test, so the shared engine does not
    // carry the document into the next one. The file's folder is a member and is removed only
    // after this body has closed the document.
    ~WithDocument() { Engine::instance()->closeDocument(); }

private:
    QTemporaryDir dir;
    QString path;
};
} // namespace

class TestBatchDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Engine::instance(); }

    // ---- quality panel ----

    void renderFactor_data()
    {
        // The factor is 0.33 times the slider value, cut to a whole number but at least 1: 7 gives
        // 2.31 and so 2, 75 gives 24.75 and so 24, while 1 gives 0.33 and is raised to 1.
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("factor");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("3 (0.99 raised)") << 3 << 1;
        QTest::newRow("4 (1.32 truncated)") << 4 << 1;
        QTest::newRow("7") << 7 << 2;
        QTest::newRow("50") << 50 << 16;
        QTest::newRow("70") << 70 << 23;
        QTest::newRow("75") << 75 << 24;
        QTest::newRow("100") << 100 << 33;
    }
    void renderFactor()
    {
        QFETCH(int, slider);
        QFETCH(int, factor);
        QualityColorizeWidget panel;
        // Zero is no valid factor, so a value left by an earlier row cannot pass for a fresh
        // result.
        colorizeRenderFactor = 0;
        // A slider emits valueChanged only on a real change. The panel rests at 50, so the row for
        // 50 goes through 51 first; otherwise the factor would stay 0.
        panel.form().horizontalSlider->setValue(slider == 50 ? 51 : slider);
        panel.form().horizontalSlider->setValue(slider);
        QCOMPARE(colorizeRenderFactor.load(), factor);
        QCOMPARE(panel.form().spinBox->value(), slider);
    }

    void qualityPanelButtons()
    {
        colorizeRenderFactor = 33;
        QualityColorizeWidget panel;
        QCOMPARE(colorizeRenderFactor.load(), 33); // building the panel left the menu's value
        QSignalSpy completed(&panel, &QualityColorizeWidget::completed);
        // Without a photo the buttons do nothing.
        panel.form().completeButton->click();
        panel.form().cancelButton->click();
        QCOMPARE(completed.count(), 0);

        // From here to the end of the test a photo is open, and the same buttons that were ignored
        // above take effect.
        WithDocument doc;
        // Typing in the box moves the slider.
        panel.form().spinBox->setValue(75);
        QCOMPARE(panel.form().horizontalSlider->value(), 75);
        // The typed 75 reaches the factor through the slider: 75 * 0.33 = 24.75, cut to 24.
        QCOMPARE(colorizeRenderFactor.load(), 24);
        // Reset at 50 changes nothing: the menu's 33 stays.
        panel.form().horizontalSlider->setValue(50);
        // Set after the slider move, because moving to 50 writes its own factor, 16. A reset that
        // wrote the factor again would turn this 33 back into 16.
        colorizeRenderFactor = 33;
        emit panel.form().resetBatton->clicked();
        QCOMPARE(colorizeRenderFactor.load(), 33);
        panel.form().horizontalSlider->setValue(80);
        // From 80 the reset is a real move, so the factor follows it to 50 * 0.33 = 16.5, cut to
        // 16.
        emit panel.form().resetBatton->clicked();
        QCOMPARE(panel.form().horizontalSlider->value(), 50);
        QCOMPARE(colorizeRenderFactor.load(), 16);

        panel.form().horizontalSlider->setValue(100);
        panel.form().completeButton->click();
        QCOMPARE(completed.count(), 1);
        // The signal's argument tells completing (true) from cancelling (false). takeFirst() also
        // empties the spy, so the later takeFirst() gets the cancel signal.
        QCOMPARE(completed.takeFirst().at(0).toBool(), true);
        QCOMPARE(colorizeRenderFactor.load(), 33);
        panel.form().horizontalSlider->setValue(80);
        panel.form().cancelButton->click();
        QCOMPARE(completed.takeFirst().at(0).toBool(), false);
        // Cancelling also puts the slider back to 50, whereas completing left the factor chosen at
        // 100.
        QCOMPARE(panel.form().horizontalSlider->value(), 50);
    }

    // ---- start dialog ----

    void startDialogEnabling()
    {
        BatchOpenDialog dialog;
        QVERIFY(dialog.windowFlags() & Qt::SplashScreen);
        // Fixed width; the height grows by the lines of a missing module's reason.
        QCOMPARE(dialog.width(), 627);
        QCOMPARE(dialog.height() > 366, !dialog.form().restoringReason->text().isEmpty() || !dialog.form().coloringReason->text().isEmpty());
        const auto &f = dialog.form();
        // A step whose module is missing is offered unchecked and disabled; the other one is preselected.
        const bool canColorize = f.coloringReason->text().isEmpty();
        // An empty reason text stands for an available module. With both available only colouring
        // is preselected; restoring is preselected only when it alone can run.
        QCOMPARE(f.coloring_cb->isEnabled(), canColorize);
        QCOMPARE(f.coloring_cb->isChecked(), canColorize);
        QCOMPARE(f.restoring_cb->isChecked(), !canColorize && f.restoring_cb->isEnabled());
        QVERIFY(f.chooseButton->isEnabled());
        // setChecked() works on disabled boxes too, so this part gives the same result whichever
        // modules are installed. The choose button needs at least one checked step.
        f.coloring_cb->setChecked(false);
        f.restoring_cb->setChecked(false);
        QVERIFY(!f.chooseButton->isEnabled());
        f.restoring_cb->setChecked(true);
        QVERIFY(f.chooseButton->isEnabled());
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        f.chooseButton->click();
        QCOMPARE(accepted.count(), 1);
        // The two public fields are the dialog's answer, read by the caller after it closes.
        QVERIFY(dialog.restoring && !dialog.coloring);
    }

    void startDialogClose()
    {
        BatchOpenDialog dialog;
        dialog.form().restoring_cb->setChecked(true);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.form().closeButton->click();
        QCOMPARE(rejected.count(), 1);
        // The restoring box was checked, yet closing leaves both fields false: the boxes are
        // carried over only when the dialog is accepted.
        QVERIFY(!dialog.restoring && !dialog.coloring);
    }

    void startDialogLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("tutorialWidth");
        QTest::addColumn<int>("choosePixels");
        QTest::newRow("de") << "de" << 175 << 16;
        QTest::newRow("fr") << "fr" << 150 << 14;
        QTest::newRow("en") << "en" << 150 << 16;
    }
    void startDialogLanguage()
    {
        QFETCH(QString, lang);
        QFETCH(int, tutorialWidth);
        QFETCH(int, choosePixels);
        // Written before the dialog is built, since the sizes and the font are checked straight
        // after construction.
        QSettings().setValue(QStringLiteral("lang"), lang);
        BatchOpenDialog dialog;
        // Equal minimum and maximum make the width fixed, so a layout cannot stretch or shrink the
        // button.
        QCOMPARE(dialog.form().tutorialButton->minimumWidth(), tutorialWidth);
        QCOMPARE(dialog.form().tutorialButton->maximumWidth(), tutorialWidth);
        QCOMPARE(dialog.form().chooseButton->font().pixelSize(), choosePixels);
        // The setting outlives the dialog, so it is removed to give later tests the default
        // language.
        QSettings().remove(QStringLiteral("lang"));
    }

    void tutorialOpensHttps()
    {
        // The list of opened addresses is shared by the whole run, and the count below must cover
        // this click alone.
        OnlineGuard::clearOpenedUrls();
        BatchOpenDialog dialog;
        dialog.form().tutorialButton->click();
        const QList<QUrl> opened = OnlineGuard::openedUrls();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().scheme(), QStringLiteral("https"));
    }

    // ---- progress dialog ----

    void jobMaximum_data()
    {
        // Each step is worth 100 units of the bar. A count of -1 means one step per file, so 7
        // files give 700; a given count wins over the files, so 14 gives 1400.
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("maximum");
        QTest::newRow("-1 steps, 7 files") << -1 << 700;
        QTest::newRow("14 steps") << 14 << 1400;
    }
    void jobMaximum()
    {
        QFETCH(int, steps);
        QFETCH(int, maximum);
        BatchLoadingDialog dialog;
        QStringList files;
        for (int i = 0; i < 7; ++i)
            files << QStringLiteral("/nowhere/%1.jpg").arg(i);
        dialog.setJob(files, QStringLiteral("/out"), true, true, false, steps);
        QCOMPARE(dialog.form().progressBar->maximum(), maximum);
        QCOMPARE(dialog.worker().files, files);
        // The only false flag passed to setJob() has to arrive as restoreImages.
        QVERIFY(dialog.worker().useOutsideColorizer && dialog.worker().colorizeImages && !dialog.worker().restoreImages);
    }

    // Simulated progress creeps toward the end and never gets there by itself.
    void simulatedTicks()
    {
        BatchLoadingDialog dialog;
        dialog.setSimulatedProgress();
        dialog.setProgress(0, 100);
        dialog.timeout();
        QCOMPARE(dialog.form().progressBar->value(), 0);
        // Starts at 1 because the tick above was the first: 495 ticks in all bring the bar to
        // about half.
        for (int i = 1; i < 495; ++i)
            dialog.timeout();
        QVERIFY2(qAbs(dialog.form().progressBar->value() - 50) <= 1,
                 qPrintable(QString::number(dialog.form().progressBar->value())));
        // At a constant pace the bar would be full after about 990 ticks. Still below 100 after
        // 20495, it must slow down as it nears the end.
        for (int i = 0; i < 20000; ++i)
            dialog.timeout();
        QVERIFY(dialog.form().progressBar->value() < 100);
        QCOMPARE(dialog.form().label_2->text(), dialog.form().progressBar->text());
        // Half the speed: half the range after about twice the ticks.
        BatchLoadingDialog slow;
        // 990 ticks at speed 0.5 amount to the 495 ticks at normal speed above, hence the same
        // half.
        slow.progressSpeed = 0.5;
        slow.setSimulatedProgress();
        for (int i = 0; i < 990; ++i)
            slow.timeout();
        QVERIFY(qAbs(slow.form().progressBar->value() - 50) <= 1);
    }

    // In a batch the bar follows the reported value on the next tick.
    void batchProgress()
    {
        BatchLoadingDialog dialog;
        dialog.setJob({}, QString(), true, true, true, 4);
        dialog.setProgress(250, 100);
        // setProgress() only stores the value; the bar moves in timeout().
        QCOMPARE(dialog.form().progressBar->value(), 0);
        dialog.timeout();
        QCOMPARE(dialog.form().progressBar->value(), 250);
        // Four steps give 400, and the 100 passed to setProgress() does not replace it.
        QCOMPARE(dialog.form().progressBar->maximum(), 400);
    }

    void escapeSwallowed()
    {
        BatchLoadingDialog dialog;
        dialog.setSimulatedProgress();
        dialog.show();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        // QDialog turns Escape into reject(), which would hide the window while the work goes on.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(rejected.count(), 0);
        QVERIFY(dialog.isVisible());
    }

    void tipsWrap()
    {
        BatchLoadingDialog dialog;
        QCOMPARE(dialog.form().label_3->text(), BatchLoadingDialog::tipText(0));
        QVERIFY(dialog.form().imageLabel->pixmap() && !dialog.form().imageLabel->pixmap()->isNull());
        for (int i = 1; i <= 6; ++i) {
            dialog.updateMessage();
            // Tips are numbered 0 to 5. Five updates reach tip 5 and the sixth returns to tip 0.
            QCOMPARE(dialog.tipIndex(), i % 6);
            QCOMPARE(dialog.form().label_3->text(), BatchLoadingDialog::tipText(i % 6));
        }
        QVERIFY(QFileInfo(BatchLoadingDialog::tipPicture(5)).isFile());
    }

    void compactMode_data()
    {
        QTest::addColumn<bool>("showProgress");
        QTest::newRow("bar hidden") << false;
        QTest::newRow("bar kept") << true;
    }
    void compactMode()
    {
        QFETCH(bool, showProgress);
        // As the editor shows it: progress of one photo, no batch of its own.
        BatchLoadingDialog dialog;
        dialog.setSimulatedProgress();
        dialog.setCompactMode(showProgress);
        dialog.show();
        QCOMPARE(dialog.height(), 77);
        QCOMPARE(dialog.minimumHeight(), 77);
        QCOMPARE(dialog.maximumHeight(), 77);
        // A child counts as visible only once its window is shown, so without show() the row with
        // the bar kept would fail.
        QCOMPARE(dialog.form().widget->isVisible(), showProgress);
        QVERIFY(dialog.form().label->alignment() & Qt::AlignHCenter);
    }

    // A batch over nothing readable: the dialog reports and closes without saying it saved.
    void failedRunRejects()
    {
        BatchLoadingDialog dialog;
        QTemporaryDir out;
        // One unreadable file and no step count: the run starts when the dialog is shown and has
        // nothing to save.
        dialog.setJob({QStringLiteral("/nowhere/missing.jpg")}, out.path(), true, true, false, -1);
        OnlineGuard::restoreHandlers();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.show();
        // The rejection arrives through the event loop, which this macro keeps running while it
        // waits. The spy is set up before show() so that an early rejection is not missed.
        QTRY_COMPARE(rejected.count(), 1);
        QVERIFY(OnlineGuard::rejectedDialogs().contains(QStringLiteral("QMessageBox")));
        QVERIFY(dialog.worker().stopRequested);
    }
};

QTEST_MAIN(TestBatchDialogs)
#include "tst_batchdialogs.moc"
