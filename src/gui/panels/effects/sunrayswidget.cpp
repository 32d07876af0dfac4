/*
 * Builds the sun rays form from one table and moves its values to and from the preset. Each table
 * entry ties a caption, slider and spin box to one integer field, and the loops that build,
 * connect, read, write and compare run over it. A slider change first updates its spin box, then
 * goes out as valueChanged. onShow saves the state before it alters anything, and cancel relies on
 * that saved preset and history position. The sun's position has no slider; onShow has it searched
 * for when it is unset.
 */
#include "gui/panels/effects/sunrayswidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/panels/retouch/retouchpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/sunkenline.h"
#include "services/usagetracker.h"
#include "tools/sunrays.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

using Form = SunraysWidget::Form;

// One setting row of the form: caption, slider and spin box, and the field they edit.
struct RowSpec {
    // Row in the scrolled grid, which is not the table order: glow amount (row 11) is listed
    // before glow radius (row 10). Rows 1, 8 and 13 are left free for the section titles.
    int row;
    // Widgets and fields are given as pointers to members, so the constant table holds no objects
    // and works with whichever Form and preset it is applied to.
    QLabel *Form::*caption;
    const char *captionName;
    Slider *Form::*slider;
    const char *sliderName;
    // Picks a ColorSlider instead of a SubSlider; the cast before fillRgb in setupUi depends on
    // it.
    bool warmth;
    LabelSpinBox *Form::*spinBox;
    const char *spinName;
    int step;
    // Also serves as the row's identity: it is compared with the address of a SunraysPreset member
    // to single out the amount row or one of the two warmth rows.
    int SunraysPreset::*field;
};

// In the order of the sliders' change connections.
const RowSpec Rows[] = {
    {2, &Form::amountLabel_3, "amountLabel_3", &Form::amountSlider, "amountSlider", false, &Form::highlightsSpinBox_3,
     "highlightsSpinBox_3", 5, &SunraysPreset::amount},
    {3, &Form::amountLabel_10, "amountLabel_10", &Form::smoothSlider, "smoothSlider", false, &Form::highlightsSpinBox_7,
     "highlightsSpinBox_7", 5, &SunraysPreset::smooth},
    {4, &Form::amountLabel_4, "amountLabel_4", &Form::lookSlider, "lookSlider", false, &Form::highlightsSpinBox_4,
     "highlightsSpinBox_4", 5, &SunraysPreset::look},
    {5, &Form::amountLabel_5, "amountLabel_5", &Form::numberSlider, "numberSlider", false, &Form::highlightsSpinBox_5,
     "highlightsSpinBox_5", 5, &SunraysPreset::number},
    {6, &Form::amountLabel_6, "amountLabel_6", &Form::lengthSlider, "lengthSlider", false, &Form::highlightsSpinBox_6,
     "highlightsSpinBox_6", 5, &SunraysPreset::length},
    {7, &Form::amountLabel, "amountLabel", &Form::raysTempSlider, "raysTempSlider", true, &Form::amountSpinBox,
     "amountSpinBox", 5, &SunraysPreset::raysTemp},
    {9, &Form::amountLabel_7, "amountLabel_7", &Form::radiusSlider, "radiusSlider", false, &Form::amountSpinBox_3,
     "amountSpinBox_3", 5, &SunraysPreset::radius},
    {11, &Form::amountLabel_9, "amountLabel_9", &Form::glowAmountSlider, "glowAmountSlider", false,
     &Form::amountSpinBox_5, "amountSpinBox_5", 5, &SunraysPreset::glowAmount},
    {10, &Form::amountLabel_8, "amountLabel_8", &Form::glowRadiusSlider, "glowRadiusSlider", false,
     &Form::amountSpinBox_4, "amountSpinBox_4", 5, &SunraysPreset::glowRadius},
    {12, &Form::amountLabel_2, "amountLabel_2", &Form::sunTempSlider, "sunTempSlider", true, &Form::amountSpinBox_2,
     "amountSpinBox_2", 5, &SunraysPreset::sunTemp},
    {14, &Form::highlightsLabel, "highlightsLabel", &Form::penetrationSlider, "penetrationSlider", false,
     &Form::highlightsSpinBox, "highlightsSpinBox", 5, &SunraysPreset::penetration},
    {15, &Form::highlightsLabel_2, "highlightsLabel_2", &Form::randomSlider, "randomSlider", false,
     &Form::highlightsSpinBox_2, "highlightsSpinBox_2", 1, &SunraysPreset::random},
};

