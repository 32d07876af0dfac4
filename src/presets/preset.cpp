/*
 * Compares, saves and loads the settings of an edited photo. On saving, toFile has toMap collect
 * the settings and images into a flat map of text keys, which writeMap streams into the file;
 * fromFile goes the opposite way through readMap and fromMap. Loading works on a copy of the
 * preset that replaces the original after the last check, so a refused file leaves the preset as
 * it was. State 2 marks a negative, for which images kept from before the load are inverted. The
 * JSON pair carries a smaller set of effects and changes the preset in place.
 */
#include "presets/preset.h"
#include "presets/records/regionbudget.h"

#include "core/logging.h"
#include "presets/presetdocument.h"
#include "presets/recordread.h"
#include "presets/variantstream.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <cmath>

// Shared by toFile and fromFile, which join it to the folder they are given; changing it would
// leave existing files unfound.
const QString Preset::FileName = QStringLiteral("preset");
// Written by toMap and checked first by fromMap. A file without this key is still accepted, one
// with a different number is refused.
const QString Preset::VersionKey = QStringLiteral("fileVersion");

namespace {

// ---------------------------------------------------------------- comparison

class CompareLog
{
public:
    // The flag is fixed for the whole comparison, so a silent comparison goes through the same
    // calls as a logged one and just skips the output.
    explicit CompareLog(bool on) : m_on(on) {}
    bool on() const { return m_on; }

