// Faces found in an opened photograph, through the real main window under X: the
// face record arrives with its masks, skin smoothing changes the view only on the
// face, a saved edit reopens with its per-face value, and faces found while Before is held reach
// the edit.
// test-labels: gl model
// test-sources: ../../../support/toolframeharness.cpp ../../../support/facefixtures.cpp
#include "algorithms/facerecognize.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/historycommit.h"
#include "gui/panels/retouch/faceplasticwidget.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/panels/retouch/skintonepicker.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "presets/records/glamourpreset.h"
#include "slowdown.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QCheckBox>
#include <QPushButton>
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


    // The astronaut photograph written to path and opened with the face models; its face found.
    static void openAstronaut(Frame &frame, const QString &path, Document **doc)
    {
        QVERIFY(FaceFixtures::astronaut().save(path, "PNG"));
        *doc = frame.openWithFaceModels(path);
        QVERIFY(*doc);
        QTRY_COMPARE_WITH_TIMEOUT((*doc)->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
    }

    // The document saved at full size as PNG, with the edits rendered.
    static QImage rendered(const QTemporaryDir &dir)
    {
        const QString path = dir.filePath(QStringLiteral("rendered.png"));
        QFile::remove(path);
        Engine::instance()->saveResizeUnit = -1;
        return Engine::instance()->save(path, 100) ? QImage(path).convertToFormat(QImage::Format_RGB888) : QImage();
    }

    // Largest channel difference between the CPU view at 100 % and the saved picture
    // under it, or -1 when the view shows none of it.
    static int viewAgainstSaved(const Frame &frame, const Document *doc, const QImage &saved)
    {
        const QImage shown = frame.shownImage().convertToFormat(QImage::Format_RGB888);
        const QTransform back = doc->transform.inverted();
        int worst = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QPointF p = back.map(QPointF(x + 0.5, y + 0.5) + doc->viewRect.topLeft());
                const QPoint at(int(std::floor(p.x())), int(std::floor(p.y())));
                if (!saved.rect().contains(at))
                    continue;
                const QRgb a = shown.pixel(x, y), b = saved.pixel(at);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        return worst;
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

    // Before held down from the moment the photo shows, while its faces are still being found:
    // the faces and the automatic portrait they bring reach the photo as without the hold, and
    // letting go shows the edited photo with them (the release put back the edit without them).
    void facesFoundWhileTheOriginalIsHeld()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("astronaut.png"));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = nullptr;
        openAstronaut(frame, path, &doc);
        if (QTest::currentTestFailed())
            return;
        const Preset found = doc->preset;
        const QImage view = frame.shownImage();
        const QImage render = ToolFrameHarness::savedRender();

        doc = frame.openWithFaceModels(path);
        QVERIFY(doc);
        // The faces arrive by the event loop, after the press.
        QVERIFY(doc->preset.glamourPresets.isEmpty());
        auto *before = window->form()->viewControlPanel->findChild<QPushButton *>(QStringLiteral("normalViewButton"));
        QVERIFY(before);
        QTest::mousePress(before, Qt::LeftButton);
        QVERIFY(engine->normalView);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->facesRecognizing() && !engine->faceRecognize->pendingFor(doc->serial),
                                 30000 * TestSupport::slowdown());
        QTest::mouseRelease(before, Qt::LeftButton);
        QVERIFY(!engine->normalView);
        QCOMPARE(doc->preset.glamourPresets.size(), 1);
        QVERIFY(doc->preset.autoImprove.portrait);
        QVERIFY(doc->preset.isEqual(found, false, true, false));
        QCOMPARE(ToolFrameHarness::difference(frame.shownImage(), view), 0.0);
        QCOMPARE(ToolFrameHarness::difference(ToolFrameHarness::savedRender(), render), 0.0);
    }

    // The colouring brush paints on a flattened photo: its faces are found again on it, so the
    // face tools still have them afterwards.
    void facesStayAfterTheColouringBrush()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("astronaut.png"));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = nullptr;
        openAstronaut(frame, path, &doc);
        if (QTest::currentTestFailed())
            return;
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

    // Portrait preset and face reshaping applied: the PNG saved at full size is what the
    // CPU view shows at 100 %, the photo continued after closing renders the same, and
    // Cancel of either face tool gives back exactly that render.
    void faceEditsRenderAlike()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("astronaut.png"));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = nullptr;
        openAstronaut(frame, path, &doc);
        if (QTest::currentTestFailed())
            return;
        const QImage plain = rendered(dir);

        auto *glamour = window->glamourWidget;
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Portrait retouch"), QStringLiteral("Portrait retouch"));
        QCOMPARE(engine->mode(), 17);
        QTRY_COMPARE_WITH_TIMEOUT(glamour->entries().size(), 6, 120000);
        glamour->showPresetsTab();
        auto *list = glamour->form().listWidget;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
        HistoryCommit::commit();
        glamour->form().completeButton->click();
        QCOMPARE(engine->mode(), 7);

        auto *plastic = window->facePlasticWidget;
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Reshape face"), QStringLiteral("Reshape face"));
        QCOMPARE(engine->mode(), 22);
        plastic->form().row(&GlamourPreset::plasticEye)->slider->setValue(70);
        HistoryCommit::commit();
        plastic->form().completeButton->click();
        QCOMPARE(engine->mode(), 7);

        const QImage applied = rendered(dir);
        QVERIFY2(ToolFrameHarness::difference(applied, plain) > 0.01, qPrintable(QString::number(ToolFrameHarness::difference(applied, plain))));
        window->form()->action100->trigger();
        QCOMPARE(doc->scale, 1.0f);
        const int worst = viewAgainstSaved(frame, doc, applied);
        QVERIFY2(worst >= 0 && worst <= 2, qPrintable(QStringLiteral("the view differs by %1").arg(worst)));

        // Each face tool changed, then cancelled.
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Portrait retouch"), QStringLiteral("Portrait retouch"));
        QCOMPARE(engine->mode(), 17);
        glamour->showManualTab();
        glamour->form().row(&GlamourPreset::skinSmooth)->slider->setValue(5);
        HistoryCommit::commit();
        glamour->form().cancelButton->click();
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), applied), 0.0);
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Reshape face"), QStringLiteral("Reshape face"));
        QCOMPARE(engine->mode(), 22);
        plastic->form().row(&GlamourPreset::plasticEye)->slider->setValue(-40);
        HistoryCommit::commit();
        plastic->form().cancelButton->click();
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), applied), 0.0);

        // Undo, then Redo, from an open face tool: the steps of the history, in the view and saved.
        for (const char *tool : {"Portrait retouch", "Reshape face"}) {
            const int pos = doc->historyPos, entries = doc->history.size();
            ToolFrameHarness::chooseBySearch(window, QLatin1String(tool), QLatin1String(tool));
            window->form()->actionUndo->trigger();
            QCOMPARE(engine->mode(), 7);
            QCOMPARE(doc->historyPos, pos - 1);
            QCOMPARE(doc->history.size(), entries);
            QVERIFY(doc->preset.isEqual(doc->history[pos - 1], false, false, false));
            QVERIFY(window->form()->actionRedo->isEnabled());
            window->form()->actionRedo->trigger();
            QCOMPARE(doc->historyPos, pos);
            QCOMPARE(ToolFrameHarness::difference(rendered(dir), applied), 0.0);
        }

        // Saved, closed and continued.
        QVERIFY(engine->saveEdits(doc));
        engine->closeDocument();
        openAnswering(window, path, true);
        doc = frame.document();
        QVERIFY(doc);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->faceRecognize->pendingFor(doc->serial), 30000 * TestSupport::slowdown());
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), applied), 0.0);
    }
    // Through the portrait tool: skin smoothing, and a manual skin tone picked on the strip at
    // stripAt (a fraction of its width) and on the field; Apply.
    static void editFace(MainWindow *window, int smooth, double stripAt)
    {
        GlamourWidget *glamour = window->glamourWidget;
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Portrait retouch"), QStringLiteral("Portrait retouch"));
        QCOMPARE(Engine::instance()->mode(), 17);
        glamour->showManualTab();
        glamour->form().row(&GlamourPreset::skinSmooth)->slider->setValue(smooth);
        HistoryCommit::commit();
        if (glamour->form().autoSkinToneCheckBox->isChecked())
            glamour->form().autoSkinToneCheckBox->click();
        SkinTonePickerWidget *picker = glamour->form().skinTonePickerWidget;
        QVERIFY(picker->isVisible());
        auto *strip = picker->findChild<QWidget *>(QStringLiteral("skinToneWidget"));
        auto *field = picker->findChild<QWidget *>(QStringLiteral("skinLightningWidget"));
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(int(strip->width() * stripAt), strip->height() / 2));
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(field->width() / 5, field->height() / 4));
        HistoryCommit::commit();
        glamour->form().completeButton->click();
        QCOMPARE(Engine::instance()->mode(), 7);
    }

    static bool sameTone(rgb8 a, rgb8 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

    // A portrait with smoothing and a manual skin tone keeps them, in the view at 100 %, the
    // saved PNG and the continued photo: after the colouring brush was opened and cancelled
    // (the faces it searches its flattened photo for do not replace the edited face), and
    // after another portrait got another tone (a later change keeps this photo's tone).
    void faceEditsKeptByColouringAndAnotherPortrait()
    {
        if (!FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("astronaut.png")), other = dir.filePath(QStringLiteral("other.png"));
        QVERIFY(FaceFixtures::astronaut().save(other, "PNG"));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        Document *doc = nullptr;
        openAstronaut(frame, path, &doc);
        if (QTest::currentTestFailed())
            return;
        const QImage plain = rendered(dir);
        editFace(window, 60, 0.8);
        if (QTest::currentTestFailed())
            return;
        SkinTonePickerWidget *picker = window->glamourWidget->form().skinTonePickerWidget;
        const rgb8 tone = picker->color();
        const auto keptEdits = [&] {
            QCOMPARE(doc->preset.glamourPresets.size(), 1);
            const GlamourPreset &face = doc->preset.glamourPresets.first();
            QCOMPARE(face.skinSmooth, 60);
            QVERIFY(!face.skinToneAuto);
            QVERIFY(sameTone(face.skinToneColor, tone));
        };
        keptEdits();
        const QImage applied = rendered(dir);
        QVERIFY(ToolFrameHarness::difference(applied, plain) > 0.01);

        window->modeColoringActivate();
        QCOMPARE(engine->mode(), 29);
        qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring))->form().cancelButton->click();
        QCOMPARE(engine->mode(), 7);
        // Whatever the search started on entry has ended and been handed over (or not).
        QTRY_VERIFY_WITH_TIMEOUT(!engine->faceRecognize->isRecognizing(), 30000 * TestSupport::slowdown());
        QCoreApplication::processEvents();
        QVERIFY(!engine->faceRecognize->pendingFor(doc->serial));
        keptEdits();
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), applied), 0.0);
        window->form()->action100->trigger();
        QCOMPARE(doc->scale, 1.0f);
        const int worst = viewAgainstSaved(frame, doc, applied);
        QVERIFY2(worst >= 0 && worst <= 2, qPrintable(QStringLiteral("the view differs by %1").arg(worst)));

        // Another portrait, another tone; then this one continued.
        QVERIFY(engine->saveEdits(doc));
        doc = frame.openWithFaceModels(other);
        QVERIFY(doc);
        QTRY_COMPARE_WITH_TIMEOUT(doc->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
        editFace(window, 0, 0.2);
        QVERIFY(!sameTone(doc->preset.glamourPresets.first().skinToneColor, tone));
        QVERIFY(engine->saveEdits(doc));
        openAnswering(window, path, true);
        doc = frame.document();
        QVERIFY(doc);
        QTRY_VERIFY_WITH_TIMEOUT(!engine->faceRecognize->pendingFor(doc->serial), 30000 * TestSupport::slowdown());
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), applied), 0.0);
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Portrait retouch"), QStringLiteral("Portrait retouch"));
        window->glamourWidget->showManualTab();
        QVERIFY(picker->isVisible());
        QVERIFY(sameTone(picker->color(), tone));
        Slider *smooth = window->glamourWidget->form().row(&GlamourPreset::skinSmooth)->slider;
        smooth->setValue(20);
        HistoryCommit::commit();
        smooth->setValue(60);
        HistoryCommit::commit();
        keptEdits();
        QCOMPARE(ToolFrameHarness::difference(rendered(dir), applied), 0.0);
    }
};

QTEST_MAIN(TestFacesEndToEnd)
#include "tst_facese2e.moc"
