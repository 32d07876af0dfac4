/*
 * The panel edits text labels and stickers through one set of controls that mirrors
 * preset.labelSettings, while the labels on the photo are kept in preset.labelPresets. readPreset
 * copies the controls into a preset and setPreset fills them back while the panel's own signals
 * are blocked; a user's change leaves as valueChanged. Two maps tie the list items to their styles
 * and sticker paths and must change together with the lists. onShow stores the starting preset and
 * history position, which apply and cancel later rely on. Text pages and sticker mode share the
 * form, so the mode methods show and hide its parts in a fixed order.
 */
#include "gui/panels/decor/labelwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/drawwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/dialogs/modalrun.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/panels/toolhistory.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/views.h"
#include "gui/dialogs/yesnodialog.h"
#include "engine/loaders/labelpresetloader.h"
#include "algorithms/label.h"
#include "core/logging.h"
#include "imagefiles/openlimits.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "services/usagetracker.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringListModel>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
// While this is empty, on_addSticker_clicked opens the normal file dialog; a function set here
// replaces it.
LabelWidget::ImageChooser g_imageChooser;

const char *const ExtensionGroup = "ExtensionAds";
// At three bytes each this allows 10,485,760 pixels, for example 4096 by 2560.
constexpr qint64 StickerByteLimit = 31457280; // 30 MiB of 24-bit pixels
}

LabelWidget::LabelWidget(QWidget *parent)
    : ToolPanel(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    for (ListWidget *list : {ui->previewWidget, ui->previewStickerWidget}) {
        list->setResizeMode(QListView::Adjust);
        list->setItemDelegate(new PreviewDelegate(list));
    }
    m_saveDialog.setWindowTitle(LabelWidget::tr("Save label preset"));
    QFont font = ui->addSticker->font();
    font.setFamily(QStringLiteral("Roboto Medium"));
    font.setPixelSize(13);
    ui->addSticker->setFont(font);
    ui->fontComboBox->setModel(new QStringListModel(ui->fontComboBox));
    ui->fontComboBox->setItemDelegate(new FontComboBoxPopupItemDelegate(this));
    if (QAbstractItemView *view = ui->fontComboBox->view())
        view->setMinimumWidth(246);
    // The family list must be filled before showFont, which can select only what the model already
    // contains.
    updateFonts(false);
    showFont(LabelPreset().font);
    ui->localCheckBox->hide();

    connect(ui->localCheckBox, &QCheckBox::toggled, this, &LabelWidget::updateFonts);
    connect(ui->completeButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(ui->cancelButton, &QPushButton::clicked, this, &LabelWidget::cancel);
    connect(ui->deleteButton, &QPushButton::clicked, this, &LabelWidget::deleteLabel);
    connect(ui->addButton, &QPushButton::clicked, this, &LabelWidget::addLabel);
    connect(ui->colorWidget, &ColorChooserWidget::valueChanged, this, &LabelWidget::valueChanged);
    connect(ui->colorWidget, &ColorChooserWidget::valueChanged, this, &LabelWidget::colorChanged);
    connect(ui->plainTextEdit, &QPlainTextEdit::textChanged, this, &LabelWidget::valueChanged);
    for (QSlider *s : {static_cast<QSlider *>(ui->sizeSlider), static_cast<QSlider *>(ui->opacitySlider)})
        connect(s, &QSlider::valueChanged, this, &LabelWidget::valueChanged);
    // These use clicked, not toggled, because setChecked in setPreset emits toggled alone. Filling
    // the panel from a preset therefore does not count as a change made by hand.
    for (QPushButton *b : {ui->leftButton, ui->rightButton, ui->centerButton, ui->boldButton, ui->italicButton,
                           ui->underlineButton, ui->strikeoutButton}) {
        connect(b, &QPushButton::clicked, this, &LabelWidget::valueChanged);
        connect(b, &QPushButton::clicked, this, [this] { markChanged(); });
    }
    connect(ui->sizeSliderOutline, &QSlider::valueChanged, this, &LabelWidget::valueChanged);
    connect(ui->colorOutline, &ColorChooserWidget::valueChanged, this, &LabelWidget::outlineColorChanged);
    connect(ui->colorOutline, &ColorChooserWidget::closed, this, &LabelWidget::colorOutlineClosed);
    for (QSlider *s : {static_cast<QSlider *>(ui->opacitySliderShadow), static_cast<QSlider *>(ui->opacityStickerSlider),
                       static_cast<QSlider *>(ui->softnessSliderShadow)})
        connect(s, &QSlider::valueChanged, this, &LabelWidget::valueChanged);
    connect(ui->colorShadow, &ColorChooserWidget::valueChanged, this, &LabelWidget::shadowColorChanged);
    connect(ui->colorShadow, &ColorChooserWidget::closed, this, &LabelWidget::colorShadowClosed);
    connect(ui->shiftSliderShadow, &QSlider::valueChanged, this, &LabelWidget::valueChanged);
    connect(ui->manualLink, &ClickableLabel::clicked, this, &LabelWidget::on_manualButton_clicked);
    connect(ui->resetButton, &ClickableLabel::clicked, this, &LabelWidget::reset);
    setResetLink(ui->resetButton);
    // Every control a user moves marks the change as made by hand.
    for (QSlider *s : findChildren<QSlider *>())
        connect(s, &QSlider::valueChanged, this, [this] { markChanged(); });
    // The font box is no slider, so the loop above does not reach it and it needs its own
    // markChanged call.
    connect(ui->fontComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        markChanged();
        emit valueChanged();
    });

    ui->header->setTitle(LabelWidget::tr("Label"));
    ui->header->hideArrowButton();
    connect(ui->header, &Header::arrowButtonClicked, this, &LabelWidget::completeButtonClicked);
    connect(this, &LabelWidget::setQuestionLink, ui->header, &Header::setQuestionLink);

    updateMaxSize();
    ui->sizeLabel->hide();
    ui->sizeSlider->hide();
    ui->stickerContainer->hide();
    // This call may show the label promotion box through showLabelExtension, which is why both
    // promotion boxes are hidden after it and not before. on_presetButton_clicked then makes the
    // preset page the first one shown.
    setEnableControl(false);
    on_presetButton_clicked();
    ui->addPresetButton->hide();
    ui->widgetExtensions->hide();
    ui->widgetExtensions_2->hide();
}

