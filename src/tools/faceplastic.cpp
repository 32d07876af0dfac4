/*
 * Warps faces by moving the vertices of a triangle mesh laid over their landmarks, then redrawing
 * the picture through the mesh, on a QImage or between two OpenGL framebuffers. For each face,
 * buildMesh must come first, storing the original positions as texture coordinates; applyValues
 * then shifts positions only, and drawing carries pixels from the old place to the new. Mesh
 * coordinates are fractions of the picture, so both paths share the mesh at whatever size they
 * draw. The mesh is object state that is rebuilt per face, and each face is drawn over the result
 * of the one before.
 */
#include "tools/faceplastic.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "presets/preset.h"
#include "presets/tuningvalues.h"
#include "render/gl/glfunctions.h"
#include "render/gl/glpasses.h"
#include "render/gl/glwidget.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QVector2D>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Inner triangles of the mesh, after the rings.
const int InnerTriangles[][3] = {
    {0, 17, 26},  {17, 18, 26}, {18, 25, 26}, {18, 19, 25}, {19, 24, 25}, {19, 20, 24}, {20, 23, 24},
    {20, 21, 23}, {21, 22, 23}, {21, 22, 37}, {21, 27, 37}, {37, 27, 36}, {27, 35, 36}, {28, 27, 35},
    {28, 34, 35}, {28, 29, 34}, {29, 34, 33}, {29, 30, 33}, {30, 31, 32}, {30, 33, 32}, {31, 32, 16},
    {0, 46, 26},  {26, 46, 25}, {25, 46, 47}, {25, 24, 47}, {24, 23, 47}, {23, 48, 47}, {23, 22, 48},
    {22, 48, 49}, {22, 49, 37}, {37, 49, 38}, {37, 38, 52}, {37, 36, 52}, {36, 52, 53}, {36, 35, 53},
    {35, 34, 53}, {34, 54, 53}, {34, 54, 33}, {33, 54, 55}, {33, 32, 55}, {32, 16, 55}, {46, 51, 47},
    {47, 51, 50}, {47, 50, 48}, {48, 50, 49}, {52, 57, 53}, {53, 57, 54}, {54, 57, 56}, {54, 56, 55},
    {0, 1, 46},   {1, 51, 46},  {1, 41, 51},  {51, 41, 50}, {50, 41, 39}, {50, 39, 49}, {49, 39, 38},
    {38, 39, 52}, {39, 45, 52}, {52, 45, 57}, {57, 45, 56}, {55, 56, 15}, {55, 16, 15}, {56, 45, 15},
    {45, 14, 15}, {41, 40, 39}, {39, 40, 45}, {40, 41, 42}, {40, 42, 43}, {40, 43, 44}, {40, 44, 45},
    {1, 2, 41},   {2, 3, 41},   {3, 41, 58},  {3, 4, 58},   {4, 5, 58},   {5, 69, 58},  {5, 6, 69},
    {6, 68, 69},  {6, 7, 68},   {7, 67, 68},  {7, 8, 67},   {8, 66, 67},  {8, 9, 66},   {9, 10, 66},
    {10, 65, 66}, {10, 11, 65}, {11, 64, 65}, {11, 12, 64}, {12, 13, 64}, {13, 14, 45}, {64, 13, 45},
    {45, 63, 64}, {45, 62, 63}, {45, 44, 62}, {44, 43, 62}, {43, 61, 62}, {43, 60, 61}, {43, 42, 60},
    {42, 59, 60}, {42, 41, 59}, {41, 58, 59}, {59, 58, 70}, {58, 69, 70}, {59, 70, 71}, {70, 69, 77},
    {70, 77, 71}, {60, 59, 71}, {77, 69, 68}, {60, 71, 61}, {61, 71, 72}, {71, 77, 72}, {72, 77, 76},
    {77, 68, 76}, {76, 68, 67}, {62, 61, 73}, {61, 72, 73}, {73, 72, 75}, {72, 76, 75}, {76, 66, 75},
    {76, 67, 66}, {63, 62, 73}, {63, 73, 74}, {63, 74, 64}, {73, 75, 74}, {74, 75, 65}, {64, 74, 65},
    {65, 75, 66},
};

// Brow-to-eye points: vertex, brow landmark and its weight, eye landmark.
const struct {
    int brow;
    // Share of the brow point in the mix, the rest coming from the eye point. With 0.7, a brow at
    // y 0.30 and an eye at y 0.40 give 0.7 * 0.30 + 0.3 * 0.40 = 0.33, just below the brow.
    float weight;
    int eye;
} BrowToEye[10] = {{21, 0.7f, 39},  {20, 0.65f, 38}, {19, 0.65f, 37}, {18, 0.75f, 37}, {17, 0.82f, 36},
                   {26, 0.82f, 45}, {25, 0.75f, 44}, {24, 0.65f, 44}, {23, 0.65f, 43}, {22, 0.7f, 42}};

