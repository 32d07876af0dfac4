// Face reshaping as a new user reaches it, through the real main window under X:
// open the astronaut photograph, find the tool with the function search, enlarge
// the eyes (the view changes only inside the face's outer ring), Apply leaves one
// undo step, a full-size save shows the warp, Cancel restores state and history.
// test-labels: gl model
// test-sources: ../../../support/toolframeharness.cpp ../../../support/facefixtures.cpp
#include "algorithms/facerecognize.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/historycommit.h"
#include "gui/panels/retouch/faceplasticwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "presets/tuningvalues.h"
#include "slowdown.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "tools/faceplastic.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;
using G = GlamourPreset;

// One long scenario in which each stage builds on the one before: the history position and view
// scale noted before the tool opens are what Apply is measured against, and the state after Apply
// is what Cancel has to return to. The static helpers turn "the warp stays in the face" into a
// check on pixels.
class TestFacePlasticEndToEnd : public QObject
{
    Q_OBJECT

    // Pixels that differ between two pictures of one size.
    static QVector<QPoint> changedPixels(const QImage &a, const QImage &b)
    {
        // Three bytes per pixel in both images make the 3 * col indexing below valid. The loops
        // run over the first picture's size, so the second must be at least as large.
        const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
        QVector<QPoint> changed;
        for (int row = 0; row < x.height(); ++row) {
            const uchar *p = x.constScanLine(row), *q = y.constScanLine(row);
            // The three channel differences are added and must exceed 3: one level off in each
            // channel gives 3 and is ignored, while 2 + 1 + 1 = 4 counts as a change.
            for (int col = 0; col < x.width(); ++col)
                if (std::abs(p[3 * col] - q[3 * col]) + std::abs(p[3 * col + 1] - q[3 * col + 1])
                        + std::abs(p[3 * col + 2] - q[3 * col + 2]) > 3)
                    changed << QPoint(col, row);
        }
        return changed;
    }

    // The outer ring of a face's mesh in image pixels.
    static QPolygonF outerRing(const GlamourPreset &record, const QSize &size)
    {
        // The mesh holds its vertices as fractions of the image, so they are scaled by the size
        // passed in.
        FacePlastic mesh;
        mesh.buildMesh(record);
        QPolygonF ring;
        auto add = [&](int i) { ring << QPointF(mesh.vertices[i].u * size.width(), mesh.vertices[i].v * size.height()); };
        // The first run goes up from 78 to 94 and the second comes back down from 104 to 95, 27
        // points in all. With both runs in rising order the outline would cross itself and the
        // inside test would give wrong answers.
        for (int i = 78; i <= 94; ++i)
            add(i);
        for (int i = 104; i >= 95; --i)
            add(i);
        return ring;
    }

