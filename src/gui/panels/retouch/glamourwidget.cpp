/*
 * Runs the portrait retouching panel: a tab of presets with previews and a tab of manual controls,
 * both acting on the per-face records of the current document. saveInitialState() comes first,
 * then activate() waits for the faces and shows the controls. Slider moves, skin-tone changes and
 * chosen presets end in innerValueChanged(), which stops the automatic improvement and emits
 * valueChanged; readPreset() carries the controls into the records. The all-faces box and the face
 * selection decide which record is shown, which are written and which preview images appear.
 * Cancelling puts the saved records and history back.
 */
#include "gui/panels/retouch/glamourwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "platform/apppaths.h"
#include "core/logging.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "gui/dialogs/enterstrdialog.h"
#include "gui/panels/retouch/facepanelparts.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/retouch/skintonepicker.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "gui/dialogs/yesnodialog.h"
#include "platform/screenscale.h"
#include "services/usagetracker.h"
#include "tools/faceplastic.h"
#include "tools/faceselector.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidgetItem>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace {

using G = GlamourPreset;

// The value rows of the manual tab, in form order, with their section titles.
struct RowLayout {
    const char *section; // non-null: a section title row before this one
    // Read only where section is set, so it may be null on the other rows.
    const char *icon;
    const char *label;
    const char *name; // object name stem: <name>Slider, <name>SpinBox
    int G::*field;
    int minimum;
    int maximum;
    // Chooses the slider class, SubCenterSlider or SubSlider; it is stated per row and not derived
    // from the range.
    bool centred;
};

// The order is that on screen, and a section title covers the rows after it up to the next title,
// so moving a row can also move it to another group. Loading, writing, copying and resetting all
// run over this table; a field left out here is left out of all of them.
const RowLayout Rows[] = {
    {QT_TRANSLATE_NOOP("GlamourWidget", "Skin"), ":/resources/icons/20/skin.png",
     QT_TRANSLATE_NOOP("GlamourWidget", "Smooth"), "skinSmooth", &G::skinSmooth, 0, 100, false},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Wrinkles"), "wrinkles", &G::wrinkles, 0, 100, false},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Redness"), "redness", &G::skinRedness, 0, 100, false},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Glare"), "glare", &G::skinGlare, -100, 100, false},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Lighting"), "lighting", &G::skinLighting, 0, 100, false},
    {QT_TRANSLATE_NOOP("GlamourWidget", "Skin tone"), ":/resources/icons/20/skintone.png",
     QT_TRANSLATE_NOOP("GlamourWidget", "Amount"), "skinTone", &G::skinTone, 0, 100, false},
    {QT_TRANSLATE_NOOP("GlamourWidget", "Eyes"), ":/resources/icons/20/eye.png",
     QT_TRANSLATE_NOOP("GlamourWidget", "Sharpness"), "eyesSharpness", &G::eyesSharpness, 0, 100, false},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Contrast"), "eyesContrast", &G::eyesContrast, 0, 100, false},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Shadows"), "eyesShadow", &G::eyesShadow, 0, 100, false},
    {QT_TRANSLATE_NOOP("GlamourWidget", "Brows"), ":/resources/icons/20/brow.png",
     QT_TRANSLATE_NOOP("GlamourWidget", "Sharpness"), "browsSharpness", &G::browsSharpness, 0, 100, false},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Contrast"), "browsContrast", &G::browsContrast, 0, 100,
     false},
    {QT_TRANSLATE_NOOP("GlamourWidget", "Lips"), ":/resources/icons/20/lips.png",
     QT_TRANSLATE_NOOP("GlamourWidget", "Sharpness"), "lipsSharpness", &G::lipsSharpness, -100, 100, true},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Contrast"), "lipsContrast", &G::lipsContrast, 0, 100, false},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Hue"), "lipsHue", &G::lipsHue, -25, 25, true},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Saturation"), "lipsSaturation", &G::lipsSaturation, -100,
     100, true},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Lightness"), "lipsLightness", &G::lipsLightness, -100, 100,
     true},
    {nullptr, nullptr, QT_TRANSLATE_NOOP("GlamourWidget", "Glare"), "lipsGlare", &G::lipsGlare, 0, 100, false},
    {QT_TRANSLATE_NOOP("GlamourWidget", "Teeth"), ":/resources/icons/20/teeth.png",
     QT_TRANSLATE_NOOP("GlamourWidget", "Whiteness"), "teethWhiteness", &G::teethWhiteness, 0, 100, false},
};

// The 18 glamour values and the skin-tone part of from go into to; the face and
// the reshaping values of to stay.
void copyRetouchValues(const GlamourPreset &from, GlamourPreset &to)
{
    // Copied field by field, as assigning the whole record would overwrite what belongs to the
    // face itself. Colour, auto flag and picker coordinates have no row in the table and follow by
    // hand.
    for (const RowLayout &layout : Rows)
        to.*layout.field = from.*layout.field;
    to.skinToneColor = from.skinToneColor;
    to.skinToneAuto = from.skinToneAuto;
    to.skinToneUICoord = from.skinToneUICoord;
}

// The result can be null, which activate() tests before each use.
FaceSelector *selector() { return Engine::instance()->faceSelector(); }

