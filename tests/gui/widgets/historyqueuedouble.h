#pragma once
#include "gui/panels/historycommit.h"

#include <QTimer>

// Stands in for the history's delayed queue: a restartable single-shot timer
// whose expiry adds one entry. Tests check the countdown and call fire().
class HistoryQueueDouble
{
public:
    HistoryQueueDouble()
    {
        timer.setSingleShot(true);
        HistoryCommit::setQueueHandler([this](int ms) {
            timer.stop();
            timer.setInterval(ms);
            timer.start();
        });
    }
    ~HistoryQueueDouble() { HistoryCommit::setQueueHandler({}); }

    // What the timer's expiry does.
    void fire()
    {
        if (!timer.isActive())
            return;
        timer.stop();
        ++entries;
    }

    QTimer timer;
    int entries = 0;
};
