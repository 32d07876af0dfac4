/*
 * Shows a news item as a title, a picture and plain text, with a button that leads to the article.
 * Control runs from start to finishedPng and finishedDat, which hands the lines to fillNews; that
 * fills the widgets, sizes the form and calls show if no check stops it. The picture is requested
 * first, so it is in place before the text can bring up the dialog, and its failure doesn't stop
 * the text request. The id stored under VekNewsLastId is shared with NewsDialog and later tells
 * the button which article to open.
 */
#include "online/newsdialogclassic.h"

#include "core/logging.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/drawwidget.h"
#include "online/formparts.h"
#include "online/newsfeed.h"
#include "online/onlinefetch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>

namespace {
// Limits of the picture column; setImage scales into them.
constexpr int PictureWidth = 183;
constexpr int PictureMaxHeight = 194;
// Upper bound for what the feed may add to the form's width or height.
constexpr int MaxFormAdd = 1000;

// The layout that receives the spacer takes ownership of it.
QSpacerItem *gap(int w, int h, QSizePolicy::Policy horizontal = QSizePolicy::Fixed)
{
    return new QSpacerItem(w, h, horizontal, QSizePolicy::Minimum);
}

// base + the key's value within 0..MaxFormAdd, or base - 1 when the key gives no number.
int formSize(const NewsFeed::Keys &keys, const char *key, int base)
{
    // With base 640, a value of 20 gives 660, -5 gives 640 and 5000 gives 1640, while a missing or
    // non-numeric one gives 639.
    bool number = false;
    const int add = NewsFeed::intValue(keys, QLatin1String(key), &number);
    return number ? base + qBound(0, add, MaxFormAdd) : base - 1;
}
} // namespace

NewsDialogClassic::NewsDialogClassic(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    FormParts::setPixelSize(m_titleLabel, 21);
    FormParts::setPixelSize(m_textLabel, 14);
    FormParts::setPixelSize(m_infoButton, 14);
    FormParts::setPixelSize(m_closeButton, 14);
    FormParts::setPixelSize(m_followCheckBox, 11);
    for (const char *name : {"WindowsVista", "WindowsXP", "Windows"}) {
        if (QStyle *style = QStyleFactory::create(QLatin1String(name))) {
            // Widgets don't own the style set on them, so the dialog is made its parent and frees
            // it.
            style->setParent(this);
            for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_followCheckBox),
                                    static_cast<QWidget *>(m_infoButton), static_cast<QWidget *>(m_closeButton),
                                    static_cast<QWidget *>(m_textLabel), static_cast<QWidget *>(m_titleLabel)})
                widget->setStyle(style);
            break;
        }
    }
    // Replaces the whole sheet buildForm gave the label, so this grey is the colour in effect. The
    // selector uses the label's object name; if one changes, the other must follow.
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel#newsTitleLabel {color: rgb(75, 75, 75);}"));
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
}

// The scaled copy is a plain heap object that no Qt parent frees.
NewsDialogClassic::~NewsDialogClassic() { delete m_image; }

