/*
 * Builds a small popup, sizes it to its message, pins it to its parent's bottom right corner and
 * hides it after a delay or a click. showSavedFile stores the path that openFolder later hands to
 * the folder opener, and hidePopup is the common way out for the timer, the close button and the
 * folder button.
 */
#include "gui/tutorialwidget.h"

#include "platform/showinfolder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Shared by every instance; while it is empty, openFolder falls back to showInFolder.
TutorialWidget::FolderOpener g_folderOpener;
constexpr int Margin = 20;
}

void TutorialWidget::setFolderOpener(FolderOpener opener) { g_folderOpener = std::move(opener); }

TutorialWidget::TutorialWidget(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TutorialWidget"));
    setAttribute(Qt::WA_StyledBackground);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_folderButton = new QPushButton(tr("Open folder"), this);
    m_folderButton->setObjectName(QStringLiteral("folderButton"));
    m_closeButton = new QPushButton(QStringLiteral("\u2715"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFlat(true);
    auto *top = new QHBoxLayout;
    top->addWidget(m_label, 1);
    top->addWidget(m_closeButton, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_folderButton, 0, Qt::AlignRight);
    setFixedWidth(320);
    connect(m_folderButton, &QPushButton::clicked, this, &TutorialWidget::openFolder);
    connect(m_closeButton, &QPushButton::clicked, this, &TutorialWidget::hidePopup);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(AutoHideDelay);
    connect(&m_hideTimer, &QTimer::timeout, this, &TutorialWidget::hidePopup);
    hide();
}

void TutorialWidget::showSavedFile(const QString &text, const QString &path, bool autoHide)
{
    m_label->setText(text);
    m_path = path;
    // The size must be settled first, because reposition works from width() and height().
    adjustSize();
    reposition();
    show();
    raise();
    // Starting a running timer restarts it, so a new message gets the full delay; without autoHide
    // an earlier countdown is cancelled.
    if (autoHide)
        m_hideTimer.start();
    else
        m_hideTimer.stop();
}

void TutorialWidget::hidePopup()
{
    m_hideTimer.stop();
    hide();
}

void TutorialWidget::openFolder()
{
    if (g_folderOpener)
        g_folderOpener(m_path);
    else
        showInFolder(m_path);
    hidePopup();
}

void TutorialWidget::reposition()
{
    // In a 1000 by 700 parent, a 320 by 100 popup goes to (660, 580).
    if (const QWidget *parent = parentWidget())
        move(parent->width() - width() - Margin, parent->height() - height() - Margin);
}
