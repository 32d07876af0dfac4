/*
 * Exercises the scan dialog and the exported scan call without real hardware, except for one test
 * that goes through SANE's test device. A fake source factory is installed first, then a test
 * either opens the dialog directly or calls RunStartScan. In the second case a dialog handler
 * stands in for the user and returns the dialog's result. The fakes write what they were asked to
 * do into one shared log, and messages for the user are collected in a list, so the tests compare
 * both with what they expect. Settings, handlers and the scan folder are shared by the whole
 * process, so they are reset before each test.
 */
#include "inilang.h"
#include "radiogroup.h"
#include "scanentry.h"
#include "veklocalization.h"
#include "vekutils.h"
#include "fakescansource.h"
#include "ferrowtesthost.h"
#include "sanetwainclient.h"
#include "frscanner.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSemaphore>
#include <QThread>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

// Lets the enum be stored in a QVariant, which addColumn and QFETCH need for the outcome column.
// The macro has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(FakeScanSource::Outcome)

namespace {
// Keeps the order of the box, so comparing the result with an expected list checks order as well
// as content.
QStringList items(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// Sets the name alone; the other members keep their defaults, and each test changes just what it
// is about.
FakeDevice device(const QString &name) { return FakeDevice{name}; }

// Global because qInstallMessageHandler takes a plain function pointer, which can't carry a
// capture.
QStringList g_log;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &text) { g_log << text; }
} // namespace

class TestScanDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Fake sources hold a pointer to this log, so it has to outlive them and stay at the same
    // address.
    FakeLog m_log;
    // Texts that would have appeared in message boxes, in order. Tests compare the count too, so
    // one message too many also fails.
    QStringList m_messages;

    // Replaces the factory for dialogs created afterwards, so it has to be called before
    // openDialog or RunStartScan. Devices and outcome are captured by value, because the factory
    // runs after the caller's temporaries are gone.
    void useSources(const QVector<FakeDevice> &devices, FakeScanSource::Outcome outcome = FakeScanSource::Outcome::Image)
    {
        setTwainClientFactory([this, devices, outcome] {
            return std::make_unique<FakeScanSource>(devices, &m_log, outcome);
        });
    }

    // Goes through the same loading steps without showing the dialog or starting a search thread
    // from RunStartScan, so the lists can be read as soon as it returns. Gives null when InitTwain
    // fails.
    std::unique_ptr<TfrmScanner> openDialog()
    {
        auto dialog = std::make_unique<TfrmScanner>();
        if (!dialog->InitTwain())
            return nullptr;
        dialog->ReloadSources();
        return dialog;
    }

    // Has to agree with the runtime directory that initTestCase puts into XDG_RUNTIME_DIR.
    QString scanFolder() const { return m_tmp.path() + QStringLiteral("/runtime/ferrow-scan"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // Temporary files made from here on land inside m_tmp and go away with it. m_tmp itself
        // was created earlier, in the system's usual place.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        const QString runtime = m_tmp.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtime));
        // The XDG rules ask for a runtime directory that only its owner can enter, mode 0700.
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        // The folder is not created here, so the built-in Russian texts stay in force, and the
        // expected strings below rely on that.
        IniLang::setLanguageFolder(m_tmp.filePath(QStringLiteral("no-languages")));
        // Records the text and returns at once, where a real message box would block the run
        // waiting for a click.
        VekUtils::setMessageHandler([this](const QString &text, const QString &) {
            m_messages << text;
            return 0;
        });
    }

    // Qt Test calls this before each test function and again before each data row, so rows don't
    // see each other's choices, messages or bitmaps.
    void init()
    {
        // The remembered choices outlive a dialog. Left alone, a 600 dpi choice from one test
        // would be preselected in the next.
        lastScanSettings() = ScanSettingsMemory();
        VekLocalization::ResetModuleStrings();
        // Handlers capture locals of the test by reference, so one left installed would reach into
        // a finished function.
        VekUtils::setDialogHandler(nullptr);
        // Assigned in place, which keeps the address that installed factories have captured.
        m_log = FakeLog();
        m_messages.clear();
        // A bitmap from an earlier row would make the checks that no file exists fail.
        QDir(scanFolder()).removeRecursively();
    }

    // Units follow TWAIN's numbers: 0 inches, 1 centimetres, 5 pixels. The default item shows the
    // bed in whole millimetres, with a Cyrillic letter between the numbers where the fixed sizes
    // have a Latin x.
    void paperSizes_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<bool>("answersSize");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QStringList>("expected");
        const QString a4 = QStringLiteral("A4: 210 x 297 мм"), a5 = QStringLiteral("A5: 148 x 210 мм"),
                      a6 = QStringLiteral("A6: 105 x 148 мм"), other = QStringLiteral("Другой..");
        // 8.5 x 25.4 = 215.9 and 14 x 25.4 = 355.6, shown as 216 and 356. A3 is too large for this
        // bed and is left out.
        QTest::newRow("legal, inches") << 0 << 300.0 << true << 8.5 << 14.0
                                       << QStringList{QStringLiteral("По умолчанию: 216 х 356 мм"), a4, a5, a6, other};
        // 21.0 x 29.7 cm is 210 x 297 mm, the same as A4, so the default item already stands for
        // it.
        QTest::newRow("exactly A4 is not listed") << 1 << 300.0 << true << 21.0 << 29.7
                                                  << QStringList{QStringLiteral("По умолчанию: 210 х 297 мм"), a5, a6, other};
        // 2550 / 300 = 8.5 inches and 3510 / 300 = 11.7 inches, giving 216 x 297 mm. A4 stays
        // listed here because only its height equals the bed's.
        QTest::newRow("pixels at 300 dpi") << 5 << 300.0 << true << 2550.0 << 3510.0
                                           << QStringList{QStringLiteral("По умолчанию: 216 х 297 мм"), a4, a5, a6, other};
        // 12 x 17 inches is 304.8 x 431.8 mm, shown as 305 x 432, so A3 at 297 x 420 fits.
        QTest::newRow("large bed: A3 and below") << 0 << 300.0 << true << 12.0 << 17.0
                                                 << QStringList{QStringLiteral("По умолчанию: 305 х 432 мм"),
                                                                QStringLiteral("A3: 297 x 420 мм"), a4, a5, a6, other};
        // With no known bed no fixed size can be said to fit, which leaves the default and the
        // custom entry.
        QTest::newRow("no physical size") << 0 << 300.0 << false << 0.0 << 0.0
                                          << QStringList{QStringLiteral("По умолчанию: 0 х 0 мм"), other};
        // Pixels can't be turned into a length without a resolution, so the bed counts as 0 x 0,
        // as if the source had not answered.
        QTest::newRow("pixels at resolution 0") << 5 << 0.0 << true << 2550.0 << 3510.0
                                                << QStringList{QStringLiteral("По умолчанию: 0 х 0 мм"), other};
    }

    void paperSizes()
    {
        QFETCH(int, units);
        QFETCH(double, resolution);
        QFETCH(bool, answersSize);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QStringList, expected);
        FakeDevice d = device(QStringLiteral("A"));
        d.units = units;
        d.xCurrent = d.yCurrent = resolution;
        d.answersSize = answersSize;
        d.physicalWidth = width;
        d.physicalHeight = height;
        useSources({d});
        auto dialog = openDialog();
        QCOMPARE(items(dialog->cbPaperSize), expected);
        QCOMPARE(dialog->cbPaperSize->currentIndex(), 0);
        // Each item but the last has an entry in the size table; the last one asks for a custom
        // size and has none of its own.
        QCOMPARE(dialog->paperSizes().size(), expected.size() - 1);
        // Zero means that no size was chosen. The default item gives it even when the bed is
        // known.
        QCOMPARE(dialog->PaperWidth(), 0.0);
        // Every listed size converts back to the source's units.
        for (int i = 1; i < expected.size() - 1; ++i) {
            // The loop leaves out the default item and the custom entry. In rows with just those
            // two items its body does not run, which includes the row with resolution 0.
            dialog->cbPaperSize->setCurrentIndex(i);
            QVERIFY(dialog->PaperWidth() > 0 || resolution == 0);
        }
        dialog->cbPaperSize->setCurrentIndex(expected.size() - 1);
        QCOMPARE(dialog->PaperWidth(), 0.0);
        QCOMPARE(dialog->PaperHeight(), 0.0);
    }

    // Values above 600 dpi in the long list are not shown. The remembered resolution is selected
    // if it is listed; otherwise the first 200 or 300 in the source's own order, and failing that
    // the first item.
    void resolutions_data()
    {
        QTest::addColumn<QVector<double>>("offered");
        QTest::addColumn<int>("lastResolution");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("selected");
        const QVector<double> many{75, 100, 150, 200, 300, 600, 1200, 2400};
        const QStringList manyItems{QStringLiteral("75 dpi"), QStringLiteral("100 dpi"), QStringLiteral("150 dpi"),
                                    QStringLiteral("200 dpi"), QStringLiteral("300 dpi"), QStringLiteral("600 dpi")};
        QTest::newRow("first call") << many << 0 << manyItems << QStringLiteral("200 dpi");
        QTest::newRow("after a 600 dpi scan") << many << 600 << manyItems << QStringLiteral("600 dpi");
        // 1200 is in the source's list but not among the shown items, so the choice falls back to
        // 200.
        QTest::newRow("remembered value not offered") << many << 1200 << manyItems << QStringLiteral("200 dpi");
        // 300 comes first in this list and wins over 200, which shows that the source's order
        // decides.
        QTest::newRow("300 before 200") << QVector<double>{100, 300, 200} << 0
                                        << QStringList{QStringLiteral("100 dpi"), QStringLiteral("300 dpi"),
                                                       QStringLiteral("200 dpi")}
                                        << QStringLiteral("300 dpi");
        // 74.5 becomes 74 and 150.5 becomes 150, where rounding halves up would give 75 and 151.
        // With neither 200 nor 300 present the first item is selected.
        QTest::newRow("rounding, halves to even") << QVector<double>{74.5, 150.5, 600.4} << 0
                                                  << QStringList{QStringLiteral("74 dpi"), QStringLiteral("150 dpi"),
                                                                 QStringLiteral("600 dpi")}
                                                  << QStringLiteral("74 dpi");
        // 0.4 rounds to 0 and is dropped just like a plain 0, so 150 is the only item left.
        QTest::newRow("zero is never offered") << QVector<double>{0, 0.4, 150} << 0 << QStringList{QStringLiteral("150 dpi")}
                                               << QStringLiteral("150 dpi");
    }

    void resolutions()
    {
        QFETCH(QVector<double>, offered);
        QFETCH(int, lastResolution);
        QFETCH(QStringList, expected);
        QFETCH(QString, selected);
        // Has to be set before the dialog loads its sources, as the selection is made then.
        lastScanSettings().LastResolution = lastResolution;
        FakeDevice d = device(QStringLiteral("A"));
        d.xList = d.yList = offered;
        useSources({d});
        auto dialog = openDialog();
        QCOMPARE(items(dialog->cbResolution), expected);
        QCOMPARE(dialog->cbResolution->currentText(), selected);
    }

    void sourceWithoutResolutionListDisablesSettings()
    {
        FakeDevice d = device(QStringLiteral("A"));
        // Only the vertical list is emptied. One missing axis is enough to leave both boxes empty
        // and the settings disabled.
        d.yList.clear();
        useSources({d});
        auto dialog = openDialog();
        QCOMPARE(dialog->cbResolution->count(), 0);
        QCOMPARE(dialog->cbPaperSize->count(), 0);
        QVERIFY(!dialog->gbScanSettings->isEnabled());
        QVERIFY(!dialog->cbResolution->isEnabled());
    }

    // An empty device list is not a failure of InitTwain: the dialog opens and keeps the
    // resolutions from its design. Those include 1200 dpi, which is left out when a source
    // supplies the list.
    void noSourcesKeepsDesignResolutions()
    {
        useSources({});
        auto dialog = openDialog();
        QCOMPARE(items(dialog->cbResolution),
                 (QStringList{QStringLiteral("100 dpi"), QStringLiteral("150 dpi"), QStringLiteral("200 dpi"),
                              QStringLiteral("300 dpi"), QStringLiteral("600 dpi"), QStringLiteral("1200 dpi")}));
        QCOMPARE(dialog->cbPaperSize->count(), 0);
        // The dialog says that no scanner was found, and so does the scan button.
        QVERIFY(!dialog->LabelNoScanner->isHidden());
        QCOMPARE(dialog->LabelNoScanner->text(), VekLocalization::MSG_NO_SCANNER);
        QVERIFY(!dialog->Acquire());
        QCOMPARE(m_messages, QStringList{VekLocalization::MSG_NO_SCANNER});
        // If both texts were equal, the comparison above could not tell a missing scanner from a
        // module that failed to start.
        QVERIFY(VekLocalization::MSG_NO_SCANNER != VekLocalization::MSG_ERR_INIT_SCAN_MODULE);
        // With a source the words are hidden.
        useSources({device(QStringLiteral("A"))});
        // isHidden reports the label's own state. isVisible would be false here in any case,
        // because the dialog itself is not shown.
        QVERIFY(openDialog()->LabelNoScanner->isHidden());
    }

    // The dialog is up while the scanners are looked for on another thread; then it lists them or says that there is none.
    void searchRunsBesideTheDialog_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("noteAfter");
        QTest::newRow("two scanners") << QStringList{QStringLiteral("A"), QStringLiteral("B")} << true << false;
        QTest::newRow("no scanner") << QStringList{} << true << true;
        // No note is expected at the end, because this case is told by a message and the dialog
        // closes.
        QTest::newRow("no source manager") << QStringList{} << false << false;
    }

    void searchRunsBesideTheDialog()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, loads);
        QFETCH(bool, noteAfter);
        QVector<FakeDevice> devices;
        for (const QString &name : names)
            devices << device(name);
        // Starts at zero, so the search waits in load until the handler has looked at the dialog
        // and releases it.
        QSemaphore release;
        QThread *searchThread = nullptr;
        // Captures locals by reference, so this factory must not be used once the test has
        // returned; the next test installs its own.
        setTwainClientFactory([&] {
            auto source = std::make_unique<FakeScanSource>(devices, &m_log, FakeScanSource::Outcome::Image);
            // A guard against a search held on the dialog's own thread, which would never see the dialog.
            source->load = [&] {
                searchThread = QThread::currentThread();
                // A wait that times out gives false, which reads as a source manager that failed
                // to load, so the test fails instead of hanging.
                return release.tryAcquire(1, 3000) && loads;
            };
            return source;
        });
        bool asked = false;
        QString noteWhileSearching;
        bool scanWhileSearching = true;
        QStringList listed;
        bool noteShown = true;
        bool closed = false;
        // Runs in place of the modal loop. What the dialog shows during the search is read before
        // the semaphore is released, since afterwards the search may finish at any time.
        VekUtils::setDialogHandler([&](QDialog &dlg) {
            auto &scanner = static_cast<TfrmScanner &>(dlg);
            asked = true;
            noteWhileSearching = scanner.LabelNoScanner->isHidden() ? QString() : scanner.LabelNoScanner->text();
            scanWhileSearching = scanner.btOk->isEnabled();
            // Connected before the release, because a failing search rejects the dialog and the
            // signal would otherwise be missed.
            QObject::connect(&scanner, &QDialog::rejected, [&] { closed = true; });
            release.release();
            // Waiting this way keeps events running, so the result of the search can reach the
            // dialog's thread. The limit is longer than the 3 seconds in load, so a timed-out load
            // still shows up here.
            QTest::qWaitFor([&] { return !scanner.property("searching").toBool(); }, 5000);
            listed = items(scanner.cbSources);
            noteShown = !scanner.LabelNoScanner->isHidden() && scanner.LabelNoScanner->text() == VekLocalization::MSG_NO_SCANNER;
            return int(QDialog::Rejected);
        });
        char16_t buffer[260];
        QCOMPARE(RunStartScan(260, buffer), 0);
        QVERIFY(asked);
        QVERIFY(searchThread && searchThread != QThread::currentThread());
        QCOMPARE(noteWhileSearching, VekLocalization::MSG_SEARCHING_SCANNERS);
        QVERIFY(!scanWhileSearching);
        QCOMPARE(listed, names);
        QCOMPARE(noteShown, noteAfter);
        // Without a source manager the dialog says so and closes itself.
        QCOMPARE(closed, !loads);
        // Finding no scanner is told in the dialog alone; only a missing source manager brings up
        // a message.
        QCOMPARE(m_messages.size(), loads ? 0 : 1);
    }

    void sourceThatDoesNotOpenKeepsPreviousItems()
    {
        FakeDevice broken = device(QStringLiteral("B"));
        broken.opens = false;
        useSources({device(QStringLiteral("A")), broken});
        auto dialog = openDialog();
        const QStringList before = items(dialog->cbPaperSize);
        dialog->cbSources->setCurrentIndex(1);
        // Setting the index from code does not emit QComboBox::activated, so the change handler is
        // called by hand here and in the tests below.
        dialog->cbSourcesChange();
        QCOMPARE(m_messages, QStringList{VekLocalization::MSG_ERR_INIT_SCAN_MODULE});
        QCOMPARE(items(dialog->cbPaperSize), before);
        QVERIFY(dialog->gbScanSettings->isEnabled());
        // The leftover items have no sizes: no frame, no custom size, nothing past the table.
        dialog->cbPaperSize->setCurrentIndex(1);
        QCOMPARE(dialog->PaperWidth(), 0.0);
        dialog->cbPaperSize->setCurrentIndex(dialog->cbPaperSize->count() - 1);
        bool asked = false;
        // The comma expression notes the call and then gives the result. The handler would run if
        // the custom size dialog came up, which must not happen while there is no size table.
        VekUtils::setDialogHandler([&](QDialog &) { return asked = true, int(QDialog::Accepted); });
        dialog->cbPaperSizeChange();
        QVERIFY(!asked);
    }

    // done() is what stores the choices, so each dialog is finished through it and destroyed
    // before the next one opens.
    void choicesCarryOverToNextDialog()
    {
        FakeDevice c = device(QStringLiteral("C"));
        c.xList = c.yList = {100, 300};
        useSources({device(QStringLiteral("A")), device(QStringLiteral("B")), c});
        {
            auto dialog = openDialog();
            QCOMPARE(dialog->cbSources->currentText(), QStringLiteral("A"));
            QCOMPARE(dialog->rgColorMode->itemIndex(), 0);
            dialog->cbSources->setCurrentIndex(1);
            dialog->cbSourcesChange();
            // findText gives -1 for a missing text, which would clear the selection; the
            // comparisons on the second dialog would then fail.
            dialog->cbPaperSize->setCurrentIndex(dialog->cbPaperSize->findText(QStringLiteral("A4: 210 x 297 мм")));
            dialog->cbResolution->setCurrentIndex(dialog->cbResolution->findText(QStringLiteral("600 dpi")));
            dialog->rgColorMode->setItemIndex(2);
            dialog->done(QDialog::Accepted);
        }
        {
            auto dialog = openDialog();
            QCOMPARE(dialog->cbSources->currentText(), QStringLiteral("B"));
            QCOMPARE(dialog->cbPaperSize->currentText(), QStringLiteral("A4: 210 x 297 мм"));
            QCOMPARE(dialog->cbResolution->currentText(), QStringLiteral("600 dpi"));
            QCOMPARE(dialog->rgColorMode->itemIndex(), 2);
            // C keeps the paper but lacks 600 dpi; cancelling still remembers C.
            dialog->cbSources->setCurrentIndex(2);
            dialog->cbSourcesChange();
            QCOMPARE(dialog->cbPaperSize->currentText(), QStringLiteral("A4: 210 x 297 мм"));
            QCOMPARE(dialog->cbResolution->currentText(), QStringLiteral("300 dpi"));
            dialog->done(QDialog::Rejected);
        }
        QCOMPARE(lastScanSettings().LastSourceName, QStringLiteral("C"));
        // Cancelling keeps the new source name but not the 300 dpi shown for it, so 600 from the
        // accepted dialog is still remembered.
        QCOMPARE(lastScanSettings().LastResolution, 600);
    }

    void customSize_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("item");
        QTest::newRow("accepted") << true << 100 << 150 << QStringLiteral("100 x 150 мм");
        // The width stops at the bed, 5000 becoming 216, and the height is raised from 0 to 1, so
        // a custom size can't be empty.
        QTest::newRow("clamped to the bed") << true << 5000 << 0 << QStringLiteral("216 x 1 мм");
        QTest::newRow("cancelled") << false << 100 << 150 << QStringLiteral("Другой..");
    }

    void customSize()
    {
        QFETCH(bool, accept);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, item);
        useSources({device(QStringLiteral("A"))});
        auto dialog = openDialog();
        const int count = dialog->cbPaperSize->count();
        // Neither field can hold -1, so the comparisons with 216 and 297 also prove that the
        // dialog came up.
        int initialW = -1, initialH = -1;
        VekUtils::setDialogHandler([&](QDialog &d) {
            // The cast is unchecked. It holds because the paper size dialog is the one that
            // cbPaperSizeChange brings up.
            auto &paper = static_cast<TfrmPaperSize &>(d);
            initialW = paper.dseW->value();
            initialH = paper.dseH->value();
            paper.dseW->setValue(width);
            paper.dseH->setValue(height);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        dialog->cbPaperSize->setCurrentIndex(count - 1);
        dialog->cbPaperSizeChange();
        QCOMPARE(initialW, 216);
        QCOMPARE(initialH, 297);
        QCOMPARE(dialog->cbPaperSize->currentText(), item);
        // An accepted size gets an item of its own and becomes the selection. After cancelling,
        // the list is unchanged and the custom entry stays selected.
        QCOMPARE(dialog->cbPaperSize->count(), accept ? count + 1 : count);
        QCOMPARE(dialog->paperSizes().size(), dialog->cbPaperSize->count() - 1);
        // Points to the table entry of the selected item, or is null for the custom entry. Its
        // numbers are millimetres, while PaperWidth answers in the source's units, here inches:
        // 100 / 25.4 is about 3.94.
        const tagSIZE *size = dialog->selectedPaperSize();
        QCOMPARE(size != nullptr, accept);
        if (accept)
            QCOMPARE(dialog->PaperWidth(), size->cx / 25.4);
        else
            QCOMPARE(dialog->PaperWidth(), 0.0);
    }

    void ownInterfaceGreysSettings()
    {
        useSources({device(QStringLiteral("A"))});
        auto dialog = openDialog();
        dialog->chbUseDialog->setChecked(true);
        // setChecked does not emit clicked, so the handler has to be called for the change to take
        // effect.
        dialog->chbUseDialogClick();
        QVERIFY(!dialog->gbScanSettings->isEnabled());
        QVERIFY(!dialog->cbPaperSize->isEnabled());
        QVERIFY(!dialog->rgColorMode->isEnabled());
        dialog->chbUseDialog->setChecked(false);
        dialog->chbUseDialogClick();
        QVERIFY(dialog->cbPaperSize->isEnabled());
        QVERIFY(dialog->rgColorMode->isEnabled());
    }

    // Colour index 0 asks for RGB, 1 for grey and 2 for black and white. An empty paper text
    // leaves the default item selected.
    void acquisition_data()
    {
        QTest::addColumn<bool>("ownInterface");
        QTest::addColumn<int>("colorMode");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("answersSize");
        QTest::addColumn<int>("pixelType");
        QTest::addColumn<QRectF>("frame");
        // The frame is in inches, here about 8.27 x 11.69.
        QTest::newRow("colour, A4") << false << 0 << QStringLiteral("A4: 210 x 297 мм") << true << Twain::PixelRGB
                                    << QRectF(0, 0, 210 / 25.4, 297 / 25.4);
        QTest::newRow("grey, whole bed") << false << 1 << QString() << true << Twain::PixelGray << QRectF(0, 0, 8.5, 11.7);
        // A frame is still sent once when the bed is unknown, but it is an empty one.
        QTest::newRow("black and white, bed unknown") << false << 2 << QString() << false << Twain::PixelBW << QRectF();
        // The -1 and the empty frame are not compared in this row. With the scanner's own
        // interface the test expects no settings to be sent at all.
        QTest::newRow("scanner's own interface") << true << 0 << QString() << true << -1 << QRectF();
    }

    void acquisition()
    {
        QFETCH(bool, ownInterface);
        QFETCH(int, colorMode);
        QFETCH(QString, paper);
        QFETCH(bool, answersSize);
        QFETCH(int, pixelType);
        QFETCH(QRectF, frame);
        FakeDevice d = device(QStringLiteral("A"));
        d.answersSize = answersSize;
        useSources({d});
        VekUtils::setDialogHandler([&](QDialog &dlg) {
            auto &scanner = static_cast<TfrmScanner &>(dlg);
            // The choices come with the sources.
            QTest::qWaitFor([&] { return !scanner.isSearching(); }, 5000);
            scanner.chbUseDialog->setChecked(ownInterface);
            scanner.rgColorMode->setItemIndex(colorMode);
            if (!paper.isEmpty())
                scanner.cbPaperSize->setCurrentIndex(scanner.cbPaperSize->findText(paper));
            return int(QDialog::Accepted);
        });
        char16_t buffer[260];
        // -1 means that a path was written to the buffer; 0 stands for every other ending tested
        // here.
        QCOMPARE(RunStartScan(260, buffer), -1);
        // Reads up to the first zero, so a path without its terminator would not compare equal.
        const QString path = QString::fromUtf16(buffer);
        QCOMPARE(path, scanFolder() + QStringLiteral("/ScanTemp1.bmp"));
        QImage saved(path, "BMP");
        // Reading the bitmap back proves that the fake's picture reached the disk, not just that a
        // file was created.
        QCOMPARE(saved.size(), QSize(40, 30));
        QCOMPARE(QColor(saved.pixel(0, 0)), QColor(Qt::red));
        // The braces make a vector of one element, so this checks the interface flag and also that
        // the source was enabled exactly once.
        QCOMPARE(m_log.enables, std::vector<bool>{ownInterface});
        if (ownInterface) {
            QVERIFY(m_log.pixelTypes.empty());
            QVERIFY(m_log.frames.empty());
            QVERIFY(m_log.xResolutions.empty());
        } else {
            QCOMPARE(m_log.pixelTypes, std::vector<int>{pixelType});
            QCOMPARE(m_log.frames.size(), size_t(1));
            QCOMPARE(m_log.frames.front(), frame);
            // 200 is the choice made when no resolution is remembered, which holds because init
            // has cleared the settings.
            QCOMPARE(m_log.xResolutions, std::vector<double>{200});
            QCOMPARE(m_log.yResolutions, std::vector<double>{200});
        }
    }

    // The enables column counts how often the source was started, which separates failures before
    // the scan from those during it.
    void failedScans_data()
    {
        QTest::addColumn<FakeScanSource::Outcome>("outcome");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("enables");
        QTest::addColumn<int>("messages");
        QTest::newRow("dialog cancelled") << FakeScanSource::Outcome::Image << false << true << 0 << 0;
        QTest::newRow("transfer error") << FakeScanSource::Outcome::Error << true << true << 1 << 1; // the error is told
        QTest::newRow("scanner cancelled") << FakeScanSource::Outcome::Cancel << true << true << 1 << 0;
        QTest::newRow("scanner refuses to start") << FakeScanSource::Outcome::Refuse << true << true << 1 << 0;
        QTest::newRow("no event: time limit") << FakeScanSource::Outcome::Nothing << true << true << 1 << 0;
        // The user accepts, yet the source is not started, and two messages are expected over the
        // whole call.
        QTest::newRow("source does not open") << FakeScanSource::Outcome::Image << true << false << 0 << 2;
    }

    void failedScans()
    {
        QFETCH(FakeScanSource::Outcome, outcome);
        QFETCH(bool, accepted);
        QFETCH(bool, opens);
        QFETCH(int, enables);
        QFETCH(int, messages);
        FakeDevice d = device(QStringLiteral("A"));
        d.opens = opens;
        useSources({d}, outcome);
        VekUtils::setDialogHandler([&](QDialog &dlg) {
            // Stands in for the time limit running out during the wait.
            if (outcome == FakeScanSource::Outcome::Nothing)
                QTimer::singleShot(0, &dlg, SLOT(acquireTimeLimitReached()));
            return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        char16_t buffer[260];
        // Filled with a visible letter so that the check below proves all 260 units were cleared,
        // not just the first.
        std::fill_n(buffer, 260, u'x');
        QCOMPARE(RunStartScan(260, buffer), 0);
        QVERIFY(std::all_of(buffer, buffer + 260, [](char16_t c) { return c == 0; }));
        QCOMPARE(int(m_log.enables.size()), enables);
        QCOMPARE(m_messages.size(), messages);
        QVERIFY(!QFileInfo::exists(scanFolder() + QStringLiteral("/ScanTemp1.bmp")));
    }

    void severalImagesGiveOneFile()
    {
        useSources({device(QStringLiteral("A"))}, FakeScanSource::Outcome::TwoImages);
        VekUtils::setDialogHandler([](QDialog &) { return int(QDialog::Accepted); });
        char16_t buffer[260];
        QCOMPARE(RunStartScan(260, buffer), -1);
        QVERIFY(QFileInfo::exists(scanFolder() + QStringLiteral("/ScanTemp1.bmp")));
        QVERIFY(!QFileInfo::exists(scanFolder() + QStringLiteral("/ScanTemp2.bmp")));
        // The second image must neither add a file nor switch the source off again.
        QCOMPARE(m_log.disables, 1);
    }

    // Whatever the scanner search lists, the dialog shows device names without control or
    // reordering characters and at a sane length, and the log gets them escaped and cut.
    void deviceNamesShownSafely()
    {
        QTemporaryDir sane;
        QVERIFY(FerrowTestHost::useTestBackend(sane.path(), m_tmp.path()));
        QFile script(m_tmp.filePath(QStringLiteral("search.sh")));
        // Each line the script prints is one device: name, maker and model, separated by tabs. The
        // bytes \342\200\256 are U+202E in UTF-8, \001 is a control character, and \033[2J is the
        // terminal sequence that clears the screen.
        QVERIFY(script.open(QIODevice::WriteOnly));
        // A 1 MB name first (it is opened and fails), one that reverses what follows, then SANE's test device.
        script.write("#!/bin/sh\n"
                     "head -c 1000000 /dev/zero | tr '\\000' x; printf '\\tBig\\tName\\n'\n"
                     "printf 'evil:0\\tCanon \\342\\200\\256gpj.exe\\tLi\\001de\\033[2J\\n'\n"
                     "printf 'test:0\\tNoname\\tfrontend-tester\\n'\n");
        // Closed before it is run: this flushes the text, and Linux refuses to execute a file that
        // is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setSaneSearchProgram(script.fileName());
        // With no factory set, the dialog uses the SANE client and with it the search script
        // above.
        setTwainClientFactory(nullptr);
        QStringList shown;
        VekUtils::setDialogHandler([&](QDialog &dlg) {
            auto &scanner = static_cast<TfrmScanner &>(dlg);
            g_log.clear();
            // Installed just around the search and put back at once, so only its messages are kept
            // and Qt Test's own output is left alone.
            const QtMessageHandler previous = qInstallMessageHandler(keepLog);
            scanner.waitForSourceSearch();
            qInstallMessageHandler(previous);
            shown = items(scanner.cbSources);
            return int(QDialog::Rejected);
        });
        char16_t buffer[260];
        QCOMPARE(RunStartScan(260, buffer), 0);
        // Reset ahead of the checks on the names, because a failing QCOMPARE leaves the function
        // at once and the script would stay in use.
        setSaneSearchProgram(QString());
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown.at(0).startsWith(QStringLiteral("Big Name (xxxxxxxxxx")) && shown.at(0).size() <= VekUtils::MaxShownText + 1,
                 qPrintable(QString::number(shown.at(0).size())));
        // The reversing mark, \001 and the escape byte are gone, while the printable [2J after the
        // escape remains.
        QCOMPARE(shown.at(1), QStringLiteral("Canon gpj.exe Lide[2J (evil:0)"));
        QCOMPARE(shown.at(2), QStringLiteral("Noname frontend-tester (test:0)"));
        int logged = 0;
        // Adds up all lines, so a long name spread over several messages would be caught as well.
        for (const QString &line : qAsConst(g_log))
            logged += line.size();
        QVERIFY2(logged < 4096, qPrintable(QString::number(logged)));
        for (const QString &text : shown)
            for (const QChar c : text)
                QVERIFY2(c.category() != QChar::Other_Control && c != QChar(0x202E), qPrintable(text.left(80)));
        for (const QString &text : qAsConst(g_log))
            QVERIFY2(!text.contains(QChar(0x202E)) && !text.contains(QChar(1)), qPrintable(text.left(200)));
    }

    // A scan asked for while one runs is refused, and the user is told.
    void secondCallWhileScanningIsRefused()
    {
        useSources({device(QStringLiteral("A"))});
        // Starts at a value that RunStartScan does not return in these tests, so a nested call
        // that never ran can't pass for a refused one.
        int nested = 1;
        char16_t inner[8];
        VekUtils::setDialogHandler([&](QDialog &) {
            nested = RunStartScan(8, inner);
            return int(QDialog::Accepted);
        });
        char16_t buffer[260];
        // The refused call must not disturb the scan that was already running.
        QCOMPARE(RunStartScan(260, buffer), -1);
        QCOMPARE(nested, 0);
        QCOMPARE(inner[0], u'\0');
        // Refused with a word to the user, not only in the log.
        QCOMPARE(m_messages.size(), 1);
    }

    void buffer_data()
    {
        QTest::addColumn<bool>("nullBuffer");
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("written");
        const QString path = scanFolder() + QStringLiteral("/ScanTemp1.bmp");
        QTest::newRow("null buffer") << true << 260 << 0 << QString();
        QTest::newRow("capacity 0") << false << 0 << 0 << QString();
        QTest::newRow("capacity -1") << false << -1 << 0 << QString();
        // The path needs one unit more than its length, for the terminating zero.
        QTest::newRow("exact fit") << false << path.size() + 1 << -1 << path;
        // Without room for the terminator the path is not cut short; the whole buffer is zeroed
        // and the call fails.
        QTest::newRow("one unit short") << false << path.size() << 0 << QString(path.size(), QChar(0));
        // One unit is enough for the dialog to appear, but holds nothing more than the zero.
        QTest::newRow("capacity 1") << false << 1 << 0 << QString(1, QChar(0));
    }

    void buffer()
    {
        QFETCH(bool, nullBuffer);
        QFETCH(int, capacity);
        QFETCH(int, result);
        QFETCH(QString, written);
        useSources({device(QStringLiteral("A"))});
        bool shown = false;
        // The dialog must stay away when the buffer is null or the capacity is below 1, so that
        // nobody scans for a result that can't be returned.
        VekUtils::setDialogHandler([&](QDialog &) { return shown = true, int(QDialog::Accepted); });
        // Longer than any capacity used here, so the units behind the stated end can be checked
        // for stray writes.
        std::vector<char16_t> buffer(300, u'x');
        QCOMPARE(RunStartScan(capacity, nullBuffer ? nullptr : buffer.data()), result);
        const int touched = std::max(0, capacity);
        QCOMPARE(shown, !nullBuffer && capacity >= 1);
        // The length is given because the expected text may consist of zeros, at which a plain
        // conversion would stop.
        QCOMPARE(QString::fromUtf16(buffer.data(), written.size()), written);
        if (result == -1)
            QCOMPARE(buffer[size_t(written.size())], u'\0');
        // Starts behind the part the call may write. For capacity -1 that is index 0, so the whole
        // buffer has to be unchanged.
        QVERIFY(std::all_of(buffer.begin() + std::max(touched, written.size() + (result ? 1 : 0)), buffer.end(),
                            [](char16_t c) { return c == u'x'; }));
        // A bitmap whose path could not be handed back is not left behind.
        QCOMPARE(QFileInfo::exists(scanFolder() + QStringLiteral("/ScanTemp1.bmp")), result == -1);
    }
};

// The moc output is included below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestScanDialog)
#include "tst_scandialog.moc"
