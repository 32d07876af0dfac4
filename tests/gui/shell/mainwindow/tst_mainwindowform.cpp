/*
 * Compares the main window's menus, widgets and start geometry with fixed expectations. The form
 * is first checked on a bare QMainWindow: a table of menu entries becomes one test row per entry,
 * and each row sets up a new form and looks at one position of one menu. Later tests build the
 * real MainWindow and check what it changes in the form and which bars it registers with the
 * engine. The size and placement rules are called with made-up screens, so they do not depend on
 * the machine. Stored geometry is shared through the "MainWindow" settings group, which is emptied
 * before each test.
 */
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "testsupport.h"

#include <QAction>
#include <QFile>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QtTest>

namespace {

// One entry of a menu, in menu order. "-" is a separator, a name starting
// with "menu" a submenu. Flags: d disabled, h hidden, c checkable, x checked.
struct Entry
{
    // The first field is the object name of the menu that holds the entry. A null icon means that
    // none is expected; the other fields are empty strings when unused. Flags combine, as in "ch".
    const char *menu, *name, *text, *shortcut, *icon, *flags;
};

// The order of rows with the same menu is the expected order in that menu. An action added to the
// form needs its row at the same place here, or the count and the positions after it no longer
// match. Octal escapes in the texts are UTF-8 bytes.
const Entry Entries[] = {
    {"menuFile", "actionOpen", "Open photo", "Ctrl+O", ":/resources/icons/18/open.png", ""},
    {"menuFile", "menuOpen_recent", "Recent photo", "", nullptr, ""},
    {"menuFile", "-", "", "", nullptr, ""},
    {"menuFile", "actionSave", "Save...", "Ctrl+S", ":/resources/icons/18/save.png", "d"},
    {"menuFile", "actionSave_as", "Save as", "", nullptr, "d"},
    {"menuFile", "menuFast_export", "Fast export", "", nullptr, "d"},
    {"menuFile", "actionResize_and_save", "Resize and save...", "",
     ":/resources/icons/18/baseline_photo_size_select_large_white_18dp.png", "d"},
    {"menuFile", "-", "", "", nullptr, ""},
    {"menuFile", "actionScan", "Scan", "", ":/resources/icons/svg/scan.svg", ""},
    {"menuFile", "actionPrint", "Print", "Ctrl+P", ":/resources/icons/18/print.png", "d"},
    {"menuFile", "-", "", "", nullptr, ""},
    {"menuFile", "actionSet_as_wallpaper", "Set as wallpaper", "", ":/resources/icons/18/wallpaper.png", "d"},
    {"menuFile", "-", "", "", nullptr, ""},
    {"menuFile", "actionClose_current_image", "Close current image", "", ":/resources/icons/svg/closeCurrentImage.svg", "d"},
    {"menuFile", "actionExit", "Exit", "", nullptr, ""},
    {"menuFast_export", "actionJPEG", "JPEG", "", nullptr, "h"},
    {"menuFast_export", "actionPNG", "PNG", "", nullptr, "h"},
    {"menuFast_export", "actionBMP_2", "BMP", "", nullptr, "h"},
    {"menuFast_export", "actionTIFF", "TIFF", "", nullptr, "h"},
    {"menuEdit", "actionUndo", "Undo", "Ctrl+Z", ":/styles/dark/resources/styles/dark/Undo.png", "d"},
    {"menuEdit", "actionRedo", "Redo", "Ctrl+Y", ":/styles/dark/resources/styles/dark/Redo.png", "d"},
    {"menuEdit", "actionReturn_to_original", "Return to original", "", ":/styles/dark/resources/styles/dark/Reset.png", "d"},
    {"menuEdit", "-", "", "", nullptr, ""},
    {"menuEdit", "actionCopy", "Copy", "Ctrl+C", nullptr, ""},
    {"menuEdit", "actionPaste", "Paste", "Ctrl+V", nullptr, ""},
    {"menuEdit", "-", "", "", nullptr, ""},
    {"menuEdit", "actionPreferencese", "Preferences", "", ":/resources/styles/dark/Vignette.png", ""},
    {"menuTools", "actionCrop_and_rotate", "Crop and rotate", "", ":/svg/resources/icons/svg/crop.svg", ""},
    {"menuTools", "menuRotateImage", "Rotate image", "", nullptr, ""},
    {"menuTools", "actionDistortion_correction", "Distortion correction", "", ":/resources/icons/18/Geometry.png", ""},
    {"menuTools", "actionForeground_extraction", "Foreground extraction", "", ":/resources/icons/28/fgExtract.png", ""},
    {"menuTools", "actionInsert_Picture", "Insert Picture", "", ":/resources/icons/18/clipart.png", ""},
    {"menuTools", "actionVignetting", "Vignetting", "", ":/resources/icons/18/Vignette.png", ""},
    {"menuTools", "action3D_LUT", "3D LUT", "", ":/resources/icons/18/lut18.png", ""},
    {"menuTools", "actionDenoise", "Denoise", "", ":/resources/icons/24/baseline_blur_off_white_24dp.png", ""},
    {"menuTools", "actionCurves", "Curves", "", ":/resources/icons/18/18.png", ""},
    {"menuTools", "-", "", "", nullptr, ""},
    {"menuTools", "actionEffects", "Effects", "", ":/resources/icons/18/effects.PNG", ""},
    {"menuTools", "actionAdd_text", "Add label", "", ":/resources/icons/18/label.PNG", ""},
    {"menuTools", "actionAdd_sticker", "Add sticker", "", ":/resources/icons/20/sticker.svg", ""},
    {"menuRotateImage", "action90ToTheRight", "90 \302\260 to the right", "", ":/resources/icons/18/ic_rotate_right_white_18dp.png", ""},
    {"menuRotateImage", "action90ToTheLeft", "90 \302\260 to the left", "", ":/resources/icons/18/ic_rotate_left_white_18dp.png", ""},
    {"menuRotateImage", "action180ToTheRight", "180 \302\260 to the right", "", nullptr, ""},
    {"menuRetouch", "actionGlamour", "Glamour", "", ":/resources/icons/18/glamour.png", ""},
    {"menuRetouch", "actionFace_plastic", "Face plastic", "", ":/resources/icons/18/plasticFace.png", ""},
    {"menuRetouch", "actionHealing_brush", "Healing brush", "", ":/resources/icons/18/ic_healing_white_24dp.PNG", ""},
    {"menuRetouch", "actionRed_eyes_correction", "Red eyes correction", "",
     ":/resources/icons/18/baseline_remove_red_eye_white_18dp.png", ""},
    {"menuRetouch", "actionStamp_removing_objects", "Stamp (removing objects)", "", ":/resources/icons/18/stamp.PNG", ""},
    {"menuRetouch", "actionPatch", "Patch", "", ":/resources/icons/18/patch.png", ""},
    {"menuRetouch", "actionColoring", "Coloring", "", ":/resources/icons/18/coloring.png", ""},
    {"menuRetouch", "actionAdjustment_brush", "Adjustment brush", "", ":/resources/icons/18/correction.PNG", ""},
    {"menuRetouch", "actionLinear_gradient", "Linear gradient", "", ":/resources/icons/18/graduated.PNG", ""},
    {"menuRetouch", "actionRadial_gradient", "Radial filter", "", ":/resources/icons/18/Healing-brush.PNG", ""},
    {"menuEffects", "actionSunrays", "Sunrays", "", ":/resources/icons/18/sunRays.png", ""},
    {"menuEffects", "actionTone_mapping", "Tone mapping", "", ":/resources/icons/18/ic_tonality_white_24dp_1x.PNG", ""},
    {"menuEffects", "actionFilm_grain", "Film grain", "", ":/resources/icons/18/ic_grain_white_24dp.PNG", ""},
    {"menuView", "actionZoom_in", "Zoom in", "", ":/styles/dark/resources/styles/dark/Zoom In.png", "d"},
    {"menuView", "actionZoom_out", "Zoom out", "", ":/styles/dark/resources/styles/dark/Zoom out.png", "d"},
    {"menuView", "action100", "100%", "", ":/resources/icons/18/11.png", "d"},
    {"menuView", "actionFit_in_view", "Fit", "", ":/styles/dark/resources/styles/dark/Fit Zoom.png", "d"},
    {"menuView", "-", "", "", nullptr, ""},
    {"menuView", "menuLanguage", "Language", "", nullptr, ""},
    {"menuView", "menuColorizeQuality", "Colorize quality", "", nullptr, ""},
    {"menuView", "actionUse_GPU", "Use GPU", "", nullptr, "c"},
    {"menuLanguage", "actionEnglish", "English", "", nullptr, "c"},
    {"menuLanguage", "actionFrancais", "Fran\303\247ais", "", nullptr, "c"},
    {"menuLanguage", "actionItalian", "Italiano", "", nullptr, "c"},
    {"menuLanguage", "actionDeutsch", "Deutsch", "", nullptr, "c"},
    {"menuLanguage", "actionPolish", "Polish", "", nullptr, "ch"},
    {"menuLanguage", "actionSpanish", "Spanish", "", nullptr, "ch"},
    {"menuColorizeQuality", "actionMaximum", "Maximum", "", nullptr, "c"},
    {"menuColorizeQuality", "actionOptimum", "Optimum", "", nullptr, "cx"},
    {"menuColorizeQuality", "actionNormal", "Normal", "", nullptr, "c"},
    {"menuColorizeQuality", "actionLowForSlowSystem", "Low (for slow system)", "", nullptr, "c"},
    {"menuHelp", "actionOnline_tutorial", "Online tutorial", "", ":/resources/icons/18/tutorial.png", ""},
    {"menuHelp", "actionBeginTutorial", "Undergo training", "", nullptr, ""},
    {"menuHelp", "actionSamples", "Samples", "", nullptr, ""},
    {"menuHelp", "menuLearning_Articles", "Learning Articles", "", nullptr, ""},
    {"menuHelp", "actionWebsite", "Website", "", nullptr, ""},
    {"menuHelp", "actionYouTube_tutorials", "YouTube tutorials", "", nullptr, ""},
    {"menuHelp", "actionCheck_update", "Check update", "", nullptr, ""},
    {"menuHelp", "-", "", "", nullptr, ""},
    {"menuHelp", "actionSupport", "Support", "", ":/resources/icons/18/support.png", ""},
    {"menuHelp", "actionSuggest_a_new_feature", "Suggest a new feature", "", nullptr, ""},
    {"menuHelp", "-", "", "", nullptr, ""},
    {"menuHelp", "actionAboute", "About", "", nullptr, ""},
};

// True when the icon draws something at the given size.
bool paintsSomething(const QIcon &icon)
{
    // ARGB32 gives every pixel an alpha value to test. The pixmap can be smaller than asked for,
    // or empty when the file cannot be read, so the loops use the image's own size and an empty
    // image yields false.
    const QImage image = icon.pixmap(18, 18).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                return true;
    return false;
}

// Gives a widget's grid position as QPoint(column, row), or (-1, -1) when no grid holds it. The
// widget must have a parent.
QPoint cell(QWidget *w)
{
    // Null when the parent has no layout or one of another kind; the search below then still looks
    // for a grid further down.
    auto *grid = qobject_cast<QGridLayout *>(w->parentWidget()->layout());
    int index = grid ? grid->indexOf(w) : -1;
    if (index < 0) {
        // Nested grid inside the parent's layout.
        for (QGridLayout *inner : w->parentWidget()->findChildren<QGridLayout *>()) {
            // findChildren() goes through all levels, so a grid nested in another layout is found
            // too. The first one that contains the widget is taken.
            index = inner->indexOf(w);
            if (index >= 0) {
                grid = inner;
                break;
            }
        }
    }
    if (index < 0)
        return QPoint(-1, -1);
    int row, column, rowSpan, columnSpan;
    // The spans are required by the call but not used, so a widget covering several cells is
    // reported by its first one.
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    // Column first, so that x runs across: the vertical scroll bar's QPoint(3, 0) is column 3 in
    // row 0.
    return QPoint(column, row);
}

} // namespace

