#pragma once
// Framebuffer passes shared by the OpenGL view: a separable blur with halving
// for large radii, a linear mix of two framebuffers and an unsharp mask.
// Programs and the function table are borrowed; framebuffers made by a pass
// belong to it. All calls need the view's context current.
#include "gpu/glfunctions.h"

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
    void setFunctions(OpenGlFunc *f) { functions = f; }

    // Size of the result of run: halved (rounding down) while the radius is above 8
    // and both sides are above 4 pixels.
    static QSize resultSize(const QSize &source, float radius);

    // Blurs source by radius framebuffer pixels. The result belongs to the pass and
    // lives until its next run; source must not be an earlier result of this pass.
    QOpenGLFramebufferObject *run(QOpenGLFramebufferObject *source, float radius);

private:
    void clear();

    QOpenGLShaderProgram *blurProgram = nullptr;
    QOpenGLShaderProgram *downscaleProgram = nullptr;
    QVector<QOpenGLFramebufferObject *> halved;
    QOpenGLFramebufferObject *intermediate = nullptr;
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

    // New framebuffer of size holding first x value + second x (1 - value). It
    // replaces the previous result, so neither input may be that result.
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
