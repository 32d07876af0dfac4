/*
 * Builds the small window that accompanies a long job and records the user's wish to stop it.
 * Cancel, Esc and the close box merely set one flag; they neither hide the window nor interrupt
 * the work, so the code doing the work has to read stopped() and hide the form itself. Showing the
 * form clears the flag again, which lets one form serve several jobs in turn.
 */
#include "dlgprogress.h"

#include "inilang.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressForm::ProgressForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Печать..."));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_image = new QLabel(group);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setFixedSize(48, 48);
    m_label = new QLabel(QStringLiteral("Страница..."), group);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_progress = new QProgressBar(group);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setTextVisible(false);
    auto *texts = new QVBoxLayout;
    texts->addWidget(m_label);
    texts->addWidget(m_progress);
    auto *row = new QHBoxLayout(group);
    row->addWidget(m_image);
    row->addLayout(texts, 1);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setDefault(true);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addWidget(m_cancel, 0, Qt::AlignRight);
    setFixedWidth(360);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_stopped = true; });
    // Must come last: translation finds the widgets by object name, so they have to exist and be
    // named by now.
    IniLang::translateForm(this);
}

void ProgressForm::setImage(const QPixmap &pixmap)
{
    m_image->setPixmap(pixmap.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ProgressForm::setText(const QString &text)
{
    m_label->setText(text + QStringLiteral("..."));
}

void ProgressForm::setCaption(const QString &caption)
{
    setWindowTitle(caption + QStringLiteral("..."));
}

QString ProgressForm::text() const
{
    return m_label->text();
}

void ProgressForm::reject()
{
    m_stopped = true; // Esc and the close box stop; the window stays until the work ends
}

void ProgressForm::showEvent(QShowEvent *event)
{
    // A stop requested before the form is shown is dropped here.
    m_stopped = false;
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        // Centres on the owner's frame: an owner at left 100 and 800 wide puts this 360 wide form
        // at 100 + (800 - 360) / 2 = 320.
        move(o.left() + (o.width() - width()) / 2, o.top() + (o.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

void ProgressForm::closeEvent(QCloseEvent *event)
{
    m_stopped = true;
    // Ignoring the event keeps the window open, in line with reject().
    event->ignore();
}
