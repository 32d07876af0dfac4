// The main menu: its connections, the help pages and learning articles, the
// interface language, the file strip, the colourisation quality and "Return to original".
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/panels/effects/effectswidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "core/logging.h"
#include "gui/widgets/buttonstyles.h"
#include "gui/panels/improvements/colorizerenderfactor.h"
#include "gui/shell/learningarticles.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/preview.h"
#include "gui/shell/urlopener.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/dialogs/yesnodialog.h"
#include "platform/apppaths.h"
#include "services/appservices.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

namespace {
// These are the names of stored settings: renaming one makes the program forget the user's earlier
// choice.
const QString LangKey = QStringLiteral("lang");
const QString PreviewVisibleKey = QStringLiteral("previewWidgetVisible");
const QString ColorizeQualityKey = QStringLiteral("ColorizeQuality");
constexpr int MenuPixelSize = 12;

// While this is empty the system locale is used; a source set here replaces it for
// englishEntryCode's input.
MainWindow::LocaleNameSource g_localeNameSource;

QString systemLocaleName()
{
    return g_localeNameSource ? g_localeNameSource() : QLocale::system().name();
}

// The quality is what goes into the settings, the factor what colorizeRenderFactor receives. A
// row's index is its quality minus one, which restoreRenderFactor relies on: quality 2 is row 1,
// with factor 33.
struct QualityEntry
{
    int quality;
    int factor;
};
// Maximum, Optimum, Normal, Low (for slow system).
constexpr QualityEntry QualityTable[] = {{1, 37}, {2, 33}, {3, 29}, {4, 23}};
}

void MainWindow::setLocaleNameSource(LocaleNameSource source)
{
    g_localeNameSource = std::move(source);
}

// An empty path gives the site address with a closing slash. The whole address is the translation
// key, so a translation can point to another page, and an address without one comes back
// unchanged. A change to the site address or a path therefore needs the translations' keys changed
// too.
QString MainWindow::helpPageAddress(const QString &path)
{
    const QString address = AppPaths::siteAddress() + QLatin1Char('/') + path;
    return QCoreApplication::translate("MainWindow", address.toUtf8().constData());
}

bool MainWindow::openWebAddress(const QString &address)
{
    // Addresses come from data files and translations: UrlOpener lets only https through.
    return UrlOpener::open(QUrl(address, QUrl::StrictMode));
}

