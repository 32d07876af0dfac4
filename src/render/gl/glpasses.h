#pragma once
// Framebuffer passes shared by the OpenGL view: a separable blur with halving
// for large radii, a linear mix of two framebuffers and an unsharp mask.
// Programs and the function table are borrowed; framebuffers made by a pass
// belong to it. All calls need the view's context current.
#include "render/gl/glfunctions.h"

#include <QSize>
#include <QVector>

class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;

// One quad from (0, 0) to (w, h), texture drawn upright under a y-down projection.
void drawTexturedQuad(int w, int h, OpenGlFunc *f);

namespace GlPass {
// Binds the framebuffer (or the default one when null is given), sets the viewport,
// a y-down orthographic projection of that size and an identity model-view matrix.
void setupOutput(OpenGlFunc *f, QOpenGLFramebufferObject *target, int width, int height);
// New framebuffer with a colour texture of size, counted (GlObjectCount).
QOpenGLFramebufferObject *newFramebuffer(const QSize &size);
// Activates the unit and binds the framebuffer's colour texture with linear filters.
void sampleFramebuffer(OpenGlFunc *f, int unit, QOpenGLFramebufferObject *fbo);
}

class BlurPass
{
public:
    BlurPass() = default;
    ~BlurPass();
    BlurPass(const BlurPass &) = delete;
    BlurPass &operator=(const BlurPass &) = delete;

    void setPrograms(QOpenGLShaderProgram *blur, QOpenGLShaderProgram *downscale);
    // The program of runAsSaved (savedBlur).
    void setSavedProgram(QOpenGLShaderProgram *program) { savedProgram = program; }
    void setFunctions(OpenGlFunc *f) { functions = f; }

    // Size of the result of run: halved (rounding down) while the radius is above 8
    // and both sides are above 4 pixels.
    static QSize resultSize(const QSize &source, float radius);

    // Blurs source by radius framebuffer pixels. The result belongs to the pass and
    // is overwritten by its next run; source must not be an earlier result of this pass.
    // Framebuffers are kept for later runs that need the same sizes.
    QOpenGLFramebufferObject *run(QOpenGLFramebufferObject *source, float radius);

    // Blurs source by radius framebuffer pixels with the CPU blur's sizes, kernel and
    // whole levels, grown back to the source's size: the bytes the CPU renderer's blur
    // gives. The result is owned and kept as by run.
    QOpenGLFramebufferObject *runAsSaved(QOpenGLFramebufferObject *source, float radius);

private:
    struct Pooled {
        QOpenGLFramebufferObject *fbo;
        quint64 lastRun;
    };
    static constexpr quint64 KeepRuns = 8;

    void clear();
    // A framebuffer of size not yet used by this run.
    QOpenGLFramebufferObject *take(const QSize &size);
    // Releases framebuffers left unused for a while (an old view size).
    void dropStale();

    QOpenGLShaderProgram *blurProgram = nullptr;
    QOpenGLShaderProgram *downscaleProgram = nullptr;
    QOpenGLShaderProgram *savedProgram = nullptr;
    QVector<Pooled> pool;
    quint64 runCount = 0;
    OpenGlFunc *functions = nullptr;
};

class BlendPass
{
public:
    BlendPass() = default;
    ~BlendPass();
    BlendPass(const BlendPass &) = delete;
    BlendPass &operator=(const BlendPass &) = delete;

    void setProgram(QOpenGLShaderProgram *program) { blendProgram = program; }
    void setFunctions(OpenGlFunc *f) { functions = f; }

    // Framebuffer of size holding first x value + second x (1 - value). It is the
    // previous result's framebuffer when that has the size, so neither input may be it.
    QOpenGLFramebufferObject *run(QOpenGLFramebufferObject *first, QOpenGLFramebufferObject *second, float value,
                                  const QSize &size);

private:
    QOpenGLShaderProgram *blendProgram = nullptr;
    QOpenGLFramebufferObject *result = nullptr;
    OpenGlFunc *functions = nullptr;
};

class SharpenPass
{
public:
    void setProgram(QOpenGLShaderProgram *program) { sharpenProgram = program; }
    void setFunctions(OpenGlFunc *f) { functions = f; }

    // Draws source sharpened against its blurred copy into target; amount 0..1 and
    // threshold 0..1 (byte units / 255).
    void run(QOpenGLFramebufferObject *target, QOpenGLFramebufferObject *source,
             QOpenGLFramebufferObject *blurred, float amount, float threshold);

private:
    QOpenGLShaderProgram *sharpenProgram = nullptr;
    OpenGlFunc *functions = nullptr;
};
