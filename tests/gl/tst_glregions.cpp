// test-labels: gl slow
// The GL view's local corrections and red-eye fix against the CPU render of the
// same state, and the size at which the gradient masks are painted.
#include "colorpassfixture.h"
#include "../render/renderfixture.h"

#include "algorithms/gradientmask.h"

#include <QPainter>

#include <functional>

using namespace ColorPassFixture;

namespace {

// The values serve as indexes into KindNames and into Row::tolerance, so all three have to keep
// the same order.
enum Kind { Brush, Graduated, Radial };
const char *const KindNames[] = {"brush", "graduated", "radial"};

// Rows whose CPU region step works in whole degrees and bytes of hue, saturation and
// lightness are held to the tolerance of such steps; all others to the same formula's.
constexpr Tolerance IntegerHsl = Tolerance::Hsl;

// One control of a region: edit changes a region that is already set up, and tolerance holds one
// entry for each Kind. An empty list in the table gives all three entries the enumerator whose
// value is 0.
struct Row {
    const char *name;
    std::function<void(RegionPreset &)> edit;
    Tolerance tolerance[3];
};

// Built once and shared. parity reaches the rows by index, severalRegions by name, so renaming a
// row also means changing the names used there.
const std::vector<Row> &rows()
{
    static const std::vector<Row> table = {
        {"exposure +", [](RegionPreset &r) { r.exposure.value = 50; }, {IntegerHsl, IntegerHsl, IntegerHsl}},
        {"exposure -", [](RegionPreset &r) { r.exposure.value = -50; }, {Tolerance::Same, IntegerHsl, IntegerHsl}},
        {"temperature and tint", [](RegionPreset &r) {
             r.temp.value = 40;
             r.tintPreset.value = 30;
         }, {}},
        {"contrast", [](RegionPreset &r) { r.contrast.value = 60; }, {}},
        {"partial exposure", [](RegionPreset &r) {
             // The two ranges are pushed in opposite directions, so mixing them up would show.
             r.partExp[0].value = -60;
             r.partExp[1].value = 60;
         }, {}},
        {"hue", [](RegionPreset &r) { r.hue.value = 40; }, {Tolerance::Same, IntegerHsl, IntegerHsl}},
        {"saturation +", [](RegionPreset &r) { r.saturation.value = 50; }, {IntegerHsl, IntegerHsl, IntegerHsl}},
        {"saturation -", [](RegionPreset &r) { r.saturation.value = -50; }, {}},
        {"toning", [](RegionPreset &r) {
             r.tonePreset.opacity = 60;
             r.tonePreset.blend = 15;
             r.tonePreset.color = rgb8{200, 120, 60};
         }, {}},
        {"blur", [](RegionPreset &r) {
             r.blur.value = 40;
             r.blur.blend = 100;
         }, {}},
        {"sharpening", [](RegionPreset &r) {
             r.unsharpMask.amount = 80;
             r.unsharpMask.radius = 2.0f;
         }, {}},
    };
    return table;
}

// A region that starts from the edit state's own tone records, as the tools make them.
RegionPreset region(Kind kind, const Preset &state)
{
    RegionPreset r;
    // The stroke has to come first: this assignment replaces the whole record and would wipe out
    // tone values set before it.
    if (kind == Brush)
        r = RenderFixture::brushRegion(QPointF(60, 60), QPointF(190, 170), 30);
    // Starting from the state's own values makes an unedited region neutral, which
    // neutralRegionAndSkippedBlur depends on. With default records, a region over a tuned state
    // could shift the picture by itself.
    r.temp = state.temp;
    r.exposure = state.exposure;
    for (int i = 0; i < PartExpPreset::RangeCount; ++i)
        r.partExp[i] = state.partExp[i];
    if (kind == Graduated) {
        r.startPoint = QPointF(40, 60);
        r.finishPoint = QPointF(200, 220);
    } else if (kind == Radial) {
        r.ellipse = QRectF(50, 60, 150, 140);
        r.feather = 50;
    }
    return r;
}

// Appends a copy to the list that belongs to the kind, so changes the caller makes to r afterwards
// don't reach the state.
void addRegion(Preset &state, Kind kind, const RegionPreset &r)
{
    (kind == Brush ? state.spotAdjustmentPreset : kind == Graduated ? state.graduatedPreset : state.radialPreset)
        .append(r);
}

// The region's mask over the whole picture.
QImage fullMask(Kind kind, const RegionPreset &r, const QSize &size)
{
    QImage m(size, QImage::Format_Grayscale8);
    // A QImage made from a size and a format starts with undefined contents. The brush case paints
    // only part of it, so the rest must be cleared first.
    m.fill(0);
    // A brush region carries a finished mask that covers just its bounding box, so it is drawn at
    // that box's corner. The other two kinds are computed from their geometry, here with an
    // identity transform and no offset so that mask and picture pixels coincide.
    if (kind == Brush)
        QPainter(&m).drawImage(r.bound.boundingRect().topLeft(), r.mask);
    else if (kind == Graduated)
        renderLinearGradientMask(m, r, QTransform(), QPointF());
    else
        renderRadialGradientMask(m, r, QTransform(), QPointF());
    return m;
}

// Figures inside the mask, and the number of pixels changed outside it.
Difference compareMasked(const QImage &a, const QImage &b, const QImage &mask, bool inside)
{
    // Each matching pixel becomes a rectangle of its own, since a mask can have any shape. Any
    // value other than 0 counts as inside, so even the faintest edge of a mask is excluded from
    // the check that nothing changed outside.
    QVector<QRect> spans;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if ((mask.constScanLine(y)[x] != 0) == inside)
                spans.append(QRect(x, y, 1, 1));
    return compareIn(a, b, spans);
}

QImage cpuRender(const Preset &state, const QImage &picture)
{
    return RenderFixture::render(state, picture).output;
}

} // namespace

