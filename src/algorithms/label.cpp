#include "algorithms/label.h"

#include "algorithms/blur.h"
#include "document.h"
#include "engine.h"
#include "glwidget.h"
#include "gui/labelwidget.h"
#include "gui/mainwindow.h"
#include "logging.h"
#include "platform/apppaths.h"
#include "platform/screenscale.h"
#include "presets/preset.h"
#include "services/usagetracker.h"
#include "tools/spotremoval.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QVector2D>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
QMutex g_rootsMutex;
QStringList g_extraRoots;

QColor opaque(const rgb8 &c) { return QColor(c.r, c.g, c.b, 255); }

bool insideRoot(const QString &canonical, const QString &root)
{
    const QString r = QFileInfo(root).canonicalFilePath();
    return !r.isEmpty() && canonical.startsWith(r + QLatin1Char('/'));
}
}

Label::Label(QObject *parent)
    : QObject(parent)
{
}

Label::~Label() = default;

FrameHandles &Label::frame()
{
    if (!m_frame)
        m_frame = std::make_unique<FrameHandles>();
    return *m_frame;
}

// ---- sticker files ----

void Label::setExtraStickerRoots(const QStringList &roots)
{
    QMutexLocker lock(&g_rootsMutex);
    g_extraRoots = roots;
}

QString Label::resolveSticker(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Relative paths (the shipped catalogue's) name files under the data root.
    const QFileInfo info(QDir::isAbsolutePath(path) ? path : QDir(AppPaths::dataRoot()).filePath(path));
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile() || QFileInfo(canonical).size() > MaxStickerBytes)
        return QString();
    QStringList roots{QDir(AppPaths::dataRoot()).filePath(QStringLiteral("stickers")),
                      QDir(AppPaths::userDataPath()).filePath(QStringLiteral("Stickers"))};
    {
        QMutexLocker lock(&g_rootsMutex);
        roots += g_extraRoots;
    }
    for (const QString &root : qAsConst(roots))
        if (insideRoot(canonical, root))
            return canonical;
    return QString();
}

QImage Label::loadSticker(const QString &path)
{
    const QString file = resolveSticker(path);
    if (file.isEmpty())
        return QImage();
    QImageReader reader(file);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxStickerPixels)
        return QImage();
    QImage image = reader.read();
    if (!image.isNull() && qint64(image.width()) * image.height() > MaxStickerPixels)
        return QImage();
    return image;
}

void Label::updateStickers(const Preset &preset)
{
    QMap<QString, QImage> old;
    old.swap(stickers);
    for (const LabelPreset &label : qAsConst(preset.labelPresets)) {
        if (label.sticker.isEmpty())
            continue;
        if (stickers.contains(label.sticker))
            continue; // read once a refresh, however many labels use it
        const auto cached = old.constFind(label.sticker);
        if (cached != old.constEnd()) {
            stickers.insert(label.sticker, cached.value());
            continue;
        }
        ++m_reads;
        const QImage image = loadSticker(label.sticker);
        if (image.isNull())
            TLOG_ERROR << label.sticker << "not found";
        else
            stickers.insert(label.sticker, image);
    }
}

// ---- measuring ----

QRectF Label::textBox(const QString &text, const QFont &font, int flags, QPainter &painter)
{
    painter.setFont(font);
    const QRectF r = painter.boundingRect(QRectF(0, 0, 9999999, 9999999), flags, text);
    return QRectF(0, 0, r.width(), r.height());
}

int Label::alignFlags(const LabelPreset &label)
{
    int flags = Qt::TextWordWrap;
    if (label.left)
        flags |= Qt::AlignLeft;
    if (label.right)
        flags |= Qt::AlignRight;
    if (label.center)
        flags |= Qt::AlignHCenter | Qt::AlignVCenter;
    return flags;
}

