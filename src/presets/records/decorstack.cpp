/*
 * Puts a document's picture layers and labels into one bottom-to-top order and derives the other
 * views of it. order() merges both preset lists by stored position, and runs() and ranks() both
 * call it, so the three agree. Nothing is cached: each call reads the lists afresh, and returned
 * indices hold only until a list changes. nextPosition() and moveAll() work on the preset lists
 * directly.
 */
#include "presets/records/decorstack.h"

#include "presets/preset.h"

#include <QTransform>

#include <algorithm>

namespace DecorStack {

namespace {
// Where a layer lies among equal positions.
int group(const Preset &state, const Layer &layer)
{
    // With clipartsOverLabels the ties rank sticker 0, text 1, picture 2; without it picture 0,
    // sticker 1, text 2.
    if (layer.clipart)
        return state.clipartsOverLabels ? 2 : 0;
    const bool sticker = !state.labelPresets.at(layer.index).sticker.isEmpty();
    return (state.clipartsOverLabels ? 0 : 1) + (sticker ? 0 : 1);
}

int position(const Preset &state, const Layer &layer)
{
    return layer.clipart ? state.clipartPresets.at(layer.index).stack : state.labelPresets.at(layer.index).stack;
}

bool isText(const Preset &state, const Layer &layer)
{
    return !layer.clipart && state.labelPresets.at(layer.index).sticker.isEmpty();
}
}

QVector<Layer> order(const Preset &state)
{
    QVector<Layer> layers;
    layers.reserve(state.clipartPresets.size() + state.labelPresets.size());
    for (int i = 0; i < state.clipartPresets.size(); ++i)
        layers.append({true, i});
    for (int i = 0; i < state.labelPresets.size(); ++i)
        layers.append({false, i});
    // The sort must be stable: layers with equal position and equal group keep the order in which
    // they were appended, which is their list order.
    std::stable_sort(layers.begin(), layers.end(), [&](const Layer &a, const Layer &b) {
        const int pa = position(state, a), pb = position(state, b);
        if (pa != pb)
            return pa < pb;
        return group(state, a) < group(state, b);
    });
    return layers;
}

// For sticker A, text B, sticker C, picture D from the bottom up, A opens a run, B joins it, C
// starts a second because it follows text, and D starts a third because the kind changes.
QVector<Run> runs(const Preset &state)
{
    QVector<Run> out;
    bool lastText = false;
    for (const Layer &layer : order(state)) {
        const bool text = isText(state, layer);
        // A sticker above a text label starts a run of its own.
        const bool join = !out.isEmpty() && out.last().cliparts == layer.clipart && !(lastText && !text);
        if (!join)
            out.append(Run{layer.clipart, {}});
        out.last().indices.append(layer.index);
        lastText = text;
    }
    return out;
}

// Ranks count both kinds together, so they can have gaps: picture, label, picture gives {0, 2} for
// the pictures.
QVector<int> ranks(const Preset &state, bool clipart)
{
    QVector<int> out(clipart ? state.clipartPresets.size() : state.labelPresets.size(), -1);
    const QVector<Layer> layers = order(state);
    for (int i = 0; i < layers.size(); ++i)
        if (layers[i].clipart == clipart)
            out[layers[i].index] = i;
    return out;
}

// Starting from -1 makes the first layer of an empty document take position 0.
int nextPosition(const Preset &state)
{
    int top = -1;
    for (const ClipartPreset &layer : state.clipartPresets)
        top = std::max(top, layer.stack);
    for (const LabelPreset &label : state.labelPresets)
        top = std::max(top, label.stack);
    return std::min(top + 1, MaxPosition);
}

void moveAll(Preset &state, const QTransform &move)
{
    for (LabelPreset &label : state.labelPresets) {
        // Both positions move, whether the label currently shows text or a sticker.
        label.pos = move.map(label.pos);
        label.stickerPos = move.map(label.stickerPos);
    }
    for (ClipartPreset &clipart : state.clipartPresets)
        clipart.pos = move.map(clipart.pos);
}

} // namespace DecorStack
