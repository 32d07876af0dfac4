// The about box, scanning through the scan library (a fake one and the real
// one over SANE's test scanner), printing through the hand-off, and the tour start.
// test-sources: ../../../support/toolframeharness.cpp
#include "../../../scan/ferrowtesthost.h"
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/aboutdialog.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/mainwindow/tourpanel.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/shell/urlopener.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "onlineguard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using ToolFrameHarness::Frame;
using ToolFrameHarness::RecordingPanel;

namespace {
// Stands in for the tour panel in tourStart: it records each requested step number instead of
// showing the step, while the fields it inherits (returnPath, startSource, previewWasVisible) show
// what the window handed over.
class TourDouble : public TourPanel
{
public:
    QList<int> steps;
    void showStep(int step) override { steps << step; }
};

// QImage::save does not create folders, so the parent path is made first; tourStart relies on this
// for its tutorials folder. Returns false when the JPEG cannot be written, and callers check that.
bool writePhoto(const QString &path, const QSize &size, const QColor &color)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    return image.save(path, "JPG", 95);
}

// The next scan dialog scans at 75 dpi with its other choices as they are.
void scanAt75Dpi()
{
    // Has to be called before the scan is triggered, because the trigger does not return until the
    // modal dialog is closed. The entry is looked up by its text, so a renamed "75 dpi" would give
    // index -1 and clear the selection.
    FerrowTestHost::answerModalDialog([](QDialog *dialog) {
        auto *resolution = dialog->findChild<QComboBox *>(QStringLiteral("cbResolution"));
        resolution->setCurrentIndex(resolution->findText(QStringLiteral("75 dpi")));
        dialog->findChild<QPushButton *>(QStringLiteral("btOk"))->click();
    });
}
}

