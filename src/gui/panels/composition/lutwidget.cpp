/*
 * Offers a catalogue of LUT previews, or a .cube file from disk, and puts the chosen LUT into the
 * current document with an adjustable strength. prepareDummy() must come first: it fills the list
 * with grey placeholders, and addEffect() then finds each one by its path and swaps in the
 * preview. A choice writes the LUT directly to the document's preset, opens the strength popup,
 * emits valueChanged and commits a history step. Only the opacity passes through readPreset() and
 * setPreset(). The per-item maps are keyed by list item pointers and live and die with the list's
 * contents.
 */
#include "gui/panels/composition/lutwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "core/logging.h"
#include "engine/loaders/lutloader.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "services/usagetracker.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "gui/panels/historycommit.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/dialogs/modalrun.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/promotionbox.h"
#include "gui/panels/strengthpopup.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/views.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Shared by all panels of the process. While it is empty, the converter reports its end with a
// normal message box.
LutWidget::InfoBox g_infoBox;

const QString AdsGroup = QStringLiteral("ExtensionAds");
// What counts is whether this key exists, not its value: the promotion box stays hidden once
// anything has been stored here.
const QString AdsKey = QStringLiteral("enabledLutExtension");
const QString LastPathKey = QStringLiteral("lutLastPath");

// Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
int halfUp(double v) { return int(std::floor(v + 0.5)); }

// Sets up a new button, or the one passed in, which lets a subclass such as AlterColorButton share
// this code; parent is then unused. The text is translated here at run time, so callers must mark
// it with QT_TRANSLATE_NOOP in the LutWidget context or the translation tools won't find it.
QPushButton *formButton(const char *name, const char *icon, int iconSide, const char *text, QWidget *parent,
                        QPushButton *button = nullptr)
{
    QPushButton *b = button ? button : new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    if (icon) {
        b->setIcon(QIcon(QLatin1String(icon)));
        b->setIconSize(QSize(iconSide, iconSide));
    }
    b->setText(LutWidget::tr(text));
    return b;
}
} // namespace

// ---- form

