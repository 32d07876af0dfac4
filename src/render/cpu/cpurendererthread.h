#pragma once
// Renders one edit state onto one image on the CPU: the region, face, red-eye
// and sky passes on the working image, then the colour workers over row
// chunks of rows into the output, then toning, the dynamic-range and blur passes.
// The caller owns the colour workers and hands copies of everything the run
// reads; the thread never reaches into the open documents.
#include "core/threadpool.h"
#include "presets/records/tonepresets.h"

#include <QImage>
#include <QPair>
#include <QRectF>
#include <QTransform>
#include <QVector>

#include <memory>

class Clipart;
class Label;

class FxThread;
class MaskCorrectionThread;
struct Preset;
struct RegionPreset;

class CpuRendererThread : public ThreadPool
{
    Q_OBJECT
public:
    // maskWorkers < 1 takes QThread::idealThreadCount().
    explicit CpuRendererThread(QObject *parent = nullptr, int maskWorkers = 0);
    ~CpuRendererThread() override;

    // imageSet: the document's working images (entry 0 full-size source, 3 the
    // sharpening source this render writes, 4 and 5 the toning texture at full
    // and at view size); may be null, then those steps are skipped. The
    // working image is preset->renderImg. output null renders retouch only:
    // the result stays in the working image. viewRect: where the view image
    // lies in the view widget. The row passes of the run use as many threads as
    // OpenMP gives the calling thread.
    void setParams(QImage *imageSet, Preset *preset, const QTransform &view, QImage *output, int sourceWidth,
                   int sourceHeight, bool fullRender, const QRectF &viewRect);
    // Applied after the view transform by the region, face and red-eye passes.
    void setTransform(const QTransform &extra);
    void setRaysImage(const QImage &rays);
    // Switches of the optional passes, in this order: two unused, adjustment
    // brush, graduated, radial, glamour, red eyes, decor, unsharp source,
    // colour, whole-image blur.
    void setPasses(bool unused1, bool unused2, bool adjustmentBrush, bool graduated, bool radial, bool glamour,
                   bool redEyes, bool decor, bool unsharpBlur, bool color, bool globalBlur);
    // The colour workers of the next runs (not owned; null entries are left
    // out); they take chunks of the output's rows until none are left.
    void setColorWorkers(const QVector<FxThread *> &workers);

    // Copies of the view state the passes read.
    // The tool mode of the view: texture toning is not drawn in crop (1) and geometry (2).
    void setViewMode(int mode) { viewMode = mode; }
    // Base exposure record of the document (curves and tables), for the skin lighting.
    void setBaseExposure(const ExposurePreset &exposure) { baseExposure = exposure; }
    // Device pixels per logical pixel, and the mask opacity 0..100 of the background-removal view.
    void setScreenScale(qreal factor) { screenScale = factor; }
    void setFgMaskOpacity(int opacity) { fgMaskOpacity = opacity; }

    int maskWorkerCount() const { return maskThreads.size(); }

protected:
    void run() override;

    // Owned workers of the region passes; a null entry is skipped.
    QVector<MaskCorrectionThread *> maskThreads;

private:
    struct Placement {
        bool valid = false;
        QRectF rect;
        QImage mask; // Grayscale8 of rect's size
    };

    QImage &working();
    // The working image to write into: a shared one is copied first, into the image
    // kept from an earlier run when that is free and of the same shape.
    QImage &writableWorking();
    // A shared working image is copied into spareWorking row by row as the passes reach
    // the rows: begin is false when the working image is the run's own or memory is short,
    // rows makes rows first..last-1 of the copy current and finish the whole copy, which
    // then becomes the working image.
    bool beginRowCopy();
    QImage &copyRows(int first, int last);
    void finishRowCopy();
    // from's pixels copied into to, whose memory is used when it is to's alone and of
    // from's shape; false when memory is short.
    static bool copyInto(const QImage &from, QImage &to);
    QPointF viewOrigin() const;
    QPointF toView(const QPointF &imagePoint) const;
    float sizeFactor() const;
    float partExpBlurRadius() const;

    void drawFgExtractView();
    void blendSunRays();
    void paintDecor();
    void renderColor();
    void applyToning();

