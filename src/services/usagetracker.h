#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// Usage-statistics hooks the panels report to. This build collects and sends
// nothing: every report is accepted and dropped.
class UsageTracker
{
public:
    static UsageTracker *instance();

    UsageTracker(const UsageTracker &) = delete;
    UsageTracker &operator=(const UsageTracker &) = delete;

    void sendAction(const QString &name, const QString &value);
    void sendEvent(const QString &category, const QString &action, const QString &label = QString(),
                   const QString &field4 = QString(), const QString &field5 = QString(),
                   const QString &field6 = QString(), const QString &field7 = QString(),
                   const QString &field8 = QString(), const QString &field9 = QString());
    void sendAutoCorrectionEvent();
    void setAutoResultApplied(bool applied);
    void setAutoUsed(bool used);
    void setAutoStrengthChanged(bool changed);
    void setAutoSettingsOpened(bool opened);
    void resetAutoCorrectionFlags();
    void stopSession();
    void shutdown();

    // Seam for tests: sees every event (category, action, label) before it is dropped.
    using EventObserver = std::function<void(const QStringList &fields)>;
    static void setEventObserver(EventObserver observer);
    // Seam for tests: sees every action (name, value) before it is dropped.
    using ActionObserver = std::function<void(const QString &name, const QString &value)>;
    static void setActionObserver(ActionObserver observer);

private:
    UsageTracker() = default;
};
