// Saving sheets over an existing file: a complete file replaces it and keeps its permissions,
// a write that does not reach the disk (a file size limit stands in for a full disk) keeps it
// and reports failure.
#include "pagewriter.h"
#include "testsupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <FreeImage.h>

#include <csignal>
#include <sys/resource.h>

namespace {
// Noise does not compress: each sheet gives a large file.
QImage noisySheet(int w, int h)
{
    QImage sheet(w, h, QImage::Format_ARGB32);
    QRandomGenerator gen(7);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<quint32 *>(sheet.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = 0xff000000u | (gen.generate() & 0xffffffu);
    }
    return sheet;
}

// Files larger than bytes cannot be written by this process while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    bool active = false;

private:
    rlimit m_old{};
};
} // namespace

class TestPageWriter : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString oldFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("the old file") != 12)
            return QString();
        return path;
    }
    QStringList leftovers() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void types_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("pdf") << int(PageWriter::Pdf) << QStringLiteral("pages.pdf");
        QTest::newRow("tiff") << int(PageWriter::Tiff) << QStringLiteral("pages.tif");
        QTest::newRow("png") << int(PageWriter::Png) << QStringLiteral("pages.png");
    }

    void fullDiskKeepsTheOldFile_data() { types_data(); }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        const QString path = oldFile(name);
        QVERIFY(!path.isEmpty());
        const QImage sheet = noisySheet(900, 700);
        {
            FileSizeLimit limit(256 * 1024);
            QVERIFY(limit.active);
            PageWriter writer(type, path, 300);
            for (int i = 0; i < 2; ++i)
                writer.addPage(sheet);
            QVERIFY(!writer.finish());
            QVERIFY(writer.failed());
            QVERIFY(!writer.error().isEmpty());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the old file"));
        QCOMPARE(leftovers(), QStringList{name});
        QFile::remove(path);
    }

    // Without the limit the same pages replace the file, and read back.
    void completeWriteReplaces_data() { types_data(); }
    void completeWriteReplaces()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        const QString path = oldFile(name);
        // The replaced file's permissions stay (a private file stays private).
        const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(QFile::setPermissions(path, mode));
        PageWriter writer(type, path, 300);
        QVERIFY(writer.addPage(noisySheet(300, 200)));
        QVERIFY(writer.addPage(noisySheet(300, 200)));
        QVERIFY(writer.finish());
        QVERIFY(QFileInfo(path).size() > 100000);
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
        if (type == PageWriter::Tiff) {
            FIMULTIBITMAP *m = FreeImage_OpenMultiBitmap(FIF_TIFF, QFile::encodeName(path).constData(), FALSE, TRUE, FALSE, 0);
            QVERIFY(m);
            QCOMPARE(FreeImage_GetPageCount(m), 2);
            FreeImage_CloseMultiBitmap(m, 0);
        } else if (type == PageWriter::Pdf) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().trimmed().endsWith("%%EOF"));
        }
        for (const QString &f : writer.writtenFiles())
            QFile::remove(f);
        QVERIFY(leftovers().isEmpty());
    }
};

QTEST_MAIN(TestPageWriter)
#include "tst_pagewriter.moc"
