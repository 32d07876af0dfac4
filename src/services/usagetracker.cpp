/*
 * Answers the session calls without doing any work and passes actions and events to an observer
 * when one is set. sendAutoCorrectionEvent() turns the flags into one event and sends it through
 * sendEvent(), so the event observer sees it like any other. Sending does not clear the flags:
 * they carry over to the next photo until resetAutoCorrectionFlags() is called.
 */
#include "services/usagetracker.h"

namespace {
UsageTracker::EventObserver g_eventObserver;
UsageTracker::ActionObserver g_actionObserver;
}

void UsageTracker::setEventObserver(EventObserver observer) { g_eventObserver = std::move(observer); }
void UsageTracker::setActionObserver(ActionObserver observer) { g_actionObserver = std::move(observer); }

UsageTracker *UsageTracker::instance()
{
    static UsageTracker tracker;
    return &tracker;
}

bool UsageTracker::setup(const QString &, const QString &, const QString &, QSettings *, const QString &)
{
    return true;
}

bool UsageTracker::initSdk() { return true; }
bool UsageTracker::finalSdk() { return true; }
void UsageTracker::stopSession() {}
void UsageTracker::shutdown() {}

// Nothing is recorded or sent.
void UsageTracker::sendAction(const QString &name, const QString &value)
{
    if (g_actionObserver)
        g_actionObserver(name, value);
}

void UsageTracker::sendEvent(const QString &category, const QString &action, const QString &label,
                             const QString &field4, const QString &field5, const QString &field6,
                             const QString &field7, const QString &field8, const QString &field9)
{
    // Calling an empty std::function throws, hence the test. Arguments left out arrive as null
    // strings, so the list has nine entries however few the caller gave.
    if (g_eventObserver)
        g_eventObserver({category, action, label, field4, field5, field6, field7, field8, field9});
}

void UsageTracker::resetAutoCorrectionFlags()
{
    m_autoUsed = false;
    m_autoStrengthChanged = false;
    m_autoSettingsOpened = false;
    m_autoResultApplied = false;
}

void UsageTracker::sendAutoCorrectionEvent()
{
    if (!m_autoUsed)
        return;
    sendEvent(QStringLiteral("Auto"), m_autoStrengthChanged ? QStringLiteral("Correction_Yes") : QStringLiteral("Correction_No"),
              m_autoSettingsOpened ? QStringLiteral("Settings_Yes") : QStringLiteral("Settings_No"),
              m_autoResultApplied ? QStringLiteral("Result_Apply") : QStringLiteral("Result_Cancel"));
}
