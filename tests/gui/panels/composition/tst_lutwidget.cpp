/*
 * Exercises the LUT panel without a main window, against a flat document and a CPU view handed to
 * the engine. Two valid tables and one broken file stand in for the catalogue: fill() gives the
 * panel their placeholders and then their previews, and click() picks one. A pick loads the file
 * into the current document's preset, where the tests read the result. Document, event list and
 * warning list are shared by all tests, so init() clears them before each one. The static hooks
 * stay installed until cleanupTestCase().
 */
#include "../../../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "presets/records/lutpreset.h"
#include "services/usagetracker.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QHideEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

// A 2-point table mapping every colour to one grey value.
QString writeLut(const QString &path, float value)
{
    // Two points on each of three axes with three channels make 2 * 2 * 2 * 3 = 24 values.
    std::vector<float> data(24, value);
    LutPreset lut;
    // A failure to build or save the table shows up as an empty path and not as a failed check.
    if (!lut.setTable(2, data) || !lut.save(path))
        return QString();
    return path;
}

Effect preview(const QString &path, const QString &name, const QColor &colour)
{
    // The image is one flat colour, so reading a single pixel is enough to tell a preview from a
    // placeholder or from another preview.
    Effect e;
    e.path = path;
    e.name = name;
    e.preview = QImage(30, 20, QImage::Format_RGB888);
    e.preview.fill(colour);
    return e;
}

void click(LutWidget &panel, int row)
{
    QListWidget *list = panel.form().previewWidget;
    // Setting the current row does not emit itemClicked, so the signal is sent by hand. No visible
    // panel or mouse position is needed for this.
    list->setCurrentRow(row);
    emit list->itemClicked(list->item(row));
}

} // namespace

class TestLutWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The engine is given this object's address, so it is a member that lasts through all tests
    // and not a local of initTestCase().
    EngineTestView view;
    // The index here is also the row in the list after fill(): 0 and 1 are valid tables, 2 is the
    // broken file.
    QStringList paths;
    QStringList events;
    QStringList warnings;

    Document *doc() const { return Engine::instance()->currentDocument(); }

    // Placeholders for the three catalogue files, then their previews.
    void fill(LutWidget &panel, bool previews = true)
    {
        // The placeholders must come first, because addEffect() only fills items that already
        // exist.
        panel.prepareDummy(paths, QSize(30, 20));
        if (previews)
            for (int i = 0; i < paths.size(); ++i)
                panel.addEffect(preview(paths[i], QStringLiteral("look %1").arg(i), Qt::darkRed));
    }

