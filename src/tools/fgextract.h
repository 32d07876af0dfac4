#pragma once
// The background-removal tool (mode 20). Step 0: object and background strokes on a
// working copy seed a watershed that gives the object mask; step 1: the mask at full
// size is refined with a soft brush; step 2: the cut-out object is placed, scaled and
// turned over a plain colour or a picture, and the composition becomes the photo.
#include "engine/canvastool.h"
#include "engine/overlayshapes.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

namespace cimg_library {
template <typename T> struct CImgList;
}
class Engine;
class QMouseEvent;
class QKeyEvent;

// Opacity of the photo outside the mask in the step 0 and 1 preview, percent.
// Shared by the panel's opacity controls and the CPU renderer; not part of the edit state.
extern int fgExtractPreviewOpacity;

class FgExtract : public CanvasTool
{
public:
    static void install(Engine *engine);
    // The engine's tool of mode 20.
    static FgExtract *instance();

    float viewFit = 0.95f;
    bool gpuWasOn = false;
    QWidget *view = nullptr;
    bool pressed = false;
    QPoint lastPos;
    QImage workImage;   // RGB888, the photo fitted into 1024 x 1024
    float workScale = 1.0f;
    float cursorSize = -1.0f;
    float cursorSmooth = -1.0f;
    QImage cursorImage;
    QImage sourceImage; // the photo as it was on entry
    QString lastBgPath;
    FrameHandles handles{false};
    int handle = 10;

    void init(Document *d);
    void extract(Document *d);
    void smooth(Document *d);
    // Enters step 1 or 2 on the current document; false only when step 2 finds no object
    // (or there is no document).
    bool setStep(int step);
    void blurExtend(Document *d);
    // False when the background picture cannot be read (the photo is then the background).
    bool loadBackground(Document *d, bool keepPlacement);
    void updateToneColor(Document *d);
    // toneColor = mean colour of mainImg; an empty image keeps the old value.
    void averageColor(Document *d);
    void resetStep();
    // Whether resetStep would leave d's step as it is.
    bool stepAtDefaults(const Document &d) const;
    // Apply (false): the composition becomes the document's image, null is returned.
    // Export (true): the composition on transparency.
    QImage resultImage(bool forExport);
    // Frees the float buffers the passes keep from one call to the next.
    void releaseBuffers();

    // Canvas side.
    void mousePressEvent(QMouseEvent *event, Document *doc) override;
    void mouseMoveEvent(QMouseEvent *event, Document *doc) override;
    void mouseReleaseEvent(QMouseEvent *event, Document *doc) override;
    void keyPressEvent(QKeyEvent *, Document *) override {}
    void drawOverlay(QPainter &painter, QWidget *widget, Document *doc) override;
    bool isDragging() const override { return pressed; }
    void drawUi(QPainter &painter, QWidget *widget, Document *doc);
    int handleAt(Document *d, const QPointF &viewPoint);
    void updateCursor(Document *d);
    QPointF mapToImage(const QPointF &viewPoint, Document *d) const;
    QPointF mapToWorking(const QPointF &viewPoint, Document *d) const;

    // Command texts.
    static const QString WatershedCommand;
    static QString smoothCommand(int edgeSmooth);
    static QString extendCommand(int extend);
    static QString blurCommand(int blur);
    // The object rectangle: rect widened by the margin of a painted mask of size painted,
    // truncated to whole pixels, within bounds.
    static QRect objectRect(const QRect &rect, const QSize &painted, const QRect &bounds);
    // Margin of the object rectangle for a painted mask of size painted.
    static float objectMargin(const QSize &painted);
    // Carries a placement from one background rectangle over to another (centre kept
    // relative to the image centre, size scaled with the backgrounds and kept inside).
    static QRectF carryPlacement(const QRectF &place, const QRectF &oldBg, const QRectF &newBg);
    // Bounding box of the non-zero pixels (inclusive corners); invalid when the box is
    // not at least two pixels tall and wide.
    static QRect paintedBounds(const QImage &mask);

    // Runs a G'MIC command over list; true on success. Tests replace it.
    using GmicRunner = std::function<bool(const QString &command, cimg_library::CImgList<float> &list)>;
    static void setGmicRunner(GmicRunner runner);

private:
    cimg_library::CImgList<float> &colorScratch();
    cimg_library::CImgList<float> &greyScratch();
    std::shared_ptr<cimg_library::CImgList<float>> m_colorScratch;
    std::shared_ptr<cimg_library::CImgList<float>> m_greyScratch;
    bool runGmic(const QString &command, cimg_library::CImgList<float> &list);
    void placeObject(Document *d, const QRect &objRect);
    // The step 1 mask a reset brings back, kept for the smoothed mask and photo it came from.
    QImage defaultPainted(const QImage &smoothed) const;
    mutable QImage m_defaultPainted;
    mutable qint64 m_defaultPaintedKeys[2] = {0, 0};
};
