#pragma once
// The radial filter tool: an ellipse region that is moved from inside, resized
// symmetrically by its four edge handles and turned by the band around it.
#include "tools/graduated.h"

class RadialGradient : public Graduated
{
    Q_OBJECT
public:
    enum EllipseHandle { MoveHandle, LeftEdge, RightEdge, TopEdge, BottomEdge, RotateRing, NoEllipseHandle };

    explicit RadialGradient(QObject *parent = nullptr);

    Q_INVOKABLE void mousePressEvent(QMouseEvent *event, Document *document) override;
    Q_INVOKABLE void mouseMoveEvent(QMouseEvent *event, Document *document) override;
    Q_INVOKABLE void mouseReleaseEvent(QMouseEvent *event, Document *document) override;
    void drawOverlay(QPainter &painter, QWidget *widget, Document *doc) override;
    RegionPreset *regionAt(QPointF point) override;

    // A view point in the ellipse's own unrotated frame centred on its box centre.
    QPointF localPoint(QPointF point, const RegionPreset *region, Document *document) const;
    EllipseHandle handleAt(QPointF point);
    // The resize cursor of an edge handle for an ellipse turned by rotate degrees.
    static Qt::CursorShape edgeCursor(EllipseHandle handle, float rotate);

    int ellipseHandle = NoEllipseHandle;
    QImage frameMarkerImage;
    QCursor rotateCursor;
};
