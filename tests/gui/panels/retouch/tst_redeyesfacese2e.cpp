// Red-eye removal on a real portrait through the real main window under X: on entry
// the brush fits the eye opening and the view zooms onto the eyes; leaving the tool
// brings the zoom of the activation back.
// test-labels: gl model
// test-sources: ../../../support/toolframeharness.cpp ../../../support/facefixtures.cpp
#include "algorithms/facerecognize.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/widgets/buttons.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/panels/retouch/redeyeswidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/widgets/slider.h"
#include "gui/dialogs/yesnodialog.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QPushButton>
#include <QtTest>

using ToolFrameHarness::Frame;

class TestRedEyesFacesEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void zoomsOntoTheEyes()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("astronaut.png"));
        QVERIFY(FaceFixtures::astronaut().save(path, "PNG"));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = frame.openWithFaceModels(path);
        QVERIFY(doc);
        const float fitted = doc->scale;

        window->form()->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QTest::mouseClick(retouch->form().redEyesButton, Qt::LeftButton);
        auto *panel = qobject_cast<RedEyesWidget *>(window->toolPanel(PanelRow::RedEyes));
        QCOMPARE(engine->mode(), 18);
        QCOMPARE(doc->preset.glamourPresets.size(), 1);
        const Face &face = doc->preset.glamourPresets.first().face;
        const QSizeF size(doc->preset.mainImg.size());
        const int opening = int(0.5f * float(size.height() * std::abs(face.rightEye[1].y() - face.rightEye[5].y())));
        QCOMPARE(panel->form().sizeSlider->value(), qBound(1, opening, 100));
        QVERIFY2(doc->scale > 1.5f * fitted, qPrintable(QStringLiteral("%1 vs %2").arg(doc->scale).arg(fitted)));
        // Both eyes lie in the visible part of the view.
        for (const QPolygonF *eye : {&face.rightEye, &face.leftEye})
            for (const QPointF &p : *eye) {
                const QPointF shown = doc->transform.map(QPointF(p.x() * size.width(), p.y() * size.height()));
                QVERIFY(doc->viewRect.contains(shown));
            }

        // The user did not zoom: Apply brings the fitted view back.
        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(doc->scale, fitted);
    }
};

QTEST_MAIN(TestRedEyesFacesEndToEnd)
#include "tst_redeyesfacese2e.moc"