using FacePanelParts::selectedFace;

} // namespace

// ---- form

const GlamourWidget::ValueRow *GlamourWidget::Form::row(int GlamourPreset::*field) const
{
    // The pointer leads into rows and is usable while that list is unchanged, as it is once
    // setupUi() has run. Callers that name a field of the table, such as highlightTeethControls(),
    // use it without a null test.
    for (const ValueRow &r : rows)
        if (r.field == field)
            return &r;
    return nullptr;
}

void GlamourWidget::Form::setupUi(QWidget *panel)
{
    panel->setWindowTitle(QStringLiteral("Form"));
    panel->resize(378, 964);
    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    header = new Header(panel);
    header->setObjectName(QStringLiteral("header"));
    gridLayout->addWidget(header, 0, 0);
    // Placed outside the tabs because it acts on both: on the previews of the one and on the
    // records that the sliders of the other write.
    allFaceCheckBox = new QCheckBox(GlamourWidget::tr("Processing all faces"), panel);
    allFaceCheckBox->setObjectName(QStringLiteral("allFaceCheckBox"));
    allFaceCheckBox->setChecked(true);
    allFaceCheckBox->setMinimumHeight(28);
    gridLayout->addWidget(allFaceCheckBox, 1, 0);
    hintLabel = new QLabel(GlamourWidget::tr("Select the face to be processed by mouse click"), panel);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    hintLabel->setWordWrap(true);
    gridLayout->addWidget(hintLabel, 2, 0);

    glamourTabWidget = new QTabWidget(panel);
    glamourTabWidget->setObjectName(QStringLiteral("glamourTabWidget"));
    gridLayout->addWidget(glamourTabWidget, 3, 0);

    // Presets.
    tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    auto *tabLayout = new QGridLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    glamourBgFrame = new QFrame(tab);
    glamourBgFrame->setObjectName(QStringLiteral("glamourBgFrame"));
    auto *frameLayout = new QGridLayout(glamourBgFrame);
    frameLayout->setContentsMargins(6, 6, 6, 6);
    addPresetButton_2 = new QPushButton(GlamourWidget::tr("Add preset"), glamourBgFrame);
    addPresetButton_2->setObjectName(QStringLiteral("addPresetButton_2"));
    addPresetButton_2->setMinimumSize(34, 34);
    addPresetButton_2->setMaximumHeight(34);
    frameLayout->addWidget(addPresetButton_2, 0, 0);
    listWidget = new ListWidget(glamourBgFrame);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setMinimumWidth(310);
    listWidget->setFrameShape(QFrame::NoFrame);
    listWidget->setViewMode(QListView::IconMode);
    listWidget->setResizeMode(QListView::Fixed);
    listWidget->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listWidget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listWidget->setAutoScroll(false);
    listWidget->setDragEnabled(false);
    frameLayout->addWidget(listWidget, 1, 0);
    tabLayout->addWidget(glamourBgFrame, 0, 0);
    glamourTabWidget->addTab(tab, GlamourWidget::tr("Choose preset"));

    // Manual values.
    tab_2 = new QWidget;
    tab_2->setObjectName(QStringLiteral("tab_2"));
    auto *tab2Layout = new QGridLayout(tab_2);
    tab2Layout->setContentsMargins(0, 0, 0, 0);
    glamourScrollArea = new QScrollArea(tab_2);
    glamourScrollArea->setObjectName(QStringLiteral("glamourScrollArea"));
    glamourScrollArea->setFrameShape(QFrame::NoFrame);
    glamourScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    glamourScrollArea->setWidgetResizable(true);
    contentWidget = new QWidget;
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    auto *grid = new QGridLayout(contentWidget);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 6, 6, 6);
    // Grid row, advanced by titles and the skin-tone extras too: the skin title takes row 0, its
    // five values 1 to 5, the skin tone title 6, its amount 7, the auto box 8, the picker 9 and
    // the eyes title 10.
    int r = 0;
    for (const RowLayout &layout : Rows) {
        if (layout.section) {
            auto *title = new QWidget(contentWidget);
            auto *h = new QHBoxLayout(title);
            h->setContentsMargins(0, 4, 0, 4);
            h->addWidget(FacePanelParts::sunkenLine(title), 1);
            auto *icon = new QLabel(title);
            icon->setPixmap(QPixmap(QLatin1String(layout.icon)));
            icon->setFixedSize(20, 20);
            h->addWidget(icon);
            h->addWidget(new QLabel(GlamourWidget::tr(layout.section), title));
            h->addWidget(FacePanelParts::sunkenLine(title), 1);
            grid->addWidget(title, r++, 0, 1, 3);
        }
        ValueRow row;
        row.field = layout.field;
        // One stem names all three widgets: "redness" gives rednessLabel, rednessSlider and
        // rednessSpinBox.
        const QString stem = QLatin1String(layout.name);
        row.label = new QLabel(GlamourWidget::tr(layout.label), contentWidget);
        row.label->setObjectName(stem + QStringLiteral("Label"));
        if (layout.centred)
            row.slider = new SubCenterSlider(contentWidget);
        else
            row.slider = new SubSlider(contentWidget);
        row.slider->setObjectName(stem + QStringLiteral("Slider"));
        row.spinBox = new LabelSpinBox(contentWidget);
        row.spinBox->setObjectName(stem + QStringLiteral("SpinBox"));
        // Ranges differ by row, -25 to 25 for lipsHue against 0 to 100 for skinSmooth, and they
        // bound what a record can get back from its slider.
        FacePanelParts::setupValueRow(row.slider, row.spinBox, layout.minimum, layout.maximum);
        grid->addWidget(row.label, r, 0);
        grid->addWidget(row.slider, r, 1);
        grid->addWidget(row.spinBox, r, 2);
        ++r;
        rows.append(row);
        // The auto box and the picker belong to the amount but have no entry in the table, so they
        // are slipped in right after it. Label and box share a row, which is why only the second
        // call advances r.
        if (layout.field == &G::skinTone) {
            grid->addWidget(new QLabel(GlamourWidget::tr("Skin tone"), contentWidget), r, 0);
            autoSkinToneCheckBox = new QCheckBox(GlamourWidget::tr("auto"), contentWidget);
            autoSkinToneCheckBox->setObjectName(QStringLiteral("autoSkinToneCheckBox"));
            autoSkinToneCheckBox->setChecked(true);
            grid->addWidget(autoSkinToneCheckBox, r++, 1);
            skinTonePickerWidget = new SkinTonePickerWidget(contentWidget);
            skinTonePickerWidget->setObjectName(QStringLiteral("skinTonePickerWidget"));
            grid->addWidget(skinTonePickerWidget, r++, 0, 1, 3);
        }
    }
    // r is now the first free row; the stretching spacer there pushes the values to the top.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), r, 0);
    glamourScrollArea->setWidget(contentWidget);
    tab2Layout->addWidget(glamourScrollArea, 0, 0);
    glamourTabWidget->addTab(tab_2, GlamourWidget::tr("Configure manually"));
    glamourTabWidget->setCurrentIndex(0);

    auto *resetRow = new QHBoxLayout;
    resetRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    resetButton = new ClickableLabel(panel);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    resetButton->setText(GlamourWidget::tr("Reset all"));
    resetRow->addWidget(resetButton);
    resetRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout->addLayout(resetRow, 4, 0);

    auto *buttons = new QHBoxLayout;
    completeButton = new AlterColorButton(panel);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    completeButton->setText(GlamourWidget::tr("Apply"));
    completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    completeButton->setIconSize(QSize(18, 18));
    // The same pair as the other panels': full height, sharing the width.
    completeButton->setFixedHeight(37);
    buttons->setSpacing(0);
    buttons->addWidget(completeButton);
    buttons->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    cancelButton = new QPushButton(GlamourWidget::tr("Cancel"), panel);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    cancelButton->setIconSize(QSize(18, 18));
    cancelButton->setFixedHeight(37);
    buttons->addWidget(cancelButton);
    gridLayout->addLayout(buttons, 5, 0);

    // Focus order: the "Wrinkles" pair is left out, "auto" follows "Amount".
    QList<QWidget *> order{allFaceCheckBox, glamourTabWidget, glamourScrollArea};
    for (const ValueRow &row : qAsConst(rows)) {
        if (row.field == &G::wrinkles)
            continue;
        order << row.slider << row.spinBox;
        if (row.field == &G::skinTone)
            order << autoSkinToneCheckBox;
    }
    order << completeButton << cancelButton << listWidget << addPresetButton_2;
    // Each widget is tied to the one before it, hence the start at 1. Qt needs the pairs in
    // running order, so the list has to be complete before this loop.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

