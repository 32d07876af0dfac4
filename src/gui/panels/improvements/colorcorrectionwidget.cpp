/*
 * Builds a page with three mode buttons and three tabs (basic corrections, per-hue colours with
 * colour balance, sharpness) and moves the edit values between its controls and a Preset. The
 * constructor builds the form, then the four per-hue banks, then forwards the changes of the child
 * controls to the panel's own valueChanged. setPreset fills the controls while that signal is
 * blocked; readPreset collects them and, for the current document's own preset, inverts the images
 * when negative mode is switched. The mode and the selector buttons together decide which bank is
 * on view.
 */
#include "gui/panels/improvements/colorcorrectionwidget.h"

#include "algorithms/colorize/restorelib.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorbalancewidget.h"
#include "gui/panels/improvements/colorcorrectioncomponent.h"
#include "gui/panels/improvements/sharpnesswidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/hintpopups.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/sunkenline.h"
#include "services/usagetracker.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyle>
#include <QTabWidget>

#include <new>

namespace {
// Makes one creation in buildBanks give null: 0 to 3 pick a bank, 4 the stacked layout, and -1
// none. It is read while a widget is being constructed, so it has to be set before that.
int g_failingCreation = -1;

// Hue, saturation, lightness, black and white: range and style suffix.
struct BankDef {
    const char *name;
    int minimum;
    int maximum;
    const char *suffix;
};
// The position here is the bank number that bankField, bank() and the members array in buildBanks
// also use, so the four orders must stay the same.
const BankDef Banks[4] = {
    {"cccHue", -70, 70, "HueSlider"},
    {"cccSaturation", -100, 100, "SaturationSlider"},
    {"cccLightness", -100, 100, "LightnessSlider"},
    {"cccBw", -100, 100, "BwSlider"},
};
// In row order of the component. Joined with a bank's suffix it forms the slider's "color"
// property, so row 0 of bank 0 gives "redHueSlider".
const char *const ColorKeys[ColorCorrectionComponent::RowCount] = {"red",  "orange", "yellow", "green",
                                                                    "aqua", "blue",   "purple", "magenta"};

// Returning a reference lets one mapping serve both reading and writing.
int &bankField(Preset &preset, int bank, int i)
{
    // Bank numbers other than 0 to 2 end up in bw, and i is not checked, so callers must keep to
    // banks 0 to 3 and rows 0 to 7.
    switch (bank) {
    case 0: return preset.hsl[i].hue;
    case 1: return preset.hsl[i].saturation;
    case 2: return preset.hsl[i].lightness;
    default: return preset.bw[i];
    }
}

// The const_cast is there to reuse the mapping above; the field is read and returned by value, so
// the preset stays unchanged.
int bankValue(const Preset &preset, int bank, int i) { return bankField(const_cast<Preset &>(preset), bank, i); }

// A tab holding one frameless scroll area; returns the area's contents widget.
QWidget *scrollTab(QTabWidget *tabs, const QString &title, const char *tabName, QScrollArea **area, const char *areaName,
                   const char *contentsName)
{
    // Created without a parent; addTab below hands it to the tab widget. The order of the
    // scrollTab calls sets the tab indexes that on_tabWidget_currentChanged tests.
    auto *tab = new QWidget;
    tab->setObjectName(QLatin1String(tabName));
    auto *grid = new QGridLayout(tab);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    *area = new QScrollArea(tab);
    (*area)->setObjectName(QLatin1String(areaName));
    (*area)->setFrameShape(QFrame::NoFrame);
    (*area)->setWidgetResizable(true);
    grid->addWidget(*area, 0, 0);
    auto *contents = new QWidget;
    contents->setObjectName(QLatin1String(contentsName));
    (*area)->setWidget(contents);
    tabs->addTab(tab, title);
    return contents;
}

// A restoration size row: label, slider, spin box, linked both ways.
QWidget *sizeRow(QWidget *parent, const char *name, const QString &text, SubSlider **slider, int value, int boxStep)
{
    // The starting value goes into both controls before they are linked, and before the form
    // connects its slots, so building a row triggers no handler.
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(10);
    layout->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(new QLabel(text, row));
    *slider = new SubSlider(row);
    (*slider)->setOrientation(Qt::Horizontal);
    (*slider)->setRange(8, 8192);
    (*slider)->setSingleStep(8);
    (*slider)->setPageStep(8);
    (*slider)->setValue(value);
    auto *box = new LabelSpinBox(row);
    box->setFixedSize(55, 28);
    box->setAlignment(Qt::AlignCenter);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(8, 8192);
    box->setSingleStep(boxStep);
    box->setValue(value);
    // Connected before the form's rounding slot, so the box first takes the raw slider value and
    // is then corrected when that slot sets the rounded one.
    QObject::connect(*slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    QObject::connect(box, QOverload<int>::of(&QSpinBox::valueChanged), *slider, &QSlider::setValue);
    layout->addWidget(*slider);
    layout->addWidget(box);
    return row;
}

// The next multiple of 8 at or above value.
int roundUpTo8(int value) { return (value + 7) / 8 * 8; }
} // namespace

// The choice is shared by all instances and stays in force for widgets built later, until it is
// set again.
void ColorCorrectionWidget::setFailingCreation(int bank) { g_failingCreation = bank; }

ColorCorrectionWidget::ColorCorrectionWidget(QWidget *parent)
    : ToolPanel(parent)
{
    // Must come first: buildBanks puts its widgets into m_ccWidget, and the connections below need
    // the buttons and sections created here.
    buildForm();
    horizontalWidget->hide();
    widget->hide();
    buildBanks();

    // Selector buttons, per-hue rows, mode buttons, sections, then the two commands.
    const auto showBank = [this](ColorCorrectionComponent *page) {
        // With no layout or no such bank, a click leaves the view as it is. The bank pointers are
        // read through this at click time, not stored when connecting.
        if (ccLayout && page)
            ccLayout->setCurrentWidget(page);
    };
    connect(hueButton, &QPushButton::clicked, this, [=] { showBank(cccHue); });
    connect(saturationButton, &QPushButton::clicked, this, [=] { showBank(cccSaturation); });
    connect(lightnessButton, &QPushButton::clicked, this, [=] { showBank(cccLightness); });
    // Connecting the sliders is enough. An edit in a spin box reaches its slider through the
    // component's link, so connecting the boxes too would report one change twice.
    for (int i = 0; i < ColorCorrectionComponent::RowCount; ++i)
        for (int b = 0; b < 4; ++b)
            if (ColorCorrectionComponent *c = bank(b))
                connect(c->sliders[i], &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    // A mode change toggles two buttons, the one losing the mark and the one gaining it, so
    // valueChanged is emitted twice. Each button's own slot was connected in buildForm and
    // therefore runs before its valueChanged.
    for (QRadioButton *radio : {colorRadioButton, bwRadioButton, negativeRadioButton})
        connect(radio, &QRadioButton::toggled, this, &ToolPanel::valueChanged);
    connect(m_basic, &BasicCorrectionWidget::valueChanged, this, &ToolPanel::valueChanged);
    connect(m_colorBalance, &ColorBalanceWidget::valueChanged, this, &ToolPanel::valueChanged);
    connect(m_sharpness, &SharpnessWidget::valueChanged, this, &ToolPanel::valueChanged);
    connect(m_colorizeButton, &QPushButton::clicked, this, &ColorCorrectionWidget::colorizeButtonClicked);
    connect(m_restoreButton, &QPushButton::clicked, this, &ColorCorrectionWidget::restoreButtonClicked);
}

ColorCorrectionWidget::~ColorCorrectionWidget() = default;

void ColorCorrectionWidget::buildForm()
{
    setObjectName(QStringLiteral("ColorCorrectionWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(350, 706);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_4"));
    outer->setContentsMargins(0, 0, 0, 0);

    // The three mode buttons share this frame as their parent, which is what makes Qt treat them
    // as one exclusive group.
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto *modes = new QGridLayout(frame);
    modes->setObjectName(QStringLiteral("gridLayout_2"));
    modes->setHorizontalSpacing(10);
    colorRadioButton = new QRadioButton(QCoreApplication::translate("ColorCorrectionWidget", "Colored", "1"), frame);
    colorRadioButton->setObjectName(QStringLiteral("colorRadioButton"));
    // Checked before the toggled slots are connected, so the starting mode sends no usage action
    // and doesn't reset the faces.
    colorRadioButton->setChecked(true);
    bwRadioButton = new QRadioButton(tr("Black and white"), frame);
    bwRadioButton->setObjectName(QStringLiteral("bwRadioButton"));
    negativeRadioButton = new QRadioButton(tr("Negative"), frame);
    negativeRadioButton->setObjectName(QStringLiteral("negativeRadioButton"));
    modes->addWidget(colorRadioButton, 0, 1);
    modes->addWidget(bwRadioButton, 0, 2);
    modes->addWidget(negativeRadioButton, 0, 3);
    modes->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    outer->addWidget(frame, 0, 0);

    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    outer->addWidget(tabWidget, 1, 0);

    // Tab 0: commands, automatic switches, basic corrections.
    QWidget *contents =
        scrollTab(tabWidget, tr("Basic"), "basicTab", &scrollArea, "scrollArea", "scrollAreaWidgetContents");
    auto *grid3 = new QGridLayout(contents);
    grid3->setHorizontalSpacing(6);
    grid3->setVerticalSpacing(0);
    grid3->setContentsMargins(0, 0, 0, 0);
    auto *widget_2 = new QWidget(contents);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    auto *grid13 = new QGridLayout(widget_2);
    horizontalWidget = sizeRow(widget_2, "horizontalWidget", tr("Scratches Size"), &horizontalSlider, 512, 8);
    horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    widget = sizeRow(widget_2, "widget", tr("Image Max Size"), &horizontalSlider_2, 1024, 6);
    horizontalSlider_2->setObjectName(QStringLiteral("horizontalSlider_2"));
    grid13->addWidget(horizontalWidget, 0, 0, 1, 3);
    grid13->addWidget(widget, 1, 0, 1, 3);
    // Puts a fixed-size button in column 1 between two expanding spacers, which keeps it centred.
    // Rows 0 and 1 belong to the size rows above, so the commands start at row 2.
    const auto commandButton = [&](const char *name, const QString &text, const char *icon, int row) {
        auto *button = new QPushButton(text, widget_2);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(242, 43);
        button->setIcon(QIcon(QLatin1String(icon)));
        button->setIconSize(QSize(24, 24));
        grid13->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 0);
        grid13->addWidget(button, row, 1);
        grid13->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), row, 2);
        return button;
    };
    m_colorizeButton = commandButton("colorizeButton", tr("Colorize"), ":/resources/icons/24/coloring.png", 2);
    m_restoreButton = commandButton("restoreButton", tr("R E S T O R E"), ":/svg/resources/icons/svg/restore.svg", 3);
    grid3->addWidget(widget_2, 0, 0);
    auto *grid12 = new QGridLayout;
    grid12->setObjectName(QStringLiteral("gridLayout_12"));
    grid12->setSpacing(0);
    grid12->setContentsMargins(9, 6, 9, -1);
    correctionLabel = new QLabel(tr("Autocorrection:"), contents);
    correctionLabel->setObjectName(QStringLiteral("correctionLabel"));
    colorCheckBox = new QCheckBox(tr("Color"), contents);
    colorCheckBox->setObjectName(QStringLiteral("colorCheckBox"));
    lightCheckBox = new QCheckBox(tr("Light"), contents);
    lightCheckBox->setObjectName(QStringLiteral("lightCheckBox"));
    // The boxes sit on the line under their label, so a long (translated) label leaves them room.
    grid12->addWidget(correctionLabel, 0, 0, 1, 4);
    grid12->addWidget(colorCheckBox, 1, 0);
    grid12->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    grid12->addWidget(lightCheckBox, 1, 2);
    grid12->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    grid3->addLayout(grid12, 1, 0);
    m_basic = new BasicCorrectionWidget(contents);
    m_basic->setObjectName(QStringLiteral("basicCorrectionWidget"));
    grid3->addWidget(m_basic, 2, 0);
    grid3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);

    // Tab 1: per-hue banks and colour balance.
    QWidget *contents2 =
        scrollTab(tabWidget, tr("Colors"), "colorsTab", &scrollArea_2, "scrollArea_2", "scrollAreaWidgetContents_2");
    scrollArea_2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *grid10 = new QGridLayout(contents2);
    grid10->setContentsMargins(0, -1, 0, -1);
    grid10->setColumnStretch(1, 1);
    auto *selector = new QHBoxLayout;
    selector->setSpacing(0);
    selector->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    hueButton = new LeftGroupButton(contents2);
    saturationButton = new MiddleGroupButton(contents2);
    lightnessButton = new RightGroupButton(contents2);
    const struct {
        QPushButton *button;
        const char *name;
        QString text;
    } selectors[] = {{hueButton, "hueButton", tr("Hue")},
                     {saturationButton, "saturationButton", tr("Saturation")},
                     {lightnessButton, "lightnessButton", tr("Lightness")}};
    // The buttons are siblings under contents2, so autoExclusive keeps one of them checked.
    // on_bwRadioButton_toggled relies on that to find the bank to return to after black and white.
    for (const auto &s : selectors) {
        s.button->setObjectName(QLatin1String(s.name));
        s.button->setText(s.text);
        s.button->setMinimumSize(100, 34);
        s.button->setMaximumWidth(100);
        s.button->setCheckable(true);
        s.button->setAutoExclusive(true);
        selector->addWidget(s.button);
    }
    // Must agree with the bank that buildBanks shows first, which is cccHue.
    hueButton->setChecked(true);
    selector->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid10->addLayout(selector, 0, 0, 1, 4);
    // Left empty here; buildBanks gives it the stacked layout and the four banks.
    m_ccWidget = new QWidget(contents2);
    m_ccWidget->setObjectName(QStringLiteral("ccWidget"));
    m_ccWidget->setMinimumSize(0, 0);
    grid10->addWidget(m_ccWidget, 1, 0, 1, 4);
    auto *grid11 = new QGridLayout;
    grid11->setHorizontalSpacing(15);
    auto *balanceLabel = new QLabel(tr("Color balance"), contents2);
    balanceLabel->setObjectName(QStringLiteral("toneMappingLabel_2"));
    balanceLabel->setMinimumHeight(26);
    balanceLabel->setAlignment(Qt::AlignCenter);
    grid11->addWidget(sunkenLine(contents2, "line_9"), 0, 0);
    grid11->addWidget(balanceLabel, 0, 1);
    grid11->addWidget(sunkenLine(contents2, "line_10"), 0, 2);
    m_colorBalance = new ColorBalanceWidget(contents2);
    m_colorBalance->setObjectName(QStringLiteral("cbWidget"));
    grid11->addWidget(m_colorBalance, 1, 0, 1, 3);
    grid10->addLayout(grid11, 2, 1);

    // Tab 2: sharpness.
    QWidget *contents3 =
        scrollTab(tabWidget, tr("Sharpness"), "tab", &scrollArea_3, "scrollArea_3", "scrollAreaWidgetContents_3");
    auto *grid6 = new QGridLayout(contents3);
    grid6->setContentsMargins(0, 0, 0, 0);
    m_sharpness = new SharpnessWidget(contents3);
    m_sharpness->setObjectName(QStringLiteral("sharpnessWidget"));
    grid6->addWidget(m_sharpness, 0, 0);
    grid6->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    // The currentChanged slot is connected further down, so adding and choosing tabs here sends no
    // usage action.
    tabWidget->setCurrentIndex(0);

    // Each call starts from the widget the previous one ended with; together they form one chain,
    // so a new control has to be linked in at its place.
    setTabOrder(colorRadioButton, bwRadioButton);
    setTabOrder(bwRadioButton, tabWidget);
    setTabOrder(tabWidget, scrollArea);
    setTabOrder(scrollArea, hueButton);
    setTabOrder(hueButton, saturationButton);
    setTabOrder(saturationButton, lightnessButton);
    setTabOrder(lightnessButton, scrollArea_2);

    // The form's slots, in its order (the size rows' values are set already).
    connect(bwRadioButton, &QRadioButton::toggled, this, &ColorCorrectionWidget::on_bwRadioButton_toggled);
    connect(tabWidget, &QTabWidget::currentChanged, this, &ColorCorrectionWidget::on_tabWidget_currentChanged);
    connect(colorRadioButton, &QRadioButton::toggled, this, &ColorCorrectionWidget::on_colorRadioButton_toggled);
    connect(negativeRadioButton, &QRadioButton::toggled, this,
            &ColorCorrectionWidget::on_negativeRadioButton_toggled);
    // clicked is used instead of toggled because setChecked doesn't emit it. When setPreset ticks
    // these boxes, the automatic corrections are therefore not run again.
    connect(lightCheckBox, &QCheckBox::clicked, this, &ColorCorrectionWidget::on_lightCheckBox_clicked);
    connect(colorCheckBox, &QCheckBox::clicked, this, &ColorCorrectionWidget::on_colorCheckBox_clicked);
    connect(horizontalSlider, &QSlider::valueChanged, this, &ColorCorrectionWidget::on_horizontalSlider_valueChanged);
    connect(horizontalSlider_2, &QSlider::valueChanged, this,
            &ColorCorrectionWidget::on_horizontalSlider_2_valueChanged);
}

