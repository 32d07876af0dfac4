#pragma once
// The histogram panel at the top of the tool column: the photo reduced to at
// most 512 pixels, rendered with the document's edits by a private CPU renderer
// on a low-priority thread, counted into four 256-bin histograms and drawn into
// an off-screen image that replaces the shown one when the thread has finished.
// Requests made while a computation runs are merged into one follow-up.
#include "engine/imageset.h"
#include "presets/preset.h"
#include "render/cpu/cpurendererthread.h"

#include <QImage>
#include <QMap>
#include <QThread>
#include <QTransform>
#include <QVector>
#include <QWidget>

#include <atomic>

class DrawWidget;
class FxThread;
class QComboBox;
class QLabel;

class HistogramThread : public QThread
{
    Q_OBJECT
public:
    HistogramThread();
    ~HistogramThread() override;

    // rendered: the image counted (the renderer's output); target: the image drawn into.
    void setParams(QImage *rendered, Preset *preset, QImage *target, float scale);
    CpuRendererThread &renderer() { return m_renderer; }
    // Tag of the run, read by the finish report.
    std::atomic<quint64> tag{0};

    // The jitter -2..2 of the pixel with index n (y * width + x): the first value of
    // a 15-bit linear congruential generator seeded with n, modulo 5, minus 2.
    static int jitter(quint32 n)
    {
        return int(((n * 214013u + 2531011u) >> 16) & 0x7fffu) % 5 - 2;
    }
    // Counts an RGB888 image into the four arrays of data (cleared first).
    static void count(const QImage &image, HistogramData &data);
    // Every count c becomes c^0.8, truncated.
    static void compress(HistogramData &data);
    // Light grey columns of one array, scaled into target.
    static void drawChannel(const int *counts, QImage &target);
    // The three colour arrays overlaid in mixed colours, scaled into target.
    static void drawColours(const int *red, const int *green, const int *blue, QImage &target);
    // The top row of a column: rows below it are lit. A peak of 0 lights nothing.
    static int columnTop(int count, int peak, int height);

protected:
    void run() override;

private:
    CpuRendererThread m_renderer;
    QImage *rendered = nullptr;
    QImage *target = nullptr;
    Preset *preset = nullptr;
    float scale = 1.0f;
};

class HistogramWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HistogramWidget(QWidget *parent = nullptr);
    ~HistogramWidget() override;

    // Takes a new photo (and the document's second image) for the next
    // computations; waits for a running one. Starts nothing.
    void setImage(const QImage &source, const QImage &second);
    // The picture setImage counts for an image without retouch regions: reduced to the
    // histogram's long side, RGB888. Safe on any thread.
    static QImage reducedSource(const QImage &image);
    // A reducedSource made elsewhere (the open's worker): setImage takes it for that image.
    void offerReduced(const QImage &image, const QImage &reduced);
    // Lets go of the pixels of a closed photo (its edit's images and the reduced copy
    // computations read); waits for a running computation. The drawing stays.
    void releasePhoto();
    // Asks for the histogram of preset; an unchanged preset is computed again only with force.
    void compute(Preset &preset, bool force);
    // Empties the drawing until the next computation.
    void redraw();
    // The camera-data line: ISO, focal length and aperture, exposure time.
    void showExifInfo(const QMap<QString, QString> &meta);

    // While false every compute request is ignored.
    bool enabled = true;

    // State for tests and the benchmark.
    float scaleFactor() const { return s; }
    const QTransform &coordinateTransform() const { return transform; }
    const QImage &sourceImage() const { return source; }
    const ImageSet &imageSet() const { return images; }
    const QImage *frontImage() const { return front; }
    const QImage *backImage() const { return back; }
    const Preset &lastComputed() const { return *privatePreset; }
    bool isIdle() const { return idle; }
    bool isPending() const { return pending; }
    int computationCount() const { return computations; }
    DrawWidget *drawWidget() const { return histogram; }
    QLabel *exifLabel(int index) const;
    // Waits for a running computation and delivers its drawing now.
    void finishComputation();

private slots:
    void draw();
    void finished(quint64 tag);
    void on_comboBox_currentIndexChanged(int index);

private:
    void startComputation();
    void setExifVisible(bool visible);
    void buildForm();

    QImage source;
    QImage offered;
    qint64 offeredKey = 0;
    QImage rendered;
    Preset storedPreset;
    Preset *privatePreset = nullptr;
    ImageSet images;
    bool pending = false;
    bool idle = true;
    float s = 1.0f;
    QTransform transform;
    QImage *front = nullptr;
    QImage *back = nullptr;
    HistogramThread thread;
    QVector<FxThread *> workers;
    int computations = 0;
    quint64 runningTag = 0;

    DrawWidget *histogram = nullptr;
    QComboBox *comboBox = nullptr;
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_4 = nullptr;
};
