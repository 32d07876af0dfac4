// Commands and controls as a user meets them, through the real main window: every document
// command leaves an open, changed tool before it runs, so the tool's Cancel can never be left
// holding part of a baked photo; a label double-clicked on either view opens the text tool; the
// effects strength keeps its place; oversized pictures are refused before decoding; the splash
// reports every step; the about box shows all its lines.
// test-labels: gl slow
// test-parts: 4
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "algorithms/clipart.h"
#include "algorithms/label.h"
#include "engine/loaders/effectsloader.h"
#include "gui/widgets/combobox.h"
#include "gui/shell/aboutdialog.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/panels/historycommit.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/widgets/slider.h"
#include "gui/shell/splash.h"
#include "gui/shell/startupwidget.h"
#include "gui/widgets/views.h"
#include "gui/shell/preferenceswidget.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/mainwindow/menulocks.h"
#include "gui/shell/modepanel.h"
#include "gui/panels/toolpanel.h"
#include "gui/dialogs/yesnodialog.h"
#include "toolframeharness.h"
#include "settledmodal.h"

#include <QAbstractSlider>
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHoverEvent>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSettings>
#include <QTextDocument>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

using ToolFrameHarness::Frame;

namespace {

// Moves the first slider of the panel a user can move, as a drag that ends there does.
bool moveFirstSlider(QWidget *panel)
{
    // Scroll bars are abstract sliders too and are skipped, as are hidden, disabled and
    // single-valued ones. The first slider left over is moved; false means that the panel has
    // none.
    for (QAbstractSlider *slider : panel->findChildren<QAbstractSlider *>()) {
        if (qobject_cast<QScrollBar *>(slider) || !slider->isVisibleTo(panel) || !slider->isEnabled()
            || slider->maximum() <= slider->minimum())
            continue;
        // The step is a quarter of the range, at least 1, and goes down when there is room. A
        // slider from -100 to 100 at 0 goes to -50; one from 0 to 100 at 10 cannot go down by 25
        // and goes up to 35.
        const int span = qMax(1, (slider->maximum() - slider->minimum()) / 4);
        const int target = slider->value() - span >= slider->minimum() ? slider->value() - span : slider->value() + span;
        // The value is set between a press and a release of the handle, because panels can tell a
        // drag from a plain change of value. The history step is then taken at once instead of
        // after the usual pause.
        slider->setSliderDown(true);
        slider->setValue(target);
        slider->setSliderDown(false);
        Engine::instance()->addToHistory();
        return true;
    }
    return false;
}

// Answers every modal question and file dialog of the window while it lives, and counts them.
struct Seams
{
    // The counters only grow. A test compares two readings to learn whether something was asked in
    // between, so nothing has to be reset from row to row.
    int questions = 0, openDialogs = 0, saveDialogs = 0, dialogs = 0, warnings = 0, prints = 0;
    // The paths the open and save dialogs hand back; both are null until a test fills them in.
    QString openAnswer, saveAnswer;
    // The answer to every yes/no question. enter() turns it to false while it clears up after the
    // last row, and back to true before the next control is pressed.
    bool yes = true;

    // The runners capture this object's address, so it must stay where it was built for as long as
    // they are installed; it is therefore kept as a local or behind a pointer.
    Seams()
    {
        answerQuestions();
        MainWindow::setOpenDialogRunner([this](QWidget *, const QString &, const QString &, const QString &) {
            ++openDialogs;
            return openAnswer;
        });
        MainWindow::setSaveDialogRunner([this](QWidget *, const QString &, const QString &, const QString &, QString *) {
            ++saveDialogs;
            return saveAnswer;
        });
        // Dialogs passed to this runner are not executed at all; they are counted and reported as
        // accepted.
        MainWindow::setDialogRunner([this](QDialog *) {
            ++dialogs;
            return int(QDialog::Accepted);
        });
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &) { ++warnings; });
        MainWindow::setPrintHandOff([this](const QImage &) { ++prints; });
    }
    // Opening a photo through the harness takes the question runner over; this puts it back.
    void answerQuestions()
    {
        // The button's slot is called directly on the dialog it is given, so the answer takes the
        // same path as a real click on Yes or No without the dialog waiting for one.
        YesNoDialog::setRunner([this](YesNoDialog *d) {
            ++questions;
            if (yes)
                d->on_yesButton_clicked();
            else
                d->on_noButton_clicked();
        });
    }
    // Takes away all six runners, since each of them would otherwise point to a destroyed object
    // when the next question comes.
    ~Seams()
    {
        YesNoDialog::setRunner(nullptr);
        MainWindow::setOpenDialogRunner(nullptr);
        MainWindow::setSaveDialogRunner(nullptr);
        MainWindow::setDialogRunner(nullptr);
        MainWindow::setWarningRunner(nullptr);
        MainWindow::setPrintHandOff(nullptr);
    }
};

// A PNG that declares width x height one-bit grey pixels, all black: small on disk and in
// memory as one bit a pixel, but a picture over the editor's pixel bound.
QByteArray hugePng(int width, int height)
{
    // The CRC-32 that PNG asks for, computed bit by bit with the reflected polynomial: start with
    // all ones, invert at the end. A table would be faster, but the chunks here are small once
    // compressed.
    const auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xffffffffu;
        for (char ch : bytes) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xffffffffu;
    };
    // PNG numbers are stored with the highest byte first. The width 16400 is 0x4010 and becomes
    // the bytes 00 00 40 10.
    const auto be = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    // A chunk is the length of its data, the type, the data and a checksum. The length counts the
    // data alone, while the checksum covers the type and the data.
    const auto chunk = [&](const char *type, const QByteArray &data) {
        const QByteArray body = QByteArray(type) + data;
        return be(quint32(data.size())) + body + be(crc(body));
    };
    // Thirteen bytes: width, height, bit depth, colour type, then three zeros for compression,
    // filter and interlace, which are the plain choices.
    QByteArray header = be(quint32(width)) + be(quint32(height));
    header += char(1); // bit depth
    header += char(0); // grey
    header += QByteArray(3, 0);
    // Each row begins with a filter byte and then packs eight pixels to a byte. For 16400 pixels
    // that is 1 + 2050 = 2051 bytes, and 33,636,400 for as many rows. The product is taken in 64
    // bits so that larger sizes do not overflow.
    const QByteArray rows(qint64(height) * (1 + (width + 7) / 8), 0);
    // qCompress puts a four-byte length of its own in front of the zlib stream. PNG wants the bare
    // stream, so those bytes are cut off.
    const QByteArray zlib = qCompress(rows, 9).mid(4);
    // The signature's length is passed explicitly, so the byte array takes exactly its eight bytes
    // whatever they contain.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", QByteArray());
}

// True only when the file could be opened and every byte was accepted; the file is closed as the
// function returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}


// ---- pressing every visible control once ----

// What a press showed the user.
enum Seen { Page = 1, Dialog = 2, Photo = 4, State = 8, Checked = 16, View = 32 };

// Turns a table text into flags: "dialog+checked" gives 2 | 16 = 18. A word it does not know adds
// nothing, so "disabled" gives 0 and has to be handled by the caller.
int seenFlags(const QString &text)
{
    int flags = 0;
    for (const QString &part : text.split(QLatin1Char('+'))) {
        if (part == QLatin1String("page"))
            flags |= Page;
        else if (part == QLatin1String("dialog"))
            flags |= Dialog;
        else if (part == QLatin1String("photo"))
            flags |= Photo;
        else if (part == QLatin1String("state"))
            flags |= State;
        else if (part == QLatin1String("checked"))
            flags |= Checked;
        else if (part == QLatin1String("view"))
            flags |= View;
    }
    return flags;
}

// The way back, for messages and listings. The names stand in the order of the flags' bits, so a
// new flag needs its name at the matching place and a longer loop; 18 reads "dialog+checked" and 0
// reads "nothing".
QString seenText(int seen)
{
    QStringList parts;
    const char *names[] = {"page", "dialog", "photo", "state", "checked", "view"};
    for (int bit = 0; bit < 6; ++bit)
        if (seen & (1 << bit))
            parts << QLatin1String(names[bit]);
    return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QLatin1Char('+'));
}

// A button of a page or an entry of the menu bar, by the name the table gives it.
struct Control
{
    QString name;
    // Guarded pointers, because pressing a control may delete it, as when a menu is rebuilt. A
    // deleted one reads as null, which pressable() answers with false.
    QPointer<QWidget> widget;
    QPointer<QAction> action;
    // A tab has no widget of its own. The bar is stored as the widget and the index tells the tabs
    // apart; -1 marks every other kind of control.
    int tab = -1; // a tab of the tab bar widget
};

// The object name comes first because it does not change with the language. Without one, an entry
// or button goes by its text in quotes; another kind of widget without a name gets an empty
// string.
QString controlName(QObject *o)
{
    if (auto *a = qobject_cast<QAction *>(o)) {
        if (!a->objectName().isEmpty())
            return a->objectName();
        // Recent photos are named by their place in the list, not their temporary path.
        return QFileInfo::exists(a->text()) ? QStringLiteral("\"recent photo\"") : QLatin1Char('"') + a->text() + QLatin1Char('"');
    }
    if (!o->objectName().isEmpty())
        return o->objectName();
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return QLatin1Char('"') + b->text() + QLatin1Char('"');
    return QString();
}

// The buttons, links, check boxes, choice lists and tabs a user sees under root; with values,
// also its sliders and spin boxes.
QList<Control> buttonsUnder(QWidget *root, const QString &prefix, bool values = false)
{
    QList<Control> controls;
    // A null root is accepted and gives an empty list, as does a root that is not on screen.
    if (!root || !root->isVisible())
        return controls;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // Sliders and number boxes count as controls only for callers that ask for values, such as
        // the view bar with its zoom box; the sliders of the tool pages have a table of their own.
        const bool value = qobject_cast<QAbstractSpinBox *>(w)
                           || (qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w));
        if (!qobject_cast<QAbstractButton *>(w) && !qobject_cast<QComboBox *>(w) && !qobject_cast<ClickableLabel *>(w)
            && !(values && value))
            continue;
        // Leaves out what a user cannot aim at, under 4 px either way, and the inner parts of
        // number boxes and choice lists, which belong to the control around them.
        if (!w->isVisible() || w->width() < 4 || w->height() < 4 || qobject_cast<QAbstractSpinBox *>(w->parentWidget())
            || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        const QString name = prefix + controlName(w);
        // Names must be unique because rows are looked up by name. Of two controls with the same
        // name the first found is kept.
        if (std::none_of(controls.begin(), controls.end(), [&](const Control &c) { return c.name == name; }))
            controls << Control{name, w, nullptr};
    }
    // Each visible tab becomes its own entry, named after the bar's parent and the tab's text,
    // such as tabWidget/"Colors". The entries share one widget and differ in the index.
    for (QTabBar *bar : root->findChildren<QTabBar *>())
        for (int i = 0; bar->isVisible() && i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                controls << Control{prefix + bar->parentWidget()->objectName() + QStringLiteral("/\"") + bar->tabText(i) + QLatin1Char('"'), bar, nullptr, i};
    return controls;
}

// Every visible entry of the menu bar, submenus included, as "menu/submenu/entry".
QList<Control> menuEntries(QMenuBar *bar)
{
    QList<Control> controls;
    // A std::function rather than auto, because the walk calls itself for submenus.
    std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &path) {
        for (QAction *a : menu->actions()) {
            // Hidden entries and separators are passed over; a hidden submenu goes with everything
            // below it.
            if (!a->isVisible() || a->isSeparator())
                continue;
            // A submenu is entered and not listed itself, and its object name is added to the
            // path. This yields names such as menuView/menuLanguage/actionEnglish.
            if (a->menu())
                walk(a->menu(), path + a->menu()->objectName() + QLatin1Char('/'));
            else
                controls << Control{path + controlName(a), nullptr, a};
        }
    };
    // Entries placed on the bar without a menu are left out; the walk begins at each visible menu.
    for (QAction *a : bar->actions())
        if (a->isVisible() && a->menu())
            walk(a->menu(), a->menu()->objectName() + QLatin1Char('/'));
    return controls;
}

// An entry can be chosen when it and every menu above it are enabled.
bool pressable(const Control &c)
{
    // A tab needs its bar on screen and itself enabled. The index was stored when the list was
    // made, so the tabs must not have been rearranged since.
    if (c.tab >= 0)
        return c.widget && c.widget->isVisible() && static_cast<QTabBar *>(c.widget.data())->isTabEnabled(c.tab);
    // No action means a widget, or an action that has been deleted since; in the latter case the
    // widget is null as well and the answer is false.
    if (!c.action)
        return c.widget && c.widget->isVisible() && c.widget->isEnabled();
    // Climbs from the entry to the action of the menu that holds it, and so on up to the bar. For
    // actionEnglish it looks at the entry, then menuLanguage, then menuView, and one disabled
    // level makes the entry unreachable.
    for (QAction *a = c.action; a;) {
        if (!a->isEnabled())
            return false;
        QMenu *owner = nullptr;
        // An action may also sit on widgets that are not menus, so the first menu among them is
        // taken. Without one the climb ends and the entry counts as pressable.
        for (QWidget *w : a->associatedWidgets())
            if ((owner = qobject_cast<QMenu *>(w)))
                break;
        a = owner ? owner->menuAction() : nullptr;
    }
    return true;
}

// For a tab, checked means that it is the current one. Choice lists, links and sliders have no
// such state and give false.
bool isChecked(const Control &c)
{
    if (c.tab >= 0)
        return static_cast<QTabBar *>(c.widget.data())->currentIndex() == c.tab;
    if (c.action)
        return c.action->isChecked();
    auto *b = qobject_cast<QAbstractButton *>(c.widget.data());
    return b && b->isChecked();
}

