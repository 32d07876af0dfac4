#include "algorithms/colorize/colorize.h"

#include "algorithms/colorize/moduleexports.h"
#include "algorithms/colorize/modules.h"
#include "algorithms/patchTool/openCVandQImage.h"
#include "engine.h"
#include "engineplugins.h"
#include "gui/colorizerenderfactor.h"
#include "logging.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int HullBins = 313;
constexpr int NetSide = 224;
// Model files larger than this are not read.
constexpr qint64 ModelFileLimit = qint64(1) << 30;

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
    if (file.size() > ModelFileLimit) {
        TLOG_ERROR << "colorize: model file too large:" << name << file.size();
        return false;
    }
    bytes = file.readAll();
    return true;
}

QImage runNetwork(const cv::Mat &source)
{
    QByteArray description, weights;
    if (!readModelFile("colorization_deploy_v2.prototxt", description)
        || !readModelFile("colorization_release_v2.caffemodel", weights))
        return QImage();
    if (source.channels() != 3 && source.channels() != 4) {
        TLOG_ERROR << "colorize: a colour image is needed, not" << source.channels() << "channel(s)";
        return QImage();
    }
    cv::dnn::Net net = cv::dnn::readNetFromCaffe(description.constData(), size_t(description.size()),
                                                 weights.constData(), size_t(weights.size()));
    for (const char *layer : {"class8_ab", "conv8_313_rh"})
        if (net.empty() || net.getLayerId(layer) < 0) {
            TLOG_ERROR << "colorize: the network has no layer" << layer;
            return QImage();
        }
    const int hullShape[] = {2, HullBins, 1, 1};
    net.getLayer("class8_ab")->blobs.push_back(
        cv::Mat(4, hullShape, CV_32F, const_cast<float *>(colorizeHullPoints.data())).clone());
    net.getLayer("conv8_313_rh")->blobs.push_back(cv::Mat(1, HullBins, CV_32F, cv::Scalar(2.606)));

    cv::Mat lab;
    {
        cv::Mat scaled;
        source.convertTo(scaled, CV_32F, 1.0 / 255);
        cv::cvtColor(scaled, lab, cv::COLOR_BGR2Lab);
    }
    cv::Mat lightness;
    cv::extractChannel(lab, lightness, 0);
    lab.release();

    cv::Mat small;
    cv::resize(lightness, small, cv::Size(NetSide, NetSide), 0, 0, cv::INTER_LINEAR);
    small -= 50;
    net.setInput(cv::dnn::blobFromImage(small, 1.0, cv::Size(NetSide, NetSide), cv::Scalar(), false, false, CV_32F));
    const cv::Mat out = net.forward();
    if (out.dims != 4 || out.size[0] != 1 || out.size[1] != 2) {
        TLOG_ERROR << "colorize: unexpected network output of" << out.dims << "dimensions";
        return QImage();
    }
    const int h = out.size[2], w = out.size[3];
    const cv::Mat a(h, w, CV_32F, const_cast<float *>(out.ptr<float>(0, 0)));
    const cv::Mat b(h, w, CV_32F, const_cast<float *>(out.ptr<float>(0, 1)));

    std::vector<cv::Mat> planes(3);
    planes[0] = lightness;
    cv::resize(a, planes[1], source.size(), 0, 0, cv::INTER_LINEAR);
    cv::resize(b, planes[2], source.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat merged, bgr;
    cv::merge(planes, merged);
    planes.clear();
    lightness.release();
    cv::cvtColor(merged, bgr, cv::COLOR_Lab2BGR);
    merged.release();
    cv::Mat bytes;
    bgr.convertTo(bytes, CV_8U, 255);
    return cvMatToQImage(bytes);
}

} // namespace

const std::array<float, 626> colorizeHullPoints = makeHullPoints();

Colorize::Colorize(QObject *parent) : QObject(parent) {}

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
    initModule(reinterpret_cast<const char16_t *>(model.utf16()));
    const auto setRenderFactor = reinterpret_cast<SetRenderFactorFn>(library.resolve("setRenderFactor"));
    if (!setRenderFactor) {
        TLOG_ERROR << "Error setRenderFactor";
        return QImage();
    }
    setRenderFactor(colorizeRenderFactor.load());
    const auto executeImage = reinterpret_cast<ExecuteImageFn>(library.resolve("executeImage"));
    if (!executeImage) {
        TLOG_ERROR << "Error executeImage";
        return QImage();
    }
    // The module reads width x 4 bytes a row: any other format would let it read past the rows.
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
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

QImage Colorize::colorize(const QImage &image)
{
    const cv::Mat source = qImageToCvMat(image, true);
    if (source.empty()) {
        TLOG_ERROR << "Can't read image from file: ";
        return QImage();
    }
    // OpenCV reports bad model files and inputs by exceptions: they end here, on the worker.
    try {
        return runNetwork(source);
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
    plugins.colorize = [](const QImage &image) { return Colorize::colorize(image); };
    plugins.colorizeNew = [](const QImage &image) { return Colorize::colorizeNew(image); };
}

QString colorizedFileName(const QString &path, const QString &ending)
{
    // Only a dot of the file name counts: one in a folder name would move the result.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
        return QString();
    return path.left(dot) + QStringLiteral("_colorized") + ending;
}
