// Copying and comparing a whole edit state of a 24 MP photograph.
#include "presets/preset.h"
#include "syntheticphoto.h"

#include <QPainterPath>
#include <benchmark/benchmark.h>

namespace {

// Builds one region from a zigzag path of 50 points. The seed shifts the start, the heights and
// the exposure, so the strokes differ from one another. With seed 0 and i = 11, 11 * 37 = 407
// wraps to 7 and the point is (540, 107); the modulo keeps y between 100 and 499.
RegionPreset stroke(int seed)
{
    RegionPreset r;
    QPainterPath path;
    path.moveTo(100 + seed, 100);
    for (int i = 1; i < 50; ++i)
        path.lineTo(100 + i * 40, 100 + (i * 37 + seed) % 400);
    r.path = path;
    r.exposure.value = 10 + seed;
    r.updateStrokes();
    return r;
}

// Every list filled, four photograph-sized images.
Preset fullPreset()
{
    Preset p;
    const QImage photo = Bench::syntheticPhoto();
    p.originImg = photo;
    // copy() allocates a separate pixel buffer, whereas the plain assignment above shares the one
    // of photo.
    p.mainImg = photo.copy();
    p.mainFileImg = photo.copy();
    p.croppedFileImg = photo.copy();
    p.coloringImg = photo.copy();
    for (int i = 0; i < 8; ++i)
        p.hsl[i].hue = i;
    // The offsets 0, 10 and 20 give the three lists the seeds 0 to 29, and the two single strokes
    // below take 30 and 31, so no stroke occurs twice.
    for (int i = 0; i < 10; ++i) {
        p.spotRemovalPreset.append(stroke(i));
        p.spotAdjustmentPreset.append(stroke(i + 10));
        p.healingBrushPreset.append(stroke(i + 20));
        LabelPreset label;
        label.text = QStringLiteral("Label %1").arg(i);
        p.labelPresets.append(label);
        p.clipartPresets.append(ClipartPreset());
    }
    p.graduatedPreset.append(stroke(30));
    p.radialPreset.append(stroke(31));
    p.glamourPresets = QVector<GlamourPreset>(3);
    p.exposure.tableUp = QVector<float>(256, 0.5f);
    p.exposure.tableDown = QVector<float>(256, 0.25f);
    return p;
}

// Independent pixel buffers, so that comparing images reads every pixel.
Preset detached(const Preset &p)
{
    Preset q = p;
    // QImage shares its data on assignment, and comparing two images that share it returns at once
    // without looking at pixels.
    for (QImage *img : {&q.originImg, &q.mainImg, &q.mainFileImg, &q.coloringImg})
        *img = img->copy();
    return q;
}

} // namespace

static void BM_PresetCopy(benchmark::State &state)
{
    const Preset source = fullPreset();
    for (auto _ : state) {
        // The copy is destroyed at the end of each pass, so the time covers construction and
        // destruction.
        Preset copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_PresetCopy)->Unit(benchmark::kMicrosecond);

static void BM_PresetAssign(benchmark::State &state)
{
    const Preset source = fullPreset();
    Preset target;
    for (auto _ : state) {
        // Only the first pass assigns to a default state; later ones also have to replace the full
        // contents left by the pass before.
        target = source;
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_PresetAssign)->Unit(benchmark::kMicrosecond);

// The history check: every member, images not compared.
static void BM_PresetCompare(benchmark::State &state)
{
    const Preset a = fullPreset();
    const Preset b = detached(a);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.isEqual(b, true, false, false));
}
BENCHMARK(BM_PresetCompare)->Unit(benchmark::kMicrosecond);

// The save check: images compared pixel by pixel (four 24 MP images).
static void BM_PresetCompareImages(benchmark::State &state)
{
    const Preset a = fullPreset();
    const Preset b = detached(a);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.isEqual(b, true, true, false));
    // Four photographs count per pass: at 24 MP that is 96 MP, divided by the wall-clock time
    // because of UseRealTime.
    state.counters["MP/s"] = benchmark::Counter(4 * Bench::megapixels(a.originImg) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PresetCompareImages)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