// ---- construction

GlamourWidget::GlamourWidget(QWidget *parent)
    : ToolPanel(parent)
    , ui(new Form)
{
    setObjectName(QStringLiteral("glamourWidget"));
    ui->setupUi(this);
    // The form's own slots first, so a click reports its usage before the signal acts.
    connect(ui->autoSkinToneCheckBox, &QCheckBox::clicked, this, &GlamourWidget::on_autoSkinToneCheckBox_clicked);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &GlamourWidget::on_listWidget_itemClicked);
    connect(ui->addPresetButton_2, &QPushButton::clicked, this, &GlamourWidget::on_addPresetButton_2_clicked);
    // Unlike clicked, toggled also fires on setChecked(), so code that sets this box without
    // wanting the slot has to block its signals.
    connect(ui->allFaceCheckBox, &QCheckBox::toggled, this, &GlamourWidget::on_allFaceCheckBox_toggled);
    connect(ui->completeButton, &QPushButton::clicked, this, &GlamourWidget::on_completeButton_clicked);
    // Connected before cancel(), because the report compares the document with m_savedPreset and
    // needs the edits still in place.
    connect(ui->cancelButton, &QPushButton::clicked, this, &GlamourWidget::on_cancelButton_clicked);

    connect(ui->resetButton, &ClickableLabel::clicked, this, &GlamourWidget::reset);
    connect(ui->completeButton, &QPushButton::clicked, this, &ToolPanel::completeButtonClicked);
    connect(ui->cancelButton, &QPushButton::clicked, this, &GlamourWidget::cancel);
    // The sliders go to a slot here, not straight to the signal valueChanged. A QSignalBlocker on
    // the panel mutes its signals but not its slots, so code that loads values has to block each
    // slider as well.
    for (const ValueRow &row : qAsConst(ui->rows))
        connect(row.slider, &QSlider::valueChanged, this, &GlamourWidget::innerValueChanged);
    connect(ui->skinTonePickerWidget, &SkinTonePickerWidget::valueChanged, this, &GlamourWidget::innerValueChanged);
    // Same way out as the complete button: the usage report, then the signal.
    connect(ui->header, &Header::arrowButtonClicked, this, [this] {
        on_completeButton_clicked();
        emit completeButtonClicked();
    });
    connect(this, &GlamourWidget::setQuestionLink, ui->header, &Header::setQuestionLink);

    ui->header->setTitle(tr("Perfect portrait"));
    ui->listWidget->setItemDelegate(new PreviewDelegate(ui->listWidget));
    // The two rows are hidden but stay in ui->rows, so their values are still loaded and written:
    // a record with wrinkles at 30 gets its 30 back from the unseen slider.
    for (int G::*hidden : {&G::skinLighting, &G::wrinkles})
        if (const ValueRow *row = ui->row(hidden)) {
            row->label->hide();
            row->slider->hide();
            row->spinBox->hide();
        }
    ui->addPresetButton_2->hide();
    syncPickerVisibility();
    // No faces are known at this point; activate() brings the controls in.
    setControlsVisible(false);
}

