/*
 * Checks the site's notice for a newer version and, if there is one, presents it as a downloaded
 * picture with invisible buttons over it. One network manager serves two requests in turn:
 * finished() reads the notice, stores the check in the settings, places the buttons and asks for
 * the picture, and finishedPng() then sizes, centres and shows the window. Failure to get a notice
 * and an up-to-date version give a sentence instead, while a malformed notice or picture ends the
 * check without a word. A notice may carry two variants, and the choice between them is remembered
 * per version.
 */
#include "online/updatewidget2.h"

#include "core/logging.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/drawwidget.h"
#include "online/onlinefetch.h"
#include "services/appservices.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include <cmath>

namespace {
// versionText() joins these two as "6.0", the version that both update dialogs compare with the
// site's.
constexpr int MajorVersion = 6;
constexpr int MinorVersion = 0;
constexpr int MessageWidth = 570;
constexpr int MessageHeight = 258;
// Click areas one notice may place.
constexpr int MaxAreas = 64;

// Invisible but clickable.
void makeArea(QPushButton *button)
{
    // Zero opacity hides the painting only; a button hidden with hide() would get no clicks.
    auto *effect = new QGraphicsOpacityEffect(button);
    effect->setOpacity(0);
    button->setGraphicsEffect(effect);
    button->setAutoFillBackground(true);
    button->setCursor(Qt::PointingHandCursor);
}

// "(x1,y1,x2,y2)" with the far corner just outside; a null rectangle when the text does not have that form.
QRect buttonRect(const QString &field)
{
    // For "(10,20,110,60)" the pieces give the corners 10,20 and 109,59, a rectangle of 100 by 40.
    // A piece that is no number reads as 0. Equal corners such as "(5,5,5,5)" also give a null
    // rectangle, which the caller skips.
    const QStringList pieces = field.split(QLatin1Char(','));
    if (pieces.size() < 4)
        return QRect();
    const int open = pieces.at(0).indexOf(QLatin1Char('('));
    const int close = pieces.at(3).indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0)
        return QRect();
    const int x1 = pieces.at(0).mid(open + 1).toInt();
    const int y1 = pieces.at(1).toInt();
    const int x2 = pieces.at(2).toInt();
    const int y2 = pieces.at(3).left(close).toInt();
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}
} // namespace

UpdateWidget2::UpdateWidget2(QRect screenRect, QWidget *parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("UpdateWidget2"));
    resize(16, 16);

    m_downloadButton = new QPushButton(this);
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    m_downloadButton->setGeometry(170, 170, 80, 21);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setGeometry(260, 170, 80, 21);
    m_imageWidget = new DrawWidget(this);
    m_imageWidget->setObjectName(QStringLiteral("imageWidget"));
    m_imageWidget->setGeometry(-1, -1, 621, 511);
    m_imageWidget->setMinimumSize(0, 0);
    m_imageWidget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_exitButton = new QPushButton(this);
    m_exitButton->setObjectName(QStringLiteral("exitButton_upd2"));
    m_exitButton->setGeometry(538, 20, 12, 12);
    m_exitButton->setFixedSize(12, 12);
    m_exitButton->setIconSize(QSize(12, 12));
    m_exitButton->setCursor(Qt::PointingHandCursor);
    // Stacking order: the picture goes up first, then the buttons above it, or it would cover
    // them.
    m_imageWidget->raise();
    m_downloadButton->raise();
    m_closeButton->raise();
    m_exitButton->raise();

    setWindowTitle(tr("Update"));
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The connection is kept so that finished() can cut it once the notice has arrived.
    m_noticeConnection = connect(&m_network, &QNetworkAccessManager::finished, this, &UpdateWidget2::finished);

    m_noticeAddress = AppServices::sitePage("UpdateWidget2", QStringLiteral("updates2.txt"));
    m_pictureAddressA = AppServices::sitePage("UpdateWidget2", QStringLiteral("updates-full-1.png"));
    m_pictureAddressB = AppServices::sitePage("UpdateWidget2", QStringLiteral("updates-full-1-ab.png"));
    m_downloadPage = AppServices::sitePage("UpdateWidget2", QStringLiteral("download-full.php"));

    // Both buttons stay hidden until the notice gives them a place.
    for (QPushButton *button : {m_downloadButton, m_closeButton}) {
        makeArea(button);
        button->hide();
    }
    m_exitButton->hide();

    m_screenRect = screenRect;
    // A caller without a screen in mind can pass a null rectangle; the primary screen's free area
    // then takes its place.
    if (m_screenRect.isNull() && QGuiApplication::primaryScreen())
        m_screenRect = QGuiApplication::primaryScreen()->availableGeometry();
}

// The picture is a heap copy with no Qt parent, unlike the child widgets.
UpdateWidget2::~UpdateWidget2() { delete m_picture; }

QString UpdateWidget2::versionText()
{
    return QString::number(MajorVersion) + QLatin1Char('.') + QString::number(MinorVersion);
}

