// Writes the preset libraries from Preset records, so their keys stay those of
// Preset::toJson: the RAW development profiles into data/rawPresets/, the
// effect library into data/effects/<category>/N.json with its category order
// data/effects/order.dat, and the automatic portrait values into
// data/auto/portrait.json (GlamourPreset::toJson), and the portrait presets into
// data/perfectPortrait/N.json (one per-face record each). The output is committed; rerun after a change:
//
//   cmake --build build --target make_raw_presets && build/bin/make_raw_presets .
//
// The argument is the source tree.
#include "presets/preset.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>

#include <cstdio>
#include <functional>

namespace {
// Turns built-in tables of named settings into JSON files under data/ of the source tree. A row
// pairs a name with a function that changes a default record; the generators run it on a fresh
// record, serialise that with toJson, add the name and pass the object to writeJson. main writes
// the RAW profiles first, then the effects, the automatic portrait values and the portrait
// presets. It stops at the first failure, so files written before it stay on disk. Effects must
// also pass a check on which values they set, and their table order decides file numbers and
// category order.
struct Profile {
    const char *file;
    const char *name;
    std::function<void(Preset &)> set;
};

// One library effect: its category folder, name and the values it changes.
struct EffectRow {
    // Used as the folder name and as the line in order.dat, so the spelling must be identical in
    // all rows of a category.
    const char *category;
    const char *name;
    // Receives a default-constructed Preset, so whatever it leaves alone keeps the default.
    std::function<void(Preset &)> set;
};

// Replaces the whole curve rather than adding to it. The lists in the table run from x 0 to x 1 in
// rising order.
void curve(QVector<QPointF> &points, std::initializer_list<QPointF> list) { points = QVector<QPointF>(list); }

// Sets the toning to a plain colour. Mode 0 goes with color here, while toneTexture uses mode 1
// with imgName; blend takes one of the composition constants below.
void toneColor(Preset &p, int opacity, uint8_t r, uint8_t g, uint8_t b, int blend)
{
    p.tonePreset.opacity = opacity;
    p.tonePreset.mode = 0;
    p.tonePreset.color = rgb8{r, g, b};
    p.tonePreset.blend = blend;
}

// Toning by one of the shipped textures ("Textures/<category>/<file>").
void toneTexture(Preset &p, int opacity, const char *texture, int blend)
{
    p.tonePreset.opacity = opacity;
    p.tonePreset.mode = 1;
    // The path is stored as text and not checked here, so a misspelt texture name goes into the
    // JSON unnoticed.
    p.tonePreset.imgName = QLatin1String(texture);
    p.tonePreset.blend = blend;
}

// A look of the LUT catalogue ("lut/<name>.cube.bin") at a strength.
void lut(Preset &p, const char *name, int opacity)
{
    // "Teal and orange" becomes "lut/Teal and orange.cube.bin", so callers pass the bare look
    // name.
    p.lutPreset.name = QStringLiteral("lut/") + QLatin1String(name) + QStringLiteral(".cube.bin");
    p.lutPreset.opacity = opacity;
}

// A grey look with a black-and-white mix by hue band. The strength blend turns the
// black-and-white conversion into saturation -100 and drops its mix, so the mix is
// authored as the band lightness that conversion moves by (twice the weight) before the
// saturation takes the colour out.
void bwWeights(Preset &p, std::initializer_list<int> weights)
{
    p.saturation.value = -100;
    int i = 0;
    // Weights fill the bands from index 0 with no bounds check, so a list must not be longer than
    // hsl. The callers pass eight. A weight of 40 is stored as lightness 80.
    for (int w : weights)
        p.hsl[i++].lightness = 2 * w;
}

// A warm (amount > 0) or cool (amount < 0) cast through the colour balance, which the
// strength scales: the warm side lifts red and holds back blue in the shadows.
void warmth(Preset &p, int amount)
{
    // The result is cut to 8 bits, so amounts have to stay within -255 to 255 or the values wrap
    // round.
    const auto less = [](int v) { return uint8_t(255 - v); };
    if (amount > 0) {
        // Amount 18 gives light (237, 249, 255) and dark (0, 4, 18): green moves by a third at the
        // light end and by a quarter at the dark end.
        p.colorBalancePreset.light = rgb8{less(amount), less(amount / 3), 255};
        p.colorBalancePreset.dark = rgb8{0, uint8_t(amount / 4), uint8_t(amount)};
    } else {
        // The mirror image with red and blue exchanged. Amount -22 gives light (255, 248, 233) and
        // dark (22, 5, 0). Amount 0 also comes here and yields plain 255 and 0.
        p.colorBalancePreset.light = rgb8{255, less(-amount / 3), less(-amount)};
        p.colorBalancePreset.dark = rgb8{uint8_t(-amount), uint8_t(-amount / 4), 0};
    }
    p.colorBalancePreset.updateRange();
}

// True when every value the effect sets is one the strength blend scales: exposure,
// temperature, tint and vibrance of the whole picture are not, so strength 0 would
// still show them.
bool onlyScaledValues(const Preset &p)
{
    // Comparing with a fresh Preset instead of fixed numbers keeps the check right if the defaults
    // change. A value set to its own default passes.
    const Preset neutral;
    return p.exposure.value == neutral.exposure.value && p.temp.value == neutral.temp.value
           && p.tintPreset.value == neutral.tintPreset.value && p.vibrance.value == neutral.vibrance.value;
}

// QPainter::CompositionMode numbers of the toning blend.
constexpr int Multiply = 13;
constexpr int Screen = 14;
constexpr int Overlay = 15;
constexpr int SoftLight = 21;

// Row order matters. Files are numbered within their category in the order of appearance, so "Old
// paper", far down the table, becomes number 6 of Vintage. A row inserted in the middle renumbers
// the later effects of its category; one added at the end leaves existing numbers alone.
const EffectRow Effects[] = {
    {"Black and white", "Classic mono", [](Preset &p) { bwWeights(p, {0, 0, 0, 0, 0, 0, 0, 0}); }},
    {"Black and white", "Deep contrast mono", [](Preset &p) { bwWeights(p, {10, 0, -10, 0, 0, -20, 0, 0}); p.contrast.value = 40; }},
    {"Black and white", "Soft grey", [](Preset &p) { bwWeights(p, {0, 10, 10, 0, 0, 0, 0, 0}); p.contrast.value = -25; }},
    {"Black and white", "Red filter", [](Preset &p) { bwWeights(p, {40, 30, 0, -10, -30, -40, 0, 10}); p.contrast.value = 15; }},
    {"Black and white", "Grainy mono", [](Preset &p) { bwWeights(p, {0, 0, 0, 0, 0, 0, 0, 0}); p.grainPreset.value = 40; p.contrast.value = 20; }},
    {"Vintage", "Sepia", [](Preset &p) { p.saturation.value = -100; toneColor(p, 45, 162, 120, 70, Overlay); }},
    {"Vintage", "Faded print", [](Preset &p) { p.contrast.value = -20; p.saturation.value = -30; curve(p.curvePreset.rgb, {{0, 0.12}, {0.5, 0.5}, {1, 0.92}}); }},
    {"Vintage", "Old album", [](Preset &p) { p.saturation.value = -45; toneColor(p, 30, 214, 180, 120, SoftLight); p.vignettingPreset.amount = -35; }},
    {"Vintage", "Yellowed", [](Preset &p) { p.colorBalancePreset.dark = rgb8{30, 20, 0}; p.colorBalancePreset.light = rgb8{255, 245, 205}; p.saturation.value = -20; }},
    {"Vintage", "Seventies", [](Preset &p) { warmth(p, 12); p.contrast.value = -10; p.vignettingPreset.amount = -25; p.grainPreset.value = 20; }},
    {"Warm", "Golden hour", [](Preset &p) { warmth(p, 18); p.saturation.value = 12; }},
    {"Warm", "Amber glow", [](Preset &p) { toneColor(p, 25, 255, 170, 60, SoftLight); p.contrast.value = 10; }},
    {"Warm", "Summer", [](Preset &p) { warmth(p, 10); p.saturation.value = 15; p.contrast.value = 10; }},
    {"Warm", "Peach", [](Preset &p) { p.colorBalancePreset.light = rgb8{255, 235, 215}; p.saturation.value = 8; }},
    {"Warm", "Candle light", [](Preset &p) { warmth(p, 28); curve(p.curvePreset.rgb, {{0, 0}, {0.5, 0.44}, {1, 0.96}}); p.vignettingPreset.amount = -30; }},
    {"Cool", "Winter morning", [](Preset &p) { warmth(p, -15); p.saturation.value = -15; }},
    {"Cool", "Ice", [](Preset &p) { toneColor(p, 30, 120, 170, 230, SoftLight); p.contrast.value = 15; }},
    {"Cool", "Moonlight", [](Preset &p) { warmth(p, -22); curve(p.curvePreset.rgb, {{0, 0}, {0.5, 0.4}, {1, 0.9}}); p.saturation.value = -30; }},
    {"Cool", "Teal shadows", [](Preset &p) { p.colorBalancePreset.dark = rgb8{0, 30, 40}; p.contrast.value = 10; }},
    {"Cool", "Overcast", [](Preset &p) { warmth(p, -8); p.contrast.value = -15; p.saturation.value = -20; }},
    {"Matte", "Matte", [](Preset &p) { curve(p.curvePreset.rgb, {{0, 0.1}, {0.25, 0.27}, {0.75, 0.75}, {1, 0.95}}); }},
    {"Matte", "Dusty", [](Preset &p) { curve(p.curvePreset.rgb, {{0, 0.15}, {1, 0.9}}); p.saturation.value = -35; }},
    {"Matte", "Pastel", [](Preset &p) { curve(p.curvePreset.rgb, {{0, 0.12}, {1, 1}}); p.saturation.value = -25; toneColor(p, 15, 240, 200, 220, Screen); }},
    {"Matte", "Film fade", [](Preset &p) { curve(p.curvePreset.rgb, {{0, 0.08}, {0.5, 0.52}, {1, 0.94}}); p.grainPreset.value = 15; }},
    {"Matte", "Muted green", [](Preset &p) { curve(p.curvePreset.g, {{0, 0.06}, {1, 0.97}}); p.saturation.value = -30; }},
    {"Vivid", "Punch", [](Preset &p) { p.contrast.value = 30; p.saturation.value = 30; }},
    {"Vivid", "Bright colours", [](Preset &p) { p.saturation.value = 35; curve(p.curvePreset.rgb, {{0, 0}, {0.5, 0.56}, {1, 1}}); }},
    {"Vivid", "Crisp", [](Preset &p) { p.clarityPreset.value = 40; p.unsharpMask.amount = 30; p.contrast.value = 15; }},
    {"Vivid", "Deep sky", [](Preset &p) { p.hsl[4].saturation = 40; p.hsl[4].lightness = -20; p.contrast.value = 10; }},
    {"Vivid", "Dramatic", [](Preset &p) { p.contrast.value = 50; p.vignettingPreset.amount = -45; p.saturation.value = -10; toneColor(p, 10, 40, 40, 60, Multiply); }},
    {"Vintage", "Old paper", [](Preset &p) { toneTexture(p, 45, "Textures/Classic/paper.jpg", Multiply); p.saturation.value = -20; }},
    {"Warm", "Light leak", [](Preset &p) { toneTexture(p, 50, "Textures/Highlight/warm_leak.jpg", Screen); }},
    {"Vivid", "Blockbuster", [](Preset &p) { lut(p, "Teal and orange", 80); p.contrast.value = 10; }},
    {"Vintage", "Film stock", [](Preset &p) { lut(p, "Faded film", 100); p.grainPreset.value = 15; }},
    {"Black and white", "Silver print", [](Preset &p) { lut(p, "Black and white red filter", 100); p.vignettingPreset.amount = -20; }},
};

bool writeJson(const QString &path, const QJsonObject &json)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous file as it was. The conditions run in order, and commit is reached after
    // a successful write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(json).toJson()) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Writes one numbered file per table row and then the category list. Nothing is deleted, so after
// removing a row the highest-numbered old file of that category stays behind and has to be removed
// by hand.
bool writeEffects(const QString &tree)
{
    const QDir root(QDir(tree).filePath(QStringLiteral("data/effects")));
    // Keeps categories in order of first appearance, which the map could not do because it sorts
    // by key.
    QStringList order;
    QMap<QString, int> numbers;
    for (const EffectRow &row : Effects) {
        const QString category = QLatin1String(row.category);
        if (!order.contains(category))
            order.append(category);
        // Runs for each row, which does no harm, as mkpath also succeeds when the folder exists.
        root.mkpath(category);
        Preset preset;
        row.set(preset);
        // Tested before writing, so a rejected effect gets no file. Rows before it are already on
        // disk by then, while order.dat is still the old one.
        if (!onlyScaledValues(preset)) {
            std::fprintf(stderr, "effect %s sets a value the strength does not scale\n", row.name);
            return false;
        }
        QJsonObject json;
        // No real picture is involved, so one fixed size is passed, the same as for the profiles
        // and portrait presets.
        preset.toJson(json, QSize(6000, 4000));
        // Inserted after toJson, so this name wins if the record already wrote the same key.
        json.insert(QStringLiteral("name"), QLatin1String(row.name));
        // A new category starts at 0 in the map and is raised first, so numbering begins at 1.
        // "Faded print", the second Vintage row, goes to Vintage/2.json.
        const int n = ++numbers[category];
        if (!writeJson(root.filePath(category + QLatin1Char('/') + QString::number(n) + QStringLiteral(".json")), json))
            return false;
    }
    // Written last, once all the effects have succeeded. It holds one category per line with no
    // newline after the last, six lines with the present table.
    QSaveFile file(root.filePath(QStringLiteral("order.dat")));
    if (!file.open(QIODevice::WriteOnly) || file.write(order.join(QLatin1Char('\n')).toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write order.dat\n");
        return false;
    }
    return true;
}

// The per-face values the automatic improvement blends in when faces are found.
bool writeAutoPortrait(const QString &tree)
{
    const QDir folder(QDir(tree).filePath(QStringLiteral("data/auto")));
    // Creates data/auto itself, since "." is resolved against folder.
    folder.mkpath(QStringLiteral("."));
    // Fields not set below keep the defaults of GlamourPreset.
    GlamourPreset portrait;
    portrait.eyesContrast = 15;
    portrait.eyesSharpness = 20;
    portrait.browsContrast = 10;
    portrait.lipsSaturation = 10;
    portrait.teethWhiteness = 25;
    portrait.skinSmooth = 35;
    portrait.skinRedness = 20;
    portrait.skinGlare = -15;
    QJsonObject json;
    json.insert(QStringLiteral("name"), QStringLiteral("Portrait"));
    // Serialises a bare face list holding one record, unlike writePortraits, which wraps its face
    // in a complete Preset.
    GlamourPreset::toJson(json, {portrait});
    return writeJson(folder.filePath(QStringLiteral("portrait.json")), json);
}

// The portrait presets of the portrait panel: one per-face record each.
struct PortraitRow {
    const char *name;
    // Works on one face record, not on a whole Preset as the functions of the other two tables do.
    std::function<void(GlamourPreset &)> set;
};

// Writes the rows as 1.json to 6.json in table order, so moving a row changes the file its preset
// is stored in.
bool writePortraits(const QString &tree)
{
    const QDir folder(QDir(tree).filePath(QStringLiteral("data/perfectPortrait")));
    folder.mkpath(QStringLiteral("."));
    const PortraitRow rows[] = {
        {"Soft skin", [](GlamourPreset &g) { g.skinSmooth = 50; g.skinRedness = 20; g.skinGlare = -20; }},
        {"Bright eyes",
         [](GlamourPreset &g) { g.eyesSharpness = 40; g.eyesContrast = 30; g.eyesShadow = 25; g.skinSmooth = 20; }},
        {"Natural",
         [](GlamourPreset &g) {
             g.skinSmooth = 25; g.eyesSharpness = 15; g.browsSharpness = 10; g.lipsContrast = 10;
             g.teethWhiteness = 15;
         }},
        {"Warm glow",
         [](GlamourPreset &g) {
             g.skinSmooth = 30; g.skinTone = 40; g.skinToneAuto = true; g.lipsSaturation = 15; g.lipsGlare = 20;
         }},
        {"Defined features",
         [](GlamourPreset &g) {
             g.eyesSharpness = 35; g.eyesContrast = 25; g.browsSharpness = 30; g.browsContrast = 25;
             g.lipsSharpness = 30; g.lipsContrast = 20;
         }},
        {"Evening",
         [](GlamourPreset &g) {
             g.skinSmooth = 45; g.skinGlare = -35; g.lipsSaturation = 30; g.lipsLightness = -15; g.lipsGlare = 30;
             g.eyesShadow = 40; g.teethWhiteness = 30;
         }},
    };
    int n = 0;
    for (const PortraitRow &row : rows) {
        GlamourPreset face;
        row.set(face);
        Preset preset;
        // Assigns a list with exactly one face, replacing whatever the default Preset holds.
        preset.glamourPresets = {face};
        QJsonObject json;
        preset.toJson(json, QSize(6000, 4000));
        json.insert(QStringLiteral("name"), QLatin1String(row.name));
        // The counter is raised before use, so the first row becomes 1.json.
        if (!writeJson(folder.filePath(QString::number(++n) + QStringLiteral(".json")), json))
            return false;
    }
    return true;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_raw_presets <source tree>\n");
        // Exit code 2 marks wrong usage, and 1 a failure while generating.
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("data/rawPresets"));
    QDir().mkpath(folder);
    // File names carry their own numbers here, so reordering the rows renames nothing. These
    // profiles do not go through onlyScaledValues, which is why some of them can set vibrance.
    const Profile profiles[] = {
        {"1_neutral", "Neutral", [](Preset &) {}},
        {"2_vivid", "Vivid", [](Preset &p) { p.saturation.value = 25; p.vibrance.value = 30; p.contrast.value = 15; }},
        {"3_portrait", "Portrait",
         [](Preset &p) { p.vibrance.value = 10; p.saturation.value = -5; p.contrast.value = -5; p.unsharpMask.amount = 10; }},
        {"4_landscape", "Landscape",
         [](Preset &p) { p.saturation.value = 15; p.vibrance.value = 20; p.contrast.value = 20; p.unsharpMask.amount = 40; }},
        {"5_low_light", "Low light", [](Preset &p) { p.contrast.value = -10; p.saturation.value = -10; }},
        {"6_monochrome", "Monochrome", [](Preset &p) { p.saturation.value = -100; p.contrast.value = 10; }},
        {"7_high_contrast", "High contrast", [](Preset &p) { p.contrast.value = 40; p.unsharpMask.amount = 30; }},
    };
    for (const Profile &profile : profiles) {
        Preset preset;
        profile.set(preset);
        QJsonObject json;
        preset.toJson(json, QSize(6000, 4000));
        json.insert(QStringLiteral("name"), QLatin1String(profile.name));
        // The first profile that cannot be written ends the run, before any effect or portrait is
        // generated.
        if (!writeJson(QDir(folder).filePath(QLatin1String(profile.file) + QStringLiteral(".json")), json))
            return 1;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    // The && chain runs the generators from left to right and skips the rest after a failure. The
    // exit code is 0 when all three succeed.
    return writeEffects(tree) && writeAutoPortrait(tree) && writePortraits(tree) ? 0 : 1;
}
