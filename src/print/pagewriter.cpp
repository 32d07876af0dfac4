/*
 * Writes finished sheets as a PDF, a multi-page TIFF or a numbered series of PNG or JPEG images.
 * addPage picks the format; PDF and TIFF open on their first page and collect pages in a temporary
 * file, which finish checks and moves to the target name. Images of a series are each committed at
 * once, so they stay even if a later page fails. finish must follow the last page, as the
 * destructor otherwise discards an open PDF or TIFF.
 */
#include "pagewriter.h"

#include "logs.h"
#include "vekimageutils.h"

#include <FreeImage.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cctype>
#include <cmath>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Closes a TIFF that is given up; finish takes the pointer out first and closes it itself with a
// compression flag.
struct MultiBitmapCloser
{
    void operator()(FIMULTIBITMAP *m) const
    {
        if (m)
            FreeImage_CloseMultiBitmap(m, 0);
    }
};

// Opaque 24-bit copy with the resolution recorded.
VekImageUtils::FreeImagePtr toFreeImage24(const QImage &sheet, int dpi)
{
    VekImageUtils::FreeImagePtr dib32 = VekImageUtils::bitmap32ToFreeImage(sheet);
    if (!dib32)
        return nullptr;
    VekImageUtils::FreeImagePtr dib(FreeImage_ConvertTo24Bits(dib32.get()));
    if (!dib)
        return nullptr;
    // FreeImage stores dots per metre: 300 dpi / 0.0254 rounds to 11811.
    const unsigned dpm = unsigned(std::lround(dpi / 0.0254));
    FreeImage_SetDotsPerMeterX(dib.get(), dpm);
    FreeImage_SetDotsPerMeterY(dib.get(), dpm);
    return dib;
}

// Passes the PDF writer's output on and remembers every short write, which the writer ignores.
class CheckedDevice : public QIODevice
{
public:
    // Opens itself, so the PDF writer can use it at once. The target is not owned and must outlive
    // this device.
    explicit CheckedDevice(QSaveFile *target) : m_target(target) { open(QIODevice::WriteOnly); }
    bool failed() const { return m_failed; }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 n = m_target->write(data, size);
        if (n != size)
            m_failed = true;
        if (n > 0)
            m_written += n;
        // Once a write has come up short, every later call reports failure too, even if its own
        // bytes went through.
        return m_failed ? -1 : n;
    }

private:
    QSaveFile *m_target;
    bool m_failed = false;
    qint64 m_written = 0;
};

// Everything handed to file reached it: no device error, and on disk as many bytes as written.
bool reachedDisk(QSaveFile &file, qint64 written)
{
    // Flushed before the size is read, since bytes still in the buffer would make the file look
    // too short.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return false;
    struct stat st {};
    return fstat(file.handle(), &st) == 0 && qint64(st.st_size) == written;
}

// Reads a finished TIFF back: every page there and the last one decodable.
bool tiffReadsBack(const QString &path, int pages)
{
    FIMULTIBITMAP *m = FreeImage_OpenMultiBitmap(FIF_TIFF, QFile::encodeName(path).constData(), FALSE, TRUE, FALSE, 0);
    if (!m)
        return false;
    bool ok = FreeImage_GetPageCount(m) == pages;
    if (ok) {
        // Locking a page makes FreeImage load it, so a file cut off at its end is noticed here.
        // pages must be at least 1.
        FIBITMAP *last = FreeImage_LockPage(m, pages - 1);
        ok = last != nullptr;
        if (last)
            FreeImage_UnlockPage(m, last, FALSE);
    }
    FreeImage_CloseMultiBitmap(m, 0);
    return ok;
}

