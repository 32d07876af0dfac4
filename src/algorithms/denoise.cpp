#include "algorithms/denoise.h"

#include "algorithms/gmicthread.h"
#include "core/logging.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/loadingdialog.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "render/cpu/renderrows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace {
Denoise::Waiter g_waiter;
std::function<void(const QString &)> g_reporter;
constexpr int RowChunk = 32;
// Runs shorter than this finish without a dialog.
constexpr int DialogDelayMs = 50;
// Images up to this many pixels run G'MIC on one thread.
constexpr size_t SmallImagePixels = size_t(512) * 512;

// The nearest level (cutting the fraction off would darken every pixel by half a level).
inline float byteOf(float v) { return std::clamp(std::floor(v + 0.5f), 0.0f, 255.0f); }

// The haar command pads a side that is not a power of two with black and shifts the
// plane round in cycles, so its edges meet. Planes go in out to powers of two with a
// border of at least EdgePad pixels: the photo's plane less its fitted slope (whose
// large coarse coefficients the thresholding would shrink, bending the light where
// the border turns back), mirrored beyond its edges; the slope is added back after.
constexpr int EdgePad = 16;

int paddedSide(int n)
{
    int p = 1;
    while (p < n + 2 * EdgePad)
        p *= 2;
    return p;
}

// Value at i of a line of n values mirrored out to full values: the first half of the
// border mirrors the far end, the second half (which the cyclic shifts join to the
// line's start) the near end.
template <class At>
inline float mirrored(int i, int n, int full, At at)
{
    if (i < n)
        return at(i);
    if (i < n + (full - n) / 2)
        return at(std::max(0, 2 * n - 1 - i));
    return at(std::min(n - 1, full - 1 - i));
}

// The plane a + b x + c y (x, y from the centre of the area it was fitted to).
struct Slope
{
    float a = 0, b = 0, c = 0, cx = 0, cy = 0;
    float at(int x, int y) const { return a + b * (float(x) - cx) + c * (float(y) - cy); }
};

// The slope that fits the values value(x, y) of a w x h area best.
template <class Value>
Slope fitSlope(int w, int h, Value value)
{
    Slope s;
    s.cx = float(w - 1) / 2.0f;
    s.cy = float(h - 1) / 2.0f;
    double sum = 0, sumX = 0, sumY = 0;
    for (int y = 0; y < h; ++y) {
        double line = 0, lineX = 0;
        for (int x = 0; x < w; ++x) {
            const double v = value(x, y);
            line += v;
            lineX += v * (double(x) - double(s.cx));
        }
        sum += line;
        sumX += lineX;
        sumY += line * (double(y) - double(s.cy));
    }
    // Sums of the squared distances from the centre: h (w^3 - w) / 12 across, w (h^3 - h) / 12 down.
    const double xx = double(h) * (double(w) * w * w - w) / 12.0, yy = double(w) * (double(h) * h * h - h) / 12.0;
    s.a = float(sum / (double(w) * double(h)));
    s.b = xx > 0 ? float(sumX / xx) : 0.0f;
    s.c = yy > 0 ? float(sumY / yy) : 0.0f;
    return s;
}

// Takes the slope off the w x h corner of a plane of rows stride long and stride x ph
// values (the corner at origin in the slope's area) and mirrors the rest beyond it.
void levelAndMirror(float *plane, int w, int h, int stride, int ph, const Slope &slope, const QPoint &origin = {})
{
    for (int y = 0; y < h; ++y) {
        float *row = plane + size_t(y) * size_t(stride);
        for (int x = 0; x < w; ++x)
            row[x] -= slope.at(origin.x() + x, origin.y() + y);
        for (int x = w; x < stride; ++x)
            row[x] = mirrored(x, w, stride, [row](int i) { return row[i]; });
    }
    for (int y = h; y < ph; ++y) {
        float *row = plane + size_t(y) * size_t(stride);
        for (int x = 0; x < stride; ++x)
            row[x] = mirrored(y, h, ph, [&](int i) { return plane[size_t(i) * size_t(stride) + size_t(x)]; });
    }
}

