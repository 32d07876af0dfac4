// test-sources: presetsamples.cpp
#include "presets/preset.h"
#include "presetsamples.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using PresetSamples::image;

namespace {

// The images the editor gives a freshly opened photograph's state.
Preset opened()
{
    // Tests compare a state read from a file with a second opened(), so each call has to give the
    // same images. The first four share one picture, and renderImg has its own size.
    Preset p;
    p.originImg = image(64, 48, 9);
    p.mainImg = p.originImg;
    p.mainFileImg = p.originImg;
    p.croppedFileImg = p.originImg;
    p.renderImg = image(32, 24, 9);
    return p;
}

// Takes the image by value: inverting detaches the copy, so the caller's image keeps its pixels
// and can still serve as the reference.
QImage inverted(QImage img)
{
    img.invertPixels();
    return img;
}

// QImage equality also compares the pixel format, so tests bring a heal image read from a file to
// RGB888 before comparing its pixels with the source.
QImage rgb(const QImage &img) { return img.convertToFormat(QImage::Format_RGB888); }

// Encodes a map as the file would hold it, so a test can alter the map or the bytes first. A
// failure aborts through qFatal because QVERIFY returns without a value and cannot be used in a
// function that returns one.
QByteArray fileBytes(const QVariantMap &map)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Preset::writeMap(buffer, map))
        qFatal("map not written");
    return bytes;
}

bool writeBytes(const QString &folder, const QByteArray &bytes)
{
    QFile f(QDir(folder).filePath(Preset::FileName));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QVariantMap mapOf(const Preset &p)
{
    FakeDocument doc;
    QVariantMap map;
    if (!p.toMap(map, doc))
        qFatal("map not built");
    return map;
}

QStringList sortedKeys(const Preset &p)
{
    QStringList keys = mapOf(p).keys();
    keys.sort();
    return keys;
}

} // namespace

// Covers storing a Preset in a folder and reading it back into an opened state, including files
// that must be refused. Reading also reaches into the document, so the tests check its scale,
// images and recognition count next to the state.
class TestPresetFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void keyGolden();
    void absentKeysKeepValues_data();
    void absentKeysKeepValues();
    void tuningAndDerivedNotStored();
    void croppedImage_data();
    void croppedImage();
    void negativeState_data();
    void negativeState();
    void folderPath_data();
    void folderPath();
    void unwritableFolder();
    void missingFile();
    void truncatedFiles();
    void refusedFiles_data();
    void refusedFiles();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->path() + QLatin1Char('/'); }
};

