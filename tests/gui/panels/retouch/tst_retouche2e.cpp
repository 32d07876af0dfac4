// test-labels: gl
// Spot removal and the healing brush used as a new user would, through the real
// main window: open a photo with a dark dot, the Retouch tab, the tool's button,
// paint over the dot and see it go, Apply leaves one undo step and Undo brings the
// dot back; Cancel leaves the regions and the history as they were. The Delete
// key takes the selected region off the view as off the saved render; Return
// completes a painting tool as Apply does.
// test-sources: ../../../support/toolframeharness.cpp
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/panels/retouch/spotremovalwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/buttons.h"
#include "render/cpu/cpurenderer.h"
#include "toolframeharness.h"
#include "tools/spotremoval.h"

#include <QAction>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {

const QPointF Dot(300, 200);

int grey(const QImage &image, const QPoint &p)
{
    return qGray(image.pixel(qBound(0, p.x(), image.width() - 1), qBound(0, p.y(), image.height() - 1)));
}

} // namespace

class TestRetouchEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    bool openDotPhoto(Frame &frame)
    {
        QImage photo(640, 480, QImage::Format_RGB888);
        QPainter painter(&photo);
        QLinearGradient gradient(0, 0, 640, 480);
        gradient.setColorAt(0, QColor(200, 180, 150));
        gradient.setColorAt(1, QColor(170, 160, 150));
        painter.fillRect(photo.rect(), gradient);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(15, 15, 15));
        painter.drawEllipse(Dot, 7, 7);
        painter.end();
        const QString path = dir.filePath(QStringLiteral("dot.jpg"));
        if (!photo.save(path, "JPG", 95))
            return false;
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        frame.window()->openImageAction(path, false);
        YesNoDialog::setRunner(nullptr);
        return frame.document() != nullptr;
    }
    // The dot's place in the shown view image (device pixels) and in the view widget.
    // The shown image covers the visible part of the photo only.
    static QPoint shownDot(const Document *doc) { return (doc->transform.map(Dot) - doc->viewRect.topLeft()).toPoint(); }
    static QPoint widgetDot(const Document *doc, const QWidget *view)
    {
        const QPointF device = doc->transform.map(Dot);
        const double s = double(view->devicePixelRatioF());
        return QPoint(qRound(device.x() / s), qRound(device.y() / s));
    }
    // The window set up as the program does, on the CPU view.
    static MainWindow *onCpuView(Frame &frame)
    {
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window);
        if (Engine::useGpu())
            window->setGpuPreference(false);
        return window;
    }
    static void scribble(QWidget *view, const QPoint &at)
    {
        QTest::mouseMove(view, at + QPoint(-3, 0));
        QTest::qWait(30); // the overlay paints first and the tool learns its view
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at + QPoint(-3, 0));
        for (const QPoint &p : {at + QPoint(-1, 1), at + QPoint(1, -1), at + QPoint(3, 0)}) {
            QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at + QPoint(3, 0));
        // The history takes the step once the mouse rests (250 ms).
        QTest::qWait(400);
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void removeDot_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("spot removal") << 12;
        QTest::newRow("healing brush") << 13;
    }
    void removeDot()
    {
        QFETCH(int, mode);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = onCpuView(frame);
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        QVERIFY(openDotPhoto(frame));
        Document *doc = frame.document();
        QWidget *view = window->cpuRenderer;
        const QPoint shownAt = shownDot(doc);
        const QImage opened = frame.shownImage();
        const int background = grey(opened, shownAt + QPoint(0, 30));
        QVERIFY2(grey(opened, shownAt) < 60, qPrintable(QString::number(grey(opened, shownAt))));

        // The Retouch tab lists the tools and hides the histogram.
        QVERIFY(form->modePanel->findChild<QWidget *>(QStringLiteral("retouchButton"))->isEnabled());
        form->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QVERIFY(retouch);
        QCOMPARE(window->controlLayout->currentWidget(), retouch);
        QCOMPARE(engine->mode(), 7);
        QVERIFY(!form->histogramContainer->isVisible());

        // The tool's button opens its panel; a stroke over the dot removes it.
        CommandLinkButton *button = mode == 12 ? retouch->form().spotRemovalButton : retouch->form().healingBrushButton;
        QTest::mouseClick(button, Qt::LeftButton);
        auto *panel = qobject_cast<SpotRemovalWidget *>(window->toolPanel(mode == 12 ? PanelRow::SpotRemoval
                                                                                      : PanelRow::HealingBrush));
        QVERIFY(panel);
        QCOMPARE(engine->mode(), mode);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QCOMPARE(view->cursor().shape(), Qt::BlankCursor);
        QVERIFY(form->histogramContainer->isVisible()); // shown again once the chooser hides
        const int activation = doc->historyPos;
        scribble(view, widgetDot(doc, view));
        const QVector<RegionPreset> &regions = mode == 12 ? doc->preset.spotRemovalPreset : doc->preset.healingBrushPreset;
        QCOMPARE(regions.size(), 1);
        const QImage removed = frame.shownImage();
        QVERIFY2(qAbs(grey(removed, shownAt) - background) < 25,
                 qPrintable(QStringLiteral("%1 vs %2").arg(grey(removed, shownAt)).arg(background)));

        // Apply: one undo step, back on the chooser; Undo brings the dot back.
        panel->form().applyButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(window->controlLayout->currentWidget(), retouch);
        QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(doc->historyPos, activation + 1);
        QCOMPARE(doc->history.size(), activation + 2);
        QVERIFY(form->actionUndo->isEnabled());
        form->actionUndo->trigger();
        QVERIFY(regions.isEmpty());
        QVERIFY(grey(frame.shownImage(), shownAt) < 60);
        form->actionRedo->trigger();
        QCOMPARE(regions.size(), 1);

        // Again through the Retouch menu; a stroke elsewhere, then Cancel.
        QAction *entry = mode == 12 ? form->actionStamp_removing_objects : form->actionHealing_brush;
        QVERIFY(entry->isEnabled());
        entry->trigger();
        QCOMPARE(engine->mode(), mode);
        const QVector<RegionPreset> before = regions;
        const int reopened = doc->historyPos;
        const int historySize = doc->history.size();
        scribble(view, widgetDot(doc, view) + QPoint(-60, -40));
        QCOMPARE(regions.size(), 2);
        QVERIFY(doc->history.size() > historySize);
        panel->form().cancelButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(regions.size(), before.size());
        QVERIFY(regions.first().isEqual(before.first()));
        QCOMPARE(doc->historyPos, reopened);
        QCOMPARE(doc->history.size(), historySize);
        QVERIFY(qAbs(grey(frame.shownImage(), shownAt) - background) < 25);
    }

    // Return over the view completes a painting tool as its Apply does: back on the
    // chooser, the strokes one undo step, the painting kept and undone by one Undo.
    void returnAppliesThePainting_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("spot removal") << QStringLiteral("actionStamp_removing_objects");
        QTest::newRow("healing brush") << QStringLiteral("actionHealing_brush");
        QTest::newRow("colouring") << QStringLiteral("actionColoring");
    }
    void returnAppliesThePainting()
    {
        QFETCH(QString, entry);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = onCpuView(frame);
        Engine *engine = Engine::instance();
        Document *doc = frame.openFixture(QStringLiteral("skimage/coffee.png"));
        QVERIFY(doc);
        QWidget *view = window->cpuRenderer;
        window->findChild<QAction *>(entry)->trigger();
        const int mode = engine->mode();
        QVERIFY2(mode == 12 || mode == 13 || mode == 29, qPrintable(QString::number(mode)));
        QWidget *panel = window->controlLayout->currentWidget();
        const QImage opened = ToolFrameHarness::savedRender();

        scribble(view, ToolFrameHarness::widgetPoint(doc, QPointF(230, 170), view));
        scribble(view, ToolFrameHarness::widgetPoint(doc, QPointF(330, 250), view));
        const QImage painted = ToolFrameHarness::savedRender();
        QVERIFY(ToolFrameHarness::difference(painted, opened) > 0.0);

        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(engine->mode(), 7);
        QVERIFY(window->controlLayout->currentWidget() != panel);
        QCOMPARE(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), painted), 0.0);
        QTest::qWait(900); // the key's release rests: no further step
        QCOMPARE(doc->historyPos, doc->history.size() - 1);
        window->form()->actionUndo->trigger();
        QCOMPARE(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), opened), 0.0);
    }

    // A stroke on a shipped photo, then Delete: the view shows the photo without it,
    // as the saved render does; Undo brings the stroke back to both.
    void deleteKeyClearsTheView_data() { removeDot_data(); }
    void deleteKeyClearsTheView()
    {
        QFETCH(int, mode);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = onCpuView(frame);
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        Document *doc = frame.openFixture(QStringLiteral("skimage/coffee.png"));
        QVERIFY(doc);
        QWidget *view = window->cpuRenderer;
        form->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QTest::mouseClick(mode == 12 ? retouch->form().spotRemovalButton : retouch->form().healingBrushButton,
                          Qt::LeftButton);
        QCOMPARE(engine->mode(), mode);
        const QVector<RegionPreset> &regions = mode == 12 ? doc->preset.spotRemovalPreset : doc->preset.healingBrushPreset;

        // The cup's rim, where a spot or a healed stroke changes the picture.
        const QPointF rim(230, 170);
        const QImage shownBefore = frame.shownImage();
        const QImage savedBefore = ToolFrameHarness::savedRender();
        const QPoint at = (doc->transform.map(rim) - doc->viewRect.topLeft()).toPoint();
        const QRect around(at - QPoint(20, 20), QSize(41, 41));
        auto change = [&] { return ToolFrameHarness::difference(frame.shownImage().copy(around), shownBefore.copy(around)); };
        auto savedChange = [&] { return ToolFrameHarness::difference(ToolFrameHarness::savedRender(), savedBefore); };
        scribble(view, ToolFrameHarness::widgetPoint(doc, rim, view));
        QCOMPARE(regions.size(), 1);
        QVERIFY2(change() > 3.0, qPrintable(QString::number(change())));
        QVERIFY(savedChange() > 0.0);

        QTest::keyClick(view, Qt::Key_Delete);
        QVERIFY(regions.isEmpty());
        QCOMPARE(savedChange(), 0.0);
        QVERIFY2(change() < 0.5, qPrintable(QString::number(change())));

        form->actionUndo->trigger();
        QCOMPARE(regions.size(), 1);
        QVERIFY(savedChange() > 0.0);
        QVERIFY2(change() > 3.0, qPrintable(QString::number(change())));
    }
};

QTEST_MAIN(TestRetouchEndToEnd)
#include "tst_retouche2e.moc"
