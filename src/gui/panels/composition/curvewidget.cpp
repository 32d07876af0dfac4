/*
 * Builds the curves panel and carries edits between the CurveView, the preset list and the current
 * document. A change in the view or in either list ends in innerValueChanged, which records the
 * curves in autoImprove.curveOld and emits valueChanged; readPreset is what copies the view's
 * curves into a Preset. In the other direction setPreset loads the view with signals blocked, so a
 * refresh from outside does not come back as an edit. The entries of presetsComboBox and m_presets
 * run in parallel, with "Custom..." at index 0. Without a current document the editing slots
 * return early.
 */
#include "gui/panels/composition/curvewidget.h"

#include "core/logging.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/naturalorder.h"
#include "gui/dialogs/enterstrdialog.h"
#include "gui/panels/composition/curveview.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/combobox.h"
#include "platform/apppaths.h"
#include "services/usagetracker.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSettings>

#include <algorithm>

namespace {
// The names of the shipped presets, shown in the interface language.
const char *const ShippedNames[] = {
    QT_TRANSLATE_NOOP("CurveWidget", "Increase contrast"), QT_TRANSLATE_NOOP("CurveWidget", "Decrease contrast"),
    QT_TRANSLATE_NOOP("CurveWidget", "Increase brightness"), QT_TRANSLATE_NOOP("CurveWidget", "Decrease brightness"),
    QT_TRANSLATE_NOOP("CurveWidget", "In blue tones"), QT_TRANSLATE_NOOP("CurveWidget", "Vanilla effect"),
    QT_TRANSLATE_NOOP("CurveWidget", "Separate toning"), QT_TRANSLATE_NOOP("CurveWidget", "Negative")};

const QString Folder = QStringLiteral("curvePresets");
const QString SettingKey = QStringLiteral("Preferences/curveAllChannel");

void logError(const QString &what, const QString &path, const QString &detail = QString())
{
    qDebug().noquote() << LogTag::Error << what << path << detail << LogTag::Plain;
}

// A folder that does not exist gives an empty list, so the user folder need not be there before
// the first save.
QStringList jsonFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

QPushButton *actionButton(QPushButton *button, const char *name, const QString &text, const char *icon)
{
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setIconSize(QSize(18, 18));
    button->setMinimumHeight(37);
    return button;
}
} // namespace

