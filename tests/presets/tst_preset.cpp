// test-sources: presetsamples.cpp
#include "presets/documentfallback.h"
#include "presets/preset.h"
#include "presetsamples.h"
#include "testsupport.h"

#include <QtTest>

#include <functional>

using Change = std::function<void(Preset &)>;

namespace {

// Comparison lines are expected to start with this terminal colour sequence. The tests match whole
// lines, so the sequence and the spaces after it are part of the expected text.
const QString Cyan = QStringLiteral("\033[38;5;14m");

// One row per compared member: the change made to the second state and the
// exact comparison line it must produce.
struct CompareRow {
    const char *name;
    // Runs on a copy of listBase(), so it may touch element 0 of the lists filled there without
    // checking that it exists.
    Change change;
    QString line;
};

RegionPreset changedRegion()
{
    RegionPreset r;
    r.feather = 1;
    return r;
}

// Builds the table afresh on each call. comparisonLog_data hands out only row indexes and
// comparisonLog looks them up in a second table, so the order has to be the same on every call.
QVector<CompareRow> compareRows()
{
    QVector<CompareRow> rows;
    // The text passed in begins with a space of its own, so the finished line has two spaces after
    // the colour sequence: " state 0 2" becomes the sequence followed by "  state 0 2".
    auto add = [&rows](const char *name, Change change, const QString &text) {
        rows.push_back({name, std::move(change), Cyan + QLatin1Char(' ') + text});
    };
    // The line gives the value of the state isEqual is called on first, then the value of its
    // argument: 0 from the untouched base, 2 from the changed copy.
    add("state", [](Preset &p) { p.state = 2; }, QStringLiteral(" state 0 2"));
    add("autoImprove", [](Preset &p) { p.autoImprove.value = 5; }, QStringLiteral(" autoImprove"));
    add("autoImproveCb", [](Preset &p) { p.autoImproveCb.value = true; }, QStringLiteral(" autoImproveCb"));
    add("grain", [](Preset &p) { p.grainPreset.size = 3; }, QStringLiteral(" grainPreset"));
    add("curve", [](Preset &p) { p.curvePreset.b = {QPointF(0, 0.2), QPointF(1, 1)}; },
        QStringLiteral(" curvePreset"));
    add("colorBalance", [](Preset &p) { p.colorBalancePreset.dark.g = 4; }, QStringLiteral(" colorBalancePreset"));
    add("hsl", [](Preset &p) { p.hsl[3].lightness = 1; }, QStringLiteral(" hsl 3"));
    add("bw", [](Preset &p) { p.bw[6] = 1; }, QStringLiteral(" hsl 6"));
    add("contrast", [](Preset &p) { p.contrast.value = 1; }, QStringLiteral(" contrast"));
    add("exposure", [](Preset &p) { p.exposure.value = 1; }, QStringLiteral(" exposure"));
    add("partExp", [](Preset &p) { p.partExp[2].value = 1; }, QStringLiteral(" partExp 2"));
    add("saturation", [](Preset &p) { p.saturation.value = 1; }, QStringLiteral(" saturation"));
    add("vibrance", [](Preset &p) { p.vibrance.value = 1; }, QStringLiteral(" vibrance"));
    add("clarity", [](Preset &p) { p.clarityPreset.value = 1; }, QStringLiteral(" clarityPreset"));
    add("temp", [](Preset &p) { p.temp.value = 1; }, QStringLiteral(" temp"));
    add("blur", [](Preset &p) { p.blur.blend = 99; }, QStringLiteral(" blur"));
    add("unsharpMask radius", [](Preset &p) { p.unsharpMask.radius = 2.0f; },
        QStringLiteral(" unsharpMask, radius: 1.3 2"));
    // The line prints the two radii whichever of these two unsharpMask fields differs. A treshold
    // change therefore reads as 1.3 against 1.3, although the comparison fails.
    add("unsharpMask treshold", [](Preset &p) { p.unsharpMask.treshold = 9; },
        QStringLiteral(" unsharpMask, radius: 1.3 1.3"));
    add("crop", [](Preset &p) { p.cropPreset.rect = QRectF(1, 1, 5, 5); }, QStringLiteral(" cropPreset"));
    add("geometry", [](Preset &p) { p.geometryPreset.vertical = 1; }, QStringLiteral(" geometryPreset"));
    add("vignetting", [](Preset &p) { p.vignettingPreset.midpoint = 1; }, QStringLiteral(" vignettingPreset"));
    // Runs parallel to members below: entry i of both arrays has to mean the same list, because
    // this text is used to build the line expected for that member.
    const char *lists[] = {"spotRemovalPreset",  "spotAdjustmentPreset", "graduatedPreset",
                           "radialPreset",       "healingBrushPreset",   "patchPreset"};
    QVector<RegionPreset> Preset::*members[] = {&Preset::spotRemovalPreset,  &Preset::spotAdjustmentPreset,
                                               &Preset::graduatedPreset,    &Preset::radialPreset,
                                               &Preset::healingBrushPreset, &Preset::patchPreset};
    // Each list gets two rows. Appending to the one-element base gives "size: 1 2", and replacing
    // element 0 at equal size gives the element index 0. The bound has to match the length of both
    // arrays.
    for (int i = 0; i < 6; ++i) {
        // The lambdas run long after this loop has ended, so they capture this copy of the pointer
        // by value.
        auto member = members[i];
        rows.push_back({lists[i], [member](Preset &p) { (p.*member).append(RegionPreset()); },
                        Cyan + QStringLiteral("  ") + QLatin1String(lists[i]) + QStringLiteral(", size: 1 2")});
        rows.push_back({lists[i], [member](Preset &p) { (p.*member)[0] = changedRegion(); },
                        Cyan + QStringLiteral("  ") + QLatin1String(lists[i]) + QStringLiteral(" 0")});
    }
    add("tone", [](Preset &p) { p.tonePreset.blend = 16; }, QStringLiteral(" tonePreset"));
    add("tint", [](Preset &p) { p.tintPreset.value = 1; }, QStringLiteral(" tintPreset"));
    add("labels size", [](Preset &p) { p.labelPresets.append(LabelPreset()); },
        QStringLiteral(" labelPresets, size: 1 2"));
    add("labels", [](Preset &p) { p.labelPresets[0].text = QStringLiteral("x"); }, QStringLiteral(" labelPresets 0"));
    add("cliparts size", [](Preset &p) { p.clipartPresets.append(ClipartPreset()); },
        QStringLiteral(" clipartPresets, size: 1 2"));
    add("cliparts", [](Preset &p) { p.clipartPresets[0].opacity = 1; }, QStringLiteral(" clipartPresets 0"));
    // Both states hold one face here, and with equal counts skinToneAuto is compared. faceListRule
    // covers unequal counts, where it is ignored.
    add("faces", [](Preset &p) { p.glamourPresets[0].skinToneAuto = false; }, QStringLiteral(" glamourPresets 0"));
    add("faces shape", [](Preset &p) { p.glamourPresets[0].plasticChin = 4; }, QStringLiteral(" glamourPresets 0"));
    add("redEyes", [](Preset &p) { p.redEyesPreset.regions.append(RedEyesRegion()); },
        QStringLiteral(" redEyesPreset"));
    add("fgExtract", [](Preset &p) { p.fgExtractPreset.s3Blur = 1; }, QStringLiteral(" fgExtractPreset"));
    add("fgExtractUsed", [](Preset &p) { p.fgExtractUsed = true; }, QStringLiteral(" fgExtractUsed"));
    add("denoise", [](Preset &p) { p.denoisePreset.strength = 1; }, QStringLiteral(" denoisePreset"));
    add("denoiseUsed", [](Preset &p) { p.denoiseUsed = true; }, QStringLiteral(" denoiseUsed"));
    add("lut", [](Preset &p) { p.lutPreset.opacity = 1; }, QStringLiteral(" lutPreset"));
    add("sunrays", [](Preset &p) { p.sunraysPreset.look = 1; }, QStringLiteral(" sunraysPreset"));
    return rows;
}

// A state with one element in each list, so element changes can be made.
Preset listBase()
{
    Preset p;
    for (QVector<RegionPreset> *list : {&p.spotRemovalPreset, &p.spotAdjustmentPreset, &p.graduatedPreset,
                                        &p.radialPreset, &p.healingBrushPreset, &p.patchPreset})
        list->append(RegionPreset());
    p.labelPresets.append(LabelPreset());
    p.clipartPresets.append(ClipartPreset());
    p.glamourPresets.append(GlamourPreset());
    return p;
}

} // namespace