// Meant to run once, after the form is built: another call would connect every command a second
// time.
void MainWindow::initMainMenu()
{
    menuBar()->setStyle(CenterBtnStyle::instance());
    ui->actionExit->setShortcut(QKeySequence(Qt::ALT + Qt::Key_F4));

    Engine *engine = Engine::instance();
    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->menuEdit, &QMenu::aboutToShow, this, &MainWindow::checkPasteAction);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::checkPasteAction);
    checkPasteAction();
    connect(ui->actionPaste, &QAction::triggered, this, &MainWindow::pasteAction);
    connect(ui->actionCopy, &QAction::triggered, this, &MainWindow::copyAction);
    // "Open photo" is connected by the constructor.

    updateLanguageChecks();
    connect(ui->actionEnglish, &QAction::triggered, this, &MainWindow::chooseEnglish);
    connect(ui->actionFrancais, &QAction::triggered, this, &MainWindow::chooseFrench);
    connect(ui->actionItalian, &QAction::triggered, this, &MainWindow::chooseItalian);
    connect(ui->actionDeutsch, &QAction::triggered, this, &MainWindow::chooseGerman);

    auto *qualityGroup = new QActionGroup(this);
    qualityGroup->setObjectName(QStringLiteral("colorizeQualityGroup"));
    // Checking one entry unchecks the others, so setRenderFactor finds at most one checked.
    qualityGroup->setExclusive(true);
    for (QAction *action : {ui->actionMaximum, ui->actionOptimum, ui->actionNormal, ui->actionLowForSlowSystem}) {
        qualityGroup->addAction(action);
        connect(action, &QAction::triggered, this, &MainWindow::setRenderFactor);
    }

    // The lambda supplies the scale argument; the engine as context object ends the connection
    // when the engine is destroyed.
    connect(ui->actionFit_in_view, &QAction::triggered, engine, [engine] { engine->fitInView(0.99f); });
    connect(ui->action100, &QAction::triggered, engine, &Engine::view100);
    connect(ui->actionZoom_in, &QAction::triggered, engine, &Engine::zoomIn);
    connect(ui->actionZoom_out, &QAction::triggered, engine, &Engine::zoomOut);
    connect(ui->actionUndo, &QAction::triggered, engine, &Engine::undo);
    connect(ui->actionRedo, &QAction::triggered, engine, &Engine::redo);
    connect(ui->actionReturn_to_original, &QAction::triggered, this, &MainWindow::reset);

    // setChecked does not emit triggered, so showing the stored preference does not run
    // setGpuPreference.
    ui->actionUse_GPU->setChecked(AppPreferences::instance().useGpu);
    connect(ui->actionUse_GPU, &QAction::triggered, this, &MainWindow::setGpuPreference);

    // The empty path for the website entry leads to the site's root through helpPageAddress.
    const QList<QPair<QAction *, QString>> pages{
        {ui->actionOnline_tutorial, QStringLiteral("tutorial.php?utm_source=help&utm_medium=tutorial")},
        {ui->actionSamples, QStringLiteral("photo-editing-examples.php")},
        {ui->actionWebsite, QString()},
        {ui->actionYouTube_tutorials, QStringLiteral("add-youtube.php")},
        {ui->actionSuggest_a_new_feature, QStringLiteral("add-new-feature.php")}};
    for (const auto &page : pages) {
        // Copied so that the lambda owns its path; the list is gone once this method returns.
        const QString path = page.second;
        connect(page.first, &QAction::triggered, this, [path] { openWebAddress(helpPageAddress(path)); });
    }
    connect(ui->actionSupport, &QAction::triggered, this,
            [] { openWebAddress(AppServices::instance()->supportUrl()); });

    // Commands whose windows this editor does not have yet stay greyed; the tools'
    // entries follow their panels (applyToolAvailability).
    for (QAction *action : {ui->actionPreferencese, ui->actionSet_as_wallpaper, ui->actionBeginTutorial})
        action->setEnabled(false);
    connect(ui->actionCheck_update, &QAction::triggered, this, [this] { AppServices::instance()->checkUpdates(this); });
    connect(ui->actionAboute, &QAction::triggered, this, [this] { AppServices::instance()->showAbout(this); });

    applyCommandAvailability();
    // The articles come before the fonts because setMenuFonts only reaches widgets that exist when
    // it runs. If the articles cannot be loaded, the fonts are left as they are.
    if (!fillLearningArticles())
        return;
    setMenuFonts();
}

bool MainWindow::fillLearningArticles()
{
    QMenu *menu = ui->menuLearning_Articles;
    // Clearing deletes the actions the menu owns, and their connections with them, so a refill
    // leaves no duplicates. It comes before the load, so a failed load leaves the menu empty.
    menu->clear();
    QVector<LearningArticle> entries;
    if (!LearningArticles::load(Engine::languageCode(), entries))
        return false;
    for (const LearningArticle &entry : entries) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.title);
        const QString icon = LearningArticles::iconPath(entry.icon);
        if (!icon.isEmpty())
            action->setIcon(QIcon(icon));
        // The lambda captures the finished address by value, since the entries vanish at the end
        // of this method.
        const QString address = entry.address + QLatin1String(LearningArticles::Query);
        connect(action, &QAction::triggered, this, [address] { openWebAddress(address); });
    }
    // Hides the entry in the parent menu when there is nothing to choose. Qt does not count
    // separators, so a list of separators alone is hidden too.
    menu->menuAction()->setVisible(!menu->isEmpty());
    return true;
}

void MainWindow::setMenuFonts()
{
    QFont barFont = menuBar()->font();
    barFont.setPixelSize(MenuPixelSize);
    menuBar()->setFont(barFont);
    // findChildren searches all levels. Changing a copy of each child's own font keeps its family
    // and weight and replaces only the size.
    for (QWidget *child : menuBar()->findChildren<QWidget *>()) {
        QFont font = child->font();
        font.setPixelSize(MenuPixelSize);
        child->setFont(font);
    }
}