// Frees the struct of pointers; the controls themselves are destroyed as children of the panel.
LabelWidget::~LabelWidget() { delete ui; }

// ---- ToolPanel ----

void LabelWidget::readPreset(Preset &preset)
{
    // Collects the state of the controls without changing them. Angles are kept in tenths by the
    // slider and the dial, so a position of 455 is stored as 45.5.
    LabelPreset &l = preset.labelSettings;
    l.color = ui->colorWidget->color();
    l.font = ui->fontComboBox->currentText();
    l.text = ui->plainTextEdit->toPlainText();
    l.angle = ui->angleSlider->value() / 10.0f;
    l.size = float(ui->sizeSlider->value());
    l.opacity = ui->opacitySlider->value();
    l.left = ui->leftButton->isChecked();
    l.right = ui->rightButton->isChecked();
    l.center = ui->centerButton->isChecked();
    l.bold = ui->boldButton->isChecked();
    l.italic = ui->italicButton->isChecked();
    l.underline = ui->underlineButton->isChecked();
    l.strikeout = ui->strikeoutButton->isChecked();
    l.outline = ui->sizeSliderOutline->value();
    l.outlineColor = ui->colorOutline->color();
    l.shadowOpacity = ui->opacitySliderShadow->value();
    l.shadowSoftness = ui->softnessSliderShadow->value();
    l.shadowColor = ui->colorShadow->color();
    l.shadowAngle = ui->angleDialShadow->value() / 10.0f;
    l.shadowShift = ui->shiftSliderShadow->value();
    // The current sticker wins; without one the first in the list is used, and with an empty list
    // the path is empty. Text labels also get a sticker path this way, so a filled path does not
    // mean that a sticker was picked.
    QListWidget *list = ui->previewStickerWidget;
    QListWidgetItem *current = list->currentItem();
    if (current && m_stickerPaths.contains(current))
        l.sticker = m_stickerPaths.value(current);
    else if (list->count() > 0)
        l.sticker = m_stickerPaths.value(list->item(0));
    else
        l.sticker = QLatin1String("");
    l.stickerOpacity = ui->opacityStickerSlider->value();
}

void LabelWidget::setPreset(const Preset &preset) { setPreset(preset.labelSettings); }

void LabelWidget::setDefault(const Preset &preset)
{
    const LabelPreset &l = preset.labelSettings;
    ui->colorWidget->setColor(l.color);
    showFont(l.font);
    ui->plainTextEdit->setPlainText(l.text);
    ui->angleSlider->setDefaultValue(int(l.angle * 10));
    ui->sizeSlider->setDefaultValue(int(l.size));
    ui->opacitySlider->setDefaultValue(l.opacity);
    ui->sizeSliderOutline->setDefaultValue(l.outline);
    ui->colorOutline->setColor(l.outlineColor);
    ui->opacitySliderShadow->setDefaultValue(l.shadowOpacity);
    ui->softnessSliderShadow->setDefaultValue(l.shadowSoftness);
    ui->colorShadow->setColor(l.shadowColor);
    ui->angleDialShadow->setDefaultValue(int(l.shadowAngle * 10));
    ui->shiftSliderShadow->setDefaultValue(l.shadowShift);
    ui->opacityStickerSlider->setValue(l.stickerOpacity);
}

void LabelWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    // Remembers where the history stood, so that apply can fold the steps made since and cancel
    // can rewind them. Without a document the old position is left as it was.
    if (Document *doc = Engine::instance()->currentDocument())
        m_historyStart = doc->historyPos;
}

