/*
 * Compares regions of local adjustments, saves and restores them, and derives their brush outline
 * and mask from the strokes. There are two stored forms. The JSON form holds adjustments and
 * geometry relative to the image size, so it can be applied to another photo; the map form holds
 * absolute coordinates together with strokes and healed pixels. Masks are in neither form: reading
 * a map restores the strokes, then the outline, then the mask, in that order. An optional pixel
 * budget, passed down as a pointer, is used up across the regions, and list reading changes the
 * caller's list only when each region succeeds.
 */
#include "presets/records/regionpreset.h"
#include "presets/records/regionbudget.h"

#include "core/logging.h"
#include "engine/brushdab.h"
#include "presets/recordcompare.h"
#include "presets/recordread.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>

namespace {

// Largest healed image the map reader decodes, in pixels.
constexpr qint64 kMaxHealPixels = qint64(1) << 28;

QString key(const QString &prefix, const char *suffix) { return prefix + QLatin1String(suffix); }

// For prefix "r[0]", name "path" and j = 2 this gives "r[0].path.element[2]".
QString elementKey(const QString &prefix, const char *name, int j)
{
    return prefix + QLatin1Char('.') + QLatin1String(name) + QStringLiteral(".element[") + QString::number(j)
           + QLatin1Char(']');
}

QString partExpKey(const QString &prefix, int i)
{
    return prefix + QStringLiteral(".partExp[") + QString::number(i) + QStringLiteral("].value");
}

// Stores the position of each element but not its kind (move, line or curve), which is why
// readPath can only join the points by lines.
void writePath(QVariantMap &map, const QString &prefix, const char *name, const QPainterPath &path)
{
    const int n = path.elementCount();
    map.insert(prefix + QLatin1Char('.') + QLatin1String(name) + QStringLiteral(".elementCount"), n);
    for (int j = 0; j < n; ++j) {
        const QPainterPath::Element e = path.elementAt(j);
        map.insert(elementKey(prefix, name, j), QPointF(e.x, e.y));
    }
}

// The path comes back as a polyline through the stored positions; fewer than
// two elements, or a refused count, keep the earlier path.
void readPath(const QVariantMap &map, const QString &prefix, const char *name, QPainterPath &path)
{
    const int n = RecordRead::keyedCount(map, prefix + QLatin1Char('.') + QLatin1String(name) + QStringLiteral(".elementCount"),
                                         [&](int j) { return elementKey(prefix, name, j); });
    // Covers a refused count as well as an empty path and a lone point, which would draw no line.
    if (n <= 1)
        return;
    QPainterPath p;
    p.moveTo(map.value(elementKey(prefix, name, 0)).toPointF());
    for (int j = 1; j < n; ++j)
        p.lineTo(map.value(elementKey(prefix, name, j)).toPointF());
    path = p;
}

// overBudget tells when the image was refused for going beyond the budget.
QImage decodeHeal(const QByteArray &bytes, RegionBudget *budget, bool &overBudget)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer); // format detected from the data: PNG, or JPEG from older files
    // Asked before decoding, so both limits apply before memory for the pixels is needed.
    const QSize size = reader.size();
    const qint64 pixels = qint64(size.width()) * size.height();
    // The order of the tests matters. An unknown size is -1 by -1, whose product of 1 would pass
    // as one pixel, so validity comes first; take comes last, so an image refused for another
    // reason uses up no budget. The fixed limit of 2^28 pixels equals 16384 by 16384.
    overBudget = size.isValid() && pixels <= kMaxHealPixels && budget && !budget->take(pixels);
    if (!size.isValid() || pixels > kMaxHealPixels || overBudget) {
        TLOG_ERROR << "Loading from file: healed image refused" << size;
        return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull())
        TLOG_ERROR << "Loading from file: healed image unreadable:" << reader.errorString();
    return image;
}

