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

// Nothing is recorded or sent.
void UsageTracker::sendAction(const QString &name, const QString &value)
{
    if (g_actionObserver)
        g_actionObserver(name, value);
}

void UsageTracker::sendEvent(const QString &category, const QString &action, const QString &label, const QString &,
                             const QString &, const QString &, const QString &, const QString &, const QString &)
{
    if (g_eventObserver)
        g_eventObserver({category, action, label});
}

void UsageTracker::sendAutoCorrectionEvent() {}
void UsageTracker::setAutoResultApplied(bool) {}
void UsageTracker::setAutoUsed(bool) {}
void UsageTracker::setAutoStrengthChanged(bool) {}
void UsageTracker::setAutoSettingsOpened(bool) {}
void UsageTracker::resetAutoCorrectionFlags() {}
void UsageTracker::stopSession() {}
void UsageTracker::shutdown() {}
