/*
 * Turns two left-button drags into one entry of preset.patchPreset. The first drag draws an
 * outline in image coordinates, which the release closes and hands to the algorithms as a
 * selection. The second, begun inside that outline, moves a copy of it, and its release builds the
 * patch image from the pixels under the copy. Between events the outlines live in the document's
 * regionSettings, while state and pressed tell which drag is running. The engine's patchPending
 * links the two: closing the outline sets it and a finished patch clears it.
 */
#include "tools/patch.h"

#include "algorithms/patchTool/patchTool.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "tools/spotremoval.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include <cmath>

namespace {

QPointF imagePoint(const QMouseEvent *event, const Document *doc)
{
    return doc->transform.inverted().map(QPointF(SpotRemoval::devicePos(event)));
}

QPoint nearest(const QPointF &p) { return QPoint(qRound(p.x()), qRound(p.y())); }

} // namespace

Patch::Patch(QObject *parent)
    : QObject(parent)
{
}

void Patch::install(Engine *engine)
{
    auto *tool = new Patch(engine);
    tool->algorithms = new PatchTool;
    tool->algorithms->setParent(tool);
    engine->setCanvasTool(CanvasSlot::Patch, tool);
}

Patch *Patch::instance() { return dynamic_cast<Patch *>(Engine::instance()->canvasTool(CanvasSlot::Patch)); }

void Patch::mousePressEvent(QMouseEvent *event, Document *doc)
{
    if (!event || !doc || event->button() != Qt::LeftButton)
        return;
    SpotRemoval::setHistogramUpdates(false);
    pressed = true;
    const QPointF q = imagePoint(event, doc);
    pressPoint = q;
    if (!doc->preset.mainImg.rect().contains(nearest(q)))
        return;
    RegionPreset &r = doc->preset.regionSettings;
    // A press inside the closed outline drags it. A press elsewhere in the image starts over with
    // a default record, which also forgets the bounds of the last drop.
    if (r.path.contains(q)) {
        state = Move;
        return;
    }
    r = RegionPreset();
    r.path.setFillRule(Qt::WindingFill);
    r.path.moveTo(q);
    state = Lasso;
}

void Patch::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    if (!pressed || !event || !doc)
        return;
    QPointF q = imagePoint(event, doc);
    RegionPreset &r = doc->preset.regionSettings;
    if (state == Lasso) {
        const QSize size = doc->preset.mainImg.size();
        q.setX(std::clamp(q.x(), 0.0, double(size.width() - 1)));
        q.setY(std::clamp(q.y(), 0.0, double(size.height() - 1)));
        r.path.lineTo(q);
    } else if (state == Move) {
        // The copy is placed from the unmoved outline by the whole drag, so rounding in single
        // steps cannot add up: press at (100, 100), cursor at (130, 90), shift (30, -10).
        r.pathCopy = r.path.translated(q - pressPoint);
        Engine::instance()->moved(true);
    }
}

void Patch::mouseReleaseEvent(QMouseEvent *, Document *doc)
{
    if (!doc)
        return;
    const bool wasPressed = pressed;
    pressed = false;
    SpotRemoval::setHistogramUpdates(true);
    RegionPreset &r = doc->preset.regionSettings;
    if (wasPressed && state == Lasso) {
        r.path.lineTo(pressPoint);
        r.path = r.path.simplified();
        prepareSelection(doc);
    } else if (wasPressed && state == Move) {
        // makePatch reads bound and boundCopy, so they are filled first. Emptying path keeps the
        // next press from grabbing the old outline. A press without a drag leaves pathCopy empty,
        // and makePatch then returns early.
        r.bound = r.path;
        r.boundCopy = r.pathCopy;
        r.path = QPainterPath();
        r.pathCopy = QPainterPath();
        makePatch(doc);
    }
    Engine::instance()->moved(true);
    state = Idle;
}

void Patch::drawOverlay(QPainter &painter, QWidget *, Document *doc)
{
    if (!doc)
        return;
    const RegionPreset &r = doc->preset.regionSettings;
    if (r.path.isEmpty() && r.pathCopy.isEmpty())
        return;
    const float s = screenScaleFactor();
    painter.save();
    painter.scale(1.0 / s, 1.0 / s);
    painter.setOpacity(0.75);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(Qt::NoBrush);
    const QPainterPath path = doc->transform.map(r.path), copy = doc->transform.map(r.pathCopy);
    // The wider black line goes first and the white one on top, which leaves a dark rim that shows
    // on bright pictures.
    for (const auto &pen : {QPen(Qt::black, 1.75 * s), QPen(Qt::white, 1.1 * s)}) {
        painter.setPen(pen);
        painter.drawPath(path);
        painter.drawPath(copy);
    }
    painter.restore();
}

void Patch::resetRegionSettings()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    doc->preset.regionSettings = RegionPreset();
    state = Idle;
}

void Patch::prepareSelection(Document *doc)
{
    const RegionPreset &r = doc->preset.regionSettings;
    if (r.path.isEmpty())
        return;
    const QSize size = doc->preset.mainImg.size();
    algorithms->setSelection(size.width(), size.height(), r.path.toFillPolygon());
    Engine::instance()->patchPending = true;
}

QImage Patch::patchSource(const Preset &preset)
{
    QImage full = preset.mainImg.convertToFormat(QImage::Format_RGB888);
    // The spot list is emptied in a copy, so the document keeps its spots while the source is
    // painted without them.
    Preset painted = preset;
    painted.spotRemovalPreset.clear();
    Engine::paintRetouchRegions(&full, &painted);
    return full;
}

void Patch::makePatch(Document *doc)
{
    Engine *engine = Engine::instance();
    Preset &p = doc->preset;
    const RegionPreset &r = p.regionSettings;
    if (!engine->patchPending || r.bound.isEmpty() || r.boundCopy.isEmpty())
        return;
    RegionPreset entry = r;
    const QRect b = r.bound.boundingRect().toRect();
    const QRect d = b.adjusted(-4, -4, 4, 4).intersected(p.mainImg.rect());
    if (d.isEmpty())
        return;
    QImage mask(d.size(), QImage::Format_Grayscale8);
    mask.fill(Qt::black);
    {
        QPainter painter(&mask);
        painter.fillPath(r.bound.translated(-d.left(), -d.top()), QBrush(Qt::white));
    }
    const QRect s = r.boundCopy.boundingRect().toRect();
    // The drag is added to the cropped corner, not to the outline's own, so target and source stay
    // aligned at the image edge: b.left() 2, d.left() 0 and s.left() 102 give a source of 100.
    const QPoint source(d.left() + s.left() - b.left(), d.top() + s.top() - b.top());
    entry.heal = makePatchImage(patchSource(p), mask, d.left(), d.top(), source.x(), source.y(), &entry.healPos);
    engine->waitRenderer();
    p.patchPreset.append(entry);
    engine->patchPending = false;
}
