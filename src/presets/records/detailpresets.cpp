/*
 * Compares the detail and geometry records and converts them to and from two stored forms: a
 * nested JSON object for effects and a flat map with prefixed keys for the document. Blur,
 * sharpening and vignetting have both forms, while crop and geometry have only the map. The JSON
 * readers check that all fields are present before they assign one, so a refused object leaves the
 * record as it was. The map readers assign each field they handle without such a check. Geometry
 * and vignetting run their loops over shared field tables, so comparison and storage cover the
 * same integer and flag members.
 */
#include "presets/records/detailpresets.h"

#include "core/logging.h"
#include "presets/recordcompare.h"

#include <QJsonValue>

// ---- BlurPreset ----

bool BlurPreset::isEqual(const BlurPreset &other) const
{
    return value == other.value && blend == other.blend;
}

void BlurPreset::toJson(QJsonObject &json, const BlurPreset &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("blend"), p.blend);
    o.insert(QStringLiteral("value"), p.value);
    json.insert(QStringLiteral("blur"), o);
}

// An absent "blur" entry is normal and leaves p alone without a log line, so an effect that
// doesn't mention blur keeps the current one.
void BlurPreset::jsonToEffect(const QJsonObject &json, BlurPreset &p)
{
    if (!json.contains(QStringLiteral("blur")))
        return;
    // toObject() gives an empty object when the entry is of another type, so that case also ends
    // in the format error below.
    const QJsonObject o = json.value(QStringLiteral("blur")).toObject();
    if (!o.contains(QStringLiteral("blend")) || !o.contains(QStringLiteral("value"))) {
        TLOG_ERROR << "Loading from json: blur element wrong format";
        return;
    }
    // toInt(0) turns a value that is not an integer into 0; only a missing field is reported.
    p.blend = o.value(QStringLiteral("blend")).toInt(0);
    p.value = o.value(QStringLiteral("value")).toInt(0);
}

void BlurPreset::toMap(QVariantMap &map, const BlurPreset &p, const QString &prefix)
{
    map.insert(prefix + QStringLiteral(".value"), p.value);
    map.insert(prefix + QStringLiteral(".blend"), p.blend);
}

// A key missing from the map yields 0, not the member's initial value, so blend becomes 0 rather
// than 100. Callers that want to keep p must check for the keys first.
void BlurPreset::fromMap(const QVariantMap &map, BlurPreset &p, const QString &prefix)
{
    p.value = map.value(prefix + QStringLiteral(".value")).toInt();
    p.blend = map.value(prefix + QStringLiteral(".blend")).toInt();
}

// ---- UnsharpMaskPreset ----

bool UnsharpMaskPreset::isEqual(const UnsharpMaskPreset &other) const
{
    // The two floats go through the tolerant comparison, while the integer threshold must match
    // exactly.
    return RecordCompare::floatNear(amount, other.amount) && RecordCompare::floatNear(radius, other.radius)
           && treshold == other.treshold;
}

void UnsharpMaskPreset::toJson(QJsonObject &json, const UnsharpMaskPreset &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("amount"), double(p.amount));
    o.insert(QStringLiteral("radius"), double(p.radius));
    o.insert(QStringLiteral("treshold"), p.treshold);
    json.insert(QStringLiteral("unsharpMask"), o);
}

void UnsharpMaskPreset::jsonToEffect(const QJsonObject &json, UnsharpMaskPreset &p)
{
    if (!json.contains(QStringLiteral("unsharpMask")))
        return;
    const QJsonObject o = json.value(QStringLiteral("unsharpMask")).toObject();
    // All three names are tested before the first assignment, so p never ends up with a new amount
    // beside an old radius. The key is spelled "treshold" in both stored forms, and correcting it
    // on one side would make existing data unreadable.
    if (!o.contains(QStringLiteral("amount")) || !o.contains(QStringLiteral("radius"))
        || !o.contains(QStringLiteral("treshold"))) {
        TLOG_ERROR << "Loading from json: unsharpMask element wrong format";
        return;
    }
    p.amount = float(o.value(QStringLiteral("amount")).toDouble(0));
    p.radius = float(o.value(QStringLiteral("radius")).toDouble(0));
    p.treshold = o.value(QStringLiteral("treshold")).toInt(0);
}

void UnsharpMaskPreset::toMap(QVariantMap &map, const UnsharpMaskPreset &p, const QString &prefix)
{
    map.insert(prefix + QStringLiteral(".amount"), p.amount);
    map.insert(prefix + QStringLiteral(".radius"), p.radius);
    map.insert(prefix + QStringLiteral(".treshold"), p.treshold);
}

