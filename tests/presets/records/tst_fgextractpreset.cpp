/*
 * Tests a record that holds five working images twice: unpacked, and as compressed copies in the
 * fields whose names start with c. packImages fills the copies, dropImages clears the images and
 * unpackImages rebuilds them from the copies. Comparison looks at the copies and not at those
 * unpacked images, so a record changed only in its images still counts as equal until it is packed
 * again. packedRecord supplies the filled record that the equality and packing tests start from.
 */
#include "algorithms/rle.h"
#include "presets/records/fgextractpreset.h"
#include "testsupport.h"

#include <QtTest>

namespace {

QImage greyMask(int w, int h, int value)
{
    QImage m(w, h, QImage::Format_Grayscale8);
    m.fill(value);
    return m;
}

// The images differ in size or fill value, so a copy packed from the wrong image would be noticed.
// lines is the one 32-bit image, the masks have 8 bits per pixel, and object is left null.
FgExtractPreset packedRecord()
{
    FgExtractPreset p;
    p.mask = greyMask(8, 6, 255);
    p.maskSmoothed = greyMask(8, 6, 0);
    p.maskPainted = greyMask(16, 12, 128);
    p.maskObject = greyMask(5, 4, 200);
    p.lines = QImage(8, 6, QImage::Format_ARGB32);
    p.lines.fill(qRgba(0, 255, 0, 255));
    p.packImages();
    return p;
}

} // namespace