// A section title: line, centred label, line, in row of grid across three columns.
QLabel *addTitle(QGridLayout *grid, QWidget *parent, int row, const char *layoutName, const char *leftName,
                 const char *labelName, const char *rightName)
{
    auto *title = new QGridLayout;
    title->setObjectName(QLatin1String(layoutName));
    title->setHorizontalSpacing(15);
    title->addWidget(sunkenLine(parent, leftName), 0, 0);
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(labelName));
    label->setMinimumHeight(20);
    label->setAlignment(Qt::AlignCenter);
    title->addWidget(label, 0, 1);
    title->addWidget(sunkenLine(parent, rightName), 0, 2);
    grid->addLayout(title, row, 0, 1, 3);
    return label;
}

} // namespace

// Creates and names the widgets, then sets the texts, and makes the connections at the end.
// connectSlotsByName has to come last, because it searches the descendants of panel by object
// name.
void SunraysWidget::Form::setupUi(QWidget *panel)
{
    panel->setObjectName(QStringLiteral("SunraysWidget"));
    panel->resize(405, 864);
    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(2);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    header = new Header(panel);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(33);
    gridLayout->addWidget(header, 0, 0);
    label_2 = new QLabel(panel);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setMinimumHeight(28);
    label_2->setWordWrap(true);
    gridLayout->addWidget(label_2, 1, 0);

    infoFrame = new QFrame(panel);
    infoFrame->setObjectName(QStringLiteral("infoFrame"));
    // At least 50 px, more where the hint wraps to a third line.
    infoFrame->setMinimumHeight(50);
    infoFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    infoFrame->setFrameShape(QFrame::StyledPanel);
    infoFrame->setFrameShadow(QFrame::Raised);
    auto *infoGrid = new QGridLayout(infoFrame);
    infoGrid->setObjectName(QStringLiteral("gridLayout_9"));
    infoGrid->setHorizontalSpacing(15);
    infoGrid->setContentsMargins(15, 0, infoGrid->contentsMargins().right(), 0);
    info = new DrawWidget(infoFrame);
    info->setObjectName(QStringLiteral("info"));
    info->setFixedSize(20, 21);
    infoGrid->addWidget(info, 0, 0);
    infoLabel = new QLabel(infoFrame);
    infoLabel->setObjectName(QStringLiteral("infoLabel"));
    infoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    infoLabel->setWordWrap(true);
    infoGrid->addWidget(infoLabel, 0, 1);
    gridLayout->addWidget(infoFrame, 2, 0);

    scrollArea = new QScrollArea(panel);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::StyledPanel);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    // Has no parent yet. scrollArea takes ownership in setWidget below, which has to follow the
    // creation of this widget's layout.
    scrollAreaWidgetContents = new QWidget;
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(0, 0, 403, 745);
    QWidget *contents = scrollAreaWidgetContents;
    gridLayout_3 = new QGridLayout(contents);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setVerticalSpacing(2);

    label_19 = addTitle(gridLayout_3, contents, 1, "gridLayout_8", "line_4", "label_19", "line_9");
    label_18 = addTitle(gridLayout_3, contents, 8, "gridLayout_7", "line_3", "label_18", "line_8");
    label_17 = addTitle(gridLayout_3, contents, 13, "gridLayout_6", "line_2", "label_17", "line_7");

    for (const RowSpec &r : Rows) {
        QLabel *caption = new QLabel(contents);
        caption->setObjectName(QLatin1String(r.captionName));
        caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The cast gives both branches of the conditional the common type Slider *.
        Slider *slider = r.warmth ? static_cast<Slider *>(new ColorSlider(contents)) : new SubSlider(contents);
        slider->setObjectName(QLatin1String(r.sliderName));
        slider->setOrientation(Qt::Horizontal);
        slider->setMinimumHeight(28);
        // The spin box gets the same range. With different ranges one of the two would clamp the
        // value and push the clamped number back to the other.
        slider->setRange(0, 100);
        slider->setPageStep(5);
        slider->setSingleStep(r.step);
        // Neutral to the tint the blend gives at full warmth.
        if (r.warmth)
            static_cast<ColorSlider *>(slider)->fillRgb(rgb8{255, 255, 255}, r.field == &SunraysPreset::raysTemp
                                                                                    ? rgb8{255, 194, 64}
                                                                                    : rgb8{255, 128, 0});
        auto *spin = new LabelSpinBox(contents);
        spin->setObjectName(QLatin1String(r.spinName));
        spin->setMinimumHeight(28);
        spin->setFrame(false);
        spin->setAlignment(Qt::AlignCenter);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin->setRange(0, 100);
        spin->setSingleStep(r.step);
        // A new slider stands at 0, and at amount 0 the other rows are disabled.
        // on_amountSlider_valueChanged enables them on the first non-zero amount.
        const bool enabled = r.field == &SunraysPreset::amount;
        slider->setEnabled(enabled);
        spin->setEnabled(enabled);
        gridLayout_3->addWidget(caption, r.row, 0);
        gridLayout_3->addWidget(slider, r.row, 1);
        gridLayout_3->addWidget(spin, r.row, 2);
        // Files the widgets under the Form members named by the entry. The later loops, the tab
        // chain and the slots find them there, so nothing before this point may use those members.
        this->*r.caption = caption;
        this->*r.slider = slider;
        this->*r.spinBox = spin;
    }

    resetBatton = RetouchPanel::addResetRow(gridLayout_3, contents, 16, 3, "SunraysWidget");
    // Apply and Cancel stay in sight below the scrolled controls.
    auto *completion = new QGridLayout;
    completion->setContentsMargins(6, 6, 6, 6);
    gridLayout->addLayout(completion, 4, 0);
    RetouchPanel::addCompletionRow(completion, panel, 0, 1, "SunraysWidget", "completeButton", &completeButton,
                                   &cancelButton);
    // The braced list needs one element type, hence the cast to QPushButton *.
    for (QPushButton *button : {static_cast<QPushButton *>(completeButton), cancelButton})
        button->setFixedHeight(37);
    // Takes up the spare height below the reset row, so the setting rows stay together at the top.
    gridLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 18, 1);
    scrollArea->setWidget(contents);
    gridLayout->addWidget(scrollArea, 3, 0);

    // setTabOrder needs both widgets in the same window, so this has to wait until setWidget has
    // placed the contents under panel.
    QWidget::setTabOrder(scrollArea, amountSlider);
    // Follows the rows on screen rather than the table, so glow radius comes before glow amount.
    QWidget *const chain[] = {amountSlider,      highlightsSpinBox_3, lookSlider,       highlightsSpinBox_4,
                              numberSlider,      highlightsSpinBox_5, lengthSlider,     highlightsSpinBox_6,
                              raysTempSlider,    amountSpinBox,       radiusSlider,     amountSpinBox_3,
                              glowRadiusSlider,  amountSpinBox_4,     glowAmountSlider, amountSpinBox_5,
                              sunTempSlider,     amountSpinBox_2,     penetrationSlider, highlightsSpinBox,
                              randomSlider,      highlightsSpinBox_2, completeButton,   cancelButton};
    // Links neighbours from the front, since each call puts the second widget right after the
    // first.
    for (size_t i = 1; i < sizeof(chain) / sizeof(chain[0]); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);

    retranslateUi(panel);

    // Each slider and its spin box drive each other.
    for (const RowSpec &r : Rows) {
        Slider *slider = this->*r.slider;
        LabelSpinBox *spin = this->*r.spinBox;
        // The circle ends by itself because setValue emits only on a change: the slider moving to
        // 40 sets the spin box to 40, which calls setValue(40) on a slider that is already there.
        QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
    }
    // Connects slots by their names, so on_amountSlider_valueChanged depends on the slider's
    // object name being amountSlider. The constructor has no explicit connection for it.
    QMetaObject::connectSlotsByName(panel);
}

