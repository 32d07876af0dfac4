// The noise-reduction panel on small photos in the main window: the full run
// on release and after the key pause, release at 0, Cancel after two runs,
// a failed run and an aborted run, and leaving the tool.
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/denoise.h"
#include "algorithms/gmicthread.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/denoisewidget.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/panels/miniview.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "toolframeharness.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
QImage noisyPhoto(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    quint32 state = 99;
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < size.width() * 3; ++x) {
            state = state * 214013u + 2531011u;
            row[x] = uchar(90 + int((state >> 16) & 0x7fff) % 61);
        }
    }
    return image;
}
} // namespace

class TestDenoiseWidget : public QObject
{
    Q_OBJECT

    std::unique_ptr<Frame> frame;
    DenoiseWidget *panel = nullptr;
    Document *doc = nullptr;
    int runs = 0;
    bool answer = true;
    QStringList failures;

    void open()
    {
        frame->window()->form()->actionDenoise->trigger();
        QCOMPARE(Engine::instance()->mode(), 21);
        QVERIFY(panel->isVisible());
    }

private slots:
    void initTestCase()
    {
        Denoise::setWaiter([this](const QList<GmicThread *> &threads) {
            ++runs;
            if (answer)
                for (GmicThread *t : threads)
                    t->wait();
            return answer;
        });
        Denoise::setFailureReporter([this](const QString &message) { failures << message; });
        DenoiseWidget::setMouseButtonsQuery([] { return Qt::MouseButtons(Qt::NoButton); });
    }
    void cleanupTestCase()
    {
        Denoise::setWaiter(nullptr);
        Denoise::setFailureReporter(nullptr);
        DenoiseWidget::setMouseButtonsQuery(nullptr);
    }
    void init()
    {
        frame = std::make_unique<Frame>(QList<PanelRow>{});
        panel = qobject_cast<DenoiseWidget *>(frame->window()->toolPanel(PanelRow::Denoise));
        QVERIFY(panel);
        QCOMPARE(Engine::instance()->denoiseWidget(), panel);
        QVERIFY(frame->openPhoto(noisyPhoto(QSize(160, 120))));
        doc = frame->document();
        runs = 0;
        answer = true;
        failures.clear();
    }
    void cleanup() { frame.reset(); }

    // The panel's help address reaches its header's question button.
    void questionLinkReachesTheHeader()
    {
        QPushButton *question = panel->header()->form().headerQuestionButton;
        QVERIFY(question->isHidden());
        emit panel->setQuestionLink(QStringLiteral("https://tessaly.example/help/denoise"));
        QVERIFY(!question->isHidden());
        emit panel->setQuestionLink(QString());
        QVERIFY(question->isHidden());
    }

    // Release at 0: mainFileImg back into mainImg and originImg, no G'MIC run.
    void releaseAtZeroCopiesBack()
    {
        open();
        doc->preset.mainImg = QImage(doc->preset.mainImg.size(), QImage::Format_RGB888);
        doc->preset.mainImg.fill(Qt::red);
        emit panel->strength.slider->sliderReleased();
        QCOMPARE(runs, 0);
        QCOMPARE(doc->preset.mainImg, doc->preset.mainFileImg);
        QCOMPARE(doc->preset.originImg, doc->preset.mainFileImg);
    }

    // Three key presses restart the pause each time: one run afterwards.
    void keyPressesMakeOneRun()
    {
        open();
        panel->strength.slider->setFocus();
        QCOMPARE(panel->computeTimer().interval(), 750);
        panel->computeTimer().setInterval(60000); // no run while the keys go in
        for (int i = 0; i < 3; ++i) {
            // Each press starts the pause again (stopped here to see it).
            panel->computeTimer().stop();
            QTest::keyClick(panel->strength.slider, Qt::Key_Right);
            QVERIFY(panel->computeTimer().isActive());
            QCOMPARE(panel->computeTimer().interval(), 60000);
        }
        QCOMPARE(panel->strength.slider->value(), 15);
        QCOMPARE(panel->strength.spinBox->value(), 15);
        QCOMPARE(doc->preset.denoisePreset.strength, 15);
        QCOMPARE(runs, 0);
        // The key releases' own queued entry is the main window's; the run adds one.
        Engine::instance()->discardQueueHistory();
        const int start = doc->historyPos;
        panel->computeTimer().setInterval(0);
        QTRY_COMPARE(runs, 1);
        QVERIFY(!panel->computeTimer().isActive());
        QCOMPARE(panel->heldStrength(), 15);
        QCOMPARE(doc->historyPos, start + 1);
        QVERIFY(doc->preset.mainImg != doc->preset.mainFileImg);
    }

