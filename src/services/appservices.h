#pragma once
#include <QObject>
#include <QString>

// The editor's process-wide services object: build variant, run counter and
// the support page address.
class AppServices : public QObject
{
    Q_OBJECT
public:
    static AppServices *instance();

    // "norm" in this editor (the tour objects need "tutr").
    QString buildVariant() const;
    // Settings value "CountRuns"; 1 when absent.
    int runCount() const;
    // The site address followed by "/support.php", both translatable.
    QString supportUrl() const;

private:
    AppServices() = default;
};