QString temporaryNameFor(const QString &fileName)
{
    const QFileInfo info(fileName);
    // In the target's own folder, so the final rename stays within one file system. The number is
    // padded to 8 hex digits, as in ".scan.tiff.0012ab34.part"; removeLeftovers relies on this
    // pattern.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}
// Removes what writes of fileName killed midway left beside it: their temporary file and
// the page spool FreeImage keeps next to it (".<name>.<8 hex digits>.part" and ".fispool").
// Only this user's regular files of exactly those names go.
void removeLeftovers(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QDir folder(info.absolutePath());
    const QString prefix = QStringLiteral(".") + info.fileName() + QLatin1Char('.');
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QString rest = name.mid(prefix.size());
        // 8 hex digits followed by ".part" (5 characters) or ".fispool" (8 characters).
        const bool leftover = rest.size() == 8 + 5 || rest.size() == 8 + 8;
        if (!leftover || !(rest.endsWith(QLatin1String(".part")) || rest.endsWith(QLatin1String(".fispool"))))
            continue;
        bool hex = true;
        // toLatin1 gives 0 for a character outside Latin-1, which does not count as a hex digit.
        for (int i = 0; i < 8; ++i)
            hex = hex && isxdigit(rest.at(i).toLatin1());
        if (!hex || rest.at(8) != QLatin1Char('.'))
            continue;
        const QByteArray native = QFile::encodeName(folder.filePath(name));
        struct stat st;
        // lstat looks at the entry itself, so a symbolic link is skipped whatever it points to.
        if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (::unlink(native.constData()) == 0)
            Logs::writeLog(QStringLiteral("PageWriter - removed a leftover: ") + name);
    }
}

// A file that replaces target keeps target's permissions, and its owner and group where
// this user may give them, as QSaveFile does for the other formats.
bool keepModeOf(const QString &target, const QString &replacement)
{
    struct stat old;
    if (::stat(QFile::encodeName(target).constData(), &old) != 0)
        return true; // a new file
    const QByteArray name = QFile::encodeName(replacement);
    // Changing both owner and group usually needs privileges, so the group alone is tried next;
    // uid -1 leaves the owner as it is.
    const bool owned = ::chown(name.constData(), old.st_uid, old.st_gid) == 0
        || ::chown(name.constData(), uid_t(-1), old.st_gid) == 0;
    Q_UNUSED(owned) // otherwise the file stays this user's, like QSaveFile's
    return ::chmod(name.constData(), old.st_mode & 0777) == 0;
}
} // namespace

// The order of the members matters: they are destroyed from last to first, so the painter goes
// before the PDF writer, the writer before its device and the device before the file.
struct PageWriter::Impl
{
    // PDF
    std::unique_ptr<QSaveFile> pdfFile;
    std::unique_ptr<CheckedDevice> pdfDevice;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPainter> painter;
    // TIFF
    std::unique_ptr<FIMULTIBITMAP, MultiBitmapCloser> tiff;
    QString tiffTemp;
};

// A resolution that is not positive becomes 300, so later divisions by m_dpi are sound; the
// quality is held within 1 to 100.
PageWriter::PageWriter(int fileType, const QString &fileName, int dpi, int jpegQuality)
    : m_type(fileType), m_fileName(fileName), m_dpi(dpi > 0 ? dpi : 300), m_quality(qBound(1, jpegQuality, 100)),
      d(std::make_unique<Impl>())
{
}

PageWriter::~PageWriter()
{
    if (!m_finished)
        discard();
}

// The number goes before the last suffix: "photo.png" gives "photo_3.png" for n = 3, and the first
// page keeps the plain name.
QString PageWriter::seriesFileName(const QString &fileName, int n)
{
    if (n <= 1)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    QString base = info.fileName();
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return QDir(info.path()).filePath(base + QStringLiteral("_%1").arg(n) +
                                      (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix));
}

QSize PageWriter::pagePoints(const QSize &pixels, int dpi)
{
    // 2480 pixels at 300 dpi are 595.2 points and become 595.
    return QSize(int(std::lround(double(pixels.width()) / dpi * 72)), int(std::lround(double(pixels.height()) / dpi * 72)));
}

