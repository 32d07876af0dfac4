/*
 * Decides whether the OpenGL view may run on a given renderer string. isAcceptedRenderer joins two
 * independent rules: isBlackListed opens the data file and lets matches scan its records, while
 * isRefusedSoftwareRenderer looks for llvmpipe and the environment switch. A list that is missing,
 * too large or unreadable rejects nothing, which leaves the decision to the second rule.
 */
#include "render/gl/gpublacklist.h"

#include "core/logging.h"
#include "platform/apppaths.h"

#include <QFile>
#include <QTextStream>

namespace GpuBlackList {

bool matches(QIODevice &device, const QString &renderer, QStringList *fields)
{
    QTextStream stream(&device);
    stream.readLine(); // header
    for (int lineNo = 0; lineNo < MaxLines && !stream.atEnd(); ++lineNo) {
        const QString line = stream.readLine();
        if (stream.status() != QTextStream::Ok)
            return false;
        const QStringList parts = line.split(QLatin1Char(';'));
        // split returns at least one part even for an empty line, so first() is valid here.
        const QString pattern = parts.first().trimmed();
        if (pattern.isEmpty())
            continue;
        if (renderer.contains(pattern, Qt::CaseSensitive)) {
            if (fields)
                *fields = parts;
            return true;
        }
    }
    return false;
}

bool isBlackListed(const QString &renderer)
{
    const QString path = AppPaths::findDataFile(QString::fromLatin1(FileName));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        TLOG_ERROR << "Can't open gpu black list";
        return false;
    }
    if (file.size() > MaxFileBytes) {
        TLOG_ERROR << "gpu black list too large, ignored:" << path;
        return false;
    }
    QStringList fields;
    if (!matches(file, renderer, &fields))
        return false;
    TLOG_ERROR << "Renderer not support:" << fields;
    return true;
}

} // namespace GpuBlackList

namespace GpuAcceptance {

bool isRefusedSoftwareRenderer(const QString &renderer)
{
    if (!renderer.contains(QLatin1String("llvmpipe"), Qt::CaseSensitive))
        return false;
    if (qEnvironmentVariableIntValue(ForceSwitch) == 1) {
        TLOG_INFO << ForceSwitch << "is set: the software renderer is accepted:" << renderer;
        return false;
    }
    return true;
}

bool isAcceptedRenderer(const QString &renderer)
{
    // Evaluated before the other rule rather than inside the condition, so a black-list hit is
    // logged even when the software renderer is refused anyway.
    const bool blackListed = GpuBlackList::isBlackListed(renderer);
    return !isRefusedSoftwareRenderer(renderer) && !blackListed;
}

} // namespace GpuAcceptance
