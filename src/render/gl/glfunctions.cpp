/*
 * Publishes the OpenGL 2.0 table once it has initialised, turns pending GL errors into log lines,
 * and keeps one process-wide count of GL objects.
 */
#include "render/gl/glfunctions.h"

#include "core/logging.h"

#include <atomic>

bool OpenGlFunc::initializeOpenGLFunctions()
{
    const bool ok = QOpenGLFunctions_2_0::initializeOpenGLFunctions();
    if (ok)
        glFuncs = this;
    return ok;
}

bool OpenGlchecker::initializeOpenGLFunctions()
{
    return QOpenGLFunctions_1_1::initializeOpenGLFunctions();
}

namespace GlCheck {

void logMissingFunctions()
{
    TLOG_ERROR << "OpenGlFunc is null";
}

void drainErrors(QOpenGLFunctions_2_0 *f, const char *callText)
{
    // A lost context keeps returning the same code; bound the loop.
    for (int i = 0; i < 32; ++i) {
        // Each glGetError call hands over one recorded code and clears it, hence the repeat.
        const GLenum code = f->glGetError();
        if (code == GL_NO_ERROR)
            return;
        TLOG_ERROR << "OpenGL error: " << code << callText;
    }
}

} // namespace GlCheck

namespace GlObjectCount {

namespace {
// Atomic, so add and total need no lock.
std::atomic<quint64> created{0};
}

void add()
{
    ++created;
}

quint64 total()
{
    return created;
}

} // namespace GlObjectCount
