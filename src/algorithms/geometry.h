#pragma once
// Geometry corrections of a document: lens distortion, rotation by a small
// angle, aspect, mirroring and keystone, with the result optionally cut to the
// rectangle free of uncovered corners. One object, owned by the engine, serves
// the GPU view (a transform and the visible rectangle), the CPU path (the
// corrected working image) and the view fitting. GUI thread only.
#include "core/imagebufferpool.h"
#include "engine/canvastool.h"

#include <QImage>
#include <QRectF>
#include <QTransform>

struct Document;
struct GeometryPreset;

class Geometry : public CanvasTool
{
public:
    Geometry();
    ~Geometry() override;
    Geometry(const Geometry &) = delete;
    Geometry &operator=(const Geometry &) = delete;

    // The engine's one object (its canvas tool of mode 2).
    static Geometry *ofEngine();

    // Fit-in-view multiplier while the geometry tool is open.
    float fitScale = 0.95f;
    // The uncorrected working image while the tool is open in the CPU view; null otherwise.
    QImage source;

    // rect: in, the image rectangle; out, the visible result. transform: in,
    // identity; out, the correction (left exactly as passed when only the
    // distortion, or nothing, is set). A null doc leaves both alone.
    static void computeTransform(QRectF &rect, const Document *doc, QTransform &transform);
    static void computeTransform(QRectF &rect, const GeometryPreset &g, QTransform &transform);
    // Corrects src (RGB888) into dst (src and dst may be one image): the size of
    // src, or of the free rectangle with constrainCrop.
    void computeOne(const QImage &src, QImage &dst, const Document *doc);
    void computeOne(const QImage &src, QImage &dst, const GeometryPreset &g);
    // Rebuilds mainImg (and mainFileImg) from source, or corrects mainImg in place
    // when source is null; a reduced copy while zoomed out.
    void compute(Document *doc);
    // source back into mainImg, source cleared, compute at full size.
    void recomputeFromSource(Document *doc);
    void setSource(Document *doc);
    // The alignment grid over the whole view when the document's showGrid is set.
    static void drawGrid(QPainter &painter, QWidget *view, const Document *doc);

    void drawOverlay(QPainter &painter, QWidget *view, Document *doc) override { drawGrid(painter, view, doc); }

    // The transform the CPU correction draws a w x h picture through (the keystone
    // quad of its pixel rectangle, then rotation, aspect and mirroring).
    static QTransform pixelTransform(int w, int h, const GeometryPreset &g);

    // Whether g changes any pixel (the two options aside).
    static bool corrects(const GeometryPreset &g);
    // The part of a w x h picture that the correction keeps, in the picture's pixels;
    // pixels, when given, receives the pixel transform of a keystone, rotation or aspect.
    static QRect keptRect(int w, int h, const GeometryPreset &g, QTransform *pixels = nullptr);

    // Edges of the rectangle free of uncovered areas (right and bottom exclusive).
    struct Edges {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    // Those of a w x h image after the lens distortion alone.
    static Edges distortionEdges(int w, int h, int distortion);

    // The lens correction of a w x h picture: pixel p samples the picture at
    // centre + (p - centre) * bend(|p - centre| / radius) * scale, where bend(r) is
    // atan(r) / r, mirrored to 2 - atan(r) / r for a negative radius.
    struct LensModel {
        float centreX = 0.0f, centreY = 0.0f, radius = 0.0f, scale = 1.0f;
    };
    static LensModel lensModel(int w, int h, int distortion);

private:
    // Work images kept between calls: imgFront the reduced copy of the source,
    // imgBack the lens stage's output when the keystone stage follows.
    QImage *imgFront = nullptr;
    QImage *imgBack = nullptr;
    // Buffers of the results handed to the document, reused once it lets them go.
    ImageBufferPool results;
};
