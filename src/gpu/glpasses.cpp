/*
 * Draws images from framebuffer to framebuffer with fixed-function matrices and one shader program
 * per step. A pass chooses its output with setupOutput, binds a program and sets its uniforms,
 * binds the inputs to texture units and draws a quad that fills the output. Blurring first shrinks
 * the image and then filters it along x and along y; blending and sharpening each need a single
 * draw. Nothing is restored afterwards, so the output framebuffer, the program and the last
 * texture unit stay bound for the caller.
 */
#include "gpu/glpasses.h"

#include "logging.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QVector2D>

void drawTexturedQuad(int w, int h, OpenGlFunc *f)
{
    if (!f) {
        GlCheck::logMissingFunctions();
        return;
    }
    // No error checks between glBegin and glEnd: glGetError is invalid there.
    f->glBegin(GL_QUADS);
    // v = 0, the first texture row, goes to y = h, which the y-down projection puts on the first
    // framebuffer row. Images therefore keep their orientation however many passes follow each
    // other.
    f->glTexCoord2f(0.0f, 0.0f);
    f->glVertex2f(0.0f, float(h));
    f->glTexCoord2f(1.0f, 0.0f);
    f->glVertex2f(float(w), float(h));
    f->glTexCoord2f(1.0f, 1.0f);
    f->glVertex2f(float(w), 0.0f);
    f->glTexCoord2f(0.0f, 1.0f);
    f->glVertex2f(0.0f, 0.0f);
    f->glEnd();
    GlCheck::drainErrors(f, " drawTexturedQuad");
}

namespace GlPass {

void setupOutput(OpenGlFunc *f, QOpenGLFramebufferObject *target, int width, int height)
{
    if (target)
        target->bind();
    else
        QOpenGLFramebufferObject::bindDefault();
    // The viewport is not part of a framebuffer, so it has to be set again whenever the output
    // size changes.
    GLCALL(f, glViewport(0, 0, width, height));
    GLCALL(f, glMatrixMode(GL_PROJECTION));
    GLCALL(f, glLoadIdentity());
    // One unit is one pixel here, so a quad of width x height covers the viewport exactly.
    GLCALL(f, glOrtho(0, width, height, 0, 1, -1));
    GLCALL(f, glMatrixMode(GL_MODELVIEW));
    GLCALL(f, glLoadIdentity());
}

void sampleFramebuffer(OpenGlFunc *f, int unit, QOpenGLFramebufferObject *fbo)
{
    GLCALL(f, glActiveTexture(GL_TEXTURE0 + unit));
    GLCALL(f, glBindTexture(GL_TEXTURE_2D, fbo->texture()));
    // Filters are stored in the texture itself, so fbo keeps linear filtering after the pass.
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
}

} // namespace GlPass

namespace {
// Shared by resultSize and run so that the predicted and the real size agree. The limits are
// strict: a radius of exactly 8 or a side of 4 stops the halving.
bool canHalve(const QSize &size, float radius)
{
    return radius > 8.0f && size.width() > 4 && size.height() > 4;
}
}

BlurPass::~BlurPass()
{
    clear();
}

void BlurPass::clear()
{
    delete intermediate;
    intermediate = nullptr;
    qDeleteAll(halved);
    halved.clear();
}

void BlurPass::setPrograms(QOpenGLShaderProgram *blur, QOpenGLShaderProgram *downscale)
{
    blurProgram = blur;
    downscaleProgram = downscale;
}

QSize BlurPass::resultSize(const QSize &source, float radius)
{
    QSize size = source;
    // For 1000 x 600 and radius 20: 500 x 300 with 10, then 250 x 150 with 5, where it stops.
    while (canHalve(size, radius)) {
        size = QSize(size.width() / 2, size.height() / 2);
        radius *= 0.5f;
    }
    return size;
}