void SunraysWidget::Form::retranslateUi(QWidget *panel)
{
    // tr is found through the enclosing class, so these texts are looked up in the SunraysWidget
    // translation context.
    panel->setWindowTitle(tr("Form"));
    label_2->setText(QString());
    infoLabel->setText(tr("Move the rays through the photograph\nholding the left mouse button"));
    label_19->setText(tr("Sunrays"));
    label_18->setText(tr("Sun"));
    label_17->setText(tr("Overall"));
    // Has to stay in the order of Rows, because the loop below pairs the two by index: captions[7]
    // is Glow amount since Rows[7] edits glowAmount.
    const char *const captions[] = {QT_TR_NOOP("Amount"), QT_TR_NOOP("Smooth"),      QT_TR_NOOP("Look"),
                                    QT_TR_NOOP("Number"), QT_TR_NOOP("Length"),      QT_TR_NOOP("Warmth"),
                                    QT_TR_NOOP("Radius"), QT_TR_NOOP("Glow amount"), QT_TR_NOOP("Glow radius"),
                                    QT_TR_NOOP("Warmth"), QT_TR_NOOP("Penetration"), QT_TR_NOOP("Randomize")};
    int i = 0;
    for (const RowSpec &r : Rows) {
        (this->*r.caption)->setText(tr(captions[i++]));
        (this->*r.spinBox)->setSuffix(QString());
    }
}

