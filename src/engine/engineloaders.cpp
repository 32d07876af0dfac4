// The engine's side of the library loaders: stopping and waiting, the result
// slots with their once-per-run rule, the preview sources of the effect, LUT
// and RAW-profile loaders, the toning texture, captions and progress.
#include "engine/engine.h"

#include "algorithms/facerecognize.h"
#include "algorithms/reduce.h"
#include "engine/loaders/effectsloader.h"
#include "engine/loaders/glamourloader.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/panels/effects/effectswidget.h"
#include "render/gl/glwidget.h"
#include "gui/panels/improvements/rawpresetwidget.h"
#include "core/logging.h"
#include "engine/loaders/lutloader.h"
#include "gui/panels/composition/lutwidget.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "engine/loaders/previewloader.h"
#include "engine/loaders/tonetexturesloader.h"
#include "gui/panels/effects/tonewidget.h"
#include "gui/panels/composition/fgextractwidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>

namespace {

// Toning textures larger than this are refused before decoding.
constexpr qint64 MaxTextureFileBytes = qint64(64) * 1024 * 1024;
// Checked apart from the file size, since a small compressed file can decode to a huge image. 8000
// x 8000 is exactly 64 million and still accepted.
constexpr qint64 MaxTexturePixels = qint64(64) * 1000 * 1000;

// Held by drawEffectCaptions for its whole run, so captions are drawn by one thread at a time.
QMutex g_captionMutex;

} // namespace

// ---- Preview sources

PreviewThumbnail previewThumbnail(int width, const QSizeF &area)
{
    // Width 250 for an area of 4000 x 3000 gives scale 0.0625 and height 187.5, cut to 187. A very
    // flat area can end at height 0, for which the source functions return a null image.
    PreviewThumbnail t;
    if (width <= 0 || area.width() <= 0)
        return t;
    t.width = width;
    t.scale = float(width / area.width());
    t.height = int(t.scale * float(area.height()));
    return t;
}

// Reduces in two steps with the geometry between them. The correction then works on a small image
// that still has about twice the needed resolution, so its resampling costs little sharpness.
QImage effectPreviewSource(const QImage &source, const PreviewThumbnail &thumb,
                           const std::function<void(QImage &)> &geometry)
{
    if (source.isNull() || thumb.width <= 0 || thumb.height <= 0)
        return QImage();
    // For a 4000 x 3000 photo and a 250 x 187 thumbnail the box is 500 x 374 and the result 498 x
    // 374. The lower bound of 1 x 1 below keeps a very narrow photo from reaching size zero.
    const QSize twice = source.size().scaled(QSize(2 * thumb.width, 2 * thumb.height), Qt::KeepAspectRatio);
    QImage half = reduceImage(source, twice.expandedTo(QSize(1, 1)), QImage::Format_RGB888);
    if (geometry)
        geometry(half);
    // The last step takes the thumbnail's exact size, whatever small difference in proportion
    // rounding has left.
    return reduceImage(half, QSize(thumb.width, thumb.height), QImage::Format_RGB888);
}

QImage rawPreviewSource(const QImage &source, const PreviewThumbnail &thumb)
{
    if (thumb.width <= 0 || thumb.height <= 0)
        return QImage();
    return reduceImage(source, QSize(thumb.width, thumb.height), QImage::Format_RGB888);
}

// Drops this copy's references only. The pixels are freed when no other preset shares them, so the
// document the copy came from keeps its pictures.
void releaseLargeImages(Preset &preset)
{
    preset.croppedFileImg = QImage();
    preset.mainFileImg = QImage();
    preset.originImg = QImage();
    preset.renderImg = QImage();
    preset.mainImg = QImage();
}

