// Restore and Colourise on the colour-correction page through the real main window,
// with the fake outside modules.
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/colorize/colorize.h"
#include "algorithms/colorize/moduleexports.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/improvements/qualitycolorizewidget.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/widgets/buttons.h"
#include "platform/apppaths.h"
#include "toolframeharness.h"

#include <QDir>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
// The macro must be a string literal, as the compiler joins it with the slash; the variant names a
// subfolder of it.
QString fakeFolder(const char *variant) { return QStringLiteral(TESSALY_FAKE_MODULES_DIR "/") + variant; }

// The fake modules take their orders from the model file: its text, such as tint, invert or fail
// broken, decides what the next command does. Opening for writing empties the file first, so an
// order from an earlier test does not remain, and it is closed when the function returns.
void setCommand(const char *modelName, const QString &command)
{
    const QString folder = AppPaths::userDataPath() + QStringLiteral("/models");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + QLatin1String(modelName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(command.toUtf8());
}

QImage grey(QSize size, int level)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor(level, level, level));
    return image;
}

// One pixel is enough because the test photos are a single flat grey; the middle keeps clear of
// the edges.
QColor centre(const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); }
} // namespace

// Each test clicks the real buttons of the main window while fake modules do the image work. init
// chooses the working modules, writes their orders and opens a new grey photo. The two runners
// stand in for the message and question dialogs, so nothing waits for a user: warnings are
// collected in a list and questions are answered from answerYes. The tests then check the
// document, the engine mode, the history and the shown image.
class TestColorizeCommands : public QObject
{
    Q_OBJECT
    std::unique_ptr<Frame> frame;
    QStringList warnings;
    // Read when a question is asked, not when the runner is set, so a test can change it at any
    // point before its click.
    bool answerYes = false;

    ColorCorrectionWidget *page() const
    {
        return qobject_cast<ColorCorrectionWidget *>(frame->window()->toolPanel(PanelRow::ColorCorrection));
    }
    QualityColorizeWidget *quality() const
    {
        return qobject_cast<QualityColorizeWidget *>(frame->window()->toolPanel(PanelRow::QualityColorize));
    }

