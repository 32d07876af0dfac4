// The 3D LUT tool tried as a new user would, through the real main window: open
// a photo, Tools > 3D LUT, pick a look from the catalogue, strength 40, Apply;
// open it again from the tools page and Cancel; then "Open LUT..." with a .cube
// file and with a malformed one. Screenshots go to e2e-shots/ beside the build's programs.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/lutloader.h"
#include "platform/apppaths.h"
#include "render/cpu/cpurenderer.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/widgets/drawwidget.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "services/usagetracker.h"
#include "toolframeharness.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QtTest>

using ToolFrameHarness::difference;
using ToolFrameHarness::Frame;

namespace {

void clickItem(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

} // namespace

class TestLutEndToEnd : public QObject
{
    Q_OBJECT
    QDir m_shots{QStringLiteral(TESSALY_BIN_DIR "/../e2e-shots/lut")};

    void shoot(QWidget *window, const QString &name)
    {
        QVERIFY(window->grab().save(m_shots.filePath(name + QStringLiteral(".png"))));
    }

private slots:
    void initTestCase() { QVERIFY(m_shots.mkpath(QStringLiteral("."))); }

    void newUser()
    {
        QStringList events, warnings;
        UsageTracker::setEventObserver([&events](const QStringList &f) { events << f.mid(0, 3).join('/'); });
        MainWindow::setWarningRunner([&warnings](QWidget *, const QString &, const QString &text) { warnings << text; });
        const auto restore = qScopeGuard([] {
            MainWindow::setOpenDialogRunner(nullptr);
            MainWindow::setWarningRunner(nullptr);
            UsageTracker::setEventObserver(nullptr);
        });
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        LutWidget *panel = window->lutWidget;
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        QVERIFY(panel && page);
        qApp->installEventFilter(window);
        const auto unfilter = qScopeGuard([window] { qApp->removeEventFilter(window); });
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        const QImage opened = frame.shownImage();
        const int entry = doc->historyPos;

        // Tools > 3D LUT: the catalogue fills with previews of this photo.
        QVERIFY(form->action3D_LUT->isEnabled());
        QVERIFY(page->lutButton->isEnabled());
        form->action3D_LUT->trigger();
        QCOMPARE(engine->mode(), 23);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QVERIFY(!form->menuRotateImage->isEnabled());
        QListWidget *list = panel->form().previewWidget;
        const int looks = LutLoader::catalogue(engine->lutLoader->folders(), "").size();
        QVERIFY(looks >= 12);
        QTRY_COMPARE(list->count(), looks);
        QTRY_COMPARE_WITH_TIMEOUT(panel->itemNames().size(), looks, 120000);
        QCOMPARE(panel->itemNames().value(list->item(0)), QStringLiteral("Identity"));
        QVERIFY(panel->itemWidget(list->item(3))->image->pixel(10, 10) != QColor(Qt::gray).rgb());
        shoot(window, QStringLiteral("1-catalogue"));

        // A click shows the look on the photo, the strength popup slides in.
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (panel->itemNames().value(list->item(i)) == QStringLiteral("Teal and orange"))
                row = i;
        QVERIFY(row >= 0);
        clickItem(list, row);
        QVERIFY(doc->preset.lutPreset.name.endsWith(QStringLiteral("Teal and orange.cube.bin")));
        QCOMPARE(doc->preset.lutPreset.opacity, 100);
        const QImage full = frame.shownImage();
        QVERIFY2(difference(full, opened) > 2, qPrintable(QString::number(difference(full, opened))));
        QTRY_VERIFY(panel->strengthSlider()->isVisible());
        // The popup's bottom sits 71 px (plus the file strip) above the window's, also after a resize.
        const auto lift = [form] { return 71 + (form->previewWidget->isVisible() ? form->previewWidget->height() : 0); };
        QCOMPARE(panel->strengthSlider()->geometry().bottom() + 1, window->height() - lift());
        window->resize(window->width() + 60, window->height() + 40);
        QTRY_COMPARE(panel->strengthSlider()->geometry().bottom() + 1, window->height() - lift());
        QCOMPARE(panel->strengthButton()->geometry().bottom() + 1, window->height() - lift());
        // Showing the file strip lifts both.
        window->fileButtonPressed(!form->previewWidget->isVisible());
        QTRY_COMPARE(panel->strengthSlider()->geometry().bottom() + 1, window->height() - lift());
        window->fileButtonPressed(!form->previewWidget->isVisible());

        // Strength 40 by the popup's slider.
        panel->strengthSlider()->slider()->setValue(40);
        QCOMPARE(doc->preset.lutPreset.opacity, 40);
        const QImage weaker = frame.shownImage();
        QVERIFY(difference(weaker, opened) < difference(full, opened));
        QVERIFY(difference(weaker, opened) > 0.5);
        shoot(window, QStringLiteral("2-strength-40"));

        // Apply: one undo step, the LUT stays.
        panel->form().completeButton->click();
        QCOMPARE(events.last(), QStringLiteral("Lut/Apply/From_Catalog"));
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QVERIFY(form->menuRotateImage->isEnabled());
        QVERIFY(!engine->lutLoader->isRunning());
        QCOMPARE(doc->historyPos, entry + 1);
        QCOMPARE(doc->history.size(), entry + 2);
        QVERIFY(doc->history.last().lutPreset.isEqual(doc->preset.lutPreset));
        QCOMPARE(doc->preset.lutPreset.opacity, 40);
        QVERIFY(form->actionUndo->isEnabled());
        const Preset applied = doc->preset;
        const QImage appliedView = frame.shownImage();

        // The tools page's button, another look, Cancel: state and history as before.
        QTest::mouseClick(page->lutButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 23);
        const int reopen = doc->historyPos;
        QTRY_COMPARE_WITH_TIMEOUT(panel->itemNames().size(), looks, 120000);
        clickItem(list, 0);
        QVERIFY(doc->preset.lutPreset.name.endsWith(QStringLiteral("Identity.cube.bin")));
        QCOMPARE(panel->strengthSlider()->value(), 100);
        QCOMPARE(doc->historyPos, reopen + 1);
        panel->form().cancelButton->click();
        QCOMPARE(events.last(), QStringLiteral("Lut/Cancel/"));
        QCOMPARE(engine->mode(), 6);
        QVERIFY(doc->preset.isEqual(applied, false, false, true));
        QCOMPARE(panel->strengthSlider()->value(), 40);
        QCOMPARE(doc->historyPos, reopen);
        QCOMPARE(doc->history.size(), reopen + 1);
        QVERIFY(difference(frame.shownImage(), appliedView) < 0.5);

        // "Open LUT..." with a generated .cube applies it; a malformed one warns.
        QTemporaryDir dir;
        const QString cube = dir.filePath(QStringLiteral("negative.cube"));
        QFile file(cube);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("TITLE \"negative\"\nLUT_3D_SIZE 2\n1 1 1\n0 1 1\n1 0 1\n0 0 1\n1 1 0\n0 1 0\n1 0 0\n0 0 0\n");
        file.close();
        const QString malformed = dir.filePath(QStringLiteral("malformed.cube"));
        QFile bad(malformed);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("LUT_3D_SIZE 2\n1 1 1\n0 1\n");
        bad.close();
        QString answer = cube;
        MainWindow::setOpenDialogRunner([&answer](QWidget *, const QString &, const QString &, const QString &) { return answer; });
        form->action3D_LUT->trigger();
        QCOMPARE(engine->mode(), 23);
        QTest::mouseClick(panel->form().openButton, Qt::LeftButton);
        // The edit state names a copy in the user's library, which saved states may read.
        const QString kept = doc->preset.lutPreset.name;
        QCOMPARE(kept, QDir(AppPaths::userDataPath()).filePath(QStringLiteral("lut/negative.cube")));
        QFile copy(kept);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("TITLE \"negative\"\nLUT_3D_SIZE 2\n1 1 1\n0 1 1\n1 0 1\n0 0 1\n1 1 0\n0 1 0\n1 0 0\n0 0 0\n"));
        const QImage negative = frame.shownImage();
        QVERIFY2(difference(negative, appliedView) > 8, qPrintable(QString::number(difference(negative, appliedView))));
        shoot(window, QStringLiteral("3-open-cube"));
        answer = malformed;
        QTest::mouseClick(panel->form().openButton, Qt::LeftButton);
        QCOMPARE(warnings, QStringList{QStringLiteral("Can't load LUT ") + malformed});
        QCOMPARE(doc->preset.lutPreset.name, kept);
        QVERIFY(difference(frame.shownImage(), negative) < 0.5);
        // Return on the photo applies, as the Apply button does.
        QTest::keyClick(window->cpuRenderer, Qt::Key_Return);
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(events.last(), QStringLiteral("Lut/Apply/From_File"));
        QCOMPARE(doc->preset.lutPreset.name, kept);
    }
};

QTEST_MAIN(TestLutEndToEnd)
#include "tst_lute2e.moc"
