/*
 * Asks the site for its version notice and shows the outcome on one of three stacked pages. The
 * constructor builds the form and connects the network manager, start() sends the request, and
 * finished() handles the reply. That handler first selects the failure text and then replaces it
 * as the notice passes each test, so a return on the way leaves a valid page. Only a version above
 * the running one leads to the new-version page, whose changelog comes from the same notice. The
 * version compared against is the one held by UpdateWidget2.
 */
#include "online/updatewidget.h"

#include "core/logging.h"
#include "engine/engine.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/drawwidget.h"
#include "online/onlinefetch.h"
#include "online/updatewidget2.h"
#include "services/appservices.h"

#include <QGridLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QUrl>

#include <cmath>

namespace {
constexpr int Width = 570;
constexpr int Height = 258;
// An index into the notice's lines, counted from 0. The changelog starts at index 2, so at most
// five lines, 2 to 6, are shown.
constexpr int LastChangelogLine = 6;

QPushButton *pageButton(QWidget *parent, const char *name, int minimumWidth)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Equal minimum and maximum heights pin the button at 37 pixels, while its width may grow for
    // a longer caption.
    button->setMinimumSize(minimumWidth, 37);
    button->setMaximumHeight(37);
    return button;
}

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Plain text keeps characters such as < in the site's version string from being read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

DrawWidget *globeWidget(QWidget *parent, const char *name)
{
    auto *widget = new DrawWidget(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setFixedSize(36, 36);
    return widget;
}

// A page of a globe, a sentence and one button at the lower right.
QWidget *messagePage(const char *name, const char *grid, DrawWidget *&globe, const char *globeName, QLabel *&label,
                     const char *labelName, const char *buttonGrid, QPushButton *&button, const char *buttonName)
{
    // The page starts without a parent and passes to the stacked widget when buildForm adds it.
    // The globe, label and button go back through the reference parameters, so the dialog's
    // members point at them.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto *layout = new QGridLayout(page);
    layout->setObjectName(QLatin1String(grid));
    layout->setHorizontalSpacing(20);
    layout->setContentsMargins(50, 60, 9, 9);
    globe = globeWidget(page, globeName);
    label = namedLabel(page, labelName);
    layout->addWidget(globe, 0, 0);
    layout->addWidget(label, 0, 1);
    // This spacer takes the spare height and the one in the button row the spare width, which
    // pushes the button to the corner.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 1);
    auto *row = new QGridLayout;
    row->setObjectName(QLatin1String(buttonGrid));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    button = pageButton(page, buttonName, 120);
    row->addWidget(button, 0, 1);
    layout->addLayout(row, 2, 0, 1, 2);
    return page;
}
} // namespace

UpdateWidget::UpdateWidget(QWidget *parent)
    : QDialog(parent)
{
    // Comes first because the rest of the constructor works on widgets created here.
    buildForm();
    // buildForm leaves the new-version page selected, so the starting page is chosen after it.
    m_stack->setCurrentIndex(CheckingPage);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(&m_network, &QNetworkAccessManager::finished, this, &UpdateWidget::finished);

    m_noticeAddress = AppServices::sitePage("UpdateWidget", QStringLiteral("updates.txt"));
    m_downloadPage = AppServices::sitePage("UpdateWidget", QStringLiteral("download-full.php"));

    for (QLabel *label : {m_versionLabel, m_titleLabel}) {
        QFont font = label->font();
        font.setPixelSize(25);
        label->setFont(font);
    }
    m_product.load(Engine::localeResourcePath() + QLatin1String(PictureName));
    m_productWidget->setImage(&m_product, QPoint(0, 0), true);
    m_globe.load(QStringLiteral(":/resources/updateWidget/globe.png"));
    m_resultGlobe->setImage(&m_globe, QPoint(0, 0), true);
    m_checkingGlobe->setImage(&m_globe, QPoint(0, 0), true);
}

UpdateWidget::~UpdateWidget() = default;

