// Operations that change the document's images themselves: baking edits into
// the unedited image, the document reset, retouch painting and manual colouring.
#include "engine/engine.h"
#include "tools/sunrays.h"
#include "gui/panels/effects/sunrayswidget.h"

#include "algorithms/correctionpasses.h"
#include "render/cpu/cpurendererthread.h"
#include "render/cpu/cpuviewport.h"
#include "engine/engineplugins.h"
#include "render/gl/glwidget.h"
#include "gui/panels/retouch/faceplasticwidget.h"
#include "tools/faceplastic.h"
#include "core/logging.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// Rounds halves away from zero.
QPoint roundedPoint(const QPointF &p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// image with mask (Grayscale8 of the same size) as its alpha channel.
QImage withAlpha(const QImage &image, const QImage &mask)
{
    // The mask must have the image's size, which paintRetouchRegions ensures. The caller's image
    // stays unchanged, as setAlphaChannel detaches shared pixels before it writes.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    out.setAlphaChannel(mask);
    return out;
}

void showParentless(const QImage &image)
{
    auto *label = new QLabel;
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setWindowTitle(QString());
    label->setPixmap(QPixmap::fromImage(image));
    label->show();
}

} // namespace

EnginePlugins &Engine::plugins()
{
    static EnginePlugins table;
    return table;
}

// ---------------------------------------------------------------------------------------------
// Baking

bool Engine::flattenEdits()
{
    // On false this method has not replaced anything in the preset: every check comes before the
    // first write to the document.
    Document *doc = currentDocument();
    if (!doc)
        return false;
    waitRenderer();
    QImage flat;
    if (editsNeutral()) {
        // Nothing to render: the working image is already the flat result.
        flat = doc->preset.mainImg;
    } else {
        computeSync();
        QImage *result = m_cpuRenderer ? m_cpuRenderer->resultImage() : nullptr;
        if (!result || result->isNull()) {
            TLOG_ERROR << "flattenEdits: the full-size render gave no image";
            if (m_cpuRenderer)
                m_cpuRenderer->deleteResultImage();
            return false;
        }
        // The full-size result is made anew for each render: take its pixels over.
        flat = std::move(*result);
        // The move has to come first: the viewer then drops an emptied image while flat keeps the
        // pixels.
        m_cpuRenderer->deleteResultImage();
        // Beyond the frame (crop, turn, geometry) the flat picture holds edits of the photo.
        Preset edits = doc->preset;
        // The comparison uses the base's frame values, so a photo that was only cropped or turned
        // does not set editsBaked. It has to run before the preset is reset below, as the edits
        // are gone afterwards.
        edits.cropPreset = doc->basePreset.cropPreset;
        edits.geometryPreset = doc->basePreset.geometryPreset;
        if (hasRetouchChanges() || !edits.isEqual(doc->basePreset, false, false, false))
            doc->editsBaked = true;
    }
    Preset &p = doc->preset;
    const int mode = p.mode;
    // The edits are now in flat's pixels; left in the preset, they would be applied a second time.
    // The assignment overwrites the mode too, so it was saved above and is put back.
    p = doc->basePreset;
    p.mode = mode;
    p.originImg = flat;
    p.mainFileImg = flat;
    p.mainImg = flat;
    p.cropPreset.rect = QRectF(flat.rect());
    p.croppedFileImg = flat;
    doc->images[4] = QImage();
    doc->images[5] = QImage();
    doc->toneTextureName.clear();
    p.rasterized = true;
    return true;
}

// Decides whether flattenEdits can skip the full-size render. An image in a format other than
// RGB888 counts as not neutral, so the render then supplies the flat picture.
bool Engine::editsNeutral() const
{
    const Document *doc = currentDocument();
    if (!doc || geometryChanged() || hasRetouchChanges())
        return false;
    const Preset &p = doc->preset;
    if (p.mainImg.isNull() || p.mainImg.format() != QImage::Format_RGB888)
        return false;
    // The crop rectangle was checked against the whole image above.
    Preset edits = p;
    // Otherwise a size change would look like an edit: after a bake to 3000 x 2000 the rectangle
    // covers that image, while the base may still hold 6000 x 4000.
    edits.cropPreset.rect = doc->basePreset.cropPreset.rect;
    return edits.isEqual(doc->basePreset, false, false, false);
}