// Draws into the image itself and returns true when the text had to be shortened, which
// drawEffectCaptions records in the effect.
bool drawPreviewCaption(QImage &image, const QString &text, float screenScale)
{
    if (image.isNull())
        return false;
    const int bandHeight = int(20 * screenScale);
    // The band lies along the lower edge: at scale 1.5 and image height 200 it is 30 high and
    // starts at 170.
    const QRect band(0, int(image.height() - 20 * screenScale), image.width(), bandHeight);
    QFont font = QGuiApplication::font();
    // setPixelSize refuses values below 1, so a tiny scale is held at 1.
    font.setPixelSize(std::max(1, int(QFontInfo(font).pixelSize() * screenScale)));
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    const QFontMetrics metrics(font);
    const bool truncated = metrics.horizontalAdvance(text) > image.width();
    const QString shown = metrics.elidedText(text, Qt::ElideRight, band.width());
    QPainter painter(&image);
    painter.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing);
    painter.setFont(font);
    painter.fillRect(band, QColor(0, 0, 0, 127));
    painter.setPen(QColor(215, 218, 224));
    painter.drawText(band, Qt::AlignCenter, shown);
    return truncated;
}

// ---- Registration, stopping and waiting

void Engine::createEffectLoaders()
{
    // Their results cross to the GUI thread by queued signals.
    Effect::registerMetaTypes();
    // Children of the engine: each one aborts and waits in its destructor.
    effectsLoader = new EffectsLoader;
    // The same loader class serves the RAW profiles; the folder tells the two apart.
    rawPresetsLoader = new EffectsLoader;
    rawPresetsLoader->folder = QStringLiteral("rawPresets");
    for (EffectsLoader *l : {effectsLoader, rawPresetsLoader})
        l->setParent(this);
    connect(effectsLoader, &QThread::finished, this, &Engine::effectsSet);
    connect(rawPresetsLoader, &QThread::finished, this, &Engine::rawPresetsWait);
    // The abort flag is registered with the thread, so that stopLoaders can cut this loader short
    // by its slot.
    setLoader(LoaderSlot::Effects, effectsLoader, &effectsLoader->abort);
    setLoader(LoaderSlot::RawPresets, rawPresetsLoader, &rawPresetsLoader->abort);
    lutLoader = new LutLoader;
    lutLoader->setParent(this);
    connect(lutLoader, &QThread::finished, this, &Engine::lutsSet);
    setLoader(LoaderSlot::Lut, lutLoader, &lutLoader->abort);
    glamourLoader = new GlamourLoader;
    glamourLoader->setParent(this);
    connect(glamourLoader, &QThread::finished, this, &Engine::glamourPresetSet);
    setLoader(LoaderSlot::Glamour, glamourLoader, &glamourLoader->abort);
}

void Engine::startGlamourLoader()
{
    Document *doc = currentDocument();
    if (!doc || !glamourLoader)
        return;
    // The order matters: the flag ends a running pass, the wait makes sure it is over, and only
    // then are the flag and the fields the thread reads set for the new run.
    glamourLoader->abort = true;
    glamourLoader->wait();
    glamourLoader->abort = false;
    // Lets glamourPresetSet through once for this run.
    glamourPresetsDone = false;
    glamourLoader->presets.clear();
    glamourLoader->image = doc->preset.mainImg.convertToFormat(QImage::Format_RGB888);
    glamourLoader->faces = doc->preset.glamourPresets;
    // glamourPresetSet compares this with the shown document and drops the previews when they
    // differ.
    glamourLoader->documentSerial = doc->serial;
    // Detached on this thread, so the loader works on its own list while the document's faces can
    // go on changing.
    glamourLoader->faces.detach();
    glamourLoader->currentPreset = doc->preset;
    glamourLoader->currentPreset.detachLists();
    glamourLoader->basePreset = doc->basePreset;
    glamourLoader->basePreset.detachLists();
    releaseLargeImages(glamourLoader->basePreset);
    glamourLoader->start(QThread::LowPriority);
}

void Engine::createTextureLoaders()
{
    ToneTexturesLoader **owned[] = {&toneTexturesLoader, &stickersLoader, &myStickersLoader, &clipartsLoader,
                                    &backgroundsLoader};
    // Must keep the order of the array above, since the two are walked by one index.
    const LoaderSlot ids[] = {LoaderSlot::ToneTextures, LoaderSlot::Stickers, LoaderSlot::MyStickers,
                              LoaderSlot::Cliparts, LoaderSlot::Backgrounds};
    for (int i = 0; i < 5; ++i) {
        // Children of the engine: each one stops and waits in its destructor.
        *owned[i] = new ToneTexturesLoader;
        (*owned[i])->setParent(this);
        setLoader(ids[i], *owned[i]);
    }
    connect(toneTexturesLoader, &QThread::finished, this, &Engine::toneTexturesSet);
    // Image plugins are unloaded with the application: no pass may outlive it.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [owned] {
            for (ToneTexturesLoader **loader : owned) {
                (*loader)->abort = true;
                (*loader)->wait();
            }
        });
}

