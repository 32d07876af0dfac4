#include "restore/photorestore.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace PhotoRestore {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto ReportInterval = std::chrono::milliseconds(250);
// Tiles of large photos are larger, as their margins grow with the kernel; small enough that
// a pass over one ends well within a second.
constexpr int TileSide = 512;
constexpr int LargeTileSide = 768;
constexpr int LargePhotoSide = 2048;
constexpr int StatsRows = 64;
// Long passes over a tile run in bands of this many rows, checking for a stop between bands.
constexpr int BandRows = 128;
// Pixels fainter than this share of the lowest damage contrast never join a damage.
constexpr float FaintShare = 0.7f;
// Long lines are looked for on a grid of this share of the kernel, where a cell is set when
// more than the floor share of it was found.
constexpr double LineGridShare = 0.4;
constexpr double LineGridFloor = 0.05;
// A line found with its full cover runs on through cells where this share of the run is
// found in the same direction, or the turning share in a neighbouring direction.
constexpr float LineRunCover = 0.5f;
constexpr float LineTurnCover = 0.6f;
// Grey paint over a colour shows only a trace of that colour: a damage pixel is no more
// colourful than this share of the most colourful pixel around it (or than the floor).
constexpr float GreyShare = 0.5f;
constexpr float GreyFloor = 16.0f;
// Near a speck, structures of its polarity at this share of its contrast make it detail.
constexpr float SpeckPeerShare = 0.4f;
// Within a line's cells, plausible pixels of its polarity above this share of the limit,
// connected to it within a kernel, join it.
constexpr float LineJoinShare = 0.8f;
// A speck with a flat top (this share of its pixels at this share of its peak contrast) is a
// particle; one peaked like a highlight must be calm over the whole dust size around it. A
// speck of a few pixels shows no shape.
constexpr float SpeckPlateauLevel = 0.5f;
constexpr float SpeckPlateauShare = 0.4f;
constexpr int SpeckShapeArea = 9;
// Specks up to the dust size across, found apart from the thin structures: candidates at 1
// and 4 times the lowest damage contrast (a speck touching texture comes apart from it at the
// higher one), filling at least this share of their box and rising above the opened photo by
// the contrast floor somewhere; a ring two pixels clear of the speck, holding few pixels of
// other candidates (this share of the speck's area). The speck's core (its pixels at half its
// peak or more) stands out from the ring's median by the contrast floor (times the lowest
// damage contrast), beyond the ring's 10th/90th percentile by this share of that contrast,
// the ring's range is within this share of it, and on a colour photo the core is no more
// colourful than this share of the ring (plus a little).
constexpr std::array<float, 2> SpeckLevels = {1.0f, 4.0f};
constexpr float SpeckFill = 0.55f;
constexpr int SpeckRingGap = 2;
constexpr float SpeckOthersShare = 0.25f;
constexpr float SpeckContrastFloor = 2.0f;
constexpr float SpeckExcessShare = 0.6f;
constexpr float SpeckSpreadShare = 0.6f;
constexpr float SpeckChromaShare = 0.35f;
constexpr float SpeckChromaSlack = 6.0f;
// A grey speck on a colourful ring (its core no more colourful than this share of a ring at
// least this colourful) is paint on the photo even on a busy texture: it need stand out
// beyond the ring's 10th/90th percentile only by this share of its contrast, and the ring's
// range may reach this share of it.
constexpr float SpeckGreyShare = 0.3f;
// On a colour photo a pixel more colourful than this share of the most colourful pixel around
// it (or than the grey floor) is no part of a dark speck: dark dust comes apart from the dark
// grain of a colourful texture. Bright specks keep their fringes, which tell highlights apart.
constexpr float SpeckDarkGreyShare = 0.3f;
constexpr float SpeckGreyRing = 20.0f;
constexpr float SpeckGreyExcess = 0.2f;
constexpr float SpeckGreySpread = 1.6f;
// A speck whose core is no more colourful than this share of the ring's 10th percentile of
// colourfulness (at least the grey ring's) is grey apart from everything around it: paint,
// however bright or busy the ring, and whatever other candidates lie in it.
constexpr float SpeckApartShare = 0.23f;
// Faint thin lines: the thin-structure response averaged along straight runs of this many
// kernels in every direction; where the best direction stands above the mean of all
// directions by this factor times the lowest damage contrast and the local busyness, and
// the pixel's own response reaches this share of that, the pixel is damage as strong as
// any other (when it is plausible damage and its two sides agree). Large kernels are
// looked at on a grid pooled down to the model's scratch width.
constexpr int TraceLength = 3;
// A pixel of a line whose own run (clearer than the lowest damage contrast) turns from the
// line's direction by more than this many directions crosses the line.
constexpr int LineCrossTurn = 2;
constexpr float TraceFactor = 2.5f;
constexpr float TraceOwnShare = 0.7f;
// Around dark structures, no structure adds more than this many times the lowest damage
// contrast to the busyness.
constexpr float DarkBusyCap = 3.5f;
// A line runs on straight from where it was found, in steps of this many pixels, through
// plausible damage of its polarity above the grow share of the limit, for half a line's
// length; what it runs through is kept where its sides agree and it is thin: its own
// response half a kernel to either side stays below this share of the response on it.
constexpr int RunOnStep = 2;
constexpr float RunOnThinShare = 0.5f;

// Thin damage is filled along this many directions; chords up to this many pixels longer
// than the shortest one share in a pixel's value.
constexpr int FillDirections = 16;
constexpr float FillChordSlack = 3.0f;

inline uint8_t luma(const uint8_t *p) { return uint8_t((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8); }

// Thrown inside a job when the run has stopped; the job ends quietly.
struct RunStopped
{
};

// Runs jobs on worker threads while the calling thread reports progress and watches the
// cancel flag. A job that throws stops the run.
class Workers
{
public:
    Workers(const Run &run, int threads) : m_run(run), m_threads(threads) {}

    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled; }
    const std::string &failure() const { return m_failure; }

    // job(i) for every i below count; progress moves from first to last percent.
    bool runAll(int count, int first, int last, const std::function<void(int)> &job)
    {
        std::atomic<int> next{0};
        int done = 0;
        int running = 0;
        const auto worker = [&] {
            for (;;) {
                const int i = next.fetch_add(1);
                if (i >= count || stopped())
                    break;
                try {
                    job(i);
                } catch (const RunStopped &) {
                } catch (const std::exception &e) {
                    fail(e.what());
                } catch (...) {
                    fail("unknown failure");
                }
                std::lock_guard<std::mutex> lock(m_mutex);
                ++done;
                m_wake.notify_one();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            --running;
            m_wake.notify_one();
        };
        std::vector<std::thread> pool;
        for (int t = 0; t < std::min(m_threads, count); ++t) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++running;
            }
            try {
                pool.emplace_back(worker);
            } catch (...) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    --running;
                }
                fail("cannot start worker threads");
                break;
            }
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (running > 0) {
                m_wake.wait_for(lock, std::chrono::milliseconds(50));
                if (m_run.cancel && m_run.cancel->load() && !stopped()) {
                    m_cancelled = true;
                    m_stop = true;
                }
                const int percent = first + (count > 0 ? (last - first) * done / count : 0);
                lock.unlock();
                report(percent);
                lock.lock();
            }
        }
        for (std::thread &t : pool)
            t.join();
        if (m_run.cancel && m_run.cancel->load())
            m_cancelled = m_stop = true;
        if (stopped())
            return false;
        report(last, true);
        return true;
    }

    void report(int percent, bool force = false)
    {
        if (!m_run.progress)
            return;
        const auto now = Clock::now();
        if (!force && percent == m_lastPercent && now - m_lastReport < ReportInterval)
            return;
        if (!force && now - m_lastReport < ReportInterval / 2)
            return;
        m_lastPercent = percent;
        m_lastReport = now;
        m_run.progress(percent);
    }

