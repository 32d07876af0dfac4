// The main window's two ways into the clipart tool, called directly (no control
// of the window offers them): a picture from a file, and the catalogue.
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/clipart.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/widgets/views.h"
#include "toolframeharness.h"

#include <QListWidget>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ToolFrameHarness::Frame;

namespace {
// A window with the real clipart panel (the other rows recording) over an open
// photo, on the tools page.
std::unique_ptr<Frame> onToolsPage()
{
    QList<PanelRow> doubles = ToolFrameHarness::allRows();
    doubles.removeAll(PanelRow::Clipart);
    auto frame = std::make_unique<Frame>(doubles);
    if (!frame->openPhoto(QSize(400, 300)))
        return nullptr;
    frame->window()->modeCompositionActivate();
    return frame;
}

ClipartWidget *clipartPanel(const Frame &frame)
{
    return qobject_cast<ClipartWidget *>(frame.window()->toolPanel(PanelRow::Clipart));
}
} // namespace

class TestClipartCommands : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QString picture;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QImage image(120, 80, QImage::Format_ARGB32);
        image.fill(QColor(200, 30, 30, 180));
        picture = dir.filePath(QStringLiteral("overlay.png"));
        QVERIFY(image.save(picture));
    }
    void cleanup() { MainWindow::setOpenDialogRunner(nullptr); }

    // "Overlay image from file" with a picture chosen or the dialog cancelled, and
    // "Add clipart from catalog". A chosen picture is a selected layer on the
    // settings page; a cancelled dialog leaves the mode and the page as they were;
    // the catalogue opens on its page with nothing selected.
    void entries_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("choose");
        QTest::newRow("file, picture chosen") << true << true;
        QTest::newRow("file, dialog cancelled") << true << false;
        QTest::newRow("catalogue") << false << false;
    }
    void entries()
    {
        QFETCH(bool, fromFile);
        QFETCH(bool, choose);
        const auto frame = onToolsPage();
        QVERIFY(frame);
        MainWindow *window = frame->window();
        ClipartWidget *panel = clipartPanel(*frame);
        QVERIFY(panel);
        Engine *engine = Engine::instance();
        Document *doc = frame->document();
        QCOMPARE(engine->mode(), 6);
        QWidget *pageBefore = window->controlLayout->currentWidget();
        const int historyBefore = doc->history.size();

        QStringList asked;
        int modeWhileAsked = -1;
        const QString answer = choose ? picture : QString();
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &caption, const QString &, const QString &) {
            asked << caption;
            modeWhileAsked = engine->mode();
            return answer;
        });
        if (fromFile) {
            QCOMPARE(window->addClipartFromFile(), choose);
            QCOMPARE(asked, QStringList{QStringLiteral("Open clipart")});
            QCOMPARE(modeWhileAsked, 24); // the tool is on while the dialog asks
        } else {
            window->addClipartFromCatalog();
            QVERIFY(asked.isEmpty());
        }
        const bool opened = !fromFile || choose;
        QCOMPARE(engine->mode(), opened ? 24 : 6);
        QCOMPARE(window->controlLayout->currentWidget(), opened ? static_cast<QWidget *>(panel) : pageBefore);
        QCOMPARE(doc->preset.clipartPresets.size(), choose ? 1 : 0);
        QCOMPARE(engine->clipart()->selection(), choose ? 0 : -1);
        if (!opened)
            return;
        QCOMPARE(panel->form().contentWidget->isVisibleTo(panel), choose);
        QCOMPARE(panel->form().previewWidget->isVisibleTo(panel), !choose);
        if (choose) {
            QCOMPARE(doc->preset.clipartPresets[0].image, picture);
            QCOMPARE(QSettings().value(QStringLiteral("clipartLastPath")).toString(), picture);
        }
        // Apply keeps the layers as one history entry, Cancel takes them away with
        // the history back at the entry.
        panel->addImage(picture);
        const int layers = doc->preset.clipartPresets.size();
        if (choose) {
            panel->cancel();
            QVERIFY(doc->preset.clipartPresets.isEmpty());
            QCOMPARE(doc->history.size(), historyBefore);
        } else {
            panel->apply();
            QCOMPARE(doc->preset.clipartPresets.size(), layers);
            QCOMPARE(doc->history.size(), historyBefore + 1);
        }
        QCOMPARE(doc->historyPos, doc->history.size() - 1);
    }

    // Without a photo neither does anything.
    void withoutAPhoto()
    {
        QList<PanelRow> doubles = ToolFrameHarness::allRows();
        doubles.removeAll(PanelRow::Clipart);
        Frame frame(doubles);
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        const int mode = engine->mode();
        QWidget *page = window->controlLayout->currentWidget();
        bool asked = false;
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) {
            asked = true;
            return picture;
        });
        QVERIFY(!window->addClipartFromFile());
        window->addClipartFromCatalog();
        QVERIFY(!asked);
        QCOMPARE(engine->mode(), mode);
        QCOMPARE(window->controlLayout->currentWidget(), page);
    }
};

QTEST_MAIN(TestClipartCommands)
#include "tst_clipartcommands.moc"
