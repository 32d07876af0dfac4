// Routing of the views' mouse and key input and of the overlay painting to the
// canvas tool of the current mode.
#include "engine/engine.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/panels/composition/clipartwidget.h"

#include "platform/screenscale.h"
#include "render/cpu/cpuviewport.h"
#include "render/gl/glwidget.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace {

// Bit flags, so that a route can combine the events it accepts: Pointer is 1 + 2 + 4 + 16 = 23,
// and All adds Key for 31.
enum Event { Press = 1, Move = 2, Release = 4, Key = 8, Overlay = 16 };
constexpr int Pointer = Press | Move | Release | Overlay;
constexpr int All = Pointer | Key;

// The tools of one mode, the events they receive and the views repainted after
// a press, move, release or key.
struct CanvasRoute {
    // With one tool the second entry is zero-initialised and still names a slot, so only the first
    // toolCount entries may be read.
    CanvasSlot tools[2];
    int toolCount;
    int events;
    // Cast to CanvasRepaint when used, so these numbers must match the values of that enum.
    int repaint; // 0 none, 1 CPU view, 2 both views
};

// Null for the modes without a canvas tool.
const CanvasRoute *canvasRoute(int mode)
{
    using S = CanvasSlot;
    // The only route with two tools, which routeInput() takes as the sign to repaint after each
    // tool. Releases and keys are not accepted and cause no repaint either.
    static const CanvasRoute magnifiers{{S::SharpnessMagnifier, S::DenoiseMagnifier}, 2, Press | Move | Overlay, 2};
    static const CanvasRoute crop{{S::Crop}, 1, Pointer, 1};
    static const CanvasRoute geometry{{S::Geometry}, 1, Overlay, 0};
    static const CanvasRoute label{{S::Label}, 1, All, 2};
    static const CanvasRoute spot{{S::SpotRemoval}, 1, All, 1};
    static const CanvasRoute healing{{S::HealingBrush}, 1, All, 1};
    static const CanvasRoute adjustment{{S::AdjustmentBrush}, 1, All, 1};
    static const CanvasRoute graduated{{S::Graduated}, 1, All, 1};
    static const CanvasRoute radial{{S::RadialGradient}, 1, All, 1};
    static const CanvasRoute faces{{S::FaceSelector}, 1, Pointer, 1};
    static const CanvasRoute redEyes{{S::RedEyes}, 1, All, 1};
    static const CanvasRoute fgExtract{{S::FgExtract}, 1, All, 1};
    static const CanvasRoute denoise{{S::DenoiseMagnifier}, 1, Press | Move | Overlay, 2};
    static const CanvasRoute clipart{{S::Clipart}, 1, All, 2};
    static const CanvasRoute sunrays{{S::Sunrays}, 1, Pointer, 2};
    static const CanvasRoute patch{{S::Patch}, 1, Pointer, 1};
    // The tool gets no mouse or key input here, but routeInput() still repaints the CPU view after
    // each event, which lets the drawn brush cursor follow the mouse.
    static const CanvasRoute coloring{{S::ColoringBrush}, 1, Overlay, 1};
    switch (mode) {
    case 0: return &magnifiers;
    case 1: return &crop;
    case 2: return &geometry;
    case 11: return &label;
    case 12: return &spot;
    case 13: return &healing;
    case 14: return &adjustment;
    case 15: return &graduated;
    case 16: return &radial;
    case 17:
    case 22: return &faces;
    case 18: return &redEyes;
    case 20: return &fgExtract;
    case 21: return &denoise;
    case 24: return &clipart;
    case 25: return &sunrays;
    case 27: return &patch;
    case 29: return &coloring;
    default: return nullptr;
    }
}

} // namespace