private:
    void fail(const char *what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failure.empty())
            m_failure = what;
        m_stop = true;
    }

    const Run &m_run;
    const int m_threads;
    std::atomic<bool> m_stop{false};
    bool m_cancelled = false;
    std::string m_failure;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_lastPercent = -1;
    Clock::time_point m_lastReport = Clock::now() - ReportInterval;
};

void stopPoint(const Workers &workers)
{
    if (workers.stopped())
        throw RunStopped();
}

// op(source rows, result) over bands of rows, each with reach rows of context on either side
// (op must look no further from a row), stopping between bands when the run stops.
template <typename Op> cv::Mat inBands(const cv::Mat &source, int reach, const Workers &workers, Op op)
{
    cv::Mat out;
    for (int y0 = 0; y0 < source.rows; y0 += BandRows) {
        stopPoint(workers);
        const int y1 = std::min(source.rows, y0 + BandRows);
        const int a = std::max(0, y0 - reach), b = std::min(source.rows, y1 + reach);
        cv::Mat part;
        op(source.rowRange(a, b), part);
        if (out.empty())
            out.create(source.size(), part.type());
        part.rowRange(y0 - a, y1 - a).copyTo(out.rowRange(y0, y1));
    }
    return out;
}

// An opening or closing by element, in bands.
cv::Mat morphology(const cv::Mat &source, int op, const cv::Mat &element, const Workers &workers)
{
    return inBands(source, 2 * (element.rows / 2) + 1, workers, [&](const cv::Mat &in, cv::Mat &out) {
        cv::morphologyEx(in, out, op, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    });
}

// What the whole photo tells before any tile is touched.
struct Survey
{
    std::array<std::array<uint64_t, 256>, 4> histogram{}; // R, G, B, luminance
    std::array<uint64_t, 1024> grain{};                     // |Laplacian| of luminance
    bool grey = true;

    void add(const Survey &o)
    {
        for (size_t c = 0; c < 4; ++c)
            for (size_t v = 0; v < 256; ++v)
                histogram[c][v] += o.histogram[c][v];
        for (size_t v = 0; v < grain.size(); ++v)
            grain[v] += o.grain[v];
        grey = grey && o.grey;
    }
};

void surveyRows(const uint8_t *src, int width, int height, int y0, int y1, Survey &s)
{
    std::vector<uint8_t> lum(size_t(width) * 3);
    const auto lumRow = [&](int y, uint8_t *out) {
        const uint8_t *p = src + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x)
            out[x] = luma(p + 4 * x);
    };
    for (int y = y0; y < y1; ++y) {
        const uint8_t *p = src + size_t(y) * size_t(width) * 4;
        bool grey = true;
        for (int x = 0; x < width; ++x) {
            const uint8_t *q = p + 4 * x;
            ++s.histogram[0][q[0]];
            ++s.histogram[1][q[1]];
            ++s.histogram[2][q[2]];
            grey &= (q[0] == q[1]) & (q[1] == q[2]);
        }
        s.grey = s.grey && grey;
        // Grain: the 3 x 3 Laplacian at every other row; its lower quantiles follow the noise.
        if (y >= 1 && y + 1 < height && width >= 3 && (y & 1) == 0) {
            uint8_t *a = lum.data(), *b = a + width, *c = b + width;
            lumRow(y - 1, a);
            lumRow(y, b);
            lumRow(y + 1, c);
            for (int x = 1; x + 1 < width; ++x) {
                const int l = (a[x - 1] + a[x + 1] + c[x - 1] + c[x + 1]) - 2 * (a[x] + c[x] + b[x - 1] + b[x + 1]) +
                              4 * b[x];
                ++s.grain[size_t(std::min(1023, std::abs(l)))];
            }
        }
        for (int x = 0; x < width; ++x)
            ++s.histogram[3][luma(p + 4 * x)];
    }
}

int percentile(const std::array<uint64_t, 256> &h, double share)
{
    uint64_t total = 0;
    for (uint64_t n : h)
        total += n;
    const double want = share * double(total);
    uint64_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += h[size_t(v)];
        if (double(seen) > want)
            return v;
    }
    return 255;
}

// Noise of the photo (8-bit levels) from the lower quartile of |Laplacian|: a quarter of
// Gaussian noise of sigma s lies below 0.3186 x 6 s, and texture moves the quartile least.
float grainSigma(const Survey &s)
{
    uint64_t total = 0;
    for (uint64_t n : s.grain)
        total += n;
    if (total == 0)
        return 0.0f;
    uint64_t seen = 0;
    for (size_t v = 0; v < s.grain.size(); ++v) {
        seen += s.grain[v];
        if (seen * 4 >= total)
            return float(v) / 1.9116f;
    }
    return 0.0f;
}

// Pulls an end point toward its target: what lies within the tolerance stays, the rest
// moves by strength.
float pull(float value, float target, float tolerance, float strength)
{
    const float off = value - target;
    const float beyond = std::max(0.0f, std::fabs(off) - tolerance);
    return value - std::copysign(beyond * strength, off);
}

// One look-up table a channel: a linear map that lifts a faded range and reduces a colour
// cast seen at both ends of the range. A grey photo gets one map for all channels.
std::array<std::array<uint8_t, 256>, 3> toneTables(const Survey &s, const Model &m)
{
    const float lowY = float(percentile(s.histogram[3], m.toneClip));
    const float highY = float(percentile(s.histogram[3], 1.0 - m.toneClip));
    const float tol = float(m.toneTolerance);
    // A faded print has lifted blacks; a dark photo without whites is not faded, and a photo
    // with a deep enough black is left as it is: every end and the cast move only as far as
    // the black end shows fading.
    const float fade = tol > 0.0f ? std::clamp((lowY - 2.0f * tol) / (2.0f * tol), 0.0f, 1.0f) : 1.0f;
    const float blackY = pull(lowY, 0.0f, tol, m.toneStrength * fade);
    const float whiteY = pull(highY, 255.0f, tol, m.toneStrength * fade);
    std::array<std::array<uint8_t, 256>, 3> tables{};
    for (size_t c = 0; c < 3; ++c) {
        const size_t source = s.grey ? 3 : c;
        const float low = float(percentile(s.histogram[source], m.toneClip));
        const float high = float(percentile(s.histogram[source], 1.0 - m.toneClip));
        // Offsets of the channel's ends from the luminance ends are the cast; part goes.
        const float castTol = float(m.castTolerance);
        const float black = blackY + pull(low - lowY, 0.0f, castTol, m.castStrength * fade);
        const float white = whiteY + pull(high - highY, 0.0f, castTol, m.castStrength * fade);
        float gain = 1.0f, offset = 0.0f;
        if (high - low >= 8.0f && white - black >= 8.0f) {
            gain = std::clamp((white - black) / (high - low), 1.0f / m.toneGainMax, m.toneGainMax);
            // Keep the middle of the range where the targets put it.
            offset = 0.5f * (black + white) - gain * 0.5f * (low + high);
        }
        for (int v = 0; v < 256; ++v)
            tables[c][size_t(v)] = uint8_t(std::clamp(std::lround(gain * float(v) + offset), 0L, 255L));
    }
    return tables;
}

struct Plan
{
    int kernel = 7;
    int fillReach = 5; // pixels a fill looks out from a damaged pixel
    int energyWindow = 29;
    int margin = 32;
    float threshold0 = 18.0f; // lowest contrast of a damage
    float energyFactor = 4.0f;
    float backgroundFactor = 1.5f;
    float denoiseH = 0.0f;
    std::array<std::array<uint8_t, 256>, 3> tables{};
    bool grey = false;
};

// The thin-structure kernel: the model's scratch width at the scratches size, growing with
// the photo's longer side beyond it.
int kernelFor(const Model &m, int width, int height, int scratchesSize)
{
    const double scale = std::max(1.0, double(std::max(width, height)) / double(std::max(8, scratchesSize)));
    return std::min(m.scratchWidthMax, int(std::lround(m.scratchWidth * scale))) | 1;
}

