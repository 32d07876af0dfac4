// The restoration shipped beside the editor: real photographs with scratches, dust and a
// fold drawn in come back closer to the undamaged photograph; the module the editor loads
// refuses bad input by its return value.
// test-sources: ../support/photodamage.cpp ../support/restoreeval.cpp
#include "algorithms/colorize/moduleexports.h"
#include "photodamage.h"
#include "restore/photorestore.h"
#include "restoreeval.h"
#include "testsupport.h"

#include <QFile>
#include <QLibrary>
#include <QtTest>

#include <cmath>

namespace {

QString shippedModel() { return TestSupport::dataDir() + QStringLiteral("/models/restoreModel.dat"); }

// Reads the model file anew on each call, so a change one test makes to its model can't reach
// another. A load failure ends the whole program through qFatal, because QVERIFY returns without a
// value and so can't be used in a function that returns a Model.
PhotoRestore::Model model()
{
    PhotoRestore::Model m;
    std::string error;
    if (!PhotoRestore::loadModel(QFile::encodeName(shippedModel()).toStdString(), m, error))
        qFatal("shipped model: %s", error.c_str());
    return m;
}

// Gives three bytes a pixel without alpha, which the loops below rely on when they step by 3 * x.
// A fixture that can't be read comes back as a null image.
QImage photo(const char *name)
{
    return QImage(TestSupport::fixture(QStringLiteral("skimage/") + QLatin1String(name)))
        .convertToFormat(QImage::Format_RGB888);
}

} // namespace

// The tests call the restoration directly, except moduleRefusesBadInput, which goes through the
// functions the built module exports. Damage is drawn with fixed arguments, so a row measures the
// same picture on each run, and the quality limits stand together at the end of the class.
class TestPhotoRestore : public QObject
{
    Q_OBJECT
private slots:
    // Damage drawn on real photographs (with film grain over everything): the restored
    // photo is closer to the undamaged one inside the damage, and about as close outside.
    void damagedPhotos_data() { damageRows(); }
    void damagedPhotos()
    {
        QFETCH(QString, name);
        QFETCH(int, kinds);
        const QImage clean = photo(qPrintable(name));
        QVERIFY(!clean.isNull());
        const PhotoDamage::Damaged damaged = damage(clean, kinds);
        // The mask is not passed on: the restoration has to find the damage by itself, and the
        // mask serves for the measurement alone.
        const QImage result = RestoreEval::restored(damaged.photo, model());
        QVERIFY(!result.isNull());
        QCOMPARE(result.size(), clean.size());
        // The last argument picks the pixels that count: true for those under the mask, false for
        // the rest. They are measured apart so that a gain in the damage can't make up for a loss
        // elsewhere.
        const double inBefore = PhotoDamage::psnr(damaged.photo, clean, damaged.mask, true);
        const double inAfter = PhotoDamage::psnr(result, clean, damaged.mask, true);
        const double outBefore = PhotoDamage::psnr(damaged.photo, clean, damaged.mask, false);
        const double outAfter = PhotoDamage::psnr(result, clean, damaged.mask, false);
        qInfo("%s: inside %.2f -> %.2f dB (%+.2f), outside %.2f -> %.2f dB (%+.2f)", QTest::currentDataTag(), inBefore,
              inAfter, inAfter - inBefore, outBefore, outAfter, outAfter - outBefore);
        QVERIFY2(inAfter - inBefore >= MinGainInside, "the damage is not repaired enough");
        // The subtraction is turned round here, so a positive value is a loss: 35.0 dB before and
        // 34.7 after gives 0.3 and passes. A gain outside gives a negative value and passes too.
        QVERIFY2(outBefore - outAfter <= MaxLossOutside, "the undamaged part of the photo suffers");
    }

