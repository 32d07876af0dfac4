/*
 * Lets the user pick crop proportions, a guide grid and a turning angle, and keeps these controls
 * in step with the current document's crop preset. The shared state is ratioEntries: readRatio()
 * fills it from built-in records and text files, rebuildList() makes tiles for the records of the
 * chosen orientation, and a preset names a ratio by its position in that list. The slider and the
 * spin box show one angle on two scales; each updates the other silently, and angleChanged then
 * announces the result. Cancelling goes back to m_savedPreset.
 */
#include "gui/panels/composition/cropwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "core/logging.h"
#include "gui/panels/adjustmentpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/drawwidget.h"
#include "gui/panels/composition/enterproportiondialog.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "services/usagetracker.h"
#include "tools/crop.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTransform>

#include <cmath>

namespace {
const QColor IconBackground(61, 63, 69, 0);
// Side of a tile's picture with the screen scale applied: 80 at a factor of 1, 100 at 1.25.
int iconSize() { return int(80 * screenScaleFactor()); }
Crop *cropTool() { return Engine::instance()->crop(); }
} // namespace

// The object names are part of the wiring: the constructor connects on_<name>_<signal> slots by
// them, so a renamed widget loses its slot without a compile error. The header is placed outside
// the scroll area and stays visible while the controls scroll.
void CropWidget::Form::setupUi(QWidget *panel)
{
    panel->setObjectName(QStringLiteral("CropWidget"));
    panel->setWindowTitle(QStringLiteral("CropWidget"));
    auto *outer = new QGridLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setVerticalSpacing(0);
    header = new Header(panel);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(33);
    header->setTitle(CropWidget::tr("Crop"));
    outer->addWidget(header, 0, 0);
    scrollArea = toolScrollArea(panel);
    outer->addWidget(scrollArea, 1, 0);
    QWidget *c = scrollArea->widget();
    auto *grid = new QGridLayout(c);
    grid->setSpacing(9);
    grid->setContentsMargins(9, 9, 9, 9);

    cropListWidget = new ListWidget(c);
    cropListWidget->setObjectName(QStringLiteral("cropListWidget"));
    cropListWidget->setMinimumHeight(220);
    cropListWidget->setMaximumHeight(425);
    cropListWidget->setFrameShape(QFrame::NoFrame);
    cropListWidget->setLineWidth(0);
    cropListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cropListWidget->setAutoScroll(false);
    cropListWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cropListWidget->setTabKeyNavigation(true);
    cropListWidget->setDropIndicatorShown(false);
    cropListWidget->setDragEnabled(false);
    cropListWidget->setDragDropMode(QAbstractItemView::InternalMove);
    cropListWidget->setDefaultDropAction(Qt::IgnoreAction);
    cropListWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cropListWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    cropListWidget->setViewMode(QListView::IconMode);
    cropListWidget->setItemDelegate(new PreviewDelegate(cropListWidget));
    grid->addWidget(cropListWidget, 1, 0, 1, 3);

    verticalCheckBox = new QCheckBox(CropWidget::tr("Vertical proportion"), c);
    verticalCheckBox->setObjectName(QStringLiteral("verticalCheckBox"));
    grid->addWidget(verticalCheckBox, 2, 0, 1, 3);

    auto *sizes = new QGridLayout;
    sizes->setColumnStretch(0, 1);
    sizes->setColumnStretch(2, 1);
    pLabel_2 = new QLabel(CropWidget::tr("Proportions:"), c);
    pLabel_2->setObjectName(QStringLiteral("pLabel_2"));
    grid->addWidget(pLabel_2, 3, 0);
    wSpinBox = new QSpinBox(c);
    wSpinBox->setObjectName(QStringLiteral("wSpinBox"));
    pLabel_1 = new QLabel(QStringLiteral("x"), c);
    pLabel_1->setObjectName(QStringLiteral("pLabel_1"));
    hSpinBox = new QSpinBox(c);
    hSpinBox->setObjectName(QStringLiteral("hSpinBox"));
    for (QSpinBox *box : {wSpinBox, hSpinBox}) {
        box->setRange(1, 9999999);
        box->setFixedHeight(28);
    }
    sizes->addWidget(wSpinBox, 0, 0);
    sizes->addWidget(pLabel_1, 0, 1);
    sizes->addWidget(hSpinBox, 0, 2);
    grid->addLayout(sizes, 3, 1, 1, 2);

    label_3 = new QLabel(CropWidget::tr("Grid overlay:"), c);
    label_3->setObjectName(QStringLiteral("label_3"));
    grid->addWidget(label_3, 4, 0);
    gridComboBox = new ComboBox(c);
    gridComboBox->setObjectName(QStringLiteral("gridComboBox"));
    gridComboBox->setMinimumHeight(34);
    gridComboBox->setItemDelegate(new ComboBoxPopupItemDelegate(gridComboBox));
    // The order matters, since guideIndex() hands out the bare position in this list. Index 1,
    // selected below, is "Rule of Thirds".
    for (const char *name :
         {QT_TRANSLATE_NOOP("CropWidget", "None"), QT_TRANSLATE_NOOP("CropWidget", "Rule of Thirds"),
          QT_TRANSLATE_NOOP("CropWidget", "Grid"), QT_TRANSLATE_NOOP("CropWidget", "Diagonal"),
          QT_TRANSLATE_NOOP("CropWidget", "Triangle"), QT_TRANSLATE_NOOP("CropWidget", "Golden ratio"),
          QT_TRANSLATE_NOOP("CropWidget", "Golden spiral")})
        gridComboBox->addItem(CropWidget::tr(name));
    gridComboBox->setCurrentIndex(1);
    grid->addWidget(gridComboBox, 4, 1, 1, 2);

    rotateLabel = new QLabel(CropWidget::tr("Rotate:"), c);
    rotateLabel->setObjectName(QStringLiteral("rotateLabel"));
    grid->addWidget(rotateLabel, 5, 0);
    rotateSlider = new SubCenterSlider(c);
    rotateSlider->setObjectName(QStringLiteral("rotateSlider"));
    // Positions are not degrees: sliderToAngle() squares them. 425 is the first position to reach
    // the end of the scale, as 425 * 425 / 1000 = 180.6 is clamped to 180, while 424 gives only
    // 179.8.
    rotateSlider->setRange(-425, 425);
    rotateSlider->setSingleStep(10);
    rotateSlider->setOrientation(Qt::Horizontal);
    rotateSlider->setMinimumHeight(28);
    grid->addWidget(rotateSlider, 5, 1);
    rotateSpinBox = new LabelDoubleSpinBox(c);
    rotateSpinBox->setObjectName(QStringLiteral("rotateSpinBox"));
    rotateSpinBox->setRange(-180, 180);
    rotateSpinBox->setDecimals(1);
    rotateSpinBox->setSingleStep(1);
    rotateSpinBox->setSuffix(QStringLiteral("\u00b0"));
    rotateSpinBox->setFrame(false);
    rotateSpinBox->setAlignment(Qt::AlignCenter);
    rotateSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    rotateSpinBox->setMinimumHeight(28);
    grid->addWidget(rotateSpinBox, 5, 2);

    auto *turns = new QGridLayout;
    rotateLeftButton = new QPushButton(CropWidget::tr("Rotate -90\u00b0"), c);
    rotateLeftButton->setObjectName(QStringLiteral("rotateLeftButton"));
    rotateLeftButton->setIcon(QIcon(QStringLiteral(":/resources/icons/18/ic_rotate_left_white_18dp.png")));
    rotateRightButton = new QPushButton(CropWidget::tr("Rotate +90\u00b0"), c);
    rotateRightButton->setObjectName(QStringLiteral("rotateRightButton"));
    rotateRightButton->setIcon(QIcon(QStringLiteral(":/resources/icons/18/ic_rotate_right_white_18dp.png")));
    for (QPushButton *b : {rotateLeftButton, rotateRightButton})
        b->setMinimumHeight(34);
    turns->addWidget(rotateLeftButton, 0, 0);
    turns->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    turns->addWidget(rotateRightButton, 0, 2);
    grid->addLayout(turns, 6, 0, 1, 3);

    auto *resetRow = new QHBoxLayout;
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    resetButton = new ClickableLabel(CropWidget::tr("Reset all"), c);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    resetButton->setMinimumHeight(28);
    resetButton->setAlignment(Qt::AlignCenter);
    resetRow->addWidget(resetButton);
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(resetRow, 7, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    completeButton = new AlterColorButton(c);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    completeButton->setText(CropWidget::tr("Apply"));
    completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    cancelButton = new QPushButton(CropWidget::tr("Cancel"), c);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    // The cast gives both list elements one type; without it the element type of the braced list
    // could not be deduced.
    for (QPushButton *b : {static_cast<QPushButton *>(completeButton), cancelButton}) {
        b->setIconSize(QSize(18, 18));
        b->setMinimumHeight(37);
    }
    buttons->addWidget(completeButton);
    buttons->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 8, 0, 1, 3);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 0);
    grid->setRowStretch(1, 1);
}

