/*
 * Edits the corrections of a region and serves three tools with one form, told apart by the engine
 * modes 14, 15 and 16. An edit emits valueChanged, after which readPreset copies the controls into
 * preset.regionSettings; setPreset goes the other way with this panel's signals blocked. Size and
 * sharpening radius are kept as tenths in integer sliders. The member initial holds the regions as
 * they were at the start and backs apply, cancel and isUnchanged. Picking a screen colour grabs
 * mouse and keyboard, so each way out of it has to pass through releaseColorPicking.
 */
#include "gui/panels/retouch/adjustmentbrushwidget.h"

#include "engine/document.h"
#include "gui/panels/retouch/regionpanelstate.h"
#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTabWidget>

#include <cmath>

namespace {

// Goes by position with BlendValues: "Multiply" at index 1 stands for the value 13. A new mode
// needs an entry in both arrays at the same place and a higher count in the constructor's loop.
const char *const BlendNames[] = {QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Normal"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Multiply"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Screen"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Overlay"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Darken"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Lighten"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Color dodge"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Color burn"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Hard light"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Soft light"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Difference"),
                                  QT_TRANSLATE_NOOP("AdjustmentBrushWidget", "Exclusion")};
const int BlendValues[] = {0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

// One page of the tab widget: a frameless scroll area around a content widget.
QWidget *scrollPage(QTabWidget *tabs, const char *pageName, const char *contentName, const QString &title)
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(pageName));
    auto *layout = new QGridLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *area = new QScrollArea(page);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QLatin1String(contentName));
    area->setWidget(content);
    layout->addWidget(area, 0, 0);
    tabs->addTab(page, title);
    // The caller fills the content widget and reaches the page from it through its parents, so an
    // extra layer of widgets here would upset that walk.
    return content;
}

QFrame *hLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(2);
    return line;
}

int nearest(float value) { return int(std::lround(value)); }

} // namespace