// How far a fill looks out from a damaged pixel: the inpainting radius, grown with the kernel.
int fillReach(const Model &m, int kernel)
{
    return m.inpaintRadius * std::max(1, kernel / std::max(1, m.scratchWidth));
}

Plan makePlan(const Survey &s, const Model &m, int width, int height, int scratchesSize)
{
    Plan p;
    p.kernel = kernelFor(m, width, height, scratchesSize);
    p.energyWindow = 4 * p.kernel + 1;
    const float sigma = grainSigma(s);
    p.threshold0 = std::max(float(m.contrastMin), m.noiseFactor * sigma);
    p.energyFactor = m.contrastFactor;
    p.backgroundFactor = m.backgroundFactor;
    p.denoiseH = std::min(m.denoiseMax, m.denoiseStrength * sigma);
    if (p.denoiseH < 1.0f)
        p.denoiseH = 0.0f;
    p.fillReach = fillReach(m, p.kernel);
    // Half a line's length to find it, as much again for it to run on (runOn).
    p.margin = m.lineLength * p.kernel + p.energyWindow / 2 + p.kernel + m.maskGrow + p.fillReach +
               m.denoiseSearch / 2 + m.denoiseTemplate / 2 + 2;
    p.tables = toneTables(s, m);
    p.grey = s.grey;
    return p;
}

// For every pixel of a float map: the largest mean, over the directions, of the map along a
// straight line of the given length centred on it (on a 0/1 map, the share of the pixels
// set); direction gets the index of that direction (angle pi x index / directions from the
// x axis), and mean, when given, the mean over all directions.
cv::Mat lineCover(const cv::Mat &map, int length, int directions, cv::Mat &direction, const Workers &workers,
                  cv::Mat *mean = nullptr)
{
    cv::Mat best = cv::Mat::zeros(map.size(), CV_32F), along;
    direction = cv::Mat::zeros(map.size(), CV_8U);
    if (mean)
        *mean = cv::Mat::zeros(map.size(), CV_32F);
    const int half = length / 2;
    // The map with a border of zeros, so the line's taps are sums of shifted windows.
    cv::Mat padded;
    cv::copyMakeBorder(map, padded, half, half, half, half, cv::BORDER_CONSTANT, cv::Scalar(0));
    for (int d = 0; d < directions; ++d) {
        stopPoint(workers);
        const double angle = CV_PI * d / directions;
        cv::Mat kernel = cv::Mat::zeros(2 * half + 1, 2 * half + 1, CV_8U);
        const cv::Point centre(half, half);
        const cv::Point end(int(std::lround(half * std::cos(angle))), int(std::lround(half * std::sin(angle))));
        cv::line(kernel, centre - end, centre + end, cv::Scalar(1), 1, cv::LINE_8);
        along = cv::Mat::zeros(map.size(), CV_32F);
        int taps = 0;
        for (int y = 0; y < kernel.rows; ++y)
            for (int x = 0; x < kernel.cols; ++x)
                if (kernel.at<uint8_t>(y, x)) {
                    along += padded(cv::Rect(x, y, map.cols, map.rows));
                    ++taps;
                }
        along *= 1.0 / taps;
        direction.setTo(d, along > best);
        best = cv::max(best, along);
        if (mean)
            *mean += along / double(directions);
    }
    return best;
}

// Lets the lines set in onLine run on through neighbouring cells of the same or a
// neighbouring direction with enough cover: a curved scratch is found where its straight
// runs are short.
void followLines(cv::Mat &onLine, const cv::Mat &cover, const cv::Mat &direction, int directions)
{
    std::vector<cv::Point> queue;
    for (int y = 0; y < onLine.rows; ++y) {
        const uint8_t *o = onLine.ptr<uint8_t>(y);
        for (int x = 0; x < onLine.cols; ++x)
            if (o[x])
                queue.emplace_back(x, y);
    }
    for (size_t i = 0; i < queue.size(); ++i) {
        const cv::Point c = queue[i];
        const int along = direction.at<uint8_t>(c);
        for (int y = std::max(0, c.y - 1); y <= std::min(onLine.rows - 1, c.y + 1); ++y)
            for (int x = std::max(0, c.x - 1); x <= std::min(onLine.cols - 1, c.x + 1); ++x) {
                uint8_t &o = onLine.ptr<uint8_t>(y)[x];
                if (o)
                    continue;
                const int turn = std::abs(int(direction.ptr<uint8_t>(y)[x]) - along);
                const int turned = std::min(turn, directions - turn);
                const float share = cover.ptr<float>(y)[x];
                if (!(turned == 0 && share >= LineRunCover) && !(turned == 1 && share >= LineTurnCover))
                    continue;
                o = 255;
                queue.emplace_back(x, y);
            }
    }
}

// Whether the response at (x, y) stands out from the response reach pixels to either side
// across a line in the given direction.
bool thinAt(const cv::Mat &own, int x, int y, int along, int reach, int directions)
{
    const double angle = CV_PI * along / directions;
    const int nx = int(std::lround(-std::sin(angle) * reach)), ny = int(std::lround(std::cos(angle) * reach));
    const auto at = [&](int ax, int ay) {
        return float(own.ptr<uint8_t>(std::clamp(ay, 0, own.rows - 1))[std::clamp(ax, 0, own.cols - 1)]);
    };
    const float self = at(x, y);
    return at(x + nx, y + ny) < RunOnThinShare * self && at(x - nx, y - ny) < RunOnThinShare * self;
}

// Lets the lines of each polarity (side, within lines) run on straight in their direction
// (direction: the line grid's, cells of step pixels) through trail pixels of their polarity
// (lighter: the bright ones) not yet on a line, for half a line's length; a pixel reached is
// set in lines where keep(x, y, direction, polarity) holds.
template <typename Keep>
void runOn(cv::Mat &lines, const std::array<cv::Mat, 2> &side, const cv::Mat &lighter, const cv::Mat &trail,
           const cv::Mat &direction, int step, int k, const Model &m, Keep keep)
{
    const int directions = m.lineDirections;
    const int steps = m.lineLength * k / 2 / RunOnStep;
    const cv::Mat before = lines.clone();
    cv::Mat reached = cv::Mat::zeros(lines.size(), CV_8U);
    std::vector<std::vector<cv::Point>> seeds{size_t(directions)};
    std::vector<cv::Point> front, next, all;
    for (int polarity = 0; polarity < 2; ++polarity) {
        for (auto &s : seeds)
            s.clear();
        for (int y = 0; y < lines.rows; ++y) {
            const uint8_t *o = side[size_t(polarity)].ptr<uint8_t>(y);
            const uint8_t *d = direction.ptr<uint8_t>(std::min(direction.rows - 1, y / step));
            for (int x = 0; x < lines.cols; ++x)
                if (o[x])
                    seeds[d[std::min(direction.cols - 1, x / step)]].emplace_back(x, y);
        }
        for (int along = 0; along < directions; ++along) {
            if (seeds[size_t(along)].empty())
                continue;
            // The steps of a short straight stroke in this direction.
            cv::Mat stroke = cv::Mat::zeros(2 * RunOnStep + 1, 2 * RunOnStep + 1, CV_8U);
            const double angle = CV_PI * along / directions;
            const cv::Point c(RunOnStep, RunOnStep);
            const cv::Point e(int(std::lround(RunOnStep * std::cos(angle))), int(std::lround(RunOnStep * std::sin(angle))));
            cv::line(stroke, c - e, c + e, cv::Scalar(1), 1, cv::LINE_8);
            std::vector<cv::Point> offsets;
            for (int y = 0; y < stroke.rows; ++y)
                for (int x = 0; x < stroke.cols; ++x)
                    if (stroke.at<uint8_t>(y, x) && cv::Point(x, y) != c)
                        offsets.emplace_back(x - c.x, y - c.y);
            front = seeds[size_t(along)];
            all.clear();
            for (int i = 0; i < steps && !front.empty(); ++i) {
                next.clear();
                for (const cv::Point &p : front)
                    for (const cv::Point &o : offsets) {
                        const cv::Point q = p + o;
                        if (q.x < 0 || q.y < 0 || q.x >= lines.cols || q.y >= lines.rows)
                            continue;
                        uint8_t &r = reached.ptr<uint8_t>(q.y)[q.x];
                        if (r || !trail.ptr<uint8_t>(q.y)[q.x] || before.ptr<uint8_t>(q.y)[q.x] ||
                            (lighter.ptr<uint8_t>(q.y)[q.x] != 0) != (polarity == 0))
                            continue;
                        r = 1;
                        next.push_back(q);
                    }
                all.insert(all.end(), next.begin(), next.end());
                std::swap(front, next);
            }
            for (const cv::Point &q : all) {
                reached.ptr<uint8_t>(q.y)[q.x] = 0;
                if (keep(q.x, q.y, along, polarity))
                    lines.ptr<uint8_t>(q.y)[q.x] = 255;
            }
        }
    }
}