class TestMainWindowForm : public QObject
{
    Q_OBJECT
private slots:
    // Geometry saved by one test would otherwise decide the size and maximized state of the next
    // window.
    void init() { QSettings().remove("MainWindow"); }

    void menuBar()
    {
        // A plain QMainWindow shows what setupUi() does by itself, before MainWindow hides or
        // disables anything.
        QMainWindow window;
        MainWindowForm form;
        form.setupUi(&window);
        QCOMPARE(window.menuBar(), form.menubar);
        QCOMPARE(form.menubar->objectName(), QStringLiteral("menubar"));
        QStringList order;
        // Every action on the bar must carry a menu, as its object name is read without a check
        // for null.
        for (QAction *a : form.menubar->actions())
            order << a->menu()->objectName();
        QCOMPARE(order, QStringList({"menuFile", "menuEdit", "menuTools", "menuRetouch", "menuEffects", "menuView", "menuHelp"}));
        // Titles are compared apart from the object names, so a failure tells a wrong text from a
        // wrong order.
        QStringList titles;
        for (QAction *a : form.menubar->actions())
            titles << a->text();
        QCOMPARE(titles, QStringList({"File", "Edit", "Tools", "Retouch", "Effects", "View", "Help"}));
        QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
        QCOMPARE(window.size(), QSize(1104, 680));
        // Only the height has a lower limit here, equal to the starting height of 680.
        QCOMPARE(window.minimumSize(), QSize(0, 680));
        QVERIFY(window.hasMouseTracking());
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(window.windowTitle().isEmpty());
        // A QIcon built from a path is not null even when the file is missing, so the check of
        // windowIcon() above does not prove that the resource exists.
        QVERIFY(QFile::exists(":/resources/icon.ico"));
    }

