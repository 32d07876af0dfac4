#pragma once
// A CPU view that renders nothing, for benchmarks that open documents through the engine.
#include "render/cpu/cpuviewport.h"

namespace Bench {
class IdleView : public CpuViewPort
{
public:
    QWidget *viewWidget() override { return nullptr; }
    void wait() override {}
    void clear() override {}
    void setParamAndRender(bool) override {}
    void setImage(QImage *, QPoint) override {}
};
}