GlamourWidget::~GlamourWidget() { delete ui; }

// Swallows key presses: the event stays accepted and does not travel on to the parent, as it would
// if the QWidget version ignored it.
void GlamourWidget::keyPressEvent(QKeyEvent *) {}

void GlamourWidget::syncPickerVisibility()
{
    // The picker is for a tone chosen by hand, so it shows only with auto off. The slot on the box
    // answers clicks alone; code that uses setChecked() has to adjust the picker itself.
    ui->skinTonePickerWidget->setVisible(!ui->autoSkinToneCheckBox->isChecked());
}

// ---- the document's records in and out

void GlamourWidget::readPreset(Preset &preset) { readPreset(preset.glamourPresets); }

void GlamourWidget::setPreset(const Preset &preset)
{
    // A state without faces shows a default record.
    if (preset.glamourPresets.isEmpty())
        setSliders(GlamourPreset());
    else
        loadFacePreset(preset);
}

void GlamourWidget::setDefault(const Preset &) { setDefault(); }

void GlamourWidget::loadFacePreset(const Preset &preset)
{
    // Takes any preset, so cancel() can load the saved one just as reset() loads the document's.
    // If no record matches, the controls keep their values.
    if (const GlamourPreset *record = FacePanelParts::shownRecord(preset.glamourPresets, isAllFaces()))
        setControls(*record);
}

void GlamourWidget::setControls(const GlamourPreset &record)
{
    // Three blocks with different jobs: the one on the panel stops valueChanged, the one on the
    // slider stops innerValueChanged(), and the one on the spin box stops its echo. The pair no
    // longer follows each other, so both get the value.
    const QSignalBlocker panel(this);
    for (const ValueRow &row : qAsConst(ui->rows)) {
        const QSignalBlocker s(row.slider);
        const QSignalBlocker b(row.spinBox);
        row.slider->setValue(record.*row.field);
        row.spinBox->setValue(record.*row.field);
    }
    {
        const QSignalBlocker box(ui->autoSkinToneCheckBox);
        ui->autoSkinToneCheckBox->setChecked(record.skinToneAuto);
    }
    const GlamourPreset::UiCoord &c = record.skinToneUICoord;
    // The picker returns to its stored coordinates. The stored colour is not passed in;
    // readPreset() asks the picker for it.
    ui->skinTonePickerWidget->setCoord(c.x, c.y, c.z);
    syncPickerVisibility();
}

void GlamourWidget::setSliders(const GlamourPreset &record)
{
    const QSignalBlocker panel(this);
    // The sliders' own signals stay blocked too: a reset of the panels must not
    // count as a manual change (it would end the automatic improvement).
    for (const ValueRow &row : qAsConst(ui->rows)) {
        const QSignalBlocker s(row.slider);
        row.slider->setValue(record.*row.field);
        // The blocked slider does not take the spin box along, so it is set here from value(),
        // which is already bounded to the range: 140 on a row of 0 to 100 shows as 100 in both.
        // The spin box's echo brings the slider the value it already has and changes nothing.
        row.spinBox->setValue(row.slider->value());
    }
    {
        const QSignalBlocker box(ui->autoSkinToneCheckBox);
        ui->autoSkinToneCheckBox->setChecked(record.skinToneAuto);
    }
    const GlamourPreset::UiCoord &c = record.skinToneUICoord;
    ui->skinTonePickerWidget->setCoord(c.x, c.y, c.z);
    syncPickerVisibility();
}

