#pragma once
// Clipart layers of a document: painting them over a finished picture (every
// painting context owns one Clipart and so its own picture cache), and the canvas
// tool of the clipart mode that picks, moves, scales, rotates and deletes them.
#include "engine/canvastool.h"
#include "engine/overlayshapes.h"
#include "presets/records/clipartpreset.h"

#include <QImage>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QVector>
#include <QWidget>

#include <memory>

class Engine;
class QPainter;
struct Preset;

class Clipart : public QObject, public CanvasTool
{
    Q_OBJECT
public:
    explicit Clipart(QObject *parent = nullptr);
    ~Clipart() override;

    // The engine's tool (the canvas tool of mode 24), the GPU view's painter, and the
    // loader of the catalogue hooked to the engine's hand-over slot.
    static void install(Engine *engine);
    // Paints the cliparts of state listed in indices over the GPU view (its own picture cache),
    // the photo's corner at offset (view pixels).
    static void drawOverView(QPainter &painter, const Preset &state, const QPointF &offset, const QRectF &clip,
                             const QVector<int> &indices);

    // ---- painting ----
    // Rebuilds the picture cache for cliparts and gives unsized layers their default
    // size: a tenth of the image's width plus height on the longer side.
    void updateCliparts(QSize imageSize, QVector<ClipartPreset> &cliparts);
    void updateDocumentCliparts(Document *document, QVector<ClipartPreset> &cliparts);
    // Paints the layers listed in indices in that order, or every layer in list order. offset:
    // added to every centre; clip: used when both sides are above 0; toDisplay: coordinates
    // are view pixels drawn under a scale of 1 / screen scale. The painter stays active on
    // its device.
    void draw(QPainter &painter, QVector<ClipartPreset> &cliparts, const QTransform &transform, QSize imageSize,
              const QPointF &offset, const QRectF &clip, bool toDisplay, const QVector<int> *indices = nullptr);
    const QMap<QString, QImage> &pictureCache() const { return images; }
    // The picture as drawn at width x height: resampled down (smooth) when it is larger
    // on either side, else unchanged for the painter to enlarge.
    static QImage displayedPicture(const QImage &picture, double width, double height, bool *prescaled);
    // Where the shadow is pushed, in picture pixels: (0, -2 shift) turned by angle.
    static QPointF shadowOffset(float angle, int shift);
    // How many picture files this object has tried to read (tests).
    int pictureReads() const { return m_reads; }

    // Pictures are read from regular files of at most MaxPictureBytes and decoded only
    // up to MaxPicturePixels; anything else is a null image. Relative paths lie under
    // the data root.
    static QImage loadPicture(const QString &path);
    static constexpr qint64 MaxPictureBytes = qint64(256) * 1024 * 1024;
    static constexpr qint64 MaxPicturePixels = qint64(1) << 28;

    // ---- canvas tool ----
    int selection() const { return currSelection; }
    int grabbedHandle() const { return m_grabbedHandle; }
    // The layer under a widget point (the topmost), or -1.
    int clipartAt(const QPoint &point, bool pressed, Document *document, QVector<ClipartPreset> &cliparts);
    // The frame of a layer in its own unrotated coordinates, centred on 0, view pixels.
    QRectF clipartRect(const ClipartPreset &clipart, Document *document) const;
    // A view point in the layer's own unrotated frame.
    QPointF mapToClipart(const QPointF &point, const ClipartPreset &clipart, Document *document) const;
    // The layer's centre on the view.
    QPointF centreOf(const ClipartPreset &clipart, Document *document) const;
    void setView(QWidget *widget) { view = widget; }

    void mousePressEvent(QMouseEvent *event, Document *doc) override;
    void mouseMoveEvent(QMouseEvent *event, Document *doc) override;
    void mouseReleaseEvent(QMouseEvent *event, Document *doc) override;
    void keyPressEvent(QKeyEvent *event, Document *doc) override;
    void drawOverlay(QPainter &painter, QWidget *widget, Document *doc) override;
    bool isDragging() const override { return pressed && m_grabbedHandle != FrameHandles::None; }
    bool objectAt(const QPoint &point, Document *doc) override;
    int stackRankAt(const QPoint &point, Document *doc) override;
    void reset() override;
    void resetSelection() override;

signals:
    void setUi(ClipartPreset clipart);
    void checkUiEnable();

public slots:
    void reset(QVector<ClipartPreset> &cliparts);
    void setCurrSelection(int id, QVector<ClipartPreset> &cliparts);

private:
    void drawLayer(QPainter &painter, const ClipartPreset &clipart, const QTransform &transform, const QPointF &m,
                   const QPointF &offset, const QRectF &clip, bool toDisplay, float ds);
    int hitTest(const ClipartPreset &clipart, const QPoint &viewPoint, Document *document, bool closedHand,
                float angle);
    void limitSize(QSizeF &size, Document *document) const;
    FrameHandles &frame();

    bool pressed = false;
    float startAngle = 0.0f;
    int currSelection = -1;
    QSizeF startSize;
    QPoint pressPos;
    QPointF startPos;
    // Made on first use by the canvas tool (GUI thread): painting-only instances on
    // worker threads never load its cursor and marker pictures.
    std::unique_ptr<FrameHandles> m_frame;
    QMap<QString, QImage> images;
    int m_grabbedHandle = FrameHandles::None;
    QPointer<QWidget> view;
    int m_reads = 0;
};
