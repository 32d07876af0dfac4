/*
 * Paints picture layers, each with an optional soft shadow, rotation and opacity, over an image or
 * a view, and edits the same layers with mouse and keyboard. draw first brings the picture cache
 * and the default sizes up to date, then drawLayer places one layer at a time from the cached
 * picture. The canvas tool changes the ClipartPreset entries of the document's preset directly, so
 * the next paint shows them. A press records the layer's start state, moves compute from that
 * state, and the release ends the drag. Painting and hit testing both subtract originShift from
 * the mapped centre, so they must change together.
 */
#include "algorithms/clipart.h"
#include "imagefiles/openlimits.h"

#include "algorithms/blur.h"
#include "core/logging.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "presets/records/decorstack.h"
#include "render/cpu/cpuviewport.h"
#include "render/gl/glwidget.h"
#include "tools/spotremoval.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QPoint viewPoint(const QMouseEvent *event) { return SpotRemoval::devicePos(event); }

// The working image's origin on the view, never left of or above the view.
QPointF originShift(const QTransform &transform)
{
    // An image smaller than the view starts at a positive origin and that margin is returned; an
    // image scrolled past the edge returns 0. An origin of (40, -300) gives (40, 0).
    const QPointF o = transform.map(QPointF(0, 0));
    return QPointF(std::max(0.0, o.x()), std::max(0.0, o.y()));
}

// Black with the picture's alpha, in an Alpha8 image grown by r on every side.
QImage silhouette(const QImage &pic, int width, int height, int r)
{
    // Coverage is written as grey values because blurGrey works on Grayscale8; drawLayer relabels
    // the bytes as alpha after the blur.
    QImage alpha(width, height, QImage::Format_Grayscale8);
    alpha.fill(0);
    // ARGB32 puts alpha where qAlpha reads it, whatever the picture's format. A picture without
    // alpha reads as 255 throughout and so casts a full rectangle.
    const QImage src = pic.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const int ty = y + r;
        if (ty < 0 || ty >= height)
            continue;
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        uchar *out = alpha.scanLine(ty);
        // x0 and x1 keep x + r within 0 and width - 1, as the check on ty does for rows, so no
        // write leaves the scan line.
        const int x0 = std::max(0, -r);
        const int x1 = std::min(src.width(), width - r);
        for (int x = x0; x < x1; ++x)
            out[x + r] = uchar(qAlpha(in[x]));
    }
    return alpha;
}

} // namespace

Clipart::Clipart(QObject *parent) : QObject(parent) {}

Clipart::~Clipart() = default;

FrameHandles &Clipart::frame()
{
    if (!m_frame)
        m_frame = std::make_unique<FrameHandles>();
    return *m_frame;
}

// ---- pictures ----

QImage Clipart::loadPicture(const QString &path)
{
    if (path.isEmpty())
        return QImage();
    const QFileInfo info(QDir::isAbsolutePath(path) ? path : QDir(AppPaths::dataRoot()).filePath(path));
    // Only regular files: a pipe or device would block the reader.
    const QFileInfo target(info.canonicalFilePath());
    // The canonical path has links resolved and is empty for a missing file, so these checks look
    // at the very file that is read below.
    if (!target.exists() || !target.isFile() || target.size() > MaxPictureBytes)
        return QImage();
    // The checks of an opened photo: listed formats by signature, declared and decoded size.
    const QImage image = OpenLimits::readChecked(target.filePath());
    // The product is made in 64 bits so that large sides cannot overflow int. 16384 x 16384 is
    // exactly the limit and still passes.
    if (!image.isNull() && qint64(image.width()) * image.height() > MaxPicturePixels)
        return QImage();
    return image;
}