void GlamourWidget::setDefault()
{
    const QSignalBlocker panel(this);
    const GlamourPreset defaults;
    // Changes only what the sliders fall back to, not where they stand, whereas the auto box and
    // the picker below are set at once.
    for (const ValueRow &row : qAsConst(ui->rows))
        row.slider->setDefaultValue(defaults.*row.field);
    {
        const QSignalBlocker box(ui->autoSkinToneCheckBox);
        ui->autoSkinToneCheckBox->setChecked(true);
    }
    ui->skinTonePickerWidget->setCoord(-1, -1, -1);
}

void GlamourWidget::readPreset(QVector<GlamourPreset> &records)
{
    // Writes the full set into a record: the 18 row values, hidden rows included, plus auto flag,
    // colour and coordinates. With all faces, records that differed become alike in these, while
    // their reshaping values are not touched.
    auto write = [this](GlamourPreset &record) {
        for (const ValueRow &row : qAsConst(ui->rows))
            record.*row.field = row.slider->value();
        record.skinToneAuto = ui->autoSkinToneCheckBox->isChecked();
        record.skinToneColor = ui->skinTonePickerWidget->color();
        const SkinTonePickerWidget::Coord c = ui->skinTonePickerWidget->coord();
        record.skinToneUICoord = GlamourPreset::UiCoord{c.x, c.y, c.z};
    };
    for (GlamourPreset *record : FacePanelParts::editedRecords(records, isAllFaces()))
        write(*record);
}

// ---- changes

void GlamourWidget::innerValueChanged()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // A change by hand ends the automatic improvement, which is why code that merely loads values
    // must not reach this slot.
    if (BasicCorrectionWidget *basic = engine->basicCorrectionWidget())
        basic->dropAutoImprove();
    // The portrait list kept under autoImprove takes over the panel's values too, under the same
    // choice of faces. The document's glamourPresets are not written here; the signal below only
    // announces the change.
    readPreset(doc->preset.autoImprove.oldPortraits);
    emit valueChanged();
}

void GlamourWidget::on_autoSkinToneCheckBox_clicked(bool)
{
    if (const ValueRow *amount = ui->row(&G::skinTone)) {
        // An amount of 0 is raised to 50, while 30 stays 30. Slider and spin box are blocked, so
        // one click leads to a single innerValueChanged() at the end and not to another one from
        // the slider.
        if (amount->slider->value() == 0) {
            const QSignalBlocker s(amount->slider);
            const QSignalBlocker b(amount->spinBox);
            amount->slider->setValue(50);
            amount->spinBox->setValue(50);
        }
    }
    syncPickerVisibility();
    innerValueChanged();
}

void GlamourWidget::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    const GlamourPreset defaults;
    // All faces go back to the defaults, whatever the box says. Only the retouch values are
    // copied, so work done in the reshaping panel survives.
    for (GlamourPreset &record : doc->preset.glamourPresets)
        copyRetouchValues(defaults, record);
    // The controls come first because innerValueChanged() reads them; left as they were, they
    // would bring the old values back.
    loadFacePreset(doc->preset);
    innerValueChanged();
}

void GlamourWidget::on_listWidget_itemClicked(QListWidgetItem *item)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc || !item)
        return;
    const PortraitPresetEntry *entry = nullptr;
    // The clicked item is matched by pointer with those that refreshPreviews() stored, so an entry
    // must not keep the pointer of a deleted item.
    for (const PortraitPresetEntry &e : qAsConst(m_entries))
        if (e.item == item)
            entry = &e;
    if (!entry)
        return;
    // Only the retouch values are taken: the faces and their reshaping stay the document's.
    QVector<GlamourPreset> &records = doc->preset.glamourPresets;
    if (isAllFaces()) {
        // Faces are paired by index up to the end of the shorter list: a preset of 2 faces on a
        // photo of 3 is copied to faces 0 and 1, and this loop skips the third.
        for (int i = 0; i < std::min(records.size(), entry->faces.size()); ++i)
            copyRetouchValues(entry->faces.at(i), records[i]);
    } else {
        // The index has to fit both lists, as preset and document may hold different numbers of
        // faces. If it does not, the click changes nothing.
        const int e = selectedFace();
        if (e < 0 || e >= entry->faces.size() || e >= records.size())
            return;
        copyRetouchValues(entry->faces.at(e), records[e]);
    }
    // Shows the copied values before innerValueChanged() reads the sliders, for the same reason as
    // in reset().
    loadFacePreset(doc->preset);
    innerValueChanged();
}

void GlamourWidget::on_allFaceCheckBox_toggled(bool)
{
    // The list switches between the whole previews and those of the selected face.
    refreshPreviews();
    Engine::instance()->moved(true);
}

// ---- the preset list

void GlamourWidget::clearPresetList()
{
    // takeItem() removes an item from the list and hands it to the caller, so it has to be deleted
    // here.
    while (ui->listWidget->count() > 0)
        delete ui->listWidget->takeItem(0);
    ui->listWidget->clear();
    // With the entries gone too, refreshPreviews() has nothing to rebuild the list from.
    m_entries.clear();
}

