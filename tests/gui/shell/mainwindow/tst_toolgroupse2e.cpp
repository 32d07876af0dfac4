// Every tool of the tools, retouch, effects and text groups tried as a new user
// would, through the real main window under X: open it from its tab, menu or
// the function search's route on a photo, move one control, Apply (one undo
// step, back on the chooser page); open it again, move the control, Cancel (the
// state and the history as at the opening). Then, on a shipped photo, Undo or
// Redo past the opening of a tool before its Cancel, and commands refused by background
// removal's question. Screenshots go to the build folder.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/preview.h"
#include "gui/shell/viewcontrolpanel.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAbstractSlider>
#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ToolFrameHarness::Frame;

// QTest::addColumn and QFETCH carry PanelRow values through Qt's meta-type system, so the type is
// declared to it here. The macro has to stand at global scope, hence its place ahead of the
// anonymous namespace.
Q_DECLARE_METATYPE(PanelRow)

namespace {
// The first slider of the panel a user can move (scroll bars do not count).
QAbstractSlider *firstSlider(QWidget *panel)
{
    // isVisibleTo asks whether the slider would show if the panel did, so the panel itself need
    // not be on screen. A slider whose maximum equals its minimum is passed over because no other
    // value exists to move it to.
    for (QAbstractSlider *slider : panel->findChildren<QAbstractSlider *>())
        if (!qobject_cast<QScrollBar *>(slider) && slider->isVisibleTo(panel) && slider->isEnabled()
            && slider->maximum() > slider->minimum())
            return slider;
    // Null means the panel has no usable slider; moveControl turns that into false.
    return nullptr;
}

// Moves the slider to another value, as a drag that ends there does.
bool moveControl(QWidget *panel, int step)
{
    QAbstractSlider *slider = firstSlider(panel);
    if (!slider)
        return false;
    // One step is a fifth of the range, but at least 1: a range of 0 to 100 gives 20, while 0 to 3
    // would give 0 by integer division and the slider would not move.
    const int span = qMax(1, (slider->maximum() - slider->minimum()) / 5);
    // A target outside the range is replaced by the same distance the other way, so that the value
    // really changes. With a range of 0 to 100, a slider at 0 and a step of -1, the target -20
    // becomes 20.
    int target = slider->value() + step * span;
    if (target > slider->maximum() || target < slider->minimum())
        target = slider->value() - step * span;
    // While the slider is down, setValue emits sliderMoved as well as valueChanged, and lifting it
    // emits sliderReleased, so handlers tied to any part of a drag get their signal.
    slider->setSliderDown(true);
    // Steps of 1 and -1 are in range by now. The bound matters for larger ones: at 50 of 0 to 100,
    // a step of 4 gives 130, then -30, which ends at 0.
    slider->setValue(qBound(slider->minimum(), target, slider->maximum()));
    slider->setSliderDown(false);
    Engine::instance()->addToHistory(); // the release's queued entry
    return true;
}

// The document as saved at full size, with the edits rendered.
QImage rendered(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("rendered.png"));
    // Clears the previous render, since every call with the same folder uses the same file name
    // and a picture from an earlier call must not be read as the new one.
    QFile::remove(path);
    // The setting lives in the shared engine, so it is set before each save and keeps this value
    // afterwards.
    Engine::instance()->saveResizeUnit = -1;
    // A failed save gives a null image rather than a test failure.
    return Engine::instance()->save(path, 100) ? QImage(path) : QImage();
}

// A stroke across the photo in the view, as a brush or a gradient is drawn.
bool stroke(MainWindow *window, const Document *doc, int step)
{
    QWidget *view = window->activeView();
    const QSizeF size = doc->preset.mainImg.size();
    // The sign of the step picks the place. On an 800 by 600 photo, 1 draws from (240, 210) to
    // (360, 300) and -1 from (480, 210) to (600, 300), so the second stroke does not cross the
    // first.
    const double from = step > 0 ? 0.3 : 0.6;
    // The end points are fractions of the photo's size and have to be mapped to the widget's own
    // coordinates before the mouse events are sent there.
    const QPoint a = ToolFrameHarness::widgetPoint(doc, QPointF(size.width() * from, size.height() * 0.35), view);
    const QPoint b = ToolFrameHarness::widgetPoint(doc, QPointF(size.width() * (from + 0.15), size.height() * 0.5), view);
    ToolFrameHarness::drag(view, a, b);
    // Asks for the history entry at once, because the callers look at the history soon after the
    // stroke.
    Engine::instance()->addToHistory();
    // The result exists so that stroke and moveControl can stand in the same conditional
    // expression. Whether the stroke altered the photo is for the caller to check by comparing
    // presets.
    return true;
}

