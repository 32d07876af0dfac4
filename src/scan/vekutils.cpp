/*
 * Parses numbers, filters texts from devices, routes message boxes and dialogs through replaceable
 * handlers, and stores scanned pages on disk. Saving takes two steps: GetTempFolder returns a
 * checked folder with a trailing slash, and SaveNewBitmap creates the next free file name in it.
 * Both report trouble through failed, which fills the caller's problem text and returns the empty
 * string that stands for failure. The handlers and the fallback folder are state of the whole
 * process.
 */
#include "vekutils.h"

#include "core/logging.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace VekUtils {

namespace {
MessageHandler g_messageHandler;
DialogHandler g_dialogHandler;
} // namespace

double InchToMM(double x) { return x * 25.4; }
double MMToInch(double x) { return x / 25.4; }

int DigitsToInt(const QString &text)
{
    // The leading zero lets text without digits parse as 0. Digits on both sides of other
    // characters are joined, so "12,5" gives 125.
    QString number = QStringLiteral("0");
    bool negative = false;
    bool seenDigit = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number.append(c);
            seenDigit = true;
        } else if (c == QLatin1Char('-') && !seenDigit) {
            negative = true;
        }
    }
    if (negative)
        number.prepend(QLatin1Char('-'));
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok ? value : 0;
}

int ShowMessageBox(const QString &text, const QString &caption)
{
    if (g_messageHandler)
        return g_messageHandler(text, caption);
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok);
    return box.exec();
}

int ExecDialog(QDialog &dialog)
{
    if (g_dialogHandler)
        return g_dialogHandler(dialog);
    return dialog.exec();
}

void setMessageHandler(MessageHandler handler) { g_messageHandler = std::move(handler); }
void setDialogHandler(DialogHandler handler) { g_dialogHandler = std::move(handler); }

namespace {
// A folder of this user that no one else can use.
bool isPrivateFolder(const QByteArray &native)
{
    struct stat st;
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test. The mask
    // demands that all group and other bits be clear: 0700 passes, while 0750 leaves 050 and
    // fails.
    return lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()
        && (st.st_mode & 077) == 0;
}

// Tells where and why when asked to; always empty.
QString failed(QString *problem, const QString &where, const QString &why)
{
    if (problem)
        *problem = where + QStringLiteral(": ") + why;
    return QString();
}

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The folder made for this process when there is no runtime folder.
QString &freshFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString GetTempFolder(QString *problem)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // An unset, relative or shared runtime folder leads to the fallback below. Once it is
    // accepted, trouble with the subfolder is returned as a failure and the fallback is not tried.
    if (runtime.startsWith('/') && isPrivateFolder(runtime)) {
        const QString folder = QFile::decodeName(runtime) + QStringLiteral("/ferrow-scan");
        const QByteArray native = QFile::encodeName(folder);
        // An existing entry is no error here, since earlier scans leave the folder behind; the
        // check below decides whether it may be used.
        if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
            // Saved first, because the logging call may change errno.
            const int error = errno;
            TLOG_ERROR << "Scan folder cannot be created:" << folder;
            return failed(problem, folder, systemText(error));
        }
        if (!isPrivateFolder(native)) {
            TLOG_ERROR << "Scan folder refused (not a private folder of this user):" << folder;
            return failed(problem, folder, systemText(EACCES));
        }
        return folder + QLatin1Char('/');
    }
    // No runtime folder: a name no one can have taken first, made by this process.
    QString &folder = freshFolder();
    // Tested on each call: a folder that was deleted or opened to others since the last scan is
    // replaced by a new one.
    if (folder.isEmpty() || !isPrivateFolder(QFile::encodeName(folder))) {
        QByteArray pattern =
            QFile::encodeName(QDir::tempPath() + QStringLiteral("/ferrow-scan-%1-XXXXXX").arg(getuid()));
        // mkdtemp creates the folder with mode 0700 and writes the chosen name over the X
        // characters, so pattern holds the real path afterwards.
        if (!mkdtemp(pattern.data())) {
            const int error = errno;
            TLOG_ERROR << "Scan folder cannot be created in" << QDir::tempPath();
            folder.clear();
            return failed(problem, QDir::tempPath(), systemText(error));
        }
        folder = QFile::decodeName(pattern);
    }
    return folder + QLatin1Char('/');
}