using Field = int GlamourPreset::*;
// hasValues decides from this table alone whether a face needs work. A setting that applyValues
// uses but that is absent here would have no effect when it is the only one set.
const Field Values[16] = {
    &GlamourPreset::plasticFace,        &GlamourPreset::plasticChin,        &GlamourPreset::plasticChinHeight,
    &GlamourPreset::plasticEye,         &GlamourPreset::plasticEyeAngle,    &GlamourPreset::plasticEyeDistance,
    &GlamourPreset::plasticNoseWidth,   &GlamourPreset::plasticNoseHeight,  &GlamourPreset::plasticLipsSize,
    &GlamourPreset::plasticLipsWidth,   &GlamourPreset::plasticLipsSmile,   &GlamourPreset::plasticLipsHeight,
    &GlamourPreset::plasticBrowsWidth,  &GlamourPreset::plasticBrowsHeight, &GlamourPreset::plasticBrowsDistance,
    &GlamourPreset::plasticBrowsCurve};

// With all settings at zero every move has zero strength, so such a face can be skipped. The
// landmark count must match exactly because the mesh addresses its vertices by fixed numbers.
bool usable(const GlamourPreset &record)
{
    return FacePlastic::hasValues(record) && record.face.landmarks.size() == Face::LandmarkCount;
}

MeshVertex blend(const MeshVertex &a, const MeshVertex &b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// a + (b - a) n / d: the multiplication first keeps whole-pixel rows exact.
MeshVertex along(const MeshVertex &a, const MeshVertex &b, float n, float d)
{
    return {a.x + (b.x - a.x) * n / d, a.y + (b.y - a.y) * n / d, a.u + (b.u - a.u) * n / d,
            a.v + (b.v - a.v) * n / d};
}

// Clamps an index to 0 .. size - 1. The size must be positive, since a size of 0 would give -1.
int limited(int value, int size) { return value < 0 ? 0 : (value >= size ? size - 1 : value); }

} // namespace

FacePlastic::FacePlastic()
{
    // The coefficients are copied once, so one object keeps the same tuning for all its faces.
    // reshapeFace reads k and reshapeEyes reads e.
    const TuningValues t = TuningValues::current();
    std::copy(std::begin(t.facePlasticK), std::end(t.facePlasticK), k);
    std::copy(std::begin(t.eyePlasticK), std::end(t.eyePlasticK), e);
}

bool FacePlastic::hasValues(const GlamourPreset &record)
{
    return std::any_of(std::begin(Values), std::end(Values), [&record](Field f) { return record.*f != 0; });
}

// Looks at the settings only, not at the landmarks, so it can be true for a preset whose faces the
// drawing code then skips.
bool FacePlastic::anyReshaped(const Preset &preset)
{
    return std::any_of(preset.glamourPresets.cbegin(), preset.glamourPresets.cend(), hasValues);
}

void FacePlastic::fitViewToFaces()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc || doc->preset.glamourPresets.isEmpty())
        return;
    QRectF all;
    for (const GlamourPreset &record : doc->preset.glamourPresets) {
        const QRectF r = record.face.rect;
        // The face box grows by half its width on each side, 0.7 of its height above and 0.5
        // below. A box from x 0.4 to 0.6 becomes 0.3 to 0.7, which is 300 to 700 in an image 1000
        // pixels wide.
        const QRectF padded(r.x() - 0.5 * r.width(), r.y() - 0.7 * r.height(), 2.0 * r.width(), 2.2 * r.height());
        // The null start value is replaced by the first face; later faces extend the union.
        all = all.isNull() ? padded : all.united(padded);
    }
    const double w = doc->preset.mainImg.width(), h = doc->preset.mainImg.height();
    const double left = w * all.x(), top = h * all.y();
    engine->fitRectInView(QRectF(left, top, w * (all.x() + all.width()) - left, h * (all.y() + all.height()) - top));
}

// Both hooks create a new FacePlastic per call, so calls share no mesh and pick up the tuning
// values current at that moment.
void FacePlastic::install(Engine *engine)
{
    engine->facePlasticApply = [](QImage &image, const Preset &preset) { FacePlastic().apply(image, preset); };
    GLWidget::setFacePlasticRenderer([](QOpenGLFramebufferObject *current, QOpenGLFramebufferObject *scratch,
                                        OpenGlFunc *f, QOpenGLShaderProgram &drawtex, const Preset &state) {
        return FacePlastic().renderGl(current, scratch, f, drawtex, state);
    });
}

