#pragma once
// The crop tool (mode 1): a frame over the view that the user moves, resizes
// (keeping the panel's proportion) and turns; it rotates the photo into the
// working image and finally cuts the working image to the frame. It keeps no
// picture of its own: the frame is the document's crop record.
#include "engine/canvastool.h"
#include "engine/overlayshapes.h"
#include "presets/records/detailpresets.h"

#include <QImage>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QWidget>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class CropWidget;
class QMouseEvent;
class QResizeEvent;
struct Document;

// Draws source rotated by angle degrees about the centres of both images into
// destination (filled with the view background first). fast with viewScale < 1
// on a large source draws from a reduced copy without smoothing.
void renderRotated(float angle, const QImage &source, QImage &destination, bool fast, float viewScale = 1.0f);

class Crop : public QObject, public CanvasTool
{
    Q_OBJECT
public:
    enum Code { TopLeft = 0, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, Inside = 8, Outside = 10 };
    static constexpr float HitTolerance = 10.0f;
    static constexpr float MinFrame = 10.0f;
    static constexpr float SnapDistance = 7.0f;

    explicit Crop(QObject *parent = nullptr);

    float fitFactor = 0.95f;
    int hoverState = Outside;
    bool highlighted = false;
    QPoint pressPos;
    QRectF pressRect;
    bool pressed = false;
    QPointer<QWidget> viewWidget;
    CropWidget *cropWidget = nullptr;
    FrameHandles handles;
    float pressAngle = 0.0f;
    QRectF savedRect;
    // The GPU view was on when the tool opened (the tool works over the CPU view).
    bool gpuWasOn = false;

    void setCropWidget(CropWidget *widget) { cropWidget = widget; }
    // Frees the pixel buffers kept for turning the photo (images still using one keep it).
    static void releaseBuffers();
    // The hover code and cursor for where the mouse is now (after the proportion dialog).
    void updateHoverFromCursor();

    // CanvasTool.
    void drawOverlay(QPainter &painter, QWidget *view, Document *doc) override;
    bool isDragging() const override { return pressed; }

    // The frame in view space: the crop rectangle, or the whole photo when it is not valid.
    QRectF viewRect(const Document *doc) const;
    void setViewRect(Document *doc, const QRectF &rect) const;
    static QPointF handlePoint(const QRectF &rect, int code);
    static int hitTest(const QRectF &frame, const QPointF &p);
    void setCursorFor(int code, bool grabbing);
    // Whether an image-space rectangle lies inside the rotated photo.
    bool insideRotatedImage(const Document *doc, const QRectF &rect) const;
    // The proportion correction of the overlay pass: the frame takes the panel's
    // proportion, keeping its centre.
    void applyProportion(Document *doc);
    // (w, h) of the panel's proportion; (-1, 0) free without a panel.
    QPair<int, int> currentRatio() const;

public slots:
    void mousePressEvent(QMouseEvent *event, Document *document) override;
    void mouseMoveEvent(QMouseEvent *event, Document *document) override;
    void mouseReleaseEvent(QMouseEvent *event, Document *document) override;
    void resizeEvent(QResizeEvent *event, Document *document);
    // The overlay pass without a painter of the caller's: corrects the frame's
    // proportion and repaints widget.
    void draw(QWidget *widget, Document *document);
    void rotateAndUpdate(float angle);
    void rotate();
    void crop();
    void crop(bool recrop);
    void cropOne(QImage &from, QImage &to, CropPreset preset);
    void reset() override;
    void restore();

private:
    void rotateImage(float angle, bool fast, bool fit);
    void fitToRotatedImage(Document *doc, float delta, const QSizeF &oldSize);
    void handOverToGpu(Document *doc);
    QPointF viewPoint(QMouseEvent *event) const;
    void drag(Document *doc, const QPointF &p);
    void paint(QPainter &painter, QWidget *widget, Document *doc);
};
