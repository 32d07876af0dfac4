// Writes data/searchMap/sm.json: the English phrases of every function-search
// key, in the key order of the program's own table, so the file and the code
// stay in step; and sm_<code>.json for each translated interface from
// search_phrases_l10n.cpp. Run by hand after a change; the output is committed:
//
//   cmake --build build --target make_search_map && build/bin/make_search_map .
#include "gui/shell/search/searchmap.h"
#include "search_phrases_l10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {
// Value phrases end in " [number]"; the effects phrases name a category.
const QHash<QString, QStringList> &phrases()
{
    // The rows may stand in whatever order reads best, as complete() and write() walk the
    // program's key table and look each list up by name. A key entered twice keeps only its later
    // row. The table is built on the first call and shared after that, so handing out a reference
    // is cheap and stays valid until the program ends.
    static const QHash<QString, QStringList> table{
        {"modeCropActivate", {"Crop", "Crop photo", "Cut out part of the photo", "Straighten horizon"}},
        {"modeFgExtract", {"Remove background", "Cut out the subject", "Replace background"}},
        {"modeGeometryActivate", {"Geometry", "Correct perspective", "Lens correction", "Lens distortion", "Aspect"}},
        {"modeVignettingActivate", {"Vignetting", "Darken corners"}},
        {"modeCompositionActivate", {"Composition tools"}},
        {"modeRetouchActivate", {"Retouch tools", "Retouching"}},
        {"modeToneActivate", {"Toning", "Tone the photo"}},
        {"modeSpotRemovalActivate", {"Spot removal", "Remove spots", "Remove dust", "Remove object"}},
        {"modePatchActivate", {"Patch", "Patch a damaged area"}},
        {"modeHealingBrushActivate", {"Healing brush", "Remove scratches", "Remove cracks"}},
        {"modeAdjustmentBrushActivate", {"Adjustment brush", "Brighten part of the photo"}},
        {"modeGraduatedFilterActivate", {"Graduated filter", "Darken the sky"}},
        {"modeRedEyesActivate", {"Red eye removal", "Remove red eyes"}},
        {"modeRadialFilterActivate", {"Radial filter", "Highlight the subject"}},
        {"modeCurveActivate", {"Curves", "Tone curve"}},
        {"modeGrainActivate", {"Film grain", "Add grain"}},
        {"modeCCBasicActivate", {"Basic corrections", "Light and color"}},
        {"modeCCColorActivate", {"Color correction", "Change colors", "Black and white"}},
        {"modeResizeAndSaveActivate", {"Resize and save", "Change photo size", "Reduce photo size"}},
        {"modeLutActivate", {"3D LUT", "Color look-up table"}},
        {"modeColoringActivate", {"Manual coloring", "Paint colors by hand"}},
        {"modeClipartActivate", {"Insert picture", "Add clipart"}},
        {"modeSunraysActivate", {"Sun rays", "Add sunlight"}},
        {"modeCropActivate.rotate",
         {"Rotate right [90]", "Rotate left [-90]", "Rotate clockwise by 1 degree [1]",
          "Rotate counter-clockwise by 1 degree [-1]", "Rotation angle [0]"}},
        {"modeCurveActivate.preset", {"Curve: more contrast [1]", "Curve: lighter [2]", "Curve: darker [3]"}},
        {"modeGeometryActivate.flipHorizontal", {"Flip horizontally [1]", "Mirror photo [1]"}},
        {"modeGeometryActivate.flipVertical", {"Flip vertically [1]", "Turn upside down [1]"}},
        {"modeGeometryActivate.flip", {"Flip"}},
        {"modeGeometryActivate.distortion", {"Remove barrel distortion [20]"}},
        {"modeGeometryActivate.aspect", {"Stretch photo [10]"}},
        {"modeGeometryActivate.perspective", {"Perspective", "Keystone correction"}},
        {"modeVignettingActivate.amount", {"Vignette amount [-30]", "Light vignette [30]"}},
        {"modeEffectsActivate", {"Effects", "Vintage effects [Vintage]", "Black and white effects [Black and white]"}},
        {"modeToneActivate.color", {"Tone with a color"}},
        {"modeToneActivate.texture", {"Tone with a texture", "Old paper texture"}},
        {"modeLabelActivate", {"Add text", "Add caption"}},
        {"modeStickerActivate", {"Add sticker"}},
        {"modeFacePlasticActivate", {"Face shape", "Reshape face"}},
        {"modeFacePlasticActivate.eyes", {"Enlarge eyes"}},
        {"modeFacePlasticActivate.face", {"Slim face"}},
        {"modeFacePlasticActivate.noseWidth", {"Nose width"}},
        {"modeFacePlasticActivate.noseHeight", {"Nose height"}},
        {"modeFacePlasticActivate.lipsSize", {"Lips size"}},
        {"modeFacePlasticActivate.lipsWidth", {"Lips width"}},
        {"modeFacePlasticActivate.lipsSmile", {"Smile"}},
        {"modeFacePlasticActivate.browsHeight", {"Eyebrow height"}},
        {"modeFacePlasticActivate.browsDistance", {"Eyebrow distance"}},
        {"modeFacePlasticActivate.browsCurve", {"Eyebrow curve"}},
        {"modeFacePlasticActivate.browsWidth", {"Eyebrow width"}},
        {"modeGlamourActivate", {"Portrait retouch", "Beautify portrait"}},
        {"modeGlamourActivate.face", {"Retouch face"}},
        {"modeGlamourActivate.teeth", {"Whiten teeth"}},
        {"modeGlamourActivate.skin", {"Smooth skin"}},
        {"modeGlamourActivate.eyes", {"Brighten eyes"}},
        {"modeGlamourActivate.lips", {"Lips color"}},
        {"modeGlamourActivate.brows", {"Darken eyebrows"}},
        {"modeGrainActivate.strength", {"Grain strength [30]"}},
        {"modeCCBasicActivate.saturation", {"Saturation +20 [20]", "Saturation -20 [-20]", "Desaturate [-100]"}},
        {"modeCCBasicActivate.clarity", {"Clarity +20 [20]"}},
        {"modeCCBasicActivate.wb", {"White balance", "Fix white balance"}},
        {"modeCCBasicActivate.temp", {"Warmer [20]", "Cooler [-20]"}},
        {"modeCCBasicActivate.tint", {"Tint +10 [10]", "Tint -10 [-10]"}},
        {"modeCCBasicActivate.blacks", {"Blacks -20 [-20]"}},
        {"modeCCBasicActivate.whites", {"Whites +20 [20]"}},
        {"modeCCBasicActivate.shadows", {"Lighten shadows [30]"}},
        {"modeCCBasicActivate.highlights", {"Recover highlights [-30]"}},
        {"modeCCBasicActivate.auto", {"Auto correction", "Auto improve"}},
        {"modeCCBasicActivate.contrast", {"Contrast +20 [20]", "Contrast -20 [-20]"}},
        {"modeCCBasicActivate.exposure", {"Exposure +20 [20]", "Exposure -20 [-20]", "Brighten photo [30]",
                                          "Darken photo [-30]"}},
        {"modeCCSharpnessActivate.sharp", {"Sharpen [50]"}},
        {"modeCCSharpnessActivate.blur", {"Blur [30]", "Soften photo [10]"}},
        {"modeDenoise.value", {"Noise reduction [40]", "Remove noise [40]", "Denoise"}},
    };
    // This table is also the reference for the translations: complete() takes the arguments of its
    // phrases as the ones every other language has to carry.
    return table;
}