CropWidget::CropWidget(QWidget *parent)
    : ToolPanel(parent)
{
    ui.setupUi(this);
    // Must follow setupUi(), which creates and names the children. It also comes before the
    // explicit connections on purpose of order: Qt runs slots in the order they were connected, so
    // the usage event of a button is sent before its completion or cancel code. For Cancel this
    // matters, because the event compares the document with the stored state and cancel() then
    // restores that state.
    QMetaObject::connectSlotsByName(this);
    ui.cropListWidget->setResizeMode(QListView::Adjust);
    QWidget *owner = MainWindow::instance() ? static_cast<QWidget *>(MainWindow::instance()) : this;
    proportionDialog = new EnterProportionDialog(owner);
    // The dialog's numbers go into the custom record first, so that listeners of valueChanged
    // already find them there.
    connect(proportionDialog, &EnterProportionDialog::valueChanged, this, [this](int w, int h) {
        setCustom(w, h);
        emit valueChanged();
    });
    connect(proportionDialog, &EnterProportionDialog::closed, this, &CropWidget::enterProportionDialogClosed);
    connect(ui.completeButton, &QPushButton::clicked, this, &ToolPanel::completeButtonClicked);
    connect(ui.cancelButton, &QPushButton::clicked, this, &CropWidget::cancel);
    connect(ui.gridComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ToolPanel::valueChanged);
    connect(ui.rotateSlider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    connect(ui.resetButton, &ClickableLabel::clicked, this, [this] {
        selectDefaultRatio();
        emit reset();
    });
    setResetLink(ui.resetButton);
    // The header's arrow counts as Apply, so it sends the same usage event and the same signal as
    // the button.
    connect(ui.header, &Header::arrowButtonClicked, this, [this] {
        on_completeButton_clicked();
        emit completeButtonClicked();
    });
    // The list is rebuilt before the signal, so a listener that calls readPreset() gets an index
    // that fits the new orientation.
    connect(ui.verticalCheckBox, &QCheckBox::toggled, this, [this] {
        rebuildList();
        emit valueChanged();
    });
    // This fills the records only. The list widget has no tiles until rebuildList() runs, and
    // until then selectEntry() has nothing to select.
    readRatio();
    hideSizeControls();
}

// ---- angle ----

float CropWidget::sliderToAngle(int v) { return std::max(-180.0f, std::min(180.0f, float(v) * float(std::abs(v)) / 1000.0f)); }

// Inverse of sliderToAngle(), with the sign carried separately because of the root: 90 gives
// sqrt(90000) = 300, and -10 gives -100. The fraction is cut off, so most angles do not survive
// the round trip exactly: 45 gives 212, which reads back as 44.9.
int CropWidget::angleToSlider(float a)
{
    const float sign = a >= 0 ? 1.0f : -1.0f;
    return int(sign * std::sqrt(std::abs(a) * 1000.0f));
}

// The scale is quadratic, which makes it fine near zero: position 100 is 10 degrees, position 300
// is 90. The spin box is blocked while it is set, otherwise its own slot would move the slider and
// announce the angle a second time.
void CropWidget::on_rotateSlider_valueChanged(int value)
{
    const float a = sliderToAngle(value);
    const bool blocked = ui.rotateSpinBox->blockSignals(true);
    ui.rotateSpinBox->setValue(double(a));
    ui.rotateSpinBox->blockSignals(blocked);
    emit angleChanged(a);
}

// The slider is blocked because its position is only an approximation of the typed angle.
// Unblocked, a typed 180 would become position 424 and come back as 179.8.
void CropWidget::on_rotateSpinBox_valueChanged(double value)
{
    const float a = float(value);
    const bool blocked = ui.rotateSlider->blockSignals(true);
    ui.rotateSlider->setValue(angleToSlider(a));
    ui.rotateSlider->blockSignals(blocked);
    emit angleChanged(a);
}

// Gives the right angle a turn ends on, for d in whole degrees from -180 to 180. A skewed photo is
// straightened on the way instead of keeping its offset: for 90 and 180 the sum is rounded down to
// a multiple of 90, for -90 it is rounded up. So 30 becomes 90, 0 or 180 for turns of 90, -90 and
// 180. Results are wrapped into the same range: 180 turned by 90 is -90, and -90 turned by -90 is
// 180. Any turn other than 90 or -90 is treated as 180.
int CropWidget::turnedAngle(int d, int turn)
{
    if (turn == 90) {
        if (d >= 0 && d < 90) return 90;
        if (d >= 90 && d < 180) return 180;
        if (d == 180 || d == -180) return -90;
        if (d < -90) return -90;
        return 0;
    }
    if (turn == -90) {
        if (d == 0) return -90;
        if (d >= 1 && d <= 90) return 0;
        if (d >= 91 && d <= 180) return 90;
        if (d == -180) return 90;
        if (d <= -90) return 180;
        return -90;
    }
    if (d >= 0 && d <= 89) return 180;
    if (d >= 90 && d <= 179) return -90;
    if (d == 180 || d == -180) return 0;
    if (d <= -91) return 0;
    return 90;
}

// Turns the photo by 90, -90 or 180 degrees and takes the crop rectangle along. The new angle
// comes from the spin box, which holds the exact value, and not from the slider.
void CropWidget::turn(int degrees)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    const int d = int(std::lround(ui.rotateSpinBox->value()));
    const int n = turnedAngle(d, degrees);
    // The panel and both controls are silenced, so the new angle is not announced before the
    // rectangle has been dealt with.
    const bool blocked = blockSignals(true);
    for (QWidget *w : {static_cast<QWidget *>(ui.rotateSlider), static_cast<QWidget *>(ui.rotateSpinBox)})
        w->blockSignals(true);
    ui.rotateSlider->setValue(angleToSlider(float(n)));
    ui.rotateSpinBox->setValue(n);
    for (QWidget *w : {static_cast<QWidget *>(ui.rotateSlider), static_cast<QWidget *>(ui.rotateSpinBox)})
        w->blockSignals(false);
    blockSignals(blocked);

    QRectF &rect = doc->preset.cropPreset.rect;
    // This is the angle before the turn, with its fraction cut off: 90.7 counts as 90 and takes
    // the right-angle branch, 89.5 counts as 89 and does not.
    const int g = int(doc->preset.cropPreset.angle);
    const bool quarter = degrees != 180;
    if (g % 90 != 0) {
        // From a skewed angle the rectangle keeps its centre and only swaps its sides: 200 x 100
        // at (0, 0) becomes 100 x 200 at (50, -50).
        if (quarter)
            rect = QRectF(rect.x() + rect.width() / 2 - rect.height() / 2, rect.y() + rect.height() / 2 - rect.width() / 2,
                          rect.height(), rect.width());
        emit angleChanged(float(n));
    } else {
        // Maps the rectangle's centre about the middle of the photo. A quarter turn swaps the
        // photo's sides, so the new middle is (H / 2, W / 2). In a 400 x 300 photo turned by 90,
        // the centre (100, 50) is (-100, -100) from the middle, turns to (100, -100), and lands on
        // (250, 100).
        const double W = doc->preset.mainImg.width(), H = doc->preset.mainImg.height();
        QTransform t;
        if (quarter)
            t.translate(H / 2, W / 2);
        else
            t.translate(W / 2, H / 2);
        t.rotate(degrees);
        t.translate(-W / 2, -H / 2);
        const QPointF centre = t.map(rect.center());
        const QSizeF size = quarter ? QSizeF(rect.height(), rect.width()) : rect.size();
        // Centre and size were computed above because listeners of this signal may change the
        // stored rectangle. With the free ratio, index 0, the turned rectangle is written over
        // whatever they left; with other ratios their result stands.
        emit angleChanged(float(n));
        if (doc->preset.cropPreset.ratioIndex == 0)
            doc->preset.cropPreset.rect = QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2,
                                                 size.width(), size.height());
    }
    // In the free case the rectangle was written after the previous signal, so this one lets
    // listeners work with the final values.
    emit angleChanged(float(n));
}

