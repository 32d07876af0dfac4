/*
 * Turns folders of JSON effect files into finished effects, each with a preview of the current
 * photo, on a background thread. The run first fixes the loading order and announces a placeholder
 * for each file, then reads, builds and captions the effects one after another and emits each as
 * it is done. One preview renderer serves the whole run: it derives the preset, adapts it to the
 * small source image and draws it, waiting for its render thread each time. The steps share one
 * image set, in which slot 2 must hold the preview source beforehand and slot 5 is refilled for
 * each effect.
 */
#include "engine/loaders/effectsloader.h"

#include "core/logging.h"
#include "engine/engine.h"
#include "engine/loaders/naturalorder.h"
#include "platform/apppaths.h"
#include "presets/effectblend.h"
#include "render/cpu/cpurendererthread.h"
#include "render/cpu/fxthread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMap>

#include <algorithm>
#include <new>

namespace {

// 64 million pixels, about 256 MB at four bytes each. The 64-bit type keeps the comparison with a
// width times height product from overflowing.
constexpr qint64 MaxTexturePixels = qint64(64) * 1000 * 1000;

// The "*.json" entries of a folder by name, then (numeric) in natural order.
QStringList jsonFiles(const QString &folder, bool numeric)
{
    // AllEntries also lists a folder whose name ends in ".json"; readEffectFile then fails to open
    // it and the run skips it.
    QStringList names = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::AllEntries | QDir::NoDotAndDotDot,
                                               QDir::Name);
    if (numeric)
        NaturalOrder::sort(names);
    return names;
}

} // namespace

bool readEffectFile(const QString &path, QJsonObject &json)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is never loaded. In that case the
    // file is open, which is how the next line tells the two reasons apart.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxEffectFileBytes) {
        const QString reason = file.isOpen() ? QStringLiteral("larger than 1 MiB") : file.errorString();
        qDebug().noquote() << LogTag::Error << QCoreApplication::translate("EffectsLoader", "Can't open:") << path
                           << reason << LogTag::Plain;
        return false;
    }
    QJsonParseError error;
    // Bounded again, in case the file has grown since the size test; the cut-off text then
    // normally fails to parse.
    const QJsonDocument document = QJsonDocument::fromJson(file.read(MaxEffectFileBytes), &error);
    if (document.isNull()) {
        qDebug().noquote() << LogTag::Error << QCoreApplication::translate("EffectsLoader", "Json is empty:") << path
                           << error.errorString() << LogTag::Plain;
        return false;
    }
    // A valid file holding an array passes the null test but gives an empty object here, so the
    // check for "name" refuses it. json is overwritten even when that check fails.
    json = document.object();
    if (!json.contains(QStringLiteral("name"))) {
        qDebug().noquote() << LogTag::Error << QCoreApplication::translate("EffectsLoader", "Json: missed name:")
                           << path << LogTag::Plain;
        return false;
    }
    return true;
}

// ---- preview renderer

EffectPreviewRenderer::EffectPreviewRenderer(int workers)
    : m_renderer(new (std::nothrow) CpuRendererThread(nullptr, 1))
{
    for (int i = 0; i < std::max(1, workers); ++i) {
        auto *worker = new (std::nothrow) FxThread;
        if (!worker)
            qCritical() << "can't init threads";
        else
            m_workers.append(worker);
    }
    // The renderer is given the workers, but they stay owned by this object. Without a renderer,
    // render() still delivers a plain copy of the source.
    if (m_renderer)
        m_renderer->setColorWorkers(m_workers);
    else
        qCritical() << "can't init threads";
}

EffectPreviewRenderer::~EffectPreviewRenderer()
{
    // The render thread may still be using the workers, so it has to finish before they are
    // deleted. The renderer itself goes afterwards, with its member.
    if (m_renderer)
        m_renderer->wait();
    qDeleteAll(m_workers);
}

