#pragma once
// Shared between a decoder running on a worker thread and the thread that waits for it:
// how far the decode has come, and a request to stop it.
#include <QtGlobal>

#include <algorithm>
#include <atomic>

class DecodeControl
{
public:
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Progress in percent, 0 .. 100.
    int percent() const { return m_percent.load(std::memory_order_relaxed); }
    void report(qint64 done, qint64 total)
    {
        if (total > 0)
            m_percent.store(int(std::clamp<qint64>(done * 100 / total, 0, 100)), std::memory_order_relaxed);
    }
    void reset()
    {
        m_cancelled.store(false);
        m_percent.store(0);
    }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_percent{0};
};
