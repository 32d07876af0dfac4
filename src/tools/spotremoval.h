#pragma once
// The brush-drawn region tool: each stroke becomes one region of a list of the
// document's Preset; the tool selects, drags and deletes regions and keeps the
// selected one in step with its panel. One object per tool: spot removal (mode
// 12), healing brush (13) and adjustment brush (14).
#include "engine/brushdab.h"
#include "engine/canvastool.h"
#include "engine/overlayshapes.h"
#include "presets/records/regionpreset.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QVector>

#include <functional>

class Engine;
class GmicThread;
class QMouseEvent;
struct InpaintParams;

class SpotRemoval : public QObject, public CanvasTool
{
    Q_OBJECT
public:
    using RegionsGetter = std::function<QVector<RegionPreset> *(Document *)>;
    // Slot of the document's image set that holds the stroke being painted.
    static constexpr int StrokeOverlaySlot = 6;
    // A pointer resting this long on a brush region shows its mask.
    static constexpr qint64 HoverPreviewMs = 900;
    // The healing step waits this long before it shows its progress dialog.
    static constexpr int HealDialogDelayMs = 900;

    explicit SpotRemoval(QObject *parent = nullptr);
    ~SpotRemoval() override;

    // Builds the tools of spot removal, the healing brush and the adjustment brush,
    // owned by the engine, with their region lists, in their canvas slots.
    static void install(Engine *engine);
    // The region tool registered for a mode (12 to 16), or null.
    static SpotRemoval *forMode(int mode);
    static SpotRemoval *spotRemoval() { return forMode(12); }
    static SpotRemoval *healingBrush() { return forMode(13); }
    static SpotRemoval *adjustmentBrush() { return forMode(14); }

    // Takes the document's region settings into the selected region; the engine
    // calls it on every recompute while the tool's mode is active.
    virtual void applyPreset(Document *doc);
    void mousePressEvent(QMouseEvent *event, Document *doc) override;
    void mouseMoveEvent(QMouseEvent *event, Document *doc) override;
    void mouseReleaseEvent(QMouseEvent *event, Document *doc) override;
    void keyPressEvent(QKeyEvent *event, Document *doc) override;
    void drawOverlay(QPainter &painter, QWidget *widget, Document *doc) override { drawUi(painter, widget, doc); }
    void drawUi(QPainter &painter, QWidget *widget, Document *doc);
    void reset() override;
    void resetSelection() override { clearSelection(); }

    void setRegionsGetter(RegionsGetter getter) { regionsGetter = std::move(getter); }
    void clearSelection() { selectRegion(nullptr); }

    RegionPreset *selectedRegion();
    RegionPreset *addRegion();
    void selectRegion(RegionPreset *region);
    void removeSelected();
    QPointF mapToImage(const QPointF &devicePoint, const Document *doc) const;
    void copyRegionSettings(RegionPreset *region, const Document *doc, bool withBrush) const;
    bool markersVisible() const;
    void updateBrush(const Document *doc);
    RegionPreset *regionUnder(const QPointF &imagePoint, bool *onSource);
    bool isOverRegion(const QPointF &imagePoint, const RegionPreset *region, bool *onSource);
    // Fills the new stroke r from its surroundings (healing brush).
    void healingBrush(RegionPreset *r, Document *doc);

    // The healing command for the inpainting parameters.
    static QString healCommand(const InpaintParams &params);
    // The stroke rectangle of a region: its outline's bounding box, each value rounded.
    static QRect strokeRect(const RegionPreset &r);
    // The stroke rectangle grown by radius on every side and clipped to the image.
    static QRect workingRect(const QRect &stroke, int radius, const QSize &imageSize);
    // RGB888 area of image as three float planes (all red, all green, all blue) and back;
    // readPlanar truncates each value and keeps its low 8 bits.
    static void writePlanar(const QImage &image, float *planes);
    static QImage readPlanar(const float *planes, int width, int height);

    // Seams: the wait for a running heal (true when it finished, false when the user
    // cancelled; the default polls, then shows the progress dialog), the warning after
    // a failed heal, and the clock of the hover preview (milliseconds).
    std::function<bool(GmicThread &thread)> waitForHeal;
    std::function<void(const QString &message)> showWarning;
    std::function<qint64()> clock;
    // Replaces the healing command when set (tests force failures with it).
    QString commandOverride;

    BrushDab brush{true};
    LinkArrow link{true};
    bool pressed = false;
    bool painting = false;
    QPoint lastPos;
    int selectedIndex = -1;
    QWidget *view = nullptr;
    RegionPreset *draggedRegion = nullptr;
    bool dragSource = false;
    RegionsGetter regionsGetter;
    qint64 hoverStart = 0;
    RegionPreset *hoveredRegion = nullptr;
    QImage activeMarker;
    QImage inactiveMarker;
    QImage normalMarker;
    QImage underMarker;

    // The document's list this tool edits (null without a document).
    QVector<RegionPreset> *regions(Document *doc) const;
    // The event's position in device pixels of the view.
    static QPoint devicePos(const QMouseEvent *event);
    // Stops or resumes the histogram's updates while a region is worked on.
    static void setHistogramUpdates(bool on);

signals:
    void setPreset(const RegionPreset &preset);
    void compute();

private:
    bool defaultWait(GmicThread &thread);
    void drawOutline(QPainter &p, const QPainterPath &path, const QColor &color) const;
    void drawMarker(QPainter &p, const QImage &marker, const QPointF &centre) const;
    void drawMaskPreview(QPainter &p, const RegionPreset &r, const QTransform &t) const;
    void drawLink(QPainter &p, const RegionPreset &r, const QTransform &t) const;
};
