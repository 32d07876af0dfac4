#pragma once
// GLSL sources of the view's programs: reading a source with its include
// directives expanded, and building a program from a vertex and fragment pair.
#include <QString>

class QOpenGLShaderProgram;

namespace ShaderSource {
// Folder of the shipped shader sources.
extern const QString ResourceFolder; // ":/resources/shaders/"
// Includes nest at most this deep; deeper (or cyclic) includes fail the source.
constexpr int MaxIncludeDepth = 8;
// Caps on one source file and on an expanded source.
constexpr qint64 MaxFileBytes = 1 << 20;
constexpr int MaxExpandedChars = 4 << 20;

// The text of the source at path with every `#include "name"` replaced by the
// expanded text of folder + name; empty (after a log line) on any error.
QString expand(const QString &path, const QString &folder = ResourceFolder);

// Builds program from folder + name + ".vert" / ".frag", compiles and links
// them and binds it. Every step is attempted and logged on failure. defines
// ("#define X" lines) go into the fragment source after its version line.
bool buildProgram(QOpenGLShaderProgram &program, const QString &name, const QString &folder = ResourceFolder,
                  const QString &defines = QString());
}