// mainImg has to show the crop and geometry already, since nothing is rendered here. It becomes
// the unedited image, and the parameters return to the base so that they do not act on it again.
void Engine::commitGeometry()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    waitRenderer();
    Preset &p = doc->preset;
    p.rasterized = true;
    p.originImg = p.mainImg;
    p.croppedFileImg = p.mainImg;
    const Preset base = doc->basePreset;
    p.cropPreset = base.cropPreset;
    p.cropPreset.rect = QRectF(p.originImg.rect());
    p.geometryPreset = base.geometryPreset;
    geometryCommitted = true;
}

bool Engine::geometryChanged() const
{
    const Document *doc = currentDocument();
    if (!doc)
        return false;
    const Preset &p = doc->preset;
    const QRectF whole(p.originImg.rect());
    const QRectF &crop = p.cropPreset.rect;
    // A rectangle without positive width and height counts as no crop. On a 6000 x 4000 image (0,
    // 0, 6000, 4000) is no change, while (10, 0, 5990, 4000) returns true.
    if (crop.isValid() && crop != whole)
        return true;
    const GeometryPreset &g = p.geometryPreset;
    return p.cropPreset.angle != 0.0f || g.angle != 0.0f || g.flipHorizontal || g.flipVertical || g.distortion != 0
           || g.horizontal != 0 || g.aspect != 0 || g.vertical != 0;
}

// Makes the rays part of the photo by blending the layer in images[7] into originImg. The
// parameters and the layer are cleared after the blend, because it reads both.
void Engine::bakeSunrays()
{
    Document *doc = currentDocument();
    if (!doc || doc->preset.sunraysPreset.amount == 0)
        return;
    if (!plugins().blendRays) {
        // Dropping the parameters without the blend would lose the rays.
        TLOG_ERROR << "bakeSunrays: no ray blend registered";
        return;
    }
    waitRenderer();
    Preset &p = doc->preset;
    plugins().blendRays(p.originImg, doc->images[7], p.sunraysPreset);
    p.mainImg = p.originImg;
    p.croppedFileImg = p.mainImg;
    p.sunraysPreset = doc->basePreset.sunraysPreset;
    doc->images[7] = QImage();
    p.rasterized = true;
    if (m_sunraysWidget)
        m_sunraysWidget->setPreset(doc->basePreset);
    if (useGpu() && m_glWidget)
        m_glWidget->setImage(p.originImg);
    // The faces are found again on the reshaped photo.
    recognizeFaces();
}

// Expects a non-null document, which need not be the current one. The rays are prepared first
// because the texture is then taken from images[7].
void Engine::showSunrays(Document *doc, bool toGpuView)
{
    sunrays->prepareRays(doc->preset.mainImg, doc->preset.sunraysPreset, doc, true);
    if (toGpuView && useGpu() && m_glWidget)
        m_glWidget->setRaysTexture(doc->images[7]);
}

bool Engine::hasRetouchChanges() const
{
    const Document *doc = currentDocument();
    if (!doc)
        return false;
    const Preset &p = doc->preset;
    for (const QVector<RegionPreset> *list : {&p.spotRemovalPreset, &p.spotAdjustmentPreset, &p.graduatedPreset,
                                              &p.radialPreset, &p.healingBrushPreset, &p.patchPreset})
        if (!list->isEmpty())
            return true;
    if (!p.redEyesPreset.regions.isEmpty())
        return true;
    const GlamourPreset none;
    // Face records can exist without any change, so each is compared with a default one: three
    // faces at default values give false, one moved slider gives true.
    for (const GlamourPreset &face : p.glamourPresets)
        if (!face.isEqual(none, false, false))
            return true;
    return false;
}

void Engine::reshapeFaces(QImage &image, Preset &preset)
{
    if (plugins().applyFacePlastic)
        plugins().applyFacePlastic(image, preset);
    else
        applyFacePlastic(image, preset);
}

