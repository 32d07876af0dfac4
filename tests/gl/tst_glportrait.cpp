// test-labels: gl
// The GL view's portrait steps on a face whose part masks are rectangles,
// against the CPU render, and the edge cases of the steps.
#include "colorpassfixture.h"
#include "../render/renderfixture.h"
#include "../render/syntheticface.h"

#include <QPainter>

using namespace ColorPassFixture;
using namespace SyntheticFace;

namespace {

// Steps the CPU works in whole degrees and bytes of hue, saturation and lightness, or paints
// with the painter, are held to the tolerance of such steps.
constexpr Tolerance IntegerHsl = Tolerance::Hsl;

// One case of the parity test: a pointer to the GlamourPreset field to raise, the value it gets,
// and the numbers of the part masks inside which the picture may change. Rows that name no
// tolerance are held to Same.
struct Row {
    const char *name;
    int GlamourPreset::*field;
    int value;
    QVector<int> masks;
    Tolerance tolerance = Tolerance::Same;
};

// The table is built once, on the first call, and then shared. The data function passes only a
// row's index, so the member pointer and the mask list need no registration as a Qt meta type.
const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
        {"skin glare -", &GlamourPreset::skinGlare, -100, {10}, IntegerHsl},
        {"skin glare +", &GlamourPreset::skinGlare, 100, {10}, IntegerHsl},
        {"skin redness", &GlamourPreset::skinRedness, 100, {9}, IntegerHsl},
        {"skin tone", &GlamourPreset::skinTone, 100, {0}},
        {"skin smoothing", &GlamourPreset::skinSmooth, 100, {0}},
        {"eye contrast", &GlamourPreset::eyesContrast, 100, {4, 5}},
        {"eye sharpness", &GlamourPreset::eyesSharpness, 100, {4, 5}},
        {"brow sharpness", &GlamourPreset::browsSharpness, 100, {2, 3}},
        {"brow contrast", &GlamourPreset::browsContrast, 100, {2, 3}},
        {"lip sharpness", &GlamourPreset::lipsSharpness, 100, {8}},
        {"lip contrast", &GlamourPreset::lipsContrast, 100, {8}},
        {"lip hue", &GlamourPreset::lipsHue, 60, {8}},
        {"lip saturation", &GlamourPreset::lipsSaturation, 80, {8}, IntegerHsl},
        {"lip lightness", &GlamourPreset::lipsLightness, 60, {8}, IntegerHsl},
        {"lip glare", &GlamourPreset::lipsGlare, 100, {8}},
        {"teeth", &GlamourPreset::teethWhiteness, 40, {14}, IntegerHsl},
        {"under-eye shadow", &GlamourPreset::eyesShadow, 100, {6, 7}, IntegerHsl},
    };
    return table;
}

QImage cpuRender(const Preset &state, const QImage &picture)
{
    return RenderFixture::render(state, picture).output;
}

// Works on a copy, so the shared base stays as it is, and replaces the whole list of faces, so
// exactly one face is in the state.
Preset withFace(const Preset &base, const GlamourPreset &face)
{
    Preset state = base;
    state.glamourPresets = {face};
    return state;
}

} // namespace

class TestGlPortrait : public QObject
{
    Q_OBJECT
private:
    GlRig rig;
    Preset base;
    QImage picture;

private slots:
    void initTestCase()
    {
        // A skip raised in initTestCase skips the whole class, so the tests below can rely on an
        // open rig.
        base = tunedPreset();
        picture = RenderFixture::photo();
        if (!rig.open(picture))
            QSKIP("no OpenGL view here");
    }

