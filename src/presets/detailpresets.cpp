/*
 * Compares blur, unsharp mask, crop, geometry and vignetting records and moves them in and out of
 * storage. The map form is flat: each field has its own key behind the caller's prefix, and
 * reading overwrites the record, with zero, false or an empty rect for missing keys. The JSON
 * form, used for blur, unsharp mask and vignetting, nests a record in one object, and its readers
 * change the record only when that object holds the expected keys. Vignetting also computes an
 * area from the current view, which goes into neither form and so needs updateArea after loading.
 */
#include "presets/detailpresets.h"

#include "logging.h"
#include "presets/presetcompare.h"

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

void BlurPreset::jsonToEffect(const QJsonObject &json, BlurPreset &p)
{
    // An absent blur object is normal input: the record keeps its present values and nothing is
    // logged.
    if (!json.contains(QStringLiteral("blur")))
        return;
    const QJsonObject o = json.value(QStringLiteral("blur")).toObject();
    // Both keys are checked before either field is written, so a malformed element leaves p as it
    // was. A blur entry that is not an object ends here too, because toObject() then gives an
    // empty object.
    if (!o.contains(QStringLiteral("blend")) || !o.contains(QStringLiteral("value"))) {
        TLOG_ERROR << "Loading from json: blur element wrong format";
        return;
    }
    // toInt(0) gives 0 for anything but a whole number: 12 stays 12, while 12.5 or the string "12"
    // is read as 0.
    p.blend = o.value(QStringLiteral("blend")).toInt(0);
    p.value = o.value(QStringLiteral("value")).toInt(0);
}

// The prefix is joined on unchanged, so prefix "a" gives the keys "a.value" and "a.blend".
// Different prefixes let several blur records share one map.
void BlurPreset::toMap(QVariantMap &map, const BlurPreset &p, const QString &prefix)
{
    map.insert(prefix + QStringLiteral(".value"), p.value);
    map.insert(prefix + QStringLiteral(".blend"), p.blend);
}

// Presence is not checked. A missing key yields an invalid QVariant, which converts to 0, so
// unlike jsonToEffect this resets both fields when the map holds no such record.
void BlurPreset::fromMap(const QVariantMap &map, BlurPreset &p, const QString &prefix)
{
    p.value = map.value(prefix + QStringLiteral(".value")).toInt();
    p.blend = map.value(prefix + QStringLiteral(".blend")).toInt();
}

// ---- UnsharpMaskPreset ----

bool UnsharpMaskPreset::isEqual(const UnsharpMaskPreset &other) const
{
    // The two floats match within floatNear's tolerance, while the integer treshold must match
    // exactly.
    return PresetCompare::floatNear(amount, other.amount) && PresetCompare::floatNear(radius, other.radius)
           && treshold == other.treshold;
}

void UnsharpMaskPreset::toJson(QJsonObject &json, const UnsharpMaskPreset &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("amount"), double(p.amount));
    o.insert(QStringLiteral("radius"), double(p.radius));
    // The spelling "treshold" is part of the stored format. The readers look for the same key, so
    // changing it on one side makes jsonToEffect reject the whole element.
    o.insert(QStringLiteral("treshold"), p.treshold);
    json.insert(QStringLiteral("unsharpMask"), o);
}

void UnsharpMaskPreset::jsonToEffect(const QJsonObject &json, UnsharpMaskPreset &p)
{
    if (!json.contains(QStringLiteral("unsharpMask")))
        return;
    const QJsonObject o = json.value(QStringLiteral("unsharpMask")).toObject();
    // An element with only amount and radius is rejected as a whole, so p never mixes loaded and
    // earlier values.
    if (!o.contains(QStringLiteral("amount")) || !o.contains(QStringLiteral("radius"))
        || !o.contains(QStringLiteral("treshold"))) {
        TLOG_ERROR << "Loading from json: unsharpMask element wrong format";
        return;
    }
    // JSON numbers are doubles. Narrowing gives back the float that toJson widened, since widening
    // is exact.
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
    // Missing keys give 0 here, replacing whatever p held before.
    p.amount = map.value(prefix + QStringLiteral(".amount")).toFloat();
    p.radius = map.value(prefix + QStringLiteral(".radius")).toFloat();
    p.treshold = map.value(prefix + QStringLiteral(".treshold")).toInt();
}

