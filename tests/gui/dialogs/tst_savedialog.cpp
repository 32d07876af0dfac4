// The JPEG options dialog: the size text, the folding of estimate requests,
// the confirmed choices and the estimate's own copy of them.
#include "engine/engine.h"
#include "gui/dialogs/savedialog.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Each test builds its own dialog and reads its members directly, but the ImageReader behind them
// belongs to the Engine singleton and outlives every test. init() puts back the three reader
// fields the tests compare. A test that sets anything else on the reader has to clear it itself,
// as the one with the metadata carrier does.
class TestSaveDialog : public QObject
{
    Q_OBJECT

    static QImage picture()
    {
        QImage image(320, 240, QImage::Format_RGB888);
        // The products wrap at 256, so x = 37 gives 259 % 256 = 3 in red. The picture is full of
        // hard steps instead of being one flat colour.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
        return image;
    }

    static void waitIdle(SaveDialog &dialog)
    {
        // The QTRY macro keeps the event loop turning, which lets calls queued to the dialog
        // arrive while this waits. Both the dialog's flag and the thread's own state must agree. A
        // failure here returns only from this helper, and the calling test goes on.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.calculatorIdle && !dialog.calculator.isRunning(), 20000);
        // Until the slots of its end have run as well.
        QVERIFY(dialog.calculator.wait(20000));
    }

private slots:
    void init()
    {
        ImageReader &reader = Engine::instance()->imageReader;
        reader.artist = QStringLiteral("Ann");
        reader.comment = QStringLiteral("Harbour");
        reader.deleteMetadata = false;
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 KB";
        QTest::newRow("500000") << qint64(500000) << "488 KB";
        // The value is printed with three significant digits: 1048575 / 1024 is 1023.999, which
        // needs an exponent. One byte more reaches the limit where the unit changes to MB.
        QTest::newRow("1048575") << qint64(1048575) << "1.02e+03 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1 MB";
        // 2500000 / 1048576 is 2.384, cut to three digits.
        QTest::newRow("2500000") << qint64(2500000) << "2.38 MB";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ImageSizeCalculator::formatSize(bytes), text);
    }

    // Many slider actions during a run give exactly one more run, for the last position.
    void requestsFoldIntoOneFollowUp()
    {
        SaveDialog dialog;
        dialog.calculator.image = picture();
        int runs = 0;
        QList<int> qualities;
        // Read on the calculator's thread as each run ends: by the time a queued
        // call came, the dialog could have started the follow-up run.
        connect(
            &dialog.calculator, &QThread::finished, &dialog,
            [&] {
                // The direct connection runs this on the calculator's thread. The test reads both
                // variables only after waitIdle() has joined that thread, so the two threads do
                // not touch them at once.
                ++runs;
                qualities << dialog.calculator.measuredQuality;
            },
            Qt::DirectConnection);
        // triggerAction() acts like a user's step on the slider. Five page steps take it from 100
        // to 75, so one step is 5. The first starts a run at 95, and the other four only leave a
        // request pending.
        for (int i = 0; i < 5; ++i)
            dialog.qualitySlider->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(dialog.qualitySlider->value(), 75);
        // Checked before the event loop gets a turn, while the first run still counts as busy and
        // the follow-up is waiting.
        QVERIFY(!dialog.calculatorIdle);
        QVERIFY(dialog.recalcPending);
        QCOMPARE(dialog.sizeLabel->text(), QStringLiteral("Calculating..."));
        waitIdle(dialog);
        // Delivers whatever is still queued, so that a surplus third run would have a chance to
        // start before the count is read.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 2);
        QCOMPARE(qualities, (QList<int>{95, 75}));
        QVERIFY(dialog.calculator.measuredBytes > 0);
        QCOMPARE(dialog.sizeLabel->text(), ImageSizeCalculator::formatSize(dialog.calculator.measuredBytes));
        QVERIFY(!QFileInfo::exists(ImageSizeCalculator::targetPath()));
    }

    void typedQualityStartsNoEstimate()
    {
        SaveDialog dialog;
        dialog.calculator.image = picture();
        // Setting the value moves the slider without a slider action, unlike triggerAction()
        // above, so the size label stays empty.
        dialog.qualitySpinBox->setValue(40);
        QCOMPARE(dialog.qualitySlider->value(), 40);
        QVERIFY(dialog.calculatorIdle);
        QVERIFY(!dialog.calculator.isRunning());
        QVERIFY(dialog.sizeLabel->text().isEmpty());
        dialog.completeButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.quality, 40);
    }

    void cancelKeepsReaderFieldsConfirmWritesThem()
    {
        ImageReader &reader = Engine::instance()->imageReader;
        {
            // The inner scope destroys the cancelled dialog before the second one is built.
            SaveDialog dialog;
            dialog.authorEdit->setText(QStringLiteral("Bob"));
            dialog.IPTCcheckBox->setChecked(true);
            dialog.qualitySpinBox->setValue(60);
            dialog.cancelButton->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            // The spin box stood at 60, but quality takes the chosen value only on confirming.
            QCOMPARE(dialog.quality, 100);
        }
        QCOMPARE(reader.artist, QStringLiteral("Ann"));
        QCOMPARE(reader.comment, QStringLiteral("Harbour"));
        QVERIFY(!reader.deleteMetadata);

        SaveDialog dialog;
        dialog.authorEdit->setText(QStringLiteral("Bob"));
        dialog.commentTextEdit->setPlainText(QStringLiteral("Quay"));
        dialog.IPTCcheckBox->setChecked(true);
        dialog.completeButton->click();
        QCOMPARE(reader.artist, QStringLiteral("Bob"));
        QCOMPARE(reader.comment, QStringLiteral("Quay"));
        QVERIFY(reader.deleteMetadata);
    }

    // A metadata carrier with a long JPEG comment.
    static FreeImageBitmap carrier()
    {
        FreeImageBitmap bitmap = adoptFreeImage(FreeImage_Allocate(8, 8, 24));
        // The terminating zero is part of the tag's value, which makes it 20001 bytes long.
        const QByteArray text = QByteArray(20000, 'c') + '\0';
        FITAG *tag = FreeImage_CreateTag();
        FreeImage_SetTagKey(tag, "Comment");
        // Type, count and length must be set before the value: FreeImage checks them against each
        // other and copies as many bytes as the length says. For ASCII one element is one byte, so
        // count and length are equal.
        FreeImage_SetTagType(tag, FIDT_ASCII);
        FreeImage_SetTagCount(tag, DWORD(text.size()));
        FreeImage_SetTagLength(tag, DWORD(text.size()));
        FreeImage_SetTagValue(tag, text.constData());
        // FreeImage stores a clone of the tag, so the one created here still has to be deleted.
        FreeImage_SetMetadata(FIMD_COMMENTS, bitmap.get(), "Comment", tag);
        FreeImage_DeleteTag(tag);
        return bitmap;
    }

    // Each estimate writes the choices as they were when it started, and never
    // through the reader's fields, which confirming may change meanwhile.
    void estimateUsesItsOwnCopyOfTheChoices()
    {
        ImageReader &reader = Engine::instance()->imageReader;
        reader.bitmap = carrier();
        SaveDialog dialog;
        dialog.calculator.image = picture();
        dialog.startEstimate();
        // Confirming while it runs changes the reader, not the running estimate.
        dialog.IPTCcheckBox->setChecked(true);
        // Writes deleteMetadata = true to the reader while the first estimate, started with false,
        // is under way.
        dialog.completeButton->click();
        QVERIFY(reader.deleteMetadata);
        waitIdle(dialog);
        const qint64 withComment = dialog.calculator.measuredBytes;
        QVERIFY(!dialog.calculator.deleteMetadata);

        // The reader now says keep while the dialog's box still says delete. The second estimate
        // can get true only from the dialog.
        reader.deleteMetadata = false;
        dialog.startEstimate();
        waitIdle(dialog);
        const qint64 without = dialog.calculator.measuredBytes;
        QVERIFY(dialog.calculator.deleteMetadata);
        // The comment alone is 20000 bytes, so 15000 leaves a wide margin for other differences
        // between the two files.
        QVERIFY2(withComment - without > 15000, qPrintable(QStringLiteral("%1 %2").arg(withComment).arg(without)));
        QVERIFY(!reader.deleteMetadata);
        // The reader is shared, so the carrier would otherwise stay in place for the tests that
        // follow.
        reader.bitmap.reset();
    }

    // Without a picture nothing is written; a stale file is neither measured nor kept.
    void failedEstimateShowsZeroAndLeavesNoFile()
    {
        const QString target = ImageSizeCalculator::targetPath();
        {
            // The scope closes the file, so all 5000 bytes are on disk before the estimate starts.
            QFile stale(target);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(QByteArray(5000, 'x'));
        }
        SaveDialog dialog;
        dialog.startEstimate();
        waitIdle(dialog);
        QCoreApplication::processEvents();
        // Had the stale file been measured, the label would read 4.88 KB.
        QCOMPARE(dialog.sizeLabel->text(), QStringLiteral("0 KB"));
        QVERIFY(!QFileInfo::exists(target));
    }

    void form()
    {
        SaveDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save image"));
        QCOMPARE(dialog.size(), QSize(450, 155));
        QVERIFY(dialog.isModal());
        // The dialog is not shown here, so isVisible() would be false for every child. isHidden()
        // tells which ones were hidden explicitly.
        QVERIFY(dialog.EXIFcheckBox->isHidden() && dialog.authorEdit->isHidden());
        QCOMPARE(dialog.qualitySlider->value(), 100);
        // The slot is called directly because its check box is hidden from the user.
        dialog.on_EXIFcheckBox_toggled(true);
        QVERIFY(!dialog.authorEdit->isEnabled() && !dialog.commentTextEdit->isEnabled());
    }
};

QTEST_MAIN(TestSaveDialog)
#include "tst_savedialog.moc"