// The argument is a copy, so a caller may pass the document's own settings: even if those change
// while the controls are being filled, the values shown stay consistent.
void LabelWidget::setPreset(LabelPreset preset)
{
    // Only the panel is blocked, not its controls. Their signals still run the slots here, so the
    // angle spin boxes follow their slider and dial, but no valueChanged leaves the panel.
    const QSignalBlocker panelBlock(this);
    ui->colorWidget->setColor(preset.color);
    // If the family is not found, the local filter is unticked, the list is loaded again and the
    // search is repeated once. Should that fail too, the box keeps the family it shows.
    if (!showFont(preset.font)) {
        ui->localCheckBox->setChecked(false);
        updateFonts(false);
        showFont(preset.font);
    }
    ui->plainTextEdit->setPlainText(preset.text);
    ui->angleSlider->setValue(int(preset.angle * 10));
    ui->sizeSlider->setValue(int(preset.size));
    ui->opacitySlider->setValue(preset.opacity);
    ui->leftButton->setChecked(preset.left);
    ui->rightButton->setChecked(preset.right);
    ui->centerButton->setChecked(preset.center);
    ui->boldButton->setChecked(preset.bold);
    ui->italicButton->setChecked(preset.italic);
    ui->underlineButton->setChecked(preset.underline);
    ui->strikeoutButton->setChecked(preset.strikeout);
    ui->sizeSliderOutline->setValue(preset.outline);
    ui->colorOutline->setColor(preset.outlineColor);
    ui->opacitySliderShadow->setValue(preset.shadowOpacity);
    ui->softnessSliderShadow->setValue(preset.shadowSoftness);
    ui->colorShadow->setColor(preset.shadowColor);
    ui->angleDialShadow->setValue(int(preset.shadowAngle * 10));
    ui->shiftSliderShadow->setValue(preset.shadowShift);

    // The map is keyed by item, so the item for a path has to be searched by value, and the first
    // match ends the loop. The list's signals stay blocked until the end of the method.
    const QSignalBlocker listBlock(ui->previewStickerWidget);
    bool matched = false;
    for (auto it = m_stickerPaths.constBegin(); it != m_stickerPaths.constEnd(); ++it)
        if (it.value() == preset.sticker) {
            ui->previewStickerWidget->setCurrentItem(it.key());
            matched = true;
            break;
        }
    // A sticker no longer in the catalogue is kept on the photo: it draws as nothing
    // (with a log line), and the history stays whole.
    if (!matched && preset.sticker.isEmpty())
        ui->previewStickerWidget->setCurrentItem(nullptr);
    ui->opacityStickerSlider->setValue(preset.stickerOpacity);
}

// The steps made since the panel opened are folded before the base class completes the tool, while
// m_historyStart still refers to this session.
void LabelWidget::apply()
{
    ToolHistory::fold(Engine::instance()->currentDocument(), m_historyStart);
    ToolPanel::apply();
}

void LabelWidget::cancel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // The preset goes back into place first and the controls are then refilled from it. setPreset
    // sends nothing, so valueChanged is emitted by hand below, once the history has been rewound
    // as well.
    restoreSavedPreset();
    setPreset(m_savedPreset.labelSettings);
    // The history goes back to where it stood when the tool opened.
    ToolHistory::rewind(doc, m_historyStart);
    UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                               : QStringLiteral("Cancel"));
    emit valueChanged();
    emit completeButtonClicked();
}

// An empty suffix starts a new text, "sticker" opens the sticker mode, and anything else returns
// false as not handled. The value and the preset are not used.
bool LabelWidget::applySearchKey(const QString &suffix, const QVariant &, Preset &)
{
    if (suffix.isEmpty())
        addText();
    else if (suffix == QLatin1String("sticker"))
        addStickerButton();
    else
        return false;
    return true;
}

// ---- slots for the shell and the canvas tool ----

void LabelWidget::setDeleteButtonEnabled(bool enabled) { ui->deleteButton->setEnabled(enabled); }

// Both controls are blocked, so showing a size does not trigger valueChanged. The document
// receives the slider's value, not the argument, because the slider limits it: with a maximum of
// 200, a request for 500 stores 200.
void LabelWidget::setTextSize(int size)
{
    const QSignalBlocker a(ui->sizeSlider);
    const QSignalBlocker b(ui->sizeSpinBox);
    ui->sizeSlider->setValue(size);
    ui->sizeSpinBox->setValue(size);
    // The next new text takes the size shown, without a recomputation in between.
    if (Document *doc = Engine::instance()->currentDocument())
        doc->preset.labelSettings.size = float(ui->sizeSlider->value());
}

void LabelWidget::updateMaxSize()
{
    // Keeps the maximum at 1 or more, even when the engine reports 0.
    const int max = std::max(1, Engine::instance()->maxTextSize);
    ui->sizeSlider->setMaximum(max);
    ui->sizeSpinBox->setMaximum(max);
}

// Changes how the spacer competes for room: Expanding lets it fill the free space and Ignored
// leaves that to the lists. Qt does not notice changeSize on an item already in a layout, so the
// layout must be invalidated by hand.
void LabelWidget::relayout(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    ui->contentsSpacer->changeSize(10, 0, horizontal, vertical);
    ui->scrollAreaWidgetContents->layout()->invalidate();
}