// ---- CropPreset ----

bool CropPreset::isEqual(const CropPreset &other) const
{
    return rect == other.rect && PresetCompare::floatNear(angle, other.angle);
}

// Both sides must be positive, so a default rect or one of 0 x 100 is not valid.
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
    // Without a stored rect this becomes an empty one, for which isValid() returns false. The
    // check is not made here, so it is left to the caller.
    p.rect = map.value(prefix + QStringLiteral(".rect")).toRectF();
    p.angle = map.value(prefix + QStringLiteral(".angle")).toFloat();
}

// ---- GeometryPreset ----

bool GeometryPreset::isEqual(const GeometryPreset &other, bool log) const
{
    // Returning false from the helper lets each test below log and leave in a single statement.
    auto differs = [log](const char *label) {
        if (log)
            qDebug() << LogTag::Plain << label;
        return false;
    };
    // Same as above, but it also prints this record's value and then the other's.
    auto differsInt = [log](const char *label, int a, int b) {
        if (log)
            qDebug() << LogTag::Plain << label << a << b;
        return false;
    };
    if (distortion != other.distortion)
        return differsInt("   distortion", distortion, other.distortion);
    if (vertical != other.vertical)
        return differsInt("   vertical", vertical, other.vertical);
    if (horizontal != other.horizontal)
        return differsInt("   horizontal", horizontal, other.horizontal);
    if (aspect != other.aspect)
        return differsInt("   aspect", aspect, other.aspect);
    // The angle is the one field compared with a tolerance; the rest must match exactly.
    if (!PresetCompare::floatNear(angle, other.angle))
        return differs("   angle");
    if (flipHorizontal != other.flipHorizontal)
        return differs("   flipHorizontal");
    if (flipVertical != other.flipVertical)
        return differs("   flipVertical");
    if (constrainCrop != other.constrainCrop)
        return differs("   constrainCrop");
    if (showGrid != other.showGrid)
        return differs("   showGrid");
    return true;
}

void GeometryPreset::toMap(QVariantMap &map, const GeometryPreset &p, const QString &prefix)
{
    map.insert(prefix + QStringLiteral(".distortion"), p.distortion);
    map.insert(prefix + QStringLiteral(".vertical"), p.vertical);
    map.insert(prefix + QStringLiteral(".horizontal"), p.horizontal);
    map.insert(prefix + QStringLiteral(".aspect"), p.aspect);
    map.insert(prefix + QStringLiteral(".angle"), p.angle);
    map.insert(prefix + QStringLiteral(".flipHorizontal"), p.flipHorizontal);
    map.insert(prefix + QStringLiteral(".flipVertical"), p.flipVertical);
    map.insert(prefix + QStringLiteral(".constrainCrop"), p.constrainCrop);
    map.insert(prefix + QStringLiteral(".showGrid"), p.showGrid);
}

void GeometryPreset::fromMap(const QVariantMap &map, GeometryPreset &p, const QString &prefix)
{
    // As there is no presence check, a map without these keys resets the geometry to zeros and
    // cleared flags.
    p.distortion = map.value(prefix + QStringLiteral(".distortion")).toInt();
    p.vertical = map.value(prefix + QStringLiteral(".vertical")).toInt();
    p.horizontal = map.value(prefix + QStringLiteral(".horizontal")).toInt();
    p.aspect = map.value(prefix + QStringLiteral(".aspect")).toInt();
    p.angle = map.value(prefix + QStringLiteral(".angle")).toFloat();
    p.flipHorizontal = map.value(prefix + QStringLiteral(".flipHorizontal")).toBool();
    p.flipVertical = map.value(prefix + QStringLiteral(".flipVertical")).toBool();
    p.constrainCrop = map.value(prefix + QStringLiteral(".constrainCrop")).toBool();
    p.showGrid = map.value(prefix + QStringLiteral(".showGrid")).toBool();
}

// ---- VignettingPreset ----

