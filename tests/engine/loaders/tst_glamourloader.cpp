// The portrait preset loader on the astronaut face: the order of the files, a
// file without a name, the previews of one and of two faces, crops at the image
// border, a run without faces and the stop request.
// test-sources: ../../support/facefixtures.cpp
#include "engine/engine.h"
#include "engine/loaders/glamourloader.h"
#include "engine/loaders/previewloader.h"
#include "facefixtures.h"
#include "gui/panels/effects/effectswidget.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// The stored face with its landmarks moved by x' = offset + scale * x (scale < 0 mirrors).
Face movedFace(double scale, double offset)
{
    // With scale 0.5 and offset 0 a landmark at x = 0.6 moves to 0.3; with scale -0.5 and offset 1
    // it moves to 0.7, so left and right change places.
    Face face = FaceFixtures::storedFace();
    for (QPointF &p : face.landmarks)
        p.setX(offset + scale * p.x());
    // This comes after the loop so that it works on the moved landmarks and not on the stored
    // ones.
    face.updateParts();
    return face;
}

// A null name leaves the key out of the JSON altogether, which is how the nameless preset is made;
// an empty but non-null name would still be written. The target folder must exist already, since
// only the file is created. The result is false when the file cannot be opened or nothing is
// written, so callers wrap the call in QVERIFY.
bool writePreset(const QString &path, const QString &name, int smooth)
{
    QJsonObject values;
    values.insert(QStringLiteral("skinSmooth"), smooth);
    values.insert(QStringLiteral("skinToneAuto"), true);
    QJsonObject json;
    if (!name.isNull())
        json.insert(QStringLiteral("name"), name);
    json.insert(QStringLiteral("glamourJson"), values);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(json).toJson()) > 0;
}

} // namespace

// The tests share one temporary library, filled once in initTestCase(), and each builds its own
// loader through prepare(), starts the thread and waits for it before reading presets. The shared
// library must not be changed by a test, because the others count on exactly three usable presets
// in it; captionsInTheUsersLanguage() therefore makes folders of its own.
class TestGlamourLoader : public QObject
{
    Q_OBJECT

    QTemporaryDir root;

    // A loader over root/perfectPortrait (and an empty user folder) with the faces built on image.
    void prepare(GlamourLoader &loader, const QImage &image, const QVector<Face> &faces)
    {
        // Both roots are parents: the presets lie in a perfectPortrait folder below them. Nothing
        // creates the user folder under root, so the shared tests also cover a user root that does
        // not exist.
        loader.libraryRoot = root.filePath(QStringLiteral("library"));
        loader.userRoot = root.filePath(QStringLiteral("user"));
        loader.thumbnailWidth = 135;
        loader.processors = 2;
        // The image has to be in place before the loop, because the masks of each face are built
        // on this converted copy and not on the image passed in.
        loader.image = image.convertToFormat(QImage::Format_RGB888);
        loader.faces.clear();
        // Each face is taken by value, since the masks are added to it while the list passed in is
        // const.
        for (Face face : faces) {
            face.createMasks(loader.image);
            GlamourPreset record;
            record.face = face;
            loader.faces.append(record);
        }
    }