QFont Label::labelFont(const LabelPreset &label, int pixelSize)
{
    QFont font(label.font, -1, -1, false);
    font.setPixelSize(std::max(1, pixelSize));
    label.applyFontStyle(font);
    return font;
}

// ---- painting ----

void Label::draw(QPainter &painter, const Preset *preset, const QTransform &transform, const QPointF &offset,
                 const QRectF &clip, bool toDisplay)
{
    if (!preset)
        return;
    updateStickers(*preset);
    const QPointF origin = transform.map(QPointF(0, 0));
    const QPointF d(std::max(0.0, origin.x()), std::max(0.0, origin.y()));
    QPaintDevice *device = painter.device();
    if (preset->labelPresets.isEmpty()) {
        if (!painter.isActive() && device)
            painter.begin(device);
        return;
    }
    if (!device)
        return;
    if (painter.isActive())
        painter.end();
    const double s = transform.m11();
    // Positions farther out than ten image sizes are not drawn; fonts stay within
    // four times the longer image side.
    const QSize image = preset->mainImg.size();
    const double maxSide = std::max(image.width(), image.height());
    const float maxSize = maxSide > 0 ? float(4.0 * maxSide) : 1.0e5f;
    const auto outside = [&](const QPointF &p) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return true;
        return !image.isEmpty()
            && (std::abs(p.x()) > 10.0 * image.width() || std::abs(p.y()) > 10.0 * image.height());
    };
    const auto oversized = [&](const QPointF &size) {
        if (!std::isfinite(size.x()) || !std::isfinite(size.y()))
            return true;
        return !image.isEmpty() && (size.x() > 10.0 * image.width() || size.y() > 10.0 * image.height());
    };
    const QRectF usedClip = clip.width() > 0 && clip.height() > 0 ? clip : QRectF();
    for (const LabelPreset &label : qAsConst(preset->labelPresets))
        if (!label.sticker.isEmpty() && !outside(label.stickerPos) && !oversized(label.stickerSize))
            paintSticker(painter, device, label, transform.map(label.stickerPos) - d + offset, float(s), usedClip,
                         toDisplay);
    for (const LabelPreset &label : qAsConst(preset->labelPresets))
        if (label.sticker.isEmpty() && !outside(label.pos))
            paintText(painter, device, label, transform.map(label.pos) - d + offset, float(s), usedClip, toDisplay,
                      maxSize);
    if (!painter.isActive())
        painter.begin(device);
}

void Label::paintSticker(QPainter &painter, QPaintDevice *device, const LabelPreset &label, const QPointF &anchor,
                         float s, const QRectF &clip, bool toDisplay)
{
    const auto found = stickers.constFind(label.sticker);
    if (found == stickers.constEnd()) {
        TLOG_ERROR << "stickers not contain" << label.sticker;
        return;
    }
    QImage image = found.value();
    if (image.isNull()) {
        TLOG_ERROR << "stickers[currPreset.sticker] is null" << label.sticker;
        return;
    }
    painter.begin(device);
    painter.save();
    if (!clip.isEmpty())
        painter.setClipRect(clip);
    if (toDisplay)
        painter.scale(1.0 / screenScaleFactor(), 1.0 / screenScaleFactor());
    const float w = s * float(label.stickerSize.x());
    const float h = s * float(label.stickerSize.y());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(label.stickerOpacity / 100.0);
    painter.translate(anchor);
    painter.rotate(label.stickerAngle);
    if (image.width() > w || image.height() > h) {
        const int sw = qRound(w);
        const int sh = qRound(h);
        if (sw <= 0 || sh <= 0) {
            painter.restore();
            painter.end();
            return;
        }
        image = image.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        painter.scale(float(s * label.stickerSize.x() / image.width()), float(s * label.stickerSize.y() / image.height()));
    }
    painter.translate(-anchor);
    painter.drawImage(anchor - QPointF(image.rect().center()), image);
    painter.restore();
    painter.end();
}

