/*
 * Drives the CPU render of the current document and shows the result in the widget.
 * setParamAndRender either starts a run through runThreads or marks the view dirty while another
 * run is busy. runThreads copies the document's state, prepares the target image and starts the
 * render thread, whose finish is queued back to renderFinished with the run's tag. There a view
 * render is swapped to the front and painted, while a full one stays in m_resultImage for the
 * caller. The flags idle, dirty and runningFull and the tags belong to the GUI thread; threadTag
 * alone is also read on the render thread.
 */
#include "presets/presetimages.h"
#include "render/cpu/cpurenderer.h"
#include "tools/fgextract.h"
#include "tools/sunrays.h"

#include "tools/faceplastic.h"
#include "engine/engine.h"
#include "render/cpu/fxthread.h"
#include "core/logging.h"
#include "presets/preset.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <new>

namespace {
constexpr const char *Highlight = "\033[48;5;166m\033[38;5;15m";
constexpr int RefreshInterval = 250;

// A new image of size, or null (and the critical line) when it cannot be had.
QImage *newImage(const QSize &size, QImage::Format format, const char *what)
{
    auto *image = new (std::nothrow) QImage(size, format);
    // QImage is null for an empty size too, and that is accepted: a widget without area yields a
    // null image object, not an error.
    if (!image || (image->isNull() && !size.isEmpty())) {
        delete image;
        qCritical().noquote() << LogTag::Error << QStringLiteral("can't create %1").arg(QLatin1String(what))
                              << LogTag::Plain;
        return nullptr;
    }
    return image;
}
}