// Switches the form between three states: disabled, enabled on the preset page, and enabled
// elsewhere. Disabling also returns to text mode and puts the default text back into the edit
// field.
void LabelWidget::setEnableControl(bool enabled)
{
    ui->widget->setEnabled(enabled);
    if (!enabled) {
        // Has to come first. It may show the preset container and set the spacer to Ignored, and
        // the lines below reverse both for the disabled state.
        labelMode();
        ui->presetContainer->hide();
        ui->widgetExtensions_2->hide();
        showLabelExtension(true);
        relayout(QSizePolicy::Expanding, QSizePolicy::Expanding);
        ui->plainTextEdit->setPlainText(LabelPreset().text);
    } else if (ui->presetButton->isChecked()) {
        ui->presetContainer->show();
        ui->widgetExtensions_2->hide();
        showLabelExtension(true);
        relayout(QSizePolicy::Ignored, QSizePolicy::Ignored);
    } else {
        relayout(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
}

// Prepares a new session. The flag is cleared after labelMode, and the preset is stored before
// setEnableControl(false) replaces the text, so the stored state is the one from before that
// replacement. Without a document nothing is prepared.
void LabelWidget::onShow()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The loaders fill the sticker list, so the panel waits for them before it is set up.
    engine->waitStickerLoaders();
    ui->scrollArea->verticalScrollBar()->setValue(0);
    checkLabels();
    labelMode();
    m_changedByHand = false;
    storeCurrentPreset();
    setEnableControl(false);
}

// Removes every placed label and sticker at once but leaves labelSettings, and with it the
// controls, as they were.
void LabelWidget::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    doc->preset.labelPresets.clear();
    emit valueChanged();
}

// Leaves sticker mode. That mode hides the two page buttons without unchecking them, so the
// checked one still tells which text page to bring back.
void LabelWidget::labelMode()
{
    for (QWidget *w : {static_cast<QWidget *>(ui->presetButton), static_cast<QWidget *>(ui->manualButton),
                       static_cast<QWidget *>(ui->plainTextEdit)})
        w->show();
    ui->addSticker->hide();
    ui->widget_4->hide();
    ui->widgetExtensions_2->hide();
    showLabelExtension(true);
    if (ui->presetButton->isChecked())
        on_presetButton_clicked();
    else
        on_manualButton_clicked();
}

// The form is enabled first because setEnableControl(true) may show the preset container and the
// label promotion box, which the following lines hide again. The page buttons keep their checked
// state for labelMode.
void LabelWidget::stickerMode()
{
    setEnableControl(true);
    ui->addSticker->show();
    ui->widget_4->show();
    ui->stickerContainer->show();
    for (QWidget *w : {static_cast<QWidget *>(ui->presetButton), static_cast<QWidget *>(ui->manualButton),
                       static_cast<QWidget *>(ui->addPresetButton), static_cast<QWidget *>(ui->plainTextEdit),
                       ui->manualContainer, ui->presetContainer})
        w->hide();
    ui->widgetExtensions->hide();
    showStickerExtension(true);
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    relayout(QSizePolicy::Ignored, QSizePolicy::Ignored);
    checkLabels();
}

// Serves as a click handler and is also called directly by the constructor and labelMode. Both
// buttons are set explicitly, so clicking the page that is already open leaves it selected. The
// outer scroll bar is switched off for this page.
void LabelWidget::on_presetButton_clicked()
{
    ui->presetContainer->show();
    ui->manualContainer->hide();
    ui->stickerContainer->hide();
    ui->presetButton->setChecked(true);
    ui->manualButton->setChecked(false);
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    relayout(QSizePolicy::Ignored, QSizePolicy::Ignored);
    checkLabels();
}

// The counterpart of on_presetButton_clicked. The long column of controls may need the outer
// scroll bar here, so it appears as needed and the spacer may expand.
void LabelWidget::on_manualButton_clicked()
{
    ui->manualContainer->show();
    ui->presetContainer->hide();
    ui->stickerContainer->hide();
    ui->manualButton->setChecked(true);
    ui->presetButton->setChecked(false);
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    relayout(QSizePolicy::Expanding, QSizePolicy::Expanding);
    checkLabels();
}

// click() follows the same path as a press by the user, and does nothing while the button is
// disabled.
void LabelWidget::addText() { ui->addButton->click(); }

void LabelWidget::addStickerButton() { ui->addStickerButton->click(); }

// With the whole text selected, the first key typed replaces the default text.
void LabelWidget::editNewText()
{
    ui->plainTextEdit->setFocus(Qt::OtherFocusReason);
    ui->plainTextEdit->selectAll();
}

// A label is reported when the next one begins, because only then is it known whether it was
// changed by hand. With three calls before the panel closes, the second and third report the first
// two labels and hideEvent reports the last.
void LabelWidget::registerTracking()
{
    if (m_reportPending)
        UsageTracker::instance()->sendEvent(QStringLiteral("Label"), m_changedByHand ? QStringLiteral("Manual")
                                                                                      : QStringLiteral("Preset"));
    m_changedByHand = false;
    m_reportPending = true;
}