class TestGlRegions : public QObject
{
    Q_OBJECT
private:
    GlRig rig;
    Preset base;
    QImage picture;

private slots:
    void initTestCase()
    {
        base = tunedPreset();
        picture = gridPicture();
        if (!rig.open(picture))
            QSKIP("no OpenGL view here");
    }

    void parity_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        // Every control is run with every kind: 3 kinds times 11 rows makes 33 cases.
        for (int kind : {Brush, Graduated, Radial})
            for (size_t i = 0; i < rows().size(); ++i)
                QTest::newRow(qPrintable(QString("%1 %2").arg(KindNames[kind], rows()[i].name))) << kind << int(i);
    }

    // The order matters: the region starts neutral, the row edits it, the state receives it, and
    // only then are the tables updated, so that they are built from the finished state.
    void parity()
    {
        QFETCH(int, kind);
        QFETCH(int, row);
        const Row &r = rows()[size_t(row)];
        RegionPreset reg = region(Kind(kind), base);
        r.edit(reg);
        Preset state = base;
        addRegion(state, Kind(kind), reg);
        state.updateTables();
        const QImage gl = rig.render(state);
        const QImage mask = fullMask(Kind(kind), reg, picture.size());
        // Outside the mask the match must be exact, since no tolerance is due where the region has
        // no effect.
        QCOMPARE(compareMasked(gl, rig.render(base), mask, false).worst(), 0);
        const Difference d = compareMasked(gl, cpuRender(state, picture), mask, true);
        qInfo().noquote() << "parity" << KindNames[kind] << r.name << ":" << d.text();
        QVERIFY2(d.within(r.tolerance[kind]), qPrintable(d.text()));
        // Both views show the control inside the mask.
        const Difference shown = compareMasked(gl, rig.render(base), mask, true);
        // A difference of at least 4 is required, so a control that both renderers ignore can't
        // pass merely because they agree.
        QVERIFY2(shown.worst() >= 4, qPrintable(shown.text()));
    }

    // Several regions in one frame, each mixed only inside its mask's box: overlapping and
    // separate brush strokes, a graduated filter with partial exposure and a blurred radial
    // one still match the CPU render inside the masks and leave every other pixel alone.
    void severalRegions()
    {
        Preset state = base;
        std::vector<std::pair<Kind, RegionPreset>> regions;
        // Takes the region by value, edits that copy with the row of the given name and stores it
        // with its kind. A name that matches no row would leave the region unedited.
        auto add = [&](Kind kind, RegionPreset r, const char *row) {
            // The name is wrapped in a QByteArray because comparing two char pointers would
            // compare addresses instead of text.
            for (const Row &each : rows())
                if (QByteArray(each.name) == row)
                    each.edit(r);
            regions.emplace_back(kind, r);
        };
        // The first two strokes meet around (100, 50) to (120, 60); the third lies apart from
        // them.
        const QPointF strokes[][2] = {{{30, 40}, {120, 60}}, {{100, 50}, {150, 150}}, {{200, 180}, {230, 200}}};
        const char *const edits[] = {"temperature and tint", "contrast", "saturation -"};
        for (int i = 0; i < 3; ++i) {
            // Only the path, bound and mask are taken from the new stroke. Assigning the whole
            // stroke would lose the tone values that region() copied from the base.
            RegionPreset r = region(Brush, base);
            const RegionPreset stroke = RenderFixture::brushRegion(strokes[i][0], strokes[i][1], 20);
            r.path = stroke.path;
            r.bound = stroke.bound;
            r.mask = stroke.mask;
            add(Brush, r, edits[i]);
        }
        add(Graduated, region(Graduated, base), "partial exposure");
        RegionPreset radial = region(Radial, base);
        radial.ellipse = QRectF(150, 20, 80, 70);
        radial.feather = 10;
        add(Radial, radial, "blur");

        // Collects the union of all masks by keeping the larger value at each pixel, so a pixel
        // counts as outside only when no region touches it.
        QImage any(picture.size(), QImage::Format_Grayscale8);
        any.fill(0);
        for (const auto &k : regions) {
            addRegion(state, k.first, k.second);
            const QImage m = fullMask(k.first, k.second, picture.size());
            for (int y = 0; y < any.height(); ++y)
                for (int x = 0; x < any.width(); ++x)
                    any.scanLine(y)[x] = std::max(any.scanLine(y)[x], m.constScanLine(y)[x]);
        }
        state.updateTables();
        const QImage gl = rig.render(state);
        QCOMPARE(compareMasked(gl, rig.render(base), any, false).worst(), 0);
        const Difference d = compareMasked(gl, cpuRender(state, picture), any, true);
        qInfo().noquote() << "several regions:" << d.text();
        // The limits are fixed here, as pixels under several masks mix controls whose rows may
        // have different tolerances.
        QVERIFY2(d.worst() <= 3 && d.worstMean() <= 1.0, qPrintable(d.text()));
    }

    // At default settings a region runs and changes nothing; blur 0 or blend 0
    // mixes the corrected copy without blurring it.
    void neutralRegionAndSkippedBlur()
    {
        const QImage plain = rig.render(base);
        for (int kind : {Brush, Graduated, Radial}) {
            Preset state = base;
            addRegion(state, Kind(kind), region(Kind(kind), base));
            state.updateTables();
            QCOMPARE(compareWhole(rig.render(state), plain).worst(), 0);
        }
        // The exposure stays at 40 throughout, so the region has a visible effect even when its
        // blur is skipped and only the blur settings vary between calls.
        auto blurred = [&](int value, int blend) {
            RegionPreset r = region(Graduated, base);
            r.exposure.value = 40;
            r.blur.value = value;
            r.blur.blend = blend;
            Preset state = base;
            state.graduatedPreset = {r};
            state.updateTables();
            return rig.render(state);
        };
        // This render has value 0 with full blend and the next has value 40 with blend 0, so each
        // of the two ways to switch the blur off is covered.
        const QImage sharp = blurred(0, 100);
        QCOMPARE(compareWhole(blurred(40, 0), sharp).worst(), 0);
        // Shows that the blur is plainly visible once both settings are on; without it the
        // equality above would prove little.
        QVERIFY(compareWhole(blurred(40, 100), sharp).worst() > 10);
    }

    // The rows show that halving takes both a large view and a soft mask: 100 is halved at 600 x
    // 400 but not at 200 x 150, and at 600 x 400 an extent of 16 or 20 keeps the full size.
    void maskSizes_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("extent"); // start-to-finish distance, or feather
        QTest::addColumn<QSize>("painted");
        QTest::newRow("graduated, small view") << QSize(200, 150) << int(Graduated) << 100 << QSize(200, 150);
        QTest::newRow("graduated, short line") << QSize(600, 400) << int(Graduated) << 16 << QSize(600, 400);
        QTest::newRow("graduated, halved") << QSize(600, 400) << int(Graduated) << 100 << QSize(300, 200);
        QTest::newRow("radial, feather 20") << QSize(600, 400) << int(Radial) << 20 << QSize(600, 400);
        QTest::newRow("radial, halved") << QSize(600, 400) << int(Radial) << 60 << QSize(300, 200);
    }

    void maskSizes()
    {
        QFETCH(QSize, view);
        QFETCH(int, kind);
        QFETCH(int, extent);
        QFETCH(QSize, painted);
        // A rig of its own lets the view take the row's size while the shared rig keeps its
        // picture.
        GlRig sized;
        QImage image(view, QImage::Format_RGB888);
        image.fill(QColor(120, 100, 80));
        QVERIFY(sized.open(image));
        RegionPreset r = region(Kind(kind), base);
        r.exposure.value = 30;
        r.startPoint = QPointF(50, 50);
        // The line runs straight down, so its length equals extent: 100 gives (50, 50) to (50,
        // 150). The same number is used as the feather below, which lets one column serve both
        // kinds.
        r.finishPoint = QPointF(50, 50 + extent);
        r.ellipse = QRectF(100, 50, 300, 300);
        r.feather = extent;
        Preset state = base;
        addRegion(state, Kind(kind), r);
        state.updateTables();
        // The picture itself isn't needed; the render is there to get the mask painted, after
        // which the size of its texture can be read.
        sized.render(state);
        QCOMPARE(QSize(sized.view->maskTexture.width(), sized.view->maskTexture.height()), painted);
    }

    // Only the red range, widened by half, changes inside the pupil mask.
    void redEye()
    {
        Preset state = base;
        QImage pupil(200, 200, QImage::Format_Grayscale8);
        pupil.fill(255);
        // The mask is 200 pixels wide and centred on 128, so it starts at 28, which is the
        // rectangle used for the comparison below.
        state.redEyesPreset.regions = {RedEyesRegion{pupil, QPointF(128, 128)}};
        const QImage plain = rig.render(base);
        const QImage gl = rig.render(state);
        QImage mask(picture.size(), QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter(&mask).fillRect(QRect(28, 28, 200, 200), Qt::white);
        const Difference d = compareMasked(gl, cpuRender(state, picture), mask, true);
        qInfo().noquote() << "parity red eye:" << d.text();
        QVERIFY2(d.within(IntegerHsl), qPrintable(d.text()));

        const HslPreset &red = base.hsl[0];
        // The widened reach in whole degrees, rounded down: a range of 25 would give 37.
        const int width = int(1.5f * float(red.range));
        int changed = 0;
        for (const QRect &area : comparedAreas()) {
            const QPoint p = area.center();
            if (!QRect(28, 28, 200, 200).contains(p))
                continue;
            // Qt reports -1 for a colour without hue; such pixels are counted as hue 0.
            int hue = QColor(plain.pixel(p)).hslHue();
            hue = hue < 0 ? 0 : hue;
            // The shorter way round the colour circle. Hue 350 against centre 0 gives (350 + 540)
            // % 360 - 180 = -10, so 10 degrees and not 350.
            const int fromCentre = std::abs(((hue - red.centre) % 360 + 540) % 360 - 180);
            // One degree of slack keeps samples right at the limit out of the strict check, as the
            // hue here is rounded to whole degrees. Samples within reach needn't change one by
            // one, so they are only counted.
            if (fromCentre > width + 1)
                QCOMPARE(gl.pixel(p), plain.pixel(p));
            else
                changed += gl.pixel(p) != plain.pixel(p);
        }
        // At least one sample has to change, or a fix that never ran would pass.
        QVERIFY(changed > 0);
    }
};

QTEST_MAIN(TestGlRegions)
#include "tst_glregions.moc"
