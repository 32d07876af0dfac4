#pragma once
// What the engine asks of a CPU view (the edited view, or the unedited view of
// the split comparison). The CPU view implements it and is registered with
// Engine::setCpuRenderer / Engine::setCpuRendererOrigin.
#include <QPoint>

class QImage;
class QWidget;

class CpuViewPort
{
public:
    virtual ~CpuViewPort() = default;

    // The widget the view draws into (its size is the view size).
    virtual QWidget *viewWidget() = 0;
    // Blocks until the running render, if any, has finished.
    virtual void wait() = 0;
    // Drops the shown images.
    virtual void clear() = 0;
    // Renders the current document: view-sized, or full-sized for output.
    virtual void setParamAndRender(bool fullSize) = 0;
    // Shows image (owned by the caller) with its top-left at offset and repaints.
    virtual void setImage(QImage *image, QPoint offset) = 0;
    // The full-size render of the last setParamAndRender(true), owned by the view until
    // deleteResultImage(); null when there is none.
    virtual QImage *resultImage() { return nullptr; }
    virtual void deleteResultImage() {}
};