// Levels and mirrors the planes of a whole image; the slopes to add back after.
void levelAndMirror(float *const planes[3], int w, int h, int stride, int ph, Slope slopes[3])
{
    for (int k = 0; k < 3; ++k) {
        const float *plane = planes[k];
        slopes[k] = fitSlope(w, h, [plane, stride](int x, int y) { return plane[size_t(y) * size_t(stride) + size_t(x)]; });
        levelAndMirror(planes[k], w, h, stride, ph, slopes[k]);
    }
}

// One float plane per channel of an RGB888 image, rows stride long: channel k of pixel
// (x, y) at planes[k][y * stride + x].
void splitChannels(const QImage &image, float *const planes[3], int stride)
{
    const int w = image.width();
    RowWorkers::run(image.height(), RowChunk, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const uchar *row = image.constScanLine(y);
            const size_t base = size_t(y) * size_t(stride);
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    planes[k][base + size_t(x)] = row[3 * x + k];
        }
    });
}

void joinChannels(const float *const planes[3], const Slope slopes[3], int stride, QImage &image)
{
    const int w = image.width();
    // Detach once here: scanLine() on a shared image would detach in every worker.
    uchar *bits = image.bits();
    const qsizetype imageStride = image.bytesPerLine();
    RowWorkers::run(image.height(), RowChunk, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uchar *row = bits + y * imageStride;
            const size_t base = size_t(y) * size_t(stride);
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    row[3 * x + k] = uchar(byteOf(planes[k][base + size_t(x)] + slopes[k].at(x, y)));
        }
    });
}

bool defaultWait(const QList<GmicThread *> &threads)
{
    const auto finished = [&threads] {
        return std::all_of(threads.begin(), threads.end(), [](GmicThread *t) { return t->isFinished(); });
    };
    QElapsedTimer started;
    started.start();
    while (started.elapsed() < DialogDelayMs && !finished())
        QThread::msleep(1);
    if (finished())
        return true;
    LoadingDialog dialog(nullptr);
    dialog.setText(QApplication::translate("QWidget", "Please wait ... Processing is in progress."));
    dialog.setCancelVisible(true);
    if (MainWindow *main = MainWindow::instance()) {
        const QRect g = main->geometry();
        dialog.move(g.center().x() - 160 - dialog.width() / 2, g.center().y() - dialog.height() / 2);
    }
    // The dialog watches one thread that waits for all of them.
    std::unique_ptr<QThread> all(QThread::create([&threads] {
        for (GmicThread *t : threads)
            t->wait();
    }));
    all->start();
    dialog.waitForThread(all.get());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted)
        for (GmicThread *t : threads)
            t->cancel();
    all->wait();
    return accepted;
}

// Laplacian values of 8-bit pixels lie in [-1020, 1020].
constexpr int LaplaceRange = 1020;

// Histogram of the Laplacian (3 x 3, edges repeated) of one channel over rows
// [first, last) of area; bin v + LaplaceRange counts the value v.
void laplaceCounts(const QImage &image, int channel, const QRect &area, int first, int last, qint64 *counts)
{
    const int w = area.width(), h = area.height();
    for (int y = first; y < last; ++y) {
        const int yy = area.y() + y;
        const uchar *row = image.constScanLine(yy) + channel;
        const uchar *up = image.constScanLine(y > 0 ? yy - 1 : yy) + channel;
        const uchar *down = image.constScanLine(y + 1 < h ? yy + 1 : yy) + channel;
        for (int x = 0; x < w; ++x) {
            const int xx = area.x() + x;
            const int left = x > 0 ? xx - 1 : xx, right = x + 1 < w ? xx + 1 : xx;
            const int c = row[3 * xx];
            int v = 0;
            if (h > 1)
                v = row[3 * left] + row[3 * right] + up[3 * xx] + down[3 * xx] - 4 * c;
            else if (w > 1)
                v = row[3 * left] + row[3 * right] - 2 * c;
            ++counts[v + LaplaceRange];
        }
    }
}

