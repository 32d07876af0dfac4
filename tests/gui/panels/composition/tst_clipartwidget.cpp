/*
 * Drives the clipart panel through its slots and form controls and checks what reaches the current
 * document: its layers, the selection and the history. One flat document is opened for the whole
 * run, and init() empties its layers and restores its view, so a test may leave layers behind. A
 * panel is normally made by makePanel, which writes a category file, builds the panel from it and
 * hands over two previews. The last test leaves the panel aside and checks how the sticker pop-up
 * closes.
 */
#include "../../../engine/enginetestview.h"
#include "algorithms/clipart.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/panels/decor/stickerwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// QVariant::fromValue needs the type declared; hiddenTilesGoWithThePanel keeps such pointers in
// the tiles' item data.
Q_DECLARE_METATYPE(QSharedPointer<int>)

// The clipart panel over a 400 x 300 photo, with a catalogue of the test's own.
class TestClipartWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The engine is given this object's address in initTestCase, so it is a member and outlasts
    // the single tests.
    EngineTestView cpuView;
    // This pointer and the two below are fetched once in initTestCase and never deleted here. They
    // stay usable because no test opens another document.
    Engine *engine = nullptr;
    Document *doc = nullptr;
    Clipart *tool = nullptr;
    // Paths of the two saved pictures. They also serve as the tiles' keys: addPreview receives
    // them, and a layer made from a tile has the path as its image.
    QString red, blue;

    // Each call overwrites the same file, so only the latest order exists on disk. A failed open
    // or a short write gives a null string instead of a path.
    QString writeOrder(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("order.dat"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        // The QFile is closed as it goes out of scope here, which flushes the bytes before a panel
        // reads them.
        return path;
    }
    // Builds a panel whose categories come from order. Red is added before blue, so with "All" on
    // show row 0 is the file tile, row 1 red and row 2 blue; the tests that click tiles count on
    // these rows.
    std::unique_ptr<ClipartWidget> makePanel(const QByteArray &order)
    {
        // The path is a static setting that matters while the panel is constructed. It has to be
        // set before that and is cleared straight after, so it does not carry over to the next
        // panel.
        ClipartWidget::setOrderFile(writeOrder(order));
        auto panel = std::make_unique<ClipartWidget>();
        ClipartWidget::setOrderFile(QString());
        // The preview is 3:2 while the picture files are 2:1, so a layer sized from the preview
        // instead of the file would show in the size checks.
        QImage preview(144, 96, QImage::Format_ARGB32);
        preview.fill(Qt::red);
        panel->addPreview(preview, red, QStringLiteral("Festive"));
        // QImage shares its data on copying and detaches on writing, so this fill does not
        // recolour a copy of the red preview.
        preview.fill(Qt::blue);
        panel->addPreview(preview, blue, QStringLiteral("Kids"));
        return panel;
    }
    // Goes through the list widget row by row and looks each item up in the panel's map, so the
    // result has the order on screen and leaves out tiles that are not shown.
    QStringList shownPaths(ClipartWidget &panel)
    {
        QStringList list;
        QListWidget *w = panel.form().previewWidget;
        for (int i = 0; i < w->count(); ++i)
            list << panel.paths().value(w->item(i));
        return list;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The third element points at the member to fill, so one loop both saves the picture and
        // records its path.
        for (auto [name, colour, path] : {std::tuple{"red.png", QColor(Qt::red), &red},
                                          std::tuple{"blue.png", QColor(Qt::blue), &blue}}) {
            QImage image(200, 100, QImage::Format_ARGB32);
            image.fill(colour);
            *path = dir.filePath(QLatin1String(name));
            QVERIFY(image.save(*path));
        }
        engine = Engine::instance();
        // Rendering is set to the CPU before the document opens, so it goes to cpuView and needs
        // no GPU.
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 300)));
        doc = engine->currentDocument();
        tool = engine->clipart();
        QVERIFY(tool);
        // Fixes the factor for the run, whatever screen the test runs on; cleanupTestCase sets it
        // back to 0.
        setScreenScaleFactor(1);
        // Set only after the document has been opened, and cleared again in cleanupTestCase.
        engine->computeSuspended = true;
    }
    // QtTest calls this before each test function and each data row. At scale 0.5 the 400 x 300
    // photo fills the 200 x 150 view exactly, so the view's centre (100, 75) is the photo's (200,
    // 150). Scale, transform and viewRect have to agree for that.
    void init()
    {
        doc->scale = 0.5f;
        doc->transform = QTransform::fromScale(0.5, 0.5);
        doc->viewRect = QRectF(0, 0, 200, 150);
        doc->preset.clipartPresets.clear();
        // The selection is an index into the layer list, so it must not outlive the layers just
        // cleared.
        tool->resetSelection();
    }
    void cleanupTestCase()
    {
        engine->computeSuspended = false;
        setScreenScaleFactor(0);
    }

    void categories_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QStringList>("entries");
        // The text after the last newline is empty and still counts, which makes four entries out
        // of three names.
        QTest::newRow("trailing newline: an empty category")
            << QByteArray("All\nFestive\nKids\n") << QStringList{"All", "Festive", "Kids", ""};
        // The literal is split after \xbf because a hex escape takes in all hex digits that
        // follow, and the A of "All" is one. Neither the mark nor the carriage return may end up
        // in a name.
        QTest::newRow("CRLF and a byte-order mark") << QByteArray("\xef\xbb\xbf" "All\r\nKids") << QStringList{"All", "Kids"};
        QTest::newRow("UTF-8 names") << QByteArray("All\nF\xc3\xaate") << QStringList{"All", QString::fromUtf8("F\xc3\xaate")};
    }
    void categories()
    {
        QFETCH(QByteArray, order);
        QFETCH(QStringList, entries);
        auto panel = makePanel(order);
        QStringList shown;
        for (int i = 0; i < panel->form().categoryBox->count(); ++i)
            shown << panel->form().categoryBox->itemText(i);
        QCOMPARE(shown, entries);
        // Every listed category starts with the file tile; the empty one holds only it.
        if (entries.contains(QString())) {
            // Chosen by its index, found in the expected list, which the comparison above has
            // shown to match the box.
            panel->form().categoryBox->setCurrentIndex(entries.indexOf(QString()));
            QCOMPARE(shownPaths(*panel), QStringList{"___custom___"});
        }
    }

    // "All" and "Kids" take the first 9 bytes and the filler is as long as the cap, so "Hidden"
    // starts beyond the cap and must not be listed. The names before it must still be read.
    void longOrderFileReadOnlyToTheCap()
    {
        QByteArray order("All\nKids\n");
        order.append(QByteArray(ClipartWidget::MaxOrderBytes, 'x'));
        order.append("\nHidden");
        auto panel = makePanel(order);
        QCOMPARE(panel->form().categoryBox->findText(QStringLiteral("Hidden")), -1);
        QCOMPARE(panel->form().categoryBox->itemText(1), QStringLiteral("Kids"));
    }

    void missingOrderFile()
    {
        // The capture has to exist before the panel, as the message is logged during construction.
        TestSupport::LogCapture log;
        ClipartWidget::setOrderFile(dir.filePath(QStringLiteral("none.dat")));
        // Built directly, because makePanel would write the file that has to be absent here.
        ClipartWidget panel;
        ClipartWidget::setOrderFile(QString());
        QVERIFY(log.contains(QStringLiteral("cant open order.dat")));
        QCOMPARE(panel.form().categoryBox->count(), 0);
        QCOMPARE(panel.form().previewWidget->count(), 1);
    }

    void previewsByCategoryOrAll()
    {
        auto panel = makePanel("All\nFestive\nKids");
        QCOMPARE(shownPaths(*panel), (QStringList{"___custom___", red, blue}));
        panel->form().categoryBox->setCurrentText(QStringLiteral("Kids"));
        QCOMPARE(shownPaths(*panel), (QStringList{"___custom___", blue}));
        // A picture arriving for another category waits for it.
        QImage preview(144, 96, QImage::Format_ARGB32);
        // No file has this path; it is merely a key distinct from red.
        panel->addPreview(preview, red + QStringLiteral("2"), QStringLiteral("Festive"));
        QCOMPARE(shownPaths(*panel).size(), 2);
        panel->form().categoryBox->setCurrentText(QStringLiteral("Festive"));
        QCOMPARE(shownPaths(*panel), (QStringList{"___custom___", red, red + QStringLiteral("2")}));
    }

    // Tiles of categories not on show (a category list without "All" first) go with the
    // panel like the shown ones.
    void hiddenTilesGoWithThePanel()
    {
        auto panel = makePanel("Festive\nKids");
        QVERIFY(!shownPaths(*panel).contains(blue));
        // Weak pointers watch the items without keeping anything alive. Each item holds the only
        // lasting strong reference in its data, so a weak pointer turns null exactly when its
        // item's data is destroyed.
        QVector<QWeakPointer<int>> tiles;
        for (auto it = panel->paths().constBegin(); it != panel->paths().constEnd(); ++it) {
            const auto guard = QSharedPointer<int>::create(0);
            // The item's copy keeps the integer alive after guard goes out of scope at the end of
            // this pass.
            it.key()->setData(Qt::UserRole + 99, QVariant::fromValue(guard));
            tiles << guard.toWeakRef();
        }
        // The file tile, the shown red one and the hidden blue one.
        QCOMPARE(tiles.size(), 3);
        // This is unique_ptr's reset, which destroys the panel, not the panel's own reset() used
        // in resetAllRemovesEveryLayer.
        panel.reset();
        for (const QWeakPointer<int> &tile : qAsConst(tiles))
            QVERIFY(tile.isNull());
    }

    void clickAddsOrReplaces()
    {
        auto panel = makePanel("All");
        QListWidget *list = panel->form().previewWidget;
        QSignalSpy changed(panel.get(), &ToolPanel::valueChanged);
        // No selection: a layer at the centre of the visible area, sized from its picture.
        panel->on_previewWidget_itemClicked(list->item(1));
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        // A copy, so the checks do not depend on the list, which is edited further down.
        const ClipartPreset added = doc->preset.clipartPresets[0];
        QCOMPARE(added.image, red);
        QCOMPARE(added.pos, QPointF(200, 150));
        // The size has the 2:1 shape of the 200 x 100 file.
        QCOMPARE(added.size, QSizeF(70, 35));
        QCOMPARE(tool->selection(), 0);
        QVERIFY(panel->form().contentWidget->isEnabled());
        QVERIFY(changed.count() >= 1);
        // With the layer selected, a click replaces its picture and sizes it afresh.
        doc->preset.clipartPresets[0].size = QSizeF(10, 10);
        // Size and angle are both changed by hand to tell them apart: the click must compute the
        // size again but leave the angle at 30.
        doc->preset.clipartPresets[0].angle = 30;
        panel->on_previewWidget_itemClicked(list->item(2));
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        QCOMPARE(doc->preset.clipartPresets[0].image, blue);
        QCOMPARE(doc->preset.clipartPresets[0].size, QSizeF(70, 35));
        QCOMPARE(doc->preset.clipartPresets[0].angle, 30.0f);
        // An unknown item changes nothing.
        QListWidgetItem stranger;
        panel->on_previewWidget_itemClicked(&stranger);
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
    }

    void firstLayerTakesTheFormValues()
    {
        auto panel = makePanel("All");
        // readPreset runs between adding the layer and the checks, so loading the preset into the
        // form must not alter the layer. Shift and angle are filled in although the shadow opacity
        // is 0.
        panel->on_addButton_clicked();
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        panel->readPreset(doc->preset);
        const ClipartPreset &layer = doc->preset.clipartPresets[0];
        QCOMPARE(layer.shadowShift, 30);
        QCOMPARE(layer.opacity, 100);
        QCOMPARE(layer.shadowOpacity, 0);
        QCOMPARE(layer.shadowAngle, 135.0f);
    }

    // The strength is the shadow opacity slider, which starts at 0. Moving softness, shift or the
    // angle slider lifts it to 50; typing an angle or setting softness to 0 does not.
    void strengthRule_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("strength");
        QTest::newRow("softness") << QStringLiteral("softness") << 10 << 50;
        QTest::newRow("shift") << QStringLiteral("shift") << 5 << 50;
        // The slider counts tenths of a degree, so 900 is the same 90 degrees as in the typed row;
        // only the control used differs.
        QTest::newRow("angle slider") << QStringLiteral("angleSlider") << 900 << 50;
        QTest::newRow("angle typed") << QStringLiteral("angleSpin") << 90 << 0;
        QTest::newRow("softness to 0") << QStringLiteral("softness") << 0 << 0;
    }
    void strengthRule()
    {
        QFETCH(QString, control);
        QFETCH(int, value);
        QFETCH(int, strength);
        auto panel = makePanel("All");
        const ClipartWidget::Form &f = panel->form();
        f.sOpacitySlider->setValue(0);
        if (control == QLatin1String("softness"))
            f.sSoftessSlider->setValue(value);
        else if (control == QLatin1String("shift"))
            f.sShiftSlider->setValue(value);
        else if (control == QLatin1String("angleSlider"))
            f.sAngleSlider->setValue(value);
        else
            f.sAngleSpinBox->setValue(value);
        QCOMPARE(f.sOpacitySlider->value(), strength);
        // The two angle controls must agree whichever was moved: 90 in the box is 900 on the
        // slider.
        QCOMPARE(int(f.sAngleSpinBox->value() * 10), f.sAngleSlider->value());
    }

    void pickingAShadowlessLayerKeepsStrengthZero()
    {
        auto panel = makePanel("All");
        ClipartPreset layer;
        layer.shadowOpacity = 0;
        layer.shadowSoftness = 30;
        layer.shadowShift = 10;
        // With both sliders at 0, loading the layer really moves them, to 30 and 10. Such a move
        // by the user would lift the strength to 50, and loading must not.
        panel->form().sSoftessSlider->setValue(0);
        panel->form().sShiftSlider->setValue(0);
        panel->setSinglePreset(layer);
        QCOMPARE(panel->form().sOpacitySlider->value(), 0);
        QCOMPARE(panel->form().sSoftessSlider->value(), 30);
    }

    void cancelRestoresListAndHistory()
    {
        auto panel = makePanel("All");
        ClipartPreset kept;
        kept.image = red;
        kept.pos = QPointF(50, 50);
        kept.size = QSizeF(40, 20);
        doc->preset.clipartPresets = {kept};
        // Records the list with the kept layer, so the position noted below has a step that cancel
        // can return to.
        engine->addToHistory();
        const int start = doc->historyPos;
        const int size = doc->history.size();
        panel->prepareMode();
        panel->on_previewWidget_itemClicked(panel->form().previewWidget->item(2));
        doc->preset.clipartPresets[0].pos = QPointF(90, 90);
        engine->addToHistory();
        QCOMPARE(doc->preset.clipartPresets.size(), 2);
        // Created just before cancel(), so it counts only the signal that cancelling sends.
        QSignalSpy done(panel.get(), &ToolPanel::completeButtonClicked);
        panel->cancel();
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        QVERIFY(doc->preset.clipartPresets[0].isEqual(kept, false));
        QCOMPARE(doc->historyPos, start);
        // The size is back as well, so the cancelled step is dropped and not left behind for redo.
        QCOMPARE(doc->history.size(), size);
        QCOMPARE(done.count(), 1);
    }

    void applyLeavesOneStep()
    {
        auto panel = makePanel("All");
        engine->addToHistory();
        const int start = doc->historyPos;
        panel->prepareMode();
        // Two steps are recorded while the tool is open, the new layer and its move; apply() must
        // fold them into one.
        panel->on_addButton_clicked();
        engine->addToHistory();
        doc->preset.clipartPresets[0].pos += QPointF(5, 5);
        engine->addToHistory();
        panel->apply();
        QCOMPARE(doc->historyPos, start + 1);
        // historyPos is an index from 0: with the current step at start + 1 and nothing after it,
        // the list holds start + 2 entries.
        QCOMPARE(doc->history.size(), start + 2);
        QCOMPARE(doc->history.last().clipartPresets.size(), 1);
        QCOMPARE(tool->selection(), -1);
    }

    void resetAllRemovesEveryLayer()
    {
        auto panel = makePanel("All");
        panel->on_addButton_clicked();
        // The add button makes a second layer even though one has just been added, unlike a click
        // on a tile, which replaces the selected layer's picture.
        panel->on_addButton_clicked();
        QCOMPARE(doc->preset.clipartPresets.size(), 2);
        panel->reset();
        QVERIFY(doc->preset.clipartPresets.isEmpty());
        QVERIFY(!panel->form().contentWidget->isEnabled());
    }

    // ---- the sticker pop-up ----

    void stickerPopupClosesOnAReleaseOutside()
    {
        QWidget host;
        host.resize(800, 600);
        host.show();
        // The pop-up is a child of host and also lives on the stack. Declared after host, it is
        // destroyed first; the other way round host would delete it as its child.
        StickerWidget popup(&host);
        popup.move(10, 10);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy closed(&popup, &StickerWidget::closeStickerWidget);
        QTest::mouseRelease(popup.listWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // Lets anything queued by the release run first, so a delayed close would show in the next
        // check.
        QCoreApplication::processEvents();
        QVERIFY(popup.isVisible());
        QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, QPoint(700, 500));
        // Polls, since the pop-up need not be hidden by the time mouseRelease returns. Closing
        // this way sends no signal, unlike the close button below.
        QTRY_VERIFY(!popup.isVisible());
        QCOMPARE(closed.count(), 0);
        // The close button hides it with its signal.
        popup.show();
        popup.on_autoCloseButton_clicked();
        QVERIFY(!popup.isVisible());
        QCOMPARE(closed.count(), 1);
        // An item the text panel does not know changes nothing and keeps it open.
        popup.show();
        QListWidgetItem stranger;
        popup.on_previewStickerWidget_itemClicked(&stranger);
        QVERIFY(popup.isVisible());
    }
};

// Supplies main(), which runs the private slots in the order they are declared. The moc file is
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestClipartWidget)
#include "tst_clipartwidget.moc"