    // Writes one comparison line when logging; always returns false so that a
    // difference can be reported with "return differ(...)".
    template <class... Values>
    bool differ(const char *text, const Values &...values) const
    {
        if (m_on) {
            // QDebug sends its text when it is destroyed, so the named object gathers the tag, the
            // text and the values into one message that ends with this block.
            QDebug line = qDebug();
            line << LogTag::Compare << text;
            ((line << values), ...);
        }
        return false;
    }

private:
    bool m_on;
};

// Compares two lists element by element with the given equal function and stops at the first
// difference. A count mismatch is logged under sizeText with both counts, an unequal element under
// text with its index.
template <class T, class Equal>
bool listsEqual(const QVector<T> &a, const QVector<T> &b, const char *sizeText, const char *text,
                const CompareLog &log, Equal equal)
{
    // Must come before the loop: b.at(i) is indexed by the size of a, so a shorter b would be read
    // past its end.
    if (a.size() != b.size())
        return log.differ(sizeText, a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        if (!equal(a.at(i), b.at(i)))
            return log.differ(text, i);
    }
    return true;
}

// Fixes the element test to RegionPreset::isEqual, so that the six region lists in Preset::isEqual
// differ just in the names they log.
bool regionsEqual(const QVector<RegionPreset> &a, const QVector<RegionPreset> &b, const char *sizeText,
                  const char *text, const CompareLog &log)
{
    return listsEqual(a, b, sizeText, text, log,
                      [](const RegionPreset &x, const RegionPreset &y) { return x.isEqual(y); });
}

// Face records of equal count are compared pairwise with skin tone and face shape.
// Lists of different count are still equal when every record of both is a default one.
bool facesEqual(const QVector<GlamourPreset> &mine, const QVector<GlamourPreset> &theirs, const CompareLog &log)
{
    // Pairing by index makes order matter here: the same records in another order count as a
    // difference.
    if (mine.size() == theirs.size()) {
        for (int i = 0; i < mine.size(); ++i) {
            if (!mine.at(i).isEqual(theirs.at(i), true, false))
                return log.differ(" glamourPresets", i);
        }
        return true;
    }
    // Stands for an untouched face. With 3 default records on one side and none on the other the
    // lists are equal; one changed record among the 3 makes them differ.
    const GlamourPreset blank;
    for (const QVector<GlamourPreset> *list : {&theirs, &mine}) {
        for (int i = 0; i < list->size(); ++i) {
            if (!list->at(i).isEqual(blank, false, false))
                return log.differ(" glamourPresets != size", i);
        }
    }
    return true;
}

// ---------------------------------------------------------------- images

QByteArray encodeImage(const QImage &image)
{
    // An empty result means that there was nothing to encode or that encoding failed. toMap does
    // not tell the two apart and fails the save in both cases.
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

// PNG, or JPEG from files of earlier versions; the size is checked before decoding.
bool decodeImage(const QVariant &value, QImage &out)
{
    // Checked by exact type because toByteArray would also convert text or numbers into bytes and
    // hand them to the image reader.
    if (value.userType() != QMetaType::QByteArray)
        return false;
    QByteArray bytes = value.toByteArray();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    // The format comes from the content of the bytes; whatever is not PNG or JPEG stops here,
    // before a decoder is created for it.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "png" && format != "jpeg" && format != "jpg")
        return false;
    QImageReader reader(&buffer, format);
    // Read from the image header, without decoding pixels. A header that yields no size gives an
    // invalid QSize and is refused below.
    const QSize size = reader.size();
    // The sides are limited one by one and then as a product, since two permitted sides can still
    // make too large an area. The product is taken in 64 bits: 50000 x 50000 is 2500000000, more
    // than an int can hold.
    if (!size.isValid() || size.width() > Preset::MaxImageSide || size.height() > Preset::MaxImageSide
        || qint64(size.width()) * size.height() > Preset::MaxImagePixels)
        return false;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    // Brings every decoded image to 3 bytes per pixel without alpha, whatever the file held. The
    // conversion returns a null image when it can't allocate memory, hence the test on the next
    // line.
    out = image.convertToFormat(QImage::Format_RGB888);
    return !out.isNull();
}

// Inverts the pixel bytes of every scan line; a null image is left alone.
void invertImage(QImage &image)
{
    if (image.isNull())
        return;
    // Bytes that hold pixels, rounded up to whole bytes and without the padding at the end of a
    // scan line. A width of 5 at 24 bits gives (120 + 7) / 8 = 15, while the line itself takes 16
    // bytes.
    const int rowBytes = int((qint64(image.width()) * image.depth() + 7) / 8);
    for (int y = 0; y < image.height(); ++y) {
        // The non-const scanLine detaches shared pixel data first. Inverting an image of the
        // working copy in fromMap therefore leaves the image of the original preset alone, even if
        // the load is refused later.
        uchar *row = image.scanLine(y);
        for (int x = 0; x < rowBytes; ++x)
            row[x] = uchar(~row[x]);
    }
}

// Applies to the heal image of each region; regions without one are passed over because
// invertImage ignores null images.
void invertHealImages(QVector<RegionPreset> &regions)
{
    for (RegionPreset &r : regions)
        invertImage(r.heal);
}

// ---------------------------------------------------------------- flat keys

QString bandKey(const char *name, int index, const char *field)
{
    // Builds the key of one field of an indexed entry: name "hsl", index 2 and field ".hue" give
    // "hsl[2].hue". toMap and fromMap both use it, so the spelling can't drift apart.
    return QLatin1String(name) + QLatin1Char('[') + QString::number(index) + QLatin1Char(']')
           + QLatin1String(field);
}

// Key names of the region lists, paired by index with RegionMembers below. They are part of the
// file format: a renamed entry would no longer find the regions of existing files.
const char *const RegionLists[] = {"spotRemovalPreset", "spotAdjustmentPreset", "graduatedPreset",
                                   "radialPreset",      "healingBrushPreset",   "patchPreset"};

// Must keep the order and length of RegionLists. Index 2, for example, pairs the name
// "graduatedPreset" with the member graduatedPreset; a swap would load regions into the wrong
// list. The loops in toMap and fromMap run over 6 entries.
QVector<RegionPreset> Preset::*const RegionMembers[] = {
    &Preset::spotRemovalPreset, &Preset::spotAdjustmentPreset, &Preset::graduatedPreset,
    &Preset::radialPreset,      &Preset::healingBrushPreset,   &Preset::patchPreset};

// The cropped base image is kept when the retouch regions refer to its pixels.
bool needsCroppedImage(const Preset &p)
{
    // Without a crop the answer is no, whatever regions exist. A rasterized preset that is cropped
    // needs the image even when its region lists are empty.
    return p.croped
           && (p.rasterized || !p.spotRemovalPreset.isEmpty() || !p.spotAdjustmentPreset.isEmpty()
               || !p.graduatedPreset.isEmpty() || !p.healingBrushPreset.isEmpty() || !p.patchPreset.isEmpty());
}

// Bool is left out on purpose of the counts: true would otherwise pass as a list size of 1.
bool isWholeNumber(int type)
{
    return type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong
           || type == QMetaType::ULongLong;
}

// Wider than isWholeNumber: completeFrom lets one numeric kind stand in for another, so an int
// setting stored as a double is still accepted.
bool isNumber(int type)
{
    return isWholeNumber(type) || type == QMetaType::Bool || type == QMetaType::Double || type == QMetaType::Float;
}

// Prepares the file map for a record reader: a key that the record writes but the
// file lacks is filled in from the record's current value, so an absent key keeps
// the value instead of reading as zero. A present value of another kind than the
// writer stores (text for a number, a number for a rectangle, a non-finite number)
// is refused.
template <class Write>
bool completeFrom(QVariantMap &map, Write writeCurrent)
{
    // Starts empty, so after the call it holds exactly the keys the record writes, each with its
    // current value and the type the writer uses. That makes the writer itself the description of
    // what the reader may expect.
    QVariantMap current;
    writeCurrent(current);
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        const auto found = map.constFind(it.key());
        // The value filled in comes from the record about to be read, so its type needs no check.
        // Example: the file has one of a record's two keys; the other is added with the present
        // value and the reader finds both.
        if (found == map.cend()) {
            map.insert(it.key(), it.value());
            continue;
        }
        const int want = it.value().userType();
        const int have = found.value().userType();
        const bool numbers = isNumber(want) && isNumber(have);
        // Types other than numbers have to match exactly; a QRect where the record writes a QRectF
        // is refused.
        if (!numbers && want != have) {
            TLOG_ERROR << "Loading from file:" << it.key() << "has the wrong type";
            return false;
        }
        // NaN and infinity can occur in the two floating point kinds alone, so whole numbers and
        // bools skip this test.
        if (numbers && (have == QMetaType::Double || have == QMetaType::Float)
            && !std::isfinite(found.value().toDouble())) {
            TLOG_ERROR << "Loading from file:" << it.key() << "is not a finite number";
            return false;
        }
    }
    return true;
}

// Every element count in the file (list name + ".size", path name + ".elementCount")
// must be a whole number that the map can hold: each element below it has keys of
// its own, and all counts together do not exceed the number of keys. The element
// readers then never size anything from a count alone.
bool countsBounded(const QVariantMap &map)
{
    static const QString SizeSuffix = QStringLiteral(".size");
    static const QString ElementCountSuffix = QStringLiteral(".elementCount");
    static const QString GrainSize = QStringLiteral("grainPreset.size"); // a setting, not a count
    // Summed over the whole map, because single counts could each look possible. In a map of 5
    // keys two lists of 3 pass one by one, but the total of 6 exceeds 5 and the map is refused.
    qint64 total = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString &key = it.key();
        const bool points = key.endsWith(ElementCountSuffix);
        // A key ending in ".size" can also be an ordinary setting, so it is taken for a count just
        // when its value is a whole number. A region list size of another type slips by here and
        // is caught in fromMap.
        const bool list = key.endsWith(SizeSuffix) && isWholeNumber(it.value().userType()) && key != GrainSize;
        if (!points && !list)
            continue;
        // Matters for ".elementCount" keys, which are taken as counts whatever their type; list
        // sizes have passed the same test above.
        bool ok = isWholeNumber(it.value().userType());
        const qint64 count = it.value().toLongLong();
        total += count;
        if (!ok || count < 0 || total > map.size()) {
            TLOG_ERROR << "Loading from file: bad count" << key << it.value().toString();
            return false;
        }
        // Turns the count key into the start of its element keys. "patchPreset.size" becomes
        // "patchPreset[", so a count of 2 needs keys beginning with "patchPreset[0]" and
        // "patchPreset[1]"; "x.elementCount" becomes "x.element[".
        const QString stem = points ? key.chopped(ElementCountSuffix.size()) + QStringLiteral(".element[")
                                    : key.chopped(SizeSuffix.size()) + QLatin1Char('[');
        for (qint64 i = 0; i < count; ++i) {
            const QString element = stem + QString::number(i) + QLatin1Char(']');
            if (!RecordRead::hasKeyWithPrefix(map, element)) {
                TLOG_ERROR << "Loading from file: missing element" << element;
                return false;
            }
        }
    }
    return true;
}