void Clipart::updateCliparts(QSize imageSize, QVector<ClipartPreset> &cliparts)
{
    // Entries still in use move from old to the new map without being read again; pictures that no
    // layer names any more are released with old. Layers with the same path share one entry.
    QMap<QString, QImage> old;
    old.swap(images);
    for (ClipartPreset &clipart : cliparts) {
        if (!images.contains(clipart.image)) {
            const auto cached = old.constFind(clipart.image);
            if (cached != old.constEnd()) {
                images.insert(clipart.image, cached.value());
            } else {
                ++m_reads;
                const QImage picture = loadPicture(clipart.image);
                if (picture.isNull())
                    TLOG_ERROR << clipart.image << "not found" << LogTag::Plain;
                // An unreadable path keeps an empty entry: it is not read again while in use.
                images.insert(clipart.image, picture);
            }
        }
        // Both sides at 0 mark a layer that has no size yet; a size that was set, even on one side
        // only, is kept.
        if (clipart.size.width() == 0.0 && clipart.size.height() == 0.0) {
            const QImage &picture = images[clipart.image];
            // Without a picture there is no aspect ratio to divide by. The layer stays unsized,
            // and drawLayer skips it.
            if (picture.isNull())
                continue;
            // The longer side gets s and the other follows the aspect ratio. A 4000 x 3000 image
            // gives s = 700, so a 400 x 800 picture becomes 350 x 700 image pixels.
            const int s = int((imageSize.width() + imageSize.height()) * 0.1);
            const float r = float(picture.width()) / float(picture.height());
            // A thin picture keeps at least a pixel across.
            if (picture.width() <= picture.height())
                clipart.size = QSizeF(std::max(1.0, double(s * r)), s);
            else
                clipart.size = QSizeF(s, std::max(1.0, double(s / r)));
        }
    }
}

void Clipart::updateDocumentCliparts(Document *document, QVector<ClipartPreset> &cliparts)
{
    if (!document)
        return;
    updateCliparts(document->preset.mainImg.size(), cliparts);
}

// ---- painting ----

void Clipart::draw(QPainter &painter, QVector<ClipartPreset> &cliparts, const QTransform &transform, QSize imageSize,
                   const QPointF &offset, const QRectF &clip, bool toDisplay, const QVector<int> *indices)
{
    // This comes before painting because drawLayer only looks pictures up in the cache and skips
    // layers without a size. It can write default sizes into the caller's list.
    updateCliparts(imageSize, cliparts);
    QPaintDevice *device = painter.device();
    if (!device)
        return;
    if (!painter.isActive())
        painter.begin(device);
    if (cliparts.isEmpty())
        return;
    const QPointF m = originShift(transform);
    const float ds = toDisplay ? screenScaleFactor() : 1.0f;
    const auto paint = [&](const ClipartPreset &clipart) {
        drawLayer(painter, clipart, transform, m, offset, clip, toDisplay, ds > 0.0f ? ds : 1.0f);
    };
    if (!indices) {
        for (const ClipartPreset &clipart : qAsConst(cliparts))
            paint(clipart);
        return;
    }
    // Indices outside the list are skipped, so a list of indices that is out of date does no harm
    // here.
    for (int i : *indices)
        if (i >= 0 && i < cliparts.size())
            paint(cliparts.at(i));
}