// Checks the defaults, copying, comparison and table update of Preset. Qt Test runs each private
// slot as a test, except that a slot ending in _data fills the rows for the slot of the same name,
// which then runs once per row.
class TestPreset : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void defaultsEqualWithEveryFlag();
    void copyEqualsSource();
    void selfAssignment();
    void comparisonLog_data();
    void comparisonLog();
    void modeAndImagesOnRequest_data();
    void modeAndImagesOnRequest();
    void uncomparedMembers_data();
    void uncomparedMembers();
    void faceListRule();
    void silentWithoutLog();
    void updateTables();
};

void TestPreset::defaults()
{
    const Preset p;
    QVERIFY(p.spotRemovalPreset.isEmpty() && p.patchPreset.isEmpty() && p.labelPresets.isEmpty());
    QVERIFY(p.glamourPresets.isEmpty() && p.clipartPresets.isEmpty());
    QVERIFY(p.originImg.isNull() && p.mainImg.isNull() && p.croppedFileImg.isNull());
    QCOMPARE(p.state, 0);
    QCOMPARE(p.mode, 0);
    QCOMPARE(p.tonePreset.color, (rgb8{247, 223, 136}));
    QCOMPARE(p.tonePreset.blend, 15);
    QCOMPARE(QVector<int>({p.grainPreset.value, p.grainPreset.dark, p.grainPreset.gray, p.grainPreset.light,
                           p.grainPreset.size}),
             QVector<int>({0, 25, 35, 10, 20}));
    QCOMPARE(p.blur.blend, 100);
    QCOMPARE(p.unsharpMask.radius, 1.3f);
    QCOMPARE(p.unsharpMask.treshold, 3);
    QCOMPARE(p.vignettingPreset.midpoint, 50);
    QCOMPARE(p.vignettingPreset.feather, 50);
    QCOMPARE(p.gpuSharpness, 30);
    const InpaintParams &ip = p.inpaintParams;
    // Integers, floats and a flag are widened to double to share one vector. The expected 1.9 and
    // 0.05 start as float literals because widening 1.9f does not give the double 1.9.
    QCOMPARE(QVector<double>({double(ip.patchSize), double(ip.lookupSize), double(ip.lookupFactor),
                              double(ip.lookupIncrement), double(ip.blendSize), double(ip.blendThreshold),
                              double(ip.blendDecay), double(ip.blendScales), double(ip.isBlendOuter),
                              double(ip.radius)}),
             QVector<double>({12, 16, double(1.9f), 1, 12, 0, double(0.05f), 10, 1, 99999}));
    QCOMPARE(p.redEyesPreset.brushSize, 15);
    QCOMPARE(p.redEyesPreset.selected, -1);
    QCOMPARE(p.lutPreset.opacity, 100);
    QCOMPARE(p.lutPreset.size(), 0);
    QVERIFY(p.geometryPreset.constrainCrop);
}

