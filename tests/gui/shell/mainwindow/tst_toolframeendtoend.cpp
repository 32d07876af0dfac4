// A tool used as a new user would, through the real main window under X: open a
// photo, open vignetting from the Tools menu, change its control and see the
// picture change, apply, then open it again and cancel.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/viewcontrolpanel.h"
#include "render/cpu/cpurenderer.h"
#include "services/usagetracker.h"
#include "toolframeharness.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;
using ToolFrameHarness::RecordingPanel;

class TestToolFrameEndToEnd : public QObject
{
    Q_OBJECT

    // Mean brightness of the shown photo's top-left corner, where vignetting acts most.
    static int cornerLevel(const QImage &image)
    {
        const QImage corner = image.copy(0, 0, 12, 12).convertToFormat(QImage::Format_RGB888);
        qint64 sum = 0;
        for (int y = 0; y < corner.height(); ++y)
            for (int x = 0; x < corner.width(); ++x)
                sum += qGray(corner.pixel(x, y));
        return int(sum / (corner.width() * corner.height()));
    }

    static bool buttonEnabled(MainWindow *window, const char *name)
    {
        return window->form()->viewControlPanel->findChild<QWidget *>(QLatin1String(name))->isEnabled();
    }

private slots:
    void vignettingApplyAndCancel()
    {
        QStringList events;
        UsageTracker::setEventObserver([&events](const QStringList &fields) { events << fields.mid(0, 2).join('/'); });
        Frame frame({PanelRow::Vignetting});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        RecordingPanel *vignetting = frame.panel(PanelRow::Vignetting);
        QVERIFY(vignetting);
        vignetting->usage = QStringLiteral("Vignetting");
        vignetting->setField([](Preset &p) -> int & { return p.vignettingPreset.amount; });
        frame.connectCompute(PanelRow::Vignetting);
        // The vignette's shape values come from the tuning panel, which stands beside this frame.
        connect(engine, &Engine::readPreset, window, [](Preset &preset) {
            preset.vignettingPreset.vignettingS = 0.3f;
            preset.vignettingPreset.vignettingH = 0.5f;
            preset.vignettingPreset.vThreshold = 0.9f;
        }, Qt::DirectConnection);

        // Before a photo is open the tool cannot be reached.
        QVERIFY(!form->menuTools->isEnabled());
        QVERIFY(frame.openPhoto(QSize(800, 600)));
        Document *doc = frame.document();
        QVERIFY(form->menuTools->isEnabled());
        QVERIFY(form->actionVignetting->isEnabled());
        QVERIFY(form->actionCurves->isEnabled()); // its real panel exists
        QVERIFY(!buttonEnabled(window, "undoButton") && !buttonEnabled(window, "resetButton"));
        const QImage opened = frame.shownImage();
        QVERIFY(!opened.isNull());

        // Tools > Vignetting.
        form->actionVignetting->trigger();
        QCOMPARE(engine->mode(), 5);
        QCOMPARE(window->controlLayout->currentWidget(), vignetting);
        QVERIFY(form->modePanel->findChild<QPushButton *>("compositionButton")->isChecked());
        const int entryPos = doc->historyPos;

        vignetting->changeValue(-80);
        const QImage darkened = frame.shownImage();
        QVERIFY2(cornerLevel(darkened) < cornerLevel(opened) - 10,
                 qPrintable(QStringLiteral("%1 %2").arg(cornerLevel(darkened)).arg(cornerLevel(opened))));
        engine->addToHistory(); // the slider's release
        QVERIFY(buttonEnabled(window, "undoButton") && buttonEnabled(window, "resetButton"));

        // Apply leaves one undo step.
        vignetting->apply();
        QCOMPARE(events, QStringList{"Vignetting/Apply"});
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(doc->history.size(), entryPos + 2);
        QCOMPARE(doc->preset.vignettingPreset.amount, -80);
        QVERIFY(form->actionUndo->isEnabled() && !form->actionRedo->isEnabled());
        QVERIFY(form->actionReturn_to_original->isEnabled());

        // Open it again the way the search does, edit twice, step back once, cancel.
        emit engine->modeVignettingActivate();
        QCOMPARE(engine->mode(), 5);
        const int reopenPos = doc->historyPos;
        const Preset atReopen = doc->preset;
        vignetting->changeValue(40);
        engine->addToHistory();
        vignetting->changeValue(70);
        engine->addToHistory();
        QCOMPARE(doc->historyPos, reopenPos + 2);
        engine->undo();
        QCOMPARE(vignetting->value(), 40);
        QVERIFY(buttonEnabled(window, "redoButton"));
        QVERIFY(cornerLevel(frame.shownImage()) > cornerLevel(darkened) + 10);

        vignetting->cancel();
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(vignetting->value(), -80);
        QVERIFY(doc->preset.isEqual(atReopen, false, false, false));
        QCOMPARE(doc->historyPos, reopenPos);
        QCOMPARE(doc->history.size(), reopenPos + 1);
        QVERIFY(form->actionUndo->isEnabled() && !form->actionRedo->isEnabled());
        QVERIFY(!buttonEnabled(window, "redoButton"));
        QCOMPARE(cornerLevel(frame.shownImage()), cornerLevel(darkened));

        // Undo returns to the photo as opened; Reset follows.
        engine->undo();
        QCOMPARE(doc->historyPos, entryPos);
        QCOMPARE(vignetting->value(), 0);
        QCOMPARE(cornerLevel(frame.shownImage()), cornerLevel(opened));
        QVERIFY(!form->actionUndo->isEnabled() && form->actionRedo->isEnabled());
        QVERIFY(!form->actionReturn_to_original->isEnabled() && !buttonEnabled(window, "resetButton"));
        UsageTracker::setEventObserver(nullptr);
    }
};

QTEST_MAIN(TestToolFrameEndToEnd)
#include "tst_toolframeendtoend.moc"
