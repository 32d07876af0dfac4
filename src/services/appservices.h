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

    // Whether the scheduled news, update and feedback dialogs may show; the main
    // window tells it once, on its first activation.
    void showOthersDialogs(bool allowed) { m_othersDialogs = allowed; }
    bool othersDialogsAllowed() const { return m_othersDialogs; }

private:
    AppServices() = default;
    QPointer<QWidget> m_parent;
    bool m_othersDialogs = false;
};