// At most one view is repainted, because the two conditions on useGpu() exclude each other. With
// the GPU in use, a request for the CPU view alone does nothing.
void Engine::repaintCanvas(CanvasRepaint kind)
{
    if (kind == CanvasRepaint::None)
        return;
    // The canvasRepaint hook, if set, takes the place of QWidget::update().
    auto repaint = [this](QWidget *view) {
        if (canvasRepaint)
            canvasRepaint(view);
        else
            view->update();
    };
    if (m_cpuRenderer && !useGpu())
        repaint(m_cpuRenderer->viewWidget());
    if (kind == CanvasRepaint::Both && m_glWidget && useGpu())
        repaint(m_glWidget);
}

// One dispatch of press, move, release or key to the tools of the current mode.
template <class Call>
static void routeInput(Engine *engine, Document *doc, int event, CanvasTool *const *tools, Call call,
                       const std::function<void(int)> &repaint)
{
    const CanvasRoute *route = canvasRoute(engine->mode());
    if (!route)
        return;
    // Magnifiers repaint after each of them; the other tools once after the event.
    if (route->toolCount == 2) {
        if (!(route->events & event))
            return;
        // An empty slot is skipped together with its repaint.
        for (int i = 0; i < route->toolCount; ++i)
            if (CanvasTool *tool = tools[int(route->tools[i])]) {
                call(tool, doc);
                repaint(route->repaint);
            }
        return;
    }
    // The event mask guards only the call to the tool. The repaint below also follows events the
    // tool does not accept, for example a key in crop mode, and happens even if the slot is empty.
    if (route->events & event)
        if (CanvasTool *tool = tools[int(route->tools[0])])
            call(tool, doc);
    repaint(route->repaint);
}

// Expands to the whole body of a handler: it declares doc and returns from the handler itself.
// Without a document, or while spaceHeld is set, the input reaches no tool. It is a macro so that
// each handler can pass its own lambda type to the routeInput() template.
#define ENGINE_ROUTE(event, call)                                                                                      \
    Document *doc = currentDocument();                                                                                 \
    if (!doc || spaceHeld)                                                                                             \
        return;                                                                                                        \
    routeInput(this, doc, event, m_canvasTools, call,                                                                  \
               [this](int kind) { repaintCanvas(CanvasRepaint(kind)); })

void Engine::mousePressEvent(QWidget *, QMouseEvent *event)
{
    ENGINE_ROUTE(Press, [event](CanvasTool *tool, Document *d) { tool->mousePressEvent(event, d); });
}

void Engine::mouseMoveEvent(QWidget *, QMouseEvent *event)
{
    ENGINE_ROUTE(Move, [event](CanvasTool *tool, Document *d) { tool->mouseMoveEvent(event, d); });
}

void Engine::mouseReleaseEvent(QWidget *, QMouseEvent *event)
{
    ENGINE_ROUTE(Release, [event](CanvasTool *tool, Document *d) { tool->mouseReleaseEvent(event, d); });
}

void Engine::keyPressEvent(QKeyEvent *event)
{
    ENGINE_ROUTE(Key, [event](CanvasTool *tool, Document *d) { tool->keyPressEvent(event, d); });
}

#undef ENGINE_ROUTE

// Works in any mode, since it asks the label and clipart tools directly instead of going through
// canvasRoute().
void Engine::mouseDoubleClickEvent(QWidget *, QMouseEvent *event)
{
    Document *doc = currentDocument();
    if (!doc || !event)
        return;
    const QPoint p = event->localPos().toPoint();
    // Where a label and a clipart layer overlap, the one drawn on top opens.
    CanvasTool *label = canvasTool(CanvasSlot::Label);
    CanvasTool *clipart = canvasTool(CanvasSlot::Clipart);
    // A missing tool counts as -1, the same as no hit; ranks from 0 up are hits.
    const int onLabel = label ? label->stackRankAt(p, doc) : -1;
    const int onClipart = clipart ? clipart->stackRankAt(p, doc) : -1;
    // The higher rank wins, and clipartsOverLabels decides a tie: with label 2 and clipart 1 the
    // label opens, with 1 and 1 and the flag set the clipart does. If only the clipart is hit, as
    // with -1 and 0, this is false and the second branch below runs.
    const bool labelOnTop =
        onLabel > onClipart || (onLabel == onClipart && !doc->preset.clipartsOverLabels);
    if (onLabel >= 0 && labelOnTop) {
        // The mode signal is emitted before the press is handed on. The press goes straight to the
        // tool, so it does not depend on the route of the mode that was active.
        emit modeLabelActivate();
        label->mousePressEvent(event, doc);
    } else if (onClipart >= 0) {
        emit modeClipartActivate();
        if (ClipartWidget *panel = clipartWidget())
            panel->settingsMode();
        clipart->mousePressEvent(event, doc);
    }
}