// The "[...]" arguments of a key's phrases, sorted.
QStringList arguments(const QStringList &list)
{
    // Phrases without an argument add nothing, so a list such as {"Flip"} gives an empty result,
    // which equals that of any other list without arguments.
    QStringList found;
    for (const QString &phrase : list) {
        // The last bracket counts, so bracketed words earlier in a phrase do no harm. "Rotate left
        // [-90]" yields "[-90]"; without a bracket the index is -1.
        const int open = phrase.lastIndexOf(QLatin1Char('['));
        // The closing bracket must end the phrase, or the bracketed text is part of the wording
        // and not an argument. Spaces at the end are ignored, both in this test and in the piece
        // that is kept.
        if (open >= 0 && phrase.trimmed().endsWith(QLatin1Char(']')))
            found << phrase.mid(open).trimmed();
    }
    // Sorting lets a translation list its phrases in another order. Duplicates stay: the English
    // phrases of modeGeometryActivate.flipHorizontal give "[1]" twice, so a translation needs it
    // twice too. The order is that of text, so the rotate key gives [-1], [-90], [0], [1], [90].
    found.sort();
    return found;
}

// Every key of the program's table, and only those; a translation carries the same
// "[...]" arguments as the English phrases.
bool complete(const QHash<QString, QStringList> &table, const char *language)
{
    // Walking the program's keys instead of the table's finds the missing rows. The check stops at
    // its first finding, so a table with several gaps takes several runs to put right.
    for (int k = 0; k < SearchMap::KeyCount; ++k) {
        const SearchMap::Key &key = SearchMap::keys()[k];
        // value() gives an empty list for an unknown key, so an absent row and a row without
        // phrases end in the same message.
        const QStringList list = table.value(QLatin1String(key.name));
        if (list.isEmpty()) {
            std::fprintf(stderr, "%s: no phrases for %s\n", language, key.name);
            return false;
        }
        // Only the arguments are compared, not the number of phrases: modeDenoise.value needs
        // "[40]" twice, with as many plain phrases beside them as the language wants. Category
        // arguments count as well, so "[Vintage]" stays in English in each translation. The
        // English table is compared with itself here and passes.
        if (arguments(list) != arguments(phrases().value(QLatin1String(key.name)))) {
            std::fprintf(stderr, "%s: the arguments of %s differ from the English ones\n", language, key.name);
            return false;
        }
    }
    // The loop has shown that each program key has a row, so a different size now means rows
    // beyond those keys, typically a misspelt or a removed one. Before the loop the same test
    // could not tell extra rows from missing ones.
    if (table.size() != SearchMap::KeyCount) {
        std::fprintf(stderr, "%s: phrases for keys the program does not know\n", language);
        return false;
    }
    return true;
}