// Lays the form out in five columns: gap, picture, gap, text, gap. Row 0 holds the title band, row
// 1 a gap, rows 2 and 3 the body and row 4 the check box with the buttons.
void NewsDialogClassic::buildForm()
{
    setObjectName(QStringLiteral("NewsDialogClassic"));
    resize(702, 342);
    setStyleSheet(QStringLiteral("QDialog {\nbackground-color: #FFFFFF;\n}"));
    setWindowTitle(tr("Vek Software news"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 12);

    m_titleBand = new QWidget(this);
    m_titleBand->setObjectName(QStringLiteral("newsTitleBg"));
    m_titleBand->setFixedHeight(78);
    m_titleBand->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *band = new QGridLayout(m_titleBand);
    band->setObjectName(QStringLiteral("gridLayout_3"));
    band->addItem(gap(13, 20), 0, 0);
    m_titleLabel = new QLabel(m_titleBand);
    m_titleLabel->setObjectName(QStringLiteral("newsTitleLabel"));
    // The title comes from the feed, so it is shown as typed and not read as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet(QStringLiteral(
        "QLabel {\nbackground: transparent;\nbackground-color: transparent;\nbackground: none;\ncolor: #212121;\n}"));
    band->addWidget(m_titleLabel, 0, 1);
    grid->addWidget(m_titleBand, 0, 0, 1, 5);
    grid->addItem(new QSpacerItem(98, 12, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0, 1, 5);

    grid->addItem(gap(12, 20), 2, 0, 2, 1);
    m_imageWidget = new DrawWidget(this);
    m_imageWidget->setObjectName(QStringLiteral("imageWidget"));
    m_imageWidget->setMinimumSize(PictureWidth, 50);
    // setImage reads this maximum width back as the width to scale to.
    m_imageWidget->setMaximumSize(PictureWidth, PictureMaxHeight);
    grid->addWidget(m_imageWidget, 2, 1, 2, 1);
    grid->addItem(gap(13, 15), 2, 2, 2, 1);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_textLabel->setMinimumSize(10, 10);
    m_textLabel->setStyleSheet(QStringLiteral("color: #000000"));
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textLabel->setWordWrap(true);
    // The item's text comes from the network.
    m_textLabel->setTextFormat(Qt::PlainText);
    grid->addWidget(m_textLabel, 2, 3, 2, 1);
    grid->addItem(gap(14, 20), 2, 4, 2, 1);

    auto *row = new QGridLayout;
    row->setObjectName(QStringLiteral("gridLayout"));
    row->setHorizontalSpacing(6);
    row->addItem(gap(12, 20), 0, 0);
    m_followCheckBox = new QCheckBox(this);
    m_followCheckBox->setObjectName(QStringLiteral("followCheckBox"));
    m_followCheckBox->setChecked(true);
    m_followCheckBox->setStyleSheet(QStringLiteral("color: #000000"));
    m_followCheckBox->setText(tr("Watch for new products and promotions"));
    row->addWidget(m_followCheckBox, 0, 1);
    row->addItem(gap(40, 20, QSizePolicy::Expanding), 0, 2);
    m_infoButton = new AlterColorButton(this);
    m_infoButton->setObjectName(QStringLiteral("infoButton"));
    // The height is fixed while the width may grow, since fillNews puts the feed's caption here.
    m_infoButton->setMinimumSize(170, 44);
    m_infoButton->setMaximumSize(99999, 44);
    FormParts::setBold(m_infoButton);
    m_infoButton->setIcon(QIcon(QStringLiteral(":/resources/icons/309-web_upload.png")));
    m_infoButton->setIconSize(QSize(24, 24));
    m_infoButton->setText(tr("Read more..."));
    row->addWidget(m_infoButton, 0, 3);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFixedSize(118, 44);
    m_closeButton->setText(tr("Close"));
    row->addWidget(m_closeButton, 0, 4);
    row->addItem(gap(12, 20), 0, 5);
    grid->addLayout(row, 4, 0, 1, 5);

    setTabOrder(m_infoButton, m_closeButton);
    setTabOrder(m_closeButton, m_followCheckBox);
    // Links the three clicked slots by object name, so the names must be set by now and must match
    // the slot names.
    QMetaObject::connectSlotsByName(this);
}

QString NewsDialogClassic::findLine(const QStringList &lines, const QString &key)
{
    return NewsFeed::findLine(lines, key);
}

QString NewsDialogClassic::getValue(const QString &line) { return NewsFeed::getValue(line); }

void NewsDialogClassic::start()
{
    qDebug() << OnlineFetch::Tag << "NewsDialogClassic::start";
    // Both requests share the manager's finished signal, so this connection lasts until the
    // picture's reply and is then swapped for the one to finishedDat.
    m_pngConnection = connect(&m_manager, &QNetworkAccessManager::finished, this, &NewsDialogClassic::finishedPng);
    OnlineFetch::get(m_manager, NewsFeed::address("NewsDialogClassic", "news/news.png"));
}

void NewsDialogClassic::finishedPng(QNetworkReply *replay)
{
    qDebug() << OnlineFetch::Tag << "NewsDialogClassic::finishedPng";
    disconnect(m_pngConnection);
    m_datConnection = connect(&m_manager, &QNetworkAccessManager::finished, this, &NewsDialogClassic::finishedDat);
    const QImage picture = OnlineFetch::decodePng(OnlineFetch::body(replay));
    // Without a usable picture the widget keeps its first minimum size and the sequence goes on.
    if (!picture.isNull())
        setImage(picture);
    OnlineFetch::get(m_manager, NewsFeed::address("NewsDialogClassic", "news/news.dat"), OnlineFetch::MaxFeedBytes);
}

