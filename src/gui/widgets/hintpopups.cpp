/*
 * Places, times and retires small overlays: two kinds of hint box, a badge and an outline frame.
 * Each installs itself as a filter on the application, picks out events of its parent or target
 * there, and moves itself through its own reposition; the filters return false, so events still
 * reach their receivers. Hint boxes and the badge keep their state in QSettings, the boxes under a
 * hash of their text and the badge under a caller's key. The outline stores nothing and runs from
 * a timer on one shared instance.
 */
#include "gui/widgets/hintpopups.h"

#include "gui/widgets/rememberkey.h"
#include "gui/widgets/shellhooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>

namespace {
// Maps a child's position into an ancestor's coordinates (through the screen
// when the ancestor is not one).
QPoint positionIn(const QWidget *child, const QWidget *ancestor)
{
    const QWidget *from = child->parentWidget();
    // With no parent or no ancestor there is nothing to map between, so the child's own position
    // is returned as it is.
    if (!from || !ancestor)
        return child->pos();
    // mapTo needs a real ancestor of the widget it is called on. isAncestorOf is false for the
    // widget itself, hence the separate equality test.
    if (from == ancestor || ancestor->isAncestorOf(from))
        return from->mapTo(ancestor, child->pos());
    return ancestor->mapFromGlobal(from->mapToGlobal(child->pos()));
}

bool storedTrue(const QString &group, const QString &key)
{
    QSettings settings;
    settings.beginGroup(group);
    return settings.contains(key) && settings.value(key).toBool();
}

void storeTrue(const QString &group, const QString &key)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(key, true);
}

// hideAfter of both hint boxes: nothing while hidden, at once for 0, and a
// running countdown is never restarted.
template<typename Popup>
void countDownToHide(Popup *popup, QTimer &timer, int ms)
{
    if (popup->isHidden())
        return;
    if (ms == 0) {
        popup->innerHide();
        return;
    }
    if (!timer.isActive())
        timer.start(ms);
}

// These names are part of the saved settings; renaming one forgets what was stored under it.
const QString PopupGroup = QStringLiteral("Popup");
const QString PopupArrowGroup = QStringLiteral("PopupArrow");
const QString StickerGroup = QStringLiteral("NewSticker");
}

// ---------------------------------------------------------------- PopupWidget

struct PopupWidget::Form
{
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QPushButton *popupCloseButton = nullptr;
    QCheckBox *showAgainCheckbox = nullptr;

    void setupUi(QFrame *popup)
    {
        if (popup->objectName().isEmpty())
            popup->setObjectName(QStringLiteral("PopupWidget"));
        popup->resize(398, 119);
        popup->setAutoFillBackground(true);
        popup->setWindowTitle(QStringLiteral("Form"));

        gridLayout = new QGridLayout(popup);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setHorizontalSpacing(6);
        gridLayout->setVerticalSpacing(0);
        gridLayout->setContentsMargins(9, 5, 5, 9);

        auto *textGrid = new QGridLayout;
        // Equal expanding spacers above and below keep the text vertically centred when the box is
        // taller than the text.
        textGrid->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
        label = new QLabel(popup);
        label->setObjectName(QStringLiteral("label"));
        label->setWordWrap(true);
        label->setText(QStringLiteral("TextLabel"));
        textGrid->addWidget(label, 1, 0);
        textGrid->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
        gridLayout->addLayout(textGrid, 0, 0);

        auto *closeGrid = new QGridLayout;
        popupCloseButton = new QPushButton(popup);
        popupCloseButton->setObjectName(QStringLiteral("popupCloseButton"));
        popupCloseButton->setFixedSize(22, 22);
        popupCloseButton->setCursor(Qt::PointingHandCursor);
        popupCloseButton->setIconSize(QSize(18, 18));
        closeGrid->addWidget(popupCloseButton, 0, 0);
        closeGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
        // Spans the text row and the check box row, so the spacer under the button holds it at the
        // top of the whole box.
        gridLayout->addLayout(closeGrid, 0, 1, 2, 1);

        showAgainCheckbox = new QCheckBox(popup);
        showAgainCheckbox->setObjectName(QStringLiteral("showAgainCheckbox"));
        showAgainCheckbox->setText(QCoreApplication::translate("PopupWidget", "Don't show again"));
        gridLayout->addWidget(showAgainCheckbox, 1, 0);
        gridLayout->setColumnStretch(0, 1);
    }
};