// Each visible control, per state, and what pressing it once shows: "page" another tool
// page, mode or view; "dialog" a dialog, question, message, menu or web page; "photo" the
// document or its edits change; "state" a control, a menu entry or the zoom changes;
// "checked" a choice that stays chosen; "view" the picture in the view changes; "disabled" it
// cannot be pressed. "held" rows show it while the button is held down; "after X" rows once X
// was done first: "slider" moves the panel's first slider, "stroke" drags over the photo,
// "patch" rings a spot and drags the ring aside,
// "list" picks the first entry of the panel's list ("listN" the entry N), a control's name presses it.
struct Row
{
    // The state to enter, the control's name as buttonsUnder() and menuEntries() build it, and the
    // expected result. Names are read as UTF-8 because they may hold visible texts.
    const char *state, *control, *should;
};
// What a row names is the least that must be seen; more is accepted, so a "page" row also passes
// when the photo changes. "disabled" is exact. One control may have several rows in a state when
// it is tried after different first changes, as the reset of fgstep3 is.
const Row controlRows[] = {
    // No photo.
    {"start", "menuFile/actionOpen", "dialog"},
    {"start", "menuFile/menuOpen_recent/\"Clear recent file list\"", "disabled"},
    {"start", "menuFile/actionSave", "disabled"},
    {"start", "menuFile/actionSave_as", "disabled"},
    {"start", "menuFile/actionResize_and_save", "disabled"},
    {"start", "menuFile/actionScan", "dialog"},
    {"start", "menuFile/actionPrint", "disabled"},
    {"start", "menuFile/actionSet_as_wallpaper", "disabled"},
    {"start", "menuFile/actionClose_current_image", "disabled"},
    {"start", "menuFile/actionExit", "page"},
    {"start", "menuEdit/actionUndo", "disabled"},
    {"start", "menuEdit/actionRedo", "disabled"},
    {"start", "menuEdit/actionReturn_to_original", "disabled"},
    {"start", "menuEdit/actionCopy", "disabled"},
    {"start", "menuEdit/actionPaste", "disabled"},
    {"start", "menuTools/actionCrop_and_rotate", "disabled"},
    {"start", "menuTools/menuRotateImage/action90ToTheRight", "disabled"},
    {"start", "menuTools/menuRotateImage/action90ToTheLeft", "disabled"},
    {"start", "menuTools/menuRotateImage/action180ToTheRight", "disabled"},
    {"start", "menuTools/actionDistortion_correction", "disabled"},
    {"start", "menuTools/actionVignetting", "disabled"},
    {"start", "menuTools/action3D_LUT", "disabled"},
    {"start", "menuTools/actionDenoise", "disabled"},
    {"start", "menuTools/actionCurves", "disabled"},
    {"start", "menuTools/actionEffects", "disabled"},
    {"start", "menuTools/actionAdd_text", "disabled"},
    {"start", "menuTools/actionAdd_sticker", "disabled"},
    {"start", "menuRetouch/actionHealing_brush", "disabled"},
    {"start", "menuRetouch/actionStamp_removing_objects", "disabled"},
    {"start", "menuRetouch/actionPatch", "disabled"},
    {"start", "menuRetouch/actionColoring", "disabled"},
    {"start", "menuRetouch/actionAdjustment_brush", "disabled"},
    {"start", "menuView/actionZoom_in", "disabled"},
    {"start", "menuView/actionZoom_out", "disabled"},
    {"start", "menuView/action100", "disabled"},
    {"start", "menuView/actionFit_in_view", "disabled"},
    {"start", "menuView/menuLanguage/actionEnglish", "dialog+checked"},
    {"start", "menuView/menuLanguage/actionFrancais", "dialog+checked"},
    {"start", "menuView/menuLanguage/actionItalian", "dialog+checked"},
    {"start", "menuView/menuLanguage/actionDeutsch", "dialog+checked"},
    {"start", "menuView/menuColorizeQuality/actionMaximum", "checked"},
    {"start", "menuView/menuColorizeQuality/actionOptimum", "checked"},
    {"start", "menuView/menuColorizeQuality/actionNormal", "checked"},
    {"start", "menuView/menuColorizeQuality/actionLowForSlowSystem", "checked"},
    {"start", "menuHelp/actionOnline_tutorial", "dialog"},
    {"start", "menuHelp/menuLearning_Articles/\"How to restore an old photo\"", "dialog"},
    {"start", "menuHelp/menuLearning_Articles/\"Colourising black-and-white photos\"", "dialog"},
    {"start", "menuHelp/menuLearning_Articles/\"Removing spots and scratches\"", "dialog"},
    {"start", "menuHelp/menuLearning_Articles/\"Cropping and straightening\"", "dialog"},
    {"start", "menuHelp/actionWebsite", "dialog"},
    {"start", "menuHelp/actionYouTube_tutorials", "dialog"},
    {"start", "menuHelp/actionCheck_update", "dialog"},
    {"start", "menuHelp/actionSupport", "dialog"},
    {"start", "menuHelp/actionSuggest_a_new_feature", "dialog"},
    {"start", "menuHelp/actionAboute", "dialog"},
    {"start", "modePanel/improvementsButton", "disabled"},
    {"start", "modePanel/compositionButton", "disabled"},
    {"start", "modePanel/retouchButton", "disabled"},
    {"start", "modePanel/effectsButton", "disabled"},
    {"start", "modePanel/decorButton", "disabled"},
    {"start", "modePanel/batchProcessingBtn", "disabled"},
    {"start", "modePanel/saveButton", "disabled"},
    {"start", "modePanel/printButton", "disabled"},
    {"start", "modePanel/scanButton", "dialog"},
    {"start", "viewControlPanel/undoButton", "disabled"},
    {"start", "viewControlPanel/redoButton", "disabled"},
    {"start", "viewControlPanel/resetButton", "disabled"},
    {"start", "viewControlPanel/normalViewButton", "disabled"},
    {"start", "viewControlPanel/splitViewButton", "disabled"},
    {"start", "viewControlPanel/leftFileButton", "disabled"},
    {"start", "viewControlPanel/fileButton", "disabled"},
    {"start", "viewControlPanel/rightFileButton", "disabled"},
    {"start", "viewControlPanel/fitInViewButton", "disabled"},
    {"start", "viewControlPanel/view100Button", "disabled"},
    {"start", "viewControlPanel/zoomOutButton", "disabled"},
    {"start", "viewControlPanel/zoomInButton", "disabled"},
    {"start", "startupWidget/sOpenButton", "dialog"},
    {"start", "startupWidget/sRecentButton", "disabled"},
    {"start", "startupWidget/sTutorialButton", "dialog"},
    // A photo was opened and closed again: it is in the recent list.
    {"closed", "menuFile/menuOpen_recent/\"recent photo\"", "page+photo"},
    {"closed", "menuFile/menuOpen_recent/\"Clear recent file list\"", "state"},
    {"closed", "startupWidget/sOpenButton", "dialog"},
    {"closed", "startupWidget/sRecentButton", "dialog"},
    {"closed", "startupWidget/sTutorialButton", "dialog"},
    // A photo on the improvements page.
    {"photo", "menuFile/actionOpen", "dialog"},
    {"photo", "menuFile/menuOpen_recent/\"recent photo\"", "photo"},
    {"photo", "menuFile/menuOpen_recent/\"Clear recent file list\"", "state"},
    {"photo", "menuFile/actionSave", "dialog"},
    {"photo", "menuFile/actionSave_as", "dialog"},
    {"photo", "menuFile/actionResize_and_save", "dialog"},
    {"photo", "menuFile/actionScan", "dialog"},
    {"photo", "menuFile/actionPrint", "dialog"},
    {"photo", "menuFile/actionSet_as_wallpaper", "dialog"},
    {"photo", "menuFile/actionClose_current_image", "page+photo"},
    {"photo", "menuFile/actionExit", "page"},
    {"photo", "menuEdit/actionUndo", "disabled"},
    {"photo", "menuEdit/actionRedo", "disabled"},
    {"photo", "menuEdit/actionReturn_to_original", "disabled"},
    {"photo", "menuEdit/actionCopy", "state"},
    {"photo", "menuEdit/actionPaste", "photo"},
    {"photo", "menuTools/actionCrop_and_rotate", "page"},
    {"photo", "menuTools/menuRotateImage/action90ToTheRight", "photo"},
    {"photo", "menuTools/menuRotateImage/action90ToTheLeft", "photo"},
    {"photo", "menuTools/menuRotateImage/action180ToTheRight", "photo"},
    {"photo", "menuTools/actionDistortion_correction", "page"},
    {"photo", "menuTools/actionVignetting", "page"},
    {"photo", "menuTools/action3D_LUT", "page"},
    {"photo", "menuTools/actionDenoise", "page"},
    {"photo", "menuTools/actionCurves", "page"},
    {"photo", "menuTools/actionEffects", "page"},
    {"photo", "menuTools/actionAdd_text", "page"},
    {"photo", "menuTools/actionAdd_sticker", "page"},
    {"photo", "menuRetouch/actionHealing_brush", "page"},
    {"photo", "menuRetouch/actionStamp_removing_objects", "page"},
    {"photo", "menuRetouch/actionPatch", "page"},
    {"photo", "menuRetouch/actionColoring", "page"},
    {"photo", "menuRetouch/actionAdjustment_brush", "page"},
    {"photo", "menuView/actionZoom_in", "state"},
    {"photo", "menuView/actionZoom_out", "state"},
    {"photo", "menuView/action100", "state"},
    {"photo", "menuView/actionFit_in_view", "state"},
    {"photo", "menuView/menuLanguage/actionEnglish", "dialog+checked"},
    {"photo", "menuView/menuLanguage/actionFrancais", "dialog+checked"},
    {"photo", "menuView/menuLanguage/actionItalian", "dialog+checked"},
    {"photo", "menuView/menuLanguage/actionDeutsch", "dialog+checked"},
    {"photo", "menuView/menuColorizeQuality/actionMaximum", "checked"},
    {"photo", "menuView/menuColorizeQuality/actionOptimum", "checked"},
    {"photo", "menuView/menuColorizeQuality/actionNormal", "checked"},
    {"photo", "menuView/menuColorizeQuality/actionLowForSlowSystem", "checked"},
    {"photo", "menuHelp/actionOnline_tutorial", "dialog"},
    {"photo", "menuHelp/menuLearning_Articles/\"How to restore an old photo\"", "dialog"},
    {"photo", "menuHelp/menuLearning_Articles/\"Colourising black-and-white photos\"", "dialog"},
    {"photo", "menuHelp/menuLearning_Articles/\"Removing spots and scratches\"", "dialog"},
    {"photo", "menuHelp/menuLearning_Articles/\"Cropping and straightening\"", "dialog"},
    {"photo", "menuHelp/actionWebsite", "dialog"},
    {"photo", "menuHelp/actionYouTube_tutorials", "dialog"},
    {"photo", "menuHelp/actionCheck_update", "dialog"},
    {"photo", "menuHelp/actionSupport", "dialog"},
    {"photo", "menuHelp/actionSuggest_a_new_feature", "dialog"},
    {"photo", "menuHelp/actionAboute", "dialog"},
    {"photo", "modePanel/improvementsButton", "checked"},
    {"photo", "modePanel/compositionButton", "page"},
    {"photo", "modePanel/retouchButton", "page"},
    {"photo", "modePanel/effectsButton", "page"},
    {"photo", "modePanel/decorButton", "page"},
    {"photo", "modePanel/batchProcessingBtn", "disabled"},
    {"photo", "modePanel/saveButton", "dialog"},
    {"photo", "modePanel/printButton", "dialog"},
    {"photo", "modePanel/scanButton", "dialog"},
    {"photo", "viewControlPanel/undoButton", "disabled"},
    {"photo", "viewControlPanel/redoButton", "disabled"},
    {"photo", "viewControlPanel/resetButton", "disabled"},
    {"photo", "viewControlPanel/normalViewButton", "held page"},
    {"photo", "viewControlPanel/splitViewButton", "state+checked"},
    {"photo", "viewControlPanel/leftFileButton", "photo"},
    {"photo", "viewControlPanel/fileButton", "state"},
    {"photo", "viewControlPanel/rightFileButton", "photo"},
    {"photo", "viewControlPanel/fitInViewButton", "state"},
    {"photo", "viewControlPanel/view100Button", "state"},
    {"photo", "viewControlPanel/zoomOutButton", "state"},
    {"photo", "viewControlPanel/zoomInButton", "state"},
    {"photo", "ColorCorrectionWidget/colorRadioButton", "checked"},
    {"photo", "ColorCorrectionWidget/bwRadioButton", "photo"},
    {"photo", "ColorCorrectionWidget/negativeRadioButton", "photo"},
    {"photo", "ColorCorrectionWidget/colorizeButton", "page"},
    {"photo", "ColorCorrectionWidget/restoreButton", "dialog"},
    {"photo", "ColorCorrectionWidget/colorCheckBox", "state"},
    {"photo", "ColorCorrectionWidget/lightCheckBox", "state"},
    {"photo", "ColorCorrectionWidget/autoButton", "photo"},
    {"photo", "ColorCorrectionWidget/pushButton", "dialog"},
    // The pages of the mode bar with a photo.
    {"composition", "CompositionWidget/cropButton", "page"},
    {"composition", "CompositionWidget/geometryButton", "page"},
    {"composition", "CompositionWidget/fgExtractButton", "dialog"},
    {"composition", "CompositionWidget/vignettingButton", "page"},
    {"composition", "CompositionWidget/lutButton", "page"},
    {"composition", "CompositionWidget/denoiseButton", "page"},
    {"composition", "CompositionWidget/curveButton", "page"},
    {"retouch", "RetouchWidget/healingBrushButton", "page"},
    {"retouch", "RetouchWidget/spotRemovalButton", "page"},
    {"retouch", "RetouchWidget/patchButton", "page"},
    {"retouch", "RetouchWidget/coloringButton", "page"},
    {"retouch", "RetouchWidget/adjustmentBrushButton", "page"},
    {"retouch", "RetouchWidget/redEyesButton", "page"},
    {"catalogue", "EffectsWidget/headerArrowButton", "page"},
    {"catalogue", "EffectsWidget/getButton", "dialog"},
    {"catalogue", "EffectsWidget/extensionsCloseButton", "state"},
    {"catalogue", "EffectsWidget/addButton", "dialog"},
    {"catalogue", "EffectsWidget/favorButton", "state"},
    {"catalogue", "EffectsWidget/cancelButton", "page"},
    {"catalogue", "EffectsWidget/completeButton", "page"},
    {"effects", "EffectsMenuWidget/effectsButton", "page"},
    {"decor", "LabelWidget/headerQuestionButton", "dialog"},
    {"decor", "LabelWidget/addButton", "photo"},
    {"decor", "LabelWidget/addStickerButton", "state"},
    {"decor", "LabelWidget/deleteButton", "disabled"},
    {"decor", "LabelWidget/getButton", "dialog"},
    {"decor", "LabelWidget/extensionsCloseButton", "state"},
    {"decor", "LabelWidget/presetButton", "disabled"},
    {"decor", "LabelWidget/manualButton", "disabled"},
    {"decor", "LabelWidget/completeButton", "page"},
    {"decor", "LabelWidget/cancelButton", "page"},    {"start", "viewControlPanel/zoomSpinBox", "disabled"},
    {"photo", "viewControlPanel/zoomSpinBox", "state"},
    {"photo", "ColorCorrectionWidget/tabWidget/\"Basic\"", "checked"},
    {"photo", "ColorCorrectionWidget/tabWidget/\"Colors\"", "state"},
    {"photo", "ColorCorrectionWidget/tabWidget/\"Sharpness\"", "state"},
    {"catalogue", "EffectsWidget/categoryBox", "state"},
    {"decor", "LabelWidget/resetButton", "after LabelWidget/addButton photo"},
    {"colorize", "QualityColorizeWidget/headerArrowButton", "page"},
    {"colorize", "QualityColorizeWidget/resetBatton", "after slider state"},
    {"colorize", "QualityColorizeWidget/completeButton", "page"},
    {"colorize", "QualityColorizeWidget/cancelButton", "page"},
    {"cccolor", "ColorCorrectionWidget/colorRadioButton", "checked"},
    {"cccolor", "ColorCorrectionWidget/bwRadioButton", "photo"},
    {"cccolor", "ColorCorrectionWidget/negativeRadioButton", "photo"},
    {"cccolor", "ColorCorrectionWidget/hueButton", "checked"},
    {"cccolor", "ColorCorrectionWidget/saturationButton", "state"},
    {"cccolor", "ColorCorrectionWidget/lightnessButton", "state"},
    {"cccolor", "ColorCorrectionWidget/tabWidget/\"Basic\"", "state"},
    {"cccolor", "ColorCorrectionWidget/tabWidget/\"Colors\"", "checked"},
    {"cccolor", "ColorCorrectionWidget/tabWidget/\"Sharpness\"", "state"},
    {"sharpness", "ColorCorrectionWidget/colorRadioButton", "checked"},
    {"sharpness", "ColorCorrectionWidget/bwRadioButton", "photo"},
    {"sharpness", "ColorCorrectionWidget/negativeRadioButton", "photo"},
    {"sharpness", "ColorCorrectionWidget/minizoomButton", "state"},
    {"sharpness", "ColorCorrectionWidget/tabWidget/\"Basic\"", "state"},
    {"sharpness", "ColorCorrectionWidget/tabWidget/\"Colors\"", "state"},
    {"sharpness", "ColorCorrectionWidget/tabWidget/\"Sharpness\"", "checked"},
    {"crop", "CropWidget/headerArrowButton", "page"},
    {"crop", "CropWidget/verticalCheckBox", "state"},
    {"crop", "CropWidget/gridComboBox", "state"},
    {"crop", "CropWidget/rotateLeftButton", "photo"},
    {"crop", "CropWidget/rotateRightButton", "photo"},
    {"crop", "CropWidget/resetButton", "after slider photo"},
    {"crop", "CropWidget/completeButton", "page"},
    {"crop", "CropWidget/cancelButton", "page"},
    {"geometry", "GeometryWidget/headerArrowButton", "page"},
    {"geometry", "GeometryWidget/flipHButton", "photo"},
    {"geometry", "GeometryWidget/flipVButton", "photo"},
    {"geometry", "GeometryWidget/constrainCropCheckBox", "photo"},
    {"geometry", "GeometryWidget/showGridCheckBox", "photo"},
    {"geometry", "GeometryWidget/resetBatton", "after slider photo"},
    {"geometry", "GeometryWidget/completeButton", "page"},
    {"geometry", "GeometryWidget/cancelButton", "page"},
    {"grain", "GrainWidget/headerArrowButton", "page"},
    {"grain", "GrainWidget/resetBatton", "after slider photo"},
    {"grain", "GrainWidget/completeButton", "page"},
    {"grain", "GrainWidget/cancelButton", "page"},
    {"curve", "CurveWidget/headerArrowButton", "page"},
    {"curve", "CurveWidget/presetsComboBox", "photo"},
    {"curve", "CurveWidget/channelComboBox", "state"},
    {"curve", "CurveWidget/allChannelCheckBox", "state"},
    {"curve", "CurveWidget/resetButton", "after CurveWidget/presetsComboBox photo"},
    {"curve", "CurveWidget/completeButton", "page"},
    {"curve", "CurveWidget/cancelButton", "page"},
    {"vignetting", "VignettingWidget/headerArrowButton", "page"},
    {"vignetting", "VignettingWidget/resetBatton", "after slider photo"},
    {"vignetting", "VignettingWidget/completeButton", "page"},
    {"vignetting", "VignettingWidget/cancelButton", "page"},
    {"tone", "ToneWidget/headerArrowButton", "page"},
    {"tone", "ToneWidget/toneBlendComboBox", "photo"},
    {"tone", "ToneWidget/colorButton", "checked"},
    {"tone", "ToneWidget/textureButton", "photo"},
    {"tone", "ToneWidget/resetBatton", "after slider photo"},
    {"tone", "ToneWidget/completeButton", "page"},
    {"tone", "ToneWidget/cancelButton", "page"},
    {"spots", "SpotRemovalWidget/headerArrowButton", "page"},
    {"spots", "SpotRemovalWidget/markersCheckBox", "state"},
    {"spots", "SpotRemovalWidget/resetBatton", "after stroke photo"},
    {"spots", "SpotRemovalWidget/applyButton", "page"},
    {"spots", "SpotRemovalWidget/cancelButton", "page"},
    {"healing", "SpotRemovalWidget/headerArrowButton", "page"},
    {"healing", "SpotRemovalWidget/markersCheckBox", "state"},
    {"healing", "SpotRemovalWidget/resetBatton", "after stroke photo"},
    {"healing", "SpotRemovalWidget/applyButton", "page"},
    {"healing", "SpotRemovalWidget/cancelButton", "page"},
    {"brush", "AdjustmentBrushWidget/headerArrowButton", "page"},
    {"brush", "AdjustmentBrushWidget/resetBatton", "after stroke photo"},
    {"brush", "AdjustmentBrushWidget/applyButton", "page"},
    {"brush", "AdjustmentBrushWidget/cancelButton", "page"},
    {"brush", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Basic\"", "checked"},
    {"brush", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Tone mapping\"", "state"},
    {"brush", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Sharpness\"", "state"},
    {"brushtone", "AdjustmentBrushWidget/headerArrowButton", "page"},
    {"brushtone", "AdjustmentBrushWidget/cPickButton", "state"},
    {"brushtone", "AdjustmentBrushWidget/toneBlendComboBox", "state"},
    {"brushtone", "AdjustmentBrushWidget/resetBatton", "after stroke photo"},
    {"brushtone", "AdjustmentBrushWidget/applyButton", "page"},
    {"brushtone", "AdjustmentBrushWidget/cancelButton", "page"},
    {"brushtone", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Basic\"", "state"},
    {"brushtone", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Tone mapping\"", "checked"},
    {"brushtone", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Sharpness\"", "state"},
    {"graduated", "AdjustmentBrushWidget/headerArrowButton", "page"},
    {"graduated", "AdjustmentBrushWidget/resetBatton", "after stroke photo"},
    {"graduated", "AdjustmentBrushWidget/applyButton", "page"},
    {"graduated", "AdjustmentBrushWidget/cancelButton", "page"},
    {"graduated", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Basic\"", "checked"},
    {"graduated", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Sharpness\"", "state"},
    {"radial", "AdjustmentBrushWidget/headerArrowButton", "page"},
    {"radial", "AdjustmentBrushWidget/radioButtonIn", "state"},
    {"radial", "AdjustmentBrushWidget/radioButtonOut", "checked"},
    {"radial", "AdjustmentBrushWidget/resetBatton", "after stroke photo"},
    {"radial", "AdjustmentBrushWidget/applyButton", "page"},
    {"radial", "AdjustmentBrushWidget/cancelButton", "page"},
    {"radial", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Basic\"", "checked"},
    {"radial", "AdjustmentBrushWidget/AdjustmentTabWidget/\"Sharpness\"", "state"},
    {"redeyes", "RedEyesWidget/headerArrowButton", "page"},
    {"redeyes", "RedEyesWidget/resetBatton", "after stroke photo"},
    {"redeyes", "RedEyesWidget/completeButton", "page"},
    {"redeyes", "RedEyesWidget/cancelButton", "page"},
    {"fgextract", "FgExtractWidget/headerArrowButton", "page"},
    {"fgextract", "FgExtractWidget/headerQuestionButton", "dialog"},
    {"fgextract", "FgExtractWidget/s1FgRadioButton", "checked"},
    {"fgextract", "FgExtractWidget/s1BgRadioButton", "state"},
    {"fgextract", "FgExtractWidget/s1EraserRadioButton", "state"},
    {"fgextract", "FgExtractWidget/s1ResetButton", "after stroke photo"},
    {"fgextract", "FgExtractWidget/nextButton", "dialog"},
    {"fgextract", "FgExtractWidget/cancelButton", "page"},
    {"fgstep2", "FgExtractWidget/headerArrowButton", "photo+view"},
    {"fgstep2", "FgExtractWidget/headerQuestionButton", "dialog"},
    {"fgstep2", "FgExtractWidget/s2FgRadioButton", "checked"},
    {"fgstep2", "FgExtractWidget/s2BgRadioButton", "state+checked"},
    {"fgstep2", "FgExtractWidget/s2ResetButton", "after erase photo"},
    {"fgstep2", "FgExtractWidget/backButton", "photo+view"},
    {"fgstep2", "FgExtractWidget/nextButton", "photo+view"},
    {"fgstep2", "FgExtractWidget/cancelButton", "page"},
    {"fgstep3", "FgExtractWidget/headerArrowButton", "photo+view"},
    {"fgstep3", "FgExtractWidget/headerQuestionButton", "dialog"},
    {"fgstep3", "FgExtractWidget/colorButton", "dialog"},
    {"fgstep3", "FgExtractWidget/imageButton", "state"},
    {"fgstep3", "FgExtractWidget/s3ResetButton", "after FgExtractWidget/s3ToneSlider=60 photo"},
    {"fgstep3", "FgExtractWidget/s3ResetButton", "after turn photo"},
    {"fgstep3", "FgExtractWidget/presetButton", "dialog"},
    {"fgstep3", "FgExtractWidget/backButton", "photo+view"},
    {"fgstep3", "FgExtractWidget/nextButton", "page+photo"},
    {"fgstep3", "FgExtractWidget/cancelButton", "page"},
    {"fgbackgrounds", "FgExtractWidget/headerArrowButton", "photo+view"},
    {"fgbackgrounds", "FgExtractWidget/headerQuestionButton", "dialog"},
    {"fgbackgrounds", "FgExtractWidget/applyImgButton", "state"},
    {"fgbackgrounds", "FgExtractWidget/cancelImgButton", "state"},
    {"denoise", "DenoiseWidget/headerArrowButton", "page"},
    {"denoise", "DenoiseWidget/minizoomButton", "state"},
    {"denoise", "DenoiseWidget/completeButton", "page"},
    {"denoise", "DenoiseWidget/cancelButton", "page"},
    {"lut", "LutWidget/openButton", "dialog"},
    {"lut", "LutWidget/resetButton", "after list photo"},
    {"lut", "LutWidget/completeButton", "page"},
    {"lut", "LutWidget/cancelButton", "page"},
    {"lut", "LutWidget/getButton", "dialog"},
    {"lut", "LutWidget/extensionsCloseButton", "state"},
    {"lut", "LutWidget/headerArrowButton", "page"},
    {"clipart", "ClipartWidget/headerArrowButton", "page"},
    {"clipart", "ClipartWidget/headerQuestionButton", "dialog"},
    {"clipart", "ClipartWidget/addButton", "photo"},
    {"clipart", "ClipartWidget/loadButton", "dialog"},
    {"clipart", "ClipartWidget/deleteButton", "disabled"},
    {"clipart", "ClipartWidget/clipartButton", "checked"},
    {"clipart", "ClipartWidget/settingsButton", "state"},
    {"clipart", "ClipartWidget/categoryBox", "state"},
    {"clipart", "ClipartWidget/resetButton", "after ClipartWidget/addButton photo"},
    {"clipart", "ClipartWidget/completeButton", "page"},
    {"clipart", "ClipartWidget/cancelButton", "page"},
    {"sunrays", "SunraysWidget/headerArrowButton", "page"},
    {"sunrays", "SunraysWidget/resetBatton", "after slider photo"},
    {"sunrays", "SunraysWidget/completeButton", "page"},
    {"sunrays", "SunraysWidget/cancelButton", "page"},
    {"patch", "PatchWidget/headerArrowButton", "page"},
    {"patch", "PatchWidget/resetBatton", "after patch photo"},
    {"patch", "PatchWidget/completeButton", "page"},
    {"patch", "PatchWidget/cancelButton", "page"},
    {"coloring", "ColoringWidget/headerArrowButton", "page"},
    {"coloring", "ColoringWidget/headerQuestionButton", "dialog"},
    {"coloring", "ColoringWidget/cPickButton", "state"},
    {"coloring", "ColoringWidget/resetBatton", "after stroke photo"},
    {"coloring", "ColoringWidget/applyButton", "page"},
    {"coloring", "ColoringWidget/cancelButton", "page"},
    // Sub-pages a tool opens: a chosen LUT, a picture layer's settings, a label's manual and
    // style pages, the toning textures.
    {"lutchosen", "LutWidget/openButton", "dialog"},
    {"lutchosen", "LutWidget/getButton", "dialog"},
    {"lutchosen", "LutWidget/extensionsCloseButton", "state"},
    {"lutchosen", "LutWidget/resetButton", "photo"},
    {"lutchosen", "LutWidget/completeButton", "page"},
    {"lutchosen", "LutWidget/cancelButton", "page+photo"},
    {"lutchosen", "LutWidget/headerArrowButton", "page"},
    {"clipartsettings", "ClipartWidget/headerArrowButton", "page"},
    {"clipartsettings", "ClipartWidget/headerQuestionButton", "dialog"},
    {"clipartsettings", "ClipartWidget/addButton", "photo"},
    {"clipartsettings", "ClipartWidget/loadButton", "dialog"},
    {"clipartsettings", "ClipartWidget/deleteButton", "photo"},
    {"clipartsettings", "ClipartWidget/clipartButton", "state+checked"},
    {"clipartsettings", "ClipartWidget/settingsButton", "checked"},
    {"clipartsettings", "ClipartWidget/resetButton", "photo"},
    {"clipartsettings", "ClipartWidget/completeButton", "page"},
    {"clipartsettings", "ClipartWidget/cancelButton", "page+photo"},
    {"textmanual", "LabelWidget/headerQuestionButton", "dialog"},
    {"textmanual", "LabelWidget/addButton", "photo"},
    {"textmanual", "LabelWidget/getButton", "dialog"},
    {"textmanual", "LabelWidget/extensionsCloseButton", "state"},
    {"textmanual", "LabelWidget/addStickerButton", "state"},
    {"textmanual", "LabelWidget/deleteButton", "photo"},
    {"textmanual", "LabelWidget/presetButton", "state+checked"},
    {"textmanual", "LabelWidget/manualButton", "checked"},
    {"textmanual", "LabelWidget/fontComboBox", "photo"},
    {"textmanual", "LabelWidget/boldButton", "photo+checked"},
    {"textmanual", "LabelWidget/italicButton", "photo+checked"},
    {"textmanual", "LabelWidget/underlineButton", "photo+checked"},
    {"textmanual", "LabelWidget/strikeoutButton", "photo+checked"},
    {"textmanual", "LabelWidget/leftButton", "checked"},
    {"textmanual", "LabelWidget/centerButton", "photo+checked"},
    {"textmanual", "LabelWidget/rightButton", "photo+checked"},
    {"textmanual", "LabelWidget/resetButton", "photo"},
    {"textmanual", "LabelWidget/completeButton", "page"},
    {"textmanual", "LabelWidget/cancelButton", "page+photo"},
    {"textstyle", "LabelWidget/headerQuestionButton", "dialog"},
    {"textstyle", "LabelWidget/addButton", "photo"},
    {"textstyle", "LabelWidget/getButton", "dialog"},
    {"textstyle", "LabelWidget/extensionsCloseButton", "state"},
    {"textstyle", "LabelWidget/addStickerButton", "state"},
    {"textstyle", "LabelWidget/deleteButton", "photo"},
    {"textstyle", "LabelWidget/presetButton", "checked"},
    {"textstyle", "LabelWidget/manualButton", "state+checked"},
    {"textstyle", "LabelWidget/manualLink", "state"},
    {"textstyle", "LabelWidget/resetButton", "photo"},
    {"textstyle", "LabelWidget/completeButton", "page"},
    {"textstyle", "LabelWidget/cancelButton", "page+photo"},
    {"tonetexture", "ToneWidget/headerArrowButton", "page"},
    {"tonetexture", "ToneWidget/toneBlendComboBox", "photo"},
    {"tonetexture", "ToneWidget/colorButton", "photo+checked"},
    {"tonetexture", "ToneWidget/textureButton", "checked"},
    {"tonetexture", "ToneWidget/categoryComboBox", "state"},
    {"tonetexture", "ToneWidget/resetBatton", "photo"},
    {"tonetexture", "ToneWidget/completeButton", "page"},
    {"tonetexture", "ToneWidget/cancelButton", "page+photo"},
};