// Shared by the text styles and the stickers. Callers enter the item in their map first, so it
// already has its data when it appears in the list.
void LabelWidget::appendEntry(ListWidget *list, QListWidgetItem *item, const QImage &preview)
{
    list->setDragEnabled(false);
    const float S = screenScaleFactor();
    auto *view = new DrawWidget;
    view->drawAsPixmap = true;
    view->ownsImage = true;
    // The view is given a pointer, so it needs a copy on the heap that outlives the caller's
    // image. At a scale of 1.5 the offset is 3 pixels, and a preview of 100 by 60 gives a view of
    // 150 by 90 with a size hint of 154 by 94.
    view->setImage(new QImage(preview), QPoint(qRound(2 * S), qRound(2 * S)), false);
    const QSize size(qRound(preview.width() * S), qRound(preview.height() * S));
    view->resize(size);
    item->setSizeHint(size + QSize(4, 4));
    // The item must be in the list before setItemWidget can attach a view to it. From then on the
    // list owns both.
    list->addItem(item);
    list->setItemWidget(item, view);
}

// The style is kept in the map under the item's pointer, so whoever deletes items from the list
// must drop their entries too.
void LabelWidget::addPreset(QImage preview, LabelPreset style)
{
    auto *item = new QListWidgetItem;
    m_listStyles.insert(item, style);
    appendEntry(ui->previewWidget, item, preview);
}

void LabelWidget::addStickerPreset(QImage preview, QString path)
{
    auto *item = new QListWidgetItem;
    m_stickerPaths.insert(item, path);
    appendEntry(ui->previewStickerWidget, item, preview);
}

// Whether the scroll bar is visible is known only after the layout has settled, so the check is
// put off by one millisecond. With the bar showing there is less width and the short label is
// used. Because the timer is tied to this panel, it does nothing once the panel is gone.
void LabelWidget::checkLabels()
{
    QTimer::singleShot(1, this, [this] {
        ui->opacityLabel->setText(ui->scrollArea->verticalScrollBar()->isVisible() ? LabelWidget::tr("Opac.")
                                                                                   : LabelWidget::tr("Opacity"));
    });
}

// What counts is whether the key exists, not its value: the close buttons store false, but a
// stored true would suppress the box just the same.
bool LabelWidget::extensionAllowed(const char *key) const
{
    QSettings settings;
    settings.beginGroup(QLatin1String(ExtensionGroup));
    return !settings.contains(QLatin1String(key));
}

// Once the box has been dismissed this does nothing at all, not even for show == false, so callers
// that need it hidden for certain call hide() on it directly.
void LabelWidget::showLabelExtension(bool show)
{
    if (extensionAllowed("enabledLabelExtension"))
        ui->widgetExtensions->setVisible(show);
}

void LabelWidget::showStickerExtension(bool show)
{
    if (extensionAllowed("enabledStickerExtension"))
        ui->widgetExtensions_2->setVisible(show);
}

// Hides the sticker box for now without storing anything, and brings the label box back unless the
// user has dismissed it.
void LabelWidget::closeStickerWidget()
{
    ui->widgetExtensions_2->hide();
    if (extensionAllowed("enabledLabelExtension"))
        ui->widgetExtensions->show();
}

// The stored key matches the group and name that extensionAllowed looks up, so the box stays
// closed in later sessions as well.
void LabelWidget::on_extensionsCloseButton_clicked()
{
    ui->widgetExtensions->hide();
    QSettings settings;
    settings.setValue(QLatin1String(ExtensionGroup) + QStringLiteral("/enabledLabelExtension"), false);
}

void LabelWidget::on_extensionsCloseButton_2_clicked()
{
    ui->widgetExtensions_2->hide();
    QSettings settings;
    settings.setValue(QLatin1String(ExtensionGroup) + QStringLiteral("/enabledStickerExtension"), false);
}

void LabelWidget::on_getButton_clicked()
{
    // The path goes through tr, so a translation can lead to a page in its own language.
    UrlOpener::open(QUrl(AppPaths::siteAddress() + LabelWidget::tr("/text-styles")));
}

void LabelWidget::on_getButton_2_clicked()
{
    UrlOpener::open(QUrl(AppPaths::siteAddress() + LabelWidget::tr("/stickers")));
}

// Rebuilds the family list and tries to keep the chosen family. The argument is ignored; it is
// there so that the check box's toggled signal can be connected directly.
void LabelWidget::updateFonts(bool)
{
    const QString remembered = ui->fontComboBox->currentText();
    QStringList families = QFontDatabase().families(QFontDatabase::Any);
    for (const char *name : {"Fixedsys", "Modern", "MS Serif", "Roman", "Script", "Small Fonts", "System", "Terminal"})
        families.removeOne(QLatin1String(name));
    {
        // Replacing the list resets the selection, and without the block that passing state would
        // be reported as a change of font.
        const QSignalBlocker block(ui->fontComboBox);
        if (auto *model = qobject_cast<QStringListModel *>(ui->fontComboBox->model()))
            model->setStringList(families);
    }
    // An empty list has no first row for the search below to start from.
    if (families.isEmpty())
        return;
    QAbstractItemModel *model = ui->fontComboBox->model();
    // If the remembered family has disappeared from the new list, the first one is selected
    // instead.
    if (model->match(model->index(0, 0), Qt::DisplayRole, remembered, 1, Qt::MatchFixedString).isEmpty())
        ui->fontComboBox->setCurrentIndex(0);
    else
        ui->fontComboBox->setCurrentText(remembered);
}

