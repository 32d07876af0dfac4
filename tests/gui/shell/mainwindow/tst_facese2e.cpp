// Faces found in an opened photograph, through the real main window under X: the
// face record arrives with its masks, skin smoothing changes the view only on the
// face, and a saved edit reopens with its per-face value.
// test-labels: gl model
// test-sources: ../../../support/toolframeharness.cpp ../../../support/facefixtures.cpp
#include "algorithms/facerecognize.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/dialogs/yesnodialog.h"
#include "slowdown.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QtTest>

using ToolFrameHarness::Frame;

class TestFacesEndToEnd : public QObject
{
    Q_OBJECT

    static void openAnswering(MainWindow *window, const QString &path, bool continueEditing)
    {
        YesNoDialog::setRunner([continueEditing](YesNoDialog *dialog) {
            if (continueEditing)
                dialog->on_yesButton_clicked();
            else
                dialog->on_noButton_clicked();
        });
        window->openImageAction(path, false);
        YesNoDialog::setRunner(nullptr);
    }

    // Bounding box of the pixels that differ between two pictures of one size.
    static QRect changedArea(const QImage &a, const QImage &b)
    {
        const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
        QRect area;
        for (int row = 0; row < x.height(); ++row) {
            const uchar *p = x.constScanLine(row), *q = y.constScanLine(row);
            for (int col = 0; col < x.width(); ++col)
                if (std::abs(p[3 * col] - q[3 * col]) + std::abs(p[3 * col + 1] - q[3 * col + 1])
                        + std::abs(p[3 * col + 2] - q[3 * col + 2]) > 3)
                    area |= QRect(col, row, 1, 1);
        }
        return area;
    }

private slots:
    void facesOfAnOpenedPhoto()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("astronaut.png"));
        QVERIFY(FaceFixtures::astronaut().save(path, "PNG"));

        Frame frame;
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = frame.openWithFaceModels(path);
        QVERIFY(doc);
        QTRY_COMPARE_WITH_TIMEOUT(doc->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
        QVERIFY(!engine->faceRecognize->pendingFor(doc->serial));
        const Face &face = doc->preset.glamourPresets.first().face;
        for (int i = 0; i < Face::PartMaskCount; ++i)
            QVERIFY2(!face.partMask(i)->image.isNull(), qPrintable(QString::number(i)));
        QVERIFY(!face.wrinklesMask.isNull());

        const QImage before = frame.shownImage();
        doc->preset.glamourPresets.first().skinSmooth = 60;
        engine->compute();
        const QImage after = frame.shownImage();
        QCOMPARE(after.size(), before.size());
        const QRect changed = changedArea(before, after);
        QVERIFY(!changed.isEmpty());
        const QRectF faceRect(face.faceMask.pos, QSizeF(face.faceMask.image.size()));
        // The view's picture covers the part of the view the photo takes (viewRect).
        const QRect shownFace =
            doc->transform.mapRect(faceRect).translated(-doc->viewRect.topLeft()).toAlignedRect().adjusted(-2, -2, 2, 2);
        QVERIFY2(shownFace.contains(changed),
                 qPrintable(QStringLiteral("changed %1,%2 %3x%4 outside the face %5,%6 %7x%8")
                                .arg(changed.x()).arg(changed.y()).arg(changed.width()).arg(changed.height())
                                .arg(shownFace.x()).arg(shownFace.y()).arg(shownFace.width()).arg(shownFace.height())));
        engine->addToHistory();

        // Saved, closed, and opened again to continue editing.
        QVERIFY(engine->saveEdits(doc));
        engine->closeDocument();
        openAnswering(window, path, true);
        doc = frame.document();
        QVERIFY(doc);
        QCOMPARE(doc->preset.glamourPresets.size(), 1);
        QCOMPARE(doc->preset.glamourPresets.first().skinSmooth, 60);
        QVERIFY(!doc->preset.glamourPresets.first().face.faceMask.image.isNull());
    }

    // The colouring brush paints on a flattened photo: its faces are found again on it, so the
    // face tools still have them afterwards.
    void facesStayAfterTheColouringBrush()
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
        QTRY_COMPARE_WITH_TIMEOUT(doc->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
        const QRectF found(doc->preset.glamourPresets.first().face.faceMask.pos,
                           QSizeF(doc->preset.glamourPresets.first().face.faceMask.image.size()));

        // Through the function search's entry, as a user finds the brush.
        window->modeColoringActivate();
        QCOMPARE(engine->mode(), 29);
        QTRY_COMPARE_WITH_TIMEOUT(doc->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
        const Face &face = doc->preset.glamourPresets.first().face;
        QVERIFY(!face.faceMask.image.isNull());
        const QRectF again(face.faceMask.pos, QSizeF(face.faceMask.image.size()));
        QVERIFY2(again.intersected(found).width() * again.intersected(found).height() > 0.8 * found.width() * found.height(),
                 "the face found on the flattened photo is not where it was");
    }
};

QTEST_MAIN(TestFacesEndToEnd)
#include "tst_facese2e.moc"