PopupWidget::PopupWidget(QWidget *parent)
    : QFrame(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    // Adding the hint to the current flags keeps the window type, so a box with a parent stays a
    // child inside it.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    connect(ui->popupCloseButton, &QPushButton::clicked, this, &PopupWidget::innerHide);
    connect(&timer, &QTimer::timeout, this, &PopupWidget::innerHide);
    qApp->installEventFilter(this);
}

PopupWidget::~PopupWidget()
{
    delete ui;
}

void PopupWidget::setText(const QString &text)
{
    ui->label->setText(text);
}

void PopupWidget::setShowBoxVisible(bool visible)
{
    ui->showAgainCheckbox->setVisible(visible);
}

void PopupWidget::reposition()
{
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    // In a 1200 x 800 parent a 398 x 119 box lands at (447, 621); a visible strip 100 px high
    // lifts it to y = 521.
    int y = parent->height() - height() - 60;
    const QWidget *strip = ShellHooks::previewStrip();
    if (strip && strip->isVisible())
        y -= strip->height();
    move(parent->width() - width() - 355, y);
}

// Set the text first, because the stored key is derived from the label. An early return records
// nothing and leaves the box's present visibility alone, so a hint held back by the tutorial can
// still appear later.
void PopupWidget::showOnce()
{
    if (ShellHooks::tutorialActive())
        return;
    if (storedTrue(PopupGroup, rememberKey(ui->label->text())))
        return;
    reposition();
    show();
}

void PopupWidget::rememberDismissal()
{
    storeTrue(PopupGroup, rememberKey(ui->label->text()));
}

void PopupWidget::innerHide()
{
    // The timer repeats, so it must be stopped here or it would fire again. Stopping it also lets
    // a later hideAfter begin a new countdown, since a running one is never replaced.
    timer.stop();
    if (ui->showAgainCheckbox->isChecked())
        rememberDismissal();
    hide();
}

void PopupWidget::hideAfter(int ms)
{
    countDownToHide(this, timer, ms);
}

bool PopupWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == parentWidget())
        reposition();
    return false;
}

QLabel *PopupWidget::label() const
{
    return ui->label;
}

QPushButton *PopupWidget::closeButton() const
{
    return ui->popupCloseButton;
}

QCheckBox *PopupWidget::showBox() const
{
    return ui->showAgainCheckbox;
}

// ---------------------------------------------------------------- PopupWidgetArrow

struct PopupWidgetArrow::Form
{
    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;

    void setupUi(QFrame *popup)
    {
        if (popup->objectName().isEmpty())
            popup->setObjectName(QStringLiteral("PopupWidgetArrow"));
        popup->resize(305, 67);
        gridLayout = new QGridLayout(popup);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        int left = 0, top = 0, right = 0, bottom = 0;
        gridLayout->getContentsMargins(&left, &top, &right, &bottom);
        // Keeps the layout's default margins on three sides and fixes the bottom one at 10.
        gridLayout->setContentsMargins(left, top, right, 10);
        label = new QLabel(popup);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
        label->setWordWrap(true);
        gridLayout->addWidget(label, 0, 0, 1, 2);
    }
};

PopupWidgetArrow::PopupWidgetArrow(QWidget *parent)
    : QFrame(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    connect(&timer, &QTimer::timeout, this, &PopupWidgetArrow::innerHide);
    qApp->installEventFilter(this);
}