void UnsharpMaskPreset::fromMap(const QVariantMap &map, UnsharpMaskPreset &p, const QString &prefix)
{
    p.amount = map.value(prefix + QStringLiteral(".amount")).toFloat();
    p.radius = map.value(prefix + QStringLiteral(".radius")).toFloat();
    p.treshold = map.value(prefix + QStringLiteral(".treshold")).toInt();
}

// ---- CropPreset ----

bool CropPreset::isEqual(const CropPreset &other) const
{
    // Only the crop itself counts. ratioIndex, vertical and customRatio are left out, so changing
    // the panel's proportion choice without moving the rectangle is no difference; the map form
    // omits the same three.
    return rect == other.rect && RecordCompare::floatNear(angle, other.angle);
}

// A default-constructed record has an empty rectangle and is therefore not valid; the angle plays
// no part, even when it is nonzero.
bool CropPreset::isValid() const
{
    return rect.width() > 0 && rect.height() > 0;
}

void CropPreset::toMap(QVariantMap &map, const CropPreset &p, const QString &prefix)
{
    map.insert(prefix + QStringLiteral(".rect"), p.rect);
    map.insert(prefix + QStringLiteral(".angle"), p.angle);
}

void CropPreset::fromMap(const QVariantMap &map, CropPreset &p, const QString &prefix)
{
    p.rect = map.value(prefix + QStringLiteral(".rect")).toRectF();
    p.angle = map.value(prefix + QStringLiteral(".angle")).toFloat();
}

// ---- GeometryPreset ----

namespace {
// One table row: a stored name and a pointer to the member it belongs to. A loop reads or writes
// the member with record.*f.member, so a row added to a table takes part in every loop over that
// table.
template <class Record, class T>
struct Field {
    const char *name;
    T Record::*member;
};
using GeometryInt = Field<GeometryPreset, int>;
using GeometryBool = Field<GeometryPreset, bool>;
// The names serve as map keys and as labels in the comparison log, so renaming one changes the
// stored form. The float angle fits neither table and is handled by hand in each method.
const GeometryInt kGeometryInts[] = {{"distortion", &GeometryPreset::distortion},
                                     {"vertical", &GeometryPreset::vertical},
                                     {"horizontal", &GeometryPreset::horizontal},
                                     {"aspect", &GeometryPreset::aspect}};
// showGrid is in this table, so switching the grid makes two records unequal and the setting is
// stored with the rest.
const GeometryBool kGeometryBools[] = {{"flipHorizontal", &GeometryPreset::flipHorizontal},
                                       {"flipVertical", &GeometryPreset::flipVertical},
                                       {"constrainCrop", &GeometryPreset::constrainCrop},
                                       {"showGrid", &GeometryPreset::showGrid}};

using VignettingInt = Field<VignettingPreset, int>;
// Effect JSON order; the document map writes amount, midpoint, roundness, feather, highlights.
const VignettingInt kVignettingJson[] = {{"amount", &VignettingPreset::amount},
                                         {"feather", &VignettingPreset::feather},
                                         {"midpoint", &VignettingPreset::midpoint},
                                         {"roundness", &VignettingPreset::roundness},
                                         {"highlights", &VignettingPreset::highlights}};
// Rows are picked by index from the JSON table: 0 amount, 2 midpoint, 3 roundness, 1 feather, 4
// highlights. Reordering that table requires new indices here, or a field would appear twice and
// another drop out of comparison and map.
const VignettingInt kVignettingMap[] = {kVignettingJson[0], kVignettingJson[2], kVignettingJson[3],
                                        kVignettingJson[1], kVignettingJson[4]};

// Supplies the dot itself, so the prefix comes without one: prefix "geo" and name "angle" give
// "geo.angle".
QString fieldKey(const QString &prefix, const char *name) { return prefix + QLatin1Char('.') + QLatin1String(name); }

// "   " + field name, as the comparison report labels a field.
QByteArray reportLabel(const char *name) { return QByteArray("   ") + name; }
} // namespace