void Engine::startToneTexturesLoader()
{
    // toneTexturesDone is set only after a panel has taken the textures, so the folder is read
    // once per hand-over and not at each opening.
    if (!toneTexturesLoader || toneTexturesLoader->isRunning() || toneTexturesDone)
        return;
    toneTexturesLoader->start(QThread::InheritPriority);
}

void Engine::setEffectsWidget(EffectsWidget *widget)
{
    m_effectsWidget = widget;
    if (!widget || !effectsLoader)
        return;
    connect(effectsLoader, &EffectsLoader::effectLoaded, widget, &EffectsWidget::addEffect);
    connect(effectsLoader, &EffectsLoader::prepareDummy, widget, &EffectsWidget::prepareDummy);
}

void Engine::setLutWidget(LutWidget *widget)
{
    // The old panel is cut off first, or it would go on receiving previews along with the new one.
    if (m_lutWidget && lutLoader)
        disconnect(lutLoader, nullptr, m_lutWidget, nullptr);
    m_lutWidget = widget;
    if (!widget || !lutLoader)
        return;
    connect(lutLoader, &LutLoader::lutLoaded, widget, &LutWidget::addEffect);
    connect(lutLoader, &LutLoader::prepareDummy, widget, &LutWidget::prepareDummy);
    connect(lutLoader, &LutLoader::refresh, widget, &LutWidget::refresh);
}

// One thread per slot; a new registration replaces the old. Without a flag the loader cannot be
// cut short through its slot, and setLoaderAbort does nothing for it.
void Engine::setLoader(LoaderSlot slot, QThread *thread, std::atomic<bool> *abortFlag)
{
    m_loaders[int(slot)] = {thread, abortFlag};
}

PreviewLoader *Engine::previewLoader(LoaderSlot slot) const
{
    // The cast gives null for an empty slot and for a thread that is no PreviewLoader, which is
    // why the callers test the result.
    return qobject_cast<PreviewLoader *>(loader(slot));
}

void Engine::waitLoader(LoaderSlot slot)
{
    if (QThread *thread = loader(slot))
        thread->wait();
}

void Engine::setLoaderAbort(LoaderSlot slot, bool value)
{
    if (std::atomic<bool> *flag = m_loaders[int(slot)].abort)
        *flag = value;
}

// With true the loaders that have a flag are cut short, with false they run to their end. Either
// way the call blocks until the faces and every slot are finished.
void Engine::stopLoaders(bool abort)
{
    static const LoaderSlot withAbort[] = {LoaderSlot::RawPresets, LoaderSlot::Lut, LoaderSlot::Effects,
                                           LoaderSlot::Glamour};
    faceMaskAbort = abort;
    for (LoaderSlot slot : withAbort)
        setLoaderAbort(slot, abort);
    waitFaces();
    for (int i = 0; i < int(LoaderSlot::Count); ++i)
        waitLoader(LoaderSlot(i));
    // Cleared only after all waits: earlier, a running pass could miss the request; left set, the
    // next run would end at once.
    faceMaskAbort = false;
    for (LoaderSlot slot : withAbort)
        setLoaderAbort(slot, false);
}

void Engine::stopLutLoader(bool abort)
{
    setLoaderAbort(LoaderSlot::Lut, abort);
    waitLoader(LoaderSlot::Lut);
    setLoaderAbort(LoaderSlot::Lut, false);
}

void Engine::waitStickerLoaders()
{
    waitLoader(LoaderSlot::Stickers);
    waitLoader(LoaderSlot::MyStickers);
}

void Engine::waitLabelPresetLoader() { waitLoader(LoaderSlot::LabelPresets); }
void Engine::waitClipartsLoader() { waitLoader(LoaderSlot::Cliparts); }

// ---- Result slots: each waits for its loader first. The hand-over to a
// panel is made by that panel's owner once the panel exists.