    // Restoring starts with one click. Colourising first opens its own panel and starts only with
    // the button there, so the two clicks must come in this order.
    void runCommand(bool colorize) const
    {
        if (colorize) {
            page()->colorizeButton()->click();
            quality()->form().completeButton->click();
        } else {
            page()->restoreButton()->click();
        }
    }

private slots:
    void initTestCase()
    {
        Colorize::registerBackends();
        frame.reset(new Frame(QList<PanelRow>{}));
        // The runner captures this object and is static, so cleanupTestCase removes it once the
        // frame is gone.
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &text) { warnings << text; });
    }
    void cleanupTestCase()
    {
        frame.reset();
        YesNoDialog::setRunner(nullptr);
        MainWindow::setWarningRunner(nullptr);
    }
    void init()
    {
        // Set for every test and row, because missingModule points the variable at an empty
        // folder.
        qputenv(ModuleNames::FolderSwitch, fakeFolder("full").toLocal8Bit());
        setCommand(ModuleNames::ColorizeModel, QStringLiteral("tint"));
        setCommand(ModuleNames::RestoreModel, QStringLiteral("invert"));
        warnings.clear();
        answerYes = false;
        QVERIFY(frame->openPhoto(grey(QSize(120, 90), 100)));
        // Opening a photo resets the question runner.
        YesNoDialog::setRunner([this](YesNoDialog *dialog) {
            if (answerYes)
                dialog->on_yesButton_clicked();
            else
                dialog->on_noButton_clicked();
        });
    }

    // Colourise a black-and-white photo: the result in every image slot, the crop whole,
    // colour mode with temperature 4 and tint -8.
    void colorizeGreyPhoto()
    {
        Document *doc = frame->document();
        // Starts in black and white, so that the state of 0 at the end is a change made by the
        // command.
        doc->preset.state = 1;
        QVERIFY(page()->colorizeButton()->isEnabled());
        page()->colorizeButton()->click();
        QCOMPARE(Engine::instance()->mode(), 30);
        QCOMPARE(frame->window()->controlLayout->currentWidget(), static_cast<QWidget *>(quality()));
        quality()->form().completeButton->click();
        QVERIFY(warnings.isEmpty());
        // The question was answered no, so the engine is back in mode 0 instead of going on to
        // manual colouring.
        QCOMPARE(Engine::instance()->mode(), 0);
        const Preset &p = doc->preset;
        const QColor c = centre(p.mainImg);
        // In the grey photo red and blue are equal, so a lead of more than 10 can only come from
        // the module's tint.
        QVERIFY2(c.red() > c.blue() + 10, qPrintable(QStringLiteral("%1 %2").arg(c.red()).arg(c.blue())));
        for (const QImage *slot : {&p.originImg, &p.mainFileImg, &p.croppedFileImg})
            QCOMPARE(*slot, p.mainImg);
        QCOMPARE(p.cropPreset.rect, QRectF(0, 0, 120, 90));
        QCOMPARE(p.state, 0);
        QCOMPARE(p.temp.value, 4);
        QCOMPARE(p.tintPreset.value, -8);
    }

    void modifyManually()
    {
        // A yes leads on to the colouring panel in mode 29; cancelling there ends in mode 7, not
        // in 0.
        answerYes = true;
        page()->colorizeButton()->click();
        quality()->form().completeButton->click();
        QCOMPARE(Engine::instance()->mode(), 29);
        QCOMPARE(frame->window()->controlLayout->currentWidget(), frame->window()->toolPanel(PanelRow::Coloring));
        qobject_cast<ColoringWidget *>(frame->window()->toolPanel(PanelRow::Coloring))->form().cancelButton->click();
        QCOMPARE(Engine::instance()->mode(), 7);
    }

    void restoreReplacesTheImage()
    {
        Document *doc = frame->document();
        page()->restoreButton()->click();
        QVERIFY(warnings.isEmpty());
        // The fake module inverts: 255 - 100 = 155. The same level is then expected in the view,
        // so the result was also displayed.
        QCOMPARE(centre(doc->preset.mainImg), QColor(155, 155, 155));
        QCOMPARE(doc->preset.originImg, doc->preset.mainImg);
        QCOMPARE(centre(frame->shownImage()).red(), 155);
    }

    // A missing module is told, and the photo stays as it was (not even flattened).
    void missingModule_data()
    {
        QTest::addColumn<bool>("colorize");
        QTest::newRow("colorize") << true;
        QTest::newRow("restore") << false;
    }
    void missingModule()
    {
        QFETCH(bool, colorize);
        // Has to live until the command has run, as the folder is deleted with the object.
        QTemporaryDir empty;
        qputenv(ModuleNames::FolderSwitch, empty.path().toLocal8Bit());
        Document *doc = frame->document();
        // An edit that is not yet part of the pixels. Flattening it would reset the 30 and change
        // the record, which the comparison below would catch.
        doc->preset.exposure.value = 30;
        const Preset before = doc->preset;
        const int history = doc->history.size();
        runCommand(colorize);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(QStringLiteral("not installed")));
        QVERIFY(doc->preset.isEqual(before, false, true, false));
        QCOMPARE(doc->history.size(), history);
    }

    // A module that fails: the warning is shown and the edited, cropped photo stays as it
    // was (its edits not flattened), on the view and in the history.
    void failedModuleKeepsTheEdits_data() { missingModule_data(); }
    void failedModuleKeepsTheEdits()
    {
        QFETCH(bool, colorize);
        // The module is present this time and fails while running, unlike in missingModule, so the
        // command gets further before it has to back out.
        setCommand(colorize ? ModuleNames::ColorizeModel : ModuleNames::RestoreModel, QStringLiteral("fail broken"));
        Engine *engine = Engine::instance();
        Document *doc = frame->document();
        doc->preset.exposure.value = 30;
        doc->preset.cropPreset.rect = QRectF(10, 10, 80, 60);
        // The tables follow the values just written, so they are updated before the record is
        // shown and computed; the history entry comes last and holds the finished edit.
        doc->preset.updateTables();
        emit engine->setPreset(doc->preset);
        engine->precompute(false);
        engine->fitInView();
        engine->addToHistory();
        const Preset before = doc->preset;
        const QImage shown = frame->shownImage();
        // The position is kept as well as the size, since a step back in the history would leave
        // the size unchanged.
        const int history = doc->history.size(), position = doc->historyPos;
        runCommand(colorize);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("could not be")), qPrintable(warnings.first()));
        QVERIFY(doc->preset.isEqual(before, false, true, false));
        QCOMPARE(doc->preset.cropPreset.rect, QRectF(10, 10, 80, 60));
        QCOMPARE(doc->preset.exposure.value, 30);
        // The view is compared as pixels, because the record could be intact while the screen
        // still showed an intermediate picture.
        QCOMPARE(frame->shownImage(), shown);
        QCOMPARE(doc->history.size(), history);
        QCOMPARE(doc->historyPos, position);
    }
};

QTEST_MAIN(TestColorizeCommands)
#include "tst_colorizecommands.moc"