// Looks for the name itself first, then for the family Qt would actually use in its place. When
// neither is listed the selection stays untouched and false is returned, which setPreset uses to
// reload the list and try again.
bool LabelWidget::showFont(const QString &family)
{
    QAbstractItemModel *model = ui->fontComboBox->model();
    QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, family, 1, Qt::MatchFixedString);
    if (found.isEmpty())
        found = model->match(model->index(0, 0), Qt::DisplayRole, QFontInfo(QFont(family)).family(), 1,
                             Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    ui->fontComboBox->setCurrentIndex(found.first().row());
    return true;
}

// ---- colour choices ----

void LabelWidget::colorChanged() { markChanged(); }

// A colour would have no visible effect on an outline of size 0, so the size is raised to 35 and
// the flag notes that this was done here and not by the user.
void LabelWidget::outlineColorChanged()
{
    if (ui->sizeSliderOutline->value() == 0) {
        m_outlineTurnedOn = true;
        ui->sizeSliderOutline->setValue(35);
    }
    markChanged();
    emit valueChanged();
}

// If the chooser is closed without acceptance, a size raised from 0 goes back to 0, while an
// outline that was already 20 keeps its size. The flag is cleared in both cases, so it cannot
// affect the next choice.
void LabelWidget::colorOutlineClosed(bool ok)
{
    if (!ok && m_outlineTurnedOn)
        ui->sizeSliderOutline->setValue(0);
    m_outlineTurnedOn = false;
}

// Works like outlineColorChanged: a shadow opacity of 0 becomes 75 so that the chosen colour can
// be seen.
void LabelWidget::shadowColorChanged()
{
    if (ui->opacitySliderShadow->value() == 0) {
        m_shadowTurnedOn = true;
        ui->opacitySliderShadow->setValue(75);
    }
    markChanged();
    emit valueChanged();
}

// Takes back the opacity set by shadowColorChanged when the choice was not accepted; an opacity
// the user had set before stays.
void LabelWidget::colorShadowClosed(bool ok)
{
    if (!ok && m_shadowTurnedOn)
        ui->opacitySliderShadow->setValue(0);
    m_shadowTurnedOn = false;
}

// ---- slots by object name ----

void LabelWidget::on_angleSlider_valueChanged(int value)
{
    // The spin box shows tenths of the slider's value, so 455 appears as 45.5. It is blocked
    // because its own slot would otherwise write back to the slider and emit valueChanged a second
    // time.
    const QSignalBlocker block(ui->angleSpinBox);
    ui->angleSpinBox->setValue(value / 10.0);
    markChanged();
    emit valueChanged();
}

void LabelWidget::on_angleSpinBox_valueChanged(double value)
{
    // With the slider blocked, none of its handlers run, so the change has to be marked and
    // announced here.
    const QSignalBlocker block(ui->angleSlider);
    ui->angleSlider->setValue(int(value * 10));
    markChanged();
    emit valueChanged();
}

void LabelWidget::on_angleDialShadow_valueChanged(int value)
{
    // The shadow's dial and spin box are paired in the same way as the text angle: the partner is
    // blocked and one valueChanged goes out.
    const QSignalBlocker block(ui->angleSpinBoxShadow);
    ui->angleSpinBoxShadow->setValue(value / 10.0);
    markChanged();
    emit valueChanged();
}

void LabelWidget::on_angleSpinBoxShadow_valueChanged(double value)
{
    const QSignalBlocker block(ui->angleDialShadow);
    ui->angleDialShadow->setValue(int(value * 10));
    markChanged();
    emit valueChanged();
}

void LabelWidget::on_plainTextEdit_textChanged()
{
    // Filling the panel from a state (Undo, Redo, another photo) is no edit of the text.
    if (!signalsBlocked())
        Engine::instance()->addToQueueHistory(250);
}

void LabelWidget::on_previewWidget_itemClicked(QListWidgetItem *item)
{
    Document *doc = Engine::instance()->currentDocument();
    // An item without an entry in the map has no style to apply, and without a document there is
    // nothing to apply it to.
    if (!doc || !m_listStyles.contains(item))
        return;
    QJsonObject style;
    LabelPreset::toJson(style, m_listStyles.value(item));
    // The controls are read into the document first, so the style is laid over what the panel
    // shows now and not over older settings. setPreset then shows the combined result.
    readPreset(doc->preset);
    LabelPreset::jsonToEffect(style, doc->preset.labelSettings);
    setPreset(doc->preset.labelSettings);
    emit valueChanged();
    // Cleared last, because refilling the controls above runs their markChanged handlers. A style
    // picked from the list is thus reported as a preset unless the user changes something
    // afterwards.
    m_changedByHand = false;
}

void LabelWidget::on_previewStickerWidget_itemClicked(QListWidgetItem *item)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc || !m_stickerPaths.contains(item))
        return;
    doc->preset.labelSettings.sticker = m_stickerPaths.value(item);
    // The controls are refilled without a valueChanged; the addSticker signal is what passes the
    // choice on.
    setPreset(doc->preset.labelSettings);
    emit addSticker();
}