    // Region passes.
    void applyAdjustmentRegions();
    void applyGraduatedRegions();
    void applyRadialRegions();
    void applyGradientRegions(QVector<RegionPreset> &regions, bool radial);
    // blend: paint the corrected pixels through the mask into output, which may be
    // source itself (else output holds the corrections under the mask). False when no
    // worker ran.
    bool correctRegion(const RegionPreset &region, QImage &output, const QImage *reference, const QImage &mask,
                       const QImage *sharpening, const QImage &source, bool blend = false,
                       const uchar *rowsInOutput = nullptr);
    void blurRegion(const RegionPreset &region, QImage &output);
    void prepareSharpenSource();
    // With the sky corrected, the working image sharpened against ImageSet entry 3 before
    // the sky pass; false (the colour workers sharpen) otherwise.
    bool sharpenBeforeSky();
    void applyAutoHdr();
    void applyGlobalBlur();

    // Face, red-eye and sky passes.
    void applyGlamour();
    void applyRedEyes();
    void applySky();
    Placement placeMask(const QImage &mask, const QPointF &topLeft, bool display, bool darkDisplay = false);
    void drawPatch(QImage &patch, const Placement &place, qreal opacity,
                   int compositionMode = 0 /* source-over */);
    QImage patchUnder(const Placement &place);
    // The blur of the pixels under place, taken with their surroundings in the frame.
    QImage blurUnder(const Placement &place, float radius);
    // Places one part mask, runs perPixel(rgb) over the patch under it and paints the patch back.
    template <class F>
    void pixelStep(const QImage &mask, const QPointF &pos, bool display, qreal opacity, F perPixel,
                   bool darkDisplay = false);
    void sharpenAndContrast(int sharpness, int contrast, int pivot, const QImage &mask, const QPointF &pos,
                            bool display);

    QImage *imageSet = nullptr;
    Preset *preset = nullptr;
    QImage *output = nullptr;
    QImage blurredImage;       // kept between runs; current while blurredCurrent
    bool blurredCurrent = false;
    QImage scratch;            // a blur of a pass, kept between runs (its memory is reused)
    QImage regionCopy;         // the working image under a blurred gradient region's corrections
    QImage brushOut;           // a blurred brush region's corrections, kept between runs
    QImage brushSharpen;       // a brush region's sharpening blur, kept between runs
    struct ScaledMask {
        qint64 key = 0; // the region mask's cache key
        QImage mask;    // Grayscale8 at the region's size on the render
    };
    QVector<ScaledMask> brushMasks; // by brush region, kept between runs
    QImage spareWorking;       // a working image of an earlier run, reused by writableWorking
    bool ownWorking = false;   // the working image is a copy this run made
    bool copyingRows = false;  // spareWorking holds the working image's rows marked in rowsCopied
    QVector<uchar> rowsCopied;
    float scale = 1.0f;
    QTransform viewTransform;
    QTransform extraTransform;
    bool fullRender = false;
    int sourceWidth = -1;
    int sourceHeight = -1;
    QRectF viewRect;
    int rowThreads = 1; // row workers of the run: those of the thread that set it up
    QImage skyMask;
    QImage gradientMask;              // reused by the gradient regions
    static constexpr int MaskBand = 64; // rows of a gradient mask painted at a time
    QImage raysImage;
    const float softness = 100.0f;

    bool passUnused1 = true;
    bool passUnused2 = true;
    bool passAdjustmentBrush = true;
    bool passGraduated = true;
    bool passRadial = true;
    bool passGlamour = true;
    bool passRedEyes = true;
    bool passDecor = true;
    bool passUnsharpBlur = true;
    bool passColor = true;
    bool passBlur = true;

    QVector<FxThread *> colorWorkers;
    RowQueue colorRows;
    RowQueue regionRows;
    int viewMode = 0;
    ExposurePreset baseExposure;
    qreal screenScale = 1.0;
    int fgMaskOpacity = 50;
    // This thread's own painter of text labels and stickers (and its sticker cache).
    std::unique_ptr<Label> decorLabel;
    // This thread's own painter of cliparts (and its picture cache).
    std::unique_ptr<Clipart> decorClipart;
};
