/*
 * Polls a worker thread from a timer and closes the window when the thread is done. waitForThread
 * stores the thread and starts the timer, exec() runs the loop through ExecLoop, and pollThread
 * accepts once the dialog can really be closed. A thread that ends early is therefore noticed on a
 * later tick.
 */
#include "gui/dialogs/loadingdialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>

LoadingDialog::LoadingDialog(QWidget *parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LoadingDialog"));
    setWindowModality(Qt::ApplicationModal);
    resize(300, 55);

    m_layout = new QGridLayout(this);
    m_layout->setObjectName(QStringLiteral("gridLayout"));

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumHeight(37);
    m_label->setMaximumHeight(37);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    m_layout->addWidget(m_label, 0, 0);

    m_cancelButton = new QPushButton(this);
    m_cancelButton->setObjectName(QStringLiteral("pushButton"));
    m_cancelButton->setFixedSize(100, 37);
    m_layout->addWidget(m_cancelButton, 0, 1);

    setWindowTitle(QString());
    m_label->setText(tr("Processing..."));
    m_cancelButton->setText(tr("Cancel"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setModal(true);

    // Cancel only closes the dialog. The thread runs on and the timer keeps ticking, but
    // pollThread ignores ticks while the window is hidden.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);

    m_timer.setInterval(PollInterval);
    connect(&m_timer, &QTimer::timeout, this, &LoadingDialog::pollThread);
}

LoadingDialog::~LoadingDialog() { m_timer.stop(); }

void LoadingDialog::setText(const QString &text) { m_label->setText(text); }

void LoadingDialog::setCancelVisible(bool visible) { m_cancelButton->setVisible(visible); }

// The thread is not owned and must outlive the polling, since ticks read it. A null thread never
// accepts the dialog.
void LoadingDialog::waitForThread(QThread *thread)
{
    m_thread = thread;
    m_timer.start();
}

int LoadingDialog::exec() { return m_loop.exec(this); }

// A dialog not shown yet, or still being shown by exec(), keeps polling.
void LoadingDialog::pollThread()
{
    if (!m_thread || !m_thread->isFinished() || !isVisible() || !m_loop.canClose())
        return;
    m_timer.stop();
    accept();
}

// Neither key handler calls QDialog's version, which would reject the dialog on Escape.
void LoadingDialog::takeKey(QKeyEvent *event)
{
    if (m_cancelButton->isHidden() && event->key() == Qt::Key_Escape)
        event->accept();
}

void LoadingDialog::keyPressEvent(QKeyEvent *event) { takeKey(event); }
void LoadingDialog::keyReleaseEvent(QKeyEvent *event) { takeKey(event); }
