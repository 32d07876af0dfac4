/*
 * Hands a GL view a document described by plain public fields, which a test sets before the view
 * asks. While hasDocument is false, both the document request and the resize query return false
 * and leave their outputs alone. Otherwise both report the same scale and translation, so the two
 * answers agree. Mouse, overlay and decoration calls only raise their counters.
 */
#pragma once
// Test double of the engine side of the GL view: one document shown at a
// chosen scale, and counters of the forwarded input.
#include "presets/preset.h"
#include "render/gl/glviewhost.h"

#include <QPainter>

class FakeViewHost : public GlViewHost
{
public:
    Preset state;
    QSize imageSize;
    float viewScale = 1.0f;
    QPointF translation;
    bool hasDocument = true;
    bool opening = false;
    int toolMode = 0;
    int presses = 0, moves = 0, releases = 0, doubleClicks = 0, overlays = 0, decorations = 0;

    bool renderDocument(bool, bool, GlViewDocument &document) override
    {
        if (!hasDocument)
            return false;
        // Both pointers refer to this host's own state, so the host must outlive any use of the
        // document.
        document.source = &state;
        document.current = &state;
        document.view.viewScale = viewScale;
        document.view.uneditedImageSize = imageSize;
        // The rectangle and the transform below must agree. A 100 x 50 image at scale 2 and
        // translation (10, 5) fills 200 x 100 from (10, 5), and the transform takes its corner
        // (100, 50) to (210, 105).
        document.view.imageRectInView = QRectF(translation, QSizeF(imageSize) * viewScale);
        document.view.viewTransform = QTransform::fromTranslate(translation.x(), translation.y()).scale(viewScale, viewScale);
        document.view.vignettingImageSize = imageSize;
        document.viewTranslation = translation;
        document.mainImageSize = imageSize;
        return true;
    }
    bool openingImage() const override { return opening; }
    int mode() const override { return toolMode; }
    void computeGeometry(QRectF &, QTransform &) override {}
    bool viewResized(bool, float &scale, QPointF &position) override
    {
        if (!hasDocument)
            return false;
        scale = viewScale;
        position = translation;
        return true;
    }
    void resizeEvent(QWidget *, QResizeEvent *) override {}
    void mousePressEvent(QWidget *, QMouseEvent *) override { ++presses; }
    void mouseMoveEvent(QWidget *, QMouseEvent *) override { ++moves; }
    void mouseReleaseEvent(QWidget *, QMouseEvent *) override { ++releases; }
    void mouseDoubleClickEvent(QWidget *, QMouseEvent *) override { ++doubleClicks; }
    void drawDecorations(QPainter &, QWidget *, const Preset &) override { ++decorations; }
    void drawOverlay(QPainter &, QWidget *) override { ++overlays; }
};
