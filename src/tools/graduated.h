#pragma once
// The gradient region tools: a linear gradient given by two points (mode 15)
// and an ellipse with a soft edge (mode 16). They keep the region bookkeeping
// of SpotRemoval and replace its mouse handling and overlay.
#include "tools/spotremoval.h"

#include <QCursor>
#include <QLineF>

class QPainter;

class Graduated : public SpotRemoval
{
    Q_OBJECT
public:
    enum GradientHandle { StartLine, MiddleLine, FinishLine, CentreHandle, NoHandle };

    explicit Graduated(QObject *parent = nullptr);

    // Builds the graduated and radial tools in their canvas slots.
    static void install(Engine *engine);

    void applyPreset(Document *doc) override;
    Q_INVOKABLE void mousePressEvent(QMouseEvent *event, Document *document) override;
    Q_INVOKABLE void mouseMoveEvent(QMouseEvent *event, Document *document) override;
    Q_INVOKABLE void mouseReleaseEvent(QMouseEvent *event, Document *document) override;
    void drawOverlay(QPainter &painter, QWidget *widget, Document *doc) override;
    Q_INVOKABLE virtual void drawUi(QWidget *widget, Document *document);
    // The first region whose centre marker lies under a view point, or null.
    virtual RegionPreset *regionAt(QPointF point);

    GradientHandle handleAt(QPointF point);
    // The line through point perpendicular to the unit vector direction, cut at the view's edges.
    QLineF crossLine(QPointF point, QPointF direction) const;
    void drawCrossLine(QPainter *painter, QLineF line, int opacity) const;
    void setToolCursor();
    void setAxisCursor();
    // The pen alphas of a cross line drawn at opacity o (dark, light).
    int darkAlpha(int opacity) const { return int(float(opacity * darkLineAlpha) / 255.0f); }
    int lightAlpha(int opacity) const { return int(float(opacity * lightLineAlpha) / 255.0f); }
    // The resize cursor of an axis at angle degrees (0 = pointing right, counter-clockwise).
    static Qt::CursorShape axisCursor(float angle);

    float darkLineWidth = 2.4f;
    float lightLineWidth = 1.5f;
    int darkLineAlpha = 200;
    int lightLineAlpha = 255;
    int activeHandle = NoHandle;
    bool pendingCreate = false;
    bool creating = false;
    QPoint pressPos{0, 0};
    QImage toolCursorImage;

protected:
    static QPointF toView(const QPointF &imagePoint, const Document *doc);
    // The selected region's start and finish points in the view.
    bool viewEnds(const RegionPreset *r, const Document *doc, QPointF *s, QPointF *f) const;
    void drawCentred(QPainter &p, const QImage &image, const QPointF &centre) const;
    void pressBegin(QMouseEvent *event);
    void releaseEnd();
};

// Distance of point to the infinite line through line's ends; for a line of no length, to its end.
float distanceToLine(QPointF point, QLineF line);