// The first flag of isEqual adds mode to the comparison, the second adds the four images, and the
// third turns on logging, as modeAndImagesOnRequest shows.
void TestPreset::defaultsEqualWithEveryFlag()
{
    Preset a;
    Preset b;
    a.histogram.bins[2][7] = 99; // the histogram is never compared
    QVERIFY(a.isEqual(b, true, true, false));
    QVERIFY(b.isEqual(a, true, true, false));
}

void TestPreset::copyEqualsSource()
{
    const Preset source = PresetSamples::changedPreset();
    const Preset copy(source);
    QVERIFY(copy.isEqual(source, true, true, true));
    QVERIFY(source.isEqual(copy, true, true, true));
    Preset assigned;
    assigned = source;
    QVERIFY(assigned.isEqual(source, true, true, false));
    // Copies share images until one is written.
    QCOMPARE(copy.originImg.constBits(), source.originImg.constBits());
}

void TestPreset::selfAssignment()
{
    Preset p = PresetSamples::changedPreset();
    const Preset before = p;
    Preset &alias = p;
    p = alias;
    QVERIFY(p.isEqual(before, true, true, false));
}

void TestPreset::comparisonLog_data()
{
    QTest::addColumn<int>("row");
    const QVector<CompareRow> rows = compareRows();
    for (int i = 0; i < rows.size(); ++i)
        QTest::addRow("%d %s", i, rows[i].name) << i;
}

