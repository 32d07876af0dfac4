/*
 * Turns the JSON phrase file into a flat list of search entries and answers questions about the
 * built-in key table. parse walks the table rather than the file, so entries come out in table
 * order and carry the row index through which callers find kind, icon, mode and target. Phrases of
 * value and named keys pass through splitPhrase, and numbers through boundValue. activationSignal
 * and panelSuffix cut a key name into the engine's signal and the panel's part. The table is
 * constant, so no state is kept between calls.
 */
#include "gui/shell/search/searchmap.h"

#include "platform/apppaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace SearchMap {

namespace {
// Counts the entries of the whole file, not of one key. parse stops at this number and still
// reports Ok with what it has.
constexpr int MaxEntries = 10000;

// Adjacent string literals are joined at compile time, so the argument of these macros must be a
// literal.
#define I24(name) "://resources/icons/24/" name
#define DARK(name) ":/styles/dark/resources/styles/dark/" name
using K = Kind;
using T = Target;

// The row index is the identity of a key in Entry::key, so code must not store it across a change
// of the table. A name has to match the member in the file and, up to its dot, a signal of the
// engine. KeyCount must equal the number of rows: a surplus row does not compile, and a missing
// one leaves a row with a null name. A value key with target None writes no preset member, so its
// number reaches the panel alone.
const Key Keys[KeyCount] = {
    {"modeCropActivate", K::Plain, I24("composition.png"), 1, T::None},
    {"modeFgExtract", K::Plain, "://resources/icons/28/fgExtract.png", 20, T::None},
    {"modeGeometryActivate", K::Plain, DARK("Geometry.png"), 2, T::None},
    {"modeVignettingActivate", K::Plain, DARK("Vignette.png"), 5, T::None},
    {"modeCompositionActivate", K::Plain, I24("composition.png"), 6, T::None},
    {"modeRetouchActivate", K::Plain, I24("retouch.png"), 7, T::None},
    {"modeToneActivate", K::Plain, I24("ic_tonality_white_24dp_1x.png"), 9, T::None},
    {"modeSpotRemovalActivate", K::Plain, I24("stamp.png"), 12, T::None},
    {"modePatchActivate", K::Plain, I24("patch.png"), 27, T::None},
    {"modeHealingBrushActivate", K::Plain, I24("ic_healing_white_24dp.png"), 13, T::None},
    {"modeAdjustmentBrushActivate", K::Plain, I24("retouch.png"), 14, T::None},
    {"modeGraduatedFilterActivate", K::Plain, I24("graduated.png"), 15, T::None},
    {"modeRedEyesActivate", K::Plain, I24("baseline_remove_red_eye_white_24dp.png"), 18, T::None},
    {"modeRadialFilterActivate", K::Plain, I24("ic_blur_circular_white_24dp.png"), 16, T::None},
    {"modeCurveActivate", K::Plain, I24("24.png"), 4, T::None},
    {"modeGrainActivate", K::Plain, I24("ic_grain_white_24dp.png"), 3, T::None},
    {"modeCCBasicActivate", K::Plain, I24("improvements.png"), 0, T::None},
    {"modeCCColorActivate", K::Plain, I24("improvements.png"), 0, T::None},
    {"modeResizeAndSaveActivate", K::Plain, I24("baseline_photo_size_select_large_white_24dp.png"), ResizeAndSave,
     T::None},
    {"modeLutActivate", K::Plain, "://resources/icons/18/lut18.png", 23, T::None},
    {"modeColoringActivate", K::Plain, "://resources/icons/18/coloring.png", 29, T::None},
    {"modeClipartActivate", K::Plain, "://resources/icons/18/clipart.png", 24, T::None},
    {"modeSunraysActivate", K::Plain, I24("sunrays.png"), 25, T::None},
    {"modeCropActivate.rotate", K::Value, I24("composition.png"), 1, T::CropAngle},
    {"modeCurveActivate.preset", K::Value, I24("24.png"), 4, T::None},
    {"modeGeometryActivate.flipHorizontal", K::Value, DARK("Geometry.png"), 2, T::FlipHorizontal},
    {"modeGeometryActivate.flipVertical", K::Value, DARK("Geometry.png"), 2, T::FlipVertical},
    {"modeGeometryActivate.flip", K::Value, DARK("Geometry.png"), 2, T::None},
    {"modeGeometryActivate.distortion", K::Value, DARK("Geometry.png"), 2, T::Distortion},
    {"modeGeometryActivate.aspect", K::Value, DARK("Geometry.png"), 2, T::Aspect},
    {"modeGeometryActivate.perspective", K::Value, DARK("Geometry.png"), 2, T::None},
    {"modeVignettingActivate.amount", K::Value, DARK("Vignette.png"), 5, T::VignettingAmount},
    {"modeEffectsActivate", K::Named, I24("effects.png"), 8, T::None},
    {"modeToneActivate.color", K::Value, I24("ic_tonality_white_24dp_1x.png"), 9, T::None},
    {"modeToneActivate.texture", K::Value, I24("ic_tonality_white_24dp_1x.png"), 9, T::None},
    {"modeLabelActivate", K::Value, I24("label.png"), 11, T::None},
    {"modeStickerActivate", K::Value, "://resources/icons/20/sticker.svg", 11, T::None},
    {"modeFacePlasticActivate", K::Plain, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.eyes", K::Value, I24("glamour.png"), 22, T::None},
    {"modeFacePlasticActivate.face", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.noseWidth", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.noseHeight", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.lipsSize", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.lipsWidth", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.lipsSmile", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.browsHeight", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.browsDistance", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.browsCurve", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeFacePlasticActivate.browsWidth", K::Value, I24("plasticFace.png"), 22, T::None},
    {"modeGlamourActivate", K::Value, I24("glamour.png"), 17, T::None},
    {"modeGlamourActivate.face", K::Value, I24("glamour.png"), 17, T::None},
    {"modeGlamourActivate.teeth", K::Value, I24("glamour.png"), 17, T::None},
    {"modeGlamourActivate.skin", K::Value, I24("glamour.png"), 17, T::None},
    {"modeGlamourActivate.eyes", K::Value, I24("glamour.png"), 17, T::None},
    {"modeGlamourActivate.lips", K::Value, I24("glamour.png"), 17, T::None},
    {"modeGlamourActivate.brows", K::Value, I24("glamour.png"), 17, T::None},
    {"modeGrainActivate.strength", K::Value, I24("ic_grain_white_24dp.png"), 3, T::GrainStrength},
    {"modeCCBasicActivate.saturation", K::Value, I24("improvements.png"), 0, T::Saturation},
    {"modeCCBasicActivate.clarity", K::Value, I24("improvements.png"), 0, T::Clarity},
    {"modeCCBasicActivate.wb", K::Value, I24("improvements.png"), 0, T::None},
    {"modeCCBasicActivate.temp", K::Value, I24("improvements.png"), 0, T::Temperature},
    {"modeCCBasicActivate.tint", K::Value, I24("improvements.png"), 0, T::Tint},
    {"modeCCBasicActivate.blacks", K::Value, I24("improvements.png"), 0, T::Blacks},
    {"modeCCBasicActivate.whites", K::Value, I24("improvements.png"), 0, T::Whites},
    {"modeCCBasicActivate.shadows", K::Value, I24("improvements.png"), 0, T::Shadows},
    {"modeCCBasicActivate.highlights", K::Value, I24("improvements.png"), 0, T::Highlights},
    {"modeCCBasicActivate.auto", K::Value, I24("improvements.png"), 0, T::None},
    {"modeCCBasicActivate.contrast", K::Value, I24("improvements.png"), 0, T::Contrast},
    {"modeCCBasicActivate.exposure", K::Value, I24("improvements.png"), 0, T::Exposure},
    {"modeCCSharpnessActivate.sharp", K::Value, I24("improvements.png"), 0, T::SharpenAmount},
    {"modeCCSharpnessActivate.blur", K::Value, I24("improvements.png"), 0, T::Blur},
    {"modeDenoise.value", K::Value, I24("baseline_blur_off_white_24dp.png"), 21, T::DenoiseStrength},
};
#undef I24
#undef DARK
} // namespace

const Key *keys() { return Keys; }

// Compares exactly, including case. The -1 for an unknown name must be tested before the result is
// used as an index.
int keyIndex(const QString &name)
{
    for (int i = 0; i < KeyCount; ++i)
        if (name == QLatin1String(Keys[i].name))
            return i;
    return -1;
}

QString activationSignal(const Key &key)
{
    const QString name = QLatin1String(key.name);
    // The sticker and label keys share mode 11, so both open it through the same signal, and
    // panelSuffix tells them apart.
    if (name == QLatin1String("modeStickerActivate"))
        return QStringLiteral("modeLabelActivate");
    // modeCropActivate.rotate gives modeCropActivate, and a name without a dot comes back whole.
    return name.section(QLatin1Char('.'), 0, 0);
}

QString panelSuffix(const Key &key)
{
    const QString name = QLatin1String(key.name);
    if (name == QLatin1String("modeStickerActivate"))
        return QStringLiteral("sticker");
    const int dot = name.indexOf(QLatin1Char('.'));
    // modeDenoise.value gives value, while modeEffectsActivate has no dot and gives an empty text.
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// Runs when the file is read and again when an entry is applied. The second pass changes nothing,
// because a bounded number is already inside its range.
double boundValue(Target target, double value)
{
    // This test has to come before the clamp: NaN fails both comparisons and would pass through,
    // and converting it to int is undefined. Infinity gives 0 too, not the nearest limit.
    if (!std::isfinite(value))
        return 0.0;
    double low = -100.0;
    double high = 100.0;
    switch (target) {
    // A full turn either way, so 400 becomes 360.
    case Target::CropAngle:
        low = -360.0;
        high = 360.0;
        break;
    // These three have no negative side: -5 becomes 0 here, while blur keeps -5 through the
    // default range.
    case Target::GrainStrength:
    case Target::DenoiseStrength:
    case Target::SharpenAmount:
        low = 0.0;
        break;
    case Target::None:
        // Panel values (a curve preset's number) only need to fit an int.
        low = -1e6;
        high = 1e6;
        break;
    default:
        break;
    }
    return std::clamp(value, low, high);
}

// Splits "Rotate [90]" at positions 7 and 10: the phrase is the first 6 characters, "Rotate", and
// the argument is the 2 characters "90". When "]" stands in front of "[", the argument is empty
// but hasArgument is still true. The three output pointers are written without a test, so none may
// be null.
void splitPhrase(const QString &text, QString *phrase, QString *argument, bool *hasArgument)
{
    const int open = text.indexOf(QLatin1Char('['));
    const int close = text.indexOf(QLatin1Char(']'));
    if (open < 0 || close < 0) {
        *phrase = text;
        argument->clear();
        *hasArgument = false;
        return;
    }
    // The character in front of "[" (the space) goes too; "[" first leaves nothing.
    *phrase = open > 0 ? text.left(open - 1) : QString();
    *argument = close > open ? text.mid(open + 1, close - open - 1) : QString();
    *hasArgument = true;
}

// Replaces the old content of entries, which is left empty when the JSON is invalid. For
// modeCropActivate.rotate, the element "Rotate [400]" becomes an entry with the phrase "Rotate"
// and the value 360. error is set for invalid JSON and is otherwise left as it was.
Result parse(const QByteArray &json, QVector<Entry> &entries, QString *error)
{
    entries.clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull()) {
        if (error)
            *error = parseError.errorString();
        return Result::InvalidJson;
    }
    // Valid JSON with an array at the top gives an empty object here, so the result is Ok without
    // entries.
    const QJsonObject object = document.object();
    for (int k = 0; k < KeyCount; ++k) {
        // A key that the file lacks yields an undefined value, which is not an array and is
        // skipped by the same test.
        const QJsonValue member = object.value(QLatin1String(Keys[k].name));
        if (!member.isArray())
            continue;
        const QJsonArray phrases = member.toArray();
        for (const QJsonValue element : phrases) {
            if (entries.size() >= MaxEntries)
                return Result::Ok;
            Entry entry;
            entry.key = k;
            const QString text = element.toString();
            // Plain phrases are not split, so brackets in them stay visible to the user.
            if (Keys[k].kind == Kind::Plain) {
                entry.phrase = text;
            } else {
                QString argument;
                bool hasArgument = false;
                splitPhrase(text, &entry.phrase, &argument, &hasArgument);
                if (Keys[k].kind == Kind::Named)
                    entry.name = argument;
                else
                    entry.value = boundValue(Keys[k].target, argument.toDouble());
            }
            entries.append(entry);
        }
    }
    return Result::Ok;
}

// Looks for the language's own file first, so the code "de" asks for searchMap/sm_de.json before
// the common file.
QString filePath(const QString &languageCode)
{
    const QString own = AppPaths::findDataFile(QStringLiteral("searchMap/sm_") + languageCode + QStringLiteral(".json"));
    if (!own.isEmpty())
        return own;
    const QString common = AppPaths::findDataFile(QStringLiteral("searchMap/sm.json"));
    // When neither file is found, the result is still a full path under the data root. It may not
    // exist, so the caller has to handle a failed open.
    return common.isEmpty() ? QDir(AppPaths::dataRoot()).filePath(QStringLiteral("searchMap/sm.json")) : common;
}

} // namespace SearchMap