void EffectPreviewRenderer::build(Effect &effect, const QJsonObject &json, const Preset &start, const Preset &base,
                                  ImageSet &images, const QSize &photoSize, float scale, QThread::Priority priority)
{
    Preset &preset = effect.preset;
    preset = start;
    // The preset stays in the effect list, so large images copied from start would be kept alive
    // once per effect.
    releaseLargeImages(preset);
    preset.jsonToEffect(json, photoSize);
    prepare(preset, base, images, scale);
    // The preview shows the effect as a click applies it, at full strength (a
    // black-and-white effect reaches the photo through the strength blend).
    Preset shown = blendEffect(preset, base, 1.0f);
    // Blending produced a new set of values, so the tables prepared for preset do not fit shown.
    shown.updateTables();
    render(shown, images, effect.preview, scale, priority);
    // shown has its own copy and the render is finished; the preset that is kept needs no working
    // image.
    preset.renderImg = QImage();
}

void EffectPreviewRenderer::prepare(Preset &preset, const Preset &base, ImageSet &images, float scale)
{
    const QImage &source = images[2];
    const int width = source.width();
    const int height = source.height();
    // Grain, vignette and contrast mean depend on the image they are applied to, so they are set
    // up for the small source and not for the photo.
    preset.grainPreset.updateParams(scale, width, height);
    preset.vignettingPreset.updateArea(QRectF(QPointF(0, 0), QSizeF(source.size())), QTransform(), source.size());
    preset.contrast.computeMean(source);
    preset.renderImg = source;

    const TonePreset &tone = preset.tonePreset;
    images[5] = QImage(); // only this effect's own texture is drawn
    if (tone.mode == 1) {
        // Only a regular, size-capped file inside the texture folders.
        const QString path = Engine::resolveToneTexture(tone.imgName);
        QImageReader reader(path);
        const QSize size = reader.size();
        // reader.size() is asked before the image is decoded, so a huge texture is turned down
        // without loading it. Any failure leaves slot 5 null and the effect is drawn without a
        // texture.
        if (!path.isEmpty() && size.isValid() && qint64(size.width()) * size.height() <= MaxTexturePixels) {
            const QImage texture = reader.read();
            if (!texture.isNull())
                images[5] = texture.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
    }
    // The correction is measured on the source, the values it starts from are taken from base, and
    // only then is it applied. updateTables follows so that the tables are built from the final
    // values.
    if (preset.autoImprove.value != 0) {
        Engine::fillAutoCorrection(preset, width, height, source);
        preset.autoImprove.storeOld(Preset(base));
        preset.autoImprove.apply(preset);
    }
    preset.updateTables();
    // Faces are reshaped from the records this copy carries (no hand-over here).
    if (!preset.glamourPresets.isEmpty())
        Engine::instance()->reshapeFaces(preset.renderImg, preset);
}

void EffectPreviewRenderer::render(Preset &preset, ImageSet &images, QImage &output, float scale,
                                   QThread::Priority priority)
{
    const QImage &source = images[2];
    // A deep copy, because the renderer gets a pointer to output and the source must stay intact
    // for the next effect.
    output = source.copy();
    if (!m_renderer || output.isNull())
        return;
    const QTransform transform = QTransform::fromScale(scale, scale);
    // Recovers the photo's size: a source 200 wide at scale 0.05 stands for 4000 pixels. A scale
    // of zero or less would break the division, so the source size is used instead.
    const int fullWidth = scale > 0 ? qRound(source.width() / scale) : source.width();
    const int fullHeight = scale > 0 ? qRound(source.height() / scale) : source.height();
    m_renderer->setParams(&images[0], &preset, transform, &output, fullWidth, fullHeight, false, QRectF());
    m_renderer->setPasses(false, false, false, true, true, true, false, false, true, true, true);
    m_renderer->start(priority);
    // The renderer holds plain pointers to the caller's preset, images and output, so the call
    // must not return before the thread is done.
    m_renderer->wait();
}

// ---- loader

const QString EffectsLoader::UserCategory = QStringLiteral("My effects");

EffectsLoader::EffectsLoader()
{
    folder = QStringLiteral("effects");
}

EffectsLoader::~EffectsLoader()
{
    // run() uses members and signals of this class, so the thread has to end before they are
    // destroyed.
    abort = true;
    wait();
}

int EffectsLoader::workerCount(int processors)
{
    // One processor gives 1, six give 3 and sixteen give 4.
    return std::clamp(processors / 2, 1, 4);
}

QVector<EffectsLoader::Entry> EffectsLoader::loadingOrder(const QString &libraryFolder, const QString &userFolder)
{
    // Category -> paths in the order recorded; the map's key order is the category order.
    QMap<QString, QStringList> byCategory;
    const QDir library(libraryFolder);
    // The order of the folders does not matter here, since the map sorts the categories by name.
    const QStringList categories = library.entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot,
                                                     QDir::Unsorted);
    for (const QString &category : categories) {
        const QString sub = library.filePath(category);
        for (const QString &file : jsonFiles(sub, true))
            byCategory[category].append(sub + QLatin1Char('/') + file);
    }
    // The empty key sorts before all others, so the uncategorised files lead every round below.
    for (const QString &file : jsonFiles(libraryFolder, true))
        byCategory[QString()].append(library.filePath(file));
    // A library sub-folder with the same name as UserCategory shares this entry, its files coming
    // first.
    for (const QString &file : jsonFiles(userFolder, false))
        byCategory[UserCategory].append(QDir(userFolder).filePath(file));

    // Takes the j-th file of each category per round: with a1, a2 in A and b1 in B the order is
    // a1, b1, a2. The first round that finds nothing ends the loop, so empty folders end it at
    // once.
    QVector<Entry> order;
    for (int j = 0;; ++j) {
        bool took = false;
        for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
            if (j < it.value().size()) {
                order.append({it.value().at(j), it.key()});
                took = true;
            }
        }
        if (!took)
            break;
    }
    return order;
}