// Keeps the first message, as later errors often follow from it, but logs each one. Returns false
// so that callers can leave with it directly.
bool PageWriter::fail(const QString &text)
{
    if (m_error.isEmpty())
        m_error = text;
    Logs::writeError(QStringLiteral("EXCEPT in PrintSavePage in DrawPages =( ") + text);
    return false;
}

bool PageWriter::addPage(const QImage &sheet)
{
    if (failed() || m_finished)
        return false;
    if (sheet.isNull())
        return fail(QStringLiteral("empty sheet"));
    bool ok = false;
    switch (m_type) {
    case Pdf: ok = addPdfPage(sheet); break;
    case Tiff: ok = addTiffPage(sheet); break;
    case Png:
    case Jpeg: ok = addSeriesPage(sheet); break;
    default: return fail(QStringLiteral("unknown file type %1").arg(m_type));
    }
    // Counted only after success; the TIFF and series code use m_pages + 1 as the number of the
    // page being added.
    if (ok)
        ++m_pages;
    return ok;
}

bool PageWriter::addPdfPage(const QImage &sheet)
{
    const QSize points = pagePoints(sheet.size(), m_dpi);
    if (points.width() < 1 || points.height() < 1)
        return fail(QStringLiteral("page too small"));
    const QPageSize pageSize(QSizeF(points), QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!d->pdf) {
        d->pdfFile = std::make_unique<QSaveFile>(m_fileName);
        if (!d->pdfFile->open(QIODevice::WriteOnly))
            return fail(m_fileName + QStringLiteral(": ") + d->pdfFile->errorString());
        d->pdfDevice = std::make_unique<CheckedDevice>(d->pdfFile.get());
        d->pdf = std::make_unique<QPdfWriter>(d->pdfDevice.get());
        d->pdf->setResolution(m_dpi);
        d->pdf->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        // Resolution, margins and size are set before begin(), which starts the first page with
        // them.
        d->pdf->setPageSize(pageSize);
        d->pdf->setCreator(QStringLiteral("Pellum"));
        d->painter = std::make_unique<QPainter>();
        if (!d->painter->begin(d->pdf.get()))
            return fail(m_fileName + QStringLiteral(": the PDF cannot be started"));
    } else {
        // A new size takes effect with the next page, so it is set before newPage().
        d->pdf->setPageSize(pageSize);
        if (!d->pdf->newPage())
            return fail(m_fileName + QStringLiteral(": no new PDF page"));
    }
    // The page size was rounded to whole points and may differ from the sheet by a few pixels;
    // drawing into the full page rectangle leaves no uncovered edge.
    d->painter->drawImage(QRect(0, 0, d->pdf->width(), d->pdf->height()), sheet);
    return true;
}

bool PageWriter::addTiffPage(const QImage &sheet)
{
    if (!d->tiff) {
        // Done before the new temporary name is made, so this writer's own file cannot be among
        // those removed.
        removeLeftovers(m_fileName);
        d->tiffTemp = temporaryNameFor(m_fileName);
        d->tiff.reset(FreeImage_OpenMultiBitmap(FIF_TIFF, QFile::encodeName(d->tiffTemp).constData(), TRUE, FALSE,
                                                TRUE, 0));
        if (!d->tiff)
            return fail(m_fileName + QStringLiteral(": the TIFF file cannot be created"));
    }
    VekImageUtils::FreeImagePtr dib = toFreeImage24(sheet, m_dpi);
    if (!dib)
        return fail(QStringLiteral("not enough memory for a page"));
    FreeImage_AppendPage(d->tiff.get(), dib.get());
    // FreeImage_AppendPage returns nothing, so the page count shows whether the page was taken.
    if (FreeImage_GetPageCount(d->tiff.get()) != m_pages + 1)
        return fail(m_fileName + QStringLiteral(": the page cannot be added"));
    return true;
}