void LutWidget::Form::setupUi(QWidget *panel)
{
    // A name given beforehand is kept, so style rules or lookups that rely on it go on working.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("LutWidget"));
    panel->resize(390, 693);
    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(5);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    // The scroll area with the catalogue, the buttons and the links.
    scrollArea = new QScrollArea(panel);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::StyledPanel);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    // Created without a parent; scrollArea->setWidget() further down takes ownership of it.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(0, 0, 388, 588);
    gridLayout_3 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setVerticalSpacing(2);
    QWidget *c = scrollAreaWidgetContents;

    previewWidget = new ListWidget(c);
    previewWidget->setObjectName(QStringLiteral("previewWidget"));
    previewWidget->setMinimumSize(290, 100);
    previewWidget->setFrameShape(QFrame::NoFrame);
    previewWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    previewWidget->setAutoScroll(false);
    previewWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewWidget->setTabKeyNavigation(true);
    previewWidget->setDropIndicatorShown(false);
    previewWidget->setDragDropMode(QAbstractItemView::DragDrop);
    previewWidget->setDefaultDropAction(Qt::CopyAction);
    previewWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    previewWidget->setMovement(QListView::Free);
    previewWidget->setFlow(QListView::LeftToRight);
    previewWidget->setWrapping(true);
    previewWidget->setViewMode(QListView::IconMode);
    previewWidget->setWordWrap(true);
    previewWidget->setSelectionRectVisible(true);
    gridLayout_3->addWidget(previewWidget, 2, 0, 1, 2);

    convertButton = formButton("convertButton", nullptr, 0, QT_TRANSLATE_NOOP("LutWidget", "Convert luts"), c);
    gridLayout_3->addWidget(convertButton, 3, 0, 1, 2);
    openButton = formButton("openButton", ":/resources/icons/24/lut24_open.png", 24,
                            QT_TRANSLATE_NOOP("LutWidget", "Open LUT..."), c);
    openButton->setMinimumHeight(37);
    openButton->setMaximumHeight(34);
    gridLayout_3->addWidget(openButton, 4, 0, 1, 2);

    auto *resetRow = new QGridLayout;
    resetRow->setObjectName(QStringLiteral("gridLayout_5"));
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    resetButton = new ClickableLabel(c);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    resetButton->setMinimumHeight(28);
    resetButton->setAlignment(Qt::AlignCenter);
    resetButton->setText(LutWidget::tr("Reset all"));
    resetRow->addWidget(resetButton, 0, 1);
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    gridLayout_3->addLayout(resetRow, 5, 0, 1, 2);

    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_2"));
    buttons->setHorizontalSpacing(0);
    completeButton = new AlterColorButton(c);
    // The button already exists as an AlterColorButton, so the helper only fills in its name, icon
    // and text.
    formButton("completeButton", ":/styles/dark/resources/styles/dark/Done.png", 18,
               QT_TRANSLATE_NOOP("LutWidget", "Apply"), c, completeButton);
    completeButton->setFixedHeight(37);
    completeButton->setMaximumWidth(QWIDGETSIZE_MAX);
    buttons->addWidget(completeButton, 0, 0);
    buttons->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    cancelButton = formButton("cancelButton", ":/styles/dark/resources/styles/dark/Cancel.png", 18,
                              QT_TRANSLATE_NOOP("LutWidget", "Cancel"), c);
    cancelButton->setFixedHeight(37);
    cancelButton->setMaximumWidth(QWIDGETSIZE_MAX);
    buttons->addWidget(cancelButton, 0, 2);
    gridLayout_3->addLayout(buttons, 6, 0, 1, 2);
    scrollArea->setWidget(scrollAreaWidgetContents);
    // The order of creation is not the order on screen: the row numbers put the header at 0, the
    // promotion box at 1 and this scroll area at 2.
    gridLayout->addWidget(scrollArea, 2, 0);

    // The promotion box.
    widget = new QWidget(panel);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    widget->setMinimumSize(0, 0);
    auto *promo = new QHBoxLayout(widget);
    promo->setObjectName(QStringLiteral("horizontalLayout_3"));
    promo->setSpacing(0);
    promo->setContentsMargins(10, 0, 10, 0);
    widgetExtensions = new QWidget(widget);
    widgetExtensions->setObjectName(QStringLiteral("widgetExtensions"));
    widgetExtensions->setMaximumWidth(QWIDGETSIZE_MAX);
    promo->addWidget(widgetExtensions);
    const PromotionRow row =
        buildPromotionRow(widgetExtensions, LutWidget::tr("Ready-made presets to correct color problems in old photos"),
                          LutWidget::tr("Get"));
    // The design height; a longer (translated) text makes it taller.
    growWithText(row, widgetExtensions, 60);
    label = row.label;
    getButton = row.getButton;
    extensionsCloseButton = row.closeButton;
    gridLayout->addWidget(widget, 1, 0);

    header = new Header(panel);
    header->setObjectName(QStringLiteral("header"));
    header->setMinimumSize(0, 33);
    header->setMaximumSize(QWIDGETSIZE_MAX, 33);
    gridLayout->addWidget(header, 0, 0);

    QWidget::setTabOrder(scrollArea, previewWidget);
    QWidget::setTabOrder(previewWidget, completeButton);
    QWidget::setTabOrder(completeButton, cancelButton);
    panel->setWindowTitle(LutWidget::tr("Form"));
    // Connects the on_<object name>_<signal> slots, such as on_openButton_clicked. It must run
    // after the children exist and have their names, and renaming a widget's object name silently
    // cuts its slot off at compile time. Buttons without such a slot are connected in the
    // constructor.
    QMetaObject::connectSlotsByName(panel);
}

// ---- panel

void LutWidget::setInfoBox(InfoBox box) { g_infoBox = std::move(box); }