// q / d as a single-precision value, 0 for an empty dimension.
double relative(double q, int d) { return d > 0 ? double(float(q / d)) : 0.0; }

} // namespace

// The size is a float and is compared with a tolerance; feather and opacity must match exactly.
bool BrushPreset::isEqual(const BrushPreset &other) const
{
    return RecordCompare::floatNear(size, other.size) && feather == other.feather && opacity == other.opacity;
}

// The mask is not compared, since it follows from the brush, path and bound, which are. The healed
// image and its position take no part either.
bool RegionPreset::isEqual(const RegionPreset &other) const
{
    if (!brushPreset.isEqual(other.brushPreset))
        return false;
    if (hue.value != other.hue.value || exposure.value != other.exposure.value)
        return false;
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        if (!partExp[i].isEqual(other.partExp[i], false))
            return false;
    if (saturation.value != other.saturation.value || temp.value != other.temp.value)
        return false;
    if (!unsharpMask.isEqual(other.unsharpMask))
        return false;
    if (tintPreset.value != other.tintPreset.value || !blur.isEqual(other.blur)
        || contrast.value != other.contrast.value)
        return false;
    if (!tonePreset.isEqual(other.tonePreset))
        return false;
    if (startPoint != other.startPoint || finishPoint != other.finishPoint)
        return false;
    if (path != other.path || pathCopy != other.pathCopy || bound != other.bound || boundCopy != other.boundCopy)
        return false;
    if (feather != other.feather || !RecordCompare::floatNear(rotate, other.rotate) || invert != other.invert)
        return false;
    return ellipse == other.ellipse;
}

// Must run after a change of the strokes or the brush size and before updateMask, which takes the
// mask's extent from bound.
void RegionPreset::updateStrokes()
{
    QPainterPathStroker stroker;
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The pen width is the full breadth of the line, so a brush size of 15 gives a width of 30 and
    // an outline reaching 15 pixels to each side of the stroke.
    stroker.setWidth(2.0 * brushPreset.size);
    // Without strokes the outline is left alone, so one that was read from a map survives.
    if (!path.isEmpty())
        bound = stroker.createStroke(path).simplified();
    // The same holds for the source outline: a dropped patch has no pathCopy, and its stored
    // boundCopy is all that is left of the source.
    if (!pathCopy.isEmpty())
        boundCopy = stroker.createStroke(pathCopy).simplified();
}

qint64 regionMaskPixels(const RegionPreset &region)
{
    if (region.path.isEmpty())
        return 0;
    // Only the bounding box counts, not the area covered: a bound of 30.4 by 20.5 rounds to 30 by
    // 21, which makes 630 pixels.
    const QRectF r = region.bound.boundingRect();
    const double w = std::round(r.width());
    const double h = std::round(r.height());
    // The test is written as a negated "fits" so that a NaN side fails it too. The product is
    // formed in double and is converted to integers only after the sides are known to be small.
    if (!(w >= 0 && h >= 0 && w <= RegionPreset::MaxMaskSide && h <= RegionPreset::MaxMaskSide
          && w * h <= double(RegionPreset::MaxMaskPixels)))
        return RegionPreset::MaxMaskPixels + 1;
    return qint64(w) * qint64(h);
}