// 1.4826 x the median absolute deviation of the counted values from their median,
// over sqrt(20). Medians as the library takes them: the middle value, or the mean
// of the two middle ones.
double noiseFromCounts(const std::vector<qint64> &counts)
{
    qint64 n = 0;
    for (qint64 c : counts)
        n += c;
    if (n <= 0)
        return 0.0;
    const auto kth = [](const std::vector<qint64> &bins, qint64 k, auto value) {
        qint64 seen = 0;
        for (size_t i = 0; i < bins.size(); ++i) {
            seen += bins[i];
            if (seen > k)
                return value(i);
        }
        return value(bins.size() - 1);
    };
    const auto median = [&](const std::vector<qint64> &bins, auto value) {
        const float upper = kth(bins, n / 2, value);
        if (n % 2)
            return upper;
        return (upper + kth(bins, n / 2 - 1, value)) / 2.0f;
    };
    const float middle = median(counts, [](size_t i) { return float(int(i) - LaplaceRange); });
    // Deviations are whole or half numbers: bin j holds j / 4, so the mean of two
    // middle ones stays exact.
    std::vector<qint64> deviations(size_t(16 * LaplaceRange + 1), 0);
    for (size_t i = 0; i < counts.size(); ++i)
        if (counts[i])
            deviations[size_t(std::lround(std::fabs(4.0f * (float(int(i) - LaplaceRange) - middle))))] += counts[i];
    const float spread = median(deviations, [](size_t j) { return float(j) / 4.0f; });
    return 1.4826 * double(spread) / std::sqrt(20.0);
}

// Half the width of the blend across a tile's inner edge.
constexpr int Feather = 16;

// Weight 0..8 of a tile whose core spans [first, last] along an axis of length
// total at position v: 8 inside, falling across each inner edge so that the two
// tiles that meet there add up to 8.
int featherWeight(int v, int first, int last, int total)
{
    const auto rising = [](int v, int edge) { return std::clamp((v - (edge - Feather)) * 8 / (2 * Feather), 0, 8); };
    int w = 8;
    if (first > 0)
        w = std::min(w, rising(v, first));
    if (last < total - 1)
        w = std::min(w, 8 - rising(v, last + 1));
    return w;
}

// The pixels a tile adds to: its core and the blend beyond its inner edges.
QRect featherReach(const QRect &core, const QSize &size)
{
    return core.adjusted(core.left() > 0 ? -Feather : 0, core.top() > 0 ? -Feather : 0,
                         core.right() < size.width() - 1 ? Feather : 0, core.bottom() < size.height() - 1 ? Feather : 0);
}

void report(const QString &message)
{
    if (g_reporter) {
        g_reporter(message);
        return;
    }
    MainWindow::showWarningBox(MainWindow::instance(), QApplication::translate("Denoise", "Warning"), message);
}
} // namespace

void Denoise::setWaiter(Waiter wait) { g_waiter = std::move(wait); }
void Denoise::setFailureReporter(std::function<void(const QString &)> reporter) { g_reporter = std::move(reporter); }

QString Denoise::command(int strength)
{
    const float sigma = std::max(float(strength) / 10.0f, 1.0f);
    const int cycles = std::max(strength / 15, 2);
    return QStringLiteral("-denoise_haar ") + QString::number(double(sigma), 'g', 6) + QStringLiteral(",0,")
           + QString::number(cycles);
}

bool Denoise::denoiseJoint(QImage &image, int strength, QString *failure)
{
    if (image.isNull() || image.format() != QImage::Format_RGB888) {
        if (failure)
            *failure = QStringLiteral("not an RGB image");
        return false;
    }
    const int pw = paddedSide(image.width()), ph = paddedSide(image.height());
    const size_t plane = size_t(pw) * size_t(ph);
    gmic_list<float> list;
    try {
        list.assign(1);
        list[0].assign(unsigned(pw), unsigned(ph), 1, 3);
    } catch (const std::exception &e) {
        if (failure)
            *failure = QString::fromLocal8Bit(e.what());
        return false;
    }
    float *data = list[0]._data;
    float *const planes[3] = {data, data + plane, data + 2 * plane};
    splitChannels(image, planes, pw);
    Slope slopes[3];
    levelAndMirror(planes, image.width(), image.height(), pw, ph, slopes);
    bool ok = true;
    GmicThread thread;
    thread.setCommand(paddedCommand(strength, noiseLevel(image, -1, image.rect(), false)), &list, &ok);
    thread.setSingleThreaded(size_t(image.width()) * size_t(image.height()) <= SmallImagePixels);
    thread.start(QThread::InheritPriority);
    thread.wait();
    if (!ok || list._width < 1 || int(list[0]._width) != pw || int(list[0]._height) != ph || list[0]._spectrum < 3) {
        if (failure)
            *failure = thread.errorText();
        return false;
    }
    const float *out = list[0]._data;
    const float *const result[3] = {out, out + plane, out + 2 * plane};
    joinChannels(result, slopes, pw, image);
    return true;
}