void TestPreset::comparisonLog()
{
    QFETCH(int, row);
    // at() returns a reference into the temporary table, so the row is copied before the table is
    // destroyed at the end of the statement.
    const CompareRow r = compareRows().at(row);
    const Preset a = listBase();
    // b starts as a copy, so the row's change is the only difference isEqual can find.
    Preset b = a;
    r.change(b);
    TestSupport::LogCapture log;
    QVERIFY(!a.isEqual(b, true, true, true));
    const QStringList lines = log.messages();
    QVERIFY(!lines.isEmpty());
    // The start line must come first, and the end line checked below must be absent when a
    // difference is found. silentWithoutLog covers the equal case.
    QCOMPARE(lines.first(), Cyan + QStringLiteral(" ------ start compare ------"));
    QVERIFY2(lines.contains(r.line), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(!log.contains(QStringLiteral("end compare")));
}

void TestPreset::modeAndImagesOnRequest_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("byMode");
    QTest::addRow("mode") << QString() << true;
    for (const char *m : {"mainFileImg", "originImg", "mainImg", "coloringImg"})
        QTest::newRow(m) << QString::fromLatin1(m) << false;
}

void TestPreset::modeAndImagesOnRequest()
{
    QFETCH(QString, member);
    QFETCH(bool, byMode);
    Preset a;
    a.originImg = a.mainImg = a.mainFileImg = a.coloringImg = PresetSamples::image(8, 6, 0);
    Preset b = a;
    // The image branches cover different kinds of change: another picture, a null image, one
    // pixel, and a new pixel format. The last counts because QImage equality also compares the
    // format.
    if (byMode)
        b.mode = 20;
    else if (member == QLatin1String("mainFileImg"))
        b.mainFileImg = PresetSamples::image(8, 6, 1);
    else if (member == QLatin1String("originImg"))
        b.originImg = QImage();
    else if (member == QLatin1String("mainImg"))
        b.mainImg.setPixel(3, 3, qRgb(1, 2, 3));
    else
        b.coloringImg = b.coloringImg.convertToFormat(QImage::Format_RGB32);

    // With the flag for the changed member off and the other on, the states must compare equal.
    // The next call swaps the flags and must find the difference. For the mode row that is (false,
    // true) first and (true, false) second.
    QVERIFY(a.isEqual(b, !byMode, byMode, false));
    TestSupport::LogCapture log;
    QVERIFY(!a.isEqual(b, byMode, !byMode, true));
    const QString expected = byMode ? Cyan + QStringLiteral("  mode 0 20") : Cyan + QStringLiteral("  ") + member;
    QVERIFY2(log.messages().contains(expected), qPrintable(log.messages().join(QLatin1Char('|'))));
}

