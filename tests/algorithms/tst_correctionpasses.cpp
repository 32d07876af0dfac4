/*
 * Tests the whole-image correction passes from three sides: neutral settings must leave the pixels
 * alone, strong settings must give the same bytes on one and on eight OpenMP threads, and flat
 * pictures must come out as calculated. A pass is chosen by text: the _data slot stores a name,
 * and the test or namedPass turns it into settings and a call, so both places must spell it alike.
 * The passes write into the image they are given, so tests keep a copy when they need the input
 * again. Recolouring is compared with a slow reference built on QColor.
 */
#include "algorithms/correctionpasses.h"
#include "algorithms/imagestats.h"
#include "presets/preset.h"
#include "presets/records/colorbalancepreset.h"
#include "presets/records/curvepreset.h"
#include "testsupport.h"

#include <QImage>
#include <QtTest>

#include <functional>
#include <omp.h>

namespace {

// Gradients in every channel with a little noise, the same bytes on every call.
QImage colourfulImage(int width = 97, int height = 61)
{
    QImage image(width, height, QImage::Format_RGB888);
    quint32 seed = 12345;
    auto noise = [&seed] {
        // A linear congruential generator that relies on unsigned arithmetic wrapping at 32 bits.
        // Five bits from the upper half are used, giving noise from -16 to 15.
        seed = seed * 214013u + 2531011u;
        return int((seed >> 16) & 0x1f) - 16;
    };
    for (int y = 0; y < height; ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            // The divisions need a width and a height of at least 2. noise() is called in separate
            // statements, which fixes the order of its calls and with it the bytes of the picture.
            p[0] = uchar(qBound(0, x * 255 / (width - 1) + noise(), 255));
            p[1] = uchar(qBound(0, y * 255 / (height - 1) + noise(), 255));
            p[2] = uchar(qBound(0, (x + y) * 255 / (width + height - 2) + noise(), 255));
        }
    }
    return image;
}

QImage filled(QRgb colour, int width = 8, int height = 8)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// Every pixel through decomposeHsl and composeHsl once: what a zero HSL step leaves.
QImage hslRoundTrip(QImage image)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            // decomposeHsl yields saturation and lightness as bytes and composeHsl takes
            // fractions, hence the division by 255. The loss in those bytes is what the expected
            // picture has to contain.
            const ImageStats::HslBytes hsl = ImageStats::decomposeHsl(p[0], p[1], p[2]);
            const rgb8 c = ImageStats::composeHsl(float(hsl.hue), hsl.s / 255.0f, hsl.l / 255.0f);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    return image;
}

void fillExposureTables(Preset &p, float up, float down)
{
    // All 256 levels get the same factor, so the result does not depend on which entry a pixel
    // looks up.
    p.exposure.tableUp = QVector<float>(256, up);
    p.exposure.tableDown = QVector<float>(256, down);
}

using Pass = std::function<void(QImage &)>;