// Reads a whole number and accepts it from lo to hi, both included. The value goes through a local
// variable, so out keeps its old value when the read fails or the number is out of range.
bool readIntIn(const QVariantMap &map, const QString &key, int &out, int lo, int hi)
{
    int v = out;
    if (!RecordRead::mapInt(map, key, v))
        return false;
    if (v < lo || v > hi) {
        TLOG_ERROR << "Loading from file:" << key << "out of range" << v;
        return false;
    }
    out = v;
    return true;
}

// ---------------------------------------------------------------- stream

// Values the file may hold, by QMetaType id.
const QVector<int> AllowedTypes{QMetaType::Bool,  QMetaType::Int,        QMetaType::UInt,   QMetaType::LongLong,
                               QMetaType::ULongLong, QMetaType::Double, QMetaType::Float,  QMetaType::QString,
                               QMetaType::QByteArray, QMetaType::QRect, QMetaType::QRectF, QMetaType::QSize,
                               QMetaType::QSizeF, QMetaType::QPoint,    QMetaType::QPointF};

// Used by writeMap and readMap alike. The two must agree, and a change could make files already
// written unreadable, since the encoding of values depends on it.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_4_0;

} // namespace

// ============================================================== comparison

bool Preset::isEqual(const Preset &other, bool compareMode, bool compareImages, bool logOn) const
{
    // The checks below run in a fixed order and the first difference ends the comparison, so a log
    // names one difference and not the full list.
    const CompareLog log(logOn);
    QElapsedTimer timer;
    if (logOn) {
        qDebug() << LogTag::Compare << "------ start compare ------";
        timer.start();
    }

    if (state != other.state)
        return log.differ(" state", state, other.state);
    // The mode counts just when the caller asks for it, so presets that differ in nothing but mode
    // can be treated as equal.
    if (compareMode && mode != other.mode)
        return log.differ(" mode", mode, other.mode);
    if (!autoImprove.isEqual(other.autoImprove))
        return log.differ(" autoImprove");
    if (!autoImproveCb.isEqual(other.autoImproveCb))
        return log.differ(" autoImproveCb");
    if (!grainPreset.isEqual(other.grainPreset))
        return log.differ(" grainPreset");
    if (!curvePreset.isEqual(other.curvePreset))
        return log.differ(" curvePreset");
    if (!colorBalancePreset.isEqual(other.colorBalancePreset))
        return log.differ(" colorBalancePreset");
    // The hsl and bw arrays share the same bands and are checked in one loop; a logged " hsl" can
    // therefore also mean a different bw value at that index.
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        if (!hsl[i].isEqual(other.hsl[i]) || bw[i] != other.bw[i])
            return log.differ(" hsl", i);
    }
    if (!contrast.isEqual(other.contrast))
        return log.differ(" contrast");
    if (!exposure.isEqual(other.exposure))
        return log.differ(" exposure");
    for (int i = 0; i < PartExpPreset::RangeCount; ++i) {
        if (!partExp[i].isEqual(other.partExp[i], logOn))
            return log.differ(" partExp", i);
    }
    if (!saturation.isEqual(other.saturation))
        return log.differ(" saturation");
    if (!vibrance.isEqual(other.vibrance))
        return log.differ(" vibrance");
    if (!clarityPreset.isEqual(other.clarityPreset))
        return log.differ(" clarityPreset");
    if (!temp.isEqual(other.temp))
        return log.differ(" temp");
    if (!blur.isEqual(other.blur))
        return log.differ(" blur");
    // The radii are logged whichever field differs. Two equal radii in the log mean that the
    // difference lies in another field of the mask.
    if (!unsharpMask.isEqual(other.unsharpMask))
        return log.differ(" unsharpMask, radius:", unsharpMask.radius, other.unsharpMask.radius);
    if (!cropPreset.isEqual(other.cropPreset))
        return log.differ(" cropPreset");
    if (!geometryPreset.isEqual(other.geometryPreset, logOn))
        return log.differ(" geometryPreset");
    if (!vignettingPreset.isEqual(other.vignettingPreset))
        return log.differ(" vignettingPreset");
    // regionsEqual has already logged the difference, so a plain false is returned. The || chain
    // stops at the first unequal list.
    if (!regionsEqual(spotRemovalPreset, other.spotRemovalPreset, " spotRemovalPreset, size:", " spotRemovalPreset",
                      log)
        || !regionsEqual(spotAdjustmentPreset, other.spotAdjustmentPreset, " spotAdjustmentPreset, size:",
                         " spotAdjustmentPreset", log)
        || !regionsEqual(graduatedPreset, other.graduatedPreset, " graduatedPreset, size:", " graduatedPreset", log)
        || !regionsEqual(radialPreset, other.radialPreset, " radialPreset, size:", " radialPreset", log)
        || !regionsEqual(healingBrushPreset, other.healingBrushPreset, " healingBrushPreset, size:",
                         " healingBrushPreset", log)
        || !regionsEqual(patchPreset, other.patchPreset, " patchPreset, size:", " patchPreset", log))
        return false;
    if (!tonePreset.isEqual(other.tonePreset))
        return log.differ(" tonePreset");
    if (!tintPreset.isEqual(other.tintPreset))
        return log.differ(" tintPreset");
    if (!listsEqual(labelPresets, other.labelPresets, " labelPresets, size:", " labelPresets", log,
                    [](const LabelPreset &a, const LabelPreset &b) { return a.isEqual(b); }))
        return false;
    if (!listsEqual(clipartPresets, other.clipartPresets, " clipartPresets, size:", " clipartPresets", log,
                    [logOn](const ClipartPreset &a, const ClipartPreset &b) { return a.isEqual(b, logOn); }))
        return false;
    if (clipartsOverLabels != other.clipartsOverLabels)
        return log.differ(" clipartsOverLabels");
    // Faces have their own rule for lists of different length, which listsEqual would report as
    // unequal at once.
    if (!facesEqual(glamourPresets, other.glamourPresets, log))
        return false;
    if (!redEyesPreset.isEqual(other.redEyesPreset))
        return log.differ(" redEyesPreset");
    if (!fgExtractPreset.isEqual(other.fgExtractPreset, logOn))
        return log.differ(" fgExtractPreset");
    if (fgExtractUsed != other.fgExtractUsed)
        return log.differ(" fgExtractUsed");
    if (!denoisePreset.isEqual(other.denoisePreset))
        return log.differ(" denoisePreset");
    if (denoiseUsed != other.denoiseUsed)
        return log.differ(" denoiseUsed");
    if (!lutPreset.isEqual(other.lutPreset))
        return log.differ(" lutPreset");
    if (!sunraysPreset.isEqual(other.sunraysPreset, logOn))
        return log.differ(" sunraysPreset");
    // Left to the end because QImage compares pixel by pixel, which costs far more than the
    // settings above; a difference in those avoids it.
    if (compareImages) {
        if (mainFileImg != other.mainFileImg)
            return log.differ(" mainFileImg");
        if (originImg != other.originImg)
            return log.differ(" originImg");
        if (mainImg != other.mainImg)
            return log.differ(" mainImg");
        if (coloringImg != other.coloringImg)
            return log.differ(" coloringImg");
    }

    // Reached just when the presets are equal; a difference returns earlier and logs no time.
    if (logOn)
        qDebug() << LogTag::Timing << "end compare" << timer.elapsed();
    return true;
}

