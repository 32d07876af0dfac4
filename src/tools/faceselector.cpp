/*
 * Turns mouse input on the canvas into a hovered and a selected face index and outlines the faces.
 * Pressing clears a flag, moving sets it, and the release picks a face only while it is clear, so
 * dragging the view leaves the selection alone. Hit testing and drawing both go through faceRect,
 * so the outlines match the clickable areas. A new selection is passed to the panel of the current
 * mode before a render is requested.
 */
#include "tools/faceselector.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "platform/screenscale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

// The cast is unchecked, so this slot must hold nothing but a FaceSelector.
FaceSelector *Engine::faceSelector() const
{
    return static_cast<FaceSelector *>(canvasTool(CanvasSlot::FaceSelector));
}

FaceSelector::FaceSelector(QObject *parent)
    : QObject(parent)
{
}

void FaceSelector::install(Engine *engine)
{
    engine->setCanvasTool(CanvasSlot::FaceSelector, new FaceSelector(engine));
}

bool FaceSelector::isAllFaces() const
{
    Engine *engine = Engine::instance();
    if (engine->mode() == 22)
        return reshapingAllFaces ? reshapingAllFaces() : true;
    GlamourWidget *panel = engine->glamourWidget();
    return panel ? panel->isAllFaces() : true;
}

QRectF FaceSelector::faceRect(const GlamourPreset &record, const Document *doc)
{
    if (!doc)
        return QRectF();
    const QRectF r = record.face.rect;
    // The record's rectangle is in fractions of the image. It grows by 10% left, right and below
    // and by 50% above: y 0.3 with height 0.2 becomes 0.2 to 0.52.
    const double x = r.x() - 0.1 * r.width();
    const double y = r.y() - 0.5 * r.height();
    const double w = 1.2 * r.width();
    const double h = 1.6 * r.height();
    const QSizeF size = doc->preset.mainImg.size();
    const QPointF topLeft = doc->transform.map(QPointF(size.width() * x, size.height() * y));
    const QPointF bottomRight = doc->transform.map(QPointF(size.width() * (x + w), size.height() * (y + h)));
    const double s = screenScaleFactor();
    const QPointF extent = (bottomRight - topLeft) / s;
    return QRectF(topLeft / s, QSizeF(extent.x(), extent.y()));
}

int FaceSelector::hitTest(const QPointF &point, const Document *doc)
{
    if (!doc)
        return -1;
    const QPointF p(qRound(point.x()), qRound(point.y()));
    int hit = -1;
    const QVector<GlamourPreset> &faces = doc->preset.glamourPresets;
    // The loop goes on after a match, so where rectangles overlap the one drawn on top wins.
    for (int i = 0; i < faces.size(); ++i)
        if (faceRect(faces.at(i), doc).contains(p))
            hit = i;
    return hit;
}

bool FaceSelector::isActive(const Document *doc) const
{
    return doc && doc->preset.glamourPresets.size() >= 2 && !isAllFaces();
}

void FaceSelector::mousePressEvent(QMouseEvent *, Document *doc)
{
    if (isActive(doc))
        m_moved = false;
}

void FaceSelector::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    if (!isActive(doc))
        return;
    m_moved = true;
    const int hovered = hitTest(event->localPos(), doc);
    // Mouse moves arrive in quick succession; a render is worth its cost only when the hovered
    // face changes.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    Engine::instance()->compute();
}

void FaceSelector::mouseReleaseEvent(QMouseEvent *event, Document *doc)
{
    if (!isActive(doc))
        return;
    if (m_moved) {
        m_moved = false;
        return;
    }
    // A click outside all the rectangles gives -1, which clears the selection and hides the
    // portrait controls below.
    const int selected = hitTest(event->localPos(), doc);
    if (selected == m_selected)
        return;
    m_selected = selected;
    Engine *engine = Engine::instance();
    if (engine->mode() == 22) {
        if (reshapingSelected)
            reshapingSelected(doc->preset, selected >= 0);
    } else if (GlamourWidget *panel = engine->glamourWidget()) {
        if (selected < 0) {
            panel->setControlsVisible(false);
        } else {
            panel->loadFacePreset(doc->preset);
            panel->setControlsVisible(true);
            panel->refreshPreviews();
        }
    }
    engine->compute();
}

void FaceSelector::drawOverlay(QPainter &painter, QWidget *, Document *doc)
{
    if (!isActive(doc))
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const QVector<GlamourPreset> &faces = doc->preset.glamourPresets;
    for (int i = 0; i < faces.size(); ++i) {
        const QRectF r = faceRect(faces.at(i), doc);
        painter.setPen(QPen(i == m_selected || i == m_hovered ? Qt::white : Qt::gray));
        painter.drawRect(r);
        // The black frame one pixel inside the white or grey one keeps the outline visible on
        // light and dark pictures.
        painter.setPen(QPen(Qt::black));
        painter.drawRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2));
    }
    painter.restore();
}

void FaceSelector::drawUi(QWidget *view, Document *doc)
{
    if (!view)
        return;
    QPainter painter(view);
    drawOverlay(painter, view, doc);
    painter.end();
}
