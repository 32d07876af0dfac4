/*
 * Colourises photos in two ways: colorize runs a Caffe network through OpenCV, and colorizeNew
 * hands the pixels to an external module library. On the network path the photo's lightness is
 * shrunk to a 224 x 224 input, the network returns small a and b planes, and these are scaled up
 * and joined with the photo's own full-size lightness. Both ways report failure by a null image
 * and a log line, except that a null input to colorizeNew returns without logging.
 * registerBackends hooks both into the engine's plugins.
 */
#include "algorithms/colorize/colorize.h"

#include "algorithms/colorize/moduleexports.h"
#include "algorithms/colorize/modules.h"
#include "algorithms/patchTool/openCVandQImage.h"
#include "core/logging.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/panels/improvements/colorizerenderfactor.h"
#include "platform/largeimage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>

#include <opencv2/dnn.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>

namespace {

// Number of a/b colour pairs; the points array holds 2 x 313 = 626 floats.
constexpr int HullBins = 313;
constexpr int NetSide = 224;
// Model files larger than this are not read.
constexpr qint64 ModelFileLimit = qint64(1) << 30;

// Stores all a values first and then all b values, the layout that runNetwork's 2 x 313 blob
// expects. The first run, for instance, puts -90 at indices 0 to 4 and 50, 60, 70, 80, 90 at 313
// to 317. The run counts must add up to 313, or the points would not fill the array exactly.
std::array<float, 626> makeHullPoints()
{
    // For each a: the number of b values and the first; b rises in steps of 10.
    struct Run {
        int a, count, bFrom;
    };
    static const Run runs[] = {{-90, 5, 50},   {-80, 8, 20},   {-70, 10, 0},   {-60, 12, -20}, {-50, 14, -30},
                               {-40, 15, -40}, {-30, 16, -50}, {-20, 16, -50}, {-10, 17, -60}, {0, 18, -70},
                               {10, 18, -80},  {20, 18, -80},  {30, 19, -90},  {40, 20, -100}, {50, 19, -100},
                               {60, 20, -110}, {70, 20, -110}, {80, 19, -110}, {90, 19, -110}, {100, 10, -90}};
    std::array<float, 626> points{};
    int i = 0;
    for (const Run &run : runs)
        for (int k = 0; k < run.count; ++k, ++i) {
            points[size_t(i)] = float(run.a);
            points[size_t(HullBins + i)] = float(run.bFrom + 10 * k);
        }
    Q_ASSERT(i == HullBins);
    return points;
}

bool readModelFile(const char *name, QByteArray &bytes)
{
    QFile file(modelFilePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly)) {
        TLOG_ERROR << "cant open" << name;
        return false;
    }
    // Checked before readAll, which would take the whole file into memory.
    if (file.size() > ModelFileLimit) {
        TLOG_ERROR << "colorize: model file too large:" << name << file.size();
        return false;
    }
    bytes = file.readAll();
    return true;
}

// Bilinear sampling along one axis of a resize from src to dst samples, as cv::INTER_LINEAR
// places them: sample d reads source i0 and i0 + 1 with weight t on the second.
struct LinearAxis {
    std::vector<int> i0, i1;
    std::vector<float> t;
    LinearAxis(int dst, int src) : i0(size_t(dst)), i1(size_t(dst)), t(size_t(dst))
    {
        const double scale = double(src) / dst;
        for (int d = 0; d < dst; ++d) {
            // Sample centres lie at half positions: going from 4 samples to 2, d = 0 gives f =
            // 0.5, the even mix of samples 0 and 1. Going from 2 to 4, d = 0 gives -0.25, which
            // the clamp below turns into sample 0 alone.
            const float f = float((d + 0.5) * scale - 0.5);
            int s = cvFloor(f);
            float w = f - float(s);
            if (s < 0) {
                s = 0;
                w = 0;
            }
            // At the far edge both indices become src - 1 with weight 0, so reads stay in range
            // even when src is 1.
            if (s >= src - 1) {
                s = src - 1;
                w = 0;
            }
            i0[size_t(d)] = s;
            i1[size_t(d)] = std::min(s + 1, src - 1);
            t[size_t(d)] = w;
        }
    }
};

// The photo's pixels as a matrix over its own rows (no copy) and the code that turns them
// into L*a*b*: RGB888 rows are R, G, B; 32-bit rows are B, G, R and a fourth byte.
struct SourceRows {
    cv::Mat pixels;
    int toLab = 0;
    int channels = 0;
};

