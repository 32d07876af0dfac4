#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QSettings;

// Usage-statistics hooks the shell and the panels report to. Nothing is
// recorded, stored or sent, and no statistics library is loaded; the tracker
// only keeps four flags about the automatic correction of the current photo,
// from which it composes one summary event.
class UsageTracker
{
public:
    static UsageTracker *instance();

    UsageTracker(const UsageTracker &) = delete;
    UsageTracker &operator=(const UsageTracker &) = delete;

    // Keep nothing and answer true.
    bool setup(const QString &appName, const QString &appName2, const QString &text, QSettings *settings,
               const QString &text2);
    bool initSdk();
    bool finalSdk();
    // Always false: no library is ever initialised.
    bool isSdkInitialized() const { return m_sdkInitialized; }
    void stopSession();
    void shutdown();

    void sendAction(const QString &name, const QString &value);
    void sendEvent(const QString &category, const QString &action, const QString &label = QString(),
                   const QString &field4 = QString(), const QString &field5 = QString(),
                   const QString &field6 = QString(), const QString &field7 = QString(),
                   const QString &field8 = QString(), const QString &field9 = QString());

    void setAutoUsed(bool used) { m_autoUsed = used; }
    void setAutoStrengthChanged(bool changed) { m_autoStrengthChanged = changed; }
    void setAutoSettingsOpened(bool opened) { m_autoSettingsOpened = opened; }
    void setAutoResultApplied(bool applied) { m_autoResultApplied = applied; }
    void resetAutoCorrectionFlags();
    // The "Auto" event of the current photo, when the automatic correction was used.
    void sendAutoCorrectionEvent();

    // Seam for tests: sees every event (its nine fields) before it is dropped.
    using EventObserver = std::function<void(const QStringList &fields)>;
    static void setEventObserver(EventObserver observer);
    // Seam for tests: sees every action (name, value) before it is dropped.
    using ActionObserver = std::function<void(const QString &name, const QString &value)>;
    static void setActionObserver(ActionObserver observer);

private:
    UsageTracker() = default;

    bool m_sdkInitialized = false;
    bool m_autoUsed = false;
    bool m_autoStrengthChanged = false;
    bool m_autoSettingsOpened = false;
    bool m_autoResultApplied = false;
};
