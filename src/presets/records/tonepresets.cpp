/*
 * Reads, writes and compares the tone records and computes their derived values. The JSON readers
 * leave a record alone when its key is absent, and the array readers also refuse an array of the
 * wrong length. Loading sets only the stored settings, so the contrast mean, the exposure table
 * and the reference colour stay as they were until computeMean, updateTable and updateRefColor are
 * called. The exposure table may draw on the current document's base exposure, and the reference
 * colour on a gradient image cached for the whole process.
 */
#include "presets/records/tonepresets.h"

#include "core/logging.h"
#include "presets/documentfallback.h"

#include <QImage>
#include <QJsonArray>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>

namespace {

const QString KeyHue = QStringLiteral("hue");
const QString KeySaturation = QStringLiteral("saturation");
const QString KeyLightness = QStringLiteral("lightness");

// An absent key keeps value, while a key that holds something other than a whole number sets it to
// 0.
void readInt(const QJsonObject &json, const QString &key, int &value)
{
    if (json.contains(key))
        value = json.value(key).toInt(0);
}

} // namespace

// ---- HslPreset ----

void HslPreset::toJson(QJsonObject &json, const HslPreset *bands)
{
    QJsonArray array;
    for (int i = 0; i < BandCount; ++i) {
        QJsonObject band;
        band.insert(KeyHue, bands[i].hue);
        band.insert(KeySaturation, bands[i].saturation);
        band.insert(KeyLightness, bands[i].lightness);
        array.append(band);
    }
    json.insert(QStringLiteral("hsl"), array);
}

// The caller's bands must point to BandCount records. The length is checked before any band is
// written, and the tuning fields centre, range and smooth are not touched.
void HslPreset::jsonToEffect(const QJsonObject &json, HslPreset *bands)
{
    const QString key = QStringLiteral("hsl");
    if (!json.contains(key))
        return;
    const QJsonArray array = json.value(key).toArray();
    if (array.size() != BandCount) {
        TLOG_ERROR << "Loading from json: hsl array wrong size";
        return;
    }
    for (int i = 0; i < BandCount; ++i) {
        const QJsonObject band = array.at(i).toObject();
        if (!band.contains(KeyHue) || !band.contains(KeySaturation) || !band.contains(KeyLightness)) {
            TLOG_ERROR << "Loading from json: hsl element wrong format";
            return;
        }
        bands[i].hue = band.value(KeyHue).toInt(0);
        bands[i].saturation = band.value(KeySaturation).toInt(0);
        bands[i].lightness = band.value(KeyLightness).toInt(0);
    }
}

bool HslPreset::isEqual(const HslPreset &other) const
{
    return hue == other.hue && saturation == other.saturation && lightness == other.lightness;
}

// ---- BwPreset ----

void BwPreset::toJson(QJsonObject &json, const BwPreset &bw)
{
    QJsonArray array;
    for (int weight : bw.weights)
        array.append(weight);
    json.insert(QStringLiteral("bw"), array);
}

// Weights are matched by position alone, so the array must have exactly WeightCount entries; an
// entry that is not a whole number loads as 0.
void BwPreset::jsonToEffect(const QJsonObject &json, BwPreset &bw)
{
    const QString key = QStringLiteral("bw");
    if (!json.contains(key))
        return;
    const QJsonArray array = json.value(key).toArray();
    if (array.size() != WeightCount) {
        TLOG_ERROR << "Loading from json: bw array wrong size";
        return;
    }
    for (int i = 0; i < WeightCount; ++i)
        bw.weights[i] = array.at(i).toInt(0);
}

// ---- Records whose JSON form and comparison is their one value ----

#define TESSALY_SINGLE_VALUE_RECORD(Type, key)                                   \
    void Type::toJson(QJsonObject &json, const Type &preset)                     \
    {                                                                            \
        json.insert(QStringLiteral(key), preset.value);                          \
    }                                                                            \
    void Type::jsonToEffect(const QJsonObject &json, Type &preset)               \
    {                                                                            \
        readInt(json, QStringLiteral(key), preset.value);                        \
    }                                                                            \
    bool Type::isEqual(const Type &other) const { return value == other.value; }

// Each use defines toJson, jsonToEffect and isEqual for its type, with the string as the JSON key.
// Changing a key makes existing data load without that setting and without an error, because
// readInt passes over absent keys. Derived members such as mean, table and refColor take no part
// in the comparison.
TESSALY_SINGLE_VALUE_RECORD(ContrastPreset, "contrast")
TESSALY_SINGLE_VALUE_RECORD(ExposurePreset, "exposure")
TESSALY_SINGLE_VALUE_RECORD(TemperaturePreset, "temp")
TESSALY_SINGLE_VALUE_RECORD(SaturationPreset, "saturation")
TESSALY_SINGLE_VALUE_RECORD(VibrancePreset, "vibrance")
TESSALY_SINGLE_VALUE_RECORD(HuePreset, "hue")
TESSALY_SINGLE_VALUE_RECORD(TintPreset, "tint")
TESSALY_SINGLE_VALUE_RECORD(ClarityPreset, "clarity.value")

#undef TESSALY_SINGLE_VALUE_RECORD