    void entries_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("flags");
        // Counts the rows seen so far for each menu; a menu not met before starts at 0.
        QHash<QString, int> positions;
        for (const Entry &e : Entries) {
            // The value before the increment is the position: for menuFile, actionOpen gets 0,
            // menuOpen_recent 1 and the first separator 2.
            const int position = positions[QLatin1String(e.menu)]++;
            // The position in the row name keeps separators apart, for example "menuFile 2 -" and
            // "menuFile 7 -".
            QTest::addRow("%s %d %s", e.menu, position, e.name)
                << QString::fromLatin1(e.menu) << position << QString::fromLatin1(e.name) << QString::fromUtf8(e.text)
                << QString::fromLatin1(e.shortcut) << (e.icon ? QString::fromUtf8(e.icon) : QString())
                << QString::fromLatin1(e.flags);
        }
    }

    void entries()
    {
        QFETCH(QString, menu);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(QString, icon);
        QFETCH(QString, flags);

        QMainWindow window;
        MainWindowForm form;
        // Each row has its own form, so no row can depend on what another one changed.
        form.setupUi(&window);
        // The search covers all levels, so submenus such as menuFast_export are found as well.
        auto *owner = window.findChild<QMenu *>(menu);
        QVERIFY(owner);
        const QList<QAction *> actions = owner->actions();
        // Catches an action that has no row in the table, and also keeps the position below inside
        // the list: menuFile has 15 rows and so needs 15 actions.
        QCOMPARE(actions.size(), int(std::count_if(std::begin(Entries), std::end(Entries),
                                                   [&](const Entry &e) { return menu == QLatin1String(e.menu); })));
        QAction *action = actions.at(position);
        if (name == QLatin1String("-")) {
            // A separator has nothing else to compare, so its row ends here.
            QVERIFY(action->isSeparator());
            return;
        }
        if (name.startsWith(QLatin1String("menu"))) {
            // A submenu appears in its owner as the menu's own action, so name and title are read
            // from the menu behind it.
            QVERIFY(action->menu());
            QCOMPARE(action->menu()->objectName(), name);
            // Submenus belong to the menu that holds them, while plain actions belong to the
            // window, as the other branch checks.
            QCOMPARE(action->menu()->parent(), owner);
            QCOMPARE(action->menu()->title(), text);
        } else {
            QCOMPARE(action->objectName(), name);
            QCOMPARE(action->parent(), &window);
            QCOMPARE(action->text(), text);
            // An empty text gives an empty key sequence, so this also proves that entries without
            // a shortcut have none.
            QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        }
        // A hidden action is also disabled, so that its shortcut does nothing.
        QCOMPARE(action->isEnabled(), !flags.contains('d') && !flags.contains('h'));
        // Tells a hidden entry from one that is only disabled, as both fail isEnabled().
        QCOMPARE(action->isVisible(), !flags.contains('h'));
        QCOMPARE(action->isCheckable(), flags.contains('c'));
        // Only actionOptimum carries "x", so every other entry must start unchecked.
        QCOMPARE(action->isChecked(), flags.contains('x'));
        if (icon.isEmpty()) {
            QVERIFY(action->icon().isNull());
        } else {
            // The icon can be non-null for a missing or unreadable file. The path is therefore
            // checked first, and then the icon must really paint something.
            QVERIFY2(QFile::exists(icon), qPrintable(icon));
            QVERIFY(paintsSomething(action->icon()));
        }
        // Whether a menu shows an icon is a setting apart from the icon itself, so Save is asked
        // for it separately.
        if (name == QLatin1String("actionSave"))
            QVERIFY(action->isIconVisibleInMenu());
    }

    void widgetTree()
    {
        QMainWindow window;
        MainWindowForm form;
        form.setupUi(&window);
        QCOMPARE(window.centralWidget(), form.centralwidget);
        // The cell is given as column and row, in the order cell() returns them.
        struct Placement
        {
            QWidget *widget;
            QWidget *parent;
            QPoint cell;
        };
        // Filled after setupUi(), because it copies the form's widget pointers.
        const Placement placements[] = {
            {form.modePanel, form.centralwidget, QPoint(0, 0)},
            {form.pluginWidget, form.centralwidget, QPoint(0, 1)},
            {form.contentWidget, form.centralwidget, QPoint(0, 2)},
            {form.leftSplitterAreaWidget, form.contentWidget, QPoint(0, 0)},
            {form.rightSplitterAreaWidget, form.contentWidget, QPoint(1, 0)},
            {form.normalViewWidget, form.leftSplitterAreaWidget, QPoint(0, 0)},
            {form.viewWidget, form.leftSplitterAreaWidget, QPoint(2, 0)},
            {form.verticalViewScrollBar, form.leftSplitterAreaWidget, QPoint(3, 0)},
            {form.horizontalViewScrollBar, form.leftSplitterAreaWidget, QPoint(0, 2)},
            {form.viewControlPanel, form.leftSplitterAreaWidget, QPoint(0, 3)},
            {form.previewWidget, form.leftSplitterAreaWidget, QPoint(0, 4)},
            {form.toolHeader, form.rightSplitterAreaWidget, QPoint(0, 0)},
            {form.histogramContainer, form.rightSplitterAreaWidget, QPoint(0, 1)},
            {form.controlWidget, form.rightSplitterAreaWidget, QPoint(0, 2)},
            {form.histogram, form.histogramContainer, QPoint(0, 0)},
        };
        for (const Placement &p : placements) {
            // Checked before the cell, as cell() searches the grids of whatever parent the widget
            // has.
            QCOMPARE(p.widget->parentWidget(), p.parent);
            QCOMPARE(cell(p.widget), p.cell);
        }
        QCOMPARE(form.openGLWidget->parentWidget(), form.viewWidget);
        // The view has no layout, as the next check confirms, so this widget is placed by
        // coordinates and cannot be listed with a cell above.
        QCOMPARE(form.openGLWidget->geometry(), QRect(90, 70, 150, 130));
        QVERIFY(form.viewWidget->layout() == nullptr);
        // Equal minimum and maximum pin the panel to a width of 328.
        QCOMPARE(form.controlWidget->minimumWidth(), 328);
        QCOMPARE(form.controlWidget->maximumWidth(), 328);
        QVERIFY(!form.controlWidget->isEnabled());
        QVERIFY(!form.viewControlPanel->isEnabled());
        // A maximum width of 0 keeps this view in the grid without taking any room.
        QCOMPARE(form.normalViewWidget->maximumWidth(), 0);
        QCOMPARE(form.verticalViewScrollBar->orientation(), Qt::Vertical);
        QCOMPARE(form.horizontalViewScrollBar->orientation(), Qt::Horizontal);
        QCOMPARE(form.gridLayout->horizontalSpacing(), 7);
        // Rows and columns with a stretch take the spare space before those left at 0, so these
        // values decide what grows with the window.
        QCOMPARE(form.gridLayout_2->rowStretch(0), 1);
        QCOMPARE(form.gridLayout_2->columnStretch(2), 1);
        QCOMPARE(form.gridLayout_3->rowStretch(2), 1);
        // A width hint of 0 asks for no room of its own.
        QCOMPARE(form.horizontalSpacer->sizeHint(), QSize(0, 20));
    }

    // The window hides what this editor does not offer before a photo is open.
    void mainWindowAdjustsForm()
    {
        MainWindow window;
        MainWindowForm *form = window.form();
        // Set as soon as the window is built, without showing it; pointerClearedWithWindow()
        // checks the other end.
        QCOMPARE(MainWindow::instance(), &window);
        // The table expects this entry to be visible on the bare form, so hiding it is
        // MainWindow's doing.
        QVERIFY(!form->actionPreferencese->isVisible());
        QVERIFY(!form->menuTools->isEnabled());
        // Asked through the menu's action, because a QMenu's own visibility only tells whether it
        // is popped up at the moment.
        QVERIFY(!form->menuEffects->menuAction()->isVisible());
        QVERIFY(!form->menuFast_export->menuAction()->isVisible());
        // The window is never shown here, so isVisible() would be false for every widget.
        // isHidden() reports only a widget that was hidden itself.
        QVERIFY(form->verticalViewScrollBar->isHidden());
        QVERIFY(form->toolHeader->isHidden());
        QVERIFY(form->actionOpen->isEnabled());
        QVERIFY(form->actionScan->isVisible());

        // The bars are registered with the engine; before a photo only Scan is usable.
        QCOMPARE(form->modePanel->objectName(), QStringLiteral("modePanel"));
        QCOMPARE(form->viewControlPanel->objectName(), QStringLiteral("viewControlPanel"));
        QCOMPARE(Engine::instance()->modePanel(), form->modePanel);
        QCOMPARE(Engine::instance()->viewControlPanel(), form->viewControlPanel);
        // The buttons are looked up by object name, so renaming one in the panel breaks this test.
        QVERIFY(!form->modePanel->findChild<QPushButton *>("improvementsButton")->isEnabled());
        QVERIFY(!form->modePanel->findChild<QPushButton *>("saveButton")->isEnabled());
        QVERIFY(form->modePanel->findChild<QPushButton *>("scanButton")->isEnabled());
        QVERIFY(form->actionScan->isEnabled());
    }

    void pointerClearedWithWindow()
    {
        { MainWindow window; }
        // The block above ends the window's life. The cast gives both sides of QCOMPARE the same
        // type.
        QCOMPARE(MainWindow::instance(), static_cast<MainWindow *>(nullptr));
        // The engine outlives the window, so pointers to the bars kept past this point would
        // dangle.
        QVERIFY(!Engine::instance()->modePanel());
        QVERIFY(!Engine::instance()->viewControlPanel());
    }

    void defaultSize_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("size");
        // The expected sizes follow one rule: the screen less 10 in width and 82 in height, but at
        // most 1280 x 720.
        QTest::newRow("large") << QSize(1920, 1080) << QSize(1280, 720);
        // Exactly where the limit is reached: 1290 - 10 = 1280 and 802 - 82 = 720.
        QTest::newRow("just above") << QSize(1290, 802) << QSize(1280, 720);
        // Below the limit on both sides: 1280 - 10 = 1270 and 800 - 82 = 718.
        QTest::newRow("small") << QSize(1280, 800) << QSize(1270, 718);
        QTest::newRow("tiny") << QSize(1024, 768) << QSize(1014, 686);
    }

    void defaultSize()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, size);
        QCOMPARE(MainWindow::defaultSize(screen), size);
    }

    void fitOntoScreens_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        const QRect window(100, 80, 800, 600);
        QTest::newRow("on the first screen") << window << window;
        QTest::newRow("on the second screen") << QRect(2100, 100, 800, 600) << QRect(2100, 100, 800, 600);
        // Reaches from x 1700 to 2499 and so across the edge at 1920. A window need not fit on one
        // screen to keep its place.
        QTest::newRow("half off the right edge") << QRect(1700, 100, 800, 600) << QRect(1700, 100, 800, 600);
        // Both screens end at x 3840, so 4200 lies on neither. The window keeps its size and is
        // centred on the first: (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240.
        QTest::newRow("screen unplugged") << QRect(4200, 100, 800, 600) << QRect(560, 240, 800, 600);
        // The lowest 100 pixels still lie on the first screen, but the title bar could not be
        // reached, so overlap alone does not keep the place.
        QTest::newRow("title above the screens") << QRect(100, -500, 800, 600) << QRect(560, 240, 800, 600);
        // Ends at x -500, off every screen, so it is moved. It is also cut from 2500 x 1400 to the
        // screen's 1920 x 1080, which leaves 0, 0 as the centred corner.
        QTest::newRow("larger than the screen") << QRect(-3000, 0, 2500, 1400) << QRect(0, 0, 1920, 1080);
    }

    void fitOntoScreens()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        // Two equal screens side by side, the first being the one that stray windows are moved to.
        const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)};
        QCOMPARE(MainWindow::fitOntoScreens(stored, screens), placed);
    }

    void geometryRoundTrip()
    {
        {
            MainWindow first;
            // init() removed the stored state, so this window has nothing to restore and starts
            // maximized.
            QVERIFY(first.windowState().testFlag(Qt::WindowMaximized));   // first start
        }
        QSettings settings;
        // Written only after the first window is gone, so nothing that window does can replace
        // these values. Without the false, the next window would start maximized again.
        settings.setValue("MainWindow/maximized", false);
        // The height stays above the form's minimum of 680; a lower one would be enlarged and
        // would not come back unchanged.
        settings.setValue("MainWindow/geometry", QRect(40, 50, 900, 700));
        MainWindow window;
        QVERIFY(!window.windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(window.geometry(), QRect(40, 50, 900, 700));
        // Saves without closing, so the values below show that restoring and saving do not shift
        // or resize the window.
        window.saveGeometryToSettings();
        // QSettings objects for the same store share their values within the process, so this
        // older object sees what the window has just written.
        QCOMPARE(settings.value("MainWindow/geometry").toRect(), QRect(40, 50, 900, 700));
        QCOMPARE(settings.value("MainWindow/maximized").toBool(), false);
    }
};

QTEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowform.moc"