void Label::paintText(QPainter &painter, QPaintDevice *device, const LabelPreset &src, const QPointF &anchor, float s,
                      const QRectF &clip, bool toDisplay, float maxSize)
{
    LabelPreset label = src;
    label.outline = std::clamp(label.outline, 0, 100);
    label.shadowOpacity = std::clamp(label.shadowOpacity, 0, 100);
    label.shadowSoftness = std::clamp(label.shadowSoftness, 0, 100);
    label.shadowShift = std::clamp(label.shadowShift, 0, 100);
    const float size = std::isfinite(label.size) ? std::clamp(label.size, 1.0f, maxSize) : 1.0f;

    painter.begin(device);
    if (!clip.isEmpty())
        painter.setClipRect(clip);
    const float screen = toDisplay ? screenScaleFactor() : 1.0f;
    if (toDisplay)
        painter.scale(1.0 / screen, 1.0 / screen);

    const int ps = int(std::ceil(size * s));
    if (ps <= 0) {
        painter.end();
        return;
    }
    QImage probe(1, 1, QImage::Format_ARGB32);
    QPainter measure(&probe);
    const QFont font = labelFont(label, ps);
    const int flags = alignFlags(label);
    const QRectF block = textBox(label.text, font, flags, measure);
    const double W = block.width();
    const double H = block.height();
    const int rW = qRound(W);
    const int rH = qRound(H);
    const int left = qRound(-W / 2.0);
    const int top = qRound(-H / 2.0);

    // Lines, relative to the anchor in the rotated frame.
    const QStringList lines = label.text.split(QLatin1Char('\n'));
    const QFontMetricsF metrics(font);
    QVector<QPointF> at(lines.size());
    QVector<double> widths(lines.size());
    QVector<double> heights(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF r = textBox(lines[i], font, flags, measure);
        widths[i] = r.width();
        heights[i] = r.height();
        at[i] = i == 0 ? QPointF(left, top - metrics.descent()) : QPointF(at[i - 1].x(), at[i - 1].y() + metrics.lineSpacing());
    }
    measure.end();
    if ((label.center || label.right) && !lines.isEmpty()) {
        float R = float(at[0].x());
        for (int i = 0; i < lines.size(); ++i)
            R = std::max(R, float(at[i].x() + widths[i]));
        if (label.center) {
            const double m = (R + at[0].x()) * 0.5;
            for (int i = 0; i < lines.size(); ++i)
                at[i].setX(m - widths[i] * 0.5);
        }
        if (label.right)
            for (int i = 0; i < lines.size(); ++i)
                at[i].setX(R - widths[i]);
    }

    const float ow = float(ps * 0.005 * label.outline);
    const float b = float(ps * float(label.shadowSoftness * 0.005));
    const float M = b + ow + 1.0f;
    QPointF shadowAt;
    if (label.shadowOpacity != 0)
        shadowAt = QPointF(left - M, top - M)
            + QTransform().rotate(label.shadowAngle - label.angle).map(QPointF(0, -(label.shadowShift * ps) * 0.01));

    // The layer covers the label's turned box (and its shadow) within the painter's window.
    QRectF local(left - M - 2, top - M - 2 - metrics.descent(), rW + 2 * M + 4, rH + 2 * M + 4 + metrics.descent());
    for (int i = 0; i < lines.size(); ++i)
        local |= QRectF(at[i].x() - ow - 2, at[i].y() - ow - 2, widths[i] + 2 * ow + 4, heights[i] + 2 * ow + 4);
    if (label.shadowOpacity != 0)
        local |= QRectF(shadowAt, QSizeF(rW + 2 * M + 2, rH + 2 * M + 2));
    QTransform place;
    place.translate(anchor.x(), anchor.y());
    place.rotate(label.angle);
    const QRect window(painter.window().topLeft() * screen, painter.window().size() * screen);
    const QRect layerRect = place.mapRect(local).toAlignedRect() & window;
    if (layerRect.isEmpty()) {
        painter.end();
        return;
    }

    QImage layer(layerRect.size(), QImage::Format_RGBA8888);
    layer.fill(QColor(label.color.r, label.color.g, label.color.b, 0));
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setRenderHint(QPainter::SmoothPixmapTransform);
    lp.setFont(font);
    lp.resetTransform();
    lp.translate(-layerRect.topLeft());
    lp.translate(anchor);
    lp.rotate(label.angle);

    if (label.shadowOpacity != 0) {
        QImage shadow(qRound(rW + 2 * M), qRound(rH + 2 * M), QImage::Format_RGBA8888);
        if (!shadow.isNull()) {
            shadow.fill(QColor(label.shadowColor.r, label.shadowColor.g, label.shadowColor.b, 0));
            QPainter sp(&shadow);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.setRenderHint(QPainter::SmoothPixmapTransform);
            sp.translate(std::trunc(M) - left, std::trunc(M) - top);
            for (int i = 0; i < lines.size(); ++i) {
                QPainterPath path;
                path.addText(at[i].x(), at[i].y() + heights[i], font, lines[i]);
                if (label.outline != 0)
                    sp.strokePath(path, QPen(opaque(label.shadowColor), ow, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                path.setFillRule(Qt::WindingFill);
                sp.fillPath(path, QBrush(opaque(label.shadowColor)));
            }
            sp.end();
            if (label.shadowSoftness != 0)
                blurWithAlpha(shadow, shadow, b);
            lp.setOpacity(label.shadowOpacity * 0.01);
            lp.drawImage(shadowAt, shadow);
            lp.setOpacity(1.0);
        }
    }

    for (int i = 0; i < lines.size(); ++i) {
        QPainterPath path;
        path.addText(at[i].x(), at[i].y() + heights[i], font, lines[i]);
        if (label.outline != 0)
            lp.strokePath(path.simplified(), QPen(opaque(label.outlineColor), float(ps * 0.005 * label.outline),
                                                  Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        path.setFillRule(Qt::WindingFill);
        lp.fillPath(path, QBrush(opaque(label.color)));
    }
    lp.end();
    painter.setOpacity(label.opacity * 0.01);
    painter.drawImage(layerRect.topLeft(), layer);
    painter.end();
}

// ---- canvas tool: geometry ----

QPoint Label::viewPoint(const QMouseEvent *event) { return SpotRemoval::devicePos(event); }

QPointF Label::anchorOf(const LabelPreset *label, Document *doc) const
{
    const QTransform &T = doc->transform;
    const QPointF o = T.map(QPointF(0, 0));
    const QPointF d(std::max(0.0, o.x()), std::max(0.0, o.y()));
    const QPointF p = label->sticker.isEmpty() ? label->pos : label->stickerPos;
    return T.map(p) - d + doc->viewRect.topLeft();
}

QRectF Label::labelRect(const LabelPreset *label, Document *doc) const
{
    if (!label || !doc)
        return QRectF();
    const double v = doc->scale;
    if (!label->sticker.isEmpty()) {
        const double w = label->stickerSize.x() * v;
        const double h = label->stickerSize.y() * v;
        return QRectF(-w / 2, -h / 2, w, h);
    }
    QImage probe(1, 1, QImage::Format_ARGB32);
    QPainter painter(&probe);
    const QRectF box = textBox(label->text, labelFont(*label, int(std::ceil(label->size * v))), alignFlags(*label), painter);
    return QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height());
}

QPointF Label::mapToLabel(const QPointF &p, const LabelPreset *label, Document *doc) const
{
    const float angle = label->sticker.isEmpty() ? label->angle : label->stickerAngle;
    return QTransform().rotate(-angle).map(p - anchorOf(label, doc));
}

QPointF Label::visibleCentre(Document *doc) const
{
    return doc->transform.inverted().map(doc->viewRect.center());
}

// ---- canvas tool: selection ----

LabelPreset *Label::selectedLabel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return nullptr;
    QVector<LabelPreset> &list = doc->preset.labelPresets;
    if (m_selected < 0 || m_selected >= list.size()) {
        m_selected = -1;
        return nullptr;
    }
    list.detach();
    return &list[m_selected];
}

LabelPreset *Label::appendLabel(const LabelPreset &label)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return nullptr;
    doc->preset.labelPresets.append(label);
    m_selected = doc->preset.labelPresets.size() - 1;
    return &doc->preset.labelPresets.last();
}

bool Label::selected() { return m_selected != -1; }

void Label::updateSelectedLabel(Document *doc)
{
    if (LabelPreset *label = selectedLabel())
        copyStyle(label, doc);
}

void Label::copyStyle(LabelPreset *target, Document *doc)
{
    if (!target || !doc)
        return;
    const LabelPreset &style = doc->preset.labelSettings;
    target->text = style.text;
    target->color = style.color;
    target->font = style.font;
    target->left = style.left;
    target->right = style.right;
    target->center = style.center;
    target->bold = style.bold;
    target->italic = style.italic;
    target->underline = style.underline;
    target->strikeout = style.strikeout;
    target->opacity = style.opacity;
    target->size = style.size;
    target->angle = style.angle;
    target->outline = style.outline;
    target->outlineColor = style.outlineColor;
    target->shadowOpacity = style.shadowOpacity;
    target->shadowSoftness = style.shadowSoftness;
    target->shadowColor = style.shadowColor;
    target->shadowAngle = style.shadowAngle;
    target->shadowShift = style.shadowShift;
    // An empty panel sticker (an empty catalogue) leaves the sticker's picture alone.
    if (!target->sticker.isEmpty()) {
        if (!style.sticker.isEmpty())
            target->sticker = style.sticker;
        target->stickerOpacity = style.stickerOpacity;
    }
}

void Label::resetSelection() { m_selected = -1; }

void Label::reset()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    doc->preset.labelPresets.clear();
    emit checkLabelButtons();
}

