// Opening a camera RAW photo in the main window offers the RAW profiles; the
// accepted profile becomes the document's state with one history step.
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/previewloader.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/views.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two profiles previewing the source the engine prepared.
class ProfileLoader : public PreviewLoader
{
protected:
    // Appends the 33 result before the 66 one. The exec runner picks row 1, so this order is what
    // makes 66 the amount expected in the document.
    void run() override
    {
        for (float amount : {33.0f, 66.0f}) {
            Effect e;
            e.name = QStringLiteral("amount %1").arg(amount);
            e.preview = images[2];
            // Starting from startPreset keeps the two results alike except for the unsharp mask
            // amount, so that amount alone tells which one was accepted.
            e.preset = startPreset;
            e.preset.unsharpMask.amount = amount;
            results << e;
        }
    }
};

} // namespace

// The engine is handed the address of loader and of its abort flag, so both live in the test
// object and are unhooked in cleanupTestCase(). The runner set in initTestCase() plays the user
// and leaves its traces in shown and cameraLine.
class TestRawProfileOpen : public QObject
{
    Q_OBJECT
    ProfileLoader loader;
    QTemporaryDir dir;
    int shown = 0;
    QString cameraLine;

private slots:
    void initTestCase()
    {
        Engine::instance()->setLoader(Engine::LoaderSlot::RawPresets, &loader, &loader.abort);
        // Takes the place of the chooser's modal loop: picks row 1, presses Complete and hands
        // back the result, so an opening runs through without a user. The label text is copied
        // first, while the chooser is there.
        RawPresetWidget::setExecRunner([this](RawPresetWidget *chooser) {
            ++shown;
            cameraLine = chooser->metadataLabel->text();
            chooser->on_listWidget_itemClicked(chooser->listWidget->item(1));
            chooser->on_completeButton_clicked();
            return chooser->result();
        });
    }
    void cleanupTestCase()
    {
        // The runner captures this, so it must not outlast the test object.
        RawPresetWidget::setExecRunner(nullptr);
        YesNoDialog::setRunner({});
        // The loader runs in a thread of its own; waiting lets a run finish before the slot is
        // emptied and the member is destroyed.
        loader.wait();
        Engine::instance()->setLoader(Engine::LoaderSlot::RawPresets, nullptr);
    }

    void chosenProfileBecomesTheState()
    {
        const QString raw = TestSupport::fixture(QStringLiteral("IMG_5952.CR2"));
        if (!QFileInfo::exists(raw))
            QSKIP("the RAW fixture is missing (run scripts/setup.sh)");
        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.openImageAction(raw, false);
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc);
        QCOMPARE(shown, 1);
        QVERIFY(cameraLine.contains(QStringLiteral("Canon")));
        QCOMPARE(doc->preset.unsharpMask.amount, 66.0f);
        // Entry 0 is the photo as opened, entry 1 the accepted profile.
        QCOMPARE(doc->history.size(), 2);
        QCOMPARE(loader.images[2].width(), 240);

