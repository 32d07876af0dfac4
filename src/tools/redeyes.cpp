/*
 * Records one region per press in the document's redEyesPreset, with a soft round mask and a
 * centre in image coordinates, then asks the engine to compute. The press works once drawOverlay
 * has stored the widget. Mouse moves blank the system cursor, and that blank cursor is in turn the
 * condition under which drawOverlay paints the brush circle.
 */
#include "tools/redeyes.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "tools/spotremoval.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <memory>

void RedEyes::install(Engine *engine)
{
    // The static pointer owns the tool until the program ends and the engine receives a bare
    // pointer; a second install registers the same object again.
    static std::unique_ptr<RedEyes> tool(new RedEyes);
    engine->setCanvasTool(CanvasSlot::RedEyes, tool.get());
}

RedEyes *RedEyes::instance()
{
    return static_cast<RedEyes *>(Engine::instance()->canvasTool(CanvasSlot::RedEyes));
}

QImage RedEyes::pupilMask(int brushSize)
{
    const int side = 2 * brushSize;
    QImage mask(side, side, QImage::Format_Grayscale8);
    mask.fill(0);
    BrushDab dab(false);
    dab.setParameters(float(brushSize), 30.0f, 100.0f, false);
    QPainter painter(&mask);
    dab.fillDab(&painter, QRectF(0, 0, side, side));
    painter.end();
    return mask;
}

void RedEyes::mousePressEvent(QMouseEvent *event, Document *doc)
{
    if (!view || !event || !doc)
        return;
    RedEyesPreset &record = doc->preset.redEyesPreset;
    // Mapping a QPoint rounds the result, so the centre falls on whole image coordinates.
    const QPoint centre = doc->transform.inverted().map(SpotRemoval::devicePos(event));
    record.regions.append(RedEyesRegion{pupilMask(record.brushSize), QPointF(centre)});
    record.selected = record.regions.size() - 1;
    Engine::instance()->compute();
}

void RedEyes::mouseMoveEvent(QMouseEvent *, Document *)
{
    if (!view)
        return;
    view->setCursor(Qt::BlankCursor);
    if (Engine::useGpu())
        view->update();
}

void RedEyes::mouseReleaseEvent(QMouseEvent *, Document *)
{
    if (view)
        view->setCursor(Qt::BlankCursor);
}

void RedEyes::drawOverlay(QPainter &painter, QWidget *widget, Document *doc)
{
    view = widget;
    if (!widget || !doc || Engine::instance()->spaceHeld || widget->cursor().shape() != Qt::BlankCursor)
        return;
    const QPoint c = widget->mapFromGlobal(QCursor::pos());
    // The brush size is in image pixels and this painter works in logical ones: size 40 at scale
    // 0.5 on a screen factor of 2 gives a radius of 10.
    const float r = float(doc->preset.redEyesPreset.brushSize) / screenScaleFactor() * doc->scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    brush.setParameters(r, 30.0f, 100.0f, false);
    brush.drawCursor(&painter, QPointF(c), r < 5.0f, true);
    painter.restore();
}

int RedEyes::regionAt(const QPoint &viewPoint, Document *doc) const
{
    if (!doc)
        return -1;
    const QVector<RedEyesRegion> &regions = doc->preset.redEyesPreset.regions;
    if (regions.isEmpty())
        return -1;
    const float s = screenScaleFactor();
    const QPointF device(qRound(viewPoint.x() * s), qRound(viewPoint.y() * s));
    const QPointF q = doc->transform.inverted().map(device);
    for (int i = 0; i < regions.size(); ++i) {
        // Half the mask's width is the brush size at the time of the click, so later size changes
        // do not alter the hit circle.
        const double h = regions.at(i).mask.width() * 0.5;
        const QPointF d = q - regions.at(i).pos;
        if (h * h >= d.x() * d.x() + d.y() * d.y())
            return i;
    }
    return -1;
}