bool Label::objectAt(const QPoint &point, Document *) { return labelAt(point, true) >= 0; }

int Label::labelAt(const QPoint &point, bool closedHand)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return -1;
    if (!m_view)
        m_view = engine->glWidget();
    const QVector<LabelPreset> &list = doc->preset.labelPresets;
    if (list.isEmpty())
        return -1;
    const float s = screenScaleFactor();
    const QPointF p(qRound(point.x() * s), qRound(point.y() * s));
    int found = -1;
    for (int pass = 0; pass < 2; ++pass) {
        const bool stickerPass = pass == 0;
        for (int i = 0; i < list.size(); ++i) {
            const LabelPreset &label = list[i];
            if (label.sticker.isEmpty() == stickerPass)
                continue;
            const int code = frame().hitTest(labelRect(&label, doc), mapToLabel(p, &label, doc), m_view, closedHand, 0,
                                             stickerPass);
            if (code <= FrameHandles::Inside)
                found = i;
        }
    }
    return found;
}

// ---- canvas tool: events ----

void Label::mousePressEvent(QMouseEvent *event, Document *doc)
{
    SpotRemoval::setHistogramUpdates(false);
    const QPoint p = viewPoint(event);
    if (LabelPreset *label = selectedLabel(); label && doc) {
        const bool sticker = !label->sticker.isEmpty();
        m_handle = frame().hitTest(labelRect(label, doc), mapToLabel(p, label, doc), m_view, true,
                                   sticker ? label->stickerAngle : label->angle, sticker);
        if (m_handle == FrameHandles::None)
            m_selected = -1;
    }
    if (m_selected == -1) {
        m_selected = labelAt(event->localPos().toPoint(), true);
        if (LabelPreset *label = selectedLabel()) {
            m_handle = FrameHandles::Inside;
            if (m_view)
                m_view->setCursor(Qt::ClosedHandCursor);
            emit updateGui(*label);
            emit checkLabelButtons();
        } else {
            if (m_view)
                m_view->setCursor(Qt::ClosedHandCursor);
            emit checkLabelButtons();
        }
    }
    m_pressed = true;
    m_pressPoint = p;
    LabelPreset *label = selectedLabel();
    if (!label) {
        emit setEnableControl(false);
    } else if (!label->sticker.isEmpty()) {
        m_savedPos = label->stickerPos;
        m_savedAngle = label->stickerAngle;
        m_savedStickerSize = label->stickerSize;
        emit stickerMode();
    } else {
        m_savedPos = label->pos;
        m_savedAngle = label->angle;
        m_savedSize = label->size;
        emit setEnableControl(true);
        emit labelMode();
    }
}