void TestPreset::uncomparedMembers_data()
{
    QTest::addColumn<int>("which");
    // Position i names case i of the switch in uncomparedMembers, so a new entry needs its case at
    // the same place. A name without a case would leave both states equal, and the row would pass
    // without testing anything.
    const char *names[] = {"histogram", "gpuSharpness", "regionSettings", "labelSettings", "inpaintParams",
                           "rasterized", "croped", "croppedFileImg", "renderImg", "hsl tuning",
                           "exposure tuning", "partExp tuning", "vignetting tuning", "contrast mean",
                           "exposure table", "temperature colour", "colour-balance range", "grain shader values",
                           "vignetting area", "label style name"};
    for (int i = 0; i < int(sizeof(names) / sizeof(*names)); ++i)
        QTest::newRow(names[i]) << i;
}

void TestPreset::uncomparedMembers()
{
    QFETCH(int, which);
    const Preset a = listBase();
    Preset b = a;
    // Each case changes only values that isEqual leaves out, even inside members it does compare:
    // hsl centre, range and smooth are ignored here, while hsl lightness counts in compareRows().
    switch (which) {
    case 0: b.histogram.channel = 4; b.histogram.bins[0][0] = 5; break;
    case 1: b.gpuSharpness = 80; break;
    case 2: b.regionSettings.brushPreset.size = 99; b.regionSettings.exposure.value = 40; break;
    case 3: b.labelSettings.text = QStringLiteral("draft"); break;
    case 4: b.inpaintParams.patchSize = 3; b.inpaintParams.blendDecay = 0.5f; break;
    case 5: b.rasterized = true; break;
    case 6: b.croped = true; break;
    case 7: b.croppedFileImg = PresetSamples::image(4, 4, 0); break;
    case 8: b.renderImg = PresetSamples::image(4, 4, 0); break;
    case 9: b.hsl[2].centre = 40; b.hsl[2].range = 20; b.hsl[2].smooth = 5; break;
    case 10: b.exposure.curveUp = {QPointF(0, 0), QPointF(1, 1)}; b.exposure.tableUp = QVector<float>(256, 0.5f); break;
    case 11: b.partExp[1].level = 3; b.partExp[1].sat = 4; b.partExp[1].amp = 5; break;
    case 12: b.vignettingPreset.vignettingH = 0.3f; b.vignettingPreset.vThreshold = 0.7f; break;
    case 13: b.contrast.mean = 12; break;
    case 14: b.exposure.table[100] = 7; break;
    case 15: b.temp.refColor = rgb8{1, 2, 3}; break;
    case 16: b.colorBalancePreset.range[1] = 7; break;
    case 17: b.grainPreset.grainSeed = 0.5f; b.grainPreset.grainValue = 2; break;
    case 18: b.vignettingPreset.areaTop = 0.2f; break;
    case 19: b.labelPresets[0].styleName = QStringLiteral("Bold"); break;
    }
    // Both optional parts are switched on, so the result shows that no flag brings these members
    // into the comparison.
    QVERIFY(a.isEqual(b, true, true, false));
}

void TestPreset::faceListRule()
{
    Preset none;
    Preset blank;
    blank.glamourPresets = {GlamourPreset()};
    // With unequal counts a face record at its default values counts as no record at all, so an
    // empty list equals a list of one blank face, whichever side holds it.
    QVERIFY(none.isEqual(blank, true, true, false));
    QVERIFY(blank.isEqual(none, true, true, false));

    // Skin tone does not count when the counts differ, only the retouch and shape values.
    Preset tinted;
    tinted.glamourPresets = {GlamourPreset()};
    tinted.glamourPresets[0].skinToneAuto = false;
    QVERIFY(none.isEqual(tinted, false, false, false));

    Preset changed;
    changed.glamourPresets = {GlamourPreset()};
    changed.glamourPresets[0].eyesContrast = 10;
    // The pairs hold pointers, so no state is copied, and they run the comparison from both sides.
    // The expected line gives the index of the changed record, 0 in either direction.
    for (const auto &pair : {qMakePair(&none, &changed), qMakePair(&changed, &none)}) {
        TestSupport::LogCapture log;
        QVERIFY(!pair.first->isEqual(*pair.second, false, false, true));
        QVERIFY2(log.messages().contains(Cyan + QStringLiteral("  glamourPresets != size 0")),
                 qPrintable(log.messages().join(QLatin1Char('|'))));
    }

    // [default, changed] against [] names the second record.
    Preset two;
    two.glamourPresets = {GlamourPreset(), changed.glamourPresets[0]};
    TestSupport::LogCapture log;
    QVERIFY(!none.isEqual(two, false, false, true));
    QVERIFY(log.messages().contains(Cyan + QStringLiteral("  glamourPresets != size 1")));
}