double Denoise::noiseLevel(const QImage &image, int channel, const QRect &area, bool parallel)
{
    std::vector<qint64> counts(2 * LaplaceRange + 1, 0);
    if (image.format() != QImage::Format_RGB888 || channel < -1 || channel > 2 || area.isEmpty()
        || !image.rect().contains(area))
        return 0.0;
    const int firstChannel = channel < 0 ? 0 : channel, lastChannel = channel < 0 ? 2 : channel;
    const auto count = [&](int first, int last, qint64 *into) {
        for (int k = firstChannel; k <= lastChannel; ++k)
            laplaceCounts(image, k, area, first, last, into);
    };
    if (!parallel) {
        count(0, area.height(), counts.data());
        return noiseFromCounts(counts);
    }
    QMutex merge;
    RowWorkers::run(area.height(), 64, [&](int first, int last) {
        std::vector<qint64> local(counts.size(), 0);
        count(first, last, local.data());
        QMutexLocker lock(&merge);
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] += local[i];
    });
    return noiseFromCounts(counts);
}

QList<QRect> Denoise::tileCores(const QSize &size)
{
    // Spans of one axis: one when it fits a tile, else equal spans short enough to
    // leave TileMargin of context on both sides within a tile.
    const auto spans = [](int length) {
        QList<QPair<int, int>> out;
        if (length <= TileSize) {
            out << qMakePair(0, length);
            return out;
        }
        const int inner = TileSize - 2 * TileMargin;
        const int count = (length + inner - 1) / inner;
        const int step = (length + count - 1) / count;
        for (int start = 0; start < length; start += step)
            out << qMakePair(start, std::min(step, length - start));
        return out;
    };
    QList<QRect> cores;
    for (const auto &ys : spans(size.height()))
        for (const auto &xs : spans(size.width()))
            cores << QRect(xs.first, ys.first, xs.second, ys.second);
    return cores;
}

QRect Denoise::tileArea(const QRect &core, const QSize &size)
{
    // Along an axis longer than a tile the area is a whole tile around the core, so
    // the core keeps its context on every inner side.
    const auto span = [](int start, int length, int total) {
        if (total <= TileSize)
            return qMakePair(0, total);
        if (length >= TileSize)
            return qMakePair(start, length);
        const int from = std::clamp(start - (TileSize - length) / 2, 0, total - TileSize);
        return qMakePair(from, TileSize);
    };
    const auto xs = span(core.x(), core.width(), size.width());
    const auto ys = span(core.y(), core.height(), size.height());
    return QRect(xs.first, ys.first, xs.second, ys.second);
}

QString Denoise::paddedCommand(int strength, double noise)
{
    // The command thresholds at its argument x the noise it reads on the plane it is
    // given, border and all: the argument divides that reading out again. A photo
    // that reads no noise keeps the command's own reading.
    if (noise <= 0)
        return command(strength);
    const float sigma = std::max(float(strength) / 10.0f, 1.0f);
    const int cycles = std::max(strength / 15, 2);
    return QStringLiteral("-denoise_haar {n=${-std_noise};n>0?") + QString::number(double(sigma) * noise, 'g', 9)
           + QStringLiteral("/n:") + QString::number(double(sigma), 'g', 6) + QStringLiteral("},0,")
           + QString::number(cycles);
}

Denoise::Outcome Denoise::denoiseChannels(QImage &image, int strength, const Waiter &wait, QString *failure)
{
    if (image.isNull() || image.format() != QImage::Format_RGB888) {
        if (failure)
            *failure = QStringLiteral("not an RGB image");
        return Outcome::Failed;
    }
    const QList<QRect> cores = tileCores(image.size());
    if (cores.size() == 1)
        return denoiseWhole(image, strength, wait, failure);
    return denoiseTiles(image, strength, cores, wait, failure);
}

