#pragma once
// The patch tool (mode 27): a free lasso around a damage, then a drag of its copy
// onto clean texture; the drop replaces the lassoed area by that texture, blended
// into the colour of the area's surroundings. Each drop is one entry of the
// document's patch list.
#include "engine/canvastool.h"

#include <QObject>
#include <QPointF>

class Engine;
class PatchTool;
class QImage;
struct Preset;

class Patch : public QObject, public CanvasTool
{
    Q_OBJECT
public:
    enum PatchState { Idle = 0, Lasso = 1, Move = 2 };

    explicit Patch(QObject *parent = nullptr);

    // Builds the engine's patch tool and its algorithms and registers the tool.
    static void install(Engine *engine);
    static Patch *instance();

    Q_INVOKABLE void mousePressEvent(QMouseEvent *event, Document *doc) override;
    Q_INVOKABLE void mouseMoveEvent(QMouseEvent *event, Document *doc) override;
    Q_INVOKABLE void mouseReleaseEvent(QMouseEvent *event, Document *doc) override;
    void drawOverlay(QPainter &painter, QWidget *widget, Document *doc) override;
    void reset() override { resetRegionSettings(); }
    // Nothing to take over on a recompute.
    void applyPreset(Document *) {}

    // The image a new patch takes its texture and surroundings from: mainImg with the
    // healing regions and the earlier patches drawn.
    static QImage patchSource(const Preset &preset);

    bool pressed = false;
    int state = Idle;
    QPointF pressPoint;
    // The patch algorithms; they hold the selection of the current lasso while the
    // engine's patchPending is set.
    PatchTool *algorithms = nullptr;

signals:
    void compute();

public slots:
    // Forgets the lasso and the drag of the current document.
    void resetRegionSettings();

private:
    // The lasso was closed: its selection is prepared for the drop.
    void prepareSelection(Document *doc);
    // The copy was dropped: the patch is made and appended.
    void makePatch(Document *doc);
};