CurveWidget::CurveWidget(QWidget *parent)
    : ToolPanel(parent)
{
    (void)ShippedNames;
    setObjectName(QStringLiteral("CurveWidget"));
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setHorizontalSpacing(6);
    outer->setVerticalSpacing(0);
    header = new Header(this);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(33);
    outer->addWidget(header, 0, 0);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::StyledPanel);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget(scrollArea);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollArea->setWidget(contents);
    outer->addWidget(scrollArea, 1, 0);

    auto *grid = new QGridLayout(contents);
    grid->setSpacing(9);
    grid->setContentsMargins(9, 9, 9, 9);
    grid->addWidget(new QLabel(tr("Presets:"), contents), 1, 0);
    auto *presetRow = new QHBoxLayout;
    presetsComboBox = new ComboBox(contents);
    presetsComboBox->setObjectName(QStringLiteral("presetsComboBox"));
    presetsComboBox->setMinimumHeight(34);
    presetRow->addWidget(presetsComboBox, 1);
    addButton = new QPushButton(QStringLiteral("+"), contents);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setFixedSize(34, 34);
    presetRow->addWidget(addButton);
    grid->addLayout(presetRow, 1, 1);
    grid->addWidget(new QLabel(tr("Channel:"), contents), 2, 0);
    channelComboBox = new ComboBox(contents);
    channelComboBox->setObjectName(QStringLiteral("channelComboBox"));
    channelComboBox->setMinimumHeight(34);
    // The item order is the channel number passed to CurveView::setChannel. Filling the empty box
    // moves its index from -1 to 0, which goes unnoticed because the slots are connected further
    // down.
    channelComboBox->addItems({tr("RGB"), tr("Red"), tr("Green"), tr("Blue")});
    grid->addWidget(channelComboBox, 2, 1);
    auto *switchRow = new QHBoxLayout;
    allChannelCheckBox = new QCheckBox(tr("Show all channel"), contents);
    allChannelCheckBox->setObjectName(QStringLiteral("allChannelCheckBox"));
    // This state is also the fallback for the stored setting read at the end of the constructor.
    allChannelCheckBox->setChecked(true);
    switchRow->addWidget(allChannelCheckBox);
    switchRow->addStretch();
    resetButton = new ClickableLabel(tr("Reset all"), contents);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    resetButton->setMinimumHeight(28);
    resetButton->setAlignment(Qt::AlignCenter);
    switchRow->addWidget(resetButton);
    switchRow->addStretch();
    grid->addLayout(switchRow, 3, 0, 1, 2);
    auto *viewRow = new QHBoxLayout;
    viewRow->addStretch();
    curveView = new CurveView(contents);
    curveView->setObjectName(QStringLiteral("curveView"));
    curveView->setMinimumSize(240, 240);
    curveView->setMaximumSize(304, 304);
    viewRow->addWidget(curveView);
    viewRow->addStretch();
    grid->addLayout(viewRow, 4, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    completeButton = new AlterColorButton(contents);
    actionButton(completeButton, "completeButton", tr("Apply"), ":/styles/dark/resources/styles/dark/Done.png");
    cancelButton = actionButton(new QPushButton(contents), "cancelButton", tr("Cancel"),
                                ":/styles/dark/resources/styles/dark/Cancel.png");
    buttons->addWidget(completeButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);

    // The form's own slots come first, as the by-name connection would place them.
    connect(channelComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CurveWidget::on_channelComboBox_currentIndexChanged);
    connect(allChannelCheckBox, &QCheckBox::toggled, this, &CurveWidget::on_allChannelCheckBox_toggled);
    connect(addButton, &QPushButton::clicked, this, &CurveWidget::on_addButton_clicked);
    connect(presetsComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CurveWidget::on_presetsComboBox_currentIndexChanged);
    // Apply and the header's arrow below do the same thing.
    connect(completeButton, &QPushButton::clicked, this, &ToolPanel::apply);
    connect(cancelButton, &QPushButton::clicked, this, &CurveWidget::on_cancelButton_clicked);

    addButton->hide();
    connect(resetButton, &ClickableLabel::clicked, this, &CurveWidget::reset);
    setResetLink(resetButton);
    // Qt calls slots in the order they were connected, so this one runs once the view already
    // shows the chosen channel. Connecting it earlier would record the curves before the view had
    // been reloaded.
    connect(channelComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CurveWidget::innerValueChanged);
    connect(curveView, &CurveView::valueChanged, this, &CurveWidget::innerValueChanged);
    // Kept apart from valueChanged so that manualEdit runs for changes by hand only, and not when
    // a preset or a channel is chosen.
    connect(curveView, &CurveView::manualValueChanged, this, &CurveWidget::manualEdit);
    QFont font = addButton->font();
    font.setPixelSize(20);
    addButton->setFont(font);
    presetsComboBox->setItemDelegate(new ComboBoxPopupItemDelegate(presetsComboBox));
    channelComboBox->setItemDelegate(new ComboBoxPopupItemDelegate(channelComboBox));
    header->setTitle(tr("Curves"));
    connect(header, &Header::arrowButtonClicked, this, &ToolPanel::apply);
    connect(this, &CurveWidget::setQuestionLink, header, &Header::setQuestionLink);
    const bool showAll = QSettings().value(SettingKey, allChannelCheckBox->isChecked()).toBool();
    // With signals blocked the toggled slot does not write the value straight back to the
    // settings; it also does not reach the view, hence the direct setShowAll call.
    allChannelCheckBox->blockSignals(true);
    allChannelCheckBox->setChecked(showAll);
    allChannelCheckBox->blockSignals(false);
    curveView->setShowAll(showAll);
    loadPresets();
}

QString CurveWidget::userFolder() { return QDir(AppPaths::userDataPath()).filePath(Folder); }
QString CurveWidget::shippedFolder() { return QDir(AppPaths::dataRoot()).filePath(Folder); }

// Collects the preset files of both folders and returns their paths sorted by file name. The user
// folder is read first, so a user's 3.json stands in for the shipped 3.json. The order matters to
// callers, since a file's place decides its index in the list.
QStringList CurveWidget::presetFiles()
{
    QStringList names;
    QStringList paths;
    for (const QString &folder : {userFolder(), shippedFolder()}) {
        for (const QString &name : jsonFiles(folder)) {
            if (names.contains(name))
                continue; // a user file of the same name comes first
            const QFileInfo info(QDir(folder).filePath(name));
            // A skipped file's name is not recorded, so if a user file is too large or a link, the
            // shipped file of the same name is still used.
            if (!info.isFile() || info.isSymLink() || info.size() > MaxFileBytes) {
                logError(QStringLiteral("skipped preset file:"), info.filePath());
                continue;
            }
            names << name;
            paths << info.filePath();
        }
    }
    QList<int> order;
    for (int i = 0; i < names.size(); ++i)
        order << i;
    // Indices are sorted instead of the names, because names and paths are parallel lists and must
    // stay paired. The stable sort leaves names that compare equal in the order they were found,
    // user files first.
    std::stable_sort(order.begin(), order.end(),
                     [&names](int a, int b) { return NaturalOrder::compare(names[a], names[b]) < 0; });
    QStringList sorted;
    for (int i : order)
        sorted << paths[i];
    return sorted;
}

