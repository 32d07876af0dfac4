/*
 * Builds a frameless, fixed-layout invitation dialog whose two main buttons open web pages and
 * whose other controls close it. The constructor creates the widgets on a single drawing surface,
 * hooks up their clicks, hands over the background picture and only then adjusts fonts and text
 * height. Two of the link slots and the close slot are found through the buttons' object names, so
 * those names are part of the wiring. Mouse events go to a shared drag helper, because the window
 * has no title bar to move it by.
 */
#include "online/socialdialog.h"

#include "core/logging.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "online/formparts.h"
#include "platform/apppaths.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

using FormParts::placed;

namespace {
// Gives a style sheet fragment: colour(49, 49, 49) yields "color: rgb(49, 49, 49);".
QString colour(int r, int g, int b) { return QStringLiteral("color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b); }

QLabel *textLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, bool bold,
                  const QString &style)
{
    auto *label = placed<QLabel>(parent, name, geometry);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(style);
    if (bold)
        FormParts::setBold(label);
    return label;
}

QPushButton *pageButton(QWidget *parent, const char *name, const QRect &geometry, const QString &text)
{
    auto *button = placed<QPushButton>(parent, name, geometry);
    button->setText(text);
    FormParts::setBold(button);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(colour(49, 49, 49));
    return button;
}
} // namespace

SocialDialog::SocialDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SocialDialog"));
    setWindowTitle(tr("Dialog"));
    resize(Width, Height);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // With no spacing or margins the surface fills the dialog, so the fixed rectangles below count
    // from the dialog's own top left corner.
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_widget = new DrawWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    grid->addWidget(m_widget, 0, 0);

    auto *title = textLabel(m_widget, "socTitleLabel", QRect(50, 30, 501, 51), tr("Do you like news and gifts?"), true,
                            colour(238, 221, 117));
    auto *text = textLabel(m_widget, "label_2", QRect(20, 90, 561, 41),
                           tr("Want to be the first to learn about new versions of programs for processing photos and "
                              "videos,\nwatch useful video lessons and participate in contests with valuable prizes?"),
                           false, colour(208, 206, 206));
    text->setWordWrap(true);
    auto *join = textLabel(m_widget, "label_5", QRect(20, 140, 561, 31), tr("Then join our groups right now!"), true,
                           colour(208, 206, 206));
    auto *group = textLabel(m_widget, "label_3", QRect(60, 280, 191, 31), tr("Our group Vkontakte"), false,
                            colour(255, 255, 255));
    auto *channel = textLabel(m_widget, "label_4", QRect(340, 280, 201, 31), tr("Our channel on YouTube"), false,
                              colour(255, 255, 255));
    m_vkButton = pageButton(m_widget, "socVkButton", QRect(78, 326, 156, 42), tr("Join"));
    m_ytButton = pageButton(m_widget, "socYtButton", QRect(365, 326, 156, 42), tr("Subscribe"));
    m_noButton = placed<ClickableLabel>(m_widget, "noButton", QRect(220, 437, 161, 31));
    m_noButton->setText(tr("Thanks, no"));
    m_noButton->setMinimumHeight(25);
    m_noButton->setAlignment(Qt::AlignCenter);
    m_noButton->setStyleSheet(colour(140, 145, 145));
    m_closeButton = placed<QPushButton>(m_widget, "socCloseButton", QRect(569, 12, 19, 19));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // The background draws the cross under it.
    m_closeButton->setStyleSheet(QStringLiteral("QPushButton{border: none; background: transparent;}"));
    // Must come after the buttons exist and are named: it matches on_socVkButton_clicked to the
    // child "socVkButton", and likewise for the others. Renaming a button or its slot alone breaks
    // the click without a compile error.
    QMetaObject::connectSlotsByName(this);

    setWindowFlags((windowFlags() | Qt::FramelessWindowHint) & ~Qt::WindowContextHelpButtonHint);
    // A failed load is only logged; the dialog still opens, but the close button then has no
    // visible cross.
    m_picture.load(QStringLiteral(":/styles/dark/resources/styles/dark/socBg.png"));
    if (m_picture.isNull())
        TLOG_ERROR << "Can't load socBg.png";
    m_widget->setImage(&m_picture, QPoint(0, 0), true);
    connect(m_noButton, &ClickableLabel::clicked, this, &QWidget::close);
    FormParts::setPixelSize(title, 20);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget *widget : {static_cast<QWidget *>(text), static_cast<QWidget *>(group),
                            static_cast<QWidget *>(channel), static_cast<QWidget *>(join),
                            static_cast<QWidget *>(m_vkButton), static_cast<QWidget *>(m_ytButton)})
        FormParts::setPixelSize(widget, 14);
    // Comes after the font sizes, since the height that wrapped text needs depends on them.
    FormParts::growToText(text, {join});
}

// The surface is a child, deleted by the base class after this class's members are gone, so the
// picture's address is withdrawn first.
SocialDialog::~SocialDialog() { m_widget->setImage(nullptr, QPoint(0, 0), false); }

// The path brings its own slash, so a site address ending in one would give two.
QString SocialDialog::groupUrl() { return AppPaths::siteAddress() + QStringLiteral("/add-vk.php"); }
QString SocialDialog::channelUrl() { return AppPaths::siteAddress() + QStringLiteral("/add-youtube.php"); }

void SocialDialog::on_socCloseButton_clicked() { close(); }
// Strict parsing yields an invalid URL for a malformed address instead of repairing it. The dialog
// stays open after the click.
void SocialDialog::on_socVkButton_clicked() { UrlOpener::open(QUrl(groupUrl(), QUrl::StrictMode)); }
void SocialDialog::on_socYtButton_clicked() { UrlOpener::open(QUrl(channelUrl(), QUrl::StrictMode)); }

void SocialDialog::mousePressEvent(QMouseEvent *event) { m_drag.press(event, this); }
void SocialDialog::mouseMoveEvent(QMouseEvent *event) { m_drag.move(event, this); }
void SocialDialog::mouseReleaseEvent(QMouseEvent *) { m_drag.release(); }
