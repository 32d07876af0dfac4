/*
 * Runs one popup in two roles: a video tip whose showings are counted per text in QSettings, and a
 * notice about a saved file with a folder button. Both show calls swap the buttons, fill the same
 * label, reposition the popup and then start or stop the same single-shot timer. The close and
 * video buttons set the count of the shown text to 2, which keeps showTip from showing it again.
 * An event filter on the application keeps the popup in place when its parent is resized.
 */
#include "tutorial/tutorialwidget.h"

#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/shellhooks.h"
#include "platform/showinfolder.h"
#include "tutorial/sitelinks.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>

namespace {
// Shared by every widget in the process; while it is empty, openFolder falls back to showInFolder.
TutorialWidget::FolderOpener g_folderOpener;
constexpr const char *SettingsGroup = "Tutorial";

// The key is a hash of the text itself, so a reworded or translated tip starts again at 0.
void storeCount(const QString &text, int count)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(TutorialWidget::tipKey(text), count);
}

AlterColorButton *formButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new AlterColorButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setFixedSize(175, 37);
    button->setIconSize(QSize(24, 24));
    return button;
}
} // namespace

void TutorialWidget::setFolderOpener(FolderOpener opener) { g_folderOpener = std::move(opener); }

TutorialWidget::TutorialWidget(QWidget *parent) : QFrame(parent)
{
    // Must come before connectSlotsByName, which finds the close and video buttons by the object
    // names given here.
    buildForm();
    setWindowFlags(Qt::FramelessWindowHint);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(AutoHideDelay);
    connect(&m_hideTimer, &QTimer::timeout, this, &TutorialWidget::hidePopup);
    QMetaObject::connectSlotsByName(this);
    connect(m_folderButton, &QPushButton::clicked, this, &TutorialWidget::openFolder);
    // The application filter sees events of all objects, so eventFilter has to pick out the
    // parent. The parent is looked up at each event, which keeps this working after a reparent.
    qApp->installEventFilter(this);
    hide();
}

void TutorialWidget::buildForm()
{
    setObjectName(QStringLiteral("TutorialWidget"));
    setAttribute(Qt::WA_StyledBackground);
    resize(398, 124);
    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_4"));
    outer->setVerticalSpacing(0);
    const QMargins margins = outer->contentsMargins();
    outer->setContentsMargins(margins.left(), 5, 5, margins.bottom());
    // The text row takes all spare height, which keeps the buttons at the bottom.
    outer->setRowStretch(0, 1);

    auto *top = new QGridLayout;
    top->setObjectName(QStringLiteral("gridLayout_3"));
    top->setColumnStretch(0, 1);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    // Plain text keeps a "<" or "&" in a message from being read as markup.
    m_label->setTextFormat(Qt::PlainText);
    top->addWidget(m_label, 0, 0);
    auto *closeColumn = new QGridLayout;
    closeColumn->setObjectName(QStringLiteral("gridLayout"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("popupCloseButton"));
    m_closeButton->setFixedSize(22, 22);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setIconSize(QSize(18, 18));
    closeColumn->addWidget(m_closeButton, 0, 0);
    closeColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    top->addLayout(closeColumn, 0, 1);
    outer->addLayout(top, 0, 0);

    auto *buttons = new QGridLayout;
    buttons->setObjectName(QStringLiteral("gridLayout_2"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_folderButton = formButton(this, "openFolderButton", tr("Open folder"));
    buttons->addWidget(m_folderButton, 0, 1);
    m_videoButton = formButton(this, "videoButton", tr("Show video"));
    m_videoButton->setIcon(QIcon(QStringLiteral(":/resources/icons/24/ic_ondemand_video_white_24dp.png")));
    buttons->addWidget(m_videoButton, 0, 2);
    outer->addLayout(buttons, 1, 0);
}

// Defined here because the header only forward-declares AlterColorButton, and the conversion to
// QPushButton needs the full type.
QPushButton *TutorialWidget::folderButton() const { return m_folderButton; }
QPushButton *TutorialWidget::videoButton() const { return m_videoButton; }

QString TutorialWidget::tipKey(const QString &text) { return md5Hex(text); }

int TutorialWidget::tipCount(const QString &text)
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    // A missing key gives an invalid value, which toInt turns into 0: never shown.
    return settings.value(tipKey(text)).toInt();
}

void TutorialWidget::showTip(const QString &text, const QString &url)
{
    // Returns before counting, so a tip suppressed by the tour does not use up one of its
    // showings.
    if (ShellHooks::tutorialActive())
        return;
    const int shown = tipCount(text);
    if (shown > 1)
        return;
    // The first call stores 1, the second 2; the third reads 2 and returns above, leaving whatever
    // is on screen unchanged.
    storeCount(text, shown + 1);
    // Switched only for a tip that shows, so a visible notice keeps its button.
    m_folderButton->hide();
    m_videoButton->show();
    // A tip is never hidden by the timer of an earlier notice.
    m_hideTimer.stop();
    m_url = url;
    m_label->setText(text);
    reposition();
    show();
    raise();
}

void TutorialWidget::showSavedFile(const QString &text, const QString &path, bool autoHide)
{
    m_folderButton->show();
    m_videoButton->hide();
    m_path = path;
    m_label->setText(text);
    reposition();
    show();
    raise();
    // One timer: a later notice gets its full delay, a notice without one is not hidden.
    if (autoHide)
        m_hideTimer.start();
    else
        m_hideTimer.stop();
}

void TutorialWidget::reposition()
{
    // In a parent 1400 wide the 398 wide popup goes to x = 1400 - 398 - 355 = 647. Without a
    // parent it stays where it is.
    if (const QWidget *parent = parentWidget())
        move(parent->width() - width() - RightGap, Top);
}

bool TutorialWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == parent())
        reposition();
    return QFrame::eventFilter(watched, event);
}

void TutorialWidget::hidePopup()
{
    m_hideTimer.stop();
    hide();
}

// Reads the label, so it must run while the tip's text is still in it.
void TutorialWidget::retire() { storeCount(m_label->text(), 2); }

void TutorialWidget::on_popupCloseButton_clicked()
{
    retire();
    hidePopup();
}

void TutorialWidget::on_videoButton_clicked()
{
    retire();
    openUrl();
    hidePopup();
}

void TutorialWidget::openUrl() { SiteLinks::open(m_url); }

void TutorialWidget::openFolder()
{
    // The opener's result is not used: the popup closes whether or not the folder opened.
    if (g_folderOpener)
        g_folderOpener(m_path);
    else
        showInFolder(m_path);
    m_hideTimer.stop();
    close();
}