Denoise::Outcome Denoise::denoiseWhole(QImage &image, int strength, const Waiter &wait, QString *failure)
{
    const int pw = paddedSide(image.width()), ph = paddedSide(image.height());
    gmic_list<float> lists[3];
    try {
        for (gmic_list<float> &list : lists) {
            list.assign(1);
            list[0].assign(unsigned(pw), unsigned(ph), 1, 1);
        }
    } catch (const std::exception &e) {
        TLOG_ERROR << "GMIC error" << e.what();
        if (failure)
            *failure = QApplication::translate("GmicThread", "Not enough memory to complete the operation.");
        return Outcome::Failed;
    }
    float *const planes[3] = {lists[0][0]._data, lists[1][0]._data, lists[2][0]._data};
    splitChannels(image, planes, pw);
    Slope slopes[3];
    levelAndMirror(planes, image.width(), image.height(), pw, ph, slopes);
    bool ok[3] = {true, true, true};
    GmicThread threads[3];
    QList<GmicThread *> running;
    for (int k = 0; k < 3; ++k) {
        threads[k].setCommand(paddedCommand(strength, noiseLevel(image, k, image.rect(), true)), &lists[k], &ok[k]);
        // Three runs at once on a photo of one tile at most: one thread each.
        threads[k].setSingleThreaded(true);
        threads[k].start(QThread::InheritPriority);
        running << &threads[k];
    }
    const bool finished = wait ? wait(running) : defaultWait(running);
    if (!finished) {
        for (GmicThread &t : threads)
            t.cancel();
        return Outcome::Cancelled;
    }
    for (int k = 0; k < 3; ++k) {
        threads[k].wait();
        const gmic_list<float> &list = lists[k];
        if (!ok[k] || list._width < 1 || int(list[0]._width) != pw || int(list[0]._height) != ph) {
            if (failure)
                *failure = threads[k].failureMessage();
            return Outcome::Failed;
        }
    }
    const float *const result[3] = {lists[0][0]._data, lists[1][0]._data, lists[2][0]._data};
    joinChannels(result, slopes, pw, image);
    return Outcome::Done;
}