void Label::mouseMoveEvent(QMouseEvent *event, Document *doc)
{
    LabelPreset *label = selectedLabel();
    if (!label || !doc)
        return;
    const bool sticker = !label->sticker.isEmpty();
    const QPoint p = viewPoint(event);
    const QRectF r = labelRect(label, doc);
    const QPointF cur = mapToLabel(p, label, doc);
    const QPointF press = mapToLabel(m_pressPoint, label, doc);
    float &angle = sticker ? label->stickerAngle : label->angle;
    if (!m_pressed) {
        frame().hitTest(r, cur, m_view, false, angle, sticker);
        return;
    }
    const double v = doc->scale > 0 ? doc->scale : 1.0;
    if (m_handle == FrameHandles::Inside) {
        const QPointF delta = QPointF(p - m_pressPoint) / v;
        (sticker ? label->stickerPos : label->pos) = m_savedPos + delta;
    } else if (m_handle >= 0 && m_handle <= 7) {
        if (sticker) {
            label->stickerSize = m_savedStickerSize;
            label->stickerPos = m_savedPos;
        } else {
            label->size = m_savedSize;
            label->pos = m_savedPos;
        }
        const QRectF r0 = labelRect(label, doc);
        const QPointF p0 = mapToLabel(m_pressPoint, label, doc);
        const QPointF c = r0.center();
        if (sticker) {
            const double SW = m_savedStickerSize.x();
            const double SH = m_savedStickerSize.y();
            const double dx = c.x() - p0.x();
            const double dy = c.y() - p0.y();
            // A press on the centre line of an axis leaves that axis as it was.
            double width = std::abs(dx) > 1e-6 ? SW + SW * ((c.x() - cur.x()) / dx - 1.0) : SW;
            double height = std::abs(dy) > 1e-6 ? SH + SH * ((c.y() - cur.y()) / dy - 1.0) : SH;
            width = std::max(1.0, std::abs(width));
            height = std::max(1.0, std::abs(height));
            width = std::min(width, double(doc->preset.mainImg.width() > 0 ? doc->preset.mainImg.width() : width));
            height = std::min(height, double(doc->preset.mainImg.height() > 0 ? doc->preset.mainImg.height() : height));
            if (m_handle == FrameHandles::Top || m_handle == FrameHandles::Bottom)
                width = SW;
            if (m_handle == FrameHandles::Right || m_handle == FrameHandles::Left)
                height = SH;
            label->stickerSize = QPointF(width, height);
        } else {
            const float a = QVector2D(c - p0).length();
            const float b = QVector2D(c - cur).length();
            float size = a > 1e-6f ? m_savedSize + m_savedSize * (b / a - 1.0f) : m_savedSize;
            size = std::max(size, 1.0f);
            size = std::min(size, float(Engine::instance()->maxTextSize));
            label->size = size;
        }
    } else if (m_handle == FrameHandles::Rotate) {
        const QPointF c = r.center();
        const float delta = float(QLineF(cur, c).angleTo(QLineF(press, c)));
        float value = m_savedAngle + delta;
        if (value > 180.0f)
            value -= 360.0f;
        if (value < -180.0f)
            value += 360.0f;
        angle = value;
    } else {
        return;
    }
    emit updateGui(*label);
    Engine::instance()->moved(true);
}

