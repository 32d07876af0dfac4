/*
 * Fetches a news feed and its picture, then decides whether the item deserves a window and lays
 * clickable areas over the picture. Control runs through start, finishedDat, finishedPng, fillNews
 * and createButtons; both replies come from one network manager, and m_strings carries the feed
 * lines from the first reply to the second. The dialog stays hidden until fillNews has passed its
 * checks, so an empty, inactive or outdated feed brings up nothing. The id of the last shown item
 * is kept in QSettings under VekNewsLastId, which the classic dialog reads and writes too.
 */
#include "online/newsdialog.h"

#include "core/logging.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/drawwidget.h"
#include "online/formparts.h"
#include "online/newsfeed.h"
#include "online/onlinefetch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Height of the check box and button row under the picture.
constexpr int RowHeight = 54;

// Answers an empty rect when there is no primary screen; setImage tests for that before it limits
// the dialog's size.
QRect availableArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

NewsDialog::NewsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NewsDialog"));
    resize(702, 342);
    setStyleSheet(QStringLiteral("QDialog {\nbackground-color: #FFFFFF;\n}"));
    setWindowTitle(tr("Vek Software news"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    // With no left or top margin the picture's widget starts at the dialog's own corner, so feed
    // rectangles used as dialog coordinates count from that same corner.
    layout->setContentsMargins(0, 0, 0, 5);
    m_imageWidget = new DrawWidget(this);
    m_imageWidget->setObjectName(QStringLiteral("imageWidget"));
    m_imageWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_imageWidget->setMinimumSize(0, 0);
    m_imageWidget->setStyleSheet(QStringLiteral("background: rgb(0, 0, 0)"));
    m_imageWidget->setBackgroundColor(Qt::black);
    layout->addWidget(m_imageWidget);
    auto *row = new QGridLayout;
    row->setObjectName(QStringLiteral("gridLayout"));
    row->setHorizontalSpacing(6);
    row->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    m_followCheckBox = new QCheckBox(this);
    m_followCheckBox->setObjectName(QStringLiteral("followCheckBox"));
    m_followCheckBox->setChecked(true);
    m_followCheckBox->setStyleSheet(QStringLiteral("color: #000000"));
    FormParts::setPixelSize(m_followCheckBox, 11);
    m_followCheckBox->setText(tr("Watch for new products and promotions "));
    row->addWidget(m_followCheckBox, 0, 1);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFixedSize(118, 44);
    FormParts::setPixelSize(m_closeButton, 14);
    m_closeButton->setText(tr("Close "));
    row->addWidget(m_closeButton, 0, 3);
    row->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 4);
    layout->addLayout(row);
    // Connects the close button and check box slots by object name, so it must come after both
    // widgets have their names. The link areas are made later and are connected by hand in
    // createButtons.
    QMetaObject::connectSlotsByName(this);

    // The factory answers null for a name it doesn't know; if none is known, the application's
    // style stays.
    for (const char *name : {"WindowsVista", "WindowsXP", "Windows"}) {
        if (QStyle *style = QStyleFactory::create(QLatin1String(name))) {
            // setStyle doesn't take ownership, so the dialog becomes the parent. It doesn't reach
            // child widgets either, hence the explicit list.
            style->setParent(this);
            for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_followCheckBox),
                                    static_cast<QWidget *>(m_closeButton)})
                widget->setStyle(style);
            break;
        }
    }
}

// The image has no QObject parent to free it; it is still null if no picture was set.
NewsDialog::~NewsDialog() { delete m_image; }

QString NewsDialog::findLine(const QStringList &lines, const QString &key) { return NewsFeed::findLine(lines, key); }
QString NewsDialog::getValue(const QString &line) { return NewsFeed::getValue(line); }
QString NewsDialog::makeLink(const QString &url, const QString &testName) { return NewsFeed::makeLink(url, testName); }
bool NewsDialog::isIgnored(const QString &line) { return NewsFeed::isIgnored(line); }
QRect NewsDialog::parseRect(const QString &value) { return NewsFeed::parseRect(value); }