void ColorCorrectionWidget::buildBanks()
{
    // If the layout is missing the banks are still created, so their sliders go on holding values
    // for readPreset and setPreset.
    ccLayout = g_failingCreation == 4 ? nullptr : new (std::nothrow) QStackedLayout;
    if (!ccLayout) {
        qCritical() << "can't create ccLayout";
    } else {
        ccLayout->setContentsMargins(0, 0, 0, 0);
        m_ccWidget->setLayout(ccLayout);
    }
    ColorCorrectionComponent **members[4] = {&cccHue, &cccSaturation, &cccLightness, &cccBw};
    for (int b = 0; b < 4; ++b) {
        // The nothrow form gives null when memory for the object can't be had. The null is stored
        // in the member, and the loops that go through bank() then skip that bank.
        ColorCorrectionComponent *c =
            g_failingCreation == b ? nullptr : new (std::nothrow) ColorCorrectionComponent(m_ccWidget);
        *members[b] = c;
        if (!c) {
            qCritical() << "can't create" << Banks[b].name;
            continue;
        }
        // A bank with a missing row is not used.
        if (c->sliders.contains(nullptr) || c->spinBoxes.contains(nullptr)) {
            // A null row would be dereferenced by the loops that index the lists, so the whole
            // bank is dropped and its member cleared.
            delete c;
            *members[b] = nullptr;
            continue;
        }
        c->setObjectName(QLatin1String(Banks[b].name));
        // Without a stacked layout the banks would all appear on top of each other, so they are
        // hidden instead.
        if (ccLayout)
            ccLayout->addWidget(c);
        else
            c->hide();
    }
    for (int i = 0; i < ColorCorrectionComponent::RowCount; ++i) {
        for (int b = 0; b < 4; ++b) {
            ColorCorrectionComponent *c = bank(b);
            if (!c)
                continue;
            // Replaces the component's -70 to 70. Slider and box need the same limits: with the
            // box still ending at 70, a slider moved to 90 would be pulled back to 70 through the
            // link.
            c->sliders[i]->setRange(Banks[b].minimum, Banks[b].maximum);
            c->spinBoxes[i]->setRange(Banks[b].minimum, Banks[b].maximum);
            Slider *slider = c->sliders[i];
            // Qt doesn't re-evaluate style sheet rules when a dynamic property changes, so the
            // slider is unpolished and polished again to pick up the new value.
            slider->setProperty("color", QLatin1String(ColorKeys[i]) + QLatin1String(Banks[b].suffix));
            slider->style()->unpolish(slider);
            slider->style()->polish(slider);
        }
    }
    if (ccLayout && cccHue)
        ccLayout->setCurrentWidget(cccHue);
}

