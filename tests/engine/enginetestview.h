#pragma once
// The CPU view as the engine sees it, with a full-size result the test chooses.
#include "render/cpu/cpuviewport.h"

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

#include "engine/engine.h"

#include <QColor>
#include <QDir>

// Saves a flat image of the given size into folder and opens it; true when it opened.
inline bool openFlatDocument(const QString &folder, const QSize &size = QSize(40, 30),
                             const QString &name = QStringLiteral("src.png"))
{
    QImage img(size, QImage::Format_RGB888);
    img.fill(Qt::gray);
    const QString path = QDir(folder).filePath(name);
    return img.save(path) && Engine::instance()->open(path) == Engine::Opened;
}