// Call this only after complete() has accepted the table: a key without a row would be written as
// an empty array, with no message.
bool write(const QString &path, const QHash<QString, QStringList> &table)
{
    // The object is filled from the program's keys, so rows the program does not know could not
    // reach the file even if they were in the table.
    QJsonObject object;
    for (int k = 0; k < SearchMap::KeyCount; ++k) {
        const QString key = QLatin1String(SearchMap::keys()[k].name);
        object.insert(key, QJsonArray::fromStringList(table.value(key)));
    }
    // The result is not needed here: if the folder can't be made, opening the file below fails and
    // is reported.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place of the old one only in commit().
    // When a step of the condition below fails, the rest is skipped and the committed file keeps
    // its former content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) < 0
        || !file.commit()) {
        std::fprintf(stderr, "can't write %s\n", qPrintable(path));
        return false;
    }
    return true;
}
} // namespace

// The first failure ends the run with exit code 1. Files written before it stay, so the folder can
// then hold new and old languages side by side until a run succeeds.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without an argument the current directory is taken as the source tree.
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QDir folder(QDir(root).filePath(QStringLiteral("data/searchMap")));
    // The check stands before the write, so an incomplete table leaves sm.json untouched. English
    // goes first because the translations are measured against it.
    if (!complete(phrases(), "en") || !write(folder.filePath(QStringLiteral("sm.json")), phrases()))
        return 1;
    for (const QString &code : searchPhraseLanguages()) {
        // The pointer is dereferenced straight away, so each code listed by
        // searchPhraseLanguages() needs a table that searchPhrases() can return.
        const QHash<QString, QStringList> &table = *searchPhrases(code);
        // Same order as for English: check, then write. The code becomes part of the file name, so
        // "fr" would give sm_fr.json.
        if (!complete(table, qPrintable(code))
            || !write(folder.filePath(QStringLiteral("sm_%1.json").arg(code)), table))
            return 1;
    }
    return 0;
}