// ============================================================== derived tables

void Preset::updateTables()
{
    // Refreshes what is derived from the stored settings. fromMap assigns exposure.value and
    // temp.value directly and makes no call to this method, so code that relies on the derived
    // data has to call it after such a change.
    exposure.updateTable();
    temp.updateRefColor();
    colorBalancePreset.updateRange();
    // These three lists have their region exposure and temp refreshed as well; spot removal,
    // healing brush and patch regions are not visited.
    for (QVector<RegionPreset> *list : {&spotAdjustmentPreset, &graduatedPreset, &radialPreset}) {
        for (RegionPreset &region : *list) {
            region.exposure.updateTable();
            region.temp.updateRefColor();
        }
    }
}

void Preset::detachLists()
{
    // QVector shares its storage between copies until one is changed. Detaching gives this preset
    // its own arrays at once, though data that the elements share internally, such as the pixels
    // of a heal image, remains shared.
    for (QVector<RegionPreset> *list : {&spotRemovalPreset, &spotAdjustmentPreset, &graduatedPreset, &radialPreset,
                                        &healingBrushPreset, &patchPreset})
        list->detach();
    labelPresets.detach();
    glamourPresets.detach();
    clipartPresets.detach();
}

// ============================================================== effect JSON

void Preset::toJson(QJsonObject &json, const QSize &imageSize) const
{
    // Writes the effects that jsonToEffect reads back, section by section. Exposure, temp, crop,
    // geometry, labels, cliparts and the retouch lists are not among them, so a JSON round trip
    // does not carry a complete preset. A section added here needs its counterpart there.
    HslPreset::toJson(json, hsl);
    BwPreset::toJson(json, bw);
    ContrastPreset::toJson(json, contrast);
    PartExpPreset::toJson(json, partExp);
    SaturationPreset::toJson(json, saturation);
    VibrancePreset::toJson(json, vibrance);
    BlurPreset::toJson(json, blur);
    UnsharpMaskPreset::toJson(json, unsharpMask);
    VignettingPreset::toJson(json, vignettingPreset);
    TonePreset::toJson(json, tonePreset);
    // These two region lists get the image size and a name of their own; the same name and a
    // suitable size have to be passed when reading.
    RegionPreset::toJson(json, graduatedPreset, QStringLiteral("graduated"), imageSize);
    RegionPreset::toJson(json, radialPreset, QStringLiteral("radial"), imageSize);
    AutoImprovePreset::toJson(json, autoImprove);
    AutoImproveCbPreset::toJson(json, autoImproveCb);
    ColorBalancePreset::toJson(json, colorBalancePreset);
    GrainPreset::toJson(json, grainPreset);
    CurvePreset::toJson(json, curvePreset, QString());
    ClarityPreset::toJson(json, clarityPreset);
    GlamourPreset::toJson(json, glamourPresets, QString());
    DenoisePreset::toJson(json, denoisePreset);
    LutPreset::toJson(json, lutPreset);
    json.insert(QStringLiteral("state"), state);
}

