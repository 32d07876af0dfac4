// The background-removal panel over a real tool and document: hints, the questions of
// Next and of the back arrow, the deferred blur, the shared opacity, Cancel, the
// background catalogue and saving the object.
#include "../../../engine/enginetestview.h"
#include "algorithms/gmicthread.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/spinbox.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "gui/dialogs/yesnodialog.h"
#include "presets/effect.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "tools/fgextract.h"

#include <QListWidgetItem>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Runs the background-removal panel against the real tool, engine and document, with its dialogs
// answered by code. One panel serves all the tests, while init() opens a new photo, enters mode 20
// and empties the recording lists before every test function. The runners set in initTestCase()
// append questions, warnings, filter commands and usage events to those lists, and the tests
// compare the lists as a whole. Work is faked by writing strokes and masks straight into the
// document's preset, after which the panel's own methods and buttons are called. cleanupTestCase()
// takes the runners away again, since they capture this object.
class TestFgExtractWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The engine renders through this view; the saving test plants a picture in its result and
    // looks for those pixels in the file.
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    FgExtract *tool = nullptr;
    FgExtractWidget *panel = nullptr;
    QStringList questions, warnings, commands, usage;
    // 1 presses the Yes button of a question and any other value presses No; init() sets it back
    // to 1.
    int answer = 1;

    // Goes through doc at every call and so follows init() to the new document. A reference kept
    // across init() would still point into the earlier one.
    FgExtractPreset &fg() { return doc->preset.fgExtractPreset; }
    // Paints one pixel directly into the stroke image, without the brush or updateHint(). The
    // tests use opaque green for the object and opaque red for the background.
    void stroke(QRgb colour, const QPoint &at)
    {
        fg().lines.setPixel(at, colour);
    }
    // Step index 2 with a square object in the middle of the 200 x 100 photo.
    void toStep3()
    {
        // The preset's step is written by hand on both sides of setStep(): 1 before it, so that
        // the panel moves on from the mask step, and 2 after it.
        fg().currStep = 1;
        fg().maskPainted = QImage(200, 100, QImage::Format_Grayscale8);
        fg().maskPainted.fill(0);
        // A 40 x 40 square, x 80 to 119 and y 30 to 69. Grayscale8 holds one byte per pixel, so
        // the index into the scan line is the x coordinate itself.
        for (int y = 30; y < 70; ++y)
            for (int x = 80; x < 120; ++x)
                fg().maskPainted.scanLine(y)[x] = 255;
        panel->setStep(2);
        fg().currStep = 2;
    }
    // Returns an empty path when the image can't be written. The 300 x 150 size differs from the
    // 200 x 100 photo, so the size of mainImg tells which of the two it holds.
    QString writeBackground(const QString &name, const QColor &colour)
    {
        QImage image(300, 150, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = dir.filePath(name);
        return image.save(path) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        tool = FgExtract::instance();
        panel = new FgExtractWidget;
        engine->setFgExtractWidget(panel);
        // The lambda reads doc when the signal arrives, so one connection is enough for all the
        // documents that init() opens.
        connect(engine, &Engine::setPreset, this, [this](Preset p) { doc->preset = p; });
        // Notes the text first and then presses a button itself, so a question never waits for a
        // user.
        YesNoDialog::setRunner([this](YesNoDialog *dialog) {
            questions << dialog->text();
            answer == 1 ? dialog->on_yesButton_clicked() : dialog->on_noButton_clicked();
        });
        MainWindow::setWarningRunner([this](QWidget *, const QString &title, const QString &text) {
            warnings << title + ": " + text;
        });
        // Runs the real filter but waits for its thread before returning. The wait is needed: the
        // thread works on list and ok, and ok is a local variable that is read right afterwards.
        FgExtract::setGmicRunner([this](const QString &command, gmic_list<float> &list) {
            commands << command;
            bool ok = true;
            GmicThread thread;
            thread.setCommand(command, &list, &ok);
            thread.start();
            thread.wait();
            return ok;
        });
        // Keeps the first two fields of an event, giving strings such as "FgExtract/No_Changed".
        UsageTracker::setEventObserver([this](const QStringList &fields) { usage << fields.mid(0, 2).join('/'); });
    }
    void cleanupTestCase()
    {
        // The engine has to let go of the panel before the panel is deleted, or it would keep a
        // dangling pointer.
        engine->setFgExtractWidget(nullptr);
        delete panel;
        YesNoDialog::setRunner(nullptr);
        MainWindow::setWarningRunner(nullptr);
        FgExtract::setGmicRunner(nullptr);
        UsageTracker::setEventObserver(nullptr);
    }
    void init()
    {
        QVERIFY(openFlatDocument(dir.path(), QSize(200, 100), QStringLiteral("p%1.png").arg(qrand())));
        doc = engine->currentDocument();
        panel->activate();
        // The order matters: the tool sets up the document first, then initialPreset is taken as
        // the state to return to, and the lists are emptied last so that nothing recorded on entry
        // counts in a test.
        engine->setMode(20);
        tool->init(doc);
        panel->initialPreset = doc->preset;
        questions.clear();
        warnings.clear();
        commands.clear();
        usage.clear();
        answer = 1;
    }

    void hints_data()
    {
        QTest::addColumn<QString>("actions"); // f, b, e: a stroke with that brush; r: step-1 Reset
        QTest::addColumn<QString>("hint");
        QTest::newRow("fg") << "f" << "Choose the \"Background\" brush.";
        QTest::newRow("fg bg") << "fb" << "Click \"Next\" and fix the shortcomings";
        QTest::newRow("bg") << "b" << "Choose the \"Foreground\" brush.";
        // After "fb" the hint would point to Next. The reset forgets both strokes, so the
        // following "b" alone asks for the foreground again.
        QTest::newRow("reset") << "fbrb" << "Choose the \"Foreground\" brush.";
        QTest::newRow("eraser only") << "e" << "Erase unnecessary strokes.";
        // Erasing after a foreground stroke keeps the request for the background, whereas the
        // eraser on its own, in the row above, gets a hint of its own.
        QTest::newRow("eraser after fg") << "fe" << "Choose the \"Background\" brush.";
    }
    void hints()
    {
        QFETCH(QString, actions);
        QFETCH(QString, hint);
        const FgExtractWidget::Form &ui = panel->form();
        // The panel is shared between rows, so this also checks that entering the tool again
        // brings back the starting hint.
        QCOMPARE(ui.infoLabel->text(), QStringLiteral("Drag the brush inside the object along the border with the background."));
        for (const QChar a : actions) {
            if (a == 'r') {
                emit ui.s1ResetButton->clicked();
                continue;
            }
            (a == 'f' ? ui.s1FgRadioButton : a == 'b' ? ui.s1BgRadioButton : ui.s1EraserRadioButton)->setChecked(true);
            // No pixel is painted here: the checked brush and this call are all that tell the
            // panel of a stroke.
            panel->updateHint(true);
        }
        QCOMPARE(ui.infoLabel->text(), hint);
    }

    void nextAsksForMissingStrokes_data()
    {
        QTest::addColumn<QString>("strokes");
        QTest::addColumn<QString>("question");
        QTest::newRow("none") << "" << "Specify the object and background using the brush.";
        QTest::newRow("fg only") << "f" << "Specify the background with the brush.";
        QTest::newRow("bg only") << "b" << "Specify the object with the brush.";
    }
    void nextAsksForMissingStrokes()
    {
        QFETCH(QString, strokes);
        QFETCH(QString, question);
        if (strokes.contains('f'))
            stroke(qRgba(0, 255, 0, 255), QPoint(100, 100));
        if (strokes.contains('b'))
            stroke(qRgba(255, 0, 0, 255), QPoint(10, 10));
        // Yes means going back to paint, so the panel stays on step 0; No, tried next, moves on
        // without the strokes.
        answer = 1; // OK
        panel->nextStep();
        QCOMPARE(questions, QStringList{question});
        QCOMPARE(panel->currentStep(), 0);
        answer = 0; // Skip this step
        panel->nextStep();
        QCOMPARE(panel->currentStep(), 1);
        // Even when the strokes were skipped, the next step gets a mask of the photo's size.
        QCOMPARE(fg().maskPainted.size(), QSize(200, 100));
    }

    void bothStrokesGoOnWithoutQuestion()
    {
        stroke(qRgba(0, 255, 0, 255), QPoint(100, 100));
        stroke(qRgba(255, 0, 0, 255), QPoint(10, 10));
        panel->nextStep();
        QVERIFY(questions.isEmpty());
        QCOMPARE(panel->currentStep(), 1);
    }

    void emptyMaskWarnsAtStep2()
    {
        // No skips the question about strokes and brings the panel to step 1. The mask is then
        // zeroed, leaving no object pixel, so the second nextStep() warns and stays where it is.
        answer = 0;
        panel->nextStep();
        fg().currStep = 1;
        fg().maskPainted.fill(0);
        panel->nextStep();
        QCOMPARE(warnings, QStringList{QStringLiteral("Warning: The image is empty")});
        QCOMPARE(panel->currentStep(), 1);
    }

    void blurRunsOnceAfterTheLastChange()
    {
        toStep3();
        // Drops whatever the way to step 3 may have run, so that only the slider's commands are
        // counted.
        commands.clear();
        Slider *blur = panel->form().s3BlurSlider;
        // Ten changes, 21 to 30, within one pass of the event loop: the timer is left running and
        // no filter has started yet.
        for (int i = 1; i <= 10; ++i)
            blur->setValue(20 + i);
        QVERIFY(commands.isEmpty());
        QVERIFY(panel->blurExtendTimer().isActive());
        QCOMPARE(panel->blurExtendTimer().interval(), 500);
        // Called directly instead of waiting out the 500 ms. It must run a single command with the
        // last value, 30, and stop the timer, or the same blur would run a second time.
        panel->computeBlurExtend(); // what the timer's timeout runs
        QCOMPARE(commands, QStringList{FgExtract::blurCommand(30)});
        QCOMPARE(fg().s3Blur, 30);
        QVERIFY(!panel->blurExtendTimer().isActive());
    }

    void opacityIsOneValueOutsideThePreset()
    {
        const FgExtractWidget::Form &ui = panel->form();
        ui.s1OpacitySlider->setValue(70);
        QCOMPARE(ui.s2OpacitySlider->value(), 70);
        QCOMPARE(ui.s2OpacitySpinBox->value(), 70);
        ui.s2OpacitySlider->setValue(35);
        QCOMPARE(ui.s1OpacitySlider->value(), 35);
        // Two copies of one preset are read at opacity 35 and at 80. The global value follows the
        // slider, yet the copies still compare equal, so moving the opacity doesn't count as an
        // edit.
        Preset first = doc->preset, second = doc->preset;
        panel->readPreset(first);
        QCOMPARE(fgExtractPreviewOpacity, 35);
        ui.s1OpacitySlider->setValue(80);
        panel->readPreset(second);
        QCOMPARE(fgExtractPreviewOpacity, 80);
        QVERIFY(first.isEqual(second, false, false, false));
    }

    void backArrowAsksOnlyWithWork()
    {
        // No work: leaves at once.
        QVERIFY(panel->cancel(true));
        QVERIFY(questions.isEmpty());
        QCOMPARE(usage, QStringList{QStringLiteral("FgExtract/No_Changed")});
        // With a stroke: asks, and a No keeps the mode.
        init();
        // A single stroke pixel is enough to count as work.
        stroke(qRgba(0, 255, 0, 255), QPoint(5, 5));
        answer = 0;
        QVERIFY(!panel->cancel(true));
        QCOMPARE(questions, QStringList{QStringLiteral("After canceling, all changes will be discarded. Continue?")});
        // A refused cancel reports no usage event, because the tool was not left.
        QVERIFY(usage.isEmpty());
        // The Cancel button never asks.
        panel->form().cancelButton->click();
        // The stroke is still there and answer is still 0, so a question here would have added a
        // second entry and kept the tool open.
        QCOMPARE(questions.size(), 1);
        QVERIFY(panel->wasCancelled());
    }

    void cancelRestoresThePresetOfEntry()
    {
        // The flag is flipped rather than set, so the check holds whichever value the preset had
        // on entry.
        const bool used = doc->preset.fgExtractUsed;
        doc->preset.fgExtractUsed = !used;
        fg().s3Tone = 40;
        fg().toneMode = 1;
        QVERIFY(panel->cancel(false));
        QCOMPARE(doc->preset.fgExtractUsed, used);
        QCOMPARE(fg().toneMode, 0);
        QCOMPARE(fg().s3Tone, FgExtractPreset().s3Tone);
        // Leaving drops the stroke image altogether instead of only clearing its pixels.
        QVERIFY(fg().lines.isNull());
    }

    void catalogueTakesTheChoiceBack()
    {
        ListWidget *list = panel->form().previewWidget;
        QVERIFY(list->count() >= 1);
        const QString a = writeBackground(QStringLiteral("a.png"), Qt::red);
        const QString b = writeBackground(QStringLiteral("b.png"), Qt::blue);
        Effect first, second;
        first.path = a;
        first.preview = QImage(40, 27, QImage::Format_RGB888);
        second.path = b;
        second.preview = first.preview;
        // The own-picture tile sits at index 0 and the added backgrounds go to the end of the
        // list, so a is at count - 2 and b at count - 1.
        const int own = 0;
        panel->addBackgroundItem(first);
        panel->addBackgroundItem(second);
        toStep3();
        // A plain green with toneMode 0 is the choice before the catalogue opens, and cancelling
        // has to bring back both values.
        fg().bgColor = rgb8{0, 200, 0};
        fg().toneMode = 0;
        panel->on_imageButton_clicked();
        QVERIFY(list->isVisibleTo(panel));
        QCOMPARE(panel->form().infoLabel->text(),
                 QStringLiteral("Select an image for the background from the catalog or upload your own file."));
        panel->on_previewWidget_itemClicked(list->item(list->count() - 2));
        QCOMPARE(doc->preset.mainImg.size(), QSize(300, 150));
        panel->on_previewWidget_itemClicked(list->item(list->count() - 1));
        QCOMPARE(fg().bgPath, b);
        panel->on_cancelImgButton_clicked();
        QCOMPARE(fg().toneMode, 0);
        QCOMPARE(fg().bgColor, (rgb8{0, 200, 0}));
        QCOMPARE(doc->preset.mainImg.size(), QSize(300, 150)); // a plain colour keeps what mainImg held
        QVERIFY(!list->isVisibleTo(panel));
        QVERIFY(warnings.isEmpty());
        // The own-picture tile leads and opens the file dialog.
        QString asked;
        // The file returned was never written, so loading it must fail with a warning.
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &caption, const QString &, const QString &filter) {
            asked = caption + "|" + filter;
            return dir.filePath(QStringLiteral("unreadable.png"));
        });
        panel->on_previewWidget_itemClicked(list->item(own));
        MainWindow::setOpenDialogRunner(nullptr);
        QVERIFY(asked.startsWith(QStringLiteral("Open image|All images (*.")));
        QCOMPARE(warnings, QStringList{QStringLiteral("Warning: Can't load image ") + dir.filePath("unreadable.png")});
        // The chosen path is remembered even though the image could not be loaded.
        QCOMPARE(QSettings().value(QStringLiteral("fgExtractLastPath")).toString(), dir.filePath("unreadable.png"));
    }

    void proposedNames_data()
    {
        QTest::addColumn<QString>("lastSave");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last save") << "/tmp/out" << "/pics/cat.jpg" << "/tmp/out/cat_edited.png";
        // Only the last suffix is cut: "photo.old.jpg" becomes "photo.old" and then
        // "photo.old_edited.png". The folder comes from the setting and not from the document.
        QTest::newRow("two dots") << "/tmp/out" << "/a/photo.old.jpg" << "/tmp/out/photo.old_edited.png";
    }
    void proposedNames()
    {
        QFETCH(QString, lastSave);
        QFETCH(QString, document);
        QFETCH(QString, expected);
        QSettings().setValue(QStringLiteral("lastSave"), lastSave);
        QCOMPARE(FgExtractWidget::proposedSavePath(document), expected);
        // Asking twice must give the same path, so a proposal doesn't change the state it is built
        // from.
        QCOMPARE(FgExtractWidget::proposedSavePath(document), expected);
        QSettings().remove(QStringLiteral("lastSave"));
        // Without the setting only the file name is compared, as the folder then has another
        // source.
        QVERIFY(FgExtractWidget::proposedSavePath(document).endsWith(QFileInfo(expected).fileName()));
    }

    void savingWritesAPngAndRemembersTheFolderOnlyOnSuccess()
    {
        toStep3();
        cpuView.result = QImage(200, 100, QImage::Format_ARGB32);
        cpuView.result.fill(Qt::transparent);
        // One opaque pixel on a transparent picture shows that both the alpha and the colour reach
        // the file.
        cpuView.result.setPixel(100, 50, qRgba(10, 20, 30, 255));
        QSettings().remove(QStringLiteral("lastSave"));
        const QString answerPath = dir.filePath(QStringLiteral("sub/object.jpg"));
        // Gives a path only for the PNG filter; with any other filter the empty string would act
        // as a dismissed dialog and the checks below would fail.
        MainWindow::setSaveDialogRunner([&](QWidget *, const QString &, const QString &, const QString &filter, QString *) {
            return filter == QLatin1String("PNG (*.png)") ? answerPath : QString();
        });
        // The folder does not exist: a warning, and "lastSave" stays unset.
        panel->on_presetButton_clicked();
        QCOMPARE(warnings.size(), 1);
        QVERIFY(!QSettings().contains(QStringLiteral("lastSave")));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
        panel->on_presetButton_clicked();
        MainWindow::setSaveDialogRunner(nullptr);
        // Still the one warning from the first try, so the second save raised none.
        QCOMPARE(warnings.size(), 1);
        // The answer ended in ".jpg", and ".png" is added to it rather than replacing it: the file
        // is "object.jpg.png".
        const QImage saved(answerPath + QStringLiteral(".png"));
        QVERIFY(saved.hasAlphaChannel());
        QCOMPARE(qAlpha(saved.pixel(0, 0)), 0);
        QCOMPARE(saved.pixel(100, 50), qRgba(10, 20, 30, 255));
        // The folder is stored, not the full path of the file.
        QCOMPARE(QSettings().value(QStringLiteral("lastSave")).toString(), dir.filePath(QStringLiteral("sub")));
        QCOMPARE(panel->currentStep(), 2);
    }
};

// Supplies the application object that widgets need. The .moc include after it is required because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFgExtractWidget)
#include "tst_fgextractwidget.moc"