// ---- mesh

void FacePlastic::buildMesh(const GlamourPreset &record)
{
    vertices.clear();
    indices.clear();
    const QPolygonF &marks = record.face.landmarks;
    if (marks.size() != Face::LandmarkCount)
        return;
    auto at = [&marks](int i) {
        const QPointF p = marks.at(i);
        return MeshVertex{float(p.x()), float(p.y()), 0.0f, 0.0f};
    };
    auto browToEye = [&at](int n) {
        const auto &b = BrowToEye[n];
        const MeshVertex brow = at(b.brow), eye = at(b.eye);
        return MeshVertex{b.weight * brow.x + (1.0f - b.weight) * eye.x, b.weight * brow.y + (1.0f - b.weight) * eye.y,
                          0.0f, 0.0f};
    };
    vertices.reserve(VertexCount);
    for (int i = 0; i <= 21; ++i)
        vertices.append(at(i));
    for (int n = 0; n < 5; ++n)
        vertices.append(browToEye(n));
    for (int i = 22; i <= 26; ++i)
        vertices.append(at(i));
    for (int n = 5; n < 10; ++n)
        vertices.append(browToEye(n));
    for (int i = 27; i < Face::LandmarkCount; ++i)
        vertices.append(at(i));
    // QRectF counts a box without positive width and height as invalid; the bounds of the
    // landmarks then supply the centre.
    QRectF box = record.face.rect;
    if (!box.isValid())
        box = marks.boundingRect();
    const float cx = float(box.left() + box.width() / 2), cy = float(box.top() + box.height() / 2);
    // The ring is the jaw and brow outline pushed 1.5 times as far from the centre: with the
    // centre at 0.5, a point at 0.3 goes to 0.2. No reshape method moves these vertices, so the
    // distortion fades out towards the ring and the mesh joins the unchanged picture there. Ring
    // points may fall outside 0 .. 1.
    for (int i = 0; i <= 26; ++i) {
        const MeshVertex p = at(i);
        vertices.append(MeshVertex{cx + 1.5f * (p.x - cx), cy + 1.5f * (p.y - cy), 0.0f, 0.0f});
    }
    // Source and position start out equal, so an unmoved mesh reproduces the picture. This has to
    // happen before any move, because the difference between the two is the warp.
    for (MeshVertex &v : vertices) {
        v.u = v.x;
        v.v = v.y;
    }

    indices.reserve(3 * TriangleCount);
    auto triangle = [this](int a, int b, int c) { indices << a << b << c; };
    // Each outline segment and its ring segment form a quad, split into two triangles. Ring vertex
    // 78 + i belongs to jaw vertex i.
    for (int i = 0; i <= 15; ++i) {
        triangle(i, 78 + i, i + 1);
        triangle(78 + i, 79 + i, i + 1);
    }
    // These two close the gap between the start of the jaw and the outer end of the first brow.
    triangle(0, 78, 95);
    triangle(95, 0, 17);
    for (int i = 17; i <= 20; ++i) {
        triangle(i, 78 + i, i + 1);
        triangle(78 + i, 79 + i, i + 1);
    }
    // The two brows are not neighbours in the outline, so the space above the nose needs its own
    // pair of triangles.
    triangle(99, 21, 100);
    triangle(100, 21, 27);
    // The offset is 73 here because landmarks 22 to 26 sit five places later as vertices: vertex
    // 27 is landmark 22, whose ring point is 78 + 22 = 100.
    for (int i = 27; i <= 30; ++i) {
        triangle(i, 73 + i, i + 1);
        triangle(73 + i, 74 + i, i + 1);
    }
    triangle(104, 31, 16);
    triangle(104, 16, 94);
    for (const auto &t : InnerTriangles)
        triangle(t[0], t[1], t[2]);
}

// Moves p by the fraction t of its way to a, or to the midpoint of a and b. A negative t pushes it
// away: from 0.2 with a target at 0.6, t = 0.25 gives 0.3 and t = -0.25 gives 0.1. Only x and y
// change, so the vertex still shows its original piece of the picture. A second point with a
// coordinate at -10 or below is ignored.
void FacePlastic::moveToward(float t, MeshVertex &p, const MeshVertex &a, const MeshVertex *b)
{
    float tx = a.x, ty = a.y;
    if (b && b->x > -10.0f && b->y > -10.0f) {
        tx = (a.x + b->x) / 2;
        ty = (a.y + b->y) / 2;
    }
    p.x = (1 - t) * p.x + t * tx;
    p.y = (1 - t) * p.y + t * ty;
}