void CropWidget::on_rotateRightButton_clicked() { rotateRight(); }
void CropWidget::on_rotateLeftButton_clicked() { rotateLeft(); }
// The size boxes stay hidden while the list has entries (always).
void CropWidget::on_wSpinBox_valueChanged(int) {}
void CropWidget::on_hSpinBox_valueChanged(int) {}

// ---- presets ----

void CropWidget::setCustom(int w, int h)
{
    // The custom record is the last one, an order that readRatio() establishes.
    if (ratioEntries.isEmpty())
        return;
    // The default record holds 0 x 0: never a zero part.
    ratioEntries.last().w = std::max(1, w);
    ratioEntries.last().h = std::max(1, h);
}

// The index counts all records, including those of the orientation not shown. Such a record has a
// null item, so it clears the selection just as an index out of range does.
void CropWidget::selectEntry(int index)
{
    QListWidgetItem *item = index >= 0 && index < ratioEntries.size() ? ratioEntries.at(index).item : nullptr;
    ui.cropListWidget->setCurrentItem(item);
    if (!item)
        ui.cropListWidget->setCurrentRow(-1);
}

// Returns a position in ratioEntries, not a row of the list widget; the two differ once records of
// the other orientation are hidden. -1 means nothing is selected.
int CropWidget::currentEntry() const
{
    QListWidgetItem *current = ui.cropListWidget->currentItem();
    if (!current)
        return -1;
    for (int i = 0; i < ratioEntries.size(); ++i)
        if (ratioEntries.at(i).item == current)
            return i;
    return -1;
}

