// The face selection of the portrait mode on a document with stand-in faces:
// hits, drags, clicks outside and on the selected face, the inactive states and
// the rectangles at display scale 2.
#include "../engine/enginetestview.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/widgets/slider.h"
#include "platform/screenscale.h"
#include "testsupport.h"
#include "tools/faceselector.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Only the rectangle is set, as a fraction of the photo; selecting needs neither landmarks nor
// masks.
GlamourPreset faceAt(const QRectF &rect)
{
    GlamourPreset record;
    record.face.rect = rect;
    return record;
}

QMouseEvent mouse(QEvent::Type type, const QPointF &p)
{
    // A move is caused by no button, but the left one is still reported as held, which makes it a
    // drag.
    return QMouseEvent(type, p, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
}

} // namespace

// Document, panel and engine are shared by the tests, so each one starts with open, which puts
// them back into a known state.
class TestFaceSelector : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // The engine only gets the address of the view, and of the panel below; cleanupTestCase takes
    // both back before they are destroyed with this object. Its render count shows whether a click
    // caused a redraw.
    EngineTestView view;
    std::unique_ptr<GlamourWidget> panel;

    // A 400 x 200 photo shown 1:1 with faces (fractions); the panel's box unticked.
    Document *open(const QVector<QRectF> &faces)
    {
        Engine *engine = Engine::instance();
        engine->closeDocument();
        if (!openFlatDocument(dir.path(), QSize(400, 200)))
            return nullptr;
        Document *doc = engine->currentDocument();
        panel->form().allFaceCheckBox->setChecked(false); // redraws, which places the view
        // Must come after the redraw above, which would place the view anew. With the identity,
        // image pixels and mouse positions are the same numbers.
        doc->transform = QTransform();
        doc->preset.glamourPresets.clear();
        for (const QRectF &r : faces)
            doc->preset.glamourPresets.append(faceAt(r));
        // Forgets the face picked in an earlier test, whose index could point into the old list.
        engine->faceSelector()->resetSelection();
        return doc;
    }

    void click(FaceSelector *s, Document *doc, const QPointF &p)
    {
        // Press and release share one point with no move between them; dragSelectsNothing shows
        // that a move in between prevents the selection.
        QMouseEvent press = mouse(QEvent::MouseButtonPress, p);
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, p);
        s->mousePressEvent(&press, doc);
        s->mouseReleaseEvent(&release, doc);
    }

    // Pixels the overlay paints over a transparent picture of the view's size.
    int paintedPixels(FaceSelector *s, Document *doc)
    {
        QImage canvas(400, 200, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        s->drawOverlay(painter, nullptr, doc);
        // Painting has to end before the pixels are read. The canvas started fully transparent, so
        // each pixel with some alpha was painted by the overlay.
        painter.end();
        int n = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                n += qAlpha(canvas.pixel(x, y)) != 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        Engine::setUseGpu(false);
        Engine::instance()->setCpuRenderer(&view);
        setScreenScaleFactor(1.0f);
        panel.reset(new GlamourWidget);
        Engine::instance()->setGlamourWidget(panel.get());
        Engine::instance()->setMode(17, true);
    }

    void cleanupTestCase()
    {
        Engine::instance()->setMode(0, true);
        Engine::instance()->setGlamourWidget(nullptr);
        Engine::instance()->closeDocument();
        Engine::instance()->setCpuRenderer(nullptr);
        setScreenScaleFactor(0.0f);
    }

    void clicks_data()
    {
        QTest::addColumn<QPointF>("first");
        // A negative x means that there is no second click.
        QTest::addColumn<QPointF>("second");
        QTest::addColumn<int>("expected");
        // Face 0 padded: x 30..150, y -10..150; face 1: x 110..230 (overlap 110..150).
        QTest::newRow("overlap: the later face") << QPointF(140, 100) << QPointF(-1, -1) << 1;
        QTest::newRow("first face") << QPointF(50, 100) << QPointF(-1, -1) << 0;
        QTest::newRow("outside clears") << QPointF(50, 100) << QPointF(350, 20) << -1;
    }

    void clicks()
    {
        QFETCH(QPointF, first);
        QFETCH(QPointF, second);
        QFETCH(int, expected);
        Document *doc = open({QRectF(0.1, 0.2, 0.25, 0.5), QRectF(0.3, 0.2, 0.25, 0.5)});
        QVERIFY(doc);
        FaceSelector *s = Engine::instance()->faceSelector();
        QVERIFY(s->isActive(doc));
        click(s, doc, first);
        if (second.x() >= 0)
            click(s, doc, second);
        QCOMPARE(s->selectedFace(), expected);
        // isHidden asks only whether the content itself was hidden. isVisible would be false here
        // in any case, because the panel is never shown on screen.
        QCOMPARE(!panel->form().contentWidget->isHidden(), expected >= 0);
    }

    void dragSelectsNothing()
    {
        Document *doc = open({QRectF(0.1, 0.2, 0.25, 0.5), QRectF(0.6, 0.2, 0.25, 0.5)});
        QVERIFY(doc);
        FaceSelector *s = Engine::instance()->faceSelector();
        QMouseEvent press = mouse(QEvent::MouseButtonPress, QPointF(50, 100));
        // Ten pixels to the right is still inside face 0, so leaving the face cannot be the reason
        // that nothing is selected. The hovered face is updated even during the drag.
        QMouseEvent move = mouse(QEvent::MouseMove, QPointF(60, 100));
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, QPointF(60, 100));
        s->mousePressEvent(&press, doc);
        s->mouseMoveEvent(&move, doc);
        QCOMPARE(s->hoveredFace(), 0);
        s->mouseReleaseEvent(&release, doc);
        QCOMPARE(s->selectedFace(), -1);
    }

    void clickOnSelectedFaceRecomputesNothing()
    {
        Document *doc = open({QRectF(0.1, 0.2, 0.25, 0.5), QRectF(0.6, 0.2, 0.25, 0.5)});
        QVERIFY(doc);
        FaceSelector *s = Engine::instance()->faceSelector();
        click(s, doc, QPointF(50, 100));
        QCOMPARE(s->selectedFace(), 0);
        // Read after the first click, which may render; only the second click has to leave the
        // count unchanged.
        const int renders = view.renders;
        // Changed behind the panel's back: the slider stays at 0 unless the second click loads the
        // record again.
        doc->preset.glamourPresets[0].skinSmooth = 40; // would show if the panel reloaded
        click(s, doc, QPointF(55, 100));
        QCOMPARE(view.renders, renders);
        QCOMPARE(panel->form().rows.first().slider->value(), 0);
    }

    void inactiveStates_data()
    {
        QTest::addColumn<int>("faces");
        QTest::addColumn<bool>("allFaces");
        QTest::newRow("one face") << 1 << false;
        QTest::newRow("all faces") << 2 << true;
    }

    void inactiveStates()
    {
        QFETCH(int, faces);
        QFETCH(bool, allFaces);
        QVector<QRectF> rects{QRectF(0.1, 0.2, 0.25, 0.5), QRectF(0.6, 0.2, 0.25, 0.5)};
        Document *doc = open(rects.mid(0, faces));
        QVERIFY(doc);
        // Set after open, because open unticks the box.
        panel->form().allFaceCheckBox->setChecked(allFaces);
        FaceSelector *s = Engine::instance()->faceSelector();
        QCOMPARE(paintedPixels(s, doc), 0);
        click(s, doc, QPointF(50, 100));
        QCOMPARE(s->selectedFace(), -1);
        // With two faces the overlay has to return once the box is unticked, which shows that the
        // box alone kept it empty. A single face stays inactive either way, so nothing more is
        // checked for it.
        panel->form().allFaceCheckBox->setChecked(false);
        if (faces == 2)
            QVERIFY(paintedPixels(s, doc) > 0);
    }

    void rectanglesAtDisplayScaleTwo()
    {
        Document *doc = open({QRectF(0.1, 0.2, 0.25, 0.5), QRectF(0.6, 0.2, 0.25, 0.5)});
        QVERIFY(doc);
        const QRectF one = FaceSelector::faceRect(doc->preset.glamourPresets.first(), doc);
        // The face rectangle grows by a tenth of its size to the left, right and bottom and by
        // half its height at the top. Width 0.25 becomes 0.3 from x 0.075, and height 0.5 becomes
        // 0.8 from y -0.05: 120 x 160 pixels at (30, -10).
        QCOMPARE(one, QRectF(0.075 * 400, -0.05 * 200, 0.3 * 400, 0.8 * 200));
        setScreenScaleFactor(2.0f);
        const QRectF two = FaceSelector::faceRect(doc->preset.glamourPresets.first(), doc);
        QCOMPARE(two, QRectF(one.topLeft() / 2, one.size() / 2));
        // A click in logical pixels hits the halved rectangle.
        FaceSelector *s = Engine::instance()->faceSelector();
        // At scale 2 the rectangle spans x 15 to 75 and y -5 to 75. At scale 1 it starts at x 30,
        // so this click would miss it.
        click(s, doc, QPointF(25, 50));
        QCOMPARE(s->selectedFace(), 0);
        // The other tests expect one logical pixel per image pixel.
        setScreenScaleFactor(1.0f);
    }
};

QTEST_MAIN(TestFaceSelector)
#include "tst_faceselector.moc"
