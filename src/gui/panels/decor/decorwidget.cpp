/*
 * A page with two large buttons does no editing itself: it turns their clicks into the signals
 * labelButtonClicked and frameButtonClicked. Showing and hiding the page switch the histogram and
 * the tool header in opposite directions, so the two event handlers must stay mirror images. In
 * one program version the frame button also carries a badge, which is chosen once in the
 * constructor.
 */
#include "gui/panels/decor/decorwidget.h"

#include "engine/engine.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/hintpopups.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QScrollArea>

namespace {
// The version that introduced the frame button's badge.
const char *const FrameBadgeVersion = "8.15";
}

void DecorWidget::Form::setupUi(QWidget *page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("DecorWidget"));
    page->resize(352, 502);
    page->setWindowTitle(DecorWidget::tr("Form"));
    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(page);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::StyledPanel);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    // Created without a parent because scrollArea->setWidget takes ownership further down.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(0, 0, 350, 500);
    gridLayout_2 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    labelButton = new CommandLinkButton(scrollAreaWidgetContents);
    labelButton->setObjectName(QStringLiteral("labelButton"));
    labelButton->setMinimumSize(300, 52);
    labelButton->setIcon(QIcon(QStringLiteral(":/resources/icons/24/label.png")));
    labelButton->setIconSize(QSize(24, 24));
    gridLayout_2->addWidget(labelButton, 0, 0);
    frameButton = new CommandLinkButton(scrollAreaWidgetContents);
    frameButton->setObjectName(QStringLiteral("frameButton"));
    frameButton->setMinimumSize(250, 52);
    frameButton->setFixedHeight(52);
    frameButton->setIconSize(QSize(24, 24));
    gridLayout_2->addWidget(frameButton, 1, 0);
    // The expanding spacer takes the spare height below the buttons and keeps them at the top of
    // the page.
    gridLayout_2->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout->addWidget(scrollArea, 0, 0);
    labelButton->setText(DecorWidget::tr("Text and stickers"));
    frameButton->setText(DecorWidget::tr("Frame"));
    QMetaObject::connectSlotsByName(page);
}

// Keeps the first two parts of the version: "8.15.2" gives "8.15", and a bare "8" gives "8.0". The
// result is compared as text, so "8.15" and "8.150" differ.
QString DecorWidget::versionText()
{
    const QStringList parts = QStringLiteral(TESSALY_VERSION).split(QLatin1Char('.'));
    return parts.value(0) + QLatin1Char('.') + parts.value(1, QStringLiteral("0"));
}

DecorWidget::DecorWidget(QWidget *parent) : ToolPanel(parent), ui(new Form)
{
    ui->setupUi(this);
    connect(ui->labelButton, &QPushButton::clicked, this, &DecorWidget::labelButtonClicked);
    // The frame button is connected in exactly one of the two branches, so a click emits
    // frameButtonClicked once whether or not there is a badge.
    if (versionText() != QLatin1String(FrameBadgeVersion)) {
        connect(ui->frameButton, &QPushButton::clicked, this, &DecorWidget::frameButtonClicked);
    } else {
        auto *badge = new NewSticker;
        badge->attachTo(ui->frameButton, QStringLiteral("frameButton"));
        // The lambda captures the badge pointer, so the badge has to stay alive as long as the
        // button can be clicked. The signal goes out first and the badge is marked as used after
        // its receivers have run.
        connect(ui->frameButton, &QPushButton::clicked, this, [this, badge] {
            emit frameButtonClicked();
            badge->markUsed();
        });
    }
    ui->labelButton->setDescription(tr("Adding Labels and Stickers"));
    ui->frameButton->setDescription(tr("*** description ***"));
}

// Frees the struct of pointers; the widgets belong to the page through Qt's parent links.
DecorWidget::~DecorWidget() { delete ui; }

void DecorWidget::showEvent(QShowEvent *event)
{
    ToolPanel::showEvent(event);
    // The main window and the header may both be absent, so each is checked separately and one
    // missing does not stop the other from being updated.
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(false);
    if (ToolHeader *header = Engine::instance()->toolHeader()) {
        header->setType(2);
        header->setVisible(true);
    }
}

// Undoes what showEvent did. A change to one handler needs its counterpart in the other, or the
// histogram or header is left in the wrong state after the page closes.
void DecorWidget::hideEvent(QHideEvent *event)
{
    ToolPanel::hideEvent(event);
    if (MainWindow *window = MainWindow::instance())
        window->setHistogramVisible(true);
    if (ToolHeader *header = Engine::instance()->toolHeader())
        header->setVisible(false);
}
