/*
 * Trims a document's undo entries back to the position noted when a tool opened, then refreshes
 * the history buttons. Queued history is discarded first, and an invalid start changes nothing.
 */
#include "gui/panels/toolhistory.h"

#include "engine/document.h"
#include "engine/engine.h"

namespace {
bool validStart(const Document *doc, int start) { return doc && start >= 0 && start < doc->history.size(); }

// With start 2 and five entries, entries 0 to 2 stay and 2 becomes current.
void dropAfter(Document *doc, int start)
{
    doc->history.resize(start + 1);
    doc->historyPos = start;
}
} // namespace

namespace ToolHistory {

void fold(Document *doc, int start)
{
    if (!validStart(doc, start))
        return;
    Engine *engine = Engine::instance();
    engine->discardQueueHistory();
    if (doc->historyPos > start)
        dropAfter(doc, start);
    engine->addToHistory();
    emit engine->checkHistoryButtons();
}

void rewind(Document *doc, int start)
{
    if (!validStart(doc, start))
        return;
    Engine *engine = Engine::instance();
    engine->discardQueueHistory();
    dropAfter(doc, start);
    emit engine->checkHistoryButtons();
}

} // namespace ToolHistory