LutWidget::LutWidget(QWidget *parent)
    : ToolPanel(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    // The popup is hosted by the top-level window, not by this panel. window() is asked just once,
    // so the parent must already sit in its final window; without a parent the panel is its own
    // host.
    QWidget *host = parent ? parent->window() : this;
    m_strength = new StrengthPopup(host, QStringLiteral("lutStrengthButton"), tr("Effect strength"), this);
    connect(m_strength, &StrengthPopup::valueChanged, this, &LutWidget::strengthChanged);
    m_strength->slider()->setLabels(tr("Opacity"), QString());
    m_strength->slider()->setRightLabelVisible(false);
    // A view does not take ownership of its delegate, so the list is also made its parent to have
    // it deleted in time.
    ui->previewWidget->setItemDelegate(new PreviewDelegate(ui->previewWidget));

    connect(ui->completeButton, &QPushButton::clicked, this, &LutWidget::apply);
    connect(ui->cancelButton, &QPushButton::clicked, this, &LutWidget::cancel);
    connect(ui->resetButton, &ClickableLabel::clicked, this, &LutWidget::reset);
    setResetLink(ui->resetButton);
    ui->header->setTitle(tr("3D LUT"));
    // The header's arrow accepts the result just as the Apply button does; it does not cancel.
    connect(ui->header, &Header::arrowButtonClicked, this, &LutWidget::apply);
    connect(this, &LutWidget::setQuestionLink, ui->header, &Header::setQuestionLink);
    // The button keeps its place in the layout and its slot, but is not offered to the user.
    ui->convertButton->hide();
}

LutWidget::~LutWidget()
{
    // Needs ui to reach the list, so it has to come before the delete. Deleting ui frees only the
    // struct of pointers; the widgets go with their parent panel.
    clearList();
    delete ui;
}

EffectsSlider *LutWidget::strengthSlider() const { return m_strength->slider(); }
QPushButton *LutWidget::strengthButton() const { return m_strength->button(); }

// ---- the edit state

void LutWidget::readPreset(Preset &preset) { preset.lutPreset.opacity = m_strength->slider()->value(); }

// Restores the opacity alone. The LUT itself is written to the document by the click, open and
// reset handlers and never passes through the controls.
void LutWidget::setPreset(const Preset &preset) { m_strength->slider()->setValue(preset.lutPreset.opacity); }

void LutWidget::setDefault(const Preset &preset) { m_strength->slider()->setDefaultValue(preset.lutPreset.opacity); }

void LutWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    // Without a document, m_historyStart keeps its earlier value.
    if (Document *doc = Engine::instance()->currentDocument())
        m_historyStart = doc->historyPos;
}

// ---- strength popup

void LutWidget::placeStrengthSlider() { m_strength->place(); }
void LutWidget::hideStrengthSlider() { m_strength->hide(); }
void LutWidget::setStrengthButtonChecked(bool checked) { m_strength->setButtonChecked(checked); }

void LutWidget::strengthChanged()
{
    // The strength is remembered for each item. Set one LUT to 60, click another that is new and
    // it starts at 100; click the first again and 60 comes back.
    m_strengths[ui->previewWidget->currentItem()] = m_strength->slider()->value();
    emit valueChanged();
}

// ---- catalogue

void LutWidget::clearList()
{
    // Deleting the items deletes their preview widgets too.
    ui->previewWidget->clear();
    // The keys are the items just deleted. A leftover entry could be taken for a new item that
    // happens to get the same address.
    m_itemPaths.clear();
    m_itemNames.clear();
    m_itemWidgets.clear();
    m_strengths.clear();
}

