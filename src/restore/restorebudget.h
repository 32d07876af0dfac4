#pragma once
// Bounds a restoration run in time: a model file's values can ask for far more work than a
// real photo needs, so a run that goes on past its budget is stopped with a message. The
// progress reports of the run (on the calling thread, several times a second) watch the
// budget and an outside stop request.
#include "restore/photorestore.h"

#include <atomic>
#include <chrono>
#include <string>
#include <utility>

namespace PhotoRestore {

class RunGuard
{
public:
    // The longest a width x height photo may take: a minute, and more for a large photo; many
    // times what the shipped model takes on a busy machine.
    static std::chrono::milliseconds budgetFor(int width, int height)
    {
        const double megapixels = double(width) * double(height) / 1e6;
        return std::chrono::milliseconds(60000 + (long long)(megapixels * 15000.0));
    }

    // stop, when given, is an outside request to end the run; forward gets every report.
    RunGuard(int width, int height, const std::atomic<bool> *stop, ProgressFn forward = ProgressFn())
        : RunGuard(budgetFor(width, height), stop, std::move(forward))
    {
    }
    RunGuard(std::chrono::milliseconds budget, const std::atomic<bool> *stop, ProgressFn forward = ProgressFn())
        : m_budget(budget), m_stop(stop), m_forward(std::move(forward))
    {
    }

    // Sets the run's cancel flag and progress report to this guard's (which must outlive it).
    void attach(Run &run)
    {
        m_started = std::chrono::steady_clock::now();
        run.cancel = &m_halt;
        run.progress = [this](int percent) {
            if (m_forward)
                m_forward(percent);
            if (std::chrono::steady_clock::now() - m_started > m_budget)
                m_overBudget = true;
            if (m_overBudget || (m_stop && m_stop->load()))
                m_halt = true;
        };
    }

    bool overBudget() const { return m_overBudget; }
    bool stopped() const { return m_stop && m_stop->load(); }

    // Why a failed run failed: the budget, the stop request, else the run's own reason.
    std::string reason(const std::string &error) const
    {
        if (m_overBudget)
            return "the restoration took longer than " +
                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_budget).count()) +
                   " s and was stopped: the model file asks for too much work";
        if (stopped())
            return "stopped";
        return error;
    }

private:
    const std::chrono::milliseconds m_budget;
    const std::atomic<bool> *m_stop;
    ProgressFn m_forward;
    std::atomic<bool> m_halt{false};
    bool m_overBudget = false;
    std::chrono::steady_clock::time_point m_started;
};

} // namespace PhotoRestore