void UpdateWidget::buildForm()
{
    setObjectName(QStringLiteral("UpdateWidget"));
    setFixedSize(Width, Height);
    setWindowTitle(tr("Update"));
    auto *outer = new QGridLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack, 0, 0);

    // The order of the three addWidget calls gives the pages their indexes 0, 1 and 2, which have
    // to agree with the Page enum.
    m_stack->addWidget(messagePage("page", "gridLayout_6", m_checkingGlobe, "widget_3", m_stateLabel, "stateLabel",
                                   "gridLayout_5", m_cancelButton, "cancelButton"));
    m_stack->addWidget(messagePage("page_2", "gridLayout_7", m_resultGlobe, "widget_2", m_resultLabel, "resultLabel",
                                   "gridLayout_4", m_closeButton, "closeButton"));

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page_3"));
    auto *grid = new QGridLayout(page);
    grid->setObjectName(QStringLiteral("gridLayout_3"));
    grid->setContentsMargins(15, 15, 9, 9);
    m_productWidget = new DrawWidget(page);
    m_productWidget->setObjectName(QStringLiteral("widget"));
    m_productWidget->setFixedSize(144, 170);
    grid->addWidget(m_productWidget, 0, 0, 3, 1);
    grid->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1, 3, 1);
    auto *titleRow = new QGridLayout;
    titleRow->setObjectName(QStringLiteral("gridLayout_8"));
    titleRow->setHorizontalSpacing(8);
    m_titleLabel = namedLabel(page, "label");
    m_versionLabel = namedLabel(page, "versionLabel");
    titleRow->addWidget(m_titleLabel, 0, 0);
    titleRow->addWidget(m_versionLabel, 0, 1);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    grid->addLayout(titleRow, 0, 2, 1, 3);
    m_inviteLabel = namedLabel(page, "label_2");
    grid->addWidget(m_inviteLabel, 1, 2, 1, 3);
    grid->addItem(new QSpacerItem(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 2);
    m_changelogLabel = new QLabel(page);
    m_changelogLabel->setObjectName(QStringLiteral("changelogLabel"));
    m_changelogLabel->setWordWrap(true);
    m_changelogLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Bullet paragraphs around escaped lines from the site.
    m_changelogLabel->setTextFormat(Qt::RichText);
    grid->addWidget(m_changelogLabel, 2, 3, 1, 2);
    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_2"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_infoButton = pageButton(page, "infoButton", 170);
    m_laterButton = pageButton(page, "laterButton", 170);
    buttons->addWidget(m_infoButton, 0, 1);
    buttons->addWidget(m_laterButton, 0, 2);
    buttons->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
    grid->addLayout(buttons, 3, 0, 1, 5);
    // Spare height goes to the changelog row and spare width to the last column, so the title and
    // button rows keep their natural height.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(4, 1);
    m_stack->addWidget(page);

    m_stateLabel->setText(tr("State"));
    m_resultLabel->setText(tr("State"));
    m_cancelButton->setText(tr("Cancel"));
    m_closeButton->setText(tr("Close"));
    m_titleLabel->setText(tr("Corvanne"));
    m_versionLabel->setText(tr("1.0"));
    m_inviteLabel->setText(tr("A new version is available for download..."));
    m_infoButton->setText(tr("Info"));
    m_laterButton->setText(tr("Later"));
    setTabOrder(m_infoButton, m_laterButton);
    setTabOrder(m_laterButton, m_closeButton);
    setTabOrder(m_closeButton, m_cancelButton);
    m_stack->setCurrentIndex(NewVersionPage);
    // Connects the on_..._clicked slots by object name, so it runs after the buttons are named;
    // renaming a button without its slot would break the link.
    QMetaObject::connectSlotsByName(this);
}

int UpdateWidget::currentPage() const { return m_stack->currentIndex(); }