void NewsDialog::start()
{
    qDebug() << OnlineFetch::Tag << "NewsDialog::start";
    // The manager emits finished for every request, so each handler is connected for one reply and
    // dropped when that reply arrives.
    m_datConnection = connect(&m_manager, &QNetworkAccessManager::finished, this, &NewsDialog::finishedDat);
    OnlineFetch::get(m_manager, NewsFeed::address("NewsDialog", "news2/news2.dat"), OnlineFetch::MaxFeedBytes);
}

void NewsDialog::finishedDat(QNetworkReply *replay)
{
    qDebug() << OnlineFetch::Tag << "NewsDialog::finishedDat";
    disconnect(m_datConnection);
    m_pngConnection = connect(&m_manager, &QNetworkAccessManager::finished, this, &NewsDialog::finishedPng);
    const QString answer = OnlineFetch::decodeUtf16(OnlineFetch::body(replay));
    qDebug() << OnlineFetch::Tag << "NewsDialog::finishedDat answer" << answer.left(OnlineFetch::MaxLoggedChars);
    // Without feed text no picture is requested and the dialog stays hidden.
    if (answer.isEmpty()) {
        qDebug() << OnlineFetch::Tag << "finishedDat answer.isNull() || answer.isEmpty()";
        return;
    }
    m_strings = NewsFeed::splitLines(answer);
    // splitLines answers an empty list for text without a line break, so that case ends here too.
    if (m_strings.isEmpty()) {
        qDebug() << OnlineFetch::Tag << "finishedDat strings.size() < 2";
        return;
    }
    // The clock picks the variant: with AB=1 in the feed, 10:07 gives B and 10:08 gives A.
    if (NewsFeed::value(m_strings, QStringLiteral("AB")) == QLatin1String("1")
        && OnlineFetch::now().time().minute() % 2 == 1)
        m_variantB = true;
    OnlineFetch::get(m_manager, m_variantB ? NewsFeed::address("NewsDialog", "news2/news2_b.png")
                                           : NewsFeed::address("NewsDialog", "news2/news2_a.png"));
}

void NewsDialog::finishedPng(QNetworkReply *replay)
{
    qDebug() << "NewsDialog::finishedPng";
    disconnect(m_pngConnection);
    const QImage picture = OnlineFetch::decodePng(OnlineFetch::body(replay));
    // A picture that can't be decoded doesn't stop the item, which may then appear without one.
    if (!picture.isNull())
        setImage(picture);
    const QRect area = availableArea();
    // Centring needs the final size, so it follows setImage. For a 1920x1040 area at 0,0 and a
    // 702x342 dialog it gives 959 - 351 = 608 and 519 - 171 = 348.
    move(qMax(0, area.center().x() - width() / 2), qMax(0, area.center().y() - height() / 2));
    fillNews(m_strings);
}

// Keeps its own copy and fixes the dialog to the picture plus the row: 700x300 gives 700x354. On a
// 1366x728 area, a 1600x900 picture gives the widget a minimum of 1366x674 and the dialog
// 1366x728.
void NewsDialog::setImage(const QImage &picture)
{
    delete m_image;
    m_image = new QImage(picture);
    m_imageWidget->setMinimumSize(picture.size().boundedTo(availableArea().size() - QSize(0, RowHeight)));
    m_imageWidget->setImage(m_image, QPoint(0, 0), true);
    // A picture larger than the screen is cut at the screen's size.
    QSize size(picture.width(), picture.height() + RowHeight);
    if (!availableArea().isEmpty())
        size = size.boundedTo(availableArea().size());
    setFixedSize(size);
}

