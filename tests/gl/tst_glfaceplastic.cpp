// test-labels: gl
// test-sources: ../support/facefixtures.cpp
// Face reshaping in the GL view's retouch layer against the CPU warp of the
// same faces, and the framebuffer the GPU warp ends in.
#include "colorpassfixture.h"
#include "facefixtures.h"
#include "tools/faceplastic.h"

#include <QOpenGLFramebufferObject>

using namespace ColorPassFixture;

Q_DECLARE_METATYPE(GlamourPreset)

namespace {

using G = GlamourPreset;

// Reaches the program and function table the view hands the warp.
class PlasticView : public View
{
public:
    using GLWidget::drawtex;
    using GLWidget::glFuncs;
};

GlamourPreset record(int G::*field, int value, double shift = 0.0)
{
    GlamourPreset g;
    g.face = FaceFixtures::storedFace();
    for (QPointF &p : g.face.landmarks)
        p.rx() += shift;
    g.face.updateParts();
    g.*field = value;
    return g;
}

} // namespace

class TestGlFacePlastic : public QObject
{
    Q_OBJECT
private:
    GlRig rig;
    Preset base;
    QImage picture;
    int calls = 0;
    bool lastResult = false;

    QImage cpuExpected(const Preset &state)
    {
        QImage painted = picture.copy();
        FacePlastic().apply(painted, state);
        rig.view->setImage(painted);
        const QImage shown = rig.render(base);
        rig.view->setImage(picture);
        return shown;
    }

private slots:
    void initTestCase()
    {
        FaceFixtures::setDefaultWarpWeights();
        picture = FaceFixtures::oneFace();
        if (picture.isNull())
            QSKIP("the astronaut fixture is missing");
        picture = picture.convertToFormat(QImage::Format_RGB888);
        base = tunedPreset();
        GLWidget::setFacePlasticRenderer([this](QOpenGLFramebufferObject *current, QOpenGLFramebufferObject *scratch,
                                                OpenGlFunc *f, QOpenGLShaderProgram &drawtex, const Preset &state) {
            ++calls;
            lastResult = FacePlastic().renderGl(current, scratch, f, drawtex, state);
            return lastResult;
        });
        if (!rig.open(picture))
            QSKIP("no OpenGL view here");
    }

    void matchesTheCpuWarp_data()
    {
        QTest::addColumn<QVector<GlamourPreset>>("faces");
        QTest::addColumn<bool>("inTarget");
        QTest::newRow("slim face") << QVector<GlamourPreset>{record(&G::plasticFace, 100)} << true;
        QTest::newRow("big eyes") << QVector<GlamourPreset>{record(&G::plasticEye, 100)} << true;
        QTest::newRow("brows and lips") << QVector<GlamourPreset>{record(&G::plasticBrowsCurve, -100),
                                                                  record(&G::plasticLipsSmile, 100)}
                                        << false;
        // Ring points beyond the border read the edge on both paths.
        QTest::newRow("face at the border") << QVector<GlamourPreset>{record(&G::plasticFace, 100, -0.3)} << true;
    }

    void matchesTheCpuWarp()
    {
        QFETCH(QVector<GlamourPreset>, faces);
        QFETCH(bool, inTarget);
        Preset state = base;
        state.glamourPresets = faces;
        calls = 0;
        const QImage shown = rig.render(state);
        QCOMPARE(calls, 1);
        QCOMPARE(lastResult, inTarget);
        const QImage expected = cpuExpected(state);
        QVERIFY(compareWhole(expected, rig.render(base)).worstMean() > 0.05);
        const Difference d = compareWhole(shown, expected);
        qInfo().noquote() << "GL against CPU:" << d.text();
        QVERIFY2(d.worstMean() < 2.0, qPrintable(d.text()));
    }

    // Nothing to draw: the warp reports the source framebuffer.
    void zeroValuesDrawNothing()
    {
        GLWidget *view = rig.view.get();
        // Member pointers reach the protected members without a cast to a type the view is not.
        auto &funcs = view->*(&PlasticView::glFuncs);
        auto &drawtex = view->*(&PlasticView::drawtex);
        view->makeCurrent();
        QOpenGLFramebufferObject a(picture.size()), b(picture.size());
        Preset state = base;
        state.glamourPresets = {record(&G::plasticFace, 0), record(&G::plasticEye, 0)};
        QVERIFY(!FacePlastic().renderGl(&a, &b, funcs, drawtex, state));
        state.glamourPresets = {record(&G::plasticFace, 50)};
        QVERIFY(FacePlastic().renderGl(&a, &b, funcs, drawtex, state));
        view->doneCurrent();
        // The view skips the pass for faces without values.
        calls = 0;
        QCOMPARE(compareWhole(rig.render(base), rig.render(Preset(base))).worst(), 0);
        state.glamourPresets = {record(&G::plasticFace, 0)};
        rig.render(state);
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestGlFacePlastic)
#include "tst_glfaceplastic.moc"
