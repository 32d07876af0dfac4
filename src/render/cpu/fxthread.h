#pragma once
// Worker of the CPU colour pass: applies the colour settings of one Preset to a
// band of rows of an RGB888 image and writes them into a destination of the
// same size. Owners run one worker per core; the workers take chunks of rows
// from one shared RowQueue (or each a fixed band of rows).
#include "algorithms/colorfunctions.h"
#include "algorithms/colorrows.h"
#include "algorithms/tonepixel.h"

#include <QByteArray>
#include <QThread>
#include <cstdint>

class BatchCountdown;
class RowQueue;
class QImage;
struct Preset;

class FxThread : public QThread
{
    Q_OBJECT
public:
    FxThread();
    ~FxThread() override;

    // Rows rowBegin up to, not including, rowEnd of source go to destination;
    // sharpening, when set, is the blurred source of the unsharp mask.
    // workerCount restarts the batch countdown (see setCountdown).
    void setParams(const QImage *source, QImage *destination, const QImage *sharpening, int rowBegin, int rowEnd,
                   const Preset *preset, int workerCount);
    // Rows shared by the workers of one run: while set, the worker takes chunks of
    // rows from it until none are left instead of its own rowBegin..rowEnd.
    void setRowQueue(RowQueue *rows);
    // Radius of a blur of the source each worker makes row by row as the sharpening
    // source of the unsharp mask, in place of a sharpening image; 0 for none. Radii
    // RowwiseBlur does not fit give none.
    void setSharpenRadius(float radius);
    // Blurred source for clarity and the partial exposure; null clears it.
    void setBlurredImage(const QImage *image);
    // Mask of the vibrance step (first byte of each pixel), for the next run only.
    void setVibranceMask(const QImage *image);
    // Levels table per channel the written bytes go through last, for the next run only;
    // it must outlive the run.
    void setFinalTable(const uint8_t (*table)[256]);
    // The countdown shared by the workers of one pool. Without one, a worker
    // counts as a batch of its own.
    void setCountdown(BatchCountdown *countdown);

signals:
    // Emitted by the worker that finishes its batch last.
    void done();

protected:
    void run() override;

private:
    struct Run;
    void prepare(Run &r);
    void processRow(const Run &r, const uint8_t *src, uint8_t *dst, const uint8_t *blurred,
                    const uint8_t *sharpen, const uint8_t *mask, int row);

    const QImage *srcImage = nullptr;
    QImage *dstImage = nullptr;
    const QImage *blurredImage = nullptr;
    const QImage *sharpenImage = nullptr;
    float sharpenRadius = 0.0f;
    const QImage *vibranceMask = nullptr;
    const uint8_t (*finalTable)[256] = nullptr;
    int rowBegin = 0;
    int rowEnd = 0;
    const Preset *preset = nullptr;
    BatchCountdown *countdown = nullptr;
    RowQueue *queue = nullptr;
    BatchCountdown *ownCountdown = nullptr;

    uint8_t contrastTable[256] = {};
    ToneState partExpState;
    WhiteBalance whiteBalance;
    int hueMin[8] = {};
    int hueMax[8] = {};
    int hueSmooth[8] = {};
    const float smoothK = 100.0f;
    const float toBw[3] = {0.3333f, 0.3334f, 0.3333f};
    QByteArray curveRgb;
    QByteArray curveR;
    QByteArray curveG;
    QByteArray curveB;
    float toneTable[3][256] = {};    // curves then contrast
    float balanceTable[3][256] = {}; // colour balance
    ColorRows::Lut lutTable;
};
