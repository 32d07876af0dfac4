/*
 * Builds the common frame of a slider tool panel: a fixed header above a scrolling grid with
 * columns for label, slider and spin box. The constructor makes the grid, addRow and addCaption
 * fill it, and finishForm closes it with the reset link and the Apply and Cancel buttons. Apply
 * and the header's arrow both lead to ToolPanel::apply, while Cancel reports a usage event before
 * it calls cancel.
 */
#include "gui/panels/adjustmentpanel.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/hintpopups.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

// The contents widget is resized with the area, so rows follow the panel's width and only vertical
// scrolling is needed. The caller still has to put a layout on the contents widget.
QScrollArea *toolScrollArea(QWidget *panel)
{
    auto *area = new QScrollArea(panel);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::StyledPanel);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    auto *contents = new QWidget(area);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    area->setWidget(contents);
    return area;
}

// Null members are skipped, so a row that lacks one of its three widgets can be switched too.
void AdjustmentPanel::Row::setEnabled(bool enabled) const
{
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(slider), static_cast<QWidget *>(spinBox)})
        if (w)
            w->setEnabled(enabled);
}

AdjustmentPanel::AdjustmentPanel(const QString &name, const QString &title, QWidget *parent)
    : ToolPanel(parent)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setVerticalSpacing(0);
    m_header = new Header(this);
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setFixedHeight(33);
    m_header->setTitle(title);
    outer->addWidget(m_header, 0, 0);

    m_scrollArea = toolScrollArea(this);
    // The grid belongs to the scrolled contents, not to the panel, so the scroll area must exist
    // first. The header stays outside it and does not scroll away.
    m_inner = new QGridLayout(m_scrollArea->widget());
    m_inner->setObjectName(QStringLiteral("gridLayout_2"));
    m_inner->setVerticalSpacing(2);
    outer->addWidget(m_scrollArea, 1, 0);
}

AdjustmentPanel::Row AdjustmentPanel::addRow(int gridRow, const char *labelName, const QString &text,
                                             const char *sliderName, const char *spinName, SliderKind kind,
                                             int minimum, int maximum, int initial, bool enabled)
{
    QWidget *contents = m_scrollArea->widget();
    Row row;
    row.label = new QLabel(text, contents);
    row.label->setObjectName(QLatin1String(labelName));
    row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (kind == SliderKind::Centred)
        row.slider = new SubCenterSlider(contents);
    else
        row.slider = new SubSlider(contents);
    row.slider->setObjectName(QLatin1String(sliderName));
    row.slider->setOrientation(Qt::Horizontal);
    row.slider->setMinimumHeight(28);
    row.slider->setRange(minimum, maximum);
    row.slider->setSingleStep(5);
    row.slider->setPageStep(5);
    row.slider->setValue(initial);
    row.spinBox = new LabelSpinBox(contents);
    row.spinBox->setObjectName(QLatin1String(spinName));
    row.spinBox->setMinimumHeight(28);
    row.spinBox->setFrame(false);
    row.spinBox->setAlignment(Qt::AlignCenter);
    row.spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    row.spinBox->setSuffix(QString());
    row.spinBox->setRange(minimum, maximum);
    row.spinBox->setSingleStep(5);
    row.spinBox->setValue(initial);
    // Each control drives the other. This does not loop, because setValue with the current value
    // emits nothing: moving the slider to 15 sets the spin box to 15, which sets the slider to 15
    // again, and there it ends. Both need the same range, or one would clamp the value and push it
    // back. The initial value is set before these connections exist.
    connect(row.slider, &QSlider::valueChanged, row.spinBox, &QSpinBox::setValue);
    connect(row.spinBox, QOverload<int>::of(&QSpinBox::valueChanged), row.slider, &QSlider::setValue);
    m_inner->addWidget(row.label, gridRow, 0);
    m_inner->addWidget(row.slider, gridRow, 1);
    m_inner->addWidget(row.spinBox, gridRow, 2);
    row.setEnabled(enabled);
    return row;
}

QLabel *AdjustmentPanel::addCaption(int gridRow, const char *name, const QString &text)
{
    auto *caption = new QLabel(text, m_scrollArea->widget());
    caption->setObjectName(QLatin1String(name));
    caption->setMinimumHeight(28);
    // Spans the label and slider columns and leaves the spin box column of this row free.
    m_inner->addWidget(caption, gridRow, 0, 1, 2);
    return caption;
}

// Takes up three grid rows from gridRow on, so the caller passes the first free one: with 8, the
// reset link is in row 8, the buttons in row 9 and the spacer in row 10. m_resetLink and both
// button members are set here.
void AdjustmentPanel::finishForm(int gridRow)
{
    QWidget *contents = m_scrollArea->widget();
    // Hides the inherited tr, so these shared texts are looked up under one fixed context
    // whichever panel is being built.
    const auto tr = [](const char *text) { return QCoreApplication::translate("AdjustmentPanel", text); };
    auto *resetRow = new QHBoxLayout;
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_resetLink = new ClickableLabel(tr("Reset all"), contents);
    m_resetLink->setObjectName(QStringLiteral("resetBatton"));
    m_resetLink->setMinimumHeight(28);
    m_resetLink->setAlignment(Qt::AlignCenter);
    resetRow->addWidget(m_resetLink);
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_inner->addLayout(resetRow, gridRow, 0, 1, 3);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_completeButton = new AlterColorButton(contents);
    m_completeButton->setObjectName(QStringLiteral("completeButton"));
    m_completeButton->setText(tr("Apply"));
    m_completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    m_completeButton->setIconSize(QSize(18, 18));
    m_completeButton->setFixedHeight(37);
    m_cancelButton = new QPushButton(tr("Cancel"), contents);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    m_cancelButton->setIconSize(QSize(18, 18));
    m_cancelButton->setFixedHeight(37);
    buttons->addWidget(m_completeButton);
    buttons->addItem(new QSpacerItem(6, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(m_cancelButton);
    m_inner->addLayout(buttons, gridRow + 1, 0, 1, 3);
    // The expanding spacer takes the spare height and keeps the rows together at the top.
    m_inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), gridRow + 2, 0);

    connect(m_resetLink, &ClickableLabel::clicked, this, &AdjustmentPanel::reset);
    setResetLink(m_resetLink);
    connect(m_completeButton, &QPushButton::clicked, this, &ToolPanel::apply);
    connect(m_cancelButton, &QPushButton::clicked, this, &AdjustmentPanel::on_cancelButton_clicked);
    connect(m_header, &Header::arrowButtonClicked, this, &ToolPanel::apply);
}

// The event is "No_Changed" when the panel finds the document's preset unchanged, otherwise
// "Cancel". Without a document no event is sent, but cancel still runs.
void AdjustmentPanel::on_cancelButton_clicked()
{
    // Reported against the state before it is restored.
    if (Document *doc = Engine::instance()->currentDocument())
        UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                    : QStringLiteral("Cancel"));
    cancel();
}

void AdjustmentPanel::locate(const Row &row) { locate(row.label, row.spinBox); }

void AdjustmentPanel::locate(QWidget *first, QWidget *second)
{
    FrameOutline::highlight(first, second, 0);
    // Leaves 30 pixels above the widget: at y 200 the bar goes to 170, and at y 10 the result of
    // -20 is clamped to the bar's minimum. y() is relative to the parent, so first must be a
    // direct child of the scrolled contents, as the labels from addRow are.
    m_scrollArea->verticalScrollBar()->setValue(first->y() - 30);
}
