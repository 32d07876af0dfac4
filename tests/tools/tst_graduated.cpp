/*
 * Checks two gradient tools, one with straight lines across an axis and one with an ellipse, by
 * calling their handlers and geometry helpers directly instead of going through the engine. Mouse
 * positions are in view pixels and the stored regions in image pixels, so at scale 0.5 a movement
 * of 10 in the view becomes 20 in the region. One document is opened for the whole run, and its
 * region lists, its transform and the tools' selection are reset before each test. A test adds
 * regions to the document, selects one, sends events or asks for a handle, and then reads the
 * regions back. Rendering stays suspended throughout, so only the geometry and the signals are
 * tested.
 */
#include "../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/radialgradient.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// Lets these enums be stored in QVariant, which the test tables use for their columns and QFETCH
// for reading them. The macro has to stand outside any class or namespace.
Q_DECLARE_METATYPE(Qt::CursorShape)
Q_DECLARE_METATYPE(Graduated::GradientHandle)
Q_DECLARE_METATYPE(RadialGradient::EllipseHandle)

// The gradient tools on a 400 x 300 photo shown at view scale 0.5 in a view of
// 300 x 200 device pixels (the image's origin at the view's origin).
class TestGraduated : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    EngineTestView cpuView;
    Engine *engine = nullptr;
    // Opened once in initTestCase() and kept for all tests; the engine owns it.
    Document *doc = nullptr;
    // Both tools are looked up by mode and not owned here. They keep their selection and press
    // position between tests.
    Graduated *graduated = nullptr;
    RadialGradient *radial = nullptr;

    // Hands the event straight to the tool together with the document. The screen scale is 1 here,
    // so logical and device pixels are the same.
    void mouse(Graduated *tool, QEvent::Type type, const QPointF &device)
    {
        QMouseEvent event(type, device, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress: tool->mousePressEvent(&event, doc); break;
        case QEvent::MouseMove: tool->mouseMoveEvent(&event, doc); break;
        default: tool->mouseReleaseEvent(&event, doc); break;
        }
    }
    // Presses at the first point, moves through the rest and releases at the last, so the path
    // must not be empty. A path of one point is a plain click.
    void drag(Graduated *tool, const QVector<QPointF> &path)
    {
        mouse(tool, QEvent::MouseButtonPress, path.first());
        for (int i = 1; i < path.size(); ++i)
            mouse(tool, QEvent::MouseMove, path.at(i));
        mouse(tool, QEvent::MouseButtonRelease, path.last());
    }
    // Adds a gradient in image pixels without selecting it. The reference points into the list and
    // is good only until the next one is added.
    RegionPreset &gradient(const QPointF &start, const QPointF &finish)
    {
        RegionPreset r;
        r.startPoint = start;
        r.finishPoint = finish;
        doc->preset.graduatedPreset.append(r);
        return doc->preset.graduatedPreset.last();
    }
    // Unlike gradient(), this also selects the new region, so its handles respond at once.
    void ellipse(const QRectF &box, float rotate = 0)
    {
        RegionPreset r;
        r.ellipse = box;
        r.rotate = rotate;
        doc->preset.radialPreset.append(r);
        radial->selectedIndex = doc->preset.radialPreset.size() - 1;
    }
    static bool finite(const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        engine = Engine::instance();
        Engine::setUseGpu(false);
        engine->setCpuRenderer(&cpuView);
        QVERIFY(openFlatDocument(dir.path(), QSize(400, 300)));
        doc = engine->currentDocument();
        // The cast gives null when the mode belongs to another class, which the check below
        // catches.
        graduated = qobject_cast<Graduated *>(SpotRemoval::forMode(15));
        radial = qobject_cast<RadialGradient *>(SpotRemoval::forMode(16));
        QVERIFY(graduated && radial);
        setScreenScaleFactor(1);
        // The crossing lines are computed up to the borders of this view, so the expected numbers
        // in crossLine_data() depend on 300 x 200.
        cpuView.widget.resize(300, 200);
        // Edits still emit compute, which gradientCreation() counts, but nothing is rendered.
        engine->computeSuspended = true;
    }
    // At scale 0.5 the photo covers 200 x 150 of the 300 x 200 view. The transform, the scale and
    // the visible rectangle describe the same view and have to be changed together.
    void init()
    {
        doc->scale = 0.5f;
        doc->transform = QTransform::fromScale(0.5, 0.5);
        doc->viewRect = QRectF(0, 0, 200, 150);
        doc->preset.graduatedPreset.clear();
        doc->preset.radialPreset.clear();
        // The list needs a single element type, hence the cast of the radial tool to its base
        // class.
        for (Graduated *tool : {graduated, static_cast<Graduated *>(radial)}) {
            // Set directly, so that the mouse handlers and crossLine() have a view without an
            // overlay being painted first.
            tool->view = &cpuView.widget;
            tool->selectedIndex = -1;
        }
    }
    // Both settings are global, so they are not left as this test needs them.
    void cleanupTestCase()
    {
        engine->computeSuspended = false;
        setScreenScaleFactor(0);
    }

    // The line passes through the point at a right angle to the axis. For the steep axis 0.6 (x -
    // 100) + 0.8 (y - 100) = 0, so x = 0 gives y = 175 and x = 300 gives -50: the ends lie on the
    // left and right borders even if that is above the view. For a shallow axis they lie on the
    // top and bottom instead, which avoids dividing by a component near zero.
    void crossLine_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QPointF>("direction");
        QTest::addColumn<QLineF>("line");
        QTest::newRow("steep axis") << QPointF(100, 100) << QPointF(0.6, 0.8) << QLineF(0, 175, 300, -50);
        QTest::newRow("vertical axis") << QPointF(100, 100) << QPointF(0, 1) << QLineF(0, 100, 300, 100);
        QTest::newRow("shallow axis") << QPointF(100, 100) << QPointF(0.96, 0.28) << QLineF(129.16667, 0, 70.83333, 200);
        QTest::newRow("horizontal axis") << QPointF(120, 40) << QPointF(-1, 0) << QLineF(120, 0, 120, 200);
    }
    void crossLine()
    {
        QFETCH(QPointF, point);
        QFETCH(QPointF, direction);
        QFETCH(QLineF, line);
        const QLineF got = graduated->crossLine(point, direction);
        // Each end is compared with its own counterpart, so the order counts as well: left before
        // right, top before bottom.
        QVERIFY2(QLineF(got.p1(), line.p1()).length() < 1e-3 && QLineF(got.p2(), line.p2()).length() < 1e-3,
                 qPrintable(QString("%1,%2 %3,%4").arg(got.x1()).arg(got.y1()).arg(got.x2()).arg(got.y2())));
    }

    // Start (50,100), finish (150,100) in the view unless the row says otherwise.
    void gradientHandles_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("finish");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<Graduated::GradientHandle>("handle");
        // In the view these are (50, 100) and (150, 100), with the centre handle and the middle
        // line at x = 100.
        const QPointF s(100, 200), f(300, 200);
        QTest::newRow("centre") << s << f << QPointF(100, 100) << Graduated::CentreHandle;
        QTest::newRow("centre before middle") << s << f << QPointF(100, 110) << Graduated::CentreHandle;
        QTest::newRow("middle line") << s << f << QPointF(104, 20) << Graduated::MiddleLine;
        QTest::newRow("start line") << s << f << QPointF(60, 20) << Graduated::StartLine;
        QTest::newRow("finish line") << s << f << QPointF(140, 180) << Graduated::FinishLine;
        QTest::newRow("between lines") << s << f << QPointF(75, 20) << Graduated::NoHandle;
        // The lines are at 90, 100 and 110 in the view. The point at 95 is 5 pixels from both the
        // start and the middle line, and 105 is as far from middle and finish, so these two rows
        // fix the order: start, then middle, then finish.
        QTest::newRow("start before middle") << QPointF(180, 200) << QPointF(220, 200) << QPointF(95, 20)
                                             << Graduated::StartLine;
        QTest::newRow("middle before finish") << QPointF(180, 200) << QPointF(220, 200) << QPointF(105, 20)
                                              << Graduated::MiddleLine;
        QTest::newRow("ends coincide: centre") << s << s << QPointF(55, 105) << Graduated::CentreHandle;
        // The point would lie straight above the gradient, but ends that coincide give no axis and
        // therefore no lines to hit.
        QTest::newRow("ends coincide: no lines") << s << s << QPointF(50, 20) << Graduated::NoHandle;
    }
    void gradientHandles()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, finish);
        QFETCH(QPointF, point);
        QFETCH(Graduated::GradientHandle, handle);
        // Asked before a gradient exists, with the selected index at -1.
        QCOMPARE(graduated->handleAt(point), Graduated::NoHandle); // nothing selected
        gradient(start, finish);
        graduated->selectedIndex = 0;
        QCOMPARE(graduated->handleAt(point), handle);
        QImage canvas(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        graduated->drawOverlay(painter, &cpuView.widget, doc); // coinciding ends draw the marker only
    }

    // A click or a drag within 15 px creates nothing; the finish holds while the
    // pointer is back within 15 px of the press.
    void gradientCreation()
    {
        // Counts the requests for a new render. The last check sets only a lower bound, since the
        // exact number of signals is not part of the rule.
        QSignalSpy computes(graduated, &SpotRemoval::compute);
        // The second move is exactly 15 pixels from the press and still creates nothing, so the
        // distance has to be greater than 15.
        drag(graduated, {{50, 50}, {60, 50}, {50, 65}});
        QVERIFY(doc->preset.graduatedPreset.isEmpty());
        // The move to 80 is 30 pixels away and creates the gradient, ending at 160 in the image.
        // The move to 55 is only 5 pixels from the press, so the finish stays at 160 and does not
        // collapse onto the start.
        drag(graduated, {{50, 50}, {80, 50}, {55, 50}});
        QCOMPARE(doc->preset.graduatedPreset.size(), 1);
        const RegionPreset &r = doc->preset.graduatedPreset.first();
        QCOMPARE(r.startPoint, QPointF(100, 100));
        QCOMPARE(r.finishPoint, QPointF(160, 100));
        QCOMPARE(graduated->selectedIndex, 0);
        // This position stands for "no press" and must be back after the release.
        QCOMPARE(graduated->pressPos, QPoint(-100, -100));
        QVERIFY(computes.count() >= 3);
    }

    // A start or finish line moves by the rounded projection of the pointer's
    // movement on the axis; the other end stays.
    void gradientLineMove_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("finish");
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("release");
        QTest::addColumn<QPointF>("newStart");
        QTest::addColumn<QPointF>("newFinish");
        // The pointer moves by (7, 7), but only the 7 along the horizontal axis count, which is 14
        // in the image: 100 becomes 114.
        QTest::newRow("start, axis right") << QPointF(100, 200) << QPointF(300, 200) << QPointF(50, 20)
                                           << QPointF(57, 27) << QPointF(114, 200) << QPointF(300, 200);
        // The axis points up, so of the movement (3, -10) the 10 upwards count. The finish goes
        // from y = 100 to 80.
        QTest::newRow("finish, axis up") << QPointF(200, 300) << QPointF(200, 100) << QPointF(130, 50)
                                         << QPointF(133, 40) << QPointF(200, 300) << QPointF(200, 80);
        // Moving down is against the axis, a projection of -10, so the start moves away from the
        // finish, from 300 to 320.
        QTest::newRow("start, axis up") << QPointF(200, 300) << QPointF(200, 100) << QPointF(130, 150)
                                        << QPointF(130, 160) << QPointF(200, 320) << QPointF(200, 100);
    }
    void gradientLineMove()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, finish);
        QFETCH(QPointF, press);
        QFETCH(QPointF, release);
        QFETCH(QPointF, newStart);
        QFETCH(QPointF, newFinish);
        gradient(start, finish);
        graduated->selectedIndex = 0;
        drag(graduated, {press, release});
        // The press hit the line, so the drag moved it and did not add a second gradient.
        QCOMPARE(doc->preset.graduatedPreset.size(), 1);
        QCOMPARE(doc->preset.graduatedPreset.first().startPoint, newStart);
        QCOMPARE(doc->preset.graduatedPreset.first().finishPoint, newFinish);
    }

    // Dragging the middle line a full turn around the centre restores the gradient.
    void gradientFullTurn()
    {
        gradient(QPointF(100, 200), QPointF(300, 200));
        graduated->selectedIndex = 0;
        const QPointF m(100, 100);
        QVector<QPointF> path;
        // Thirty-seven points, 10 degrees apart, start straight above the centre and end on the
        // same spot. At radius 40 they are clear of the centre handle, and rounding them to whole
        // pixels makes them like real pointer positions.
        for (int i = 0; i <= 36; ++i) {
            const double t = -M_PI / 2 + i * M_PI / 18;
            path << QPointF(std::round(m.x() + 40 * std::cos(t)), std::round(m.y() + 40 * std::sin(t)));
        }
        mouse(graduated, QEvent::MouseButtonPress, path.first());
        QCOMPARE(graduated->activeHandle, int(Graduated::MiddleLine));
        for (int i = 1; i < path.size(); ++i) {
            mouse(graduated, QEvent::MouseMove, path.at(i));
            // Nine steps of 10 degrees make the quarter turn. The start should then be level with
            // the centre at x = 200; the slack of 3 allows for the rounded positions.
            if (i == 9) // a quarter turn stands the axis upright
                QVERIFY(std::abs(doc->preset.graduatedPreset.first().startPoint.x() - 200) < 3);
        }
        mouse(graduated, QEvent::MouseButtonRelease, path.last());
        const RegionPreset &r = doc->preset.graduatedPreset.first();
        // The rounding errors of 36 moves must not add up: after the full turn both ends are back
        // within half an image pixel.
        QVERIFY(QLineF(r.startPoint, QPointF(100, 200)).length() < 0.5);
        QVERIFY(QLineF(r.finishPoint, QPointF(300, 200)).length() < 0.5);
    }

    // Overlapping centres pick the first region in list order.
    void gradientOverlapPicksFirst()
    {
        // In the view the centres are (100, 100) and (100, 102.5). The point (102, 102) is nearer
        // to the second one, so getting the first shows that list order decides and not distance.
        gradient(QPointF(100, 200), QPointF(300, 200));
        gradient(QPointF(200, 100), QPointF(200, 310));
        QCOMPARE(graduated->regionAt(QPointF(102, 102)), &doc->preset.graduatedPreset[0]);
        mouse(graduated, QEvent::MouseButtonPress, QPointF(102, 102));
        QCOMPARE(graduated->selectedIndex, 0);
        mouse(graduated, QEvent::MouseButtonRelease, QPointF(102, 102));
        QCOMPARE(graduated->regionAt(QPointF(150, 150)), nullptr);
    }

    // Each cursor covers 45 degrees around a multiple of 45, and a limit belongs to the sector
    // before it: 22.5 is still horizontal, 23 is diagonal. The shapes repeat after 180 degrees,
    // because an axis looks the same from both ends.
    void axisCursor_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<Qt::CursorShape>("cursor");
        const struct {
            float angle;
            Qt::CursorShape shape;
        } rows[] = {{0, Qt::SizeHorCursor},       {22.5f, Qt::SizeHorCursor},    {23, Qt::SizeBDiagCursor},
                    {67.5f, Qt::SizeBDiagCursor}, {68, Qt::SizeVerCursor},       {112.5f, Qt::SizeVerCursor},
                    {113, Qt::SizeFDiagCursor},   {157.5f, Qt::SizeFDiagCursor}, {158, Qt::SizeHorCursor},
                    {202.5f, Qt::SizeHorCursor},  {203, Qt::SizeBDiagCursor},    {248, Qt::SizeVerCursor},
                    {293, Qt::SizeFDiagCursor},   {337.5f, Qt::SizeFDiagCursor}, {338, Qt::SizeHorCursor}};
        // The angle serves as the row's name, so a failure shows which limit was missed.
        for (const auto &row : rows)
            QTest::newRow(QByteArray::number(row.angle)) << row.angle << row.shape;
    }
    void axisCursor()
    {
        QFETCH(float, angle);
        QFETCH(Qt::CursorShape, cursor);
        QCOMPARE(Graduated::axisCursor(angle), cursor);
    }

    // The dark values fit a scaling by 200 / 255 with the fraction cut off: 205 gives 160.8 and so
    // 160, 155 gives 121.6 and so 121. The light line keeps its alpha.
    void lineAlphas()
    {
        QCOMPARE(graduated->darkAlpha(255), 200);
        QCOMPARE(graduated->darkAlpha(205), 160);
        QCOMPARE(graduated->darkAlpha(155), 121);
        QCOMPARE(graduated->lightAlpha(205), 205);
    }

    // The box is centred on the press while dragging and made positive at release.
    void radialCreation()
    {
        // About 7 pixels of movement count as a click and create nothing.
        drag(radial, {{100, 100}, {95, 105}});
        QVERIFY(doc->preset.radialPreset.isEmpty());
        // Sent one by one, without drag(), to look at the box between the move and the release.
        mouse(radial, QEvent::MouseButtonPress, QPointF(100, 100));
        mouse(radial, QEvent::MouseMove, QPointF(70, 80));
        QCOMPARE(doc->preset.radialPreset.size(), 1);
        // The press is (200, 200) in the image and the pointer has moved by (-60, -40) there. The
        // box takes twice that as its size, so both sides are negative and its origin is at (260,
        // 240), while its centre is still the press.
        QCOMPARE(doc->preset.radialPreset.first().ellipse, QRectF(260, 240, -120, -80));
        mouse(radial, QEvent::MouseButtonRelease, QPointF(70, 80));
        QCOMPARE(doc->preset.radialPreset.first().ellipse, QRectF(140, 160, 120, 80));
        QCOMPARE(doc->preset.radialPreset.first().ellipse.center(), QPointF(200, 200));
    }

    // Ellipse (100,100) 200 x 100 in the image: (50,50) to (150,100) in the view.
    void radialHandles_data()
    {
        QTest::addColumn<float>("rotate");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<RadialGradient::EllipseHandle>("handle");
        // The centre is (100, 75) in the view. A point 10 pixels inside the left edge still takes
        // the edge, so resizing wins over moving.
        QTest::newRow("left edge") << 0.0f << QPointF(50, 75) << RadialGradient::LeftEdge;
        QTest::newRow("edge beats inside") << 0.0f << QPointF(60, 75) << RadialGradient::LeftEdge;
        QTest::newRow("top edge") << 0.0f << QPointF(100, 50) << RadialGradient::TopEdge;
        QTest::newRow("right edge") << 0.0f << QPointF(145, 75) << RadialGradient::RightEdge;
        QTest::newRow("bottom edge") << 0.0f << QPointF(100, 105) << RadialGradient::BottomEdge;
        QTest::newRow("inside") << 0.0f << QPointF(100, 75) << RadialGradient::MoveHandle;
        // Offset (40, 25) from the centre with half axes 50 and 25 gives 0.64 + 1 = 1.64, just
        // outside the ellipse and away from the four edge handles.
        QTest::newRow("band") << 0.0f << QPointF(140, 100) << RadialGradient::RotateRing;
        QTest::newRow("outside") << 0.0f << QPointF(10, 10) << RadialGradient::NoEllipseHandle;
        // The turn is clockwise on the screen, so the left handle, 50 pixels left of the centre,
        // moves to 50 above it at (100, 25).
        QTest::newRow("left edge turned 90") << 90.0f << QPointF(100, 25) << RadialGradient::LeftEdge;
        QTest::newRow("right edge turned 90") << 90.0f << QPointF(100, 125) << RadialGradient::RightEdge;
    }
    void radialHandles()
    {
        QFETCH(float, rotate);
        QFETCH(QPointF, point);
        QFETCH(RadialGradient::EllipseHandle, handle);
        // Without a selected ellipse there is no handle at all.
        QCOMPARE(radial->handleAt(point), RadialGradient::NoEllipseHandle);
        ellipse(QRectF(100, 100, 200, 100), rotate);
        QCOMPARE(radial->handleAt(point), handle);
    }

    // An edge drag narrows the ellipse by twice the movement about a fixed centre,
    // along the ellipse's own axis when it is turned.
    void radialEdgeDrag_data()
    {
        QTest::addColumn<float>("rotate");
        QTest::addColumn<QPointF>("press");
        QTest::addColumn<QPointF>("release");
        // Ten pixels inwards are 20 in the image. The left side goes from 100 to 120 and the right
        // side follows from 300 to 280, leaving 160 of the 200.
        QTest::newRow("upright") << 0.0f << QPointF(50, 75) << QPointF(60, 75);
        // The left handle is at the top here, so a movement down runs along the ellipse's own
        // width. The stored box is not turned, hence the same result as in the upright row.
        QTest::newRow("turned 90") << 90.0f << QPointF(100, 25) << QPointF(100, 35);
    }
    void radialEdgeDrag()
    {
        QFETCH(float, rotate);
        QFETCH(QPointF, press);
        QFETCH(QPointF, release);
        ellipse(QRectF(100, 100, 200, 100), rotate);
        drag(radial, {press, release});
        QCOMPARE(doc->preset.radialPreset.first().ellipse, QRectF(120, 100, 160, 100));
    }

    // A turn of 20 degrees clockwise on screen from 170 wraps to -170.
    void radialRotationWraps()
    {
        ellipse(QRectF(100, 100, 200, 100), 170);
        const QPointF c(100, 75);
        // A point 48 view pixels from the centre, with the angle counted clockwise because y
        // points down.
        auto at = [&](double degrees) {
            const double t = qDegreesToRadians(degrees);
            return c + QPointF(std::cos(t), std::sin(t)) * 48;
        };
        // The 33 degrees are measured from the ellipse's own axis, already turned by 170. There
        // the point lies in the ring, clear of the edge handles.
        const QPointF from = at(170 + 33);
        QCOMPARE(radial->handleAt(from), RadialGradient::RotateRing);
        drag(radial, {from, at(170 + 33 + 20)});
        const float r = doc->preset.radialPreset.first().rotate;
        QVERIFY(r >= -180 && r <= 180);
        // 170 + 20 = 190, stored as -170. One pixel at radius 48 is about 1.2 degrees, so the
        // slack of 2 covers rounded pointer positions.
        QVERIFY2(std::abs(r - (-170)) < 2, qPrintable(QString::number(r)));
    }

    // The cursor follows the direction in which the edge is dragged, turned clockwise with the
    // ellipse. Left and right start horizontal, top and bottom vertical. At -200 the vertical axis
    // is only 20 degrees off upright, so the cursor stays vertical, while 30.9 degrees is past the
    // limit of 22.5 and gives a diagonal.
    void edgeCursors_data()
    {
        QTest::addColumn<RadialGradient::EllipseHandle>("handle");
        QTest::addColumn<float>("rotate");
        QTest::addColumn<Qt::CursorShape>("cursor");
        QTest::newRow("left") << RadialGradient::LeftEdge << 0.0f << Qt::SizeHorCursor;
        QTest::newRow("top") << RadialGradient::TopEdge << 0.0f << Qt::SizeVerCursor;
        QTest::newRow("left turned 45") << RadialGradient::LeftEdge << 45.0f << Qt::SizeFDiagCursor;
        QTest::newRow("right turned -100") << RadialGradient::RightEdge << -100.0f << Qt::SizeVerCursor;
        QTest::newRow("bottom turned -200") << RadialGradient::BottomEdge << -200.0f << Qt::SizeVerCursor;
        QTest::newRow("top turned 30.9") << RadialGradient::TopEdge << 30.9f << Qt::SizeBDiagCursor;
    }
    void edgeCursors()
    {
        QFETCH(RadialGradient::EllipseHandle, handle);
        QFETCH(float, rotate);
        QFETCH(Qt::CursorShape, cursor);
        QCOMPARE(RadialGradient::edgeCursor(handle, rotate), cursor);
    }

    // The local point stays the offset from the centre wherever the image origin lies.
    void localPoint_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<QRectF>("visible");
        // The left factor is applied first, so the image is scaled and then shifted. Of its 200 x
        // 150 in the view, 140 x 110 remain visible after the shift by (-60, -40).
        QTest::newRow("origin outside the view") << (QTransform::fromScale(0.5, 0.5) * QTransform::fromTranslate(-60, -40))
                                                 << QRectF(0, 0, 140, 110);
        QTest::newRow("origin inside the view") << (QTransform::fromScale(0.5, 0.5) * QTransform::fromTranslate(30, 20))
                                                << QRectF(30, 20, 200, 150);
    }
    void localPoint()
    {
        QFETCH(QTransform, transform);
        QFETCH(QRectF, visible);
        doc->transform = transform;
        doc->viewRect = visible;
        RegionPreset r;
        r.ellipse = QRectF(200, 200, 100, 60);
        const QPointF c = transform.map(r.ellipse.center());
        // The region need not be in the document's list; the function works from the pointer it is
        // given.
        QCOMPARE(radial->localPoint(c + QPointF(7, -3), &r, doc), QPointF(7, -3));
        r.rotate = 90;
        // The ellipse's turn is undone on the offset: turning (7, -3) back by 90 degrees gives
        // (-3, -7).
        const QPointF turned = radial->localPoint(c + QPointF(7, -3), &r, doc);
        QVERIFY(QLineF(turned, QPointF(-3, -7)).length() < 1e-9);
    }

    // Tiny and empty shapes: no inside test, no NaN, no crash.
    void degenerateShapes()
    {
        ellipse(QRectF(200, 100, 15, 200)); // 7.5 px wide in the view
        // The point is inside the ellipse, about 30 pixels below its centre, but with a width of
        // 7.5 there is no inside to grab, so it rotates instead of moving.
        QCOMPARE(radial->handleAt(QPointF(104, 130)), RadialGradient::RotateRing);
        ellipse(QRectF(200, 200, 0, 0));
        QCOMPARE(radial->handleAt(QPointF(130, 100)), RadialGradient::NoEllipseHandle);
        // Drags at the centre of the empty ellipse, where dividing by its size would give NaN.
        drag(radial, {{100, 100}, {101, 100}});
        const QPointF c = radial->localPoint(QPointF(1, 1), &doc->preset.radialPreset.last(), doc);
        QVERIFY(finite(c));
        gradient(QPointF(100, 100), QPointF(100, 100));
        // The two ends share one point, (50, 50) in the view, so there is no axis direction to
        // normalise.
        graduated->selectedIndex = 0;
        drag(graduated, {{50, 50}, {52, 52}}); // the centre handle moves it
        // This press is well away from the moved centre, and 40 pixels of movement are enough to
        // create a second gradient.
        drag(graduated, {{80, 50}, {80, 90}});  // a new gradient
        for (const RegionPreset &r : qAsConst(doc->preset.graduatedPreset))
            QVERIFY(finite(r.startPoint) && finite(r.finishPoint));
        QImage canvas(300, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        // The pixels are not compared; drawing a selected degenerate shape only has to come
        // through without a crash.
        graduated->drawOverlay(painter, &cpuView.widget, doc);
        radial->drawOverlay(painter, &cpuView.widget, doc);
    }
};

QTEST_MAIN(TestGraduated)
#include "tst_graduated.moc"