// Sets mask where the label of a pixel is marked.
void markLabels(cv::Mat &mask, const cv::Mat &labels, const std::vector<uint8_t> &marked)
{
    for (int y = 0; y < labels.rows; ++y) {
        const int *l = labels.ptr<int>(y);
        uint8_t *o = mask.ptr<uint8_t>(y);
        for (int x = 0; x < labels.cols; ++x)
            if (marked[size_t(l[x])])
                o[x] = 255;
    }
}

// Specks up to the dust size across: grey bright or dark blobs, of any size up to the dust
// size (the thin-structure kernel misses the larger ones), that stand well beyond the range
// of a calm ring around them.
cv::Mat speckMask(const cv::Mat &lum, const cv::Mat &chroma, const Plan &p, const Model &m, const Workers &workers)
{
    const int k = p.kernel;
    const int dust = std::max(2, int(m.dustSize * float(k)));
    const int side = (dust + 2) | 1;
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(side, side));
    const cv::Mat opened = morphology(lum, cv::MORPH_OPEN, element, workers);
    const cv::Mat closed = morphology(lum, cv::MORPH_CLOSE, element, workers);
    const std::array<cv::Mat, 2> rise = {lum - opened, closed - lum};
    cv::Mat mask = cv::Mat::zeros(lum.size(), CV_8U);
    const int reach = std::max(2, k / 2 + 1) + SpeckRingGap;
    std::vector<uint8_t> ring, ringColours;
    cv::Mat candidates(lum.size(), CV_8U), labels, stats, centroids;
    cv::Mat colourAround;
    if (!chroma.empty())
        cv::dilate(chroma, colourAround, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    for (const float level : SpeckLevels)
        for (int polarity = 0; polarity < 2; ++polarity) {
            stopPoint(workers);
            const float threshold = p.threshold0 * level;
            const cv::Mat &response = rise[size_t(polarity)];
            for (int y = 0; y < lum.rows; ++y) {
                const uint8_t *r = response.ptr<uint8_t>(y), *v = lum.ptr<uint8_t>(y);
                const uint8_t *q = polarity == 1 && !chroma.empty() ? chroma.ptr<uint8_t>(y) : nullptr;
                const uint8_t *around = q ? colourAround.ptr<uint8_t>(y) : nullptr;
                uint8_t *c = candidates.ptr<uint8_t>(y);
                for (int x = 0; x < lum.cols; ++x)
                    c[x] = float(r[x]) > threshold && (polarity == 0 ? v[x] >= m.brightFloor : v[x] <= m.darkCeiling) &&
                                   (!q || float(q[x]) <= std::max(GreyFloor, SpeckDarkGreyShare * float(around[x])))
                               ? 255
                               : 0;
            }
            const int count = cv::connectedComponentsWithStats(candidates, labels, stats, centroids, 8, CV_32S);
            std::vector<uint8_t> keep(size_t(count), 0);
            for (int i = 1; i < count; ++i) {
                if ((i & 1023) == 0)
                    stopPoint(workers);
                const int *st = stats.ptr<int>(i);
                const int bx = st[cv::CC_STAT_LEFT], by = st[cv::CC_STAT_TOP];
                const int w = st[cv::CC_STAT_WIDTH], h = st[cv::CC_STAT_HEIGHT], area = st[cv::CC_STAT_AREA];
                if (std::max(w, h) > dust || area < 2 || float(area) < SpeckFill * float(w * h))
                    continue;
                // The largest of value(x, y) over the speck's pixels.
                const auto largest = [&](const auto &value) {
                    int best = 0;
                    for (int y = by; y < by + h; ++y) {
                        const int *l = labels.ptr<int>(y);
                        for (int x = bx; x < bx + w; ++x)
                            if (l[x] == i)
                                best = std::max(best, value(x, y));
                    }
                    return best;
                };
                // A speck rises well above the opened photo somewhere; most texture does not.
                if (float(largest([&](int x, int y) { return int(response.ptr<uint8_t>(y)[x]); })) <
                    SpeckContrastFloor * p.threshold0)
                    continue;
                const int x0 = std::max(0, bx - reach), y0 = std::max(0, by - reach);
                const int x1 = std::min(lum.cols, bx + w + reach), y1 = std::min(lum.rows, by + h + reach);
                ring.clear();
                ringColours.clear();
                double ringChroma = 0;
                int others = 0;
                for (int y = y0; y < y1; ++y) {
                    const int *l = labels.ptr<int>(y);
                    const uint8_t *v = lum.ptr<uint8_t>(y);
                    const uint8_t *c = chroma.empty() ? nullptr : chroma.ptr<uint8_t>(y);
                    for (int x = x0; x < x1; ++x) {
                        if (l[x] == i)
                            continue;
                        bool near = false;
                        for (int yy = std::max(by, y - SpeckRingGap); yy <= std::min(by + h - 1, y + SpeckRingGap) && !near;
                             ++yy) {
                            const int *ll = labels.ptr<int>(yy);
                            for (int xx = std::max(bx, x - SpeckRingGap); xx <= std::min(bx + w - 1, x + SpeckRingGap); ++xx)
                                if (ll[xx] == i) {
                                    near = true;
                                    break;
                                }
                        }
                        if (near)
                            continue;
                        others += l[x] != 0;
                        ring.push_back(v[x]);
                        ringChroma += c ? c[x] : 0;
                        if (c)
                            ringColours.push_back(c[x]);
                    }
                }
                if (ring.size() < 8)
                    continue;
                ringChroma /= double(ring.size());
                const size_t n = ring.size();
                std::nth_element(ring.begin(), ring.begin() + long(n / 2), ring.end());
                const int median = ring[n / 2];
                std::nth_element(ring.begin(), ring.begin() + long(n / 10), ring.end());
                const int low = ring[n / 10];
                std::nth_element(ring.begin(), ring.begin() + long(n * 9 / 10), ring.end());
                const int high = ring[n * 9 / 10];
                const auto riseOf = [&](int v) { return polarity == 0 ? v - median : median - v; };
                const int peak = largest([&](int x, int y) { return riseOf(lum.ptr<uint8_t>(y)[x]); });
                double sum = 0, coreChroma = 0;
                int inCore = 0;
                for (int y = by; y < by + h; ++y) {
                    const int *l = labels.ptr<int>(y);
                    const uint8_t *v = lum.ptr<uint8_t>(y);
                    const uint8_t *c = chroma.empty() ? nullptr : chroma.ptr<uint8_t>(y);
                    for (int x = bx; x < bx + w; ++x) {
                        if (l[x] != i || 2 * riseOf(v[x]) < peak)
                            continue;
                        sum += v[x];
                        coreChroma += c ? c[x] : 0;
                        ++inCore;
                    }
                }
                if (inCore == 0)
                    continue;
                const double core = sum / inCore;
                coreChroma /= inCore;
                const double contrast = polarity == 0 ? core - median : median - core;
                const double excess = polarity == 0 ? core - high : low - core;
                bool greyApart = false;
                if (!ringColours.empty()) {
                    const auto tenth = ringColours.begin() + long(ringColours.size() / 10);
                    std::nth_element(ringColours.begin(), tenth, ringColours.end());
                    greyApart = *tenth >= SpeckGreyRing && coreChroma <= SpeckApartShare * float(*tenth);
                }
                if (float(others) > SpeckOthersShare * float(area) && !greyApart)
                    continue;
                const bool strongEnough = contrast >= std::max(double(threshold), double(SpeckContrastFloor * p.threshold0));
                if (greyApart) {
                    keep[size_t(i)] = strongEnough ? 1 : 0;
                    continue;
                }
                const bool greyOnColour =
                    !chroma.empty() && ringChroma >= SpeckGreyRing && coreChroma <= SpeckGreyShare * ringChroma;
                const double excessShare = greyOnColour ? SpeckGreyExcess : SpeckExcessShare;
                const double spreadShare = greyOnColour ? SpeckGreySpread : SpeckSpreadShare;
                if (!strongEnough || excess < excessShare * contrast || double(high - low) > spreadShare * contrast)
                    continue;
                if (!chroma.empty() && coreChroma > SpeckChromaShare * ringChroma + SpeckChromaSlack)
                    continue;
                keep[size_t(i)] = 1;
            }
            markLabels(mask, labels, keep);
        }
    return mask;
}

