// The image catalogue loader: category and file order, record fields, thumbnail
// fitting, unreadable and oversized files, stopping, and the engine's once-per-run
// hand-over of the toning textures.
#include "engine/engine.h"
#include "engine/loaders/tonetexturesloader.h"
#include "hostilefiles.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The default colour is opaque, so an alpha below 255 in a thumbnail can only come from the area
// around the picture. The format follows the file's suffix, and the folder is created before
// saving.
bool writeImage(const QString &path, const QSize &size, QColor colour = QColor(200, 100, 50))
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path);
}

// The folder must exist before the file can be opened, and the && chain keeps that order. A short
// write counts as a failure, because a truncated file could be rejected for the wrong reason.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

// Joins category and name, so one list comparison checks the grouping, the order and the naming
// together.
QStringList names(const QVector<Effect> &records)
{
    QStringList list;
    for (const Effect &e : records)
        list << e.category + QLatin1Char('/') + e.name;
    return list;
}

} // namespace

class TestToneTexturesLoader : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and every data row, so a scale set by one row of thumbnails() does
    // not reach the next.
    void init() { setScreenScaleFactor(1.0f); }
    void cleanupTestCase() { setScreenScaleFactor(0.0f); }

    void freshLoader()
    {
        ToneTexturesLoader loader;
        QCOMPARE(loader.folder, QStringLiteral("Textures/"));
        QCOMPARE(loader.previewWidth, 122);
        QVERIFY(!loader.keepAspect && !loader.abort && loader.textures.isEmpty());
    }

    // Categories in name order without case, files in number order, the name up
    // to the first dot, unreadable files logged and left out, empty folders silent.
    void readsTheTree()
    {
        QTemporaryDir dir;
        // The loader's folder is used as a prefix for paths and so ends in a slash, like its
        // default value.
        const QString root = dir.path() + QLatin1Char('/');
        // The list is out of order on purpose. It also holds an upper-case suffix, a name with two
        // dots, a picture outside any category and one a level too deep.
        for (const char *name : {"Other/x.png", "colored/1.png", "colored/10.png", "colored/2.png", "colored/a.b.png",
                                 "Classic/p.JPG", "loose.png", "Classic/deeper/hidden.png"})
            QVERIFY(writeImage(root + QLatin1String(name), QSize(30, 20)));
        QVERIFY(QDir().mkpath(root + QStringLiteral("Empty")));
        // The PNG signature is right but what follows is not, so the file is recognised by its
        // start and fails when it is read.
        QVERIFY(writeBytes(root + QStringLiteral("Classic/broken.png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 17)));
        // Little more than a header that declares 20000 x 20000 pixels; the loader has to turn it
        // down instead of allocating a picture of that size.
        QVERIFY(writeBytes(root + QStringLiteral("Classic/huge.png"), HostileFiles::pngHeader(20000, 20000)));
        QVERIFY(writeBytes(root + QStringLiteral("Classic/notes.txt"), "text"));

        ToneTexturesLoader loader;
        loader.folder = root;
        TestSupport::LogCapture log;
        loader.start();
        QVERIFY(loader.wait(30000));
        // The loose picture, the one in the deeper folder and the empty category do not appear.
        // The suffix is matched without regard to case, and a.b.png is shown as a.
        QCOMPARE(names(loader.textures), (QStringList{"Classic/p", "colored/1", "colored/2", "colored/10",
                                                      "colored/a", "Other/x"}));
        // One line each for broken.png and huge.png; the text file is not taken for a picture and
        // is not logged.
        QCOMPARE(log.count(QStringLiteral("cant open img")), 2);
        QVERIFY(log.contains(root + QStringLiteral("Classic/huge.png")));
        QVERIFY(log.contains(QStringLiteral("loaded")));
        const Effect &dotted = loader.textures[4];
        QCOMPARE(dotted.path, root + QStringLiteral("colored/a.b.png"));
        QCOMPARE(dotted.category, QStringLiteral("colored"));
        QVERIFY(!dotted.marked);
        // Thumbnails have a fixed 122 x 81 frame at scale 1, whatever the shape of the source.
        QCOMPARE(dotted.preview.size(), QSize(122, 81));

        // A second pass replaces the list; a stop request ends it after the first file.
        loader.abort = true;
        // The flag survives the start. The first file in order is Classic/broken.png, which gives
        // one log line and no record, so the list ends up empty although the first pass had filled
        // it.
        log.clear();
        loader.start();
        QVERIFY(loader.wait(30000));
        QVERIFY(loader.textures.isEmpty());
        QCOMPARE(log.count(QStringLiteral("cant open img")), 1);
        QVERIFY(log.contains(QStringLiteral("loaded")));
    }

    // Each row gives the source size, whether the aspect is kept, the screen scale, the expected
    // thumbnail size and the part of it that the picture covers.
    void thumbnails_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("fit");
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("opaque");
        QTest::newRow("stretched") << QSize(200, 100) << false << 1.0f << QSize(122, 81) << QRect(0, 0, 122, 81);
        // Keeping 2:1 at the full width gives 122 x 61; the 20 rows left over are split into 10
        // above and 10 below.
        QTest::newRow("fitted wide") << QSize(200, 100) << true << 1.0f << QSize(122, 81) << QRect(0, 10, 122, 61);
        // At the full height of 81 the width is 40.5, cut to 40; (122 - 40) / 2 = 41 columns stay
        // free on the left.
        QTest::newRow("fitted tall") << QSize(100, 200) << true << 1.0f << QSize(122, 81) << QRect(41, 0, 40, 81);
        QTest::newRow("doubled screen") << QSize(3000, 2000) << false << 2.0f << QSize(244, 162)
                                        << QRect(0, 0, 244, 162);
    }
    void thumbnails()
    {
        QFETCH(QSize, source);
        QFETCH(bool, fit);
        QFETCH(float, scale);
        QFETCH(QSize, size);
        QFETCH(QRect, opaque);
        // Set after init() has put the scale back to 1 and before the loader runs, since the
        // thumbnail size depends on it.
        setScreenScaleFactor(scale);
        QTemporaryDir dir;
        QVERIFY(writeImage(dir.filePath(QStringLiteral("c/t.jpg")), source));
        ToneTexturesLoader loader;
        loader.folder = dir.path() + QLatin1Char('/');
        loader.keepAspect = fit;
        loader.start();
        QVERIFY(loader.wait(30000));
        QCOMPARE(loader.textures.size(), 1);
        const QImage thumb = loader.textures[0].preview;
        QCOMPARE(thumb.size(), size);
        // The two corners and the middles of the top and left edges tell the rows apart. In the
        // wide row only the left middle (0, 40) is covered, in the tall row only the top middle
        // (61, 0). Comparing alpha alone keeps JPEG losses out of the result.
        for (const QPoint &p : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() / 2, 0),
                                QPoint(0, size.height() / 2)})
            QCOMPARE(qAlpha(thumb.pixel(p)) == 255, opaque.contains(p));
    }

    // Tiny files that declare a picture Qt would decode whole before scaling are skipped
    // at once; a small GIF of the same kind still gives its thumbnail.
    void declaredGiantsAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        // Screen 11265 x 0, its only frame far larger; no picture data.
        QTest::newRow("31-byte gif frame") << QByteArray("GIF89a\x01\x2c\0\0\0\0\x01\x2c\0\0\0Mine\ne~\nKids\n", 30)
                                           << false;
        QTest::newRow("gif screen 9000 x 9000") << HostileFiles::gifHeader(9000, 9000, 1, 1) << false;
        // The length is passed explicitly because the data contains zero bytes, where a plain C
        // string would end. This row shows that GIF files are not refused as such.
        QTest::newRow("1 x 1 gif") << QByteArray("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\x01\0\x01\0\0\x02\x02"
                                              "D\x01\0;",
                                              35)
                                   << true;
    }
    void declaredGiantsAreSkipped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("Kids/1.gif")), bytes));
        ToneTexturesLoader loader;
        loader.folder = dir.path() + QLatin1Char('/');
        loader.keepAspect = true;
        loader.start();
        QVERIFY(loader.wait(30000));
        // A refused file leaves no record at all, not even one with an empty preview.
        QCOMPARE(loader.textures.size(), read ? 1 : 0);
    }

    // The shipped textures reach a registered panel once, after the run.
    void shippedCatalogue()
    {
        // Uses the engine's own loader and the shipped folder, so the result depends on the
        // installed data and not on files written here.
        Engine *engine = Engine::instance();
        ToneTexturesLoader *loader = engine->toneTexturesLoader;
        QVERIFY(loader);
        QCOMPARE(engine->loader(Engine::LoaderSlot::ToneTextures), loader);
        // These slots hold objects of the same class, so a change to the loader also affects
        // stickers, cliparts and backgrounds.
        for (auto slot : {Engine::LoaderSlot::Stickers, Engine::LoaderSlot::MyStickers, Engine::LoaderSlot::Cliparts,
                          Engine::LoaderSlot::Backgrounds})
            QVERIFY(qobject_cast<ToneTexturesLoader *>(engine->loader(slot)));
        loader->start();
        QVERIFY(loader->wait(60000));
        QVERIFY(loader->textures.size() >= 20);
        QStringList categories;
        for (const Effect &e : loader->textures) {
            // Collects each category at its first appearance, so the comparison below checks the
            // order of the groups as well as their names.
            if (!categories.contains(e.category))
                categories << e.category;
            // Records carry a path relative to the data folder; resolveToneTexture() turns it into
            // one that can be opened.
            QVERIFY(e.path.startsWith(QStringLiteral("Textures/") + e.category + QLatin1Char('/')));
            QVERIFY(!Engine::resolveToneTexture(e.path).isEmpty());
        }
        QCOMPARE(categories, (QStringList{"Classic", "Colored", "Highlight", "Ostrel", "Other"}));
        // The resolved file must be the full-size texture and not a thumbnail, so its longer side
        // is checked. The reader is only asked for the size; no picture is decoded here.
        QImageReader reader(Engine::resolveToneTexture(loader->textures[0].path));
        QVERIFY(qMax(reader.size().width(), reader.size().height()) >= 2000);
    }
};

QTEST_MAIN(TestToneTexturesLoader)
#include "tst_tonetexturesloader.moc"
