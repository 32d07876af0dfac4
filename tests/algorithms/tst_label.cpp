/*
 * Exercises the label painter and the mouse and keyboard tool that edits labels. Painting cases
 * draw text or stickers on a black image and measure the coloured pixels through inkOf(), so they
 * compare places and sizes, not exact glyph shapes. Tool cases send hand-made events straight to
 * the engine's Label, working on one document opened in initTestCase(), and then read the label
 * list in its preset. init() puts the view, the list and the selection back before each case,
 * since the engine, document and tool are shared by all of them.
 */
#include "../engine/enginetestview.h"
#include "algorithms/label.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "platform/screenscale.h"
#include "presets/preset.h"
#include "testsupport.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
// Bounding box and centroid of the pixels a predicate picks.
struct Ink {
    // A null rectangle united with a pixel gives that pixel, so the box needs no special start.
    // With no pixel picked, count stays 0 and the centroid stays at the origin, so callers check
    // count when absence matters.
    QRect box;
    QPointF centroid;
    int count = 0;
};

template <class Pick>
Ink inkOf(const QImage &source, Pick pick)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    Ink ink;
    double sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pick(QColor(image.pixel(x, y)))) {
                ink.box |= QRect(x, y, 1, 1);
                // Sums pixel indexes, not pixel centres, so the centroid lies half a pixel up and
                // left of the geometric one.
                sx += x;
                sy += y;
                ++ink.count;
            }
    if (ink.count)
        ink.centroid = QPointF(sx / ink.count, sy / ink.count);
    return ink;
}

// The three predicates do not overlap, so white text, blue shadows and red outlines or stickers
// can be measured apart in one image. Blended edge pixels may match none of them.
bool bright(const QColor &c) { return c.red() > 128 && c.green() > 128 && c.blue() > 128; }
bool bluish(const QColor &c) { return c.blue() > 100 && c.red() < 90; }
bool reddish(const QColor &c) { return c.red() > 128 && c.green() < 90 && c.blue() < 90; }

LabelPreset text(const QString &t, const QPointF &pos, float size = 40)
{
    LabelPreset l;
    l.text = t;
    l.font = QStringLiteral("Liberation Sans");
    l.size = size;
    l.pos = pos;
    // Without a shadow, the pixels found belong to the glyphs; cases that need one turn it on
    // themselves.
    l.shadowOpacity = 0;
    return l;
}
}

