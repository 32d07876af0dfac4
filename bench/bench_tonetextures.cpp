// The toning texture catalogue: one pass of the loader over the shipped
// textures (it runs on one thread), and the first opening of the toning panel
// started right after the loader, which waits for the rest of the pass and then
// files every texture. Reported: milliseconds of the pass (pass_ms) and per
// texture, the opening's wait and filing (open_ms, fill_ms), with a memcpy of a
// 24 MP photograph for scale.
#include "benchapp.h"
#include "benchreport.h"
#include "engine/engine.h"
#include "engine/loaders/tonetexturesloader.h"
#include "gui/panels/effects/tonewidget.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

double photoMemcpyMs() { return Bench::memcpySeconds(size_t(6000) * 4000 * 3) * 1e3; }
}

static void BM_TextureCatalogue(benchmark::State &state)
{
    ToneTexturesLoader loader;
    QElapsedTimer clock;
    double total = 0;
    int textures = 0;
    for (auto _ : state) {
        clock.start();
        loader.start();
        loader.wait();
        total += clock.nsecsElapsed() / 1e6;
        textures = loader.textures.size();
    }
    if (textures == 0) {
        state.SkipWithError("no texture was read");
        return;
    }
    const double n = double(state.iterations());
    state.counters["pass_ms"] = total / n;
    state.counters["per_texture_ms"] = total / n / textures;
    state.counters["textures"] = textures;
    state.counters["memcpy24MP_ms"] = photoMemcpyMs();
}
BENCHMARK(BM_TextureCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The panel is opened as soon as the loader has started: the opening costs the
// rest of the pass plus filing the textures into the panel.
static void BM_FirstOpening(benchmark::State &state)
{
    Engine *engine = Engine::instance();
    ToneTexturesLoader *loader = engine->toneTexturesLoader;
    QElapsedTimer clock;
    double open = 0, pass = 0, fill = 0;
    for (auto _ : state) {
        ToneWidget panel;
        engine->setToneWidget(&panel);
        engine->toneTexturesDone = false;
        clock.start();
        engine->startToneTexturesLoader();
        engine->toneTexturesSet();
        open += clock.nsecsElapsed() / 1e6;
        if (!engine->toneTexturesDone) {
            state.SkipWithError("the textures were not delivered");
            return;
        }
        // The same pass alone, for comparison, and the filing on its own.
        clock.start();
        loader->start();
        loader->wait();
        pass += clock.nsecsElapsed() / 1e6;
        ToneWidget second;
        clock.start();
        for (const Effect &e : qAsConst(loader->textures))
            second.addTexture(e);
        second.finishCategories();
        fill += clock.nsecsElapsed() / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = open / n;
    state.counters["pass_ms"] = pass / n;
    state.counters["fill_ms"] = fill / n;
    state.counters["memcpy24MP_ms"] = photoMemcpyMs();
}
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv) { return Bench::runWithApplication(argc, argv, tempDir().path()); }