// Renders the strokes into a grey image just as large as the bounding box of bound. With no
// strokes, or with a box beyond the limits, the earlier mask stays.
void RegionPreset::updateMask()
{
    if (path.isEmpty())
        return;
    const QRectF r = bound.boundingRect();
    const double w = std::round(r.width());
    const double h = std::round(r.height());
    if (regionMaskPixels(*this) > MaxMaskPixels) {
        TLOG_ERROR << "Region mask too large:" << r;
        return;
    }
    // The mask's pixel (0, 0) stands for the top left corner of the bound. With a bound starting
    // at (100, 50), a stroke point at (110, 60) is drawn at (10, 10). Whoever places the mask on
    // the photo must add that corner back.
    const QPainterPath local = path.translated(-r.x(), -r.y());
    QImage m(int(w), int(h), QImage::Format_Grayscale8);
    // A new QImage has undefined contents, and the strokes are blended onto what is there.
    m.fill(0);
    // A side that rounds to zero gives a null image, on which a painter cannot start; the mask
    // then becomes null.
    if (!m.isNull()) {
        BrushDab dab(true);
        dab.setParameters(brushPreset.size, float(brushPreset.feather), float(brushPreset.opacity), false);
        QPainter painter(&m);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Lighten cannot make a pixel darker, so where strokes cross, a soft edge does not reduce
        // the weight already drawn.
        dab.paintStroke(&painter, local, QPainter::CompositionMode_Lighten);
        painter.end();
    }
    mask = m;
}

// Brush, strokes, outlines and healed pixels are not written, so this form carries over the
// adjustments and the gradient or ellipse geometry only.
void RegionPreset::toJson(QJsonObject &json, const QVector<RegionPreset> &list, const QString &listKey,
                          const QSize &imageSize)
{
    const int W = imageSize.width();
    const int H = imageSize.height();
    QJsonArray array;
    for (const RegionPreset &r : list) {
        QJsonObject o;
        HuePreset::toJson(o, r.hue);
        SaturationPreset::toJson(o, r.saturation);
        TemperaturePreset::toJson(o, r.temp);
        ExposurePreset::toJson(o, r.exposure);
        PartExpPreset::toJson(o, r.partExp);
        UnsharpMaskPreset::toJson(o, r.unsharpMask);
        TintPreset::toJson(o, r.tintPreset);
        BlurPreset::toJson(o, r.blur);
        ContrastPreset::toJson(o, r.contrast);
        TonePreset::toJson(o, r.tonePreset);
        // Positions become fractions of the image side: x = 300 in a width of 1200 is stored as
        // 0.25 and read back for a width of 4000 as 1000. Feather and rotate below are stored
        // unscaled.
        o.insert(QStringLiteral("sx"), relative(r.startPoint.x(), W));
        o.insert(QStringLiteral("sy"), relative(r.startPoint.y(), H));
        o.insert(QStringLiteral("fx"), relative(r.finishPoint.x(), W));
        o.insert(QStringLiteral("fy"), relative(r.finishPoint.y(), H));
        o.insert(QStringLiteral("ex"), relative(r.ellipse.x(), W));
        o.insert(QStringLiteral("ey"), relative(r.ellipse.y(), H));
        o.insert(QStringLiteral("ew"), relative(r.ellipse.width(), W));
        o.insert(QStringLiteral("eh"), relative(r.ellipse.height(), H));
        o.insert(QStringLiteral("feather"), r.feather);
        o.insert(QStringLiteral("rotate"), double(r.rotate));
        o.insert(QStringLiteral("invert"), r.invert);
        array.append(o);
    }
    json.insert(listKey, array);
}