SunraysWidget::SunraysWidget(QWidget *parent)
    : ToolPanel(parent)
    , ui(new Form)
{
    // setupUi makes its connections before those below, and Qt calls slots in connection order.
    // Spin boxes and enabled states are therefore up to date when valueChanged goes out.
    ui->setupUi(this);
    // Kept in a member because setImage is given its address, not a copy.
    m_infoIcon = QImage(QStringLiteral(":/styles/dark/resources/styles/dark/i.png"));
    ui->info->setImage(&m_infoIcon, QPoint(0, 0), true);
    connect(ui->resetBatton, &ClickableLabel::clicked, this, &SunraysWidget::reset);
    setResetLink(ui->resetBatton);
    connect(ui->completeButton, &QPushButton::clicked, this, &ToolPanel::completeButtonClicked);
    connect(ui->cancelButton, &QPushButton::clicked, this, &SunraysWidget::cancel);
    for (const RowSpec &r : Rows)
        connect(ui->*r.slider, &QSlider::valueChanged, this, &ToolPanel::valueChanged);
    ui->header->setTitle(tr("Sunrays", "name"));
    // Emits the same signal as the complete button, but without running on_completeButton_clicked.
    connect(ui->header, &Header::arrowButtonClicked, this, [this] { emit completeButtonClicked(); });
    connect(this, &SunraysWidget::setQuestionLink, ui->header, &Header::setQuestionLink);
    ui->label_2->hide();
}

SunraysWidget::~SunraysWidget()
{
    // Clears the engine's pointer only while it still names this panel, so another panel
    // registered since then stays registered.
    if (Engine::instance()->sunraysWidget() == this)
        Engine::instance()->setSunraysWidget(nullptr);
    // Frees the struct of pointers; the widgets themselves are children of the panel and are
    // deleted with it.
    delete ui;
}

void SunraysWidget::readPreset(Preset &preset)
{
    // The pointer-to-member operator binds last, so this reads as
    // (preset.sunraysPreset).*(r.field).
    for (const RowSpec &r : Rows)
        preset.sunraysPreset.*r.field = (ui->*r.slider)->value();
}

void SunraysWidget::setPreset(const Preset &preset)
{
    // The sliders still emit, so spin boxes and enabled rows follow the preset. Putting back the
    // former state, not plain false, keeps a block set by the caller in force.
    const bool blocked = blockSignals(true);
    for (const RowSpec &r : Rows)
        (ui->*r.slider)->setValue(preset.sunraysPreset.*r.field);
    blockSignals(blocked);
}