// Each tool open on a photo, entered as the menu or the function search enters it.
struct ToolState
{
    const char *state;
    // A pointer to one of the engine's activation signals. Emitting it enters the tool the same
    // way for every row, with no button to find first.
    void (Engine::*entry)();
    // The mode the engine must report after the signal. States that differ only in their tab or
    // sub-page share a number, so it proves the tool and not the sub-page.
    int mode;
    int tab = -1;                // then the panel's tab
    // Steps separated by blanks, carried out in order by changeFirst(); null means none. For
    // fgstep3 they are the marks and then Next twice.
    const char *then = nullptr;  // then these, as "after" rows do them (a sub-page)
};
// The state names link the three tables: rows for controls and sliders refer to them, and
// controlStates() and sliderStates() take them from here. A new entry therefore also needs its
// rows, or the completeness tests report its controls as missing.
const ToolState toolStates[] = {
    {"cccolor", &Engine::modeCCColorActivate, 0},
    {"sharpness", &Engine::modeCCSharpnessActivate, 0},
    {"crop", &Engine::modeCropActivate, 1},
    {"geometry", &Engine::modeGeometryActivate, 2},
    {"grain", &Engine::modeGrainActivate, 3},
    {"curve", &Engine::modeCurveActivate, 4},
    {"vignetting", &Engine::modeVignettingActivate, 5},
    {"tone", &Engine::modeToneActivate, 9},
    {"spots", &Engine::modeSpotRemovalActivate, 12},
    {"healing", &Engine::modeHealingBrushActivate, 13},
    {"brush", &Engine::modeAdjustmentBrushActivate, 14, 0},
    {"brushtone", &Engine::modeAdjustmentBrushActivate, 14, 1},
    {"graduated", &Engine::modeGraduatedFilterActivate, 15, 0},
    {"radial", &Engine::modeRadialFilterActivate, 16, 0},
    {"redeyes", &Engine::modeRedEyesActivate, 18},
    {"fgextract", &Engine::modeFgExtract, 20},
    {"denoise", &Engine::modeDenoise, 21},
    {"lut", &Engine::modeLutActivate, 23},
    {"clipart", &Engine::modeClipartActivate, 24},
    {"sunrays", &Engine::modeSunraysActivate, 25},
    {"patch", &Engine::modePatchActivate, 27},
    {"coloring", &Engine::modeColoringActivate, 29},
    {"lutchosen", &Engine::modeLutActivate, 23, -1, "list"},
    {"clipartsettings", &Engine::modeClipartActivate, 24, -1, "ClipartWidget/addButton ClipartWidget/settingsButton"},
    {"textmanual", &Engine::modeLabelActivate, 11, -1, "LabelWidget/addButton LabelWidget/manualButton"},
    {"textstyle", &Engine::modeLabelActivate, 11, -1, "LabelWidget/addButton LabelWidget/presetButton"},
    {"tonetexture", &Engine::modeToneActivate, 9, -1, "ToneWidget/textureButton"},
    // The next steps of background removal.
    {"fgstep2", &Engine::modeFgExtract, 20, -1, "marks FgExtractWidget/nextButton"},
    {"fgstep3", &Engine::modeFgExtract, 20, -1, "marks FgExtractWidget/nextButton FgExtractWidget/nextButton"},
    {"fgbackgrounds", &Engine::modeFgExtract, 20, -1,
     "marks FgExtractWidget/nextButton FgExtractWidget/nextButton FgExtractWidget/imageButton"},
};

