#pragma once
// Keeps the history closed while a long run turns the event loop: an entry made
// meanwhile (one queued by the input that started the run) would hold a half-done state.
#include "engine/engine.h"

class HistoryHold
{
public:
    explicit HistoryHold(Engine *engine) : m_engine(engine), m_enabled(engine->historyEnabled)
    {
        engine->discardQueueHistory();
        engine->historyEnabled = false;
    }
    ~HistoryHold() { m_engine->historyEnabled = m_enabled; }
    HistoryHold(const HistoryHold &) = delete;
    HistoryHold &operator=(const HistoryHold &) = delete;

private:
    Engine *const m_engine;
    const bool m_enabled;
};