    // Tests the pixel's centre and its neighbours up to 2 pixels away, which allows for smoothing
    // at the edge. With the left edge at x = 100, pixel 98 passes, as 98.5 + 2 lies inside, and
    // pixel 97 fails.
    static bool nearRing(const QPolygonF &ring, const QPoint &p)
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (ring.containsPoint(QPointF(p.x() + 0.5 + dx, p.y() + 0.5 + dy), Qt::OddEvenFill))
                    return true;
        return false;
    }

    // The QVERIFY macros return from this helper only, not from the test that called it. The
    // caller therefore checks the engine's mode right afterwards, which shows whether the search
    // reached the tool.
    static void search(MainWindow *window, const QString &typed)
    {
        SearchWidget *search = window->searchWidget;
        QApplication::setActiveWindow(window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        search->lineEdit()->clear();
        // Typed as real keys, since the completer of a QLineEdit answers to editing and not to
        // setText.
        QTest::keyClicks(search->lineEdit(), typed);
        QAbstractItemView *popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(popup->model()->index(0, 0).data().toString().startsWith(typed));
        // Down moves to the first suggestion, whose text was just checked, and Return accepts it.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private slots:
    void newUser()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("astronaut.png"));
        // Converted before saving, so this image and the file on disk have the same pixels. It
        // serves later as the unwarped reference for the saved picture.
        const QImage photo = FaceFixtures::astronaut().convertToFormat(QImage::Format_RGB888);
        QVERIFY(photo.save(path, "PNG"));

        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        Engine *engine = Engine::instance();
        engine->faceRecognize->startLoader(); // what start-up does
        FacePlasticWidget *panel = window->facePlasticWidget;
        QVERIFY(panel);
        QCOMPARE(engine->facePlasticWidget(), panel);
        // The chooser's button and the menu entry stay hidden.
        QVERIFY(!window->form()->actionFace_plastic->isVisible());

        // Answers No to each question so that no dialog waits for input. The runner is global and
        // stays in force until it is cleared at the end.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(path, false);
        Document *doc = frame.document();
        QVERIFY(doc);
        // Face detection finishes some time after the photo opens, so the test polls for the
        // record, longer on slow builds. The steps below need exactly one face.
        QTRY_COMPARE_WITH_TIMEOUT(doc->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
        // The warp's weights come from the developer panel's controls.
        QCOMPARE(TuningValues::current().facePlasticK[3], 0.2f);
        QCOMPARE(TuningValues::current().eyePlasticK[1], 0.25f);
        // Taken before the tool opens, as Apply must add exactly one entry to this position and
        // this length.
        const int entry = doc->historyPos;
        const int entries = doc->history.size();
        const float scaleBefore = doc->scale;

        search(window, QStringLiteral("Reshape face"));
        QCOMPARE(engine->mode(), 22);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QVERIFY(!panel->form().contentWidget->isHidden());
        QCOMPARE(panel->scaleBeforeFit, scaleBefore);

        // "Eye" +100 changes the view only inside the face's outer ring.
        const QImage before = frame.shownImage();
        // The row is found by the record field it edits. The same slider is used again after the
        // tool is reopened.
        Slider *eye = panel->form().row(&G::plasticEye)->slider;
        eye->setValue(100);
        HistoryCommit::commit(); // the slider's release
        QCOMPARE(doc->preset.glamourPresets.first().plasticEye, 100);
        const QImage after = frame.shownImage();
        const QVector<QPoint> changed = changedPixels(before, after);
        // Guards the loop below, which would pass without checking anything if the view had not
        // changed.
        QVERIFY(changed.size() > 50);
        const QPolygonF ring = outerRing(doc->preset.glamourPresets.first(), doc->preset.mainImg.size());
        // The document's transform takes the ring from image pixels to view coordinates;
        // subtracting the view rectangle's corner then gives coordinates within the shown image.
        const QPolygonF shownRing = doc->transform.map(ring).translated(-doc->viewRect.topLeft());
        for (const QPoint &p : changed)
            QVERIFY2(nearRing(shownRing, p), qPrintable(QString("change at %1, %2 outside the ring").arg(p.x()).arg(p.y())));

        // Apply: one undo step, and the view returns to its scale before the fit.
        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 7);
        // The slider's commit and the Apply click together may add only one entry.
        QCOMPARE(doc->historyPos, entry + 1);
        QCOMPARE(doc->history.size(), entries + 1);
        QCOMPARE(doc->history.last().glamourPresets.first().plasticEye, 100);
        QCOMPARE(doc->scale, scaleBefore);

        // The full-size save carries the warp.
        const QString saved = dir.filePath(QStringLiteral("saved.png"));
        QVERIFY(engine->save(saved, 100));
        const QImage written = QImage(saved).convertToFormat(QImage::Format_RGB888);
        QCOMPARE(written.size(), photo.size());
        // The warp is applied in place, so it runs on a copy and the photo stays available for
        // comparison.
        QImage expected = photo.copy();
        FacePlastic().apply(expected, doc->preset);
        const QVector<QPoint> warped = changedPixels(written, photo);
        const QVector<QPoint> astray = changedPixels(written, expected);
        // The saved file must differ from the photo and stay close to the CPU result: with 1000
        // warped pixels, at most 99 may differ from it.
        QVERIFY2(warped.size() > 50 && astray.size() < warped.size() / 10,
                 qPrintable(QString("%1 pixels warped, %2 beside the CPU warp").arg(warped.size()).arg(astray.size())));
        // The saved picture has the photo's full size, so the ring is used in image pixels without
        // the view's transform.
        for (const QPoint &p : warped)
            QVERIFY2(nearRing(ring, p), qPrintable(QString("saved change at %1, %2").arg(p.x()).arg(p.y())));

        // Cancel: the faces and the history as at the activation.
        const int applied = doc->historyPos;
        const int appliedSize = doc->history.size();
        search(window, QStringLiteral("Enlarge eyes"));
        QCOMPARE(engine->mode(), 22);
        eye->setValue(40);
        HistoryCommit::commit();
        QCOMPARE(doc->preset.glamourPresets.first().plasticEye, 40);
        panel->form().cancelButton->click();
        QCOMPARE(engine->mode(), 7);
        // The applied 100 returns, not 0, and the entry added for 40 is gone from the history.
        QCOMPARE(doc->preset.glamourPresets.first().plasticEye, 100);
        QCOMPARE(doc->historyPos, applied);
        QCOMPARE(doc->history.size(), appliedSize);
        YesNoDialog::setRunner(nullptr);
    }
};

QTEST_MAIN(TestFacePlasticEndToEnd)
#include "tst_faceplastice2e.moc"
