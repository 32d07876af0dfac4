/*
 * Builds three independent widgets for tool panels: a title row, a picture banner and a floating
 * strength slider. The title row swaps a hidden button for a wider spacer so that its text keeps
 * its place. The strength slider is driven by a timer: slideIn and slideOut set targetX and
 * animationState (2 for in, 1 for out, 0 at rest), and animationTimeout moves and fades the popup
 * until the target is reached. hideEvent resets this state, so hiding by other means also leaves
 * it ready for the next slide.
 */
#include "gui/panels/panelheaders.h"

#include "gui/shell/urlopener.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/slider.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyleOption>

#include <algorithm>

namespace {
void setPixelSize(QWidget *widget, int pixels)
{
    // font() returns a constant reference to the widget's font, so the size is changed on a copy
    // and set back.
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

const QString DarkFolder = QStringLiteral(":/styles/dark/resources/styles/dark/");
}

// ---------------------------------------------------------------- Header

void Header::Form::setupUi(QWidget *header)
{
    if (header->objectName().isEmpty())
        header->setObjectName(QStringLiteral("Header"));
    gridLayout = new QGridLayout(header);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(2, 2, 0, 0);

    headerArrowButton = new QPushButton(header);
    headerArrowButton->setObjectName(QStringLiteral("headerArrowButton"));
    headerArrowButton->setMaximumSize(32, 32);
    headerArrowButton->setIcon(QIcon(QStringLiteral(":/resources/icons/24/ic_chevron_left_white_24dp.png")));
    headerArrowButton->setIconSize(QSize(24, 24));
    // Both buttons and spacers span the three grid rows, while the title takes the upper two and a
    // 2-pixel strip fills the third, which lifts the text slightly.
    gridLayout->addWidget(headerArrowButton, 0, 0, 3, 1);

    horizontalSpacer_2 = new QSpacerItem(9, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout->addItem(horizontalSpacer_2, 0, 1, 3, 1);

    headerLabel = new QLabel(header);
    headerLabel->setObjectName(QStringLiteral("headerLabel"));
    headerLabel->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(headerLabel, 0, 2, 2, 1);
    gridLayout->addItem(new QSpacerItem(20, 2, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 2);

    horizontalSpacer = new QSpacerItem(9, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    gridLayout->addItem(horizontalSpacer, 0, 3, 3, 1);

    headerQuestionButton = new QPushButton(header);
    headerQuestionButton->setObjectName(QStringLiteral("headerQuestionButton"));
    headerQuestionButton->setMaximumSize(32, 32);
    headerQuestionButton->setIcon(QIcon(QStringLiteral(":/resources/icons/24/ic_help_outline_white_24dp.png")));
    headerQuestionButton->setIconSize(QSize(24, 24));
    headerQuestionButton->setToolTip(Header::tr("Open a video tutorial on the site"));
    gridLayout->addWidget(headerQuestionButton, 0, 4, 3, 1);
}

Header::Header(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    connect(ui->headerArrowButton, &QPushButton::clicked, this, &Header::arrowButtonClicked);
    connect(ui->headerQuestionButton, &QPushButton::clicked, this, &Header::questionButtonClicked);
    setPixelSize(ui->headerLabel, 13);
    // There is no link yet, so the help button stays hidden until setQuestionLink gets one.
    ui->headerQuestionButton->hide();
    // 41 is the button's maximum width of 32 plus the usual gap of 9. The spacer thus takes the
    // room of the hidden button and the title stays centred.
    ui->horizontalSpacer->changeSize(41, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A spacer already in a layout does not announce a changeSize, so without invalidate() the old
    // widths would stay in use.
    ui->gridLayout->invalidate();
}

Header::~Header()
{
    // Frees just the struct of pointers; the widgets in it are children of this one and go with
    // it.
    delete ui;
}

void Header::setTitle(const QString &title)
{
    ui->headerLabel->setText(title);
}

void Header::setQuestionLink(QString link)
{
    m_questionLink = link;
    ui->headerQuestionButton->setVisible(!link.isEmpty());
    ui->horizontalSpacer->changeSize(9, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui->gridLayout->invalidate();
}

void Header::hideArrowButton()
{
    ui->headerArrowButton->hide();
    // The mirror image of the constructor's right side: 9 for the gap plus 32 for the missing
    // arrow.
    ui->horizontalSpacer_2->changeSize(41, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui->gridLayout->invalidate();
}

void Header::questionButtonClicked()
{
    // The slot is public and can be called without a link, in which case nothing opens.
    // TolerantMode lets QUrl correct small mistakes, such as a space in the address.
    if (!m_questionLink.isEmpty())
        UrlOpener::open(QUrl(m_questionLink, QUrl::TolerantMode));
}

void Header::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass does not draw the background and border of its style sheet by
    // itself, so the style is asked to do it here.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// ---------------------------------------------------------------- ToolHeader

ToolHeader::ToolHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolHeader"));
    resize(328, 69);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    widget = new DrawWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setMinimumSize(0, 69);
    widget->setMaximumSize(9999, 69);
    grid->addWidget(widget, 0, 0);
    // The label is a child of the picture widget and sits outside the grid at a fixed place, so it
    // lies over the picture.
    m_label = new QLabel(widget);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setGeometry(13, 20, 281, 31);
    m_label->setStyleSheet(QStringLiteral("color:  rgb(229,229,229);"));
    m_label->setText(QStringLiteral("TextLabel"));
    QMetaObject::connectSlotsByName(this);

    // The order has to match the names in setType, since a single type number indexes both: type 2
    // takes the third picture and "TEXT AND FRAMES".
    const char *files[4] = {"toolHeaderRetouch.png", "toolHeaderIntrument.png", "toolHeaderText.png",
                            "toolHeaderEffects.png"};
    for (int i = 0; i < 4; ++i)
        pictures[i].load(QStringLiteral("://resources/") + QLatin1String(files[i]));
    setPixelSize(m_label, 15);
}

ToolHeader::~ToolHeader() = default;

void ToolHeader::setType(int type)
{
    static const char *const names[4] = {QT_TR_NOOP("RETOUCH"), QT_TR_NOOP("TOOLS"), QT_TR_NOOP("TEXT AND FRAMES"),
                                         QT_TR_NOOP("EFFECTS")};
    // An unknown type leaves the present picture and title as they are and keeps both array
    // accesses in bounds.
    if (type < 0 || type > 3)
        return;
    widget->setImage(&pictures[type], QPoint(0, 0), true);
    // The table holds untranslated source texts; tr() looks them up at each call, so the language
    // active at that moment applies.
    m_label->setText(tr(names[type]));
}

// ---------------------------------------------------------------- EffectsSlider

EffectsSlider::EffectsSlider(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("EffectsSlider"));
    resize(372, 36);
    setStyleSheet(QStringLiteral("QWidget#EffectsSlider {\n"
                                 "    border-image: url(%1effectsSliderBg.png) 18 18 18 18 stretch stretch;\n"
                                 "    border-width: 18px;\n}")
                      .arg(DarkFolder));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(9);
    grid->setContentsMargins(0, 4, 0, 4);

    const QString captionStyle = QStringLiteral("color: rgb(228, 228, 228);");
    label = new QLabel(tr("Original"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setStyleSheet(captionStyle);
    grid->addWidget(label, 0, 0);

    strengthSlider = new SubSlider(this);
    strengthSlider->setObjectName(QStringLiteral("strengthSlider"));
    strengthSlider->setOrientation(Qt::Horizontal);
    strengthSlider->setRange(0, 100);
    strengthSlider->setSingleStep(5);
    strengthSlider->setPageStep(5);
    strengthSlider->setValue(100);
    strengthSlider->setMinimumSize(0, 28);
    // A single arg() call replaces every %1 in the text, so one argument serves all three image
    // paths.
    strengthSlider->setStyleSheet(
        QStringLiteral("QSlider { background: transparent; }\n"
                       "QSlider::groove:horizontal { height: 18px; border: none; border-left: 4px; border-right: 4px;"
                       " margin: 0px; padding: 0px; }\n"
                       "QSlider::handle:horizontal { width: 18px; height: 18px; margin: 0px;"
                       " border-image: url(%1effectsSliderHandle.png) 0 0 0 0 stretch stretch; }\n"
                       "QSlider::sub-page:horizontal { border-image: url(%1effectsSliderLeft.png) 0 0 0 9 stretch stretch;"
                       " border-width: 0px 0px 0px 9px; }\n"
                       "QSlider::add-page:horizontal { border-image: url(%1effectsSliderRight.png) 0 9 0 0 stretch stretch;"
                       " border-width: 0px 9px 0px 0px; }\n")
            .arg(DarkFolder));
    grid->addWidget(strengthSlider, 0, 1);

    label_2 = new QLabel(tr("Effect"), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setStyleSheet(captionStyle);
    grid->addWidget(label_2, 0, 2);

    pushButton = new QPushButton(this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setMaximumSize(18, 18);
    pushButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border-image: url(%1effectsSliderBtnNormal.png); }\n"
                       "QPushButton:hover { border-image: url(%1effectsSliderBtnHover.png); }\n"
                       "QPushButton:pressed { border-image: url(%1effectsSliderBtnPressed.png); }\n")
            .arg(DarkFolder));
    grid->addWidget(pushButton, 0, 3);
    // Connects on_pushButton_clicked through the object name "pushButton". The child must already
    // exist and be named, and renaming either side would lose the connection.
    QMetaObject::connectSlotsByName(this);

    opacityEffect = new QGraphicsOpacityEffect(this);
    // Starts fully transparent, the state that shiftWhenHidden recognises and from which slideIn
    // fades up.
    opacityEffect->setOpacity(0.0);
    setGraphicsEffect(opacityEffect);
    setAutoFillBackground(true);
    // Only the popup's own effect applies; this deletes the slider's.
    strengthSlider->setGraphicsEffect(nullptr);
    setWindowFlags(Qt::FramelessWindowHint);
    // Connected after the start value was set, so construction reports no change.
    connect(strengthSlider, &QSlider::valueChanged, this, &EffectsSlider::valueChanged);
    label->setFont(QApplication::font());
    label_2->setFont(QApplication::font());
    strengthSlider->setDefaultValue(100);
    connect(&animationTimer, &QTimer::timeout, this, &EffectsSlider::animationTimeout);
}

EffectsSlider::~EffectsSlider() = default;

int EffectsSlider::value() const
{
    return strengthSlider->value();
}

void EffectsSlider::setValue(int value)
{
    // Mutes the slider for this call, so a value set by code is not reported as an edit. The block
    // ends with the scope.
    const QSignalBlocker blocker(strengthSlider);
    strengthSlider->setValue(value);
}

void EffectsSlider::setDefaultValue(int value)
{
    const QSignalBlocker blocker(strengthSlider);
    strengthSlider->setDefaultValue(value);
}

void EffectsSlider::resetToDefault()
{
    // Signals are not blocked here, so a reset that changes the value is reported like an edit.
    strengthSlider->resetToDefault();
}

void EffectsSlider::setLabels(const QString &left, const QString &right)
{
    label->setText(left);
    label_2->setText(right);
}

void EffectsSlider::setRightLabelVisible(bool visible)
{
    label_2->setVisible(visible);
}

qreal EffectsSlider::opacity() const
{
    return opacityEffect->opacity();
}

void EffectsSlider::slideOut()
{
    if (!isVisible())
        return;
    if (animationTimer.isActive()) {
        // A running slide-in ends at its next step, where it stands.
        if (animationState == 2)
            targetX += 50;
        return;
    }
    animationState = 1;
    // At 5 pixels every 10 ms the 50 pixels take ten steps, about a tenth of a second. Over the
    // same ten steps the opacity drops from 1 to 0.
    targetX = x() + 50;
    animationTimer.start(10);
}

void EffectsSlider::slideIn()
{
    if (isVisible())
        return;
    if (animationTimer.isActive()) {
        if (animationState == 1)
            targetX -= 50;
        return;
    }
    // slideOut leaves the popup 50 pixels to the right, so this returns it to where it was: out
    // from 300 to 350, then in from 350 to 300.
    targetX = x() - 50;
    animationState = 2;
    // Made transparent before show(), or the popup would flash up at full strength before the
    // first step.
    opacityEffect->setOpacity(0.0);
    show();
    animationTimer.start(10);
}

void EffectsSlider::setShown(bool shown)
{
    if (shown)
        slideIn();
    else
        slideOut();
}

void EffectsSlider::animationTimeout()
{
    if (animationState == 2) {
        move(x() - 5, y());
        opacityEffect->setOpacity(std::min(opacityEffect->opacity() + 0.1, 1.0));
        // Comparing with <= rather than == also ends the slide when the position has passed the
        // target or the target has moved.
        if (x() <= targetX) {
            animationTimer.stop();
            animationState = 0;
            show();
        }
    } else {
        move(x() + 5, y());
        opacityEffect->setOpacity(std::max(opacityEffect->opacity() - 0.1, 0.0));
        if (x() >= targetX) {
            animationTimer.stop();
            animationState = 0;
            // This leads to hideEvent, which sets the opacity to exactly zero. Repeated steps of
            // 0.1 need not end there, and shiftWhenHidden compares for equality.
            hide();
        }
    }
}

void EffectsSlider::shiftWhenHidden()
{
    // Prepares a popup that was placed while hidden: put at x = 300 it moves to 350, and the next
    // slideIn brings it back to 300. A popup that is at all opaque stays put.
    if (opacityEffect->opacity() == 0.0)
        move(x() + 50, y());
}

void EffectsSlider::on_pushButton_clicked()
{
    // Just reports the click; hiding the popup is left to whoever receives the signal.
    emit hiden();
}

void EffectsSlider::hideEvent(QHideEvent *event)
{
    // Spontaneous events come from the window system, for example on minimising. The popup is then
    // still meant to be shown, so its opacity and slide are left alone.
    if (!event->spontaneous()) {
        opacityEffect->setOpacity(0.0);
        // A slide still running would show the popup again at its end.
        animationTimer.stop();
        animationState = 0;
    }
    QFrame::hideEvent(event);
}
