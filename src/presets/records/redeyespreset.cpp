/*
 * Stores red-eye pupils in a flat string-keyed map, reads them back and compares them. Writing and
 * reading build their keys with the same helpers, so an entry written for pupil i is looked up
 * under the same name. The reader treats the map as untrusted input: it fills a separate list and
 * replaces the record's regions once every pupil has passed. Selection is an index that is
 * range-checked at each use.
 */
#include "presets/records/redeyespreset.h"

#include "core/logging.h"
#include "presets/recordcompare.h"
#include "presets/recordread.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace {

const QString kList = QStringLiteral("RedEyesPreset.regions");

QString posKey(int i) { return RecordRead::elementStem(kList, i) + QLatin1String("mask.pos"); }
QString maskKey(int i) { return RecordRead::elementStem(kList, i) + QLatin1String("mask.mask"); }

// Writes out only on success. An empty array counts as success and yields a null mask, the same
// state as a pupil without a mask key.
bool decodeMask(const QVariant &value, const QString &key, QImage &out)
{
    if (value.userType() != QMetaType::QByteArray) {
        TLOG_ERROR << "Loading from file:" << key << "is not image data";
        return false;
    }
    QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty()) { // an old writer stored an empty array for a failed encoding
        out = QImage();
        return true;
    }
    if (bytes.size() > RedEyesPreset::MaxMaskBytes) {
        TLOG_ERROR << "Loading from file:" << key << "is too large";
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Without this the reader may pick another decoder from the data; with it the name "png" given
    // above is binding.
    reader.setDecideFormatFromContent(false);
    // The size comes from the image header, so an oversized mask is refused before its pixels are
    // allocated.
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.width() > RedEyesPreset::MaxMaskSide
        || size.height() > RedEyesPreset::MaxMaskSide) {
        TLOG_ERROR << "Loading from file:" << key << "is not a PNG mask of a sane size";
        return false;
    }
    QImage img;
    if (!reader.read(&img)) {
        TLOG_ERROR << "Loading from file:" << key << "does not decode:" << reader.errorString();
        return false;
    }
    out = img.convertToFormat(QImage::Format_RGB888);
    return true;
}

} // namespace

bool RedEyesPreset::isEqual(const RedEyesPreset &other) const
{
    if (regions.size() != other.regions.size())
        return false;
    // Pupils are compared by position in the list, so the same pupils in another order count as
    // different.
    for (int i = 0; i < regions.size(); ++i) {
        const RedEyesRegion &a = regions.at(i);
        const RedEyesRegion &b = other.regions.at(i);
        if (!RecordCompare::near(a.pos, b.pos) || a.mask.width() != b.mask.width() || a.mask.height() != b.mask.height())
            return false;
    }
    return true;
}

RedEyesRegion *RedEyesPreset::selectedRegion()
{
    // The pointer leads into the vector's storage: adding, removing or replacing regions makes it
    // stale.
    return selected >= 0 && selected < regions.size() ? &regions[selected] : nullptr;
}

void RedEyesPreset::removeSelected()
{
    if (selected < 0 || selected >= regions.size())
        return;
    regions.removeAt(selected);
    // Later pupils have moved down by one, so the old index would now select a neighbour.
    selected = -1;
}

bool RedEyesPreset::toMap(QVariantMap &map, const RedEyesPreset &preset)
{
    bool ok = true;
    map.insert(kList + QLatin1String(".size"), preset.regions.size());
    for (int i = 0; i < preset.regions.size(); ++i) {
        const RedEyesRegion &r = preset.regions.at(i);
        map.insert(posKey(i), r.pos);
        // The centre is already stored; the missing mask key makes the reader leave this mask
        // null.
        if (r.mask.isNull())
            continue;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        writer.setQuality(-1);
        if (!writer.write(r.mask)) {
            TLOG_ERROR << "RedEyesPreset: cannot encode the mask of pupil" << i << writer.errorString();
            ok = false;
            continue;
        }
        map.insert(maskKey(i), bytes);
    }
    return ok;
}

bool RedEyesPreset::fromMap(const QVariantMap &map, RedEyesPreset &preset)
{
    if (!map.contains(kList + QLatin1String(".size")))
        return true;
    int count = 0;
    if (!RecordRead::mapCount(map, kList, MaxCount, count))
        return false;
    QVector<RedEyesRegion> regions(count);
    for (int i = 0; i < count; ++i) {
        RedEyesRegion &r = regions[i];
        if (!RecordRead::mapPoint(map, posKey(i), r.pos))
            return false;
        // The mask key is optional, unlike the centre.
        const QString mk = maskKey(i);
        const auto it = map.constFind(mk);
        if (it != map.constEnd() && !decodeMask(*it, mk, r.mask))
            return false;
    }
    // The selected index stays as it was: with 4 selected and two pupils read, selectedRegion
    // returns null.
    preset.regions = regions;
    return true;
}
