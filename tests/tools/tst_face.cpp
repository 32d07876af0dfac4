/*
 * Checks the face record as a plain value, without any picture or detector. A synthetic face of 68
 * landmarks goes through updateParts, which cuts the list into nine outlines and derives the
 * bounding rectangle. The tests then look at what survives a failed update, a clear, a copy and a
 * move. Landmarks are fractions of the image size and may lie outside 0..1. Code that edits them
 * has to call updateParts again before it reads the outlines or the rectangle.
 */
#include "testsupport.h"
#include "tools/face.h"

#include <QtTest>
#include <utility>

namespace {

// 68 landmarks spread over a face that sticks out of the left image edge.
Face detectedFace()
{
    // x runs from -0.1 to 0.57, so landmarks 0 to 9 have a negative x; y cycles through seven
    // steps from 0.2 to 0.5.
    Face f;
    for (int i = 0; i < Face::LandmarkCount; ++i)
        f.landmarks.append(QPointF(-0.1 + i * 0.01, 0.2 + (i % 7) * 0.05));
    f.updateParts();
    return f;
}

} // namespace

class TestFace : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const Face f;
        QVERIFY(f.landmarks.isEmpty() && f.jaw.isEmpty() && f.innerLips.isEmpty());
        QCOMPARE(f.rect, QRectF());
        for (int i = 0; i < Face::PartMaskCount; ++i) {
            QVERIFY(f.partMask(i)->image.isNull());
            QCOMPARE(f.partMask(i)->pos, QPointF());
        }
        QVERIFY(f.faceMask.image.isNull()); // so the retouch passes skip it
        QVERIFY(f.wrinklesMask.isNull());
        QCOMPARE(f.smoothAThreshold, 255);
        QCOMPARE(f.smoothBThreshold, 255);
        QCOMPARE(f.eyesMean, 127);
        QCOMPARE(f.browsMean, 127);
        QCOMPARE(f.lipsMean, 127);
        QCOMPARE(f.skinColorBalance.light, (rgb8{255, 255, 255}));
        QCOMPARE(f.skinColorBalance.dark, (rgb8{0, 0, 0}));
        QCOMPARE(f.skinColorBalance.range[0], 255);
        QCOMPARE(f.skinColorBalance.range[2], 255);
        // Valid indexes are 0 to 14; anything outside gives a null pointer instead of a mask, so
        // callers that loop must stop at PartMaskCount.
        QVERIFY(f.partMask(-1) == nullptr && f.partMask(15) == nullptr);
        QCOMPARE(f.partMask(0), &f.faceMask);
        QCOMPARE(f.partMask(8), &f.lipsMask);
        QCOMPARE(f.partMask(14), &f.teethMask);
    }

    void outlines_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("jaw") << 0 << 0 << 16;
        QTest::newRow("rightBrow") << 1 << 17 << 21;
        QTest::newRow("leftBrow") << 2 << 22 << 26;
        QTest::newRow("noseBridge") << 3 << 27 << 30;
        QTest::newRow("noseBase") << 4 << 31 << 35;
        QTest::newRow("rightEye") << 5 << 36 << 41;
        QTest::newRow("leftEye") << 6 << 42 << 47;
        QTest::newRow("outerLips") << 7 << 48 << 59;
        QTest::newRow("innerLips") << 8 << 60 << 67;
    }
    void outlines()
    {
        QFETCH(int, which);
        QFETCH(int, first);
        QFETCH(int, last);
        const Face f = detectedFace();
        const QPolygonF *all[] = {&f.jaw,      &f.rightBrow, &f.leftBrow,  &f.noseBridge, &f.noseBase,
                                  &f.rightEye, &f.leftEye,   &f.outerLips, &f.innerLips};
        // Both ends are inclusive, hence the + 1: the right eye, 36 to 41, is mid(36, 6).
        QCOMPARE(*all[which], f.landmarks.mid(first, last - first + 1));
    }

    void rectFollowsLandmarksPastTheEdge()
    {
        Face f = detectedFace();
        QCOMPARE(f.rect, f.landmarks.boundingRect());
        QVERIFY(f.rect.left() < 0); // not clamped
        // Landmark 30 is the last point of the nose bridge. At (1.4, 1.2) it lies beyond all the
        // others, which end at x 0.57 and y 0.5, so it alone sets the new bottom right corner.
        f.landmarks[30] = QPointF(1.4, 1.2);
        QVERIFY(f.updateParts());
        QCOMPARE(f.noseBridge.last(), QPointF(1.4, 1.2));
        QCOMPARE(f.rect.bottomRight(), QPointF(1.4, 1.2));
    }

    void updatePartsNeeds68Landmarks_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("67") << 67;
        QTest::newRow("69") << 69;
    }
    void updatePartsNeeds68Landmarks()
    {
        QFETCH(int, count);
        Face f = detectedFace();
        // Taken before the resize, as the reference for a refused update: the old rectangle and
        // outlines stay, and exactly one message is logged. One landmark too many is refused just
        // like one too few.
        const Face before = f;
        f.landmarks.resize(count);
        TestSupport::LogCapture log;
        QVERIFY(!f.updateParts());
        QCOMPARE(f.rect, before.rect);
        QCOMPARE(f.jaw, before.jaw);
        QCOMPARE(log.count(QStringLiteral("updateParts")), 1);
    }

    void clearKeepsRectAndMeasures()
    {
        Face f = detectedFace();
        f.faceMask = {QImage(4, 4, QImage::Format_Grayscale8), QPointF(3, 4)};
        f.teethMask = {QImage(2, 2, QImage::Format_Grayscale8), QPointF(1, 1)};
        f.wrinklesMask = QImage(4, 4, QImage::Format_Grayscale8);
        f.eyesMean = 90;
        f.faceColor = {1, 2, 3};
        const QRectF rect = f.rect;
        // Drops landmarks, outlines and part masks with their positions, but keeps the rectangle,
        // the wrinkles mask and the measured values.
        f.clear();
        QVERIFY(f.landmarks.isEmpty() && f.jaw.isEmpty() && f.leftEye.isEmpty() && f.innerLips.isEmpty());
        QCOMPARE(f.rect, rect);
        QVERIFY(f.faceMask.image.isNull());
        QCOMPARE(f.faceMask.pos, QPointF());
        QVERIFY(f.teethMask.image.isNull());
        QVERIFY(!f.wrinklesMask.isNull());
        QCOMPARE(f.eyesMean, 90);
        QCOMPARE(f.faceColor, (rgb8{1, 2, 3}));
    }

    void copiesAreIndependent()
    {
        Face a = detectedFace();
        a.lipsMask.image = QImage(8, 8, QImage::Format_Grayscale8);
        a.lipsMask.image.fill(10);
        Face b = a;
        // QImage shares its pixels between copies until one is written to; fill detaches b first,
        // so a keeps its 10.
        b.lipsMask.image.fill(200); // rebuilding the copy's masks
        b.landmarks[0] = QPointF(5, 5);
        QCOMPARE(int(a.lipsMask.image.constScanLine(0)[0]), 10);
        QCOMPARE(a.landmarks[0], detectedFace().landmarks[0]);
    }

    void moveTakesImagesAndPolygons()
    {
        Face a = detectedFace();
        a.skinMask = {QImage(4, 4, QImage::Format_Grayscale8), QPointF(2, 2)};
        a.lipsMean = 40;
        a.rightCheekColor = {7, 8, 9};
        a.skinColorBalance.dark = {1, 1, 1};
        // Polygons and images are handed over and leave the source empty, while plain numbers and
        // colours can only be copied, so a still holds its lipsMean of 40 afterwards.
        Face b(std::move(a));
        QCOMPARE(b.landmarks.size(), 68);
        QVERIFY(!b.skinMask.image.isNull());
        QCOMPARE(b.lipsMean, 40);
        QCOMPARE(b.rightCheekColor, (rgb8{7, 8, 9}));
        QVERIFY(a.landmarks.isEmpty() && a.jaw.isEmpty()); // NOLINT(bugprone-use-after-move)
        QVERIFY(a.skinMask.image.isNull());
        QCOMPARE(a.lipsMean, 40);
        QCOMPARE(a.skinColorBalance.dark, (rgb8{1, 1, 1}));
        QCOMPARE(b.skinColorBalance.dark, (rgb8{1, 1, 1}));
    }
};

QTEST_MAIN(TestFace)
#include "tst_face.moc"
