/*
 * Compares, saves and restores the sun-rays settings through one table of integer fields, so the
 * three operations cover the same names and members. The position is not in the table and is
 * handled after the integers each time. Reading fills a copy and assigns it back only when no
 * value was unusable, so a record is not left half updated.
 */
#include "presets/records/sunrayspreset.h"

#include "core/logging.h"
#include "presets/recordcompare.h"
#include "presets/variantmapreader.h"

namespace {
// Sun positions beyond this many image sizes away are taken as damage.
constexpr double PosLimit = 1000.0;

struct IntField
{
    const char *name;
    int SunraysPreset::*member;
};

// A new integer setting is compared, saved and loaded only once it has a row here. The name is
// also the suffix of its map key, so changing it orphans values already saved.
constexpr IntField IntFields[] = {
    {"amount", &SunraysPreset::amount},         {"smooth", &SunraysPreset::smooth},
    {"look", &SunraysPreset::look},             {"number", &SunraysPreset::number},
    {"length", &SunraysPreset::length},         {"raysTemp", &SunraysPreset::raysTemp},
    {"radius", &SunraysPreset::radius},         {"glowAmount", &SunraysPreset::glowAmount},
    {"glowRadius", &SunraysPreset::glowRadius}, {"sunTemp", &SunraysPreset::sunTemp},
    {"penetration", &SunraysPreset::penetration}, {"random", &SunraysPreset::random},
};

QString key(const char *field) { return QStringLiteral("sunraysPreset.") + QLatin1String(field); }
}

bool SunraysPreset::isEqual(const SunraysPreset &other, bool log) const
{
    const char *differs = nullptr;
    for (const IntField &f : IntFields) {
        if (this->*f.member != other.*f.member) {
            differs = f.name;
            break;
        }
    }
    if (!differs && !RecordCompare::near(pos, other.pos))
        differs = "pos";
    return RecordCompare::result("SunraysPreset", differs, log);
}

void SunraysPreset::toFile(QMap<QString, QVariant> &map, const SunraysPreset &p)
{
    for (const IntField &f : IntFields)
        map.insert(key(f.name), QVariant(p.*f.member));
    map.insert(key("pos"), QVariant(p.pos));
}

bool SunraysPreset::fromFile(const QMap<QString, QVariant> &map, SunraysPreset &p)
{
    using VariantMapReader::Read;
    if (!map.contains(key("amount")))
        return true;
    SunraysPreset read = p;
    bool ok = true;
    // Missing passes the test, so that field keeps the value copied from p, and 250 is stored as
    // 100. After the first Bad the && skips the remaining reads.
    for (const IntField &f : IntFields)
        ok = ok && VariantMapReader::readInt(map, key(f.name), read.*f.member, 0, 100) != Read::Bad;
    ok = ok && VariantMapReader::readPoint(map, key("pos"), read.pos, PosLimit) != Read::Bad;
    if (!ok) {
        TLOG_ERROR << "SunraysPreset::fromFile: unusable sun-ray values, keeping the previous ones";
        return false;
    }
    p = read;
    return true;
}