// Rebuilds the list and m_presets together. An entry must be added to both or to neither, because
// on_presetsComboBox_currentIndexChanged uses the list index directly; the checks that skip a file
// therefore all come before the two additions. Signals are blocked so that clearing and refilling
// the box does not apply a preset to the document.
void CurveWidget::loadPresets()
{
    const bool blocked = presetsComboBox->blockSignals(true);
    m_presets.clear();
    presetsComboBox->clear();
    presetsComboBox->addItem(tr("Custom..."));
    // The partner of "Custom...": choosing that entry applies a default-built CurvePreset.
    m_presets << CurvePreset();
    for (const QString &path : presetFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            logError(QStringLiteral("Couldn't open file:"), path, file.errorString());
            continue;
        }
        QJsonParseError error;
        // The read is limited as well, so a file that has grown since presetFiles checked its size
        // is still not loaded whole. A file cut off this way normally fails to parse and is
        // skipped.
        const QJsonDocument json = QJsonDocument::fromJson(file.read(MaxFileBytes), &error);
        if (json.isNull() || !json.isObject()) {
            logError(tr("Json is empty:"), path, error.errorString());
            continue;
        }
        const QJsonObject object = json.object();
        if (!object.value(QStringLiteral("name")).isString()) {
            logError(tr("Json: missed name:"), path);
            continue;
        }
        // The name doubles as the translation key. Names marked in ShippedNames can be found in
        // the CurveWidget context, while a name without a translation is shown as written. The
        // byte array is a variable of its own because translate takes a plain pointer into it.
        const QByteArray name = object.value(QStringLiteral("name")).toString().toUtf8();
        CurvePreset curves;
        CurvePreset::jsonToEffect(object, curves);
        presetsComboBox->addItem(QCoreApplication::translate("CurveWidget", name.constData()));
        m_presets << curves;
    }
    // The earlier choice is not kept, because indices may have shifted with the new file list.
    presetsComboBox->setCurrentIndex(0);
    presetsComboBox->blockSignals(blocked);
}

// Shows the preset's curves without emitting anything. When they equal those in the view, the list
// keeps its chosen name, so a refresh after applying a preset does not turn it back to
// "Custom...".
void CurveWidget::setPreset(const Preset &preset)
{
    // Curves changed from outside (Undo, Redo, another panel) no longer come from the
    // preset the list names, and choosing that preset again must apply it.
    if (!curveView->curvePreset().isEqual(preset.curvePreset))
        resetPresetComboBox();
    const bool blocked = blockSignals(true);
    const bool viewBlocked = curveView->blockSignals(true);
    curveView->setCurves(preset.curvePreset);
    curveView->blockSignals(viewBlocked);
    blockSignals(blocked);
}

void CurveWidget::readPreset(Preset &preset) { preset.curvePreset = curveView->curvePreset(); }

void CurveWidget::setDefault(const Preset &preset) { setPreset(preset); }

// Goes through the list's signal, so the preset is applied as if the user had chosen it. Selecting
// the index that is already current emits no change and applies nothing.
void CurveWidget::selectPreset(int index) { presetsComboBox->setCurrentIndex(index); }

// Shows "Custom..." without applying it: with the signal let through, the default curves would
// replace the ones just edited.
void CurveWidget::resetPresetComboBox()
{
    const bool blocked = presetsComboBox->blockSignals(true);
    presetsComboBox->setCurrentIndex(0);
    presetsComboBox->blockSignals(blocked);
}

void CurveWidget::resetChannelBox() { channelComboBox->setCurrentIndex(0); }

// Applies the chosen preset to the view, then reports it once through innerValueChanged.
// manualEdit is not involved, so the list keeps the name and autoImproveCb is left alone. An index
// of -1, which an empty selection gives, is ignored.
void CurveWidget::on_presetsComboBox_currentIndexChanged(int index)
{
    if (!Engine::instance()->currentDocument() || index < 0 || index >= m_presets.size())
        return;
    const bool blocked = blockSignals(true);
    curveView->setCurves(m_presets.at(index));
    blockSignals(blocked);
    innerValueChanged();
}

void CurveWidget::on_channelComboBox_currentIndexChanged(int index)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    curveView->setChannel(index);
    // setChannel only stores the number; setCurves is what rebuilds the paths and repaints. The
    // curves are taken again from the document, not from the view.
    curveView->setCurves(doc->preset.curvePreset);
    innerValueChanged();
}

// The common end of every edit. It writes only autoImprove.curveOld into the document, not
// curvePreset, and leaves the rest to the receivers of valueChanged.
void CurveWidget::innerValueChanged()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    if (BasicCorrectionWidget *basic = engine->basicCorrectionWidget())
        basic->dropAutoImprove();
    // Written after dropAutoImprove, so the curves now in the view are what curveOld holds when
    // valueChanged goes out.
    doc->preset.autoImprove.curveOld = curveView->curvePreset();
    emit valueChanged();
}