// The matrix borrows the image's memory, so the image must outlive it and stay unchanged. The
// channel count doubles as a verdict: 3 and 4 can be colourised, 1 marks 8-bit images that
// runNetwork refuses, and 0 marks unsupported formats, including that of a null image.
SourceRows sourceRows(const QImage &image)
{
    SourceRows rows;
    auto view = [&image](int type) {
        // The row step has to be passed because QImage pads rows to 4 bytes: 5 RGB888 pixels take
        // 15 bytes but the next row starts at 16. constBits avoids detaching a shared image, so
        // the matrix is for reading alone.
        return cv::Mat(image.height(), image.width(), type, const_cast<uchar *>(image.constBits()),
                       size_t(image.bytesPerLine()));
    };
    switch (image.format()) {
    case QImage::Format_RGB888:
        return {view(CV_8UC3), cv::COLOR_RGB2Lab, 3};
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return {view(CV_8UC4), cv::COLOR_BGR2Lab, 4};
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return {cv::Mat(), 0, 1};
    default: {
        // The formats the conversions do not know: their warning, and no matrix.
        const cv::Mat none = qImageToCvMat(image, true);
        Q_UNUSED(none)
        return rows;
    }
    }
}

// Rows [y0, y1) of the photo in float L*a*b* (L 0 to 100), into lab.
void labRows(const SourceRows &source, int y0, int y1, cv::Mat &scaled, cv::Mat &lab)
{
    // OpenCV's float L*a*b* conversion expects colours in 0 to 1, hence the division by 255. The
    // caller owns scaled and lab so that repeated calls of the same size reuse their memory.
    source.pixels.rowRange(y0, y1).convertTo(scaled, CV_32F, 1.0 / 255);
    cv::cvtColor(scaled, lab, source.toLab);
}

// The lightness at the network's input size, less 50: the full-size L*a*b* conversion and
// the linear resize, computed only on the rows the resize reads.
cv::Mat networkInput(const SourceRows &source)
{
    const int width = source.pixels.cols, height = source.pixels.rows;
    const LinearAxis ys(NetSide, height), xs(NetSide, width);
    // Two source rows per output row make at most 448 entries, however tall the photo is.
    std::vector<int> rows;
    for (int d = 0; d < NetSide; ++d)
        rows.insert(rows.end(), {ys.i0[size_t(d)], ys.i1[size_t(d)]});
    // Sorting comes first because unique drops adjacent duplicates only, and the binary search in
    // rowOf needs ordered rows.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    cv::Mat lightness(int(rows.size()), width, CV_32F);
    cv::parallel_for_(cv::Range(0, int(rows.size())), [&](const cv::Range &range) {
        // Buffers belong to one task, and tasks write separate rows of lightness, so no lock is
        // needed.
        cv::Mat scaled, lab;
        for (int r = range.start; r < range.end; ++r) {
            labRows(source, rows[size_t(r)], rows[size_t(r)] + 1, scaled, lab);
            // A header over row r: extractChannel finds the right size and type and writes
            // straight into lightness.
            cv::Mat dst = lightness.row(r);
            cv::extractChannel(lab, dst, 0);
        }
    });
    // Turns a photo row into its index in lightness: with rows 0, 3 and 7 kept, row 7 is at index
    // 2. It is valid just for rows collected above.
    auto rowOf = [&rows](int y) { return int(std::lower_bound(rows.begin(), rows.end(), y) - rows.begin()); };
    cv::Mat input(NetSide, NetSide, CV_32F);
    for (int dy = 0; dy < NetSide; ++dy) {
        const float *r0 = lightness.ptr<float>(rowOf(ys.i0[size_t(dy)]));
        const float *r1 = lightness.ptr<float>(rowOf(ys.i1[size_t(dy)]));
        const float ty = ys.t[size_t(dy)];
        float *out = input.ptr<float>(dy);
        for (int dx = 0; dx < NetSide; ++dx) {
            const size_t x0 = size_t(xs.i0[size_t(dx)]), x1 = size_t(xs.i1[size_t(dx)]);
            const float tx = xs.t[size_t(dx)];
            const float top = r0[x0] + tx * (r0[x1] - r0[x0]);
            const float bottom = r1[x0] + tx * (r1[x1] - r1[x0]);
            out[dx] = top + ty * (bottom - top) - 50;
        }
    }
    return input;
}

// Plane scaled to width along x only: one row per row of plane.
cv::Mat widenRows(const cv::Mat &plane, const LinearAxis &xs, int width)
{
    // Widening once leaves a single vertical mix per pixel for the stripes, and the stored planes
    // keep the network's few rows instead of the photo's full height.
    cv::Mat wide(plane.rows, width, CV_32F);
    for (int y = 0; y < plane.rows; ++y) {
        const float *in = plane.ptr<float>(y);
        float *out = wide.ptr<float>(y);
        for (int x = 0; x < width; ++x)
            out[x] = in[xs.i0[size_t(x)]] + xs.t[size_t(x)] * (in[xs.i1[size_t(x)]] - in[xs.i0[size_t(x)]]);
    }
    return wide;
}

