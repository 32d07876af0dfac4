/*
 * Builds the face-retouching presets found in two folders, each with a preview per face and one of
 * all faces together. A run first renders the whole photo once with the current preset and keeps
 * the result; each JSON file then needs only a single-pass render of small crops cut from it. The
 * crop geometry works in fractions of the photo and is clamped and turned into pixels just before
 * cutting. The renderer, the image set and the crop cache exist only during a run, and building a
 * preset depends on the run having set them up.
 */
#include "engine/loaders/glamourloader.h"

#include "core/logging.h"
#include "engine/engine.h"
#include "engine/loaders/effectsloader.h"
#include "engine/loaders/naturalorder.h"
#include "platform/apppaths.h"
#include "render/cpu/cpurendererthread.h"
#include "render/cpu/fxthread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr qint64 MaxTexturePixels = qint64(64) * 1000 * 1000;

// Returns full paths, since loadingOrder joins the lists of two folders into one.
QStringList jsonPaths(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::AllEntries | QDir::NoDotAndDotDot,
                                               QDir::Name);
    NaturalOrder::sort(names);
    QStringList paths;
    for (const QString &name : qAsConst(names))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// Halves go up for negative values too: 2.5 gives 3 and -0.5 gives 0.
int roundHalfUp(double v) { return int(std::floor(v + 0.5)); }

} // namespace

GlamourLoader::GlamourLoader() = default;

GlamourLoader::~GlamourLoader()
{
    abort = true;
    wait();
}

QStringList GlamourLoader::loadingOrder(const QString &userFolder, const QString &libraryFolder)
{
    // All of the user's files come before the library's, and a name found in both folders is kept
    // twice.
    return jsonPaths(userFolder) + jsonPaths(libraryFolder);
}

