// The engine's side of the text tool: its canvas tool, the painter of the GPU
// view's labels, the text-style loader and the two sticker loaders.
#include "engine/engine.h"

#include "algorithms/clipart.h"
#include "algorithms/label.h"
#include "engine/loaders/labelpresetloader.h"
#include "engine/loaders/tonetexturesloader.h"
#include "gui/panels/decor/labelwidget.h"
#include "platform/screenscale.h"
#include "presets/records/decorstack.h"
#include "render/gl/glwidget.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

void Engine::createLabelTools()
{
    m_label = new Label(this);
    m_decorLabel = new Label(this);
    setCanvasTool(CanvasSlot::Label, m_label);
    labelPresetLoader = new LabelPresetLoader;
    labelPresetLoader->setParent(this);
    setLoader(LoaderSlot::LabelPresets, labelPresetLoader);
    // Both sticker loaders must exist by now, so createTextureLoaders has to run before this
    // method.
    connect(stickersLoader, &QThread::finished, this, &Engine::stickersSet);
    connect(myStickersLoader, &QThread::finished, this, &Engine::myStickersSet);
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            // The flag goes up before the wait, so that quitting need not sit through a whole
            // pass.
            labelPresetLoader->abort = true;
            labelPresetLoader->wait();
        });
}

void Engine::drawDecorations(QPainter &painter, QWidget *view, const Preset &state)
{
    Document *doc = currentDocument();
    if (!doc || !m_decorLabel)
        return;
    const float s = screenScaleFactor();
    // Over the photo where the view shows it, which may lie a fraction of a pixel off the transform.
    const auto *gl = qobject_cast<const GLWidget *>(view);
    const QRectF visible = doc->viewRect.translated(gl ? gl->presentedShift() : QPointF());
    // The clip is in units before screen scaling: a visible width of 1500 at scale 1.5 gives 1000.
    // The top left corner is passed on unscaled.
    const QRectF clip(visible.x() / s, visible.y() / s, visible.width() / s, visible.height() / s);
    // Runs are painted in the order given, so a later one covers an earlier one and cliparts and
    // labels keep their stacking.
    for (const DecorStack::Run &run : DecorStack::runs(state)) {
        if (run.cliparts)
            Clipart::drawOverView(painter, state, visible.topLeft(), clip, run.indices);
        else
            m_decorLabel->draw(painter, &state, doc->transform, visible.topLeft(), clip, true, &run.indices);
    }
}

void Engine::startLabelPresetLoader()
{
    if (!labelWidget() || !labelPresetLoader)
        return;
    // A run already going (the start-up one) ends first; its results are read again by the new run.
    labelPresetLoader->wait();
    // The thread has ended here, so its flag and lists can be reset without it reading them
    // meanwhile.
    labelPresetLoader->abort = false;
    labelPresetLoader->previews.clear();
    labelPresetLoader->styles.clear();
    labelPresetLoader->start(QThread::InheritPriority);
}

void Engine::labelPresetSet()
{
    waitLoader(LoaderSlot::LabelPresets);
    LabelWidget *panel = labelWidget();
    if (!panel || !labelPresetLoader)
        return;
    // Previews and styles are paired by index, and the shorter list decides: 5 previews with 4
    // styles give 4 presets.
    const int count = std::min(labelPresetLoader->previews.size(), labelPresetLoader->styles.size());
    for (int i = 0; i < count; ++i)
        panel->addPreset(labelPresetLoader->previews[i], labelPresetLoader->styles[i]);
    // Emptied after the hand-over, so a second call adds nothing twice.
    labelPresetLoader->previews.clear();
    labelPresetLoader->styles.clear();
}

void Engine::startStickersLoader()
{
    // A request during a run is ignored; stickersSet takes the results of that run when it
    // finishes.
    if (!labelWidget() || !stickersLoader || stickersLoader->isRunning())
        return;
    stickersLoader->folder = QStringLiteral("stickers/");
    stickersLoader->keepAspect = true;
    stickersLoader->start(QThread::InheritPriority);
}

void Engine::startMyStickersLoader()
{
    if (!labelWidget() || !myStickersLoader || myStickersLoader->isRunning())
        return;
    // Blocks the caller until the other sticker loader has ended, so the two folders are not read
    // at the same time.
    waitLoader(LoaderSlot::Stickers);
    myStickersLoader->folder = dataPath() + QStringLiteral("Stickers/");
    myStickersLoader->keepAspect = true;
    myStickersLoader->start(QThread::InheritPriority);
}

static void handOverStickers(ToneTexturesLoader *loader, LabelWidget *panel)
{
    if (!loader)
        return;
    if (panel)
        for (const Effect &entry : qAsConst(loader->textures))
            panel->addStickerPreset(entry.preview, entry.path);
    // Emptied even without a panel, so results nobody took are dropped and a repeated call adds no
    // duplicates.
    loader->textures.clear();
}

void Engine::stickersSet()
{
    // QThread emits finished shortly before the thread really ends; the wait closes that gap
    // before the list is touched.
    waitLoader(LoaderSlot::Stickers);
    handOverStickers(stickersLoader, labelWidget());
}

void Engine::myStickersSet()
{
    waitLoader(LoaderSlot::MyStickers);
    handOverStickers(myStickersLoader, labelWidget());
}