QImage Clipart::displayedPicture(const QImage &picture, double width, double height, bool *prescaled)
{
    *prescaled = false;
    // One side that is too large is enough to resample both, so the other may grow: 200 x 100
    // drawn at 100 x 300 becomes 100 x 300.
    if (picture.width() > width || picture.height() > height) {
        *prescaled = true;
        // At least one pixel on each side, because scaling to an empty size would give a null
        // image.
        const QSize size(std::max(1, qRound(width)), std::max(1, qRound(height)));
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

QPointF Clipart::shadowOffset(float angle, int shift)
{
    // Positive angles turn clockwise on a y-down picture. With shift 5, angle 0 gives (0, -10),
    // above the picture, and angle 90 gives (10, 0), to its right.
    QTransform turn;
    turn.rotate(angle);
    return turn.map(QPointF(0, -2.0 * shift));
}

// Picture and shadow are both laid out unrotated around the centre C and then go through the same
// transform, place, so the shadow direction turns with the layer.
void Clipart::drawLayer(QPainter &painter, const ClipartPreset &clipart, const QTransform &transform,
                        const QPointF &m, const QPointF &offset, const QRectF &clip, bool toDisplay, float ds)
{
    const QImage source = images.value(clipart.image);
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return;
    // The horizontal scale alone sizes both sides, which takes the transform to be uniform and
    // unrotated.
    const double k = float(transform.m11());
    const double dw = k * clipart.size.width();
    const double dh = k * clipart.size.height();
    // The comparisons are negated so that NaN is refused along with zero and negative sizes.
    if (!(dw > 0.0) || !(dh > 0.0) || !std::isfinite(dw) || !std::isfinite(dh))
        return;
    const QPointF C = transform.map(clipart.pos) - m + offset;
    if (!std::isfinite(C.x()) || !std::isfinite(C.y()))
        return;
    // View pixels per picture pixel. A 1000 x 500 picture drawn at 250 x 125 gives 0.25 for both
    // and is pre-scaled.
    const float sx = float(dw / source.width());
    const float sy = float(dh / source.height());
    bool prescaled = false;
    const QImage pic = displayedPicture(source, dw, dh, &prescaled);

    // Picture placement: centred on C, turned about C, enlarged by the painter when not pre-scaled.
    QTransform place;
    // QTransform applies the last call first: a point is moved by -C, enlarged, turned, and moved
    // back. Another order would swing the layer away from its centre.
    place.translate(C.x(), C.y());
    place.rotate(clipart.angle);
    if (!prescaled)
        place.scale(sx, sy);
    place.translate(-C.x(), -C.y());
    // P is in unscaled picture pixels around C. With C at (100, 100), a 50 x 50 picture and a
    // scale of 2, P is (75, 75), and place maps it to (50, 50) with sides of 100.
    const QPointF P = C - QPointF(pic.width(), pic.height()) / 2.0;

    QImage shadow;
    QPointF shadowAt;
    if (clipart.shadowOpacity != 0) {
        // Softness and shift are given in pixels of the source picture. place enlarges them when
        // it carries the scale; for a pre-scaled picture they must be shrunk here. Softness 10 at
        // a scale of 0.25 becomes 2.5.
        float R = float(clipart.shadowSoftness);
        if (prescaled)
            R *= (sx + sy) * 0.5f;
        // The lower bound turns negative softness into none, and the upper one limits how far the
        // shadow image outgrows the picture.
        R = std::max(0.0f, std::min(R, 4096.0f));
        // A margin of R on every side leaves room for the blur to spread beyond the picture's
        // outline.
        const int w = int(pic.width() + 2 * R);
        const int h = int(pic.height() + 2 * R);
        shadow = silhouette(pic, w, h, int(R));
        if (clipart.shadowSoftness != 0 && R > 0.0f)
            blurGrey(shadow, shadow, R);
        // Only the format label changes, which works because both formats hold one byte per pixel.
        // Qt paints Alpha8 as black with that alpha.
        shadow.reinterpretAsFormat(QImage::Format_Alpha8);
        QPointF o = shadowOffset(clipart.shadowAngle, clipart.shadowShift);
        if (prescaled)
            o = QPointF(o.x() * sx, o.y() * sy);
        // Stepping back by the margin puts the silhouette under the picture before the shift is
        // added.
        shadowAt = P - QPointF(R, R) + o;
    }

    // Fully opaque layers go straight onto an image: the same result without the
    // intermediate picture. Other devices (the GPU view) get the picture the image painter makes.
    const bool onImage = painter.device() && painter.device()->devType() == QInternal::Image;
    if (clipart.opacity >= 100 && onImage) {
        painter.save();
        // The clip is set before the display scale, so it is in the painter's own units. The layer
        // image below is in view pixels, hence the factor ds on the clip there.
        if (clip.width() > 0 && clip.height() > 0)
            painter.setClipRect(clip);
        if (toDisplay)
            painter.scale(1.0 / ds, 1.0 / ds);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Combining keeps the display scale already on the painter; place is applied to a point
        // first.
        painter.setTransform(place, true);
        if (!shadow.isNull()) {
            painter.setOpacity(clipart.shadowOpacity * 0.01);
            painter.drawImage(shadowAt, shadow);
            painter.setOpacity(1.0);
        }
        painter.drawImage(P, pic);
        painter.restore();
        return;
    }
    // The layer image covers only the layer and its shadow, cut to the painter's window
    // (in view pixels when drawn to the display) and to the clip.
    QRectF bounds = place.mapRect(QRectF(P, QSizeF(pic.size())));
    if (!shadow.isNull())
        bounds |= place.mapRect(QRectF(shadowAt, QSizeF(shadow.size())));
    const QRect window = painter.window();
    // The window is in painter units and the layer image in view pixels: a window 800 wide at ds =
    // 2 allows 1600 pixels.
    QRectF area(0, 0, window.width() * double(ds), window.height() * double(ds));
    if (clip.width() > 0 && clip.height() > 0)
        area &= QRectF(clip.x() * ds, clip.y() * ds, clip.width() * ds, clip.height() * ds);
    // Rounding outwards keeps edge pixels that are only partly covered. A layer wholly outside the
    // area gives an empty cut, and no image is allocated for it.
    const QRect cut = (bounds & area).toAlignedRect() & area.toAlignedRect();
    if (cut.isEmpty())
        return;
    // Shadow and picture are merged here at full layer opacity, and the layer's opacity is applied
    // once to the result. Fading them separately would let the shadow show through the picture.
    QImage layerImage(cut.size(), QImage::Format_ARGB32_Premultiplied);
    layerImage.fill(Qt::transparent);
    {
        // The inner block ends p before layerImage is drawn as a source.
        QPainter p(&layerImage);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Added before place, so points go through place first and are then moved to the corner of
        // the cut-out image.
        p.translate(-cut.topLeft());
        p.setTransform(place, true);
        if (!shadow.isNull()) {
            p.setOpacity(clipart.shadowOpacity * 0.01);
            p.drawImage(shadowAt, shadow);
            p.setOpacity(1.0);
        }
        p.drawImage(P, pic);
    }
    painter.save();
    if (clip.width() > 0 && clip.height() > 0)
        painter.setClipRect(clip);
    if (toDisplay)
        painter.scale(1.0 / ds, 1.0 / ds);
    painter.setOpacity(clipart.opacity * 0.01);
    painter.drawImage(cut.topLeft(), layerImage);
    painter.restore();
}

// ---- canvas tool ----

QPointF Clipart::centreOf(const ClipartPreset &clipart, Document *document) const
{
    const QTransform &T = document->transform;
    // The same centre as in drawLayer, with the corner of viewRect as the offset.
    return T.map(clipart.pos) - originShift(T) + document->viewRect.topLeft();
}

QRectF Clipart::clipartRect(const ClipartPreset &clipart, Document *document) const
{
    const double s = document->scale;
    const double w = clipart.size.width() * s;
    const double h = clipart.size.height() * s;
    return QRectF(-w / 2, -h / 2, w, h);
}

QPointF Clipart::mapToClipart(const QPointF &point, const ClipartPreset &clipart, Document *document) const
{
    // Undoes the layer's rotation. For a layer turned by 90, a point 10 to the right of the centre
    // becomes (0, -10), which is towards the layer's own top side.
    QTransform turn;
    turn.rotate(-clipart.angle);
    return turn.map(point - centreOf(clipart, document));
}

int Clipart::hitTest(const ClipartPreset &clipart, const QPoint &point, Document *document, bool closedHand,
                     float angle)
{
    return frame().hitTest(clipartRect(clipart, document), mapToClipart(QPointF(point), clipart, document), view,
                           closedHand, angle, true);
}

int Clipart::clipartAt(const QPoint &point, bool pressed, Document *document, QVector<ClipartPreset> &cliparts)
{
    if (!document)
        return -1;
    if (!view)
        view = Engine::instance()->shownView();
    const float ds = screenScaleFactor();
    // Widget points become view pixels here, the units of centreOf and clipartRect.
    const QPoint p(qRound(point.x() * ds), qRound(point.y() * ds));
    // The one drawn on top.
    const QVector<int> ranks = DecorStack::ranks(document->preset, true);
    int found = -1;
    // Results up to Inside count as a hit, so the order of the FrameHandles values matters. A
    // layer without a rank falls back to its list index, which puts later layers on top.
    for (int i = 0; i < cliparts.size(); ++i)
        if (hitTest(cliparts[i], p, document, pressed, 0.0f) <= FrameHandles::Inside
            && (found < 0 || ranks.value(i, i) > ranks.value(found, found)))
            found = i;
    return found;
}

bool Clipart::objectAt(const QPoint &point, Document *doc)
{
    return doc && clipartAt(point, true, doc, doc->preset.clipartPresets) >= 0;
}

int Clipart::stackRankAt(const QPoint &point, Document *doc)
{
    const int found = doc ? clipartAt(point, true, doc, doc->preset.clipartPresets) : -1;
    return found >= 0 ? DecorStack::ranks(doc->preset, true).value(found, -1) : -1;
}

void Clipart::mousePressEvent(QMouseEvent *event, Document *doc)
{
    if (!event || !doc)
        return;
    QVector<ClipartPreset> &cliparts = doc->preset.clipartPresets;
    // Stays off for the whole drag; mouseReleaseEvent turns it on again.
    SpotRemoval::setHistogramUpdates(false);
    const QPoint p = viewPoint(event);
    // The selected layer is tested first, so its handles can be grabbed even where another layer
    // lies over them. Only a miss gives up the selection and lets this same press pick a different
    // layer.
    if (currSelection >= 0 && currSelection < cliparts.size()) {
        const ClipartPreset &picked = cliparts[currSelection];
        m_grabbedHandle = hitTest(picked, p, doc, true, picked.angle);
        if (m_grabbedHandle == FrameHandles::None)
            currSelection = -1;
    }
    if (currSelection == -1) {
        // clipartAt scales the point itself, so it takes the widget position and not p, which
        // would be scaled twice.
        currSelection = clipartAt(event->pos(), true, doc, cliparts);
        if (view)
            view->setCursor(Qt::ClosedHandCursor);
        if (currSelection >= 0) {
            // A newly picked layer can only be moved by this press, wherever it was hit, because
            // its handles were not on show until now.
            m_grabbedHandle = FrameHandles::Inside;
            emit setUi(cliparts[currSelection]);
        }
        emit checkUiEnable();
    }
    pressed = true;
    pressPos = p;
    // Moves are computed from these values and not from the previous move, so rounding and limits
    // do not build up during a drag.
    if (currSelection >= 0 && currSelection < cliparts.size()) {
        startPos = cliparts[currSelection].pos;
        startAngle = cliparts[currSelection].angle;
        startSize = cliparts[currSelection].size;
    }
}

void Clipart::limitSize(QSizeF &size, Document *document) const
{
    // Dragging past the centre gives a negative size, which is taken by its magnitude. Each side
    // is limited alone, so the aspect ratio can change: -50 x 2000 on a 1000 x 800 image becomes
    // 50 x 800.
    double w = std::abs(size.width());
    double h = std::abs(size.height());
    if (!std::isfinite(w))
        w = 1.0;
    if (!std::isfinite(h))
        h = 1.0;
    w = std::max(w, 1.0);
    h = std::max(h, 1.0);
    const QSize image = document->preset.mainImg.size();
    // A null image has no width to limit to; without this test the size would be pushed down to 0.
    if (image.width() > 0)
        w = std::min(w, double(image.width()));
    if (image.height() > 0)
        h = std::min(h, double(image.height()));
    size = QSizeF(w, h);
}

void Clipart::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    if (!event || !doc)
        return;
    QVector<ClipartPreset> &cliparts = doc->preset.clipartPresets;
    if (currSelection < 0 || currSelection >= cliparts.size())
        return;
    ClipartPreset &layer = cliparts[currSelection];
    const QPoint p = viewPoint(event);
    if (!pressed) {
        hitTest(layer, p, doc, false, layer.angle);
        return;
    }
    const int h = m_grabbedHandle;
    if (h == FrameHandles::Inside) {
        // The mouse moves in view pixels and pos is in image pixels: at scale 0.5, a drag of 30
        // moves the layer by 60.
        const double s = doc->scale > 0.0f ? doc->scale : 1.0;
        layer.pos = startPos + QPointF(p - pressPos) / s;
    } else if (h >= FrameHandles::TopLeft && h <= FrameHandles::Left) {
        // The layer goes back to its start state before the points are mapped, so the new size
        // depends only on the press and current points. The centre stays fixed while resizing.
        layer.size = startSize;
        layer.pos = startPos;
        const QPointF cur = mapToClipart(QPointF(p), layer, doc);
        const QPointF start = mapToClipart(QPointF(pressPos), layer, doc);
        QSizeF size = startSize;
        // Even handle values are treated as corners and scale both sides by the ratio of distances
        // from the centre. Pressed at 100 and now at 150, a 200 x 80 layer becomes 300 x 120.
        if (h % 2 == 0) {
            const float from = float(std::hypot(start.x(), start.y()));
            if (from > 0.0f) {
                const float k = float(std::hypot(cur.x(), cur.y())) / from;
                size = QSizeF(startSize.width() * k, startSize.height() * k);
            }
        } else {
            // A press on the centre line keeps the start size for the changing side.
            const bool vertical = h == FrameHandles::Top || h == FrameHandles::Bottom;
            if (vertical && start.y() != 0.0)
                size.setHeight(startSize.height() * (cur.y() / start.y()));
            if (!vertical && start.x() != 0.0)
                size.setWidth(startSize.width() * (cur.x() / start.x()));
        }
        limitSize(size, doc);
        // limitSize works on both sides, so the side that is not being dragged is put back as it
        // was, even if it lies beyond the limits.
        if (h == FrameHandles::Top || h == FrameHandles::Bottom)
            size.setWidth(startSize.width());
        if (h == FrameHandles::Right || h == FrameHandles::Left)
            size.setHeight(startSize.height());
        layer.size = size;
    } else if (h == FrameHandles::Rotate) {
        const QPointF centre = centreOf(layer, doc);
        // angleTo counts counter-clockwise from 0 to 360. Measured from the current line to the
        // pressed one, it gives the clockwise turn since the press, matching the direction of the
        // layer's angle.
        const double a = QLineF(QPointF(p), centre).angleTo(QLineF(QPointF(pressPos), centre));
        float angle = float(startAngle + a);
        // Brings the angle back to -180 to 180. From 170, a turn of 30 gives 200 and is stored as
        // -160. One step is enough when the start angle was already in that range.
        if (angle > 180.0f)
            angle -= 360.0f;
        if (angle < -180.0f)
            angle += 360.0f;
        layer.angle = angle;
    }
    Engine::instance()->moved(true);
}

void Clipart::mouseReleaseEvent(QMouseEvent *event, Document *doc)
{
    // Placed before the null checks so that the updates paused by the press resume in every case.
    SpotRemoval::setHistogramUpdates(true);
    if (event && doc) {
        QVector<ClipartPreset> &cliparts = doc->preset.clipartPresets;
        if (currSelection >= 0 && currSelection < cliparts.size())
            hitTest(cliparts[currSelection], viewPoint(event), doc, false, cliparts[currSelection].angle);
    }
    pressed = false;
    Engine::instance()->moved(true);
}

void Clipart::keyPressEvent(QKeyEvent *event, Document *doc)
{
    if (!event || !doc || event->key() != Qt::Key_Delete)
        return;
    QVector<ClipartPreset> &cliparts = doc->preset.clipartPresets;
    if (currSelection < 0 || currSelection >= cliparts.size())
        return;
    cliparts.remove(currSelection);
    // After the removal the old index would name the next layer or none, so the selection is
    // cleared before checkUiEnable is emitted.
    currSelection = -1;
    m_grabbedHandle = FrameHandles::None;
    emit checkUiEnable();
    // Drops the deleted layer's picture from the cache unless another layer still uses it.
    updateDocumentCliparts(doc, cliparts);
    Engine::instance()->moved(true);
}

void Clipart::drawOverlay(QPainter &painter, QWidget *widget, Document *doc)
{
    // Remembered even when nothing is drawn, since hitTest passes this widget to the frame.
    view = widget;
    if (!doc)
        return;
    const QVector<ClipartPreset> &cliparts = doc->preset.clipartPresets;
    if (cliparts.isEmpty() || currSelection < 0 || currSelection >= cliparts.size())
        return;
    const ClipartPreset &layer = cliparts[currSelection];
    const float ds = screenScaleFactor();
    painter.save();
    // The layer's centre and frame are in view pixels, while the painter works in widget units.
    painter.scale(1.0 / ds, 1.0 / ds);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF c = centreOf(layer, doc);
    // Moving to the centre before turning lets the frame be drawn as an unrotated rectangle around
    // 0.
    painter.translate(c);
    painter.rotate(layer.angle);
    const QRectF rect = clipartRect(layer, doc);
    frame().draw(&painter, rect);
    frame().drawMarkers(&painter, rect);
    painter.restore();
}

void Clipart::reset(QVector<ClipartPreset> &cliparts)
{
    cliparts.clear();
    currSelection = -1;
    m_grabbedHandle = FrameHandles::None;
    emit checkUiEnable();
    // The next paint reads from file again whatever pictures it needs.
    images.clear();
}

void Clipart::reset()
{
    if (Document *doc = Engine::instance()->currentDocument())
        reset(doc->preset.clipartPresets);
    else {
        // With no document open, an empty list still lets the selection and the cache be cleared.
        QVector<ClipartPreset> none;
        reset(none);
    }
}

void Clipart::setCurrSelection(int id, QVector<ClipartPreset> &cliparts)
{
    // An id outside the list leaves the selection unchanged, so -1 does not clear it;
    // resetSelection does. No signal is emitted here.
    if (id >= 0 && id < cliparts.size())
        currSelection = id;
}

void Clipart::resetSelection()
{
    // Layers and cached pictures are kept; only the tool lets go of its layer.
    currSelection = -1;
    m_grabbedHandle = FrameHandles::None;
    emit checkUiEnable();
}