AdjustmentBrushWidget::AdjustmentBrushWidget(QWidget *parent)
    : ToolPanel(parent)
{
    // Has to come first, as everything after it uses the pointers in ui.
    buildForm();
    // The positions are those of RegionPreset::partExp: readPreset, setRegionPreset and setDefault
    // pair toneSliders[i] with partExp[i]. Changing the order here would swap the tone values in
    // existing presets.
    toneSliders[0] = ui.highlightsSlider;
    toneSliders[1] = ui.shadowsSlider;
    toneSliders[2] = ui.whitesSlider;
    toneSliders[3] = ui.blacksSlider;
    // The size and sharpening-radius sliders are absent because their own slots emit valueChanged
    // after updating the matching box. Connecting comes after buildForm, so the start values are
    // not reported as edits.
    for (Slider *s : {ui.highlightsSlider, ui.shadowsSlider, ui.whitesSlider, ui.blacksSlider, ui.hueSlider,
                      ui.saturationSlider, ui.tempSlider, ui.tintSlider, ui.exposureSlider,
                      static_cast<Slider *>(ui.sharpAmountSlider), static_cast<Slider *>(ui.sharpTresholdSlider),
                      static_cast<Slider *>(ui.featherSlider), static_cast<Slider *>(ui.opacitySlider),
                      ui.contrastSlider, static_cast<Slider *>(ui.blurAmountSlider),
                      static_cast<Slider *>(ui.blurBlendSlider), static_cast<Slider *>(ui.featherRSlider)})
        connect(s, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    // The two buttons exclude each other, so a change of side toggles both and valueChanged goes
    // out twice. A listener must cope with the repeat.
    connect(ui.radioButtonOut, &QRadioButton::toggled, this, &ToolPanel::valueChanged);
    connect(ui.radioButtonIn, &QRadioButton::toggled, this, &ToolPanel::valueChanged);
    connect(ui.resetBatton, &ClickableLabel::clicked, this, &AdjustmentBrushWidget::innerReset);
    setResetLink(ui.resetBatton);
    // Qt calls slots in the order they were connected. buildForm has already connected
    // on_applyButton_clicked, so the regions are applied before the panel reports completion.
    connect(ui.applyButton, &QPushButton::clicked, this, &ToolPanel::completeButtonClicked);
    connect(ui.toneOpacitySlider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    connect(ui.toneColor, &ColorChooserWidget::valueChanged, this, &ToolPanel::valueChanged);
    // A new tone colour without an amount gets some.
    connect(ui.toneColor, &ColorChooserWidget::valueChanged, this, [this] {
        // Raising the amount moves the slider, which emits valueChanged once more. An amount other
        // than zero is kept.
        if (ui.toneOpacitySlider->value() == 0)
            ui.toneOpacitySlider->setValue(25);
    });
    connect(ui.toneBlendComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ToolPanel::valueChanged);
    connect(ui.cPickButton, &QPushButton::clicked, this, &AdjustmentBrushWidget::pickScreenColor);
    setTitle(tr("Adjustment brush"));
    // The back arrow counts as Apply and not as Cancel. It also emits valueChanged, which a click
    // on the Apply button does not do by itself.
    connect(ui.header, &Header::arrowButtonClicked, this, [this] {
        on_applyButton_clicked();
        emit valueChanged();
        emit completeButtonClicked();
    }, Qt::DirectConnection);
    connect(this, &AdjustmentBrushWidget::setQuestionLink, ui.header, &Header::setQuestionLink);

    // Combo-box rows and blendModes are filled together, so the row number is the key from one to
    // the other. Adding the first row also makes it current, so the box starts on "Normal".
    for (int i = 0; i < 12; ++i) {
        blendModes.append(BlendValues[i]);
        ui.toneBlendComboBox->addItem(tr(BlendNames[i]));
    }
    ui.toneBlendComboBox->view()->setItemDelegate(new ComboBoxPopupItemDelegate(ui.toneBlendComboBox));

    for (QWidget *w : {static_cast<QWidget *>(ui.toneMappingLabel), ui.line_12, ui.line_13})
        w->hide();
    // Feather and the choice of side are off until a caller turns them on.
    setRadialControlsVisible(false);
}

AdjustmentBrushWidget::~AdjustmentBrushWidget()
{
    // Closing the panel in the middle of a pick would otherwise leave the engine's colorPicking
    // flag set.
    if (picking)
        releaseColorPicking();
}

// Creates the tabs, rows and buttons, and connects sliders to boxes at the very end. Ranges and
// start values can therefore be set in any order among the controls without one handler changing
// another control halfway through.
void AdjustmentBrushWidget::buildForm()
{
    setObjectName(QStringLiteral("AdjustmentBrushWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(370, 695);
    auto *top = new QGridLayout(this);
    top->setVerticalSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    ui.header = new Header(this);
    ui.header->setObjectName(QStringLiteral("header"));
    ui.header->setFixedHeight(33);
    top->addWidget(ui.header, 0, 0);
    ui.AdjustmentTabWidget = new QTabWidget(this);
    ui.AdjustmentTabWidget->setObjectName(QStringLiteral("AdjustmentTabWidget"));
    top->addWidget(ui.AdjustmentTabWidget, 1, 0);

    auto label = [](QWidget *parent, const char *name, const QString &text) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    auto setUpSlider = [](Slider *s, const char *name, int min, int max, int step, int value) {
        s->setObjectName(QLatin1String(name));
        s->setOrientation(Qt::Horizontal);
        // The range has to be set before the value. A new QSlider runs from 0 to 99 and would cut
        // a start value of 100 down to 99.
        s->setRange(min, max);
        s->setSingleStep(step);
        s->setPageStep(step);
        s->setValue(value);
        s->setMinimumHeight(28);
        return s;
    };
    // Takes auto because it serves both the integer and the double spin box, which share these
    // calls but not a type of their own.
    auto setUpSpin = [](auto *box, const char *name) {
        box->setObjectName(QLatin1String(name));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return box;
    };
    // A slider and its integer spin box that follow each other.
    auto tie = [](Slider *slider, LabelSpinBox *box) {
        // Taking the range from the slider keeps the box from accepting a number the slider would
        // clip. The mutual connection does not loop: setting 25 on a control that already shows 25
        // emits nothing.
        box->setRange(slider->minimum(), slider->maximum());
        box->setValue(slider->value());
        QObject::connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
        QObject::connect(box, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    };
    // Builds a centred caption between two lines. The last three pointers are optional: headings
    // that are hidden later hand in fields of ui, the others pass null.
    auto section = [&](QGridLayout *grid, QWidget *parent, int row, int columns, const char *line1,
                       const char *name, const QString &text, const char *line2, QWidget **first, QLabel **caption,
                       QWidget **second) {
        auto *box = new QHBoxLayout;
        QFrame *a = hLine(parent, line1);
        QLabel *l = label(parent, name, text);
        l->setAlignment(Qt::AlignCenter);
        QFrame *b = hLine(parent, line2);
        box->addWidget(a);
        box->addWidget(l);
        box->addWidget(b);
        grid->addLayout(box, row, 0, 1, columns);
        if (first)
            *first = a;
        if (caption)
            *caption = l;
        if (second)
            *second = b;
    };

    // ---- "Basic" ----
    QWidget *basic = scrollPage(ui.AdjustmentTabWidget, "basicTab", "basicCorrectionWidget", tr("Basic"));
    // The scroll area puts its content inside a viewport, so the page is three steps up: content,
    // viewport, scroll area, page.
    ui.basicTab = basic->parentWidget()->parentWidget()->parentWidget();
    auto *g = new QGridLayout(basic);
    g->setVerticalSpacing(2);
    section(g, basic, 0, 4, "brushLine1", "brushLabel", tr("Brush"), "brushLine2", &ui.brushLine1, &ui.brushLabel,
            &ui.brushLine2);
    // The slider stays in column 2 and the box in column 3. A long label may spread over columns 0
    // and 1 so that it does not widen the first column for the other rows.
    auto row = [&](int r, QLabel *l, bool spanLabel, Slider *s, auto *box) {
        g->addWidget(l, r, 0, 1, spanLabel ? 2 : 1);
        g->addWidget(s, r, 2);
        box->setMinimumHeight(28);
        g->addWidget(box, r, 3);
    };
    ui.sizeLabel = label(basic, "sizeLabel", tr("Size"));
    // Counts tenths: 1 to 1500 corresponds to 0.1 to 150.0 in the box, and the start value 100 to
    // 10.0.
    ui.sizeSlider = static_cast<SubSlider *>(setUpSlider(new SubSlider(basic), "sizeSlider", 1, 1500, 10, 100));
    ui.sizeSpinBox = setUpSpin(new LabelDoubleSpinBox(basic), "sizeSpinBox");
    ui.sizeSpinBox->setDecimals(1);
    ui.sizeSpinBox->setRange(0.1, 150.0);
    ui.sizeSpinBox->setValue(10.0);
    row(1, ui.sizeLabel, false, ui.sizeSlider, ui.sizeSpinBox);
    ui.featherLabel = label(basic, "featherLabel", tr("Feather"));
    ui.featherSlider = static_cast<SubSlider *>(setUpSlider(new SubSlider(basic), "featherSlider", 0, 100, 1, 100));
    ui.featherSpinBox = setUpSpin(new LabelSpinBox(basic), "featherSpinBox");
    row(2, ui.featherLabel, false, ui.featherSlider, ui.featherSpinBox);
    ui.opacityLabel = label(basic, "opacityLabel", tr("Opacity"));
    ui.opacitySlider = static_cast<SubSlider *>(setUpSlider(new SubSlider(basic), "opacitySlider", 1, 100, 1, 100));
    ui.opacitySpinBox = setUpSpin(new LabelSpinBox(basic), "opacitySpinBox");
    row(3, ui.opacityLabel, false, ui.opacitySlider, ui.opacitySpinBox);
    ui.featherLabel_2 = label(basic, "featherLabel_2", tr("Feather"));
    ui.featherRSlider = static_cast<SubSlider *>(setUpSlider(new SubSlider(basic), "featherRSlider", 0, 100, 1, 50));
    ui.featherRSpinBox = setUpSpin(new LabelSpinBox(basic), "featherRSpinBox");
    row(4, ui.featherLabel_2, false, ui.featherRSlider, ui.featherRSpinBox);
    for (LabelSpinBox *box : {ui.featherSpinBox, ui.opacitySpinBox, ui.featherRSpinBox})
        box->setSuffix(QString());
    ui.labelProcessing = label(basic, "labelProcessing", tr("Processing"));
    // The sides sit on the line under their label, so longer (translated) names leave the columns alone.
    auto *sides = new QGridLayout;
    sides->addWidget(ui.labelProcessing, 0, 0, 1, 2);
    ui.radioButtonIn = new QRadioButton(tr("Inside"), basic);
    ui.radioButtonIn->setObjectName(QStringLiteral("radioButtonIn"));
    ui.radioButtonOut = new QRadioButton(tr("Outside"), basic);
    ui.radioButtonOut->setObjectName(QStringLiteral("radioButtonOut"));
    // readPreset stores this button as invert, so the form reads as inverted until a preset or a
    // click says otherwise.
    ui.radioButtonOut->setChecked(true);
    for (QRadioButton *b : {ui.radioButtonIn, ui.radioButtonOut})
        b->setFixedHeight(28);
    sides->addWidget(ui.radioButtonIn, 1, 0);
    sides->addWidget(ui.radioButtonOut, 1, 1);
    g->addLayout(sides, 5, 0, 1, 4);
    ui.widget_2 = new QWidget(basic);
    ui.widget_2->setObjectName(QStringLiteral("widget_2"));
    ui.widget_2->setFixedHeight(9);
    g->addWidget(ui.widget_2, 6, 0, 1, 4);
    ui.line = hLine(basic, "line");
    g->addWidget(ui.line, 7, 0, 1, 4);
    ui.widget = new QWidget(basic);
    ui.widget->setObjectName(QStringLiteral("widget"));
    ui.widget->setMinimumHeight(9);
    g->addWidget(ui.widget, 8, 0, 1, 4);

    struct Plain
    {
        int row;
        const char *labelName;
        const char *text;
        bool span;
        // Pointers to members let one static table serve every instance of the panel: the table
        // names the field, and ui.*p.slider picks it in this object.
        Slider *Form::*slider;
        const char *sliderName;
        LabelSpinBox *Form::*box;
        const char *boxName;
        int min, max;
    };
    // The rows are grid positions. 13 is left out because the "Tone" heading takes it, and the
    // brush block above ends at row 8.
    static const Plain Colour[] = {
        {9, "label_2", QT_TR_NOOP("Hue"), false, &Form::hueSlider, "hueSlider", &Form::hueSpinBox, "hueSpinBox", -180, 180},
        {10, "label_0", QT_TR_NOOP("Saturation"), true, &Form::saturationSlider, "saturationSlider",
         &Form::saturationSpinBox, "saturationSpinBox", -100, 100},
        {11, "label_1", QT_TR_NOOP("Temp"), false, &Form::tempSlider, "tempSlider", &Form::tempSpinBox, "tempSpinBox",
         -100, 100},
        {12, "label_3", QT_TR_NOOP("Tint"), false, &Form::tintSlider, "tintSlider", &Form::tintSpinBox, "tintSpinBox",
         -100, 100},
        {14, "label_8", QT_TR_NOOP("Exposure"), false, &Form::exposureSlider, "exposureSlider", &Form::exposureSpinBox,
         "exposureSpinBox", -100, 100},
        {15, "contrastLabel", QT_TR_NOOP("Contrast"), false, &Form::contrastSlider, "contrastSlider",
         &Form::contrastSpinBox, "contrastSpinBox", -100, 100},
        {16, "label_18", QT_TR_NOOP("Highlights"), true, &Form::highlightsSlider, "highlightsSlider",
         &Form::highlightsSpinBox, "highlightsSpinBox", -100, 100},
        {17, "label_10", QT_TR_NOOP("Shadows"), false, &Form::shadowsSlider, "shadowsSlider", &Form::shadowsSpinBox,
         "shadowsSpinBox", -100, 100},
        {18, "label_6", QT_TR_NOOP("Whites"), false, &Form::whitesSlider, "whitesSlider", &Form::whitesSpinBox,
         "whitesSpinBox", -100, 100},
        {19, "label_7", QT_TR_NOOP("Blacks"), false, &Form::blacksSlider, "blacksSlider", &Form::blacksSpinBox,
         "blacksSpinBox", -100, 100},
    };
    section(g, basic, 13, 4, "line_2", "label_17", tr("Tone"), "line_7", nullptr, nullptr, nullptr);
    for (const Plain &p : Colour) {
        // Translated here and not in the static table, which is filled once and would keep the
        // language of the first panel.
        QLabel *l = label(basic, p.labelName, tr(p.text));
        // The contrast row is the one in this table that can be hidden, so its label has to be
        // remembered for setContrastVisible.
        if (p.slider == &Form::contrastSlider)
            ui.contrastLabel = l;
        Slider *s = setUpSlider(new ColorSlider(basic), p.sliderName, p.min, p.max, 1, 0);
        LabelSpinBox *box = setUpSpin(new LabelSpinBox(basic), p.boxName);
        ui.*p.slider = s;
        ui.*p.box = box;
        row(p.row, l, p.span, s, box);
    }

    // ---- "Tone mapping" ----
    QWidget *tone = scrollPage(ui.AdjustmentTabWidget, "colorsTab", "scrollAreaWidgetContents", tr("Tone mapping"));
    ui.colorsTab = tone->parentWidget()->parentWidget()->parentWidget();
    auto *outer = new QGridLayout(tone);
    auto *tg = new QGridLayout;
    tg->setSpacing(6);
    tg->setColumnStretch(1, 1);
    outer->addLayout(tg, 0, 0);
    outer->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    section(tg, tone, 0, 5, "line_12", "toneMappingLabel", tr("Tone maping"), "line_13", &ui.line_12,
            &ui.toneMappingLabel, &ui.line_13);
    tg->addWidget(label(tone, "label_16", tr("Color")), 1, 0);
    ui.toneColor = new ColorChooserWidget(tone);
    ui.toneColor->setObjectName(QStringLiteral("toneColor"));
    ui.toneColor->setFixedHeight(22);
    tg->addWidget(ui.toneColor, 1, 1);
    ui.cPickButton = new QPushButton(tone);
    ui.cPickButton->setObjectName(QStringLiteral("cPickButton"));
    ui.cPickButton->setFixedSize(34, 34);
    ui.cPickButton->setIcon(QIcon(QStringLiteral(":/resources/icons/18/ic_colorize_white_18dp.png")));
    ui.cPickButton->setIconSize(QSize(18, 18));
    tg->addWidget(ui.cPickButton, 1, 3);
    tg->addWidget(label(tone, "label_23", tr("Amount")), 2, 0);
    // The slider ends at 60. A larger amount from a preset is clipped by QSlider, and readPreset
    // then returns 60.
    ui.toneOpacitySlider =
        static_cast<SubSlider *>(setUpSlider(new SubSlider(tone), "toneOpacitySlider", 0, 60, 1, 0));
    ui.toneOpacitySlider->setFixedHeight(28);
    tg->addWidget(ui.toneOpacitySlider, 2, 1);
    ui.toneOpacitySpinBox = setUpSpin(new LabelSpinBox(tone), "toneOpacitySpinBox");
    ui.toneOpacitySpinBox->setMinimumWidth(55);
    tg->addWidget(ui.toneOpacitySpinBox, 2, 2, 1, 3);
    tg->addWidget(label(tone, "label_24", tr("Blend")), 3, 0);
    ui.toneBlendComboBox = new ComboBox(tone);
    ui.toneBlendComboBox->setObjectName(QStringLiteral("toneBlendComboBox"));
    ui.toneBlendComboBox->setFixedHeight(34);
    tg->addWidget(ui.toneBlendComboBox, 3, 1, 1, 4);

    // ---- "Sharpness" ----
    QWidget *sharp = scrollPage(ui.AdjustmentTabWidget, "tab", "sharpnessWidget", tr("Sharpness"));
    ui.tab = sharp->parentWidget()->parentWidget()->parentWidget();
    auto *sg = new QGridLayout(sharp);
    sg->setVerticalSpacing(2);
    sg->setContentsMargins(6, 6, 6, 6);
    auto sharpRow = [&](int r, const char *labelName, const QString &text, SubSlider *s, QWidget *box) {
        sg->addWidget(label(sharp, labelName, text), r, 0);
        sg->addWidget(s, r, 1);
        box->setMinimumHeight(28);
        sg->addWidget(box, r, 2);
    };
    section(sg, sharp, 0, 3, "line_5", "label_20", tr("Blur"), "line_9", nullptr, nullptr, nullptr);
    ui.blurAmountSlider = static_cast<SubSlider *>(setUpSlider(new SubSlider(sharp), "blurAmountSlider", 0, 500, 1, 0));
    ui.blurAmountSpinBox = setUpSpin(new LabelSpinBox(sharp), "blurAmountSpinBox");
    sharpRow(1, "label_14", tr("Amount"), ui.blurAmountSlider, ui.blurAmountSpinBox);
    ui.blurBlendSlider = static_cast<SubSlider *>(setUpSlider(new SubSlider(sharp), "blurBlendSlider", 0, 100, 1, 0));
    ui.blurBlendSpinBox = setUpSpin(new LabelSpinBox(sharp), "blurBlendSpinBox");
    sharpRow(2, "label_15", tr("Opacity"), ui.blurBlendSlider, ui.blurBlendSpinBox);
    section(sg, sharp, 3, 3, "line_4", "label_19", tr("Unsharp mask"), "line_8", nullptr, nullptr, nullptr);
    ui.sharpAmountSlider =
        static_cast<SubSlider *>(setUpSlider(new SubSlider(sharp), "sharpAmountSlider", 0, 600, 1, 0));
    ui.sharpAmountSpinBox = setUpSpin(new LabelSpinBox(sharp), "sharpAmountSpinBox");
    sharpRow(4, "label_13", tr("Amount"), ui.sharpAmountSlider, ui.sharpAmountSpinBox);
    // Tenths again: the start value 13 means a radius of 1.3, and 1000 means 100.0.
    ui.sharpRadiusSlider =
        static_cast<SubSlider *>(setUpSlider(new SubSlider(sharp), "sharpRadiusSlider", 0, 1000, 10, 13));
    ui.sharpRadiusSpinBox = setUpSpin(new LabelDoubleSpinBox(sharp), "sharpRadiusSpinBox");
    ui.sharpRadiusSpinBox->setDecimals(1);
    // QDoubleSpinBox rounds its limits to the number of decimals. With the one decimal set above,
    // 99.99 becomes 100.0 and meets the slider's end at 1000.
    ui.sharpRadiusSpinBox->setRange(0.0, 99.99);
    ui.sharpRadiusSpinBox->setValue(1.3);
    sharpRow(5, "label_11", tr("Radius"), ui.sharpRadiusSlider, ui.sharpRadiusSpinBox);
    ui.sharpTresholdSlider =
        static_cast<SubSlider *>(setUpSlider(new SubSlider(sharp), "sharpTresholdSlider", 0, 255, 1, 3));
    ui.sharpTresholdSpinBox = setUpSpin(new LabelSpinBox(sharp), "sharpTresholdSpinBox");
    sharpRow(6, "label_12", tr("Treshold"), ui.sharpTresholdSlider, ui.sharpTresholdSpinBox);
    sg->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0, 1, 3);

    // ---- bottom ----
    auto *resetRow = new QGridLayout;
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    ui.resetBatton = new ClickableLabel(tr("Reset all"), this);
    ui.resetBatton->setObjectName(QStringLiteral("resetBatton"));
    ui.resetBatton->setAlignment(Qt::AlignCenter);
    ui.resetBatton->setMinimumHeight(28);
    resetRow->addWidget(ui.resetBatton, 0, 1);
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    top->addLayout(resetRow, 2, 0);
    auto *buttons = new QGridLayout;
    buttons->setHorizontalSpacing(6);
    ui.applyButton = new AlterColorButton(this);
    ui.applyButton->setObjectName(QStringLiteral("applyButton"));
    ui.applyButton->setText(tr("Apply"));
    ui.applyButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    ui.cancelButton = new QPushButton(tr("Cancel"), this);
    ui.cancelButton->setObjectName(QStringLiteral("cancelButton"));
    ui.cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    for (QPushButton *b : {static_cast<QPushButton *>(ui.applyButton), ui.cancelButton}) {
        b->setIconSize(QSize(18, 18));
        b->setFixedHeight(37);
    }
    buttons->addWidget(ui.applyButton, 0, 0);
    buttons->addWidget(ui.cancelButton, 0, 1);
    top->addLayout(buttons, 3, 0);
    top->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    // The tabs take the room the panel has, so their controls need not scroll while the area below stays empty.
    top->setRowStretch(1, 1);

    // The form's ties: every slider with its spin box except the two tenths pairs.
    tie(ui.featherSlider, ui.featherSpinBox);
    tie(ui.opacitySlider, ui.opacitySpinBox);
    tie(ui.featherRSlider, ui.featherRSpinBox);
    for (const Plain &p : Colour)
        tie(ui.*p.slider, ui.*p.box);
    tie(ui.toneOpacitySlider, ui.toneOpacitySpinBox);
    tie(ui.blurAmountSlider, ui.blurAmountSpinBox);
    tie(ui.blurBlendSlider, ui.blurBlendSpinBox);
    tie(ui.sharpAmountSlider, ui.sharpAmountSpinBox);
    tie(ui.sharpTresholdSlider, ui.sharpTresholdSpinBox);
    // The slots bound by name.
    connect(ui.sizeSlider, &QSlider::valueChanged, this, &AdjustmentBrushWidget::on_sizeSlider_valueChanged);
    connect(ui.sizeSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &AdjustmentBrushWidget::on_sizeSpinBox_valueChanged);
    connect(ui.sharpRadiusSlider, &QSlider::valueChanged, this,
            &AdjustmentBrushWidget::on_sharpRadiusSlider_valueChanged);
    connect(ui.sharpRadiusSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &AdjustmentBrushWidget::on_sharpRadiusSpinBox_valueChanged);
    connect(ui.cancelButton, &QPushButton::clicked, this, &AdjustmentBrushWidget::on_cancelButton_clicked);
    connect(ui.applyButton, &QPushButton::clicked, this, &AdjustmentBrushWidget::on_applyButton_clicked);
}

// ---- configuration ----

void AdjustmentBrushWidget::setBrushControlsVisible(bool visible)
{
    // Covers the whole brush block including the separator and spacers below it, so no gap
    // remains. The feather meant here is the brush's; the region's own feather belongs to
    // setRadialControlsVisible.
    for (QWidget *w : {ui.brushLine1, static_cast<QWidget *>(ui.brushLabel), ui.brushLine2,
                       static_cast<QWidget *>(ui.sizeLabel), static_cast<QWidget *>(ui.sizeSlider),
                       static_cast<QWidget *>(ui.sizeSpinBox), static_cast<QWidget *>(ui.featherLabel),
                       static_cast<QWidget *>(ui.featherSlider), static_cast<QWidget *>(ui.featherSpinBox),
                       static_cast<QWidget *>(ui.opacityLabel), static_cast<QWidget *>(ui.opacitySlider),
                       static_cast<QWidget *>(ui.opacitySpinBox), ui.widget_2, ui.line, ui.widget})
        w->setVisible(visible);
}

void AdjustmentBrushWidget::setContrastVisible(bool visible)
{
    for (QWidget *w : {static_cast<QWidget *>(ui.contrastLabel), static_cast<QWidget *>(ui.contrastSlider),
                       static_cast<QWidget *>(ui.contrastSpinBox)})
        w->setVisible(visible);
}

void AdjustmentBrushWidget::setRadialControlsVisible(bool visible)
{
    for (QWidget *w : {static_cast<QWidget *>(ui.featherLabel_2), static_cast<QWidget *>(ui.featherRSlider),
                       static_cast<QWidget *>(ui.featherRSpinBox), static_cast<QWidget *>(ui.labelProcessing),
                       static_cast<QWidget *>(ui.radioButtonIn), static_cast<QWidget *>(ui.radioButtonOut)})
        w->setVisible(visible);
}

void AdjustmentBrushWidget::removeColorTab()
{
    // Index 1 is the "Tone mapping" tab, by the order in which buildForm adds the pages. removeTab
    // does not delete the page, so readPreset and setRegionPreset can go on using its controls. A
    // second call would take away "Sharpness" instead.
    ui.AdjustmentTabWidget->removeTab(1);
    // The two tabs share the width; a bound the application's sheet sets would draw them wider than laid out.
    ui.AdjustmentTabWidget->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 144px; max-width: 144px; }"));
}

void AdjustmentBrushWidget::setTitle(const QString &title) { ui.header->setTitle(title); }

// ---- tenths values ----

void AdjustmentBrushWidget::on_sizeSlider_valueChanged(int value)
{
    // The pair is a temporary that lives for this one statement. The signal is sent from here
    // because the constructor leaves this slider out of its list.
    TenthsPair{ui.sizeSlider, ui.sizeSpinBox}.sliderMoved(value);
    emit valueChanged();
}

void AdjustmentBrushWidget::on_sizeSpinBox_valueChanged(double value)
{
    TenthsPair{ui.sizeSlider, ui.sizeSpinBox}.boxChanged(value);
    emit valueChanged();
}

void AdjustmentBrushWidget::on_sharpRadiusSlider_valueChanged(int value)
{
    TenthsPair{ui.sharpRadiusSlider, ui.sharpRadiusSpinBox}.sliderMoved(value);
    emit valueChanged();
}

void AdjustmentBrushWidget::on_sharpRadiusSpinBox_valueChanged(double value)
{
    TenthsPair{ui.sharpRadiusSlider, ui.sharpRadiusSpinBox}.boxChanged(value);
    emit valueChanged();
}

void AdjustmentBrushWidget::changeBrushSize(int step)
{
    // Goes through the same pair as the slider and the box, so a step given by code also works on
    // both controls.
    TenthsPair{ui.sizeSlider, ui.sizeSpinBox}.step(step);
    emit valueChanged();
}

// Unlike changeBrushSize, this adds no valueChanged of its own after setting the pair.
void AdjustmentBrushWidget::setBrushSize(int size) { TenthsPair{ui.sizeSlider, ui.sizeSpinBox}.set(size); }

// ---- the edit state ----

void AdjustmentBrushWidget::readPreset(Preset &preset)
{
    // Writes the settings for the current edit and leaves the lists of existing regions alone.
    // Fields without a control keep what the preset already holds.
    RegionPreset &r = preset.regionSettings;
    r.hue.value = ui.hueSlider->value();
    r.saturation.value = ui.saturationSlider->value();
    r.temp.value = ui.tempSlider->value();
    // The update calls for temperature and exposure stand after the assignment of value and should
    // stay there, so that they run with the new number.
    r.temp.updateRefColor();
    r.tintPreset.value = ui.tintSlider->value();
    r.exposure.value = ui.exposureSlider->value();
    r.exposure.updateTable();
    for (int i = 0; i < 4; ++i)
        r.partExp[i].value = toneSliders[i]->value();
    r.unsharpMask.amount = float(ui.sharpAmountSlider->value());
    // Back from tenths: slider position 13 gives 1.3. setRegionPreset multiplies by 10 and rounds,
    // which returns the same position.
    r.unsharpMask.radius = float(ui.sharpRadiusSlider->value()) / 10.0f;
    r.unsharpMask.treshold = ui.sharpTresholdSlider->value();
    r.brushPreset.feather = ui.featherSlider->value();
    r.brushPreset.size = float(ui.sizeSlider->value()) / 10.0f;
    r.brushPreset.opacity = ui.opacitySlider->value();
    r.blur.value = ui.blurAmountSlider->value();
    r.blur.blend = ui.blurBlendSlider->value();
    r.contrast.value = ui.contrastSlider->value();
    r.tonePreset.color = ui.toneColor->color();
    r.tonePreset.opacity = ui.toneOpacitySlider->value();
    // A blend the box has no entry for stays as it was shown.
    const int index = ui.toneBlendComboBox->currentIndex();
    // The index is -1 when selectBlend found no row. A preset with blend 5, which is not in
    // BlendValues, thus gets 5 back instead of being turned into "Normal".
    r.tonePreset.blend = index >= 0 && index < blendModes.size() ? blendModes.at(index) : unlistedBlend;
    r.feather = ui.featherRSlider->value();
    r.invert = ui.radioButtonOut->isChecked();
}

void AdjustmentBrushWidget::selectBlend(int blend)
{
    // Remembered on every call, listed or not; readPreset falls back on it while the box has no
    // current row.
    unlistedBlend = blend;
    ui.toneBlendComboBox->setCurrentIndex(blendModes.indexOf(blend));
}

void AdjustmentBrushWidget::setRegionPreset(const RegionPreset &r)
{
    // Blocks this panel's signals but not those of the sliders. The tied boxes therefore still
    // follow, while no valueChanged leaves the panel and the load is not mistaken for an edit.
    const QSignalBlocker block(this);
    ui.hueSlider->setValue(r.hue.value);
    ui.saturationSlider->setValue(r.saturation.value);
    ui.tempSlider->setValue(r.temp.value);
    ui.tintSlider->setValue(r.tintPreset.value);
    ui.exposureSlider->setValue(r.exposure.value);
    for (int i = 0; i < 4; ++i)
        toneSliders[i]->setValue(r.partExp[i].value);
    ui.sharpAmountSlider->setValue(nearest(r.unsharpMask.amount));
    // The position is in tenths, so a radius of 2.5 sets the slider to 25 and its slot brings the
    // box to 2.5.
    ui.sharpRadiusSlider->setValue(nearest(r.unsharpMask.radius * 10.0f));
    ui.sharpTresholdSlider->setValue(r.unsharpMask.treshold);
    ui.blurAmountSlider->setValue(r.blur.value);
    ui.blurBlendSlider->setValue(r.blur.blend);
    ui.contrastSlider->setValue(r.contrast.value);
    selectBlend(r.tonePreset.blend);
    ui.toneColor->setColor(r.tonePreset.color);
    // Has to follow the colour. A colour change reported by the chooser would raise an amount of
    // zero to 25, and this line puts the preset's amount back.
    ui.toneOpacitySlider->setValue(r.tonePreset.opacity);
    ui.featherRSlider->setValue(r.feather);
    (r.invert ? ui.radioButtonOut : ui.radioButtonIn)->setChecked(true);
}

// Loads the region settings without the brush's size, feather and opacity, so the user's brush
// survives when another region's values are shown.
void AdjustmentBrushWidget::setPreset(const Preset &preset) { setRegionPreset(preset.regionSettings); }

void AdjustmentBrushWidget::setDefault(const Preset &preset)
{
    const RegionPreset &r = preset.regionSettings;
    ui.hueSlider->setDefaultValue(r.hue.value);
    ui.saturationSlider->setDefaultValue(r.saturation.value);
    ui.tempSlider->setDefaultValue(r.temp.value);
    ui.tintSlider->setDefaultValue(r.tintPreset.value);
    ui.exposureSlider->setDefaultValue(r.exposure.value);
    for (int i = 0; i < 4; ++i)
        toneSliders[i]->setDefaultValue(r.partExp[i].value);
    ui.sharpAmountSlider->setDefaultValue(nearest(r.unsharpMask.amount));
    ui.sharpRadiusSlider->setDefaultValue(nearest(r.unsharpMask.radius * 10.0f));
    ui.sharpTresholdSlider->setDefaultValue(r.unsharpMask.treshold);
    // The brush values get defaults here although setRegionPreset does not load them, so the
    // sliders still have something to return to.
    ui.featherSlider->setDefaultValue(r.brushPreset.feather);
    ui.sizeSlider->setDefaultValue(nearest(r.brushPreset.size * 10.0f));
    ui.opacitySlider->setDefaultValue(r.brushPreset.opacity);
    ui.blurAmountSlider->setDefaultValue(r.blur.value);
    ui.blurBlendSlider->setDefaultValue(r.blur.blend);
    ui.contrastSlider->setDefaultValue(r.contrast.value);
    ui.toneOpacitySlider->setDefaultValue(r.tonePreset.opacity);
    ui.featherRSlider->setDefaultValue(r.feather);
    // Colour, blend and side are set directly, which changes what is on show and not just a
    // default. Signals are not blocked in this method, so a changed side reaches valueChanged.
    ui.toneColor->setColor(r.tonePreset.color);
    selectBlend(r.tonePreset.blend);
    (r.invert ? ui.radioButtonOut : ui.radioButtonIn)->setChecked(true);
}

void AdjustmentBrushWidget::saveInitialState(const QVector<RegionPreset> &regions) { initial.save(regions); }

// Extends the base class's snapshot with the region list of this tool. Without a document, or for
// a mode that has no list, the earlier snapshot stays.
void AdjustmentBrushWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    if (Document *doc = Engine::instance()->currentDocument())
        if (QVector<RegionPreset> *list = RegionPanelState::regionsOf(doc->preset, m_toolMode))
            saveInitialState(*list);
}

bool AdjustmentBrushWidget::isUnchanged(const QVector<RegionPreset> &regions) const
{
    return initial.isUnchanged(regions);
}

QVector<RegionPreset> *AdjustmentBrushWidget::currentRegions(Preset &preset) const
{
    // Goes by the engine's present mode, whereas storeCurrentPreset and atDefaults go by
    // m_toolMode. Outside 14 to 16 there is no region list to compare.
    const int mode = Engine::instance()->mode();
    return mode >= 14 && mode <= 16 ? RegionPanelState::regionsOf(preset, mode) : nullptr;
}

bool AdjustmentBrushWidget::isUnchanged(const Preset &current) const
{
    // The cast is there because the lookup takes a changeable preset; the list is just read here.
    // Having no list counts as unchanged.
    const QVector<RegionPreset> *list = currentRegions(const_cast<Preset &>(current));
    return !list || isUnchanged(*list);
}

QString AdjustmentBrushWidget::usageName() const
{
    // The cases must cover the same modes as the range in currentRegions. For other modes the name
    // passed on to initial is empty.
    switch (Engine::instance()->mode()) {
    case 14: return QStringLiteral("AdjustmentBrush");
    case 15: return QStringLiteral("GraduatedFilter");
    case 16: return QStringLiteral("RadialFilter");
    default: return QString();
    }
}

// ---- apply, cancel, reset ----

void AdjustmentBrushWidget::on_applyButton_clicked() { initial.apply(Engine::instance()->mode(), usageName()); }

// Does in code what a click on the Apply button does: apply first, then report completion.
void AdjustmentBrushWidget::apply()
{
    on_applyButton_clicked();
    emit completeButtonClicked();
}

void AdjustmentBrushWidget::on_cancelButton_clicked()
{
    // When cancel returns false nothing is emitted, so the panel does not report completion.
    // Otherwise valueChanged goes out first, so listeners can refresh before they are told that
    // the panel is done.
    if (!initial.cancel(Engine::instance()->mode(), usageName()))
        return;
    emit valueChanged();
    emit completeButtonClicked();
}

void AdjustmentBrushWidget::cancel() { on_cancelButton_clicked(); }

void AdjustmentBrushWidget::innerReset()
{
    // Loading blocks this panel's signals, so reset is the one signal listeners get for the whole
    // change. Brush size, feather and opacity are left as they are, which atDefaults takes into
    // account.
    setRegionPreset(RegionPreset());
    emit reset();
}

// ---- screen colour picking ----

rgb8 AdjustmentBrushWidget::grabScreenColor(QPoint pos) { return Engine::screenColorAt(pos); }

void AdjustmentBrushWidget::pickScreenColor()
{
    picking = true;
    Engine::instance()->colorPicking = true;
    // Kept for Escape, so it has to be read before the first sample below replaces the colour.
    colorBeforePicking = ui.toneColor->color();
    // The grab brings mouse events here even when the pointer is outside the panel, and tracking
    // delivers moves with no button held. The click on the picker button is already over, so the
    // next release is the one that chooses the colour.
    grabMouse(Qt::CrossCursor);
    grabKeyboard();
    setMouseTracking(true);
    // Samples at once, so the chooser shows the colour under the pointer before the first move.
    ui.toneColor->setColor(grabScreenColor(QCursor::pos()));
}

void AdjustmentBrushWidget::releaseColorPicking()
{
    // Undoes the steps of pickScreenColor one by one. A new grab or flag added there needs its
    // counterpart here, since the mouse, the keyboard and the destructor all leave picking through
    // this method.
    Engine::instance()->colorPicking = false;
    picking = false;
    setMouseTracking(false);
    releaseMouse();
    releaseKeyboard();
    setCursor(Qt::ArrowCursor);
}

void AdjustmentBrushWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!picking)
        return;
    // Each move sets the colour for real, so the photo can follow while the user is still
    // searching.
    ui.toneColor->setColor(grabScreenColor(event->globalPos()));
    emit valueChanged();
}

void AdjustmentBrushWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!picking)
        return;
    ui.toneColor->setColor(grabScreenColor(event->globalPos()));
    // Comes before valueChanged, so that listeners to that signal find the engine's colorPicking
    // flag already cleared.
    releaseColorPicking();
    emit valueChanged();
}

void AdjustmentBrushWidget::keyPressEvent(QKeyEvent *event)
{
    if (!picking)
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
        releaseColorPicking();
        // Moves have already overwritten the colour, so leaving is not enough: the old one is set
        // back and reported to undo the preview.
        ui.toneColor->setColor(colorBeforePicking);
        emit valueChanged();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A key event carries no pointer position, so the cursor is asked directly.
        ui.toneColor->setColor(grabScreenColor(QCursor::pos()));
        releaseColorPicking();
        emit valueChanged();
        break;
    // Other keys are swallowed while the keyboard is grabbed, and picking goes on.
    default:
        break;
    }
}

bool AdjustmentBrushWidget::atDefaults(const Document &doc) const
{
    const QVector<RegionPreset> *list = RegionPanelState::regionsOf(const_cast<Preset &>(doc.preset), m_toolMode);
    // Existing regions alone make the panel differ from its defaults, whatever the controls say. A
    // null list is treated like an empty one.
    if (list && !list->isEmpty())
        return false;
    // The settings the reset sets; the brush itself stays.
    const RegionPreset &now = doc.preset.regionSettings;
    // Starts as a copy of the present settings and gets default values just for what a reset
    // changes. Fields left alone are equal by construction: a brush size of 20 does not matter,
    // while a hue of 5 does, unless that is the default. A setting added to setRegionPreset needs
    // a line here as well.
    RegionPreset target = now;
    const RegionPreset defaults;
    target.hue = defaults.hue;
    target.saturation = defaults.saturation;
    target.temp = defaults.temp;
    target.tintPreset = defaults.tintPreset;
    target.exposure = defaults.exposure;
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        target.partExp[i] = defaults.partExp[i];
    target.unsharpMask = defaults.unsharpMask;
    target.blur = defaults.blur;
    target.contrast = defaults.contrast;
    target.tonePreset = defaults.tonePreset;
    target.feather = defaults.feather;
    target.invert = defaults.invert;
    return now.isEqual(target);
}
