/*
 * Draws the view's shared framebuffer passes: blur, mix and sharpen. Each pass aims the output
 * with setupOutput, binds its program and uniforms, puts its inputs on texture units with
 * sampleFramebuffer and draws one full-size quad. The blur works in a pool of framebuffers stamped
 * with a run number, so one run never gets the same framebuffer twice while later runs can reuse
 * it. A pass that lacks an input, a program or the function table logs an error and draws nothing.
 */
#include "render/gl/glpasses.h"

#include "algorithms/blur.h"
#include "core/logging.h"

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
    // Texture row 0 goes to y = h, which the y-down projection of setupOutput maps to framebuffer
    // row 0. A copy from one framebuffer to another therefore keeps its row order.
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
    GLCALL(f, glViewport(0, 0, width, height));
    GLCALL(f, glMatrixMode(GL_PROJECTION));
    GLCALL(f, glLoadIdentity());
    // Bottom is height and top is 0, so y grows downwards; the range from 1 to -1 keeps the quad's
    // z = 0 inside.
    GLCALL(f, glOrtho(0, width, height, 0, 1, -1));
    GLCALL(f, glMatrixMode(GL_MODELVIEW));
    // Callers add their own scale and translation after setupOutput, since this resets them. The
    // model-view matrix stays selected for that.
    GLCALL(f, glLoadIdentity());
}

QOpenGLFramebufferObject *newFramebuffer(const QSize &size)
{
    GlObjectCount::add();
    return new QOpenGLFramebufferObject(size, GL_TEXTURE_2D);
}

void sampleFramebuffer(OpenGlFunc *f, int unit, QOpenGLFramebufferObject *fbo)
{
    // The unit stays active afterwards, so a following glTexParameteri call changes this
    // framebuffer's texture. The filters are kept by the texture itself and outlast the binding.
    GLCALL(f, glActiveTexture(GL_TEXTURE0 + unit));
    GLCALL(f, glBindTexture(GL_TEXTURE_2D, fbo->texture()));
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
}

} // namespace GlPass

namespace {
// Entries of the saved blur's kernel arrays: radius 8 reaches 9 pixels either side.
constexpr size_t MaxSavedTaps = 19;

// The radius falls by half with each halving: 20 becomes 10, then 5, and stops. A side of 5 may
// still be halved, to 2, but a side of 4 may not.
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
    // Results returned by earlier runs are in this pool, so their pointers dangle after a clear,
    // including the one made by a run that is not set up.
    for (const Pooled &p : qAsConst(pool))
        delete p.fbo;
    pool.clear();
}

QOpenGLFramebufferObject *BlurPass::take(const QSize &size)
{
    for (Pooled &p : pool) {
        // A stamp equal to runCount means this run already holds the framebuffer. That is why both
        // run methods raise runCount before their first take.
        if (p.lastRun != runCount && p.fbo->size() == size) {
            p.lastRun = runCount;
            return p.fbo;
        }
    }
    pool.append({GlPass::newFramebuffer(size), runCount});
    return pool.last().fbo;
}

void BlurPass::setPrograms(QOpenGLShaderProgram *blur, QOpenGLShaderProgram *downscale)
{
    blurProgram = blur;
    downscaleProgram = downscale;
}

QSize BlurPass::resultSize(const QSize &source, float radius)
{
    QSize size = source;
    // Has to take the same steps as the loop in run. For 1000 x 600 and radius 20 it gives 500 x
    // 300 with radius 10, then 250 x 150 with radius 5.
    while (canHalve(size, radius)) {
        size = QSize(size.width() / 2, size.height() / 2);
        radius *= 0.5f;
    }
    return size;
}

// Halves the source until the radius is small enough, then blurs across into an intermediate
// framebuffer and down into the result. The result keeps the halved size; nothing here grows it
// back.
QOpenGLFramebufferObject *BlurPass::run(QOpenGLFramebufferObject *source, float radius)
{
    OpenGlFunc *f = functions;
    if (!source || !f || !blurProgram || !downscaleProgram) {
        clear();
        TLOG_ERROR << "Blur pass is not set up";
        return nullptr;
    }
    ++runCount;

    GLCALL(f, glMatrixMode(GL_MODELVIEW));
    GLCALL(f, glLoadIdentity());
    downscaleProgram->bind();
    downscaleProgram->setUniformValue("tex", 0);
    QOpenGLFramebufferObject *from = source;
    while (canHalve(from->size(), radius)) {
        const QSize half(from->width() / 2, from->height() / 2);
        QOpenGLFramebufferObject *h = take(half);
        // One pixel of the half-size picture covers two of the larger one, so the radius in pixels
        // halves too.
        radius *= 0.5f;
        GlPass::setupOutput(f, h, half.width(), half.height());
        GlPass::sampleFramebuffer(f, 0, from);
        drawTexturedQuad(half.width(), half.height(), f);
        from = h;
    }

    const QSize size = from->size();
    QOpenGLFramebufferObject *intermediate = take(size);
    GlPass::setupOutput(f, intermediate, size.width(), size.height());
    blurProgram->bind();
    // The shader gets the radius in texture coordinates: 5 pixels at width 250 give 0.02.
    blurProgram->setUniformValue("blurDir", QVector2D(radius / size.width(), 0.0f));
    blurProgram->setUniformValue("tex", 0);
    GlPass::sampleFramebuffer(f, 0, from);
    drawTexturedQuad(size.width(), size.height(), f);

    // Without a halving, from is the caller's source and must not be overwritten, so another
    // framebuffer is taken. Otherwise the last halved one is free again, as its content has been
    // read into intermediate.
    QOpenGLFramebufferObject *b = from == source ? take(size) : from;
    GlPass::setupOutput(f, b, size.width(), size.height());
    blurProgram->setUniformValue("blurDir", QVector2D(0.0f, radius / size.height()));
    GlPass::sampleFramebuffer(f, 0, intermediate);
    drawTexturedQuad(size.width(), size.height(), f);

    dropStale();
    return b;
}

