#pragma once
// Restoration of old photographs through the outside restoration module.
#include <QImage>
#include <QString>
#include <QThread>

#include <atomic>

// Scratch size handed to the module, and the largest side of the image it receives.
// Set by the panels; the worker raises the maximum to the scratch size when smaller.
extern std::atomic<int> restoreScratchesSize;
extern std::atomic<int> restoreMaxImageSize;

// A request to stop a restoration in the module: set from any thread; the module, when it
// exports stopImage, returns within a fraction of a second.
class RestoreStop
{
public:
    void request();
    bool requested() const { return m_requested.load(); }

private:
    friend class RestoreLib;
    std::atomic<bool> m_requested{false};
    std::atomic<void (*)()> m_moduleStop{nullptr};
};

class RestoreLib
{
public:
    // The module's result in RGBA8888 at the size handed over, or a null image (also when stop,
    // if given, was requested).
    static QImage restore(QImage image, RestoreStop *stop = nullptr);
    // Same through the outside program on a temporary bitmap: RGB888, or a null image.
    static QImage restoreBin(QImage image);
    // Raw dump: width, height, byte count (32-bit little-endian), then the pixel bytes.
    static bool saveImage(const QString &path, const QImage &image);

    // How long restoreBin waits for the program before it is killed.
    static std::atomic<int> programTimeLimitMs;
};

class RestoreLibThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;
    ~RestoreLibThread() override;

    QImage sourceImage;
    // RGB888 result, or a null image; read after the thread has finished.
    QImage resultImage;
    // Asks the module to stop; the thread then finishes with a null image.
    void stop() { m_stop.request(); }
    bool stopRequested() const { return m_stop.requested(); }

protected:
    void run() override;

private:
    RestoreStop m_stop;
};
