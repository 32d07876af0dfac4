#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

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

    // Parent of the dialogs the services open: the main window, set by the start-up.
    void setParentWidget(QWidget *parent) { m_parent = parent; }
    QWidget *parentWidget() const { return m_parent; }

private:
    AppServices() = default;
    QPointer<QWidget> m_parent;
};
