#include "services/appservices.h"

#include "platform/apppaths.h"

#include <QCoreApplication>
#include <QSettings>

AppServices *AppServices::instance()
{
    static AppServices services;
    return &services;
}

QString AppServices::buildVariant() const
{
    return QStringLiteral("norm");
}

int AppServices::runCount() const
{
    return QSettings().value(QStringLiteral("CountRuns"), 1).toInt();
}

QString AppServices::supportUrl() const
{
    const QString site = QCoreApplication::translate("AppServices", AppPaths::siteAddress().toUtf8().constData());
    return site + tr("/support.php");
}