// Damage: thin bright or dark structures (top-hat and black-hat at the kernel size) that
// stand out from their surroundings by more than the grain, the local busyness of such
// structures and the range of the background, or that are faint but run on in one direction
// far more than the texture around them; bright damage is light, dark damage is dark, and on
// a colour photo both are nearly grey. Fainter pixels right beside a found one join it. Of
// these, only what runs on as a long line (scratches, folds) and does not follow the border
// of two regions, or lies alone in a calm neighbourhood as a speck (dust), is kept: the thin
// structures of the photo itself are mostly short, belong to a texture or outline an object.
// Specks too wide for the kernel are looked for on their own.
// Empty when the run stops on the way.
cv::Mat damageMask(const cv::Mat &lum, const cv::Mat &chroma, const Plan &p, const Model &m, const Workers &workers)
{
    const int k = p.kernel;
    const cv::Mat element = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(k, k));
    const cv::Mat opened = morphology(lum, cv::MORPH_OPEN, element, workers);
    const cv::Mat closed = morphology(lum, cv::MORPH_CLOSE, element, workers);
    const cv::Mat bright = lum - opened, dark = closed - lum;
    const cv::Mat response = cv::max(bright, dark);
    // The busyness around dark structures counts no structure above a few times the lowest
    // damage contrast: a dark scratch across grass must not hide itself by its own strength.
    // Bright ones are measured against the full busyness, as highlights along rods, rims and
    // spoons are thin bright lines of the photo itself.
    cv::Mat energy, darkEnergy;
    cv::blur(response, energy, cv::Size(p.energyWindow, p.energyWindow), cv::Point(-1, -1), cv::BORDER_REFLECT);
    cv::blur(cv::min(response, cv::Scalar(DarkBusyCap * p.threshold0)), darkEnergy,
             cv::Size(p.energyWindow, p.energyWindow), cv::Point(-1, -1), cv::BORDER_REFLECT);

    if (workers.stopped())
        return cv::Mat();
    // The photo without its thin bright and dark structures, smoothed: its range around a
    // pixel is high beside outlines, and it tells the two sides of a line apart.
    cv::Mat background = morphology(opened, cv::MORPH_CLOSE, element, workers);
    const double sigma = 0.5 * k;
    cv::GaussianBlur(background, background, cv::Size(), sigma, sigma, cv::BORDER_REPLICATE);
    const cv::Mat box = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * k + 1, 2 * k + 1));
    cv::Mat high, low;
    cv::dilate(background, high, box, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    cv::erode(background, low, box, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    const cv::Mat range = high - low;

    cv::Mat colourAround;
    if (!chroma.empty())
        cv::dilate(chroma, colourAround, box, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    cv::Mat strong(lum.size(), CV_8U), weak(lum.size(), CV_8U), join(lum.size(), CV_8U), trail(lum.size(), CV_8U);
    const float faintest = FaintShare * p.threshold0;
    // Bright damage is light, dark damage dark, and on a colour photo both nearly grey.
    const auto plausible = [&](bool lighter, int x, const uint8_t *v, const uint8_t *c, const uint8_t *around) {
        return (lighter ? v[x] >= m.brightFloor : v[x] <= m.darkCeiling) &&
               (!c || (c[x] <= m.chromaMax && float(c[x]) <= std::max(GreyFloor, GreyShare * float(around[x]))));
    };
    for (int y = 0; y < lum.rows; ++y) {
        const uint8_t *r = response.ptr<uint8_t>(y), *g = range.ptr<uint8_t>(y);
        const uint8_t *e = energy.ptr<uint8_t>(y), *ed = darkEnergy.ptr<uint8_t>(y);
        const uint8_t *b = bright.ptr<uint8_t>(y), *d = dark.ptr<uint8_t>(y), *v = lum.ptr<uint8_t>(y);
        const uint8_t *c = chroma.empty() ? nullptr : chroma.ptr<uint8_t>(y);
        const uint8_t *around = chroma.empty() ? nullptr : colourAround.ptr<uint8_t>(y);
        uint8_t *s = strong.ptr<uint8_t>(y), *w = weak.ptr<uint8_t>(y), *j = join.ptr<uint8_t>(y);
        uint8_t *t = trail.ptr<uint8_t>(y);
        for (int x = 0; x < lum.cols; ++x) {
            const bool lighter = b[x] >= d[x];
            const float busy = float(lighter ? e[x] : ed[x]);
            const float limit = std::max({p.threshold0, p.energyFactor * busy, p.backgroundFactor * float(g[x])});
            const bool damage = plausible(lighter, x, v, c, around);
            s[x] = damage && float(r[x]) > limit ? 255 : 0;
            w[x] = float(r[x]) > std::max(faintest, limit * m.growShare) ? 255 : 0;
            t[x] = damage ? w[x] : 0;
            j[x] = damage && float(r[x]) > std::max(faintest, limit * LineJoinShare) ? 255 : 0;
        }
    }
    // The background a kernel either side of a line at (x, y) running in the given direction
    // differs by more than its response allows: the line is the border of two regions.
    const auto sidesDiffer = [&](int x, int y, int along, uint8_t response) {
        const double angle = CV_PI * along / m.lineDirections;
        const int nx = int(std::lround(-std::sin(angle) * k)), ny = int(std::lround(std::cos(angle) * k));
        const int ax = std::clamp(x + nx, 0, lum.cols - 1), ay = std::clamp(y + ny, 0, lum.rows - 1);
        const int bx = std::clamp(x - nx, 0, lum.cols - 1), by = std::clamp(y - ny, 0, lum.rows - 1);
        const int sides = std::abs(int(background.ptr<uint8_t>(ay)[ax]) - int(background.ptr<uint8_t>(by)[bx]));
        return float(sides) > m.edgeStep * float(response) + 0.5f * p.threshold0;
    };
    // Faint thin lines, each polarity on its own: strong where the response runs on in one
    // direction far more than in the others, and the line's two sides agree.
    const int pool = std::max(1, k / std::max(1, m.scratchWidth));
    std::array<cv::Mat, 2> traceScore, traceDirection;
    for (int polarity = 0; polarity < 2; ++polarity) {
        stopPoint(workers);
        const cv::Mat &side = polarity == 0 ? bright : dark;
        cv::Mat map;
        side.convertTo(map, CV_32F);
        if (pool > 1) {
            // The largest value of each pool x pool cell.
            cv::dilate(map, map, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(pool, pool)), cv::Point(0, 0));
            cv::Mat cells((lum.rows + pool - 1) / pool, (lum.cols + pool - 1) / pool, CV_32F);
            for (int y = 0; y < cells.rows; ++y) {
                const float *in = map.ptr<float>(y * pool);
                float *out = cells.ptr<float>(y);
                for (int x = 0; x < cells.cols; ++x)
                    out[x] = in[x * pool];
            }
            map = cells;
        }
        cv::Mat direction, mean;
        const int length = TraceLength * (k / pool) | 1;
        const cv::Mat score = lineCover(map, length, m.lineDirections, direction, workers, &mean) - mean;
        traceScore[size_t(polarity)] = score;
        traceDirection[size_t(polarity)] = direction;
        for (int y = 0; y < lum.rows; ++y) {
            const float *q = score.ptr<float>(y / pool);
            const uint8_t *dir = direction.ptr<uint8_t>(y / pool);
            const uint8_t *r = side.ptr<uint8_t>(y), *v = lum.ptr<uint8_t>(y);
            const uint8_t *e = (polarity == 0 ? energy : darkEnergy).ptr<uint8_t>(y);
            const uint8_t *c = chroma.empty() ? nullptr : chroma.ptr<uint8_t>(y);
            const uint8_t *around = chroma.empty() ? nullptr : colourAround.ptr<uint8_t>(y);
            uint8_t *s = strong.ptr<uint8_t>(y);
            for (int x = 0; x < lum.cols; ++x) {
                const float along = q[x / pool];
                if (s[x] || along < TraceFactor * std::max(p.threshold0, float(e[x])) ||
                    float(r[x]) < TraceOwnShare * along || !plausible(polarity == 0, x, v, c, around))
                    continue;
                if (!sidesDiffer(x, y, dir[x / pool], r[x]))
                    s[x] = 255;
            }
        }
    }
    cv::Mat found;
    cv::dilate(strong, found, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(5, 5)));
    found = (found & weak) | strong;

    if (workers.stopped())
        return cv::Mat();
    // Long lines, looked for on a grid a few pixels coarse (a pixel of it is set where a
    // little of it was found), a pixel's slack either side for gentle curves.
    const int step = std::max(1, int(LineGridShare * k));
    cv::Mat coarse;
    strong.convertTo(coarse, CV_32F, 1.0 / 255.0);
    cv::resize(coarse, coarse, cv::Size((lum.cols + step - 1) / step, (lum.rows + step - 1) / step), 0, 0,
               cv::INTER_AREA);
    coarse = coarse > LineGridFloor;
    coarse.convertTo(coarse, CV_32F, 1.0 / 255.0);
    const cv::Mat square3 = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    cv::dilate(coarse, coarse, square3);
    cv::Mat direction;
    const int length = std::max(9, m.lineLength * k / step) | 1;
    const cv::Mat cover = lineCover(coarse, length, m.lineDirections, direction, workers);
    cv::Mat onLine = cover >= m.lineCover;
    followLines(onLine, cover, direction, m.lineDirections);
    cv::dilate(onLine, onLine, square3);
    cv::Mat lines;
    cv::resize(onLine, lines, lum.size(), 0, 0, cv::INTER_NEAREST);
    const cv::Mat corridor = lines.clone();
    lines &= found;
    // What runs clearly in another direction than the line it lies on (a highlight or an
    // edge the line crosses) is not part of it.
    for (int y = 0; y < lum.rows; ++y) {
        uint8_t *o = lines.ptr<uint8_t>(y);
        const uint8_t *b = bright.ptr<uint8_t>(y), *d = dark.ptr<uint8_t>(y);
        const uint8_t *coarseDir = direction.ptr<uint8_t>(std::min(direction.rows - 1, y / step));
        for (int x = 0; x < lum.cols; ++x) {
            if (!o[x])
                continue;
            const size_t polarity = b[x] >= d[x] ? 0 : 1;
            if (traceScore[polarity].ptr<float>(y / pool)[x / pool] < p.threshold0)
                continue;
            const int turn = std::abs(int(traceDirection[polarity].ptr<uint8_t>(y / pool)[x / pool]) -
                                      int(coarseDir[std::min(direction.cols - 1, x / step)]));
            if (std::min(turn, m.lineDirections - turn) > LineCrossTurn)
                o[x] = 0;
        }
    }
    // The faded stretches of a line within its cells, each polarity on its own.
    {
        const cv::Mat lighter = bright >= dark;
        std::array<cv::Mat, 2> side = {lines & lighter, lines & ~lighter};
        const std::array<cv::Mat, 2> reach = {join & lighter & corridor, join & ~lighter & corridor};
        cv::Mat grown;
        for (size_t i = 0; i < 2; ++i)
            for (int step = 0; step < k; ++step) {
                cv::dilate(side[i], grown, square3);
                side[i] |= grown & reach[i];
            }
        lines = side[0] | side[1];
        // Where a line crosses busier ground (a rim, a stripe, a fold of cloth) it is fainter
        // than the limit there but runs on straight: a thin stretch in its direction, with
        // sides that agree, is still the line.
        runOn(lines, side, lighter, trail, direction, step, k, m, [&](int x, int y, int along, int polarity) {
            return !sidesDiffer(x, y, along, response.ptr<uint8_t>(y)[x]) &&
                   thinAt(polarity == 0 ? bright : dark, x, y, along, (k + 1) / 2, m.lineDirections);
        });
    }
    stopPoint(workers);
    // A line whose two sides differ belongs to the border of two regions: a rim or an outline.
    for (int y = 0; y < lum.rows; ++y) {
        uint8_t *o = lines.ptr<uint8_t>(y);
        const uint8_t *r = response.ptr<uint8_t>(y);
        const uint8_t *dir = direction.ptr<uint8_t>(std::min(direction.rows - 1, y / step));
        for (int x = 0; x < lum.cols; ++x) {
            if (!o[x])
                continue;
            if (sidesDiffer(x, y, dir[std::min(direction.cols - 1, x / step)], r[x]))
                o[x] = 0;
        }
    }

    if (workers.stopped())
        return cv::Mat();
    // Specks: small pieces with few other thin structures within a kernel around them, and
    // few of their own polarity about as strong.
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(found, labels, stats, centroids, 8, CV_32S);
    cv::Mat busy;
    cv::integral(weak / 255, busy, CV_32S);
    const int dust = int(m.dustSize * float(k));
    std::vector<uint8_t> speck(size_t(count), 0);
    for (int i = 1; i < count; ++i) {
        if ((i & 1023) == 0)
            stopPoint(workers);
        const int *st = stats.ptr<int>(i);
        const int w = st[cv::CC_STAT_WIDTH], h = st[cv::CC_STAT_HEIGHT], area = st[cv::CC_STAT_AREA];
        if (std::max(w, h) > dust)
            continue;
        int peakBright = 0, peakDark = 0;
        for (int y = st[cv::CC_STAT_TOP]; y < st[cv::CC_STAT_TOP] + h; ++y) {
            const int *l = labels.ptr<int>(y);
            const uint8_t *b = bright.ptr<uint8_t>(y), *d = dark.ptr<uint8_t>(y);
            for (int x = st[cv::CC_STAT_LEFT]; x < st[cv::CC_STAT_LEFT] + w; ++x)
                if (l[x] == i) {
                    peakBright = std::max(peakBright, int(b[x]));
                    peakDark = std::max(peakDark, int(d[x]));
                }
        }
        const cv::Mat &own = peakBright >= peakDark ? bright : dark;
        const int peak = std::max(peakBright, peakDark);
        const int level = std::max(int(faintest), int(SpeckPeerShare * float(peak)));
        int flat = 0;
        for (int y = st[cv::CC_STAT_TOP]; y < st[cv::CC_STAT_TOP] + h; ++y) {
            const int *l = labels.ptr<int>(y);
            const uint8_t *r = own.ptr<uint8_t>(y);
            for (int x = st[cv::CC_STAT_LEFT]; x < st[cv::CC_STAT_LEFT] + w; ++x)
                flat += (l[x] == i) & (float(r[x]) >= SpeckPlateauLevel * float(peak));
        }
        // Few thin structures, and few of the speck's polarity about as strong, within reach.
        const auto calm = [&](int reach) {
            const int x0 = std::max(0, st[cv::CC_STAT_LEFT] - reach), y0 = std::max(0, st[cv::CC_STAT_TOP] - reach);
            const int x1 = std::min(lum.cols, st[cv::CC_STAT_LEFT] + w + reach);
            const int y1 = std::min(lum.rows, st[cv::CC_STAT_TOP] + h + reach);
            const int around =
                busy.at<int>(y1, x1) - busy.at<int>(y0, x1) - busy.at<int>(y1, x0) + busy.at<int>(y0, x0) - area;
            if (float(around) > m.dustCalm * float(area))
                return false;
            int peers = 0;
            for (int y = y0; y < y1; ++y) {
                const uint8_t *r = own.ptr<uint8_t>(y);
                const int *l = labels.ptr<int>(y);
                for (int x = x0; x < x1; ++x)
                    peers += (r[x] >= level) & (l[x] != i);
            }
            return float(peers) <= m.dustCalm * float(area);
        };
        const bool particle = area <= SpeckShapeArea || float(flat) >= SpeckPlateauShare * float(area);
        speck[size_t(i)] = calm(k) && (particle || calm(dust)) ? 1 : 0;
    }
    if (workers.stopped())
        return cv::Mat();
    cv::Mat mask = lines | speckMask(lum, chroma, p, m, workers);
    markLabels(mask, labels, speck);
    if (m.maskGrow > 0)
        cv::dilate(mask, mask,
                   cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * m.maskGrow + 1, 2 * m.maskGrow + 1)));
    return mask;
}