void Label::mouseReleaseEvent(QMouseEvent *event, Document *doc)
{
    SpotRemoval::setHistogramUpdates(true);
    if (LabelPreset *label = selectedLabel(); label && doc) {
        const bool sticker = !label->sticker.isEmpty();
        frame().hitTest(labelRect(label, doc), mapToLabel(viewPoint(event), label, doc), m_view, false,
                        sticker ? label->stickerAngle : label->angle, sticker);
    }
    m_pressed = false;
    Engine::instance()->moved(true);
}

void Label::keyPressEvent(QKeyEvent *event, Document *)
{
    if (event && event->key() == Qt::Key_Delete)
        deleteLabel();
}

void Label::drawOverlay(QPainter &painter, QWidget *view, Document *doc)
{
    m_view = view;
    LabelPreset *label = selectedLabel();
    if (!label || !doc)
        return;
    const bool sticker = !label->sticker.isEmpty();
    painter.save();
    const float s = screenScaleFactor();
    painter.scale(1.0 / s, 1.0 / s);
    QRectF rect;
    if (sticker) {
        rect = labelRect(label, doc);
    } else {
        const QRectF box = textBox(label->text, labelFont(*label, int(std::ceil(label->size * doc->scale))),
                                   alignFlags(*label), painter);
        rect = QRectF(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(anchorOf(label, doc));
    painter.rotate(sticker ? label->stickerAngle : label->angle);
    frame().draw(&painter, rect);
    if (sticker)
        frame().drawMarkers(&painter, rect);
    painter.restore();
}

// ---- adding and deleting ----

void Label::emitChanged(LabelPreset *label)
{
    emit updateGui(*label);
    Engine::instance()->moved(true);
    emit checkLabelButtons();
}

void Label::addLabel()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    if (LabelWidget *panel = engine->labelWidget())
        panel->registerTracking();
    LabelPreset label = doc->preset.labelSettings;
    label.text = LabelPreset().text;
    label.angle = 0.0f;
    label.pos = visibleCentre(doc);
    label.sticker = QLatin1String("");
    LabelPreset *added = appendLabel(label);
    emitChanged(added);
    emit setEnableControl(true);
    emit labelMode();
}

void Label::addSticker()
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    UsageTracker::instance()->sendEvent(QStringLiteral("Sticker"), QString());
    LabelPreset label = doc->preset.labelSettings;
    label.stickerAngle = 0.0f;
    label.stickerPos = visibleCentre(doc);
    QImage image = stickers.value(label.sticker);
    if (image.isNull())
        image = loadSticker(label.sticker);
    if (image.isNull()) {
        // A sticker that cannot be read is not placed at all.
        TLOG_ERROR << label.sticker << "not found";
        MainWindow::showWarningBox(engine->labelWidget(), tr("Warning"), tr("Can't load sticker: ") + label.sticker);
        return;
    }
    const QSizeF visible = doc->viewRect.size();
    const QImage fitted = image.scaled(qRound(visible.width() / 4), qRound(visible.height() / 4), Qt::KeepAspectRatio,
                                       Qt::FastTransformation);
    const double v = doc->scale > 0 ? doc->scale : 1.0;
    label.stickerSize = QPointF(fitted.width() / v, fitted.height() / v);
    LabelPreset *added = appendLabel(label);
    emitChanged(added);
    emit stickerMode();
}

void Label::deleteLabel()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    if (selectedLabel()) {
        doc->preset.labelPresets.remove(m_selected);
        m_selected = -1;
        m_handle = FrameHandles::None;
        Engine::instance()->moved(true);
        emit setEnableControl(false);
    }
    emit checkLabelButtons();
}
