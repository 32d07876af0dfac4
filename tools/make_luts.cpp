// Writes the 3D LUT catalogue into <folder>/data/lut/: one ".cube" text per look,
// computed from formulas on a 33-point grid (one look on 65 points), its
// ".cube.bin" through LutPreset (the form the catalogue reads), and the display
// order data/lut/order.dat. The build runs it on the folder of the programs:
//
//   make_luts <folder>
#include "imagefiles/cubelut.h"
#include "presets/records/lutpreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

namespace {

// Channels may leave 0..1 while a look is computed; they are brought back into range only by
// rounded(), when writeLook stores the result.
struct Rgb {
    double r, g, b;
};

using Look = std::function<Rgb(const Rgb &)>;

// The name becomes the cube's title, the stem of its file names and its entry in order.dat. The
// size must be at least 2, since writeLook divides by size - 1.
struct LookRow {
    const char *name;
    int size;
    Look map;
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double luma(const Rgb &c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }
// t is not clamped: a value above 1 goes past b, which saturate relies on for factors such as
// 1.15.
double mix(double a, double b, double t) { return a + (b - a) * t; }
Rgb mix(const Rgb &a, const Rgb &b, double t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }
Rgb grey(double v) { return {v, v, v}; }

// A smooth S-curve through (0, 0), (0.5, 0.5) and (1, 1); amount 0 is the identity.
double sCurve(double v, double amount)
{
    // The cubic is flat at both ends and steepest in the middle. For v = 0.25 it gives 0.15625, so
    // an amount of 0.3 returns about 0.222.
    const double s = v * v * (3 - 2 * v);
    return mix(v, s, amount);
}

Rgb curve(const Rgb &c, double amount) { return {sCurve(c.r, amount), sCurve(c.g, amount), sCurve(c.b, amount)}; }
// Factor 0 gives the grey of equal luma and 1 leaves the colour alone. The luma weights add up to
// 1, so luma survives any factor.
Rgb saturate(const Rgb &c, double factor) { return mix(grey(luma(c)), c, factor); }
Rgb lift(const Rgb &c, double black, double white)
{
    // Maps 0 to black and 1 to white, compressing the range: with 0.09 and 0.93, an input of 0.5
    // becomes 0.51.
    return {mix(black, white, c.r), mix(black, white, c.g), mix(black, white, c.b)};
}

// A black-and-white mix with channel weights, then a little contrast.
Look mono(double r, double g, double b, double contrast)
{
    // Captured by value because the returned function outlives these parameters. The weights in
    // each row below add up to 1, which keeps white at 1.
    return [=](const Rgb &c) { return grey(sCurve(r * c.r + g * c.g + b * c.b, contrast)); };
}

// The order of the rows is the display order, as main appends the names to order.dat while it
// walks this table.
const LookRow Looks[] = {
    {"Identity", 33, [](const Rgb &c) { return c; }},
    {"Warm", 33, [](const Rgb &c) { return Rgb{c.r * 1.06 + 0.03, c.g * 1.01 + 0.01, c.b * 0.86}; }},
    {"Cool", 33, [](const Rgb &c) { return Rgb{c.r * 0.88, c.g * 0.99 + 0.01, c.b * 1.05 + 0.04}; }},
    {"Teal and orange", 33,
     [](const Rgb &c) {
         const double l = luma(c);
         // The squares confine each shift to its end of the scale. At l = 0.5 both weights are
         // 0.25, so red moves by only -0.035 + 0.03 = -0.005.
         const double shadows = (1 - l) * (1 - l), highlights = l * l;
         const Rgb shifted{c.r - 0.14 * shadows + 0.12 * highlights, c.g + 0.03 * shadows + 0.02 * highlights,
                           c.b + 0.12 * shadows - 0.14 * highlights};
         return saturate(curve(shifted, 0.3), 1.15);
     }},
    {"Faded film", 33,
     [](const Rgb &c) {
         const Rgb soft = saturate(curve(c, 0.25), 0.8);
         return lift(Rgb{soft.r * 1.02, soft.g, soft.b * 0.96}, 0.09, 0.93);
     }},
    {"Cross process", 33,
     [](const Rgb &c) { return Rgb{sCurve(c.r, 0.8), sCurve(c.g, 0.4) * 1.04, 0.16 + 0.66 * c.b}; }},
    {"Bleach bypass", 33, [](const Rgb &c) { return curve(saturate(c, 0.45), 0.6); }},
    {"Sepia", 33,
     [](const Rgb &c) {
         const double l = sCurve(luma(c), 0.2);
         return Rgb{l * 1.07 + 0.04, l * 0.9 + 0.03, l * 0.66 + 0.02};
     }},
    {"Black and white", 33, mono(0.299, 0.587, 0.114, 0.2)},
    {"Black and white red filter", 33, mono(0.62, 0.33, 0.05, 0.35)},
    {"Black and white green filter", 33, mono(0.22, 0.68, 0.10, 0.25)},
    {"Black and white blue filter", 33, mono(0.12, 0.28, 0.60, 0.3)},
    {"Cinematic", 33,
     [](const Rgb &c) {
         const double l = luma(c);
         // Luma chooses the tone: black gets the first, cooler mix with its blue offset, white the
         // second, warmer one.
         const Rgb toned = mix(Rgb{c.r * 0.94, c.g * 0.98, c.b * 1.06 + 0.03}, Rgb{c.r * 1.04, c.g, c.b * 0.95}, l);
         return lift(saturate(curve(toned, 0.45), 0.9), 0.03, 0.97);
     }},
    {"Vintage", 65,
     [](const Rgb &c) {
         const Rgb faded = lift(saturate(curve(c, 0.35), 0.7), 0.1, 0.92);
         // Taken from the input, not from the faded colour, so the tints follow the original
         // brightness: red is added towards white, green towards black.
         const double l = luma(c);
         return Rgb{faded.r * 1.05 + 0.02 * l, faded.g + 0.03 * (1 - l), faded.b * 0.84 + 0.03};
     }},
};

// Four decimals keep the text small; the grid carries no more than that.
float rounded(double v) { return float(std::round(clamp01(v) * 10000.0) / 10000.0); }

bool writeLook(const QDir &folder, const LookRow &look)
{
    const int n = look.size;
    CubeLUT cube;
    cube.status = CubeLUT::OK;
    cube.title = look.name;
    cube.size3D = n;
    // The cast makes the whole product run in size_t. A 33-point cube needs 33 * 33 * 33 * 3 =
    // 107811 floats.
    cube.LUT3D.resize(size_t(n) * n * n * 3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                // Dividing by n - 1 puts the last grid point exactly on 1: with 33 points, index
                // 16 is 0.5 and index 32 is 1.
                const Rgb out = look.map(Rgb{r / double(n - 1), g / double(n - 1), b / double(n - 1)});
                float *row = cube.LUT3D.data() + cube.index3D(r, g, b);
                row[0] = rounded(out.r);
                row[1] = rounded(out.g);
                row[2] = rounded(out.b);
            }
    const QString cubePath = folder.filePath(QLatin1String(look.name) + QStringLiteral(".cube"));
    {
        // The enclosing block closes the stream, and so flushes it, before the text is read back
        // below.
        std::ofstream out(QFile::encodeName(cubePath).constData(), std::ios::binary | std::ios::trunc);
        if (!out || cube.StoreCubeFile(out) != CubeLUT::OK) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(cubePath));
            return false;
        }
    }
    // The prepared form, read back from the text as the catalogue's converter does.
    LutPreset lut;
    // The suffix is appended, giving "Warm.cube.bin", the same form main writes into order.dat.
    if (!lut.load(cubePath) || !lut.save(cubePath + QStringLiteral(".bin"))) {
        std::fprintf(stderr, "cannot convert %s\n", qPrintable(cubePath));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_luts <folder>\n");
        return 2;
    }
    // Absolute: a relative LUT path names a file of the installed library.
    const QDir folder(QDir(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()).filePath(QStringLiteral("data/lut")));
    // Creates the folder itself with its missing parents. If that fails, the first writeLook
    // reports it.
    folder.mkpath(QStringLiteral("."));
    QStringList order;
    for (const LookRow &look : Looks) {
        // Stopping here leaves order.dat untouched unless every look was written.
        if (!writeLook(folder, look))
            return 1;
        order << QLatin1String(look.name) + QStringLiteral(".cube.bin");
    }
    QSaveFile file(folder.filePath(QStringLiteral("order.dat")));
    // QSaveFile replaces the old file only on commit, so a failed write keeps the previous order.
    // There is no newline after the last name.
    if (!file.open(QIODevice::WriteOnly) || file.write(order.join(QLatin1Char('\n')).toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "cannot write order.dat\n");
        return 1;
    }
    return 0;
}