void LutWidget::prepareDummy(const QStringList &effects, const QSize &size)
{
    clearList();
    ui->previewWidget->setDragEnabled(false);
    const float scale = screenScaleFactor();
    const int r = halfUp(2 * scale);
    // The image keeps the full size passed in, while the widget is scaled down for the screen. At
    // a scale of 1.5, 150 x 100 gives a widget of 100 x 67 and an image offset of 3.
    const QSize shown(halfUp(size.width() / scale), halfUp(size.height() / scale));
    for (const QString &path : effects) {
        auto *item = new QListWidgetItem;
        m_itemPaths.insert(item, path);
        auto *widget = new DrawWidget;
        widget->drawAsPixmap = true;
        // Marks the heap image as the widget's own. addEffect() replaces that image later and
        // deletes the old one itself.
        widget->ownsImage = true;
        // An empty size is raised to 1 x 1, because QImage would otherwise be null and could not
        // be filled.
        auto *grey = new QImage(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
        grey->fill(Qt::gray);
        widget->setImage(grey, QPoint(r, r), false);
        widget->resize(shown);
        m_itemWidgets.insert(item, widget);
        // Leaves four extra pixels each way around the preview, so 100 x 67 takes a cell of 104 x
        // 71.
        item->setSizeHint(shown + QSize(4, 4));
        ui->previewWidget->addItem(item);
        // The item must already be in the list, since the view attaches the widget to the item's
        // index.
        ui->previewWidget->setItemWidget(item, widget);
    }
}

void LutWidget::addEffect(const Effect &effect)
{
    QListWidgetItem *item = nullptr;
    // The map leads from item to path, so finding a path means walking through it. If a path is
    // listed twice, only the first match gets the preview.
    for (auto it = m_itemPaths.cbegin(); it != m_itemPaths.cend(); ++it)
        if (it.value() == effect.path) {
            item = it.key();
            break;
        }
    // For an item that was not found the lookup gives null, so the check below covers both an
    // unknown path and a missing widget. Such a preview is logged and dropped.
    DrawWidget *widget = m_itemWidgets.value(item);
    if (!item || !widget) {
        TLOG_ERROR << "item == nullptr";
        return;
    }
    m_itemNames.insert(item, effect.name);
    // The old image is deleted only after the new one is in place, so the widget does not point to
    // freed memory in between.
    QImage *old = widget->image;
    widget->setImage(new QImage(effect.preview), widget->offset, false);
    delete old;
    widget->repaint();
}

void LutWidget::refresh()
{
    ListWidget *list = ui->previewWidget;
    const QSize size = list->size();
    // Changing the height by one pixel and hiding the list for a moment forces it to be laid out
    // again; the size saved above is then restored.
    list->resize(size.width(), size.height() - 1);
    list->hide();
    repaint();
    // Runs pending events in the middle of this method, so other slots of the panel may be called
    // before it returns. Callers must not rely on state staying the same across refresh().
    QCoreApplication::processEvents();
    list->resize(size);
    list->show();
}

// ---- choosing

void LutWidget::openPopup() { m_strength->open(); }

void LutWidget::on_previewWidget_itemClicked(QListWidgetItem *item)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc || !item)
        return;
    // A file that does not load leaves the document as it was.
    const QString path = m_itemPaths.value(item);
    // The LUT is loaded into a copy, and the document gets it only after load() has succeeded.
    LutPreset chosen = doc->preset.lutPreset;
    if (!chosen.load(path)) {
        MainWindow::showWarningBox(this, tr("Warning"), tr("Can't load LUT ") + path);
        return;
    }
    // An item that has not been adjusted since the list was filled or the panel last hidden starts
    // at full strength, 100.
    m_strength->slider()->setValue(m_strengths.value(item, 100));
    openPopup();
    doc->preset.lutPreset = chosen;
    m_fromFile = false;
    // Names arrive with addEffect(), so an item that still shows its grey placeholder has none.
    if (m_itemNames.contains(item))
        m_lutName = m_itemNames.value(item);
    // Must follow the assignment above, so that listeners see the new LUT. The history step comes
    // after the signal, an order that opening a file and resetting keep too.
    emit valueChanged();
    HistoryCommit::commit();
}

