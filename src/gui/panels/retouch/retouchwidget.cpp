/*
 * Shows the menu of retouch tools as a scrolling column of large buttons. buildForm creates the
 * buttons, and the constructor then connects them, adds their descriptions and hides four of them.
 * A click is passed on through a member of the panel, so no tool is opened here directly. Showing
 * and hiding the panel also switches the main window's histogram and the tool header, which makes
 * its visibility part of the window's state.
 */
#include "gui/panels/retouch/retouchwidget.h"

#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/buttons.h"

#include <QFrame>
#include <QGridLayout>
#include <QScrollArea>
#include <QSpacerItem>

RetouchWidget::RetouchWidget(QWidget *parent)
    : ToolPanel(parent)
{
    // Must run first, since everything below uses the button pointers it fills in.
    buildForm();
    connect(ui.spotRemovalButton, &QPushButton::clicked, this, &RetouchWidget::spotRemovalButtonClicked);
    connect(ui.adjustmentBrushButton, &QPushButton::clicked, this, &RetouchWidget::adjustmentBrushButtonClicked);
    connect(ui.graduatedFilterButton, &QPushButton::clicked, this, &RetouchWidget::graduatedFilterButtonClicked);
    connect(ui.healingBrushButton, &QPushButton::clicked, this, &RetouchWidget::healingBrushButtonClicked);
    connect(ui.radialFilterButton, &QPushButton::clicked, this, &RetouchWidget::radialBrushButtonClicked);
    connect(ui.glamourButton, &QPushButton::clicked, this, &RetouchWidget::glamourButtonClicked);
    connect(ui.redEyesButton, &QPushButton::clicked, this, &RetouchWidget::redEyesButtonClicked);
    connect(ui.coloringButton, &QPushButton::clicked, this, &RetouchWidget::coloringButtonClicked);
    connect(ui.facePlasticButton, &QPushButton::clicked, this, &RetouchWidget::facePlasticButtonClicked);
    connect(ui.patchButton, &QPushButton::clicked, this, &RetouchWidget::patchButtonClicked);

    ui.healingBrushButton->setDescription(tr("Remove small defects"));
    ui.spotRemovalButton->setDescription(tr("Removing unwanted objects"));
    ui.adjustmentBrushButton->setDescription(tr("Image fragments processing"));
    ui.graduatedFilterButton->setDescription(tr("Improvement of landscape photos"));
    ui.radialFilterButton->setDescription(tr("Creating an accent on the object"));
    ui.glamourButton->setDescription(tr("Automatic face retouching"));
    ui.redEyesButton->setDescription(tr("Red-eye reduction"));
    ui.facePlasticButton->setDescription(tr("Correction of shape and facial features"));
    ui.patchButton->setDescription(tr("Remove major defects"));
    ui.coloringButton->setDescription(tr("Manual colorization of black and white photos"));

    // These four are still built and connected, so their pointers stay valid for other code. An
    // explicit hide also keeps them hidden when the panel itself is shown later, and the grid
    // gives hidden widgets no space.
    for (QWidget *hidden : {ui.graduatedFilterButton, ui.radialFilterButton, ui.glamourButton, ui.facePlasticButton})
        hidden->hide();
}

RetouchWidget::~RetouchWidget() = default;