void TestPresetFile::init()
{
    // Qt Test calls init() before each test and again before each data row, so a file left by one
    // row cannot reach the next. Replacing the pointer destroys the old QTemporaryDir, which
    // removes its folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPresetFile::roundTrip_data()
{
    QTest::addColumn<bool>("flattened");
    QTest::newRow("flattened and cropped") << true;
    QTest::newRow("opened images kept") << false;
}

void TestPresetFile::roundTrip()
{
    QFETCH(bool, flattened);
    Preset source = PresetSamples::changedPreset();
    // The sample is used as it is for the flattened row. Clearing both flags keeps originImg and
    // croppedFileImg out of the file.
    if (!flattened) {
        source.rasterized = false;
        source.croped = false;
    }
    FakeDocument writer;
    // A scale other than the default 1 shows that the reader took it from the file. 1.75 is exact
    // in binary, so no rounding enters the comparison.
    writer.scale = 1.75f;
    QVERIFY(source.toFile(folder(), writer));

    Preset read = opened();
    FakeDocument reader;
    // The reader is given faces built from the source before the call, since reading asks the
    // document for recognition, once, and the face records have to match the source afterwards.
    reader.faces = PresetSamples::facesFor(source);
    QVERIFY(read.fromFile(folder(), reader));
    QCOMPARE(reader.recognizeCalls, 1);
    QCOMPARE(reader.scale, 1.75f);
    QVERIFY(read.isEqual(source, false, false, true));
    QCOMPARE(read.rasterized, source.rasterized);
    QCOMPARE(read.croped, source.croped);
    QCOMPARE(rgb(read.healingBrushPreset[0].heal), source.healingBrushPreset[0].heal);
    QCOMPARE(rgb(read.patchPreset[0].heal), source.patchPreset[0].heal);
    QCOMPARE(read.redEyesPreset.regions[0].mask.pixelColor(4, 4), source.redEyesPreset.regions[0].mask.pixelColor(4, 4));
    QCOMPARE(read.lutPreset.size(), 2);
    const Preset blank = opened();
    if (flattened) {
        QCOMPARE(read.originImg, source.originImg); // lossless
        // A flattened state fills both images from the one stored originImg. The buffer check
        // below requires mainImg to have its own pixel data instead of sharing it.
        QCOMPARE(read.mainImg, source.originImg);
        QVERIFY(read.mainImg.constBits() != read.originImg.constBits());
        QCOMPARE(read.croppedFileImg, source.croppedFileImg);
    } else {
        QCOMPARE(read.originImg, blank.originImg);
        QCOMPARE(read.mainImg, blank.mainImg);
        QCOMPARE(read.croppedFileImg, blank.croppedFileImg);
    }
    QCOMPARE(read.mainFileImg, blank.mainFileImg);
    // Members the file does not hold stay as they were.
    QVERIFY(read.fgExtractPreset.isEqual(blank.fgExtractPreset, false));
    QVERIFY(read.denoisePreset.isEqual(blank.denoisePreset));
}

void TestPresetFile::keyGolden()
{
    const QString goldenPath = QStringLiteral(TESSALY_SOURCE_DIR "/tests/presets/presetfile_keys.txt");
    const QStringList keys = sortedKeys(PresetSamples::changedPreset());
    // With the variable set the list is rewritten first, and the test then goes on to read it
    // back, so such a run compares the new list with itself.
    if (qEnvironmentVariableIsSet("TESSALY_UPDATE_GOLDEN")) {
        // out lives only in this block: its destructor flushes and closes the file before it is
        // opened again below.
        QFile out(goldenPath);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(keys.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    QFile in(goldenPath);
    QVERIFY2(in.open(QIODevice::ReadOnly), "golden key list missing");
    // The file ends in a newline, which would otherwise leave an empty last entry that matches no
    // key.
    const QStringList golden = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList added;
    QStringList removed;
    // Differences are collected in both directions so the message can tell them apart. Renaming
    // blur.blend, for example, would show the new name under new keys and blur.blend under lost
    // keys.
    for (const QString &k : keys)
        if (!golden.contains(k))
            added << k;
    for (const QString &k : golden)
        if (!keys.contains(k))
            removed << k;
    QVERIFY2(added.isEmpty() && removed.isEmpty(),
             qPrintable(QStringLiteral("new keys: ") + added.join(QLatin1Char(' ')) + QStringLiteral("; lost keys: ")
                        + removed.join(QLatin1Char(' '))));
}

void TestPresetFile::absentKeysKeepValues_data()
{
    QTest::addColumn<QString>("key");
    for (const char *k : {"blur.blend", "blur.value", "unsharpMask.radius", "unsharpMask.treshold",
                          "vignettingPreset.midpoint", "vignettingPreset.feather", "geometryPreset.constrainCrop",
                          "tonePreset.blend", "tonePreset.color.r", "grainPreset.dark", "grainPreset.value",
                          "colorBalancePreset.light.g", "autoImprove.hdr", "autoImproveCb.lightOld.r",
                          "state", "rasterized", "scale", "hsl[3].hue", "partExp[1].value"})
        QTest::newRow(k) << QString::fromLatin1(k);
    // Inside a stored region: the region's own default stays.
    for (const char *k : {"graduatedPreset[0].blur.blend", "graduatedPreset[0].invert", "graduatedPreset[0].feather",
                          "graduatedPreset[0].brushPreset.opacity", "graduatedPreset[0].unsharpMask.radius"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

void TestPresetFile::absentKeysKeepValues()
{
    QFETCH(QString, key);
    Preset stored;
    stored.graduatedPreset = {RegionPreset()};
    QVariantMap map = mapOf(stored);
    // Requiring exactly one removal makes a misspelt or renamed key fail here. Otherwise the
    // complete file would be read and the row would prove nothing.
    QVERIFY(map.remove(key) == 1);
    QVERIFY(writeBytes(folder(), fileBytes(map)));
    Preset read = opened();
    read.state = 1; // a value that is not the default shows whether "state" was read
    Preset expected = read;
    // The file holds state 0 and the reader starts at 1. With the key present 0 must win, and with
    // it missing the 1 must stay.
    expected.state = key == QLatin1String("state") ? 1 : 0;
    expected.graduatedPreset = stored.graduatedPreset;
    FakeDocument doc;
    doc.scale = 3.0f;
    QVERIFY(read.fromFile(folder(), doc));
    QVERIFY(read.isEqual(expected, true, true, true));
    // These literals are checked in addition to isEqual, which would also accept a changed default
    // because both sides start from it.
    QCOMPARE(read.blur.blend, 100);
    QCOMPARE(read.unsharpMask.radius, 1.3f);
    QCOMPARE(read.vignettingPreset.feather, 50);
    QCOMPARE(read.tonePreset.blend, 15);
    QCOMPARE(read.grainPreset.dark, 25);
    QVERIFY(read.geometryPreset.constrainCrop);
    QVERIFY(read.autoImprove.hdr);
    // mapOf() wrote the scale of a fresh document, 1, while this one starts at 3, so 3 is left
    // only when the scale key is missing.
    QCOMPARE(doc.scale, key == QLatin1String("scale") ? 3.0f : 1.0f);
}

void TestPresetFile::tuningAndDerivedNotStored()
{
    // The values set below belong to members the file must not carry. They are set so that one
    // that reached the file would show in the state read back.
    Preset source = PresetSamples::changedPreset();
    source.gpuSharpness = 77;
    source.inpaintParams.patchSize = 3;
    source.hsl[1].centre = 44;
    source.partExp[2].amp = 9;
    source.exposure.tableUp = QVector<float>(256, 0.9f);
    source.exposure.table[5] = 123;
    source.vignettingPreset.vThreshold = 0.6f;
    source.contrast.mean = 40;
    source.temp.refColor = rgb8{9, 9, 9};
    source.colorBalancePreset.range[0] = 1;
    source.grainPreset.grainSeed = 0.25f;
    source.mode = 20;
    source.regionSettings.feather = 3;
    source.labelSettings.text = QStringLiteral("draft");
    FakeDocument doc;
    doc.faces = PresetSamples::facesFor(source);
    QVERIFY(source.toFile(folder(), doc));

    // The reader keeps its own tuning values and recomputes nothing from the file.
    Preset read = opened();
    read.hsl[1].centre = 12;
    read.exposure.tableUp = QVector<float>(256, 0.1f);
    read.vignettingPreset.vThreshold = 0.2f;
    const Preset tuned = read;
    QVERIFY(read.fromFile(folder(), doc));
    QCOMPARE(read.gpuSharpness, tuned.gpuSharpness);
    QCOMPARE(read.inpaintParams.patchSize, tuned.inpaintParams.patchSize);
    QCOMPARE(read.hsl[1].centre, 12);
    QCOMPARE(read.partExp[2].amp, tuned.partExp[2].amp);
    QCOMPARE(read.exposure.tableUp, tuned.exposure.tableUp);
    QCOMPARE(read.exposure.table[5], tuned.exposure.table[5]);
    QCOMPARE(read.vignettingPreset.vThreshold, 0.2f);
    QCOMPARE(read.contrast.mean, tuned.contrast.mean);
    QCOMPARE(read.temp.refColor, tuned.temp.refColor);
    QCOMPARE(read.grainPreset.grainSeed, tuned.grainPreset.grainSeed);
    QCOMPARE(read.mode, 0);
    QCOMPARE(read.regionSettings.feather, tuned.regionSettings.feather);
    QCOMPARE(read.labelSettings.text, tuned.labelSettings.text);
    QVERIFY(read.isEqual(source, false, false, false));
}

void TestPresetFile::croppedImage_data()
{
    // In these rows the image is expected in the file only when the state is cropped and is also
    // flattened or has a spot removal, adjustment or patch region. A radial region alone does not
    // call for it, nor does a patch without cropping.
    QTest::addColumn<bool>("croped");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("stored");
    QTest::newRow("not cropped") << false << "patchPreset" << false;
    QTest::newRow("cropped, no regions") << true << "" << false;
    QTest::newRow("cropped, radial only") << true << "radialPreset" << false;
    QTest::newRow("cropped, patch") << true << "patchPreset" << true;
    QTest::newRow("cropped, spot removal") << true << "spotRemovalPreset" << true;
    QTest::newRow("cropped, adjustment brush") << true << "spotAdjustmentPreset" << true;
    QTest::newRow("cropped, flattened") << true << "rasterized" << true;
}

void TestPresetFile::croppedImage()
{
    QFETCH(bool, croped);
    QFETCH(QString, list);
    QFETCH(bool, stored);
    Preset source = opened();
    source.croped = croped;
    source.croppedFileImg = image(20, 10, 4);
    if (list == QLatin1String("rasterized"))
        source.rasterized = true;
    else if (list == QLatin1String("patchPreset"))
        source.patchPreset = {PresetSamples::strokeRegion(0)};
    else if (list == QLatin1String("spotRemovalPreset"))
        source.spotRemovalPreset = {PresetSamples::strokeRegion(0)};
    else if (list == QLatin1String("spotAdjustmentPreset"))
        source.spotAdjustmentPreset = {PresetSamples::strokeRegion(0)};
    else if (list == QLatin1String("radialPreset"))
        source.radialPreset = {PresetSamples::strokeRegion(0)};
    QCOMPARE(mapOf(source).contains(QStringLiteral("data.croppedFileImg")), stored);

    FakeDocument doc;
    QVERIFY(source.toFile(folder(), doc));
    Preset read = opened();
    QVERIFY(read.fromFile(folder(), doc));
    QCOMPARE(read.croppedFileImg, stored ? source.croppedFileImg : opened().croppedFileImg);
}

void TestPresetFile::negativeState_data()
{
    QTest::addColumn<bool>("flattened");
    QTest::newRow("opened images") << false;
    QTest::newRow("flattened") << true;
}

void TestPresetFile::negativeState()
{
    QFETCH(bool, flattened);
    Preset source = opened();
    // State 2 is a negative: reading such a file must invert the pictures the reader already
    // holds, but not a flattened originImg that comes from the file.
    source.state = 2;
    source.rasterized = flattened;
    source.originImg = image(40, 30, 5);
    source.healingBrushPreset = {PresetSamples::strokeRegion(1)};
    source.healingBrushPreset[0].heal = image(6, 6, 1);
    source.patchPreset = {PresetSamples::strokeRegion(2)};
    source.patchPreset[0].heal = image(5, 5, 2);
    source.spotRemovalPreset = {PresetSamples::strokeRegion(3)};
    source.spotRemovalPreset[0].heal = image(4, 4, 3);
    FakeDocument writer;
    QVERIFY(source.toFile(folder(), writer));

    const Preset before = opened();
    Preset read = before;
    FakeDocument doc;
    // Four different pictures show which entries are inverted: 2 and 3 must be, 0 and 1 must keep
    // theirs.
    for (int i = 0; i < 4; ++i)
        doc.images[i] = image(8, 8, 20 + i);
    QVERIFY(read.fromFile(folder(), doc));
    if (flattened) {
        QCOMPARE(read.originImg, source.originImg);
        QCOMPARE(read.mainImg, source.originImg);
    } else {
        QCOMPARE(read.originImg, inverted(before.originImg));
        QCOMPARE(read.mainImg, inverted(before.mainImg));
    }
    // Neither row is cropped, so croppedFileImg is not in the file and the reader's own is
    // inverted, along with renderImg and mainFileImg, flattened or not.
    QCOMPARE(read.croppedFileImg, inverted(before.croppedFileImg));
    QCOMPARE(read.renderImg, inverted(before.renderImg));
    QCOMPARE(read.mainFileImg, inverted(before.mainFileImg));
    QCOMPARE(doc.images[0], image(8, 8, 20));
    QCOMPARE(doc.images[1], image(8, 8, 21));
    QCOMPARE(doc.images[2], inverted(image(8, 8, 22)));
    QCOMPARE(doc.images[3], inverted(image(8, 8, 23)));
    // Stored heal images do not all follow the state: those of healing brush and patch regions
    // come back inverted, those of spot removal regions unchanged.
    QCOMPARE(rgb(read.healingBrushPreset[0].heal), inverted(source.healingBrushPreset[0].heal));
    QCOMPARE(rgb(read.patchPreset[0].heal), inverted(source.patchPreset[0].heal));
    QCOMPARE(rgb(read.spotRemovalPreset[0].heal), source.spotRemovalPreset[0].heal);
}

void TestPresetFile::folderPath_data()
{
    QTest::addColumn<bool>("trailingSlash");
    QTest::newRow("with slash") << true;
    QTest::newRow("without slash") << false;
}

void TestPresetFile::folderPath()
{
    QFETCH(bool, trailingSlash);
    // The folder is named like a photograph so that joining path and file name without a slash
    // would show as a sibling called photo.jpgpreset, which is checked for below.
    const QString dir = m_dir->path() + QStringLiteral("/photo.jpg");
    QVERIFY(QDir().mkpath(dir));
    FakeDocument doc;
    Preset source;
    source.contrast.value = 44;
    // Writing uses one form of the path and reading the other, so both have to lead to the same
    // file.
    QVERIFY(source.toFile(trailingSlash ? dir + QLatin1Char('/') : dir, doc));
    QVERIFY(QFile::exists(dir + QStringLiteral("/preset")));
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("preset")});
    QVERIFY(!QFile::exists(m_dir->path() + QStringLiteral("/photo.jpgpreset")));
    Preset read;
    QVERIFY(read.fromFile(trailingSlash ? dir : dir + QLatin1Char('/'), doc));
    QCOMPARE(read.contrast.value, 44);
}

void TestPresetFile::unwritableFolder()
{
    FakeDocument doc;
    TestSupport::LogCapture log;
    QVERIFY(!Preset().toFile(m_dir->path() + QStringLiteral("/missing/"), doc));
    QVERIFY(log.contains(QStringLiteral("cant open")));

    // A state that cannot be encoded is reported and leaves the earlier file alone.
    Preset good;
    good.vibrance.value = 12;
    QVERIFY(good.toFile(folder(), doc));
    Preset broken;
    broken.rasterized = true; // without an image to store
    // The earlier file can survive only if the failure is found before that file is replaced. The
    // read below expects its vibrance of 12.
    QVERIFY(!broken.toFile(folder(), doc));
    Preset read;
    QVERIFY(read.fromFile(folder(), doc));
    QCOMPARE(read.vibrance.value, 12);
}

void TestPresetFile::missingFile()
{
    FakeDocument doc;
    Preset read = opened();
    TestSupport::LogCapture log;
    QVERIFY(!read.fromFile(folder(), doc));
    QVERIFY(log.contains(QStringLiteral("cant open")));
    QVERIFY(read.isEqual(opened(), true, true, false));
    QCOMPARE(doc.recognizeCalls, 0);
}

void TestPresetFile::truncatedFiles()
{
    // A negative state, whose reading would invert images.
    Preset source = opened();
    source.state = 2;
    source.contrast.value = 5;
    source.patchPreset = {RegionPreset()};
    source.patchPreset[0].heal = image(3, 3, 1);
    const QByteArray whole = fileBytes(mapOf(source));
    QVector<QByteArray> damaged;
    // Starts at 0, so the empty file is included, and stays below the full size, so the intact
    // file is not. A file of 20 bytes would give cuts at 0, 7 and 14.
    for (int cut = 0; cut < whole.size(); cut += 7)
        damaged << whole.left(cut);
    damaged << whole + QByteArray(3, '\0'); // trailing bytes are damage as well

    // Every cut is refused by the stream reader, which leaves its map alone...
    for (const QByteArray &bytes : damaged) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QVariantMap map{{QStringLiteral("kept"), 1}};
        QVERIFY2(!Preset::readMap(buffer, map), qPrintable(QString::number(bytes.size())));
        QCOMPARE(map.size(), 1);
    }

    // ...and a sample of them through the file leaves the state and the document alone.
    const Preset before = opened();
    // The step thins out the file tests: 300 damaged arrays give a step of 5, while 40 give 40 /
    // 60 = 0, which qMax raises to 1 so that the loop advances.
    for (int i = 0; i < damaged.size(); i += qMax(1, damaged.size() / 60)) {
        QVERIFY(writeBytes(folder(), damaged[i]));
        Preset read = before;
        FakeDocument doc;
        doc.images[2] = image(4, 4, 2);
        TestSupport::LogCapture log;
        QVERIFY2(!read.fromFile(folder(), doc), qPrintable(QString::number(damaged[i].size())));
        QVERIFY(log.contains(QStringLiteral("damaged file")));
        QVERIFY(read.isEqual(before, true, true, false));
        // isEqual ignores renderImg and croppedFileImg even with its image flag on, so they need
        // checks of their own.
        QCOMPARE(read.renderImg, before.renderImg);
        QCOMPARE(read.croppedFileImg, before.croppedFileImg);
        QCOMPARE(doc.images[2], image(4, 4, 2));
        QCOMPARE(doc.scale, 1.0f);
        QCOMPARE(doc.recognizeCalls, 0);
    }
}

void TestPresetFile::refusedFiles_data()
{
    // A row is a set of edits to a valid map: changes replaces or adds entries, then removed takes
    // keys out. One such edit must be enough to refuse the whole file.
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QStringList>("removed");
    auto row = [](const char *name, QVariantMap changes, QStringList removed = {}) {
        QTest::newRow(name) << changes << removed;
    };
    row("newer version", {{Preset::VersionKey, 2}});
    row("version as text", {{Preset::VersionKey, QStringLiteral("1")}});
    row("state out of range", {{QStringLiteral("state"), 9}});
    row("state as text", {{QStringLiteral("state"), QStringLiteral("two")}});
    row("hue as rectangle", {{QStringLiteral("hsl[2].hue"), QRectF(1, 2, 3, 4)}});
    row("blend as text", {{QStringLiteral("blur.blend"), QStringLiteral("x")}});
    row("crop rectangle as number", {{QStringLiteral("cropPreset.rect"), 5}});
    row("infinite radius", {{QStringLiteral("unsharpMask.radius"), qInf()}});
    row("zero scale", {{QStringLiteral("scale"), 0.0f}});
    row("endless scale", {{QStringLiteral("scale"), qQNaN()}});
    // A count read from the file has to be checked before it sizes a list: the 1 << 30 used below
    // would ask for 1073741824 labels.
    row("huge region count", {{QStringLiteral("spotRemovalPreset.size"), 1000000}});
    row("negative region count", {{QStringLiteral("patchPreset.size"), -1}});
    row("region count beyond its keys", {{QStringLiteral("spotAdjustmentPreset.size"), 3}});
    row("region count as real", {{QStringLiteral("spotRemovalPreset.size"), 1e9}});
    row("region value as text", {{QStringLiteral("spotRemovalPreset[0].feather"), QStringLiteral("soft")}});
    row("region rectangle as point", {{QStringLiteral("radialPreset[0].ellipse"), QPointF(1, 2)}});
    row("huge path count", {{QStringLiteral("spotRemovalPreset[0].path.elementCount"), 2000000000}});
    row("huge label count", {{QStringLiteral("labelPresets.size"), 1 << 30}});
    row("huge face count", {{QStringLiteral("glamourPresets.size"), 99999}});
    row("huge red-eye count", {{QStringLiteral("RedEyesPreset.regions.size"), 1 << 24}});
    row("huge clipart count", {{QStringLiteral("clipartPreset.size"), 1 << 20}});
    // The sample stays marked as flattened, so its originImg is required and the file cannot be
    // used without it.
    row("flattened without image", {}, {QStringLiteral("data.originImg")});
    row("image not an image", {{QStringLiteral("data.originImg"), QByteArray("GIF89a not really")}});
    row("image claims huge size", {{QStringLiteral("data.croppedFileImg"),
                                    QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"
                                                        "0000ffff0000ffff0802000000")}});
    row("image as text", {{QStringLiteral("data.originImg"), QStringLiteral("pixels")}});
    // The three rows from here add a key of their own rather than spoil an existing one, so
    // refusal has to cover values no member would read.
    row("unexpected list value", {{QStringLiteral("extra"), QVariantList{1, 2, QVariantList{3}}}});
    row("unexpected image value", {{QStringLiteral("extra"), QImage(4, 4, QImage::Format_RGB888)}});
    row("unexpected map value", {{QStringLiteral("extra"), QVariantMap{{QStringLiteral("a"), 1}}}});
}

void TestPresetFile::refusedFiles()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QStringList, removed);
    QVariantMap map = mapOf(PresetSamples::changedPreset());
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        map.insert(it.key(), it.value());
    for (const QString &key : removed)
        QVERIFY(map.remove(key) == 1);
    QVERIFY(writeBytes(folder(), fileBytes(map)));

    const Preset before = opened();
    Preset read = before;
    FakeDocument doc;
    // Faces that fit the sample are supplied so that a missing match cannot be what refuses the
    // file.
    doc.faces = PresetSamples::facesFor(PresetSamples::changedPreset());
    doc.images[3] = image(4, 4, 3);
    TestSupport::LogCapture log;
    QVERIFY(!read.fromFile(folder(), doc));
    QVERIFY(log.contains(QStringLiteral("damaged file")) || log.contains(QStringLiteral("file refused")));
    QVERIFY(read.isEqual(before, true, true, false));
    QCOMPARE(read.croppedFileImg, before.croppedFileImg);
    QCOMPARE(doc.scale, 1.0f);
    QCOMPARE(doc.images[3], image(4, 4, 3));
}

QTEST_MAIN(TestPresetFile)
#include "tst_presetfile.moc"