cv::Mat lumaOf(const cv::Mat &rgb)
{
    cv::Mat lum(rgb.size(), CV_8U);
    for (int y = 0; y < rgb.rows; ++y) {
        const uint8_t *p = rgb.ptr<uint8_t>(y);
        uint8_t *out = lum.ptr<uint8_t>(y);
        for (int x = 0; x < rgb.cols; ++x)
            out[x] = luma(p + 3 * x);
    }
    return lum;
}

// Thin damage filled across its width: a damaged pixel takes the values between the nearest
// undamaged pixels on its two sides, along the directions where those lie closest (within a
// few pixels of the shortest such chord, each weighted by its shortness). Pixels with no
// chord within reach on both sides stay set in rest. image and filled are 8-bit, one or three
// channels; every channel gets the same weights, so grey stays grey. Stops between bands of
// rows when the run stops.
void fillAcross(const cv::Mat &image, const cv::Mat &mask, int reach, cv::Mat &filled, cv::Mat &rest,
                const Workers *workers)
{
    const int ch = image.channels();
    // The pixel offsets of the steps 1 to reach along each direction.
    std::array<std::vector<cv::Point>, FillDirections> steps;
    for (int d = 0; d < FillDirections; ++d) {
        const double angle = CV_PI * d / FillDirections;
        for (int i = 1; i <= reach; ++i)
            steps[size_t(d)].emplace_back(int(std::lround(i * std::cos(angle))), int(std::lround(i * std::sin(angle))));
    }
    const auto clear = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < mask.cols && y < mask.rows && mask.ptr<uint8_t>(y)[x] == 0;
    };
    std::array<float, FillDirections> length{};
    std::array<std::array<float, 3>, FillDirections> value{};
    for (int y = 0; y < mask.rows; ++y) {
        if (workers && y % BandRows == 0)
            stopPoint(*workers);
        const uint8_t *m = mask.ptr<uint8_t>(y);
        uint8_t *r = rest.ptr<uint8_t>(y);
        for (int x = 0; x < mask.cols; ++x) {
            if (!m[x])
                continue;
            float shortest = std::numeric_limits<float>::max();
            for (int d = 0; d < FillDirections; ++d) {
                length[size_t(d)] = 0.0f;
                // Steps to the first undamaged pixel on either side (0: none within reach).
                std::array<cv::Point, 2> end;
                std::array<int, 2> at{};
                for (int side = 0; side < 2 && (side == 0 || at[0] > 0); ++side) {
                    const int sign = side == 0 ? 1 : -1;
                    for (int i = 0; i < reach; ++i) {
                        const cv::Point &o = steps[size_t(d)][size_t(i)];
                        const cv::Point q(x + sign * o.x, y + sign * o.y);
                        if (clear(q.x, q.y)) {
                            end[size_t(side)] = q;
                            at[size_t(side)] = i + 1;
                            break;
                        }
                    }
                }
                if (at[0] == 0 || at[1] == 0)
                    continue;
                // Linear between the two ends: the nearer end counts more.
                const float a = float(at[0]), b = float(at[1]);
                const uint8_t *pa = image.ptr<uint8_t>(end[0].y) + ch * end[0].x;
                const uint8_t *pb = image.ptr<uint8_t>(end[1].y) + ch * end[1].x;
                for (int c = 0; c < ch; ++c)
                    value[size_t(d)][size_t(c)] = (float(pa[c]) * b + float(pb[c]) * a) / (a + b);
                length[size_t(d)] = a + b;
                shortest = std::min(shortest, a + b);
            }
            if (shortest == std::numeric_limits<float>::max())
                continue;
            float weights = 0.0f;
            std::array<float, 3> sum{};
            for (int d = 0; d < FillDirections; ++d) {
                const float l = length[size_t(d)];
                if (l == 0.0f || l > shortest + FillChordSlack)
                    continue;
                weights += 1.0f / l;
                for (int c = 0; c < ch; ++c)
                    sum[size_t(c)] += value[size_t(d)][size_t(c)] / l;
            }
            uint8_t *out = filled.ptr<uint8_t>(y) + ch * x;
            for (int c = 0; c < ch; ++c)
                out[c] = cv::saturate_cast<uint8_t>(sum[size_t(c)] / weights);
            r[x] = 0;
        }
    }
}

