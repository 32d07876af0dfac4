// The widget tree of the text and sticker panel.
#include "gui/panels/decor/labelwidget.h"

#include "gui/panels/panelheaders.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds the widget tree of the text and sticker panel and fills the pointers of
// LabelWidget::Form. The small helpers below create configured widgets; setupUi arranges them in
// nested grids, then sets tab order and texts, links sliders with number boxes and connects the
// panel's slots. Object names tie these stages together: retranslateUi finds captions by name and
// connectSlotsByName matches slots by name, so a name cannot be changed in one place alone.
// Ownership follows the Qt parent tree, and Form holds plain pointers that stay valid only while
// those widgets live.
template <class W>
W *make(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QFrame *hLine(QWidget *parent, const char *name)
{
    QFrame *line = make<QFrame>(parent, name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMaximumHeight(2);
    return line;
}

// S must offer the QSlider interface. The arguments after the name are minimum, maximum, start
// value, single step and page step, in that order; the last two are easy to swap.
template <class S>
S *slider(QWidget *parent, const char *name, int min, int max, int value, int single, int page)
{
    S *s = make<S>(parent, name);
    s->setOrientation(Qt::Horizontal);
    s->setMinimumHeight(28);
    // The range has to come before the value, because a slider clamps what it is given. A new one
    // runs from 0 to 99, so a start value of 100 set first would end up as 99.
    s->setRange(min, max);
    s->setValue(value);
    s->setSingleStep(single);
    s->setPageStep(page);
    return s;
}

// Serves both integer and double boxes: the int arguments convert when B takes doubles, which is
// how angleBox uses it. As in slider(), the range is set before the value, so a start value of 100
// is not cut to the default maximum.
template <class B>
B *spin(QWidget *parent, const char *name, int min, int max, int value)
{
    B *b = make<B>(parent, name);
    b->setMinimumHeight(28);
    b->setFrame(false);
    b->setAlignment(Qt::AlignCenter);
    b->setButtonSymbols(QAbstractSpinBox::NoButtons);
    b->setRange(min, max);
    b->setValue(value);
    return b;
}

// Builds on spin() and then drops the decimals, so the box holds whole degrees from -180 to 180: a
// value of 12.3 set from code is rounded to 12. Its arrow keys move by 5.
LabelDoubleSpinBox *angleBox(QWidget *parent, const char *name)
{
    LabelDoubleSpinBox *b = spin<LabelDoubleSpinBox>(parent, name, -180, 180, 0);
    b->setDecimals(0);
    b->setSingleStep(5);
    return b;
}

// Creates the label without text. retranslateUi fills it in later, and for captions that Form does
// not keep, the object name given here is the only way back to them.
QLabel *caption(QWidget *parent, const char *name, bool left)
{
    QLabel *l = make<QLabel>(parent, name);
    if (left)
        l->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// Ties the two values in both directions. This does not loop, because setValue emits valueChanged
// only on a real change: typing 40 moves the slider to 40, the slider sets the box to 40 again,
// and nothing more is emitted. Both ends need the same range, or a value that one of them clamps
// would leave them showing different numbers. Connecting copies no value, so the two must also
// start out equal.
void couple(QSlider *slider, QSpinBox *box)
{
    QObject::connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    QObject::connect(box, QOverload<int>::of(&QSpinBox::valueChanged), slider, &QSlider::setValue);
}

// One setup for two lists. Stickers are fixed in place with drag and drop off; text styles may be
// moved and are copied on a drop. Both fill rows from left to right and wrap, and with the
// horizontal scroll bar off, further entries are reached by scrolling down.
ListWidget *previewList(QWidget *parent, const char *name, bool stickers)
{
    ListWidget *list = make<ListWidget>(parent, name);
    list->setMinimumSize(290, 170);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAutoScroll(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTabKeyNavigation(true);
    list->setProperty("showDropIndicator", false);
    if (stickers)
        list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->setDefaultDropAction(stickers ? Qt::IgnoreAction : Qt::CopyAction);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // QListView lets a switch of view mode change only the properties that were not set
    // explicitly. Setting the movement here therefore keeps the stickers Static, although IconMode
    // by itself would choose Free.
    list->setMovement(stickers ? QListView::Static : QListView::Free);
    list->setFlow(QListView::LeftToRight);
    list->setProperty("isWrapping", true);
    list->setViewMode(QListView::IconMode);
    list->setWordWrap(true);
    list->setSelectionRectVisible(true);
    return list;
}

// The font set here is a default: setupUi replaces it on the four letter buttons and gives the
// alignment buttons icons instead. Buttons stay independent of each other until a caller makes
// them exclusive.
QPushButton *styleButton(QWidget *parent, const char *name)
{
    auto *b = new OpaqButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(28, 28);
    b->setCheckable(true);
    QFont font(QStringLiteral("Times New Roman"));
    b->setFont(font);
    return b;
}

// Returns the box and hands back its text label, its action button and its close button through
// the three reference parameters, so the caller's Form fields are filled by the call. The names
// must be those the panel's slots expect, for example "getButton" for on_getButton_clicked.
QWidget *promotionBox(QWidget *parent, const char *name, const char *grid, const char *inner, QLabel *&label,
                      const char *labelName, QPushButton *&get, const char *getName, QPushButton *&close,
                      const char *closeName, const char *vbox, const QIcon &closeIcon)
{
    QWidget *box = make<QWidget>(parent, name);
    box->setFixedHeight(60);
    auto *outer = new QGridLayout(box);
    outer->setObjectName(QLatin1String(grid));
    outer->setContentsMargins(0, 0, 0, 0);
    // Created without a parent on purpose: outer->addLayout() below adopts it. The widgets placed
    // in it already have the box as their parent.
    auto *in = new QGridLayout;
    in->setObjectName(QLatin1String(inner));
    label = make<QLabel>(box, labelName);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("padding-left: 25px; color: #F0F0F0; size: 13px; Font: Roboto;"));
    in->addWidget(label, 0, 0);
    get = make<QPushButton>(box, getName);
    get->setFixedSize(109, 30);
    get->setCursor(Qt::PointingHandCursor);
    get->setStyleSheet(QStringLiteral("text-align:left; padding-left: 15px;"));
    in->addWidget(get, 0, 1);
    auto *v = new QVBoxLayout;
    v->setObjectName(QLatin1String(vbox));
    v->setSpacing(0);
    close = make<QPushButton>(box, closeName);
    close->setFixedSize(16, 16);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("background-color: transparent; border-image: none;"));
    close->setIcon(closeIcon);
    v->addWidget(close);
    // The expanding spacer takes the height left under the 16-pixel close button and so holds the
    // button at the top of the box.
    v->addItem(new QSpacerItem(10, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    in->addLayout(v, 0, 2);
    // Text and action button columns share the spare width equally; the close button's column has
    // no stretch and stays narrow.
    in->setColumnStretch(0, 2);
    in->setColumnStretch(1, 2);
    outer->addLayout(in, 0, 0);
    return box;
}
}

// Call it once, on a panel that has no layout yet, since a widget accepts only one. The outer grid
// has a single column: header, add and delete buttons, line, own-sticker button, promotion boxes,
// scroll area, reset link and confirm buttons in rows 0 to 7. Only the scroll area's content
// scrolls, so the rest stays in view.
void LabelWidget::Form::setupUi(QWidget *panel)
{
    // A name the caller has already given the panel is kept.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("LabelWidget"));
    panel->resize(473, 1217);
    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(6);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    header = make<Header>(panel, "header");
    header->setFixedHeight(33);
    gridLayout->addWidget(header, 0, 0);

    gridLayout_2 = new QGridLayout;
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setHorizontalSpacing(6);
    addButton = make<AlterColorButton>(panel, "addButton");
    addButton->setMinimumSize(140, 37);
    addButton->setIcon(QIcon(QStringLiteral(":/resources/icons/16/TEXT.png")));
    addButton->setIconSize(QSize(16, 14));
    gridLayout_2->addWidget(addButton, 2, 1);
    addStickerButton = make<QPushButton>(panel, "addStickerButton");
    addStickerButton->setMinimumSize(110, 37);
    addStickerButton->setIcon(QIcon(QStringLiteral(":/resources/icons/20/sticker.svg")));
    addStickerButton->setIconSize(QSize(20, 20));
    gridLayout_2->addWidget(addStickerButton, 2, 2);
    // The gap takes only what the buttons leave: their texts come first.
    gridLayout_2->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3);
    deleteButton = make<QPushButton>(panel, "deleteButton");
    deleteButton->setMinimumSize(37, 37);
    deleteButton->setIcon(QIcon(QStringLiteral(":/resources/icons/16/DELETE.png")));
    deleteButton->setIconSize(QSize(11, 15));
    gridLayout_2->addWidget(deleteButton, 2, 4);
    gridLayout->addLayout(gridLayout_2, 1, 0);

    widget_4 = make<QWidget>(panel, "widget_4");
    horizontalLayout = new QHBoxLayout(widget_4);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Only the top and bottom margins are removed; left and right keep what the style supplies, so
    // the line stays inset from the panel's edges.
    QMargins m = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(m.left(), 0, m.right(), 0);
    line = hLine(widget_4, "line");
    horizontalLayout->addWidget(line);
    gridLayout->addWidget(widget_4, 2, 0);

    addSticker = make<QPushButton>(panel, "addSticker");
    addSticker->setFixedSize(217, 43);
    addSticker->setCursor(Qt::PointingHandCursor);
    gridLayout->addWidget(addSticker, 3, 0, Qt::AlignHCenter);

    widget_3 = make<QWidget>(panel, "widget_3");
    // With a Fixed height and no vertical spacing, the holder is as high as the boxes it shows:
    // 120 pixels for two boxes of 60, and 60 when one of them is hidden.
    widget_3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gridLayout_16 = new QGridLayout(widget_3);
    gridLayout_16->setObjectName(QStringLiteral("gridLayout_16"));
    gridLayout_16->setVerticalSpacing(0);
    gridLayout_16->setContentsMargins(15, 0, 3, 0);
    const QIcon closeIcon(QStringLiteral(":/resources/icons/svg/CloseExtensionsButtonNormal.svg"));
    widgetExtensions = promotionBox(widget_3, "widgetExtensions", "gridLayout_17", "gridLayout_15", label, "label",
                                    getButton, "getButton", extensionsCloseButton, "extensionsCloseButton",
                                    "verticalLayout_2", closeIcon);
    widgetExtensions_2 = promotionBox(widget_3, "widgetExtensions_2", "gridLayout_18", "gridLayout_19", label_4,
                                      "label_4", getButton_2, "getButton_2", extensionsCloseButton_2,
                                      "extensionsCloseButton_2", "verticalLayout_3", closeIcon);
    gridLayout_16->addWidget(widgetExtensions, 0, 0);
    gridLayout_16->addWidget(widgetExtensions_2, 1, 0);
    gridLayout->addWidget(widget_3, 4, 0);

    scrollArea = make<QScrollArea>(panel, "scrollArea");
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents widget follows the size of the viewport, so the geometry set on it below is
    // only a starting size.
    scrollArea->setWidgetResizable(true);
    // It has no parent until scrollArea->setWidget() takes it over further down. Until then the
    // controls inside it are not descendants of the panel, which is why steps that search or link
    // across the whole panel come after that call.
    scrollAreaWidgetContents = make<QWidget>(nullptr, "scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(0, 0, 457, 1123);
    gridLayout_5 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_5->setObjectName(QStringLiteral("gridLayout_5"));
    gridLayout_5->setVerticalSpacing(6);
    QWidget *c = scrollAreaWidgetContents;
    widget = make<QWidget>(c, "widget");
    // The text box, mode buttons and the sticker, preset and manual containers sit in separate
    // rows of this grid. A hidden container gives up its row, so modes can be switched by
    // visibility alone. Nothing is hidden here; after setupUi the three containers are all still
    // set to show.
    gridLayout_4 = new QGridLayout(widget);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setVerticalSpacing(8);
    gridLayout_4->setContentsMargins(0, 0, 0, 0);

    plainTextEdit = make<PlainTextEdit>(widget, "plainTextEdit");
    plainTextEdit->setFixedHeight(75);
    plainTextEdit->setUndoRedoEnabled(true);
    gridLayout_4->addWidget(plainTextEdit, 0, 0, 1, 2);

    auto *modes = new QGridLayout;
    modes->setObjectName(QStringLiteral("gridLayout_8"));
    modes->setSpacing(0);
    presetButton = make<LeftGroupButton>(widget, "presetButton");
    manualButton = make<RightGroupButton>(widget, "manualButton");
    for (QPushButton *b : {presetButton, manualButton}) {
        b->setFixedHeight(34);
        b->setCheckable(true);
        // With auto-exclusion off, Qt does not uncheck one button when the other is clicked, and a
        // click on a checked button unchecks it. Code that changes the mode has to set both states
        // itself. The start state is manual, set just below.
        b->setAutoExclusive(false);
    }
    manualButton->setChecked(true);
    addPresetButton = make<QPushButton>(widget, "addPresetButton");
    addPresetButton->setFixedSize(34, 34);
    modes->addWidget(presetButton, 0, 0);
    modes->addWidget(manualButton, 0, 1);
    modes->addWidget(addPresetButton, 0, 3);
    gridLayout_4->addLayout(modes, 1, 0, 1, 2);
    widget_2 = make<QWidget>(widget, "widget_2");
    gridLayout_4->addWidget(widget_2, 2, 0, 1, 2);

    stickerContainer = make<QWidget>(widget, "stickerContainer");
    auto *stickerGrid = new QGridLayout(stickerContainer);
    stickerGrid->setObjectName(QStringLiteral("gridLayout_13"));
    previewStickerWidget = previewList(stickerContainer, "previewStickerWidget", true);
    stickerGrid->addWidget(previewStickerWidget, 0, 0, 1, 3);
    opacityLabel_2 = caption(stickerContainer, "opacityLabel_2", true);
    stickerGrid->addWidget(opacityLabel_2, 1, 0);
    opacityStickerSlider = slider<SubSlider>(stickerContainer, "opacityStickerSlider", 1, 100, 100, 10, 1);
    stickerGrid->addWidget(opacityStickerSlider, 1, 1);
    // The box goes no lower than its slider: a value below would be shown but never drawn.
    opacityStickerSpinBox = spin<LabelSpinBox>(stickerContainer, "opacityStickerSpinBox", 1, 100, 100);
    stickerGrid->addWidget(opacityStickerSpinBox, 1, 2);
    gridLayout_4->addWidget(stickerContainer, 3, 0, 1, 2);

    presetContainer = make<QWidget>(widget, "presetContainer");
    presetContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *presetGrid = new QGridLayout(presetContainer);
    presetGrid->setObjectName(QStringLiteral("gridLayout_10"));
    presetGrid->setContentsMargins(0, 0, 0, 0);
    previewWidget = previewList(presetContainer, "previewWidget", false);
    presetGrid->addWidget(previewWidget, 0, 0);
    auto *linkRow = new QGridLayout;
    linkRow->setObjectName(QStringLiteral("gridLayout_11"));
    // Equal expanding spacers on both sides keep the link centred while it stays only as wide as
    // its text. The reset link uses the same arrangement.
    linkRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    manualLink = make<ClickableLabel>(presetContainer, "manualLink");
    manualLink->setFixedHeight(28);
    manualLink->setAlignment(Qt::AlignCenter);
    linkRow->addWidget(manualLink, 0, 1);
    linkRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    presetGrid->addLayout(linkRow, 1, 0);
    gridLayout_4->addWidget(presetContainer, 4, 0, 1, 2);

    manualContainer = make<QWidget>(widget, "manualContainer");
    manualContainer->setFixedHeight(510);
    auto *g = new QGridLayout(manualContainer);
    g->setObjectName(QStringLiteral("gridLayout_9"));
    g->setContentsMargins(0, 0, 0, 0);
    QWidget *mc = manualContainer;
    // Adds one settings row: caption in column 0, control in column 1, value box in column 2. A
    // control without a value box passes nullptr and a span of 2, as the color choosers do, and
    // then covers column 2 as well. With a value box the span must stay 1, or the two would
    // overlap.
    const auto row = [&](int r, const char *name, bool left, QWidget *control, QWidget *value, int span = 1) {
        g->addWidget(caption(mc, name, left), r, 0);
        g->addWidget(control, r, 1, 1, span);
        if (value)
            g->addWidget(value, r, 2);
    };
    fontComboBox = make<ComboBox>(mc, "fontComboBox");
    fontComboBox->setFixedHeight(28);
    sizeSpinBox = make<QSpinBox>(mc, "sizeSpinBox");
    sizeSpinBox->setMinimumHeight(29);
    sizeSpinBox->setFrame(false);
    sizeSpinBox->setAlignment(Qt::AlignCenter);
    sizeSpinBox->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // A new spin box holds 0, and this range lifts it to 1. That matches the start value of
    // sizeSlider, to which couple() links it later without copying a value.
    sizeSpinBox->setRange(1, 500);
    row(1, "label_2", false, fontComboBox, sizeSpinBox);
    localCheckBox = make<QCheckBox>(mc, "localCheckBox");
    g->addWidget(localCheckBox, 2, 1, 1, 2);

    auto *styles = new QGridLayout;
    styles->setObjectName(QStringLiteral("gridLayout_3"));
    styles->setHorizontalSpacing(0);
    boldButton = styleButton(mc, "boldButton");
    italicButton = styleButton(mc, "italicButton");
    underlineButton = styleButton(mc, "underlineButton");
    strikeoutButton = styleButton(mc, "strikeoutButton");
    // The four letter buttons use copies of this font, and each copy adds just the effect its
    // button stands for, so the button shows what it does.
    QFont f(QStringLiteral("Times New Roman"), 12);
    QFont bold = f;
    bold.setWeight(75);
    boldButton->setFont(bold);
    QFont italic = f;
    italic.setItalic(true);
    italicButton->setFont(italic);
    QFont underline = f;
    underline.setUnderline(true);
    underlineButton->setFont(underline);
    QFont strike = f;
    strike.setStrikeOut(true);
    strikeoutButton->setFont(strike);
    styles->addWidget(boldButton, 0, 4);
    styles->addWidget(italicButton, 0, 5);
    styles->addWidget(underlineButton, 0, 6);
    styles->addWidget(strikeoutButton, 0, 7);
    styles->addItem(new QSpacerItem(10, 20, QSizePolicy::Maximum, QSizePolicy::Minimum), 0, 8);
    leftButton = styleButton(mc, "leftButton");
    centerButton = styleButton(mc, "centerButton");
    rightButton = styleButton(mc, "rightButton");
    const char *icons[] = {":/resources/icons/16/align4.png", ":/resources/icons/16/align5.png",
                           ":/resources/icons/16/align6.png"};
    // Columns 4 to 7 hold the letter buttons and column 8 a small gap, so the alignment buttons
    // take columns 9, 10 and 11.
    int column = 9;
    int i = 0;
    // The buttons are matched with the icons array by position: left takes the first icon, center
    // the second, right the third. Change both lists together.
    for (QPushButton *b : {leftButton, centerButton, rightButton}) {
        b->setIcon(QIcon(QLatin1String(icons[i++])));
        b->setIconSize(QSize(16, 16));
        // Exclusive buttons with the same parent form one group. The letter buttons share that
        // parent but are not given this flag, so bold and italic can be on together while only one
        // alignment can.
        b->setAutoExclusive(true);
        styles->addWidget(b, 0, column++);
    }
    // A click cannot uncheck the checked button of an exclusive group, so from here on one
    // alignment stays chosen.
    leftButton->setChecked(true);
    g->addWidget(caption(mc, "label_6", false), 3, 0);
    g->addLayout(styles, 3, 1, 1, 2);

    colorWidget = make<ColorChooserWidget>(mc, "colorWidget");
    colorWidget->setFixedHeight(28);
    row(4, "label_3", false, colorWidget, nullptr, 2);
    // Text opacity starts at 1 in both slider and box, while the shadow's opacity further down may
    // go to 0. The two ends of a pair must be changed together.
    opacitySlider = slider<SubSlider>(mc, "opacitySlider", 1, 100, 100, 10, 1);
    opacitySpinBox = spin<LabelSpinBox>(mc, "opacitySpinBox", 1, 100, 100);
    opacityLabel = caption(mc, "opacityLabel", true);
    g->addWidget(opacityLabel, 5, 0);
    g->addWidget(opacitySlider, 5, 1);
    g->addWidget(opacitySpinBox, 5, 2);
    // This row has no number box of its own: the slider is coupled with sizeSpinBox, which sits
    // beside the font list in row 1.
    sizeSlider = slider<SubSlider>(mc, "sizeSlider", 1, 500, 1, 10, 1);
    sizeLabel = caption(mc, "sizeLabel", true);
    g->addWidget(sizeLabel, 6, 0);
    g->addWidget(sizeSlider, 6, 1);
    // The slider's range is ten times that of the angle box, so 450 here corresponds to 45 degrees
    // there. couple() cannot link them, as it passes values on unscaled and takes a QSpinBox. The
    // pair relies on on_angleSlider_valueChanged and on_angleSpinBox_valueChanged instead.
    angleSlider = slider<SubCenterSlider>(mc, "angleSlider", -1800, 1800, 0, 5, 5);
    angleSpinBox = angleBox(mc, "angleSpinBox");
    row(7, "label_5", true, angleSlider, angleSpinBox);

    // Adds a section title between two lines across the three columns. The title's text arrives in
    // retranslateUi through the object name passed as text, which is a name and not the wording.
    const auto heading = [&](int r, const char *grid, const char *l1, const char *text, const char *l2) {
        auto *h = new QGridLayout;
        h->setObjectName(QLatin1String(grid));
        h->setHorizontalSpacing(15);
        h->addWidget(hLine(mc, l1), 0, 0);
        QLabel *title = make<QLabel>(mc, text);
        title->setAlignment(Qt::AlignCenter);
        h->addWidget(title, 0, 1);
        h->addWidget(hLine(mc, l2), 0, 2);
        g->addLayout(h, r, 0, 1, 3);
    };
    heading(8, "gridLayout_6", "line_2", "label_17", "line_7");
    colorOutline = make<ColorChooserWidget>(mc, "colorOutline");
    colorOutline->setFixedHeight(28);
    row(9, "label_8", false, colorOutline, nullptr, 2);
    sizeSliderOutline = slider<SubSlider>(mc, "sizeSliderOutline", 0, 100, 0, 10, 1);
    sizeSpinBoxOutline = spin<LabelSpinBox>(mc, "sizeSpinBoxOutline", 0, 100, 0);
    row(10, "label_7", true, sizeSliderOutline, sizeSpinBoxOutline);
    heading(12, "gridLayout_7", "line_3", "label_18", "line_8");
    colorShadow = make<ColorChooserWidget>(mc, "colorShadow");
    colorShadow->setFixedHeight(28);
    row(13, "label_11", false, colorShadow, nullptr, 2);
    opacitySliderShadow = slider<SubSlider>(mc, "opacitySliderShadow", 0, 100, 0, 10, 1);
    opacitySpinBoxShadow = spin<LabelSpinBox>(mc, "opacitySpinBoxShadow", 0, 100, 0);
    row(14, "label_10", false, opacitySliderShadow, opacitySpinBoxShadow);
    softnessSliderShadow = slider<SubSlider>(mc, "softnessSliderShadow", 0, 100, 0, 10, 1);
    softnessSpinBoxshadow = spin<LabelSpinBox>(mc, "softnessSpinBoxshadow", 0, 100, 0);
    row(15, "label_9", true, softnessSliderShadow, softnessSpinBoxshadow);
    // A horizontal slider like angleSlider, whatever its name says, with the same factor of ten to
    // its box and its own pair of slots.
    angleDialShadow = slider<SubCenterSlider>(mc, "angleDialShadow", -1800, 1800, 0, 5, 5);
    angleSpinBoxShadow = angleBox(mc, "angleSpinBoxShadow");
    row(17, "label_12", true, angleDialShadow, angleSpinBoxShadow);
    shiftSliderShadow = slider<SubSlider>(mc, "shiftSliderShadow", 0, 100, 0, 10, 1);
    shiftSpinBoxShadow = spin<LabelSpinBox>(mc, "shiftSpinBoxShadow", 0, 100, 0);
    row(18, "label_13", true, shiftSliderShadow, shiftSpinBoxShadow);
    gridLayout_4->addWidget(manualContainer, 5, 0, 1, 2);

    gridLayout_5->addWidget(widget, 2, 0);
    // Takes the spare height below the controls when they are shorter than the viewport, so that
    // they stay at the top.
    contentsSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_5->addItem(contentsSpacer, 7, 0);
    // From here the scroll area owns the contents. The layout has to be in place before this call,
    // as QScrollArea requires, or the contents may not become visible.
    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout->addWidget(scrollArea, 5, 0);

    auto *resetRow = new QGridLayout;
    resetRow->setObjectName(QStringLiteral("gridLayout_12"));
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    resetButton = make<ClickableLabel>(panel, "resetButton");
    resetButton->setMinimumHeight(28);
    resetButton->setAlignment(Qt::AlignCenter);
    resetRow->addWidget(resetButton, 0, 1);
    resetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    gridLayout->addLayout(resetRow, 6, 0);
    auto *confirm = new QGridLayout;
    confirm->setObjectName(QStringLiteral("gridLayout_14"));
    confirm->setHorizontalSpacing(0);
    completeButton = make<AlterColorButton>(panel, "completeButton");
    completeButton->setMinimumHeight(37);
    completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    completeButton->setIconSize(QSize(18, 18));
    confirm->addWidget(completeButton, 0, 0);
    confirm->addItem(new QSpacerItem(6, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    cancelButton = make<QPushButton>(panel, "cancelButton");
    cancelButton->setFixedHeight(37);
    cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    cancelButton->setIconSize(QSize(18, 18));
    confirm->addWidget(cancelButton, 0, 2);
    gridLayout->addLayout(confirm, 7, 0);

    // setTabOrder needs both widgets in the same window, so this has to follow
    // scrollArea->setWidget(), which brings the scrolled controls into the panel.
    QWidget::setTabOrder(opacityStickerSlider, opacityStickerSpinBox);
    QWidget *order[] = {opacityStickerSpinBox, deleteButton, plainTextEdit, presetButton, manualButton,
                        addPresetButton, previewWidget, fontComboBox, sizeSpinBox, localCheckBox, boldButton,
                        italicButton, underlineButton, strikeoutButton, leftButton, centerButton, rightButton,
                        opacitySlider, opacitySpinBox, sizeSlider, angleSlider, angleSpinBox, sizeSliderOutline,
                        sizeSpinBoxOutline, opacitySliderShadow, opacitySpinBoxShadow, softnessSliderShadow,
                        softnessSpinBoxshadow, angleDialShadow, angleSpinBoxShadow, shiftSliderShadow,
                        shiftSpinBoxShadow, scrollArea, addStickerButton, previewStickerWidget, addButton};
    // Links neighbours in pairs, starting at 1 because each step looks back at k - 1. The call
    // before the array puts the sticker slider ahead of its first entry. A new control only needs
    // a place in the array.
    for (size_t k = 1; k < sizeof(order) / sizeof(order[0]); ++k)
        QWidget::setTabOrder(order[k - 1], order[k]);

    // The texts are set before the slots are connected: filling the text box emits textChanged,
    // and on_plainTextEdit_textChanged must not take the initial text for an edit.
    retranslateUi(panel);
    // The start values of these pairs already agree, for example 1 and 1 for the size and 100 and
    // 100 for the opacity, which matters because connecting does not bring them into line.
    couple(sizeSlider, sizeSpinBox);
    couple(sizeSliderOutline, sizeSpinBoxOutline);
    couple(opacitySliderShadow, opacitySpinBoxShadow);
    couple(softnessSliderShadow, softnessSpinBoxshadow);
    couple(shiftSliderShadow, shiftSpinBoxShadow);
    couple(opacitySlider, opacitySpinBox);
    couple(opacityStickerSlider, opacityStickerSpinBox);
    // Connects slots named on_<object name>_<signal> to the panel's descendants, so it must run
    // when the tree is complete. A renamed widget still compiles but loses its slot, with no more
    // than a warning at run time. Note that addSticker and addStickerButton are two different
    // buttons with a slot each.
    QMetaObject::connectSlotsByName(panel);
}

// Needs the widgets from setupUi. Controls kept in Form are set through their pointers, the row
// captions and section titles by name.
void LabelWidget::Form::retranslateUi(QWidget *panel)
{
    panel->setWindowTitle(LabelWidget::tr("Form"));
    // A name that finds no label is skipped silently, so a misspelt one shows up only as an empty
    // caption.
    const auto text = [panel](const char *name, const char *value) {
        if (auto *w = panel->findChild<QLabel *>(QLatin1String(name)))
            w->setText(LabelWidget::tr(value));
    };
    addButton->setText(LabelWidget::tr("Add text"));
    addStickerButton->setText(LabelWidget::tr("Stickers"));
    deleteButton->setToolTip(LabelWidget::tr("Delete layer"));
    addSticker->setText(LabelWidget::tr("Add your sticker"));
    label->setText(LabelWidget::tr("Ostrel text styles for your photos!"));
    label_4->setText(LabelWidget::tr("Over 30 retro style stickers!"));
    getButton->setText(LabelWidget::tr("Get"));
    getButton_2->setText(LabelWidget::tr("Get"));
    // This replaces the whole content of the text box, so a call after the user has typed puts the
    // default text back.
    plainTextEdit->setPlainText(LabelWidget::tr("Text"));
    presetButton->setText(LabelWidget::tr("Choose preset"));
    manualButton->setText(LabelWidget::tr("Configure manually"));
    addPresetButton->setText(QStringLiteral("+"));
    manualLink->setText(LabelWidget::tr("Manual text settings"));
    opacityLabel_2->setText(LabelWidget::tr("Opacity"));
    localCheckBox->setText(LabelWidget::tr("English only"));
    localCheckBox->setToolTip(LabelWidget::tr("Hide fonts that do not support English characters"));
    boldButton->setText(QStringLiteral("B"));
    italicButton->setText(QStringLiteral("I "));
    underlineButton->setText(QStringLiteral("U"));
    strikeoutButton->setText(QStringLiteral(" S "));
    for (LabelSpinBox *b : {opacityStickerSpinBox, opacitySpinBox, sizeSpinBoxOutline, opacitySpinBoxShadow,
                            softnessSpinBoxshadow, shiftSpinBoxShadow})
        b->setSuffix(QString());
    // The two octal escapes are the UTF-8 bytes of the degree sign, written this way to keep the
    // source plain ASCII.
    angleSpinBox->setSuffix(LabelWidget::tr("\302\260"));
    angleSpinBoxShadow->setSuffix(LabelWidget::tr("\302\260"));
    resetButton->setText(LabelWidget::tr("Reset all"));
    completeButton->setText(LabelWidget::tr("Apply"));
    cancelButton->setText(LabelWidget::tr("Cancel"));
    // The lambda passes tr() a variable, which the translation tools cannot collect.
    // QT_TRANSLATE_NOOP marks the literal for them and leaves it unchanged at run time; its
    // context must stay "LabelWidget", the one tr() looks in.
    text("label_2", QT_TRANSLATE_NOOP("LabelWidget", "Font"));
    text("label_6", QT_TRANSLATE_NOOP("LabelWidget", "Style"));
    text("label_3", QT_TRANSLATE_NOOP("LabelWidget", "Color"));
    text("opacityLabel", QT_TRANSLATE_NOOP("LabelWidget", "Opacity"));
    text("sizeLabel", QT_TRANSLATE_NOOP("LabelWidget", "Size"));
    text("label_5", QT_TRANSLATE_NOOP("LabelWidget", "Angle"));
    text("label_17", QT_TRANSLATE_NOOP("LabelWidget", "Outline"));
    text("label_8", QT_TRANSLATE_NOOP("LabelWidget", "Color"));
    text("label_7", QT_TRANSLATE_NOOP("LabelWidget", "Width"));
    text("label_18", QT_TRANSLATE_NOOP("LabelWidget", "Shadow"));
    text("label_11", QT_TRANSLATE_NOOP("LabelWidget", "Color"));
    text("label_10", QT_TRANSLATE_NOOP("LabelWidget", "Amount"));
    text("label_9", QT_TRANSLATE_NOOP("LabelWidget", "Softness"));
    text("label_12", QT_TRANSLATE_NOOP("LabelWidget", "Angle"));
    text("label_13", QT_TRANSLATE_NOOP("LabelWidget", "Shift"));
}