void GlamourWidget::setPresets(const QVector<Effect> &presets)
{
    while (ui->listWidget->count() > 0)
        delete ui->listWidget->takeItem(0);
    ui->listWidget->clear();
    // The items have just been deleted, so no entry may go on pointing at one. If no new presets
    // come, the entries themselves stay and a later refreshPreviews() can fill the list again.
    for (PortraitPresetEntry &entry : m_entries)
        entry.item = nullptr;
    if (presets.isEmpty())
        return;
    ui->listWidget->setDragEnabled(false);
    m_entries.clear();
    for (const Effect &effect : presets) {
        PortraitPresetEntry entry;
        entry.faces = effect.preset.glamourPresets;
        entry.preview = effect.preview;
        entry.facePreviews = effect.images;
        // The shipped presets' names are translated; the user's own stay as typed.
        const bool shipped = QFileInfo(effect.path).absolutePath().startsWith(QDir(AppPaths::dataRoot()).absolutePath() + QLatin1Char('/'));
        // The slash in the test above keeps neighbouring folders out: with /app/data as root, a
        // preset in /app/data/x counts as shipped, one in /app/data2/x does not. The name itself
        // is the lookup text, and tr() returns it unchanged if there is no translation.
        entry.name = shipped ? tr(effect.name.toUtf8().constData()) : effect.name;
        m_entries.append(entry);
    }
    refreshPreviews();
}

void GlamourWidget::setManualSkinTone(bool manual)
{
    {
        // Blocked, and no innerValueChanged() follows: the controls change, but no edit is
        // announced.
        const QSignalBlocker box(ui->autoSkinToneCheckBox);
        ui->autoSkinToneCheckBox->setChecked(!manual);
    }
    ui->skinTonePickerWidget->setVisible(manual);
}

// Asks the list and not m_entries, so it is also true while entries exist whose items have been
// removed.
bool GlamourWidget::isPresetListEmpty() const { return ui->listWidget->count() == 0; }

bool GlamourWidget::isAllFaces() const { return ui->allFaceCheckBox->isChecked(); }

void GlamourWidget::setControlsVisible(bool visible)
{
    // Hint and controls are opposites within this call: the request to pick a face shows while
    // there is nothing to edit.
    ui->hintLabel->setVisible(!visible);
    ui->contentWidget->setVisible(visible);
    ui->listWidget->setVisible(visible);
}

void GlamourWidget::refreshPreviews()
{
    // Without entries the visibility stays as it was, so the setControlsVisible() that activate()
    // calls just before keeps its effect.
    if (m_entries.isEmpty())
        return;
    int shown = -1; // -1: the whole preview
    if (!isAllFaces()) {
        shown = selectedFace();
        // The first entry stands for all: its number of face images decides whether the selected
        // face can be shown. Without a usable index the controls give way to the hint and the list
        // is not rebuilt.
        if (shown < 0 || shown >= m_entries.first().facePreviews.size()) {
            setControlsVisible(false);
            return;
        }
    }
    // value() gives a null image for an entry with fewer face images than the first, where at()
    // would be out of bounds.
    auto imageOf = [shown](const PortraitPresetEntry &e) {
        return shown < 0 ? e.preview : e.facePreviews.value(shown);
    };
    // Read before clear() empties the list and put back at the end, so the list does not jump when
    // another face is selected.
    const int scroll = ui->listWidget->verticalScrollBar()->value();
    setControlsVisible(true);
    // Deletes the old items; the loop below gives each entry its new one, so no stale pointer is
    // left.
    ui->listWidget->clear();
    ui->listWidget->setIconSize(imageOf(m_entries.first()).size());
    // Image sizes are divided by the scale, the offset is multiplied by it. At 1.5 the offset is
    // lround(3.0) = 3, and an image 300 wide gives a widget 200 wide in an item 204 wide, the 4
    // being a margin of 2 on both sides.
    const float s = screenScaleFactor();
    const int shift = int(std::lround(2 * s));
    for (PortraitPresetEntry &entry : m_entries) {
        const QImage image = imageOf(entry);
        auto *widget = new DrawWidget;
        widget->drawAsPixmap = true;
        widget->ownsImage = true;
        // Each widget gets a heap copy and is told through ownsImage that it is its own, as
        // nothing here deletes it. QImage shares its pixels, so the copy costs little.
        widget->setImage(new QImage(image), QPoint(shift, shift), false);
        const QSize size(int(std::lround(image.width() / s)), int(std::lround(image.height() / s)));
        widget->resize(size);
        auto *item = new QListWidgetItem(entry.name);
        entry.item = item;
        item->setSizeHint(size + QSize(4, 4));
        // The item has to be in the list before setItemWidget(), which looks it up there. From
        // then on the list owns both item and widget.
        ui->listWidget->addItem(item);
        ui->listWidget->setItemWidget(item, widget);
    }
    ui->listWidget->verticalScrollBar()->setValue(scroll);
}

// ---- activation, apply, cancel

void GlamourWidget::saveInitialState()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Must be taken before the first edit, since cancelling returns to this state. The history is
    // kept as a whole and not just as a position, so entries lost while the panel is open can come
    // back too.
    m_savedPreset = doc->preset;
    m_savedHistory = doc->history;
    m_savedHistoryPos = doc->historyPos;
    m_stateSaved = true;
    ui->listWidget->scrollToTop();
    // activate() shows the box again once it has counted more than one face.
    ui->allFaceCheckBox->hide();
    ui->hintLabel->hide();
}