// Takes targets at their current positions, so moves build on each other and their order affects
// the result. A negative b means there is no second target.
void FacePlastic::move(int i, int a, float t, int b)
{
    const MeshVertex target = vertices[a];
    if (b < 0) {
        moveToward(t, vertices[i], target);
    } else {
        const MeshVertex second = vertices[b];
        moveToward(t, vertices[i], target, &second);
    }
}

// Turns the integer settings into signed fractions for move. A minus sign marks settings whose
// positive values should push vertices away from their targets. For example, plasticChinHeight 50
// gives h = 0.5, and vertex 8 then goes 0.5 * 0.12 = 0.06 of its way to vertex 67.
void FacePlastic::applyValues(const GlamourPreset &r)
{
    if (vertices.size() != VertexCount)
        return;
    reshapeFace(-r.plasticFace / 100.0f, -r.plasticChin / 200.0f, r.plasticChinHeight / 100.0f);
    reshapeEyes(r.plasticEye / 300.0f, r.plasticEyeAngle / 300.0f, -r.plasticEyeDistance / 200.0f);
    reshapeNose(-r.plasticNoseWidth / 100.0f, r.plasticNoseHeight / 100.0f);
    reshapeLips(-r.plasticLipsSize / 150.0f, -r.plasticLipsWidth / 150.0f, r.plasticLipsSmile / 150.0f,
                -r.plasticLipsHeight / 150.0f);
    reshapeBrows(-r.plasticBrowsWidth / 100.0f, r.plasticBrowsHeight / 300.0f, -r.plasticBrowsDistance / 275.0f,
                 r.plasticBrowsCurve / 250.0f);
}

// Jaw vertices i and 16 - i form mirrored pairs with equal strengths; changing one line without
// its partner makes the face lopsided. The f moves act on the sides, c on the lower jaw towards
// vertex 67, and h on vertices 6 to 10.
void FacePlastic::reshapeFace(float f, float c, float h)
{
    move(1, 46, f * k[0], 51);
    move(15, 55, f * k[0], 56);
    move(2, 46, f * k[1], 41);
    move(14, 55, f * k[1], 45);
    move(3, 41, f * k[2]);
    move(13, 45, f * k[2]);
    move(4, 58, f * k[3]);
    move(12, 64, f * k[3]);
    move(5, 69, f * k[4]);
    move(11, 65, f * k[4]);
    move(6, 68, f * k[5]);
    move(10, 66, f * k[5]);
    move(7, 67, f * k[6]);
    move(9, 67, f * k[6]);
    move(5, 67, c * 0.1f);
    move(11, 67, c * 0.1f);
    move(6, 67, c * 0.09f);
    move(10, 67, c * 0.09f);
    move(6, 58, h * 0.05f);
    move(10, 64, h * 0.05f);
    move(7, 69, h * 0.085f, 68);
    move(9, 66, h * 0.085f, 65);
    move(8, 67, h * 0.12f);
}

// Vertices 46 to 51 are one eye and 52 to 57 the other, and mirrored vertices share a coefficient.
// A positive s opens the eye by drawing its outline towards points around it.
void FacePlastic::reshapeEyes(float s, float a, float d)
{
    move(46, 0, s * e[0]);
    move(47, 25, s * e[1]);
    move(48, 22, s * e[2], 23);
    move(49, 37, s * e[3], 38);
    move(50, 39, s * e[4]);
    move(51, 1, s * e[5]);
    move(55, 16, s * e[0]);
    move(54, 33, s * e[1]);
    move(53, 35, s * e[2], 36);
    move(52, 37, s * e[3], 38);
    move(57, 39, s * e[4]);
    move(56, 15, s * e[5]);
    // The two corners of an eye move in opposite senses relative to the same jaw point, which
    // tilts the eye instead of shifting it.
    move(46, 6, a * 0.04f);
    move(49, 6, -a * 0.04f);
    move(55, 10, a * 0.04f);
    move(52, 10, -a * 0.04f);
    // The strength falls from 0.2 at the inner corner to 0.1 at the outer one, partly because the
    // outer corner is farther from vertex 37. plasticEyeDistance 100 gives d = -0.5, so vertex 49
    // moves 0.1 of that distance away from 37.
    move(49, 37, d * 0.2f);
    for (int i : {48, 50})
        move(i, 37, d * 0.166f);
    for (int i : {47, 51})
        move(i, 37, d * 0.133f);
    move(46, 37, d * 0.1f);
    move(52, 37, d * 0.2f);
    for (int i : {53, 57})
        move(i, 37, d * 0.166f);
    for (int i : {54, 56})
        move(i, 37, d * 0.133f);
    move(55, 37, d * 0.1f);
}