    // The fill alone, given where the damage was drawn: every kind of damage on every photo is
    // filled well from its surroundings, and nothing outside the mask changes.
    void fillGivenTheDamage_data() { damageRows(); }
    // Unlike damagedPhotos, this hands over the mask, so a failure here points at the filling and
    // not at the detection of damage.
    void fillGivenTheDamage()
    {
        QFETCH(QString, name);
        QFETCH(int, kinds);
        const QImage clean = photo(qPrintable(name));
        const PhotoDamage::Damaged damaged = damage(clean, kinds);
        const QImage source = damaged.photo.convertToFormat(QImage::Format_RGBA8888);
        QImage mask = damaged.mask.convertToFormat(QImage::Format_Grayscale8);
        if (mask.bytesPerLine() != mask.width())
            mask = mask.copy(); // rows of width bytes
        // fill is given a width but no row length, so the mask has to be packed. QImage pads its
        // rows to a multiple of four bytes: a row 451 pixels wide takes up 452 bytes, and just the
        // first 451 are appended.
        QByteArray bytes;
        for (int y = 0; y < mask.height(); ++y)
            bytes.append(reinterpret_cast<const char *>(mask.constScanLine(y)), mask.width());
        // The pixels start out uninitialised, so fill has to write the ones outside the mask as
        // well for the last check to hold.
        QImage out(source.size(), QImage::Format_RGBA8888);
        std::string error;
        QVERIFY(PhotoRestore::fill(source.constBits(), reinterpret_cast<const uchar *>(bytes.constData()), out.bits(),
                                   source.width(), source.height(), model(), 512, error));
        const double before = PhotoDamage::psnr(damaged.photo, clean, damaged.mask, true);
        const double after = PhotoDamage::psnr(out, clean, damaged.mask, true);
        qInfo("%s: inside %.2f -> %.2f dB (%+.2f)", QTest::currentDataTag(), before, after, after - before);
        QVERIFY2(after - before >= MinFillGain, "the damage is not filled well enough");
        // An infinite PSNR means a squared error of zero. One changed byte outside the mask would
        // make it finite, so this is an exact comparison with the damaged photo, not with the
        // clean one.
        QCOMPARE(PhotoDamage::psnr(out, damaged.photo, damaged.mask, false), qInf());
    }

    // A clean photograph comes back close to itself, and a grey one stays grey.
    void cleanPhotos_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"astronaut.png", "camera.png", "coffee.png", "chelsea.png"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void cleanPhotos()
    {
        QFETCH(QString, name);
        const QImage clean = photo(qPrintable(name));
        const QImage result = RestoreEval::restored(clean, model());
        // A mask of zeros marks nothing as damage, so measuring "outside" it takes in the whole
        // picture.
        QImage none(clean.size(), QImage::Format_Grayscale8);
        none.fill(0);
        const double close = PhotoDamage::psnr(result, clean, none, false);
        qInfo("%s: %.2f dB", qPrintable(name), close);
        QVERIFY2(close >= MinCleanPsnr, qPrintable(QString::number(close)));
        // Coloured photos skip this part. For a grey one the three channels must be exactly equal
        // in each pixel, since even a difference of one level would be a tint.
        if (clean.allGray()) {
            const QImage rgb = result.convertToFormat(QImage::Format_RGB888);
            for (int y = 0; y < rgb.height(); ++y) {
                const uchar *p = rgb.constScanLine(y);
                for (int x = 0; x < rgb.width(); ++x)
                    QVERIFY(p[3 * x] == p[3 * x + 1] && p[3 * x + 1] == p[3 * x + 2]);
            }
        }
    }

