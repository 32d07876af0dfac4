#pragma once
// A CPU renderer with its own colour workers, as a view owns them.
#include "render/cpu/cpurendererthread.h"
#include "render/cpu/fxthread.h"

#include <QVector>

#include <memory>
#include <vector>

namespace Bench {
struct RenderWorkers {
    explicit RenderWorkers(int threads) : renderer(nullptr, threads)
    {
        for (int i = 0; i < threads; ++i) {
            owned.emplace_back(new FxThread);
            list.append(owned.back().get());
        }
        renderer.setColorWorkers(list);
    }

    std::vector<std::unique_ptr<FxThread>> owned;
    QVector<FxThread *> list;
    CpuRendererThread renderer; // after the workers: stopped before they go
};
}
