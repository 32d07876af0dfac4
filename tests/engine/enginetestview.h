#pragma once
// The CPU view as the engine sees it, with a full-size result the test chooses.
#include "cpuviewport.h"

#include <QImage>
#include <QWidget>

class EngineTestView : public CpuViewPort
{
public:
    QWidget widget;
    QImage result;         // handed out as the full-size render
    bool hasResult = true;
    int renders = 0, releases = 0;
    QWidget *viewWidget() override { return &widget; }
    void wait() override {}
    void clear() override {}
    void setParamAndRender(bool) override { ++renders; }
    void setImage(QImage *, QPoint) override {}
    QImage *resultImage() override { return hasResult ? &result : nullptr; }
    void deleteResultImage() override { ++releases; }
};
