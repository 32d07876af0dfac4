// restore_eval [tuning|heldout] [model file] [part of a photo's name]: a table of the
// restoration's figures on one half of the judging photographs (clean photo in; every damage
// at once, without and with grain), beside the top-hat/black-hat and Telea baseline. The
// photographs are unpacked by scripts/setup.sh --judging.
#include "restoreeval.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    // Any other first argument, or none, selects the tuning half, so a misspelt word does not stop
    // the run.
    const bool heldOut = argc > 1 && QByteArray(argv[1]) == "heldout";
    const std::string modelPath = argc > 2 ? argv[2] : TESSALY_SOURCE_DIR "/data/models/restoreModel.dat";
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    PhotoRestore::Model model;
    std::string error;
    if (!PhotoRestore::loadModel(modelPath, model, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const QStringList names = RestoreEval::photos(TESSALY_SOURCE_DIR "/tests/support/restorephotos.txt", heldOut);
    std::printf("| photo | clean dB | within 8 | grain | inside before | inside gain | baseline gain | away dB |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    std::vector<double> gains;
    for (const QString &name : names) {
        if (!only.isEmpty() && !name.contains(only))
            continue;
        const QImage clean =
            QImage(TESSALY_SOURCE_DIR "/.fixtures/" + name).convertToFormat(QImage::Format_RGB888);
        // Converting a null image gives a null image, so this one test after the conversion
        // catches a photograph that failed to load.
        if (clean.isNull()) {
            std::fprintf(stderr, "cannot read .fixtures/%s (scripts/setup.sh --judging unpacks it)\n", qPrintable(name));
            return 1;
        }
        // The clean figures do not depend on the grain, so they are computed once per photo and
        // repeated on each of its rows.
        const RestoreEval::Clean c = RestoreEval::judgeClean(clean, model);
        for (const double grain : RestoreEval::Grains) {
            const RestoreEval::Damaged d = RestoreEval::judgeDamaged(clean, name, grain, model);
            gains.push_back(d.gain());
            // A star marks a row that misses a limit: clean below 45 dB, under 99.9% within 8, a
            // gain below the baseline's or less than 42 dB away from the damage. It does not
            // change the exit code.
            std::printf("| %s | %.2f | %.3f%% | %.0f | %.2f | %+.2f | %+.2f | %.2f |%s\n", qPrintable(name), c.psnr,
                        100.0 * c.within8, grain, d.inBefore, d.gain(), d.baselineGain(), d.far,
                        (c.psnr < 45 || c.within8 < 0.999 || d.gain() < d.baselineGain() || d.far < 42) ? " *" : "");
            // Shows each row as soon as it is judged, even when the output goes to a pipe or file.
            std::fflush(stdout);
        }
    }
    // The median needs sorted gains and pools all grain levels. An even count averages the middle
    // two: of four gains, those at indices 1 and 2.
    std::sort(gains.begin(), gains.end());
    if (!gains.empty())
        std::printf("median inside gain %+.2f dB\n", gains.size() % 2 ? gains[gains.size() / 2]
                                                                    : 0.5 * (gains[gains.size() / 2 - 1] + gains[gains.size() / 2]));
    return 0;
}