void Engine::toneTexturesSet()
{
    waitLoader(LoaderSlot::ToneTextures);
    // Without a panel the flag stays down and the textures stay in the loader, so a later call can
    // still hand them over.
    if (toneTexturesDone || !toneTexturesLoader)
        return;
    ToneWidget *panel = toneWidget();
    if (!panel)
        return;
    toneTexturesDone = true;
    for (const Effect &texture : qAsConst(toneTexturesLoader->textures))
        panel->addTexture(texture);
    panel->finishCategories();
    toneTexturesLoader->textures.clear();
}

void Engine::fgExtractImagesSet()
{
    waitLoader(LoaderSlot::Backgrounds);
    if (backgroundsDone)
        return;
    backgroundsDone = true;
    // The loader starts from the panel's first entry, so the panel is there to take them.
    if (!backgroundsLoader)
        return;
    if (FgExtractWidget *panel = fgExtractWidget())
        for (const Effect &background : qAsConst(backgroundsLoader->textures))
            panel->addBackgroundItem(background);
    backgroundsLoader->textures.clear();
}

void Engine::lutsSet()
{
    waitLoader(LoaderSlot::Lut);
    if (PreviewLoader *lut = previewLoader(LoaderSlot::Lut)) {
        // The previews have already gone to the panel through lutLoaded, so what is left here only
        // holds memory.
        lut->results.clear();
        lut->images = ImageSet();
    }
}

void Engine::effectsSet()
{
    waitLoader(LoaderSlot::Effects);
    // preparePreviewLoader lowers the flag for each new run, so a repeated call for the same run
    // changes nothing.
    if (effectsDone)
        return;
    if (PreviewLoader *effects = previewLoader(LoaderSlot::Effects)) {
        effects->results.clear();
        effects->images = ImageSet();
    }
    effectsDone = true;
}

void Engine::rawPresetsWait()
{
    waitLoader(LoaderSlot::RawPresets);
    if (rawPresetsDone)
        return;
    rawPresetsDone = true;
    PreviewLoader *raw = previewLoader(LoaderSlot::RawPresets);
    // The results stay in the loader: the chooser reads them for every RAW photo.
    if (raw && rawPresetWidget())
        rawPresetWidget()->setRawPresets(raw->results);
}

void Engine::glamourPresetSet()
{
    waitLoader(LoaderSlot::Glamour);
    if (glamourPresetsDone || !glamourLoader)
        return;
    glamourPresetsDone = true;
    GlamourWidget *panel = glamourWidget();
    Document *doc = currentDocument();
    // Previews of a photo no longer shown are dropped.
    if (panel && doc && doc->serial == glamourLoader->documentSerial)
        panel->setPresets(glamourLoader->presets);
    glamourLoader->presets.clear();
}

// ---- Preview sources of the effect, LUT and RAW-profile loaders

