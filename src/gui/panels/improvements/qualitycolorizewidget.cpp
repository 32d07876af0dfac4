/*
 * Lets the user choose how strongly the colouring module works and then confirm or leave. A slider
 * and a spin box mirror each other; each slider change is converted by renderFactor and written at
 * once to the global colorizeRenderFactor, so the factor is in place before Apply is pressed. The
 * colourisation itself does not run here: Apply, Cancel, the header arrow and leave all end in
 * finish, whose completed signal tells the receiver whether to start it. Reset, Cancel and
 * atDefaults share the slider value 50 as the default.
 */
#include "gui/panels/improvements/qualitycolorizewidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/improvements/colorizerenderfactor.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>

QualityColorizeWidget::QualityColorizeWidget(QWidget *parent) : ToolPanel(parent)
{
    // Must come first: it creates the widgets behind the ui pointers that the rest of the
    // constructor uses.
    buildForm();
    infoIcon = QImage(QStringLiteral(":/styles/dark/resources/styles/dark/i.png"));
    // The icon is a member because its address is passed on; a local image would be gone once the
    // constructor returns.
    ui.info->setImage(&infoIcon, QPoint(0, 0), true);
    ui.header->setTitle(tr("Photo coloring"));
    // The arrow leaves without applying. Unlike Cancel it keeps the slider where it is and needs
    // no open document.
    connect(ui.header, &Header::arrowButtonClicked, this, [this] { finish(false); });
    connect(ui.resetBatton, &ClickableLabel::clicked, this, &QualityColorizeWidget::reset);
    setResetLink(ui.resetBatton);
    // Cancel is connected by hand. The slider and the Apply button get their slots by name below,
    // so a slot called on_cancelButton_clicked would make one click count twice.
    connect(ui.cancelButton, &QPushButton::clicked, this, &QualityColorizeWidget::cancel);
    // The starting value is set before this, so building the panel leaves the factor alone.
    QMetaObject::connectSlotsByName(this);
}

QualityColorizeWidget::~QualityColorizeWidget() = default;