QOpenGLFramebufferObject *BlurPass::run(QOpenGLFramebufferObject *source, float radius)
{
    OpenGlFunc *f = functions;
    // Runs before the checks, so the previous result is gone even when this call returns null.
    clear();
    if (!source || !f || !blurProgram || !downscaleProgram) {
        TLOG_ERROR << "Blur pass is not set up";
        return nullptr;
    }

    GLCALL(f, glMatrixMode(GL_MODELVIEW));
    GLCALL(f, glLoadIdentity());
    downscaleProgram->bind();
    downscaleProgram->setUniformValue("tex", 0);
    QOpenGLFramebufferObject *from = source;
    // The radius shrinks with the image, so the blur still covers the same share of the picture.
    while (canHalve(from->size(), radius)) {
        const QSize half(from->width() / 2, from->height() / 2);
        auto *h = new QOpenGLFramebufferObject(half, GL_TEXTURE_2D);
        halved.append(h);
        radius *= 0.5f;
        GlPass::setupOutput(f, h, half.width(), half.height());
        GlPass::sampleFramebuffer(f, 0, from);
        drawTexturedQuad(half.width(), half.height(), f);
        from = h;
    }

    QOpenGLFramebufferObject *b = halved.isEmpty() ? source : halved.last();
    const QSize size = b->size();
    // A texture must not be read while it is drawn to, so the x pass goes from b to intermediate
    // and the y pass comes back.
    intermediate = new QOpenGLFramebufferObject(size, GL_TEXTURE_2D);
    GlPass::setupOutput(f, intermediate, size.width(), size.height());
    blurProgram->bind();
    // Pixels become texture coordinates: radius 5 at width 250 gives 0.02.
    blurProgram->setUniformValue("blurDir", QVector2D(radius / size.width(), 0.0f));
    blurProgram->setUniformValue("tex", 0);
    GlPass::sampleFramebuffer(f, 0, b);
    drawTexturedQuad(size.width(), size.height(), f);

    // Without any halving b is the caller's framebuffer, which must not be overwritten. The new
    // one goes into halved so that clear() frees it.
    if (b == source) {
        b = new QOpenGLFramebufferObject(size, GL_TEXTURE_2D);
        halved.append(b);
    }
    GlPass::setupOutput(f, b, size.width(), size.height());
    blurProgram->setUniformValue("blurDir", QVector2D(0.0f, radius / size.height()));
    GlPass::sampleFramebuffer(f, 0, intermediate);
    drawTexturedQuad(size.width(), size.height(), f);
    return b;
}

BlendPass::~BlendPass()
{
    delete result;
}

QOpenGLFramebufferObject *BlendPass::run(QOpenGLFramebufferObject *first, QOpenGLFramebufferObject *second,
                                         float value, const QSize &size)
{
    OpenGlFunc *f = functions;
    // Freed before the inputs are checked, so an earlier result is invalid even after a failed
    // call.
    delete result;
    result = nullptr;
    if (!first || !second || !f || !blendProgram) {
        TLOG_ERROR << "Blend pass is not set up";
        return nullptr;
    }
    result = new QOpenGLFramebufferObject(size, GL_TEXTURE_2D);
    GlPass::setupOutput(f, result, size.width(), size.height());
    blendProgram->bind();
    blendProgram->setUniformValue("tex1", 0);
    blendProgram->setUniformValue("tex2", 1);
    blendProgram->setUniformValue("blendValue", value);
    GlPass::sampleFramebuffer(f, 0, first);
    GlPass::sampleFramebuffer(f, 1, second);
    drawTexturedQuad(size.width(), size.height(), f);
    return result;
}

void SharpenPass::run(QOpenGLFramebufferObject *target, QOpenGLFramebufferObject *source,
                      QOpenGLFramebufferObject *blurred, float amount, float threshold)
{
    OpenGlFunc *f = functions;
    if (!target || !source || !blurred || !f || !sharpenProgram) {
        TLOG_ERROR << "Sharpen pass is not set up";
        return;
    }
    GlPass::setupOutput(f, target, target->width(), target->height());
    sharpenProgram->bind();
    sharpenProgram->setUniformValue("tex", 0);
    sharpenProgram->setUniformValue("sharpBluredTex", 1);
    sharpenProgram->setUniformValue("sharpAmount", amount);
    sharpenProgram->setUniformValue("sharpTreshold", threshold);
    // Bound by hand rather than through sampleFramebuffer, which leaves the source's own filters
    // unchanged. The target must be neither source nor blurred, as both are read while it is
    // drawn.
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    GLCALL(f, glBindTexture(GL_TEXTURE_2D, source->texture()));
    GlPass::sampleFramebuffer(f, 1, blurred);
    drawTexturedQuad(target->width(), target->height(), f);
}
