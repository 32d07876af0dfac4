/*
 * Builds one brush panel for two tools, spot removal in mode 12 and healing in mode 13, and reads
 * the brush controls into a preset. storeCurrentPreset() remembers the document's regions, and
 * apply, cancel and isUnchanged() then work against that state in initial. The mode has two
 * sources: m_toolMode picks the regions for storing and for atDefaults(), while comparing,
 * applying and cancelling ask the engine. Brush changes leave as valueChanged(), the end of the
 * work as completeButtonClicked().
 */
#include "gui/panels/retouch/spotremovalwidget.h"

#include "engine/document.h"
#include "gui/panels/retouch/regionpanelstate.h"
#include "engine/engine.h"
#include "gui/panels/retouch/retouchpanel.h"
#include "render/gl/glwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <cmath>

SpotRemovalWidget::SpotRemovalWidget(QWidget *parent)
    : ToolPanel(parent)
{
    // The form must exist before the connects, and its start values are set before them, so
    // construction sends no valueChanged(). The size slider is absent below because its own
    // handlers emit the signal.
    buildForm();
    connect(ui.featherSlider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    connect(ui.opacitySlider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    connect(ui.markersCheckBox, &QCheckBox::toggled, this, &SpotRemovalWidget::markersChanged);
    connect(ui.resetBatton, &ClickableLabel::clicked, this, &SpotRemovalWidget::innerReset);
    setResetLink(ui.resetBatton);
    setTitle(tr("Spot removal"));
    // Leaving by the header arrow accepts the edits, just like the Apply button.
    connect(ui.header, &Header::arrowButtonClicked, this, &SpotRemovalWidget::apply);
    connect(this, &SpotRemovalWidget::setQuestionLink, ui.header, &Header::setQuestionLink);
}

SpotRemovalWidget::~SpotRemovalWidget() = default;

void SpotRemovalWidget::buildForm()
{
    setObjectName(QStringLiteral("SpotRemovalWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(302, 251);
    auto *top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout_2"));
    top->setVerticalSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    ui.header = new Header(this);
    ui.header->setObjectName(QStringLiteral("header"));
    ui.header->setFixedHeight(33);
    top->addWidget(ui.header, 0, 0);
    ui.scrollArea = new QScrollArea(this);
    ui.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui.scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.scrollArea->setWidgetResizable(true);
    // Has no parent yet; setWidget() below hands it to the scroll area, which then owns it.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(2);
    top->addWidget(ui.scrollArea, 1, 0);

    auto label = [&](const char *name, const QString &text, int row) {
        auto *l = new QLabel(text, contents);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
    };
    auto slider = [&](const char *name, int min, int max, int step, int row) {
        auto *s = new SubSlider(contents);
        s->setObjectName(QLatin1String(name));
        s->setOrientation(Qt::Horizontal);
        s->setRange(min, max);
        s->setSingleStep(step);
        s->setPageStep(step);
        s->setMinimumHeight(28);
        grid->addWidget(s, row, 1);
        return s;
    };
    // Generic, so that the whole-number and the decimal box share it and each keeps its own type
    // on return.
    auto spin = [&](auto *box, const char *name, int row) {
        box->setObjectName(QLatin1String(name));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setMinimumHeight(28);
        grid->addWidget(box, row, 2);
        return box;
    };

    label("label_5", tr("Size"), 1);
    // A slider holds whole numbers, so size is kept in tenths: 1 to 1500 stands for 0.1 to 150,
    // the start value 100 for 10.0, and a step of 10 for one unit. The ranges of slider and box
    // must change together.
    ui.sizeSlider = slider("sizeSlider", 1, 1500, 10, 1);
    ui.sizeSlider->setValue(100);
    ui.sizeSpinBox = spin(new LabelDoubleSpinBox(contents), "sizeSpinBox", 1);
    ui.sizeSpinBox->setDecimals(1);
    ui.sizeSpinBox->setRange(0.1, 150);
    ui.sizeSpinBox->setValue(10);
    label("label_4", tr("Feather"), 2);
    ui.featherSlider = slider("featherSlider", 0, 100, 1, 2);
    ui.featherSlider->setValue(100);
    ui.featherSpinBox = spin(new LabelSpinBox(contents), "featherSpinBox", 2);
    ui.featherSpinBox->setRange(0, 100);
    ui.featherSpinBox->setValue(100);
    label("label_3", tr("Opacity"), 3);
    ui.opacitySlider = slider("opacitySlider", 1, 100, 1, 3);
    ui.opacitySlider->setValue(100);
    ui.opacitySpinBox = spin(new LabelSpinBox(contents), "opacitySpinBox", 3);
    ui.opacitySpinBox->setRange(1, 100);
    ui.opacitySpinBox->setValue(100);

    ui.markersCheckBox = new QCheckBox(tr("Hide markers"), contents);
    ui.markersCheckBox->setObjectName(QStringLiteral("markersCheckBox"));
    ui.markersCheckBox->setFixedHeight(28);
    grid->addWidget(ui.markersCheckBox, 4, 0, 1, 3);

    ui.resetBatton = RetouchPanel::addResetRow(grid, contents, 5, 3, "SpotRemovalWidget");
    RetouchPanel::addCompletionRow(grid, contents, 6, 3, "SpotRemovalWidget",
                                   "applyButton", &ui.applyButton, &ui.cancelButton);
    for (QPushButton *b : {static_cast<QPushButton *>(ui.applyButton), ui.cancelButton})
        b->setFixedHeight(37);
    // Takes up the spare height, so the rows stay together at the top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0, 1, 3);
    ui.scrollArea->setWidget(contents);

    setTabOrder(ui.sizeSlider, ui.sizeSpinBox);
    setTabOrder(ui.sizeSpinBox, ui.featherSlider);
    setTabOrder(ui.featherSlider, ui.featherSpinBox);
    setTabOrder(ui.featherSpinBox, ui.opacitySlider);
    setTabOrder(ui.opacitySlider, ui.opacitySpinBox);
    setTabOrder(ui.opacitySpinBox, ui.applyButton);
    setTabOrder(ui.applyButton, ui.scrollArea);

    // Wired both ways without looping, because setValue() emits nothing for an unchanged value:
    // the slider at 40 sets the box to 40, and the call back to the slider ends there. A number
    // typed in the box reaches the panel's valueChanged() once, through the slider.
    connect(ui.featherSlider, &QSlider::valueChanged, ui.featherSpinBox, &QSpinBox::setValue);
    connect(ui.featherSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), ui.featherSlider, &QSlider::setValue);
    connect(ui.opacitySlider, &QSlider::valueChanged, ui.opacitySpinBox, &QSpinBox::setValue);
    connect(ui.opacitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), ui.opacitySlider, &QSlider::setValue);
    // These slots are connected by hand although their names fit Qt's automatic pattern; adding
    // connectSlotsByName() would make them run twice.
    connect(ui.sizeSlider, &QSlider::valueChanged, this, &SpotRemovalWidget::on_sizeSlider_valueChanged);
    connect(ui.sizeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &SpotRemovalWidget::on_sizeSpinBox_valueChanged);
    connect(ui.cancelButton, &QPushButton::clicked, this, &SpotRemovalWidget::on_cancelButton_clicked);
    connect(ui.applyButton, &QPushButton::clicked, this, &SpotRemovalWidget::apply);
}

// ---- controls ----

void SpotRemovalWidget::on_sizeSlider_valueChanged(int value)
{
    TenthsPair{ui.sizeSlider, ui.sizeSpinBox}.sliderMoved(value);
    emit valueChanged();
}

void SpotRemovalWidget::on_sizeSpinBox_valueChanged(double value)
{
    TenthsPair{ui.sizeSlider, ui.sizeSpinBox}.boxChanged(value);
    emit valueChanged();
}

void SpotRemovalWidget::changeBrushSize(int step)
{
    TenthsPair{ui.sizeSlider, ui.sizeSpinBox}.step(step);
    emit valueChanged();
}

// Emits nothing itself, unlike changeBrushSize().
void SpotRemovalWidget::setBrushSize(int size) { TenthsPair{ui.sizeSlider, ui.sizeSpinBox}.set(size); }

void SpotRemovalWidget::setTitle(const QString &title) { ui.header->setTitle(title); }

// The box is not blocked, so a real change of state still goes out as markersChanged().
void SpotRemovalWidget::setHideMarkersChecked(bool checked) { ui.markersCheckBox->setChecked(checked); }

// ---- the edit state ----

void SpotRemovalWidget::readPreset(Preset &preset)
{
    BrushPreset &b = preset.regionSettings.brushPreset;
    b.feather = ui.featherSlider->value();
    // Tenths back to units: slider 125 is stored as 12.5.
    b.size = float(ui.sizeSlider->value()) / 10.0f;
    b.opacity = ui.opacitySlider->value();
}

// Ends in an empty setRegionPreset(), so neither a preset nor a selected region moves the brush
// controls.
void SpotRemovalWidget::setPreset(const Preset &preset) { setRegionPreset(preset.regionSettings); }

void SpotRemovalWidget::setRegionPreset(const RegionPreset &) {}

void SpotRemovalWidget::setDefault(const Preset &preset)
{
    const BrushPreset &b = preset.regionSettings.brushPreset;
    ui.featherSlider->setDefaultValue(b.feather);
    // Rounds because a float product a hair below 123 would be cut to 122 by a plain cast.
    ui.sizeSlider->setDefaultValue(int(std::lround(b.size * 10.0f)));
    ui.opacitySlider->setDefaultValue(b.opacity);
}

void SpotRemovalWidget::saveInitialState(const QVector<RegionPreset> &regions) { initial.save(regions); }

// setToolMode() has to come first, as m_toolMode picks the list; any value but 13 counts as 12.
// The result is dereferenced, so regionsOf() must return a list for both modes. Without an open
// document the regions saved earlier stay.
void SpotRemovalWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    if (Document *doc = Engine::instance()->currentDocument())
        saveInitialState(*RegionPanelState::regionsOf(doc->preset, m_toolMode == 13 ? 13 : 12));
}

bool SpotRemovalWidget::isUnchanged(const QVector<RegionPreset> &regions) const { return initial.isUnchanged(regions); }

// Outside the two modes there is nothing to compare, hence true. The const_cast serves
// regionsOf(), which takes a mutable preset; the list is only read here.
bool SpotRemovalWidget::isUnchanged(const Preset &current) const
{
    const int mode = Engine::instance()->mode();
    if (mode != 12 && mode != 13)
        return true;
    return isUnchanged(*RegionPanelState::regionsOf(const_cast<Preset &>(current), mode));
}

QString SpotRemovalWidget::usageName() const
{
    switch (Engine::instance()->mode()) {
    case 12: return QStringLiteral("SpotRemoval");
    case 13: return QStringLiteral("HealingBrush");
    default: return QString();
    }
}

// ---- apply, cancel, reset ----

void SpotRemovalWidget::on_applyButton_clicked() { initial.apply(Engine::instance()->mode(), usageName()); }

// When initial.cancel() returns false, no signal goes out and the panel is not reported as
// finished. Otherwise valueChanged() comes first, so directly connected listeners have caught up
// before completion is announced.
void SpotRemovalWidget::on_cancelButton_clicked()
{
    if (!initial.cancel(Engine::instance()->mode(), usageName()))
        return;
    emit valueChanged();
    emit completeButtonClicked();
}

void SpotRemovalWidget::cancel() { on_cancelButton_clicked(); }

// The Apply button and the header arrow lead here and not to on_applyButton_clicked(), which does
// not report completion.
void SpotRemovalWidget::apply()
{
    on_applyButton_clicked();
    emit completeButtonClicked();
}

// reset() goes out before moved(true), so directly connected receivers have finished when the
// engine is told.
void SpotRemovalWidget::innerReset()
{
    setRegionPreset(RegionPreset());
    emit reset();
    Engine::instance()->moved(true);
}

// Judged by the regions alone: moved brush sliders still count as default, and so does a null
// list.
bool SpotRemovalWidget::atDefaults(const Document &doc) const
{
    const QVector<RegionPreset> *list = RegionPanelState::regionsOf(const_cast<Preset &>(doc.preset), m_toolMode == 13 ? 13 : 12);
    return !list || list->isEmpty();
}