bool Engine::preparePreviewLoader(PreviewLoader *loader, Document *doc, bool effects)
{
    // Prepares everything but the start: the caller starts the loader, and only when this returns
    // true. The old run is ended first, since the thread reads the fields filled below.
    loader->abort = true;
    loader->wait();
    // Delivers the signals still queued from the ended run now, before the caller empties the
    // panel. Later they would put old previews among the new ones.
    QCoreApplication::processEvents();
    if (effects)
        effectsDone = false;
    waitRenderer();
    loader->abort = false;
    // The event loop may have closed the document meanwhile.
    if (doc != currentDocument() || doc->preset.mainImg.isNull())
        return false;

    loader->results.clear();
    loader->images = ImageSet();
    if (effects) {
        // The effects run starts from the base preset and gets the document's present state
        // besides; the LUT run starts from the present state.
        loader->documentPreset = doc->preset;
        loader->startPreset = doc->basePreset;
        releaseLargeImages(loader->startPreset);
    } else {
        // No full-size image goes to a loader.
        loader->startPreset = doc->preset;
        releaseLargeImages(loader->startPreset);
        releaseLargeImages(loader->documentPreset);
    }
    // The presets were copied with shared lists; detaching them here gives the thread lists of its
    // own.
    loader->documentPreset.detachLists();
    loader->startPreset.detachLists();

    const QImage &main = doc->preset.mainImg;
    QRectF area(QPointF(0, 0), QSizeF(main.size()));
    std::function<void(QImage &)> geometry;
    // On the GPU the working image is kept without the geometry correction, so the preview has to
    // apply it itself. Otherwise the picture already carries it.
    if (useGpu()) {
        QTransform transform;
        computeGeometry(area, transform);
        area = transform.mapRect(area);
        // The geometry correction, taken to the reduced image's scale.
        if (!transform.isIdentity())
            geometry = [transform, fullWidth = main.width()](QImage &img) {
                const double k = double(img.width()) / fullWidth;
                // Qt applies the left factor first: up to full size, through the correction, back
                // down. With a full width of 4000 and a reduced one of 500, k is 0.125: x = 100
                // becomes 800, a shift of 80 makes 880, and the result is 110.
                const QTransform t = QTransform::fromScale(1 / k, 1 / k) * transform * QTransform::fromScale(k, k);
                img = img.transformed(t, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
            };
    }
    loader->sourceSize = main.size();
    // Measured on the corrected area, so the thumbnail has the proportions of the photo as shown.
    const PreviewThumbnail thumb = previewThumbnail(previewThumbnailWidth(), area.size());
    loader->thumbnailWidth = thumb.width;
    loader->thumbnailScale = thumb.scale;
    loader->thumbnailHeight = thumb.height;
    loader->images[2] = effectPreviewSource(main, thumb, geometry);
    return true;
}

void Engine::refreshEffectPreviews()
{
    Document *doc = currentDocument();
    PreviewLoader *loader = previewLoader(LoaderSlot::Effects);
    if (!doc || !loader || !preparePreviewLoader(loader, doc, true))
        return;
    // The panel is emptied only after the preparation succeeded; a refused refresh leaves the
    // shown previews in place.
    if (effectsWidget()) {
        QVector<Effect> none;
        effectsWidget()->setEffects(none);
    }
    loader->start(QThread::LowPriority);
}

void Engine::refreshEffectsAndFaces()
{
    refreshEffectPreviews();
    recognizeFaces();
}

void Engine::recognizeFaces()
{
    Document *doc = currentDocument();
    if (!doc || !faceRecognize || doc->preset.mainImg.isNull())
        return;
    // A shared copy costs no pixels, and a write to it would detach it and leave the document's
    // picture alone.
    QImage copy = doc->preset.mainImg;
    faceRecognize->recognize(copy);
}

void Engine::refreshStaleFaces()
{
    Document *doc = currentDocument();
    // Nothing is done while the stored faces belong to this very picture of this document.
    if (!doc || !faceRecognize || doc->preset.mainImg.isNull()
        || faceRecognize->detectedOn(doc->serial, doc->preset.mainImg))
        return;
    const GlamourPreset none;
    // One face with settings of its own stops the new recognition, which would replace the records
    // those settings are kept in.
    for (const GlamourPreset &face : doc->preset.glamourPresets)
        if (!face.isEqual(none, false, false))
            return;
    // The tool's state is stored with the faces of the picture it works on.
    recognizeFaces();
    // The recognition runs in the background; waiting here means the faces are filled in when this
    // returns.
    waitFaces();
}

void Engine::waitFaces()
{
    // A hook that is set takes the place of the recognizer, here as in facesRecognizing.
    if (faceWaitAndFill)
        faceWaitAndFill();
    else if (faceRecognize)
        faceRecognize->waitAndFillPreset();
}

bool Engine::facesRecognizing() const
{
    if (faceRecognizing)
        return faceRecognizing();
    return faceRecognize && faceRecognize->isRecognizing();
}

void Engine::refreshLutPreviews()
{
    Document *doc = currentDocument();
    PreviewLoader *loader = previewLoader(LoaderSlot::Lut);
    if (!doc || !loader || !preparePreviewLoader(loader, doc, false))
        return;
    if (m_lutWidget)
        m_lutWidget->clearList();
    loader->start(QThread::InheritPriority);
}

int Engine::rawPresetThumbnailWidth() const
{
    const Document *doc = currentDocument();
    // A square photo counts as landscape; without a document or picture the narrow width is used.
    // At scale 1.5 the widths are 360 and 270.
    const bool landscape = doc && doc->images[0].width() >= doc->images[0].height() && !doc->images[0].isNull();
    return int((landscape ? 240 : 180) * screenScaleFactor());
}

void Engine::refreshRawPresetPreviews()
{
    Document *doc = currentDocument();
    PreviewLoader *loader = previewLoader(LoaderSlot::RawPresets);
    if (!doc || !loader || doc->preset.originImg.isNull())
        return;
    // Not aborted, but its fields are only touched once it has finished.
    loader->wait();
    loader->folder = QStringLiteral("rawPresets");
    // Lets rawPresetsWait hand over the results of this run.
    rawPresetsDone = false;
    loader->results.clear();
    loader->images = ImageSet();
    loader->startPreset = doc->basePreset;
    loader->startPreset.detachLists();
    loader->documentPreset = doc->basePreset;
    loader->documentPreset.detachLists();
    releaseLargeImages(loader->startPreset);
    const QImage &source = doc->preset.originImg;
    loader->sourceSize = source.size();
    const PreviewThumbnail thumb = previewThumbnail(rawPresetThumbnailWidth(), QSizeF(source.size()));
    loader->thumbnailScale = thumb.scale;
    loader->thumbnailWidth = thumb.width;
    loader->thumbnailHeight = thumb.height;
    // Made from originImg and without the geometry step, unlike the previews of effects and LUTs.
    loader->images[2] = rawPreviewSource(source, thumb);
    loader->start(QThread::InheritPriority);
}

// ---- Toning texture

QString Engine::resolveToneTexture(const QString &name)
{
    if (name.isEmpty())
        return QString();
    // The user's folder comes first, so a file there wins over one of the same relative name in
    // the program's data.
    const QStringList folders{AppPaths::userDataPath() + QStringLiteral("/Textures"),
                              AppPaths::dataRoot() + QStringLiteral("/Textures")};
    for (const QString &folder : folders) {
        // The canonical path has links and ".." resolved, which the prefix test below relies on.
        // It is empty for a folder that does not exist.
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (root.isEmpty())
            continue;
        // A library path names the folder itself ("Textures/<category>/<file>").
        const QString relative = name.startsWith(QLatin1String("Textures/")) ? name.mid(9) : name;
        const QFileInfo candidate(QDir::isAbsolutePath(name) ? name : QDir(folder).filePath(relative));
        const QString path = candidate.canonicalFilePath();
        // The slash belongs to the test: without it "/data/Textures2/a.png" would pass for the
        // root "/data/Textures". An absolute name must lie inside one of the two folders as well.
        if (!path.isEmpty() && path.startsWith(root + QLatin1Char('/')) && QFileInfo(path).isFile()
            && QFileInfo(path).size() <= MaxTextureFileBytes)
            return path;
    }
    return QString();
}

void Engine::loadToneTexture(Document *doc)
{
    const QString name = doc->preset.tonePreset.imgName;
    QImage texture;
    if (!name.isEmpty()) {
        const QString path = resolveToneTexture(name);
        if (!path.isEmpty()) {
            QImageReader reader(path);
            // The size is asked for before decoding, so an oversized picture never takes up
            // memory. One whose size the reader cannot tell is not loaded either.
            const QSize size = reader.size();
            if (size.isValid() && qint64(size.width()) * size.height() <= MaxTexturePixels)
                texture = reader.read();
        }
        if (texture.isNull())
            TLOG_ERROR << "cant load" << name;
    }
    // A texture that did not load leaves slot 4 as it was; the view copy is made again.
    if (!texture.isNull())
        doc->images[4] = texture.scaled(doc->preset.mainImg.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else if (name.isEmpty())
        doc->images[4] = QImage();
    doc->images[5] = QImage();
    // Noted even when loading failed, so syncToneTexture does not try the same name again while
    // slot 4 is empty or still fits the photo.
    doc->toneTextureName = name;
    if (useGpu() && m_glWidget)
        m_glWidget->setToneTexture(doc->images[4]);
}

void Engine::syncToneTexture(Document *doc)
{
    const TonePreset &tone = doc->preset.tonePreset;
    // The texture counts only in tone mode 1 with some opacity, so in other cases no file is read.
    if (tone.mode != 1 || tone.opacity == 0)
        return;
    const QImage &texture = doc->images[4];
    // Reloads for another name or when the photo's size has changed, as the stored texture was
    // scaled to the old size.
    if (tone.imgName == doc->toneTextureName
        && (texture.isNull() || texture.size() == doc->preset.mainImg.size()))
        return;
    loadToneTexture(doc);
}

void Engine::paintToneView(Document *doc)
{
    QImage &shown = doc->images[5];
    const QImage &view = doc->images[2];
    const QImage &texture = doc->images[4];
    const TonePreset &tone = doc->preset.tonePreset;
    if (tone.mode != 1 || tone.opacity == 0 || texture.isNull() || view.isNull()) {
        shown = QImage();
        return;
    }
    // Only the size is compared. A photo moved at the same view size needs slot 5 emptied first,
    // as loadToneTexture does for a new texture.
    if (shown.size() == view.size())
        return; // drawn for this placement already
    shown = QImage(view.size(), QImage::Format_RGB888);
    // A new QImage holds undefined pixels, and the texture need not cover the whole view.
    shown.fill(Qt::black);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(doc->transform);
    painter.drawImage(doc->imageOffset, texture);
}

void Engine::toneTextureUpdate(bool needMove)
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    loadToneTexture(doc);
    updateHistogram();
    if (needMove)
        moved(true);
}

// ---- Faces, captions, progress

void Engine::applyFacePlastic(QImage &image, Preset &preset)
{
    // While faces are being recognized their records are not final, so the image is left
    // unchanged.
    if (facesRecognizing())
        return;
    // Only the GUI thread completes a recognition into the document; loader
    // threads work on the face records their preset copy carries.
    if (QThread::currentThread() == thread())
        waitFaces();
    if (preset.glamourPresets.isEmpty() || !facePlasticApply)
        return;
    facePlasticApply(image, preset);
}

void Engine::drawEffectCaptions(Effect &effect, const char *context)
{
    QMutexLocker lock(&g_captionMutex);
    if (!effectsWidget())
        return;
    // Names in "My effects" are the user's own and are shown as they are; others go through the
    // translation when a context is given.
    const QString text = effect.category == QLatin1String("My effects") || !context
                             ? effect.name
                             : QCoreApplication::translate(context, effect.name.toUtf8().constData());
    const float s = screenScaleFactor();
    bool truncated = drawPreviewCaption(effect.preview, text, s);
    // The call stands left of the || on purpose: the other way round, the first shortened caption
    // would keep the remaining images from getting theirs.
    for (QImage &image : effect.images)
        truncated = drawPreviewCaption(image, text, s) || truncated;
    if (truncated)
        effect.marked = true;
}

void Engine::reportProgress(int percent)
{
    // Each finished item of a batch adds 100, so 40 percent of the item with index 2 is reported
    // as 240.
    emit setColorizeProgress(percent + 100 * batchIndex, 100);
}

// ---- One effect from a parsed file

void Engine::loadEffect(const QString &fileName, const QString &category, QJsonObject &json)
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    waitRenderer();
    if (!json.contains(QStringLiteral("name"))) {
        qDebug().noquote() << LogTag::Error << QCoreApplication::translate("Engine", "Json: missed name:") << fileName
                           << LogTag::Plain;
        return;
    }
    const QImage &main = doc->preset.mainImg;
    if (main.isNull())
        return;
    const int width = previewThumbnailWidth();
    const float ratio = float(width) / float(main.width());
    // With width 250 a 4000 x 3000 photo gives ratio 0.0625 and height 187; a very flat one is
    // held at 1 pixel.
    const QSize size(width, std::max(1, int(float(main.height()) * ratio)));
    ImageSet images;
    // Slot 2 is also where the preview loaders get their source picture.
    images[2] = main.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB888);

    Effect effect;
    effect.name = json.value(QStringLiteral("name")).toString();
    effect.path = fileName;
    effect.category = category;
    {
        // The renderer and its workers are released when this block ends.
        EffectPreviewRenderer renderer(QThread::idealThreadCount());
        // Built within this call and not by effectsLoader, so the caller waits until the preview
        // is done. The base preset is passed for both presets.
        renderer.build(effect, json, doc->basePreset, doc->basePreset, images, main.size(), ratio,
                       QThread::InheritPriority);
    }
    drawEffectCaptions(effect);
    if (EffectsWidget *panel = effectsWidget()) {
        panel->addNewEffect(effect);
        panel->refreshCategories();
    }
}