bool VignettingPreset::isEqual(const VignettingPreset &other) const
{
    // aspect and the area edges are left out because updateArea derives them from the view, so two
    // records with equal settings stay equal in different views.
    return amount == other.amount && midpoint == other.midpoint && roundness == other.roundness
           && feather == other.feather && highlights == other.highlights;
}

// Expresses a rect given in view coordinates as a position within the image, on a scale from -1 at
// the left or top edge to 1 at the right or bottom. Both image sides are divisors and must be
// non-zero.
void VignettingPreset::updateArea(const QRectF &rect, const QTransform &view, const QSize &imageSize)
{
    const double w = imageSize.width();
    const double h = imageSize.height();
    // w and h are doubles, so this is no integer division: 3000 x 2000 gives 1.5.
    aspect = float(w / h);
    // view maps image to view coordinates, so its inverse takes the corners back to image pixels.
    // For a matrix that cannot be inverted, inverted() returns the identity.
    const QTransform inv = view.inverted();
    const QPointF p1 = inv.map(rect.topLeft());
    const QPointF p2 = inv.map(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    // For a 4000 x 3000 image, a top left corner mapped to (1000, 750) gives areaTop 2 * 750 /
    // 3000 - 1 = -0.5 and areaLeft -0.5. A corner outside the image gives values beyond -1 or 1,
    // which are not clamped.
    areaTop = float(2.0 * p1.y() / h - 1.0);
    areaBottom = float(2.0 * p2.y() / h - 1.0);
    areaLeft = float(2.0 * p1.x() / w - 1.0);
    areaRight = float(2.0 * p2.x() / w - 1.0);
}

void VignettingPreset::toJson(QJsonObject &json, const VignettingPreset &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("amount"), p.amount);
    o.insert(QStringLiteral("feather"), p.feather);
    o.insert(QStringLiteral("midpoint"), p.midpoint);
    o.insert(QStringLiteral("roundness"), p.roundness);
    o.insert(QStringLiteral("highlights"), p.highlights);
    json.insert(QStringLiteral("vignetting"), o);
}

void VignettingPreset::jsonToEffect(const QJsonObject &json, VignettingPreset &p)
{
    if (!json.contains(QStringLiteral("vignetting")))
        return;
    const QJsonObject o = json.value(QStringLiteral("vignetting")).toObject();
    // These must match the keys toJson writes. The loop tests them before the first assignment, so
    // one missing key leaves p unchanged.
    static const char *const keys[] = {"amount", "feather", "midpoint", "roundness", "highlights"};
    for (const char *k : keys) {
        if (!o.contains(QLatin1String(k))) {
            TLOG_ERROR << "Loading from json: vignetting element wrong format";
            return;
        }
    }
    p.amount = o.value(QStringLiteral("amount")).toInt(0);
    p.feather = o.value(QStringLiteral("feather")).toInt(0);
    p.midpoint = o.value(QStringLiteral("midpoint")).toInt(0);
    p.roundness = o.value(QStringLiteral("roundness")).toInt(0);
    p.highlights = o.value(QStringLiteral("highlights")).toInt(0);
}

void VignettingPreset::toMap(QVariantMap &map, const VignettingPreset &p, const QString &prefix)
{
    map.insert(prefix + QStringLiteral(".amount"), p.amount);
    map.insert(prefix + QStringLiteral(".midpoint"), p.midpoint);
    map.insert(prefix + QStringLiteral(".roundness"), p.roundness);
    map.insert(prefix + QStringLiteral(".feather"), p.feather);
    map.insert(prefix + QStringLiteral(".highlights"), p.highlights);
}

void VignettingPreset::fromMap(const QVariantMap &map, VignettingPreset &p, const QString &prefix)
{
    // Missing settings become 0; aspect and the area edges are not touched.
    p.amount = map.value(prefix + QStringLiteral(".amount")).toInt();
    p.midpoint = map.value(prefix + QStringLiteral(".midpoint")).toInt();
    p.roundness = map.value(prefix + QStringLiteral(".roundness")).toInt();
    p.feather = map.value(prefix + QStringLiteral(".feather")).toInt();
    p.highlights = map.value(prefix + QStringLiteral(".highlights")).toInt();
}