void RegionPreset::jsonToEffect(const QJsonObject &json, QVector<RegionPreset> &list, const QString &listKey,
                                const QSize &imageSize)
{
    // An effect without this key leaves the list alone, whereas a key holding an empty array, or
    // no array at all, empties it.
    if (!json.contains(listKey))
        return;
    const QJsonArray array = json.value(listKey).toArray();
    const double W = imageSize.width();
    const double H = imageSize.height();
    // Regions already in the list keep their place and are overwritten field by field, so what the
    // JSON form lacks, such as strokes, remains in them.
    list.resize(array.size());
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject o = array.at(i).toObject();
        RegionPreset &r = list[i];
        HuePreset::jsonToEffect(o, r.hue);
        SaturationPreset::jsonToEffect(o, r.saturation);
        TemperaturePreset::jsonToEffect(o, r.temp);
        ExposurePreset::jsonToEffect(o, r.exposure);
        PartExpPreset::jsonToEffect(o, r.partExp);
        UnsharpMaskPreset::jsonToEffect(o, r.unsharpMask);
        TintPreset::jsonToEffect(o, r.tintPreset);
        BlurPreset::jsonToEffect(o, r.blur);
        ContrastPreset::jsonToEffect(o, r.contrast);
        TonePreset::jsonToEffect(o, r.tonePreset);
        // The adjustments above have been applied by now; such an element only keeps its earlier
        // geometry, and reading goes on with the next one. The ellipse is not required here and
        // becomes a zero rectangle when absent.
        if (!o.contains(QStringLiteral("sx")) || !o.contains(QStringLiteral("sy")) || !o.contains(QStringLiteral("fx"))
            || !o.contains(QStringLiteral("fy"))) {
            TLOG_ERROR << qPrintable(QStringLiteral("Loading from json: ") + listKey + QStringLiteral(" element wrong format"));
            continue;
        }
        auto coord = [&o](const char *k, double scale) {
            return double(float(o.value(QLatin1String(k)).toDouble(0))) * scale;
        };
        r.startPoint = QPointF(coord("sx", W), coord("sy", H));
        r.finishPoint = QPointF(coord("fx", W), coord("fy", H));
        r.ellipse = QRectF(coord("ex", W), coord("ey", H), coord("ew", W), coord("eh", H));
        r.feather = o.value(QStringLiteral("feather")).toInt(0);
        r.rotate = float(o.value(QStringLiteral("rotate")).toDouble(0));
        r.invert = o.value(QStringLiteral("invert")).toBool(false);
    }
}

// A photo of 4000 by 3000 gives a largest brush of 5000 and 16 * 12,000,000 = 192,000,000 pixels.
// One of 100 by 100 would get 160,000, so the floor of 4,194,304 applies. Counting a missing side
// as 1 keeps the brush limit above zero, and the product is formed in 64 bits.
RegionBudget::RegionBudget(const QSize &photo)
    : m_maxBrush(float(std::hypot(double(qMax(photo.width(), 1)), double(qMax(photo.height(), 1)))))
    , m_left(qMax(PhotoMultiple * qint64(qMax(photo.width(), 0)) * qMax(photo.height(), 0), MinPixels))
{
}

void RegionBudget::limitBrush(RegionPreset &region) const
{
    if (!(region.brushPreset.size <= m_maxBrush)) // also a NaN
        region.brushPreset.size = m_maxBrush;
}

// Expects a count of zero or more. Comparing before subtracting keeps m_left from going below
// zero.
bool RegionBudget::take(qint64 pixels)
{
    if (pixels > m_left)
        return false;
    m_left -= pixels;
    return true;
}

