/*
 * Previews a crop of the current document and keeps it in step with the edits.
 * Engine::startCompute, showing, resizing, dragging and picking end in compute(), which clamps
 * m_regionOffset through regionFor, crops the source into m_image and passes it to denoise() or
 * renderRegion(). The base class then draws m_image through a pointer. Picking spans several
 * calls: minizoomButtonClicked arms it, drawFrame supplies the main view and draws the frame at
 * the last mouse position, and a press inside that view ends it. Until drawFrame has run once,
 * m_mainView is null and presses are ignored.
 */
#include "gui/panels/miniview.h"

#include "algorithms/denoise.h"
#include "core/logging.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "platform/screenscale.h"
#include "render/cpu/fxthread.h"

#include <QMouseEvent>
#include <QPainter>

#include <new>

namespace {
void showHint(bool show)
{
    MainWindow *window = MainWindow::instance();
    if (!window)
        return;
    if (show)
        window->showMiniViewPopup();
    else
        window->hideMiniViewPopup();
}
} // namespace

MiniView::MiniView(QWidget *parent)
    : DrawWidget(parent)
{
    setCursor(Qt::OpenHandCursor);
    setBackgroundColor(QColor(27, 29, 31));
    connect(Engine::instance(), &Engine::startCompute, this, &MiniView::compute);
    const int count = qMax(1, QThread::idealThreadCount());
    for (int i = 0; i < count; ++i) {
        // A failed allocation gives null here instead of throwing. It is logged and left out of
        // the list, and with an empty list renderRegion leaves the crop unrendered.
        auto *worker = new (std::nothrow) FxThread;
        if (!worker)
            qCritical() << "can't init threads";
        else
            m_workers.append(worker);
    }
    m_renderer.setColorWorkers(m_workers);
}

MiniView::~MiniView()
{
    // The renderer was handed the worker pointers, so its thread must have ended before they are
    // deleted. The base class outlives m_image during destruction and therefore has to drop its
    // pointer to it first.
    m_renderer.wait();
    DrawWidget::setImage(nullptr, QPoint(), false);
    qDeleteAll(m_workers);
}

QRect MiniView::regionFor(const QSize &imageSize, const QSize &regionSize, QPoint &offset)
{
    const int W = imageSize.width();
    const int H = imageSize.height();
    const int w = regionSize.width();
    const int h = regionSize.height();
    const QPoint c = QRect(QPoint(0, 0), imageSize).center();
    QPoint C = c + offset;
    // Example in x: an image 1000 wide has its centre at 499. With a region 200 wide and an offset
    // of 600, C.x is 1099, gets clamped to 900, and the offset becomes 401. For an image smaller
    // than the region the later clamp wins and the intersection leaves the whole image.
    if (C.x() - w / 2 < 0)
        C.setX(w / 2);
    if (C.x() + w / 2 > W)
        C.setX(W - w / 2);
    if (C.y() - h / 2 < 0)
        C.setY(h / 2);
    if (C.y() + h / 2 > H)
        C.setY(H - h / 2);
    // Handing the clamped offset back keeps a drag past the edge from piling up, which would have
    // to be undone before the region moved again.
    offset = C - c;
    QRect region(0, 0, w, h);
    region.moveCenter(C);
    return region.intersected(QRect(QPoint(0, 0), imageSize));
}

void MiniView::compute()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc || !isVisible() || engine->normalView)
        return;
    engine->waitRenderer();
    m_renderer.wait();
    const Preset &p = doc->preset;
    // Noise reduction works on mainFileImg; mainImg may already hold a reduced
    // copy, which the preview would reduce a second time.
    const QImage &source = denoiseMode && !p.mainFileImg.isNull() ? p.mainFileImg : p.mainImg;
    if (source.isNull())
        return;
    const float scale = screenScaleFactor();
    const QSize regionSize(int(width() * scale), int(height() * scale));
    const QRect region = regionFor(source.size(), regionSize, m_regionOffset);
    m_lastRegion = region;

    // Both are local copies, so whatever reshapeFaces does to the preset or the picture stays out
    // of the document. The crop follows later because these steps work in whole-image coordinates.
    QImage whole = source;
    Preset copy = p;
    engine->reshapeFaces(whole, copy);
    // Retouch regions are painted on a full-size copy only when there are any.
    if (!p.healingBrushPreset.isEmpty() || !p.spotRemovalPreset.isEmpty() || !p.patchPreset.isEmpty())
        Engine::paintRetouchRegions(&whole, &p);
    m_image = whole.copy(region).convertToFormat(QImage::Format_RGB888);

    if (denoiseMode)
        denoise();
    else
        renderRegion(doc, region);

    // Centres a picture smaller than the widget: 200 pixels in a width of 300 device pixels start
    // at 50.
    const QPoint offset(int((width() * scale - m_image.width()) * 0.5), int((height() * scale - m_image.height()) * 0.5));
    DrawWidget::setImage(&m_image, offset, true);
}

void MiniView::denoise()
{
    Document *doc = Engine::instance()->currentDocument();
    const int strength = doc ? doc->preset.denoisePreset.strength : 0;
    if (strength == 0 || m_image.isNull())
        return;
    QString failure;
    // Works on a copy, so a failed run leaves the unreduced crop on show.
    QImage result = m_image;
    if (Denoise::denoiseJoint(result, strength, &failure))
        m_image = result;
    else
        qDebug().noquote() << LogTag::Error << "void MiniView::denoise()" << "GMIC error" << failure << LogTag::Plain;
}

