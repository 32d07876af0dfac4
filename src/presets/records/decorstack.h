#pragma once
// The stacking of a document's picture layers and labels (each keeps its own position),
// and their places on the photo.
#include <QVector>

class QTransform;
struct Preset;

namespace DecorStack {

constexpr int MaxPosition = 1000000;

struct Layer {
    bool clipart = false; // a picture layer, else a label or sticker
    int index = 0;        // into clipartPresets or labelPresets
};

// Every picture layer and label, bottom first, by stacking position. Equal positions (files
// written before each layer kept one) keep the older reading: picture layers under or over all
// labels as clipartsOverLabels says, stickers under text labels, each kind in list order.
QVector<Layer> order(const Preset &state);

// The same order cut into runs of one kind, bottom first; a run of labels has its stickers
// before its text labels, so one call of a painter that draws stickers first keeps the order.
struct Run {
    bool cliparts = false;
    QVector<int> indices; // bottom first
};
QVector<Run> runs(const Preset &state);

// For each picture layer (clipart) or each label, its place in order() (0 = bottom).
QVector<int> ranks(const Preset &state, bool clipart);

// The position a layer placed now takes: above every other.
int nextPosition(const Preset &state);

// Every picture layer, label and sticker carried to where move takes its position on the
// photo (a crop's shift, a turn); sizes and angles stay.
void moveAll(Preset &state, const QTransform &move);

} // namespace DecorStack
