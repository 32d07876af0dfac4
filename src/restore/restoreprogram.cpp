// The restore program: restore <bitmap> [model file] [organisation] [application]
// Restores the bitmap (a BMP file) and writes the result back over it. Exit code 0 on success;
// on any failure the bitmap is left as it was, and SIGTERM or SIGINT end the program at once,
// also leaving it as it was.
#include "restore/photorestore.h"
#include "restore/restorebudget.h"
#include "restore/restoreinput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The result being written beside the bitmap; a stop removes it, so nothing is left behind.
char spoolPath[4096];
std::atomic<bool> spooling{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// A stop request ends the program at once, whatever it is doing: the bitmap is replaced only
// by the rename of a complete result.
extern "C" void onStop(int signal)
{
    if (spooling.load())
        ::unlink(spoolPath);
    ::_exit(128 + signal);
}

// Writes image as a BMP to a new file beside path and renames it over path.
bool writeOver(const QString &path, const QImage &image)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    const QByteArray name = QFile::encodeName(file.fileName());
    if (size_t(name.size()) >= sizeof spoolPath)
        return false;
    std::memcpy(spoolPath, name.constData(), size_t(name.size()) + 1);
    spooling = true;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        ::fchmod(file.handle(), info.st_mode & 07777);
    const bool written = image.save(&file, "BMP") && file.flush() && ::fsync(file.handle()) == 0;
    if (written && ::rename(name.constData(), QFile::encodeName(path).constData()) == 0) {
        file.setAutoRemove(false);
        spooling = false;
        return true;
    }
    spooling = false;
    return false;
}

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

    QString why;
    const QImage image = PhotoRestore::readInputBitmap(path, why);
    if (image.isNull())
        return fail(why);
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
    QImage result(source.size(), QImage::Format_RGBA8888);
    if (source.isNull() || result.isNull())
        return fail(QStringLiteral("not enough memory for %1").arg(path));

    PhotoRestore::Run run;
    PhotoRestore::RunGuard guard(source.width(), source.height(), nullptr);
    guard.attach(run);
    if (!PhotoRestore::restore(source.constBits(), result.bits(), source.width(), source.height(), parameters, run,
                               error))
        return fail(QString::fromStdString(guard.reason(error)));

    // Written beside the bitmap and renamed over it: a failed write leaves it whole.
    const QImage written = result.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!writeOver(path, written))
        return fail(QStringLiteral("cannot write %1").arg(path));
    return 0;
}
