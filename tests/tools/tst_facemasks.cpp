// Part masks, colours and measured values of a face, built from the stored
// landmarks of the astronaut fixture (no model needed).
// test-sources: ../support/facefixtures.cpp
#include "../render/renderfixture.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "testsupport.h"
#include "tools/face.h"

#include <QtTest>

namespace {

// Landmarks are stored as fractions of the picture, so the same face fits a picture of any size
// once scaled here.
QPointF pixel(const Face &face, int landmark, const QSize &size)
{
    const QPointF p = face.landmarks.at(landmark);
    return QPointF(p.x() * size.width(), p.y() * size.height());
}

// Centre of the landmarks first..last in pixels.
QPointF centre(const Face &face, int first, int last, const QSize &size)
{
    // The range includes both ends: landmarks 36 to 41 are summed and divided by 6.
    QPointF sum;
    for (int i = first; i <= last; ++i)
        sum += pixel(face, i, size);
    return sum / (last - first + 1);
}

// Pixel box of landmarks first..last grown by grow times its larger side.
QRectF partBox(const Face &face, int first, int last, const QSize &size, double grow)
{
    QPolygonF points;
    for (int i = first; i <= last; ++i)
        points << pixel(face, i, size);
    const QRectF box = points.boundingRect();
    // The margin comes from the larger side and is added on all four sides, so a flat part still
    // gets height. A 60 x 20 box with grow 0.3 gets 18 pixels per side and becomes 96 x 56.
    const double m = std::max(box.width(), box.height()) * grow;
    return box.adjusted(-m, -m, m, m);
}

// Weighted centre of a mask in image pixels; false when the mask is all 0.
bool maskCentroid(const QImage &image, const QPointF &pos, QPointF &out)
{
    // Each mask byte is the weight of its pixel, taken at the pixel's centre. A single lit pixel
    // at (2, 3) gives pos + (2.5, 3.5), whatever its value.
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            sx += p[x] * (x + 0.5);
            sy += p[x] * (y + 0.5);
            sw += p[x];
        }
    }
    // Stops a division by zero; out is left untouched in this case, so the caller must look at the
    // result first.
    if (sw <= 0)
        return false;
    out = pos + QPointF(sx / sw, sy / sw);
    return true;
}

int maskAt(const FacePartMask &mask, const QPointF &point)
{
    // The mask covers only a part of the picture, with its top left corner at pos, so the point is
    // moved into mask coordinates first. Points outside the mask count as 0, that is, not covered.
    const QPoint p = (point - mask.pos).toPoint();
    if (!mask.image.rect().contains(p))
        return 0;
    return mask.image.constScanLine(p.y())[p.x()];
}

} // namespace

// The tests share one pattern: take the stored face, let createMasks fill its masks and measures
// from a picture, then compare them with positions worked out from the landmarks alone.
class TestFaceMasks : public QObject
{
    Q_OBJECT
private slots:
    // When this fails Qt Test runs none of the other tests, so a missing or short fixture shows up
    // once, here.
    void initTestCase()
    {
        QVERIFY2(QFileInfo::exists(FaceFixtures::landmarksFile()), "landmark fixture missing");
        QCOMPARE(FaceFixtures::storedFace().landmarks.size(), Face::LandmarkCount);
    }