CpuRenderer::CpuRenderer(QWidget *parent)
    : DrawWidget(parent)
{
    imgFront = newImage(size(), QImage::Format_RGB888, "imgFront");
    imgBack = newImage(size(), QImage::Format_RGB888, "imgBack");
    currPreset = new (std::nothrow) Preset;
    if (!currPreset)
        qCritical().noquote() << LogTag::Error << "can't create currPreset" << LogTag::Plain;
    drawAsPixmap = true;

    // At least one worker is wanted whatever Qt reports. Failed allocations just shorten the list;
    // if it ends up empty, setParamAndRender refuses to render.
    const int count = qMax(1, QThread::idealThreadCount());
    for (int i = 0; i < count; ++i) {
        auto *worker = new (std::nothrow) FxThread;
        if (!worker)
            TLOG_ERROR << "can't init threads";
        else
            colorWorkers.append(worker);
    }
    renderThread.setColorWorkers(colorWorkers);

    // The finish is tagged with the run it belongs to before it crosses to the GUI thread.
    connect(
        &renderThread, &QThread::finished, this,
        [this] {
            // The direct connection makes this run on the render thread as it ends. QThread::wait
            // returns after finished has been emitted, so the tag is read before a waiting GUI
            // thread can store the next one.
            const quint64 tag = threadTag.load();
            QMetaObject::invokeMethod(this, [this, tag] { renderFinished(tag); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &CpuRenderer::wait);

    setMouseTracking(true);
    refreshTimer.start(RefreshInterval, this);
}

CpuRenderer::~CpuRenderer()
{
    // The thread must have ended before anything below is freed, since it works with the colour
    // workers, the preset and the target image.
    renderThread.quit();
    renderThread.wait();
    qDeleteAll(colorWorkers);
    colorWorkers.clear();
    refreshTimer.stop();
    // The base class was handed imgFront by renderFinished, so it is given null before that image
    // is deleted.
    DrawWidget::setImage(nullptr, QPoint(), false);
    delete imgFront;
    delete imgBack;
    delete currPreset;
    delete m_resultImage;
}

void CpuRenderer::setImage(QImage *image, QPoint offset)
{
    // A view render not yet shown was made from the picture before this one: another
    // render follows it, so the view does not end on the older picture.
    if (!idle && !runningFull)
        dirty = true;
    DrawWidget::setImage(image, offset, true);
}

void CpuRenderer::wait()
{
    renderThread.wait();
}

void CpuRenderer::setParamAndRender(bool fullRender)
{
    if (colorWorkers.isEmpty() || !currPreset) {
        qDebug().noquote() << Highlight << "can't init threads" << LogTag::Plain;
        return;
    }
    // Records the kind of the latest request, which runThreads reads; the kind of the run in
    // progress stays in runningFull.
    full = fullRender;
    if (full) {
        // A view render cut short (or still pending) is not lost: it runs after this one.
        if (!idle && !runningFull)
            dirty = true;
        // Blocks the GUI thread until the running render ends. Its queued finish arrives later
        // with an old tag and is ignored, so idle has to be set here.
        renderThread.wait();
        idle = true;
        runThreads();
        return;
    }
    if (idle)
        runThreads();
    else
        dirty = true;
}

// Starts a render of the engine's current document as it stands now, so a merged
// follow-up render carries the latest request.
void CpuRenderer::runThreads()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc) {
        idle = true;
        runningTag = 0;
        return;
    }
    idle = false;
    // Called only when no run is in progress, because the thread is given pointers into renderSet
    // and currPreset, which are overwritten here.
    renderSet = doc->images;
    imageSet = &renderSet[0];
    documentPreset = &doc->preset;
    // A full render covers the picture at its own scale, so it takes the identity transform in
    // place of the view's zoom.
    viewTransform = full ? QTransform() : doc->transform;
    viewRect = doc->viewRect;
    *currPreset = *documentPreset;
    // The workers change their regions' tables; the tools write the document's.
    currPreset->detachLists();

    const QImage &source = renderSet[0];
    QImage *target = nullptr;
    if (full) {
        deleteResultImage();
        // Only a cut-out with a transparent background needs an alpha channel; other results are
        // plain RGB.
        const bool transparent = currPreset->mode == 20 && currPreset->fgExtractPreset.transparentBg;
        m_resultImage = newImage(currPreset->mainImg.size(),
                                 transparent ? QImage::Format_ARGB32 : QImage::Format_RGB888, "img");
        // Starts as a shared copy that Qt detaches on the first write. Faces are reshaped before
        // the retouch regions are painted, so the painting lands on the reshaped picture.
        currPreset->renderImg = currPreset->mainImg;
        if (FacePlastic::anyReshaped(*currPreset))
            engine->reshapeFaces(currPreset->renderImg, *currPreset);
        if (!currPreset->healingBrushPreset.isEmpty() || !currPreset->spotRemovalPreset.isEmpty()
            || !currPreset->patchPreset.isEmpty())
            Engine::paintRetouchRegions(&currPreset->renderImg, currPreset);
        // Stretches the vignette area to the full -1..1 range in the render's copy; the document's
        // preset keeps its own area.
        VignettingPreset &vignetting = currPreset->vignettingPreset;
        vignetting.areaTop = -1.0f;
        vignetting.areaBottom = 1.0f;
        vignetting.areaLeft = -1.0f;
        vignetting.areaRight = 1.0f;
        currPreset->grainPreset.updateParams(1.0f, source.width(), source.height());
        if (currPreset->sunraysPreset.amount != 0) {
            // The whole photo gets the layer at full resolution.
            engine->sunrays->prepareRays(currPreset->mainImg, currPreset->sunraysPreset, doc, true);
            // renderSet was copied before prepareRays ran, so the layer is fetched again. Slot 8
            // is the one passed to setRaysImage below.
            renderSet[7] = doc->images[7];
            renderSet[8] = renderSet[7];
        }
        target = m_resultImage;
    } else {
        const QSize viewSize = renderSet[2].size();
        // The two buffers trade places after each view render, so after a resize the old front
        // image comes back here with the wrong size and is replaced.
        if (!imgBack || imgBack->isNull() || imgBack->size() != viewSize) {
            delete imgBack;
            imgBack = newImage(viewSize, QImage::Format_RGB888, "imgBack");
        }
        currPreset->renderImg = renderSet[2];
        currPreset->grainPreset.updateParams(float(viewTransform.m11()), source.width(), source.height());
        target = imgBack;
    }
    if (!target) {
        // No image to render into: nothing runs and the view stays as it is.
        idle = true;
        runningTag = 0;
        // Clearing the request keeps a failed allocation from being retried on its own; the next
        // setParamAndRender tries again.
        dirty = false;
        return;
    }

    renderThread.setParams(imageSet, currPreset, viewTransform, target, source.width(), source.height(), full,
                           viewRect);
    renderThread.setRaysImage(renderSet[8]);
    renderThread.setViewMode(engine->mode());
    renderThread.setFgMaskOpacity(fgExtractPreviewOpacity);
    renderThread.setBaseExposure(doc->basePreset.exposure);
    renderThread.setScreenScale(devicePixelRatioF());
    runningFull = full;
    // Both tags are set before the start, so the finish of this run reads its own number. Counting
    // begins at 1, which leaves 0 to mean no run.
    runningTag = ++lastTag;
    threadTag.store(runningTag);
    renderThread.start(QThread::NormalPriority);
}

void CpuRenderer::renderFinished(quint64 tag)
{
    if (tag == 0 || tag != runningTag)
        return; // the finish of a render that was superseded or dropped
    runningTag = 0;
    if (runningFull) {
        // The result stays for the caller; a view request made meanwhile runs now.
        idle = true;
        emit renderDone(true);
        if (dirty) {
            dirty = false;
            // The merged request was for the view, while full may still hold the kind of the run
            // that just ended.
            full = false;
            runThreads();
        }
        return;
    }
    // Swaps pointers, not pixels: the finished image becomes the shown one and the next view
    // render writes into the previous one.
    std::swap(imgFront, imgBack);
    DrawWidget::setImage(imgFront, QPoint(qRound(viewRect.x()), qRound(viewRect.y())), false);
    repaint();
    idle = true;
    emit renderDone(false);
    if (dirty) {
        dirty = false;
        runThreads();
    }
}

void CpuRenderer::deleteResultImage()
{
    delete m_resultImage;
    m_resultImage = nullptr;
}

void CpuRenderer::setAfterLabelVisible(bool visible)
{
    afterCaption = visible;
    repaint();
}

void CpuRenderer::clear()
{
    // The thread must be finished before the images it reads are dropped. Setting runningTag to 0
    // then makes a finish that is still queued stale.
    renderThread.wait();
    idle = true;
    dirty = false;
    runningTag = 0;
    renderSet = ImageSet();
    if (currPreset)
        dropPhotoImages(*currPreset);
    delete imgFront;
    delete imgBack;
    imgFront = nullptr;
    imgBack = nullptr;
    DrawWidget::setImage(nullptr, QPoint(0, 0), true);
}

void CpuRenderer::paintEvent(QPaintEvent *event)
{
    DrawWidget::paintEvent(event);
    QPainter painter(this);
    Engine::instance()->drawOverlay(painter, this);
    // The caption is painted last, over the picture and the overlay, in a box of 80 x 26 pixels,
    // as both corner points are included.
    if (afterCaption)
        paintCaption(painter, QRect(QPoint(10, 10), QPoint(89, 35)), tr("After"));
}

void CpuRenderer::resizeEvent(QResizeEvent *event)
{
    Engine *engine = Engine::instance();
    engine->resizeEvent(this, event);
    // A positive multiplier means the view was last fitted to the widget, so the fit is repeated
    // for the new size.
    if (engine->lastFitMultiplier() > 0)
        engine->fitInView(engine->lastFitMultiplier());
    else
        engine->moved(true);
}

void CpuRenderer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != refreshTimer.timerId()) {
        DrawWidget::timerEvent(event);
        return;
    }
    // The periodic repaint is needed in these two modes alone; in others the 250 ms tick does
    // nothing.
    const int mode = Engine::instance()->mode();
    if (isVisible() && (mode == 13 || mode == 14))
        repaint();
}

void CpuRenderer::mousePressEvent(QMouseEvent *event)
{
    Engine::instance()->mousePressEvent(this, event);
}

void CpuRenderer::mouseMoveEvent(QMouseEvent *event)
{
    Engine::instance()->mouseMoveEvent(this, event);
}

void CpuRenderer::mouseReleaseEvent(QMouseEvent *event)
{
    Engine::instance()->mouseReleaseEvent(this, event);
}

void CpuRenderer::mouseDoubleClickEvent(QMouseEvent *event)
{
    Engine::instance()->mouseDoubleClickEvent(this, event);
}
