// Retouch layer of the GL view: the image at full size, the healing, patch and
// spot-removal stamps in image pixels, and its composite into the frame.
#include "render/gl/glwidget.h"

#include "core/logging.h"

#include <QMatrix4x4>
#include <QOpenGLFramebufferObject>
#include <QVector2D>

#include <cmath>

namespace {
// A function-local static: one renderer shared by the GLWidget instances, built on first use and
// empty until setFacePlasticRenderer fills it.
GLWidget::FacePlasticRenderer &facePlasticRenderer()
{
    static GLWidget::FacePlasticRenderer renderer;
    return renderer;
}

int roundedHalfUp(qreal v)
{
    return qRound(v);
}
}

// Takes effect for the whole process, not for one widget. Setting an empty renderer turns
// facePlasticPass off.
void GLWidget::setFacePlasticRenderer(FacePlasticRenderer renderer)
{
    facePlasticRenderer() = std::move(renderer);
}

bool GLWidget::retouchNeeded() const
{
    if (!preset.spotRemovalPreset.isEmpty() || !preset.healingBrushPreset.isEmpty() || !preset.patchPreset.isEmpty())
        return true;
    // Faces are compared with a default one, so a preset that merely lists untouched faces does
    // not call for the layer.
    const GlamourPreset none;
    for (const GlamourPreset &face : preset.glamourPresets)
        if (!face.isSameFace(none))
            return true;
    return false;
}

// The null pointers matter as much as the deletes: the retouch passes take a null retouchFbo[0] to
// mean that there is no layer. The GL context must be current.
void GLWidget::releaseRetouch()
{
    delete retouchFbo[0];
    delete retouchFbo[1];
    retouchFbo[0] = retouchFbo[1] = nullptr;
}

// Puts the origin at the top left with y running down, one unit per pixel. The model-view matrix
// is left at identity, on which the glScalef calls of the stamps build.
void GLWidget::imagePixelProjection(int w, int h)
{
    OpenGlFunc *f = glFuncs;
    GLCALL(f, glViewport(0, 0, w, h));
    GLCALL(f, glMatrixMode(GL_PROJECTION));
    GLCALL(f, glLoadIdentity());
    GLCALL(f, glOrtho(0, w, h, 0, 1, -1));
    GLCALL(f, glMatrixMode(GL_MODELVIEW));
    GLCALL(f, glLoadIdentity());
}

// A null rect lifts the limit, so a caller that means "nothing" must not pass one. h is the height
// of the buffer being drawn to.
void GLWidget::limitDrawing(const QRect &rect, int h)
{
    OpenGlFunc *f = glFuncs;
    if (rect.isNull()) {
        GLCALL(f, glDisable(GL_SCISSOR_TEST));
        return;
    }
    GLCALL(f, glEnable(GL_SCISSOR_TEST));
    // The scissor box counts from the bottom: in a buffer 100 high, a rect at y 10 with height 20
    // starts at 100 - 10 - 20 = 70.
    GLCALL(f, glScissor(rect.x(), h - rect.y() - rect.height(), rect.width(), rect.height()));
}

void GLWidget::buildRetouchBase()
{
    OpenGlFunc *f = glFuncs;
    const int limit = textureLimit();
    // Each axis is cut on its own: with a limit of 8192, an image of 10000 by 4000 gets a layer of
    // 8192 by 4000. That is why the stamps scale x and y separately.
    const QSize wanted(qMin(imageSize.width(), limit), qMin(imageSize.height(), limit));
    if (!(retouchFbo[0] && retouchFbo[1] && retouchFbo[0]->size() == wanted)) {
        releaseRetouch();
        retouchFbo[0] = GlPass::newFramebuffer(wanted);
        retouchFbo[1] = GlPass::newFramebuffer(wanted);
    }
    const bool reduced = wanted != imageSize;
    drawtex.bind();
    drawtex.setUniformValue("tex", 0);
    drawtex.setUniformValue("ssSize", reduced ? QVector2D(params.ssSize) : QVector2D(0.0f, 0.0f));
    drawtex.setUniformValueArray("ssKernel", RenderParams::smoothingKernel(), RenderParams::KernelSize, 1);

    retouchFbo[1]->bind();
    GLCALL(f, glViewport(0, 0, wanted.width(), wanted.height()));
    GLCALL(f, glMatrixMode(GL_PROJECTION));
    GLCALL(f, glLoadIdentity());
    // The projection spans the image while the viewport spans the layer, so tiles are placed in
    // image pixels and shrink by themselves when the layer is reduced.
    GLCALL(f, glOrtho(0, imageSize.width(), imageSize.height(), 0, 1, -1));
    GLCALL(f, glMatrixMode(GL_MODELVIEW));
    GLCALL(f, glLoadIdentity());
    for (size_t i = 0; i < imageTiles.size() && int(i) < imageTileRects.size(); ++i) {
        const QRect &t = imageTileRects.at(int(i));
        imageTiles[i].bind(0);
        // Clamping keeps the filter at a tile's border from fetching texels of its opposite side,
        // which would show as seams.
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        drawImageQuad(QRectF(QPointF(t.left(), t.top()), QPointF(t.right(), t.bottom())));
    }
    // In the retouch passes [0] is the finished layer and [1] the scratch buffer, so a result
    // drawn into [1] counts only after the swap.
    std::swap(retouchFbo[0], retouchFbo[1]);
    // Null stands for the whole layer: the scratch buffer now holds unrelated content, and the
    // first beginStamp has to copy everything.
    stampDirty = QRect();
}