void EffectsLoader::run()
{
    QElapsedTimer timer;
    timer.start();
    results.clear();

    const QString libraryFolder = (libraryRoot.isEmpty() ? AppPaths::dataRoot() : libraryRoot) + QLatin1Char('/') + folder;
    // dataPath() already ends with a slash; only an overriding root needs one added.
    const QString userBase = userRoot.isEmpty() ? Engine::instance()->dataPath() : userRoot + QLatin1Char('/');
    const QVector<Entry> order = loadingOrder(libraryFolder, userBase + folder);

    const QSize thumb(thumbnailWidth, thumbnailHeight);
    const QImage dummy(QStringLiteral("://resources/dummyEffects.png"));
    const QImage placeholder = dummy.isNull() ? QImage()
                                              : dummy.copy((dummy.width() - thumb.width()) / 2,
                                                           (dummy.height() - thumb.height()) / 2, thumb.width(),
                                                           thumb.height());
    EffectList dummies;
    dummies.reserve(order.size());
    for (const Entry &entry : order) {
        Effect effect;
        effect.preview = placeholder;
        effect.path = entry.path;
        effect.category = entry.category;
        dummies.append(effect);
    }
    // Sent even when the list is empty or no preview can be made. Files refused later have a
    // placeholder but no effectLoaded, so the two are matched by path and not by position.
    emit prepareDummy(dummies, thumb);

    if (!order.isEmpty() && !images[2].isNull()) {
        EffectPreviewRenderer renderer(workerCount(processors > 0 ? processors : QThread::idealThreadCount()));
        const QThread::Priority ownPriority = priority();
        for (const Entry &entry : order) {
            // Tested between effects, so an abort takes hold once the effect in progress is
            // finished.
            if (abort)
                break;
            QJsonObject json;
            if (!readEffectFile(entry.path, json))
                continue;
            Effect effect;
            effect.path = entry.path;
            effect.name = json.value(QStringLiteral("name")).toString();
            effect.category = entry.category;
            // The names cross over here: documentPreset is passed as start, the state the effect
            // is laid over, and startPreset as base.
            renderer.build(effect, json, documentPreset, startPreset, images, sourceSize, thumbnailScale, ownPriority);
            Engine::instance()->drawEffectCaptions(effect);
            results.append(effect);
            emit effectLoaded(effect);
            msleep(1);
        }
    }
    qDebug().noquote() << LogTag::Timing << "loadEffects from" << folder << timer.elapsed() << "ms" << LogTag::Plain;
}