// A failed check returns before the id is stored, so the same item is judged afresh next time.
void NewsDialog::fillNews(QStringList &strings)
{
    qDebug() << OnlineFetch::Tag << "NewsDialog::fillNews";
    const NewsFeed::Keys keys(strings);
    if (NewsFeed::value(keys, QStringLiteral("Active")) != QLatin1String("1"))
        return;
    QSettings settings;
    const int lastShowId = settings.value(QStringLiteral("VekNewsLastId"), 0).toInt();
    const int id = NewsFeed::intValue(keys, QStringLiteral("NewsID"));
    qDebug() << OnlineFetch::Tag << "NewsDialog::fillNews id" << id << "lastShowId" << lastShowId;
    // Ids must grow: with 41 stored, 42 is shown and 41 is not. An unusable NewsID reads as 0,
    // which doesn't pass the default of 0.
    if (!(lastShowId < id))
        return;
    const QString title = NewsFeed::value(keys, QStringLiteral("Title"));
    if (title.isEmpty())
        return;
    setWindowTitle(title);
    // Must precede show, because a child added to a visible dialog stays hidden until it is shown
    // itself. It also sets m_buttonsCount, tested next.
    createButtons(strings);
    if (m_buttonsCount > 0) {
        // isIgnored takes the whole line, not its value, so the line is looked up here.
        const QString line = keys.findLine(QStringLiteral("IgnoreApp1"));
        qDebug() << OnlineFetch::Tag << "IgnoreApp1" << line;
        if (!line.isEmpty() && isIgnored(line))
            return;
    }
    // Stored once the item is cleared for display, so it counts as seen whether or not a link is
    // followed.
    settings.setValue(QStringLiteral("VekNewsLastId"), id);
    if (!isVisible())
        show();
}

void NewsDialog::createButtons(QStringList &strings)
{
    const NewsFeed::Keys keys(strings);
    // Variant B needs AB=1 in the lines given here; otherwise the A keys are read.
    if (m_variantB && NewsFeed::value(keys, QStringLiteral("AB")) != QLatin1String("1"))
        m_variantB = false;
    const QString letter = m_variantB ? QStringLiteral("B") : QStringLiteral("A");
    m_testName = NewsFeed::value(keys, QStringLiteral("TestName") + letter);
    // No more areas than lines that could describe them.
    m_buttonsCount = qBound(0, NewsFeed::intValue(keys, QStringLiteral("ButtonsCount") + letter),
                            qMin(NewsFeed::MaxAreas, int(strings.size())));
    for (int i = 1; i <= m_buttonsCount; ++i) {
        // Keys match as line starts, and the suffix keeps them apart: ButtonA1_URL can't match a
        // ButtonA10_URL line.
        const QString prefix = QStringLiteral("Button") + letter + QString::number(i);
        const QString url = NewsFeed::value(keys, prefix + QStringLiteral("_URL"));
        // A malformed rect becomes an empty one, which leaves an area of no size.
        const QRect rect = parseRect(NewsFeed::value(keys, prefix + QStringLiteral("_Rect")));
        auto *button = new QPushButton(this);
        button->setStyleSheet(QStringLiteral("QPushButton {border-image: url(:/resources/styles/dark/opacity.png);"
                                             "background-color: rgba(0, 0, 0, 0);}"));
        button->setGeometry(rect);
        button->setCursor(Qt::PointingHandCursor);
        // The url is captured by value, as the local string is gone by the time of a click;
        // openLink reads m_testName at that time.
        connect(button, &QPushButton::clicked, button, [this, url] { openLink(url); });
        m_areas << button;
    }
}

void NewsDialog::openLink(const QString &url)
{
    UrlOpener::open(QUrl(makeLink(url, m_testName)));
    reject();
}

void NewsDialog::on_closeButton_clicked() { reject(); }

// setChecked doesn't emit clicked, so the tick set in the constructor isn't written to the
// settings.
void NewsDialog::on_followCheckBox_clicked(bool checked) { QSettings().setValue(QStringLiteral("VekNewsCheck"), checked); }
