/*
 * Holds one replaceable callback and runs it on request; without one, commit() does nothing.
 */
#include "gui/historycommit.h"

namespace HistoryCommit {
namespace {
Handler &handler()
{
    static Handler h;
    return h;
}
}

void setHandler(Handler h)
{
    handler() = std::move(h);
}

void commit()
{
    if (handler())
        handler()();
}
}
