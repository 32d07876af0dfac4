#pragma once
// Haar-wavelet noise reduction of the current document through G'MIC. The full
// run splits the photo into its three channels and denoises them at once; a photo
// larger than a tile goes in overlapping tiles, one (tile, channel) at a time per
// worker, so a Cancel stops within one tile and the working set stays small. The
// magnifier runs the joint command on its small region.
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class GmicThread;

class Denoise
{
public:
    enum class Outcome { Done, Failed, Cancelled };

    // "-denoise_haar <sigma>,0,<cycles>" for a strength 1..100.
    static QString command(int strength);

    // Denoises an RGB888 image in place by one run over all three channels, on a
    // worker thread the caller waits for. False (image untouched, failure set) on failure.
    static bool denoiseJoint(QImage &image, int strength, QString *failure = nullptr);

    // Waits for the running channel threads; false when the user cancelled.
    using Waiter = std::function<bool(const QList<GmicThread *> &threads)>;
    // Denoises an RGB888 image in place, one thread per channel. The waiter (or
    // the progress dialog) decides whether to wait or cancel; on cancel and on
    // failure the image is untouched.
    static Outcome denoiseChannels(QImage &image, int strength, const Waiter &wait, QString *failure = nullptr);

    // Tiles: TileSize pixels along an axis longer than that (with its mirrored border
    // the run is 1024 pixels, a power of two), with at least TileMargin of context around the
    // pixels a tile writes on every inner side.
    static constexpr int TileSize = 992;
    static constexpr int TileMargin = 64;
    // The pixels each tile writes: they cover the image once.
    static QList<QRect> tileCores(const QSize &size);
    // The pixels a tile reads: its core and the context around it, within the image.
    static QRect tileArea(const QRect &core, const QSize &size);
    // The command run on a plane with its mirrored border: it thresholds at the
    // strength's sigma x noise (the photo's own reading), whatever the border reads.
    static QString paddedCommand(int strength, double noise);
    // The noise level G'MIC's std_noise reads from one channel (0..2, or -1 for all
    // three) of an RGB888 image inside area.
    static double noiseLevel(const QImage &image, int channel, const QRect &area, bool parallel);
    // The tiled run with the given tile cores (tests pass their own).
    static Outcome denoiseTiles(QImage &image, int strength, const QList<QRect> &cores, const Waiter &wait,
                                QString *failure = nullptr);

    // Recomputes the current document's mainImg from mainFileImg at its strength
    // (0 copies mainFileImg back). A failure is shown to the user.
    static Outcome denoiseScaled();
    // Makes the noise-reduced mainImg the document's base images.
    static bool apply();

    // Test seams: the wait of the full run (default: a progress dialog with
    // Cancel) and the report of a failure (default: a warning box).
    static void setWaiter(Waiter wait);
    static void setFailureReporter(std::function<void(const QString &message)> report);

private:
    static Outcome denoiseWhole(QImage &image, int strength, const Waiter &wait, QString *failure);
};
