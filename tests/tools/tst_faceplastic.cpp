// The face reshaping warp on the stored landmarks of the astronaut fixture and
// synthetic pictures: the mesh, the part moves, the CPU drawing and its threads.
// test-sources: ../support/facefixtures.cpp
#include "facefixtures.h"
#include "presets/preset.h"
#include "testsupport.h"
#include "tools/faceplastic.h"

#include <QPainter>
#include <QtTest>

#include <omp.h>

#include <cmath>

namespace {

using G = GlamourPreset;

// Side of the square test picture. pixelOf uses it for both axes, so positions from there fit only
// pictures of this size.
constexpr int Side = 300;

// Smooth colours with fine stripes, so any move of a pixel shows.
QImage texture(const QSize &size = QSize(Side, Side))
{
    QImage img(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *p = img.scanLine(y);
        for (int x = 0; x < size.width(); ++x, p += 3) {
            // The remainders keep the three channels within 40..219, 30..219 and 60..209, so
            // nothing overflows a byte. Red follows x, green follows y and blue mixes both, which
            // makes a shift in either direction change at least one channel.
            p[0] = uchar(40 + (x * 5) % 180);
            p[1] = uchar(30 + (y * 7) % 190);
            p[2] = uchar(60 + ((x + 2 * y) * 3) % 150);
        }
    }
    return img;
}

GlamourPreset faceRecord()
{
    GlamourPreset g;
    g.face = FaceFixtures::storedFace();
    return g;
}

Preset presetWith(const QVector<GlamourPreset> &faces)
{
    Preset p;
    p.glamourPresets = faces;
    return p;
}

// The pointer to member lets a test pick one slider of the record by name; the others keep their
// defaults, so the result shows the effect of that slider alone.
GlamourPreset withValue(int G::*field, int value)
{
    GlamourPreset g = faceRecord();
    g.*field = value;
    return g;
}

// u and v hold the place in the unmoved picture, while x and y hold where the vertex goes. This
// therefore gives the original position even after applyValues.
QPointF pixelOf(const MeshVertex &v) { return QPointF(v.u * Side, v.v * Side); }

// The outer ring of the unmoved mesh in pixels: jaw points, then the brows back.
QPolygonF outerRing(const GlamourPreset &record)
{
    // Only buildMesh is called, so no slider has an effect here. The 17 jaw points run one way and
    // the ten brow points are taken backwards, which closes the polygon without crossing itself.
    FacePlastic mesh;
    mesh.buildMesh(record);
    QPolygonF ring;
    for (int i = 78; i <= 94; ++i)
        ring << pixelOf(mesh.vertices.at(i));
    for (int i = 104; i >= 95; --i)
        ring << pixelOf(mesh.vertices.at(i));
    return ring;
}

// Changed pixels, and how many of them lie away from the ring's inside.
int changedOutside(const QImage &a, const QImage &b, const QPolygonF &ring, int *changed)
{
    int outside = 0;
    *changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *p = a.constScanLine(y), *q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            if (p[3 * x] == q[3 * x] && p[3 * x + 1] == q[3 * x + 1] && p[3 * x + 2] == q[3 * x + 2])
                continue;
            ++*changed;
            // Allows one pixel of slack at the edge: a changed pixel counts as outside only if its
            // own centre and those of its eight neighbours all lie outside the ring. The loops end
            // at the first hit.
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = ring.containsPoint(QPointF(x + 0.5 + dx, y + 0.5 + dy), Qt::OddEvenFill);
            outside += near ? 0 : 1;
        }
    }
    return outside;
}

QImage warped(const QImage &image, const QVector<GlamourPreset> &faces)
{
    // apply draws into the picture it is given, so it gets a deep copy and the caller can still
    // compare with the input.
    QImage out = image.copy();
    FacePlastic().apply(out, presetWith(faces));
    return out;
}

// Darkness-weighted centre of the pixels darker than the background.
QPointF darkCentre(const QImage &image)
{
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *p = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The grey background of 128 weighs nothing and black weighs 128. A pixel blended to
            // 64 by the warp still counts with 64, so the centre is finer than whole pixels.
            const double w = std::max(0, 128 - int(p[3 * x]));
            sx += w * (x + 0.5);
            sy += w * (y + 0.5);
            sw += w;
        }
    }
    // (-1, -1) means that no pixel was darker than the background.
    return sw > 0 ? QPointF(sx / sw, sy / sw) : QPointF(-1, -1);
}

} // namespace