// Returns a null image on the failures it checks itself, but lets OpenCV's exceptions pass to
// colorize, which catches them. The format test comes before the network is built, so an
// unsuitable image does not cost that work.
QImage runNetwork(const QImage &image)
{
    QByteArray description, weights;
    if (!readModelFile("colorization_deploy_v2.prototxt", description)
        || !readModelFile("colorization_release_v2.caffemodel", weights))
        return QImage();
    const SourceRows source = sourceRows(image);
    if (source.channels != 3 && source.channels != 4) {
        TLOG_ERROR << "colorize: a colour image is needed, not" << source.channels << "channel(s)";
        return QImage();
    }
    cv::dnn::Net net = cv::dnn::readNetFromCaffe(description.constData(), size_t(description.size()),
                                                 weights.constData(), size_t(weights.size()));
    // Both layers are looked up by name before getLayer is used on them, so a different model file
    // ends in a log line.
    for (const char *layer : {"class8_ab", "conv8_313_rh"})
        if (net.empty() || net.getLayerId(layer) < 0) {
            TLOG_ERROR << "colorize: the network has no layer" << layer;
            return QImage();
        }
    const int hullShape[] = {2, HullBins, 1, 1};
    // The shape means two outputs, a and b, from 313 inputs. The clone gives the layer its own
    // memory instead of a pointer into the shared constant table.
    net.getLayer("class8_ab")->blobs.push_back(
        cv::Mat(4, hullShape, CV_32F, const_cast<float *>(colorizeHullPoints.data())).clone());
    net.getLayer("conv8_313_rh")->blobs.push_back(cv::Mat(1, HullBins, CV_32F, cv::Scalar(2.606)));

    const cv::Mat input = networkInput(source);
    // The input already has the network's size, so this adds the batch and channel dimensions, 1 x
    // 1 x 224 x 224, without resizing or shifting values.
    net.setInput(cv::dnn::blobFromImage(input, 1.0, cv::Size(NetSide, NetSide), cv::Scalar(), false, false, CV_32F));
    const cv::Mat out = net.forward();
    // The code below takes plane pointers and sizes directly from the output, so anything but one
    // batch of two non-empty planes is refused here.
    if (out.dims != 4 || out.size[0] != 1 || out.size[1] != 2 || out.size[2] < 1 || out.size[3] < 1) {
        TLOG_ERROR << "colorize: unexpected network output of" << out.dims << "dimensions";
        return QImage();
    }
    const int h = out.size[2], w = out.size[3];
    // These are views into out, which must stay alive until widenRows has made its copies.
    const cv::Mat a(h, w, CV_32F, const_cast<float *>(out.ptr<float>(0, 0)));
    const cv::Mat b(h, w, CV_32F, const_cast<float *>(out.ptr<float>(0, 1)));

    // The photo's own lightness with the network's colour planes scaled up linearly, back to
    // 8-bit RGB: row stripes, each through small buffers of its own.
    const int width = image.width(), height = image.height();
    // The axes now run the other way, from the network's output size up to the photo's.
    const LinearAxis xs(width, w), ys(height, h);
    const cv::Mat wideA = widenRows(a, xs, width), wideB = widenRows(b, xs, width);
    QImage result = newLargeImage(QSize(width, height), QImage::Format_RGB888);
    if (result.isNull()) {
        TLOG_ERROR << "colorize: no memory for" << image.size();
        return QImage();
    }
    constexpr int StripeRows = 8;
    // Rounded up so that the last rows are covered: 20 rows give (20 + 7) / 8 = 2 whole stripes
    // and a third of 4 rows. Small stripes keep the float buffers small, and no two tasks write
    // the same rows.
    cv::parallel_for_(cv::Range(0, (height + StripeRows - 1) / StripeRows), [&](const cv::Range &range) {
        cv::Mat scaled, lab, rgb;
        for (int stripe = range.start; stripe < range.end; ++stripe) {
            const int y0 = stripe * StripeRows, y1 = std::min(height, y0 + StripeRows);
            labRows(source, y0, y1, scaled, lab);
            for (int y = y0; y < y1; ++y) {
                const float ty = ys.t[size_t(y)];
                const float *a0 = wideA.ptr<float>(ys.i0[size_t(y)]), *a1 = wideA.ptr<float>(ys.i1[size_t(y)]);
                const float *b0 = wideB.ptr<float>(ys.i0[size_t(y)]), *b1 = wideB.ptr<float>(ys.i1[size_t(y)]);
                float *px = lab.ptr<float>(y - y0);
                for (int x = 0; x < width; ++x) {
                    // Channel 0 is left as labRows computed it, so the detail comes from the photo
                    // and just the colour from the network.
                    px[3 * x + 1] = a0[x] + ty * (a1[x] - a0[x]);
                    px[3 * x + 2] = b0[x] + ty * (b1[x] - b0[x]);
                }
            }
            cv::cvtColor(lab, rgb, cv::COLOR_Lab2RGB);
            // A header over the result's own rows; its size and type match the conversion, so
            // convertTo writes into the image without reallocating. Values outside the byte range
            // are saturated.
            cv::Mat rows(y1 - y0, width, CV_8UC3, result.scanLine(y0), size_t(result.bytesPerLine()));
            rgb.convertTo(rows, CV_8U, 255);
        }
    });
    return result;
}

} // namespace

