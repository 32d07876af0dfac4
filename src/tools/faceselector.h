#pragma once
// The face selection of the portrait and face-reshaping modes: with two or more
// faces and "all faces" off, a rectangle is drawn around every face and a click
// picks the face whose record the panel edits.
#include "engine/canvastool.h"

#include <QObject>
#include <QRectF>

#include <functional>

class Engine;
struct GlamourPreset;
struct Preset;

class FaceSelector : public QObject, public CanvasTool
{
    Q_OBJECT
public:
    explicit FaceSelector(QObject *parent = nullptr);
    // Creates the engine's selector in its canvas slot.
    static void install(Engine *engine);

    void resetSelection() override { m_selected = -1; }
    int selectedFace() const { return m_selected; }
    void setSelectedFace(int index) { m_selected = index; }
    int hoveredFace() const { return m_hovered; }

    // The "all faces" box of the current mode's panel: the reshaping panel's in
    // mode 22 (all faces while it has not registered), the portrait panel's otherwise.
    bool isAllFaces() const;
    // Hooks of the face-reshaping panel: its "all faces" state, and the reaction
    // to a new selection (the document's state, whether a face is selected).
    std::function<bool()> reshapingAllFaces;
    std::function<void(const Preset &, bool)> reshapingSelected;

    // The padded face rectangle of a record, in the view's logical pixels.
    static QRectF faceRect(const GlamourPreset &record, const Document *doc);
    // Index of the last face whose rectangle holds point (logical pixels), or -1.
    static int hitTest(const QPointF &point, const Document *doc);
    // Two or more faces and "all faces" off.
    bool isActive(const Document *doc) const;

    void mousePressEvent(QMouseEvent *event, Document *doc) override;
    void mouseMoveEvent(QMouseEvent *event, Document *doc) override;
    void mouseReleaseEvent(QMouseEvent *event, Document *doc) override;
    void drawOverlay(QPainter &painter, QWidget *view, Document *doc) override;
    // The overlay painted on a view widget with a painter of its own.
    void drawUi(QWidget *view, Document *doc);

private:
    int m_selected = -1;
    int m_hovered = -1;
    bool m_moved = false;
};