// A pass with values that change most pixels.
Pass namedPass(const QString &name)
{
    // Each lambda builds its settings anew, so two runs start from the same state. An unknown name
    // gives an empty function, which threads() catches before calling it.
    if (name == "contrast")
        return [](QImage &img) {
            uint8_t table[256];
            buildContrastTable(60, 110, table);
            applyContrastTable(img, table);
        };
    if (name == "exposure")
        return [](QImage &img) {
            Preset p;
            // The entries run from -20 to 19 and start again every 40 levels, so lowering, leaving
            // and raising the lightness all occur in one picture.
            for (int i = 0; i < 256; ++i)
                p.exposure.table[i] = (i % 40) - 20;
            applyExposurePass(img, p);
        };
    if (name == "hdr")
        return [](QImage &img) {
            Preset p;
            fillExposureTables(p, 0.6f, 0.4f);
            p.autoImprove.hdrValue = 70;
            // The second picture only has to match in size; no real blur is needed to compare
            // thread counts. The mirrored copy is made before the pass writes to img, so it does
            // not change underneath it.
            const QImage blurred = img.mirrored(true, false);
            applyHdrPass(img, blurred, p, img.width(), img.height());
        };
    if (name == "tone ranges")
        return [](QImage &img) {
            Preset p;
            const int values[4] = {-40, 60, 30, -50};
            for (int i = 0; i < 4; ++i) {
                p.partExp[i].value = values[i];
                p.partExp[i].level = 40;
                p.partExp[i].sat = 50;
                p.partExp[i].amp = 5;
            }
            applyToneRanges(img, img.mirrored(false, true), p);
        };
    if (name == "vibrance up" || name == "vibrance down")
        return [name](QImage &img) {
            Preset p;
            p.vibrance.value = name == "vibrance up" ? 80 : -60;
            applyVibrance(img, p);
        };
    if (name == "white balance")
        return [](QImage &img) {
            Preset p;
            // Temperature and tint are both set, so one call covers the two corrections of this
            // pass.
            p.temp.value = 40;
            p.temp.refColor = rgb8{255, 200, 150};
            p.tintPreset.value = 30;
            applyWhiteBalance(img, p);
        };
    if (name == "colour balance")
        return [](QImage &img) {
            ColorBalancePreset b;
            b.dark = rgb8{20, 10, 30};
            b.light = rgb8{230, 250, 200};
            // The two colours are set before updateRange is called, the order that the other tests
            // keep as well.
            b.updateRange();
            applyColorBalance(img, b);
        };
    if (name == "curves")
        return [](QImage &img) {
            CurvePreset c;
            c.rgb = {QPointF(0, 0), QPointF(0.3, 0.5), QPointF(1, 1)};
            // Red and blue keep their default curves, so the own curve of a channel is exercised
            // on green, on top of the shared rgb curve.
            c.g = {QPointF(0.1, 0), QPointF(0.9, 1)};
            applyCurveTables(img, c);
        };
    if (name == "recolour")
        return [](QImage &img) {
            // The mask is larger than the window by exactly the offsets passed below, 2 rows and 4
            // columns. A smaller one would make the call do nothing, as recolourMaskTooSmall
            // shows.
            QImage mask(img.width() + 4, img.height() + 2, QImage::Format_Grayscale8);
            for (int y = 0; y < mask.height(); ++y)
                for (int x = 0; x < mask.width(); ++x)
                    mask.scanLine(y)[x] = uchar((x * 7 + y * 3) & 0xff);
            recolorWindow(img, mask, QColor(30, 90, 200), img.rect(), 2, 4);
        };
    return {};
}

const QStringList &passNames()
{
    // The names have to match the branches of namedPass. The list is static, so the returned
    // reference stays valid.
    static const QStringList names{"contrast",      "exposure",      "hdr",           "tone ranges",
                                   "vibrance up",   "vibrance down", "white balance", "colour balance",
                                   "curves",        "recolour"};
    return names;
}

// The recolouring formula through QColor itself, pixel by pixel.
void recolourReference(QImage &img, const QImage &mask, const QColor &colour, const QRect &window, int rowOffset,
                       int columnOffset)
{
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = window.top(); y <= window.bottom(); ++y) {
        for (int x = window.left(); x <= window.right(); ++x) {
            uchar *p = img.scanLine(y) + 3 * x;
            const int l = QColor(p[0], p[1], p[2]).lightness();
            // Each pixel keeps its own lightness and takes hue and saturation from the colour.
            // saturation() is QColor's HSV value, which for a pale colour is far from the HSL one:
            // for (240, 230, 200) about 42 against about 146. The expected bytes depend on this
            // choice.
            const QColor to = QColor::fromHsl(colour.hslHue(), colour.saturation(), l, 255);
            // The mask is addressed from the window's corner plus the offsets, not by image
            // coordinates.
            const float a = mask.constScanLine(y - window.top() + rowOffset)[x - window.left() + columnOffset] / 255.0f;
            const int c[3] = {to.red(), to.green(), to.blue()};
            // Adding 0.5 before the cut to int rounds to the nearest level. The comparison is byte
            // for byte, so this arithmetic and that of the pass have to agree.
            for (int i = 0; i < 3; ++i)
                p[i] = uchar(int((1.0f - a) * float(p[i]) + a * float(c[i]) + 0.5f));
        }
    }
}

} // namespace