// Brings the controls to the preset without any signal from the panel, so a caller that wants the
// photo to follow must announce the angle itself, as applySearchKey() does.
void CropWidget::setPreset(const Preset &preset)
{
    const bool blocked = blockSignals(true);
    const CropPreset &c = preset.cropPreset;
    setCustom(c.customRatio.width(), c.customRatio.height());
    const bool spinBlocked = ui.rotateSpinBox->blockSignals(true);
    ui.rotateSpinBox->setValue(double(c.angle));
    ui.rotateSpinBox->blockSignals(spinBlocked);
    const bool sliderBlocked = ui.rotateSlider->blockSignals(true);
    ui.rotateSlider->setValue(angleToSlider(c.angle));
    ui.rotateSlider->blockSignals(sliderBlocked);
    // The check box is deliberately not blocked: when its state changes, its toggled handler
    // rebuilds the list, and only then does a ratio of that orientation have an item for
    // selectEntry() to find. Swapping these two lines would lose the selection.
    ui.verticalCheckBox->setChecked(c.vertical);
    selectEntry(c.ratioIndex);
    blockSignals(blocked);
}

// Having no selection is stored as 0, the free ratio. The angle and the rectangle are left
// untouched; the angle travels through angleChanged.
void CropWidget::readPreset(Preset &preset)
{
    CropPreset &c = preset.cropPreset;
    c.ratioIndex = std::max(0, currentEntry());
    if (!ratioEntries.isEmpty())
        c.customRatio = QSize(ratioEntries.last().w, ratioEntries.last().h);
    c.vertical = ui.verticalCheckBox->isChecked();
}