// ---- every slider to its neutral value ----

// Each slider a user can move, by state and name: the value at which it leaves the photo as
// it is, or the tool at its defaults; what is done first ("stroke" drags over the photo,
// "name=value" moves another slider there); and what moving it away from there shows:
// "photo" the edits and the photo change, and at the neutral value the photo is as opened;
// "tool" the same, but at the neutral value the photo is as the tool's defaults show it;
// "view" only the picture in the view (a preview setting outside the edits);
// "frame" the crop's turn: at 0 the frame keeps the size the turn fitted it to, the rest is back;
// "none" nothing yet (it sets how the next stroke or the next step acts).
struct SliderRow
{
    const char *state, *slider;
    // Where the slider has no effect, or stands at the tool's default. It need not be 0 nor the
    // middle: the light sliders of the colour tab rest at 255, the upper end.
    int neutral;
    const char *first, *away;
};
// Many sliders act only once another one is up. Grain size, for example, shows nothing at strength
// 0, so its row first moves the strength to 50 and is then judged as "tool" against the picture at
// that strength, not against the opened photo.
const SliderRow sliderRows[] = {
    {"photo", "ColorCorrectionWidget/saturationSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/vibranceSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/claritySlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/tempSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/tintSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/exposureSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/contrastSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/highlightsSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/shadowsSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/whitesSlider", 0, "", "photo"},
    {"photo", "ColorCorrectionWidget/blacksSlider", 0, "", "photo"},
    {"colorize", "QualityColorizeWidget/horizontalSlider", 50, "", "none"},
    {"cccolor", "ColorCorrectionWidget/slider_0", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/slider_1", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/slider_2", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/slider_3", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/slider_4", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/slider_5", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/slider_6", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/slider_7", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/rLightSlider", 255, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/gLightSlider", 255, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/bLightSlider", 255, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/rDarkSlider", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/gDarkSlider", 0, "", "photo"},
    {"cccolor", "ColorCorrectionWidget/bDarkSlider", 0, "", "photo"},
    {"sharpness", "ColorCorrectionWidget/sharpAmountSlider", 0, "", "photo"},
    {"sharpness", "ColorCorrectionWidget/sharpRadiusSlider", 13, "ColorCorrectionWidget/sharpAmountSlider=200", "tool"},
    {"sharpness", "ColorCorrectionWidget/sharpTresholdSlider", 3, "ColorCorrectionWidget/sharpAmountSlider=200", "tool"},
    {"sharpness", "ColorCorrectionWidget/blurAmountSlider", 0, "", "photo"},
    {"sharpness", "ColorCorrectionWidget/blurBlendSlider", 100, "ColorCorrectionWidget/blurAmountSlider=100", "tool"},
    {"crop", "CropWidget/rotateSlider", 0, "", "frame"},
    {"geometry", "GeometryWidget/distortionSlider", 0, "", "tool"},
    {"geometry", "GeometryWidget/vSlider", 0, "", "tool"},
    {"geometry", "GeometryWidget/hSlider", 0, "", "tool"},
    {"geometry", "GeometryWidget/aspectSlider", 0, "", "tool"},
    {"geometry", "GeometryWidget/rotateSlider", 0, "", "tool"},
    {"grain", "GrainWidget/strengthSlider", 0, "", "photo"},
    {"grain", "GrainWidget/sizeSlider", 20, "GrainWidget/strengthSlider=50", "tool"},
    {"grain", "GrainWidget/darkSlider", 25, "GrainWidget/strengthSlider=50", "tool"},
    {"grain", "GrainWidget/graySlider", 35, "GrainWidget/strengthSlider=50", "tool"},
    {"grain", "GrainWidget/lightSlider", 10, "GrainWidget/strengthSlider=50", "tool"},
    {"vignetting", "VignettingWidget/amountSlider", 0, "", "photo"},
    {"vignetting", "VignettingWidget/midpointSlider", 50, "VignettingWidget/amountSlider=-50", "tool"},
    {"vignetting", "VignettingWidget/roundnessSlider", 0, "VignettingWidget/amountSlider=-50", "tool"},
    {"vignetting", "VignettingWidget/featherSlider", 50, "VignettingWidget/amountSlider=-50", "tool"},
    {"vignetting", "VignettingWidget/highlightsSlider", 0, "VignettingWidget/amountSlider=-50", "tool"},
    {"tone", "ToneWidget/toneOpacitySlider", 0, "", "photo"},
    {"spots", "SpotRemovalWidget/sizeSlider", 560, "", "none"},
    {"spots", "SpotRemovalWidget/featherSlider", 100, "", "none"},
    {"spots", "SpotRemovalWidget/opacitySlider", 100, "", "none"},
    {"healing", "SpotRemovalWidget/sizeSlider", 560, "", "none"},
    {"healing", "SpotRemovalWidget/featherSlider", 100, "", "none"},
    {"healing", "SpotRemovalWidget/opacitySlider", 100, "", "none"},
    {"brush", "AdjustmentBrushWidget/sizeSlider", 560, "", "none"},
    {"brush", "AdjustmentBrushWidget/featherSlider", 100, "", "none"},
    {"brush", "AdjustmentBrushWidget/opacitySlider", 100, "", "none"},
    {"brush", "AdjustmentBrushWidget/hueSlider", 0, "stroke", "photo"},
    {"brush", "AdjustmentBrushWidget/saturationSlider", 0, "stroke", "photo"},
    {"brush", "AdjustmentBrushWidget/tempSlider", 0, "stroke", "photo"},
    {"brush", "AdjustmentBrushWidget/tintSlider", 0, "stroke", "photo"},
    {"brush", "AdjustmentBrushWidget/exposureSlider", 0, "stroke", "photo"},
    {"brush", "AdjustmentBrushWidget/highlightsSlider", 0, "stroke", "photo"},
    {"brush", "AdjustmentBrushWidget/shadowsSlider", 0, "stroke", "photo"},
    {"brush", "AdjustmentBrushWidget/whitesSlider", 0, "stroke", "photo"},
    {"brush", "AdjustmentBrushWidget/blacksSlider", 0, "stroke", "photo"},
    {"brushtone", "AdjustmentBrushWidget/toneOpacitySlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/hueSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/saturationSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/tempSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/tintSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/exposureSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/contrastSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/highlightsSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/shadowsSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/whitesSlider", 0, "stroke", "photo"},
    {"graduated", "AdjustmentBrushWidget/blacksSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/featherRSlider", 50, "stroke", "none"},
    {"radial", "AdjustmentBrushWidget/hueSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/saturationSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/tempSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/tintSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/exposureSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/contrastSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/highlightsSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/shadowsSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/whitesSlider", 0, "stroke", "photo"},
    {"radial", "AdjustmentBrushWidget/blacksSlider", 0, "stroke", "photo"},
    {"redeyes", "RedEyesWidget/sizeSlider", 15, "", "none"},
    {"fgextract", "FgExtractWidget/s1BrushSizeSlider", 40, "", "none"},
    {"fgextract", "FgExtractWidget/s1EdgeSmoothSlider", 30, "marks", "tool"},
    {"fgextract", "FgExtractWidget/s1OpacitySlider", 50, "marks", "view"},
    {"denoise", "DenoiseWidget/valueSlider", 0, "", "photo"},
    {"sunrays", "SunraysWidget/amountSlider", 0, "", "photo"},
    {"sunrays", "SunraysWidget/smoothSlider", 30, "", "tool"},
    {"sunrays", "SunraysWidget/lookSlider", 30, "", "tool"},
    {"sunrays", "SunraysWidget/numberSlider", 60, "", "tool"},
    {"sunrays", "SunraysWidget/lengthSlider", 90, "", "tool"},
    {"sunrays", "SunraysWidget/raysTempSlider", 30, "", "tool"},
    {"sunrays", "SunraysWidget/radiusSlider", 15, "", "tool"},
    {"sunrays", "SunraysWidget/glowAmountSlider", 70, "", "tool"},
    {"sunrays", "SunraysWidget/glowRadiusSlider", 60, "", "tool"},
    {"sunrays", "SunraysWidget/sunTempSlider", 30, "", "tool"},
    {"sunrays", "SunraysWidget/penetrationSlider", 70, "", "tool"},
    {"sunrays", "SunraysWidget/randomSlider", 0, "", "tool"},
    {"coloring", "ColoringWidget/sizeSlider", 500, "", "none"},
    {"coloring", "ColoringWidget/featherSlider", 100, "", "none"},
    {"coloring", "ColoringWidget/opacitySlider", 50, "", "none"},
    {"lutchosen", "LutWidget/strength", 0, "list1", "photo"},
    {"catalogue", "EffectsWidget/strength", 0, "list", "photo"},
    {"clipartsettings", "ClipartWidget/opacitySlider", 100, "", "tool"},
    {"clipartsettings", "ClipartWidget/sOpacitySlider", 0, "", "tool"},
    {"clipartsettings", "ClipartWidget/sSoftessSlider", 30, "ClipartWidget/sOpacitySlider=60", "tool"},
    {"clipartsettings", "ClipartWidget/sAngleSlider", 1350, "ClipartWidget/sOpacitySlider=60", "tool"},
    {"clipartsettings", "ClipartWidget/sShiftSlider", 30, "ClipartWidget/sOpacitySlider=60", "tool"},
    {"textmanual", "LabelWidget/opacitySlider", 100, "", "tool"},
    {"textmanual", "LabelWidget/angleSlider", 0, "", "tool"},
    {"textmanual", "LabelWidget/sizeSliderOutline", 0, "", "tool"},
    {"textmanual", "LabelWidget/opacitySliderShadow", 0, "", "tool"},
    {"textmanual", "LabelWidget/softnessSliderShadow", 30, "LabelWidget/opacitySliderShadow=60", "tool"},
    {"textmanual", "LabelWidget/angleDialShadow", 1350, "LabelWidget/opacitySliderShadow=60", "tool"},
    {"textmanual", "LabelWidget/shiftSliderShadow", 10, "LabelWidget/opacitySliderShadow=60", "tool"},
    {"tonetexture", "ToneWidget/toneOpacitySlider", 0, "list", "photo"},
    {"fgstep2", "FgExtractWidget/s2BrushSizeSlider", 30, "", "none"},
    {"fgstep2", "FgExtractWidget/s2BrushSmoothSlider", 30, "", "none"},
    {"fgstep2", "FgExtractWidget/s2OpacitySlider", 50, "", "view"},
    {"fgstep3", "FgExtractWidget/s3BlurSlider", 10, "", "tool"},
    {"fgstep3", "FgExtractWidget/s3ExtendSlider", 0, "", "tool"},
    {"fgstep3", "FgExtractWidget/s3ToneSlider", 0, "", "tool"},
};

// Null for the states that enter() handles by name, such as "photo" or "decor"; callers use that
// to tell tools from pages. The pointer refers to the table itself and stays valid.
const ToolState *toolState(const QString &state)
{
    for (const ToolState &t : toolStates)
        if (state == QLatin1String(t.state))
            return &t;
    return nullptr;
}

QStringList controlStates()
{
    // The states written out here have their own branches in enter(); those of the tools follow
    // from their table.
    QStringList states{"start", "closed", "photo", "composition", "retouch", "catalogue", "effects", "decor", "colorize"};
    for (const ToolState &t : toolStates)
        states << QLatin1String(t.state);
    return states;
}

// The states in which a user sees sliders.
QStringList sliderStates()
{
    // The start page and the button pages are not visited for sliders, while "photo" and
    // "colorize" have some without being in the tool table.
    QStringList states{"photo", "colorize"};
    for (const ToolState &t : toolStates)
        states << QLatin1String(t.state);
    return states;
}
} // namespace