// Empty until showMessage has created the label.
QString UpdateWidget2::messageText() const { return m_messageLabel ? m_messageLabel->text() : QString(); }

// Good for one check per dialog: after the first reply the manager's signal leads to finishedPng,
// which would not read a second notice.
void UpdateWidget2::start()
{
    qDebug() << OnlineFetch::Tag << "UpdateWidget2::start";
    OnlineFetch::get(m_network, m_noticeAddress, OnlineFetch::MaxFeedBytes);
}

void UpdateWidget2::endSilently()
{
    // Also makes finishedPng ignore a picture that is still on its way.
    m_offerPending = false;
    if (isVisible())
        reject();
}

void UpdateWidget2::finished(QNetworkReply *replay)
{
    qDebug() << OnlineFetch::Tag << "UpdateWidget2::finished";
    // Both requests report through the same signal, so the handler is swapped here; otherwise the
    // picture's bytes would be parsed as a notice.
    disconnect(m_noticeConnection);
    m_pictureConnection = connect(&m_network, &QNetworkAccessManager::finished, this, &UpdateWidget2::finishedPng);
    QSettings settings;
    // Written before the reply is examined, so a failed check counts as well.
    settings.setValue(QStringLiteral("CheckUpdate"), OnlineFetch::now());

    QString answer = OnlineFetch::decodeUtf16(OnlineFetch::body(replay));
    if (answer.isEmpty()) {
        qDebug() << OnlineFetch::Tag << "finished answer.isNull() || answer.isEmpty()";
        showMessage(tr("Failed to check for updates."));
        return;
    }
    QStringList lines = answer.split(QLatin1Char('\n'));
    // Carriage returns have to go because the markers below are compared with whole lines:
    // "AB-Test\r" would not match "AB-Test".
    if (lines.size() > 2)
        lines = answer.remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    else
        lines = answer.split(QLatin1Char('\r'));
    if (lines.size() <= 2) {
        qDebug() << OnlineFetch::Tag << "finished strings.size() <= 2";
        endSilently();
        return;
    }

    const QString siteVersion = lines.at(0).trimmed();
    const QString abMarker = QStringLiteral("AB-Test");
    // The variant is chosen, and stored, only if the notice has the marker line.
    const bool variantB = lines.contains(abMarker) && isVariantB(siteVersion);
    if (variantB) {
        // Drops everything from index 2 through the last marker, so that variant B's button count
        // moves to index 2. With "1", an area, "AB-Test", "2" at indexes 2 to 5, three lines go
        // and "2" is left at index 2, where variant A has its own count.
        while (lines.indexOf(abMarker, 2) >= 2)
            lines.removeAt(2);
    }

    if (siteVersion == versionText()) {
        qDebug() << OnlineFetch::Tag << "finished siteVersionStr == version";
        showMessage(tr("You are using the latest version."));
        return;
    }
    bool number = false;
    const double site = siteVersion.toDouble(&number);
    // "nan" and "inf" read as numbers but compare as no version does.
    if (!number || !std::isfinite(site)) {
        endSilently();
        return;
    }
    if (versionText().toDouble() >= site) {
        qDebug() << OnlineFetch::Tag << "finished appVersion >= siteVersion";
        showMessage(tr("You are using the latest version."));
        return;
    }
    qDebug() << OnlineFetch::Tag << "finished changelog";

    // Counts the checks that found this same newer version, starting again when the site's version
    // changes and stopping at 6. It is saved before the picture is requested, so a check whose
    // picture fails is counted too.
    int count = settings.value(QStringLiteral("CheckUpdatesCount"), 0).toInt();
    if (settings.contains(QStringLiteral("LastVerCheckUpdates"))
        && settings.value(QStringLiteral("LastVerCheckUpdates")).toDouble() != site)
        count = 0;
    settings.setValue(QStringLiteral("LastVerCheckUpdates"), site);
    settings.setValue(QStringLiteral("CheckUpdatesCount"), qMin(count + 1, 6));

    // The offer appears once its picture has arrived; until then nothing blocks the editor.
    if (lines.contains(QStringLiteral("AB-UTM"))) {
        const QString line = lineContaining(lines, variantB ? QStringLiteral("UTM2-B") : QStringLiteral("UTM2-A"));
        // A line "UTM2-A=source=app" splits into three parts and yields "source=app". With fewer
        // parts, or no such line at all, the offer is dropped.
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() < 3) {
            endSilently();
            return;
        }
        m_campaignQuery = parts.at(1) + QLatin1Char('=') + parts.at(2);
    }
    placeButtons(lines, 2);
    // Set before the request, since finishedPng shows nothing without it.
    m_offerPending = true;
    OnlineFetch::get(m_network, variantB ? m_pictureAddressB : m_pictureAddressA);
}

void UpdateWidget2::finishedPng(QNetworkReply *replay)
{
    const QImage image = OnlineFetch::decodePng(OnlineFetch::body(replay));
    if (!m_offerPending)
        return;
    if (image.isNull()) {
        endSilently();
        return;
    }
    m_offerPending = false;
    setPicture(image);
    // Centring uses the window's size, which setPicture has just set.
    move(centeredPos());
    if (!isVisible())
        show();
}

