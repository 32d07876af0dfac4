#pragma once
// Probe widget: once Qt has initialised its OpenGL context (the widget has been
// shown), isSupported tells whether the GPU view may run on this renderer.
#include "render/gl/glfunctions.h"

#include <QOpenGLWidget>

class GLWidgetChecker : public QOpenGLWidget, public OpenGlchecker
{
    Q_OBJECT
public:
    explicit GLWidgetChecker(QWidget *parent = nullptr);
    ~GLWidgetChecker() override;

    bool isSupported() const { return supported; }
    // True when the GPU black list rejects renderer.
    static bool checkBlackList(const QString &renderer);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    bool supported = false;
};
