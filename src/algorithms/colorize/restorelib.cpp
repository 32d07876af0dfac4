/*
 * Runs the restoration of a photograph, either in the loaded module or in a separate program that
 * works on a temporary bitmap, and can write an image as a raw dump. The module route loads the
 * library, sets it up with the model and the two size settings, shrinks and converts the image,
 * then makes one blocking call. A stop request travels beside that call through an atomic flag and
 * the module's own stop function. The thread class wraps the module route and turns its result
 * into RGB888.
 */
#include "algorithms/colorize/restorelib.h"

#include "algorithms/colorize/moduleexports.h"
#include "algorithms/colorize/modules.h"
#include "core/logging.h"
#include "platform/apppaths.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QLibrary>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <limits>

std::atomic<int> restoreScratchesSize{512};
std::atomic<int> restoreMaxImageSize{1024};
// Ten minutes, in milliseconds.
std::atomic<int> RestoreLib::programTimeLimitMs{10 * 60 * 1000};

namespace {

// The stop request of the restoration running on this thread: the module's progress reports
// come on the calling thread, so a request made before the module took up the image reaches it
// there.
thread_local RestoreStop *currentStop = nullptr;

void restoreProgress(int percent)
{
    reportModuleProgress(percent);
    if (currentStop && currentStop->requested())
        currentStop->request();
}

} // namespace

// The flag is set before the pointer is read, while restore stores the pointer before it reads the
// flag. Whatever the timing, either this call finds the stop function or restore sees the flag and
// skips executeImage.
void RestoreStop::request()
{
    m_requested = true;
    if (const auto moduleStop = m_moduleStop.load())
        moduleStop();
}

