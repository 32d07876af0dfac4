#pragma once
// A tool that works on the canvas: the engine routes the views' mouse and key
// input and the overlay painting to the tool of the current mode.
#include <QPoint>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;
struct Document;

class CanvasTool
{
public:
    virtual ~CanvasTool() = default;

    virtual void mousePressEvent(QMouseEvent *event, Document *doc) { (void)event; (void)doc; }
    virtual void mouseMoveEvent(QMouseEvent *event, Document *doc) { (void)event; (void)doc; }
    virtual void mouseReleaseEvent(QMouseEvent *event, Document *doc) { (void)event; (void)doc; }
    virtual void keyPressEvent(QKeyEvent *event, Document *doc) { (void)event; (void)doc; }
    // Paints the tool's frames, handles and cursors over the view.
    virtual void drawOverlay(QPainter &painter, QWidget *view, Document *doc) { (void)painter; (void)view; (void)doc; }
    // True while a drag of the tool is under way.
    virtual bool isDragging() const { return false; }
    // True when a double-click at point (view pixels) lands on one of the tool's objects.
    virtual bool objectAt(const QPoint &point, Document *doc) { (void)point; (void)doc; return false; }
    // Where the top object at point lies in the stacking of the document's layers (higher is
    // drawn later), -1 when there is none.
    virtual int stackRankAt(const QPoint &point, Document *doc) { return objectAt(point, doc) ? 0 : -1; }
    // Forgets every interaction state (drags, pending strokes).
    virtual void reset() {}
    // Deselects the selected object, if any.
    virtual void resetSelection() {}
};

// One slot per canvas tool the engine owns; a slot stays null until its tool is registered.
enum class CanvasSlot {
    SharpnessMagnifier, // mode 0
    Crop,               // 1
    Geometry,           // 2
    Label,              // 11
    SpotRemoval,        // 12
    HealingBrush,       // 13
    AdjustmentBrush,    // 14
    Graduated,          // 15
    RadialGradient,     // 16
    FaceSelector,       // 17, 22
    RedEyes,            // 18
    FgExtract,          // 20
    DenoiseMagnifier,   // 21 (and 0 with the denoise panel)
    Clipart,            // 24
    Sunrays,            // 25
    Patch,              // 27
    ColoringBrush,      // 29
    Count
};