// Inpainting of the pixels set in mask, in bands of rows with a quarter band (at least four
// radii) of context on either side, skipping bands with nothing to fill and stopping between
// bands when the run stops: a large damaged area at a wide radius takes long in one piece.
cv::Mat inpaintInBands(const cv::Mat &image, const cv::Mat &mask, int radius, int method, const Workers *workers)
{
    cv::Mat out = image.clone();
    const int context = std::max(BandRows / 4, 4 * radius);
    for (int y0 = 0; y0 < image.rows; y0 += BandRows) {
        if (workers)
            stopPoint(*workers);
        const int y1 = std::min(image.rows, y0 + BandRows);
        if (cv::countNonZero(mask.rowRange(y0, y1)) == 0)
            continue;
        const int a = std::max(0, y0 - context), b = std::min(image.rows, y1 + context);
        cv::Mat part;
        cv::inpaint(image.rowRange(a, b), mask.rowRange(a, b), part, radius, method);
        part.rowRange(y0 - a, y1 - a).copyTo(out.rowRange(y0, y1));
    }
    return out;
}

// The photo with the pixels set in mask filled from their surroundings: across thin damage
// first when the model asks for it, then by inpainting what is left.
cv::Mat fillDamage(const cv::Mat &image, const cv::Mat &mask, int reach, const Model &m, const Workers *workers)
{
    if (cv::countNonZero(mask) == 0)
        return image;
    cv::Mat filled = image.clone(), rest = mask.clone();
    if (m.inpaintMethod == 2)
        fillAcross(image, mask, reach, filled, rest, workers);
    if (cv::countNonZero(rest) == 0)
        return filled;
    return inpaintInBands(filled, rest, m.inpaintRadius, m.inpaintMethod == 0 ? cv::INPAINT_TELEA : cv::INPAINT_NS,
                          workers);
}