void Preset::jsonToEffect(const QJsonObject &json, const QSize &imageSize)
{
    // Works directly on this preset and returns nothing. Unlike fromMap it has no working copy, so
    // sections already read stay changed whatever happens in later ones.
    HslPreset::jsonToEffect(json, hsl);
    BwPreset::jsonToEffect(json, bw);
    ContrastPreset::jsonToEffect(json, contrast);
    PartExpPreset::jsonToEffect(json, partExp);
    SaturationPreset::jsonToEffect(json, saturation);
    VibrancePreset::jsonToEffect(json, vibrance);
    BlurPreset::jsonToEffect(json, blur);
    UnsharpMaskPreset::jsonToEffect(json, unsharpMask);
    VignettingPreset::jsonToEffect(json, vignettingPreset);
    TonePreset::jsonToEffect(json, tonePreset);
    RegionPreset::jsonToEffect(json, graduatedPreset, QStringLiteral("graduated"), imageSize);
    RegionPreset::jsonToEffect(json, radialPreset, QStringLiteral("radial"), imageSize);
    AutoImprovePreset::jsonToEffect(json, autoImprove);
    AutoImproveCbPreset::jsonToEffect(json, autoImproveCb);
    ColorBalancePreset::jsonToEffect(json, colorBalancePreset);
    GrainPreset::jsonToEffect(json, grainPreset);
    CurvePreset::jsonToEffect(json, curvePreset, QString());
    ClarityPreset::jsonToEffect(json, clarityPreset);
    // Face records are touched just when the JSON has them; otherwise the present ones stay. The
    // lut below is handled the same way through its name key.
    if (json.contains(QLatin1String("glamourJson")))
        GlamourPreset::jsonToEffect(json, glamourPresets, QString());
    DenoisePreset::jsonToEffect(json, denoisePreset);
    if (json.contains(QLatin1String("lutPreset.name")))
        LutPreset::jsonToEffect(json, lutPreset);
    // Starts from the present state, which is kept unless the JSON gives a number from 0 to 2. A
    // 3, for instance, is logged and ignored while the other effects still apply.
    int newState = state;
    if (RecordRead::jsonInt(json, QStringLiteral("state"), newState)) {
        if (newState >= 0 && newState <= 2)
            state = newState;
        else
            qDebug().noquote().nospace() << LogTag::Error << "Loading from json: state out of range " << newState;
    }
}

// ============================================================== document file

