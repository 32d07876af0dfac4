#pragma once
// Haar-wavelet noise reduction of the current document through G'MIC. The full
// run splits the photo into its three channels and denoises them at once; the
// magnifier runs the joint command on its small region.
#include <QImage>
#include <QList>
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

    // Recomputes the current document's mainImg from mainFileImg at its strength
    // (0 copies mainFileImg back). A failure is shown to the user.
    static Outcome denoiseScaled();
    // Makes the noise-reduced mainImg the document's base images.
    static bool apply();

    // Test seams: the wait of the full run (default: a progress dialog with
    // Cancel) and the report of a failure (default: a warning box).
    static void setWaiter(Waiter wait);
    static void setFailureReporter(std::function<void(const QString &message)> report);
};