    QString libraryFolder() const { return root.filePath(QStringLiteral("library/perfectPortrait")); }

private slots:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(libraryFolder()));
        // The numbers in the file names run against the order of writing, and the smoothing grows
        // with them (20, 40, 60), so a test can tell from a record which file it came from.
        QVERIFY(writePreset(libraryFolder() + QStringLiteral("/10 a.json"), QStringLiteral("Ten"), 60));
        QVERIFY(writePreset(libraryFolder() + QStringLiteral("/2 b.json"), QStringLiteral("Two"), 40));
        QVERIFY(writePreset(libraryFolder() + QStringLiteral("/1 c.json"), QStringLiteral("One"), 20));
        QVERIFY(writePreset(libraryFolder() + QStringLiteral("/3 nameless.json"), QString(), 30));
    }

    void oneFaceInNaturalOrder()
    {
        GlamourLoader loader;
        prepare(loader, FaceFixtures::oneFace(), {FaceFixtures::storedFace()});
        // The capture has to exist before the thread starts, or lines logged early in the run
        // would be missed.
        TestSupport::LogCapture log;
        loader.start();
        QVERIFY(loader.wait(120000));
        // Four files lie in the folder, but the one without a name is logged and left out.
        QCOMPARE(loader.presets.size(), 3);
        QCOMPARE(loader.presets.at(0).name, QStringLiteral("One"));
        QCOMPARE(loader.presets.at(1).name, QStringLiteral("Two"));
        // Plain string order would give 1, 10, 2 and put Ten in the middle; comparing the numbers
        // as numbers puts it last.
        QCOMPARE(loader.presets.at(2).name, QStringLiteral("Ten"));
        QVERIFY(log.contains(QStringLiteral("Json: missed name:")));
        QVERIFY(log.contains(QStringLiteral("GlamourLoader:")));
        const Effect &ten = loader.presets.at(2);
        QCOMPARE(ten.preset.glamourPresets.size(), 1);
        QCOMPARE(ten.preset.glamourPresets.first().skinSmooth, 60);
        QCOMPARE(ten.images.size(), 1);
        // With a single face there is nothing to combine, so the preview is that face's own image.
        QCOMPARE(ten.preview, ten.images.first());
        QCOMPARE(ten.preview.width(), 135);
        // The retouch shows: the strongest smoothing differs most from the weakest.
        QVERIFY(ten.preview != loader.presets.at(0).preview);
    }

    // A shipped preset's caption is its name in the user's language; a preset of the user's own keeps its name.
    void captionsInTheUsersLanguage()
    {
        QTemporaryDir other;
        const QString library = other.filePath(QStringLiteral("library/perfectPortrait"));
        const QString user = other.filePath(QStringLiteral("user/perfectPortrait"));
        QVERIFY(QDir().mkpath(library) && QDir().mkpath(user));
        QVERIFY(writePreset(library + QStringLiteral("/1.json"), QStringLiteral("Soft skin"), 40));
        QVERIFY(writePreset(user + QStringLiteral("/1.json"), QStringLiteral("Soft skin"), 40));
        // A QVERIFY that fails in here leaves only the lambda, not the test. The list then stays
        // empty and the size checks further down report the failure. The presets are copied out
        // because the loader ends with the lambda.
        const auto load = [&](QVector<Effect> &presets) {
            GlamourLoader loader;
            prepare(loader, FaceFixtures::oneFace(), {FaceFixtures::storedFace()});
            // prepare() has just pointed the loader at the shared library, so both roots are
            // replaced before the start.
            loader.libraryRoot = other.filePath(QStringLiteral("library"));
            loader.userRoot = other.filePath(QStringLiteral("user"));
            loader.start();
            QVERIFY(loader.wait(120000));
            presets = loader.presets;
        };
        // Without the effects panel no caption is drawn.
        QVector<Effect> plain;
        load(plain);
        QTranslator french;
        QVERIFY(french.load(Engine::translationFiles(QStringLiteral("fr")).at(0)));
        // The translator and the panel must both be in place before the second load, as the
        // captions are drawn into the previews during the run.
        QCoreApplication::installTranslator(&french);
        EffectsWidget effects;
        Engine::instance()->setEffectsWidget(&effects);
        QVector<Effect> captioned;
        load(captioned);
        // The panel and the translator are locals and a failing comparison below returns at once,
        // so both are taken out of the engine and the application before anything is compared.
        Engine::instance()->setEffectsWidget(nullptr);
        QCoreApplication::removeTranslator(&french);
        // The user's folder comes first.
        QCOMPARE(plain.size(), 2);
        QCOMPARE(captioned.size(), 2);
        // The expected pictures are the uncaptioned previews with the caption drawn on by the same
        // function the test expects the loader to match. Both presets are called Soft skin, so
        // only the folder they come from can explain the different texts.
        QImage own = plain.at(0).preview;
        QImage shipped = plain.at(1).preview;
        drawPreviewCaption(own, QStringLiteral("Soft skin"), screenScaleFactor());
        drawPreviewCaption(shipped, QStringLiteral("Peau douce"), screenScaleFactor());
        QVERIFY(captioned.at(0).preview == own);
        QVERIFY(captioned.at(1).preview == shipped);
    }

    void twoFacesPreviewTheUnion()
    {
        GlamourLoader loader;
        // Landmarks between 0 and 1 land in the left half for the first face and, mirrored, in the
        // right half for the second.
        prepare(loader, FaceFixtures::twoFaces(), {movedFace(0.5, 0.0), movedFace(-0.5, 1.0)});
        loader.start();
        QVERIFY(loader.wait(120000));
        QCOMPARE(loader.presets.size(), 3);
        const Effect &e = loader.presets.first();
        QCOMPARE(e.images.size(), 2);
        // The expected crop is built in the order union, clamp, pixels. It fixes the preview's
        // proportions only; that the crop really holds both faces is checked separately below, on
        // an image of 600 x 300.
        const QRect crop = GlamourLoader::pixelRect(GlamourLoader::clampCrop(GlamourLoader::unionCrop(loader.faces)),
                                                    loader.image.size());
        QCOMPARE(e.preview.width(), 135);
        // The height is cut down to a whole number, not rounded: a crop of 400 x 250 gives 135 *
        // 250 / 400 = 84.
        QCOMPARE(e.preview.height(), int(135LL * crop.height() / crop.width()));
        // The union covers both faces.
        for (const GlamourPreset &r : loader.faces)
            QVERIFY(QRectF(crop).contains(QRectF(r.face.rect.x() * 600, r.face.rect.y() * 300,
                                                 r.face.rect.width() * 600, r.face.rect.height() * 300)));
    }

    // Rectangles are fractions of the image and the aspect is height over width. In the corner row
    // the face grows to 0.14 wide and 0.28 high around (0.05, 0.05), so it spans -0.02 to 0.12
    // across and -0.09 to 0.19 down. Clamping cuts off the negative part and does not shift the
    // crop, which leaves 0.12 x 0.19.
    void crops_data()
    {
        QTest::addColumn<QRectF>("face");
        QTest::addColumn<double>("aspect");
        QTest::addColumn<QRectF>("expected");
        // m = 0.02; W2 = 0.14, H2 = 0.24; aspect 1: H2 >= W2, so 0.24 x 0.24 around the centre.
        QTest::newRow("inside") << QRectF(0.4, 0.4, 0.1, 0.2) << 1.0 << QRectF(0.33, 0.38, 0.24, 0.24);
        // Aspect 2: H2 < W2 * 2, so W2 wide and 2 W2 high; clamped at the top and left.
        QTest::newRow("at the corner") << QRectF(0.0, 0.0, 0.1, 0.1) << 2.0 << QRectF(0.0, 0.0, 0.12, 0.19);
    }

    void crops()
    {
        QFETCH(QRectF, face);
        QFETCH(double, aspect);
        QFETCH(QRectF, expected);
        const QRectF crop = GlamourLoader::clampCrop(GlamourLoader::faceCrop(face, aspect));
        QVERIFY2(std::abs(crop.x() - expected.x()) < 1e-6 && std::abs(crop.y() - expected.y()) < 1e-6
                     && std::abs(crop.width() - expected.width()) < 1e-6
                     && std::abs(crop.height() - expected.height()) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(crop.x()).arg(crop.y()).arg(crop.width()).arg(crop.height())));
        // The tolerance above would let a crop stick out by a tiny amount; this check does not.
        QVERIFY(QRectF(0, 0, 1, 1).contains(crop));
    }

    void noFacesGivesAnEmptyList()
    {
        GlamourLoader loader;
        // The library still holds three usable presets, so the empty result comes from the missing
        // faces alone.
        prepare(loader, FaceFixtures::gradient(), {});
        TestSupport::LogCapture log;
        loader.start();
        QVERIFY(loader.wait(60000));
        QVERIFY(loader.presets.isEmpty());
        QVERIFY(log.contains(QStringLiteral("GlamourLoader:")));
    }

    void stopEndsAfterTheCurrentPreset()
    {
        GlamourLoader loader;
        prepare(loader, FaceFixtures::oneFace(), {FaceFixtures::storedFace()});
        // The flag is set before the start and one preset still arrives, so the run neither clears
        // the flag nor looks at it before the first preset is done.
        loader.abort = true;
        TestSupport::LogCapture log;
        loader.start();
        QVERIFY(loader.wait(120000));
        QCOMPARE(loader.presets.size(), 1);
        QVERIFY(log.contains(QStringLiteral("GlamourLoader:")));
    }
};

QTEST_MAIN(TestGlamourLoader)
#include "tst_glamourloader.moc"