// Gives null for an index outside 0 to 3 and for a bank that was not created, so callers test the
// result before using it.
ColorCorrectionComponent *ColorCorrectionWidget::bank(int index) const
{
    switch (index) {
    case 0: return cccHue;
    case 1: return cccSaturation;
    case 2: return cccLightness;
    case 3: return cccBw;
    default: return nullptr;
    }
}

// ---- edit state

void ColorCorrectionWidget::readPreset(Preset &preset)
{
    // A bank that doesn't exist leaves its values in the preset as they were.
    for (int i = 0; i < ColorCorrectionComponent::RowCount; ++i)
        for (int b = 0; b < 4; ++b)
            if (ColorCorrectionComponent *c = bank(b))
                bankField(preset, b, i) = c->sliders[i]->value();
    // The Light box has a flag of its own: the improvement strength is left alone.
    preset.autoImprove.light = lightCheckBox->isChecked();
    preset.autoImproveCb.value = colorCheckBox->isChecked();
    m_basic->readPreset(preset);
    m_colorBalance->readPreset(preset);
    m_sharpness->readPreset(preset);
    // Has to run before the state is written below. It compares the requested mode with the state
    // still stored in the document; with the new state already there the two would match and no
    // image would be inverted.
    applyNegative(negativeRadioButton->isChecked(), preset);
    // 0 is colour, 1 black and white, 2 negative.
    preset.state = bwRadioButton->isChecked() ? 1 : colorRadioButton->isChecked() ? 0 : 2;
}