    void parity_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < rows().size(); ++i)
            QTest::newRow(rows()[i].name) << int(i);
    }

    // Three renders are played against each other: the step on the GPU, the same state without a
    // face, and the step on the CPU. The plain render proves where the step acts, the CPU render
    // how strongly.
    void parity()
    {
        QFETCH(int, row);
        const Row &r = rows()[size_t(row)];
        GlamourPreset face = syntheticFace();
        // The member pointer lets one test body set whichever field the row names; the other
        // fields keep the values syntheticFace gave them.
        face.*r.field = r.value;
        const Preset state = withFace(base, face);
        const QImage gl = rig.render(state);
        // The same rectangles are kept twice: as a list for the comparison inside, and as a region
        // that can be subtracted from the picture.
        QVector<QRect> inside;
        QRegion allowed;
        for (int m : r.masks) {
            inside.append(partRect(m));
            allowed += partRect(m);
        }
        const QImage plain = rig.render(base);
        QVector<QRect> outside;
        // The subtraction yields rectangles that don't overlap. One mask lying well inside the
        // picture, for instance, leaves four: above, left, right and below.
        for (const QRect &rect : QRegion(picture.rect()).subtracted(allowed))
            outside.append(rect);
        QCOMPARE(compareIn(gl, plain, outside).worst(), 0);
        // Without this check a step that did nothing in either renderer would pass the comparison
        // with the CPU.
        QVERIFY(compareIn(gl, plain, inside).worst() > 0);
        const Difference d = compareIn(gl, cpuRender(state, picture), inside);
        qInfo().noquote() << "parity" << r.name << ":" << d.text();
        QVERIFY2(d.within(r.tolerance), qPrintable(d.text()));
    }

    // A face is present but no field has been raised, so the result has to equal the render
    // without a face in every pixel.
    void neutralFaceRunsNoStep()
    {
        QCOMPARE(compareWhole(rig.render(withFace(base, syntheticFace())), rig.render(base)).worst(), 0);
    }

    void whitePixelSurvivesRedness()
    {
        QImage image = picture.copy();
        // The temporary painter ends with this statement, so the image is no longer being painted
        // on when the view receives it.
        QPainter(&image).fillRect(partRect(9), Qt::white);
        rig.view->setImage(image);
        GlamourPreset face = syntheticFace();
        face.skinRedness = 100;
        const QImage shown = rig.render(withFace(base, face));
        const QImage plain = rig.render(base);
        // The shared picture goes back before the first check, because a failing QCOMPARE leaves
        // the function at once and later tests would start from the altered image.
        rig.view->setImage(picture);
        // Makes sure the base settings leave white at full white; otherwise the next comparison
        // wouldn't be testing a white pixel.
        QCOMPARE(plain.pixel(partRect(9).center()), qRgb(255, 255, 255));
        QCOMPARE(compareIn(shown, plain, {partRect(9)}).worst(), 0);
    }

    // Levels 60, 120 and 200 under the iris: full effect, faded, untouched.
    void irisContrastSparesBrightPixels()
    {
        const QRect iris = partRect(12);
        QImage image = picture.copy();
        QPainter painter(&image);
        const int levels[3] = {60, 120, 200};
        // Each level fills a stripe two pixels wide, starting one pixel in from the iris's left
        // edge: columns 1-2, 3-4 and 5-6.
        for (int i = 0; i < 3; ++i)
            painter.fillRect(QRect(iris.x() + 2 * i + 1, iris.y(), 2, iris.height()), QColor(levels[i], levels[i], levels[i]));
        painter.end();
        GlamourPreset face = syntheticFace();
        face.eyesContrast = 100;
        face.face.rightEyeAreaMask.image.fill(0); // the iris step alone
        face.face.leftEyeAreaMask.image.fill(0);
        rig.view->setImage(image);
        const QImage shown = rig.render(withFace(base, face));
        const QImage plain = rig.render(base);
        rig.view->setImage(picture);
        for (int i = 0; i < 3; ++i) {
            // Reads the left column of each stripe, one row below the top of the iris.
            const QPoint p(iris.x() + 2 * i + 1, iris.y() + 1);
            // The starting level is taken from the plain render, not from the levels array, so
            // whatever the base settings do to the grey is already in it.
            const float v = float(qRed(plain.pixel(p)));
            // The contrast line turns about 24. A level of 60 gives 1.5 * 36 + 24 = 78, and with
            // no fade the expected result is 60 + 0.4 * 18 = 67.2.
            const float table = std::clamp(1.5f * (v - 24.0f) + 24.0f, 0.0f, 255.0f);
            // The fade runs from 0 at level 100 to 1 at 150. Level 120 has a table value of 168
            // and a fade of 0.4, so the mix is 148.8 and the expected result 120 + 0.4 * 28.8 =
            // 131.52.
            const float fade = std::clamp((v - 100.0f) / 50.0f, 0.0f, 1.0f);
            const float expected = v < 150.0f ? v + 0.4f * ((1.0f - fade) * table + fade * v - v) : v;
            QVERIFY2(std::abs(qRed(shown.pixel(p)) - expected) <= 1.0f,
                     qPrintable(QString("level %1: %2, expected %3").arg(v).arg(qRed(shown.pixel(p))).arg(expected)));
        }
    }

    // Saturation raised by 100/255 may pass 1 without wrapping round to grey.
    void skinToneColourSaturation()
    {
        const uchar strong[3] = {200, 40, 40};
        uchar out[3];
        GLWidget::skinToneTarget(strong, out);
        // A stronger saturation pushes red up and the other two down; wrapping round would draw
        // the three together instead.
        QVERIFY2(out[0] > 200 && out[1] < 40 && out[2] < 40, qPrintable(QString("%1 %2 %3").arg(out[0]).arg(out[1]).arg(out[2])));
        const uchar grey[3] = {128, 128, 128};
        GLWidget::skinToneTarget(grey, out);
        // Grey has no hue of its own, yet it must come out tinted towards red, with green and blue
        // still equal.
        QVERIFY(out[0] > out[1] && out[1] == out[2]);
    }

    // Sharpening pushes black and white stripes past 0 and 1; the contrast table
    // is then read at its ends, which keep black and white as they are.
    void sharpenedColourReadsTheTableInRange()
    {
        const QRect lips = partRect(8);
        QImage image = picture.copy();
        // Single-pixel columns put the opposite extreme on both sides of each inner pixel, which
        // drives sharpening as far out of range as it can go.
        for (int x = lips.left(); x <= lips.right(); ++x)
            for (int y = lips.top(); y <= lips.bottom(); ++y)
                image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        GlamourPreset face = syntheticFace();
        face.lipsSharpness = 100;
        face.lipsContrast = 100;
        rig.view->setImage(image);
        const QImage shown = rig.render(withFace(base, face));
        const QImage plain = rig.render(base);
        rig.view->setImage(picture);
        // Leaves out a border of two pixels, where sharpening can draw on neighbours that aren't
        // part of the stripes.
        const QRect inner = lips.adjusted(2, 2, -2, -2);
        QCOMPARE(compareIn(shown, plain, {inner}).worst(), 0);
    }

    // A colour-balance channel whose two points are equal is left as it is, as on
    // the CPU: the same as a channel stretched over the whole range.
    void equalBalancePointsLeaveTheChannel()
    {
        // Renders the skin tone step with the given red points. Green and blue get the same points
        // on each call, so two results can differ only through red.
        auto toned = [&](uchar darkRed, uchar lightRed) {
            GlamourPreset face = syntheticFace();
            face.skinTone = 100;
            face.face.skinColorBalance.dark = rgb8{darkRed, 20, 20};
            face.face.skinColorBalance.light = rgb8{lightRed, 230, 220};
            face.face.skinColorBalance.updateRange();
            return rig.render(withFace(base, face));
        };
        const Difference d = compareIn(toned(90, 90), toned(0, 255), {partRect(0)});
        // Only the first channel is checked, the one whose points differ between the two renders.
        QVERIFY2(d.max[0] == 0, qPrintable(d.text()));
    }
};

QTEST_MAIN(TestGlPortrait)
#include "tst_glportrait.moc"