void FacePlastic::reshapeNose(float w, float h)
{
    // Narrowing (w > 0) moves the inner base points 42 and 44 less than widening does. At w = 0.5
    // vertex 42 goes 0.075 of its way to 43; at w = -0.5 it goes 0.2 away from it.
    const float kk = w > 0 ? 0.15f : 0.4f;
    move(41, 42, w * 0.5f);
    move(42, 43, w * kk);
    move(45, 44, w * 0.5f);
    move(44, 43, w * kk);
    move(39, 38, h * 0.2f);
    move(40, 39, h * 0.4f);
    // The minus sign makes a positive h push the nose base away from the upper lip, while the two
    // moves above draw the bridge points upwards.
    move(41, 59, -h * 0.3f, 60);
    move(45, 62, -h * 0.3f, 63);
    move(42, 60, -h * 0.3f);
    move(44, 62, -h * 0.3f);
    move(43, 61, -h * 0.3f);
}

void FacePlastic::reshapeLips(float z, float w, float m, float h)
{
    // Outer lip points move relative to the inner ones, so the mouth opening keeps its shape while
    // the lips change thickness. An entry of -1 means a single target.
    const struct {
        int vertex, a, b;
    } size[] = {{59, 70, 71}, {69, 70, 77}, {63, 73, 74}, {65, 74, 75}, {60, 71, -1},
                {68, 77, -1}, {62, 73, -1}, {66, 75, -1}, {61, 72, -1}, {67, 76, -1}};
    for (const auto &s : size)
        move(s.vertex, s.a, z * 0.5f, s.b);
    // w arrives already negated and is negated again here, so a positive setting pulls towards the
    // jaw: plasticLipsWidth 75 gives w = -0.5 and a pull of 0.1 at the corners. The pull weakens
    // towards the middle of the mouth, whose points 61, 72, 76 and 67 do not move sideways.
    for (int i : {58, 70})
        move(i, 3, -w * 0.2f, 4);
    for (int i : {64, 74})
        move(i, 12, -w * 0.2f, 13);
    for (int i : {59, 69})
        move(i, 3, -w * 0.1f, 4);
    for (int i : {63, 65})
        move(i, 12, -w * 0.1f, 13);
    for (int i : {60, 71, 77, 68})
        move(i, 3, -w * 0.03f, 4);
    for (int i : {62, 73, 75, 66})
        move(i, 12, -w * 0.03f, 13);
    // The smile draws the corners most strongly towards the eyes and their neighbours only
    // slightly, which bends the lip line.
    move(58, 51, m * 0.1f);
    move(70, 51, m * 0.05f);
    move(64, 56, m * 0.1f);
    move(74, 56, m * 0.05f);
    for (int i : {59, 69})
        move(i, 51, m * 0.025f);
    for (int i : {63, 65})
        move(i, 56, m * 0.025f);
    // Covers every lip vertex, 58 to 77, so the mouth shifts as a whole. The targets lie on the
    // chin; a positive height setting gives a negative h and moves the mouth up, away from them.
    const struct {
        int vertex, target;
        float weight;
    } lift[] = {{58, 7, 0.15f}, {59, 7, 0.13f}, {70, 7, 0.15f}, {69, 7, 0.16f}, {60, 8, 0.13f},
                {71, 8, 0.15f}, {77, 8, 0.16f}, {68, 8, 0.18f}, {61, 8, 0.13f}, {72, 8, 0.15f},
                {76, 8, 0.16f}, {67, 8, 0.18f}, {62, 8, 0.13f}, {73, 8, 0.15f}, {75, 8, 0.16f},
                {66, 8, 0.18f}, {63, 9, 0.13f}, {74, 9, 0.15f}, {65, 9, 0.16f}, {64, 9, 0.15f}};
    for (const auto &l : lift)
        move(l.vertex, l.target, h * l.weight);
}