// Most tests compare whole pictures before and after a warp; the others look at the mesh directly,
// where buildMesh has to run before applyValues. Byte equality is expected wherever nothing should
// move.
class TestFacePlastic : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(FaceFixtures::storedFace().landmarks.size(), Face::LandmarkCount);
        // Runs once ahead of the tests, so they all warp with the same weights.
        FaceFixtures::setDefaultWarpWeights();
    }

    void meshShape()
    {
        FacePlastic mesh;
        mesh.buildMesh(faceRecord());
        QCOMPARE(mesh.vertices.size(), FacePlastic::VertexCount);
        QCOMPARE(mesh.indices.size(), 3 * FacePlastic::TriangleCount);
        for (int i = 0; i < mesh.indices.size(); i += 3) {
            const int a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
            QVERIFY(std::max({a, b, c}) < FacePlastic::VertexCount && std::min({a, b, c}) >= 0);
            QVERIFY2(a != b && b != c && a != c, qPrintable(QString("triangle %1").arg(i / 3)));
            const QPointF p = pixelOf(mesh.vertices[a]), q = pixelOf(mesh.vertices[b]), r = pixelOf(mesh.vertices[c]);
            // Half the cross product of two edges is the area in square pixels. A value near 0
            // would mean a collapsed triangle, even when its three indexes differ.
            const double area = std::abs((q.x() - p.x()) * (r.y() - p.y()) - (r.x() - p.x()) * (q.y() - p.y())) / 2;
            QVERIFY2(area > 0.01, qPrintable(QString("triangle %1 area %2").arg(i / 3).arg(area)));
        }
        // Landmarks where the table puts them, a brow-to-eye blend and the ring.
        const QPolygonF &marks = FaceFixtures::storedFace().landmarks;
        // Vertices store floats, so the landmark is rounded to float as well; compared as a plain
        // double it could differ in the last digits.
        QCOMPARE(double(mesh.vertices[27].x), double(float(marks[22].x())));
        QCOMPARE(double(mesh.vertices[77].y), double(float(marks[67].y())));
        const MeshVertex &blend = mesh.vertices[22];
        // Vertex 22 is no landmark but a point between brow and eye, 70 percent landmark 21 and 30
        // percent landmark 39.
        QVERIFY(std::abs(blend.x - (0.7 * marks[21].x() + 0.3 * marks[39].x())) < 1e-6);
        const QRectF box = FaceFixtures::storedFace().rect;
        // Ring points lie 1.5 times as far from the middle of the face box as their landmark: one
        // at 0.2 to the left of the centre puts its ring point at 0.3. This is how the ring can
        // leave the picture.
        QVERIFY(std::abs(mesh.vertices[78].x - (box.center().x() + 1.5 * (marks[0].x() - box.center().x()))) < 1e-6);
        // Before any value is applied, target and source positions agree, so the bare mesh is an
        // identity warp. qAsConst keeps the loop from detaching the vector.
        for (const MeshVertex &v : qAsConst(mesh.vertices))
            QVERIFY(v.x == v.u && v.y == v.v);
    }

    void zeroValuesLeaveBytes()
    {
        const QImage image = texture();
        // Two faces are passed, so drawing one after the other must not change a byte either.
        QCOMPARE(warped(image, {faceRecord(), faceRecord()}), image);
    }

    // A face record without its 68 landmarks (a mask build that was aborted
    // clears them) is skipped, values or not.
    void incompleteFaceIsSkipped_data()
    {
        QTest::addColumn<int>("landmarks");
        QTest::newRow("cleared") << 0;
        QTest::newRow("67 points") << 67;
    }

    void incompleteFaceIsSkipped()
    {
        QFETCH(int, landmarks);
        GlamourPreset g = withValue(&G::plasticFace, 100);
        // updateParts is not called, so the rectangle still describes a whole face; the landmark
        // count alone has to cause the skip.
        g.face.landmarks.resize(landmarks);
        const QImage image = texture();
        QCOMPARE(warped(image, {g}), image);
    }

    void eyeMovesOutwardInsideTheRing()
    {
        const GlamourPreset g = withValue(&G::plasticEye, 100);
        const QPolygonF &marks = g.face.landmarks;
        // At three times the fixture's size the lid moves by about two pixels.
        const int side = 3 * Side;
        // Landmark 37 is on the rim of the right eye, whose centre is taken below as the mean of
        // landmarks 36 to 41. Enlarging the eye has to push the marker away from that centre.
        const QPointF lid = marks[37] * side;
        QPointF eye;
        for (int i = 36; i <= 41; ++i)
            eye += marks[i] * side;
        eye /= 6;
        QImage image(side, side, QImage::Format_RGB888);
        image.fill(QColor(128, 128, 128));
        // The painter is a temporary and ends with this statement, so the picture is finished
        // before it is read.
        QPainter(&image).fillRect(QRectF(lid - QPointF(2, 2), QSizeF(4, 4)), Qt::black);
        const QPointF before = darkCentre(image);
        const QImage out = warped(image, {g});
        const QPointF after = darkCentre(out);
        const double d0 = QLineF(eye, before).length(), d1 = QLineF(eye, after).length();
        QVERIFY2(d1 > d0 + 1.0, qPrintable(QString("lid marker %1 -> %2 px from the eye centre").arg(d0).arg(d1)));

        // Back to the normal size, because outerRing works in pixels of a picture with side Side.
        const QImage tex = texture();
        int changed = 0;
        const int outside = changedOutside(tex, warped(tex, {g}), outerRing(g), &changed);
        // Without this the next check would also pass for a warp that changes nothing.
        QVERIFY(changed > 100);
        QCOMPARE(outside, 0);
    }

    // Vertex, the vertex it moves toward and the expected weight, for values
    // whose weights depend on the sign.
    void signDependentWeights_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("vertex");
        QTest::addColumn<int>("target");
        // -1 means that there is no second target and the vertex moves along a line to one vertex
        // only.
        QTest::addColumn<int>("second");
        QTest::addColumn<double>("weight");
        // The values are indexes into the fields array of the test, so both must keep the same
        // order.
        enum { BrowsWidth, BrowsHeight, NoseWidth };
        // A negative weight moves the vertex away from its target. In these rows +100 pushes away
        // and -100 pulls closer, with a factor that differs by direction: 0.5 against 0.25 for the
        // brows.
        QTest::newRow("brows width +100: k1 0.5") << 100 << int(BrowsWidth) << 17 << 26 << -1 << -0.5;
        QTest::newRow("brows width -100: k1 0.25") << -100 << int(BrowsWidth) << 17 << 26 << -1 << 0.25;
        QTest::newRow("brows height -100: k2 0.25") << -100 << int(BrowsHeight) << 17 << 0 << 46 << (1.0 / 3) * 0.25;
        QTest::newRow("brows height +100: k2 0.5") << 100 << int(BrowsHeight) << 17 << 0 << 46 << -(1.0 / 3) * 0.5;
        QTest::newRow("nose width +100: k 0.4") << 100 << int(NoseWidth) << 42 << 43 << -1 << -0.4;
        QTest::newRow("nose width -100: k 0.15") << -100 << int(NoseWidth) << 42 << 43 << -1 << 0.15;
    }

    void signDependentWeights()
    {
        QFETCH(int, value);
        QFETCH(int, field);
        QFETCH(int, vertex);
        QFETCH(int, target);
        QFETCH(int, second);
        QFETCH(double, weight);
        int G::*const fields[] = {&G::plasticBrowsWidth, &G::plasticBrowsHeight, &G::plasticNoseWidth};
        const GlamourPreset g = withValue(fields[field], value);
        FacePlastic mesh;
        mesh.buildMesh(g);
        // Keeps the unmoved vertices: the vector detaches when applyValues writes, so this copy
        // stays as built.
        const QVector<MeshVertex> before = mesh.vertices;
        mesh.applyValues(g);
        MeshVertex expected = before[vertex];
        // The expected place is worked out from unmoved vertices only. A step that used a target
        // already shifted by the same value would miss it.
        FacePlastic::moveToward(float(weight), expected, before[target], second < 0 ? nullptr : &before[second]);
        const MeshVertex &moved = mesh.vertices[vertex];
        // Guards against a weight of zero, for which moved and expected would agree without any
        // move.
        QVERIFY(std::abs(moved.x - before[vertex].x) + std::abs(moved.y - before[vertex].y) > 1e-4);
        QVERIFY2(std::abs(moved.x - expected.x) < 1e-6 && std::abs(moved.y - expected.y) < 1e-6,
                 qPrintable(QString("(%1, %2) expected (%3, %4)").arg(moved.x).arg(moved.y).arg(expected.x).arg(expected.y)));
        // The source position must stay, since the warp lies in the difference between it and the
        // moved position.
        QCOMPARE(moved.u, before[vertex].u);
    }

    void moveTowardMidpoint()
    {
        MeshVertex p{0.0f, 0.0f, 0.3f, 0.4f};
        const MeshVertex a{1.0f, 0.0f, 0, 0}, b{0.0f, 1.0f, 0, 0}, absent{-10.0f, 5.0f, 0, 0};
        // The goal is the midpoint of both targets, (0.5, 0.5); half of the way from (0, 0) ends
        // at (0.25, 0.25).
        FacePlastic::moveToward(0.5f, p, a, &b);
        QCOMPARE(p.x, 0.25f);
        QCOMPARE(p.y, 0.25f);
        QCOMPARE(p.u, 0.3f);
        MeshVertex q{0.0f, 0.0f, 0, 0};
        // The second target at x -10 counts as not there, so the goal is a alone and half the way
        // ends at (0.5, 0). Had it counted, the point would have gone to (-2.25, 1.25).
        FacePlastic::moveToward(0.5f, q, a, &absent);
        QCOMPARE(q.x, 0.5f);
        QCOMPARE(q.y, 0.0f);
    }

    // Each face works on the previous face's result.
    void facesWarpInTurn()
    {
        const GlamourPreset first = withValue(&G::plasticFace, 80);
        GlamourPreset second = withValue(&G::plasticEye, 100);
        second.plasticLipsSmile = 60;
        const QImage image = texture();
        const QImage both = warped(image, {first, second});
        QCOMPARE(both, warped(warped(image, {first}), {second}));
        // Swapping the faces must change the result; otherwise the comparison above could not tell
        // whether their order is kept.
        QVERIFY(both != warped(warped(image, {second}), {first}));
    }

    void onePixelWideTriangle()
    {
        const QImage source = texture(QSize(40, 20));
        QImage target(source.size(), QImage::Format_RGB888);
        target.fill(Qt::black);
        // Fills in by hand the sizes and row pointers drawTriangle works from. The pointers lead
        // straight into the two images, which must stay alive and must not be reallocated until
        // the drawing is done.
        FacePlastic p;
        p.width = source.width();
        p.height = source.height();
        for (int y = 0; y < p.height; ++y) {
            p.dstRows << target.scanLine(y);
            p.srcRows << source.constScanLine(y);
        }
        p.srcWidth = p.width;
        // Every row is one pixel wide, at x 10, reading column 20.
        p.drawTriangle({10, 2, 20, 2}, {10, 9, 20, 9}, {10, 5, 20, 5});
        // The three corners lie on one line, so the triangle has no area, but rows 2 to 9 must
        // each get their pixel, both ends included. Column 11 and row 1 stay black.
        for (int y = 2; y <= 9; ++y)
            QCOMPARE(target.pixel(10, y), source.pixel(20, y));
        QCOMPARE(target.pixel(11, 5), qRgb(0, 0, 0));
        QCOMPARE(target.pixel(10, 1), qRgb(0, 0, 0));
    }

    // Ring points beyond the left border are clamped in both positions.
    void faceAtTheBorder()
    {
        GlamourPreset g = withValue(&G::plasticFace, 100);
        g.plasticEye = 100;
        for (QPointF &p : g.face.landmarks)
            p.rx() -= 0.3;
        // The landmarks moved by 0.3, which is 90 pixels, and the rectangle must follow because
        // the ring is spread out from its centre.
        g.face.updateParts();
        FacePlastic mesh;
        mesh.buildMesh(g);
        // Makes sure that the shifted face really puts a ring point past the border, as the rest
        // of the test needs.
        QVERIFY(mesh.vertices[78].x < 0.0f);
        const QImage image = texture();
        const QImage out = warped(image, {g});
        QVERIFY(out != image);
        // Far right of the face nothing moves.
        QCOMPARE(out.copy(250, 0, 50, Side), image.copy(250, 0, 50, Side));
    }

    void threadCountKeepsBytes()
    {
        GlamourPreset g = withValue(&G::plasticFace, 70);
        g.plasticEye = -40;
        g.plasticNoseWidth = 55;
        g.plasticLipsHeight = -30;
        g.plasticBrowsCurve = 90;
        const QImage image = texture(QSize(900, 900));
        // The thread count holds for the whole program. It is put back before the checks, so a
        // failing one cannot leave it at 8.
        const int threads = omp_get_max_threads();
        omp_set_num_threads(1);
        const QImage one = warped(image, {g});
        omp_set_num_threads(8);
        const QImage eight = warped(image, {g});
        omp_set_num_threads(threads);
        // Equal results prove something only if the warp changed the picture at all.
        QVERIFY(one != image);
        QCOMPARE(one, eight);
    }

    // Other image formats are warped through RGB and keep their format.
    void keepsFormat()
    {
        const QImage rgb = texture();
        QImage argb = rgb.convertToFormat(QImage::Format_RGB32);
        FacePlastic().apply(argb, presetWith({withValue(&G::plasticChinHeight, 100)}));
        QCOMPARE(argb.format(), QImage::Format_RGB32);
        // Going from RGB32 back to RGB888 loses no colour bits, so the result can be compared byte
        // for byte with a direct RGB888 warp.
        QCOMPARE(argb.convertToFormat(QImage::Format_RGB888), warped(rgb, {withValue(&G::plasticChinHeight, 100)}));
    }
};

QTEST_MAIN(TestFacePlastic)
#include "tst_faceplastic.moc"
