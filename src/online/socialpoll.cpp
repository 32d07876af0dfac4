/*
 * Lets the user rate the program with five stars and sends a press on any of them to the same
 * survey page. The dialog handles the mouse itself: moves light the row up to the pointer, presses
 * are matched against the star rectangles, and the same events feed the window drag. Lit and unlit
 * stars differ only in which of two shared image members they point to. A star and the reminder
 * link both end in accept(), the close button in reject().
 */
#include "online/socialpoll.h"

#include "gui/shell/urlopener.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "online/formparts.h"
#include "services/appservices.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

using FormParts::placed;

namespace {
// Left edges of the stars, 49 pixels apart; with stars 37 wide that leaves gaps of 12 where no
// star is hit.
constexpr int StarX[] = {167, 216, 265, 314, 363};
}

SocialPoll::SocialPoll(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SocialPoll"));
    setWindowTitle(tr("Form"));
    resize(Width, Height);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setContentsMargins(0, 0, 0, 0);
    m_bgWidget = new DrawWidget(this);
    m_bgWidget->setObjectName(QStringLiteral("bgWidget"));
    grid->addWidget(m_bgWidget, 0, 0);

    m_closeButton = placed<QPushButton>(m_bgWidget, "spCloseButton", QRect(532, 16, 16, 16));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // The background draws the cross under it.
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{border: none; background: transparent;}"));
    m_closeButton->setIconSize(QSize(18, 18));
    m_remindButton = placed<ClickableLabel>(m_bgWidget, "remindButton", QRect(430, 190, 121, 16));
    m_remindButton->setText(tr("Remind me later"));
    m_remindButton->setAlignment(Qt::AlignCenter);
    auto *like = placed<QLabel>(m_bgWidget, "likeLabel", QRect(20, 30, 531, 61));
    like->setText(tr("Do you like the program Corvanne?"));
    like->setAlignment(Qt::AlignCenter);
    like->setWordWrap(true);
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "widget_" + QByteArray::number(i + 1);
        auto *star = placed<DrawWidget>(m_bgWidget, name.constData(), QRect(StarX[i], 103, 37, 35));
        star->setFixedSize(37, 35);
        star->setCursor(Qt::PointingHandCursor);
        m_stars << star;
    }
    // Has to follow the naming of the children: on_spCloseButton_clicked is connected by matching
    // the object name spCloseButton.
    QMetaObject::connectSlotsByName(this);

    setWindowFlags(Qt::SplashScreen);
    m_starOn.load(QStringLiteral(":/resources/SocialPoll/starOn.png"));
    m_starOff.load(QStringLiteral(":/resources/SocialPoll/starOff.png"));
    m_background.load(QStringLiteral(":/resources/SocialPoll/spBg.png"));
    m_bgWidget->setImage(&m_background, QPoint(0, 0), true);
    m_remindButton->setStyleSheet(
        QStringLiteral("ClickableLabel{color: #515151;}ClickableLabel:hover{color: #A1A1A1;}"));
    like->setStyleSheet(QStringLiteral("QLabel{color: #FFFFFF;}"));
    connect(m_remindButton, &ClickableLabel::clicked, this, &QDialog::accept);
    FormParts::setPixelSize(m_remindButton, 15);
    // A longer translation widens the link about its centre.
    const QRect remind = m_remindButton->geometry();
    // Measured only after the text and font size are set, and never smaller than the original
    // place.
    const QSize need = m_remindButton->sizeHint().expandedTo(remind.size());
    // Keeps the centre at x = 490 unless the link would come within 10 pixels of the right edge.
    // For a link 161 wide, centring gives 410, but on a background 566 wide the limit is 395, so
    // 395 is used.
    const int left = qMax(0, qMin(remind.center().x() - need.width() / 2, m_background.width() - 10 - need.width()));
    m_remindButton->setGeometry(left, remind.y(), need.width(), need.height());
    FormParts::setPixelSize(like, 18);
    // Without mouse tracking, moves are reported only while a button is held, and the stars would
    // not light up on hover.
    for (DrawWidget *star : m_stars) {
        star->setMouseTracking(true);
        star->setImage(&m_starOff, QPoint(0, 0), true);
    }
    setMouseTracking(true);
    m_bgWidget->setMouseTracking(true);
}

SocialPoll::~SocialPoll()
{
    // The widgets hold the addresses of image members, and those members are destroyed before the
    // QWidget base deletes its children.
    for (DrawWidget *star : m_stars)
        star->setImage(nullptr, QPoint(0, 0), false);
    m_bgWidget->setImage(nullptr, QPoint(0, 0), false);
}

QString SocialPoll::surveyUrl()
{
    return AppServices::sitePage("SocialPoll", QStringLiteral("survey")) + AppServices::versionCode()
           + QStringLiteral(".php");
}

bool SocialPoll::isLit(int index) const
{
    // The image pointer itself is the state; an index outside the list counts as unlit.
    return index >= 0 && index < m_stars.size() && m_stars.at(index)->image == &m_starOn;
}

QRect SocialPoll::starRect(const DrawWidget *star) const
{
    return QRect(star->mapTo(this, QPoint(0, 0)), star->size());
}

void SocialPoll::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(event, this);
    for (DrawWidget *star : m_stars)
        if (starRect(star).contains(event->pos())) {
            starClicked();
            return;
        }
}

void SocialPoll::mouseMoveEvent(QMouseEvent *event)
{
    // Starts from an unlit row each time, so moving left or off the stars clears it. Over the
    // third star, indexes 0 to 2 are lit.
    for (DrawWidget *star : m_stars)
        star->setImage(&m_starOff, QPoint(0, 0), false);
    for (int i = 0; i < m_stars.size(); ++i)
        if (starRect(m_stars.at(i)).contains(event->pos()))
            for (int j = 0; j <= i; ++j)
                m_stars.at(j)->setImage(&m_starOn, QPoint(0, 0), false);
    update();
    m_drag.move(event, this);
}

void SocialPoll::mouseReleaseEvent(QMouseEvent *) { m_drag.release(); }

void SocialPoll::on_spCloseButton_clicked() { reject(); }

void SocialPoll::starClicked()
{
    UrlOpener::open(QUrl(surveyUrl(), QUrl::StrictMode));
    // Sets this ending apart from "Remind me later", which also accepts but stores nothing.
    QSettings().setValue(QStringLiteral("SocialPollCount"), 3);
    accept();
}