// ---- ContrastPreset ----

void ContrastPreset::computeMean(const QImage &image)
{
    // Only the bytes that hold pixels count: the padding at the end of a
    // scan line is not part of the picture.
    const qint64 rowBytes = (qint64(image.width()) * image.depth() + 7) / 8;
    // The row size was rounded up to whole bytes, so ten pixels of one bit take (10 + 7) / 8 = 2
    // bytes. The product is 64-bit to keep a large image from overflowing int.
    const qint64 total = rowBytes * image.height();
    // This also keeps the division at the end from dividing by zero.
    if (image.isNull() || total < 1) {
        mean = 127;
        return;
    }
    quint64 sum = 0;
    const int height = image.height();
#pragma omp parallel for reduction(+ : sum) schedule(static)
    // The reduction gives each thread its own sum and adds them at the end, so no lock is needed.
    // The rows are read with constScanLine, which does not detach the shared image.
    for (int y = 0; y < height; ++y) {
        const uchar *line = image.constScanLine(y);
        quint64 rowSum = 0;
        for (qint64 x = 0; x < rowBytes; ++x)
            rowSum += line[x];
        sum += rowSum;
    }
    mean = int(sum / quint64(total));
}

// ---- ExposurePreset ----

void ExposurePreset::updateTable()
{
    // A value of 0 refreshes the curves even when the record's own tables are complete. The scale
    // is then 0, so the whole table becomes 0.
    if (tableUp.size() != TableSize || tableDown.size() != TableSize || value == 0) {
        const std::optional<ExposurePreset> base = DocumentFallback::baseExposure();
        if (!base)
            return;
        curveUp = base->curveUp;
        curveDown = base->curveDown;
        tableUp = base->tableUp;
        tableDown = base->tableDown;
    }
    const float s = float(value) / 100.0f;
    const QVector<float> &chosen = s > 0.0f ? tableUp : tableDown;
    for (int i = 0; i < TableSize; ++i) {
        // A document whose own tables are short leaves the missing levels unchanged.
        const float t = i < chosen.size() ? chosen.at(i) : 0.0f;
        // The level is limited to 0..255 and then scaled, and the cast drops the fraction towards
        // zero. With value 50 and t = 0.5, c is 127.5 and 63.75 is stored as 63; with value -50
        // and the same t the entry is -63.
        const float c = t < 0.0f ? 0.0f : (t > 1.0f ? 255.0f : t * 255.0f);
        table[i] = int(c * s);
    }
}

// ---- PartExpPreset ----

void PartExpPreset::toJson(QJsonObject &json, const PartExpPreset *ranges)
{
    QJsonArray array;
    for (int i = 0; i < RangeCount; ++i)
        array.append(ranges[i].value);
    json.insert(QStringLiteral("partExp"), array);
}

// Only value is loaded; level, sat and amp keep their settings. An array whose length is not
// RangeCount leaves all the ranges unchanged.
void PartExpPreset::jsonToEffect(const QJsonObject &json, PartExpPreset *ranges)
{
    const QString key = QStringLiteral("partExp");
    if (!json.contains(key))
        return;
    const QJsonArray array = json.value(key).toArray();
    if (array.size() != RangeCount) {
        TLOG_ERROR << "Loading from json: partExp array wrong size";
        return;
    }
    for (int i = 0; i < RangeCount; ++i)
        ranges[i].value = array.at(i).toInt(0);
}

// The tuning fields are ignored, and with log set a difference prints both values.
bool PartExpPreset::isEqual(const PartExpPreset &other, bool log) const
{
    if (value == other.value)
        return true;
    if (log)
        qDebug() << LogTag::Plain << value << other.value;
    return false;
}

// ---- TemperaturePreset ----

namespace {

// The gradient is loaded on first use by whichever thread comes first; a
// failed load is retried on the next call.
QImage temperatureImage()
{
    static QMutex mutex;
    static QImage image;
    QMutexLocker lock(&mutex);
    if (image.isNull()) {
        QImage loaded(QStringLiteral("://resources/temperature.png"));
        if (loaded.isNull()) {
            TLOG_ERROR << "Temperature reference image could not be loaded";
            return QImage();
        }
        image = loaded.convertToFormat(QImage::Format_ARGB32);
    }
    // The result is copied while the lock is still held. QImage shares its pixels implicitly, so
    // the copy is cheap and the caller can read it after the lock is released.
    return image;
}

} // namespace

void TemperaturePreset::updateRefColor()
{
    const QImage image = temperatureImage();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return;
    const int clamped = std::clamp(value, -100, 100);
    // Maps -100..100 onto 0..1 and then onto the columns of the top row. In an image 201 pixels
    // wide, value 0 gives t = 0.5 and column 100, and value 100 gives the last column, 200.
    const float t = float(clamped + 100) / 200.0f;
    const int x = std::clamp(int(float(image.width() - 1) * t), 0, image.width() - 1);
    const QRgb pixel = image.pixel(x, 0);
    refColor.r = uint8_t(qRed(pixel));
    refColor.g = uint8_t(qGreen(pixel));
    refColor.b = uint8_t(qBlue(pixel));
}