// Changing the check box here is not silent: it rebuilds the list and emits valueChanged if the
// state differs.
void CropWidget::setDefault(const Preset &preset)
{
    ui.rotateSlider->setDefaultValue(angleToSlider(preset.cropPreset.angle));
    ui.verticalCheckBox->setChecked(preset.cropPreset.vertical);
}

void CropWidget::storeCurrentPreset()
{
    if (!Engine::instance()->currentDocument())
        return;
    ToolPanel::storeCurrentPreset();
    rebuildList();
    // rebuildList() restores the previous scroll position, so the jump to the top has to come
    // after it.
    ui.cropListWidget->verticalScrollBar()->setValue(0);
    hideSizeControls();
}

void CropWidget::setVertical(bool vertical) { ui.verticalCheckBox->setChecked(vertical); }

void CropWidget::selectDefaultRatio() { selectEntry(Preset().cropPreset.ratioIndex); }

int CropWidget::guideIndex() const { return ui.gridComboBox->currentIndex(); }

void CropWidget::hideSizeControls()
{
    for (QWidget *w : {static_cast<QWidget *>(ui.hSpinBox), static_cast<QWidget *>(ui.wSpinBox),
                       static_cast<QWidget *>(ui.pLabel_1), static_cast<QWidget *>(ui.pLabel_2)})
        w->hide();
}

// ---- completion ----

void CropWidget::on_completeButton_clicked()
{
    Document *doc = Engine::instance()->currentDocument();
    if (doc)
        UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                    : QStringLiteral("Apply"));
}

// Must run before cancel(), which puts the stored state back; afterwards isUnchanged() would no
// longer see what the user had changed.
void CropWidget::on_cancelButton_clicked()
{
    Document *doc = Engine::instance()->currentDocument();
    if (doc)
        UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                    : QStringLiteral("Cancel"));
}