// The mask is left out because readRegion draws it again from the path and brush. Names and value
// types here must stay in step with readRegion, which turns a missing number into 0.
void writeRegionToMap(QVariantMap &map, const RegionPreset &r, const QString &p)
{
    map.insert(key(p, ".brushPreset.size"), r.brushPreset.size);
    map.insert(key(p, ".brushPreset.feather"), r.brushPreset.feather);
    map.insert(key(p, ".brushPreset.opacity"), r.brushPreset.opacity);
    map.insert(key(p, ".hue.value"), r.hue.value);
    map.insert(key(p, ".saturation.value"), r.saturation.value);
    map.insert(key(p, ".temp.value"), r.temp.value);
    map.insert(key(p, ".exposure.value"), r.exposure.value);
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        map.insert(partExpKey(p, i), r.partExp[i].value);
    UnsharpMaskPreset::toMap(map, r.unsharpMask, key(p, ".unsharpMask"));
    map.insert(key(p, ".tintPreset.value"), r.tintPreset.value);
    BlurPreset::toMap(map, r.blur, key(p, ".blur"));
    map.insert(key(p, ".contrast.value"), r.contrast.value);
    TonePreset::toMap(map, r.tonePreset, key(p, ".tonePreset"), false);
    writePath(map, p, "path", r.path);
    writePath(map, p, "bound", r.bound);
    writePath(map, p, "pathCopy", r.pathCopy);
    // A dropped patch keeps only the outline of its source; other regions rebuild it from pathCopy.
    if (r.pathCopy.isEmpty() && !r.boundCopy.isEmpty())
        writePath(map, p, "boundCopy", r.boundCopy);
    // Without a healed image neither the image nor its position is written.
    if (!r.heal.isNull()) {
        // PNG keeps the healed pixels exact; readers detect the format.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (r.heal.save(&buffer, "PNG"))
            map.insert(key(p, ".heal"), bytes);
        else
            TLOG_ERROR << "Saving healed image failed:" << p;
        // The origin is left out, since a missing position reads back as (0, 0).
        if (r.healPos != QPoint())
            map.insert(key(p, ".healPos"), r.healPos);
    }
    map.insert(key(p, ".startPoint"), r.startPoint);
    map.insert(key(p, ".finishPoint"), r.finishPoint);
    map.insert(key(p, ".feather"), r.feather);
    map.insert(key(p, ".rotate"), r.rotate);
    map.insert(key(p, ".invert"), r.invert);
    map.insert(key(p, ".ellipse"), r.ellipse);
}

namespace {
// readRegionFromMap, within budget when given: false when the region goes beyond it.
bool readRegion(const QVariantMap &map, const TemperaturePreset &temp, const ExposurePreset &exposure,
                const PartExpPreset *partExp, RegionPreset &r, const QString &p, RegionBudget *budget)
{
    r.brushPreset.size = map.value(key(p, ".brushPreset.size")).toFloat();
    // The cut has to come before updateStrokes and updateMask, because both the outline and the
    // mask grow with the brush size.
    if (budget)
        budget->limitBrush(r);
    r.brushPreset.feather = map.value(key(p, ".brushPreset.feather")).toInt();
    r.brushPreset.opacity = map.value(key(p, ".brushPreset.opacity")).toInt();
    r.hue.value = map.value(key(p, ".hue.value")).toInt();
    r.saturation.value = map.value(key(p, ".saturation.value")).toInt();

    // The map holds only the value of a regional temperature or exposure; the other fields are
    // copied from the photo's own presets. The derived colour and table are updated after the
    // value is set, as they would otherwise belong to the photo's value.
    r.temp = temp;
    r.temp.value = map.value(key(p, ".temp.value")).toInt();
    r.temp.updateRefColor();
    r.exposure = exposure;
    r.exposure.value = map.value(key(p, ".exposure.value")).toInt();
    r.exposure.updateTable();
    // partExp must point to at least RangeCount entries.
    for (int i = 0; i < PartExpPreset::RangeCount; ++i) {
        r.partExp[i] = partExp[i];
        r.partExp[i].value = map.value(partExpKey(p, i)).toInt();
    }

    UnsharpMaskPreset::fromMap(map, r.unsharpMask, key(p, ".unsharpMask"));
    r.tintPreset.value = map.value(key(p, ".tintPreset.value")).toInt();
    BlurPreset::fromMap(map, r.blur, key(p, ".blur"));
    r.contrast.value = map.value(key(p, ".contrast.value")).toInt();
    TonePreset::fromMap(map, r.tonePreset, key(p, ".tonePreset"), false);

    readPath(map, p, "path", r.path);
    // When the path has strokes, updateStrokes below replaces this outline with one made from
    // them; the stored one matters for a region without strokes.
    readPath(map, p, "bound", r.bound);
    readPath(map, p, "pathCopy", r.pathCopy);
    readPath(map, p, "boundCopy", r.boundCopy);

    const QString healKey = key(p, ".heal");
    if (map.contains(healKey)) {
        bool overBudget = false;
        const QImage healed = decodeHeal(map.value(healKey).toByteArray(), budget, overBudget);
        // Only the budget makes the whole region fail. An image that is damaged or beyond the
        // fixed limit is logged, and the region goes on with the heal it had.
        if (overBudget)
            return false;
        if (!healed.isNull())
            r.heal = healed;
    }
    // States written without the position draw the heal at the origin.
    r.healPos = map.value(key(p, ".healPos")).toPoint();

    r.startPoint = map.value(key(p, ".startPoint")).toPointF();
    r.finishPoint = map.value(key(p, ".finishPoint")).toPointF();
    r.feather = map.value(key(p, ".feather")).toInt();
    r.rotate = float(map.value(key(p, ".rotate")).toDouble());
    r.invert = map.value(key(p, ".invert")).toBool();
    r.ellipse = map.value(key(p, ".ellipse")).toRectF();

    // The order is fixed: the outline gives the mask's size, the budget is charged for that size,
    // and only then is the mask allocated. On a refusal r is already partly overwritten, so the
    // caller has to discard it.
    r.updateStrokes();
    if (budget && !budget->take(regionMaskPixels(r))) {
        TLOG_ERROR << "Loading from file: region masks beyond what the photo needs" << p;
        return false;
    }
    r.updateMask();
    return true;
}
} // namespace

