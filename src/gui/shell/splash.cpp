/*
 * Shows a start-up picture that fades from one frame to another as progress is reported. The
 * constructor loads the logo and the two frames of the set number kept in the settings, then
 * stores the number for the next start. Each progress call rebuilds one composite image from both
 * frames and passes its address to the base widget, so the image has to outlive its use there.
 */
#include "gui/shell/splash.h"

#include "core/logging.h"
#include "platform/apppaths.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProgressBar>
#include <QSettings>

namespace {
Splash *g_current = nullptr;
}

Splash *Splash::current() { return g_current; }

QString Splash::picturePath(const QString &languageCode, const QString &fileName)
{
    // The picture is decoded, not just located, so an unreadable language file falls back to the
    // common one.
    if (!languageCode.isEmpty()) {
        const QString own = AppPaths::findDataFile(QStringLiteral("splash/") + languageCode + QLatin1Char('/') + fileName);
        if (!own.isEmpty() && !QImage(own).isNull())
            return own;
    }
    return AppPaths::findDataFile(QStringLiteral("splash/") + fileName);
}

Splash::Splash(QWidget *parent, const QString &languageCode)
    : DrawWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("Splash"));
    resize(700, 467);
    m_logoWidget = new DrawWidget(this);
    m_logoWidget->setObjectName(QStringLiteral("widget"));
    m_logoWidget->setGeometry(250, 333, 214, 81);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("splashProgressBar"));
    m_progressBar->setGeometry(193, 437, 319, 5);
    m_progressBar->setValue(0);
    setWindowTitle(QCoreApplication::translate("Splash", "Form"));
    m_progressBar->setFormat(QString());
    m_progressBar->setTextVisible(false);
    QMetaObject::connectSlotsByName(this);

    g_current = this;
    setWindowFlags(Qt::SplashScreen);

    m_logo = QImage(picturePath(languageCode, QStringLiteral("splashLogo.png")));

    QSettings settings;
    bool ok = false;
    m_set = settings.value(QStringLiteral("SplashCycles"), 1).toInt(&ok);
    if (!ok)
        m_set = 1;
    const QString n = QString::number(m_set);
    m_frame0 = QImage(picturePath(languageCode, n + QStringLiteral("_0.png")));
    m_frame1 = QImage(picturePath(languageCode, n + QStringLiteral("_1.png")));
    m_composite = m_frame0.copy();
    // A stored 1, 2 or 3 is followed by the next number and 4 by 1.
    settings.setValue(QStringLiteral("SplashCycles"), m_set > 3 ? 1 : m_set + 1);

    setImage(&m_composite, QPoint(0, 0), false);
    m_logoWidget->setImage(&m_logo, QPoint(0, 0), false);

    m_progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar{\tbackground-color: #FFFFFF;}QProgressBar::chunk{\tbackground-color: #FB9209;}"));
}

Splash::~Splash()
{
    // A splash built later may have taken over the pointer, and it stays current when an older one
    // goes.
    if (g_current == this)
        g_current = nullptr;
    // The images are members and die before the base class and the child widgets, so both pointers
    // are dropped first.
    setImage(nullptr, QPoint(0, 0), false);
    m_logoWidget->setImage(nullptr, QPoint(0, 0), false);
}

void Splash::setProgress(int value)
{
    TLOG_COMPARE << "loading" << value;
    m_progressBar->setValue(value);
    if (!m_composite.isNull()) {
        QPainter painter(&m_composite);
        // Source mode overwrites the previous blend, alpha included, so fades do not pile up; at
        // 25 the second frame is then laid over with opacity 0.25.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_frame0);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!m_frame1.isNull()) {
            painter.setOpacity(qBound(0, value, 100) / 100.0);
            painter.drawImage(0, 0, m_frame1);
        }
    }
    setImage(&m_composite, QPoint(0, 0), true);
    // Lets the repaint happen while the caller is still busy; other pending events are handled
    // here too.
    QCoreApplication::processEvents();
}