void ColorCorrectionWidget::setPreset(const Preset &preset)
{
    // This silences the panel's own signals, not those of its children: sliders still update their
    // spin boxes and the mode slots still run. Putting back the earlier flag keeps an outer block
    // in force.
    const bool blocked = blockSignals(true);
    for (int i = 0; i < ColorCorrectionComponent::RowCount; ++i)
        for (int b = 0; b < 4; ++b)
            if (ColorCorrectionComponent *c = bank(b))
                c->sliders[i]->setValue(bankValue(preset, b, i));
    m_basic->setPreset(preset);
    m_colorBalance->setPreset(preset);
    lightCheckBox->setChecked(preset.autoImprove.light);
    colorCheckBox->setChecked(preset.autoImproveCb.value);
    m_sharpness->setPreset(preset);
    // A state outside the three modes shows as colour.
    const int state = preset.state >= 0 && preset.state <= 2 ? preset.state : 0;
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so the one call
    // with true moves the mark. Going from colour to state 2, the first two calls change nothing,
    // and the third checks negative and unchecks colour.
    bwRadioButton->setChecked(state == 1);
    colorRadioButton->setChecked(state == 0);
    negativeRadioButton->setChecked(state == 2);
    blockSignals(blocked);
}

void ColorCorrectionWidget::setDefault(const Preset &preset)
{
    // Covers the sliders and the three sections; the mode buttons and the two automatic boxes get
    // no default.
    for (int i = 0; i < ColorCorrectionComponent::RowCount; ++i)
        for (int b = 0; b < 4; ++b)
            if (ColorCorrectionComponent *c = bank(b))
                c->sliders[i]->setDefaultValue(bankValue(preset, b, i));
    m_basic->setDefault(preset);
    m_colorBalance->setDefault(preset);
    m_sharpness->setDefault(preset);
}