// ---- clipboard ----

void MainWindow::checkPasteAction()
{
    // Also followed between menu openings: the shortcuts act only while the entries are enabled.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The clipboard can return no data at all, hence the null test before hasImage.
    ui->actionPaste->setEnabled(data && data->hasImage());
    ui->actionCopy->setEnabled(Engine::instance()->currentDocument() != nullptr);
}

void MainWindow::pasteAction()
{
    Engine::instance()->openImageFromClipboard();
}

void MainWindow::copyAction()
{
    Engine::instance()->copyImageToClipboard();
}

// ---- return to original ----

void MainWindow::reset()
{
    YesNoDialog dialog(this);
    dialog.setModal(true);
    dialog.setWindowTitle(windowTitle());
    dialog.setText(tr("Reset all changes?"));
    dialog.exec();
    // The dialog's answer decides, not the result of exec: zero or less leaves the document
    // untouched.
    if (dialog.answer <= 0)
        return;
    Engine *engine = Engine::instance();
    // Fetched after the dialog, because its event loop may have let the current document change or
    // close.
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The renderer has to finish before the preset it may be reading is reset.
    engine->waitRenderer();
    // Every edit goes back to the state at opening.
    closeCurrMode(false);
    resetPreset();
    // Written after resetPreset, so the preset carries the mode the engine is really in and not
    // the reset value.
    doc->preset.mode = engine->mode();
    engine->resetDocument();
    hideAutoImprove();
    // A tool still open keeps the return on its Cancel, as a step of its own.
    if (engine->mode() == 8 || engine->mode() == 11) {
        // The step is added before restartOpenTool, which takes the new history position as the
        // tool's starting point.
        engine->addToHistory();
        restartOpenTool();
    }
    checkResetButton();
}

// ---- interface language ----

void MainWindow::updateLanguageChecks()
{
    // All six marks are cleared first, so exactly one remains whatever was checked before.
    for (QAction *action : {ui->actionEnglish, ui->actionFrancais, ui->actionItalian, ui->actionDeutsch,
                            ui->actionPolish, ui->actionSpanish})
        action->setChecked(false);
    const QString code = Engine::languageCode();
    // Only the start of the code is compared, ignoring case: "de_AT" marks Deutsch. A code such as
    // "pt" matches no prefix below and marks English, the entry through which chooseEnglish can
    // store it.
    auto is = [&code](const char *prefix) { return code.startsWith(QLatin1String(prefix), Qt::CaseInsensitive); };
    if (is("en"))
        ui->actionEnglish->setChecked(true);
    else if (is("fr"))
        ui->actionFrancais->setChecked(true);
    else if (is("it"))
        ui->actionItalian->setChecked(true);
    else if (is("de"))
        ui->actionDeutsch->setChecked(true);
    else
        ui->actionEnglish->setChecked(true);
}

// The English entry gives the system's language when it is one of these six, otherwise English.
// "pt_BR" is lowered to "pt_br" and yields "pt"; "sv_SE" matches none and yields "en".
QString MainWindow::englishEntryCode(const QString &localeName)
{
    const QString name = localeName.toLower();
    for (const char *code : {"pt", "nl", "cs", "tr", "es", "pl"})
        if (name.startsWith(QLatin1String(code)))
            return QLatin1String(code);
    return QStringLiteral("en");
}

void MainWindow::storeLanguage(const QString &code)
{
    // Saved before the message is shown, so the choice is kept however the dialog is closed.
    QSettings().setValue(LangKey, code);
    YesNoDialog dialog(this);
    dialog.setModal(true);
    dialog.setOkOnly();
    dialog.setWindowTitle(windowTitle());
    dialog.setText(tr("Interface language changed. Restart the software to apply changes."));
    dialog.exec();
    // The click has already changed the mark of a checkable entry, so the marks are set again from
    // the engine's language code.
    updateLanguageChecks();
}