void FacePlastic::reshapeBrows(float p, float q, float d, float c)
{
    const float k1 = p > 0 ? 0.25f : 0.5f;
    const float k2 = q < 0 ? 0.25f : 0.5f;
    // Pairs of upper and lower brow edge. Only the upper vertex moves, so the lower edge stays put
    // while the thickness changes.
    const int thin[][2] = {{17, 26}, {18, 25}, {19, 24}, {20, 23}, {21, 22},
                           {31, 32}, {30, 33}, {29, 34}, {28, 35}, {27, 36}};
    for (const auto &t : thin)
        move(t[0], t[1], p * k1);
    for (int i : {17, 26})
        move(i, 0, -q * k2, 46);
    for (int i : {31, 32})
        move(i, 16, -q * k2, 55);
    // Both edges of a brow move towards the same ring points above it. At q = 0.5, k2 is 0.5 and
    // each goes a quarter of the way.
    const struct {
        int first, second, a, b;
    } raise[] = {{18, 25, 97, -1},  {30, 33, 102, -1}, {19, 24, 98, -1}, {29, 34, 101, -1}, {20, 23, 98, 99},
                 {28, 35, 100, 101}, {21, 22, 99, -1}, {27, 36, 100, -1}};
    for (const auto &r : raise) {
        move(r.first, r.a, q * k2, r.b);
        move(r.second, r.a, q * k2, r.b);
    }
    // Fixed before the loop so that all four inner brow ends aim at one point; taken inside it,
    // the point would drift as vertices 21 and 27 move.
    const MeshVertex middle = blend(vertices[21], vertices[27], 0.5f);
    for (int i : {21, 22, 27, 36})
        moveToward(d * 0.5f, vertices[i], middle);
    // The order runs from the inner ends outwards. Each vertex follows a neighbour that has
    // already moved, which passes the shift along the brow with decreasing strength.
    const struct {
        int vertex, target;
        float weight;
    } close[] = {{20, 21, 0.5f},  {23, 22, 0.5f},  {28, 27, 0.5f},  {35, 36, 0.5f},  {19, 20, 0.35f},
                 {24, 23, 0.35f}, {29, 28, 0.35f}, {34, 35, 0.35f}, {18, 19, 0.35f}, {25, 24, 0.35f},
                 {30, 29, 0.35f}, {33, 34, 0.35f}, {17, 18, 0.15f}, {26, 25, 0.15f}, {31, 30, 0.15f},
                 {32, 33, 0.15f}};
    for (const auto &m : close)
        move(m.vertex, m.target, d * m.weight);
    const struct {
        int first, second, target;
        float weight;
    } curve[] = {{21, 22, 99, 0.35f}, {27, 36, 100, 0.35f}, {20, 23, 98, 0.3f}, {28, 35, 101, 0.3f},
                 {19, 24, 97, 0.2f},  {29, 34, 102, 0.2f},  {18, 25, 96, 0.1f}, {30, 33, 103, 0.1f}};
    // The pull towards the ring drops from 0.35 at the inner ends to 0.1 further out, and the
    // outermost vertices stay still, so the brow bends rather than rises.
    for (const auto &m : curve) {
        move(m.first, m.target, c * m.weight);
        move(m.second, m.target, c * m.weight);
    }
}

// ---- CPU drawing

void FacePlastic::apply(QImage &image, const Preset &preset)
{
    if (image.isNull() || std::none_of(preset.glamourPresets.cbegin(), preset.glamourPresets.cend(), usable))
        return;
    const QImage::Format format = image.format();
    // Moving the image avoids a second reference to its pixels, which would force a full copy at
    // the first write. Until the last line assigns it again, image holds no picture.
    QImage work = format == QImage::Format_RGB888 ? std::move(image) : image.convertToFormat(QImage::Format_RGB888);
    width = work.width();
    height = work.height();
    for (const GlamourPreset &record : preset.glamourPresets) {
        if (!usable(record))
            continue;
        buildMesh(record);
        applyValues(record);
        if (isEmpty())
            continue;
        // The snapshot covers what the source triangles can read: their box and a
        // margin for the bilinear neighbours.
        float u0 = float(width), u1 = 0.0f, v0 = float(height), v1 = 0.0f;
        for (const MeshVertex &m : qAsConst(vertices)) {
            const float u = std::clamp(m.u * float(width), 0.0f, float(width));
            const float v = std::clamp(m.v * float(height), 0.0f, float(height));
            u0 = std::min(u0, u);
            u1 = std::max(u1, u);
            v0 = std::min(v0, v);
            v1 = std::max(v1, v);
        }
        // Example: in an image 1000 pixels wide, sources from 300.4 to 620.2 give columns 298 to
        // 623, so srcWidth is 326.
        srcLeft = std::max(0, int(std::floor(u0)) - 2);
        srcTop = std::max(0, int(std::floor(v0)) - 2);
        const int right = std::min(width - 1, int(std::ceil(u1)) + 2);
        const int bottom = std::min(height - 1, int(std::ceil(v1)) + 2);
        srcWidth = right - srcLeft + 1;
        // Reading from a separate copy matters because triangles overwrite pixels that later
        // triangles still need as source. It is taken per face, after earlier faces have been
        // drawn.
        const QImage snapshot = work.copy(srcLeft, srcTop, srcWidth, bottom - srcTop + 1);
        // bits() may detach the image, so it is called once here, before the threads start, and
        // they share plain row pointers. Rows are padded to four bytes, hence bytesPerLine rather
        // than 3 * width.
        uchar *bits = work.bits();
        const qsizetype stride = work.bytesPerLine();
        dstRows.resize(height);
        for (int y = 0; y < height; ++y)
            dstRows[y] = bits + y * stride;
        srcRows.resize(snapshot.height());
        for (int y = 0; y < snapshot.height(); ++y)
            srcRows[y] = snapshot.constScanLine(y);
        rasterize();
        // The source pointers lead into the snapshot, which is destroyed at the end of this pass.
        dstRows.clear();
        srcRows.clear();
    }
    image = format == QImage::Format_RGB888 ? std::move(work) : work.convertToFormat(format);
}