// Fits the picture into 183x194 with its proportions kept, enlarging small ones too: 366x200
// becomes 183x100, 400x800 becomes 97x194 and 50x50 becomes 183x183.
void NewsDialogClassic::setImage(const QImage &picture)
{
    delete m_image;
    m_image = new QImage(picture.scaled(QSize(m_imageWidget->maximumWidth(), PictureMaxHeight), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
    // The scaled size is within the widget's maximum, so this minimum can't exceed it.
    m_imageWidget->setMinimumSize(m_image->size());
    m_imageWidget->setImage(m_image, QPoint(0, 0), true);
}

void NewsDialogClassic::finishedDat(QNetworkReply *replay)
{
    qDebug() << OnlineFetch::Tag << "NewsDialogClassic::finishedDat";
    disconnect(m_datConnection);
    const QString answer = OnlineFetch::decodeUtf16(OnlineFetch::body(replay));
    qDebug() << OnlineFetch::Tag << "NewsDialogClassic::finishedDat answer" << answer.left(OnlineFetch::MaxLoggedChars);
    if (answer.isEmpty()) {
        qDebug() << OnlineFetch::Tag << "finishedDat answer.isNull() || answer.isEmpty()";
        return;
    }
    const QStringList lines = NewsFeed::splitLines(answer);
    // An empty list stands for text that had no line break.
    if (lines.isEmpty()) {
        qDebug() << OnlineFetch::Tag << "finishedDat strings.size() < 2";
        return;
    }
    fillNews(lines);
}

// Checks and filling take turns, so a later check may stop with some widgets already changed; show
// isn't called then and the id isn't stored.
void NewsDialogClassic::fillNews(const QStringList &lines)
{
    qDebug() << OnlineFetch::Tag << "NewsDialogClassic::fillNews";
    const NewsFeed::Keys keys(lines);
    if (NewsFeed::value(keys, QStringLiteral("Active")) != QLatin1String("1"))
        return;
    QSettings settings;
    const int lastShowId = settings.value(QStringLiteral("VekNewsLastId"), 0).toInt();
    const int id = NewsFeed::intValue(keys, QStringLiteral("NewsID"));
    qDebug() << OnlineFetch::Tag << "NewsDialogClassic::fillNews id" << id << "lastShowId" << lastShowId;
    // Strictly greater, so an item shown once isn't repeated on the next run.
    if (!(lastShowId < id))
        return;
    const QString title = NewsFeed::value(keys, QStringLiteral("Title"));
    if (title.isEmpty())
        return;
    // The feed may double the ampersand; a label without a buddy would draw both, so they are
    // folded into one.
    m_titleLabel->setText(QString(title).replace(QLatin1String("&&"), QLatin1String("&")));
    const QString caption = NewsFeed::value(keys, QStringLiteral("ButtonCaption"));
    if (caption.isEmpty())
        return;
    m_infoButton->setText(caption);
    // adjustSize brings the button to the size its caption asks for, and 64 pixels more become the
    // minimum width. As the button is at least 170 wide, that minimum is 234 or more.
    m_infoButton->adjustSize();
    m_infoButton->setMinimumWidth(m_infoButton->width() + 64);

    // Without the FormAdd keys the form becomes 639x392, narrower than the 702 of buildForm. With
    // FormAddW=60 and FormAddH=7 it is 700x400.
    const int width = formSize(keys, "FormAddW", 640);
    int height = formSize(keys, "FormAddH", 393);
    // A form that is already taller keeps its height, subject to the screen limit below.
    if (this->height() > height)
        height = this->height();
    QSize size(width, height);
    // Applied last, since the feed can ask for up to 1640x1393.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    // Equal minimum and maximum sizes keep the user from resizing the form.
    setMinimumSize(size);
    setMaximumSize(size);

    m_textLabel->setText(NewsFeed::bodyText(lines));
    // Tested before the id is stored, so a suppressed item doesn't count as seen.
    if (NewsFeed::classicSuppressed(keys))
        return;
    settings.setValue(QStringLiteral("VekNewsLastId"), id);
    if (!isVisible())
        show();
}

void NewsDialogClassic::on_infoButton_clicked()
{
    // The id stored by the last item shown selects the article; -1 means that nothing was stored.
    // The dialog stays open, unlike NewsDialog after a link.
    const int id = QSettings().value(QStringLiteral("VekNewsLastId"), -1).toInt();
    if (id != -1)
        UrlOpener::open(QUrl(NewsFeed::articleLink(id)));
}

void NewsDialogClassic::on_closeButton_clicked() { reject(); }

// Runs on a user's click and not on setChecked, so the tick from buildForm isn't saved.
void NewsDialogClassic::on_followCheckBox_clicked(bool checked)
{
    QSettings().setValue(QStringLiteral("VekNewsCheck"), checked);
}
