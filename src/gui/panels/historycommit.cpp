/*
 * Keeps both callbacks in function-local statics, built at first use, so a handler can be
 * installed even during static initialisation; a later one replaces it.
 */
#include "gui/panels/historycommit.h"

namespace HistoryCommit {
namespace {
Handler &handler()
{
    static Handler h;
    return h;
}

QueueHandler &queueHandler()
{
    static QueueHandler h;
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

void setQueueHandler(QueueHandler h)
{
    queueHandler() = std::move(h);
}

void queue(int ms)
{
    if (queueHandler())
        queueHandler()(ms);
}
}