bool Preset::toMap(QVariantMap &map, const PresetDocument &document) const
{
    // Collected in a local map that is handed over at the end, so after a failed save the caller's
    // map still has its former content.
    QVariantMap m;
    m.insert(VersionKey, FileVersion);
    m.insert(QStringLiteral("scale"), document.viewScale());
    m.insert(QStringLiteral("state"), state);
    for (int i = 0; i < HslPreset::BandCount; ++i) {
        m.insert(bandKey("hsl", i, ".hue"), hsl[i].hue);
        m.insert(bandKey("hsl", i, ".saturation"), hsl[i].saturation);
        m.insert(bandKey("hsl", i, ".lightness"), hsl[i].lightness);
        m.insert(bandKey("bw", i, ".value"), bw[i]);
    }
    m.insert(QStringLiteral("contrast.value"), contrast.value);
    m.insert(QStringLiteral("exposure.value"), exposure.value);
    m.insert(QStringLiteral("clarityPreset.value"), clarityPreset.value);
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        m.insert(bandKey("partExp", i, ".value"), partExp[i].value);
    m.insert(QStringLiteral("saturation.value"), saturation.value);
    m.insert(QStringLiteral("vibrance.value"), vibrance.value);
    m.insert(QStringLiteral("temp.value"), temp.value);
    BlurPreset::toMap(m, blur, QStringLiteral("blur"));
    UnsharpMaskPreset::toMap(m, unsharpMask, QStringLiteral("unsharpMask"));
    CropPreset::toMap(m, cropPreset, QStringLiteral("cropPreset"));
    GeometryPreset::toMap(m, geometryPreset, QStringLiteral("geometryPreset"));
    VignettingPreset::toMap(m, vignettingPreset, QStringLiteral("vignettingPreset"));
    // Goes through the two parallel tables, so each list is written under the name that fromMap
    // looks for.
    for (int i = 0; i < 6; ++i)
        writeRegionListToMap(m, this->*RegionMembers[i], QLatin1String(RegionLists[i]));

    // Cleared by a failure below without leaving the method: the remaining parts are still written
    // to m, and further images that can't be encoded get logged too.
    bool ok = true;
    auto putImage = [&](const char *key, const QImage &image) {
        const QByteArray bytes = encodeImage(image);
        if (bytes.isEmpty()) {
            TLOG_ERROR << "Saving preset: image not encoded" << key;
            ok = false;
            return;
        }
        m.insert(QLatin1String(key), bytes);
    };
    m.insert(QStringLiteral("rasterized"), rasterized);
    // The flag without its image would be useless, because fromMap refuses a rasterized preset
    // that lacks this key. A null originImg therefore fails the save.
    if (rasterized)
        putImage("data.originImg", originImg);
    m.insert(QStringLiteral("fgExtractUsed"), fgExtractUsed);
    m.insert(QStringLiteral("denoiseUsed"), denoiseUsed);
    m.insert(QStringLiteral("croped"), croped);
    if (needsCroppedImage(*this) && !croppedFileImg.isNull()) // without it the opened photograph serves
        putImage("data.croppedFileImg", croppedFileImg);

    TonePreset::toMap(m, tonePreset, QStringLiteral("tonePreset"));
    m.insert(QStringLiteral("tintPreset.value"), tintPreset.value);
    LabelPreset::toMap(m, labelPresets);
    AutoImprovePreset::toMap(m, autoImprove);
    AutoImproveCbPreset::toMap(m, autoImproveCb);
    ColorBalancePreset::toMap(m, colorBalancePreset);
    GrainPreset::toMap(m, grainPreset);
    CurvePreset::toMap(m, curvePreset, QString());
    writeGlamourToMap(m, glamourPresets, QString());
    if (!RedEyesPreset::toMap(m, redEyesPreset))
        ok = false;
    DenoisePreset::toMap(m, denoisePreset);
    LutPreset::toFile(m, lutPreset);
    ClipartPreset::toVariantMap(m, clipartPresets);
    m.insert(QStringLiteral("clipartsOverLabels"), clipartsOverLabels);
    SunraysPreset::toFile(m, sunraysPreset);

    if (ok)
        map = m;
    return ok;
}

