#pragma once
// What the OpenGL view asks of the editor's engine. The engine implements this
// interface and registers itself with each view (GLWidget::setHost); a view
// without a host shows its background only and forwards no input.
#include "render/gl/renderparams.h"

#include <QPointF>
#include <QSize>

class QMouseEvent;
class QPainter;
class QResizeEvent;
class QWidget;
struct Preset;

// The current document as one render sees it.
struct GlViewDocument {
    // The state to render: the document's current state, or its before-view state
    // for an unedited source. The view copies it; it is not kept.
    const Preset *source = nullptr;
    // The document's current state (its geometry record decides the border colour).
    const Preset *current = nullptr;
    // View values of this view; sourceImageSize is filled in by the view.
    RenderViewInput view;
    // Translation (dx, dy) of this view's image-to-view transform.
    QPointF viewTranslation;
    // Size of the working image the views display.
    QSize mainImageSize;
};

class GlViewHost
{
public:
    virtual ~GlViewHost() = default;

    // Fills document for a render of a view; false without a current document.
    // For the unedited view (originView) the host first sets the document's
    // before-view state to its base state.
    virtual bool renderDocument(bool originView, bool uneditedSource, GlViewDocument &document) = 0;
    // True while an image is being opened (the views show their background only).
    virtual bool openingImage() const = 0;
    // Current tool mode number.
    virtual int mode() const = 0;
    // Geometry correction of the edited source: fills transform and may replace
    // rect by the constrained crop rectangle.
    virtual void computeGeometry(QRectF &rect, QTransform &transform) = 0;
    // The view's GL surface changed size: refit or re-place the image without an
    // update, then report this view's view scale and position; false without a document.
    virtual bool viewResized(bool originView, float &viewScale, QPointF &viewPosition) = 0;

    virtual void resizeEvent(QWidget *view, QResizeEvent *event) = 0;
    virtual void mousePressEvent(QWidget *view, QMouseEvent *event) = 0;
    virtual void mouseMoveEvent(QWidget *view, QMouseEvent *event) = 0;
    virtual void mouseReleaseEvent(QWidget *view, QMouseEvent *event) = 0;
    virtual void mouseDoubleClickEvent(QWidget *view, QMouseEvent *event) = 0;

    // Cliparts and text labels of state over the view, then the active tool's overlay.
    virtual void drawDecorations(QPainter &painter, QWidget *view, const Preset &state) = 0;
    virtual void drawOverlay(QPainter &painter, QWidget *view) = 0;
};
