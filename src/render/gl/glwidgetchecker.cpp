/*
 * Decides once, when its GL context starts, whether the renderer is usable: the GL functions must
 * resolve, and neither the black list nor the software-renderer refusal may match the GL_RENDERER
 * name.
 */
#include "render/gl/glwidgetchecker.h"

#include "core/logging.h"
#include "render/gl/gpublacklist.h"

GLWidgetChecker::GLWidgetChecker(QWidget *parent)
    : QOpenGLWidget(parent)
{
}

GLWidgetChecker::~GLWidgetChecker() = default;

bool GLWidgetChecker::checkBlackList(const QString &renderer)
{
    return GpuBlackList::isBlackListed(renderer);
}

void GLWidgetChecker::initializeGL()
{
    supported = initializeOpenGLFunctions();
    if (!supported)
        return;
    // A GL error is only logged; it does not change supported.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        TLOG_ERROR << "OpenGL error: " << error;
    const char *text = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    // A null GL_RENDERER becomes an empty name, which still goes through both checks.
    const QString renderer = text ? QString::fromLatin1(text) : QString();
    error = glGetError();
    if (error != GL_NO_ERROR)
        TLOG_ERROR << "OpenGL error: " << error;
    if (checkBlackList(renderer))
        supported = false;
    if (GpuAcceptance::isRefusedSoftwareRenderer(renderer))
        supported = false;
}

void GLWidgetChecker::resizeGL(int, int)
{
}

void GLWidgetChecker::paintGL()
{
}
