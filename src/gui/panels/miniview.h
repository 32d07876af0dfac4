#pragma once
// The 100 % magnifier of the sharpness tab and the noise-reduction panel: one
// region of the photograph, rendered with the document's edits (or, in denoise
// mode, noise-reduced) at one image pixel per device pixel. The region is
// chosen by a pick on the main view or by dragging inside the magnifier.
#include "engine/canvastool.h"
#include "gui/widgets/drawwidget.h"
#include "render/cpu/cpurendererthread.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QVector>

class FxThread;
class QMouseEvent;
class QPainter;
struct Document;

class MiniView : public DrawWidget
{
    Q_OBJECT
public:
    explicit MiniView(QWidget *parent = nullptr);
    ~MiniView() override;

    // The preview is the noise-reduced region; set once by the noise-reduction panel.
    bool denoiseMode = false;

    // The region of an image of imageSize for a magnifier of regionSize device
    // pixels whose centre lies offset from the image centre; offset is clamped so
    // the region stays inside the image.
    static QRect regionFor(const QSize &imageSize, const QSize &regionSize, QPoint &offset);

    QPoint regionOffset() const { return m_regionOffset; }
    void setRegionOffset(const QPoint &offset) { m_regionOffset = offset; }
    const QImage &preview() const { return m_image; }
    bool isPicking() const { return m_picking; }
    QWidget *mainView() const { return m_mainView; }
    // The region of the last computation, in pixels of the photo it previews.
    QRect lastRegion() const { return m_lastRegion; }

    // Canvas adapter: the engine routes the main view's presses, moves and overlay here.
    CanvasTool *canvasTool() { return &m_tool; }

public slots:
    void compute();
    void mainMousePress(QMouseEvent *e, Document *document);
    void mainMouseMove(QMouseEvent *e, Document *document);
    void drawFrame(QPainter &painter, QWidget *widget, Document *document);
    void minizoomButtonClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class Tool : public CanvasTool
    {
    public:
        explicit Tool(MiniView *view) : m_view(view) {}
        void mousePressEvent(QMouseEvent *event, Document *doc) override { m_view->mainMousePress(event, doc); }
        void mouseMoveEvent(QMouseEvent *event, Document *doc) override { m_view->mainMouseMove(event, doc); }
        void drawOverlay(QPainter &painter, QWidget *view, Document *doc) override { m_view->drawFrame(painter, view, doc); }

    private:
        MiniView *m_view;
    };

    void denoise();
    void renderRegion(Document *doc, const QRect &region);
    void selectRegion(QMouseEvent *e, Document *document);
    QPoint dragPoint(QMouseEvent *event) const;

    QPoint m_regionOffset;
    QPoint m_dragAnchor;
    QImage m_image;
    CpuRendererThread m_renderer;
    QVector<FxThread *> m_workers;
    bool m_picking = false;
    QPoint m_framePos;
    QPointer<QWidget> m_mainView;
    QRect m_lastRegion;
    Tool m_tool{this};
};