void ColorCorrectionWidget::applyNegative(bool negative, const Preset &target)
{
    Engine *engine = Engine::instance();
    // The address is compared, not the content: reading the controls into a copy of the preset
    // must leave the document's images alone.
    Document *doc = engine->currentDocument();
    // Only the document's own state tells whether its pixels are inverted now.
    if (!doc || &target != &doc->preset)
        return;
    // Inversion is a toggle, so it may run just when negative mode is entered or left. State 0
    // with negative true goes on, state 2 with false goes on to turn the images back, and 1 to 0
    // stops here.
    if ((doc->preset.state == 2) == negative)
        return;
    engine->resetFaces();
    Preset &p = doc->preset;
    for (QImage *image : {&p.croppedFileImg, &p.mainFileImg, &p.originImg, &p.renderImg, &p.mainImg})
        invertImage(*image);
    // These two images and the heal patches below are flipped along with the preset's images, so
    // that stored patches still match the picture they belong to.
    invertImage(doc->images[2]);
    invertImage(doc->images[3]);
    for (QVector<RegionPreset> *regions : {&p.healingBrushPreset, &p.patchPreset})
        for (RegionPreset &region : *regions)
            invertImage(region.heal);
    // Comes last, when all the images above are in their new form.
    engine->precompute(false);
}