bool UpdateWidget2::isVariantB(const QString &version)
{
    QSettings settings;
    const QString key = QStringLiteral("VekCheckUpdatesAB-") + version;
    if (settings.contains(key))
        return settings.value(key).toBool();
    // The first check for a version decides by the minute of the clock: 14:07 is odd and gives B,
    // 14:08 gives A. Later checks read the stored choice, so the user keeps seeing the same
    // variant.
    const bool variantB = OnlineFetch::now().time().minute() % 2 == 1;
    settings.setValue(key, variantB);
    return variantB;
}

QString UpdateWidget2::lineContaining(const QStringList &lines, const QString &text)
{
    // The first line containing the text wins; without a match the null string leaves the caller
    // with too few parts.
    for (const QString &line : lines)
        if (line.contains(text))
            return line;
    return QString();
}

void UpdateWidget2::placeButtons(const QStringList &lines, int first)
{
    if (first >= lines.size())
        return;
    const int count = qBound(0, lines.at(first).trimmed().toInt(), qMin(MaxAreas, lines.size() - first - 1));
    for (int i = first + 1; i <= first + count; ++i) {
        // The fields are name, rectangle, one that is not read here, and address. A line that is
        // skipped still uses up one of the count.
        const QStringList fields = lines.at(i).split(QStringLiteral("|||"));
        if (fields.size() < 4)
            continue;
        const QRect rect = buttonRect(fields.at(1));
        if (rect.isNull())
            continue;
        const QString &name = fields.at(0);
        if (name == QLatin1String("ButtonDownload") || name == QLatin1String("ButtonClose")) {
            // These names reuse the two existing buttons, so a repeated name just moves the
            // button, whereas each ButtonURL line adds an area of its own.
            QPushButton *button = name == QLatin1String("ButtonDownload") ? m_downloadButton : m_closeButton;
            button->setGeometry(rect);
            button->show();
        } else if (name == QLatin1String("ButtonURL")) {
            QString address = fields.at(3);
            address.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t'));
            // Created after the picture widget was raised, so it lies above it and receives the
            // clicks.
            auto *area = new QPushButton(this);
            area->setGeometry(rect);
            makeArea(area);
            connect(area, &QPushButton::clicked, this,
                    [address] { UrlOpener::open(QUrl(address, QUrl::TolerantMode)); });
            area->show();
            m_linkAreas << area;
        }
    }
}

void UpdateWidget2::setPicture(const QImage &image)
{
    delete m_picture;
    m_picture = new QImage(image);
    m_imageWidget->setMinimumSize(image.size());
    m_imageWidget->setImage(m_picture, QPoint(0, 0), true);
    // A picture larger than the screen is cut at the screen's size.
    QScreen *screen = QGuiApplication::screenAt(m_screenRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A picture of 800 by 2000 on a screen with 1920 by 1040 free gives a window of 800 by 1040.
    // Without any screen the picture's own size is used.
    setFixedSize(screen ? image.size().boundedTo(screen->availableGeometry().size()) : image.size());
}

void UpdateWidget2::showMessage(const QString &text)
{
    // The position passed here still rests on the old size; the move below centres the window
    // again with the new one.
    setGeometry(QRect(centeredPos(), QSize(MessageWidth, MessageHeight)));
    move(centeredPos());
    m_messageLabel = new QLabel(text, this);
    m_messageLabel->setTextFormat(Qt::PlainText);
    QFont font = m_messageLabel->font();
    font.setPixelSize(16);
    m_messageLabel->setFont(font);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    // A widget takes only one layout, so this method suits a single call; each path through
    // finished() makes at most one.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_messageLabel);
    // A dialog already on screen shows the sentence at once.
    layout->activate();
    m_messageLabel->show();
    m_exitButton->show();
    // The label was created later and fills the dialog, so the button has to be raised above it to
    // stay clickable.
    m_exitButton->raise();
}

QPoint UpdateWidget2::centeredPos() const
{
    const QPoint centre = m_screenRect.center();
    // For a centre of 960,520 and a window of 570 by 258 this gives 675,391. A window larger than
    // the screen starts at 0, which keeps its top left corner in reach.
    return QPoint(qMax(0, centre.x() - width() / 2), qMax(0, centre.y() - height() / 2));
}

void UpdateWidget2::on_downloadButton_clicked()
{
    if (!m_campaignQuery.isEmpty())
        m_downloadPage += (m_downloadPage.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + m_campaignQuery;
    UrlOpener::open(QUrl(m_downloadPage, QUrl::TolerantMode));
}

void UpdateWidget2::on_closeButton_clicked() { reject(); }

// The slot's name follows the object name exitButton_upd2, by which the constructor connects it.
void UpdateWidget2::on_exitButton_upd2_clicked() { reject(); }