void RetouchWidget::buildForm()
{
    setObjectName(QStringLiteral("RetouchWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(326, 698);
    auto *top = new QGridLayout(this);
    top->setObjectName(QStringLiteral("gridLayout"));
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    ui.scrollArea = new QScrollArea(this);
    ui.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui.scrollArea->setFrameShape(QFrame::StyledPanel);
    ui.scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.scrollArea->setWidgetResizable(true);
    top->addWidget(ui.scrollArea, 0, 0);
    // Has no parent until setWidget at the end of this method gives it to the scroll area. The
    // buttons are its children and are destroyed with it.
    ui.scrollAreaWidgetContents = new QWidget;
    ui.scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *grid = new QGridLayout(ui.scrollAreaWidgetContents);
    grid->setObjectName(QStringLiteral("gridLayout_2"));

    // Creates one button in the single column of the grid and returns it for the form. The lambda
    // captures by reference, which is fine because it is used only inside this method. The object
    // name is independent of the translated title.
    auto button = [&](const char *name, const QString &title, const char *icon, int row) {
        auto *b = new CommandLinkButton(ui.scrollAreaWidgetContents);
        b->setObjectName(QLatin1String(name));
        b->setText(title);
        b->setMinimumSize(250, 52);
        b->setFixedHeight(52);
        b->setIcon(QIcon(QLatin1String(icon)));
        b->setIconSize(QSize(24, 24));
        grid->addWidget(b, row, 0);
        return b;
    };
    // Row numbers set the order on screen, not the order of these calls. Unused rows such as 3 and
    // 4 hold no items and take no button height, so a button can be added there without
    // renumbering the others.
    ui.glamourButton = button("glamourButton", tr("Perfect portrait"), ":/resources/icons/24/glamour.png", 0);
    ui.facePlasticButton = button("facePlasticButton", tr("Face plastic"), ":/resources/icons/24/plasticFace.png", 1);
    ui.healingBrushButton =
        button("healingBrushButton", tr("Healing brush"), ":/resources/icons/24/ic_healing_white_24dp.png", 2);
    ui.spotRemovalButton = button("spotRemovalButton", tr("Spot removal"), ":/resources/icons/24/stamp.png", 5);
    ui.patchButton = button("patchButton", tr("Patch"), ":/resources/icons/24/patch.png", 6);

    // The line sits between two fixed spacers of 4 pixels in a layout of its own, so it takes up
    // one row of the main grid and divides the repair tools above from the tools below.
    auto *separator = new QGridLayout;
    separator->setObjectName(QStringLiteral("gridLayout_3"));
    separator->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    ui.line = new QFrame(ui.scrollAreaWidgetContents);
    ui.line->setObjectName(QStringLiteral("line"));
    ui.line->setFrameShape(QFrame::HLine);
    ui.line->setFrameShadow(QFrame::Sunken);
    ui.line->setFixedHeight(2);
    separator->addWidget(ui.line, 1, 0);
    separator->addItem(new QSpacerItem(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    grid->addLayout(separator, 7, 0);

    ui.coloringButton = button("coloringButton", tr("Coloring"), ":/resources/icons/24/coloring.png", 8);
    ui.adjustmentBrushButton =
        button("adjustmentBrushButton", tr("Adjustment brush"), ":/resources/icons/24/correction.png", 9);
    ui.redEyesButton = button("redEyesButton", tr("Red eyes corrector"),
                              ":/resources/icons/24/baseline_remove_red_eye_white_24dp.png", 10);
    ui.graduatedFilterButton =
        button("graduatedFilterButton", tr("Graduated filter"), ":/resources/icons/24/graduated.png", 11);
    ui.radialFilterButton =
        button("radialFilterButton", tr("Radial filter"), ":/resources/icons/24/Healing-brush.png", 12);
    // The expanding spacer after the last button takes the spare height, so the buttons stay
    // together at the top of a tall panel.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 14, 0);
    ui.scrollArea->setWidget(ui.scrollAreaWidgetContents);
}

// Returns the area covered by the visible buttons and the line, in the panel's own coordinates.
// childrenRect leaves out hidden children and is relative to the scrolled contents, so the
// rectangle keeps its size and its centre is mapped to the panel. After scrolling down by 50
// pixels the result lies 50 pixels higher.
QRect RetouchWidget::toolsRect() const
{
    QRect r = ui.scrollAreaWidgetContents->childrenRect();
    // Adding in 64 bits prevents overflow before the division. Edges at 9 and 308 give 317 / 2 =
    // 158, the same rounding that moveCenter expects, so the move adds no shift of one pixel.
    const QPoint c(int((qint64(r.left()) + r.right()) / 2), int((qint64(r.top()) + r.bottom()) / 2));
    r.moveCenter(ui.scrollAreaWidgetContents->mapTo(this, c));
    return r;
}

// The histogram gives way to the tool list while this panel is visible. Window and header are
// tested separately, so one can be missing without stopping the step for the other. Qt may send
// show and hide events again when the window is minimised and restored, so these steps must stay
// repeatable.
void RetouchWidget::showEvent(QShowEvent *event)
{
    ToolPanel::showEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(false);
    if (ToolHeader *header = Engine::instance()->toolHeader()) {
        header->setType(0);
        header->show();
    }
}

// The counterpart of showEvent: whatever is switched there has to be switched back here. The
// histogram is turned on without regard to its state before the panel was shown.
void RetouchWidget::hideEvent(QHideEvent *event)
{
    ToolPanel::hideEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(true);
    if (ToolHeader *header = Engine::instance()->toolHeader())
        header->hide();
}