// Without a document this returns silently, and completeButtonClicked is not emitted either.
// Otherwise both paths end with that signal.
void CropWidget::cancel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    const CropPreset &saved = m_savedPreset.cropPreset;
    // Opened on an uncropped photo: no rectangle, or the whole photo unturned.
    const bool uncropped = (saved.rect.width() == 0 && saved.rect.height() == 0)
                           || (saved.angle == 0.0f && saved.rect == QRectF(doc->preset.originImg.rect()));
    if (uncropped) {
        emit reset();
        emit completeButtonClicked();
        return;
    }
    // The record is restored whole, rectangle included, before the tool is called. setPreset()
    // emits nothing, so the tool has to be told directly to turn the photo.
    doc->preset.cropPreset = saved;
    setPreset(m_savedPreset);
    cropTool()->rotate();
    emit completeButtonClicked();
}

// Repeats what a click on Cancel does, in the same order: usage event first, then the restore.
void CropWidget::discardChanges()
{
    on_cancelButton_clicked();
    cancel();
}

void CropWidget::enterProportionDialogClosed() { cropTool()->updateHoverFromCursor(); }

void CropWidget::locateRotate()
{
    FrameOutline::highlight(ui.rotateLabel, ui.rotateSpinBox, 0);
    ui.scrollArea->verticalScrollBar()->setValue(ui.rotateLabel->y() - 30);
}

void CropWidget::locateRotateLeft() { FrameOutline::highlight(ui.rotateLeftButton, nullptr, 0); }
void CropWidget::locateRotateRight() { FrameOutline::highlight(ui.rotateRightButton, nullptr, 0); }

// Handles only the "rotate" key and returns false for others. 90 and -90 act like the turn
// buttons, relative to the present angle; another value is an absolute angle. The comparisons
// allow just for floating-point noise: 90.0001 is off by 0.0001, which times 1e12 is far above 90,
// so it is taken as an angle.
bool CropWidget::applySearchKey(const QString &suffix, const QVariant &value, Preset &preset)
{
    if (suffix != QLatin1String("rotate"))
        return false;
    const double v = value.toDouble();
    if (std::abs(v - 90) * 1e12 <= std::min(std::abs(v), 90.0)) {
        locateRotateRight();
        rotateRight();
    } else if (std::abs(v + 90) * 1e12 <= std::min(std::abs(v), 90.0)) {
        locateRotateLeft();
        rotateLeft();
    } else {
        locateRotate();
        // The search wrote the new angle; the tool turns the photo to it.
        setPreset(preset);
        emit angleChanged(preset.cropPreset.angle);
    }
    return true;
}

// ---- proportions ----

bool CropWidget::parseRatioLine(const QString &line, int *w, int *h, QString *name)
{
    // "16:9 Wide screen" gives 16, 9 and "Wide screen": the first space ends the ratio, and later
    // ones belong to the name. A line with a leading space fails, because its first field is
    // empty. The outputs are written only on success.
    const QStringList fields = line.split(QLatin1Char(' '));
    if (fields.size() < 2)
        return false;
    const QStringList parts = fields.first().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool okW = false, okH = false;
    const int pw = parts.at(0).toInt(&okW, 10);
    const int ph = parts.at(1).toInt(&okH, 10);
    // A zero or non-numeric part would divide by zero in the icon and the frame.
    if (!okW || !okH || pw <= 0 || ph <= 0)
        return false;
    *w = pw;
    *h = ph;
    *name = fields.mid(1).join(QLatin1Char(' '));
    return true;
}

// Keeps a ratio from becoming too narrow to handle by enlarging the shorter side. The division is
// in integers, so 25:1 passes, while 100:1 gets h = 4 + 1 and becomes 100:5, that is 20:1. The
// checks for a positive divisor prevent a division by zero and let the marker pairs (-1, 0) and
// (0, -1) through unchanged.
QPair<int, int> CropWidget::limitRatio(int w, int h)
{
    if (h > 0 && w / h > 25)
        h = int(double(w) / 25.0) + 1;
    if (w > 0 && h / w > 25)
        w = int(double(h) / 25.0) + 1;
    return qMakePair(w, h);
}

// With nothing selected the result is (-1, 0), the same pair that the free ratio carries, so
// callers need no separate case.
QPair<int, int> CropWidget::currentRatio() const
{
    const int index = currentEntry();
    if (index < 0)
        return qMakePair(-1, 0);
    const RatioEntry &e = ratioEntries.at(index);
    return limitRatio(e.w, e.h);
}

