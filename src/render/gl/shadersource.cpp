/*
 * Loads GLSL text and turns it into a linked, bound program. expand reads the top source and hands
 * it to expandText, which replaces include directives recursively and in place until none is
 * found, within limits on depth and size. Failures travel up as false and leave expand as an empty
 * string. buildProgram expands the vertex and fragment pair, puts the defines into the fragment
 * text only, and needs a current OpenGL context.
 */
#include "render/gl/shadersource.h"

#include "core/logging.h"

#include <QFile>
#include <QOpenGLShaderProgram>

namespace ShaderSource {

const QString ResourceFolder = QStringLiteral(":/resources/shaders/");

namespace {

const QString IncludeToken = QStringLiteral("#include \"");

bool readText(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    if (file.size() > MaxFileBytes) {
        TLOG_ERROR << "shader too large: " << path;
        return false;
    }
    // The read is capped too, so a file that reports too small a size still cannot bring in more
    // than the limit.
    const QByteArray bytes = file.read(MaxFileBytes);
    if (file.error() != QFileDevice::NoError)
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

bool isPlainName(const QString &name)
{
    // The name is simply appended to the folder, so separators and ".." are refused to keep
    // includes inside it.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String(".."));
}

bool expandText(QString &text, const QString &path, const QString &folder, int depth)
{
    for (;;) {
        // A plain text search from the start, as each replacement shifts the positions. A
        // directive inside a GLSL comment is expanded too.
        const int start = text.indexOf(IncludeToken);
        if (start < 0)
            return true;
        const int nameStart = start + IncludeToken.size();
        const int end = text.indexOf(QLatin1Char('"'), nameStart);
        if (end < 0) {
            TLOG_ERROR << "include shader syntax error: " << path;
            return false;
        }
        const QString name = text.mid(nameStart, end - nameStart);
        // The top source has depth 0, so files at depth 8 still load but may not include anything.
        // Without the limit, a file that includes itself would recurse endlessly.
        if (depth >= MaxIncludeDepth) {
            TLOG_ERROR << "shader includes nested too deeply: " << name << path;
            return false;
        }
        QString included;
        if (!isPlainName(name) || !readText(folder + name, included)) {
            TLOG_ERROR << "can't open subshader: " << name << path;
            return false;
        }
        if (!expandText(included, folder + name, folder, depth + 1))
            return false;
        // Every occurrence of the same directive gets the file's text.
        text.replace(text.mid(start, end + 1 - start), included);
        // Checked after each replacement, because one pass can insert the same text in many
        // places.
        if (text.size() > MaxExpandedChars) {
            TLOG_ERROR << "expanded shader too large: " << path;
            return false;
        }
    }
}

} // namespace

QString expand(const QString &path, const QString &folder)
{
    QString text;
    if (!readText(path, text)) {
        TLOG_ERROR << "can't open shader: " << path;
        return QString();
    }
    if (!expandText(text, path, folder, 0))
        return QString();
    return text;
}

bool buildProgram(QOpenGLShaderProgram &program, const QString &name, const QString &folder, const QString &defines)
{
    const QString path = folder + name;
    const QString vertex = expand(path + QStringLiteral(".vert"), folder);
    QString fragment = expand(path + QStringLiteral(".frag"), folder);
    // A source that is really empty counts as a failure as well.
    if (vertex.isEmpty() || fragment.isEmpty())
        return false;
    if (!defines.isEmpty()) {
        // After the version line, which must come first.
        const int line = fragment.startsWith(QLatin1String("#version")) ? fragment.indexOf(QLatin1Char('\n')) + 1 : 0;
        // defines should end with a newline, or its last line would run into the source line that
        // follows.
        fragment.insert(line, defines);
    }

    // Only ever goes from true to false, so a later step that succeeds cannot hide an earlier
    // failure.
    bool result = true;
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex)) {
        TLOG_ERROR << "can't compile shader: " + path + ", " + program.log();
        result = false;
    }
    if (!program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
        TLOG_ERROR << "can't compile shader: " + path + ", " + program.log();
        result = false;
    }
    if (!program.link()) {
        TLOG_ERROR << "can't link shader: " + path + ", " + program.log();
        result = false;
    }
    if (!program.bind()) {
        TLOG_ERROR << "can't bind shader: " + path + ", " + program.log();
        return false;
    }
    return result;
}

} // namespace ShaderSource