void BlurPass::dropStale()
{
    // Backwards, so a removal does not shift entries still to be looked at.
    for (int i = pool.size() - 1; i >= 0; --i) {
        // A framebuffer last used in run 10 is kept through run 18 and deleted in run 19. The
        // current result has a difference of 0 and stays.
        if (runCount - pool.at(i).lastRun > KeepRuns) {
            delete pool.at(i).fbo;
            pool.remove(i);
        }
    }
}

QOpenGLFramebufferObject *BlurPass::runAsSaved(QOpenGLFramebufferObject *source, float radius)
{
    OpenGlFunc *f = functions;
    QOpenGLShaderProgram *p = savedProgram;
    if (!source || !f || !p) {
        clear();
        TLOG_ERROR << "Blur pass is not set up";
        return nullptr;
    }
    ++runCount;

    // The plan fixes the halving sizes and the kernel, so this method makes no size decisions of
    // its own.
    const BlurPlan plan = blurPlan(source->size(), radius);
    BlurKernel kernel = plan.kernel;
    if (kernel.offsets.size() > MaxSavedTaps) {
        TLOG_ERROR << "Blur kernel too wide";
        return nullptr;
    }
    if (plan.identity())
        kernel.weights = {1.0f}; // the CPU blur hands the picture back as it is
    // Zero-filled because the whole arrays are uploaded below; taps tells the shader how many
    // entries count.
    float offsets[MaxSavedTaps] = {}, weights[MaxSavedTaps] = {};
    for (size_t i = 0; i < kernel.offsets.size(); ++i) {
        offsets[i] = float(kernel.offsets[i]);
        weights[i] = kernel.weights[i];
    }

    p->bind();
    p->setUniformValue("tex", 0);
    p->setUniformValueArray("offsets", offsets, MaxSavedTaps, 1);
    p->setUniformValueArray("weights", weights, MaxSavedTaps, 1);
    p->setUniformValue("taps", int(kernel.offsets.size()));
    // One step from one framebuffer into another of size.
    auto draw = [&](int step, QOpenGLFramebufferObject *from, QOpenGLFramebufferObject *to, QVector2D direction) {
        GlPass::setupOutput(f, to, to->width(), to->height());
        // Step 0 halves, step 1 blurs along direction, and step 2 grows the result back to the
        // source's size.
        p->setUniformValue("step", step);
        p->setUniformValue("sourceSize", QVector2D(float(from->width()), float(from->height())));
        p->setUniformValue("targetSize", QVector2D(float(to->width()), float(to->height())));
        p->setUniformValue("direction", direction);
        GlPass::sampleFramebuffer(f, 0, from);
        // Replaces the linear filters just set by sampleFramebuffer, so each fetch returns one
        // stored texel unmixed. The linear ones are put back after the quad for later readers of
        // the same texture.
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
        drawTexturedQuad(to->width(), to->height(), f);
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    };
    QOpenGLFramebufferObject *from = source;
    for (const QSize &size : plan.halvings) {
        QOpenGLFramebufferObject *h = take(size);
        draw(0, from, h, {});
        from = h;
    }
    QOpenGLFramebufferObject *across = take(from->size());
    draw(1, from, across, {1.0f, 0.0f});
    // As in run, the caller's source is never drawn into; a halved framebuffer is reused.
    QOpenGLFramebufferObject *down = from == source ? take(from->size()) : from;
    draw(1, across, down, {0.0f, 1.0f});
    QOpenGLFramebufferObject *result = down;
    // The sizes differ only after a halving, so an unhalved blur skips this third step.
    if (down->size() != source->size()) {
        result = take(source->size());
        draw(2, down, result, {});
    }
    dropStale();
    return result;
}

BlendPass::~BlendPass()
{
    delete result;
}

QOpenGLFramebufferObject *BlendPass::run(QOpenGLFramebufferObject *first, QOpenGLFramebufferObject *second,
                                         float value, const QSize &size)
{
    OpenGlFunc *f = functions;
    if (!first || !second || !f || !blendProgram) {
        delete result;
        result = nullptr;
        TLOG_ERROR << "Blend pass is not set up";
        return nullptr;
    }
    // A change of size deletes the framebuffer handed out by the previous run, so callers must
    // fetch the pointer anew after each run.
    if (!result || result->size() != size) {
        delete result;
        result = GlPass::newFramebuffer(size);
    }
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
    GLCALL(f, glActiveTexture(GL_TEXTURE0));
    // Bound directly, so source keeps the filters it already has; only blurred is set to linear.
    // Target must be another framebuffer than both inputs, because it is drawn while they are
    // read.
    GLCALL(f, glBindTexture(GL_TEXTURE_2D, source->texture()));
    GlPass::sampleFramebuffer(f, 1, blurred);
    drawTexturedQuad(target->width(), target->height(), f);
}