// Bakes the retouching on a copy of the unedited image: face reshaping, painted regions, then the
// renderer's passes. The records are cleared at the end because these steps read them.
void Engine::applyRetouch()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    waitRenderer();
    Preset &p = doc->preset;
    p.renderImg = p.originImg;
    // Reshaping comes before painting, so healed and copied spots land on the final face shape and
    // are not warped themselves.
    reshapeFaces(p.renderImg, p);
    paintRetouchRegions(&p.renderImg, &p);

    // The region, face and red-eye passes, in place on the working image.
    CpuRendererThread renderer;
    const QImage &source = doc->images[0];
    renderer.setParams(&doc->images[0], &p, QTransform(), nullptr, source.width(), source.height(), false, QRectF());
    renderer.setPasses(true, true, true, true, true, true, true, false, false, false, false);
    renderer.setViewMode(m_mode);
    renderer.setBaseExposure(doc->basePreset.exposure);
    renderer.start(QThread::InheritPriority);
    // Makes the call synchronous. The thread object is local and works through pointers into the
    // document, so it must finish before the result is taken and before it is destroyed.
    renderer.wait();

    p.rasterized = true;
    p.originImg = p.renderImg;
    p.croppedFileImg = p.renderImg;
    p.renderImg = QImage();
    // With these lists, the face records and the red-eye regions empty, hasRetouchChanges() turns
    // false and a later bake cannot apply them again.
    for (QVector<RegionPreset> *list : {&p.spotRemovalPreset, &p.spotAdjustmentPreset, &p.graduatedPreset,
                                        &p.radialPreset, &p.healingBrushPreset, &p.patchPreset})
        list->clear();
    p.glamourPresets.clear();
    p.redEyesPreset.regions.clear();
    p.redEyesPreset.selected = -1;
    if (CanvasTool *faces = canvasTool(CanvasSlot::FaceSelector))
        faces->resetSelection();
    retouchApplied = true;
    // The faces are found again on the retouched photo.
    recognizeFaces();
}

// Bakes the reshaping into the photo before dropping the records, so the faces keep their shape
// while the sliders go back to neutral.
void Engine::resetFaces()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    Preset &p = doc->preset;
    if (!FacePlastic::anyReshaped(p))
        return;
    if (!plugins().applyFacePlastic && !facePlasticApply) {
        // Dropping the records without baking would lose the reshaping.
        TLOG_ERROR << "resetFaces: no face reshaping registered";
        return;
    }
    waitRenderer();
    reshapeFaces(p.originImg, p);
    p.mainImg = p.originImg;
    p.croppedFileImg = p.originImg;
    p.rasterized = true;
    p.glamourPresets.clear();
    if (CanvasTool *faces = canvasTool(CanvasSlot::FaceSelector))
        faces->resetSelection();
    if (m_facePlasticWidget)
        m_facePlasticWidget->setSliders(GlamourPreset());
    if (useGpu() && m_glWidget)
        m_glWidget->setImage(p.originImg);
}

// Makes images[0] the unedited picture again. The canvas tools clear their own state through
// reset(), and the mode decides how the view is brought up to date.
void Engine::resetDocument()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    retouchApplied = false;
    geometryCommitted = false;
    const QImage &first = doc->images[0];
    doc->preset.cropPreset.rect = QRectF(first.rect());
    for (CanvasSlot slot : {CanvasSlot::SpotRemoval, CanvasSlot::Patch, CanvasSlot::HealingBrush,
                            CanvasSlot::AdjustmentBrush, CanvasSlot::Graduated, CanvasSlot::RadialGradient,
                            CanvasSlot::Label, CanvasSlot::Clipart})
        if (CanvasTool *tool = canvasTool(slot))
            tool->reset();
    if (m_mode == 8) {
        if (plugins().refreshEffectPreviews)
            plugins().refreshEffectPreviews();
        else
            refreshEffectPreviews();
    }
    doc->preset.originImg = first;
    doc->preset.croppedFileImg = first;
    if (m_mode == 1) {
        if (CanvasTool *crop = canvasTool(CanvasSlot::Crop))
            crop->reset();
        return;
    }
    if (m_mode == 2) {
        moved(true);
        return;
    }
    if ((m_mode == 12 || m_mode == 13 || m_mode == 14 || m_mode == 27) && m_cpuRenderer)
        m_cpuRenderer->viewWidget()->repaint();
    precompute(true);
    if (fitMul > 0)
        fitInView(0.99f);
    else
        moved(true);
}

// ---------------------------------------------------------------------------------------------
// Retouch painting

