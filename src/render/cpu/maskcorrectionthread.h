#pragma once
// Worker of the local corrections: applies the settings of one region (brush
// stroke, graduated or radial filter) to the pixels under its mask. The render
// starts several workers on one region; they share its rows through a RowQueue
// (or worker i of n takes rows i, i + n, ...).
#include "algorithms/tonepixel.h"

#include <QThread>
#include <cstdint>

class QImage;
class QMutex;
class RowQueue;
struct RegionPreset;

// Process-wide lock of the CPU render's row fetches: taking a writable row of an
// implicitly shared image may copy it, which must happen once, before any write.
QMutex &renderRowMutex();

class MaskCorrectionThread : public QThread
{
    Q_OBJECT
public:
    MaskCorrectionThread();
    ~MaskCorrectionThread() override;  // waits for a run in progress

    // output: receives the corrected pixels (starts as a copy of source; pixels
    // outside the mask are not written); reference: blurred source for the
    // partial exposure, may be null; mask: Grayscale8, 0 leaves a pixel alone;
    // sharpening: blurred source for the unsharp mask, may be null; source:
    // RGB888, bounds the work. All images have the source's size.
    void setParams(const RegionPreset *region, QImage *output, const QImage *reference, const QImage *mask,
                   const QImage *sharpening, const QImage *source, int index, int count);

    // Rows shared by the workers of one region: while set, the worker takes chunks of
    // rows from it instead of rows index, index + count, ...
    void setRowQueue(RowQueue *rows);
    // On: every pixel under the mask becomes (corrected m + source (255 - m) + 127) / 255,
    // so output may be the source itself and the region is painted in place; an output
    // apart from the source takes the source's pixels outside the mask.
    void setBlend(bool on);
    // Rows y with rows[y] != 0 take their source pixels from the output itself (null: none).
    void setRowsInOutput(const uint8_t *rows);

    // The work of one run on the calling thread: the render hands the workers of a
    // region to its pooled row threads instead of starting a thread for each.
    void process();

protected:
    void run() override;

private:
    ToneState tone;
    const float softness = 100.0f;
    uint8_t contrastTable[256] = {};
    const RegionPreset *region = nullptr;
    QImage *output = nullptr;
    const QImage *reference = nullptr;
    const QImage *mask = nullptr;
    const QImage *sharpening = nullptr;
    const QImage *source = nullptr;
    int index = 0;
    int count = 0;
    RowQueue *queue = nullptr;
    bool blend = false;
    const uint8_t *rowsInOutput = nullptr;
    float contrastPlanes[3][256] = {};
};