void readRegionFromMap(const QVariantMap &map, const TemperaturePreset &temp, const ExposurePreset &exposure,
                       const PartExpPreset *partExp, RegionPreset &region, const QString &prefix)
{
    // The result can be ignored, because readRegion returns false only when it has a budget.
    readRegion(map, temp, exposure, partExp, region, prefix, nullptr);
}

namespace {
// For name "list" and i = 3 this gives "list[3]", the prefix shared by the writer and the reader
// of a list.
QString regionPrefix(const QString &name, int i) { return name + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'); }
}

void writeRegionListToMap(QVariantMap &map, const QVector<RegionPreset> &list, const QString &name)
{
    map.insert(name + QStringLiteral(".size"), list.size());
    for (int i = 0; i < list.size(); ++i)
        writeRegionToMap(map, list.at(i), regionPrefix(name, i));
}

namespace {
bool readRegionList(const QVariantMap &map, const TemperaturePreset &temp, const ExposurePreset &exposure,
                    const PartExpPreset *partExp, QVector<RegionPreset> &list, const QString &name,
                    RegionBudget *budget)
{
    // The brush size serves as the probe for an element's presence, as writeRegionToMap stores it
    // for each region.
    const int n = RecordRead::keyedCount(map, name + QStringLiteral(".size"), [&name](int i) {
        return regionPrefix(name, i) + QStringLiteral(".brushPreset.size");
    });
    if (n < 0)
        return false;
    // Starting from a copy lets regions keep what the map does not mention, such as an earlier
    // path, and leaves the caller's list whole when a later region fails. Pixels taken from the
    // budget before such a failure are not given back.
    QVector<RegionPreset> read = list;
    read.resize(n);
    for (int i = 0; i < n; ++i) {
        if (!readRegion(map, temp, exposure, partExp, read[i], regionPrefix(name, i), budget))
            return false;
    }
    list = read;
    return true;
}
} // namespace

bool readRegionListFromMap(const QVariantMap &map, const TemperaturePreset &temp, const ExposurePreset &exposure,
                           const PartExpPreset *partExp, QVector<RegionPreset> &list, const QString &name)
{
    return readRegionList(map, temp, exposure, partExp, list, name, nullptr);
}

// The budget belongs to the caller and stays reduced after the call, so passing the same one for
// several lists limits them together.
bool readRegionListFromMap(const QVariantMap &map, const TemperaturePreset &temp, const ExposurePreset &exposure,
                           const PartExpPreset *partExp, QVector<RegionPreset> &list, const QString &name,
                           RegionBudget &budget)
{
    return readRegionList(map, temp, exposure, partExp, list, name, &budget);
}
