#pragma once
// Sun rays: a ray, glow and sun-disc layer computed in polar coordinates around
// the sun, mapped back onto the photo and blended into it. In mode 25 the same
// object is the canvas tool that drags the sun and shows its marker while the sun
// lies outside the photo.
#include "engine/canvastool.h"
#include "presets/records/sunrayspreset.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QTimer>

struct Document;

class Sunrays : public QObject, public CanvasTool
{
    Q_OBJECT
public:
    // The marker stays this long at full opacity after the last interaction, then
    // fades by FadeStep every FadeInterval.
    static constexpr int MarkerDelay = 3000;
    static constexpr int FadeInterval = 20;
    static constexpr float FadeStep = 0.013333334f;

    Sunrays();

    bool isPressed() const { return pressed; }
    bool isDragging() const override { return pressed; }
    void drawOverlay(QPainter &painter, QWidget *view, Document *doc) override;
    // Full opacity again and the 3 s wait restarted.
    void showMarker();
    // The sun's position for a view event: widget pixels times the display scale,
    // through the inverse view transform, as fractions of the working image.
    static QPointF sunPosition(const QPointF &widgetPos, const Document *doc);

    bool pressed = false;
    QImage marker;
    QTimer delayTimer;
    QTimer fadeTimer;
    float markerOpacity = 0.0f;

public slots:
    void mousePressEvent(QMouseEvent *event, Document *document) override;
    void mouseMoveEvent(QMouseEvent *event, Document *document) override;
    void mouseReleaseEvent(QMouseEvent *event, Document *document) override;
    void delayTimeout();
    void fadeTimeout();

public:
    // Below this the crop around the sun has no room for a polar layer.
    static constexpr int MinCropSide = 4;
    // The crop around the sun is this fraction of (W + H) / 2.
    static constexpr float CropFactor = 0.5f;

    // The photo the rays are computed from while the tool is open: fitted into 1024².
    void setSourceImage(const QImage &image);
    // Renders the ray layer of p into the document's images 7 (source resolution) and
    // 8 (the visible part at view size). Nothing changes when p.amount is 0.
    void prepareRays(const QImage &photo, const SunraysPreset &p, Document *document, bool fullResolution);
    // Blends rays (RGB888: red rays, green glow and disc) into photo in place; rays of
    // another size are scaled to the photo's first.
    static void blendRays(QImage &photo, QImage &rays, const SunraysPreset &p);
    // Places p's sun on the brightest spot of the blurred image.
    static void findSunPosition(const QImage &image, SunraysPreset *p);

    // The steps, for tests.
    static QImage cropAroundSun(const QPointF &pos, float factor, const QImage &source);
    static void toPolar(const QImage &crop, QImage &polar);
    void drawRays(int number, int random, int penetration, int radius, int glowAmount, int smooth);
    static void fromPolar(const QImage &polarRays, QImage &layer, const QPointF &pos, float factor, int length,
                          int glowRadius);

    bool fastMode = false;
    QSize sourceSize{1024, 1024};
    QSize raySize{256, 512};
    QImage polarSource;
    QImage angleNoise;
    QImage glowStripes;
    QImage polarRays;
    QImage sourceCache;
};