void GLWidget::facePlasticPass()
{
    const FacePlasticRenderer &renderer = facePlasticRenderer();
    if (!renderer || !retouchFbo[0])
        return;
    const GlamourPreset none;
    bool reshaped = false;
    for (const GlamourPreset &face : preset.glamourPresets)
        reshaped = reshaped || !face.isSameFace(none);
    // The renderer reads [0] and writes [1]; only when it reports success are they swapped.
    // Otherwise the layer stays as it was. The reshaping may touch the whole layer, so the next
    // stamp copies it in full.
    if (reshaped && renderer(retouchFbo[0], retouchFbo[1], glFuncs, drawtex, preset)) {
        std::swap(retouchFbo[0], retouchFbo[1]);
        stampDirty = QRect();
    }
}

// The retouched layer takes the photo's place in the geometry draw: the lens pass
// first where the lens is corrected, then the same transform and sampling.
void GLWidget::compositeRetouch(const QTransform &g, bool softEdges)
{
    OpenGlFunc *f = glFuncs;
    if (!retouchFbo[0])
        return;
    // The layer is opaque: its passes leave partial alpha that the tile draw would blend.
    GLfloat clear[4] = {};
    // The clear colour is context state and is put back after the alpha has been filled.
    GLCALL(f, glGetFloatv(GL_COLOR_CLEAR_VALUE, clear));
    retouchFbo[0]->bind();
    // With only alpha writable, the clear makes the layer opaque and leaves its colours alone. The
    // mask must be opened again or later draws would lose their colour.
    GLCALL(f, glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE));
    GLCALL(f, glClearColor(0.0f, 0.0f, 0.0f, 1.0f));
    GLCALL(f, glClear(GL_COLOR_BUFFER_BIT));
    GLCALL(f, glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    GLCALL(f, glClearColor(clear[0], clear[1], clear[2], clear[3]));
    QOpenGLFramebufferObject *lensed = lensCorrected(int(params.distortion), retouchFbo[0]);
    geometry.bind();
    geometry.setUniformValue("tex", 0);
    geometry.setUniformValue("geometry", QMatrix4x4(g));
    geometry.setUniformValue("size", QSizeF(imageSize));
    // When the lens pass has delivered a buffer, the distortion is already in it, and passing it
    // again would bend the picture twice. Without that buffer the shader corrects it and reads the
    // layer bottom-up.
    geometry.setUniformValue("distortion", lensed ? 0.0f : params.distortion);
    geometry.setUniformValue("bottomUp", lensed == nullptr);
    geometry.setUniformValue("ssSize", params.ssSize);
    geometry.setUniformValueArray("ssKernel", RenderParams::smoothingKernel(), RenderParams::KernelSize, 1);

    GlPass::setupOutput(f, targetFbo, targetFbo->width(), targetFbo->height());
    const float s = params.viewScale;
    // The translation, issued last, acts on the vertices first: image x 300 with an origin of 100
    // and a scale of 0.5 lands on (300 - 100) * 0.5 = 100.
    GLCALL(f, glScalef(s, s, s));
    GLCALL(f, glTranslatef(-float(frameOrigin[0]), -float(frameOrigin[1]), 0.0f));
    GlPass::sampleFramebuffer(f, 0, lensed ? lensed : retouchFbo[0]);
    // Built from two points, so right() and bottom() equal the image's width and height, one past
    // its last pixel.
    const QRect whole(QPoint(0, 0), QPoint(imageSize.width(), imageSize.height()));
    drawTile(whole, imageSize, softEdges);
    geometry.bind();
    // Uniform values stay with the program, so a flag left on would turn the next ordinary tile
    // draw upside down.
    geometry.setUniformValue("bottomUp", false);
}