// Each test builds its own Frame, but the three folders and the static hooks on MainWindow,
// UrlOpener and YesNoDialog are shared by the whole run. A test must therefore leave both as it
// found them.
class TestShellCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Both folders go to the test scanner's set-up in initTestCase; the path of m_tmp is also what
    // FerrowTestHost::scanFolder derives the folder of saved scans from.
    QTemporaryDir m_sane;
    QTemporaryDir m_tmp;

    QString fakeLibrary() const { return QStringLiteral(TESSALY_BIN_DIR "/fakemodules/ferrow/libFerrow.so"); }

    // Writes the fake library's instructions as two lines, the answer and then the path.
    // Truncating drops the previous instruction: "cancel" with an empty path leaves just "cancel"
    // and a blank line. The file is closed on return, so the text is on disk before the scan
    // starts.
    void writeModel(const QByteArray &answer, const QByteArray &path)
    {
        QFile model(m_dir.filePath(QStringLiteral("ferrow.model")));
        QVERIFY(model.open(QIODevice::WriteOnly | QIODevice::Truncate));
        model.write(answer + '\n' + path + '\n');
    }

    // Counts the lines of the log beside the model file; a log that does not exist yet counts as
    // 0. writeModel does not reset it, so the number adds up over a test: 1 after the cancelled
    // scan, 2 after the accepted one.
    int fakeCalls() const
    {
        QFile calls(m_dir.filePath(QStringLiteral("ferrow.model.calls")));
        return calls.open(QIODevice::ReadOnly) ? calls.readAll().count('\n') : 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid() && m_sane.isValid() && m_tmp.isValid());
        qputenv("FAKE_FERROW_MODEL", m_dir.filePath(QStringLiteral("ferrow.model")).toLocal8Bit());
        QVERIFY(FerrowTestHost::useTestBackend(m_sane.path(), m_tmp.path()));
    }

    // Runs after each test and data row, also when a check returned early, so hooks that capture a
    // test's locals do not outlive it for long. The warning, save-dialog and yes/no runners are
    // not reset here: tests that set them must clear them before their first check.
    void cleanup()
    {
        MainWindow::setScanLibraryPath(QString());
        MainWindow::setPrintHandOff(nullptr);
        OnlineGuard::restoreHandlers();
    }

    void aboutBox()
    {
        QList<QUrl> opened;
        // Returning true reports the page as opened without starting a browser. The two links are
        // then fired by emitting their signals directly, so no mouse position or layout is
        // involved.
        UrlOpener::setHandler([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        // Declared before the dialog so that it is destroyed after it; the other way round the
        // parent would delete a child that lives on the stack.
        QWidget parent;
        AboutDialog dialog(&parent);
        QCOMPARE(dialog.minimumSize(), QSize(565, 400));
        QCOMPARE(dialog.maximumSize(), QSize(565, 400));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(dialog.versionLabel()->text(), QStringLiteral("Version: 6.0"));
        QCOMPARE(dialog.picture().size(), QSize(565, 85));
        dialog.show();
        emit dialog.siteLabel()->clicked();
        emit dialog.supportLabel()->clicked();
        QVERIFY(dialog.isVisible());
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(0).toString(), AppPaths::siteAddress());
        QVERIFY(opened.at(1).toString().endsWith(QLatin1String("/support.php")));
        dialog.findChild<QPushButton *>(QStringLiteral("closeButtonAbout"))->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void scanResultPath()
    {
        char16_t full[MainWindow::ScanBufferUnits];
        // No zero anywhere in the buffer: the search for the end of the text has to stop at the
        // given size, and all units are kept.
        std::fill_n(full, MainWindow::ScanBufferUnits, u'a');
        QCOMPARE(MainWindow::scanResultPath(full, MainWindow::ScanBufferUnits).size(), MainWindow::ScanBufferUnits);
        const char16_t text[] = u"  /tmp/a b.bmp \0tail";
        // The 20 units are 2 spaces, 12 for the path, 1 space, the zero and "tail". The text ends
        // at the zero, leaving 15 units, and trimming leaves the 12 of the path; the space inside
        // "a b.bmp" must survive.
        QCOMPARE(MainWindow::scanResultPath(text, 20), QStringLiteral("/tmp/a b.bmp"));
    }

    // The fake library: absent, then found; a trailing space trimmed; cancel.
    void scanWithFakeLibrary()
    {
        Frame frame;
        MainWindow *window = frame.window();
        const QString photo = m_dir.filePath(QStringLiteral("scanned page.jpg"));
        QVERIFY(writePhoto(photo, QSize(120, 90), Qt::gray));

        MainWindow::setScanLibraryPath(m_dir.filePath(QStringLiteral("missing/libFerrow.so")));
        {
            // The user is told that the scanner cannot start.
            TestSupport::LogCapture log;
            QStringList warnings;
            MainWindow::setWarningRunner([&](QWidget *, const QString &, const QString &text) { warnings << text; });
            window->scan();
            MainWindow::setWarningRunner(nullptr);
            QVERIFY(log.contains(QStringLiteral("Error")));
            QCOMPARE(warnings, QStringList{QStringLiteral("The scanner module cannot be started.")});
        }
        QVERIFY(!frame.document());

        // The same window scans again after the failed start, so a failed load must not be
        // remembered once the path changes.
        MainWindow::setScanLibraryPath(fakeLibrary());
        writeModel("cancel", QByteArray());
        {
            TestSupport::LogCapture log;
            window->scan();
            QVERIFY(log.contains(QStringLiteral("Cancel scan")));
        }
        QCOMPARE(fakeCalls(), 1);
        QVERIFY(!frame.document());

        // The file name itself contains a space, so only the three added at the end may go;
        // otherwise the photo would not be found.
        writeModel("accept", photo.toLocal8Bit() + "   ");
        window->form()->actionScan->trigger();
        QCOMPARE(fakeCalls(), 2);
        QVERIFY(frame.document());
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link, which would make equal files differ as text.
        QCOMPARE(QFileInfo(frame.document()->path).canonicalFilePath(), QFileInfo(photo).canonicalFilePath());
    }

    // The real library over SANE's test scanner. The colour modes are the dialog's
    // choices in order (colour, grey, black and white); each is scanned in turn.
    void scanWithTestScanner_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QList<int>>("modes");
        QTest::newRow("colour") << true << QList<int>{0};
        QTest::newRow("black and white, then grey") << true << QList<int>{2, 1};
        QTest::newRow("cancelled") << false << QList<int>{0};
    }

    void scanWithTestScanner()
    {
        QFETCH(bool, accept);
        QFETCH(QList<int>, modes);
        // No test path is set at this point, so this checks the default library location.
        QVERIFY(QFileInfo::exists(MainWindow::scanLibraryPath()));
        Frame frame;
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto());
        for (const int mode : modes) {
            const QString before = frame.document()->path;
            // A tool is left open on purpose, to see what the scan does with it: an accepted page
            // closes it with leave(true), a cancelled one leaves it open in mode 5. The journal is
            // cleared afterwards so that earlier entries cannot satisfy the check.
            window->modeVignettingActivate();
            QCOMPARE(Engine::instance()->mode(), 5);
            frame.journal().clear();
            FerrowTestHost::answerModalDialog([accept, mode](QDialog *dialog) {
                auto *resolution = dialog->findChild<QComboBox *>(QStringLiteral("cbResolution"));
                resolution->setCurrentIndex(resolution->findText(QStringLiteral("75 dpi")));
                // The mode number is an index into the radio buttons in child order, so reordering
                // the buttons in the form changes what each data row scans.
                dialog->findChild<QWidget *>(QStringLiteral("rgColorMode"))
                    ->findChildren<QRadioButton *>()
                    .at(mode)
                    ->setChecked(true);
                dialog->findChild<QPushButton *>(accept ? QStringLiteral("btOk") : QStringLiteral("ButtonCancel"))->click();
            });
            // Called by name on the same thread, this runs directly and comes back after the
            // dialog has been answered, so the results can be checked at once.
            QMetaObject::invokeMethod(window->form()->modePanel, "scanButtonClicked");
            if (!accept) {
                QCOMPARE(frame.document()->path, before);
                QCOMPARE(Engine::instance()->mode(), 5);
                QVERIFY(!frame.journal().contains(QStringLiteral("vignettingWidget:leave(true)")));
                return;
            }
            QVERIFY(frame.document()->path.endsWith(QLatin1String(".bmp")));
            QVERIFY(frame.document()->path.startsWith(FerrowTestHost::scanFolder(m_tmp.path())));
            QVERIFY(frame.journal().contains(QStringLiteral("vignettingWidget:leave(true)")));
            QVERIFY(!frame.shownImage().isNull());
            // The photo keeps the resolution it was scanned at (Resize and save shows it).
            QCOMPARE(frame.document()->source.dpi, 75);
            // The test picture's colour bars: black and white leaves two levels, grey none.
            const QImage scan = frame.document()->images[0].convertToFormat(QImage::Format_RGB32);
            int inBetween = 0, coloured = 0;
            for (int y = 0; y < scan.height(); ++y)
                for (int x = 0; x < scan.width(); ++x) {
                    const QRgb p = scan.pixel(x, y);
                    // Each comparison adds 0 or 1. A pixel (255,0,0) counts as coloured but not in
                    // between; (128,128,128) is the reverse. Green alone is enough for the second
                    // count, since grey pixels have equal channels.
                    coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
                    inBetween += qGreen(p) != 0 && qGreen(p) != 255;
                }
            // Expected by mode: 0 has coloured and in-between pixels, 1 has in-between ones only,
            // 2 has neither.
            QCOMPARE(coloured > 0, mode == 0);
            QCOMPARE(inBetween > 0, mode != 2);
        }
    }

    // A page that is read but cannot be written to the scan folder is told, and nothing opens.
    void unsavedScanIsTold()
    {
        Frame frame;
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto());
        const QString before = frame.document()->path;
        const QString folder = FerrowTestHost::scanFolder(m_tmp.path());
        // The folder may not exist yet when this test runs alone, and permissions can only be set
        // on an existing one.
        QVERIFY(QDir().mkpath(folder));
        // Open to others, the folder is refused, whoever runs the test.
        const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(folder, own | QFile::ReadOther | QFile::ExeOther));
        // Restores the folder even when a check returns early; later tests scan into the same
        // folder and would be refused too.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(folder, own); });
        scanAt75Dpi();
        // Shared with the message box handler, which fills it while the trigger below is still
        // running. Both answers are set up beforehand because the scan dialog and then the message
        // appear within that one call.
        auto told = std::make_shared<QString>();
        FerrowTestHost::answerMessageBox(told);
        window->form()->actionScan->trigger();
        QVERIFY2(told->startsWith(QStringLiteral("The scanned page could not be saved: ")), qPrintable(*told));
        QVERIFY2(told->contains(folder), qPrintable(*told));
        QCOMPARE(frame.document()->path, before);
    }

    // A scanned page and a pasted picture live in the editor's scratch folders (the scans'
    // runtime folder, the cache it trims): "Save..." asks for a name and leaves them alone.
    void saveOfScratchCopyAsksForName_data()
    {
        QTest::addColumn<bool>("scanned");
        QTest::newRow("scanned page") << true;
        QTest::newRow("pasted picture") << false;
    }

    void saveOfScratchCopyAsksForName()
    {
        QFETCH(bool, scanned);
        Frame frame;
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto());
        const QString before = frame.document()->path;
        if (scanned) {
            scanAt75Dpi();
            window->form()->actionScan->trigger();
        } else {
            QGuiApplication::clipboard()->setImage(QImage(TestSupport::fixture(QStringLiteral("skimage/chelsea.png"))));
            // Clipboard changes arrive through the event loop, so the action may be enabled a
            // little later.
            QTRY_VERIFY(window->form()->actionPaste->isEnabled());
            window->form()->actionPaste->trigger();
        }
        const QString copy = frame.document()->path;
        // Proves that a new document was opened; without it the checks below could pass on the
        // original photo.
        QVERIFY(copy != before);
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();

        QStringList questions, names;
        // Answers yes to a question that should not come up, so an overwrite would really happen
        // and show in the byte comparison as well as in the list.
        YesNoDialog::setRunner([&questions](YesNoDialog *dialog) {
            questions << dialog->text();
            dialog->on_yesButton_clicked();
        });
        MainWindow::setSaveDialogRunner(
            [&names](QWidget *, const QString &, const QString &name, const QString &, QString *) {
                names << name;
                return QString();
            });
        window->form()->actionSave->trigger();
        MainWindow::setSaveDialogRunner(nullptr);
        YesNoDialog::setRunner(nullptr);
        QVERIFY2(questions.isEmpty(), qPrintable(questions.join('\n')));
        QCOMPARE(names.size(), 1);
        // Only the last suffix is dropped: a copy named "a.b.bmp" has to be offered as
        // "a.b_edited". The folder must differ too, or the edited picture would land among the
        // scratch files.
        QCOMPARE(QFileInfo(names[0]).completeBaseName(), QFileInfo(copy).completeBaseName() + QStringLiteral("_edited"));
        QVERIFY(QFileInfo(names[0]).absolutePath() != QFileInfo(copy).absolutePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    void print()
    {
        Frame frame;
        MainWindow *window = frame.window();
        QList<QImage> handed;
        MainWindow::setPrintHandOff([&handed](const QImage &image) { handed << image; });
        // Without a photo the print commands are off and print hands nothing over.
        QVERIFY(!window->form()->actionPrint->isEnabled());
        // Called directly because triggering a disabled action does nothing, which would leave
        // print's own check for a photo untested.
        window->print();
        QVERIFY(handed.isEmpty());

        QVERIFY(frame.openPhoto(QSize(640, 480)));
        QVERIFY(window->form()->actionPrint->isEnabled());
        QVERIFY(window->form()->modePanel->findChild<QWidget *>(QStringLiteral("printButton"))->isEnabled());
        window->modeVignettingActivate();
        frame.journal().clear();
        window->form()->actionPrint->trigger();
        // The open tool is applied first, then the full-size render goes out.
        QCOMPARE(frame.journal().first(), QStringLiteral("vignettingWidget:leave(true)"));
        QCOMPARE(frame.panel(PanelRow::Vignetting)->applyCount, 1);
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.first().size(), QSize(640, 480));
        // The full-size result must not stay in the renderer once the image has been handed over.
        QVERIFY(!window->cpuRenderer->resultImage());

        // Without a full-size render nothing is handed over.
        CpuViewPort *view = Engine::instance()->cpuRenderer();
        // The photo stays open, so the missing renderer is the sole reason for this print to stop.
        // The pointer is kept in view and put back for the next case.
        Engine::instance()->setCpuRenderer(nullptr);
        {
            TestSupport::LogCapture log;
            window->print();
            QVERIFY(log.contains(QStringLiteral("no full-size render")));
        }
        Engine::instance()->setCpuRenderer(view);
        QCOMPARE(handed.size(), 1);

        // A tool that refuses to close stops the print.
        window->modeVignettingActivate();
        // With the photo open and the renderer back, the refusal alone keeps the count at 1.
        frame.panel(PanelRow::Vignetting)->leaveAnswer = false;
        window->print();
        QCOMPARE(handed.size(), 1);
        frame.panel(PanelRow::Vignetting)->leaveAnswer = true;
    }

    void tourStart()
    {
        Frame frame;
        MainWindow *window = frame.window();
        // The shipped edition has no tour panel: nothing changes.
        QVERIFY(!window->tutorialPanel);
        window->startTutorial(QStringLiteral("Late_Tutorial"));
        QVERIFY(!frame.document());
        QVERIFY(!window->isTutorialActive());

        const QString tutorials = QDir(AppPaths::userDataPath()).filePath(QStringLiteral("tutorials"));
        QVERIFY(writePhoto(tutorials + QStringLiteral("/sample.jpg"), QSize(90, 60), Qt::blue));
        QVERIFY(writePhoto(tutorials + QStringLiteral("/sample_de.jpg"), QSize(60, 90), Qt::red));
        // German has its own sample file, while French has none and falls back to sample.jpg.
        QCOMPARE(MainWindow::tourSamplePath(QStringLiteral("de")), tutorials + QStringLiteral("/sample_de.jpg"));
        QCOMPARE(MainWindow::tourSamplePath(QStringLiteral("fr")), tutorials + QStringLiteral("/sample.jpg"));

        QSettings().setValue(QStringLiteral("lang"), QStringLiteral("de"));
        TourDouble tour;
        // The window now points to a stack object that is destroyed before the frame, so the
        // pointer must be cleared before this function ends.
        window->tutorialPanel = &tour;
        window->setPreviewVisible(true);
        // Help > Undergo training hands the open photo over for the tour's end.
        QVERIFY(frame.openPhoto());
        const QString before = frame.document()->path;
        // Enabled by hand, since a disabled action would ignore the trigger.
        window->form()->actionBeginTutorial->setEnabled(true);
        window->form()->actionBeginTutorial->trigger();
        // The sample replaces the open photo, so the path to return to has to be taken before the
        // sample is loaded.
        QCOMPARE(tour.returnPath, before);
        QCOMPARE(tour.steps, QList<int>{1});
        QCOMPARE(tour.startSource, QStringLiteral("Late_Tutorial"));
        QVERIFY(tour.previewWasVisible);
        QVERIFY(!window->form()->previewWidget->isVisible());
        QVERIFY(tour.isVisible());
        QVERIFY(window->isTutorialActive());
        QVERIFY(!AppPreferences::instance().useGpu);
        QVERIFY(frame.document());
        QVERIFY(frame.document()->path.endsWith(QLatin1String("sample_de.jpg")));
        tour.hide();
        window->tutorialPanel = nullptr;
        QSettings().remove(QStringLiteral("lang"));
        // The samples sit in the user data folder rather than a temporary one, so they are removed
        // for later tests.
        QDir(tutorials).removeRecursively();
    }
};

// Provides the QApplication that the widgets need and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestShellCommands)
#include "tst_shellcommands.moc"