// The table tests share one window, which enter() brings from row to row into the wanted state;
// building one for each of the several hundred rows would take far longer. Tests that need a
// window of their own close the shared one first, so two main windows do not compete for the
// engine.
class TestControlsActEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<Frame> m_frame;
    // Present exactly as long as the shared window is. It is created before the window and
    // released after it, so a question asked while the window is being built or closed still finds
    // an answer.
    std::unique_ptr<Seams> m_seams;
    // Web pages asked for through the link handler. look() adds them to the dialogs, since for the
    // user both are something that opens.
    int m_urls = 0;
    // Dialogs and menus that no runner answered and that the timer in press() had to close.
    int m_caught = 0;
    // Class names of the tool pages whose controls were listed at least once, used at the end to
    // find pages that no state reaches.
    QSet<QString> m_pagesListed;
    QImage m_opened; // the photo as the view showed it when opened
    QImage m_sample; // when set, the photo each state opens
    QString m_photoFolder; // where the window's photos are written

    void ensureFrame()
    {
        // Later rows find the window in place, so calling this at the start of each row costs
        // nothing.
        if (m_frame)
            return;
        m_seams = std::make_unique<Seams>();
        UrlOpener::setHandler([this](const QUrl &) {
            ++m_urls;
            return true;
        });
        m_frame = std::make_unique<Frame>(QList<PanelRow>{});
        // As at start-up: the window sees every event first (the colouring tool paints through it).
        qApp->installEventFilter(m_frame->window());
    }

    // Closes the window the table's rows share, and what its rows left in the settings; a
    // function that builds a window of its own starts with this.
    void closeTableWindow()
    {
        // The window goes first, while the runners and the link handler are still in place, and
        // the handlers after it.
        m_frame.reset();
        m_photoFolder.clear();
        m_seams.reset();
        UrlOpener::setHandler(nullptr);
        // Rows that press a language or a colourising quality store the choice. Removed here, it
        // cannot influence a window built later.
        QSettings().remove(QStringLiteral("lang"));
        QSettings().remove(QStringLiteral("ColorizeQuality"));
    }

    // Brings the window into a state of the table, from whatever the last row left.
    void enter(const QString &state)
    {
        // Clears up first, then opens a photo, then goes to the page. The checks inside end only
        // this function when they fail, so callers look at currentTestFailed() before they go on.
        MainWindow *window = m_frame->window();
        MainWindowForm *ui = window->form();
        Engine *engine = Engine::instance();
        // The row for Exit closes the window, so it may be hidden at this point.
        window->show();
        // Windows that the last row opened are hidden so that they neither cover the view nor
        // count as new. Menus are left to themselves.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->hide();
        // A colour pick in progress ends with Escape.
        if (QWidget *grabber = QWidget::mouseGrabber())
            QTest::keyClick(grabber, Qt::Key_Escape);
        // While the old tool and photo are being closed, questions are answered with No. The tool
        // is left before its photo is closed, and Yes returns afterwards for the control under
        // test.
        m_seams->yes = false;
        window->closeCurrMode(false);
        if (engine->currentDocument())
            window->closeCurrentImage();
        m_seams->yes = true;
        // Without this the recent list would grow from row to row, and the state "closed" relies
        // on the photo it opens itself.
        QSettings().remove(QStringLiteral("openRecent"));
        // Copy is recognised by a changed clipboard and Paste needs a known picture, so both begin
        // with an empty one.
        QGuiApplication::clipboard()->clear();
        // What panels keep between visits starts as a new user finds it, whichever row ran
        // before: the extension strips shown, the text tool on its styles.
        QSettings().remove(QStringLiteral("ExtensionAds"));
        if (auto *label = window->findChild<LabelWidget *>())
            label->on_presetButton_clicked();
        if (state == QLatin1String("start")) {
            // The recent list was removed from the settings behind the menu's back, so the menu is
            // rebuilt before the start page is used.
            window->updateRecentMenu();
            QCoreApplication::processEvents();
            return;
        }
        // Larger than the view, so that 100 % and fitting differ; or the shipped sample photo.
        // A state that marks an object needs one to find: the shipped sample photo.
        const ToolState *marked = toolState(state);
        // A sample set by the slider test wins. Otherwise states whose steps begin with "marks"
        // use the shipped photo, and the rest leave this null, which later means a generated 2400
        // x 1600 photo. A tool without steps has a null text here, which counts as empty and
        // matches nothing.
        const QImage sample = m_sample.isNull() && marked && QLatin1String(marked->then).startsWith(QLatin1String("marks"))
                                  ? QImage(MainWindow::tourSamplePath(QStringLiteral("en")))
                                  : m_sample;
        // The photos earlier rows opened go, so that the strip's neighbours are the two below.
        if (!m_photoFolder.isEmpty()) {
            // Photos from earlier rows share the folder and would become neighbours in the file
            // strip. photo0.jpg is the neighbour made below and is kept.
            QDir folder(m_photoFolder);
            for (const QString &name : folder.entryList({QStringLiteral("photo*.jpg")}, QDir::Files))
                if (name != QLatin1String("photo0.jpg"))
                    folder.remove(name);
        }
        QVERIFY(sample.isNull() ? m_frame->openPhoto(QSize(2400, 1600)) : m_frame->openPhoto(sample));
        // Photos before and after it in its folder, for the file strip's arrows: by name and by
        // date, as the strip may sort either way.
        const QDir folder = QFileInfo(engine->currentDocument()->path).dir();
        m_photoFolder = folder.path();
        // Done once for each folder. The neighbours are written after the first photo is open,
        // since its path is what tells where the folder is.
        if (!folder.exists(QStringLiteral("photo0.jpg"))) {
            QImage neighbour(64, 48, QImage::Format_RGB888);
            neighbour.fill(Qt::gray);
            const QDateTime now = QDateTime::currentDateTimeUtc();
            // One neighbour sorts before the photo both by name and by date, a year old, and the
            // other after it both ways, a year ahead. Either arrow thus finds a photo whichever
            // order the strip uses.
            for (const auto &[name, time] : {std::pair{"photo0.jpg", now.addYears(-1)}, std::pair{"zz.jpg", now.addYears(1)}}) {
                QFile file(folder.filePath(QLatin1String(name)));
                QVERIFY(file.open(QIODevice::WriteOnly) && neighbour.save(&file, "JPG"));
                QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
            }
            // The strip may have read the folder before the neighbours existed, so the photo is
            // closed, its file removed and a fresh one opened.
            const QString first = engine->currentDocument()->path;
            m_seams->answerQuestions();
            window->closeCurrentImage();
            QVERIFY(QFile::remove(first));
            QVERIFY(sample.isNull() ? m_frame->openPhoto(QSize(2400, 1600)) : m_frame->openPhoto(sample));
        }
        // The reference picture for the slider rows: the photo as shown before any tool was
        // opened.
        m_opened = m_frame->shownImage();
        m_seams->answerQuestions();
        if (state == QLatin1String("closed")) {
            window->closeCurrentImage();
        } else if (state == QLatin1String("photo")) {
            // One step in from fitting, so that fitting, 100 % and both steps each change the zoom.
            ui->actionZoom_in->trigger();
            // The zoom has changed the picture in the view, so the reference is taken again;
            // otherwise every later comparison in this state would fail on the zoom alone.
            m_opened = m_frame->shownImage();
            // Something for Paste to insert, in a size and colour that differ from the photo.
            QImage pasted(300, 200, QImage::Format_RGB888);
            pasted.fill(Qt::darkCyan);
            QGuiApplication::clipboard()->setImage(pasted);
        } else if (state == QLatin1String("composition")) {
            ui->modePanel->clickCompositionButton();
        } else if (state == QLatin1String("retouch")) {
            ui->modePanel->clickRetouchButton();
        } else if (state == QLatin1String("catalogue")) {
            ui->modePanel->clickEffectsButton();
            // The previews are computed in the background and keep arriving for a while. Pressing
            // a control before that would count a late preview as the control's doing.
            QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(window->effectsWidget), 60000);
            // The pointer over the first effect shows its star.
            QListWidget *list = window->effectsWidget->form().listWidget;
            // The pointer is not really moved in a test, so the item is sent the enter and hover
            // events itself; the star button must be visible to be listed.
            QWidget *item = list->itemWidget(list->item(0));
            QVERIFY(item);
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(item, &enter);
            QHoverEvent hover(QEvent::HoverEnter, QPointF(10, 10), QPointF(-1, -1));
            QCoreApplication::sendEvent(item, &hover);
        } else if (state == QLatin1String("effects")) {
            // Cancelling a tool that belongs to the effects leads to their button page, mode 10.
            // That is the way in here, as the mode bar's effects button opens the catalogue
            // instead.
            emit engine->modeToneActivate();
            QCOMPARE(engine->mode(), 9);
            window->toolPanel(PanelRow::Tone)->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
            QCOMPARE(engine->mode(), 10);
        } else if (state == QLatin1String("decor")) {
            ui->modePanel->clickDecorButton();
        } else if (state == QLatin1String("colorize")) {
            // The colourising page is reached by its button, and the check looks at the page shown
            // rather than at a mode number.
            window->toolPanel(PanelRow::ColorCorrection)->findChild<QAbstractButton *>(QStringLiteral("colorizeButton"))->click();
            QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(PanelRow::QualityColorize));
        } else if (const ToolState *tool = toolState(state)) {
            // Calls the stored signal through its member pointer. The mode is checked at once, so
            // a tool that refuses to open is reported here and not as a missing control later.
            emit (engine->*tool->entry)();
            QCOMPARE(engine->mode(), tool->mode);
            if (tool->tab >= 0)
                window->controlLayout->currentWidget()->findChild<QTabWidget *>()->setCurrentIndex(tool->tab);
            // The steps run on the page just opened and may use every word an "after" row can. A
            // null text splits into no steps.
            for (const QString &step : QString::fromLatin1(tool->then).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                QVERIFY2(changeFirst(state, step), qPrintable(step));
        }
        QCoreApplication::processEvents();
    }

    // The controls a user sees in a state: the menu bar and both bars, and the page.
    QList<Control> controls(const QString &state)
    {
        // Lists what can be pressed on screen at this moment. The entries hold pointers into the
        // page, so a list is good only until the page is left or rebuilt.
        MainWindow *window = m_frame->window();
        MainWindowForm *ui = window->form();
        QList<Control> list;
        // The menus and the two bars look alike in every tool, so they are listed without a photo
        // and with one, and left out elsewhere to avoid the same rows over and over.
        if (state == QLatin1String("start") || state == QLatin1String("photo")) {
            list += menuEntries(window->menuBar());
            list += buttonsUnder(ui->modePanel, QStringLiteral("modePanel/"));
            list += buttonsUnder(ui->viewControlPanel, QStringLiteral("viewControlPanel/"), true);
        } else if (state == QLatin1String("closed")) {
            // After closing, the recent list is the part of the menu bar that differs from the
            // start, so just that part is listed.
            for (const Control &c : menuEntries(window->menuBar()))
                if (c.name.startsWith(QLatin1String("menuFile/menuOpen_recent/")))
                    list << c;
        }
        // The start page takes the place of the view, and the tool area beside it is then not what
        // the user works with.
        if (window->viewLayout->currentWidget() == window->startupWidget) {
            list += buttonsUnder(window->startupWidget, QStringLiteral("startupWidget/"));
        } else {
            QWidget *page = window->controlLayout->currentWidget();
            // Noted for the completeness test, which compares the noted names with the pages that
            // exist.
            m_pagesListed.insert(QLatin1String(page->metaObject()->className()));
            list += buttonsUnder(page, QLatin1String(page->metaObject()->className()) + QLatin1Char('/'));
            // A tool's strength button floats over the view.
            for (QPushButton *b : window->findChildren<QPushButton *>())
                if (toolState(state) && b->objectName().endsWith(QLatin1String("StrengthButton")) && b->isVisible())
                    list << Control{b->objectName(), b, nullptr};
        }
        return list;
    }

    // A snapshot of what a user could notice. press() takes one before and one or more after, and
    // seen() names the differences; a change that no field holds would be missed.
    struct Look
    {
        int mode = 0;
        QWidget *page = nullptr, *view = nullptr;
        Document *doc = nullptr;
        QString path;
        // A copy of the edits, so that later changes to the document leave the earlier snapshot as
        // it was.
        Preset preset;
        int dialogs = 0;
        QStringList actions;
        QSet<QWidget *> windows;
        bool visible = true;
        QImage picture;
    };
    // Brings the application to rest first, then reads it. Pending rendering, events and deletions
    // would otherwise turn up as changes in the second snapshot that the control did not cause.
    Look look()
    {
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        engine->waitRenderer();
        QCoreApplication::processEvents();
        // Rebuilt menus leave their old entries for deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Look l;
        l.mode = engine->mode();
        l.page = window->controlLayout->currentWidget();
        l.view = window->viewLayout->currentWidget();
        l.doc = engine->currentDocument();
        if (l.doc) {
            // The path is kept next to the document's address, because a new document could be
            // created at the address of the old one.
            l.path = l.doc->path;
            l.preset = l.doc->preset;
        }
        // One sum for everything that opens. As every part only grows, a different sum means that
        // something was opened in between.
        l.dialogs = m_seams->questions + m_seams->openDialogs + m_seams->saveDialogs + m_seams->dialogs
                    + m_seams->warnings + m_seams->prints + m_urls + m_caught;
        l.visible = window->isVisible();
        // The view is grabbed as it appears on screen, so overlays such as rings and frames count
        // too. A hidden view leaves the picture null.
        if (QWidget *view = window->activeView(); view && view->isVisible())
            l.picture = view->grab().toImage();
        // What the controls show: menu entries (seen when their menu opens), and every visible
        // widget's state, texts and choices; the clipboard for Copy.
        for (QAction *a : window->findChildren<QAction *>())
            l.actions << a->text() + QString::number(a->isEnabled()) + QString::number(a->isChecked());
        // Texts are gathered in the order the widgets are found, so a widget that appears,
        // disappears or changes makes the two lists differ. Scroll bars are left out because they
        // move with the layout.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible() || qobject_cast<QScrollBar *>(w))
                continue;
            // The pointer's shape too: a picking mode shows itself by it.
            QString text = w->objectName() + QString::number(w->isEnabled()) + QString::number(w->cursor().shape());
            // Buttons add their check mark, choice lists their length and text, number boxes their
            // text, tab bars their index. Other kinds count by name, enabling and pointer shape
            // alone; a slider is noticed through the number box beside it.
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                text += QString::number(b->isChecked());
            else if (auto *box = qobject_cast<QComboBox *>(w))
                text += QString::number(box->count()) + box->currentText();
            else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
                text += spin->text();
            else if (auto *bar = qobject_cast<QTabBar *>(w))
                text += QString::number(bar->currentIndex());
            l.actions << text;
        }
        // The key identifies the clipboard's picture without comparing pixels, so copying puts a
        // new key here even when the picture looks the same.
        l.actions << QString::number(QGuiApplication::clipboard()->image().cacheKey());
        // A picking mode holds the pointer (and shows its own cursor while it does).
        l.actions << QString::number(quintptr(QWidget::mouseGrabber()));
        // The set holds addresses of visible windows other than the main one; seen() looks for
        // those that were not there before.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible())
                l.windows.insert(w);
        return l;
    }
    // Names the differences between an earlier snapshot and a later one. The order matters: a
    // window that has opened counts, one that has gone does not. Checked is missing here, since it
    // is read from the control itself.
    static int seen(const Look &a, const Look &b)
    {
        int s = 0;
        // The visibility of the main window belongs to the page, which is how Exit comes to show
        // "page".
        if (a.mode != b.mode || a.page != b.page || a.view != b.view || a.visible != b.visible)
            s |= Page;
        if (a.dialogs != b.dialogs || !(b.windows - a.windows).isEmpty())
            s |= Dialog;
        // The edits are compared only when both snapshots have a document; opening or closing one
        // already shows in the pointers.
        if (a.doc != b.doc || a.path != b.path || (a.doc && b.doc && !a.preset.isEqual(b.preset, false, true, false)))
            s |= Photo;
        if (a.actions != b.actions)
            s |= State;
        if (a.picture != b.picture)
            s |= View;

        return s;
    }

    // Presses the control once, as a click or a menu choice; what the user then sees (within a
    // short while for deferred work), or -1 when it cannot be pressed.
    int press(const Control &c, int wanted, bool held = false)
    {
        // A control that cannot be pressed is left untouched, and -1 keeps that apart from 0,
        // which means pressed without any visible effect.
        if (!pressable(c))
            return -1;
        const Look before = look();
        // A modal dialog or a pop-up menu that no seam answers is closed, and counted.
        QTimer closer;
        // A modal dialog runs an event loop inside the click, and the code after the click waits
        // for it. The timer keeps firing in that inner loop, so it can close the dialog and let
        // the click return.
        closer.setInterval(20);
        SettledModal settled;
        connect(&closer, &QTimer::timeout, this, [this, &settled] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                ++m_caught;
                popup->close();
            }
            // The helper decides when a modal window is ready to be closed; until then it gives
            // null and the next tick tries again.
            QWidget *modal = settled.take();
            // The open progress closes by itself when the photo is read.
            if (modal && modal->objectName() != QLatin1String("openProgress")) {
                ++m_caught;
                // Dialogs are rejected, as Escape does, so the action behind them is given up and
                // not carried out.
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        // Started before the click, because the click may not return until something has closed
        // the dialog.
        closer.start();
        // Null when the control is an action, a link, a list, a number box or a slider; the
        // branches below rely on that.
        auto *button = qobject_cast<QAbstractButton *>(c.widget.data());
        if (c.action)
            c.action->trigger();
        else if (c.tab >= 0)
            QTest::mouseClick(c.widget, Qt::LeftButton, Qt::NoModifier, static_cast<QTabBar *>(c.widget.data())->tabRect(c.tab).center());
        else if (held)
            QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        else if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            // On the box or the circle, which may lie well left of the middle of a wide control.
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(qMin(8, button->width() / 2), button->height() / 2));
        else if (button)
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        else if (auto *link = qobject_cast<ClickableLabel *>(c.widget.data()))
            QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->rect().center());
        else if (auto *box = qobject_cast<QComboBox *>(c.widget.data())) {
            // The next entry (the one before at the end), chosen by the keyboard.
            box->setFocus();
            // Down chooses the next entry and so makes a change. At the last entry Down would do
            // nothing, so Up is used there.
            QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(c.widget.data())) {
            // A value typed in, away from the present one.
            const double middle = (spin->minimum() + spin->maximum()) / 2;
            // In a range of 0 to 200 a value of 50 goes to 100, and 150 goes to 25, a quarter of
            // the way from the minimum to the middle. The target thus lies well away from the
            // present value.
            const double target = spin->value() < middle ? middle : spin->minimum() + (middle - spin->minimum()) / 4;
            spin->setFocus();
            spin->selectAll();
            // Typed and ended with Return, so the value passes through the same checks and signals
            // as a user's entry. It is rounded to a whole number first, which avoids a decimal
            // sign that depends on the language.
            QTest::keyClicks(spin, QString::number(qRound(target)));
            QTest::keyClick(spin, Qt::Key_Return);
        } else if (auto *slider = qobject_cast<QAbstractSlider *>(c.widget.data())) {
            // A quarter of the range, downwards when there is room, within a press and a release
            // as in moveFirstSlider().
            const int span = qMax(1, (slider->maximum() - slider->minimum()) / 4);
            slider->setSliderDown(true);
            slider->setValue(slider->value() - span >= slider->minimum() ? slider->value() - span : slider->value() + span);
            slider->setSliderDown(false);
        }
        int saw = seen(before, look()) | (isChecked(c) ? Checked : 0);
        // Deferred work may take a moment, so as long as a wanted effect is missing the screen is
        // read again, for up to 1.5 seconds. With 0 wanted the first reading stands. Each reading
        // is compared with the one from before the press, so nothing seen earlier is lost unless
        // it was undone.
        if ((saw & wanted) != wanted) {
            (void)QTest::qWaitFor([&] {
                saw = seen(before, look()) | (isChecked(c) ? Checked : 0);
                return (saw & wanted) == wanted;
            }, 1500);
        }
        closer.stop();
        // The button is let go after the reading, because a held view disappears again on release.
        if (held)
            QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        return saw;
    }

    // Does what an "after" row names before its control is pressed.
    bool changeFirst(const QString &state, const QString &first)
    {
        // Understands the words "slider", "turn", "erase", "stroke", "patch", "marks" and "list"
        // with a number, the form name=value, and otherwise takes the text for a control's name.
        // False means that the step could not be done or showed nothing.
        MainWindow *window = m_frame->window();
        QWidget *panel = window->controlLayout->currentWidget();
        if (first == QLatin1String("slider"))
            return moveFirstSlider(panel);
        // A text such as GrainWidget/strengthSlider=50 is split at the sign. The slider must be on
        // screen now; a name that is not shown gives false instead of being skipped in silence.
        if (first.contains(QLatin1Char('='))) {
            for (const Control &c : sliders())
                if (c.name == first.section(QLatin1Char('='), 0, 0)) {
                    dragTo(qobject_cast<QAbstractSlider *>(c.widget.data()), first.section(QLatin1Char('='), 1).toInt());
                    return true;
                }
            return false;
        }
        if (first == QLatin1String("turn")) {
            // A quarter turn of the placed object, dragged round its centre from outside its frame.
            const Document *doc = Engine::instance()->currentDocument();
            if (!doc)
                return false;
            // The object's rectangle is kept in the photo's coordinates, and the document's
            // transform brings it to those of the view, where the mouse moves.
            const QRectF frame = doc->transform.mapRect(doc->preset.fgExtractPreset.currRect);
            const QPoint c = frame.center().toPoint();
            // Half the diagonal plus 20 px is outside the frame in every direction. For a frame of
            // 300 x 400 that is 250 + 20 = 270, so the drag does not take hold of the object or a
            // corner.
            const int r = qRound(std::hypot(frame.width(), frame.height()) / 2) + 20;
            // The points lie at 0, 45 and 90 degrees of the circle, since 0.7 is close to the
            // cosine of 45. The middle point leads the drag round the centre instead of across it.
            ToolFrameHarness::drag(window->activeView(), {c + QPoint(r, 0), c + QPoint(qRound(r * 0.7), qRound(r * 0.7)), c + QPoint(0, r)});
            Engine::instance()->waitRenderer();
            // The turn counts as done when the angle has left 0; by how much does not matter to
            // the row.
            return !qFuzzyIsNull(Engine::instance()->currentDocument()->preset.fgExtractPreset.angle);
        }
        if (first == QLatin1String("erase")) {
            // The mask's background brush over the object.
            auto *fg = qobject_cast<FgExtractWidget *>(panel);
            if (!fg)
                return false;
            // The brush is switched from object to background first, and the common stroke then
            // runs over the object.
            fg->form().s2BgRadioButton->click();
            return changeFirst(state, QStringLiteral("stroke"));
        }
        if (first == QLatin1String("stroke") || first == QLatin1String("patch")) {
            QWidget *view = window->activeView();
            // From 40 % across and half way down to 60 % both ways: in a view of 1000 x 500 from
            // (400, 250) to (600, 300). That is well inside the photo and slanted, so it has an
            // extent in both directions.
            const QPoint a(view->width() * 2 / 5, view->height() / 2), b(view->width() * 3 / 5, view->height() * 3 / 5);
            // Events are sent through the application, where the window is installed as a filter
            // and sees them before the view; the colouring tool depends on that. A move names no
            // button of its own but still carries the ones held down.
            const auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
                QMouseEvent event(type, QPointF(at), view->mapToGlobal(at),
                                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
                QApplication::sendEvent(view, &event);
            };
            const auto drag = [&](const QVector<QPoint> &path) {
                // The pointer first arrives without a button, so that a tool which follows the
                // pointer knows where it is before the press.
                send(QEvent::MouseMove, path.first(), Qt::NoButton);
                send(QEvent::MouseButtonPress, path.first(), Qt::LeftButton);
                for (const QPoint &p : path.mid(1))
                    send(QEvent::MouseMove, p, Qt::LeftButton);
                // On release no button is held any more, which is why the state is empty while the
                // event itself still names the left one.
                send(QEvent::MouseButtonRelease, path.last(), Qt::NoButton);
            };
            if (first == QLatin1String("stroke")) {
                drag(ToolFrameHarness::line(a, b, 8));
            } else {
                // A ring drawn round a spot, then the ring dragged aside: one patch.
                const QPoint centre = (a + b) / 2;
                // A twelfth of the view's height: small enough to stay inside the photo, large
                // enough to enclose an area.
                const int radius = view->height() / 12;
                QVector<QPoint> ring;
                // Twenty-five points at steps of 15 degrees; the last one, at 24 * 15 = 360, falls
                // on the first and closes the ring.
                for (int i = 0; i <= 24; ++i)
                    ring << centre + QPoint(qRound(radius * std::cos(i * M_PI / 12)), qRound(radius * std::sin(i * M_PI / 12)));
                drag(ring);
                QTest::qWait(30);
                // The ring is taken at its centre and moved three radii to the right. Two would
                // make the circles touch, so source and target do not overlap.
                drag(ToolFrameHarness::line(centre, centre + QPoint(3 * radius, 0), 4));
            }
            QTest::qWait(400); // the history takes the step once the mouse rests
            Engine::instance()->waitRenderer();
            return true;
        }
        if (first == QLatin1String("marks")) {
            // An object stroke across the middle, a background stroke along the edges.
            auto *fg = qobject_cast<FgExtractWidget *>(panel);
            QWidget *view = window->activeView();
            if (!fg)
                return false;
            const int w = view->width(), h = view->height();
            // The object stroke runs level through the middle, from 40 % to 60 % of the width. The
            // tool starts on the object brush, so the brush is changed only for the second stroke.
            ToolFrameHarness::drag(view, ToolFrameHarness::line(QPoint(w * 2 / 5, h / 2), QPoint(w * 3 / 5, h / 2), 8));
            fg->form().s1BgRadioButton->click();
            // Follows the border at a tenth of the size from the edges, round three corners and
            // back up the left side to a fifth of the height. The whole surrounding is marked
            // without touching the object stroke.
            ToolFrameHarness::drag(view, {QPoint(w / 10, h / 10), QPoint(w * 9 / 10, h / 10), QPoint(w * 9 / 10, h * 9 / 10),
                                          QPoint(w / 10, h * 9 / 10), QPoint(w / 10, h / 5)});
            Engine::instance()->waitRenderer();
            return true;
        }
        if (first.startsWith(QLatin1String("list"))) {
            auto *list = panel->findChild<QListWidget *>();
            // "list" leaves an empty number, which reads as 0 and means the first entry; "list1"
            // is the second. Entries load in the background, hence the wait of up to 30 seconds
            // for one at that index.
            const int index = first.mid(4).toInt();
            if (!list || !QTest::qWaitFor([list, index] { return list->count() > index; }, 30000))
                return false;
            // The entry is made current before its rectangle is taken, since that scrolls it into
            // view; a click outside the visible part would miss it.
            list->setCurrentItem(list->item(index));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(index)).center());
            Engine::instance()->waitRenderer();
            return true;
        }
        const QList<Control> list = controls(state);
        const auto it = std::find_if(list.begin(), list.end(), [&](const Control &c) { return c.name == first; });
        // The step counts when the press changed something visible. Both -1, for a disabled
        // control, and 0, for no effect, give false.
        return it != list.end() && press(*it, 0) > 0;
    }

    // Waits until the input came to rest and the history took its step.
    static void settle()
    {
        // A running timer means that the edit has not yet become an undo step. Taking a record or
        // pressing Undo before it ends would find the history one step short.
        QTRY_VERIFY_WITH_TIMEOUT(!Engine::instance()->historyTimer.isActive(), 3000);
        Engine::instance()->waitRenderer();
    }

    // Undo and Redo over a tool's change, its reset and a second change, all inside the tool:
    // each step brings back its record, the tool stays open, and the reset link is pressable
    // just while the record is a change. A reset of a setting outside the edits makes no step.
    void walkHistory(const Control &link, const QVector<Preset> &steps, bool recorded)
    {
        // Expects the history to end at steps[3]. The records are 0 the defaults, 1 the first
        // change, 2 the reset and 3 the change made again; record 0 is not walked to.
        MainWindow *window = m_frame->window();
        MainWindowForm *ui = window->form();
        Engine *engine = Engine::instance();
        // For a setting outside the edits there is nothing to walk: Undo must be unavailable, and
        // the list then holds only three records, which this return leaves unread.
        if (!recorded) {
            QVERIFY2(!ui->actionUndo->isEnabled(), "the reset of a setting outside the edits made an undo step");
            return;
        }
        QWidget *page = window->controlLayout->currentWidget();
        // From record 3, two undos lead to 2 and 1, and two redos back to 2 and 3. Each entry
        // names the record expected after it, and the text lists the commands so far for the
        // message.
        const struct
        {
            QAction *action;
            int step;
            const char *name;
        } walk[] = {{ui->actionUndo, 2, "Undo"}, {ui->actionUndo, 1, "Undo, Undo"},
                    {ui->actionRedo, 2, "Undo, Undo, Redo"}, {ui->actionRedo, 3, "Undo, Undo, Redo, Redo"}};
        for (const auto &w : walk) {
            // A disabled action ignores trigger(), and the comparison below would then fail with a
            // misleading message, so this is checked first.
            QVERIFY2(w.action->isEnabled(), qPrintable(QLatin1String(w.name) + QStringLiteral(": cannot be chosen")));
            w.action->trigger();
            engine->waitRenderer();
            QCoreApplication::processEvents();
            QVERIFY2(window->controlLayout->currentWidget() == page, qPrintable(QLatin1String(w.name) + QStringLiteral(": left the tool")));
            const Preset &now = engine->currentDocument()->preset;
            QVERIFY2(now.isEqual(steps.at(w.step), false, true, false),
                     qPrintable(QLatin1String(w.name) + QStringLiteral(": not the record of that step")));
            // Record 2 is the reset state, so the link must be disabled there and pressable at 1
            // and 3. The link may follow a little later than the edits and is given time.
            const bool changed = w.step != 2;
            QTRY_VERIFY2(pressable(link) == changed,
                         qPrintable(QLatin1String(w.name) + (changed ? QStringLiteral(": reset link disabled on a change")
                                                                    : QStringLiteral(": reset link pressable at the defaults"))));
        }
    }

    // The sliders a user sees in a state: the page's, and a strength slider floating over the view.
    QList<Control> sliders()
    {
        MainWindow *window = m_frame->window();
        QWidget *page = window->controlLayout->currentWidget();
        const QString prefix = QLatin1String(page->metaObject()->className()) + QLatin1Char('/');
        QList<Control> list;
        // The whole window is searched, as the strength slider belongs to the view and not to the
        // page. Sliders on neither are passed over.
        for (QAbstractSlider *s : window->findChildren<QAbstractSlider *>()) {
            if (qobject_cast<QScrollBar *>(s) || !s->isVisible() || s->width() < 4)
                continue;
            // Page sliders go by their object name. A floating one is recognised by its popup and
            // named "strength" under the page's prefix, so that the tables can refer to it as if
            // it were part of the tool.
            if (page->isAncestorOf(s))
                list << Control{prefix + s->objectName(), s, nullptr};
            else if (qobject_cast<EffectsSlider *>(s->parentWidget()))
                list << Control{prefix + QStringLiteral("strength"), s, nullptr};
        }
        return list;
    }

    // Moves the slider to value as a drag that ends there does, the release committing the step.
    static void dragTo(QAbstractSlider *slider, int value)
    {
        // Press, value, release, then an explicit commit. Without the commit the step would wait
        // for the history timer, and the picture taken next could belong to an unfinished edit.
        slider->setSliderDown(true);
        slider->setValue(value);
        slider->setSliderDown(false);
        HistoryCommit::commit();
        Engine::instance()->waitRenderer();
    }