bool PageWriter::addSeriesPage(const QImage &sheet)
{
    const QString name = seriesFileName(m_fileName, m_pages + 1);
    VekImageUtils::FreeImagePtr dib = toFreeImage24(sheet, m_dpi);
    if (!dib)
        return fail(QStringLiteral("not enough memory for a page"));
    // Encoded in memory first, so an encoding error never touches the target file.
    FIMEMORY *memory = FreeImage_OpenMemory(nullptr, 0);
    if (!memory)
        return fail(QStringLiteral("not enough memory for a page"));
    const BOOL encoded = m_type == Png ? FreeImage_SaveToMemory(FIF_PNG, dib.get(), memory, PNG_DEFAULT)
                                       : FreeImage_SaveToMemory(FIF_JPEG, dib.get(), memory, m_quality);
    BYTE *data = nullptr;
    DWORD size = 0;
    bool ok = encoded && FreeImage_AcquireMemory(memory, &data, &size) && data && size > 0;
    QString error = QStringLiteral("the image cannot be encoded");
    if (ok) {
        QSaveFile file(name);
        // commit() is reached only after a complete write; until then an existing file of that
        // name stays as it was.
        ok = file.open(QIODevice::WriteOnly) &&
             file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size) && file.commit();
        if (!ok)
            error = file.errorString();
    }
    // data points into this memory stream, so it is closed only after the file has been written.
    FreeImage_CloseMemory(memory);
    if (!ok)
        return fail(name + QStringLiteral(": ") + error);
    m_written << name;
    return true;
}

// Ends the output and may be called again, which just returns the outcome. If no page was added,
// no PDF or TIFF is created and this alone is not an error.
bool PageWriter::finish()
{
    if (m_finished)
        return !failed();
    m_finished = true;
    if (failed()) {
        discard();
        return false;
    }
    if (m_type == Pdf && d->pdf) {
        // Ending the painter makes the writer put out the rest of the PDF. Painter and writer are
        // gone before the byte count is compared, so nothing can still be added to it.
        const bool ended = d->painter->end();
        d->painter.reset();
        d->pdf.reset();
        const bool complete = ended && !d->pdfDevice->failed() && reachedDisk(*d->pdfFile, d->pdfDevice->written());
        d->pdfDevice.reset();
        if (!complete || !d->pdfFile->commit()) {
            // The reason is read before cancelWriting and before the file object is dropped.
            const QString why = d->pdfFile->error() != QFileDevice::NoError ? d->pdfFile->errorString()
                                                                           : QStringLiteral("the file is incomplete");
            d->pdfFile->cancelWriting();
            fail(m_fileName + QStringLiteral(": ") + why);
            d->pdfFile.reset();
            return false;
        }
        d->pdfFile.reset();
        m_written << m_fileName;
    } else if (m_type == Tiff && d->tiff) {
        // Released from its owner, so the closer cannot close it a second time.
        FIMULTIBITMAP *tiff = d->tiff.release();
        const bool closed = FreeImage_CloseMultiBitmap(tiff, TIFF_LZW);
        // The rename comes last: the target is replaced only after the new file has closed well,
        // been read back and received its permissions. On failure the old target remains.
        if (!closed || !tiffReadsBack(d->tiffTemp, m_pages) || !keepModeOf(m_fileName, d->tiffTemp)
            || std::rename(QFile::encodeName(d->tiffTemp).constData(),
                                   QFile::encodeName(m_fileName).constData()) != 0) {
            QFile::remove(d->tiffTemp);
            return fail(m_fileName + QStringLiteral(": the TIFF file cannot be written"));
        }
        m_written << m_fileName;
    }
    return true;
}

// Drops an unfinished PDF or TIFF and blocks further pages. The parts go in order of use, painter
// first and file last, because each still refers to the next while it shuts down.
void PageWriter::discard()
{
    m_finished = true;
    if (d->painter && d->painter->isActive())
        d->painter->end();
    d->painter.reset();
    d->pdf.reset();
    d->pdfDevice.reset();
    if (d->pdfFile)
        d->pdfFile->cancelWriting();
    d->pdfFile.reset();
    if (d->tiff) {
        // Closed before the removal, as closing can still write to the temporary file.
        d->tiff.reset();
        QFile::remove(d->tiffTemp);
    }
}