    // Indexes 0 to 14 are those of partMask; 15 stands for the wrinkles mask, which partMask does
    // not reach. first and last name the landmarks the mask must sit on, and grow widens their box
    // for masks that reach past the outline, such as the area under an eye.
    void masksLieOnTheirParts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<double>("grow");
        QTest::newRow("face") << 0 << 0 << 67 << 0.1;
        QTest::newRow("skin") << 1 << 0 << 67 << 0.1;
        QTest::newRow("right brow") << 2 << 17 << 21 << 0.3;
        QTest::newRow("left brow") << 3 << 22 << 26 << 0.3;
        QTest::newRow("right eye area") << 4 << 36 << 41 << 0.3;
        QTest::newRow("left eye area") << 5 << 42 << 47 << 0.3;
        QTest::newRow("right under eye") << 6 << 36 << 41 << 1.0;
        QTest::newRow("left under eye") << 7 << 42 << 47 << 1.0;
        QTest::newRow("lips") << 8 << 48 << 59 << 0.2;
        QTest::newRow("redness") << 9 << 0 << 67 << 0.1;
        QTest::newRow("glare") << 10 << 0 << 67 << 0.1;
        QTest::newRow("shadow") << 11 << 0 << 67 << 0.1;
        QTest::newRow("right eye") << 12 << 36 << 41 << 0.2;
        QTest::newRow("left eye") << 13 << 42 << 47 << 0.2;
        QTest::newRow("teeth") << 14 << 60 << 67 << 0.3;
        QTest::newRow("wrinkles") << 15 << 0 << 67 << 0.1;
    }

    void masksLieOnTheirParts()
    {
        QFETCH(int, index);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(double, grow);
        // The function runs once per data row. The static face keeps the masks from the first row,
        // so they are built only once; the null face mask marks that first run.
        static Face face;
        const QImage photo = FaceFixtures::oneFace();
        if (face.faceMask.image.isNull()) {
            face = FaceFixtures::storedFace();
            face.createMasks(photo);
        }
        const QImage image = index < Face::PartMaskCount ? face.partMask(index)->image : face.wrinklesMask;
        // The wrinkles mask has no position of its own and is placed by that of the face mask.
        const QPointF pos = index < Face::PartMaskCount ? face.partMask(index)->pos : face.faceMask.pos;
        QVERIFY(!image.isNull());
        QCOMPARE(image.format(), QImage::Format_Grayscale8);
        QPointF c;
        if (!maskCentroid(image, pos, c)) {
            QCOMPARE(index, 14); // a closed mouth shows no teeth
            return;
        }
        // Only the weighted centre has to fall inside the box; the mask itself may reach beyond
        // it.
        const QRectF box = partBox(face, first, last, photo.size(), grow);
        QVERIFY2(box.contains(c), qPrintable(QStringLiteral("centroid %1,%2 outside %3,%4 %5x%6")
                                                 .arg(c.x()).arg(c.y()).arg(box.x()).arg(box.y())
                                                 .arg(box.width()).arg(box.height())));
    }

    void faceMaskLeavesOutEyesAndMouth()
    {
        // Mask values run from 0 to 255: at most 32 counts as left out at the eyes and mouth, and
        // at least 248 as fully covered on both cheeks.
        const QImage photo = FaceFixtures::oneFace();
        Face face = FaceFixtures::storedFace();
        face.createMasks(photo);
        const QSize size = photo.size();
        // The feathered eye outlines leave about a tenth at the eye centres.
        for (const QPointF &p : {centre(face, 36, 41, size), centre(face, 42, 47, size), centre(face, 48, 59, size)})
            QVERIFY2(maskAt(face.faceMask, p) <= 32, qPrintable(QString::number(maskAt(face.faceMask, p))));
        // Mid-cheek: halfway between the jaw and the nose bridge's lower end.
        for (const QPointF &p : {(pixel(face, 2, size) + pixel(face, 29, size)) / 2,
                                 (pixel(face, 14, size) + pixel(face, 29, size)) / 2})
            QVERIFY2(maskAt(face.faceMask, p) >= 248, qPrintable(QString::number(maskAt(face.faceMask, p))));
        QVERIFY(face.smoothAThreshold >= 0 && face.smoothAThreshold <= 255);
    }

    void flatColourFace()
    {
        // With one colour everywhere, any weighting by any mask must give that same colour back,
        // so the results can be stated exactly without knowing the mask shapes.
        QImage photo(300, 300, QImage::Format_RGB888);
        photo.fill(QColor(180, 120, 100));
        Face face = FaceFixtures::storedFace();
        face.createMasks(photo);
        for (const rgb8 &c : {face.faceColor, face.leftCheekColor, face.rightCheekColor})
            QCOMPARE(QColor(c.r, c.g, c.b), QColor(180, 120, 100));
        // Integer division: 400 / 3 gives 133, and the measured means have to round down in the
        // same way.
        const int mean = (180 + 120 + 100) / 3;
        QCOMPARE(face.eyesMean, mean);
        QCOMPARE(face.browsMean, mean);
        QCOMPARE(face.lipsMean, mean);
        // No edges: no wrinkle detail.
        QCOMPARE(face.wrinklesMask.pixelColor(face.wrinklesMask.width() / 2, face.wrinklesMask.height() / 2).red(), 0);
    }

    void abortBeforeTheCallClearsTheFace()
    {
        Face face = FaceFixtures::storedFace();
        face.createMasks(FaceFixtures::oneFace());
        // Kept for comparison, because an aborted call leaves the wrinkles mask, the colours and
        // the rectangle as they were and empties only landmarks, outlines and part masks.
        const QImage wrinkles = face.wrinklesMask;
        const rgb8 colour = face.faceColor;
        const QRectF rect = face.rect;
        Engine::instance()->faceMaskAbort = true;
        face.createMasks(FaceFixtures::oneFace());
        // The engine is shared by all tests in this program. The flag is lowered before the first
        // check, since a failing check returns at once and would leave it raised for the tests
        // that follow.
        Engine::instance()->faceMaskAbort = false;
        QVERIFY(face.landmarks.isEmpty() && face.jaw.isEmpty());
        for (int i = 0; i < Face::PartMaskCount; ++i)
            QVERIFY(face.partMask(i)->image.isNull());
        QCOMPARE(face.wrinklesMask, wrinkles);
        QVERIFY(face.faceColor == colour);
        QCOMPARE(face.rect, rect);
    }

    void zeroHeightEyeGetsMasks()
    {
        Face face = FaceFixtures::storedFace();
        for (int i = 36; i <= 41; ++i)
            face.landmarks[i].setY(face.landmarks.at(36).y());
        // Brings the outlines and the rectangle in line with the edited landmarks. The right eye
        // is now a flat line without area, yet its three masks must still be made.
        face.updateParts();
        face.createMasks(FaceFixtures::oneFace());
        QVERIFY(!face.rightEyeMask.image.isNull() && !face.rightEyeAreaMask.image.isNull());
        QVERIFY(!face.rightUnderEyeMask.image.isNull());
        QVERIFY(!face.faceMask.image.isNull());
    }

    void withoutAllLandmarksNothingChanges()
    {
        Face face;
        for (int i = 0; i < 10; ++i)
            face.landmarks << QPointF(0.1 * i, 0.5);
        // Has to exist before the call so that it catches the message. Unlike an abort, a face
        // with too few landmarks keeps the ten it has.
        TestSupport::LogCapture log;
        face.createMasks(FaceFixtures::oneFace());
        QVERIFY(face.faceMask.image.isNull() && face.wrinklesMask.isNull());
        QCOMPARE(face.landmarks.size(), 10);
        QVERIFY(log.contains(QStringLiteral("Face::createMasks")));
    }

    void facePassToleratesMissingToneMasks()
    {
        const QImage photo = FaceFixtures::oneFace();
        Preset preset;
        GlamourPreset record;
        record.face = FaceFixtures::storedFace();
        record.face.createMasks(photo);
        record.skinRedness = 50;
        record.skinGlare = 40;
        record.skinSmooth = 60;
        record.skinTone = 30;
        // Empties the redness, glare and shadow masks while their sliders stay above zero. This
        // comes before the append, because the preset stores its own copy of the record.
        for (int i : {9, 10, 11})
            *record.face.partMask(i) = FacePartMask();
        preset.glamourPresets.append(record);
        RenderFixture::Options options;
        // Only the sixth pass is switched on, so any difference from the photo comes from that
        // pass.
        options.passes = RenderFixture::Passes{false, false, false, false, false, true, false, false, false, false, false};
        const RenderFixture::Result result = RenderFixture::render(preset, photo, options);
        QVERIFY(!result.working.isNull());
        QVERIFY(result.working != photo); // smoothing still ran
    }
};

QTEST_MAIN(TestFaceMasks)
#include "tst_facemasks.moc"