// The margin is a fifth of the face width on all four sides. aspect is the photo's width divided
// by its height.
QRectF GlamourLoader::faceCrop(const QRectF &face, double aspect)
{
    const float m = 0.2f * float(face.width());
    const double w2 = face.width() + 2.0 * m;
    const double h2 = face.height() + 2.0 * m;
    const QPointF centre = face.center();
    // A face of 0.2 by 0.2 grows to 0.28 by 0.28. At aspect 1.5 the limit is 0.42, so the crop is
    // 0.28 by 0.42, which on a 1500 by 1000 photo is a square of 420 pixels. A face taller than
    // that limit uses its height for both sides.
    const QSizeF size = h2 < w2 * aspect ? QSizeF(w2, w2 * aspect) : QSizeF(h2, h2);
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QRectF GlamourLoader::unionCrop(const QVector<GlamourPreset> &faces)
{
    if (faces.isEmpty())
        return QRectF();
    QRectF u = faces.first().face.rect;
    for (const GlamourPreset &record : faces)
        u = u.united(record.face.rect);
    // Only the first face sets the margin. At a width of 0.1, k is 0.15, which adds 0.075 on the
    // left and right, 0.15 above and 0.225 below.
    const float k = 1.5f * float(faces.first().face.rect.width());
    return QRectF(u.left() - 0.5 * k, u.top() - k, u.width() + k, u.height() + 2.5 * k);
}

QRectF GlamourLoader::clampCrop(QRectF c)
{
    // The part outside the photo is cut off, not shifted in: left -0.1 with width 0.5 becomes left
    // 0 with width 0.4. The width has to be changed first, while left still holds the overhang.
    if (c.left() < 0) {
        c.setWidth(c.width() + c.left());
        c.moveLeft(0);
    }
    if (c.top() < 0) {
        c.setHeight(c.height() + c.top());
        c.moveTop(0);
    }
    if (c.left() + c.width() > 1)
        c.setWidth(1 - c.left());
    if (c.top() + c.height() > 1)
        c.setHeight(1 - c.top());
    return c;
}

QRect GlamourLoader::pixelRect(const QRectF &c, const QSize &size)
{
    const double w = size.width(), h = size.height();
    const int left = roundHalfUp(w * c.left());
    const int top = roundHalfUp(h * c.top());
    // Position and size are rounded separately, so the rectangle can reach one pixel too far: in a
    // width of 5, left 0.5 and width 0.5 both give 3, ending at 6. renderCropPreview therefore
    // intersects it with the image.
    const int width = roundHalfUp(w * (c.left() + c.width()) - w * c.left());
    const int height = roundHalfUp(h * (c.top() + c.height()) - h * c.top());
    return QRect(left, top, width, height);
}

void GlamourLoader::renderCropPreview(const QRectF &rect, Effect &effect, QImage &target)
{
    const QRect pixels = pixelRect(clampCrop(rect), image.size()).intersected(image.rect());
    // Leaves target as it was, and keeps a zero width out of the divisions below.
    if (pixels.isEmpty() || !m_renderer)
        return;
    const int t = thumbnailWidth > 0 ? thumbnailWidth : previewThumbnailWidth();
    const float s = float(t) / float(pixels.width());
    // A 400 by 300 crop at thumbnail width 200 becomes 150 high. A very flat crop would round down
    // to 0, hence the minimum of 1.
    const int thumbHeight = std::max(1, int(qint64(t) * pixels.height() / pixels.width()));
    // Every preset shows the same faces, so the same crops come back for each file; keyed by their
    // pixels, they are cut and scaled once per run.
    const QString key = QStringLiteral("%1,%2,%3,%4").arg(pixels.x()).arg(pixels.y()).arg(pixels.width()).arg(pixels.height());
    auto cached = m_thumbnails.constFind(key);
    if (cached == m_thumbnails.constEnd())
        cached = m_thumbnails.insert(key, image.copy(pixels)
                                                 .scaled(t, thumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                                 .convertToFormat(QImage::Format_RGB888));
    m_images[2] = cached.value();
    target = m_images[2].copy();
    Preset &preset = effect.preset;
    preset.renderImg = m_images[2].copy();
    QTransform transform;
    // QTransform applies the last call first: a point is moved by the crop's corner and then
    // scaled. At scale 0.5, a point 10 pixels right of the crop's left edge lands at 5.
    transform.scale(s, s);
    transform.translate(-pixels.left(), -pixels.top());
    m_renderer->setParams(&m_images[0], &preset, transform, &target, qRound(image.width() / s),
                          qRound(image.height() / s), false, QRectF());
    // One pass is enough, because the crop comes from the photo that run() has already rendered
    // with the others.
    m_renderer->setPasses(false, false, false, false, false, true, false, false, false, false, false);
    m_renderer->start(priority());
    m_renderer->wait();
    // The result is taken from renderImg, replacing the copy put into target above. renderImg is
    // then released, so the stored effect does not hold the image twice.
    target = preset.renderImg;
    preset.renderImg = QImage();
}

bool GlamourLoader::buildPreset(const QString &path, Effect &effect)
{
    QJsonObject json;
    if (!readEffectFile(path, json))
        return false;
    effect.path = path;
    effect.name = json.value(QStringLiteral("name")).toString();
    Preset &preset = effect.preset;
    preset = currentPreset;
    releaseLargeImages(preset);
    // The faces go in before the file's values; assigned afterwards, they would overwrite whatever
    // jsonToEffect had set in these records.
    preset.glamourPresets = faces;
    preset.jsonToEffect(json, image.size());
    preset.updateTables();

    const double aspect = double(image.width()) / image.height();
    effect.images.resize(faces.size());
    for (int i = 0; i < faces.size(); ++i)
        renderCropPreview(faceCrop(faces.at(i).face.rect, aspect), effect, effect.images[i]);
    // With one face its own crop serves as the preview too, which saves a render.
    if (faces.size() == 1)
        effect.preview = effect.images.first();
    else
        renderCropPreview(unionCrop(faces), effect, effect.preview);
    // The panel shows the shipped names in the user's language; the captions say the same.
    const bool shipped = QFileInfo(path).absolutePath() == m_libraryFolder;
    Engine::instance()->drawEffectCaptions(effect, shipped ? "GlamourWidget" : nullptr);
    return true;
}

void GlamourLoader::run()
{
    QElapsedTimer timer;
    timer.start();
    presets.clear();

    const QString userBase = userRoot.isEmpty() ? Engine::instance()->dataPath() : userRoot + QLatin1Char('/');
    const QString libraryBase = (libraryRoot.isEmpty() ? AppPaths::dataRoot() : libraryRoot) + QLatin1Char('/');
    const QStringList paths = loadingOrder(userBase + folder, libraryBase + folder);
    // Made absolute because buildPreset compares it with the absolute folder of each file to
    // recognise the shipped ones.
    m_libraryFolder = QDir(libraryBase + folder).absolutePath();

    // Without faces there is nothing to preview: an empty list.
    if (!faces.isEmpty() && !image.isNull() && !paths.isEmpty()) {
        m_images = ImageSet();
        m_renderer = new (std::nothrow) CpuRendererThread(nullptr, 1);
        const int n = std::max(1, processors > 0 ? processors : QThread::idealThreadCount());
        QVector<FxThread *> workers;
        for (int i = 0; i < n; ++i) {
            auto *worker = new (std::nothrow) FxThread;
            if (worker)
                workers.append(worker);
            else
                qCritical() << "can't init threads";
        }
        if (!m_renderer)
            qCritical() << "can't init threads";

        if (m_renderer && !workers.isEmpty()) {
            image = image.convertToFormat(QImage::Format_RGB888);
            Preset &preset = currentPreset;
            // renderImg, slot 2 and image share one set of pixels at this point; QImage separates
            // them when one is written to through its own interface.
            preset.renderImg = image;
            m_images[2] = image;
            preset.grainPreset.updateParams(1.0f, image.width(), image.height());
            preset.vignettingPreset.updateArea(QRectF(QPointF(0, 0), QSizeF(image.size())), QTransform(),
                                               image.size());
            preset.contrast.computeMean(m_images[2]);
            if (preset.autoImprove.value != 0) {
                Engine::fillAutoCorrection(preset, image.width(), image.height(), m_images[2]);
                preset.autoImprove.storeOld(Preset(basePreset));
                preset.autoImprove.apply(preset);
            }
            // Slot 5 stays as set here for the whole run; it is filled from the current preset and
            // not from the files.
            m_images[5] = QImage(); // only this preset's own texture is drawn
            if (preset.tonePreset.mode == 1) {
                // Only a regular, size-capped file inside the texture folders.
                const QString texture = Engine::resolveToneTexture(preset.tonePreset.imgName);
                QImageReader reader(texture);
                const QSize size = reader.size();
                if (!texture.isEmpty() && size.isValid() && qint64(size.width()) * size.height() <= MaxTexturePixels) {
                    const QImage loaded = reader.read();
                    if (!loaded.isNull())
                        m_images[5] = loaded.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
                }
            }
            preset.updateTables();

            m_renderer->setColorWorkers(workers);
            // image is both the source and the output: after this render it holds the photo with
            // the current preset applied, and all crops are cut from it.
            m_renderer->setParams(&m_images[0], &preset, QTransform(), &image, image.width(), image.height(), false,
                                  QRectF());
            m_renderer->setPasses(false, false, false, true, true, true, false, false, true, true, true);
            m_renderer->start(priority());
            m_renderer->wait();
            // buildPreset copies currentPreset for each file, so the full-size image is dropped
            // first. Slot 2 is free for the crops from here on.
            preset.renderImg = QImage();
            m_images[2] = QImage();

            for (const QString &path : paths) {
                Effect effect;
                // A file that cannot be read adds nothing, so the list may be shorter than paths.
                if (buildPreset(path, effect))
                    presets.append(effect);
                if (abort)
                    break;
            }
        }
        // The renderer goes before the workers it was given.
        delete m_renderer;
        m_renderer = nullptr;
        // The keys hold only pixel positions, so these crops would be wrong for the next photo.
        m_thumbnails.clear();
        qDeleteAll(workers);
        m_images = ImageSet();
    }
    qDebug().noquote() << LogTag::Timing << "GlamourLoader:" << timer.elapsed() << "ms" << LogTag::Plain;
}