    // Tiles on many threads give exactly what one thread gives; alpha and size are kept.
    void threadsAgreeAndAlphaStays()
    {
        const QImage clean = photo("coffee.png");
        const QImage damaged =
            PhotoDamage::damage(clean, PhotoDamage::Scratches | PhotoDamage::Dust, 3.0, 1.0, 5).photo;
        QImage withAlpha = damaged.convertToFormat(QImage::Format_RGBA8888);
        // The alpha differs from pixel to pixel and runs through all 256 values, so a constant,
        // shifted or rescaled alpha would be noticed. At x = 200, y = 100 it is 300 & 0xff = 44.
        for (int y = 0; y < withAlpha.height(); ++y)
            for (int x = 0; x < withAlpha.width(); ++x)
                withAlpha.scanLine(y)[4 * x + 3] = uchar((x + y) & 0xff);
        const QImage one = RestoreEval::restored(withAlpha, model(), 1),
                     many = RestoreEval::restored(withAlpha, model(), 8);
        QCOMPARE(one.size(), clean.size());
        // Compared without tolerance: a seam or a result that depends on which tile finishes first
        // would show up as a difference.
        QCOMPARE(one, many);
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                QCOMPARE(int(one.constScanLine(y)[4 * x + 3]), (x + y) & 0xff);
    }

    // A faded photograph with a warm cast gets some of its range and neutrality back.
    void fadedPhotoLifted()
    {
        const QImage clean = photo("astronaut.png");
        QImage faded = clean.copy();
        for (int y = 0; y < faded.height(); ++y) {
            uchar *p = faded.scanLine(y);
            for (int x = 0; x < faded.width(); ++x) {
                // Each channel is squeezed into a narrower range and raised: red to 60..230, green
                // to 50..215, blue to 35..185. White becomes (230, 215, 185), which is the warm
                // cast. A red of 128 becomes 60 + 21760 / 255 = 145. The products are computed as
                // int, so they don't overflow a byte.
                p[3 * x] = uchar(60 + p[3 * x] * 170 / 255);
                p[3 * x + 1] = uchar(50 + p[3 * x + 1] * 165 / 255);
                p[3 * x + 2] = uchar(35 + p[3 * x + 2] * 150 / 255);
            }
        }
        const QImage result = RestoreEval::restored(faded, model()).convertToFormat(QImage::Format_RGB888);
        QImage none(clean.size(), QImage::Format_Grayscale8);
        none.fill(0);
        const double before = PhotoDamage::psnr(faded, clean, none, false);
        const double after = PhotoDamage::psnr(result, clean, none, false);
        qInfo("faded: %.2f -> %.2f dB", before, after);
        // Three decibels more mean that the mean squared error has dropped to about half.
        QVERIFY(after >= before + 3.0);
    }