// The object names horizontalSlider and completeButton are part of the wiring: connectSlotsByName
// finds the on_..._... slots through them, so renaming either one silently disconnects it.
void QualityColorizeWidget::buildForm()
{
    setObjectName(QStringLiteral("QualityColorizeWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(349, 603);
    auto *top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout"));
    top->setVerticalSpacing(2);
    top->setContentsMargins(0, 0, 0, 0);
    ui.header = new Header(this);
    ui.header->setObjectName(QStringLiteral("header"));
    ui.header->setFixedHeight(33);
    top->addWidget(ui.header, 0, 0, 1, 2);

    auto *infoFrame = new QFrame(this);
    infoFrame->setObjectName(QStringLiteral("infoFrame"));
    infoFrame->setFixedHeight(50);
    infoFrame->setFrameShape(QFrame::StyledPanel);
    infoFrame->setFrameShadow(QFrame::Raised);
    auto *infoGrid = new QGridLayout(infoFrame);
    infoGrid->setObjectName(QStringLiteral("gridLayout_9"));
    infoGrid->setHorizontalSpacing(15);
    infoGrid->setContentsMargins(15, 0, -1, 0);
    ui.info = new DrawWidget(infoFrame);
    ui.info->setObjectName(QStringLiteral("info"));
    ui.info->setFixedSize(20, 21);
    infoGrid->addWidget(ui.info, 0, 0);
    ui.infoLabel = new QLabel(tr("Move the slider to the right for high quality coloring"), infoFrame);
    ui.infoLabel->setObjectName(QStringLiteral("infoLabel"));
    ui.infoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui.infoLabel->setWordWrap(true);
    infoGrid->addWidget(ui.infoLabel, 0, 1);
    top->addWidget(infoFrame, 1, 0, 1, 2);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setGeometry(0, 0, 340, 513);
    auto *grid = new QGridLayout(contents);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setHorizontalSpacing(9);
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(9, 9, 9, 9);
    top->addWidget(scrollArea, 2, 0, 1, 2);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(15);
    row->setContentsMargins(0, 9, 0, 9);
    auto *label = new QLabel(tr("Render factor"), contents);
    label->setObjectName(QStringLiteral("label_2"));
    row->addWidget(label);
    ui.horizontalSlider = new SubSlider(contents);
    ui.horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    ui.horizontalSlider->setOrientation(Qt::Horizontal);
    ui.horizontalSlider->setMinimumHeight(28);
    ui.horizontalSlider->setRange(1, 100);
    // The default position. The same 50 stands in the spin box below and in reset, cancel and
    // atDefaults, so all of them have to change together.
    ui.horizontalSlider->setValue(50);
    row->addWidget(ui.horizontalSlider);
    ui.spinBox = new LabelSpinBox(contents);
    ui.spinBox->setObjectName(QStringLiteral("spinBox"));
    ui.spinBox->setFixedSize(55, 28);
    ui.spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ui.spinBox->setRange(1, 100);
    ui.spinBox->setValue(50);
    row->addWidget(ui.spinBox);
    grid->addLayout(row, 0, 0);
    // The two-way link cannot loop, because setValue with the value already held emits nothing:
    // dragging to 60 sets the box to 60, which asks the slider for 60 and stops there.
    connect(ui.horizontalSlider, &QSlider::valueChanged, ui.spinBox, &QSpinBox::setValue);
    connect(ui.spinBox, QOverload<int>::of(&QSpinBox::valueChanged), ui.horizontalSlider, &QSlider::setValue);

    auto *resetRow = new QGridLayout;
    resetRow->setObjectName(QStringLiteral("gridLayout_5"));
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    ui.resetBatton = new ClickableLabel(contents);
    ui.resetBatton->setObjectName(QStringLiteral("resetBatton"));
    ui.resetBatton->setText(tr("Reset all"));
    ui.resetBatton->setMinimumHeight(28);
    ui.resetBatton->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resetRow->addWidget(ui.resetBatton, 0, 1);
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    grid->addLayout(resetRow, 1, 0);

    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_2"));
    buttons->setHorizontalSpacing(0);
    ui.completeButton = new AlterColorButton(contents);
    ui.completeButton->setObjectName(QStringLiteral("completeButton"));
    ui.completeButton->setText(tr("Apply"));
    ui.completeButton->setFixedHeight(37);
    ui.completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    ui.completeButton->setIconSize(QSize(18, 18));
    buttons->addWidget(ui.completeButton, 0, 0);
    buttons->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    ui.cancelButton = new QPushButton(tr("Cancel"), contents);
    ui.cancelButton->setObjectName(QStringLiteral("cancelButton"));
    ui.cancelButton->setFixedHeight(37);
    ui.cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    ui.cancelButton->setIconSize(QSize(18, 18));
    buttons->addWidget(ui.cancelButton, 0, 2);
    grid->addLayout(buttons, 2, 0);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    // The contents widget was made without a parent and the scroll area takes ownership of it
    // here. Qt wants its layout in place before this call, so it comes last.
    scrollArea->setWidget(contents);
}

// The default 50 gives 16.5 and so 16, and 100 gives 33. Positions 1 to 3 stay below 1.0 (3 gives
// 0.99) and are raised to 1, so the result is never 0.
int QualityColorizeWidget::renderFactor(int sliderValue)
{
    const double x = sliderValue * 0.33;
    return x < 1.0 ? 1 : int(x);
}

// Also runs when the spin box, reset or cancel moves the slider. The factor is global and is not
// put back when the panel is left; it keeps the last value written.
void QualityColorizeWidget::on_horizontalSlider_valueChanged(int value)
{
    colorizeRenderFactor = renderFactor(value);
    updateResetLink();
}

// Common exit of the panel. Both signals go out whatever the choice was, completeButtonClicked
// first; only the argument of completed tells Apply from leaving.
void QualityColorizeWidget::finish(bool apply)
{
    emit completeButtonClicked();
    emit completed(apply);
}

// Moving the slider is enough: its slot stores factor 16 and refreshes the reset link. If it
// already stands at 50, no signal is sent and the factor is not rewritten.
void QualityColorizeWidget::reset()
{
    if (Engine::instance()->currentDocument())
        ui.horizontalSlider->setValue(50);
}

void QualityColorizeWidget::cancel()
{
    if (!Engine::instance()->currentDocument())
        return;
    // Done before finish, so that receivers of its signals already see the default slider
    // position.
    ui.horizontalSlider->setValue(50);
    finish(false);
}

void QualityColorizeWidget::on_completeButton_clicked() { apply(); }

// Nothing has to be stored here, since the slider's slot has already written the factor. Without a
// document no signal is sent and the panel stays as it is.
void QualityColorizeWidget::apply()
{
    if (Engine::instance()->currentDocument())
        finish(true);
}

// The argument is ignored: the panel asks nothing, reports that nothing is to be applied and
// returns true in every case. The slider keeps its position.
bool QualityColorizeWidget::leave(bool)
{
    finish(false);
    return true;
}

// The document plays no part, because this panel's only setting is the slider position.
bool QualityColorizeWidget::atDefaults(const Document &) const { return ui.horizontalSlider->value() == 50; }