QString ShownText(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size() && shown.size() < MaxShownText; ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        const bool reorders = u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
                              || (u >= 0x2066 && u <= 0x2069);
        // The line and paragraph separators 0x2028 and 0x2029 are not in the control category and
        // need their own test. Dropped characters leave no gap: "a", newline, "b" becomes "ab".
        if (c.category() == QChar::Other_Control || reorders || u == 0x2028 || u == 0x2029)
            continue;
        if (c.isSurrogate()) {
            // Whole pairs only.
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                if (shown.size() + 2 > MaxShownText)
                    break;
                shown += c;
                shown += text.at(++i);
            }
            // Half a pair is not a character, so a surrogate without its partner is dropped.
            continue;
        }
        shown += c;
    }
    if (shown.size() < text.size() && shown.size() >= MaxShownText)
        shown += QChar(0x2026);
    return shown;
}

QString LoggedText(const QByteArray &text)
{
    QString logged;
    for (int i = 0; i < text.size() && logged.size() < MaxLoggedText; ++i) {
        const uchar c = uchar(text.at(i));
        // The backslash is escaped as well, so an escape in the log cannot be confused with the
        // device's own text: a newline becomes \x0a, a backslash \x5c.
        if (c >= 0x20 && c < 0x7f && c != '\\')
            logged += QLatin1Char(char(c));
        else
            logged += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    if (logged.size() >= MaxLoggedText && text.size() > MaxLoggedText)
        logged += QStringLiteral("... (%1 bytes)").arg(text.size());
    return logged;
}

QString GetModuleFileNameStr()
{
    // The loaded object's own name; the main program has none there (its argv[0] may be
    // relative or a bare name), so it is the application's path.
    Dl_info info{};
    link_map *map = nullptr;
    // Looks up the object that contains this function's own address, which gives the library's
    // path when the code is linked into a shared library.
    if (dladdr1(reinterpret_cast<void *>(&GetModuleFileNameStr), &info, reinterpret_cast<void **>(&map),
                RTLD_DL_LINKMAP)
        && map && map->l_name && map->l_name[0])
        return QFileInfo(QFile::decodeName(map->l_name)).absoluteFilePath();
    return QCoreApplication::applicationFilePath();
}

} // namespace VekUtils

namespace VekUtils {

QString SaveNewBitmap(const QString &folder, const QImage &image, QString *problem)
{
    constexpr int MaxNumber = 100000;
    // An empty folder is the failure value of GetTempFolder; without this test the bitmap would
    // land in the current directory.
    if (folder.isEmpty() || image.isNull())
        return failed(problem, folder, systemText(EINVAL));
    // Grey scans are written as 8-bit palette bitmaps.
    QImage out = image;
    if (out.format() == QImage::Format_Grayscale8)
        out = out.convertToFormat(QImage::Format_Indexed8);
    for (int n = 1; n <= MaxNumber; ++n) {
        const QString path = folder + QStringLiteral("ScanTemp%1.bmp").arg(n);
        const QByteArray native = QFile::encodeName(path);
        // O_EXCL makes the test for a free name and the creation one step, so two processes cannot
        // get the same file. With ScanTemp1.bmp and ScanTemp2.bmp present, the third round creates
        // ScanTemp3.bmp.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Only a taken name is worth another round; an error such as a missing folder would
            // come back for every number.
            if (errno == EEXIST)
                continue;
            const int error = errno;
            TLOG_ERROR << "Scan bitmap cannot be created:" << path;
            return failed(problem, path, systemText(error));
        }
        QFile file;
        const bool opened = file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        // The file object closes the descriptor only if it took it over.
        if (!opened)
            ::close(fd);
        // Written data can still sit in a buffer when save returns true, so the flush and the
        // error state after closing count too.
        bool ok = opened && out.save(&file, "BMP") && file.flush();
        file.close();
        ok = ok && file.error() == QFileDevice::NoError;
        if (!ok) {
            const QString why = file.error() != QFileDevice::NoError ? file.errorString() : systemText(EIO);
            ::unlink(native.constData());
            TLOG_ERROR << "Scan bitmap cannot be written:" << path;
            return failed(problem, path, why);
        }
        return path;
    }
    TLOG_ERROR << "No free name for a scan bitmap in" << folder;
    return failed(problem, folder, systemText(EEXIST));
}

} // namespace VekUtils