bool GlamourWidget::activate()
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument())
        return false;
    // Pending events run first, then the wait for the faces. After both the current document may
    // be another one or none, hence the second look at it.
    QCoreApplication::processEvents();
    engine->waitFaces();
    Document *doc = engine->currentDocument();
    if (!doc)
        return false;
    // setDefault() switches the auto box on without touching the picker, so the two are brought in
    // line here.
    syncPickerVisibility();
    const int n = doc->preset.glamourPresets.size();
    FaceSelector *faces = selector();
    if (n >= 1) {
        setControlsVisible(isAllFaces());
        // Works for one opening: with the flag off the view stays where it is, and the flag is set
        // again below for the next time.
        if (zoomToFacesRequested)
            zoomToFaces();
        if (n > 1) {
            ui->allFaceCheckBox->show();
            if (faces)
                faces->resetSelection();
        } else {
            ui->allFaceCheckBox->hide();
            {
                // Without the block, on_allFaceCheckBox_toggled() would refresh the previews and
                // call moved() halfway through the preparation.
                const QSignalBlocker box(ui->allFaceCheckBox);
                ui->allFaceCheckBox->setChecked(true);
            }
            if (faces)
                faces->setSelectedFace(0);
        }
        // Needed a second time because the single-face branch may just have checked the box; with
        // the box off, the first call had hidden the controls.
        setControlsVisible(isAllFaces());
        refreshPreviews();
        zoomToFacesRequested = true;
        return true;
    }
    setControlsVisible(false);
    if (faces)
        faces->resetSelection();
    FacePanelParts::showNoFaceMessage(this, "GlamourWidget", usageName());
    // Leaves the panel without an "Apply" event; the message call has reported its own.
    emit completeButtonClicked();
    return false;
}

void GlamourWidget::zoomToFaces() { FacePlastic::fitViewToFaces(); }

void GlamourWidget::reportUsage(const QString &action)
{
    // The saved preset is the measure of whether anything has changed, so saveInitialState() has
    // to come before any report.
    FacePanelParts::reportUsage(usageName(), action, m_savedPreset);
}

void GlamourWidget::on_completeButton_clicked() { reportUsage(QStringLiteral("Apply")); }
void GlamourWidget::on_cancelButton_clicked() { reportUsage(QStringLiteral("Cancel")); }

void GlamourWidget::apply()
{
    on_completeButton_clicked();
    emit completeButtonClicked();
}

bool GlamourWidget::leave(bool)
{
    // Leaving applies the edits without a question; the argument is ignored and the answer is true
    // in every case.
    apply();
    return true;
}

void GlamourWidget::restoreHistory(bool keepPosition)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    // Before saveInitialState() has run, m_savedHistory is still empty and would wipe the
    // document's history.
    if (!doc || !m_stateSaved)
        return;
    engine->localHistoryClose();
    // The history as it stood when the panel opened: the portrait steps go, older
    // entries (and the redo steps of that time) stay.
    doc->history = m_savedHistory;
    doc->localHistoryStart = -1;
    // The bounds come from the restored list, so this follows the assignment above: with 5 saved
    // entries a position of 7 becomes 4, and an empty history gives -1. The saved position needs
    // no bounds, as it was stored together with its list.
    if (keepPosition)
        doc->historyPos = std::clamp(doc->historyPos, -1, int(doc->history.size()) - 1);
    else
        doc->historyPos = m_savedHistoryPos;
    emit engine->checkHistoryButtons();
}

void GlamourWidget::cancel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Only the face records are put back, not the whole saved preset.
    doc->preset.glamourPresets = m_savedPreset.glamourPresets;
    loadFacePreset(m_savedPreset);
    restoreHistory(false);
    // The plain signal and not innerValueChanged(): going back is no change by hand, so this step
    // does not end the automatic improvement.
    emit valueChanged();
    emit completeButtonClicked();
}

void GlamourWidget::restoreFromHistory()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    doc->preset.glamourPresets = m_savedPreset.glamourPresets;
    loadFacePreset(m_savedPreset);
    // No button is clicked on this way out, so the usage slot is called directly.
    on_cancelButton_clicked();
    // Undo or redo has already set the position, which is kept as far as the restored list
    // reaches.
    restoreHistory(true);
    innerValueChanged();
    emit completeButtonClicked();
}

// ---- saving a portrait preset

int GlamourWidget::nextPresetNumber(const QString &folder)
{
    // Starting at 0 makes a missing or empty folder give 1. Only files whose name is a number up
    // to the first dot count: 2.json, 7.json and old.json give 8. Gaps are not filled, so the
    // result lies above every number in use.
    int largest = 0;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files)) {
        bool ok = false;
        const int n = name.section(QLatin1Char('.'), 0, 0).toInt(&ok, 10);
        if (ok)
            largest = std::max(largest, n);
    }
    return largest + 1;
}