void LabelWidget::on_addStickerButton_clicked()
{
    // Waits until the loaders have finished filling the list that stickerMode is about to show.
    Engine::instance()->waitStickerLoaders();
    stickerMode();
}

void LabelWidget::on_addPresetButton_clicked()
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument())
        return;
    if (runModalDialog(&m_saveDialog) == 0)
        return;
    const rgb8 color = m_saveDialog.color();
    const int kind = m_saveDialog.backgroundType();
    // Starts from a fresh preset filled from the controls, so saving a style does not alter the
    // document.
    Preset preset;
    readPreset(preset);
    QJsonObject style;
    LabelPreset::toJson(style, preset.labelSettings);
    style.insert(QStringLiteral("bgColor.r"), int(color.r));
    style.insert(QStringLiteral("bgColor.g"), int(color.g));
    style.insert(QStringLiteral("bgColor.b"), int(color.b));
    // The numbers follow AddTextPresetDialog::backgroundType: 1, 2, and 0 for solid.
    style.insert(QStringLiteral("bgType"), kind == 1   ? QStringLiteral("Disable")
                                           : kind == 2 ? QStringLiteral("Blur")
                                                       : QStringLiteral("Solid"));
    if (LabelPresetLoader::saveStyle(style).isEmpty())
        return;
    // Clearing the list deletes its items, which leaves the map's keys pointing at nothing, so
    // both are emptied together. The loader then fills them again, with the new style included. If
    // saving fails, the old list remains.
    ui->previewWidget->clear();
    m_listStyles.clear();
    engine->startLabelPresetLoader();
    engine->labelPresetSet();
}

// ---- own stickers ----

void LabelWidget::setImageChooser(ImageChooser chooser) { g_imageChooser = std::move(chooser); }

// The trailing slash is part of the result, since on_addSticker_clicked appends the file name
// directly.
QString LabelWidget::myStickersFolder()
{
    return Engine::instance()->dataPath() + QStringLiteral("Stickers/myStickers/");
}

// Takes the highest numeric base name plus one: "3.png", "7.png" and "cat.png" give 8, and an
// empty folder gives 1. Gaps are not filled, so a new file does not collide with a numbered one.
int LabelWidget::nextStickerNumber(const QString &folder)
{
    int largest = 0;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        bool ok = false;
        const int n = QFileInfo(name).completeBaseName().toInt(&ok);
        if (ok)
            largest = std::max(largest, n);
    }
    return largest + 1;
}

bool LabelWidget::limitStickerImage(QImage &image)
{
    // The width is widened to 64 bits before multiplying, so large pictures do not overflow an
    // int.
    const qint64 bytes = qint64(image.width()) * image.height() * 3;
    if (bytes <= StickerByteLimit)
        return false;
    // The factor applies to both sides, hence the square root. A picture of 8000 by 4000 counts as
    // 96,000,000 bytes; the factor is about 0.572 and the result about 4579 by 2289.
    const double f = std::sqrt(double(StickerByteLimit) / double(bytes));
    image = image.scaled(qRound(image.width() * f), qRound(image.height() * f), Qt::KeepAspectRatio,
                         Qt::SmoothTransformation);
    return true;
}