// Runs on a press or double-click in the view, after the valueChanged of the same click. Moves
// during a drag do not come here, but the press that began the drag already did.
void CurveWidget::manualEdit()
{
    resetPresetComboBox();
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    doc->preset.autoImproveCb.value = false;
    // The colour page writes its box back at every render: it shows the automatic colour off too.
    if (ColorCorrectionWidget *page = engine->colorCorrectionWidget())
        page->colorCheckBox->setChecked(false);
}

void CurveWidget::on_allChannelCheckBox_toggled(bool on)
{
    QSettings().setValue(SettingKey, on);
    curveView->setShowAll(on);
}

// Resets all four curves and leaves the selected channel as it is. The document is written first,
// then the view is loaded silently, and one innerValueChanged reports the result.
void CurveWidget::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    const Preset defaults;
    doc->preset.curvePreset = defaults.curvePreset;
    // setPreset moves the list only when the curves differ. This call covers a named preset whose
    // curves already equal the defaults.
    resetPresetComboBox();
    setPreset(defaults);
    innerValueChanged();
}

// Restores the saved state and closes the tool. It emits valueChanged directly instead of calling
// innerValueChanged, which would drop the automatic improvement and overwrite curveOld right after
// the restore.
void CurveWidget::cancel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    resetPresetComboBox();
    restoreSavedPreset();
    emit valueChanged();
    emit completeButtonClicked();
}

void CurveWidget::on_cancelButton_clicked()
{
    // Reported against the state before it is restored.
    if (Document *doc = Engine::instance()->currentDocument())
        UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                    : QStringLiteral("Cancel"));
    cancel();
}

// Accepts only the suffix "preset", whose value is a list index; a value that is not a number
// converts to 0, the "Custom..." entry. The Preset argument stays untouched, as the change travels
// through the list's signal.
bool CurveWidget::applySearchKey(const QString &suffix, const QVariant &value, Preset &)
{
    if (suffix != QLatin1String("preset"))
        return false;
    selectPreset(value.toInt());
    return true;
}

void CurveWidget::showEvent(QShowEvent *event)
{
    ToolPanel::showEvent(event);
    // The paths are in pixels, so they are rebuilt for the size the view has when the panel
    // appears.
    curveView->rebuildPaths();
}

// Returns one more than the highest number in use, and 1 when there is none. Both folders count,
// because a user file with a shipped file's number would hide that preset. With 1, 2 and 5 present
// the result is 6: gaps are not filled.
int CurveWidget::nextFileNumber()
{
    int next = 1;
    for (const QString &folder : {userFolder(), shippedFolder()})
        for (const QString &name : jsonFiles(folder)) {
            bool ok = false;
            // Takes the part before the first dot, so 12.json gives 12; a name such as soft.json
            // does not convert and is passed over.
            const int number = name.section(QLatin1Char('.'), 0, 0).toInt(&ok);
            if (ok && number >= next)
                next = number + 1;
        }
    return next;
}

// Writes the curves under a new number in the user folder and returns false on failure, with the
// reason in error unless that is null. The list does not change until loadPresets runs.
bool CurveWidget::savePreset(const QString &name, const CurvePreset &curves, QString *error)
{
    QJsonObject object;
    object.insert(QStringLiteral("name"), name);
    CurvePreset::toJson(object, curves);
    const QString folder = userFolder();
    // The result is not needed here: if the folder cannot be made, opening the file fails and is
    // reported below.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::number(nextFileNumber()) + QStringLiteral(".json"));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half-written preset. The commit can fail too and is part of the check.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        logError(QStringLiteral("Couldn't open save file:"), path, file.errorString());
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void CurveWidget::on_addButton_clicked()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    EnterStrDialog dialog(this);
    dialog.setLabelText(tr("Name:"));
    dialog.setWindowTitle(tr("Save curve"));
    dialog.setCategoryVisible(false);
    dialog.run();
    if (!dialog.saved)
        return;
    if (dialog.text().isEmpty()) {
        MainWindow::showWarningBox(this, tr("Warning"), tr("The name must be entered"));
        return;
    }
    QString error;
    // Saves the curves of the document's preset, not those read from the view.
    if (!savePreset(dialog.text(), doc->preset.curvePreset, &error)) {
        MainWindow::showWarningBox(this, tr("Warning"), tr("Couldn't save the curve preset: ") + error);
        return;
    }
    // Picks up the new file and leaves the list on "Custom..."; the curves in the view and the
    // document stay as they are.
    loadPresets();
}

// Compares the curves alone with a newly built Preset, so changes made by other tools do not
// count.
bool CurveWidget::atDefaults(const Document &doc) const { return doc.preset.curvePreset.isEqual(Preset().curvePreset); }