// Filled during static initialization, so initializers of globals in other source files must not
// rely on it.
const std::array<float, 626> colorizeHullPoints = makeHullPoints();

Colorize::Colorize(QObject *parent) : QObject(parent) {}

// Loads the module and calls it in a fixed order: initModule with the model path, setRenderFactor,
// then executeImage. A function that cannot be resolved ends the call with a null image.
QImage Colorize::colorizeNew(const QImage &image)
{
    QElapsedTimer timer;
    timer.start();
    if (image.isNull())
        return QImage();
    QLibrary library;
    if (!loadModule(library, QLatin1String(ModuleNames::ColorizerLibrary)))
        return QImage();
    const auto initModule = reinterpret_cast<ColorizerInitModuleFn>(library.resolve("initModule"));
    if (!initModule) {
        TLOG_ERROR << "Error initModule";
        return QImage();
    }
    const QString model = modelFilePath(QLatin1String(ModuleNames::ColorizeModel));
    // The pointer refers to the text held by model, which is kept as a named variable so that it
    // stays valid during the call.
    initModule(reinterpret_cast<const char16_t *>(model.utf16()));
    const auto setRenderFactor = reinterpret_cast<SetRenderFactorFn>(library.resolve("setRenderFactor"));
    if (!setRenderFactor) {
        TLOG_ERROR << "Error setRenderFactor";
        return QImage();
    }
    // Read anew for this call, so a changed factor applies to the next image.
    setRenderFactor(colorizeRenderFactor.load());
    const auto executeImage = reinterpret_cast<ExecuteImageFn>(library.resolve("executeImage"));
    if (!executeImage) {
        TLOG_ERROR << "Error executeImage";
        return QImage();
    }
    // The module reads width x 4 bytes a row: any other format would let it read past the rows.
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
    // A deep copy gives the module an output buffer of the same size and format that is separate
    // from the input. The test below covers a failure of either allocation.
    QImage result = source.copy();
    if (source.isNull() || result.isNull()) {
        TLOG_ERROR << "colorize: no memory for" << image.size();
        return QImage();
    }
    TLOG_ERROR << "process:" << timer.elapsed();
    if (executeImage(source.constBits(), source.width(), source.height(), 1, result.bits(), reportModuleProgress))
        return result;
    logModuleFailure(library, true);
    return QImage();
}

// Formats that sourceRows does not know are turned away before the model files are read. 8-bit
// images pass this test and are refused later in runNetwork.
QImage Colorize::colorize(const QImage &image)
{
    if (sourceRows(image).channels == 0) {
        TLOG_ERROR << "Can't read image from file: ";
        return QImage();
    }
    // OpenCV reports bad model files and inputs by exceptions: they end here, on the worker.
    try {
        return runNetwork(image);
    } catch (const cv::Exception &e) {
        TLOG_ERROR << "colorize: the network failed:" << e.what();
    } catch (const std::exception &e) {
        TLOG_ERROR << "colorize: the network failed:" << e.what();
    }
    return QImage();
}

void Colorize::registerBackends()
{
    EnginePlugins &plugins = Engine::plugins();
    // The lambdas capture nothing, so the hooks work without a Colorize object being alive.
    plugins.colorize = [](const QImage &image) { return Colorize::colorize(image); };
    plugins.colorizeNew = [](const QImage &image) { return Colorize::colorizeNew(image); };
}

QString colorizedFileName(const QString &path, const QString &ending)
{
    // Only a dot of the file name counts: one in a folder name would move the result.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // "/p/cat.png" with ending ".jpg" gives "/p/cat_colorized.jpg", so ending brings its own dot.
    // "/a.b/cat" has its last dot before the last slash and gives an empty string, as does a path
    // without a dot.
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return QString();
    return path.left(dot) + QStringLiteral("_colorized") + ending;
}
