#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

// Writes laid-out sheets to files: one PDF, one multi-page TIFF (LZW), or one PNG or JPEG
// file per sheet. Every file is written under a temporary name and moved into place only
// when complete, so a failed or cancelled write never leaves a damaged file behind.
class PageWriter
{
public:
    // Numbered as the save dialog's file types.
    enum FileType { Pdf = 1, Tiff = 2, Png = 3, Jpeg = 4 };

    PageWriter(int fileType, const QString &fileName, int dpi, int jpegQuality = 100);
    ~PageWriter();
    PageWriter(const PageWriter &) = delete;
    PageWriter &operator=(const PageWriter &) = delete;

    // false (and error() set) when the sheet could not be written; later pages are refused.
    bool addPage(const QImage &sheet);
    // Completes the output. After a cancel, the pages written so far are kept in a valid
    // file; a PDF or TIFF without any page is not created.
    bool finish();
    // Drops everything not yet in place.
    void discard();

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    int pageCount() const { return m_pages; }
    QStringList writtenFiles() const { return m_written; }

    // Name of page n (1-based) of a PNG or JPEG series: the file name itself for page 1,
    // "<base>_<n>.<ext>" in the same folder otherwise.
    static QString seriesFileName(const QString &fileName, int n);
    // Page size in points of a sheet of pixels at dpi.
    static QSize pagePoints(const QSize &pixels, int dpi);

private:
    struct Impl;
    bool fail(const QString &text);
    bool addPdfPage(const QImage &sheet);
    bool addTiffPage(const QImage &sheet);
    bool addSeriesPage(const QImage &sheet);

    int m_type;
    QString m_fileName;
    int m_dpi;
    int m_quality;
    int m_pages = 0;
    bool m_finished = false;
    QString m_error;
    QStringList m_written;
    std::unique_ptr<Impl> d;
};
