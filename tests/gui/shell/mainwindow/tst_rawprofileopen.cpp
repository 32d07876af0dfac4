// Opening a camera RAW photo in the main window offers the RAW profiles; the
// accepted profile becomes the document's state with one history step.
#include "engine/engine.h"
#include "engine/loaders/previewloader.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/views.h"
#include "testsupport.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two profiles previewing the source the engine prepared.
class ProfileLoader : public PreviewLoader
{
protected:
    void run() override
    {
        for (float amount : {33.0f, 66.0f}) {
            Effect e;
            e.name = QStringLiteral("amount %1").arg(amount);
            e.preview = images[2];
            e.preset = startPreset;
            e.preset.unsharpMask.amount = amount;
            results << e;
        }
    }
};

} // namespace

class TestRawProfileOpen : public QObject
{
    Q_OBJECT
    ProfileLoader loader;
    int shown = 0;
    QString cameraLine;

private slots:
    void initTestCase()
    {
        Engine::instance()->setLoader(Engine::LoaderSlot::RawPresets, &loader, &loader.abort);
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
        RawPresetWidget::setExecRunner(nullptr);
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
        QCOMPARE(doc->history.size(), 2);
        QCOMPARE(loader.images[2].width(), 240);

        // The step-by-step tour reopens without the question.
        window.openImageAction(raw, true);
        QCOMPARE(shown, 1);
        Engine::instance()->closeDocument();
    }
};

QTEST_MAIN(TestRawProfileOpen)
#include "tst_rawprofileopen.moc"