void Engine::paintRetouchRegions(QImage *image, const Preset *preset)
{
    // Draws healing strokes, then patches, then spots. The order matters: a spot copies its source
    // from the image as painted so far, so it can pick up healed pixels. A stroke or spot whose
    // mask does not fit is logged and skipped, and the rest are still drawn.
    if (!image || image->isNull() || !preset)
        return;
    QPainter painter(image);
    for (const RegionPreset &r : preset->healingBrushPreset) {
        if (r.heal.isNull())
            continue;
        if (r.heal.size() != r.mask.size()) {
            TLOG_ERROR << "paintRetouchRegions: healing mask" << r.mask.size() << "does not fit" << r.heal.size();
            continue;
        }
        painter.drawImage(roundedPoint(r.bound.boundingRect().topLeft()), withAlpha(r.heal, r.mask));
    }
    for (const RegionPreset &r : preset->patchPreset)
        if (!r.heal.isNull())
            painter.drawImage(r.healPos, r.heal);
    for (const RegionPreset &r : preset->spotRemovalPreset) {
        if (r.mask.isNull())
            continue;
        // boundCopy is where the pixels come from, bound where they go. The rounded source size
        // must equal the mask's: a width of 40.6 becomes 41 and needs a mask 41 pixels wide.
        const QRectF from = r.boundCopy.boundingRect();
        const QRect source(roundedPoint(from.topLeft()), QSize(int(std::lround(from.width())), int(std::lround(from.height()))));
        if (source.size() != r.mask.size()) {
            TLOG_ERROR << "paintRetouchRegions: spot mask" << r.mask.size() << "does not fit" << source.size();
            continue;
        }
        // The part of the source off the photo contributes nothing: source and mask are clipped together.
        const QRect inside = source & image->rect();
        if (inside.isEmpty())
            continue;
        // A 40 x 40 source at (-10, 5) can leave inside at (0, 5) with 30 x 40, so skip is (10,
        // 0). The mask is then read from column 10 and the target moves 10 pixels right, which
        // keeps mask and source pixels paired.
        const QPoint skip = inside.topLeft() - source.topLeft();
        painter.drawImage(roundedPoint(r.bound.boundingRect().topLeft()) + skip,
                          withAlpha(image->copy(inside), r.mask.copy(QRect(skip, inside.size()))));
    }
}

// ---------------------------------------------------------------------------------------------
// Colourisation and manual colouring

QImage Engine::colorize(QImage &image, bool useModule)
{
    // Stays null both when the chosen back-end is not registered and when it fails, so one test
    // below covers the two. The caller's image is then unchanged.
    QImage result;
    if (useModule) {
        TLOG_INFO << "new colorize";
        if (plugins().colorizeNew)
            result = plugins().colorizeNew(image.convertToFormat(QImage::Format_RGBA8888));
    } else {
        TLOG_INFO << "old colorize";
        if (plugins().colorize)
            result = plugins().colorize(image.convertToFormat(QImage::Format_RGB888));
    }
    if (result.isNull()) {
        TLOG_ERROR << "colorize: the colouriser gave no image";
        return QImage();
    }
    image = result;
    return image.convertToFormat(QImage::Format_RGB888);
}

// viewPoint is in view coordinates and is mapped back to an image pixel. A missing dab or photo,
// or a dab wholly off the photo, ends the call before a pixel changes.
void Engine::applyColorAtPoint(QPoint viewPoint)
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    Preset &p = doc->preset;
    const QImage brush = p.coloringRegion.dabImage.convertToFormat(QImage::Format_Grayscale8);
    if (brush.isNull() || p.mainImg.isNull())
        return;
    waitRenderer();
    const QPoint at = roundedPoint(doc->transform.inverted().map(QPointF(viewPoint)));
    const QRect b(at.x() - (brush.width() - 1) / 2, at.y() - (brush.height() - 1) / 2, brush.width(), brush.height());
    const QRect a = b.intersected(p.mainImg.rect());
    if (a.isEmpty())
        return;
    if (p.mainImg.format() != QImage::Format_RGB888)
        p.mainImg = p.mainImg.convertToFormat(QImage::Format_RGB888);
    // originImg becomes mainImg again below; released first, it does not make every dab copy the image.
    p.originImg = QImage();
    // The last two arguments are the brush rows and columns cut off at the top and left. A 31 x 31
    // brush at (5, 3) starts at (-10, -12), so the brush is entered at row 12, column 10.
    recolorWindow(p.mainImg, brush, toQColor(p.coloringRegion.brushColor), a, std::max(0, -b.top()),
                  std::max(0, -b.left()));

    // Only the brushed area of the view image changes, drawn as the whole view image was.
    QImage &view = doc->images[2];
    if (!view.isNull()) {
        const QRectF window(doc->imageOffset + QPointF(a.topLeft()), QSizeF(a.size()));
        paintMainView(doc, p.mainImg, doc->transform.mapRect(window).toAlignedRect().adjusted(-2, -2, 2, 2));
    }
    p.originImg = p.mainImg;
    p.rasterized = true;
    if (m_cpuRenderer && !view.isNull())
        m_cpuRenderer->setImage(&view, roundedPoint(doc->viewRect.topLeft()));
}