Denoise::Outcome Denoise::denoiseTiles(QImage &image, int strength, const QList<QRect> &cores, const Waiter &wait,
                                       QString *failure)
{
    const QSize size = image.size();
    double noise[3];
    for (int k = 0; k < 3; ++k)
        noise[k] = noiseLevel(image, k, image.rect(), true);
    // One slope a channel over the photo, so that the tiles agree where they meet; along
    // a tiled side too, where a rise left in the tile would turn back in its mirrored
    // border and the thresholding would bend the light at the photo's edge.
    Slope slopes[3];
    for (int k = 0; k < 3; ++k) {
        slopes[k] = fitSlope(size.width(), size.height(),
                             [&image, k](int x, int y) { return image.constScanLine(y)[3 * x + k]; });
    }
    // Tiles blend across their inner edges over 2 x Feather pixels: each pixel
    // sums weight x value in quarter levels, the weights (8 steps an axis, 64 in all)
    // adding up to 64: blending before the cut to whole levels keeps two tiles that
    // round either side of a level from stepping where their weights change.
    const size_t samples = size_t(size.width()) * size_t(size.height()) * 3;
    std::unique_ptr<quint16[]> sums(new quint16[samples]());
    const int jobs = int(cores.size()) * 3;
    std::atomic<int> next{0};
    // Each worker takes (tile, channel) jobs until none is left or it is cancelled;
    // the tile keeps its context, only its own pixels are written.
    const GmicThread::Job job = [&](GmicThread &thread) {
        gmic_list<float> list;
        for (int i = next++; i < jobs; i = next++) {
            if (thread.isCancelled())
                return false;
            const QRect core = cores[i / 3];
            const int channel = i % 3;
            const QRect area = tileArea(core, size);
            // The tile's buffer stays from one job to the next (the list's length is
            // only reassigned when it changed: reassigning drops its images).
            const int pw = paddedSide(area.width()), ph = paddedSide(area.height());
            if (list._width != 1)
                list.assign(1);
            list[0].assign(unsigned(pw), unsigned(ph), 1, 1);
            float *plane = list[0]._data;
            for (int y = 0; y < area.height(); ++y) {
                const uchar *row = image.constScanLine(area.y() + y) + 3 * area.x() + channel;
                float *dst = plane + size_t(y) * size_t(pw);
                for (int x = 0; x < area.width(); ++x)
                    dst[x] = row[3 * x];
            }
            levelAndMirror(plane, area.width(), area.height(), pw, ph, slopes[channel], area.topLeft());
            const QString command = paddedCommand(strength, noise[channel]);
            if (!thread.runCommand(command, list))
                return false;
            if (list._width < 1 || int(list[0]._width) != pw || int(list[0]._height) != ph)
                return false;
            plane = list[0]._data;
            const QRect reach = featherReach(core, size);
            for (int y = reach.top(); y <= reach.bottom(); ++y) {
                const int wy = featherWeight(y, core.top(), core.bottom(), size.height());
                quint16 *sum = sums.get() + (size_t(y) * size_t(size.width())) * 3 + channel;
                const float *src = plane + size_t(y - area.y()) * size_t(pw);
                for (int x = reach.left(); x <= reach.right(); ++x) {
                    const int w = wy * featherWeight(x, core.left(), core.right(), size.width());
                    const float value = src[x - area.x()] + slopes[channel].at(x, y);
                    const quint16 add = quint16(w * std::clamp(int(std::lround(value * 4.0f)), 0, 4 * 255));
                    if (w == 64)
                        sum[3 * x] = add; // inside the core, away from every edge: this tile's alone
                    else if (w > 0)
                        __atomic_fetch_add(&sum[3 * x], add, __ATOMIC_RELAXED);
                }
            }
        }
        return true;
    };
    const int workers = std::max(1, std::min(QThread::idealThreadCount(), jobs));
    std::vector<std::unique_ptr<GmicThread>> threads;
    std::unique_ptr<bool[]> ok(new bool[size_t(workers)]);
    std::fill(ok.get(), ok.get() + workers, true);
    QList<GmicThread *> running;
    for (int i = 0; i < workers; ++i) {
        threads.push_back(std::make_unique<GmicThread>());
        threads.back()->setJob(job, &ok[size_t(i)]);
        // Parallel loops within G'MIC would compete with the other workers.
        threads.back()->setSingleThreaded(true);
        threads.back()->start(QThread::InheritPriority);
        running << threads.back().get();
    }
    const bool finished = wait ? wait(running) : defaultWait(running);
    if (!finished) {
        for (auto &t : threads)
            t->cancel();
        return Outcome::Cancelled;
    }
    for (int i = 0; i < workers; ++i) {
        threads[size_t(i)]->wait();
        if (!ok[size_t(i)]) {
            if (failure)
                *failure = threads[size_t(i)]->failureMessage();
            return Outcome::Failed;
        }
    }
    QImage out(size, QImage::Format_RGB888);
    uchar *outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    RowWorkers::run(size.height(), 32, [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            uchar *row = outBits + y * outStride;
            const quint16 *sum = sums.get() + size_t(y) * size_t(size.width()) * 3;
            for (int i = 0; i < size.width() * 3; ++i)
                row[i] = uchar((sum[i] + 128) >> 8);
        }
    });
    image = out;
    return Outcome::Done;
}

Denoise::Outcome Denoise::denoiseScaled()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return Outcome::Done;
    engine->waitRenderer();
    Preset &p = doc->preset;
    const int strength = p.denoisePreset.strength;
    if (strength == 0) {
        p.mainImg = p.mainFileImg;
        p.originImg = p.mainFileImg;
        engine->moved(true);
        return Outcome::Done;
    }
    QElapsedTimer timer;
    timer.start();
    QImage work = p.mainFileImg.convertToFormat(QImage::Format_RGB888);
    work.detach();
    QString failure;
    const Outcome outcome = denoiseChannels(work, strength, g_waiter, &failure);
    if (outcome == Outcome::Failed) {
        report(failure);
        return outcome;
    }
    if (outcome == Outcome::Cancelled)
        return outcome;
    // The document may have changed while the dialog ran its event loop.
    if (engine->currentDocument() != doc)
        return Outcome::Cancelled;
    p.mainImg = work;
    TLOG_TIMING << "denoiseScaled" << timer.elapsed();
    engine->moved(true);
    return Outcome::Done;
}

bool Denoise::apply()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return true;
    engine->waitRenderer();
    Preset &p = doc->preset;
    p.originImg = p.mainImg;
    p.mainFileImg = p.mainImg;
    p.croppedFileImg = p.mainImg;
    p.rasterized = true;
    return true;
}