// Reads a whole preset from the map and returns false at the first value it refuses. Until the
// assignment near the end all results go into the copy p, and the view scale, the missing lut and
// the working images of the document are dealt with after it, so a bad file can't leave a
// half-loaded preset.
bool Preset::fromMap(const QVariantMap &fileMap, PresetDocument &document)
{
    using namespace RecordRead;
    // A copy, because completed() adds the keys that the file lacks, and the caller's map is
    // const.
    QVariantMap map = fileMap;

    if (map.contains(VersionKey)) {
        int version = 0;
        if (!mapInt(map, VersionKey, version) || version != FileVersion) {
            TLOG_ERROR << "Loading from file: unknown file version" << map.value(VersionKey).toString();
            return false;
        }
    }
    // Has to run before the first completed() call: keys filled in there would raise map.size()
    // and so loosen the bound on the counts.
    if (!countsBounded(map))
        return false;
    float scale = 0.0f;
    const bool hasScale = map.contains(QStringLiteral("scale"));
    // Written as !(scale > 0) so that NaN, for which every comparison is false, is refused
    // together with zero and negative values. The scale is just remembered here and applied after
    // the preset has been replaced.
    if (hasScale
        && (!mapFloat(map, QStringLiteral("scale"), scale) || !(scale > 0.0f) || scale > MaxViewScale)) {
        TLOG_ERROR << "Loading from file: view scale refused" << map.value(QStringLiteral("scale")).toString();
        return false;
    }

    // Held in a local variable because its address is passed to the AutoImprove and glamour
    // readers below.
    const QVector<GlamourPreset> faces = document.recognizedFaces();
    // Starting from the present preset gives the fill-in step its values for absent keys. The copy
    // is cheap, as Qt lists and images share their data until they are changed.
    Preset p(*this);

    bool ok = readIntIn(map, QStringLiteral("state"), p.state, 0, 2);
    // Testing ok in the loop condition stops at the first refused value; the chains after it are
    // skipped in the same way, and one return handles the failure.
    for (int i = 0; ok && i < HslPreset::BandCount; ++i) {
        ok = mapInt(map, bandKey("hsl", i, ".hue"), p.hsl[i].hue)
             && mapInt(map, bandKey("hsl", i, ".saturation"), p.hsl[i].saturation)
             && mapInt(map, bandKey("hsl", i, ".lightness"), p.hsl[i].lightness)
             && mapInt(map, bandKey("bw", i, ".value"), p.bw[i]);
    }
    ok = ok && mapInt(map, QStringLiteral("contrast.value"), p.contrast.value)
         && mapInt(map, QStringLiteral("exposure.value"), p.exposure.value)
         && mapInt(map, QStringLiteral("clarityPreset.value"), p.clarityPreset.value);
    for (int i = 0; ok && i < PartExpPreset::RangeCount; ++i)
        ok = mapInt(map, bandKey("partExp", i, ".value"), p.partExp[i].value);
    ok = ok && mapInt(map, QStringLiteral("saturation.value"), p.saturation.value)
         && mapInt(map, QStringLiteral("vibrance.value"), p.vibrance.value)
         && mapInt(map, QStringLiteral("temp.value"), p.temp.value);
    if (!ok)
        return false;

    // Fills the gaps of one record and checks its types. It has to run before that record's
    // fromMap, whose result is not examined here, so a value of the wrong kind must be refused at
    // this point.
    auto completed = [&map](auto write) { return completeFrom(map, write); };
    const QString blurKey = QStringLiteral("blur"), sharpKey = QStringLiteral("unsharpMask"),
                  cropKey = QStringLiteral("cropPreset"), geometryKey = QStringLiteral("geometryPreset"),
                  vignettingKey = QStringLiteral("vignettingPreset");
    if (!completed([&](QVariantMap &m) { BlurPreset::toMap(m, p.blur, blurKey); })
        || !completed([&](QVariantMap &m) { UnsharpMaskPreset::toMap(m, p.unsharpMask, sharpKey); })
        || !completed([&](QVariantMap &m) { CropPreset::toMap(m, p.cropPreset, cropKey); })
        || !completed([&](QVariantMap &m) { GeometryPreset::toMap(m, p.geometryPreset, geometryKey); })
        || !completed([&](QVariantMap &m) { VignettingPreset::toMap(m, p.vignettingPreset, vignettingKey); }))
        return false;
    BlurPreset::fromMap(map, p.blur, blurKey);
    UnsharpMaskPreset::fromMap(map, p.unsharpMask, sharpKey);
    CropPreset::fromMap(map, p.cropPreset, cropKey);
    GeometryPreset::fromMap(map, p.geometryPreset, geometryKey);
    VignettingPreset::fromMap(map, p.vignettingPreset, vignettingKey);

    // The regions cost no more than the document's photo can need (a state read
    // without a photo has no measure).
    const QSize photo = p.originImg.size().expandedTo(p.mainImg.size());
    // One budget is created before the loop and passed along with each of the lists. The photo
    // size takes the larger width and height of the two images held before the load: 4000 x 3000
    // and 1200 x 900 give 4000 x 3000.
    RegionBudget budget(photo);
    for (int i = 0; i < 6; ++i) {
        const QString name = QLatin1String(RegionLists[i]);
        const QString sizeKey = name + QStringLiteral(".size");
        // A list whose size key is absent keeps its present regions, which is different from a
        // stored size of 0.
        if (!map.contains(sizeKey))
            continue;
        // Each stored region starts from the one it replaces, or from a new region.
        const QVector<RegionPreset> &current = p.*RegionMembers[i];
        // countsBounded ignores a ".size" of another type, such as text, so the type must be
        // checked before toInt turns the value into a count.
        if (!isWholeNumber(map.value(sizeKey).userType())) {
            TLOG_ERROR << "Loading from file: bad count" << sizeKey;
            return false;
        }
        const int count = map.value(sizeKey).toInt(); // bounded by countsBounded
        for (int j = 0; j < count; ++j) {
            // With 2 present regions and 3 stored ones, regions 0 and 1 are completed from the
            // present ones and region 2 from a default one. This loop ends before the list is
            // read, because reading may replace the regions it takes as a base.
            const RegionPreset &base = j < current.size() ? current.at(j) : RegionPreset();
            const QString prefix = name + QLatin1Char('[') + QString::number(j) + QLatin1Char(']');
            if (!completed([&](QVariantMap &m) { writeRegionToMap(m, base, prefix); }))
                return false;
        }
        // A null image has an empty size, from which no budget could be measured; such a load uses
        // the reader without one.
        const bool read = photo.isEmpty() ? readRegionListFromMap(map, p, p.*RegionMembers[i], name)
                                          : readRegionListFromMap(map, p, p.*RegionMembers[i], name, budget);
        if (!read)
            return false;
    }

    const QString originKey = QStringLiteral("data.originImg");
    if (!mapBool(map, QStringLiteral("rasterized"), p.rasterized))
        return false;
    // An image taken from the file is used as stored, also in state 2. Just the images kept from
    // before the load are inverted, in the last branch.
    if (p.rasterized && map.contains(originKey)) {
        if (!decodeImage(map.value(originKey), p.originImg)) {
            TLOG_ERROR << "Loading from file: image refused" << originKey;
            return false;
        }
        // copy() makes separate pixels, so later work on mainImg does not reach originImg.
        p.mainImg = p.originImg.copy();
    } else if (p.rasterized) {
        TLOG_ERROR << "Loading from file: flattened state without" << originKey;
        return false;
    } else if (p.state == 2) {
        // Presumes that the images are still positive: inversion is its own reverse, so 200
        // becomes 55 and a second pass would bring back 200.
        invertImage(p.mainImg);
        invertImage(p.originImg);
    }
    if (!mapBool(map, QStringLiteral("fgExtractUsed"), p.fgExtractUsed)
        || !mapBool(map, QStringLiteral("denoiseUsed"), p.denoiseUsed)
        || !mapBool(map, QStringLiteral("croped"), p.croped))
        return false;
    const QString croppedKey = QStringLiteral("data.croppedFileImg");
    // Same rule as for the origin image: decoded pixels stay as they are, a kept image is inverted
    // for a negative. A cropped preset may lack the key, since toMap omits it when the image isn't
    // needed or is null.
    if (p.croped && map.contains(croppedKey)) {
        if (!decodeImage(map.value(croppedKey), p.croppedFileImg)) {
            TLOG_ERROR << "Loading from file: image refused" << croppedKey;
            return false;
        }
    } else if (p.state == 2) {
        invertImage(p.croppedFileImg);
    }

    const QString toneKey = QStringLiteral("tonePreset");
    if (!completed([&](QVariantMap &m) { TonePreset::toMap(m, p.tonePreset, toneKey); }))
        return false;
    TonePreset::fromMap(map, p.tonePreset, toneKey);
    if (!mapInt(map, QStringLiteral("tintPreset.value"), p.tintPreset.value)
        || !LabelPreset::fromMap(map, p.labelPresets))
        return false;
    // The four records are completed together before the first of them is read below, so a wrong
    // type in one stops the load before these readers run.
    if (!completed([&](QVariantMap &m) { AutoImprovePreset::toMap(m, p.autoImprove); })
        || !completed([&](QVariantMap &m) { AutoImproveCbPreset::toMap(m, p.autoImproveCb); })
        || !completed([&](QVariantMap &m) { ColorBalancePreset::toMap(m, p.colorBalancePreset); })
        || !completed([&](QVariantMap &m) { GrainPreset::toMap(m, p.grainPreset); }))
        return false;
    AutoImprovePreset::fromMap(map, p.autoImprove, &faces);
    AutoImproveCbPreset::fromMap(map, p.autoImproveCb);
    ColorBalancePreset::fromMap(map, p.colorBalancePreset);
    GrainPreset::fromMap(map, p.grainPreset);
    CurvePreset::fromMap(map, p.curvePreset, QString());
    if (!readGlamourFromMap(map, p.glamourPresets, QString(), &faces) || !RedEyesPreset::fromMap(map, p.redEyesPreset))
        return false;
    DenoisePreset::fromMap(map, p.denoisePreset);
    // Takes the name of a lut that could not be found. That alone does not refuse the file; the
    // document is told after the load has succeeded.
    QString missingLut;
    if (!LutPreset::fromFile(map, p.lutPreset, &missingLut) || !ClipartPreset::fromVariantMap(map, p.clipartPresets)
        || !SunraysPreset::fromFile(map, p.sunraysPreset))
        return false;
    // Older files lack the key: their cliparts lie under the labels.
    const QString overKey = QStringLiteral("clipartsOverLabels");
    // Set explicitly, because p holds the value of the present preset, which would otherwise
    // survive the loading of a file without the key.
    p.clipartsOverLabels = false;
    if (map.contains(overKey) && !mapBool(map, overKey, p.clipartsOverLabels))
        return false;

    // No refusal can follow from here on. The heal images have to wait until the region lists are
    // read, so that those of the loaded regions are inverted.
    const bool negative = p.state == 2;
    if (negative) {
        invertImage(p.renderImg);
        invertImage(p.mainFileImg);
        invertHealImages(p.healingBrushPreset);
        invertHealImages(p.patchPreset);
    }

    *this = p;
    // The document follows after the preset has been replaced; a file without a scale leaves the
    // current view scale alone.
    if (hasScale)
        document.setViewScale(scale);
    if (!missingLut.isEmpty())
        document.lutMissing(missingLut);
    if (negative) {
        // These images belong to the document and are inverted in place. No copy could undo that,
        // which is why it waits until the load has succeeded. An index without an image gives a
        // null pointer and is skipped.
        for (int index : {2, 3}) {
            if (QImage *image = document.workingImage(index))
                invertImage(*image);
        }
    }
    return true;
}

