#pragma once
// Function tables of the OpenGL view and of the GPU probe, and the checked-call
// helper every GL call of the view, its textures and its passes goes through.
#include <QOpenGLFunctions_1_1>
#include <QOpenGLFunctions_2_0>

// OpenGL 2.0 entry points. glFuncs stays null until initialisation succeeds, so
// objects handed that pointer see a failed initialisation as a null table.
class OpenGlFunc : public QOpenGLFunctions_2_0
{
public:
    ~OpenGlFunc() override = default;
    virtual bool initializeOpenGLFunctions() override;

    OpenGlFunc *glFuncs = nullptr;
};

// OpenGL 1.1 entry points, enough to read the renderer string.
class OpenGlchecker : public QOpenGLFunctions_1_1
{
public:
    ~OpenGlchecker() override = default;
    virtual bool initializeOpenGLFunctions() override;
};

namespace GlCheck {
// Logs "OpenGlFunc is null".
void logMissingFunctions();
// Fetches glGetError until it returns 0 and logs every code with the call text.
void drainErrors(QOpenGLFunctions_2_0 *f, const char *callText);
}

namespace GlObjectCount {
// Counts one texture or framebuffer made for the view; tests compare totals.
void add();
quint64 total();
}

// GLCALL(f, glBindTexture(target, id)): runs the call through table f and drains
// its errors, or logs a missing table and skips the call.
#define GLCALL(f, call)                                                                            \
    do {                                                                                           \
        if (!(f)) {                                                                                \
            GlCheck::logMissingFunctions();                                                        \
        } else {                                                                                   \
            (f)->call;                                                                             \
            GlCheck::drainErrors((f), " " #call);                                                  \
        }                                                                                          \
    } while (0)