// Centres the picture on a transparent square. Resource pictures are drawn for a scale of 1 and
// are enlarged to match iconSize(). If the picture cannot be loaded, the icon is simply blank.
QImage CropWidget::resourceIcon(const QString &path) const
{
    const int size = iconSize();
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(IconBackground);
    QImage picture(path);
    const float s = screenScaleFactor();
    if (!picture.isNull() && !qFuzzyCompare(s, 1.0f))
        picture = picture.scaled(int(std::lround(picture.width() * double(s))),
                                 int(std::lround(picture.height() * double(s))), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    QPainter painter(&icon);
    painter.drawImage((size - picture.width()) / 2, (size - picture.height()) / 2, picture);
    return icon;
}

// The long side takes 0.6 of the tile, and the flag says which side that is. With a tile of 80, a
// horizontal 16:9 gives 48 x 27 and a vertical 9:16 gives 27 x 48. Both w and h must be positive,
// which parseRatioLine() ensures for records read from files.
QImage CropWidget::ratioIcon(int w, int h, bool vertical) const
{
    const int size = iconSize();
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(IconBackground);
    const double I = size;
    const double rw = vertical ? 0.6 * I * w / h : 0.6 * I;
    const double rh = vertical ? 0.6 * I : 0.6 * I * h / w;
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r = QRectF((I - rw) / 2, (I - rh) / 2, rw, rh).toRect();
    painter.fillRect(r, QColor(75, 75, 75));
    painter.setPen(QPen(QColor(228, 228, 228), 4 * double(screenScaleFactor()), Qt::SolidLine, Qt::RoundCap,
                        Qt::BevelJoin));
    painter.drawRect(r);
    return icon;
}

// Appends to ratioEntries, so the order of lines in the file is the order of the tiles. A bad line
// is logged and skipped, and the rest of the file still counts.
void CropWidget::readRatioFile(const QString &path, bool vertical)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        TLOG_ERROR << "cant open" << path;
        return;
    }
    // Checked before reading, so an oversized file is never loaded into memory; none of its lines
    // are used.
    if (file.size() > MaxRatioFileBytes) {
        TLOG_ERROR << "cant open" << path << "larger than" << MaxRatioFileBytes << "bytes";
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        RatioEntry entry;
        QString name;
        if (!parseRatioLine(line, &entry.w, &entry.h, &name)) {
            TLOG_ERROR << "wrong format:" << path << line;
            continue;
        }
        // The names come from a file, so they are looked up at run time; a name without a
        // translation is shown as written.
        entry.name = QCoreApplication::translate("CropWidget", name.toUtf8().constData());
        entry.vertical = vertical;
        entry.icon = ratioIcon(entry.w, entry.h, vertical);
        ratioEntries.append(entry);
    }
}