PopupWidgetArrow::~PopupWidgetArrow()
{
    delete ui;
}

void PopupWidgetArrow::setText(const QString &text)
{
    ui->label->setText(text);
}

void PopupWidgetArrow::showFor(QWidget *newTarget, int newOffset)
{
    // Target and offset are stored before the check, so the event filter follows the target even
    // while the box stays hidden.
    target = newTarget;
    offset = newOffset;
    if (storedTrue(PopupArrowGroup, rememberKey(ui->label->text())))
        return;
    reposition();
    show();
}

void PopupWidgetArrow::reposition()
{
    if (!target)
        return;
    const QPoint p = positionIn(target, parentWidget());
    // The right edge ends offset pixels before the target. A target at (500, 200), 40 px high,
    // with a 305 px wide box and offset 10 gives (185, 187). The 33 is half of the initial height
    // of 67, rounded down, so the box is centred on the target only while it keeps that height.
    move(p.x() - width() - offset, p.y() + target->height() / 2 - 33);
}

void PopupWidgetArrow::rememberShown()
{
    storeTrue(PopupArrowGroup, rememberKey(ui->label->text()));
}

void PopupWidgetArrow::innerHide()
{
    timer.stop();
    // The text is recorded here and not in showFor, so a box hidden by a plain hide() may be shown
    // again.
    rememberShown();
    hide();
}

void PopupWidgetArrow::hideAfter(int ms)
{
    countDownToHide(this, timer, ms);
}

bool PopupWidgetArrow::eventFilter(QObject *watched, QEvent *event)
{
    // Any event of the target moves the box, which also catches a layout shifting the target while
    // the parent keeps its size. From the parent only a resize counts.
    if (target && (watched == target.data() || (watched == parentWidget() && event->type() == QEvent::Resize)))
        reposition();
    return false;
}

void PopupWidgetArrow::mousePressEvent(QMouseEvent *)
{
    innerHide();
}

QLabel *PopupWidgetArrow::label() const
{
    return ui->label;
}

// ---------------------------------------------------------------- NewSticker

NewSticker::NewSticker(QWidget *parent)
    : QFrame(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    qApp->installEventFilter(this);
    // The badge lies over its button, so clicks must fall through to the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("NewSticker"));
    resize(34, 15);
}

void NewSticker::attachTo(QWidget *newTarget, const QString &newKey)
{
    // The badge shares its button's parent; a button without one cannot carry it.
    if (!newTarget || !newTarget->parentWidget())
        return;
    // reposition uses the target's x and y directly, which is right only while both widgets have
    // the same parent.
    setParent(newTarget->parentWidget());
    key = newKey;
    QSettings settings;
    settings.beginGroup(StickerGroup);
    // markUsed caps the count at 3, so a stored 3 means the badge is used up. Clearing the target
    // also stops the event filter from moving it.
    if (settings.value(key, 0).toInt() > 2) {
        target = nullptr;
        hide();
        return;
    }
    target = newTarget;
    // Changing the parent hid the badge; it shows beside its button until used up.
    raise();
    show();
}

void NewSticker::markUsed()
{
    if (key.isEmpty())
        return;
    QSettings settings;
    settings.beginGroup(StickerGroup);
    // Stored counts go 0, 1, 2, 3: the third use reads 2, writes 3 and hides the badge. Further
    // calls keep 3.
    const int count = settings.value(key, 0).toInt();
    settings.setValue(key, std::min(count + 1, 3));
    if (count >= 2) {
        target = nullptr;
        hide();
    }
}

void NewSticker::reposition()
{
    if (!target)
        return;
    // For a target at (100, 20), 120 px wide, the 34 px badge goes to (178, 27), leaving 8 px to
    // the target's right edge.
    move(target->x() + target->width() - width() - 8, target->y() + 7);
}

