#pragma once
// The document view drawn on the CPU, and the editor's full-size CPU renderer.
// View renders go into a back image that is swapped to the front when done;
// requests that arrive while a render runs are merged into one follow-up render.
// Full renders go into a result image that callers wait for and take.
// Everything here runs on the GUI thread; the render thread reads only copies.
#include "engine/imageset.h"
#include "gui/widgets/drawwidget.h"
#include "render/cpu/cpurendererthread.h"
#include "render/cpu/cpuviewport.h"

#include <QBasicTimer>
#include <QImage>
#include <QRectF>
#include <QTransform>
#include <QVector>

#include <atomic>

class FxThread;
struct Preset;

class CpuRenderer : public DrawWidget, public CpuViewPort
{
    Q_OBJECT
public:
    explicit CpuRenderer(QWidget *parent = nullptr);
    ~CpuRenderer() override;

    // CpuViewPort: renders the engine's current document.
    QWidget *viewWidget() override { return this; }
    void wait() override;
    void clear() override;
    void setParamAndRender(bool full) override;
    void setImage(QImage *image, QPoint offset) override;

    // Result of the last full render (may be null); owned by the view until
    // deleteResultImage.
    QImage *resultImage() override { return m_resultImage; }
    void deleteResultImage() override;

    void setAfterLabelVisible(bool visible);
    bool isRendering() const { return !idle; }
    // The edit state of the running or last render.
    const Preset &renderPreset() const { return *currPreset; }
    const QImage *frontImage() const { return imgFront; }

signals:
    // A finished render of the running request was taken (view renders are shown by then).
    void renderDone(bool full);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void runThreads();
    // The finish of the run with this tag; a tag other than the running one's is stale.
    void renderFinished(quint64 tag);

    // The render's own copy of the document's working images (shared data, so
    // cheap): the GUI may re-place the view or drop the document during a render.
    ImageSet renderSet;
    QImage *imageSet = nullptr;
    QTransform viewTransform;
    Preset *documentPreset = nullptr;
    Preset *currPreset = nullptr;
    bool dirty = false;
    bool idle = true;
    QImage *m_resultImage = nullptr;
    bool full = false;
    QRectF viewRect;
    QBasicTimer refreshTimer;
    bool afterCaption = false;
    QImage *imgFront = nullptr;
    QImage *imgBack = nullptr;
    CpuRendererThread renderThread;
    QVector<FxThread *> colorWorkers;
    // Tag of the run in progress (0: none); written before the thread starts.
    quint64 runningTag = 0;
    quint64 lastTag = 0;
    // The running render's tag as the render thread reads it when it finishes.
    std::atomic<quint64> threadTag{0};
    // Kind of the running render (full holds the kind of the latest request).
    bool runningFull = false;
};