// Streams the whole map in the fixed stream version and reports the state of the stream. For a
// QSaveFile this is not the last word: errors can still appear at commit, which toFile checks as
// well.
bool Preset::writeMap(QIODevice &device, const QVariantMap &map)
{
    QDataStream out(&device);
    out.setVersion(StreamVersion);
    out << map;
    return out.status() == QDataStream::Ok;
}

// Counterpart of writeMap that accepts just the listed value types and passes on a limit for the
// number of entries. Bytes left over after the map count as damage, and the caller's map is
// assigned on success alone.
bool Preset::readMap(QIODevice &device, QVariantMap &map)
{
    QDataStream in(&device);
    in.setVersion(StreamVersion);
    QVariantMap read;
    if (!VariantStream::readMap(in, AllowedTypes, quint32(MaxFileEntries), read) || !in.atEnd())
        return false;
    map = read;
    return true;
}

bool Preset::toFile(const QString &folder, const PresetDocument &document) const
{
    const QString path = QDir(folder).filePath(FileName);
    QVariantMap map;
    // Done before the file is opened, so settings or images that can't be stored leave an existing
    // preset file untouched.
    if (!toMap(map, document)) {
        TLOG_ERROR << "Saving preset failed:" << path;
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place of the old one at commit, so an
    // interrupted save does not destroy the previous preset.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        TLOG_ERROR << "cant open" << path;
        return false;
    }
    // The order matters: when writeMap fails, commit is not called and the temporary file is
    // discarded as file goes out of scope.
    if (!writeMap(file, map) || !file.commit()) {
        TLOG_ERROR << "Saving preset failed:" << path << file.errorString();
        return false;
    }
    return true;
}

bool Preset::fromFile(const QString &folder, PresetDocument &document)
{
    const QString path = QDir(folder).filePath(FileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TLOG_ERROR << "cant open" << path;
        return false;
    }
    QVariantMap map;
    // The size is tested first, so an oversized file is turned away before its content is parsed.
    if (file.size() > MaxFileBytes || !readMap(file, map)) {
        TLOG_ERROR << "Loading preset: damaged file" << path;
        return false;
    }
    // The map was readable, but one of its values was refused; this preset still has its former
    // settings.
    if (!fromMap(map, document)) {
        TLOG_ERROR << "Loading preset: file refused" << path;
        return false;
    }
    return true;
}
