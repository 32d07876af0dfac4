#pragma once
#include <functional>

// The one place where controls hand a finished gesture to the edit history.
// The owner of the history installs its commit function at start-up; without
// one a commit does nothing.
namespace HistoryCommit {
using Handler = std::function<void()>;

void setHandler(Handler handler);
// Asks the history to take the document's current state as a new entry
// (the history itself skips a state equal to its current entry).
void commit();

// Asks the history for an entry after ms milliseconds; a request still pending
// is replaced (its countdown restarts). Without a queue handler nothing happens.
using QueueHandler = std::function<void(int ms)>;
void setQueueHandler(QueueHandler handler);
void queue(int ms);
}