void FacePlastic::rasterize()
{
    if (isEmpty() || width <= 0 || height <= 0)
        return;
    const float w = float(width), h = float(height);
    QVector<MeshVertex> pixels;
    pixels.reserve(vertices.size());
    // Converts fractions to pixels. Clamping allows the value w or h itself, one past the last
    // pixel, which drawRows brings back with limited.
    for (const MeshVertex &m : qAsConst(vertices))
        pixels.append(MeshVertex{std::clamp(m.x * w, 0.0f, w), std::clamp(m.y * h, 0.0f, h),
                                 std::clamp(m.u * w, 0.0f, w), std::clamp(m.v * h, 0.0f, h)});
    // One parallel region a face: each thread owns bands of destination rows and
    // draws every triangle, in order, over its own rows only, so the result does
    // not depend on the number of threads.
#pragma omp parallel
    {
        const int parts = omp_get_num_threads(), part = omp_get_thread_num();
        for (int i = 0; i + 2 < indices.size(); i += 3) {
            const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (std::max({a, b, c}) >= pixels.size() || std::min({a, b, c}) < 0)
                continue;
            drawRows(pixels[a], pixels[b], pixels[c], part, parts);
        }
    }
}

// As part 0 of 1 it draws all the rows on the calling thread. Image sizes, row tables and source
// offsets must be set beforehand, as apply does.
void FacePlastic::drawTriangle(MeshVertex a, MeshVertex b, MeshVertex c) { drawRows(a, b, c, 0, 1); }