// Makes the scratch buffer equal to the layer and leaves it bound. The stamp is then blended onto
// the copy while [0] can still be sampled; reading a texture that is being drawn to is undefined
// in OpenGL. Needs an existing layer and is to be followed by endStamp.
void GLWidget::beginStamp()
{
    OpenGlFunc *f = glFuncs;
    const QSize layer = retouchFbo[0]->size();
    retouchFbo[1]->bind();
    imagePixelProjection(layer.width(), layer.height());
    drawtex.bind();
    drawtex.setUniformValue("tex", 0);
    drawtex.setUniformValue("ssSize", QVector2D(0.0f, 0.0f));
    GlPass::sampleFramebuffer(f, 0, retouchFbo[0]);
    // Scratch already equals the layer except where the previous stamp went.
    limitDrawing(stampDirty, layer.height());
    drawTexturedQuad(layer.width(), layer.height(), f);
    limitDrawing(QRect(), layer.height());
}

// drawn is in image pixels. After the swap the old layer is the scratch buffer and lacks only this
// stamp, so its area is all the next beginStamp must copy.
void GLWidget::endStamp(const QRectF &drawn)
{
    GLCALL(glFuncs, glDisable(GL_BLEND));
    std::swap(retouchFbo[0], retouchFbo[1]);
    // The stamp's area in layer pixels, with a margin for filtering.
    const QSize layer = retouchFbo[0]->size();
    // For an image 10000 wide on a layer of 8192, sx is 0.8192, and a stamp at x 1000 starts at
    // layer pixel 819.2 before it is rounded outwards.
    const qreal sx = qreal(layer.width()) / imageSize.width(), sy = qreal(layer.height()) / imageSize.height();
    const QRectF mapped(drawn.x() * sx, drawn.y() * sy, drawn.width() * sx, drawn.height() * sy);
    stampDirty = mapped.toAlignedRect().adjusted(-4, -4, 4, 4).intersected(QRect(QPoint(0, 0), layer));
    // A stamp wholly off the layer would leave an empty rect, which limitDrawing could take for
    // the whole layer; one pixel keeps the copy small.
    if (stampDirty.isEmpty())
        stampDirty = QRect(0, 0, 1, 1);
}