// The label painter on plain images, and the text tool on a 400 x 300 photo shown at
// view scale 0.5 (image origin at the view origin).
class TestLabel : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    QWidget view;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    Label *tool = nullptr;
    QString redSticker;  // 200 x 100 opaque red
    QString wideSticker; // 40 x 20 opaque red

    // Draws without a transform, so photo coordinates are also pixel coordinates. Each call uses a
    // fresh Label unless painterLabel is given, which lets a case watch the sticker cache across
    // several paints.
    QImage paint(const Preset &preset, const QSize &size = QSize(400, 300), Label *painterLabel = nullptr,
                 bool toDisplay = false)
    {
        QImage image(size, QImage::Format_RGB888);
        image.fill(Qt::black);
        Label own;
        Label &label = painterLabel ? *painterLabel : own;
        QPainter painter(&image);
        label.draw(painter, &preset, QTransform(), QPointF(), QRectF(), toDisplay);
        painter.end();
        return image;
    }
    LabelPreset sticker(const QString &path, const QPointF &pos, const QSizeF &size)
    {
        LabelPreset l;
        l.sticker = path;
        l.stickerPos = pos;
        l.stickerSize = QPointF(size.width(), size.height());
        return l;
    }
    void mouse(QEvent::Type type, const QPointF &p)
    {
        // On release the button is named as the cause but is no longer held, as in a real Qt
        // event.
        QMouseEvent event(type, p, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress: tool->mousePressEvent(&event, doc); break;
        case QEvent::MouseMove: tool->mouseMoveEvent(&event, doc); break;
        default: tool->mouseReleaseEvent(&event, doc); break;
        }
    }
    void drag(const QPointF &from, const QPointF &to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // Selects index as a press would, without moving it.
    void select(int index)
    {
        // Labels are stored in photo pixels and the events are in view pixels, hence the mapping.
        // Text and stickers keep their positions in different fields.
        const LabelPreset &l = doc->preset.labelPresets[index];
        const QPointF p = l.sticker.isEmpty() ? l.pos : l.stickerPos;
        // Dropping the old selection first keeps the press from landing on one of its handles.
        tool->resetSelection();
        mouse(QEvent::MouseButtonPress, doc->transform.map(p));
        mouse(QEvent::MouseButtonRelease, doc->transform.map(p));
        // A mismatch marks the test as failed but returns only from this helper, so the calling
        // case goes on.
        QCOMPARE(tool->selectedIndex(), index);
    }
    // The rectangle is relative to the label's anchor, in view pixels. Callers add anchor() to get
    // a point on the screen.
    QRectF box(int index) { return tool->labelRect(&doc->preset.labelPresets[index], doc); }
    QPointF anchor(int index)
    {
        const LabelPreset &l = doc->preset.labelPresets[index];
        return doc->transform.map(l.sticker.isEmpty() ? l.pos : l.stickerPos);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The temporary folder has to be a permitted root before any sticker in it can be used.
        Label::setExtraStickerRoots({dir.path()});
        QImage red(200, 100, QImage::Format_ARGB32);
        red.fill(Qt::red);
        redSticker = dir.filePath(QStringLiteral("red.png"));
        QVERIFY(red.save(redSticker));
        wideSticker = dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(red.scaled(40, 20).save(wideSticker));
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 300)));
        doc = engine->currentDocument();
        tool = engine->label();
        QVERIFY(tool);
        setScreenScaleFactor(1);
        view.resize(300, 200);
        engine->computeSuspended = true;
        QImage probe(1, 1, QImage::Format_RGB32);
        QPainter p(&probe);
        // This draw hands the tool the widget whose cursor emptyPressClears() checks later. The
        // painted pixel itself does not matter.
        tool->drawOverlay(p, &view, doc);
    }
    void init()
    {
        // The 400 x 300 photo takes up 200 x 150 view pixels. scale, transform and viewRect
        // describe the same view and have to be changed together.
        doc->scale = 0.5f;
        doc->transform = QTransform::fromScale(0.5, 0.5);
        doc->viewRect = QRectF(0, 0, 200, 150);
        doc->preset.labelPresets.clear();
        tool->resetSelection();
        // This is the upper bound that textScaleIsBounded() expects.
        engine->maxTextSize = 300;
    }
    void cleanupTestCase()
    {
        // Undoes the settings that outlive this object, among them the sticker root, whose folder
        // is deleted along with dir.
        engine->computeSuspended = false;
        setScreenScaleFactor(0);
        Label::setExtraStickerRoots({});
    }

    // ---- painting ----

    void textCentredOnItsAnchor()
    {
        Preset preset;
        preset.labelPresets = {text(QStringLiteral("Hello"), QPointF(200, 150))};
        const Ink ink = inkOf(paint(preset), bright);
        QVERIFY(ink.count > 50);
        QVERIFY2(std::abs(ink.box.center().x() - 200) <= 2, qPrintable(QString::number(ink.box.center().x())));
        QVERIFY(ink.box.top() >= 150 - 30 && ink.box.bottom() <= 150 + 30);
    }

    void textAboveALaterSticker()
    {
        Preset preset;
        // The text comes first in the list, so plain list order would hide it under the sticker.
        // It must show on top all the same.
        LabelPreset label = text(QStringLiteral("HHHH"), QPointF(200, 150), 60);
        preset.labelPresets = {label, sticker(redSticker, QPointF(200, 150), QSizeF(300, 200))};
        const QImage image = paint(preset);
        const Ink white = inkOf(image, bright);
        const Ink red = inkOf(image, reddish);
        QVERIFY(white.count > 200);
        QVERIFY(red.count > 1000);
        QVERIFY(red.box.contains(white.box));
    }

    void outlineRingsTheGlyphs()
    {
        // Outline 40 of a 60 px label: a 12 px pen on the glyph edges, 6 px outside them.
        LabelPreset label = text(QStringLiteral("HH"), QPointF(200, 150), 60);
        label.outline = 40;
        label.outlineColor = rgb8{255, 0, 0};
        Preset preset;
        preset.labelPresets = {label};
        const QImage image = paint(preset);
        const Ink white = inkOf(image, bright);
        const Ink red = inkOf(image, reddish);
        QVERIFY(white.count > 200);
        // How far the red extends beyond the white on the left, top, right and bottom.
        const QMargins grown(white.box.left() - red.box.left(), white.box.top() - red.box.top(),
                             red.box.right() - white.box.right(), red.box.bottom() - white.box.bottom());
        for (int side : {grown.left(), grown.top(), grown.right(), grown.bottom()})
            QVERIFY2(side >= 5 && side <= 7, qPrintable(QString::number(side)));
        // The ring follows the glyphs: the middle of the gap between the letters' stems stays dark.
        const Ink left = inkOf(image.copy(0, 0, 200, 300), bright);
        const Ink right = inkOf(image.copy(200, 0, 200, 300), bright);
        // The right half was copied out and counts x from 0 again, so 200 is added back.
        const int gapMiddle = (left.box.right() + 200 + right.box.left()) / 2;
        const int gap = 200 + right.box.left() - left.box.right();
        // The rings take 6 px from each side of the gap and 4 px are left for soft edges. In a
        // narrower gap the middle could be coloured, so it is not checked.
        if (gap > 2 * 6 + 4)
            QCOMPARE(QColor(image.pixel(gapMiddle, 150)), QColor(Qt::black));

        // Glyphs just beyond the picture's edge still put their outline inside it.
        QImage wide(600, 300, QImage::Format_RGB888);
        wide.fill(Qt::black);
        label.text = QStringLiteral("H");
        label.pos = QPointF(500, 150);
        preset.labelPresets = {label};
        {
            QPainter painter(&wide);
            Label().draw(painter, &preset, QTransform(), QPointF(), QRectF(), false);
        }
        // Measured on a canvas wide enough to hold the whole glyph, since the font decides how far
        // its left edge is from the anchor.
        const int glyphLeft = inkOf(wide, bright).box.left();
        // With the glyph's left edge at 480, for instance, the label moves 77 px left and the edge
        // ends up at 403. The 6 px ring then begins near 397, inside the picture.
        label.pos.rx() -= glyphLeft - 403; // the glyph starts 3 px beyond a 400 px picture
        preset.labelPresets = {label};
        const Ink edge = inkOf(paint(preset), reddish);
        QVERIFY(edge.count > 20);
        QVERIFY(edge.box.left() >= 394 && edge.box.left() <= 398);
    }

    void shadowFollowsItsAngle_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<int>("signX");
        QTest::addColumn<int>("signY");
        // Angles run clockwise from straight up. Y grows downwards in images, so a positive signY
        // means down.
        QTest::newRow("135: down right") << 135.0f << 1 << 1;
        QTest::newRow("45: up right") << 45.0f << 1 << -1;
        QTest::newRow("270: left") << 270.0f << -1 << 0;
    }
    void shadowFollowsItsAngle()
    {
        QFETCH(float, angle);
        QFETCH(int, signX);
        QFETCH(int, signY);
        Preset preset;
        LabelPreset label = text(QStringLiteral("HH"), QPointF(200, 150), 60);
        label.shadowOpacity = 100;
        label.shadowSoftness = 0;
        label.shadowShift = 20;
        label.shadowAngle = angle;
        label.shadowColor = rgb8{0, 0, 255};
        preset.labelPresets = {label};
        const QImage image = paint(preset);
        // The vector from the glyphs to the visible part of their shadow.
        const QPointF d = inkOf(image, bluish).centroid - inkOf(image, bright).centroid;
        // Offsets under 2 px count as none, so small glyph asymmetries do not upset the row for
        // 270.
        const auto sign = [](double v) { return std::abs(v) < 2 ? 0 : v > 0 ? 1 : -1; };
        QCOMPARE(sign(d.x()), signX);
        QCOMPARE(sign(d.y()), signY);
    }

    void emptyLineCounts()
    {
        Preset preset;
        preset.labelPresets = {text(QStringLiteral("a\n\nb"), QPointF(200, 150), 30)};
        const QImage image = paint(preset);
        // The three lines are centred on y 150, so the upper half holds just the "a". The copy
        // starts at the origin and keeps the coordinates comparable.
        const Ink top = inkOf(image.copy(0, 0, 400, 150), bright);
        const Ink all = inkOf(image, bright);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(30);
        const double spacing = QFontMetricsF(font).lineSpacing();
        // "b" is two line spacings below "a" (its bottom to the bottom of "a").
        QVERIFY(top.count > 10);
        // Neither letter reaches below the baseline, so the two bottoms are a whole number of
        // lines apart. If the empty line were dropped, the distance would be one spacing and not
        // two.
        QVERIFY2(std::abs((all.box.bottom() - top.box.bottom()) - 2 * spacing) <= 3,
                 qPrintable(QString("%1 %2").arg(all.box.bottom() - top.box.bottom()).arg(spacing)));
    }

    void stickerReadOnceOverPaints()
    {
        Preset preset;
        preset.labelPresets = {sticker(redSticker, QPointF(100, 100), QSizeF(50, 50)),
                               sticker(redSticker, QPointF(300, 100), QSizeF(50, 50))};
        Label painterLabel;
        for (int i = 0; i < 3; ++i)
            paint(preset, QSize(400, 300), &painterLabel);
        // Two labels over three paints make six uses of the same file, yet it is read once.
        QCOMPARE(painterLabel.stickerReads(), 1);
        QCOMPARE(painterLabel.stickerCache().size(), 1);
        preset.labelPresets.clear();
        paint(preset, QSize(400, 300), &painterLabel);
        // A paint drops the images that no label uses any more.
        QVERIFY(painterLabel.stickerCache().isEmpty());
    }

    void stickerSizeFollowsItsRecord_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<double>("offCentre"); // the image's whole-pixel centre, enlarged
        // Fractional sizes end up as whole pixels: 50.4 x 30.6 becomes 50 x 31.
        QTest::newRow("larger image resampled") << QStringLiteral("red.png") << QSizeF(50.4, 30.6) << QSize(50, 31)
                                                << 1.5;
        // Stretching 20 rows to 80 makes each source row 4 px high, so being off by one source
        // pixel shifts the result by about 4 px. The tolerance allows for that.
        QTest::newRow("smaller image enlarged") << QStringLiteral("wide.png") << QSizeF(80, 80) << QSize(80, 80)
                                                << 4.5;
    }
    void stickerSizeFollowsItsRecord()
    {
        QFETCH(QString, file);
        QFETCH(QSizeF, size);
        QFETCH(QSize, drawn);
        QFETCH(double, offCentre);
        Preset preset;
        preset.labelPresets = {sticker(dir.filePath(file), QPointF(200, 150), size)};
        const Ink red = inkOf(paint(preset), reddish);
        QVERIFY2(std::abs(red.box.width() - drawn.width()) <= 1 && std::abs(red.box.height() - drawn.height()) <= 1,
                 qPrintable(QString("%1x%2").arg(red.box.width()).arg(red.box.height())));
        QVERIFY(std::abs(red.centroid.x() - 200) <= offCentre && std::abs(red.centroid.y() - 150) <= offCentre);
    }

    void displayScaleHalvesViewPixels()
    {
        setScreenScaleFactor(2);
        Preset preset;
        preset.labelPresets = {sticker(redSticker, QPointF(200, 100), QSizeF(60, 40))};
        // With a factor of 2 the sticker at (200, 100) sized 60 x 40 lands at (100, 50) sized 30 x
        // 20.
        const Ink red = inkOf(paint(preset, QSize(200, 150), nullptr, true), reddish);
        // Restored before the checks, because a failing check returns at once and would leave the
        // factor at 2 for the following cases.
        setScreenScaleFactor(1);
        QVERIFY(std::abs(red.centroid.x() - 100) <= 1.5 && std::abs(red.centroid.y() - 50) <= 1.5);
        QVERIFY(std::abs(red.box.width() - 30) <= 1 && std::abs(red.box.height() - 20) <= 1);
    }

    void untrustedRecordsAreBounded()
    {
        // A sticker outside the sticker folders is never read.
        QTemporaryDir other;
        const QString outside = QDir(other.path()).filePath(QStringLiteral("x.png"));
        // The file is written to disk so that the refusal comes from where it lies and not from
        // its absence.
        QImage(10, 10, QImage::Format_ARGB32).save(outside);
        QVERIFY(Label::resolveSticker(outside).isEmpty());
        QVERIFY(!Label::resolveSticker(redSticker).isEmpty());
        QVERIFY(Label::resolveSticker(dir.path() + QStringLiteral("/../") + QFileInfo(outside).fileName()).isEmpty());
        Preset preset;
        preset.mainImg = QImage(400, 300, QImage::Format_RGB888);
        // The anchor lies eleven picture widths to the right.
        LabelPreset far = text(QStringLiteral("Far"), QPointF(400 * 11, 10));
        LabelPreset huge = text(QStringLiteral("W"), QPointF(200, 150), 1e9f);
        huge.outline = 100000;
        huge.shadowOpacity = 100;
        huge.shadowSoftness = 100000;
        preset.labelPresets = {sticker(outside, QPointF(50, 50), QSizeF(20, 20)), far};
        const QImage image = paint(preset);
        QCOMPARE(inkOf(image, [](const QColor &c) { return c != Qt::black; }).count, 0);
        // A size far beyond the image is held to four times its longer side: it paints and returns.
        preset.labelPresets = {huge};
        // The longer side is 400, so the size is held to 1600. Nothing is measured; the case
        // passes if the call comes back.
        paint(preset);
    }

    void noLabelsLeavesThePainterActive()
    {
        QImage image(10, 10, QImage::Format_RGB888);
        QPainter painter(&image);
        painter.setOpacity(0.5);
        Preset preset;
        Label label;
        label.draw(painter, &preset, QTransform(), QPointF(), QRectF(), false);
        QVERIFY(painter.isActive());
        // With nothing to draw, the caller's painter has to keep its state.
        QCOMPARE(painter.opacity(), 0.5);
        preset.labelPresets = {text(QStringLiteral("x"), QPointF(5, 5), 5)};
        label.draw(painter, &preset, QTransform(), QPointF(), QRectF(), false);
        QVERIFY(painter.isActive());
        // After real drawing the painter must still be open on the same image, since the caller
        // carries on with it.
        QCOMPARE(painter.device(), &image);
    }

    // The GPU view paints over the whole view; the CPU render covers the visible part
    // of the photo only: the two place a label on the same spot of the photo.
    void gpuOverlayMatchesCpuRender()
    {
        // Photo point (120, 160) maps to (60, 80) within the visible photo and to (110, 110) in
        // the whole view.
        doc->transform = QTransform::fromTranslate(50, 30).scale(0.5, 0.5);
        doc->viewRect = QRectF(50, 30, 200, 150);
        LabelPreset s = sticker(redSticker, QPointF(120, 160), QSizeF(60, 40));
        s.stickerAngle = 20;
        doc->preset.labelPresets = {s, text(QStringLiteral("Same"), QPointF(260, 100), 50)};
        QImage cpu(200, 150, QImage::Format_RGB888);
        cpu.fill(Qt::black);
        QPainter painter(&cpu);
        Label renderLabel;
        renderLabel.draw(painter, &doc->preset, doc->transform, QPointF(), QRectF(), false);
        painter.end();
        QImage gpu(300, 210, QImage::Format_RGB888);
        gpu.fill(Qt::black);
        painter.begin(&gpu);
        engine->drawDecorations(painter, nullptr, doc->preset);
        painter.end();
        // The sticker is found by its red and the text by its white.
        for (auto pick : {reddish, bright}) {
            const Ink a = inkOf(cpu, pick);
            const Ink b = inkOf(gpu, pick);
            QVERIFY(a.count > 20);
            // The view image starts 50 px left of and 30 px above the photo, so that offset is
            // removed before the two are compared.
            const QPointF d = b.centroid - QPointF(50, 30) - a.centroid;
            QVERIFY2(std::abs(d.x()) <= 2 && std::abs(d.y()) <= 2, qPrintable(QString("%1,%2").arg(d.x()).arg(d.y())));
            QVERIFY(std::abs(a.box.width() - b.box.width()) <= 2 && std::abs(a.box.height() - b.box.height()) <= 2);
        }
    }

    // ---- the canvas tool ----

    void topmostIsPicked()
    {
        doc->preset.labelPresets = {sticker(redSticker, QPointF(200, 150), QSizeF(200, 100)),
                                    text(QStringLiteral("Top"), QPointF(200, 150)),
                                    sticker(redSticker, QPointF(200, 150), QSizeF(100, 100)),
                                    text(QStringLiteral("Top"), QPointF(200, 150))};
        // View point (100, 75) is photo point (200, 150), which all four labels cover.
        QCOMPARE(tool->labelAt(QPoint(100, 75), true), 3);
        doc->preset.labelPresets.removeLast();
        // The text at 1 beats the later sticker at 2, the same order in which they are painted.
        QCOMPARE(tool->labelAt(QPoint(100, 75), true), 1);
        doc->preset.labelPresets.remove(1);
        // With stickers alone, the later one wins.
        QCOMPARE(tool->labelAt(QPoint(100, 75), true), 1);
        QCOMPARE(tool->labelAt(QPoint(5, 5), true), -1);
    }

    void selectedRotateMarkerWins()
    {
        doc->preset.labelPresets = {sticker(redSticker, QPointF(200, 200), QSizeF(80, 80)),
                                    sticker(redSticker, QPointF(200, 120), QSizeF(80, 80))};
        select(0);
        // The handle sits 27 view pixels above the frame. Here that is y 100 - 20 - 27 = 53,
        // inside the other sticker, which spans 40 to 80.
        const QPointF marker = anchor(0) + QPointF(0, box(0).top() - 27);
        QCOMPARE(tool->labelAt(marker.toPoint(), false), 1); // the other one lies there
        mouse(QEvent::MouseButtonPress, marker);
        QCOMPARE(tool->selectedIndex(), 0);
        QCOMPARE(tool->grabbedHandle(), int(FrameHandles::Rotate));
        mouse(QEvent::MouseButtonRelease, marker);
    }

    void emptyPressClears()
    {
        doc->preset.labelPresets = {text(QStringLiteral("One"), QPointF(200, 150))};
        select(0);
        // Set up after select(), so that it counts only the signal sent by the press on empty
        // space.
        QSignalSpy enable(tool, &Label::setEnableControl);
        mouse(QEvent::MouseButtonPress, QPointF(5, 5));
        QCOMPARE(tool->selectedIndex(), -1);
        QCOMPARE(enable.size(), 1);
        QCOMPARE(enable.first().first().toBool(), false);
        QCOMPARE(view.cursor().shape(), Qt::ClosedHandCursor);
        mouse(QEvent::MouseButtonRelease, QPointF(5, 5));
    }

    void textScaleIsBounded_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<float>("size");
        QTest::newRow("into the centre") << QPointF(0, 0) << 1.0f;
        QTest::newRow("far out") << QPointF(2000, 2000) << 300.0f;
    }
    void textScaleIsBounded()
    {
        QFETCH(QPointF, to);
        QFETCH(float, size);
        doc->preset.labelPresets = {text(QStringLiteral("Scale"), QPointF(200, 150), 40)};
        select(0);
        const QPointF corner = anchor(0) + box(0).bottomRight();
        // A null point in the table stands for the label's own centre, which is known only once
        // the label exists.
        drag(corner, to.isNull() ? anchor(0) : to);
        // Dragging changes the size and not the anchor; the limits are 1 and the engine's
        // maxTextSize of 300.
        QCOMPARE(doc->preset.labelPresets[0].size, size);
        QCOMPARE(doc->preset.labelPresets[0].pos, QPointF(200, 150));
    }

    void stickerCornerThroughCentreGrows()
    {
        doc->preset.labelPresets = {sticker(redSticker, QPointF(200, 150), QSizeF(80, 60))};
        select(0);
        const QPointF corner = anchor(0) + box(0).bottomRight();
        // Past the centre to twice the distance on the other side.
        drag(corner, anchor(0) - 2 * box(0).bottomRight());
        const QPointF size = doc->preset.labelPresets[0].stickerSize;
        QVERIFY2(std::abs(size.x() - 160) < 1 && std::abs(size.y() - 120) < 1,
                 qPrintable(QString("%1x%2").arg(size.x()).arg(size.y())));
    }

    void edgeMarkersMoveOneAxis_data()
    {
        QTest::addColumn<QPointF>("edge");
        QTest::addColumn<QPointF>("expected");
        // An 80 px wide sticker has its right edge 20 view pixels from the centre; moving it out
        // by another 20 doubles the width.
        QTest::newRow("right edge: width") << QPointF(20, 0) << QPointF(160, 60);
        QTest::newRow("bottom edge: height") << QPointF(0, 15) << QPointF(80, 120);
    }
    void edgeMarkersMoveOneAxis()
    {
        QFETCH(QPointF, edge);
        QFETCH(QPointF, expected);
        doc->preset.labelPresets = {sticker(redSticker, QPointF(200, 150), QSizeF(80, 60))};
        select(0);
        // The marker of that edge, dragged outwards by its distance, with a sideways slip.
        const QPointF marker = anchor(0) + edge;
        // The swapped coordinates add a slip along the other axis, 8 px for the right edge, which
        // must leave the height unchanged.
        drag(marker, marker + edge + QPointF(edge.y(), edge.x()) * 0.4);
        const QPointF size = doc->preset.labelPresets[0].stickerSize;
        QVERIFY2(std::abs(size.x() - expected.x()) < 1 && std::abs(size.y() - expected.y()) < 1,
                 qPrintable(QString("%1x%2").arg(size.x()).arg(size.y())));
    }

    void rotationWraps_data()
    {
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("expected");
        // 170 + 90 is 260, which is stored as -100.
        QTest::newRow("past 180") << 170.0f << -100.0f;
        QTest::newRow("within range") << -100.0f << -10.0f;
    }
    void rotationWraps()
    {
        QFETCH(float, start);
        QFETCH(float, expected);
        LabelPreset s = sticker(redSticker, QPointF(200, 150), QSizeF(80, 80));
        s.stickerAngle = start;
        doc->preset.labelPresets = {s};
        select(0);
        // A quarter turn clockwise about the centre from the rotate marker.
        const QPointF c = anchor(0);
        // Half the frame's height plus the 27 px of the handle: 20 + 27 = 47.
        const double r = box(0).height() / 2 + 27;
        // The handle is straight up at angle 0, whereas cos and sin start from the right, hence
        // the 90 degrees taken off. A start of 170 gives 80, almost straight below the centre.
        const double a = qDegreesToRadians(double(start) - 90);
        const QPointF marker = c + QPointF(r * std::cos(a), r * std::sin(a));
        // Adding a quarter turn goes clockwise on screen because y grows downwards.
        const QPointF turned = c + QPointF(r * std::cos(a + M_PI / 2), r * std::sin(a + M_PI / 2));
        mouse(QEvent::MouseButtonPress, marker);
        QCOMPARE(tool->grabbedHandle(), int(FrameHandles::Rotate));
        mouse(QEvent::MouseMove, turned);
        mouse(QEvent::MouseButtonRelease, turned);
        const float got = doc->preset.labelPresets[0].stickerAngle;
        QVERIFY2(std::abs(got - expected) < 0.5f, qPrintable(QString::number(got)));
    }

    void newItemsAtTheVisibleCentre()
    {
        doc->preset.labelSettings = LabelPreset();
        doc->preset.labelSettings.text = QStringLiteral("panel text");
        doc->preset.labelSettings.angle = 30;
        QSignalSpy buttons(tool, &Label::checkLabelButtons);
        tool->addLabel();
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        const LabelPreset &added = doc->preset.labelPresets[0];
        QCOMPARE(added.pos, QPointF(200, 150));
        // The panel's text and angle are not taken over: a new label starts with the default text,
        // upright.
        QCOMPARE(added.text, LabelPreset().text);
        QCOMPARE(added.angle, 0.0f);
        QCOMPARE(tool->selectedIndex(), 0);
        QCOMPARE(buttons.size(), 1);

        doc->preset.labelSettings.sticker = redSticker;
        tool->addSticker();
        QCOMPARE(doc->preset.labelPresets.size(), 2);
        // Fetched after the sticker was added, since growing the list can invalidate earlier
        // references into it.
        const LabelPreset &s = doc->preset.labelPresets[1];
        QCOMPARE(s.stickerPos, QPointF(200, 150));
        // A quarter of the visible area (50 x 37.5 view pixels), aspect kept, in image pixels.
        QCOMPARE(s.stickerSize, QPointF(100, 50));
    }

    void unreadableStickerIsRefused()
    {
        QStringList warnings;
        // Collects the warnings in a local list. The function holds a reference to it and so must
        // be removed before this case ends.
        MainWindow::setWarningRunner([&](QWidget *, const QString &, const QString &text) { warnings << text; });
        doc->preset.labelSettings.sticker = dir.filePath(QStringLiteral("missing.png"));
        tool->addSticker();
        // Removed ahead of the checks, because a failing one would return with the reference left
        // dangling.
        MainWindow::setWarningRunner(nullptr);
        QVERIFY(doc->preset.labelPresets.isEmpty());
        QCOMPARE(warnings.size(), 1);
    }

    void deleteKeyRemovesTheSelection()
    {
        doc->preset.labelPresets = {text(QStringLiteral("One"), QPointF(200, 150)),
                                    text(QStringLiteral("Two"), QPointF(50, 50))};
        select(0);
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        tool->keyPressEvent(&del, doc);
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QCOMPARE(doc->preset.labelPresets[0].text, QStringLiteral("Two"));
        QCOMPARE(tool->selectedIndex(), -1);
        QSignalSpy buttons(tool, &Label::checkLabelButtons);
        tool->deleteLabel();
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        // With nothing selected no label is removed, but the buttons are still told to update.
        QCOMPARE(buttons.size(), 1);
    }

    void styleTransferKeepsPlacement()
    {
        LabelPreset s = sticker(redSticker, QPointF(120, 80), QSizeF(30, 30));
        s.stickerAngle = 15;
        doc->preset.labelPresets = {s};
        select(0);
        doc->preset.labelSettings = LabelPreset();
        doc->preset.labelSettings.sticker = wideSticker;
        doc->preset.labelSettings.stickerOpacity = 40;
        tool->updateSelectedLabel(doc);
        const LabelPreset &got = doc->preset.labelPresets[0];
        QCOMPARE(got.sticker, wideSticker);
        QCOMPARE(got.stickerOpacity, 40);
        // The panel record holds default placement, so these values can only have survived from
        // the label itself.
        QCOMPARE(got.stickerPos, QPointF(120, 80));
        QCOMPARE(got.stickerAngle, 15.0f);
        // A stale index is dropped, not followed.
        doc->preset.labelPresets.clear();
        QVERIFY(!tool->selectedLabel());
        QCOMPARE(tool->selectedIndex(), -1);
    }
};

// Creates the application object before the test object, which the QWidget member needs.
QTEST_MAIN(TestLabel)
#include "tst_label.moc"
