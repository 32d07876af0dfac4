/*
 * Paints, selects, drags and deletes stroke regions for three tools that share this class and
 * differ in the list their regionsGetter returns and in the engine's mode. A press either grabs a
 * region or appends a new one. Moves then extend its path in image coordinates, along with a
 * preview in device pixels, or shift it. The release derives the outline and mask from the path
 * and, in mode 12, places the source copy. The selection is kept as an index, since pointers into
 * the list go stale when it changes.
 */
#include "tools/spotremoval.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/preferenceswidget.h"
#include "platform/screenscale.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

int currentMode() { return Engine::instance()->mode(); }

QImage loadMarker(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return image;
    const float s = screenScaleFactor();
    return image.scaled(qRound(image.width() * s), qRound(image.height() * s), Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

void setViewCursor(QWidget *view, Qt::CursorShape shape)
{
    if (view)
        view->setCursor(shape);
}

} // namespace

SpotRemoval::SpotRemoval(QObject *parent)
    : QObject(parent)
{
    link.setGap(10);
    link.setLineWidth(2);
    link.setHeadLength(9);
    activeMarker = loadMarker(QStringLiteral(":/icons/resources/icons/spotPickerActive.png"));
    inactiveMarker = loadMarker(QStringLiteral(":/icons/resources/icons/spotPickerNoActive.png"));
    normalMarker = loadMarker(QStringLiteral(":/icons/resources/icons/spotPickerNormal.png"));
    underMarker = loadMarker(QStringLiteral(":/icons/resources/icons/spotPickerUnder.png"));
    clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

SpotRemoval::~SpotRemoval() = default;

void SpotRemoval::install(Engine *engine)
{
    using Getter = QVector<RegionPreset> *(*)(Document *);
    // The lambdas capture nothing and so convert to plain function pointers. They dereference the
    // document unchecked; regions() tests it before calling them.
    const struct {
        CanvasSlot slot;
        Getter list;
    } tools[] = {
        {CanvasSlot::SpotRemoval, [](Document *d) { return &d->preset.spotRemovalPreset; }},
        {CanvasSlot::HealingBrush, [](Document *d) { return &d->preset.healingBrushPreset; }},
        {CanvasSlot::AdjustmentBrush, [](Document *d) { return &d->preset.spotAdjustmentPreset; }},
    };
    for (const auto &entry : tools) {
        auto *tool = new SpotRemoval(engine);
        tool->setRegionsGetter(entry.list);
        engine->setCanvasTool(entry.slot, tool);
    }
}

SpotRemoval *SpotRemoval::forMode(int mode)
{
    static const CanvasSlot toolSlots[] = {CanvasSlot::SpotRemoval, CanvasSlot::HealingBrush, CanvasSlot::AdjustmentBrush,
                                       CanvasSlot::Graduated, CanvasSlot::RadialGradient};
    // The range check keeps the index inside toolSlots: mode 12 is entry 0 and mode 16 entry 4.
    if (mode < 12 || mode > 16)
        return nullptr;
    return dynamic_cast<SpotRemoval *>(Engine::instance()->canvasTool(toolSlots[mode - 12]));
}

QVector<RegionPreset> *SpotRemoval::regions(Document *doc) const
{
    return doc && regionsGetter ? regionsGetter(doc) : nullptr;
}

void SpotRemoval::setHistogramUpdates(bool on)
{
    if (HistogramWidget *histogram = Engine::instance()->histogram())
        histogram->enabled = on;
}

QPoint SpotRemoval::devicePos(const QMouseEvent *event)
{
    const float s = screenScaleFactor();
    const QPointF p = event->localPos();
    // The position is rounded before and after scaling, so it follows whole logical pixels: 10.4
    // at factor 1.5 becomes 15, where a single rounding would give 16.
    return QPoint(qRound(qRound(p.x()) * s), qRound(qRound(p.y()) * s));
}

// ---- base operations ----

RegionPreset *SpotRemoval::selectedRegion()
{
    QVector<RegionPreset> *list = regions(Engine::instance()->currentDocument());
    if (!list)
        return nullptr;
    // The index can outlive a change of document or list, so it is checked on each call and reset
    // when out of range. The pointer returned holds until the list next changes or detaches.
    if (selectedIndex >= 0 && selectedIndex < list->size())
        return &(*list)[selectedIndex]; // detaches the list
    selectedIndex = -1;
    return nullptr;
}

RegionPreset *SpotRemoval::addRegion()
{
    Document *doc = Engine::instance()->currentDocument();
    QVector<RegionPreset> *list = regions(doc);
    if (!list)
        return nullptr;
    RegionPreset region;
    const BrushPreset &brushSettings = doc->preset.regionSettings.brushPreset;
    region.brushPreset.size = brushSettings.size;
    region.brushPreset.feather = brushSettings.feather;
    region.brushPreset.opacity = brushSettings.opacity;
    copyRegionSettings(&region, doc, false);
    list->append(region);
    selectedIndex = list->size() - 1;
    // The append may move the list's storage, so region pointers fetched before this call must be
    // fetched again.
    return &list->last();
}

void SpotRemoval::selectRegion(RegionPreset *region)
{
    QVector<RegionPreset> *list = regions(Engine::instance()->currentDocument());
    if (!list)
        return;
    if (!region) {
        emit setPreset(RegionPreset());
        selectedIndex = -1;
        return;
    }
    for (int i = 0; i < list->size(); ++i) {
        // Regions are matched by address, so the argument must point into the current list; a
        // pointer to a copy selects nothing. at() is used because a detach here would change the
        // addresses.
        if (&list->at(i) == region) {
            emit setPreset(*region);
            selectedIndex = i;
            return;
        }
    }
}

void SpotRemoval::removeSelected()
{
    Engine *engine = Engine::instance();
    QVector<RegionPreset> *list = regions(engine->currentDocument());
    if (!list)
        return;
    if (selectedIndex >= 0 && selectedIndex < list->size()) {
        // The list shrinks after waitRenderer has returned; keep this order, since remove shifts
        // the later regions in memory.
        engine->waitRenderer();
        list->remove(selectedIndex);
    }
    selectedIndex = -1;
    emit compute();
}

void SpotRemoval::reset()
{
    Engine *engine = Engine::instance();
    QVector<RegionPreset> *list = regions(engine->currentDocument());
    // Done before the early return, so a gesture ends even when there is nothing to clear and no
    // pointer into the cleared list remains.
    pressed = painting = false;
    draggedRegion = hoveredRegion = nullptr;
    if (!list || list->isEmpty())
        return;
    engine->waitRenderer();
    list->clear();
    selectedIndex = -1;
    emit compute();
}

QPointF SpotRemoval::mapToImage(const QPointF &devicePoint, const Document *doc) const
{
    return doc ? doc->transform.inverted().map(devicePoint) : devicePoint;
}

void SpotRemoval::copyRegionSettings(RegionPreset *region, const Document *doc, bool withBrush) const
{
    if (!region || !doc)
        return;
    // Just settings are copied. The region keeps its path, bounds and mask, and without withBrush
    // its own brush too.
    const RegionPreset &from = doc->preset.regionSettings;
    if (withBrush)
        region->brushPreset = from.brushPreset;
    region->hue = from.hue;
    region->saturation = from.saturation;
    region->temp = from.temp;
    region->exposure = from.exposure;
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        region->partExp[i] = from.partExp[i];
    region->unsharpMask = from.unsharpMask;
    region->tintPreset = from.tintPreset;
    region->blur = from.blur;
    region->contrast = from.contrast;
    region->tonePreset = from.tonePreset;
    region->feather = from.feather;
    region->invert = from.invert;
}

bool SpotRemoval::markersVisible() const
{
    const AppPreferences &prefs = AppPreferences::instance();
    switch (currentMode()) {
    case 12: return prefs.spotRemovalMarkers;
    case 13: return prefs.healingBrushMarkers;
    default: return true;
    }
}

void SpotRemoval::updateBrush(const Document *doc)
{
    if (!doc)
        return;
    const BrushPreset &b = doc->preset.regionSettings.brushPreset;
    // The size is multiplied by the view scale because the brush paints in device pixels, so this
    // has to run again after a zoom.
    brush.setParameters(b.size * doc->scale, float(b.feather), float(b.opacity), false);
}

bool SpotRemoval::isOverRegion(const QPointF &imagePoint, const RegionPreset *region, bool *onSource)
{
    Document *doc = Engine::instance()->currentDocument();
    QVector<RegionPreset> *list = regions(doc);
    if (onSource)
        *onSource = false;
    if (!list || !region)
        return false;
    // Searching the list by address means that a pointer from elsewhere is never dereferenced and
    // gives false. qAsConst prevents a detach that would break the comparison.
    for (const RegionPreset &r : qAsConst(*list)) {
        if (&r != region)
            continue;
        switch (currentMode()) {
        case 12:
            // The target is tested before the source, so where the two overlap the drag moves the
            // target.
            if (r.bound.contains(imagePoint))
                return true;
            if (r.boundCopy.contains(imagePoint)) {
                if (onSource)
                    *onSource = true;
                return true;
            }
            return false;
        case 13:
        case 14:
            // These strokes are grabbed at the middle of their path, not along it. Dividing by the
            // scale keeps the reach at 15 device pixels: at scale 0.5 it is 30 image pixels.
            return !r.path.isEmpty()
                   && QLineF(imagePoint, r.path.pointAtPercent(0.5)).length() < 15.0 / double(doc->scale);
        default:
            return false;
        }
    }
    return false;
}

RegionPreset *SpotRemoval::regionUnder(const QPointF &imagePoint, bool *onSource)
{
    QVector<RegionPreset> *list = regions(Engine::instance()->currentDocument());
    if (onSource)
        *onSource = false;
    if (!list)
        return nullptr;
    // Walking backwards lets the region added last win where several overlap.
    for (int i = list->size() - 1; i >= 0; --i) {
        const RegionPreset *r = &list->at(i);
        if (isOverRegion(imagePoint, r, onSource))
            return &(*list)[i];
    }
    return nullptr;
}

// ---- engine calls ----

void SpotRemoval::applyPreset(Document *doc)
{
    updateBrush(doc);
    RegionPreset *r = selectedRegion();
    if (!r)
        return;
    // Outside mode 12 a region keeps the brush it was painted with; the other settings follow the
    // panel's values in regionSettings.
    if (currentMode() != 12) {
        copyRegionSettings(r, doc, false);
        return;
    }
    const BrushPreset &b = doc->preset.regionSettings.brushPreset;
    // Compared before the copy below, which would make both brushes equal and hide the change.
    const bool sameShape = r->brushPreset.feather == b.feather && r->brushPreset.opacity == b.opacity
                           && r->brushPreset.size == b.size;
    copyRegionSettings(r, doc, true);
    if (sameShape)
        return;
    // A new size, feather or opacity changes the outline or the mask: rebuild both,
    // so what the view, undo and a reopened file show agree.
    Engine::instance()->waitRenderer();
    r->updateStrokes();
    r->updateMask();
}

void SpotRemoval::keyPressEvent(QKeyEvent *event, Document *)
{
    if (!event || event->key() != Qt::Key_Delete)
        return;
    removeSelected();
    // Spots and healed strokes are painted into the CPU view's picture when it is
    // placed, as after a stroke: a recompute alone would keep showing the region.
    const int mode = currentMode();
    if (mode == 12 || mode == 13)
        Engine::instance()->moved(true);
}

void SpotRemoval::mousePressEvent(QMouseEvent *event, Document *doc)
{
    if (!event || event->button() != Qt::LeftButton || !view || !doc)
        return;
    const bool spot = currentMode() == 12;
    const bool hidden = !markersVisible();
    setHistogramUpdates(false);
    pressed = true;
    const QPoint device = devicePos(event);
    lastPos = device;
    const QPointF p = mapToImage(device, doc);
    bool onSource = false;
    RegionPreset *hit = regionUnder(p, &onSource);
    bool newStroke = false;

    RegionPreset *selected = selectedRegion();
    bool selectedSource = false;
    // With markers hidden in mode 12 only the selected spot can be grabbed; a press anywhere else
    // paints, even over another spot.
    if (spot && hidden && selected && isOverRegion(p, selected, &selectedSource)) {
        draggedRegion = selected;
        dragSource = selectedSource;
        setViewCursor(view, Qt::OpenHandCursor);
    } else if ((currentMode() == 13 && hidden) || !hit) {
        newStroke = true;
    } else if (hit == selected) {
        setViewCursor(view, Qt::ClosedHandCursor);
        // In mode 13 a stroke can be selected but not dragged, so draggedRegion stays null.
        if (currentMode() != 13) {
            draggedRegion = hit;
            dragSource = onSource;
        }
    } else if ((spot && hidden) || onSource) {
        // The source of an unselected spot does not count as a handle, so a new stroke may begin
        // there.
        newStroke = true;
    } else {
        setViewCursor(view, Qt::OpenHandCursor);
        if (currentMode() != 13) {
            draggedRegion = hit;
            dragSource = false;
        }
        selectRegion(hit);
        // Selecting may not move the list, but the drag must point into it.
        draggedRegion = draggedRegion ? selectedRegion() : nullptr;
    }

    if (newStroke) {
        draggedRegion = nullptr;
        RegionPreset *r = addRegion();
        selectRegion(r);
        // Fetched again by index, because slots connected to setPreset may have touched the list
        // in the meantime.
        r = selectedRegion();
        if (r) {
            r->path = QPainterPath();
            r->path.moveTo(p);
            // The tiny line gives the path a length, so a click without movement still leaves a
            // dab.
            r->path.lineTo(p + QPointF(0.1, 0.1));
        }
        painting = true;
        const float s = screenScaleFactor();
        // The preview is as large as the view in device pixels and starts out black for each
        // stroke. It takes device coordinates, unlike the region's path.
        QImage &overlay = doc->images[StrokeOverlaySlot];
        overlay = QImage(qRound(view->width() * s), qRound(view->height() * s), QImage::Format_Grayscale8);
        overlay.fill(0);
        QPainterPath dab;
        dab.moveTo(device);
        dab.lineTo(QPointF(device) + QPointF(0.1, 0.1));
        QPainter painter(&overlay);
        // Lighten keeps the brighter value, so overlapping dabs and segments of one stroke do not
        // build up.
        brush.paintStroke(&painter, dab, QPainter::CompositionMode_Lighten);
    }
    if (Engine::useGpu())
        emit compute();
}

void SpotRemoval::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    if (!event || !view || !doc)
        return;
    const QPoint device = devicePos(event);
    const QPointF p = mapToImage(device, doc);
    const bool spot = currentMode() == 12;
    const bool hidden = !markersVisible();
    if (pressed && painting) {
        if (RegionPreset *r = selectedRegion())
            r->path.lineTo(p);
        QImage &overlay = doc->images[StrokeOverlaySlot];
        if (!overlay.isNull()) {
            QPainterPath segment;
            segment.moveTo(lastPos);
            segment.lineTo(device);
            QPainter painter(&overlay);
            brush.paintStroke(&painter, segment, QPainter::CompositionMode_Lighten);
        }
    } else if (pressed && draggedRegion) {
        // This is the step since the last event, not the whole drag, and so depends on lastPos
        // being updated at the end of this method.
        const QPointF offset = p - mapToImage(lastPos, doc);
        if (RegionPreset *r = selectedRegion()) {
            // Source and target move separately, so dragging one changes the distance between
            // them.
            if (dragSource) {
                r->pathCopy.translate(offset);
                r->boundCopy.translate(offset);
            } else {
                r->path.translate(offset);
                r->bound.translate(offset);
            }
        }
        setViewCursor(view, Qt::ClosedHandCursor);
        if (spot)
            Engine::instance()->moved(true);
        else
            emit compute();
    } else if (!pressed) {
        bool onSource = false;
        RegionPreset *hit = regionUnder(p, &onSource);
        RegionPreset *selected = selectedRegion();
        // The cursor announces what a press would do: an open hand where it would grab a region, a
        // blank cursor where it would paint.
        if (spot && hidden && selected && isOverRegion(p, selected, nullptr))
            setViewCursor(view, Qt::OpenHandCursor);
        else if (!hit || (spot && hidden))
            setViewCursor(view, Qt::BlankCursor);
        else if (hidden)
            ; // the healing brush with hidden markers keeps its cursor
        else if (onSource && hit != selected)
            setViewCursor(view, Qt::BlankCursor);
        else
            setViewCursor(view, Qt::OpenHandCursor);
    }
    lastPos = device;
    if (Engine::useGpu())
        view->update();
}

void SpotRemoval::mouseReleaseEvent(QMouseEvent *event, Document *doc)
{
    if (!event || !view || !doc)
        return;
    Engine *engine = Engine::instance();
    setHistogramUpdates(true);
    RegionPreset *r = selectedRegion();
    const int mode = currentMode();
    if (pressed && painting && r) {
        doc->images[StrokeOverlaySlot].fill(0);
        // The bounds are read a few lines below, for the copy and for the test against the image,
        // so the strokes must be updated first.
        r->updateStrokes();
        if (mode == 12) {
            r->pathCopy = r->path;
            r->boundCopy = r->bound;
            const QPointF m = doc->transform.map(r->path.pointAtPercent(0.5));
            // The brush diameter turned from device into image pixels: radius 30 at scale 0.5
            // gives 120.
            const double d = 2.0 * double(brush.radius()) / double(doc->scale);
            const float s = screenScaleFactor();
            const double halfWidth = qRound(view->width() * s) / 2.0;
            const double halfHeight = qRound(view->height() * s) / 2.0;
            // The source is placed diagonally towards the middle of the view: in a view of 1000 x
            // 800 a stroke centred at (200, 700) gets its source to the right and above.
            const QPointF shift(m.x() < halfWidth ? d : -d, m.y() < halfHeight ? d : -d);
            r->pathCopy.translate(shift);
            r->boundCopy.translate(shift);
        }
        r->updateMask();
        const QRectF b = r->bound.boundingRect();
        const QRect rounded(qRound(b.x()), qRound(b.y()), qRound(b.width()), qRound(b.height()));
        // A stroke entirely outside the image is dropped. After removeSelected r no longer points
        // to this region, which is why the healing call sits in the other branch.
        if (!rounded.intersects(doc->preset.mainImg.rect()))
            removeSelected();
        else if (mode == 13)
            healingBrush(r, doc);
    } else if (pressed && !painting && draggedRegion) {
        setViewCursor(view, Qt::OpenHandCursor);
        draggedRegion = nullptr;
    }
    // Cleared on any release that gets this far, so a gesture that matched neither branch cannot
    // carry on into the next press.
    draggedRegion = nullptr;
    painting = false;
    pressed = false;
    if (mode == 12 || mode == 13)
        engine->moved(true);
    else
        emit compute();
    // Updates were switched off at the press, so the histogram is brought up to date once the
    // gesture is over.
    engine->updateHistogram();
}