void SunraysWidget::setDefault(const Preset &preset)
{
    for (const RowSpec &r : Rows)
        (ui->*r.slider)->setDefaultValue(preset.sunraysPreset.*r.field);
}

void SunraysWidget::storeCurrentPreset()
{
    ToolPanel::storeCurrentPreset();
    // Without a document the old value stays. At first that is -2, which cancel takes as nothing
    // to restore.
    if (Document *doc = Engine::instance()->currentDocument())
        m_historyStart = doc->historyPos;
}

void SunraysWidget::onShow()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Has to come first: the amount of 60 and the position found below would otherwise belong to
    // the state that Cancel returns to.
    storeCurrentPreset();
    // Signals are not blocked here, so the new amount goes out as valueChanged and the other rows
    // become enabled. The test reads the slider, not the document, so the panel must already show
    // the document's preset.
    if (ui->amountSlider->value() == 0)
        ui->amountSlider->setValue(60);
    // A reference, so findSunPosition writes straight into the document's preset.
    SunraysPreset &rays = doc->preset.sunraysPreset;
    // Exactly (0, 0) stands for an unplaced sun; a position with only one zero coordinate is kept.
    if (rays.pos.x() == 0.0 && rays.pos.y() == 0.0)
        Sunrays::findSunPosition(doc->preset.mainImg, &rays);
    Engine::instance()->sunrays->showMarker();
}

void SunraysWidget::cancel()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The preset is restored before valueChanged, so listeners find the old settings. The queued
    // history is discarded after the signal, so that entries its listeners queue directly are
    // dropped as well.
    restoreSavedPreset();
    emit valueChanged();
    // Nothing of the tool stays in the history.
    engine->discardQueueHistory();
    // -1 is a valid target, the empty history, and is restored too. Only -2, the value before the
    // first storeCurrentPreset, is skipped.
    if (m_historyStart >= -1)
        RetouchPanel::restoreHistory(m_historyStart);
    emit completeButtonClicked();
}

void SunraysWidget::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // A copy, so the amount of 60 does not reach the document's own base preset. atDefaults builds
    // the same target; a change to one needs the same change in the other.
    Preset base = doc->basePreset;
    base.sunraysPreset.amount = 60;
    setPreset(base);
    emit valueChanged();
}

void SunraysWidget::on_amountSlider_valueChanged(int value)
{
    // The amount row is left out of the loop, or an amount of 0 could not be raised again.
    const bool on = value != 0;
    for (const RowSpec &r : Rows) {
        if (r.field == &SunraysPreset::amount)
            continue;
        (ui->*r.slider)->setEnabled(on);
        (ui->*r.spinBox)->setEnabled(on);
    }
}

void SunraysWidget::reportUsage(const QString &action)
{
    // An unchanged preset is reported as No_Changed whichever button was pressed; without a
    // document no event is sent.
    if (Document *doc = Engine::instance()->currentDocument())
        UsageTracker::instance()->sendEvent(usageName(),
                                            isUnchanged(doc->preset) ? QStringLiteral("No_Changed") : action);
}

void SunraysWidget::on_completeButton_clicked() { reportUsage(QStringLiteral("Apply")); }

// Relies on the button's object name being cancelButton. Connected by name in setupUi, the slot
// runs before cancel(), so the report still compares the edited preset and not the restored one.
void SunraysWidget::on_cancelButton_clicked() { reportUsage(QStringLiteral("Cancel")); }

bool SunraysWidget::atDefaults(const Document &doc) const
{
    // Compares the document, not the sliders. pos is not among the table's fields, so moving the
    // sun alone still counts as default. An amount of 0 does not, since the target is 60.
    SunraysPreset target = doc.basePreset.sunraysPreset;
    target.amount = 60;
    for (const RowSpec &r : Rows)
        if (doc.preset.sunraysPreset.*r.field != target.*r.field)
            return false;
    return true;
}