void GlamourWidget::on_addPresetButton_2_clicked()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // Tested before the dialog, since first() below needs at least one record.
    if (doc->preset.glamourPresets.isEmpty()) {
        MainWindow::showWarningBox(this, tr("Warning"), tr("Face not found"));
        return;
    }
    EnterStrDialog dialog(this);
    dialog.setCategoryVisible(false);
    dialog.setLabelText(tr("Name:"));
    dialog.setWindowTitle(tr("Save effect"));
    dialog.setModal(true);
    dialog.run();
    // A dismissed dialog ends without a message; only a confirmed empty name gets the warning.
    if (!dialog.saved)
        return;
    if (dialog.text().isEmpty()) {
        MainWindow::showWarningBox(this, tr("Warning"), tr("The name must be entered"));
        return;
    }
    QJsonObject json;
    json.insert(QStringLiteral("name"), dialog.text());
    // The file is based on basePreset; from the edited preset it takes the face record and, for
    // toJson(), the image size.
    Preset copy = doc->basePreset;
    // The file carries the first face's values.
    copy.glamourPresets = {doc->preset.glamourPresets.first()};
    copy.toJson(json, doc->preset.mainImg.size());

    // No separator is added here, so dataPath() has to end with one.
    const QString folderPath = engine->dataPath() + QStringLiteral("perfectPortrait");
    // The result is not tested: without the folder the open below fails and brings up the warning.
    QDir().mkpath(folderPath);
    const QString path = QDir(folderPath).absolutePath() + QLatin1Char('/')
                         + QString::number(nextPresetNumber(folderPath)) + QStringLiteral(".json");
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves no
    // half preset under the new number. The tests run left to right: nothing is written without an
    // open file and nothing committed after a failed write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        qDebug().noquote() << LogTag::Error << "Couldn't open save file:" << path << file.errorString()
                           << LogTag::Plain;
        MainWindow::showWarningBox(this, tr("Warning"), tr("The portrait preset could not be saved:\n%1").arg(path));
        return;
    }
    engine->stopLoaders(false);
}

// ---- search

void GlamourWidget::showPresetsTab() { ui->glamourTabWidget->setCurrentIndex(0); }
void GlamourWidget::showManualTab() { ui->glamourTabWidget->setCurrentIndex(1); }

void GlamourWidget::highlightRows(int GlamourPreset::*first, QWidget *second, QWidget *firstWidget)
{
    // The rows are on the manual tab, which has to be in front for the outline to be seen.
    showManualTab();
    const ValueRow *row = ui->row(first);
    // An explicit widget wins over the label of the row; with neither of them nothing is outlined.
    QWidget *target = firstWidget ? firstWidget : (row ? row->label : nullptr);
    if (!target)
        return;
    FrameOutline::highlight(target, second, 0);
    // pos() is relative to the parent, so the target has to be a direct child of contentWidget, as
    // the row labels are. 30 pixels stay free above it: y = 200 scrolls to 170, and y = 10 gives
    // -20, which the scroll bar raises to 0.
    ui->glamourScrollArea->verticalScrollBar()->setValue(target->pos().y() - 30);
}

void GlamourWidget::highlightFaceControls()
{
    // Glare is the last visible row of the skin group, because the constructor hides the lighting
    // below it. The result of row() is used untested, so the field must stay in the table.
    highlightRows(&G::skinSmooth, ui->row(&G::skinGlare)->spinBox);
}

void GlamourWidget::highlightTeethControls()
{
    highlightRows(&G::teethWhiteness, ui->row(&G::teethWhiteness)->spinBox);
}

// Ends at the auto box and not at the spin box, so the outline also takes in the line below the
// amount.
void GlamourWidget::highlightSkinControls() { highlightRows(&G::skinTone, ui->autoSkinToneCheckBox); }

void GlamourWidget::highlightEyesControls()
{
    // Covers sharpness and contrast; the shadows row below them stays outside the outline.
    highlightRows(&G::eyesSharpness, ui->row(&G::eyesContrast)->spinBox);
}

void GlamourWidget::highlightLipsControls()
{
    // Spans the five rows from sharpness to lightness in table order; the glare below them stays
    // outside.
    highlightRows(&G::lipsSharpness, ui->row(&G::lipsLightness)->spinBox);
}

void GlamourWidget::highlightBrowsControls()
{
    highlightRows(&G::browsSharpness, ui->row(&G::browsContrast)->spinBox);
}

bool GlamourWidget::applySearchKey(const QString &suffix, const QVariant &, Preset &)
{
    // The bare key leads to the presets tab, whereas the suffixes below go to the manual one
    // through highlightRows().
    if (suffix.isEmpty()) {
        showPresetsTab();
        return true;
    }
    static const struct {
        const char *key;
        void (GlamourWidget::*highlight)();
    } keys[] = {{"face", &GlamourWidget::highlightFaceControls}, {"teeth", &GlamourWidget::highlightTeethControls},
                {"skin", &GlamourWidget::highlightSkinControls}, {"eyes", &GlamourWidget::highlightEyesControls},
                {"lips", &GlamourWidget::highlightLipsControls}, {"brows", &GlamourWidget::highlightBrowsControls}};
    // Keys must match in full and in case. An unknown one returns false and leaves the current tab
    // as it was.
    for (const auto &k : keys)
        if (suffix == QLatin1String(k.key)) {
            (this->*k.highlight)();
            return true;
        }
    return false;
}
