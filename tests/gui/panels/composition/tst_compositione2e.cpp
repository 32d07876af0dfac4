// The tools page used as a new user would, through the real main window under
// X: open a photo, the Composition tab, Vignetting, darken the edges, apply;
// then Tools > Vignetting again, change it and cancel.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/vignettingwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"
#include "toolframeharness.h"

#include <QAction>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
// Mean grey level of rect, from 0 to 255 and rounded down. The rectangle must not be empty, since
// the sum is divided by its area.
int level(const QImage &image, const QRect &rect)
{
    const QImage part = image.copy(rect).convertToFormat(QImage::Format_RGB888);
    qint64 sum = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            sum += qGray(part.pixel(x, y));
    return int(sum / (part.width() * part.height()));
}
int corner(const QImage &image) { return level(image, QRect(0, 0, 12, 12)); }
// The 12 x 12 square around the middle: in an image 800 wide it covers columns 394 to 405.
int centre(const QImage &image) { return level(image, QRect(image.width() / 2 - 6, image.height() / 2 - 6, 12, 12)); }
} // namespace

class TestCompositionEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    // One continuous session: the cancel half starts from the state that the apply half leaves, so
    // the steps cannot be reordered.
    void vignettingFromTheToolsPage()
    {
        QStringList events;
        // Keeps the first two fields of each event, joined as in "Vignetting/Apply". The lambda
        // refers to the local list, so it is taken out again at the end of the test.
        UsageTracker::setEventObserver([&events](const QStringList &f) { events << f.mid(0, 2).join('/'); });
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        // Done before the photo opens, so the images compared below all come from the CPU view.
        if (Engine::useGpu())
            window->setGpuPreference(false);
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        auto *vignetting = qobject_cast<VignettingWidget *>(window->toolPanel(PanelRow::Vignetting));
        QVERIFY(page && vignetting);
        QVERIFY(frame.openPhoto(QSize(800, 600)));
        Document *doc = frame.document();
        const QImage opened = frame.shownImage();
        // The editor keeps Preferences out of its menu; shown here to watch the tool's rule.
        form->actionPreferencese->setVisible(true);
        form->actionPreferencese->setEnabled(true);

        QTest::mouseClick(form->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        // As the checks show, mode 6 goes with the Composition page and mode 5 with the vignetting
        // panel.
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QVERIFY(!form->histogramContainer->isVisible());
        QVERIFY(form->actionPreferencese->isEnabled());
        QTest::mouseClick(page->vignettingButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 5);
        QCOMPARE(window->controlLayout->currentWidget(), vignetting);
        QVERIFY(!form->actionPreferencese->isEnabled());
        // Before an amount is entered the midpoint cannot be moved.
        QVERIFY(!vignetting->midpoint.slider->isEnabled());
        // Read after the tool has opened, so the counts below cover only what happens inside it.
        const int entryPos = doc->historyPos;

        // Amount -60 by the spin box, then the history entry of the edit.
        vignetting->amount.spinBox->setValue(-60);
        // Recorded by hand, as this test does not install the window's input filter that the crop
        // test uses to turn resting input into history.
        engine->addToHistory();
        QVERIFY(vignetting->highlights.slider->isEnabled());
        const QImage darkened = frame.shownImage();
        // The corner has to lose more than 10 grey levels, so a rounding difference cannot pass
        // for the effect.
        QVERIFY2(corner(darkened) < corner(opened) - 10,
                 qPrintable(QStringLiteral("%1 %2").arg(corner(darkened)).arg(corner(opened))));
        // The shipped falloff leaves a trace at the very centre; the edges carry the effect.
        QVERIFY2(qAbs(centre(darkened) - centre(opened)) * 10 <= corner(opened) - corner(darkened),
                 qPrintable(QStringLiteral("%1 %2 corner %3 %4").arg(centre(darkened)).arg(centre(opened))
                                .arg(corner(darkened)).arg(corner(opened))));

        QTest::mouseClick(vignetting->completeButton(), Qt::LeftButton);
        QCOMPARE(events, QStringList{"Vignetting/Apply"});
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        // Applying leaves one step after the entry position. As positions count from 0, the
        // history then holds entryPos + 2 entries.
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(doc->history.size(), entryPos + 2);
        QCOMPARE(doc->preset.vignettingPreset.amount, -60);
        QVERIFY(form->actionPreferencese->isEnabled());

        // Tools > Vignetting, another value, Cancel.
        form->actionVignetting->trigger();
        QCOMPARE(engine->mode(), 5);
        const int reopenPos = doc->historyPos;
        // A full copy to compare with after Cancel, as doc->preset itself is about to change.
        const Preset atReopen = doc->preset;
        vignetting->amount.spinBox->setValue(40);
        // Gives Cancel a recorded step to remove, not just an unsaved value.
        engine->addToHistory();
        QCOMPARE(doc->historyPos, reopenPos + 1);
        QTest::mouseClick(vignetting->cancelButton(), Qt::LeftButton);
        QCOMPARE(events.last(), QStringLiteral("Vignetting/Cancel"));
        QCOMPARE(engine->mode(), 6);
        // The panel's slider must return to the applied -60 too, not only the document.
        QCOMPARE(vignetting->amount.slider->value(), -60);
        QVERIFY(doc->preset.isEqual(atReopen, false, false, false));
        QCOMPARE(doc->historyPos, reopenPos);
        // The cancelled step is gone from the list, so redo cannot bring it back.
        QCOMPARE(doc->history.size(), reopenPos + 1);
        QVERIFY(form->actionPreferencese->isEnabled());
        // Compared exactly, unlike the limits above: the same preset drawn again must give the
        // same corner level.
        QCOMPARE(corner(frame.shownImage()), corner(darkened));
        // Removes the observer before the list it refers to goes out of scope.
        UsageTracker::setEventObserver(nullptr);
    }
};

QTEST_MAIN(TestCompositionEndToEnd)
#include "tst_compositione2e.moc"
