// test-labels: gl model slow
// test-parts: 2
// Edits come back as they were left, through the real main window: each tool makes
// its edit as a user makes it, the photo is left (another photo opened, the window
// closed and a new one started, File > Close current image) and opened again with
// "Continue editing?" answered Yes: the full-size render and the edit state are the
// ones before leaving. Taking every edit back after continuing leaves nothing to offer;
// declining keeps the older state.
// test-sources: ../../../support/toolframeharness.cpp ../../../support/facefixtures.cpp ../../../support/photodamage.cpp
#include "algorithms/facerecognize.h"
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "photodamage.h"
#include "engine/loaders/effectsloader.h"
#include "engine/engine.h"
#include "facefixtures.h"
#include "gui/panels/retouch/adjustmentbrushwidget.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorbalancewidget.h"
#include "gui/panels/improvements/sharpnesswidget.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/curveview.h"
#include "gui/panels/composition/curvewidget.h"
#include "gui/widgets/drawwidget.h"
#include "gui/panels/composition/denoisewidget.h"
#include "gui/panels/effects/effectsmenuwidget.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/panels/retouch/faceplasticwidget.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/panels/composition/geometrywidget.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/panels/effects/grainwidget.h"
#include "gui/panels/historycommit.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/panels/retouch/patchwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/retouch/redeyeswidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/panels/retouch/spotremovalwidget.h"
#include "gui/panels/effects/sunrayswidget.h"
#include "gui/panels/effects/tonewidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/views.h"
#include "gui/panels/composition/vignettingwidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "engine/loaders/lutloader.h"
#include "slowdown.h"
#include "core/startup.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QtTest>

#include <cmath>
#include <memory>

using ToolFrameHarness::chooseBySearch;
using ToolFrameHarness::drag;
using ToolFrameHarness::line;
using ToolFrameHarness::Frame;
using ToolFrameHarness::widgetPoint;

namespace {

// One value per edit that edit() knows how to make. The switch there has no default, so a new
// value needs a case of its own, and a row in editComesBack_data() to be tested for reopening.
enum class Tool {
    Exposure, ColourPanels, Vignetting, Grain, Curve, Denoise, Tone, Effect, LibraryLut, OutsideLut, Sunrays, PictureLayer,
    Text, Sticker, Spot, Healing, Patch, Brush, Graduated, Radial, RedEye, Crop, Geometry, BackgroundRemoval,
    Coloring, Restore, Portrait, FaceReshape
};
enum class Leave { OpenAnother, CloseWindow, CloseImage };

// The names go into the data tags, and some tests build their file names from the tag. They have
// to stay different from each other after everything but small letters and digits is removed.
const char *leaveName(Leave how)
{
    switch (how) {
    case Leave::OpenAnother: return "open another";
    case Leave::CloseWindow: return "close window";
    case Leave::CloseImage: return "close image";
    }
    return "";
}

// Gives steps + 1 points, the last one falling on the first, so the outline is closed. With radius
// 20 and 24 steps the points lie 15 degrees apart, and point 6 is 20 pixels below the centre
// because y grows downwards.
QVector<QPoint> circle(const QPoint &centre, int radius, int steps)
{
    QVector<QPoint> points;
    for (int i = 0; i <= steps; ++i) {
        const double a = i * 2 * M_PI / steps;
        points << centre + QPoint(qRound(radius * std::cos(a)), qRound(radius * std::sin(a)));
    }
    return points;
}

// Scrolls first, since the rectangle of an item out of sight lies outside the viewport and a click
// there would miss it. The click goes to the viewport, the widget that receives an item view's
// mouse events.
void clickItem(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

// The largest difference of one channel between two pictures of one size; -1 for other sizes.
int largestDifference(const QImage &a, const QImage &b)
{
    // Both pictures are brought to three bytes per pixel, so the loop can compare bytes without
    // regard to the original format. Transparency takes no part in the result.
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    if (x.size() != y.size())
        return -1;
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        // Rows are fetched one by one because scan lines are padded to four bytes: a row 451
        // pixels wide holds 1353 bytes of colour in 1356. The loop stops at 3 * width and leaves
        // the padding out.
        const uchar *p = x.constScanLine(row), *q = y.constScanLine(row);
        for (int i = 0; i < 3 * x.width(); ++i)
            largest = qMax(largest, qAbs(int(p[i]) - int(q[i])));
    }
    return largest;
}

} // namespace

// Needed to carry the two enums through addColumn() and QFETCH.
Q_DECLARE_METATYPE(Tool)
Q_DECLARE_METATYPE(Leave)

class TestReopenEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Owns the main window that the tests share. Closing the window in leavePhoto() destroys it
    // and builds another, so widget pointers taken before that are dead. The accessors below ask
    // the frame anew at each call for this reason.
    std::unique_ptr<Frame> frame;
    // Filled by the warning runner set in initTestCase() and emptied before each test.
    QStringList warnings;
    // Numbers the photos opened in order to leave another one, so that each gets a path without a
    // saved state.
    int others = 0;

    MainWindow *window() const { return frame->window(); }
    Document *doc() const { return frame->document(); }
    QWidget *view() const { return window()->cpuRenderer; }
    Engine *engine() const { return Engine::instance(); }
    // Takes a point in picture coordinates to the matching point of the view widget, where mouse
    // events are sent.
    QPoint at(const QPointF &image) const { return widgetPoint(doc(), image, view()); }

    void startWindow()
    {
        frame = std::make_unique<Frame>(QList<PanelRow>{});
        Startup::installApplicationFilter(window()); // as the program does
        // view() and the renders read the CPU renderer, so a window that would use the GPU is
        // switched over right after it is built.
        if (Engine::useGpu())
            window()->setGpuPreference(false);
    }

    // Opens path answering "Continue editing?" with yes; the number of questions asked.
    int open(const QString &path, bool yes)
    {
        int asked = 0;
        // The runner holds a reference to the local count, so it has to be taken away before this
        // method returns. The question is asked within openImageAction(), which makes the count
        // final when that call comes back.
        YesNoDialog::setRunner([&asked, yes](YesNoDialog *dialog) {
            ++asked;
            dialog->showBox()->setChecked(false);
            (yes ? dialog->yesButton() : dialog->noButton())->click();
        });
        window()->openImageAction(path, false);
        YesNoDialog::setRunner(nullptr);
        return asked;
    }

    // A copy of a fixture photograph under a name of its own (the saved state is per path).
    QString photo(const QString &fixture, const QString &name)
    {
        // The same name gives the same path and so meets an earlier saved state. Tests that expect
        // no question at the first opening must pass a name not used before.
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        QFile::remove(path);
        // The last word of the fixture is the file name: "damaged chelsea.png" loads chelsea.png,
        // and "coffee.png" is taken whole.
        QImage image = fixture == QLatin1String("face") ? FaceFixtures::oneFace()
                                                         : QImage(TestSupport::fixture(QStringLiteral("skimage/") + fixture.section(QLatin1Char(' '), -1)));
        // "damaged x.png": scratches, dust and a fold drawn over x, for the restoration.
        if (fixture.startsWith(QLatin1String("damaged ")))
            image = PhotoDamage::damage(image.convertToFormat(QImage::Format_RGB888),
                                        PhotoDamage::Scratches | PhotoDamage::Dust | PhotoDamage::Fold, 3.0, 1.0, 11)
                        .photo;
        // An empty path reports a failed save to the caller.
        return image.convertToFormat(QImage::Format_RGB888).save(path) ? path : QString();
    }

    // The photo rendered at full size and saved without loss.
    QImage fullRender()
    {
        // The old render is removed first, so a save that fails can't be mistaken for a fresh
        // picture. A failure gives a null image. PNG keeps the pixels exact, which the comparisons
        // with a tolerance of 0 rely on.
        const QString path = dir.filePath(QStringLiteral("render.png"));
        QFile::remove(path);
        if (!engine()->save(path, 100))
            return QImage();
        return QImage(path).convertToFormat(QImage::Format_RGB888);
    }

    // The photo rendered at full size through the view's renderer.
    QImage syncRender()
    {
        // Computes before it returns and then reads the result from the renderer. The picture is
        // converted into an image of our own before the renderer is told to delete its result; in
        // the other order the pointer would be dead. Without a result the image is null.
        engine()->computeSync();
        CpuViewPort *view = engine()->cpuRenderer();
        if (!view || !view->resultImage())
            return QImage();
        const QImage full = view->resultImage()->convertToFormat(QImage::Format_RGB888);
        view->deleteResultImage();
        return full;
    }

    // A failed check in here ends this method alone, not the test that called it. Callers whose
    // next steps depend on the photo being left look at currentTestFailed() afterwards.
    void leavePhoto(Leave how)
    {
        switch (how) {
        case Leave::OpenAnother:
            // The photo has a new name each time, so no saved state exists for it and the number
            // of questions must be 0.
            QCOMPARE(open(photo(QStringLiteral("coins.png"), QStringLiteral("other%1").arg(++others)), false), 0);
            break;
        case Leave::CloseWindow:
            // The window is closed as a user closes it, with its close event, before the frame is
            // destroyed. A new window is started at once because the accessors need a frame.
            QVERIFY(window()->close());
            frame.reset();
            startWindow();
            break;
        case Leave::CloseImage:
            window()->form()->actionClose_current_image->trigger();
            QVERIFY(!doc());
            break;
        }
    }

    // Gives null when the panel in that row is of another class or isn't there.
    template <class Panel>
    Panel *panel(PanelRow row) const
    {
        return qobject_cast<Panel *>(window()->toolPanel(row));
    }
    // Goes to the page through its mode button, so the tool buttons on it can be clicked next.
    CompositionWidget *compositionPage()
    {
        window()->form()->modePanel->clickCompositionButton();
        return panel<CompositionWidget>(PanelRow::Composition);
    }
    RetouchWidget *retouchPage()
    {
        window()->form()->modePanel->clickRetouchButton();
        return panel<RetouchWidget>(PanelRow::Retouch);
    }

    // Opens the effects catalogue and chooses its first black and white effect at 60.
    EffectsWidget *chooseEffect()
    {
        // The choice is left unapplied: callers press Complete or Cancel themselves. Returns the
        // panel even when the wait below failed, so callers have to check the test state.
        window()->form()->modePanel->clickEffectsButton();
        auto *effects = panel<EffectsWidget>(PanelRow::Effects);
        // The catalogue makes its previews again for each photo: wait until they are in.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(effects), 60000); }();
        // The wait sits in a lambda because the test macros leave with a plain return, which a
        // function returning a pointer can't contain. The failure therefore has to be picked up
        // here.
        if (QTest::currentTestFailed())
            return effects;
        // Row 0 belongs to the category on show, so the category must be set before the row is
        // clicked.
        effects->setCategory(QStringLiteral("Black and white"));
        QListWidget *list = effects->form().listWidget;
        list->setCurrentItem(list->item(0));
        clickItem(list, 0);
        // Set after the click, because the strength belongs to the effect that has been chosen.
        effects->strengthSlider()->slider()->setValue(60);
        return effects;
    }

    // Opens the effects catalogue with an effect chosen, or the text tool with a new
    // text: tools that stay open across document commands. Their Cancel button.
    QAbstractButton *changeInOpenTool(bool effects)
    {
        // Neither branch presses Complete, so the change is on show in the document but the tool
        // still holds it open for Cancel.
        if (effects)
            return chooseEffect()->form().cancelButton;
        window()->form()->modePanel->clickDecorButton();
        auto *label = panel<LabelWidget>(PanelRow::Label);
        QTest::mouseClick(label->form().addButton, Qt::LeftButton);
        QTest::keyClicks(label->form().plainTextEdit, QStringLiteral("Hello"));
        // Wrapped in a lambda for the same reason as in chooseEffect(): the macro's plain return
        // doesn't fit a function with a result.
        [&] { QCOMPARE(doc()->preset.labelPresets.size(), 1); }();
        return label->form().cancelButton;
    }

    // ---- one edit per tool, as a user makes it ----
    void edit(Tool tool)
    {
        // Sizes and positions are in pixels of the picture as it is now, after earlier edits such
        // as a crop. at() takes them to the view.
        const QSize size = doc()->preset.mainImg.size();
        const QPointF middle(size.width() / 2.0, size.height() / 2.0);
        // A failed check in a case leaves this method alone; callers look at currentTestFailed()
        // before they go on. Checks on the document's preset after Complete or Apply make sure
        // that an edit was really made, since a reopening test on an unedited photo would prove
        // nothing.
        switch (tool) {
        case Tool::Exposure: {
            Slider *exposure = engine()->colorCorrectionWidget()->basicCorrectionWidget()
                                   ->rows[BasicCorrectionWidget::Exposure].slider;
            // Press and release frame the change like a drag of the handle. The value is set in
            // between, so it is exactly 50 whatever the width of the slider.
            QTest::mousePress(exposure, Qt::LeftButton, {}, QPoint(exposure->width() * 3 / 4, exposure->height() / 2));
            exposure->setValue(50);
            QTest::mouseRelease(exposure, Qt::LeftButton, {}, QPoint(exposure->width() * 3 / 4, exposure->height() / 2));
            QCOMPARE(doc()->preset.exposure.value, 50);
            break;
        }
        case Tool::ColourPanels: {
            // Every slider of the basic, colour (HSL and black and white), balance and sharpness tabs.
            auto *correction = engine()->colorCorrectionWidget();
            // Gathers the sliders first and moves them in a second loop, so one rule for the
            // values serves tabs that are built differently.
            QVector<QAbstractSlider *> sliders;
            auto *basic = correction->basicCorrectionWidget();
            for (const auto &row : basic->rows)
                sliders << row.slider;
            for (auto *slider : basic->partExpSliders)
                sliders << slider;
            for (auto *slider : correction->colorBalanceWidget()->sliders)
                sliders << slider;
            SharpnessWidget *sharpness = correction->sharpnessWidget();
            sliders << sharpness->sharpAmountSlider << sharpness->sharpRadiusSlider << sharpness->sharpTresholdSlider
                    << sharpness->blurAmountSlider << sharpness->blurBlendSlider;
            // These sliders are recognised by a non-empty "color" property and not by a member of
            // the panel.
            for (QAbstractSlider *slider : correction->findChildren<QAbstractSlider *>())
                if (!slider->property("color").toString().isEmpty())
                    sliders << slider;
            // Guards the search: if the property or a row list came back empty, the test would
            // otherwise pass with few sliders moved.
            QVERIFY(sliders.size() > 40);
            int step = 0;
            for (QAbstractSlider *slider : sliders) {
                QVERIFY(slider);
                // Values on both sides of the middle, never at an end.
                const int span = slider->maximum() - slider->minimum();
                // Odd steps go to three fifths of the range and even steps to two fifths, plus 1.
                // For a range of -100 to 100 that gives -100 + 120 + 1 = 21, then -100 + 80 + 1 =
                // -19.
                slider->setValue(slider->minimum() + span * (++step % 2 ? 3 : 2) / 5 + 1);
                // setValue() comes without a mouse release, so the step is committed by hand for
                // each slider.
                HistoryCommit::commit();
            }
            QVERIFY(doc()->preset.hsl[0].hue != 0 || doc()->preset.hsl[0].saturation != 0);
            QVERIFY(doc()->preset.unsharpMask.amount != 0);
            break;
        }
        case Tool::Vignetting: {
            QTest::mouseClick(compositionPage()->vignettingButton, Qt::LeftButton);
            auto *vignetting = panel<VignettingWidget>(PanelRow::Vignetting);
            // A value set directly needs no drag; Complete then applies it and closes the tool.
            vignetting->amount.slider->setValue(-60);
            QTest::mouseClick(vignetting->completeButton(), Qt::LeftButton);
            QCOMPARE(doc()->preset.vignettingPreset.amount, -60);
            break;
        }
        case Tool::Grain: {
            // The tool is opened by the signal itself, without going through a button or the
            // search.
            emit engine()->modeGrainActivate();
            auto *grain = panel<GrainWidget>(PanelRow::Grain);
            grain->strength.slider->setValue(40);
            QTest::mouseClick(grain->completeButton(), Qt::LeftButton);
            QCOMPARE(doc()->preset.grainPreset.value, 40);
            break;
        }
        case Tool::Curve: {
            QTest::mouseClick(compositionPage()->curveButton, Qt::LeftButton);
            auto *curves = panel<CurveWidget>(PanelRow::Curve);
            CurveView *curve = curves->curveView;
            // y grows downwards, so dragging from half to a quarter of the height lifts the middle
            // of the curve. The new point between the two ends makes the 3 points checked below.
            const QPoint from(curve->width() / 2, curve->height() / 2), to(curve->width() / 2, curve->height() / 4);
            drag(curve, {from, to});
            QTest::mouseClick(curves->completeButton, Qt::LeftButton);
            QCOMPARE(doc()->preset.curvePreset.rgb.size(), 3);
            break;
        }
        case Tool::Denoise: {
            QTest::mouseClick(compositionPage()->denoiseButton, Qt::LeftButton);
            auto *denoise = panel<DenoiseWidget>(PanelRow::Denoise);
            denoise->strength.spinBox->setValue(40);
            // The computation is delayed by a timer. Cutting the interval to 0 and waiting until
            // the timer has stopped makes sure the new strength was taken up before Complete is
            // pressed.
            denoise->computeTimer().setInterval(0);
            QTRY_VERIFY(!denoise->computeTimer().isActive());
            QTest::mouseClick(denoise->completeButton(), Qt::LeftButton);
            QVERIFY(doc()->preset.denoiseUsed);
            break;
        }
        case Tool::Tone: {
            chooseBySearch(window(), QStringLiteral("Tone with a c"), QStringLiteral("Tone with a color"));
            auto *tone = panel<ToneWidget>(PanelRow::Tone);
            QWidget *picker = tone->form().toneColor->form().colorPicker;
            QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() / 6, picker->height() / 2));
            tone->form().completeButton->click();
            // No opacity is set here: 40 is the value the tool brings itself once a colour has
            // been picked.
            QCOMPARE(doc()->preset.tonePreset.opacity, 40);
            break;
        }
        case Tool::Effect:
            // chooseEffect() has set the strength to 60 by now. This case has no check of its own,
            // so a failure of the wait in there is what callers find in the test state.
            chooseEffect()->form().completeButton->click();
            break;
        case Tool::LibraryLut:
        case Tool::OutsideLut: {
            // Both kinds of LUT share the opening and the end of the tool; they differ in where
            // the table comes from.
            window()->form()->action3D_LUT->trigger();
            LutWidget *lut = window()->lutWidget;
            if (tool == Tool::LibraryLut) {
                QListWidget *list = lut->form().previewWidget;
                // The list is filled in the background. The catalogue tells how many looks must
                // arrive, and the name is searched for once that many are there.
                const int looks = LutLoader::catalogue(engine()->lutLoader->folders(), "").size();
                QTRY_COMPARE_WITH_TIMEOUT(lut->itemNames().size(), looks, 120000);
                int row = -1;
                // The row is found by name, so the test doesn't depend on the order of the list.
                // Without a match row stays -1 and the check after the loop fails.
                for (int i = 0; i < list->count(); ++i)
                    if (lut->itemNames().value(list->item(i)) == QStringLiteral("Teal and orange"))
                        row = i;
                QVERIFY(row >= 0);
                clickItem(list, row);
                lut->strengthSlider()->slider()->setValue(70);
            } else {
                const QString cube = dir.filePath(QStringLiteral("mine/negative.cube"));
                // Opening a file for writing doesn't create its folder, so that comes first.
                QVERIFY(QDir().mkpath(QFileInfo(cube).path()));
                QFile file(cube);
                QVERIFY(file.open(QIODevice::WriteOnly));
                // Two steps per axis give eight entries, with red changing fastest. The first
                // entry sends black to 1 1 1, the second sends pure red to 0 1 1: the table
                // inverts the picture, which no neutral table could be mistaken for.
                file.write("TITLE \"negative\"\nLUT_3D_SIZE 2\n1 1 1\n0 1 1\n1 0 1\n0 0 1\n1 1 0\n0 1 0\n1 0 0\n0 0 0\n");
                file.close();
                // Answers the file dialog with the path just written. The runner is removed right
                // after the click, so later dialogs don't receive this file.
                MainWindow::setOpenDialogRunner([cube](QWidget *, const QString &, const QString &, const QString &) { return cube; });
                QTest::mouseClick(lut->form().openButton, Qt::LeftButton);
                MainWindow::setOpenDialogRunner(nullptr);
            }
            lut->form().completeButton->click();
            QVERIFY(!doc()->preset.lutPreset.name.isEmpty());
            break;
        }
        case Tool::Sunrays: {
            chooseBySearch(window(), QStringLiteral("Sun ra"), QStringLiteral("Sun rays"));
            // The position is stored as fractions of the picture, so it is multiplied by the size
            // before at() can use it. In a picture of 600 by 400 the drag ends at half the middle,
            // (150, 100).
            const QPointF sun = doc()->preset.sunraysPreset.pos;
            drag(view(), at(QPointF(sun.x() * size.width(), sun.y() * size.height())), at(middle * 0.5));
            QTest::mouseClick(window()->sunraysWidget->form().completeButton, Qt::LeftButton);
            QVERIFY(doc()->preset.sunraysPreset.amount != 0);
            break;
        }
        case Tool::PictureLayer: {
            chooseBySearch(window(), QStringLiteral("Insert pic"), QStringLiteral("Insert pic"));
            auto *cliparts = panel<ClipartWidget>(PanelRow::Clipart);
            // The pictures arrive in the background, and row 1 can't be clicked before it exists.
            QTRY_VERIFY_WITH_TIMEOUT(cliparts->paths().size() >= 41, 60000);
            QListWidget *list = cliparts->form().previewWidget;
            clickItem(list, 1);
            QCOMPARE(doc()->preset.clipartPresets.size(), 1);
            // The layer is grabbed at its own centre, wherever the tool has put it, and moved by
            // 40 and 20 pixels of the view.
            const QPoint centre = at(doc()->preset.clipartPresets[0].pos);
            drag(view(), centre, centre + QPoint(40, 20));
            QTest::mouseClick(cliparts->form().completeButton, Qt::LeftButton);
            // Checked again after the drag: moving the layer must not have added a second one.
            QCOMPARE(doc()->preset.clipartPresets.size(), 1);
            break;
        }
        case Tool::Text:
        case Tool::Sticker: {
            window()->form()->modePanel->clickDecorButton();
            auto *label = panel<LabelWidget>(PanelRow::Label);
            // Texts and stickers share one list. sessionOfManyTools() makes a text and then a
            // sticker, so the count is compared with the one before and not with 1.
            const int labels = doc()->preset.labelPresets.size();
            if (tool == Tool::Text) {
                QTest::mouseClick(label->form().addButton, Qt::LeftButton);
                QPlainTextEdit *text = label->form().plainTextEdit;
                // With the field's content selected, typing replaces it instead of adding to it.
                text->selectAll();
                QTest::keyClicks(text, QStringLiteral("Hello"));
            } else {
                QTest::mouseClick(label->form().addStickerButton, Qt::LeftButton);
                QListWidget *stickers = label->form().previewStickerWidget;
                // The stickers are loaded on their own time; the first row is clicked once enough
                // of them are in.
                QTRY_VERIFY(stickers->count() >= 20);
                clickItem(stickers, 0);
            }
            QCOMPARE(doc()->preset.labelPresets.size(), labels + 1);
            // The new layer is the last of the list, which matters when the photo already has
            // others.
            const QPoint from = at(doc()->preset.labelPresets.last().pos);
            drag(view(), from, from + QPoint(50, 30));
            QTest::mouseClick(label->form().completeButton, Qt::LeftButton);
            QCOMPARE(doc()->preset.labelPresets.size(), labels + 1);
            break;
        }
        case Tool::Spot:
        case Tool::Healing: {
            RetouchWidget *retouch = retouchPage();
            const bool spot = tool == Tool::Spot;
            QTest::mouseClick(spot ? retouch->form().spotRemovalButton : retouch->form().healingBrushButton, Qt::LeftButton);
            auto *brush = panel<SpotRemovalWidget>(spot ? PanelRow::SpotRemoval : PanelRow::HealingBrush);
            // The offset is in picture pixels and is added before the conversion, so the spot is
            // the same at each zoom.
            const QPoint c = at(middle + QPointF(30, 20));
            // A short stroke of four points within three pixels of the centre, enough for a single
            // dab. It must give one entry, not one per point.
            drag(view(), {c + QPoint(-3, 0), c + QPoint(-1, 1), c + QPoint(1, -1), c + QPoint(3, 0)});
            brush->form().applyButton->click();
            // The two tools keep their entries in separate lists, so the check reads the one that
            // belongs to the tool used.
            QCOMPARE((spot ? doc()->preset.spotRemovalPreset : doc()->preset.healingBrushPreset).size(), 1);
            break;
        }
        case Tool::Patch: {
            QTest::mouseClick(retouchPage()->form().patchButton, Qt::LeftButton);
            const QPoint c = at(middle);
            // The first drag draws a closed outline around the centre. The second starts inside it
            // and carries it by 70 and 20 pixels in two moves.
            drag(view(), circle(c, 20, 24));
            QTest::qWait(30);
            drag(view(), {c, c + QPoint(35, 10), c + QPoint(70, 20)});
            panel<PatchWidget>(PanelRow::Patch)->form().completeButton->click();
            QCOMPARE(doc()->preset.patchPreset.size(), 1);
            break;
        }
        case Tool::Brush: {
            QTest::mouseClick(retouchPage()->form().adjustmentBrushButton, Qt::LeftButton);
            auto *brush = panel<AdjustmentBrushWidget>(PanelRow::AdjustmentBrush);
            const QPoint c = at(middle);
            // The stroke comes before its settings: the exposure set afterwards goes to the stroke
            // just drawn, and Apply keeps it as one entry.
            drag(view(), line(c - QPoint(25, 0), c + QPoint(25, 0), 10));
            brush->form().exposureSpinBox->setValue(60);
            brush->form().applyButton->click();
            QCOMPARE(doc()->preset.spotAdjustmentPreset.size(), 1);
            break;
        }
        case Tool::Graduated: {
            chooseBySearch(window(), QStringLiteral("Graduated"), QStringLiteral("Graduated filter"));
            auto *filter = panel<AdjustmentBrushWidget>(PanelRow::GraduatedFilter);
            // The line runs straight down from 30% to 70% of the height, so the filter fades
            // across the middle of the picture.
            drag(view(), line(at(QPointF(middle.x(), size.height() * 0.3)), at(QPointF(middle.x(), size.height() * 0.7)), 12));
            filter->form().tempSpinBox->setValue(-50);
            filter->form().applyButton->click();
            QCOMPARE(doc()->preset.graduatedPreset.size(), 1);
            break;
        }
        case Tool::Radial: {
            emit engine()->modeRadialFilterActivate();
            auto *filter = panel<AdjustmentBrushWidget>(PanelRow::RadialFilter);
            const QPoint c = at(middle);
            // Drawn from the centre outwards; the end of the drag is 60 and 40 pixels of the view
            // away.
            drag(view(), line(c, c + QPoint(60, 40), 8));
            filter->form().radioButtonIn->click();
            filter->form().exposureSpinBox->setValue(60);
            filter->form().applyButton->click();
            QCOMPARE(doc()->preset.radialPreset.size(), 1);
            break;
        }
        case Tool::RedEye: {
            QTest::mouseClick(retouchPage()->form().redEyesButton, Qt::LeftButton);
            const QPoint c = at(middle);
            // The pointer is moved to the eye and given time before the click, as a real mouse
            // arrives there before it presses.
            QTest::mouseMove(view(), c);
            QTest::qWait(30);
            QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, c);
            // Gives the tool time to work on the click before Complete is pressed.
            QTest::qWait(400);
            panel<RedEyesWidget>(PanelRow::RedEyes)->form().completeButton->click();
            QCOMPARE(doc()->preset.redEyesPreset.regions.size(), 1);
            break;
        }
        case Tool::Crop: {
            QTest::mouseClick(compositionPage()->cropButton, Qt::LeftButton);
            auto *crop = panel<CropWidget>(PanelRow::Crop);
            crop->form().rotateSpinBox->setValue(10);
            QTest::mouseClick(crop->form().completeButton, Qt::LeftButton);
            // The crop is given time to reach the document before its flag is checked.
            QTest::qWait(400);
            QVERIFY(doc()->preset.croped);
            break;
        }
        case Tool::Geometry: {
            QTest::mouseClick(compositionPage()->geometryButton, Qt::LeftButton);
            auto *geometry = panel<GeometryWidget>(PanelRow::Geometry);
            // Two values of different kinds are set, a distortion and a rotation; of these the
            // distortion is read back below.
            geometry->distortion.slider->setValue(50);
            geometry->rotateSpinBox->setValue(5.0);
            QTest::mouseClick(geometry->completeButton(), Qt::LeftButton);
            QTest::qWait(400);
            QCOMPARE(doc()->preset.geometryPreset.distortion, 50);
            break;
        }
        case Tool::BackgroundRemoval: {
            chooseBySearch(window(), QStringLiteral("Remove background"), QStringLiteral("Remove background"));
            auto *fg = panel<FgExtractWidget>(PanelRow::FgExtract);
            // Lets the view repaint for the tool just opened before strokes are drawn on it.
            view()->update();
            QApplication::processEvents();
            QTest::qWait(50);
            const QPoint c = at(middle);
            // This first stroke is made before the switch to background, so it marks what is to be
            // kept. The ring drawn after the switch marks what goes.
            drag(view(), line(c - QPoint(30, 0), c + QPoint(30, 0), 4));
            fg->form().s1BgRadioButton->click();
            QVector<QPoint> ring;
            for (int i = 0; i <= 36; ++i) {
                const double a = i * M_PI / 18;
                // The ring is an ellipse in steps of 10 degrees, closed by its 37th point, at 45%
                // of the width and height from the middle. In a picture of 600 by 400 it reaches
                // from x = 30 to 570 and from y = 20 to 380, just inside the edges.
                ring << at(middle + QPointF(0.45 * size.width() * std::cos(a), 0.45 * size.height() * std::sin(a)));
            }
            drag(view(), ring);
            fg->form().nextButton->click();
            fg->form().nextButton->click();
            // Two presses of Next lead from step 0 to step 2, where the colour is chosen. The
            // third one, below, finishes the tool.
            QCOMPARE(fg->currentStep(), 2);
            fg->form().colorWidget->setColor(rgb8{250, 250, 250});
            // The signal is sent by hand after setColor(), so that the tool hears of the new
            // colour before it finishes.
            emit fg->form().colorWidget->valueChanged();
            fg->form().nextButton->click();
            QVERIFY(doc()->preset.fgExtractUsed);
            break;
        }
        case Tool::Coloring: {
            QTest::mouseClick(retouchPage()->form().coloringButton, Qt::LeftButton);
            auto *coloring = panel<ColoringWidget>(PanelRow::Coloring);
            // Colour, size and opacity are set before the stroke, which is drawn with them.
            coloring->form().toneColor->setColor(rgb8{30, 60, 220});
            coloring->form().sizeSpinBox->setValue(60.0);
            coloring->form().opacitySlider->setValue(100);
            const QPoint c = at(middle);
            drag(view(), line(c - QPoint(20, 0), c + QPoint(20, 0), 10));
            coloring->form().applyButton->click();
            // The strokes are worked into the pixels, so the edit shows as a main picture that
            // differs from the one in the base state.
            QVERIFY(doc()->preset.mainImg != doc()->basePreset.mainImg);
            break;
        }
        case Tool::Restore: {
            // RESTORE bakes its result into the photo.
            engine()->colorCorrectionWidget()->restoreButton()->click();
            // Shown in the failure message, so that a warning from the restoration explains the
            // failed step.
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
            QVERIFY(doc()->preset.rasterized);
            QVERIFY(doc()->preset.mainImg != doc()->basePreset.mainImg);
            break;
        }
        case Tool::Portrait: {
            // The face is found in the background after the photo opens. The tool has nothing to
            // work on until its entry is there; the limit of 30 seconds grows with slow builds.
            QTRY_COMPARE_WITH_TIMEOUT(doc()->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
            chooseBySearch(window(), QStringLiteral("Portrait retouch"), QStringLiteral("Portrait retouch"));
            auto *portrait = panel<GlamourWidget>(PanelRow::Glamour);
            portrait->showManualTab();
            portrait->form().row(&GlamourPreset::skinSmooth)->slider->setValue(60);
            HistoryCommit::commit(); // the slider's release
            portrait->form().completeButton->click();
            QCOMPARE(doc()->preset.glamourPresets.first().skinSmooth, 60);
            break;
        }
        case Tool::FaceReshape: {
            // As for the portrait: the entry for the face must exist before its sliders can change
            // it.
            QTRY_COMPARE_WITH_TIMEOUT(doc()->preset.glamourPresets.size(), 1, 30000 * TestSupport::slowdown());
            chooseBySearch(window(), QStringLiteral("Reshape face"), QStringLiteral("Reshape face"));
            FacePlasticWidget *reshape = window()->facePlasticWidget;
            reshape->form().row(&GlamourPreset::plasticEye)->slider->setValue(100);
            // Stands for the release of the slider, as in the portrait case.
            HistoryCommit::commit();
            reshape->form().completeButton->click();
            QCOMPARE(doc()->preset.glamourPresets.first().plasticEye, 100);
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &text) { warnings << text; });
        startWindow();
        // Without the model nothing is started; the rows with a face are skipped in
        // editComesBack().
        if (FaceFixtures::modelAvailable())
            engine()->faceRecognize->startLoader(); // what start-up does
    }
    void cleanupTestCase()
    {
        // The window goes first, so that a warning raised while it closes still lands in the list
        // and not in a message box.
        frame.reset();
        MainWindow::setWarningRunner(nullptr);
    }
    void init()
    {
        warnings.clear();
        // Covers a test before that ended with the window gone, so that one failure doesn't pull
        // down the tests after it.
        if (!frame)
            startWindow();
    }

    void editComesBack_data()
    {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<QString>("fixture");
        // Largest difference of a channel allowed between the renders (non-deterministic tools).
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<Leave>("leave");
        // The fixture "face" needs the landmark model. A tolerance of 0 asks for identical pixels,
        // and noise reduction may differ by 1.
        const struct
        {
            const char *name;
            Tool tool;
            const char *fixture;
            int tolerance;
        } tools[] = {
            {"exposure", Tool::Exposure, "coffee.png", 0},
            {"colour panels", Tool::ColourPanels, "coffee.png", 0},
            {"vignetting", Tool::Vignetting, "coffee.png", 0},
            {"grain", Tool::Grain, "coffee.png", 0},
            {"curves", Tool::Curve, "coffee.png", 0},
            {"noise reduction", Tool::Denoise, "chelsea.png", 1},
            {"toning", Tool::Tone, "coffee.png", 0},
            {"effect", Tool::Effect, "coffee.png", 0},
            {"LUT from the library", Tool::LibraryLut, "coffee.png", 0},
            {"LUT from outside", Tool::OutsideLut, "coffee.png", 0},
            {"sun rays", Tool::Sunrays, "coffee.png", 0},
            {"picture layer", Tool::PictureLayer, "coffee.png", 0},
            {"text", Tool::Text, "coffee.png", 0},
            {"sticker", Tool::Sticker, "coffee.png", 0},
            {"spot removal", Tool::Spot, "chelsea.png", 0},
            {"healing brush", Tool::Healing, "chelsea.png", 0},
            {"patch", Tool::Patch, "chelsea.png", 0},
            {"adjustment brush", Tool::Brush, "chelsea.png", 0},
            {"graduated filter", Tool::Graduated, "chelsea.png", 0},
            {"radial filter", Tool::Radial, "chelsea.png", 0},
            {"red eye", Tool::RedEye, "face", 0},
            {"crop", Tool::Crop, "chelsea.png", 0},
            {"geometry", Tool::Geometry, "chelsea.png", 0},
            {"background removal", Tool::BackgroundRemoval, "coffee.png", 0},
            {"colouring", Tool::Coloring, "chelsea.png", 0},
            {"restoration", Tool::Restore, "damaged chelsea.png", 0},
            {"portrait retouch", Tool::Portrait, "face", 0},
            {"face reshaping", Tool::FaceReshape, "face", 0},
        };
        // Crosses 28 tools with two ways of leaving, which gives 56 rows. Closing the image isn't
        // among them; other tests here cover it.
        for (const auto &t : tools)
            for (Leave how : {Leave::OpenAnother, Leave::CloseWindow})
                QTest::addRow("%s, %s", t.name, leaveName(how))
                    << t.tool << QString::fromLatin1(t.fixture) << t.tolerance << how;
    }
    void editComesBack()
    {
        QFETCH(Tool, tool);
        QFETCH(QString, fixture);
        QFETCH(int, tolerance);
        QFETCH(Leave, leave);
        if (fixture == QLatin1String("face") && !FaceFixtures::modelAvailable())
            QSKIP("the 68-landmark model is not installed");
        // The tag becomes part of the file name without blanks, commas and capitals: "sun rays,
        // close window" gives editedsunraysclosewindow. Each row thus has a path, and so a saved
        // state, of its own.
        const QString path = photo(fixture, QStringLiteral("edited%1").arg(QTest::currentDataTag()).remove(QRegExp("[^a-z0-9]")));
        QCOMPARE(open(path, false), 0);
        QVERIFY(doc());
        edit(tool);
        if (QTest::currentTestFailed())
            return;
        // Without this check a tool that did nothing would pass, since an unedited photo also
        // comes back unchanged.
        QVERIFY(!doc()->preset.isEqual(doc()->basePreset, false, true, false));
        // State and render are taken before the photo is left, because the document they come from
        // is gone afterwards.
        const Preset edited = doc()->preset;
        const QImage before = fullRender();
        QVERIFY(!before.isNull());

        leavePhoto(leave);
        if (QTest::currentTestFailed())
            return;
        // Exactly one question must have been asked: 0 would mean that nothing was saved.
        QCOMPARE(open(path, true), 1);
        QVERIFY(doc());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        QVERIFY(doc()->preset.isEqual(edited, false, true, true));
        const QImage after = fullRender();
        // The sizes must be compared first. For different sizes largestDifference() gives -1,
        // which would pass the check against the tolerance below.
        QCOMPARE(after.size(), before.size());
        const int largest = largestDifference(after, before);
        QVERIFY2(largest <= tolerance, qPrintable(QString::number(largest)));
        engine()->closeDocument();
    }

    // One photo through many tools with the split view on, then Fit, Undo twice, Redo
    // twice and "original" held: the steps come back exactly, in the edit state and the
    // view. Sanitizer builds run it many times over (threads of the renderers and loaders).
    void sessionOfManyTools()
    {
        const QString path = photo(QStringLiteral("chelsea.png"), QStringLiteral("session"));
        QCOMPARE(open(path, false), 0);
        QVERIFY(doc());
        ViewControlPanel *bar = window()->form()->viewControlPanel;
        // Found by object name inside the panel; a renamed button gives null and fails the check
        // that follows.
        auto *split = bar->findChild<QAbstractButton *>(QStringLiteral("splitViewButton"));
        auto *original = bar->findChild<QAbstractButton *>(QStringLiteral("normalViewButton"));
        QVERIFY(split && original);
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(engine()->splitView);
        // The crop comes first, so the other tools work on the cropped frame. The text and the
        // sticker come last, so that the two Undo steps below take away exactly these two layers.
        for (Tool tool : {Tool::Crop, Tool::Vignetting, Tool::Curve, Tool::Healing, Tool::Patch, Tool::Brush,
                          Tool::Effect, Tool::Text, Tool::Sticker}) {
            edit(tool);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(engine()->splitView);
        // Fitted once before the first picture is taken, so the later ones are compared at the
        // same scale.
        window()->form()->actionFit_in_view->trigger();
        const Preset edited = doc()->preset;
        const QImage shown = frame->shownImage();
        const int pos = doc()->historyPos;

        window()->form()->actionUndo->trigger();
        window()->form()->actionUndo->trigger();
        QCOMPARE(doc()->historyPos, pos - 2);
        // Text and sticker both count as labels, hence two fewer after two steps back.
        QCOMPARE(doc()->preset.labelPresets.size(), edited.labelPresets.size() - 2);
        const QImage undone = frame->shownImage();
        window()->form()->actionRedo->trigger();
        window()->form()->actionRedo->trigger();
        QCOMPARE(doc()->historyPos, pos);
        QVERIFY(doc()->preset.isEqual(edited, false, true, true));
        const QImage redone = frame->shownImage();
        // Shows that the view really followed Undo. If it had kept the old picture, the comparison
        // after Redo would pass without proving a thing.
        QVERIFY(ToolFrameHarness::difference(undone, shown) > 0.5);
        QCOMPARE(redone.size(), shown.size());
        // One level of rounding in the view is allowed here; the edit state above has to match
        // exactly.
        QVERIFY2(largestDifference(redone, shown) <= 1, qPrintable(QString::number(largestDifference(redone, shown))));

        // "Original" held shows the photo as opened; let go, the edit again.
        QTest::mousePress(original, Qt::LeftButton);
        QVERIFY(engine()->normalView);
        QTest::mouseRelease(original, Qt::LeftButton);
        QVERIFY(!engine()->normalView);
        const QImage again = frame->shownImage();
        QCOMPARE(again.size(), shown.size());
        QVERIFY2(largestDifference(again, shown) <= 1, qPrintable(QString::number(largestDifference(again, shown))));
        // The window is shared with the tests that follow, so the split view is turned off again.
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(!engine()->splitView);
        engine()->closeDocument();
    }

    // "Original" held at once after Undo and Redo, while the view is still drawing the
    // restored edit: let go, the view shows the edit again, in one view or beside the before pane.
    void originalHeldWhileDrawing_data()
    {
        QTest::addColumn<bool>("split");
        QTest::newRow("one view") << false;
        QTest::newRow("split view") << true;
    }
    void originalHeldWhileDrawing()
    {
        QFETCH(bool, split);
        // One name per row, held0 and held1, so that the second row isn't asked to continue the
        // edit of the first.
        const QString path = photo(QStringLiteral("chelsea.png"), QStringLiteral("held%1").arg(int(split)));
        QCOMPARE(open(path, false), 0);
        ViewControlPanel *bar = window()->form()->viewControlPanel;
        auto *splitButton = bar->findChild<QAbstractButton *>(QStringLiteral("splitViewButton"));
        auto *original = bar->findChild<QAbstractButton *>(QStringLiteral("normalViewButton"));
        QVERIFY(splitButton && original);
        if (split)
            QTest::mouseClick(splitButton, Qt::LeftButton);
        QCOMPARE(engine()->splitView, split);
        // Two edits, so that Undo has a step to take and leaves an edited photo behind it.
        for (Tool tool : {Tool::Vignetting, Tool::Text}) {
            edit(tool);
            if (QTest::currentTestFailed())
                return;
        }
        const QImage shown = frame->shownImage();

        // Nothing waits between these commands and the press, so the button goes down while the
        // redone step is still being drawn.
        window()->form()->actionUndo->trigger();
        window()->form()->actionRedo->trigger();
        QTest::mousePress(original, Qt::LeftButton);
        QVERIFY(engine()->normalView);
        frame->shownImage(); // held until the view has drawn what was asked of it
        QTest::mouseRelease(original, Qt::LeftButton);
        QVERIFY(!engine()->normalView);
        // Taken after the release: a late picture of the original, or of the undone step, would
        // show up here.
        const QImage again = frame->shownImage();
        QCOMPARE(again.size(), shown.size());
        QVERIFY2(largestDifference(again, shown) <= 1, qPrintable(QString::number(largestDifference(again, shown))));
        if (split)
            QTest::mouseClick(splitButton, Qt::LeftButton);
        QVERIFY(!engine()->splitView);
        engine()->closeDocument();
    }

    // The before pane of the split view lets go of a photo that is left: turned on again
    // later, it shows the photo open then and never reads the pixels of a closed one.
    void beforePaneLetsGo_data()
    {
        QTest::addColumn<Leave>("leave");
        // Closing the window is left out because the pane belongs to it, and the test goes on
        // using the same pane afterwards.
        for (Leave how : {Leave::OpenAnother, Leave::CloseImage})
            QTest::addRow("%s", leaveName(how)) << how;
    }
    void beforePaneLetsGo()
    {
        QFETCH(Leave, leave);
        ViewControlPanel *bar = window()->form()->viewControlPanel;
        auto *split = bar->findChild<QAbstractButton *>(QStringLiteral("splitViewButton"));
        auto *pane = qobject_cast<DrawWidget *>(window()->cpuRendererOrigin);
        QVERIFY(split && pane);
        QCOMPARE(open(photo(QStringLiteral("chelsea.png"), QStringLiteral("pane%1").arg(int(leave))), false), 0);
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(engine()->splitView);
        // The pane holds a pointer into the document and no copy. That is why it has to let go
        // before the document is closed.
        QCOMPARE(pane->image, &doc()->images[1]);
        // Turned off before leaving, so the test covers a pane that is hidden but has been used.
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(!engine()->splitView);

        leavePhoto(leave);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!pane->image);
        // After "open another" a photo is already there. After "close image" one has to be opened
        // before the split view can show it.
        if (leave == Leave::CloseImage)
            QCOMPARE(open(photo(QStringLiteral("coins.png"), QStringLiteral("pane%1b").arg(int(leave))), false), 0);
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(engine()->splitView);
        // doc() is the new document by now, so this compares with its picture and not with the one
        // from before.
        QCOMPARE(pane->image, &doc()->images[1]);
        // The lower half of the pane is the before picture of the photo open now.
        const QImage &before = doc()->images[1];
        const QImage grabbed = pane->grab().toImage().convertToFormat(QImage::Format_RGB888);
        // The half is taken with whole numbers: a height of 303 starts at 151 and takes the
        // remaining 152 rows. It is then cut to what the pane shows, since a large picture can
        // reach beyond it.
        const QRect lower = QRect(pane->imagePosition() + QPoint(0, before.height() / 2),
                                  QSize(before.width(), before.height() - before.height() / 2))
                                .intersected(grabbed.rect());
        QVERIFY(!lower.isEmpty());
        // The rectangle is in the pane's coordinates; moving it back by the picture's position
        // gives the same pixels in the photo. They are compared one to one, so the pane must draw
        // at full scale.
        QCOMPARE(largestDifference(grabbed.copy(lower),
                                   before.copy(lower.translated(-pane->imagePosition()))), 0);
        QTest::mouseClick(split, Qt::LeftButton);
        QVERIFY(!engine()->splitView);
        engine()->closeDocument();
    }

    // A crop followed by a retouch edit, left and continued: the before pane of the split
    // view shows the cropped frame as before leaving, not the whole photo.
    void beforePaneKeepsCrop_data()
    {
        QTest::addColumn<Tool>("retouch");
        QTest::newRow("crop, spot removal") << Tool::Spot;
        QTest::newRow("crop, healing brush") << Tool::Healing;
        QTest::newRow("crop, adjustment brush") << Tool::Brush;
    }
    void beforePaneKeepsCrop()
    {
        QFETCH(Tool, retouch);
        // Letters alone are kept, so "crop, spot removal" gives framedcropspotremoval.
        const QString path = photo(QStringLiteral("chelsea.png"),
                                   QStringLiteral("framed%1").arg(QTest::currentDataTag()).remove(QRegExp("[^a-z]")));
        QCOMPARE(open(path, false), 0);
        // The order matters: the retouch has to be made on a photo that is already cropped.
        for (Tool tool : {Tool::Crop, retouch}) {
            edit(tool);
            if (QTest::currentTestFailed())
                return;
        }
        ViewControlPanel *bar = window()->form()->viewControlPanel;
        auto *split = bar->findChild<QAbstractButton *>(QStringLiteral("splitViewButton"));
        auto *pane = qobject_cast<DrawWidget *>(window()->cpuRendererOrigin);
        QVERIFY(split && pane);
        // The before pane as shown, fitted, the split view turned on for it.
        const auto shownPane = [&] {
            // The button toggles, so the lambda clicks it once on and once off and leaves the
            // split view as it found it. It must be called with the split view off.
            QTest::mouseClick(split, Qt::LeftButton);
            window()->form()->actionFit_in_view->trigger();
            frame->shownImage();
            const QImage shown = pane->grab().toImage().convertToFormat(QImage::Format_RGB888);
            QTest::mouseClick(split, Qt::LeftButton);
            return shown;
        };
        const Preset edited = doc()->preset;
        // A deep copy, so the reference doesn't share its pixels with the document that is about
        // to be left.
        const QImage framed = edited.mainFileImg.copy();
        // Makes sure that the crop changed the frame. With equal sizes a return to the whole photo
        // would go unnoticed.
        QVERIFY(framed.size() != doc()->images[0].size());
        const QImage paneBefore = shownPane();

        leavePhoto(Leave::OpenAnother);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(open(path, true), 1);
        // Size first, then pixels: a different size is reported as such and not as a difference of
        // -1.
        QCOMPARE(doc()->preset.mainFileImg.size(), framed.size());
        QCOMPARE(largestDifference(doc()->preset.mainFileImg, framed), 0);
        const QImage paneAfter = shownPane();
        QCOMPARE(paneAfter.size(), paneBefore.size());
        QCOMPARE(largestDifference(paneAfter, paneBefore), 0);
        QVERIFY(doc()->preset.isEqual(edited, false, true, true));
        QVERIFY(!engine()->splitView);
        engine()->closeDocument();
    }

    // A command given from the keyboard while "original" is held (Undo, Redo, Copy) acts on
    // the edit: the comparison ends first, and the edit state, the history, the view and the
    // full-size render agree at each step, while the button is still down and after letting
    // go; no step is lost.
    void commandWhileOriginalHeld_data()
    {
        // Keys travel through the table as int and are cast back at the key click.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("moves"); // how the history position moves
        QTest::addColumn<bool>("split");
        QTest::newRow("undo") << int(Qt::Key_Z) << -1 << false;
        QTest::newRow("redo") << int(Qt::Key_Y) << 1 << false;
        QTest::newRow("copy") << int(Qt::Key_C) << 0 << false;
        QTest::newRow("undo, split view") << int(Qt::Key_Z) << -1 << true;
    }
    void commandWhileOriginalHeld()
    {
        QFETCH(int, key);
        QFETCH(int, moves);
        QFETCH(bool, split);
        const QString name = QStringLiteral("command%1").arg(QTest::currentDataTag()).remove(QRegExp("[^a-z]"));
        QCOMPARE(open(photo(QStringLiteral("chelsea.png"), name), false), 0);
        ViewControlPanel *bar = window()->form()->viewControlPanel;
        auto *splitButton = bar->findChild<QAbstractButton *>(QStringLiteral("splitViewButton"));
        auto *original = bar->findChild<QAbstractButton *>(QStringLiteral("normalViewButton"));
        QVERIFY(splitButton && original);
        if (split)
            QTest::mouseClick(splitButton, Qt::LeftButton);
        for (Tool tool : {Tool::Vignetting, Tool::Text}) {
            edit(tool);
            if (QTest::currentTestFailed())
                return;
        }
        // The view and the full-size render of the last two steps.
        const int last = doc()->historyPos, entries = doc()->history.size();
        // There must be a step to go back to, because the test records the last two.
        QVERIFY(last >= 1);
        // Both are keyed by history position, so agree() can look up the pictures that belong to
        // the position it expects.
        QMap<int, QImage> shown, rendered;
        shown[last] = frame->shownImage();
        rendered[last] = syncRender();
        window()->form()->actionUndo->trigger();
        QCOMPARE(doc()->historyPos, last - 1);
        shown[last - 1] = frame->shownImage();
        rendered[last - 1] = syncRender();
        // The two steps must look clearly different, or the comparisons below couldn't tell which
        // one is on show. A size mismatch, -1, fails here as well.
        QVERIFY(largestDifference(shown[last - 1], shown[last]) > 16);
        QVERIFY(largestDifference(rendered[last - 1], rendered[last]) > 16);
        // Undo and Copy start from the last step, Redo from the one before. With last = 2: Undo
        // goes from 2 to 1, Copy stays at 2, and Redo goes from 1 to 2.
        if (moves <= 0)
            window()->form()->actionRedo->trigger();
        const int from = doc()->historyPos, to = from + moves;
        // Used twice, with the button down and after letting go; when names the moment in the
        // message. A failed check leaves the lambda alone, so the test state is looked at after
        // each call.
        const auto agree = [&](const char *when) {
            QVERIFY2(!engine()->normalView, when);
            // The view on top must be the one that draws the edit, not the one used to show the
            // original.
            QVERIFY2(window()->viewLayout->currentWidget() == window()->cpuRenderer, when);
            QCOMPARE(doc()->historyPos, to);
            // The number of entries stays the same: the command moves along the history and
            // neither cuts it nor adds to it.
            QCOMPARE(doc()->history.size(), entries);
            // The current state must be the one stored at that position, so a state left over from
            // the comparison would fail.
            QVERIFY2(doc()->preset.isEqual(doc()->history[to], false, true, false), when);
            const QImage view = frame->shownImage();
            QVERIFY2(largestDifference(view, shown[to]) == 0, when);
            QVERIFY2(largestDifference(syncRender(), rendered[to]) == 0, when);
        };

        // Shortcuts reach the active window, so it is made active before the key is sent.
        QApplication::setActiveWindow(window());
        QTest::mousePress(original, Qt::LeftButton);
        QVERIFY(engine()->normalView);
        // Cleared, so that a picture found there later can only come from this Copy.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(window(), Qt::Key(key), Qt::ControlModifier);
        agree("the button still down");
        if (QTest::currentTestFailed())
            return;
        // Copy must give the edit at full size, although the original was on show when the key
        // went down.
        if (key == Qt::Key_C)
            QCOMPARE(largestDifference(QGuiApplication::clipboard()->image(), rendered[to]), 0);
        QTest::mouseRelease(original, Qt::LeftButton);
        QTest::qWait(400); // the history takes a step once the mouse rests
        agree("let go");
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!original->isDown());
        // The other steps are still there.
        (to == last ? window()->form()->actionUndo : window()->form()->actionRedo)->trigger();
        // From the last step Undo leads to the one before. From there Redo leads to the last, so
        // an Undo given while the button was held must not have cut off the step after it.
        QCOMPARE(doc()->historyPos, to == last ? last - 1 : last);
        QVERIFY(largestDifference(frame->shownImage(), shown[doc()->historyPos]) == 0);
        if (split)
            QTest::mouseClick(splitButton, Qt::LeftButton);
        QVERIFY(!engine()->splitView);
        engine()->closeDocument();
    }

    // A photo left while "original" is held keeps its edit for the next opening, not the
    // unedited state shown at the time.
    void editKeptWhenLeftHeld_data()
    {
        QTest::addColumn<Leave>("leave");
        for (Leave how : {Leave::OpenAnother, Leave::CloseWindow, Leave::CloseImage})
            QTest::addRow("%s", leaveName(how)) << how;
    }
    void editKeptWhenLeftHeld()
    {
        QFETCH(Leave, leave);
        // The number of the way of leaving keeps the paths of the three rows apart.
        const QString path = photo(QStringLiteral("chelsea.png"), QStringLiteral("leftheld%1").arg(int(leave)));
        QCOMPARE(open(path, false), 0);
        edit(Tool::Vignetting);
        if (QTest::currentTestFailed())
            return;
        // Taken before the press, because the view shows the unedited photo while the button is
        // held.
        const Preset edited = doc()->preset;
        const QImage before = syncRender();
        // Closing the window destroys the button. The guarded pointer turns null then, which a
        // plain pointer wouldn't do.
        QPointer<QAbstractButton> original =
            window()->form()->viewControlPanel->findChild<QAbstractButton *>(QStringLiteral("normalViewButton"));
        QVERIFY(original);
        QTest::mousePress(original, Qt::LeftButton);
        QVERIFY(engine()->normalView);
        leavePhoto(leave);
        if (QTest::currentTestFailed())
            return;
        // Leaving must end the comparison by itself; the mouse hasn't been released yet.
        QVERIFY(!engine()->normalView);
        if (original) // gone with a closed window
            QTest::mouseRelease(original, Qt::LeftButton);
        // The late release meets a comparison that is already over and must not start it again.
        QVERIFY(!engine()->normalView);
        // One question shows that a state was saved, and the checks below show that it was the
        // edit and not the original.
        QCOMPARE(open(path, true), 1);
        QVERIFY(doc()->preset.isEqual(edited, false, true, true));
        QCOMPARE(largestDifference(syncRender(), before), 0);
        engine()->closeDocument();
    }

    // A saved text layer, continued and then taken back (the layer deleted, or "Return to
    // original"), leaves nothing to offer after leaving; declined and left unedited, it stays.
    void takenBackOrDeclined_data()
    {
        QTest::addColumn<int>("removal"); // 0 declined, 1 layer deleted, 2 "Return to original"
        QTest::addColumn<Leave>("leave");
        const char *removals[] = {"declined", "layer deleted", "returned to original"};
        // Three outcomes with three ways of leaving give nine rows.
        for (int removal = 0; removal < 3; ++removal)
            for (Leave how : {Leave::OpenAnother, Leave::CloseWindow, Leave::CloseImage})
                QTest::addRow("%s, %s", removals[removal], leaveName(how)) << removal << how;
    }
    void takenBackOrDeclined()
    {
        QFETCH(int, removal);
        QFETCH(Leave, leave);
        const QString path = photo(QStringLiteral("coffee.png"),
                                   QStringLiteral("taken%1").arg(QTest::currentDataTag()).remove(QRegExp("[^a-z0-9]")));
        QCOMPARE(open(path, false), 0);
        edit(Tool::Text);
        if (QTest::currentTestFailed())
            return;
        // The state with the text is kept for the declined rows, where it has to come back at the
        // end.
        const Preset saved = doc()->preset;
        leavePhoto(Leave::OpenAnother);
        // Declining opens the photo without the layer, continuing opens it with the layer. Either
        // way the question comes once, as the text was saved on leaving.
        QCOMPARE(open(path, removal != 0), 1);
        QCOMPARE(doc()->preset.labelPresets.size(), removal != 0 ? 1 : 0);
        if (removal == 1) {
            window()->form()->modePanel->clickDecorButton();
            auto *label = panel<LabelWidget>(PanelRow::Label);
            const QPoint on = at(doc()->preset.labelPresets[0].pos);
            // The pointer goes to the layer before it clicks. The Delete button turning on below
            // proves that the click selected it.
            QTest::mouseMove(view(), on);
            QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, on);
            QVERIFY(label->form().deleteButton->isEnabled());
            QTest::mouseClick(label->form().deleteButton, Qt::LeftButton);
            // The deletion is applied with Complete, as any change in this tool, and the photo is
            // left with no tool open.
            QTest::mouseClick(label->form().completeButton, Qt::LeftButton);
            QVERIFY(doc()->preset.labelPresets.isEmpty());
        } else if (removal == 2) {
            // The command asks for confirmation itself. open() has taken its own runner away, so
            // one is set for this question and removed again.
            YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->yesButton()->click(); });
            window()->form()->actionReturn_to_original->trigger();
            YesNoDialog::setRunner(nullptr);
            QVERIFY(doc()->preset.labelPresets.isEmpty());
        }
        leavePhoto(leave);
        if (QTest::currentTestFailed())
            return;
        // The last opening answers Yes. After a removal there must be no question to answer; after
        // declining the older state is still on offer.
        QCOMPARE(open(path, true), removal == 0 ? 1 : 0);
        // For the declined rows the state is the saved one with the text; for the others it is the
        // plain photo.
        QVERIFY(doc()->preset.isEqual(removal == 0 ? saved : doc()->basePreset, false, true, true));
        engine()->closeDocument();
    }

    // "Return to original" with a tool that stays open (the effects catalogue with an
    // effect chosen, the text tool with a new text): the tool's Cancel afterwards keeps the
    // original, and Undo then Redo walk over the return exactly (the tool's change was never
    // applied).
    void returnToOriginalInOpenTool_data()
    {
        QTest::addColumn<bool>("effects");
        QTest::newRow("effects catalogue") << true;
        QTest::newRow("text tool") << false;
    }
    void returnToOriginalInOpenTool()
    {
        QFETCH(bool, effects);
        const QString path = photo(QStringLiteral("coffee.png"), QStringLiteral("returnopen%1").arg(int(effects)));
        QCOMPARE(open(path, false), 0);
        // Rendered before the first edit, as the reference for what "original" has to look like.
        const QImage original = fullRender();
        edit(Tool::Exposure);
        // The state with exposure 50 and without the tool's change. It is what Undo has to lead
        // back to.
        const Preset opened = doc()->preset;
        const QImage edited = fullRender();
        QAbstractButton *cancel = changeInOpenTool(effects);
        if (QTest::currentTestFailed())
            return;
        const int mode = engine()->mode();
        // Makes sure that the open tool has changed the document; otherwise Cancel would have
        // nothing wrong to bring back.
        QVERIFY(!doc()->preset.isEqual(opened, false, false, false));

        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->yesButton()->click(); });
        window()->form()->actionReturn_to_original->trigger();
        YesNoDialog::setRunner(nullptr);
        // The command leaves the tool open, so its Cancel button is still there to be pressed.
        QCOMPARE(engine()->mode(), mode);
        QVERIFY(doc()->preset.isEqual(doc()->basePreset, false, false, true));
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Mode 0 means that no tool is open.
        QCOMPARE(engine()->mode(), 0);
        // The same check as before Cancel: a tool that put back the state it started from would
        // bring the exposure back here.
        QVERIFY(doc()->preset.isEqual(doc()->basePreset, false, false, true));
        QCOMPARE(largestDifference(fullRender(), original), 0);
        // The history must agree with what is on show; if they differed, the next Undo would start
        // from a wrong place.
        QVERIFY(doc()->history[doc()->historyPos].isEqual(doc()->preset, false, false, true));

        // One step back leads to the exposure and not to the tool's change, which was never
        // committed.
        window()->form()->actionUndo->trigger();
        QVERIFY(doc()->preset.isEqual(opened, false, false, true));
        QCOMPARE(largestDifference(fullRender(), edited), 0);
        window()->form()->actionRedo->trigger();
        QVERIFY(doc()->preset.isEqual(doc()->basePreset, false, false, true));
        QCOMPARE(largestDifference(fullRender(), original), 0);
        engine()->closeDocument();
    }

    // Tools > Rotate image with a tool that stays open (the effects catalogue with an effect
    // chosen, the text tool with a new text) bakes the tool's change into the turned photo:
    // the tool's Cancel and its controls afterwards keep the turn, and Undo then Redo walk
    // over it exactly.
    void turnInOpenTool_data()
    {
        QTest::addColumn<bool>("effects");
        QTest::addColumn<int>("angle");
        QTest::newRow("effects catalogue, 90") << true << 90;
        QTest::newRow("text tool, 90") << false << 90;
        QTest::newRow("effects catalogue, 180") << true << 180;
        QTest::newRow("text tool, 180") << false << 180;
    }
    void turnInOpenTool()
    {
        QFETCH(bool, effects);
        QFETCH(int, angle);
        // Both columns go into the name, as in turnopen1_90, so that the four rows don't share a
        // saved state.
        const QString path = photo(QStringLiteral("chelsea.png"), QStringLiteral("turnopen%1_%2").arg(int(effects)).arg(angle));
        QCOMPARE(open(path, false), 0);
        edit(Tool::Exposure);
        QAbstractButton *cancel = changeInOpenTool(effects);
        if (QTest::currentTestFailed())
            return;
        // Stays null for the text tool, and the checks of the strength slider are left out then.
        EffectsWidget *catalogue = effects ? panel<EffectsWidget>(PanelRow::Effects) : nullptr;
        const int mode = engine()->mode();
        // Rendered with the tool's open change in it: this is the picture that has to appear
        // turned.
        const QImage changed = fullRender();
        QCOMPARE(changed.size(), QSize(451, 300));
        // A quarter turn swaps the sides, 451 by 300 to 300 by 451; half a turn keeps them.
        const QSize turnedSize = angle == 180 ? QSize(451, 300) : QSize(300, 451);

        (angle == 180 ? window()->form()->action180ToTheRight : window()->form()->action90ToTheRight)->trigger();
        QCOMPARE(engine()->mode(), mode);
        const Preset turned = doc()->preset;
        const QImage atTurn = fullRender();
        QCOMPARE(atTurn.size(), turnedSize);
        // Turns by multiples of 90 degrees move pixels without mixing them, so identical pixels
        // can be asked for.
        QCOMPARE(largestDifference(atTurn, changed.transformed(QTransform().rotate(angle))), 0);
        if (catalogue) {
            // The chosen effect is in the turned photo: its strength is no longer offered.
            QVERIFY(!catalogue->strengthSlider()->isVisible());
            // The hidden slider is moved from code, to show that it no longer reaches the effect
            // baked into the photo.
            catalogue->strengthSlider()->slider()->setValue(30);
            QCOMPARE(largestDifference(fullRender(), atTurn), 0);
        }
        QTest::mouseClick(cancel, Qt::LeftButton);
        QCOMPARE(engine()->mode(), 0);
        // Cancel would normally go back to the state from before the tool. That photo isn't
        // turned, so the state after the turn has to stay.
        QVERIFY(doc()->preset.isEqual(turned, false, true, true));
        QCOMPARE(largestDifference(fullRender(), atTurn), 0);
        QVERIFY(doc()->history[doc()->historyPos].isEqual(doc()->preset, false, true, true));

        window()->form()->actionUndo->trigger();
        QCOMPARE(fullRender().size(), QSize(451, 300));
        // After a quarter turn the sizes differ and the result is -1, after half a turn it is
        // positive. Both are different from 0, so one check serves the four rows.
        QVERIFY(largestDifference(fullRender(), atTurn) != 0);
        window()->form()->actionRedo->trigger();
        // Redo must bring back the turned pixels together with the state, so both are compared
        // with the ones taken right after the turn.
        QVERIFY(doc()->preset.isEqual(turned, false, true, true));
        QCOMPARE(largestDifference(fullRender(), atTurn), 0);
        engine()->closeDocument();
    }
};

QTEST_MAIN(TestReopenEndToEnd)
#include "tst_reopene2e.moc"