// ---- slots

void ColorCorrectionWidget::on_colorRadioButton_toggled(bool checked)
{
    // The button that loses the mark also emits toggled, with false. Returning here keeps it to
    // one usage action for a mode change.
    if (!checked)
        return;
    UsageTracker::instance()->sendAction(QStringLiteral("Mode_Color"), QString());
    Engine::instance()->resetFaces();
}

void ColorCorrectionWidget::on_negativeRadioButton_toggled(bool checked)
{
    if (!checked)
        return;
    UsageTracker::instance()->sendAction(QStringLiteral("Mode_Negative"), QString());
    Engine::instance()->resetFaces();
}

void ColorCorrectionWidget::on_bwRadioButton_toggled(bool checked)
{
    // Unlike the other two mode slots, this one also has work to do on false: leaving black and
    // white, for colour or negative, brings back the selectors and a per-hue bank.
    if (checked) {
        UsageTracker::instance()->sendAction(QStringLiteral("Mode_Black_And_White"), QString());
        Engine::instance()->resetFaces();
    }
    // Black and white has a single bank, so there is nothing to select while it is on.
    for (QPushButton *button : {static_cast<QPushButton *>(hueButton), static_cast<QPushButton *>(saturationButton),
                                static_cast<QPushButton *>(lightnessButton)})
        button->setVisible(!checked);
    m_basic->setSaturationEnabled(!checked);
    if (!ccLayout)
        return;
    // Stays null when the wanted bank was not created; the page shown before then remains.
    ColorCorrectionComponent *page = nullptr;
    if (checked)
        page = cccBw;
    else if (hueButton->isChecked())
        page = cccHue;
    else if (saturationButton->isChecked())
        page = cccSaturation;
    else if (lightnessButton->isChecked())
        page = cccLightness;
    if (page)
        ccLayout->setCurrentWidget(page);
}