void restoreTile(const uint8_t *src, uint8_t *dst, int width, const cv::Rect &outRect, const cv::Rect &inRect,
                 const Plan &p, const Model &m, const Workers &workers)
{
    const cv::Mat rgba(inRect.height, inRect.width, CV_8UC4,
                       const_cast<uint8_t *>(src) + (size_t(inRect.y) * size_t(width) + size_t(inRect.x)) * 4,
                       size_t(width) * 4);
    cv::Mat image, lum;
    if (p.grey) {
        cv::extractChannel(rgba, image, 0);
        lum = image;
    } else {
        cv::cvtColor(rgba, image, cv::COLOR_RGBA2RGB);
        lum = lumaOf(image);
    }
    if (workers.stopped())
        return;
    cv::Mat chroma;
    if (!p.grey) {
        chroma.create(image.size(), CV_8U);
        for (int y = 0; y < image.rows; ++y) {
            const uint8_t *q = image.ptr<uint8_t>(y);
            uint8_t *o = chroma.ptr<uint8_t>(y);
            for (int x = 0; x < image.cols; ++x)
                o[x] = uint8_t(std::max({q[3 * x], q[3 * x + 1], q[3 * x + 2]}) - std::min({q[3 * x], q[3 * x + 1], q[3 * x + 2]}));
        }
    }
    const cv::Mat mask = damageMask(lum, chroma, p, m, workers);
    if (workers.stopped())
        return;
    const cv::Mat filled = fillDamage(image, mask, p.fillReach, m, &workers);
    if (workers.stopped())
        return;
    const cv::Mat filledLum = p.grey ? filled : lumaOf(filled);
    cv::Mat calm; // never the luminance's own buffer: the difference moves the colours
    if (p.denoiseH > 0.0f)
        calm = inBands(filledLum, m.denoiseSearch / 2 + m.denoiseTemplate / 2, workers,
                       [&](const cv::Mat &in, cv::Mat &out) {
                           cv::fastNlMeansDenoising(in, out, p.denoiseH, m.denoiseTemplate, m.denoiseSearch);
                       });
    else
        calm = filledLum;
    if (workers.stopped())
        return;

    const int dx = outRect.x - inRect.x, dy = outRect.y - inRect.y;
    const auto &tr = p.tables[0], &tg = p.tables[1], &tb = p.tables[2];
    for (int y = 0; y < outRect.height; ++y) {
        const size_t row = (size_t(outRect.y + y) * size_t(width) + size_t(outRect.x)) * 4;
        const uint8_t *alpha = src + row + 3;
        uint8_t *out = dst + row;
        const uint8_t *c = calm.ptr<uint8_t>(dy + y) + dx;
        if (p.grey) {
            for (int x = 0; x < outRect.width; ++x) {
                const uint8_t v = tr[c[x]];
                out[4 * x] = v;
                out[4 * x + 1] = v;
                out[4 * x + 2] = v;
                out[4 * x + 3] = alpha[4 * x];
            }
            continue;
        }
        const uint8_t *f = filled.ptr<uint8_t>(dy + y) + 3 * dx;
        const uint8_t *l = filledLum.ptr<uint8_t>(dy + y) + dx;
        for (int x = 0; x < outRect.width; ++x) {
            // The calmer luminance moves all three channels alike.
            const int d = int(c[x]) - int(l[x]);
            out[4 * x] = tr[size_t(std::clamp(f[3 * x] + d, 0, 255))];
            out[4 * x + 1] = tg[size_t(std::clamp(f[3 * x + 1] + d, 0, 255))];
            out[4 * x + 2] = tb[size_t(std::clamp(f[3 * x + 2] + d, 0, 255))];
            out[4 * x + 3] = alpha[4 * x];
        }
    }
}

} // namespace

namespace {

// False with a reason in error when source and destination cannot hold a photo of that size.
bool goodInput(const unsigned char *source, unsigned char *destination, int width, int height, std::string &error)
{
    if (!source || !destination) {
        error = "no image";
        return false;
    }
    if (width <= 0 || height <= 0) {
        error = "the image has no pixels";
        return false;
    }
    if (static_cast<long long>(width) * height > MaxPixels) {
        error = "the image is too large";
        return false;
    }
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if ((destination < source + bytes) && (source < destination + bytes)) {
        error = "source and destination overlap";
        return false;
    }
    return true;
}

} // namespace

bool fill(const unsigned char *source, const unsigned char *mask, unsigned char *destination, int width, int height,
          const Model &model, int scratchesSize, std::string &error)
{
    if (!goodInput(source, destination, width, height, error))
        return false;
    if (!mask) {
        error = "no mask";
        return false;
    }
    try {
        const cv::Mat rgba(height, width, CV_8UC4, const_cast<unsigned char *>(source));
        const cv::Mat damage(height, width, CV_8U, const_cast<unsigned char *>(mask));
        cv::Mat image;
        cv::cvtColor(rgba, image, cv::COLOR_RGBA2RGB);
        const int reach = fillReach(model, kernelFor(model, width, height, scratchesSize));
        const cv::Mat filled = fillDamage(image, damage != 0, reach, model, nullptr);
        cv::Mat out(height, width, CV_8UC4, destination);
        const int order[] = {0, 0, 1, 1, 2, 2};
        cv::mixChannels(&filled, 1, &out, 1, order, 3);
        const int alpha[] = {3, 3};
        cv::mixChannels(&rgba, 1, &out, 1, alpha, 1);
    } catch (const std::exception &e) {
        error = std::string("filling failed: ") + e.what();
        return false;
    }
    return true;
}

bool restore(const unsigned char *source, unsigned char *destination, int width, int height, const Model &model,
             const Run &run, std::string &error)
{
    if (!goodInput(source, destination, width, height, error))
        return false;
    const int threads =
        std::max(1, run.threads > 0 ? run.threads : int(std::max(1u, std::thread::hardware_concurrency())));
    Workers workers(run, threads);
    workers.report(0, true);

    // Survey: colour ranges, greyness and grain of the whole photo.
    const int strips = (height + StatsRows - 1) / StatsRows;
    Survey survey;
    std::mutex surveyMutex;
    bool ok = workers.runAll(strips, 0, 10, [&](int i) {
        Survey part;
        surveyRows(source, width, height, i * StatsRows, std::min(height, (i + 1) * StatsRows), part);
        std::lock_guard<std::mutex> lock(surveyMutex);
        survey.add(part);
    });
    if (ok) {
        const Plan plan = makePlan(survey, model, width, height, run.scratchesSize);
        const int side = std::max(width, height) > LargePhotoSide ? LargeTileSide : TileSide;
        const int columns = (width + side - 1) / side;
        const int rows = (height + side - 1) / side;
        ok = workers.runAll(columns * rows, 10, 100, [&](int i) {
            const cv::Rect out((i % columns) * side, (i / columns) * side, 0, 0);
            const cv::Rect outRect(out.x, out.y, std::min(side, width - out.x), std::min(side, height - out.y));
            const cv::Rect inRect = cv::Rect(outRect.x - plan.margin, outRect.y - plan.margin,
                                             outRect.width + 2 * plan.margin, outRect.height + 2 * plan.margin) &
                                    cv::Rect(0, 0, width, height);
            restoreTile(source, destination, width, outRect, inRect, plan, model, workers);
        });
    }
    if (!ok) {
        error = workers.cancelled() ? "cancelled" : "restoration failed: " + workers.failure();
        return false;
    }
    return true;
}

} // namespace PhotoRestore