        // The step-by-step tour reopens without the question.
        window.openImageAction(raw, true);
        // A second run of the chooser would make this 2.
        QCOMPARE(shown, 1);
        Engine::instance()->closeDocument();
    }

    // The effects catalogue and the text tool stay open while another photo opens. Their
    // Cancel on the RAW photo keeps it as it opened, with its profile and its history: no
    // state or history position of the photo shown before comes back.
    void toolLeftOpenCancelsToTheRaw_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("edits"); // history steps on the photo before
        QTest::addColumn<bool>("effect"); // an effect clicked on the RAW photo before Cancel
        QTest::newRow("effects, photo before unedited") << 8 << 0 << false;
        // Two edits leave the photo before at position 2, while the RAW photo ends at position 1,
        // so a position carried over would show.
        QTest::newRow("effects, photo before edited, an effect") << 8 << 2 << true;
        QTest::newRow("text") << 11 << 0 << false;
    }
    void toolLeftOpenCancelsToTheRaw()
    {
        QFETCH(int, mode);
        QFETCH(int, edits);
        QFETCH(bool, effect);
        const QString fixture = TestSupport::fixture(QStringLiteral("IMG_5952.CR2"));
        if (!QFileInfo::exists(fixture))
            QSKIP("the RAW fixture is missing (run scripts/setup.sh)");
        // One folder per row, because the rows share the same two file names and QFile::copy()
        // refuses to overwrite.
        const QString folder = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        const QString raw = folder + QStringLiteral("/IMG_5952.CR2");
        const QString jpeg = folder + QStringLiteral("/coffee.jpg");
        QVERIFY(QDir().mkpath(folder) && QFile::copy(fixture, raw));
        QVERIFY(QImage(TestSupport::fixture(QStringLiteral("skimage/coffee.png"))).save(jpeg, "JPG", 95));
        YesNoDialog::setRunner([](YesNoDialog *question) { question->on_noButton_clicked(); });
        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Engine *engine = Engine::instance();

        window.openImageAction(jpeg, false);
        Document *doc = engine->currentDocument();
        QVERIFY(doc);
        // With edits = 2 the exposure goes to 10, then 20, and the position ends at 2, since
        // position 0 is the photo as opened.
        for (int i = 1; i <= edits; ++i) {
            doc->preset.exposure.value = 10 * i;
            engine->addToHistory();
        }
        QCOMPARE(doc->historyPos, edits);
        if (mode == 8)
            window.form()->modePanel->clickEffectsButton();
        else
            window.form()->actionAdd_text->trigger();
        QCOMPARE(engine->mode(), mode);

        window.openImageAction(raw, false);
        // Asked for again: the pointer taken above stands for the JPEG, and the checks below are
        // about the RAW photo.
        doc = engine->currentDocument();
        QVERIFY(doc && doc->path == raw);
        QCOMPARE(engine->mode(), mode);
        QCOMPARE(doc->preset.unsharpMask.amount, 66.0f);
        QCOMPARE(doc->history.size(), 2);
        const Preset opened = doc->preset;
        const QImage openedRender = ToolFrameHarness::savedRender();
        QCOMPARE(openedRender.size(), doc->images[0].size());

        if (effect) {
            EffectsWidget *effects = window.effectsWidget;
            QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(effects), 60000);
            // The category is switched first, so that the item clicked below is in the list on
            // show.
            effects->setCategory(effects->entries().firstKey());
            QListWidgetItem *item = effects->entries().first().first().item;
            QVERIFY(item);
            effects->form().listWidget->setCurrentItem(item);
            QTest::mouseClick(effects->form().listWidget->viewport(), Qt::LeftButton, Qt::NoModifier,
                              effects->form().listWidget->visualItemRect(item).center());
            // The step may arrive after the click has returned, hence the retry. The two entries
            // from opening plus the effect make 3.
            QTRY_COMPARE(doc->history.size(), 3);
            QVERIFY(!doc->preset.isEqual(opened, false, false, false));
        }
        ToolPanel *panel = window.toolPanel(mode == 8 ? PanelRow::Effects : PanelRow::Label);
        // A missing panel gives null here, which fails the check below before anything is
        // dereferenced.
        auto *cancel = panel ? panel->findChild<QPushButton *>(QStringLiteral("cancelButton")) : nullptr;
        QVERIFY(cancel);
        cancel->click();
        QCOMPARE(engine->mode(), 0);
        QCOMPARE(doc->preset.mainImg.size(), doc->images[0].size());
        QVERIFY(doc->preset.isEqual(opened, false, true, true));
        // In the row with an effect, Cancel takes the size from 3 back to 2 and the position to 1,
        // the accepted profile.
        QCOMPARE(doc->history.size(), 2);
        QCOMPARE(doc->historyPos, 1);
        QVERIFY(doc->history[1].isEqual(opened, false, false, true));
        QVERIFY(window.form()->actionUndo->isEnabled());
        QVERIFY(ToolFrameHarness::savedRender() == openedRender);
        engine->closeDocument();
    }
};

QTEST_MAIN(TestRawProfileOpen)
#include "tst_rawprofileopen.moc"