// Joins the two layers of splitColorImage: each channel is colour times grey / 255, cut to a whole
// number. Grey 128 and colour 200 give 100.39, stored as 100.
void Engine::combineColorImage()
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    Preset &p = doc->preset;
    QImage &grey = doc->images[9];
    if (grey.size() != p.mainImg.size() || p.coloringImg.size() != p.mainImg.size() || p.mainImg.isNull()) {
        TLOG_ERROR << "bwImage.size != mainImg.size";
        return;
    }
    const QImage g = grey.convertToFormat(QImage::Format_Grayscale8);
    const QImage colour = p.coloringImg.convertToFormat(QImage::Format_RGB888);
    p.mainImg = p.mainImg.convertToFormat(QImage::Format_RGB888);
    // bits() detaches shared pixels, so it is called once here and not in the parallel rows. The
    // stride is needed because rows are padded to 4 bytes: 5 RGB pixels take 15 bytes but occupy
    // 16.
    uchar *out = p.mainImg.bits();
    const qsizetype stride = p.mainImg.bytesPerLine();
    const int w = p.mainImg.width();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < p.mainImg.height(); ++y) {
        const uchar *l = g.constScanLine(y);
        const uchar *c = colour.constScanLine(y);
        uchar *o = out + y * stride;
        for (int x = 0; x < w; ++x) {
            const float f = l[x] / 255.0f;
            o[3 * x] = uchar(f * c[3 * x]);
            o[3 * x + 1] = uchar(f * c[3 * x + 1]);
            o[3 * x + 2] = uchar(f * c[3 * x + 2]);
        }
    }
    grey = QImage();
    p.coloringImg = QImage();
}

// Leaves mainImg unchanged and stores the grey and colour layers only once both are complete.
void Engine::splitColorImage()
{
    Document *doc = currentDocument();
    if (!doc || doc->preset.mainImg.isNull())
        return;
    Preset &p = doc->preset;
    const QImage source = p.mainImg.convertToFormat(QImage::Format_RGB888);
    QImage grey(source.size(), QImage::Format_Grayscale8);
    QImage colour(source.size(), QImage::Format_RGB888);
    if (grey.isNull() || colour.isNull()) {
        TLOG_ERROR << "splitColorImage: can't create the images";
        return;
    }
    const int w = source.width();
    uchar *greyBits = grey.bits();
    uchar *colourBits = colour.bits();
    const qsizetype greyStride = grey.bytesPerLine();
    const qsizetype colourStride = colour.bytesPerLine();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < source.height(); ++y) {
        const uchar *s = source.constScanLine(y);
        uchar *g = greyBits + y * greyStride;
        uchar *c = colourBits + y * colourStride;
        for (int x = 0; x < w; ++x) {
            // The mean is the grey value, and each channel is scaled relative to it. Pixel (200,
            // 100, 0) has mean 100, so grey is 100 and the colours are 510 capped to 255, then 255
            // and 0.
            const float l = float(s[3 * x] + s[3 * x + 1] + s[3 * x + 2]) / 3.0f;
            g[x] = uchar(l);
            for (int k = 0; k < 3; ++k) // a black pixel has no colour: its layer stays black
                c[3 * x + k] = l > 0.0f ? uchar(std::min(255.0f, s[3 * x + k] / l * 255.0f)) : 0;
        }
    }
    doc->images[9] = grey;
    p.coloringImg = colour;
    showParentless(grey);
    showParentless(colour);
}

rgb8 Engine::screenColorAt(QPoint globalPos)
{
    // A block around the point is averaged: position (100, 100) covers 98 to 102 both ways.
    const QRect area(globalPos.x() - 2, globalPos.y() - 2, 5, 5);
    QImage grab;
    if (plugins().grabScreen) {
        grab = plugins().grabScreen(area);
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        grab = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }
    grab = grab.convertToFormat(QImage::Format_RGB888);
    // Counted from the grab itself, as a high-DPI screen can return more pixels than asked for: at
    // scale 2 the area becomes 10 x 10 and n is 100. Zero means that nothing was grabbed.
    const int n = grab.width() * grab.height();
    if (n == 0)
        return rgb8{};
    int sum[3] = {0, 0, 0};
    for (int y = 0; y < grab.height(); ++y) {
        const uchar *s = grab.constScanLine(y);
        for (int x = 0; x < grab.width(); ++x)
            for (int k = 0; k < 3; ++k)
                sum[k] += s[3 * x + k];
    }
    return rgb8{uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n)};
}