class TestCorrectionPasses : public QObject
{
    Q_OBJECT
private slots:
    void identity_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<bool>("hslOnly"); // the zero step still goes through HSL and back
        QTest::addColumn<bool>("grey");
        QTest::newRow("contrast 0") << "contrast 0" << false << false;
        QTest::newRow("zero exposure table") << "exposure 0" << true << false;
        // The two hdr rows each leave out one ingredient: the first fills the tables but does not
        // set a strength, the second sets strength 100 but does not fill the tables. Either alone
        // must be without effect.
        QTest::newRow("hdr 0") << "hdr 0" << true << false;
        QTest::newRow("hdr without tables") << "hdr no tables" << true << false;
        QTest::newRow("zero tone values") << "tone 0" << false << false;
        QTest::newRow("vibrance up on grey") << "vibrance 70" << false << true;
        QTest::newRow("vibrance down on grey") << "vibrance -70" << false << true;
        QTest::newRow("vibrance 0") << "vibrance 0" << false << false;
        QTest::newRow("temperature and tint 0") << "white balance 0" << false << false;
        QTest::newRow("colour balance full range") << "colour balance 0" << false << false;
        QTest::newRow("identity curves") << "curves 0" << false << false;
    }

    // Neutral values leave the pixels as they were (or as the HSL round trip leaves them).
    void identity()
    {
        QFETCH(QString, pass);
        QFETCH(bool, hslOnly);
        QFETCH(bool, grey);
        QImage image = colourfulImage();
        // With red copied into green and blue there is no colour difference left for vibrance to
        // stretch or shrink, so neither +70 nor -70 may change a pixel.
        if (grey) {
            for (int y = 0; y < image.height(); ++y) {
                uchar *p = image.scanLine(y);
                for (int x = 0; x < image.width(); ++x, p += 3)
                    p[1] = p[2] = p[0];
            }
        }
        // Channels of 0 are in the picture, as the tone ranges treat them apart.
        image.scanLine(0)[0] = 0;
        // The copy is taken after the edits above, since it is the picture the pass really
        // receives.
        const QImage before = image.copy();
        Preset p;
        const QImage blurred = image.mirrored(true, true);
        if (pass == "contrast 0") {
            uint8_t table[256];
            buildContrastTable(0, 201, table);
            applyContrastTable(image, table);
        } else if (pass == "exposure 0") {
            applyExposurePass(image, p);
        } else if (pass == "hdr 0" || pass == "hdr no tables") {
            if (pass == "hdr 0")
                fillExposureTables(p, 1.0f, 1.0f);
            else
                p.autoImprove.hdrValue = 100;
            applyHdrPass(image, blurred, p, image.width(), image.height());
        } else if (pass == "tone 0") {
            // Level, saturation and amplitude are set on purpose while value keeps its default: a
            // range without a value must not act, whatever its other settings are.
            for (PartExpPreset &r : p.partExp) {
                r.level = 70;
                r.sat = 30;
                r.amp = 8;
            }
            applyToneRanges(image, blurred, p);
        } else if (pass.startsWith("vibrance")) {
            p.vibrance.value = pass.section(' ', 1).toInt();
            applyVibrance(image, p);
        } else if (pass == "white balance 0") {
            // A strongly coloured reference must not matter as long as the temperature value
            // itself is untouched.
            p.temp.refColor = rgb8{255, 120, 40};
            applyWhiteBalance(image, p);
        } else if (pass == "colour balance 0") {
            ColorBalancePreset b;
            b.updateRange();
            applyColorBalance(image, b);
        } else if (pass == "curves 0") {
            applyCurveTables(image, CurvePreset());
        }
        QCOMPARE(image, hslOnly ? hslRoundTrip(before) : before);
    }

    void threads_data()
    {
        QTest::addColumn<QString>("pass");
        for (const QString &name : passNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Each pass changes the picture and gives the same bytes on one thread and on eight.
    void threads()
    {
        QFETCH(QString, pass);
        const Pass run = namedPass(pass);
        QVERIFY(run);
        // 203 rows do not divide evenly among eight threads, so the shares of work differ in size.
        const QImage source = colourfulImage(301, 203);
        const int previous = omp_get_max_threads();
        QImage one = source.copy();
        omp_set_num_threads(1);
        run(one);
        QImage eight = source.copy();
        omp_set_num_threads(8);
        run(eight);
        // The thread count is restored before the checks, because a failing QVERIFY returns at
        // once and would leave eight threads set for the tests that follow.
        omp_set_num_threads(previous);
        // Without this a pass that did nothing would count as giving equal results.
        QVERIFY(one != source);
        QCOMPARE(eight, one);
    }

    void pixels_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QColor>("in");
        QTest::addColumn<QColor>("out");
        // (200 100 50) at 0.5: h = 0.2 (2 - 150/255), k = 1.1163, u = (209, 97, 41), A = 115.
        QTest::newRow("vibrance worked example") << "vibrance 50" << QColor(200, 100, 50) << QColor(210, 97, 41);
        // u = (0, 0, 2): A = 0, nothing to scale by.
        QTest::newRow("vibrance with no mean") << "vibrance 100" << QColor(0, 0, 1) << QColor(0, 0, 1);
        // The mean is (200 + 100 + 60) / 3 = 120, and -50 moves each channel half of the way
        // toward it: 160, 110, 90.
        QTest::newRow("vibrance toward grey") << "vibrance -50" << QColor(200, 100, 60) << QColor(160, 110, 90);
        // Half the tint comes off green, 100 - 20 / 2 = 90. In the next row the mean of 10 scales
        // this by 10 / 20, so green loses 5 instead of 10.
        QTest::newRow("tint removes green") << "tint 20" << QColor(100, 100, 100) << QColor(100, 90, 100);
        QTest::newRow("tint spares the shadows") << "tint 20" << QColor(10, 10, 10) << QColor(10, 5, 10);
        QTest::newRow("black stays under temperature") << "temperature 60" << QColor(0, 0, 0) << QColor(0, 0, 0);
        // Dark surroundings, full strength, up table 1: M = 50 / 100 * 255 = 127.
        QTest::newRow("hdr brightens in the dark") << "hdr 100" << QColor(50, 50, 50) << QColor(177, 177, 177);
        QTest::newRow("exposure moves the lightness") << "exposure +20" << QColor(90, 90, 90) << QColor(110, 110, 110);
        // Each channel is stretched from dark..light to 0..255. Red 5 lies below 10 and becomes 0,
        // green is (100 - 20) * 255 / 225 = 90.7, cut to 90, and blue 250 is the light end.
        QTest::newRow("below the dark colour") << "colour balance" << QColor(5, 100, 250) << QColor(0, 90, 255);
        // Light and dark are both 20 in green here, which leaves no range to divide by, so green
        // stays at 100 while red and blue are stretched as before.
        QTest::newRow("light not above dark") << "colour balance inverted" << QColor(5, 100, 250)
                                              << QColor(0, 100, 255);
    }

    void pixels()
    {
        QFETCH(QString, pass);
        QFETCH(QColor, in);
        QFETCH(QColor, out);
        QImage image = filled(in.rgb());
        Preset p;
        // The first word selects the pass and the rest is its number. For the colour balance rows
        // the rest is text and is not converted; the ending of the name is tested instead.
        const QString kind = pass.section(' ', 0, 0);
        const QString arg = pass.section(' ', 1);
        if (kind == "vibrance") {
            p.vibrance.value = arg.toInt();
            applyVibrance(image, p);
        } else if (kind == "tint" || kind == "temperature") {
            (kind == "tint" ? p.tintPreset.value : p.temp.value) = arg.toInt();
            p.temp.refColor = rgb8{255, 180, 120};
            applyWhiteBalance(image, p);
        } else if (kind == "hdr") {
            fillExposureTables(p, 1.0f, 1.0f);
            p.autoImprove.hdrValue = arg.toInt();
            applyHdrPass(image, filled(qRgb(0, 0, 0)), p, image.width(), image.height());
        } else if (kind == "exposure") {
            // The same shift is stored for all levels, so 90 becomes 110 without regard to which
            // entry is read.
            std::fill(std::begin(p.exposure.table), std::end(p.exposure.table), arg.toInt());
            applyExposurePass(image, p);
        } else if (kind == "colour") {
            ColorBalancePreset b;
            b.dark = rgb8{10, 20, 30};
            b.light = pass.endsWith("inverted") ? rgb8{240, 20, 250} : rgb8{240, 245, 250};
            b.updateRange();
            applyColorBalance(image, b);
        }
        QCOMPARE(image.pixelColor(3, 3), out);
    }

    // Channel curve first, then the master curve.
    void curveOrder()
    {
        QByteArray half(256, 0), invert(256, 0);
        // The levels are stored as char, so those above 127 are negative where char is signed and
        // must be read back as unsigned bytes.
        for (int i = 0; i < 256; ++i) {
            half[i] = char(i / 2);
            invert[i] = char(255 - i);
        }
        // On red the order shows: inverting first and halving second gives 215 / 2 = 107, while
        // the other way round would give 255 - 20 = 235.
        QImage image = filled(qRgb(40, 40, 40));
        applyCurveTables(image, half, invert, curveTable({}), curveTable({QPointF(0, 1)}));
        // r: (255 - 40) / 2; g: identity then half; b: a single point is the identity as well.
        QCOMPARE(image.pixelColor(0, 0), QColor(107, 20, 20));
    }

    void temperatureFunctor()
    {
        TemperaturePreset t;
        t.value = 50;
        t.refColor = rgb8{255, 170, 90};
        WhiteBalance balance;
        // The expected pixel is computed without t.value, so 50 has to give just the correction
        // for the reference colour. Only the 0 at the end switches it off.
        QVERIFY(balance.setReference(t.refColor));
        uint8_t expected[3] = {90, 120, 160};
        balance.apply(expected);
        // One functor serves all the calls below, so it has to notice when the preset changes
        // between them.
        TemperatureFunctor functor;
        uint8_t pixel[3] = {90, 120, 160};
        functor.apply(t, pixel);
        QCOMPARE(QColor(pixel[0], pixel[1], pixel[2]), QColor(expected[0], expected[1], expected[2]));
        // Makes sure the correction really moved the pixel, as the comparison above would also
        // hold if neither side did anything.
        QVERIFY(pixel[2] != 160);
        // A new reference colour takes a new matrix.
        t.refColor = rgb8{90, 170, 255};
        uint8_t other[3] = {90, 120, 160};
        functor.apply(t, other);
        QVERIFY(other[2] != pixel[2]);
        t.value = 0;
        uint8_t untouched[3] = {90, 120, 160};
        functor.apply(t, untouched);
        QCOMPARE(QColor(untouched[0], untouched[1], untouched[2]), QColor(90, 120, 160));
    }

    void recolour_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<int>("rowOffset");
        QTest::addColumn<int>("columnOffset");
        QTest::newRow("inside") << QColor(200, 40, 40) << QRect(5, 4, 30, 20) << 0 << 0;
        // Window and offsets together use up the mask exactly: 27 + 3 = 30 columns and 18 + 2 = 20
        // rows, the largest case that still fits.
        QTest::newRow("cut left and top") << QColor(30, 90, 200) << QRect(0, 0, 27, 18) << 2 << 3;
        // QColor reports hue -1 for a grey, and fromHsl accepts it. With no saturation the
        // recoloured pixel is a grey of its own lightness.
        QTest::newRow("grey colour") << QColor(128, 128, 128) << QRect(10, 10, 20, 20) << 0 << 0;
        QTest::newRow("pale colour") << QColor(240, 230, 200) << QRect(60, 30, 30, 20) << 0 << 0;
    }

    // The pass gives QColor's own recolouring, byte for byte.
    void recolour()
    {
        QFETCH(QColor, colour);
        QFETCH(QRect, window);
        QFETCH(int, rowOffset);
        QFETCH(int, columnOffset);
        QImage mask(30, 20, QImage::Format_Grayscale8);
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                mask.scanLine(y)[x] = uchar((x * 37 + y * 11) % 256);
        QImage image = colourfulImage();
        QImage expected = image.copy();
        recolourReference(expected, mask, colour, window, rowOffset, columnOffset);
        recolorWindow(image, mask, colour, window, rowOffset, columnOffset);
        QCOMPARE(image, expected);
    }

    // A window cut by the left edge reads the mask from the column where the image starts.
    void recolourLeftEdge()
    {
        QImage mask(6, 1, QImage::Format_Grayscale8);
        // Only mask column 3 is opaque. With a column offset of 3 it falls on image column 0, and
        // column 1 reads the 0 beside it and must stay as it was.
        const uchar bytes[6] = {0, 0, 0, 255, 0, 0};
        std::copy(bytes, bytes + 6, mask.scanLine(0));
        QImage image = filled(qRgb(100, 100, 100), 3, 1);
        recolorWindow(image, mask, QColor(0, 0, 255), QRect(0, 0, 3, 1), 0, 3);
        // A grey pixel takes the hue at its own lightness: hsl(240, 255, 100).
        QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 200));
        QCOMPARE(image.pixelColor(1, 0), QColor(100, 100, 100));
    }

    // Mask 128: 127/255 of the input plus 128/255 of the recoloured pixel, rounded.
    void recolourHalfMask()
    {
        QImage mask(1, 1, QImage::Format_Grayscale8);
        mask.scanLine(0)[0] = 128;
        QImage image = filled(qRgb(200, 100, 50), 1, 1);
        recolorWindow(image, mask, QColor(0, 0, 255), image.rect(), 0, 0);
        // The lightness is (200 + 50) / 2 = 125, so the full recolouring would be (0, 0, 250).
        // Blended at 128/255 and rounded, the pixel becomes (100, 50, 150).
        const QColor to = QColor::fromHsl(240, 255, QColor(200, 100, 50).lightness());
        const float a = 128 / 255.0f, b = 1.0f - a;
        QCOMPARE(image.pixelColor(0, 0), QColor(int(b * 200 + a * to.red() + 0.5f), int(b * 100 + a * to.green() + 0.5f),
                                                int(b * 50 + a * to.blue() + 0.5f)));
    }

    // A mask smaller than the window, or offsets beyond it, change nothing.
    void recolourMaskTooSmall()
    {
        QImage mask(4, 4, QImage::Format_Grayscale8);
        // The mask is fully opaque, so even a partly painted window would show against the copy.
        mask.fill(255);
        QImage image = colourfulImage(10, 10);
        const QImage before = image.copy();
        // The first window is one column wider than the mask. The second fits by itself, but a row
        // offset of 1 asks for 5 rows out of 4. In both cases the call is dropped as a whole and
        // not clipped.
        recolorWindow(image, mask, QColor(Qt::red), QRect(0, 0, 5, 4), 0, 0);
        recolorWindow(image, mask, QColor(Qt::red), QRect(0, 0, 4, 4), 1, 0);
        QCOMPARE(image, before);
    }
};

QTEST_MAIN(TestCorrectionPasses)
#include "tst_correctionpasses.moc"