    // Progress rises to 100 on the calling thread; a cancel stops the run with false.
    void progressAndCancel()
    {
        const QImage source = photo("coffee.png").convertToFormat(QImage::Format_RGBA8888);
        QImage out(source.size(), QImage::Format_RGBA8888);
        QList<int> seen;
        PhotoRestore::Run run;
        // The list is filled without a lock, which is sound as long as the reports come on the
        // calling thread.
        run.progress = [&](int percent) { seen << percent; };
        std::string error;
        QVERIFY(PhotoRestore::restore(source.constBits(), out.bits(), source.width(), source.height(), model(), run,
                                      error));
        // Must come before last(), which may not be called on an empty list.
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), 100);
        // Equal neighbours are allowed: 0, 50, 50, 100 counts as sorted, while a step back does
        // not.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));

        std::atomic<bool> cancel{false};
        run.cancel = &cancel;
        // The first report sets the flag, so the cancel falls inside the run whatever the speed of
        // the machine. No second thread or waiting time is needed.
        run.progress = [&](int) { cancel = true; };
        QVERIFY(!PhotoRestore::restore(source.constBits(), out.bits(), source.width(), source.height(), model(), run,
                                       error));
        QCOMPARE(QString::fromStdString(error), QStringLiteral("cancelled"));
    }

    // The shipped model parses; a damaged one is refused with the model left as it was.
    void modelFiles_data()
    {
        // The first character of a change says what is done to the shipped file: V replaces the
        // first line, - empties the line of a key, + appends a line and = replaces the line of a
        // key. The rest is the text or key to use. An empty change leaves the file as it is.
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<bool>("valid");
        QTest::newRow("shipped") << QByteArray() << true;
        QTest::newRow("other version") << QByteArray("V tessaly-restore 2") << false;
        QTest::newRow("not a model") << QByteArray("V invert") << false;
        QTest::newRow("missing key") << QByteArray("-inpaint_radius") << false;
        QTest::newRow("twice") << QByteArray("+inpaint_radius 3") << false;
        QTest::newRow("out of range") << QByteArray("=inpaint_radius 900") << false;
        QTest::newRow("not a number") << QByteArray("=inpaint_radius three") << false;
        QTest::newRow("not whole") << QByteArray("=inpaint_radius 2.5") << false;
        // Accepted because the value is whole despite its spelling. It equals the shipped radius
        // of 5, so modelFiles can expect 5 for both valid rows.
        QTest::newRow("signed, with a point") << QByteArray("=inpaint_radius +5.0") << true;
        QTest::newRow("decimal comma") << QByteArray("=inpaint_radius 5,0") << false;
        QTest::newRow("unknown key") << QByteArray("+sharpen 3") << false;
        // The length is given because the constructor would otherwise stop at the nul and leave
        // just the plus sign.
        QTest::newRow("nul byte") << QByteArray("+\0", 2) << false;
    }
    void modelFiles()
    {
        QFETCH(QByteArray, change);
        QFETCH(bool, valid);
        QFile shipped(shippedModel());
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = shipped.readAll().split('\n');
        const char op = change.isEmpty() ? ' ' : change.at(0);
        const QByteArray arg = change.mid(1);
        // The text up to the first space: "=inpaint_radius 900" gives the key inpaint_radius.
        const QByteArray key = arg.split(' ').first();
        if (op == 'V')
            lines[0] = arg;
        if (op == '+')
            lines << arg;
        // The space after the key keeps a longer key that begins with the same letters from
        // matching.
        for (QByteArray &line : lines)
            if (line.startsWith(key + ' ') && (op == '-' || op == '='))
                line = op == '-' ? QByteArray() : arg;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("restoreModel.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(lines.join('\n'));
        file.close();
        PhotoRestore::Model m;
        // A value other than the shipped 5, so that the check below can tell a model left alone
        // (17) from one that was filled in, even partly, before the refusal.
        m.inpaintRadius = 17;
        std::string error;
        QCOMPARE(PhotoRestore::loadModel(QFile::encodeName(path).toStdString(), m, error), valid);
        QCOMPARE(m.inpaintRadius, valid ? 5 : 17);
        QCOMPARE(error.empty(), valid);
    }

    // The module the editor loads from its folder: bad input and a damaged model give 0 and
    // a message, and the destination is not touched.
    void moduleRefusesBadInput_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("good") << "good";
        QTest::newRow("null image") << "null";
        QTest::newRow("zero size") << "zero";
        QTest::newRow("damaged model") << "model";
        QTest::newRow("missing model") << "nomodel";
        QTest::newRow("other mode") << "mode";
    }
    void moduleRefusesBadInput()
    {
        QFETCH(QString, what);
        QLibrary module(QStringLiteral(TESSALY_BIN_DIR "/") + QLatin1String(ModuleNames::RestoreLibrary));
        QVERIFY2(module.load(), qPrintable(module.errorString()));
        // resolve gives an untyped address, so nothing checks these casts: the types in
        // moduleexports.h have to agree with what the module exports. A missing export gives null,
        // which the check below catches.
        const auto init = reinterpret_cast<RestoreInitModuleFn>(module.resolve("initModule"));
        const auto execute = reinterpret_cast<ExecuteImageFn>(module.resolve("executeImage"));
        const auto lastError = reinterpret_cast<GetLastErrorFn>(module.resolve("getLastError"));
        QVERIFY(init && execute && lastError);

        QTemporaryDir dir;
        QString modelPath = shippedModel();
        if (what == QLatin1String("model")) {
            modelPath = dir.filePath(QStringLiteral("restoreModel.dat"));
            QFile file(modelPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The first line is right but keys such as inpaint_radius are missing, so the file is
            // refused for its content and not for its header.
            file.write("tessaly-restore 1\nscratch_width 5\n");
        } else if (what == QLatin1String("nomodel")) {
            modelPath = dir.filePath(QStringLiteral("none.dat"));
        }
        // The result is not checked here, because the rows with a bad model expect the failure to
        // show in execute and lastError. The pointer from utf16() stays valid while modelPath is
        // unchanged.
        init(reinterpret_cast<const char16_t *>(modelPath.utf16()), 512, 1024);
        const QImage source = photo("chelsea.png").convertToFormat(QImage::Format_RGBA8888);
        QImage out(source.size(), QImage::Format_RGBA8888);
        out.fill(Qt::magenta);
        const QImage untouched = out.copy();
        // Static because a lambda that is to become a plain function pointer can't capture. It
        // outlives the row, hence the clear.
        static QList<int> progress;
        progress.clear();
        const ModuleProgressFn report = [](int percent) { progress << percent; };
        const bool null = what == QLatin1String("null"), zero = what == QLatin1String("zero");
        // Each bad row spoils one argument and keeps the others valid, so the refusal can be put
        // down to that argument. Mode 1 is the one the good row uses.
        const int result = execute(null ? nullptr : source.constBits(), zero ? 0 : source.width(), source.height(),
                                   what == QLatin1String("mode") ? 2 : 1, out.bits(), report);
        QByteArray message(4096, '\0');
        lastError(message.data(), 1024);
        // The buffer was filled with zeros, so the text ends at the first nul.
        message = message.left(int(qstrlen(message.constData())));
        if (what == QLatin1String("good")) {
            QCOMPARE(result, 1);
            QVERIFY(message.isEmpty());
            QVERIFY(out != untouched);
            QCOMPARE(progress.last(), 100);
        } else {
            QCOMPARE(result, 0);
            QVERIFY2(!message.isEmpty(), "no reason given");
            qInfo("%s", message.constData());
            QCOMPARE(out, untouched);
        }
    }

private:
    // Every photo with every kind of damage (and all kinds at once).
    static void damageRows()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kinds");
        // The kinds are bit flags, so the last row combines them with |. Four photos with four
        // entries each give 16 rows, named like "coffee.png fold".
        const struct
        {
            const char *label;
            int kinds;
        } damages[] = {{"scratches", PhotoDamage::Scratches},
                       {"dust", PhotoDamage::Dust},
                       {"fold", PhotoDamage::Fold},
                       {"all", PhotoDamage::Scratches | PhotoDamage::Dust | PhotoDamage::Fold}};
        for (const char *name : {"astronaut.png", "camera.png", "coffee.png", "chelsea.png"})
            for (const auto &d : damages)
                QTest::addRow("%s %s", name, d.label) << QString::fromLatin1(name) << d.kinds;
    }
    static PhotoDamage::Damaged damage(const QImage &clean, int kinds)
    {
        // The last argument depends on the kinds alone, so damagedPhotos and fillGivenTheDamage
        // are given the same damage for a row of the same name.
        return PhotoDamage::damage(clean, kinds, 3.0, 1.0, quint32(kinds * 31 + 7));
    }

    // The limits are in decibels, where 6 dB less error means about a quarter of the mean squared
    // error and 0.5 dB more about 1.12 times as much. Filling with a known mask has to gain more
    // than the full run, which must find the damage first.
    static constexpr double MinGainInside = 6.0;
    static constexpr double MinFillGain = 8.0;
    static constexpr double MaxLossOutside = 0.5;
    static constexpr double MinCleanPsnr = 40.0;
};

QTEST_MAIN(TestPhotoRestore)
#include "tst_photorestore.moc"