// Scan-converts one triangle, writing only the rows that belong to this part. The corners are
// taken by value because they are sorted from top to bottom and snapped to whole pixels.
void FacePlastic::drawRows(MeshVertex a, MeshVertex b, MeshVertex c, int part, int parts)
{
    if (a.y == b.y && b.y == c.y)
        return;
    if (b.y < a.y)
        std::swap(a, b);
    if (c.y < a.y)
        std::swap(a, c);
    if (c.y < b.y)
        std::swap(b, c);
    // The source moves by the same fraction that snapping takes from the position, which keeps
    // their offset: x 10.6 with u 20.0 becomes x 10 with u 19.4. Without this the picture would
    // jitter by up to a pixel.
    for (MeshVertex *p : {&a, &b, &c}) {
        const float x = std::trunc(p->x), y = std::trunc(p->y);
        p->u -= p->x - x;
        p->x = x;
        p->v -= p->y - y;
        p->y = y;
    }
    const int total = int(c.y - a.y);
    const int first = int(a.y);
    const float upper = b.y - a.y, lower = c.y - b.y;
    const int lastRow = srcTop + srcRows.size() - 1, lastColumn = srcLeft + srcWidth - 1;

    for (int i = 0; i <= total; ++i) {
        // A corner on the bottom border gives row == height, which is drawn as the last row. The
        // band test uses the clamped row because that is the one written; otherwise two threads
        // could write the same pixels. With four parts, band 5 belongs to part 1.
        const int row = limited(first + i, height);
        if (parts > 1 && (row / RowBand) % parts != part)
            continue;
        const float fi = float(i);
        const MeshVertex l = along(a, c, fi, float(total));
        // l runs along the long edge and s along the two short ones, switching at b. Testing b.y
        // == a.y avoids dividing by a zero upper height.
        const MeshVertex s = (fi > upper || b.y == a.y) ? along(b, c, fi - upper, lower) : along(a, b, fi, upper);
        MeshVertex left, right;
        // If snapping leaves all corners on one row, total is 0 and the division gives NaN. Both
        // comparisons then fail and the row is skipped.
        if (s.x < l.x) {
            left = s;
            right = l;
        } else if (l.x <= s.x) {
            left = l;
            right = s;
        } else {
            continue; // not a number
        }
        const float dx = right.x - left.x, dy = right.y - left.y;
        const float du = right.u - left.u, dv = right.v - left.v;
        for (int step = 0; left.x + float(step) <= right.x; ++step) {
            const float cur = left.x + float(step);
            // A span of zero width still draws one pixel, taken from its right end, instead of
            // dividing by zero.
            const float p = dx == 0.0f ? 1.0f : (cur - left.x) / dx;
            const float x = left.x + p * dx;
            const float y = left.y + p * dy;
            const float xt = std::trunc(x), yt = std::trunc(y);
            // The pixel is written at the truncated position, so the source shifts back by the
            // same fraction. A span starting at x 10.5 writes column 10 and samples half a pixel
            // further left.
            const float su = left.u + p * du - (x - xt);
            const float sv = left.v + p * dv - (y - yt);
            const float ut = std::trunc(su), vt = std::trunc(sv);
            const float alpha = su - ut, beta = sv - vt;
            const int ui = int(ut), vi = int(vt);
            // The snapshot lies inside the image, so its bounds clamp both.
            const int u0 = std::clamp(ui, srcLeft, lastColumn) - srcLeft;
            const int u1 = std::clamp(ui + 1, srcLeft, lastColumn) - srcLeft;
            const int v0 = std::clamp(vi, srcTop, lastRow) - srcTop;
            const int v1 = std::clamp(vi + 1, srcTop, lastRow) - srcTop;
            const uchar *p00 = srcRows[v0] + 3 * u0, *p10 = srcRows[v0] + 3 * u1;
            const uchar *p01 = srcRows[v1] + 3 * u0, *p11 = srcRows[v1] + 3 * u1;
            uchar *out = dstRows[limited(int(yt), height)] + 3 * limited(int(xt), width);
            for (int ch = 0; ch < 3; ++ch) {
                // Bilinear mix of four neighbours: with alpha 0.25, values 100 and 200 give 125.
                // The conversion to uchar below drops the fraction.
                const float top = (1 - alpha) * p00[ch] + alpha * p10[ch];
                const float bottom = (1 - alpha) * p01[ch] + alpha * p11[ch];
                out[ch] = uchar(std::clamp((1 - beta) * top + beta * bottom, 0.0f, 255.0f));
            }
        }
    }
}

// ---- GPU drawing

bool FacePlastic::renderGl(QOpenGLFramebufferObject *source, QOpenGLFramebufferObject *target, OpenGlFunc *f,
                           QOpenGLShaderProgram &program, const Preset &preset)
{
    if (preset.glamourPresets.isEmpty() || !source || !target || !f)
        return false;
    int count = 0;
    for (const GlamourPreset &record : preset.glamourPresets) {
        if (!usable(record))
            continue;
        buildMesh(record);
        applyValues(record);
        if (isEmpty())
            continue;
        const int w = target->width(), h = target->height();
        GlPass::setupOutput(f, target, w, h);
        // The mesh must replace the pixels beneath it, not mix with them.
        GLCALL(f, glDisable(GL_BLEND));
        program.bind();
        program.setUniformValue("tex", 0);
        program.setUniformValue("ssSize", QVector2D(0.0f, 0.0f));
        GlPass::sampleFramebuffer(f, 0, source);
        // Ring points beyond the border read the edge, as the CPU path clamps them.
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // The whole picture is copied first, since the mesh covers only the face and its ring; the
        // mesh is then drawn over it with the same program and texture.
        drawTexturedQuad(w, h, f);
        // No error checks between glBegin and glEnd.
        f->glBegin(GL_TRIANGLES);
        for (int i : qAsConst(indices)) {
            const MeshVertex &m = vertices.at(i);
            // v counts down from the top of the picture while OpenGL texture coordinates count up
            // from the bottom, hence 1 - v.
            f->glTexCoord2f(m.u, 1.0f - m.v);
            f->glVertex2f(m.x * float(w), m.y * float(h));
        }
        f->glEnd();
        GlCheck::drainErrors(f, " face plastic mesh");
        ++count;
        std::swap(source, target);
    }
    // One face leaves the result in the original target, two bring it back to the original source,
    // so an odd count means target.
    return count % 2 == 1;
}
