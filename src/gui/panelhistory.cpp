/*
 * Rolls the document's history back for a cancelled panel and compares region lists.
 */
#include "gui/panelhistory.h"

#include "document.h"
#include "engine.h"

namespace PanelHistory {

void restore(int position)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    engine->localHistoryClose();
    // With position 2 and five entries, 0 to 2 remain; -1 empties the list. With nothing to drop,
    // no signal is sent.
    if (position >= -1 && doc->history.size() > position + 1) {
        doc->history.resize(position + 1);
        doc->historyPos = position;
        emit engine->checkHistoryButtons();
    }
}

bool sameRegions(const QVector<RegionPreset> &a, const QVector<RegionPreset> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (!a.at(i).isEqual(b.at(i)))
            return false;
    return true;
}

} // namespace PanelHistory