void TestPreset::silentWithoutLog()
{
    const Preset a = PresetSamples::changedPreset();
    TestSupport::LogCapture log;
    for (const CompareRow &r : compareRows()) {
        Preset base = listBase();
        Preset b = base;
        r.change(b);
        QVERIFY(!base.isEqual(b, true, true, false));
    }
    QVERIFY(a.isEqual(a, true, true, false));
    QVERIFY(log.messages().isEmpty());

    TestSupport::LogCapture equalLog;
    // An equal comparison writes two lines, the start and the end. The end line has its own colour
    // sequence and is matched only by its beginning.
    QVERIFY(a.isEqual(Preset(a), true, true, true));
    QCOMPARE(equalLog.messages().size(), 2);
    QVERIFY(equalLog.messages().last().startsWith(QStringLiteral("\033[38;5;11m end compare ")));
}

void TestPreset::updateTables()
{
    ExposurePreset base;
    base.curveUp = {QPointF(0, 0), QPointF(1, 1)};
    base.curveDown = {QPointF(0, 0), QPointF(1, 0.5)};
    base.tableUp = QVector<float>(256, 0.5f);
    base.tableDown = QVector<float>(256, 0.25f);
    DocumentFallback::publishBaseExposure(base);

    Preset p;
    p.colorBalancePreset.light = rgb8{200, 180, 160};
    p.colorBalancePreset.dark = rgb8{10, 20, 30};
    RegionPreset region;
    region.exposure.value = 50;
    // A marker far from the expected result: after the call it tells a rebuilt table from one left
    // alone.
    region.exposure.table[10] = -999;
    for (QVector<RegionPreset> *list : {&p.spotRemovalPreset, &p.spotAdjustmentPreset, &p.graduatedPreset,
                                        &p.radialPreset, &p.healingBrushPreset, &p.patchPreset})
        list->append(region);
    p.updateTables();
    // Cleared before the checks, because a failing QCOMPARE returns from the test and would
    // otherwise leave the base published for later code.
    DocumentFallback::publishBaseExposure(std::nullopt);

    QCOMPARE(p.exposure.curveDown, base.curveDown);
    QCOMPARE(p.exposure.tableUp, base.tableUp);
    // The range is light minus dark for a channel: 200 - 10 = 190 for the first and 160 - 30 = 130
    // for the last.
    QCOMPARE(p.colorBalancePreset.range[0], 190);
    QCOMPARE(p.colorBalancePreset.range[2], 130);
    for (const QVector<RegionPreset> *list : {&p.spotAdjustmentPreset, &p.graduatedPreset, &p.radialPreset}) {
        QCOMPARE(list->at(0).exposure.tableUp, base.tableUp);
        // Every tableUp entry is 0.5 and the region's value is 50, so the entry becomes 0.5 * 255
        // * 0.5 = 63.75, which the cast cuts to 63.
        QCOMPARE(list->at(0).exposure.table[10], int(0.5f * 255.0f * 0.5f));
    }
    // These three lists are left untouched: their regions get no curve tables and keep the marker.
    for (const QVector<RegionPreset> *list : {&p.spotRemovalPreset, &p.healingBrushPreset, &p.patchPreset}) {
        QVERIFY(list->at(0).exposure.tableUp.isEmpty());
        QCOMPARE(list->at(0).exposure.table[10], -999);
    }
}

QTEST_MAIN(TestPreset)
#include "tst_preset.moc"