// Falls back to the CPU view when the GPU is in use but its widget does not exist; the result is
// null if there is no CPU renderer either.
QWidget *Engine::shownView() const
{
    if (useGpu() && m_glWidget)
        return m_glWidget;
    return m_cpuRenderer ? m_cpuRenderer->viewWidget() : nullptr;
}

void Engine::resizeEvent(QWidget *, QResizeEvent *)
{
    // The views refit themselves afterwards.
    if (!currentDocument())
        return;
    // Only the modes whose panel has a slider to realign need work here: 8 for effects and 23 for
    // the lookup tables.
    if (m_mode == 8 && m_effectsWidget)
        m_effectsWidget->updateSliderPosition();
    else if (m_mode == 23 && m_lutWidget)
        m_lutWidget->updateSliderPosition();
}

void Engine::drawOverlay(QPainter &painter, QWidget *view)
{
    Document *doc = currentDocument();
    if (!doc)
        return;
    // Painting uses the same route table as the input but does not check spaceHeld, so overlays
    // stay visible while that is set.
    const CanvasRoute *route = canvasRoute(m_mode);
    if (!route || !(route->events & Overlay))
        return;
    for (int i = 0; i < route->toolCount; ++i)
        if (CanvasTool *tool = m_canvasTools[int(route->tools[i])])
            tool->drawOverlay(painter, view, doc);
    // Painted after the tool's own overlay, so the brush cursor lies on top of it.
    if (m_mode == 29)
        drawColoringCursor(painter, view, doc);
}

void Engine::drawColoringCursor(QPainter &painter, QWidget *view, Document *doc)
{
    // The cursor is painted only where the system pointer is hidden with a blank cursor; otherwise
    // two pointers would show at once.
    if (!view || view->cursor().shape() != Qt::BlankCursor || spaceHeld || colorPicking)
        return;
    const float s = screenScaleFactor();
    // Positions are turned into device pixels and rounded there, which keeps the cursor on whole
    // pixels. With s = 2 a pointer at (100.3, 50.2) becomes (200.6, 100.4) and then (201, 100).
    const QPointF local = QPointF(view->mapFromGlobal(QCursor::pos())) * s;
    const QPointF p(std::round(local.x()), std::round(local.y()));
    const BrushPreset &brush = doc->preset.coloringRegion.brushPreset;
    // The brush size is in image pixels, so the zoom applies: 40 at scale 0.5 draws a cursor of
    // size 20. Below 5, as with 8 at 0.5, drawCursor() gets true for its third argument.
    const float size = brush.size * doc->scale;
    coloringBrush.setParameters(size, float(brush.feather), float(brush.opacity), false);
    painter.save();
    // Undoes the factor s, since p is already in device pixels; save() and restore() keep this
    // scaling away from later painting.
    painter.scale(1.0 / s, 1.0 / s);
    coloringBrush.drawCursor(&painter, p, size < 5.0f, true);
    painter.restore();
}

// The answer comes from isDragging() of the label, clipart and sunrays tools; the remaining tools
// are not asked, and empty slots count as not dragging.
bool Engine::canvasObjectSelected() const
{
    for (CanvasSlot slot : {CanvasSlot::Label, CanvasSlot::Clipart, CanvasSlot::Sunrays})
        if (const CanvasTool *tool = canvasTool(slot))
            if (tool->isDragging())
                return true;
    return false;
}