// Clicks the named button when the panel shows it enabled; otherwise runs the fallback, which the
// callers make the panel's own apply() or cancel(). Either way the caller checks the outcome
// through the engine's mode and the history.
void press(QWidget *panel, const char *name, const std::function<void()> &otherwise)
{
    QPushButton *button = panel->findChild<QPushButton *>(QLatin1String(name));
    if (button && button->isVisibleTo(panel) && button->isEnabled())
        button->click();
    else
        otherwise();
}
} // namespace

// One window, held in m_frame, serves all the tests, so each begins by closing whatever tool the
// row before may have left open, through leaveTool directly or through openWithStep. Each test
// then opens its own photo, notes the history position and preset at the tool's opening, and
// compares later states with those. The functions ending in _data supply the rows for the tests of
// the same name.
class TestToolGroupsEndToEnd : public QObject
{
    Q_OBJECT
    std::unique_ptr<Frame> m_frame;
    // Ends with a slash, so shoot can append the file name directly.
    QString m_shots;

    void shoot(const QString &name)
    {
        // Lets pending layout and paint events run first; otherwise the picture could show the
        // window before the last change. No test compares these pictures.
        QApplication::processEvents();
        m_frame->window()->grab().save(m_shots + name + QStringLiteral(".png"));
    }

    // The shipped photo opened afresh on the CPU view, with one step made on the
    // improvements page (beforeStep, if given, takes the full-size render before it);
    // null when it did not open.
    Document *openWithStep(const QTemporaryDir &dir, QImage *beforeStep = nullptr)
    {
        // The open tool has to be closed and the CPU view chosen before the photo is replaced.
        // Every failure in this function comes back as null, which the callers check with QVERIFY.
        MainWindow *window = leaveTool(false);
        if (!window)
            return nullptr;
        const QString photo = dir.filePath(QStringLiteral("chelsea.png"));
        // QFile::copy does not overwrite, so the folder must not hold a chelsea.png yet; each
        // caller passes a new temporary one. Working on a copy also keeps the fixture itself out
        // of the test's reach.
        if (!QFile::copy(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")), photo))
            return nullptr;
        // Any yes/no question raised by the opening is answered No, so that no dialog waits for a
        // user. The runner is removed straight afterwards so that it does not answer later
        // questions.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(photo, false);
        YesNoDialog::setRunner(nullptr);
        Document *doc = m_frame->document();
        // Comparing the path shows that the new photo was opened and that the frame is not still
        // holding the previous document.
        if (!doc || doc->path != photo)
            return nullptr;
        if (beforeStep)
            *beforeStep = rendered(dir);
        window->form()->modePanel->clickImprovementsButton();
        // The slider move must have left an entry beyond position 0, because the tests built on
        // this photo need a step that Undo can take back.
        if (!moveControl(window->toolPanel(PanelRow::ColorCorrection), 1) || doc->historyPos <= 0)
            return nullptr;
        return doc;
    }

    // A click on the view bar's Undo or Redo button.
    static void click(const char *name)
    {
        // A failed check here returns from click only, not from the test that called it. Loops
        // around click therefore also ask currentTestFailed, or a disabled button would keep them
        // running for ever.
        auto *button = MainWindow::instance()->form()->viewControlPanel->findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // Waits for the renderer so that the checks after a click see the finished state.
        Engine::instance()->waitRenderer();
    }

    // The window with no tool open, on the chosen view.
    MainWindow *leaveTool(bool gpuOn)
    {
        MainWindow *window = m_frame->window();
        // Closing can be refused, in which case the view preference stays untouched and the caller
        // gets null.
        if (!window->closeCurrMode(false))
            return nullptr;
        window->setGpuPreference(gpuOn);
        return window;
    }

private slots:
    void initTestCase()
    {
        ToolFrameHarness::forceGpuView();
        m_shots = QCoreApplication::applicationDirPath() + QStringLiteral("/toolgroups-screenshots/");
        // The folder must exist beforehand, since saving a pixmap does not create directories.
        QDir().mkpath(m_shots);
        m_frame.reset(new Frame(QList<PanelRow>{}));
        QVERIFY(m_frame->openPhoto(QSize(800, 600)));
    }
    void cleanupTestCase()
    {
        m_frame.reset();
    }

    void applyAndCancel_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("mode");
        QTest::addColumn<PanelRow>("panel");
        QTest::addColumn<int>("chooserMode");
        QTest::addColumn<PanelRow>("chooser");
        QTest::addColumn<bool>("gpuOn");
        QTest::addColumn<bool>("drawn");
        // The text before the colon picks the way in and the rest is the object name of an action
        // or the name of an engine method. Each tool is paired with the chooser page it should
        // return to: 6 for Composition, 7 for Retouch, 10 for EffectsMenu.
        const struct {
            const char *route; // "menu:<action>" or "signal:<engine activation>"
            int mode;
            PanelRow panel;
            int chooserMode;
            PanelRow chooser;
        } rows[] = {
            {"menu:actionCrop_and_rotate", 1, PanelRow::Crop, 6, PanelRow::Composition},
            {"menu:actionDistortion_correction", 2, PanelRow::Geometry, 6, PanelRow::Composition},
            {"menu:actionVignetting", 5, PanelRow::Vignetting, 6, PanelRow::Composition},
            {"menu:actionDenoise", 21, PanelRow::Denoise, 6, PanelRow::Composition},
            {"menu:actionStamp_removing_objects", 12, PanelRow::SpotRemoval, 7, PanelRow::Retouch},
            {"menu:actionHealing_brush", 13, PanelRow::HealingBrush, 7, PanelRow::Retouch},
            {"menu:actionAdjustment_brush", 14, PanelRow::AdjustmentBrush, 7, PanelRow::Retouch},
            {"signal:modeGraduatedFilterActivate", 15, PanelRow::GraduatedFilter, 7, PanelRow::Retouch},
            {"signal:modeRadialFilterActivate", 16, PanelRow::RadialFilter, 7, PanelRow::Retouch},
            {"signal:modeRedEyesActivate", 18, PanelRow::RedEyes, 7, PanelRow::Retouch},
            {"signal:modeToneActivate", 9, PanelRow::Tone, 10, PanelRow::EffectsMenu},
            {"signal:modeGrainActivate", 3, PanelRow::Grain, 10, PanelRow::EffectsMenu},
            {"signal:modeSunraysActivate", 25, PanelRow::Sunrays, 10, PanelRow::EffectsMenu},
        };
        // Thirteen tools on two views make 26 rows. Six of the tools, modes 12 to 16 and 18, are
        // drawn with; the other seven have a slider moved.
        for (bool gpuOn : {false, true})
            for (const auto &row : rows) {
                // The region tools and red eyes take a stroke on the photo; the others a slider.
                const bool drawn = (row.mode >= 12 && row.mode <= 16) || row.mode == 18;
                QTest::newRow(QByteArray(row.route) + (gpuOn ? " gpu" : " cpu"))
                    << QString::fromLatin1(row.route) << row.mode << row.panel << row.chooserMode << row.chooser
                    << gpuOn << drawn;
            }
    }
    void applyAndCancel()
    {
        QFETCH(QString, route);
        QFETCH(int, mode);
        QFETCH(PanelRow, panel);
        QFETCH(int, chooserMode);
        QFETCH(PanelRow, chooser);
        QFETCH(bool, gpuOn);
        QFETCH(bool, drawn);
        // The tool is closed before the photo is opened, as a row that failed halfway may have
        // left one open.
        MainWindow *window = leaveTool(gpuOn);
        QVERIFY(window);
        MainWindowForm *ui = window->form();
        Engine *engine = Engine::instance();
        Document *doc = nullptr;
        // Each tool on a freshly opened photo.
        QVERIFY(m_frame->openPhoto(QSize(800, 600)));
        // Fetched after the opening, so that it is the new photo's document and not the one
        // before.
        doc = m_frame->document();
        const QString name = route.section(QLatin1Char(':'), 1);
        // A failed check inside this lambda leaves only the lambda, which is why both calls are
        // followed by a look at currentTestFailed.
        const auto open = [&] {
            if (route.startsWith(QLatin1String("menu:"))) {
                QAction *action = window->findChild<QAction *>(name);
                QVERIFY2(action && action->isEnabled(), qPrintable(name));
                action->trigger();
            } else {
                // Signals can be invoked by name like other meta-methods. The direct connection
                // runs everything before the call returns, so the mode can be checked on the next
                // line.
                QVERIFY(QMetaObject::invokeMethod(engine, name.toLatin1().constData(), Qt::DirectConnection));
            }
            QCOMPARE(engine->mode(), mode);
            QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(panel));
        };
        QWidget *tool = window->toolPanel(panel);
        const QString shot = QString::number(mode) + (gpuOn ? QStringLiteral("-gpu") : QStringLiteral("-cpu"));

        // Taken before the tool opens, so that entries added by the opening itself count against
        // the single step allowed after Apply.
        const int entryPos = doc->historyPos;
        open();
        if (QTest::currentTestFailed())
            return;
        // Taken after the tool opens, because the opening may change the preset too; the
        // comparison below must show the effect of the control alone.
        const Preset atEntry = doc->preset;
        QVERIFY2(drawn ? stroke(window, doc, 1) : moveControl(tool, 1), "no control to move");
        QVERIFY2(!doc->preset.isEqual(atEntry, false, false, false), "the control changed nothing");
        shoot(shot + QStringLiteral("-changed"));
        press(tool, "completeButton", [tool] { static_cast<ToolPanel *>(tool)->apply(); });
        QCOMPARE(engine->mode(), chooserMode);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(chooser));
        // However many entries the tool made while open, one remains. From position 0 the history
        // ends at position 1 with 2 entries, so nothing is left ahead for Redo.
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(doc->history.size(), entryPos + 2);
        QVERIFY(ui->actionUndo->isEnabled());
        QVERIFY(!ui->actionRedo->isEnabled());
        QCOMPARE(AppPreferences::instance().useGpu, gpuOn);
        shoot(shot + QStringLiteral("-applied"));