void MiniView::renderRegion(Document *doc, const QRect &region)
{
    if (m_workers.isEmpty())
        return;
    ImageSet set = doc->images;
    set[5] = set[4].isNull() ? QImage() : set[4].copy(region).convertToFormat(QImage::Format_RGB888);
    Preset p = doc->preset;
    p.renderImg = m_image;
    p.vignettingPreset.updateArea(QRectF(region), QTransform(), p.mainImg.size());
    p.grainPreset.updateParams(1.0f, set[0].width(), set[0].height());
    QImage out(m_image.size(), QImage::Format_RGB888);
    // Maps image coordinates to crop coordinates: with the region starting at x = 400, image pixel
    // 400 lands on 0.
    const QTransform shift = QTransform::fromTranslate(-region.left(), -region.top());
    // The renderer receives addresses of locals, so the wait() below must finish before this
    // function returns.
    m_renderer.setParams(&set[0], &p, shift, &out, set[0].width(), set[0].height(), false, QRectF(region));
    m_renderer.setViewMode(Engine::instance()->mode());
    m_renderer.setBaseExposure(doc->basePreset.exposure);
    m_renderer.start(QThread::NormalPriority);
    m_renderer.wait();
    if (!out.isNull())
        m_image = out;
}

QPoint MiniView::dragPoint(QMouseEvent *event) const
{
    // Rounds to whole logical pixels before scaling, so 10.4 at scale 1.5 gives 15. One device
    // pixel equals one image pixel here, which lets drag distances go straight into
    // m_regionOffset.
    const float scale = screenScaleFactor();
    return QPoint(qRound(scale * qRound(event->localPos().x())), qRound(scale * qRound(event->localPos().y())));
}

void MiniView::minizoomButtonClicked()
{
    m_picking = true;
    if (m_mainView)
        m_mainView->setCursor(Qt::CrossCursor);
    showHint(true);
}

void MiniView::drawFrame(QPainter &painter, QWidget *widget, Document *document)
{
    // Stored even when no pick is running, since the cursor changes and the bounds check of a
    // later pick need the view.
    m_mainView = widget;
    if (!m_picking || !document)
        return;
    const float k = document->scale;
    const int a = int(width() * k);
    const int b = int(height() * k);
    // With a = 100 and the mouse at x = 300, x1 is 300 - 49 - 1 = 250. The light outline runs one
    // pixel outside the dark one, so the frame shows on bright and dark photos.
    const int x1 = m_framePos.x() - (a - 1) / 2 - 1;
    const int y1 = m_framePos.y() - (b - 1) / 2 - 1;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(0, 0, 0, 100));
    painter.drawRect(QRect(QPoint(x1, y1), QPoint(x1 + a - 1, y1 + b - 1)));
    painter.setPen(QColor(255, 255, 255, 150));
    painter.drawRect(QRect(QPoint(x1 - 1, y1 - 1), QPoint(x1 + a, y1 + b)));
    painter.restore();
}

void MiniView::mainMouseMove(QMouseEvent *e, Document *)
{
    m_framePos = QPoint(qRound(e->localPos().x()), qRound(e->localPos().y()));
}

void MiniView::mainMousePress(QMouseEvent *e, Document *document)
{
    if (!m_picking || !m_mainView || !document)
        return;
    const QPoint p(qRound(e->localPos().x()), qRound(e->localPos().y()));
    if (!QRect(0, 0, m_mainView->width(), m_mainView->height()).contains(p))
        return;
    m_picking = false;
    selectRegion(e, document);
    showHint(false);
}

void MiniView::selectRegion(QMouseEvent *e, Document *document)
{
    if (m_mainView)
        m_mainView->setCursor(Qt::ArrowCursor);
    const float scale = screenScaleFactor();
    const QPointF device(qRound(scale * qRound(e->localPos().x())), qRound(scale * qRound(e->localPos().y())));
    bool invertible = false;
    const QTransform inverse = document->transform.inverted(&invertible);
    // Without an inverse the old offset stays. Otherwise a click on image point (700, 500) with
    // the centre at (499, 399) gives the offset (201, 101).
    if (invertible) {
        const QPointF image = inverse.map(device);
        const QPoint centre = QRect(QPoint(0, 0), document->preset.mainImg.size()).center();
        m_regionOffset = QPoint(int(image.x()), int(image.y())) - centre;
    }
    compute();
}

void MiniView::mousePressEvent(QMouseEvent *event)
{
    setCursor(Qt::ClosedHandCursor);
    m_dragAnchor = dragPoint(event);
}

void MiniView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = dragPoint(event);
    // Anchor minus pointer makes the photo follow the hand: a drag 10 to the right moves the
    // region 10 to the left. The anchor advances with each move because the offset accumulates.
    m_regionOffset += m_dragAnchor - p;
    m_dragAnchor = p;
    compute();
}

void MiniView::mouseReleaseEvent(QMouseEvent *)
{
    setCursor(Qt::OpenHandCursor);
    compute();
}

void MiniView::resizeEvent(QResizeEvent *event)
{
    DrawWidget::resizeEvent(event);
    compute();
}

void MiniView::showEvent(QShowEvent *event)
{
    DrawWidget::showEvent(event);
    // compute() returns early while hidden, so the preview has to catch up here.
    compute();
}

void MiniView::hideEvent(QHideEvent *event)
{
    DrawWidget::hideEvent(event);
    m_picking = false;
    if (m_mainView)
        m_mainView->setCursor(Qt::ArrowCursor);
    showHint(false);
    Engine::instance()->moved(true);
}

void MiniView::paintEvent(QPaintEvent *event)
{
    DrawWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QBrush(Qt::black), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)));
}