// Only this entry depends on the system locale; the other three store a fixed code.
void MainWindow::chooseEnglish() { storeLanguage(englishEntryCode(systemLocaleName())); }
void MainWindow::chooseFrench() { storeLanguage(QStringLiteral("fr")); }
void MainWindow::chooseItalian() { storeLanguage(QStringLiteral("it")); }
void MainWindow::chooseGerman() { storeLanguage(QStringLiteral("de")); }

// ---- file strip ----

void MainWindow::setPreviewVisible(bool visible)
{
    ui->previewWidget->setVisible(visible);
    QSettings().setValue(PreviewVisibleKey, visible);
    // The LUT panel may not exist. Its slider is placed again only after the strip has been shown
    // or hidden.
    if (lutWidget)
        lutWidget->updateSliderPosition();
}

void MainWindow::fileButtonPressed(bool checked)
{
    setPreviewVisible(checked);
}

void MainWindow::openImageFromPreviewPanel(const QString &path)
{
    const Document *doc = Engine::instance()->currentDocument();
    // The photo already open is not loaded again. The paths are compared as plain strings, so two
    // spellings of one file count as different. Without a document nothing is opened.
    if (doc && doc->path != path)
        openImageAction(path, false);
}

void MainWindow::fileLeftButtonPressed()
{
    // The strip moves first; the buttons are then read from the new position, so they go grey at
    // either end.
    ui->previewWidget->setBackCurrentItem();
    updateFileButtons();
}

void MainWindow::fileRightButtonPressed()
{
    ui->previewWidget->setNextCurrentItem();
    updateFileButtons();
}

void MainWindow::updateFileButtons()
{
    ui->viewControlPanel->setNextFileEnabled(ui->previewWidget->hasNext());
    ui->viewControlPanel->setPreviousFileEnabled(ui->previewWidget->hasPrevious());
}

// ---- colourisation quality ----

void MainWindow::setRenderFactor()
{
    // The order must match QualityTable, because one index serves both arrays.
    const QAction *entries[] = {ui->actionMaximum, ui->actionOptimum, ui->actionNormal, ui->actionLowForSlowSystem};
    for (int i = 0; i < 4; ++i) {
        if (!entries[i]->isChecked())
            continue;
        // With Normal checked, i is 2: quality 3 is stored and the factor becomes 29. If no entry
        // is checked, the setting and the factor keep their values.
        QSettings().setValue(ColorizeQualityKey, QualityTable[i].quality);
        colorizeRenderFactor = QualityTable[i].factor;
    }
}

void MainWindow::restoreRenderFactor()
{
    QAction *entries[] = {ui->actionMaximum, ui->actionOptimum, ui->actionNormal, ui->actionLowForSlowSystem};
    // With nothing stored the default 2 checks Optimum. Text that is not a number reads as 0 and,
    // like 7, fails the range test, so the entry already checked stays.
    const int quality = QSettings().value(ColorizeQualityKey, 2).toInt();
    if (quality >= 1 && quality <= 4)
        entries[quality - 1]->setChecked(true);
    // setChecked does not emit triggered, so the factor has to be set by this call.
    setRenderFactor();
}

// Makes the state after a reset the new starting point of the open tool; called by reset() once
// the history step exists.
void MainWindow::restartOpenTool()
{
    const Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    const int mode = Engine::instance()->mode();
    if (mode == 8 && effectsWidget) {
        // An effect chosen before is in the document now: its strength is no longer offered.
        effectsWidget->hideStrengthSlider();
        // The opened and the working preset both take the reset document, so neither still holds
        // edits from before the reset.
        effectsWidget->openedPreset = doc->preset;
        effectsWidget->effectPreset = doc->preset;
        effectsWidget->storeCurrentPreset();
        // Read after reset() has added its step, so the tool's history now starts at that step.
        effectsHistoryStart = doc->historyPos;
    } else if (mode == 11) {
        // The text tool only renews its panel's stored preset; unlike the effects tool, it sets no
        // history start here.
        if (ToolPanel *label = toolPanel(PanelRow::Label))
            label->storeCurrentPreset();
    }
}
