#include "services/usagetracker.h"

UsageTracker *UsageTracker::instance()
{
    static UsageTracker tracker;
    return &tracker;
}

// Nothing is recorded or sent.
void UsageTracker::sendAction(const QString &, const QString &) {}

void UsageTracker::sendEvent(const QString &, const QString &, const QString &, const QString &, const QString &,
                             const QString &, const QString &, const QString &, const QString &)
{
}

void UsageTracker::sendAutoCorrectionEvent() {}
void UsageTracker::setAutoResultApplied(bool) {}
void UsageTracker::resetAutoCorrectionFlags() {}
void UsageTracker::stopSession() {}
void UsageTracker::shutdown() {}
