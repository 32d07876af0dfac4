// The engine's side of the clipart tool: its canvas tool, the painter of the GPU
// view's cliparts and the catalogue loader.
#include "engine/engine.h"

#include "algorithms/clipart.h"
#include "engine/document.h"
#include "engine/loaders/tonetexturesloader.h"
#include "gui/panels/composition/clipartwidget.h"

#include <QPainter>
#include <QPointer>

namespace {
// The GPU view's own painter of cliparts (GUI thread), with its own picture cache.
QPointer<Clipart> g_viewClipart;
}

// Creates two separate objects, one for the canvas slot and one for drawOverView(). The loader
// must already exist when this runs, or clipartsSet() is not connected to its end.
void Clipart::install(Engine *engine)
{
    auto *tool = new Clipart(engine);
    tool->setObjectName(QStringLiteral("clipart"));
    engine->setCanvasTool(CanvasSlot::Clipart, tool);
    g_viewClipart = new Clipart(engine);
    // QThread emits finished() from the ending thread. With engine as the receiver, the automatic
    // connection queues the slot into the engine's own thread, where the panel can be filled.
    if (engine->clipartsLoader)
        QObject::connect(engine->clipartsLoader, &QThread::finished, engine, &Engine::clipartsSet);
}

// The unchecked cast holds because install() puts a Clipart into this slot; a tool of another type
// there would break it.
Clipart *Engine::clipart() const { return static_cast<Clipart *>(canvasTool(CanvasSlot::Clipart)); }

void Clipart::drawOverView(QPainter &painter, const Preset &state, const QPointF &offset, const QRectF &clip,
                           const QVector<int> &indices)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc || !g_viewClipart || state.clipartPresets.isEmpty())
        return;
    // The painter works on a copy, so state stays unchanged. The layers come from state, but the
    // transform and image size come from the current document.
    QVector<ClipartPreset> layers = state.clipartPresets;
    g_viewClipart->draw(painter, layers, doc->transform, doc->preset.mainImg.size(), offset, clip,
                        true, &indices);
}

void Engine::prepareClipartsLoader()
{
    ToneTexturesLoader *loader = clipartsLoader;
    if (!clipartWidget() || !loader || loader->isRunning())
        return;
    // The settings are written before start() and never while the loader runs, as its thread could
    // be reading them.
    loader->folder = QStringLiteral("cliparts/");
    loader->previewWidth = 144;
    loader->keepAspect = true;
    loader->start(QThread::InheritPriority);
}

void Engine::clipartsSet()
{
    // The textures are read only after this wait has returned.
    waitLoader(LoaderSlot::Cliparts);
    if (!clipartsLoader)
        return;
    if (ClipartWidget *panel = clipartWidget())
        for (const Effect &entry : qAsConst(clipartsLoader->textures))
            panel->addPreview(entry.preview, entry.path, entry.category);
    // Also emptied when there is no panel, so a second call does not add the same previews again.
    clipartsLoader->textures.clear();
}