void ColorCorrectionWidget::on_tabWidget_currentChanged(int index)
{
    // Indexes follow the order in which buildForm adds the tabs. The basic tab sends no action and
    // offers the automatic controls instead.
    if (index == 1)
        UsageTracker::instance()->sendAction(QStringLiteral("Tab_Color"), QString());
    else if (index == 2)
        UsageTracker::instance()->sendAction(QStringLiteral("Tab_Sharpness"), QString());
    else if (index == 0)
        offerAutoImprove();
}

void ColorCorrectionWidget::on_lightCheckBox_clicked(bool checked) { m_basic->applyAutoLight(checked); }
void ColorCorrectionWidget::on_colorCheckBox_clicked(bool checked) { m_colorBalance->setAutoColor(checked); }

void ColorCorrectionWidget::on_horizontalSlider_valueChanged(int value)
{
    // Setting the rounded value calls this slot again, where it is already a multiple of 8 and
    // nothing more is emitted. For 513 the slider moves to 520, and both the inner and the outer
    // call store 520.
    const int size = roundUpTo8(value);
    horizontalSlider->setValue(size);
    restoreScratchesSize = size;
}

void ColorCorrectionWidget::on_horizontalSlider_2_valueChanged(int value)
{
    // Rounding up can't leave the slider's range, since its maximum of 8192 is itself a multiple
    // of 8: 8190 becomes 8192.
    const int size = roundUpTo8(value);
    horizontalSlider_2->setValue(size);
    restoreMaxImageSize = size;
}