        const int reopenPos = doc->historyPos;
        // Cancel is held to this preset from before the reopening, while the one taken after it
        // only proves that the control changed something.
        const Preset atReopen = doc->preset;
        open();
        if (QTest::currentTestFailed())
            return;
        const Preset opened = doc->preset;
        // The opposite direction moves the slider to a different value, or draws in a part of the
        // photo the first stroke left alone.
        QVERIFY(drawn ? stroke(window, doc, -1) : moveControl(tool, -1));
        QVERIFY(!doc->preset.isEqual(opened, false, false, false));
        press(tool, "cancelButton", [tool] { static_cast<ToolPanel *>(tool)->cancel(); });
        QCOMPARE(engine->mode(), chooserMode);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(chooser));
        QVERIFY(doc->preset.isEqual(atReopen, false, false, false));
        QCOMPARE(doc->historyPos, reopenPos);
        // The size is one more than the position, so the cancelled work must not survive as an
        // entry that Redo could bring back.
        QCOMPARE(doc->history.size(), reopenPos + 1);
        QCOMPARE(ui->actionUndo->isEnabled(), reopenPos > 0);
        QVERIFY(!ui->actionRedo->isEnabled());
        QCOMPARE(AppPreferences::instance().useGpu, gpuOn);
        shoot(shot + QStringLiteral("-cancelled"));

        // Undo takes the applied step back; Redo brings it again.
        ui->actionUndo->trigger();
        QCOMPARE(doc->historyPos, reopenPos - 1);
        QVERIFY(ui->actionRedo->isEnabled());
        ui->actionRedo->trigger();
        QCOMPARE(doc->historyPos, reopenPos);
        QVERIFY(!ui->actionRedo->isEnabled());
    }

    void cancelAfterUndoRedo_data()
    {
        QTest::addColumn<QString>("activation");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("redo");
        const struct {
            const char *activation; // the engine's entry, as the function search opens the tool
            int mode;
        } tools[] = {{"modeVignettingActivate", 5}, {"modeGrainActivate", 3}, {"modeCurveActivate", 4},
                     {"modeSunraysActivate", 25}, {"modeLabelActivate", 11}, {"modeClipartActivate", 24}};
        for (const auto &tool : tools)
            for (bool redo : {false, true})
                QTest::newRow(QByteArray(tool.activation) + (redo ? " redo" : " undo"))
                    << QString::fromLatin1(tool.activation) << tool.mode << redo;
    }

    // Undo or Redo past the step where the tool opened, then the tool's Cancel: the
    // photo and the history are those of the opening.
    void cancelAfterUndoRedo()
    {
        QFETCH(QString, activation);
        QFETCH(int, mode);
        QFETCH(bool, redo);
        QTemporaryDir dir;
        Document *doc = openWithStep(dir);
        QVERIFY(doc);
        MainWindow *window = m_frame->window();
        MainWindowForm *ui = window->form();
        Engine *engine = Engine::instance();
        // Going back one step first leaves an entry ahead of the tool's opening for Redo to reach.
        if (redo)
            click("undoButton");
        const int entryPos = doc->historyPos;
        const Preset entry = doc->preset;
        const QImage atEntry = rendered(dir);
        QVERIFY(!atEntry.isNull());

        QVERIFY(QMetaObject::invokeMethod(engine, activation.toLatin1().constData(), Qt::DirectConnection));
        QCOMPARE(engine->mode(), mode);
        // Redo needs one click. Undo is clicked until the position falls below the one before the
        // opening, since the opening may have added entries of its own that have to be undone
        // first.
        if (redo)
            click("redoButton");
        else
            while (doc->historyPos >= entryPos && !QTest::currentTestFailed())
                click("undoButton");
        QVERIFY(doc->historyPos != entryPos);
        // These tools stay open while the history moves under them, unlike those in
        // undoRedoClosesTool.
        QCOMPARE(engine->mode(), mode);

        // The search is confined to the current panel because other tool panels have a button of
        // the same name.
        auto *cancel = window->controlLayout->currentWidget()->findChild<QPushButton *>(QStringLiteral("cancelButton"));
        QVERIFY(cancel && cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(engine->mode() != mode);
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), atEntry), 0.0);
        QCOMPARE(doc->historyPos, entryPos);
        QVERIFY(doc->preset.isEqual(entry, false, false, false));
        // The stored entry is checked as well as the live preset: a Cancel that restored the photo
        // but overwrote the entry would show up only at a later Undo or Redo.
        QVERIFY(doc->history[entryPos].isEqual(entry, false, false, false));
        QCOMPARE(ui->actionUndo->isEnabled(), entryPos > 0);
    }

    void undoRedoClosesTool_data()
    {
        QTest::addColumn<QString>("activation");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("chooserMode");
        QTest::addColumn<bool>("redo");
        const struct {
            const char *activation;
            int mode;
            int chooserMode;
            bool undo; // denoise's opening flattens the edits: its first Undo takes that back
        } tools[] = {{"modeCropActivate", 1, 6, true},           {"modeGeometryActivate", 2, 6, true},
                     {"modeDenoise", 21, 6, false},              {"modeSpotRemovalActivate", 12, 7, true},
                     {"modeHealingBrushActivate", 13, 7, true},  {"modeAdjustmentBrushActivate", 14, 7, true},
                     {"modeGraduatedFilterActivate", 15, 7, true}, {"modeRadialFilterActivate", 16, 7, true},
                     {"modeRedEyesActivate", 18, 7, true},       {"modePatchActivate", 27, 7, true}};
        // Ten tools give ten Redo rows and nine Undo rows, as denoise is left out of the latter.
        for (const auto &tool : tools)
            for (bool redo : {false, true})
                if (redo || tool.undo)
                    QTest::newRow(QByteArray(tool.activation) + (redo ? " redo" : " undo"))
                        << QString::fromLatin1(tool.activation) << tool.mode << tool.chooserMode << redo;
    }
    // The tools that close when Undo or Redo leaves their opening: the photo and the
    // history are those of the step moved to, and the other button moves back.
    void undoRedoClosesTool()
    {
        QFETCH(QString, activation);
        QFETCH(int, mode);
        QFETCH(int, chooserMode);
        QFETCH(bool, redo);
        QTemporaryDir dir;
        QImage atStart;
        Document *doc = openWithStep(dir, &atStart);
        QVERIFY(doc);
        MainWindowForm *ui = m_frame->window()->form();
        Engine *engine = Engine::instance();
        const QImage atStep = rendered(dir);
        // The two renders must differ clearly, or the exact comparisons further down could not
        // tell which step the photo is on.
        QVERIFY(!atStep.isNull() && ToolFrameHarness::difference(atStep, atStart) > 1);
        if (redo)
            click("undoButton");
        const int entryPos = doc->historyPos;
        // Counted before the tool opens; the same count after it closes means that the opening
        // left no entry behind.
        const int entries = doc->history.size();

        QVERIFY(QMetaObject::invokeMethod(engine, activation.toLatin1().constData(), Qt::DirectConnection));
        QCOMPARE(engine->mode(), mode);
        click(redo ? "redoButton" : "undoButton");
        QCOMPARE(engine->mode(), chooserMode);
        // With entries at 0 and 1, the Undo row opens the tool at 1 and lands on 0, and the Redo
        // row opens it at 0 and lands on 1.
        const int target = redo ? entryPos + 1 : entryPos - 1;
        QCOMPARE(doc->historyPos, target);
        QCOMPARE(doc->history.size(), entries);
        QVERIFY(doc->preset.isEqual(doc->history[target], false, false, false));
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), redo ? atStep : atStart), 0.0);
        QCOMPARE(ui->actionUndo->isEnabled(), target > 0);
        QCOMPARE(ui->actionRedo->isEnabled(), target < entries - 1);

        // With the tool closed, the opposite button must return to the position the tool was
        // opened from, with the photo rendered as it was there.
        click(redo ? "undoButton" : "redoButton");
        QCOMPARE(doc->historyPos, entryPos);
        QCOMPARE(doc->history.size(), entries);
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), redo ? atStart : atStep), 0.0);
    }

    void refusedToolClose_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("yes");
        for (const char *command : {"undo", "rotate", "open", "arrow", "tab"})
            for (bool yes : {false, true})
                QTest::newRow(QByteArray(command) + (yes ? " yes" : " no")) << QString::fromLatin1(command) << yes;
    }
    // Background removal with a stroke drawn asks before its work is discarded. A command
    // that leaves the tool first does nothing at all on No (photo, history and tool as
    // they were), and acts fully on Yes.
    void refusedToolClose()
    {
        QFETCH(QString, command);
        QFETCH(bool, yes);
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("other.png"));
        // The second file is put in the folder before the photo is opened, so that the strip finds
        // both when it lists that folder.
        QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")), other));
        Document *doc = openWithStep(dir);
        QVERIFY(doc);
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        const int entryPos = doc->historyPos;
        const Preset entry = doc->preset;
        const QImage atEntry = rendered(dir);

        // The folder strip lists the photo and the other one, the photo current.
        Preview *strip = window->form()->previewWidget;
        // The strip may fill after the opening returns, so its count and current row are polled
        // instead of read once.
        QTRY_COMPARE(strip->list()->count(), 2);
        QTRY_VERIFY(strip->list()->currentRow() >= 0);
        // The row is looked up instead of assumed, as it decides later which arrow has a neighbour
        // to go to.
        const int row = strip->list()->currentRow();
        QCOMPARE(strip->fileNames().value(row), QStringLiteral("chelsea.png"));

        QVERIFY(QMetaObject::invokeMethod(engine, "modeFgExtract", Qt::DirectConnection));
        QCOMPARE(engine->mode(), 20);
        QWidget *panel = window->controlLayout->currentWidget();
        QVERIFY(stroke(window, doc, 1));
        // The stroke's later steps undone inside the tool: the next Undo leaves it.
        while (doc->historyPos > entryPos + 1 && !QTest::currentTestFailed())
            click("undoButton");
        // Just one entry of the drawing is left above the opening, so the next Undo would discard
        // the work and has to raise the question.
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(engine->mode(), 20);
        const int entries = doc->history.size();
        const Preset drawn = doc->preset;
        // The picture on screen is kept here, not a full-size render, because a refused command
        // must leave the view itself unchanged.
        const QImage atDrawn = m_frame->shownImage();

        int questions = 0;
        // The runner holds references to locals of this test. No check that could return early
        // stands between here and its removal, so it cannot outlive them.
        YesNoDialog::setRunner([&](YesNoDialog *dialog) {
            ++questions;
            if (yes)
                dialog->on_yesButton_clicked();
            else
                dialog->on_noButton_clicked();
        });
        // The arrow goes right from row 0 and left from row 1, so with two files it leads to the
        // other photo in either case.
        if (command == QLatin1String("undo"))
            click("undoButton");
        else if (command == QLatin1String("rotate"))
            window->form()->action90ToTheRight->trigger();
        else if (command == QLatin1String("open"))
            window->openImageAction(other, false);
        else if (command == QLatin1String("arrow"))
            emit(row == 0 ? window->form()->viewControlPanel->fileRightButtonPressed()
                          : window->form()->viewControlPanel->fileLeftButtonPressed());
        else
            window->form()->modePanel->clickImprovementsButton();
        YesNoDialog::setRunner(nullptr);
        engine->waitRenderer();
        // Exactly one question is expected: none would mean the work was dropped or the command
        // ignored unasked, and two that the command tried to leave the tool twice.
        QCOMPARE(questions, 1);
        if (!yes) {
            QCOMPARE(engine->mode(), 20);
            QCOMPARE(window->controlLayout->currentWidget(), panel);
            QCOMPARE(doc, m_frame->document());
            QCOMPARE(doc->historyPos, entryPos + 1);
            QCOMPARE(doc->history.size(), entries);
            QVERIFY(doc->preset.isEqual(drawn, false, false, false));
            QCOMPARE(doc->preset.fgExtractPreset.lines, drawn.fgExtractPreset.lines);
            QCOMPARE(ToolFrameHarness::difference(m_frame->shownImage(), atDrawn), 0.0);
            QCOMPARE(window->form()->actionRedo->isEnabled(), false);
            QCOMPARE(strip->list()->currentRow(), row);
            // The arrow towards the other photo must still have somewhere to go, which shows that
            // the refused command did not move the strip's place.
            QCOMPARE(row == 0 ? strip->hasNext() : strip->hasPrevious(), true);
            // The tool still cancels back to its opening.
            QPushButton *cancel = panel->findChild<QPushButton *>(QStringLiteral("cancelButton"));
            QVERIFY(cancel && cancel->isVisible());
            // Cancel discards the drawing as well, so any question it raises is answered Yes here.
            YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_yesButton_clicked(); });
            QTest::mouseClick(cancel, Qt::LeftButton);
            YesNoDialog::setRunner(nullptr);
            QVERIFY(engine->mode() != 20);
            QCOMPARE(doc->historyPos, entryPos);
            QVERIFY(doc->preset.isEqual(entry, false, false, false));
            QCOMPARE(ToolFrameHarness::difference(rendered(dir), atEntry), 0.0);
            return;
        }
        QVERIFY(engine->mode() != 20);
        // Both commands end on the second photo. The test returns here because the document it has
        // been holding may have been replaced, and the checks below read it.
        if (command == QLatin1String("open") || command == QLatin1String("arrow")) {
            QCOMPARE(m_frame->document()->path, other);
            return;
        }
        if (command == QLatin1String("undo")) {
            QCOMPARE(doc->historyPos, entryPos);
            QVERIFY(doc->preset.isEqual(entry, false, false, false));
            QCOMPARE(ToolFrameHarness::difference(rendered(dir), atEntry), 0.0);
        } else if (command == QLatin1String("rotate")) {
            // The drawing is dropped first and the rotation then recorded as one new step, so the
            // position is again one above the opening although the entry is a different one.
            QCOMPARE(doc->historyPos, entryPos + 1);
            const QImage turned = rendered(dir);
            // A quarter turn swaps the sides, so a 450 by 300 picture becomes 300 by 450. The
            // pixels are then compared with the render from before the tool turned by 90 degrees,
            // which also proves that nothing of the drawing remains.
            QCOMPARE(turned.size(), atEntry.size().transposed());
            QCOMPARE(ToolFrameHarness::difference(turned, atEntry.transformed(QTransform().rotate(90))), 0.0);
        } else {
            // The improvements page is mode 0, and going there adds no step of its own.
            QCOMPARE(engine->mode(), 0);
            QCOMPARE(doc->historyPos, entryPos);
            QVERIFY(doc->preset.isEqual(entry, false, false, false));
        }
    }
};

// The test class is defined in a source file, so its generated meta-object code has to be included
// below it for the Q_OBJECT macro to link.
QTEST_MAIN(TestToolGroupsEndToEnd)
#include "tst_toolgroupse2e.moc"