class TestFgExtractPreset : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        const FgExtractPreset p;
        QVERIFY(p.mask.isNull() && p.maskSmoothed.isNull() && p.maskPainted.isNull() && p.maskObject.isNull()
                && p.lines.isNull() && p.object.isNull());
        QVERIFY(p.cMask.isNull() && p.cMaskSmoothed.isNull() && p.cMaskPainted.isNull() && p.cMaskObject.isNull()
                && p.cLines.isNull());
        QCOMPARE(p.currStep, 0);
        QCOMPARE(p.rect, QRect(0, 0, 0, 0)); // null: (0, 0, -1, -1)
        QCOMPARE(p.rect.right(), -1);
        QCOMPARE(p.currRect, QRectF());
        QCOMPARE(p.angle, 0.0f);
        QCOMPARE(p.s1BrushSize, 40);
        QCOMPARE(p.s1EdgeSmooth, 30);
        QCOMPARE(p.s1Brush, 0);
        QCOMPARE(p.s2BrushSize, 30);
        QCOMPARE(p.s2BrushSmooth, 30);
        QCOMPARE(p.s2Brush, 0);
        QCOMPARE(p.s3Blur, 10);
        QCOMPARE(p.s3Extend, 0);
        QCOMPARE(p.s3Tone, 0);
        QCOMPARE(p.bgColor, (rgb8{255, 255, 255}));
        QCOMPARE(p.toneColor, (rgb8{255, 255, 255}));
        QCOMPARE(p.toneMode, 0);
        QVERIFY(p.bgPath.isNull() && p.bgLoadedPath.isNull());
        QVERIFY(!p.transparentBg);
        QVERIFY(p.isEqual(FgExtractPreset(), true));
    }

    // change selects a case of the switch in equality(), and the two must be kept in step: with no
    // matching case b stays a plain copy of a. line is the one message expected from the
    // comparison; an empty line means that the records count as equal.
    void equality_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("line");
        // A null copy also differs in its bytes, yet just one line may be logged, so the null
        // check has to come before the byte check.
        QTest::newRow("cMask null") << 1 << "   cMask.isNull() != preset.cMask.isNull()";
        QTest::newRow("cMaskSmoothed null") << 2 << "   cMaskSmoothed.isNull() != preset.cMaskSmoothed.isNull()";
        QTest::newRow("cMaskPainted null") << 3 << "   cMaskPainted.isNull() != preset.cMaskPainted.isNull()";
        QTest::newRow("cMaskObject null") << 4 << "   cMaskObject.isNull() != preset.cMaskObject.isNull()";
        QTest::newRow("cLines null") << 5 << "   cLines.isNull() != preset.cLines.isNull()";
        QTest::newRow("cMask bytes") << 6 << "   cMask != preset.cMask";
        QTest::newRow("cMaskSmoothed bytes") << 7 << "   cMaskSmoothed != preset.cMaskSmoothed";
        QTest::newRow("cMaskPainted bytes") << 8 << "   cMaskPainted != preset.cMaskPainted";
        QTest::newRow("cMaskObject bytes") << 9 << "   cMaskObject != preset.cMaskObject";
        QTest::newRow("cLines bytes") << 10 << "   cLines != preset.cLines";
        QTest::newRow("currStep") << 11 << "   currStep != preset.currStep";
        QTest::newRow("rect") << 12 << "   rect != preset.rect";
        QTest::newRow("currRect") << 13 << "   currRect != preset.currRect";
        QTest::newRow("angle 10.2") << 14 << "   !MathUtils::fuzzyCompare(angle, preset.angle)";
        QTest::newRow("bgColor") << 15 << "   !bgColor.isEqual(preset.bgColor)";
        QTest::newRow("toneColor") << 16 << "   !toneColor.isEqual(preset.toneColor)";
        QTest::newRow("object") << 17 << "   object != preset.object";
        QTest::newRow("s3Blur") << 18 << "   s3Blur != preset.s3Blur";
        QTest::newRow("s3Extend") << 19 << "   s3Extend != preset.s3Extend";
        QTest::newRow("s3Tone") << 20 << "   s3Tone != preset.s3Tone";
        QTest::newRow("toneMode") << 21 << "   toneMode != preset.toneMode";
        QTest::newRow("bgPath") << 22 << "   bgPath != preset.bgPath";
        // 10.15 passes against 10 and 10.2 above fails, so the tolerance of the angle lies between
        // 0.15 and 0.2.
        QTest::newRow("angle 10.15 equal") << 30 << "";
        QTest::newRow("unpacked images not compared") << 31 << "";
        QTest::newRow("step 1 and 2 settings not compared") << 32 << "";
        QTest::newRow("loaded path and export flag not compared") << 33 << "";
    }
    void equality()
    {
        QFETCH(int, change);
        QFETCH(QString, line);
        FgExtractPreset a = packedRecord();
        a.angle = 10.0f;
        FgExtractPreset b = a;
        switch (change) {
        case 1: b.cMask = QByteArray(); break;
        case 2: b.cMaskSmoothed = QByteArray(); break;
        case 3: b.cMaskPainted = QByteArray(); break;
        case 4: b.cMaskObject = QByteArray(); break;
        case 5: b.cLines = QByteArray(); break;
        // Fill value 1 occurs in no image of packedRecord, so the packed bytes differ from those
        // in a.
        case 6: b.cMask = Rle::compress32(greyMask(8, 6, 1)); break;
        case 7: b.cMaskSmoothed = Rle::compress32(greyMask(8, 6, 1)); break;
        case 8: b.cMaskPainted = Rle::compress32(greyMask(8, 6, 1)); break;
        case 9: b.cMaskObject = Rle::compress32(greyMask(8, 6, 1)); break;
        case 10: b.cLines = Rle::compress32(greyMask(8, 6, 1)); break;
        case 11: b.currStep = 2; break;
        case 12: b.rect = QRect(QPoint(1, 1), QPoint(5, 5)); break;
        case 13: b.currRect = QRectF(0, 0, 10, 1e-3); break;
        case 14: b.angle = 10.2f; break;
        case 15: b.bgColor.b = 0; break;
        case 16: b.toneColor.r = 3; break;
        // object is null in a, so even a fully transparent 2 x 2 image makes a difference.
        case 17: b.object = QImage(2, 2, QImage::Format_ARGB32); b.object.fill(0); break;
        case 18: b.s3Blur = 0; break;
        case 19: b.s3Extend = -3; break;
        case 20: b.s3Tone = 50; break;
        case 21: b.toneMode = 1; break;
        case 22: b.bgPath = QStringLiteral("/tmp/bg.jpg"); break;
        case 30: b.angle = 10.15f; break;
        // Just the unpacked images change; the copies still match, because nothing packs the
        // record again.
        case 31: b.mask = greyMask(3, 3, 9); b.lines = QImage(); break;
        case 32: b.s1BrushSize = 1; b.s1EdgeSmooth = 2; b.s1Brush = 2; b.s2BrushSize = 3; b.s2BrushSmooth = 4; b.s2Brush = 1; break;
        case 33: b.bgLoadedPath = QStringLiteral("x"); b.transparentBg = true; break;
        }
        {
            // The block ends this capture before the second one starts, so the messages logged
            // here stay out of the check for silence.
            TestSupport::LogCapture log;
            QCOMPARE(a.isEqual(b, true), line.isEmpty());
            if (line.isEmpty()) {
                QVERIFY(log.messages().isEmpty());
            } else {
                QCOMPARE(log.messages().size(), 1);
                QCOMPARE(log.messages().first(), QStringLiteral("\033[0m") + line);
            }
        }
        TestSupport::LogCapture quiet;
        // With the operands swapped the result must be the same, and with the flag off nothing may
        // be logged.
        QCOMPARE(b.isEqual(a, false), line.isEmpty());
        QVERIFY(quiet.messages().isEmpty());
    }

    void packAndUnpack()
    {
        FgExtractPreset p = packedRecord();
        const FgExtractPreset original = p;
        QCOMPARE(p.cMask, Rle::compress32(p.mask));
        QCOMPARE(p.cLines, Rle::compress32(p.lines));
        p.dropImages();
        QVERIFY(p.mask.isNull() && p.maskSmoothed.isNull() && p.maskPainted.isNull() && p.maskObject.isNull()
                && p.lines.isNull());
        // The copies remain after the drop, and they are what isEqual reads, so the record still
        // equals the original.
        QVERIFY(p.isEqual(original, false));
        p.unpackImages();
        QCOMPARE(p.mask, original.mask);
        QCOMPARE(p.maskPainted, original.maskPainted);
        QCOMPARE(p.maskObject, original.maskObject);
        QCOMPARE(p.lines, original.lines);
        // The packed form has to carry the pixel format too: 32-bit lines and 8-bit masks come
        // back as they were.
        QCOMPARE(p.lines.format(), QImage::Format_ARGB32);
        QCOMPARE(p.mask.format(), QImage::Format_Grayscale8);
    }

    void packingANullImageKeepsTheCopy()
    {
        FgExtractPreset p = packedRecord();
        const QByteArray painted = p.cMaskPainted;
        // Packing skips a null image, so setting an image to null does not remove its packed copy;
        // maskObject, which is not null, gets a new copy as usual.
        p.maskPainted = QImage();
        p.maskObject = greyMask(2, 2, 1);
        p.packImages();
        QCOMPARE(p.cMaskPainted, painted);
        QCOMPARE(p.cMaskObject, Rle::compress32(greyMask(2, 2, 1)));
    }

    void failedPackKeepsTheCopy()
    {
        FgExtractPreset p = packedRecord();
        const QByteArray previous = p.cMaskPainted;
        // Larger than packing accepts; the pixels are never touched.
        p.maskPainted = QImage(16384, 16385, QImage::Format_ARGB32);
        if (p.maskPainted.isNull())
            QSKIP("cannot allocate the large image here");
        TestSupport::LogCapture log;
        p.packMaskPainted();
        QCOMPARE(p.cMaskPainted, previous);
        QVERIFY(log.contains(QStringLiteral("too large")));
    }

    void unpackOnlyWhatIsPacked()
    {
        FgExtractPreset p;
        p.mask = greyMask(4, 4, 7);
        p.unpackImages(); // every copy null: nothing changes
        QCOMPARE(p.mask, greyMask(4, 4, 7));

        // A copy that cannot be unpacked makes its image null rather than leaving the old pixels
        // in place, and mask, whose copy is null, is untouched.
        p.cMaskSmoothed = QByteArray("broken packed data");
        p.maskSmoothed = greyMask(4, 4, 1);
        TestSupport::LogCapture log;
        p.unpackImages();
        QVERIFY(p.maskSmoothed.isNull());
        QCOMPARE(p.mask, greyMask(4, 4, 7));
    }
};

QTEST_MAIN(TestFgExtractPreset)
#include "tst_fgextractpreset.moc"