void LutWidget::on_openButton_clicked()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    QSettings settings;
    // Despite the variable's name, the stored setting is the full path of the last file opened.
    // The pictures folder is used only while nothing has been stored.
    QString folder = settings.value(LastPathKey).toString();
    if (folder.isEmpty())
        folder = AppPaths::picturesFolder();
    const QString path = MainWindow::askOpenFileName(this, tr("Open LUT"), folder, QStringLiteral("*.cube"));
    // An empty path means the dialog was closed without a choice; nothing has been changed up to
    // here.
    if (path.isEmpty())
        return;
    if (!doc->preset.lutPreset.load(path)) {
        MainWindow::showWarningBox(this, tr("Warning"), tr("Can't load LUT ") + path);
        return;
    }
    // Saved states read LUTs of the library only: an outside file is kept as a copy there.
    if (!doc->preset.lutPreset.keepInLibrary())
        TLOG_ERROR << "Open LUT: no library copy of" << path;
    settings.setValue(LastPathKey, path);
    // Makes sendUsage() report a file instead of a catalogue entry. The next click in the
    // catalogue switches it back.
    m_fromFile = true;
    openPopup();
    emit valueChanged();
    HistoryCommit::commit();
}

void LutWidget::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    m_lutName.clear();
    // Returns to the default given by setDefault(), which need not be 100.
    m_strength->slider()->resetToDefault();
    hideStrengthSlider();
    doc->preset.lutPreset.load(QString());
    emit valueChanged();
    HistoryCommit::commit();
}

// ---- leaving

void LutWidget::sendUsage(bool cancelled)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    UsageTracker *usage = UsageTracker::instance();
    // The order of the tests matters: leaving without a change is reported as No_Changed even when
    // the user pressed Cancel. The LUT's name is sent only for a catalogue choice.
    if (isUnchanged(doc->preset))
        usage->sendEvent(usageName(), QStringLiteral("No_Changed"));
    else if (cancelled)
        usage->sendEvent(usageName(), QStringLiteral("Cancel"));
    else if (m_fromFile)
        usage->sendEvent(usageName(), QStringLiteral("Apply"), QStringLiteral("From_File"));
    else
        usage->sendEvent(usageName(), QStringLiteral("Apply"), QStringLiteral("From_Catalog"), m_lutName);
}

void LutWidget::apply()
{
    // Reported before the signal, because the report compares the document's preset and a receiver
    // of the signal may change it.
    sendUsage(false);
    emit completeButtonClicked();
}

void LutWidget::cancel()
{
    sendUsage(true);
    // Closes the popup before the owner is told. apply() leaves it open, and it is hidden when the
    // panel itself is hidden.
    m_strength->close();
    emit cancelClicked();
}

void LutWidget::onShow()
{
    ui->previewWidget->scrollToTop();
    m_lutName.clear();
    // The popup is placed now but stays hidden until a LUT is chosen, since there is no strength
    // to set before that.
    placeStrengthSlider();
    hideStrengthSlider();
    QSettings settings;
    settings.beginGroup(AdsGroup);
    // Tests for the key only. Closing the box stores false, and that is enough to keep it away the
    // next time the panel is shown.
    ui->widget->setVisible(!settings.contains(AdsKey));
}

void LutWidget::hideEvent(QHideEvent *event)
{
    ToolPanel::hideEvent(event);
    // A spontaneous event comes from the window system, for example when the window is minimised.
    // The remembered strengths and the popup are kept then, and dropped only when the program
    // hides the panel.
    if (event->spontaneous())
        return;
    m_strengths.clear();
    hideStrengthSlider();
}

// ---- promotion box and converter

void LutWidget::on_extensionsCloseButton_clicked()
{
    ui->widget->hide();
    QSettings settings;
    settings.beginGroup(AdsGroup);
    settings.setValue(AdsKey, false);
}

// The path is translated as well, so a language can lead to its own page on the site.
void LutWidget::on_getButton_clicked() { UrlOpener::open(QUrl(AppPaths::siteAddress() + tr("/luts"))); }

void LutWidget::on_convertButton_clicked()
{
    LutLoader::convert();
    const QString text = QStringLiteral("        Done        ");
    // An installed handler takes the place of the modal box, so the slot returns without waiting
    // for the user.
    if (g_infoBox) {
        g_infoBox(this, text);
        return;
    }
    // The box lives on the stack, so runModalDialog() must be finished with it when it returns.
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, this);
    runModalDialog(&box);
}

bool LutWidget::atDefaults(const Document &doc) const
{
    // Looks at the document's preset, not at the slider or the list selection.
    return doc.preset.lutPreset.isEqual(Preset().lutPreset);
}