bool NewSticker::eventFilter(QObject *watched, QEvent *event)
{
    if (target && (watched == target.data() || (watched == parentWidget() && event->type() == QEvent::Resize)))
        reposition();
    return false;
}

// ---------------------------------------------------------------- FrameOutline

namespace {
// The guarded pointer turns null when the frame's parent destroys it, so ensure then builds a new
// frame instead of returning a dangling one.
QPointer<FrameOutline> &theFrame()
{
    static QPointer<FrameOutline> frame;
    return frame;
}

const float Tick = 0.016f;
}

FrameOutline::FrameOutline(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("FrameOutline"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    qApp->installEventFilter(this);
}

FrameOutline *FrameOutline::ensure()
{
    if (!theFrame())
        theFrame() = new FrameOutline(mainWindowWidget());
    return theFrame();
}

FrameOutline *FrameOutline::instance()
{
    return theFrame();
}

void FrameOutline::highlight(QWidget *first, QWidget *second, int margin)
{
    FrameOutline *frame = ensure();
    // Both widgets are needed; to outline a single control, pass it twice. A null leaves a running
    // highlight as it was.
    if (!first || !second)
        return;
    frame->first = first;
    frame->second = second;
    frame->margin = margin;
    frame->reposition();
    frame->elapsed = 0.0f;
    // The geometry is computed in the coordinates of the first widget's parent, so the frame has
    // to live there and the second widget should share that parent. Changing the parent hides a
    // widget, which is why show comes later.
    frame->setParent(first->parentWidget());
    frame->raise();
    frame->show();
    // Starting a QBasicTimer that is already running restarts it, so a new highlight replaces the
    // old animation.
    frame->animation.start(16, frame);
}

void FrameOutline::hideHighlight()
{
    ensure()->hide();
}

void FrameOutline::reposition()
{
    if (!first || !second)
        return;
    const int m = margin;
    // Vertically the widgets may come in either order, but the width runs from the first one's
    // left edge to the second one's right edge, so the first must be the left one. With margin 4,
    // widgets at (100, 50) sized 80 x 20 and (200, 50) sized 60 x 20 give a frame at (91, 44)
    // sized 177 x 34.
    const int top = std::min(first->y(), second->y());
    const int bottom = std::max(first->y() + first->height(), second->y() + second->height());
    setGeometry(first->x() - m - 5, top - m - 2,
                (second->x() + second->width() - 1) - first->x() + 10 + 2 * m,
                bottom - top + 6 + 2 * m);
}

void FrameOutline::advance()
{
    // Time is counted in steps, not read from a clock, so late timer events stretch the animation.
    // It takes about 407 steps to reach 6.5.
    elapsed += Tick;
    const float t = elapsed;
    int alpha = 0;
    // Alpha rises for half a second, holds for three and falls for three: t = 0.25 gives 127, t =
    // 2 gives 255 and t = 5 gives 127. The fall stops at 10 until the end, where alpha is 0.
    if (t < 0.5f)
        alpha = int(t * 2 * 255);
    else if (t < 3.5f)
        alpha = 255;
    else if (t < 6.5f)
        alpha = std::max(10, int((1.0f - (t - 0.5f - 3.0f) / 3.0f) * 255));
    setStyleSheet(QStringLiteral("border-color: rgba(255, 127, 0, %1);").arg(alpha));
    if (t >= 6.5f) {
        animation.stop();
        elapsed = 0.0f;
        // Dropping the targets makes reposition and the event filter idle until the next
        // highlight.
        first = nullptr;
        second = nullptr;
        hide();
    }
}

void FrameOutline::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == animation.timerId())
        advance();
    else
        QFrame::timerEvent(event);
}

bool FrameOutline::eventFilter(QObject *watched, QEvent *event)
{
    // The null test keeps cleared target pointers from matching.
    if ((watched == parentWidget() && event->type() == QEvent::Resize)
        || (watched && (watched == first.data() || watched == second.data())))
        reposition();
    return false;
}
