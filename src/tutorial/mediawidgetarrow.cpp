/*
 * Shows a small hint beside an anchor widget, keeps it there, and records its dismissal in the
 * settings. showAt stores the anchor that reposition measures from, and an application-wide event
 * filter calls reposition again when events reach the anchor or the parent is resized. The same
 * filter turns a press outside the hint into innerHide, the path that "Ok" takes too. innerHide
 * writes the key whose presence wanted tests.
 */
#include "tutorial/mediawidgetarrow.h"

#include "gui/widgets/clickablelabel.h"
#include "online/formparts.h"
#include "platform/apppaths.h"
#include "tutorial/sitelinks.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QSettings>

using FormParts::placed;

MediaWidgetArrow::MediaWidgetArrow(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MediaWidgetArrow"));
    setAttribute(Qt::WA_StyledBackground);
    resize(340, 256);
    ui.media = placed<QLabel>(this, "media", QRect(30, 60, 267, 152));
    ui.label = placed<QLabel>(this, "label", QRect(30, 10, 271, 41));
    ui.label->setStyleSheet(QStringLiteral("color: #EAEAEA;"));
    ui.label->setText(tr("Make photo colorfull in 1 click"));
    ui.label_2 = placed<ClickableLabel>(this, "label_2", QRect(187, 220, 111, 21));
    ui.label_2->setStyleSheet(QStringLiteral("color: #C89566;"));
    ui.label_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.label_2->setText(tr("Ok"));
    ui.label_3 = placed<ClickableLabel>(this, "label_3", QRect(30, 220, 141, 21));
    ui.label_3->setStyleSheet(QStringLiteral("color: #C89566;"));
    ui.label_3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui.label_3->setText(tr("Videotutorial"));
    setWindowFlags(Qt::FramelessWindowHint);
    // The filter sits on the application because the presses to catch land on other widgets.
    qApp->installEventFilter(this);
    movie = new QMovie(demoPath(), QByteArray());
    ui.media->setMovie(movie);
    movie->start();
    FormParts::setPixelSize(ui.label, 15);
    FormParts::setPixelSize(ui.label_2, 14);
    FormParts::setPixelSize(ui.label_3, 14);
    connect(ui.label_3, &ClickableLabel::clicked, this, &MediaWidgetArrow::openVideo);
    connect(ui.label_2, &ClickableLabel::clicked, this, &MediaWidgetArrow::innerHide);
}

MediaWidgetArrow::~MediaWidgetArrow()
{
    // The movie has no parent, so it is deleted here, once the label, still alive at this point,
    // has let go of it.
    ui.media->setMovie(nullptr);
    delete movie;
}

QString MediaWidgetArrow::demoPath() { return QDir(AppPaths::dataRoot()).filePath(QStringLiteral("media/mediaColorize.gif")); }

QString MediaWidgetArrow::videoAddress()
{
    return SiteLinks::pageAddress(tr("restore-old-photos.php"), QStringLiteral("restore-old-photos.php"),
                                  SiteLinks::utmQuery(QStringLiteral("panels")), QStringLiteral("#video"));
}

bool MediaWidgetArrow::wanted() { return !QSettings().contains(QLatin1String(SettingsKey)); }

void MediaWidgetArrow::openVideo() { SiteLinks::open(videoAddress()); }

void MediaWidgetArrow::showAt(QWidget *widget)
{
    anchor = widget;
    reposition();
    show();
    raise();
}

void MediaWidgetArrow::reposition()
{
    QWidget *target = parentWidget();
    if (!anchor || !target)
        return;
    QWidget *anchorParent = anchor->parentWidget();
    // pos() is relative to the anchor's parent, so that parent does the mapping to global
    // coordinates.
    const QPoint m = anchorParent ? target->mapFromGlobal(anchorParent->mapToGlobal(anchor->pos())) : anchor->pos();
    // The hint ends 20 pixels left of the anchor, and the point 22 pixels below its top meets the
    // anchor's middle: with m at (600, 100), a width of 340 and an anchor 44 high it moves to
    // (240, 100).
    move(m.x() - width() - 20, m.y() + anchor->height() / 2 - 22);
}

void MediaWidgetArrow::innerHide()
{
    QSettings().setValue(QLatin1String(SettingsKey), true);
    hide();
}

bool MediaWidgetArrow::eventFilter(QObject *watched, QEvent *event)
{
    if (isVisible()) {
        if (event->type() == QEvent::Resize && (watched == parent() || watched == anchor))
            reposition();
        else if (anchor && watched == anchor)
            reposition();
        if (event->type() == QEvent::MouseButtonPress
            && !rect().contains(mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPos())))
            innerHide();
    }
    return QFrame::eventFilter(watched, event);
}
