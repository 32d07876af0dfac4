// The restore program: restore <bitmap> [model file] [organisation] [application]
// Restores the bitmap and writes the result back over it. Exit code 0 on success; on any
// failure (or when stopped by SIGTERM or SIGINT) the bitmap is left as it was.
#include "restore/photorestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onStop(int) { stopRequested = true; }

// The model named on the command line, else the shipped one of a build or of the installed editor.
QString modelPath(const QStringList &arguments)
{
    if (arguments.size() > 2 && !arguments.at(2).isEmpty())
        return arguments.at(2);
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
         {folder + QStringLiteral("/data/models/restoreModel.dat"),
          folder + QStringLiteral("/" TESSALY_MODULES_TO_DATA "/models/restoreModel.dat")})
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    return QString();
}

int fail(const QString &message)
{
    std::fprintf(stderr, "restore: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::signal(SIGTERM, onStop);
    std::signal(SIGINT, onStop);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return fail(QStringLiteral("usage: restore <bitmap> [model file] [organisation] [application]"));
    const QString path = arguments.at(1);
    const QString model = modelPath(arguments);
    PhotoRestore::Model parameters;
    std::string error;
    if (model.isEmpty() || !PhotoRestore::loadModel(QFile::encodeName(model).toStdString(), parameters, error))
        return fail(model.isEmpty() ? QStringLiteral("no model file") : QString::fromStdString(error));

    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > PhotoRestore::MaxPixels)
        return fail(QStringLiteral("%1 is too large").arg(path));
    const QImage image = reader.read();
    if (image.isNull())
        return fail(QStringLiteral("cannot read %1: %2").arg(path, reader.errorString()));
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
    QImage result(source.size(), QImage::Format_RGBA8888);
    if (source.isNull() || result.isNull())
        return fail(QStringLiteral("not enough memory for %1").arg(path));

    PhotoRestore::Run run;
    run.cancel = &stopRequested;
    if (!PhotoRestore::restore(source.constBits(), result.bits(), source.width(), source.height(), parameters, run,
                               error))
        return fail(QString::fromStdString(error));

    // Written beside the bitmap and renamed over it: a failed write leaves it whole.
    QSaveFile file(path);
    const QImage written = result.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (stopRequested || !file.open(QIODevice::WriteOnly) || !written.save(&file, "BMP") || stopRequested ||
        !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(path));
    return 0;
}