void UpdateWidget::start()
{
    qDebug() << OnlineFetch::Tag << "UpdateWidget::start";
    m_stateLabel->setText(tr("Checking updates..."));
    m_stack->setCurrentIndex(CheckingPage);
    // Only sends the request; the answer comes later through the manager's finished signal.
    OnlineFetch::get(m_network, m_noticeAddress, OnlineFetch::MaxFeedBytes);
}

void UpdateWidget::finished(QNetworkReply *replay)
{
    qDebug() << OnlineFetch::Tag << "UpdateWidget::finished";
    // Failure is the default. The returns below for an empty, short or non-numeric notice rely on
    // this text and page already being set.
    m_resultLabel->setText(tr("Failed to check for updates."));
    m_stack->setCurrentIndex(ResultPage);

    const QString answer = OnlineFetch::decodeUtf16(OnlineFetch::body(replay));
    if (answer.isEmpty()) {
        qDebug() << OnlineFetch::Tag << "finished answer.isNull() || answer.isEmpty()";
        return;
    }
    // Splitting at line feeds also serves CR LF text, because the lines used are trimmed later.
    // Text with carriage returns alone, such as "7.0\rx\rFix", stays one piece here and becomes
    // three in the second split.
    QStringList lines = answer.split(QLatin1Char('\n'));
    if (lines.size() <= 2)
        lines = answer.split(QLatin1Char('\r'));
    if (lines.size() <= 2) {
        qDebug() << OnlineFetch::Tag << "finished strings.size() <= 2";
        return;
    }
    // Reached only with a notice of at least three lines, so a failed request does not count as a
    // check.
    QSettings().setValue(QStringLiteral("CheckUpdate"), OnlineFetch::now());

    const QString siteVersion = lines.at(0).trimmed();
    const QString version = UpdateWidget2::versionText();
    // Equal text settles the matter before any conversion to a number.
    if (siteVersion == version) {
        qDebug() << OnlineFetch::Tag << "finished siteVersionStr == version";
        m_resultLabel->setText(tr("You are using the latest version."));
        return;
    }
    // Filled in before the number test; if that fails, the result page stays in front and this
    // label is not seen.
    m_versionLabel->setText(siteVersion);
    bool number = false;
    const double site = siteVersion.toDouble(&number);
    // "nan" and "inf" read as numbers but compare as no version does.
    if (!number || !std::isfinite(site))
        return;
    // Versions rank as decimal numbers: a site version "6.00" differs from "6.0" as text but is
    // equal here, and so counts as the latest.
    if (version.toDouble() >= site) {
        qDebug() << OnlineFetch::Tag << "finished appVersion >= siteVersion";
        m_resultLabel->setText(tr("You are using the latest version."));
        return;
    }
    qDebug() << OnlineFetch::Tag << "finished changelog";
    m_stack->setCurrentIndex(NewVersionPage);
    QString changelog;
    // Index 1 is not used. Each line is escaped because the label renders rich text; a notice of
    // four lines gives two bullets, from indexes 2 and 3.
    for (int i = 2; i < lines.size() && i <= LastChangelogLine; ++i)
        changelog += QStringLiteral("<p style=\"line-height:50\">\u2022 ") + lines.at(i).trimmed().toHtmlEscaped()
            + QStringLiteral("<p>\n");
    m_changelogLabel->setText(changelog);
    m_infoButton->setText(tr("Download update"));
    // A check started with the dialog hidden brings it up only for a new version; the other
    // outcomes just set the result page.
    if (!isVisible())
        show();
}

// Opens the download page and leaves the dialog on screen.
void UpdateWidget::on_infoButton_clicked() { UrlOpener::open(QUrl(m_downloadPage, QUrl::TolerantMode)); }

// Nothing is stored about the refusal, so the next check compares the versions afresh.
void UpdateWidget::on_laterButton_clicked() { reject(); }

void UpdateWidget::on_cancelButton_clicked() { reject(); }

void UpdateWidget::on_closeButton_clicked() { reject(); }
