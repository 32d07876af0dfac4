// Writing the full-size render of the current document, optionally resized and
// sharpened through G'MIC, and copying it to the clipboard.
#include "engine/engine.h"

#include "core/logging.h"
#include "engine/saveresize.h"
#include "render/cpu/cpuviewport.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gmic.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {
// Releases the view's full-size render when the save ends, on every path.
struct ResultRelease {
    // Not owned. The guard is declared after computeSync(), so the render it frees is the one just
    // made.
    CpuViewPort *view;
    ~ResultRelease()
    {
        if (view)
            view->deleteResultImage();
    }
};
}

// An empty command means the size is refused; target is filled before that test so that the caller
// can log it. 800 x 600 with interpolation 3 and sharpening 50 gives "-resize 800,600,100%,100%,3
// -sharpen 50", where 100% keeps depth and channels.
QString Engine::saveResizeCommand(const QSize &rendered, QSize *target) const
{
    const int w = SaveResize::pixelSide(saveWidth, saveResizeUnit, saveDpi, rendered.width());
    const int h = SaveResize::pixelSide(saveHeight, saveResizeUnit, saveDpi, rendered.height());
    if (target)
        *target = QSize(w, h);
    if (!SaveResize::withinLimits(w, h))
        return QString();
    return QStringLiteral("-resize %1,%2,100%,100%,%3 -sharpen %4").arg(w).arg(h).arg(saveInterpolation).arg(saveSharpen);
}

QImage Engine::savePicture()
{
    if (!currentDocument() || !m_cpuRenderer)
        return QImage();
    computeSync();
    ResultRelease release{m_cpuRenderer};
    const QImage *rendered = m_cpuRenderer->resultImage();
    if (!rendered || rendered->isNull()) {
        TLOG_ERROR << "save: no full-size render";
        return QImage();
    }
    // A negative unit means no resize, and then no sharpening either.
    if (saveResizeUnit < 0)
        return *rendered; // shares the render's pixels, which outlive its release

    QSize target;
    const QString command = saveResizeCommand(rendered->size(), &target);
    if (command.isEmpty()) {
        TLOG_ERROR << "save: target size below one pixel or above the limit" << target;
        return QImage();
    }
    const QImage rgb = rendered->convertToFormat(QImage::Format_RGB888);
    QImage output;
    try {
        gmic_list<float> list;
        list.assign(1);
        gmic_image<float> &image = list._data[0];
        const int w = rgb.width(), h = rgb.height();
        image.assign(unsigned(w), unsigned(h), 1, 3);
        const size_t plane = size_t(w) * size_t(h);
        for (int y = 0; y < h; ++y) {
            const uchar *line = rgb.constScanLine(y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    image._data[c * plane + size_t(y) * w + x] = line[x * 3 + c];
        }
        gmic_list<char> names;
        bool abort = false;
        gmic interpreter;
        interpreter.run(command.toLatin1().constData(), list, names, nullptr, &abort);
        // The copy below indexes by target and three channels, so a smaller result would be read
        // past its end.
        if (list._width < 1 || int(list._data[0]._width) != target.width()
            || int(list._data[0]._height) != target.height() || list._data[0]._spectrum < 3) {
            TLOG_ERROR << "GMIC error" << "unexpected result";
            return QImage();
        }
        const gmic_image<float> &result = list._data[0];
        output = QImage(target, QImage::Format_RGB888);
        // A failed allocation joins the other failures through the std::exception handler: it is
        // logged and a null image returned.
        if (output.isNull())
            throw std::bad_alloc();
        const size_t outPlane = size_t(target.width()) * size_t(target.height());
        for (int y = 0; y < target.height(); ++y) {
            uchar *line = output.scanLine(y);
            for (int x = 0; x < target.width(); ++x)
                for (int c = 0; c < 3; ++c) {
                    // Sharpening can leave the byte range: 271.4 becomes 271 and then 255, and
                    // -3.2 becomes 0. Fractions are cut off, so 99.9 is stored as 99.
                    const float v = result._data[c * outPlane + size_t(y) * target.width() + x];
                    line[x * 3 + c] = uchar(std::clamp(int(v), 0, 255));
                }
        }
    } catch (const gmic_exception &e) {
        TLOG_ERROR << "GMIC error" << QString::fromLocal8Bit(e.what() ? e.what() : "");
        return QImage();
    } catch (const std::exception &e) {
        TLOG_ERROR << "GMIC error" << QString::fromLocal8Bit(e.what());
        return QImage();
    } catch (...) {
        TLOG_ERROR << "GMIC error";
        return QImage();
    }
    return output;
}

bool Engine::save(const QString &path, int quality)
{
    Document *doc = currentDocument();
    if (!doc || !m_cpuRenderer)
        return false;
    const QImage output = savePicture();
    if (output.isNull())
        return false;
    // A copy, so the chosen resolution goes into the written file while the document keeps its
    // own.
    ImageMetadata source = doc->source;
    if (saveResizeUnit >= 0)
        source.dpi = saveDpi;
    return imageReader.save(output, path, quality, source);
}

void Engine::copyImageToClipboard()
{
    if (!currentDocument() || !m_cpuRenderer)
        return;
    computeSync();
    ResultRelease release{m_cpuRenderer};
    const QImage *rendered = m_cpuRenderer->resultImage();
    // The clipboard gets a deep copy, independent of the render that release frees on return. The
    // save size and sharpening are not applied here.
    if (rendered && !rendered->isNull())
        QGuiApplication::clipboard()->setImage(rendered->copy(), QClipboard::Clipboard);
}