private slots:
    void initTestCase()
    {
        // Both the stored preference and the engine are set to the CPU before a window exists, so
        // the pictures compared exactly do not depend on a graphics driver.
        AppPreferences::instance().useGpu = false;
        Engine::setUseGpu(false);
        // A blinking text cursor would change the window's picture by itself.
        QApplication::setCursorFlashTime(0);
    }
    void cleanupTestCase() { closeTableWindow(); }

    // Every visible button, menu entry and tab of every page, with and without a photo, pressed
    // once: it shows what its row names, or it cannot be pressed.
    void everyControlActs_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("should");
        QSet<QString> tags;
        for (const Row &row : controlRows) {
            // Row names must be told apart in the output. The second reset row of fgstep3, for
            // instance, becomes "fgstep3: FgExtractWidget/s3ResetButton, after turn photo".
            QString tag = QLatin1String(row.state) + QStringLiteral(": ") + QLatin1String(row.control);
            // A control with a second row is told apart by what that row does.
            if (tags.contains(tag))
                tag += QStringLiteral(", ") + QLatin1String(row.should);
            tags.insert(tag);
            QTest::newRow(qPrintable(tag)) << QString::fromLatin1(row.state) << QString::fromUtf8(row.control)
                                           << QString::fromLatin1(row.should);
        }
    }
    void everyControlActs()
    {
        // A plain row is entered, pressed and compared. An "after" row is longer: disabled at the
        // defaults, first change, reset, disabled again, and for a photo change also the same
        // change once more and a walk through Undo and Redo.
        QFETCH(QString, state);
        QFETCH(QString, control);
        QFETCH(QString, should);
        ensureFrame();
        enter(state);
        // A failed check inside enter() returns only from there, so the row is ended here before
        // it reports follow-up errors.
        if (QTest::currentTestFailed())
            return;
        const QList<Control> list = controls(state);
        // The control is looked up in what is on screen, so a row for something no longer shown
        // fails instead of passing unnoticed.
        const auto it = std::find_if(list.begin(), list.end(), [&](const Control &c) { return c.name == control; });
        QVERIFY2(it != list.end(), qPrintable(control + QStringLiteral(" is not shown")));
        const bool disabled = should == QLatin1String("disabled");
        // The word and its blank are five characters. What remains is read as flags, and the
        // button is kept down while the screen is looked at.
        const bool held = should.startsWith(QLatin1String("held "));
        if (held)
            should = should.mid(5);
        // A reset, pressable only after a first change to the tool: at the tool's defaults it
        // would change nothing.
        const bool resets = should.startsWith(QLatin1String("after "));
        // The records at the tool's defaults, after the first change, after the reset and after
        // the change made again.
        QVector<Preset> steps;
        // A full copy of the edits at this moment, or a default one when no photo is open.
        const auto record = [] {
            Document *doc = Engine::instance()->currentDocument();
            return doc ? doc->preset : Preset();
        };
        // "after slider photo" is split at its blanks into the step "slider" and the expectation
        // "photo". The text of a step therefore must not contain a blank.
        const QString first = resets ? should.section(QLatin1Char(' '), 1, 1) : QString();
        if (resets) {
            should = should.section(QLatin1Char(' '), 2);
            // A reset that can be pressed with nothing to reset would add an empty step to the
            // history.
            QVERIFY2(!pressable(*it), "pressable at the tool's defaults");
            steps << record();
            QVERIFY2(changeFirst(state, first), qPrintable(first));
            settle();
            steps << record();
        }
        // For "disabled" nothing is wanted, so a control that can be pressed by mistake is
        // reported at once, without the wait.
        const int saw = press(*it, disabled ? 0 : seenFlags(should), held);
        const QString shown = saw < 0 ? QStringLiteral("disabled") : seenText(saw);
        if (disabled)
            QVERIFY2(saw < 0, qPrintable(QStringLiteral("pressable, showed ") + shown));
        else
            QVERIFY2(saw >= 0 && (saw & seenFlags(should)) == seenFlags(should),
                     qPrintable(QStringLiteral("should show %1, showed %2").arg(should, shown)));
        if (resets) {
            // After the reset the panel is at its defaults again, so the link has to switch itself
            // off, possibly a moment later.
            QTRY_VERIFY2(!pressable(*it), "pressable again at the tool's defaults");
            settle();
            steps << record();
            // The change is repeated so that the walk has a step after the reset to redo to. It
            // has to work a second time in the same tool, which also shows that the reset left the
            // tool usable.
            if (seenFlags(should) & Photo) {
                QVERIFY2(changeFirst(state, first), qPrintable(first + QStringLiteral(" again")));
                settle();
                steps << record();
            }
            walkHistory(*it, steps, seenFlags(should) & Photo);
        }
    }

    // The table leaves out no control a user sees; with TESSALY_LIST_CONTROLS set, each is
    // pressed and listed with what it showed.
    void everyControlIsInTheTable()
    {
        // Runs the other way round from the rows: it starts from what is on screen and looks for
        // the table entry, so a new button without a row is found here.
        ensureFrame();
        const bool listing = qEnvironmentVariableIsSet("TESSALY_LIST_CONTROLS");
        QStringList missing;
        for (const QString &state : controlStates()) {
            // The variable's value is a list of states separated by commas, which limits a listing
            // to the pages of interest.
            if (listing && !QString::fromLocal8Bit(qgetenv("TESSALY_LIST_CONTROLS")).split(QLatin1Char(',')).contains(state))
                continue;
            enter(state);
            for (const Control &c : controls(state)) {
                if (std::none_of(std::begin(controlRows), std::end(controlRows), [&](const Row &r) {
                        return state == QLatin1String(r.state) && c.name == QString::fromUtf8(r.control);
                    }))
                    missing << state + QStringLiteral(": ") + c.name;
                if (listing) {
                    // The press before has changed the page, so the state is entered afresh for
                    // every control and the control looked up anew; the old pointers may be gone.
                    enter(state);
                    const QList<Control> again = controls(state);
                    const auto it = std::find_if(again.begin(), again.end(), [&](const Control &x) { return x.name == c.name; });
                    // -2 stands for a control that did not come back after the state was entered
                    // again, and is printed as "gone"; -1 is a disabled one.
                    const int saw = it == again.end() ? -2 : press(*it, 0);
                    std::printf("ROW {\"%s\", \"%s\", \"%s\"},\n", qPrintable(state), qPrintable(c.name),
                                saw == -1 ? "disabled" : saw == -2 ? "gone" : qPrintable(seenText(saw)));
                    // Written out at once, so that the lines so far are kept if a later press ends
                    // the program.
                    std::fflush(stdout);
                }
            }
        }
        // Every page of the tool area was listed in some state, but the pages that no control
        // shows (their controls never reach a user).
        const QStringList neverShown{"DecorWidget", "GlamourWidget", "FacePlasticWidget"};
        QStackedLayout *pages = m_frame->window()->controlLayout;
        // Left out of a listing, which visits only the states it was asked for and would report
        // the rest as missing.
        for (int i = 0; !listing && i < pages->count(); ++i) {
            const QString page = QLatin1String(pages->widget(i)->metaObject()->className());
            // The two answers have to differ. Both true is a page on the list that was shown after
            // all; both false is an ordinary page that no state reaches.
            if (m_pagesListed.contains(page) == neverShown.contains(page))
                missing << (m_pagesListed.contains(page) ? QStringLiteral("shown: ") : QStringLiteral("no state: ")) + page;
        }
        // The window is closed before the verdict, because a failed check returns immediately and
        // would leave it open.
        closeTableWindow();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the table:\n") + missing.join(QLatin1Char('\n'))));
    }

    // Every slider of every page a user can open moves to its neutral value, and there the
    // edits and the rendered photo are those of the tool at its defaults (on an unedited photo:
    // the photo itself); moved away, a slider that acts shows on the photo.
    void everySliderReachesItsNeutral_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("neutral");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("away");
        for (const SliderRow &row : sliderRows)
            QTest::newRow(qPrintable(QLatin1String(row.state) + QStringLiteral(": ") + QLatin1String(row.slider)))
                << QString::fromLatin1(row.state) << QString::fromLatin1(row.slider) << row.neutral
                << QString::fromLatin1(row.first) << QString::fromLatin1(row.away);
    }
    void everySliderReachesItsNeutral()
    {
        // The order is neutral, away, neutral. The first visit records edits and picture, the
        // second must show a difference and the third must match, so a slider that leaves a trace
        // behind is caught.
        QFETCH(QString, state);
        QFETCH(QString, slider);
        QFETCH(int, neutral);
        QFETCH(QString, first);
        QFETCH(QString, away);
        ensureFrame();
        // A photo with shadows, detail and noise, on which every slider has something to act.
        m_sample = QImage(MainWindow::tourSamplePath(QStringLiteral("en")));
        // The shipped photo is loaded from disk; without it enter() would quietly use the
        // generated one, on which some sliders have nothing to change.
        QVERIFY(!m_sample.isNull());
        enter(state);
        // Taken back right after use, before the early return, so that later tests get the
        // generated photo again.
        m_sample = QImage();
        if (QTest::currentTestFailed())
            return;
        // Looks the slider up among those on screen each time, because a first step may show or
        // rebuild part of the page.
        const auto find = [this](const QString &name) -> QAbstractSlider * {
            for (const Control &c : sliders())
                if (c.name == name)
                    return qobject_cast<QAbstractSlider *>(c.widget.data());
            return nullptr;
        };
        // Steps without an equals sign go through changeFirst() and may take time to reach the
        // history. A slider value is set by dragTo(), which commits by itself.
        if (!first.isEmpty() && !first.contains(QLatin1Char('='))) {
            QVERIFY2(changeFirst(state, first), qPrintable(first));
            settle();
        } else if (!first.isEmpty()) {
            QAbstractSlider *other = find(first.section(QLatin1Char('='), 0, 0));
            QVERIFY2(other, qPrintable(first));
            dragTo(other, first.section(QLatin1Char('='), 1).toInt());
        }
        QAbstractSlider *s = find(slider);
        QVERIFY2(s, qPrintable(slider + QStringLiteral(" is not shown")));
        QVERIFY2(s->isEnabled(), "cannot be moved");
        // Qt would silently pull a value outside the range to its limit, and the test would then
        // compare at the wrong place.
        QVERIFY2(neutral >= s->minimum() && neutral <= s->maximum(),
                 qPrintable(QStringLiteral("neutral %1 outside %2..%3").arg(neutral).arg(s->minimum()).arg(s->maximum())));
        // Where the panel starts at the photo's neutral value, a double click on the handle goes there too.
        if (auto *own = qobject_cast<Slider *>(s); own && own->hasDefaultValue() && s->value() == neutral && away == QLatin1String("photo"))
            QCOMPARE(own->defaultValue(), neutral);
        Document *doc = Engine::instance()->currentDocument();
        // Panels may start a slider elsewhere, the toning opacity for example, so it is brought to
        // its neutral value before anything is recorded.
        if (s->value() != neutral)
            dragTo(s, neutral);
        // Recorded after the first step and at the neutral value: this is the state that a "tool"
        // row has to find again in the end.
        const Preset atNeutral = doc->preset;
        const QImage shown = m_frame->shownImage();

        // The edits as compared: a "frame" row leaves the crop frame where the turn fitted it.
        const auto edits = [&] {
            // The comparison is made on a copy, so the document's crop frame is not touched. Only
            // the rectangle is taken over from the earlier record; the angle and the rest still
            // count.
            Preset now = doc->preset;
            if (away == QLatin1String("frame"))
                now.cropPreset.rect = atNeutral.cropPreset.rect;
            return now;
        };
        // A third of the range, upwards when it fits. From -100 to 100 a neutral 0 moves to 66; at
        // a neutral 255 of 0 to 255 the step of 85 would overshoot, so it goes down to 170.
        const int span = qMax(1, (s->maximum() - s->minimum()) / 3);
        dragTo(s, neutral + span <= s->maximum() ? neutral + span : neutral - span);
        // "none" and "view" rows make no edit by their nature and are left out; the others may
        // need a moment until the edit arrives in the document.
        if (away != QLatin1String("none") && away != QLatin1String("view"))
            QTRY_VERIFY2_WITH_TIMEOUT(!edits().isEqual(atNeutral, false, false, false), "moved away, the edits stay the same", 3000);
        // The picture is compared as well as the edits, because a value could be stored and yet
        // not reach the renderer. "view" rows have only this check.
        const QImage moved = m_frame->shownImage();
        if (away != QLatin1String("none"))
            QVERIFY2(moved != shown, "moved away, the photo stays the same");
        dragTo(s, neutral);
        QCOMPARE(s->value(), neutral);
        QTRY_VERIFY2_WITH_TIMEOUT(edits().isEqual(atNeutral, false, false, false), "back at its neutral value, the edits differ", 3000);
        // A turned crop keeps the smaller frame it was fitted to, so the picture cannot equal the
        // earlier one and the test ends with the edits.
        if (away == QLatin1String("frame"))
            return;
        const QImage back = m_frame->shownImage();
        // A "photo" row has to return to the picture taken when the photo was opened, which is
        // stricter than the "tool" case, where the picture at the tool's own defaults is enough.
        const QImage &expected = away == QLatin1String("photo") ? m_opened : shown;
        // The pictures must be identical to the pixel. The mean difference goes into the message,
        // to tell a rounding error from an edit that stayed.
        QVERIFY2(back == expected, qPrintable(QStringLiteral("at its neutral value, the photo differs by %1")
                                                  .arg(ToolFrameHarness::difference(back, expected))));
    }

    // The slider table leaves out no slider a user sees; with TESSALY_LIST_SLIDERS set, each
    // is listed with its value at entry.
    void everySliderIsInTheTable()
    {
        // The counterpart of the slider rows: starts from the sliders on screen and asks for a row
        // with the same state and name. A row for a slider no longer shown is caught by the row's
        // own test instead.
        ensureFrame();
        const bool listing = qEnvironmentVariableIsSet("TESSALY_LIST_SLIDERS");
        QStringList missing;
        for (const QString &state : sliderStates()) {
            enter(state);
            for (const Control &c : sliders()) {
                if (std::none_of(std::begin(sliderRows), std::end(sliderRows), [&](const SliderRow &r) {
                        return state == QLatin1String(r.state) && c.name == QLatin1String(r.slider);
                    }))
                    missing << state + QStringLiteral(": ") + c.name;
                if (listing) {
                    auto *s = qobject_cast<QAbstractSlider *>(c.widget.data());
                    auto *own = qobject_cast<Slider *>(s);
                    // The question mark stands where the last columns of a row belong, since the
                    // effect of a slider cannot be read from its properties. Range and default
                    // follow as a remark to help fill in the row.
                    std::printf("SLIDER {\"%s\", \"%s\", %d, \"?\"}, // %d..%d default %s enabled %d\n", qPrintable(state),
                                qPrintable(c.name), s->value(), s->minimum(), s->maximum(),
                                own && own->hasDefaultValue() ? qPrintable(QString::number(own->defaultValue())) : "none",
                                int(s->isEnabled()));
                    std::fflush(stdout);
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the table:\n") + missing.join(QLatin1Char('\n'))));
    }

    // A strength slider sliding in when its tool is left stays hidden: it never floats over the
    // next tool.
    void strengthSliderLeavesWithItsTool_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("Apply") << "LutWidget/completeButton";
        QTest::newRow("Cancel") << "LutWidget/cancelButton";
    }
    void strengthSliderLeavesWithItsTool()
    {
        QFETCH(QString, leave);
        ensureFrame();
        enter(QStringLiteral("lut"));
        // Choosing a table brings the strength slider sliding in. The tool is left by the next
        // line without a pause, so the slide can still be under way.
        QVERIFY(changeFirst(QStringLiteral("lut"), QStringLiteral("list1")));
        QVERIFY(changeFirst(QStringLiteral("lut"), leave));
        // Another tool is opened at once, which is where a slider left behind would be seen
        // floating.
        emit Engine::instance()->modeClipartActivate();
        QTest::qWait(600); // longer than any slide
        // Every strength popup of the window is checked, since each tool that has one owns its
        // own.
        for (EffectsSlider *popup : m_frame->window()->findChildren<EffectsSlider *>())
            QVERIFY2(!popup->isVisible(), "a strength slider floats over the next tool");
    }

    // The effects catalogue opened on another photo shows previews of that photo, not of the
    // photo it was last opened on.
    void catalogueShowsTheOpenedPhoto()
    {
        closeTableWindow();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        EffectsWidget *panel = window->effectsWidget;
        QImage first(480, 320, QImage::Format_RGB888), second(480, 320, QImage::Format_RGB888);
        // Apart in lightness too: the first effect is a black-and-white one.
        first.fill(QColor(150, 40, 20));
        second.fill(QColor(40, 90, 210));
        QList<QImage> previews;
        // Both photos go through the same window and panel, so previews kept from the first visit
        // would still be there on the second.
        for (const QImage &photo : {first, second}) {
            QVERIFY(frame.openPhoto(photo));
            window->form()->modePanel->clickEffectsButton();
            QCOMPARE(Engine::instance()->mode(), 8);
            QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
            // The first effect of the first category is enough; its preview is copied before the
            // tool is left and the next photo is opened.
            previews << panel->entries().first().first().preview;
            panel->form().cancelButton->click();
        }
        QVERIFY(!previews[0].isNull());
        // The same effect was applied to two plainly different photos, so nearly equal previews
        // would mean that the second visit showed the first photo.
        QVERIFY2(ToolFrameHarness::difference(previews[0], previews[1]) > 5,
                 qPrintable(QString::number(ToolFrameHarness::difference(previews[0], previews[1]))));
    }

    // A label on a photo reopened in a new session: a double click on it on the CPU view opens
    // the text tool with the label picked, before the text tool was ever opened.
    void doubleClickOnLabelOpensTheTextTool()
    {
        closeTableWindow();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        // The test is about the CPU view, so it makes sure that no graphics view is in use before
        // it clicks.
        QVERIFY(!engine->glWidget() || !Engine::useGpu());
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        // The label is put into the edits directly, without the text tool, because the point is
        // that the tool has not been opened in this window before.
        LabelPreset label;
        label.text = QStringLiteral("Hello");
        label.size = 60;
        label.pos = QPointF(320, 240);
        doc->preset.labelPresets.append(label);
        // The engine is told of the change by hand, since no panel did it, and the picture is then
        // fetched so that the label has been rendered before it is clicked.
        engine->moved(true);
        frame.shownImage();
        QWidget *view = window->activeView();
        QVERIFY(view == window->activeView());
        // The label's position is in the photo's pixels. It is converted to the view's, which
        // depend on zoom and placement.
        const QPoint at = ToolFrameHarness::widgetPoint(doc, label.pos, view);
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(engine->mode(), 11);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(PanelRow::Label));
        QVERIFY(engine->label()->selected());
    }

    // The effects catalogue's strength slider keeps its place under the view when the window
    // is resized, as the LUT tool's does.
    void effectsStrengthFollowsTheWindowSize()
    {
        closeTableWindow();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        window->form()->modePanel->clickEffectsButton();
        QCOMPARE(Engine::instance()->mode(), 8);
        EffectsWidget *panel = window->effectsWidget;
        // The loader's thread is waited for, and then the event loop as well, because the entries
        // reach the panel through events after the thread is done.
        Engine::instance()->effectsLoader->wait();
        QTRY_VERIFY_WITH_TIMEOUT(!panel->entries().isEmpty(), 60000);
        auto *list = panel->form().listWidget;
        QTRY_VERIFY(list->count() > 0);
        list->setCurrentItem(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
        QTRY_VERIFY(panel->strengthSlider()->isVisible());
        // The expected top edge is 71 px plus the slider's own height above the bottom of the
        // view, less the file strip when that is shown. With a height of 800, a slider of 40 and
        // no strip it is 800 - 71 - 40 = 689.
        const auto placedAt = [window, panel] {
            QWidget *slider = panel->strengthSlider();
            int strip = window->form()->previewWidget->isVisible() ? window->form()->previewWidget->height() : 0;
            return slider->parentWidget()->height() - 71 - slider->height() - strip;
        };
        QCOMPARE(panel->strengthSlider()->y(), placedAt());
        window->resize(1200, 860);
        // The new size arrives through events, so it is waited for. The expected place is then
        // worked out again from the new height, and an unmoved slider would differ from it.
        QTRY_COMPARE(window->height(), 860);
        QCoreApplication::processEvents();
        QCOMPARE(panel->strengthSlider()->y(), placedAt());
        panel->form().cancelButton->click();
    }

    // A search entry naming an effects category shows that category's effects, whichever
    // category the catalogue showed before.
    void searchShowsTheNamedEffects_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("category");
        QTest::newRow("vintage") << "vintage" << "Vintage effects" << "Vintage";
        QTest::newRow("black and white") << "black and white eff" << "Black and white effects" << "Black and white";
    }
    void searchShowsTheNamedEffects()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QFETCH(QString, category);
        closeTableWindow();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        window->form()->modePanel->clickEffectsButton();
        EffectsWidget *panel = window->effectsWidget;
        Engine::instance()->effectsLoader->wait();
        QTRY_VERIFY_WITH_TIMEOUT(!panel->entries().isEmpty(), 60000);
        QVERIFY(panel->entries().contains(category));
        // Another category chosen by hand, then the tool left.
        QComboBox *box = panel->categoryBox();
        // Picks a category that is surely not the one searched for: the last if the wanted one is
        // first in the box, otherwise the first. The line below confirms it, so the search has
        // something to switch.
        const int other = box->findText(EffectsWidget::translateName(category)) == 0 ? box->count() - 1 : 0;
        box->setCurrentIndex(other);
        QVERIFY(box->currentText() != EffectsWidget::translateName(category));
        // The tool is left before searching, so the search has to open it as well as choose the
        // category. The answer must be true, meaning that nothing held the tool open.
        QVERIFY(window->closeCurrMode(false));

        ToolFrameHarness::chooseBySearch(window, typed, entry);
        QCOMPARE(Engine::instance()->mode(), 8);
        QCOMPARE(box->currentText(), EffectsWidget::translateName(category));
        // The box could show the right name over an old list, so the number of effects listed is
        // compared with the category's too. The list may be filled with a delay.
        QTRY_COMPARE(panel->form().listWidget->count(), panel->entries().value(category).size());
        panel->form().cancelButton->click();
    }

    // "Add your sticker" and "Choose from file" refuse a picture over the pixel bound before
    // decoding it, and an unreadable one, with a warning; nothing is added.
    void oversizedPicturesAreRefused_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("file");
        QTest::newRow("sticker, 16400 x 16400") << "sticker" << "huge.png";
        QTest::newRow("sticker, not a picture") << "sticker" << "broken.png";
        QTest::newRow("picture, 16400 x 16400") << "picture" << "huge.png";
        QTest::newRow("picture, not a picture") << "picture" << "broken.png";
    }
    void oversizedPicturesAreRefused()
    {
        QFETCH(QString, route);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // The huge picture has 268,960,000 pixels but compresses to a small file, as all of them
        // are black. The broken one has the right ending and no image data, so it has to fail on
        // its content.
        QVERIFY(writeFile(path, file == QLatin1String("huge.png") ? hugePng(16400, 16400) : QByteArray("not a picture")));
        closeTableWindow();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        QStringList warnings;
        // The texts are collected, where Seams would only count them, because the message has to
        // name the file.
        MainWindow::setWarningRunner([&](QWidget *, const QString &, const QString &text) { warnings << text; });
        if (route == QLatin1String("sticker")) {
            auto *panel = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
            window->form()->modePanel->clickDecorButton();
            QCOMPARE(engine->mode(), 11);
            QTest::mouseClick(panel->form().addStickerButton, Qt::LeftButton);
            auto *stickers = panel->form().previewStickerWidget;
            // The stickers are loaded step by step. Counting too early would let a late arrival
            // pass for an added sticker.
            QTRY_VERIFY(stickers->count() >= 20);
            const int count = stickers->count();
            // The folder of the user's own stickers is listed before and after, since a refused
            // picture must not leave a copy there.
            const QStringList mine = QDir(LabelWidget::myStickersFolder()).entryList(QDir::Files);
            LabelWidget::setImageChooser([path](QWidget *) { return path; });
            QVERIFY(panel->form().addSticker->isVisible());
            QTest::mouseClick(panel->form().addSticker, Qt::LeftButton);
            // The chooser is taken away right after the click that needed it, before the checks,
            // so a failing check cannot leave it in place.
            LabelWidget::setImageChooser(nullptr);
            QCOMPARE(stickers->count(), count);
            QCOMPARE(QDir(LabelWidget::myStickersFolder()).entryList(QDir::Files), mine);
            QVERIFY(doc->preset.labelPresets.isEmpty());
        } else {
            ToolFrameHarness::chooseBySearch(window, QStringLiteral("Insert pic"), QStringLiteral("Insert"));
            QCOMPARE(engine->mode(), 24);
            auto *panel = qobject_cast<ClipartWidget *>(window->toolPanel(PanelRow::Clipart));
            // The open dialog's answer is the refused file, and the runner is removed as soon as
            // the button's click has returned.
            MainWindow::setOpenDialogRunner([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
            panel->form().loadButton->click();
            MainWindow::setOpenDialogRunner(nullptr);
            QVERIFY(doc->preset.clipartPresets.isEmpty());
            // No layer may be added, and none selected; -1 is the value without a selection.
            QCOMPARE(engine->clipart()->selection(), -1);
        }
        MainWindow::setWarningRunner(nullptr);
        // One warning for one refusal: neither silence nor a second message from a later attempt
        // to decode the file.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(path), qPrintable(warnings[0]));
    }

    // The splash reports every step of the main window's construction, 5 to 100, with no jump.
    void splashReportsEveryStep()
    {
        Splash splash;
        QList<int> steps;
        // The bar signals only when its value changes, so a step reported twice would appear once,
        // while a missing, extra or misplaced value changes the list.
        connect(splash.progressBar(), &QProgressBar::valueChanged, this, [&steps](int v) { steps << v; });
        {
            // Building the window is the whole test; it is destroyed at the end of the block and
            // the steps are compared afterwards.
            MainWindow window;
        }
        const QList<int> expected{5, 10, 15, 20, 30, 31, 32, 33, 34, 35, 40, 50, 60, 65, 70, 80, 85, 90, 93, 95, 97, 100};
        QCOMPARE(steps, expected);
    }

    // The about box shows all four feature lines whole, in every language.
    void aboutBoxShowsEveryFeature_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *code : {"en", "de", "fr", "it"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void aboutBoxShowsEveryFeature()
    {
        QFETCH(QString, language);
        // The language is written to the settings and the translators are loaded again before the
        // dialog exists, because its texts are set while it is built.
        QSettings().setValue(QStringLiteral("lang"), language);
        Engine::instance()->loadTranslators();
        AboutDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<QLabel *>(QStringLiteral("label_5"));
        QVERIFY(list);
        const char *features[] = {"Remove cracks, stains, scratches, kinks and other defects",
                                  "Make a black and white photo color in a couple of mouse clicks",
                                  "Fix distorted colors in any photos", "Add captions with captions and stylish effects"};
        // Each English text is put through the same translation as the dialog's own and escaped,
        // as the label holds HTML; an apostrophe or a sign in a translation would otherwise not be
        // found.
        for (const char *feature : features)
            QVERIFY(list->text().contains(QCoreApplication::translate("AboutDialog", feature).toHtmlEscaped()));
        // The text as laid out at the label's width needs no more than the label's height.
        QTextDocument laidOut;
        // The document is given the label's font, text and width and no margin, so that it breaks
        // the lines as the label does. Its height is then what the text needs, and anything above
        // the label's height would be cut off.
        laidOut.setDefaultFont(list->font());
        laidOut.setHtml(list->text());
        laidOut.setDocumentMargin(0);
        laidOut.setTextWidth(list->contentsRect().width());
        QVERIFY2(laidOut.size().height() <= list->contentsRect().height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(laidOut.size().height()).arg(list->contentsRect().height())));
        // Wrapping cannot narrow a single long word. An ideal width beyond the label's would mean
        // that such a word sticks out at the side.
        QVERIFY2(laidOut.idealWidth() <= list->contentsRect().width(), qPrintable(QString::number(laidOut.idealWidth())));
        // And the label lies inside the dialog, above the links.
        QVERIFY(dialog.rect().contains(list->geometry()));
        QVERIFY(list->geometry().bottom() < dialog.findChild<QWidget *>(QStringLiteral("siteLabel"))->geometry().top());
        // The language is taken back and the translators are loaded once more, since the later
        // tests look up controls by English texts.
        QSettings().remove(QStringLiteral("lang"));
        Engine::instance()->loadTranslators();
    }

    // Rotate, close, open, save, print, reset and return-to-original each leave the open tool first:
    // afterwards no tool is open (its Cancel cannot be pressed) and the tool's change is applied, not
    // half baked under a tool that still shows it as undoable.
    void documentCommandsLeaveTheOpenTool_data()
    {
        // Rotating, saving and printing keep both photo and change; closing and opening another
        // photo keep neither; the two resets keep the photo and drop the change. The names are
        // object names of menu entries, except resetButton, which is a button of the view bar.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("keepsPhoto");   // the photo stays the current document
        QTest::addColumn<bool>("keepsChange");  // the tool's change is in the photo's edits afterwards
        QTest::newRow("Tools > Rotate 90° right") << "action90ToTheRight" << true << true;
        QTest::newRow("Tools > Rotate 90° left") << "action90ToTheLeft" << true << true;
        QTest::newRow("Tools > Rotate 180°") << "action180ToTheRight" << true << true;
        QTest::newRow("context Rotate 90° right") << "contextRotateRight" << true << true;
        QTest::newRow("File > Close current image") << "actionClose_current_image" << false << false;
        QTest::newRow("context Close") << "contextClose" << false << false;
        QTest::newRow("File > Open photo") << "actionOpen" << false << false;
        QTest::newRow("File > Save as") << "actionSave_as" << true << true;
        QTest::newRow("context Save") << "contextSave" << true << true;
        QTest::newRow("File > Print") << "actionPrint" << true << true;
        QTest::newRow("context Print") << "contextPrint" << true << true;
        QTest::newRow("view bar Reset") << "resetButton" << true << false;
        QTest::newRow("Edit > Return to original") << "actionReturn_to_original" << true << false;
    }
    void documentCommandsLeaveTheOpenTool()
    {
        QFETCH(QString, command);
        QFETCH(bool, keepsPhoto);
        QFETCH(bool, keepsChange);
        closeTableWindow();
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *ui = window->form();
        Engine *engine = Engine::instance();
        QTemporaryDir dir;
        // A second set of answers for this window; it is declared after the frame and so is taken
        // down before the window closes.
        Seams seams;
        const QString other = dir.filePath(QStringLiteral("other.png"));
        QImage otherImage(320, 200, QImage::Format_RGB888);
        otherImage.fill(QColor(90, 120, 40));
        QVERIFY(otherImage.save(other));
        // Open returns a second, smaller photo, so that a new path shows that the first one was
        // left. Saving goes to a new file in the temporary folder and leaves the opened photo's
        // file as it was.
        seams.openAnswer = other;
        seams.saveAnswer = dir.filePath(QStringLiteral("saved.jpg"));

        QVERIFY(frame.openPhoto(QSize(640, 400)));
        // Opening the photo has replaced the question runner, so the answers are put back before
        // any command can ask.
        seams.answerQuestions();
        Document *doc = frame.document();
        const QString photo = doc->path;
        ui->actionVignetting->trigger();
        QCOMPARE(engine->mode(), 5);
        ToolPanel *tool = window->toolPanel(PanelRow::Vignetting);
        QCOMPARE(window->controlLayout->currentWidget(), tool);
        // A copy from before the change. The resets have to bring the amount back to exactly this
        // value.
        const Preset atEntry = doc->preset;
        QVERIFY(moveFirstSlider(tool));
        // The moved value is read back and not assumed, because the distance depends on the
        // slider's range.
        const int changed = doc->preset.vignettingPreset.amount;
        QVERIFY(changed != atEntry.vignettingPreset.amount);

        // The names of the rotating commands come in two forms, action90ToTheRight and
        // contextRotateRight, and either word marks them.
        const bool rotates = command.contains(QLatin1String("Rotate")) || command.contains(QLatin1String("ToThe"));
        QAction *action = window->findChild<QAction *>(command);
        if (action) {
            action->setEnabled(true); // the command is what is tried, not its menu state
            action->trigger();
        } else {
            // Not an action, so it has to be a button of the view bar. It is not forced on: the
            // tool's change alone must have made it pressable.
            auto *button = ui->viewControlPanel->findChild<QPushButton *>(command);
            QVERIFY2(button, qPrintable(command));
            QVERIFY(button->isEnabled());
            button->click();
        }
        QCoreApplication::processEvents();

        // No tool is open any more: the vignetting panel (and its Cancel) is gone from the tool area.
        QVERIFY2(engine->mode() != 5, qPrintable(QString::number(engine->mode())));
        QVERIFY(window->controlLayout->currentWidget() != tool);
        Document *now = engine->currentDocument();
        if (keepsPhoto) {
            QVERIFY(now);
            QCOMPARE(now->path, photo);
            if (rotates) {
                // The tool's darkened corners are baked into the turned photo.
                const int angle = command.contains(QLatin1String("180")) ? 180 : command.contains(QLatin1String("Left")) ? -90 : 90;
                // The reference is the photo as stored on disk, turned by the same angle and
                // without any edit. Both images are brought to one format so that their pixels can
                // be compared.
                const QImage turned = QImage(photo).transformed(QTransform().rotate(angle)).convertToFormat(QImage::Format_RGB888);
                const QImage baked = now->preset.mainImg.convertToFormat(QImage::Format_RGB888);
                QCOMPARE(baked.size(), turned.size());
                // A point close to the corner, where the vignetting is strongest, must be more
                // than 10 grey levels darker than in the turned original. The margin is wider than
                // small differences from rendering.
                QVERIFY2(qGray(baked.pixel(2, 2)) + 10 < qGray(turned.pixel(2, 2)),
                         qPrintable(QStringLiteral("%1 %2").arg(qGray(baked.pixel(2, 2))).arg(qGray(turned.pixel(2, 2)))));
                // Once the darkening is part of the pixels the amount has to be 0 again, or it
                // would be applied a second time.
                QCOMPARE(now->preset.vignettingPreset.amount, 0);
            } else if (keepsChange)
                QCOMPARE(now->preset.vignettingPreset.amount, changed);
            else
                QCOMPARE(now->preset.vignettingPreset.amount, atEntry.vignettingPreset.amount);
        } else {
            // After closing there may be no document at all; after opening another one, its path
            // has to differ.
            QVERIFY(!now || now->path != photo);
        }
        if (rotates) {
            // The photo was turned once, with the tool's change baked into it.
            const QSize turned = command.contains(QLatin1String("180")) ? QSize(640, 400) : QSize(400, 640);
            // A quarter turn swaps the sides, 640 x 400 to 400 x 640, and a half turn keeps them.
            // A quarter turn applied twice would show here as an unswapped size.
            QCOMPARE(now->preset.mainImg.size(), turned);
        }
    }
};

QTEST_MAIN(TestControlsActEndToEnd)
#include "tst_controlsacte2e.moc"