void ColorCorrectionWidget::showEvent(QShowEvent *event)
{
    ToolPanel::showEvent(event);
    // Showing the panel doesn't change the tab, so currentChanged isn't emitted and the offer for
    // the basic tab has to be made here.
    if (tabWidget->currentIndex() == 0)
        offerAutoImprove();
}

void ColorCorrectionWidget::offerAutoImprove()
{
    // A tab change while the panel is hidden offers nothing; showEvent makes up for it once the
    // panel appears.
    if (Engine::instance()->currentDocument() && isVisible())
        m_basic->showAutoControls();
}

// ---- tabs, scrolling, search

void ColorCorrectionWidget::setCurrentTab(int index) { tabWidget->setCurrentIndex(index); }

// Takes y as the scroll position itself, without the margin of 30 that the two methods below
// subtract.
void ColorCorrectionWidget::scrollBasicTab(int y) { scrollArea->verticalScrollBar()->setValue(y); }

// Leaves 30 pixels above the target: y 200 scrolls to 170. For y 10 the result is -20, which the
// scroll bar clamps to its minimum.
void ColorCorrectionWidget::scrollSharpnessTab(int y) { scrollArea_3->verticalScrollBar()->setValue(y - 30); }

void ColorCorrectionWidget::locateAutoCorrection()
{
    FrameOutline::highlight(correctionLabel, lightCheckBox, 0);
    // The label is a direct child of the scrolled contents widget, so its y can be used as a
    // scroll position without mapping.
    scrollArea->verticalScrollBar()->setValue(correctionLabel->y() - 30);
}

bool ColorCorrectionWidget::applySearchKey(const QString &suffix, const QVariant &, Preset &)
{
    using Locate = void (BasicCorrectionWidget::*)();
    // Maps a suffix to the member function of m_basic that locates the control, so a new basic
    // target needs just one more row.
    static const struct {
        const char *suffix;
        Locate locate;
    } BasicTargets[] = {
        {"saturation", &BasicCorrectionWidget::locateSaturation},
        {"clarity", &BasicCorrectionWidget::locateClarity},
        {"wb", &BasicCorrectionWidget::locateWhiteBalance},
        {"temp", &BasicCorrectionWidget::locateTemperature},
        {"tint", &BasicCorrectionWidget::locateTint},
        {"blacks", &BasicCorrectionWidget::locateBlacks},
        {"whites", &BasicCorrectionWidget::locateWhites},
        {"shadows", &BasicCorrectionWidget::locateShadows},
        {"highlights", &BasicCorrectionWidget::locateHighlights},
        {"contrast", &BasicCorrectionWidget::locateContrast},
        {"exposure", &BasicCorrectionWidget::locateExposure},
    };
    // The comparison is exact and case-sensitive. The value and preset arguments play no part, so
    // a search key never changes an edit here.
    for (const auto &target : BasicTargets)
        if (suffix == QLatin1String(target.suffix)) {
            (m_basic->*target.locate)();
            return true;
        }
    // These targets lie outside m_basic: the automatic boxes belong to this widget, the other two
    // to the sharpness section. An unknown suffix returns false to tell the caller that nothing
    // was located.
    if (suffix == QLatin1String("auto"))
        locateAutoCorrection();
    else if (suffix == QLatin1String("sharp"))
        m_sharpness->locateSharpen();
    else if (suffix == QLatin1String("blur"))
        m_sharpness->locateBlur();
    else
        return false;
    return true;
}