QImage RestoreLib::restore(QImage image, RestoreStop *stop)
{
    if (image.isNull() || (stop && stop->requested()))
        return QImage();
    QLibrary library;
    if (!loadModule(library, QLatin1String(ModuleNames::RestoreLibrary)))
        return QImage();
    const auto initModule = reinterpret_cast<RestoreInitModuleFn>(library.resolve("initModule"));
    if (!initModule) {
        TLOG_ERROR << "Error initModule";
        return QImage();
    }
    const int scratches = restoreScratchesSize;
    int maxSize = restoreMaxImageSize;
    // The maximum may not lie below the scratch size: 1500 against 1024 makes both 1500, and the
    // shared setting is raised too, so later runs start from the new value.
    if (scratches > maxSize) {
        maxSize = scratches;
        restoreMaxImageSize = scratches;
    }
    const QString model = modelFilePath(QLatin1String(ModuleNames::RestoreModel));
    initModule(reinterpret_cast<const char16_t *>(model.utf16()), scratches, maxSize);

    const auto executeImage = reinterpret_cast<ExecuteImageFn>(library.resolve("executeImage"));
    if (!executeImage) {
        TLOG_ERROR << "Error executeImage";
        return QImage();
    }
    // Shrinks but never enlarges, keeping the proportions: with a maximum of 1024, 2048 x 1536
    // becomes 1024 x 768. The result has this smaller size.
    if (image.width() > maxSize || image.height() > maxSize)
        image = image.scaled(maxSize, maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // RGBA8888 rows are width x 4 bytes: no padding, as the module expects.
    const QImage working = image.convertToFormat(QImage::Format_RGBA8888);
    // A deep copy gives the module a destination of the same size and layout that shares no pixels
    // with the source.
    QImage result = working.copy();
    if (working.isNull() || result.isNull()) {
        TLOG_ERROR << "restore: no memory for" << image.size();
        return QImage();
    }
    // Null when the module does not export stopImage; a request then sets the flag alone, and the
    // finished result is dropped below.
    if (stop)
        stop->m_moduleStop = reinterpret_cast<StopImageFn>(library.resolve("stopImage"));
    currentStop = stop;
    const bool done = !(stop && stop->requested()) &&
                      executeImage(working.constBits(), working.width(), working.height(), 1, result.bits(),
                                   restoreProgress);
    // The caller owns the stop object, so the thread must not keep a pointer to it after the call.
    currentStop = nullptr;
    // Tested before done, because a stopped executeImage returns 0 and would otherwise be logged
    // as a failure.
    if (stop && stop->requested()) {
        TLOG_INFO << "restore: stopped";
        return QImage();
    }
    if (!done) {
        logModuleFailure(library, false);
        return QImage();
    }
    return result;
}

// The program gets the bitmap's path as its first argument, and the same file is read back as the
// result once it has ended with code 0. The temporary folder goes away with the local object on
// every return.
QImage RestoreLib::restoreBin(QImage image)
{
    QTemporaryDir folder;
    const QString bitmap = folder.filePath(QStringLiteral("tmp_restore.bmp"));
    if (!folder.isValid() || !image.save(bitmap, "BMP")) {
        TLOG_ERROR << "restore save failed";
        return QImage();
    }
    const QStringList arguments{bitmap, modelFilePath(QLatin1String(ModuleNames::RestoreModel)),
                                QLatin1String(AppPaths::OrganizationName), QLatin1String(AppPaths::ApplicationName)};
    const QString program = trustedModulePath(moduleFilePath(QLatin1String(ModuleNames::RestoreProgram)));
    if (program.isEmpty()) {
        TLOG_ERROR << "restore start failed";
        return QImage();
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder.path());
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(30000)) {
        TLOG_ERROR << "restore start failed";
        qDebug().noquote() << LogTag::Error << "restore" << QString::fromLocal8Bit(process.readAll());
        return QImage();
    }
    if (!process.waitForFinished(programTimeLimitMs)) {
        TLOG_ERROR << "restore did not finish in" << programTimeLimitMs << "ms: stopped";
        process.kill();
        // Gives the killed process up to five seconds to end before the QProcess object is
        // destroyed.
        process.waitForFinished(5000);
        return QImage();
    }
    TLOG_INFO << "restore exitCode" << process.exitCode();
    // A crash or a failure code means the bitmap holds no result, whatever it contains.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qDebug().noquote() << LogTag::Error << "restore failed:" << QString::fromLocal8Bit(process.readAll());
        return QImage();
    }
    const QImage restored(bitmap);
    if (restored.isNull()) {
        TLOG_ERROR << "img is null";
        return QImage();
    }
    return restored.convertToFormat(QImage::Format_RGB888);
}

// The byte count includes row padding: an RGB888 image of 5 x 2 that QImage allocated has rows of
// 16 bytes, not 15, so the header says 5, 2, 32. A null image gives a header of three zeros and no
// pixels.
bool RestoreLib::saveImage(const QString &path, const QImage &image)
{
    const qsizetype bytes = image.sizeInBytes();
    if (bytes > std::numeric_limits<qint32>::max()) {
        TLOG_ERROR << "cant write file: image of" << bytes << "bytes is too large for the dump";
        TLOG_ERROR << path;
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TLOG_ERROR << "cant write file";
        TLOG_ERROR << path;
        return false;
    }
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(image.width()) << qint32(image.height()) << qint32(bytes);
    if (bytes > 0)
        out.writeRawData(reinterpret_cast<const char *>(image.constBits()), int(bytes));
    // QSaveFile puts the new file in place at commit, so a failure before that leaves an existing
    // file at path untouched.
    if (out.status() != QDataStream::Ok || !file.commit()) {
        TLOG_ERROR << "cant write file" << file.errorString();
        TLOG_ERROR << path;
        return false;
    }
    return true;
}

// run uses members of this object, so the thread has to be over before they are destroyed.
RestoreLibThread::~RestoreLibThread()
{
    stop();
    wait();
}

// The stop flag is never cleared, so an object that was stopped once yields a null image on any
// later start as well.
void RestoreLibThread::run()
{
    const QImage restored = RestoreLib::restore(sourceImage.copy(), &m_stop);
    resultImage = restored.isNull() ? QImage() : restored.convertToFormat(QImage::Format_RGB888);
}