// The order is relied on elsewhere: free is 0, keep is 1, custom is last, and the file records lie
// between. Presets store positions in this list, so a line inserted in a ratio file shifts the
// meaning of the positions after it. Free and keep have no real sizes and carry the marker pairs
// (-1, 0) and (0, -1).
void CropWidget::readRatio()
{
    ratioEntries.clear();
    RatioEntry free;
    free.w = -1;
    free.h = 0;
    free.name = CropWidget::tr("Free aspect ratio");
    free.icon = resourceIcon(QStringLiteral("://resources/icons/cropFree.png"));
    ratioEntries.append(free);
    RatioEntry keep;
    keep.w = 0;
    keep.h = -1;
    keep.name = CropWidget::tr("Keep aspect ratio");
    keep.icon = resourceIcon(QStringLiteral("://resources/icons/cropKeep.png"));
    ratioEntries.append(keep);
    const QString code = Engine::languageCode();
    // A file for the interface language is preferred: with code "de",
    // "cropRatio/horizontal_de.txt" is tried before "cropRatio/horizontal.txt". If neither is
    // found, the plain name is still passed on, so a failed open is logged with a name instead of
    // an empty path.
    for (bool vertical : {false, true}) {
        const QString base = QStringLiteral("cropRatio/") + (vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"));
        QString path = AppPaths::findDataFile(base + QLatin1Char('_') + code + QStringLiteral(".txt"));
        if (path.isEmpty())
            path = AppPaths::findDataFile(base + QStringLiteral(".txt"));
        readRatioFile(path.isEmpty() ? base + QStringLiteral(".txt") : path, vertical);
    }
    RatioEntry custom;
    custom.w = 1;
    custom.h = 1;
    custom.name = CropWidget::tr("Custom proportions");
    custom.icon = resourceIcon(QStringLiteral("://resources/icons/cropNew.png"));
    ratioEntries.append(custom);
}

// Recreates the tiles for the current orientation, keeping the scroll position and, by name, the
// selection. A selected ratio whose name does not occur in the new orientation is lost, and
// readPreset() then reports the free ratio.
void CropWidget::rebuildList()
{
    QListWidget *list = ui.cropListWidget;
    QString currentName;
    int scroll = 0;
    if (!ratioEntries.isEmpty()) {
        const int index = currentEntry();
        if (index >= 0)
            currentName = ratioEntries.at(index).name;
        scroll = list->verticalScrollBar()->value();
    }
    // This deletes the items, so the item pointers in ratioEntries are stale until the loop below
    // resets them. That is why the selection is looked up beforehand.
    list->clear();
    const float s = screenScaleFactor();
    const bool vertical = ui.verticalCheckBox->isChecked();
    const auto shown = [&](int i) {
        return i < 2 || i == ratioEntries.size() - 1 || ratioEntries.at(i).vertical == vertical;
    };
    // Every tile leaves room under its picture for the longest name, wrapped to the tile's width.
    const int side = int(float(iconSize()) / s);
    int textHeight = 20;
    {
        // The probe is a child of the list and is polished first, so that it measures with the
        // font the style gives it.
        QLabel probe(list);
        probe.setWordWrap(true);
        probe.ensurePolished();
        for (int i = 0; i < ratioEntries.size(); ++i)
            if (shown(i)) {
                probe.setText(ratioEntries.at(i).name);
                textHeight = qMax(textHeight, probe.heightForWidth(side));
            }
    }
    for (int i = 0; i < ratioEntries.size(); ++i) {
        // A reference, not a copy: the new item must be stored in the record itself, and the tile
        // is given the address of the record's icon.
        RatioEntry &entry = ratioEntries[i];
        entry.item = nullptr;
        if (!shown(i))
            continue;
        auto *item = new QListWidgetItem(list);
        auto *tile = new DrawWidget;
        tile->drawAsPixmap = true;
        tile->setImage(&entry.icon, QPoint(int(std::lround(2 * s)), int(std::lround(2 * s))), false);
        tile->setFixedSize(side, side + textHeight);
        auto *label = new QLabel(entry.name, tile);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        label->setGeometry(0, 0, tile->width(), tile->height());
        item->setSizeHint(tile->size() + QSize(4, 4));
        list->setItemWidget(item, tile);
        entry.item = item;
    }
    // Runs after all tiles exist. Hidden records have a null item and are passed over, so a name
    // found in both orientations selects the visible one.
    for (const RatioEntry &entry : ratioEntries)
        if (entry.item && !currentName.isEmpty() && entry.name == currentName)
            list->setCurrentItem(entry.item);
    list->verticalScrollBar()->setValue(scroll);
    list->setDragEnabled(false);
}

// Writes the choice straight into the document's preset and then has the tool redraw. An item that
// matches no record counts as index 0, the free ratio.
void CropWidget::on_cropListWidget_itemClicked(QListWidgetItem *item)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    if (!ratioEntries.isEmpty())
        hideSizeControls();
    // show() does not wait for an answer, so the code below goes on with the previous custom
    // numbers. New ones arrive later through the dialog's valueChanged, connected in the
    // constructor.
    if (!ratioEntries.isEmpty() && ui.cropListWidget->currentItem() == ratioEntries.last().item)
        proportionDialog->show();
    int index = 0;
    for (int i = 0; i < ratioEntries.size(); ++i)
        if (ratioEntries.at(i).item == item)
            index = i;
    CropPreset &c = doc->preset.cropPreset;
    c.ratioIndex = index;
    if (!ratioEntries.isEmpty())
        c.customRatio = QSize(ratioEntries.last().w, ratioEntries.last().h);
    c.vertical = ui.verticalCheckBox->isChecked();
    cropTool()->draw(nullptr, doc);
    emit angleChanged(sliderToAngle(ui.rotateSlider->value()));
}

// Two states count as default: the default record as it is, and the same record with a rectangle
// covering the whole original photo.
bool CropWidget::atDefaults(const Document &doc) const
{
    CropPreset whole = Preset().cropPreset;
    whole.rect = QRectF(doc.preset.originImg.rect());
    CropPreset none = Preset().cropPreset;
    return doc.preset.cropPreset.isEqual(whole) || doc.preset.cropPreset.isEqual(none);
}