// Blends maskTexture, premultiplied by uploadMask, over the scratch layer. Call it once after
// beginStamp: it multiplies the scale onto the matrix that beginStamp has reset.
void GLWidget::stampImage(const QRectF &rect)
{
    OpenGlFunc *f = glFuncs;
    const QSize layer = retouchFbo[0]->size();
    GLCALL(f, glEnable(GL_BLEND));
    GLCALL(f, glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    drawtex.bind();
    drawtex.setUniformValue("tex", 0);
    drawtex.setUniformValue("ssSize", layer != imageSize ? QVector2D(params.ssSize) : QVector2D(0.0f, 0.0f));
    drawtex.setUniformValueArray("ssKernel", RenderParams::smoothingKernel(), RenderParams::KernelSize, 1);
    maskTexture.bind(0);
    GLCALL(f, glScalef(float(layer.width()) / float(imageSize.width()),
                       float(layer.height()) / float(imageSize.height()), 1.0f));
    drawImageQuad(rect);
}

void GLWidget::healingBrush()
{
    if (!retouchFbo[0] || preset.healingBrushPreset.isEmpty())
        return;
    for (const RegionPreset &region : qAsConst(preset.healingBrushPreset)) {
        if (region.heal.isNull() || region.mask.isNull())
            continue;
        beginStamp();
        // The stroke's box in whole pixels; right and bottom exclusive, so the
        // healed pixels keep their size.
        const QRectF box = region.bound.boundingRect();
        // The width is rounded by itself, not the right edge. A box at 10.4 with width 20.2 covers
        // 10 to 30; rounding its right edge of 30.6 would stretch 20 pixels over 21.
        const int left = roundedHalfUp(box.left()), top = roundedHalfUp(box.top());
        const int right = left + roundedHalfUp(box.width()), bottom = top + roundedHalfUp(box.height());
        QImage pixels = region.heal.convertToFormat(QImage::Format_ARGB32);
        // The mask becomes the opacity of the healed pixels. QImage requires both to have the same
        // dimensions.
        pixels.setAlphaChannel(region.mask.convertToFormat(QImage::Format_Grayscale8));
        uploadMask(maskTexture, std::move(pixels), GL_RGBA, GL_CLAMP_TO_EDGE);
        const QRectF drawn(QPointF(left, top), QPointF(right, bottom));
        stampImage(drawn);
        endStamp(drawn);
    }
}

void GLWidget::patch()
{
    if (!retouchFbo[0] || preset.patchPreset.isEmpty())
        return;
    for (const RegionPreset &region : qAsConst(preset.patchPreset)) {
        if (region.heal.isNull())
            continue;
        beginStamp();
        const float x = float(region.healPos.x()), y = float(region.healPos.y());
        const float w = float(region.heal.width()), h = float(region.heal.height());
        // The patch carries its own alpha, so region.mask is not consulted. It is drawn at healPos
        // with one image pixel for each of its own.
        uploadMask(maskTexture, region.heal, GL_RGBA, GL_CLAMP_TO_EDGE);
        stampImage(QRectF(x, y, w, h));
        endStamp(QRectF(x, y, w, h));
    }
}

void GLWidget::spotRemovalPass()
{
    // An empty workingSize is refused here because its sides are divisors below.
    if (!retouchFbo[0] || preset.spotRemovalPreset.isEmpty() || workingSize.isEmpty())
        return;
    OpenGlFunc *f = glFuncs;
    const QSize layer = retouchFbo[0]->size();
    const bool reduced = layer != imageSize;
    const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const float wd = float(workingSize.width()), hd = float(workingSize.height());
    for (const RegionPreset &region : qAsConst(preset.spotRemovalPreset)) {
        if (region.mask.isNull())
            continue;
        beginStamp();
        const QRectF from = region.boundCopy.boundingRect();
        const QRectF to = region.bound.boundingRect();
        // The source becomes a share of the working size: x 250 and width 100 in 1000 give 0.25
        // and 0.1, valid for a layer of whatever size.
        const float sx = float(from.x()) / wd, sw = float(from.width()) / wd;
        const float sy = float(from.y()) / hd, sh = float(from.height()) / hd;
        // The shader drops the source's points off the image; its edge reads clamped.
        uploadMask(maskTexture, region.mask, GL_RED, GL_CLAMP_TO_BORDER);
        // Mask samples beyond the edge read zero, so the stamp fades out instead of repeating its
        // border pixels.
        GLCALL(f, glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, transparent));
        GLCALL(f, glEnable(GL_BLEND));
        f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        stamp.bind();
        stamp.setUniformValue("tex", 0);
        stamp.setUniformValue("mask", 1);
        stamp.setUniformValue("ssSize", reduced ? QVector2D(params.ssSize) : QVector2D(0.0f, 0.0f));
        stamp.setUniformValueArray("ssKernel", RenderParams::smoothingKernel(), RenderParams::KernelSize, 1);
        maskTexture.bind(1);
        // The mask upload and bind changed the texture state, so unit 0 is selected and given the
        // layer again before drawing.
        GLCALL(f, glActiveTexture(GL_TEXTURE0));
        GLCALL(f, glBindTexture(GL_TEXTURE_2D, retouchFbo[0]->texture()));
        GLCALL(f, glScalef(float(layer.width()) / float(imageSize.width()),
                           float(layer.height()) / float(imageSize.height()), 1.0f));
        const float x0 = float(to.left()), y0 = float(to.top());
        const float x1 = float(to.left() + to.width()), y1 = float(to.top() + to.height());
        // Layer rows run bottom-up (1 - v); the mask is uploaded top row first.
        f->glBegin(GL_QUADS);
        // For sy 0.2 and sh 0.1 the source runs from v 0.7 at its lower edge to 0.8 at its upper
        // one.
        f->glMultiTexCoord2f(GL_TEXTURE0, sx, 1.0f - sy - sh);
        f->glMultiTexCoord2f(GL_TEXTURE1, 0.0f, 1.0f);
        f->glVertex2f(x0, y1);
        f->glMultiTexCoord2f(GL_TEXTURE0, sx + sw, 1.0f - sy - sh);
        f->glMultiTexCoord2f(GL_TEXTURE1, 1.0f, 1.0f);
        f->glVertex2f(x1, y1);
        f->glMultiTexCoord2f(GL_TEXTURE0, sx + sw, 1.0f - sy);
        f->glMultiTexCoord2f(GL_TEXTURE1, 1.0f, 0.0f);
        f->glVertex2f(x1, y0);
        f->glMultiTexCoord2f(GL_TEXTURE0, sx, 1.0f - sy);
        f->glMultiTexCoord2f(GL_TEXTURE1, 0.0f, 0.0f);
        f->glVertex2f(x0, y0);
        f->glEnd();
        // OpenGL allows no error query between glBegin and glEnd, so errors are collected only
        // here.
        GlCheck::drainErrors(f, " spot quad");
        endStamp(to);
    }
    // Restores the premultiplied blending that the spot stamps replaced with GL_SRC_ALPHA.
    GLCALL(f, glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
}