    // Cancel after two runs: the images and state from before the tool opened.
    void cancelAfterTwoRuns()
    {
        doc->preset.exposure.value = 30;
        doc->preset.updateTables();
        Engine::instance()->addToHistory();
        const Preset before = doc->preset;
        const int position = doc->historyPos;
        open();
        QCOMPARE(doc->preset.exposure.value, 0); // flattened into the images
        for (int strength : {30, 60}) {
            panel->strength.spinBox->setValue(strength);
            panel->compute();
        }
        QCOMPARE(runs, 2);
        QCOMPARE(doc->historyPos, position + 2);
        QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
        QCOMPARE(Engine::instance()->mode(), 6);
        QVERIFY(doc->preset.isEqual(before, false, true, false));
        QCOMPARE(doc->preset.mainImg, before.mainImg);
        QCOMPARE(doc->preset.originImg, before.originImg);
        QCOMPARE(doc->preset.exposure.value, 30);
        QCOMPARE(doc->historyPos, position);
        QCOMPARE(doc->history.size(), position + 1);
        QCOMPARE(panel->strength.slider->value(), 0);
    }

    // A failed and an aborted run leave images, strength and history as they were.
    void failureAndAbort_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("failure") << false;
        QTest::newRow("abort") << true;
    }
    void failureAndAbort()
    {
        QFETCH(bool, abort);
        open();
        panel->strength.spinBox->setValue(20);
        panel->compute();
        const QImage held = doc->preset.mainImg;
        const int position = doc->historyPos;
        const QImage base = doc->preset.mainFileImg;
        if (abort)
            answer = false;
        else
            doc->preset.mainFileImg = QImage(); // nothing to denoise: the run fails
        panel->strength.spinBox->setValue(50);
        panel->compute();
        if (!abort)
            doc->preset.mainFileImg = base;
        QCOMPARE(failures.size(), abort ? 0 : 1);
        QCOMPARE(doc->preset.mainImg, held);
        QCOMPARE(doc->preset.denoisePreset.strength, 20);
        QCOMPARE(panel->strength.slider->value(), 20);
        QCOMPARE(panel->strength.spinBox->value(), 20);
        QCOMPARE(doc->historyPos, position);
    }

    // Apply, the header arrow and leaving for another tool all bake the result.
    void exitsBakeTheResult_data()
    {
        QTest::addColumn<int>("exit");
        QTest::newRow("apply") << 0;
        QTest::newRow("arrow") << 1;
        QTest::newRow("another tool") << 2;
    }
    void exitsBakeTheResult()
    {
        QFETCH(int, exit);
        open();
        const int position = doc->historyPos;
        panel->strength.spinBox->setValue(40); // the run waits for the pause
        QVERIFY(panel->computeTimer().isActive());
        if (exit == 0)
            QTest::mouseClick(panel->completeButton(), Qt::LeftButton);
        else if (exit == 1)
            panel->apply();
        else
            frame->window()->form()->actionCurves->trigger();
        QVERIFY(!panel->computeTimer().isActive());
        QCOMPARE(runs, 1);
        QVERIFY(!panel->lastExitCancelled());
        QCOMPARE(doc->preset.denoiseUsed, true);
        QCOMPARE(doc->preset.denoisePreset.strength, 0);
        QCOMPARE(doc->preset.originImg, doc->preset.mainImg);
        QCOMPARE(doc->preset.mainFileImg, doc->preset.mainImg);
        QCOMPARE(doc->preset.croppedFileImg, doc->preset.mainImg);
        QCOMPARE(doc->historyPos, position + 1);
        QCOMPARE(Engine::instance()->mode(), exit == 2 ? 4 : 6);
    }

    // Leaving at strength 0 cancels.
    void leavingAtZeroCancels()
    {
        const Preset before = doc->preset;
        open();
        frame->window()->form()->actionCurves->trigger();
        QVERIFY(panel->lastExitCancelled());
        QCOMPARE(doc->preset.mainImg, before.mainImg);
        QCOMPARE(doc->preset.denoiseUsed, false);
        QCOMPARE(runs, 0);
    }
};

QTEST_MAIN(TestDenoiseWidget)
#include "tst_denoisewidget.moc"
