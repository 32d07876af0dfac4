/*
 * Drives the healing brush with hand-made mouse events on the CPU renderer and checks the stored
 * regions, the history and the healed pixels. initTestCase opens a saved photo and keeps the
 * document and tool that the tests share, and init resets scale, parameters, regions and warnings
 * before each test and data row. A stroke is a press, moves and a release; its heal has to be
 * finished when the release returns, since the tests read the regions right after it. The
 * waitForHeal hook blocks for that reason, and the showWarning hook collects messages in a list
 * that the tests can inspect.
 */
#include "../engine/enginetestview.h"
#include "algorithms/gmicthread.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/preferenceswidget.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/spotremoval.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// The healing step on a 160 x 120 photo of vertical stripes (period 6) with a
// dark blot, shown at view scale 1.
class TestHealingBrush : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    Document *doc = nullptr;
    SpotRemoval *tool = nullptr;
    // The photo before the blot is painted, kept as the reference for healed pixels.
    QImage clean;
    QStringList warnings;

    static QImage stripes(const QSize &size)
    {
        QImage image(size, QImage::Format_RGB888);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // Columns 0 to 2 get 90, columns 3 to 5 get 150, and column 6 starts over. Green
                // and blue are offset by 10 and 20, so swapped channels would show.
                const int v = (x / 3) % 2 ? 150 : 90;
                image.setPixelColor(x, y, QColor(v, v + 10, v + 20));
            }
        return image;
    }
    void mouse(QEvent::Type type, const QPointF &p)
    {
        // Qt reports the buttons still held after the event, so a release carries NoButton in its
        // buttons state.
        QMouseEvent event(type, p, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        if (type == QEvent::MouseButtonPress)
            tool->mousePressEvent(&event, doc);
        else if (type == QEvent::MouseMove)
            tool->mouseMoveEvent(&event, doc);
        else
            tool->mouseReleaseEvent(&event, doc);
    }
    // A stroke through the points (image pixels = device pixels here).
    void stroke(const QVector<QPointF> &points)
    {
        // The list must not be empty, because first() and last() need an element. The last point
        // is sent twice, as a move and as the release.
        mouse(QEvent::MouseButtonPress, points.first());
        for (int i = 1; i < points.size(); ++i)
            mouse(QEvent::MouseMove, points[i]);
        mouse(QEvent::MouseButtonRelease, points.last());
    }
    // Returns a reference, so tests can clear or replace the document's regions through it.
    QVector<RegionPreset> &heals() { return doc->preset.healingBrushPreset; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        setScreenScaleFactor(1);
        engine->setCpuRenderer(&cpuView);
        clean = stripes(QSize(160, 120));
        // The copy shares its pixels until the painter writes to it, so clean keeps the plain
        // stripes.
        QImage photo = clean;
        {
            // The block ends the painter before the image is saved.
            QPainter painter(&photo);
            painter.setBrush(QColor(10, 10, 10));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(80, 60), 6, 6);
        }
        const QString path = dir.filePath(QStringLiteral("blot.png"));
        QVERIFY(photo.save(path));
        QCOMPARE(engine->open(path), Engine::Opened);
        doc = engine->currentDocument();
        tool = SpotRemoval::healingBrush();
        tool->view = &cpuView.widget;
        cpuView.widget.resize(160, 120);
        // Blocks until the thread ends and returns true to accept the result. A hook that returns
        // false, as in cancelAndFailure, stands for a cancelled heal.
        tool->waitForHeal = [](GmicThread &thread) {
            thread.wait();
            return true;
        };
        tool->showWarning = [this](const QString &message) { warnings << message; };
        AppPreferences::instance().healingBrushMarkers = false;
        engine->setMode(13);
    }
    void init()
    {
        engine->computeSuspended = true;
        // Scale 1 and the identity transform make device points equal to image points, which
        // stroke() relies on.
        doc->scale = 1.0f;
        doc->transform = QTransform();
        heals().clear();
        doc->preset.regionSettings.brushPreset.size = 9;
        doc->preset.inpaintParams = InpaintParams();
        // Tests that need another radius set it after this, such as 6 in
        // secondStrokeHealsFromFirst and 0 in strokeHalfOutside.
        doc->preset.inpaintParams.radius = 40;
        // The failure row of cancelAndFailure leaves a broken command here, which would make later
        // heals fail.
        tool->commandOverride.clear();
        tool->clearSelection();
        warnings.clear();
    }
    void cleanupTestCase() { engine->computeSuspended = false; }

    void defaultCommand()
    {
        QCOMPARE(SpotRemoval::healCommand(InpaintParams()),
                 QStringLiteral("-inpaint[0] [1],12,16,1.9,1,12,0,0.05,10,1"));
        InpaintParams p;
        // Numbers are written with six significant digits, and very small ones with an exponent.
        // The commas in the searched text make sure that the whole field matches.
        p.lookupFactor = 0.1234567f;
        p.blendDecay = 2e-7f;
        QVERIFY(SpotRemoval::healCommand(p).contains(QStringLiteral(",0.123457,")));
        QVERIFY(SpotRemoval::healCommand(p).contains(QStringLiteral(",2e-07,")));
    }

    void workingRect_data()
    {
        QTest::addColumn<QRect>("stroke");
        QTest::addColumn<int>("radius");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("radius 0") << QRect(10, 20, 30, 15) << 0 << QRect(10, 20, 30, 15);
        // Grows by 5 on every side: x is 10 - 5 = 5 and the width is 30 + 2 * 5 = 40.
        QTest::newRow("radius 5") << QRect(10, 20, 30, 15) << 5 << QRect(5, 15, 40, 25);
        // Grown by 8 the rectangle starts at (142, 102); cut at the image edge, 160 - 142 = 18
        // columns and 120 - 102 = 18 rows remain.
        QTest::newRow("clipped") << QRect(150, 110, 30, 30) << 8 << QRect(142, 102, 18, 18);
        QTest::newRow("default radius") << QRect(10, 20, 30, 15) << 99999 << QRect(0, 0, 160, 120);
        QTest::newRow("radius 0, half outside") << QRect(-15, 40, 30, 10) << 0 << QRect(0, 40, 15, 10);
        QTest::newRow("outside") << QRect(200, 40, 30, 10) << 0 << QRect();
    }
    void workingRect()
    {
        QFETCH(QRect, stroke);
        QFETCH(int, radius);
        QFETCH(QRect, expected);
        QCOMPARE(SpotRemoval::workingRect(stroke, radius, QSize(160, 120)), expected);
    }

    void planarRoundTrip()
    {
        // Each plane holds 7 * 5 = 35 values, so a sample sits at plane * 35 + y * 7 + x. A row of
        // 21 bytes is padded to 24 in the QImage, so code that ignored the padding would fail
        // here.
        const QImage image = stripes(QSize(7, 5));
        std::vector<float> planes(size_t(7 * 5 * 3));
        SpotRemoval::writePlanar(image, planes.data());
        QCOMPARE(planes[0], 90.0f);         // red of (0, 0)
        QCOMPARE(planes[35 + 3], 160.0f);   // green of (3, 0)
        QCOMPARE(planes[70 + 7], 110.0f);   // blue of (0, 1)
        QCOMPARE(SpotRemoval::readPlanar(planes.data(), 7, 5), image);
        planes[0] = 257.9f; // truncated, low 8 bits
        // 257.9 becomes 257, whose low byte is 1; rounding would give 2 and clamping 255.
        QCOMPARE(qRed(SpotRemoval::readPlanar(planes.data(), 7, 5).pixel(0, 0)), 1);
    }

    // A scribble over the blot heals it from the stripes around; one history step.
    void scribbleHealsBlot()
    {
        const int historyBefore = doc->history.size();
        stroke({{76, 60}, {80, 58}, {84, 61}, {80, 63}});
        QCOMPARE(heals().size(), 1);
        const RegionPreset &r = heals().first();
        QVERIFY(!r.heal.isNull());
        QCOMPARE(r.heal.size(), r.mask.size());
        QCOMPARE(doc->history.size(), historyBefore + 1);
        QVERIFY(engine->historyEnabled);
        // paintRetouchRegions draws into the image it is given, so it gets a copy and mainImg
        // stays unhealed.
        QImage healed = doc->preset.mainImg.copy();
        Engine::paintRetouchRegions(&healed, &doc->preset);
        int worst = 0;
        // The window of 17 x 17 pixels encloses the blot, which reaches 6 pixels from (80, 60).
        for (int y = 52; y < 69; ++y)
            for (int x = 72; x < 89; ++x)
                for (int c = 0; c < 3; ++c) {
                    const QColor a = healed.pixelColor(x, y), b = clean.pixelColor(x, y);
                    const int d = std::abs((c == 0 ? a.red() - b.red() : c == 1 ? a.green() - b.green()
                                                                                 : a.blue() - b.blue()));
                    worst = std::max(worst, d);
                }
        // The limit of 3 is far below the step of 60 between stripes, so neither a rest of the
        // blot nor a shifted stripe can pass.
        QVERIFY2(worst <= 3, qPrintable(QStringLiteral("worst difference %1").arg(worst)));
    }

    // A second stroke is healed from an image that already holds the first heal.
    void secondStrokeHealsFromFirst()
    {
        RegionPreset first;
        first.path.moveTo(40, 60);
        first.path.lineTo(120, 60);
        first.brushPreset.size = 40;
        first.brushPreset.feather = 0;
        first.updateStrokes();
        // The mask has to exist before the heal image is made, because the heal takes its size
        // from it.
        first.updateMask();
        first.heal = QImage(first.mask.size(), QImage::Format_RGB888);
        first.heal.fill(QColor(200, 30, 40));
        heals() = {first};
        // Brush size 9 and radius 6 reach at most 15 pixels from the stroke, which stays within
        // the red band of the first region.
        doc->preset.inpaintParams.radius = 6;
        stroke({{78, 60}, {82, 60}});
        QCOMPARE(heals().size(), 2);
        const RegionPreset &second = heals().last();
        const QColor centre = second.heal.pixelColor(second.heal.width() / 2, second.heal.height() / 2);
        // No stripe has this colour, so it can only come from the first heal.
        QCOMPARE(centre, QColor(200, 30, 40));
    }

    // Half outside the image: the heal covers the whole stroke rectangle, black outside.
    void strokeHalfOutside()
    {
        // With radius 0 the working rectangle is just the part of the stroke rectangle inside the
        // image.
        doc->preset.inpaintParams.radius = 0;
        stroke({{2, 30}, {4, 32}});
        QCOMPARE(heals().size(), 1);
        const RegionPreset &r = heals().first();
        const QRect rect = SpotRemoval::strokeRect(r);
        QVERIFY(rect.left() < 0);
        QCOMPARE(r.heal.size(), rect.size());
        // Column 0 of the heal lies left of the image, because rect.left() is negative.
        QCOMPARE(r.heal.pixelColor(0, rect.height() / 2), QColor(Qt::black));
    }

    // Cancel and a G'MIC failure leave the regions and the history as they were.
    void cancelAndFailure_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancel") << true;
        QTest::newRow("failure") << false;
    }
    void cancelAndFailure()
    {
        QFETCH(bool, cancel);
        // A normal stroke first, so that there is a region and a history step that the second
        // stroke could damage.
        stroke({{30, 30}, {34, 31}});
        QCOMPARE(heals().size(), 1);
        // Copies, not references, because the second stroke works on the same document.
        const RegionPreset kept = heals().first();
        const QVector<Preset> history = doc->history;
        const int position = doc->historyPos;
        auto wait = tool->waitForHeal;
        if (cancel) {
            tool->waitForHeal = [](GmicThread &thread) {
                thread.cancel();
                return false;
            };
        } else {
            // The hook still waits as usual here; the G'MIC run itself fails on the unknown
            // command.
            tool->commandOverride = QStringLiteral("-no_such_command_here");
        }
        stroke({{100, 80}, {104, 82}});
        // Restored before the checks, since a failing check leaves the function at once and init
        // does not reset this hook.
        tool->waitForHeal = wait;
        QCOMPARE(heals().size(), 1);
        QVERIFY(heals().first().isEqual(kept));
        QCOMPARE(doc->history.size(), history.size());
        QCOMPARE(doc->historyPos, position);
        QVERIFY(engine->historyEnabled);
        QCOMPARE(tool->selectedIndex, -1);
        if (cancel) {
            // Cancelling is the user's choice and stays silent, while a failure gives exactly one
            // warning, which must not blame memory.
            QVERIFY(warnings.isEmpty());
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY(!warnings.first().contains(QStringLiteral("memory"), Qt::CaseInsensitive));
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included after it.
QTEST_MAIN(TestHealingBrush)
#include "tst_healingbrush.moc"