private slots:
    void initTestCase()
    {
        Effect::registerMetaTypes();
        Engine::setUseGpu(false);
        Engine::instance()->setCpuRenderer(&view);
        setScreenScaleFactor(1.0f);
        QVERIFY(openFlatDocument(dir.path()));
        // A dark and a light grey table, both valid, so that two different picks can succeed.
        paths << writeLut(dir.filePath(QStringLiteral("a.cube.bin")), 0.2f)
              << writeLut(dir.filePath(QStringLiteral("b.cube.bin")), 0.8f) << dir.filePath(QStringLiteral("c.cube.bin"));
        QFile broken(paths[2]);
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("broken") > 0);
        // Four fields are kept here, so an event with only two filled ones ends in two slashes, as
        // in "Lut/Cancel//".
        UsageTracker::setEventObserver([this](const QStringList &f) { events << f.mid(0, 4).join('/'); });
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &text) { warnings << text; });
    }
    void cleanupTestCase()
    {
        // The observer and the warning runner hold a pointer to this object and must be gone
        // before it is.
        UsageTracker::setEventObserver(nullptr);
        MainWindow::setWarningRunner(nullptr);
        MainWindow::setOpenDialogRunner(nullptr);
        UrlOpener::setHandler(nullptr);
    }
    void init()
    {
        events.clear();
        warnings.clear();
        // The document outlives each test, so without this a LUT picked by an earlier test would
        // still be set.
        doc()->preset.lutPreset = LutPreset();
    }

    void formFigures()
    {
        LutWidget panel;
        // The expected heights and widths below belong to this panel size.
        panel.resize(390, 693);
        panel.show();
        const LutWidget::Form &f = panel.form();
        QCOMPARE(f.header->height(), 33);
        QCOMPARE(f.header->form().headerLabel->text(), QStringLiteral("3D LUT"));
        QCOMPARE(f.openButton->height(), 37);
        QCOMPARE(f.openButton->text(), QStringLiteral("Open LUT..."));
        QVERIFY(f.previewWidget->width() >= 290);
        QCOMPARE(f.previewWidget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(f.previewWidget->isWrapping());
        // The design height, more when the text needs it.
        QVERIFY(f.widgetExtensions->height() >= 60 && f.widgetExtensions->height() <= 62);
        QCOMPARE(f.widget->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(f.getButton->size(), QSize(109, 30));
        QVERIFY2(f.label->isVisible() && f.label->width() > 100, qPrintable(QString::number(f.label->width())));
        QCOMPARE(f.label->text(), QStringLiteral("Ready-made presets to correct color problems in old photos"));
        QCOMPARE(f.completeButton->height(), 37);
        QVERIFY(f.convertButton->isHidden());
        // Without the promotion box the scroll area takes its 60 px and the spacing.
        const int withBox = f.scrollArea->height();
        f.widget->hide();
        // The gain is the box's 60 plus 5 of spacing. The layout is redone only once events are
        // processed, so the height is polled.
        QTRY_COMPARE(f.scrollArea->height(), withBox + 65);
        QCOMPARE(panel.strengthSlider()->value(), 100);
    }

    // Placeholders are grey and all present before any preview; a preview keeps
    // its item's place; one for no placeholder is dropped with a log line.
    void previewsKeepTheirPlaces()
    {
        LutWidget panel;
        fill(panel, false);
        QListWidget *list = panel.form().previewWidget;
        QCOMPARE(list->count(), 3);
        for (int i = 0; i < 3; ++i) {
            DrawWidget *w = panel.itemWidget(list->item(i));
            QVERIFY(w && w->image);
            QCOMPARE(QColor(w->image->pixel(3, 3)), QColor(Qt::gray));
            QCOMPARE(w->size(), QSize(30, 20));
            // The item is 4 larger than its widget in each direction: 30 x 20 becomes 34 x 24.
            QCOMPARE(list->item(i)->sizeHint(), QSize(34, 24));
        }
        panel.addEffect(preview(paths[1], QStringLiteral("b"), Qt::darkRed));
        QCOMPARE(list->count(), 3);
        QCOMPARE(QColor(panel.itemWidget(list->item(1))->image->pixel(3, 3)), QColor(Qt::darkRed));
        QCOMPARE(QColor(panel.itemWidget(list->item(0))->image->pixel(3, 3)), QColor(Qt::gray));
        QCOMPARE(panel.itemNames().value(list->item(1)), QStringLiteral("b"));
        // Captures from here on, so the line found below comes from the preview without a
        // placeholder.
        TestSupport::LogCapture log;
        panel.addEffect(preview(dir.filePath(QStringLiteral("gone.cube.bin")), QStringLiteral("x"), Qt::blue));
        QVERIFY(log.contains(QStringLiteral("item == nullptr")));
        panel.clearList();
        QCOMPARE(list->count(), 0);
        // Clearing must also empty the map from items to paths, whose keys would otherwise point
        // to deleted items.
        QVERIFY(panel.itemPaths().isEmpty());
    }

    void strengthIsRememberedPerItemUntilHidden()
    {
        LutWidget panel;
        panel.show();
        fill(panel);
        click(panel, 0);
        QCOMPARE(panel.strengthSlider()->value(), 100);
        QCOMPARE(doc()->preset.lutPreset.name, paths[0]);
        panel.strengthSlider()->slider()->setValue(40);
        Preset read;
        panel.readPreset(read);
        QCOMPARE(read.lutPreset.opacity, 40);
        // The second item has no strength of its own yet and starts at 100. Going back to the
        // first one must bring its 40 back.
        click(panel, 1);
        QCOMPARE(panel.strengthSlider()->value(), 100);
        click(panel, 0);
        QCOMPARE(panel.strengthSlider()->value(), 40);
        // A hide from the window system keeps them; the panel's own hide forgets them.
        QHideEvent spontaneous;
        // Qt marks an event as spontaneous when it comes from the window system. The flag cannot
        // be set from outside through QEvent, so the Qt Test helper does it.
        QSpontaneKeyEvent::setSpontaneous(&spontaneous);
        // Delivered directly: sendEvent would clear the flag.
        static_cast<QObject *>(&panel)->event(&spontaneous);
        QCOMPARE(panel.strengthFor(panel.form().previewWidget->item(0)), 40);
        panel.hide();
        // -1 stands for an item without a remembered strength; the next click on it therefore
        // starts at 100 again.
        QCOMPARE(panel.strengthFor(panel.form().previewWidget->item(0)), -1);
        QVERIFY(panel.strengthSlider()->isHidden());
        click(panel, 0);
        QCOMPARE(panel.strengthSlider()->value(), 100);
    }

    void brokenCatalogueFileWarnsAndKeepsTheDocument()
    {
        LutWidget panel;
        fill(panel);
        click(panel, 0);
        // Attached after the valid pick, so the count covers only the click on the broken file,
        // which must not report a change.
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        click(panel, 2);
        QCOMPARE(warnings, QStringList{QStringLiteral("Can't load LUT ") + paths[2]});
        QCOMPARE(doc()->preset.lutPreset.name, paths[0]);
        QCOMPARE(changed.count(), 0);
        // Reset clears the LUT and the popup's value.
        panel.strengthSlider()->setValue(30);
        panel.reset();
        QVERIFY(doc()->preset.lutPreset.name.isEmpty());
        // With the name gone the table must be gone too: size 0 means that no table is loaded.
        QCOMPARE(doc()->preset.lutPreset.size(), 0);
        QCOMPARE(panel.strengthSlider()->value(), 100);
    }

    void openDialogStartsAtTheLastFile()
    {
        // A path stored by an earlier run would change the first folder the dialog is given.
        QSettings().remove(QStringLiteral("lutLastPath"));
        QStringList folders;
        QString answer;
        QStringList asked;
        MainWindow::setOpenDialogRunner(
            [&](QWidget *, const QString &caption, const QString &folder, const QString &filter) -> QString {
                folders << folder;
                asked << caption + QLatin1Char('|') + filter;
                return answer;
            });
        const QString cube = dir.filePath(QStringLiteral("look.cube"));
        QFile file(cube);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n");
        file.close();
        LutWidget panel;
        const QString broken = dir.filePath(QStringLiteral("broken.cube"));
        QFile::copy(paths[2], broken);
        // An empty answer means that the dialog was cancelled. Only the third pick loads, so only
        // the fourth dialog starts at the stored file: cancelling and the broken file leave the
        // start folder as it was.
        for (const QString &pick : {QString(), broken, cube, QString()}) {
            answer = pick;
            panel.form().openButton->click();
        }
        // The test account has no pictures folder: the dialog starts at home.
        const QString pictures = QDir::homePath();
        QCOMPARE(folders, (QStringList{pictures, pictures, pictures, cube}));
        QCOMPARE(asked.first(), QStringLiteral("Open LUT|*.cube"));
        // One warning for four dialogs: cancelling is silent, and so is a file that loads.
        QCOMPARE(warnings, QStringList{QStringLiteral("Can't load LUT ") + broken});
        QCOMPARE(QSettings().value(QStringLiteral("lutLastPath")).toString(), cube);
        // The state names the file's copy in the user's library.
        QCOMPARE(doc()->preset.lutPreset.name, QDir(AppPaths::userDataPath()).filePath(QStringLiteral("lut/look.cube")));
        // Cancelling the last dialog does not undo the pick before it, so the LUT still counts as
        // coming from a file.
        QVERIFY(panel.fromFile());
        MainWindow::setOpenDialogRunner(nullptr);
    }

    void applyReportsWhereTheLutCameFrom()
    {
        // This is the file that openDialogStartsAtTheLastFile() wrote. Qt Test runs the slots in
        // the order of their declaration, so it exists by now; the two tests must keep their
        // order.
        const QString cube = dir.filePath(QStringLiteral("look.cube"));
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) { return cube; });
        LutWidget panel;
        fill(panel);
        QSignalSpy completed(&panel, &ToolPanel::completeButtonClicked);
        // Sets the state that completing compares against. Nothing is picked before the first
        // click on the button, hence the No_Changed event.
        panel.storeCurrentPreset();
        panel.form().completeButton->click();
        click(panel, 0);
        // The file is opened after a catalogue item was clicked, and the later of the two decides
        // what is reported.
        panel.form().openButton->click();
        panel.form().completeButton->click();
        click(panel, 1);
        // The header's arrow ends the tool as the complete button does. It reports the name of the
        // picked look as well, which fill() set to "look 1".
        emit panel.form().header->arrowButtonClicked();
        panel.form().cancelButton->click();
        QCOMPARE(events, (QStringList{"Lut/No_Changed//", "Lut/Apply/From_File/", "Lut/Apply/From_Catalog/look 1",
                                      "Lut/Cancel//"}));
        // Four ways out were taken and four events logged, but only three of them complete the
        // tool.
        QCOMPARE(completed.count(), 3);
        MainWindow::setOpenDialogRunner(nullptr);
    }

    void promotionBoxStaysClosedUntilTheKeyGoes()
    {
        QList<QUrl> opened;
        // Returning true tells the opener that the address was handled. The test keeps it in a
        // list instead of starting a browser.
        UrlOpener::setHandler([&opened](const QUrl &url) { opened << url; return true; });
        QSettings settings;
        // Without the key the box counts as enabled, so an earlier run's stored false has to go
        // first.
        settings.remove(QStringLiteral("ExtensionAds/enabledLutExtension"));
        LutWidget panel;
        panel.show();
        panel.onShow();
        QVERIFY(panel.form().widget->isVisible());
        panel.form().getButton->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().scheme(), QStringLiteral("https"));
        panel.form().extensionsCloseButton->click();
        QVERIFY(!panel.form().widget->isVisible());
        QCOMPARE(settings.value(QStringLiteral("ExtensionAds/enabledLutExtension")), QVariant(false));
        // onShow() reads the setting again each time: the box stays closed while false is stored,
        // and comes back once the key is removed.
        panel.onShow();
        QVERIFY(!panel.form().widget->isVisible());
        settings.remove(QStringLiteral("ExtensionAds/enabledLutExtension"));
        panel.onShow();
        QVERIFY(panel.form().widget->isVisible());
    }
};

QTEST_MAIN(TestLutWidget)
#include "tst_lutwidget.moc"