// Checks the integers, then the angle, then the flags, and stops at the first mismatch, so the log
// names a single field even when several differ. Only the integers are logged with both values.
bool GeometryPreset::isEqual(const GeometryPreset &other, bool log) const
{
    for (const GeometryInt &f : kGeometryInts) {
        if (this->*f.member != other.*f.member) {
            if (log)
                qDebug() << LogTag::Plain << reportLabel(f.name).constData() << this->*f.member << other.*f.member;
            return false;
        }
    }
    if (!RecordCompare::floatNear(angle, other.angle)) {
        if (log)
            qDebug() << LogTag::Plain << "   angle";
        return false;
    }
    for (const GeometryBool &f : kGeometryBools) {
        if (this->*f.member != other.*f.member) {
            if (log)
                qDebug() << LogTag::Plain << reportLabel(f.name).constData();
            return false;
        }
    }
    return true;
}

void GeometryPreset::toMap(QVariantMap &map, const GeometryPreset &p, const QString &prefix)
{
    for (const GeometryInt &f : kGeometryInts)
        map.insert(fieldKey(prefix, f.name), p.*f.member);
    map.insert(fieldKey(prefix, "angle"), p.angle);
    for (const GeometryBool &f : kGeometryBools)
        map.insert(fieldKey(prefix, f.name), p.*f.member);
}

// Missing keys load as 0 or false, so constrainCrop, which starts out true in a new record, turns
// false when its key is absent.
void GeometryPreset::fromMap(const QVariantMap &map, GeometryPreset &p, const QString &prefix)
{
    for (const GeometryInt &f : kGeometryInts)
        p.*f.member = map.value(fieldKey(prefix, f.name)).toInt();
    p.angle = map.value(fieldKey(prefix, "angle")).toFloat();
    for (const GeometryBool &f : kGeometryBools)
        p.*f.member = map.value(fieldKey(prefix, f.name)).toBool();
}

// ---- VignettingPreset ----

bool VignettingPreset::isEqual(const VignettingPreset &other) const
{
    // Only the five table fields are compared. The tuning values, the area and the aspect are left
    // out, so a call to updateArea() never makes two records differ.
    for (const VignettingInt &f : kVignettingMap)
        if (this->*f.member != other.*f.member)
            return false;
    return true;
}

// Maps two opposite corners of rect back through the inverse view into image pixels, then rescales
// each axis so that the image spans -1 to 1. Both sides of imageSize must be nonzero because they
// are divisors. The results are not clamped.
void VignettingPreset::updateArea(const QRectF &rect, const QTransform &view, const QSize &imageSize)
{
    const double w = imageSize.width();
    const double h = imageSize.height();
    aspect = float(w / h);
    const QTransform inv = view.inverted();
    const QPointF p1 = inv.map(rect.topLeft());
    const QPointF p2 = inv.map(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    // For an image 400 pixels wide, a left edge at pixel 100 gives 2 * 100 / 400 - 1 = -0.5 and a
    // right edge at 400 gives 1.
    areaTop = float(2.0 * p1.y() / h - 1.0);
    areaBottom = float(2.0 * p2.y() / h - 1.0);
    areaLeft = float(2.0 * p1.x() / w - 1.0);
    areaRight = float(2.0 * p2.x() / w - 1.0);
}

void VignettingPreset::toJson(QJsonObject &json, const VignettingPreset &p)
{
    QJsonObject o;
    for (const VignettingInt &f : kVignettingJson)
        o.insert(QLatin1String(f.name), p.*f.member);
    json.insert(QStringLiteral("vignetting"), o);
}

void VignettingPreset::jsonToEffect(const QJsonObject &json, VignettingPreset &p)
{
    if (!json.contains(QStringLiteral("vignetting")))
        return;
    const QJsonObject o = json.value(QStringLiteral("vignetting")).toObject();
    // A separate pass for the check: reading in the same loop would leave the fields before a
    // missing one already overwritten.
    for (const VignettingInt &f : kVignettingJson) {
        if (!o.contains(QLatin1String(f.name))) {
            TLOG_ERROR << "Loading from json: vignetting element wrong format";
            return;
        }
    }
    for (const VignettingInt &f : kVignettingJson)
        p.*f.member = o.value(QLatin1String(f.name)).toInt(0);
}

void VignettingPreset::toMap(QVariantMap &map, const VignettingPreset &p, const QString &prefix)
{
    for (const VignettingInt &f : kVignettingMap)
        map.insert(fieldKey(prefix, f.name), p.*f.member);
}

// Absent keys give 0, also for midpoint and feather, which start at 50 in a new record.
void VignettingPreset::fromMap(const QVariantMap &map, VignettingPreset &p, const QString &prefix)
{
    for (const VignettingInt &f : kVignettingMap)
        p.*f.member = map.value(fieldKey(prefix, f.name)).toInt();
}