void LabelWidget::on_addSticker_clicked()
{
    const QString chosen = g_imageChooser
                               ? g_imageChooser(this)
                               : QFileDialog::getOpenFileName(this, LabelWidget::tr("Open image"), QString(),
                                                              LabelWidget::tr("Image Files (*.png *.jpg *.jpeg)"));
    if (chosen.isEmpty())
        return;
    const QString folder = myStickersFolder();
    QDir().mkpath(folder);
    QImage image;
    // The declared size is checked before anything is decoded.
    if (QFileInfo(chosen).size() <= Label::MaxStickerBytes)
        image = OpenLimits::readChecked(chosen, {QStringLiteral("png"), QStringLiteral("jpg")});
    // A null image covers both a file that is too large, which was never read, and one that could
    // not be read.
    if (image.isNull()) {
        TLOG_ERROR << "cant load image";
        MainWindow::showWarningBox(this, LabelWidget::tr("Warning"), LabelWidget::tr("Can't load image: ") + chosen);
        return;
    }
    if (limitStickerImage(image))
        MainWindow::showWarningBox(this, LabelWidget::tr("Warning"), LabelWidget::tr("Image has been reduced"));
    // PNG keeps the sticker's transparency.
    const QString path = folder + QString::number(nextStickerNumber(folder)) + QStringLiteral(".png");
    // The list is extended only after the file has been written, so a failed save leaves no entry
    // without a file.
    if (!image.save(path, "PNG")) {
        TLOG_ERROR << "cant save sticker" << path;
        MainWindow::showWarningBox(this, LabelWidget::tr("Warning"), LabelWidget::tr("Can't save sticker: ") + path);
        return;
    }
    const float S = screenScaleFactor();
    // At a scale of 1 the preview is 122 by 81. A square picture is fitted to 81 by 81 and drawn
    // 20 pixels from the left edge.
    const int W = int(122 * S);
    const int H = int(122 * S * 2.0 / 3.0);
    QImage preview(W, H, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is filled with full transparency before the
    // picture is drawn over it.
    preview.fill(QColor(255, 255, 255, 0));
    const QImage fitted = image.scaled(W, H, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&preview);
    painter.drawImage(int((W - fitted.width()) * 0.5), int((H - fitted.height()) * 0.5), fitted);
    painter.end();
    addStickerPreset(preview, path);
    QListWidget *list = ui->previewStickerWidget;
    // The new sticker is the last row. Selecting it from code does not emit itemClicked, so the
    // handler is called directly to put it to use at once.
    list->setCurrentRow(list->count() - 1);
    on_previewStickerWidget_itemClicked(list->currentItem());
}

// Takes a sticker out of the document, both from the placed labels and from the current settings.
// A history step is added only if a placed label was removed.
void LabelWidget::purgeSticker(Document *doc, const QString &path)
{
    Engine *engine = Engine::instance();
    QVector<LabelPreset> &labels = doc->preset.labelPresets;
    bool removed = false;
    // Runs backwards because removing an entry moves the later ones down; going forwards, the
    // second of two neighbouring matches would be skipped.
    for (int i = labels.size() - 1; i >= 0; --i)
        if (labels[i].sticker == path) {
            labels.remove(i);
            removed = true;
        }
    if (doc->preset.labelSettings.sticker == path)
        doc->preset.labelSettings.sticker = QLatin1String("");
    // One undo step takes the stickers away; older entries stay.
    if (removed)
        engine->addToHistory();
}

void LabelWidget::removeSticker()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    QListWidget *list = ui->previewStickerWidget;
    QListWidgetItem *item = list->currentItem();
    // Requires the sticker list to be showing and its current item to be selected, so the Delete
    // key has no effect on stickers in text mode.
    if (!list->isVisible() || !doc || !item || !item->isSelected())
        return;
    const QString path = m_stickerPaths.value(item);
    // Both paths are resolved to their real location before they are compared. A file that no
    // longer exists gives an empty path and is refused like a standard sticker.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString own = QDir(myStickersFolder()).canonicalPath();
    // The slash after the folder matters: without it a neighbouring folder such as "myStickers2"
    // would pass the test as well.
    if (!path.contains(QLatin1String("Stickers/myStickers/")) || canonical.isEmpty() || own.isEmpty()
        || !canonical.startsWith(own + QLatin1Char('/'))) {
        MainWindow::showWarningBox(this, LabelWidget::tr("Warning"),
                                   LabelWidget::tr("Standard textures cannot be deleted"));
        return;
    }
    YesNoDialog question(this);
    question.setText(LabelWidget::tr("Are you sure you want to delete this sticker?"));
    question.setModal(true);
    if (QWidget *window = MainWindow::instance())
        question.setWindowTitle(window->windowTitle());
    question.setShowBoxVisible(false);
    question.setYesText(LabelWidget::tr("Yes"));
    question.setNoText(LabelWidget::tr("No"));
    question.exec();
    if (question.answer <= 0)
        return;
    // The document lets go of the sticker before its file is deleted, so no placed label still
    // names it at that point.
    purgeSticker(doc, path);
    QFile::remove(canonical);
    // selectedItems returns its own list, so items can be deleted inside the loop. Each leaves the
    // map before it is destroyed, and the destructor takes it out of the list widget.
    for (QListWidgetItem *selectedItem : list->selectedItems()) {
        m_stickerPaths.remove(selectedItem);
        delete selectedItem;
    }
    if (list->count() > 0)
        list->setCurrentRow(list->count() - 1);
    // Leaves a current row but no selection, so pressing Delete again does nothing until another
    // sticker is picked.
    list->clearSelection();
    emit valueChanged();
    emit engine->checkHistoryButtons();
}

// ---- events ----

void LabelWidget::showEvent(QShowEvent *event)
{
    ToolPanel::showEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(false);
}

// Sends the report for the last label, which no further registerTracking call would send, and then
// clears both flags for the next session.
void LabelWidget::hideEvent(QHideEvent *event)
{
    ToolPanel::hideEvent(event);
    if (m_reportPending)
        UsageTracker::instance()->sendEvent(QStringLiteral("Label"), m_changedByHand ? QStringLiteral("Manual")
                                                                                      : QStringLiteral("Preset"));
    m_reportPending = false;
    m_changedByHand = false;
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(true);
    emit hided();
}

void LabelWidget::resizeEvent(QResizeEvent *event)
{
    ToolPanel::resizeEvent(event);
    checkLabels();
}

void LabelWidget::keyPressEvent(QKeyEvent *event)
{
    // No check of the mode is needed here, since removeSticker makes its own.
    if (event->key() == Qt::Key_Delete)
        removeSticker();
}

// Placed labels decide this on their own; settings changed in the controls without a label on the
// photo still count as defaults.
bool LabelWidget::atDefaults(const Document &doc) const { return doc.preset.labelPresets.isEmpty(); }
