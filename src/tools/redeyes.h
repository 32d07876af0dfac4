#pragma once
// The red-eye tool (mode 18): each click marks one pupil, a soft round weight mask
// of twice the brush size centred on the clicked image pixel; the renderer darkens
// the red under it. Over the photo the system cursor gives way to a brush circle.
#include "engine/brushdab.h"
#include "engine/canvastool.h"

#include <QImage>
#include <QPoint>

class Engine;

class RedEyes : public CanvasTool
{
public:
    static void install(Engine *engine);
    static RedEyes *instance();

    void mousePressEvent(QMouseEvent *event, Document *doc) override;
    void mouseMoveEvent(QMouseEvent *event, Document *doc) override;
    void mouseReleaseEvent(QMouseEvent *event, Document *doc) override;
    void keyPressEvent(QKeyEvent *, Document *) override {}
    void drawOverlay(QPainter &painter, QWidget *view, Document *doc) override;
    // Index of the first pupil whose circle holds the view point (logical view pixels), -1 for none.
    int regionAt(const QPoint &viewPoint, Document *doc) const;

    // The pupil mask of brush size b: 2b x 2b grey, 255 within 0.85 b of the centre,
    // falling to 0 at b.
    static QImage pupilMask(int brushSize);

    BrushDab brush{false};
    QWidget *view = nullptr;
};
