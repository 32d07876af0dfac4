/*
 * Compares clipart layers field by field and stores a list of them as flat entries in a variant
 * map, one count plus indexed keys for each layer. Writing and reading build their keys through
 * the same helper, so the two directions agree on the names. Reading first settles whether the
 * count can be believed, then fills a separate list, and replaces the caller's list once the whole
 * set has passed.
 */
#include "presets/records/clipartpreset.h"

#include "core/logging.h"
#include "presets/recordcompare.h"
#include "presets/records/decorstack.h"
#include "presets/variantmapreader.h"

#include <cmath>

namespace {
constexpr double PixelLimit = 1e7;   // positions and sizes, working-image pixels
constexpr double AngleLimit = 3600;  // degrees

// Index 2 with suffix ".angle" gives "clipartPreset[2].angle"; the names are the stored format, so
// changing one orphans values already saved.
QString layerKey(int index, const char *suffix)
{
    return QStringLiteral("clipartPreset[") + QString::number(index) + QLatin1Char(']') + QLatin1String(suffix);
}

const QString CountKey = QStringLiteral("clipartPreset.size");
}

bool ClipartPreset::isEqual(const ClipartPreset &other, bool log) const
{
    // Stays null while the fields match; the chain stops at the first mismatch. The angle tests
    // are written as a negated "within tolerance", so an angle that is not a number counts as
    // different.
    const char *differs = nullptr;
    if (image != other.image)
        differs = "image";
    else if (!RecordCompare::near(pos, other.pos))
        differs = "pos";
    else if (!RecordCompare::near(size.width(), other.size.width()) || !RecordCompare::near(size.height(), other.size.height()))
        differs = "size";
    else if (!(std::fabs(angle - other.angle) <= RecordCompare::FloatTolerance))
        differs = "angle";
    else if (shadowOpacity != other.shadowOpacity)
        differs = "shadowOpacity";
    else if (opacity != other.opacity)
        differs = "opacity";
    else if (shadowSoftness != other.shadowSoftness)
        differs = "shadowSoftness";
    else if (!(std::fabs(shadowAngle - other.shadowAngle) <= RecordCompare::FloatTolerance))
        differs = "shadowAngle";
    else if (shadowShift != other.shadowShift)
        differs = "shadowShift";
    else if (stack != other.stack)
        differs = "stack";
    return RecordCompare::result("ClipartPreset", differs, log);
}

void ClipartPreset::toVariantMap(QMap<QString, QVariant> &map, const QVector<ClipartPreset> &cliparts)
{
    map.insert(CountKey, QVariant(int(cliparts.size())));
    for (int i = 0; i < cliparts.size(); ++i) {
        const ClipartPreset &c = cliparts.at(i);
        map.insert(layerKey(i, ".image"), QVariant(c.image));
        map.insert(layerKey(i, ".pos"), QVariant(c.pos));
        // Stored as a point, width in x and height in y, because the reader fetches it with
        // readPoint.
        map.insert(layerKey(i, ".size"), QVariant(QPointF(c.size.width(), c.size.height())));
        map.insert(layerKey(i, ".angle"), QVariant(c.angle));
        map.insert(layerKey(i, ".opacity"), QVariant(c.opacity));
        map.insert(layerKey(i, ".shadowOpacity"), QVariant(c.shadowOpacity));
        map.insert(layerKey(i, ".shadowSoftness"), QVariant(c.shadowSoftness));
        map.insert(layerKey(i, ".shadowAngle"), QVariant(c.shadowAngle));
        map.insert(layerKey(i, ".shadowShift"), QVariant(c.shadowShift));
        map.insert(layerKey(i, ".stack"), QVariant(c.stack));
    }
}

bool ClipartPreset::fromVariantMap(const QMap<QString, QVariant> &map, QVector<ClipartPreset> &cliparts)
{
    using namespace VariantMapReader;
    int count = 0;
    // The limits lie just outside the acceptable counts: a number clamped to -1 or to map.size()
    // fails the test below, so an oversized count is refused instead of being shortened. The
    // count's own entry takes one place in the map, hence the strict comparison with map.size().
    const Read countRead = readInt(map, CountKey, count, -1, map.size());
    if (countRead == Read::Missing)
        return true;
    // Every layer needs its picture key, so the keys present bound the count.
    bool ok = countRead == Read::Ok && count >= 0 && count < map.size();
    // Runs before the list is allocated. A count of 3 with pictures for layers 0 and 1 stops at
    // index 2 and is refused.
    for (int i = 0; ok && i < count; ++i)
        ok = map.contains(layerKey(i, ".image"));
    if (!ok) {
        TLOG_ERROR << "ClipartPreset::fromVariantMap: bad layer count" << map.value(CountKey).toString();
        return false;
    }

    QVector<ClipartPreset> read(count);
    for (int i = 0; ok && i < count; ++i) {
        ClipartPreset &c = read[i];
        // Seeded with the layer's default, so a missing size key leaves (0, 0), the unsized state.
        // A negative side makes the layer unusable, while an opacity of 130 is clamped to 100 and
        // accepted.
        QPointF size(c.size.width(), c.size.height());
        ok = readString(map, layerKey(i, ".image"), c.image) != Read::Bad
             && readPoint(map, layerKey(i, ".pos"), c.pos, PixelLimit) != Read::Bad
             && readPoint(map, layerKey(i, ".size"), size, PixelLimit) != Read::Bad
             && size.x() >= 0 && size.y() >= 0
             && readFloat(map, layerKey(i, ".angle"), c.angle, AngleLimit) != Read::Bad
             && readInt(map, layerKey(i, ".opacity"), c.opacity, 0, 100) != Read::Bad
             && readInt(map, layerKey(i, ".shadowOpacity"), c.shadowOpacity, 0, 100) != Read::Bad
             && readInt(map, layerKey(i, ".shadowSoftness"), c.shadowSoftness, 0, 100) != Read::Bad
             && readFloat(map, layerKey(i, ".shadowAngle"), c.shadowAngle, AngleLimit) != Read::Bad
             && readInt(map, layerKey(i, ".shadowShift"), c.shadowShift, 0, 100) != Read::Bad
             && readInt(map, layerKey(i, ".stack"), c.stack, 0, DecorStack::MaxPosition) != Read::Bad;
        c.size = QSizeF(size.x(), size.y());
        if (!ok)
            TLOG_ERROR << "ClipartPreset::fromVariantMap: unusable values in layer" << i;
    }
    if (!ok)
        return false;
    // Reached when all layers were read, so a failure halfway never leaves the caller with a
    // partly replaced list.
    cliparts = read;
    return true;
}

void ClipartPreset::registerMetaType()
{
    qRegisterMetaType<ClipartPreset>("ClipartPreset");
}
