// The Improvements page tried as a new user would, through the real main window
// under X: open a photo, raise the exposure and undo it, switch the automatic
// light on and off, pick white with the eyedropper, go negative and back, and
// use the one-click improvement.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpurenderer.h"
#include "toolframeharness.h"
#include "algorithms/autocorrection.h"
#include "engine/engineplugins.h"
#include "gui/dialogs/yesnodialog.h"
#include "testsupport.h"
#include "core/startup.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;
using Row = BasicCorrectionWidget::RowIndex;

namespace {

// A warm-tinted grey card in the middle of a blue-green surround.
QImage warmCard()
{
    QImage image(400, 300, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool card = x >= 100 && x < 300 && y >= 75 && y < 225;
            image.setPixelColor(x, y, card ? QColor(150, 134, 112) : QColor(40 + x / 8, 120, 150 - y / 6));
        }
    return image;
}

struct Mean {
    double r = 0, g = 0, b = 0;
    double spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
    double light() const { return (r + g + b) / 3.0; }
};

// Mean colour of the middle tenth of the shown picture (inside the card).
Mean middle(const QImage &shown)
{
    Mean m;
    const QRect area(shown.width() * 45 / 100, shown.height() * 45 / 100, shown.width() / 10, shown.height() / 10);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            m.r += c.red();
            m.g += c.green();
            m.b += c.blue();
            ++n;
        }
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

// The eight values the automatic light correction sets and puts back.
QList<int> lightValues(const Preset &p)
{
    return QList<int>{p.contrast.value, p.exposure.value, p.partExp[0].value, p.partExp[1].value,
                      p.partExp[2].value, p.partExp[3].value, p.temp.value, p.tintPreset.value};
}

// The shipped photo opened through the window's Open on the CPU view, with the real
// automatic corrections as at start-up; its document.
Document *openShipped(ToolFrameHarness::Frame &frame, const QString &photo)
{
    registerAutoCorrection(Engine::plugins().autoCorrection);
    MainWindow *window = frame.window();
    if (Engine::useGpu())
        window->setGpuPreference(false);
    YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
    window->openImageAction(TestSupport::fixture(photo), false);
    YesNoDialog::setRunner(nullptr);
    return frame.document();
}

} // namespace

class TestImprovementsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    // The automatic colour and the one-click improvement both set curves: switching
    // the colour off leaves the improvement as it is without the colour, whichever came
    // first, and the improvement's zero strength is the photo without either.
    void autoColourWithImprovement_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<bool>("colourFirst");
        QTest::newRow("coffee, colour then improve") << "skimage/coffee.png" << true;
        QTest::newRow("coffee, improve then colour") << "skimage/coffee.png" << false;
        QTest::newRow("rocket, colour then improve") << "skimage/rocket.jpg" << true;
        QTest::newRow("rocket, improve then colour") << "skimage/rocket.jpg" << false;
    }
    void autoColourWithImprovement()
    {
        QFETCH(QString, photo);
        QFETCH(bool, colourFirst);
        Frame frame(QList<PanelRow>{});
        Engine *engine = Engine::instance();
        Document *doc = openShipped(frame, photo);
        QVERIFY(doc);
        auto *page = engine->colorCorrectionWidget();
        BasicCorrectionWidget *basic = page->basicCorrectionWidget();
        QCheckBox *colour = page->colorCheckBox;
        const auto saved = [] { return ToolFrameHarness::savedRender(); };
        const auto same = [](const QImage &a, const QImage &b) {
            return QByteArray::number(ToolFrameHarness::difference(a, b));
        };
        const QImage opened = saved();

        // The improvement alone, then its strength back to 0.
        QTest::mouseClick(basic->autoButton, Qt::LeftButton);
        QCOMPARE(doc->preset.autoImprove.value, 100);
        QVERIFY(doc->preset.autoImprove.curve);
        const QImage improved = saved();
        QVERIFY(ToolFrameHarness::difference(improved, opened) > 1);
        basic->autoSlider->setValue(0);
        QVERIFY2(saved() == opened, same(saved(), opened));
        // The colour alone.
        QTest::mouseClick(colour, Qt::LeftButton);
        QVERIFY(doc->preset.autoImproveCb.value);
        const QImage coloured = saved();
        QVERIFY(ToolFrameHarness::difference(coloured, opened) > 1);
        QTest::mouseClick(colour, Qt::LeftButton);
        QVERIFY2(saved() == opened, same(saved(), opened));

        if (colourFirst) {
            QTest::mouseClick(colour, Qt::LeftButton);
            QTest::mouseClick(basic->autoButton, Qt::LeftButton);
        } else {
            QTest::mouseClick(basic->autoButton, Qt::LeftButton);
            QCOMPARE(doc->preset.autoImprove.value, 100);
            QTest::mouseClick(colour, Qt::LeftButton);
            // Strength 0 keeps the colour that is switched on.
            basic->autoSlider->setValue(0);
            QVERIFY2(saved() == coloured, same(saved(), coloured));
            basic->autoSlider->setValue(100);
        }
        QVERIFY(colour->isChecked());
        QCOMPARE(doc->preset.autoImprove.value, 100);
        QTest::mouseClick(colour, Qt::LeftButton);
        QVERIFY(!doc->preset.autoImproveCb.value);
        QVERIFY2(saved() == improved, same(saved(), improved));
        basic->autoSlider->setValue(0);
        QVERIFY2(saved() == opened, same(saved(), opened));
        basic->autoSlider->setValue(100);
        QVERIFY2(saved() == improved, same(saved(), improved));
    }

    // The Light box with the real corrections on shipped photos: on, the tone values and
    // the picture change alike in the view and in the saved file, as one undo step; Undo
    // and Redo of it and of a tone change made on top restore values and picture exactly;
    // off brings back the values and the picture byte for byte.
    void autoLight_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::newRow("coffee") << "skimage/coffee.png";
        QTest::newRow("chelsea") << "skimage/chelsea.png";
        QTest::newRow("camera, grey") << "skimage/camera.png";
        QTest::newRow("rocket") << "skimage/rocket.jpg";
    }
    void autoLight()
    {
        QFETCH(QString, photo);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window); // the history queue, as at start-up
        const auto unfilter = qScopeGuard([window] { qApp->removeEventFilter(window); });
        Engine *engine = Engine::instance();
        Document *doc = openShipped(frame, photo);
        QVERIFY(doc);
        auto *page = engine->colorCorrectionWidget();
        BasicCorrectionWidget *basic = page->basicCorrectionWidget();
        QAction *undo = window->form()->actionUndo;
        QAction *redo = window->form()->actionRedo;
        const auto eight = [&] { return lightValues(doc->preset); };
        const auto shownOnSliders = [&] {
            QList<int> v{basic->rows[Row::Contrast].slider->value(), basic->rows[Row::Exposure].slider->value()};
            for (int i = 0; i < 4; ++i)
                v << basic->partExpSliders[i]->value();
            v << basic->rows[Row::Temp].slider->value() << basic->rows[Row::Tint].slider->value();
            return v;
        };
        const auto same = [](const QImage &a, const QImage &b) {
            return QByteArray::number(ToolFrameHarness::difference(a, b));
        };
        const auto saved = [] { return ToolFrameHarness::savedRender(); };
        const QImage openedView = frame.shownImage();
        const QImage opened = saved();
        const QList<int> before = eight();
        const int history = doc->historyPos;

        QTest::mouseClick(page->lightCheckBox, Qt::LeftButton);
        QVERIFY(page->lightCheckBox->isChecked());
        QVERIFY(doc->preset.autoImprove.light);
        QTRY_COMPARE(doc->historyPos, history + 1);
        const QList<int> corrected = eight();
        QVERIFY(corrected != before);
        QCOMPARE(shownOnSliders(), corrected);
        const QImage lightView = frame.shownImage();
        const QImage light = saved();
        QVERIFY2(ToolFrameHarness::difference(light, opened) > 1, same(light, opened));
        QVERIFY2(ToolFrameHarness::difference(lightView, openedView) > 1, same(lightView, openedView));
        // The view shows what the file gets.
        const QImage lightReduced = light.scaled(lightView.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QVERIFY2(ToolFrameHarness::difference(lightReduced, lightView) < 3, same(lightReduced, lightView));

        // A manual exposure step on top, and its Undo: the corrected state again.
        Slider *exposure = basic->rows[Row::Exposure].slider;
        const QPoint grip(exposure->width() * 3 / 4, exposure->height() / 2);
        QTest::mousePress(exposure, Qt::LeftButton, {}, grip);
        exposure->setValue(std::min(100, corrected[1] + 30));
        QTest::mouseRelease(exposure, Qt::LeftButton, {}, grip);
        QTRY_COMPARE(doc->historyPos, history + 2);
        QTest::qWait(400); // the queue of the release adds nothing more
        QCOMPARE(doc->historyPos, history + 2);
        const QImage stepped = saved();
        QVERIFY(ToolFrameHarness::difference(stepped, light) > 0.5);
        undo->trigger();
        QCOMPARE(eight(), corrected);
        QCOMPARE(shownOnSliders(), corrected);
        QVERIFY(page->lightCheckBox->isChecked());
        QVERIFY2(saved() == light, same(saved(), light));
        QVERIFY2(frame.shownImage() == lightView, same(frame.shownImage(), lightView));
        // Undo of the light itself, and Redo.
        undo->trigger();
        QCOMPARE(eight(), before);
        QVERIFY(!page->lightCheckBox->isChecked());
        QVERIFY2(saved() == opened, same(saved(), opened));
        QVERIFY2(frame.shownImage() == openedView, same(frame.shownImage(), openedView));
        redo->trigger();
        QCOMPARE(eight(), corrected);
        QVERIFY(page->lightCheckBox->isChecked());
        QVERIFY2(saved() == light, same(saved(), light));

        // Off: the values and the picture of before.
        QTest::mouseClick(page->lightCheckBox, Qt::LeftButton);
        QVERIFY(!page->lightCheckBox->isChecked());
        QVERIFY(!doc->preset.autoImprove.light);
        QCOMPARE(eight(), before);
        QCOMPARE(shownOnSliders(), before);
        QVERIFY2(saved() == opened, same(saved(), opened));
        QVERIFY2(frame.shownImage() == openedView, same(frame.shownImage(), openedView));
        QTRY_COMPARE(doc->historyPos, history + 2);
    }

    void improvementsPage()
    {
        QSettings().setValue(QStringLiteral("AutoWhiteBalance"), 3); // the eyedropper hint was seen
        registerAutoCorrection(Engine::plugins().autoCorrection);   // as at start-up
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        QVERIFY(frame.openPhoto(warmCard()));
        Document *doc = frame.document();
        auto *page = engine->colorCorrectionWidget();
        QVERIFY(page);
        BasicCorrectionWidget *basic = page->basicCorrectionWidget();
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QCOMPARE(engine->mode(), 0);
        QVERIFY(form->modePanel->findChild<QPushButton *>("improvementsButton")->isEnabled());
        QVERIFY(basic->autoButton->isVisible());
        QVERIFY(!basic->autoSlider->isVisible());
        const QImage opened = frame.shownImage();
        const Mean openedMean = middle(opened);

        // Exposure +50 with the mouse: brighter, one undo step, Undo restores.
        Slider *exposure = basic->rows[Row::Exposure].slider;
        const int startPos = doc->historyPos;
        QTest::mousePress(exposure, Qt::LeftButton, {}, QPoint(exposure->width() * 3 / 4, exposure->height() / 2));
        exposure->setValue(50);
        QTest::mouseRelease(exposure, Qt::LeftButton, {}, QPoint(exposure->width() * 3 / 4, exposure->height() / 2));
        QCOMPARE(doc->preset.exposure.value, 50);
        QCOMPARE(doc->historyPos, startPos + 1);
        const QImage brighter = frame.shownImage();
        QVERIFY2(middle(brighter).light() > openedMean.light() + 10,
                 qPrintable(QStringLiteral("%1 %2").arg(middle(brighter).light()).arg(openedMean.light())));
        QVERIFY(form->actionUndo->isEnabled());
        form->actionUndo->trigger();
        QCOMPARE(doc->preset.exposure.value, 0);
        QCOMPARE(exposure->value(), 0);
        QCOMPARE(frame.shownImage(), opened);

        // Light on, then off: the eight values come back.
        const auto eight = [&] { return lightValues(doc->preset); };
        const QList<int> beforeLight = eight();
        QTest::mouseClick(page->lightCheckBox, Qt::LeftButton);
        QVERIFY(doc->preset.autoImprove.light);
        QVERIFY(eight() != beforeLight);
        QVERIFY(ToolFrameHarness::difference(frame.shownImage(), opened) > 1);
        QTest::mouseClick(page->lightCheckBox, Qt::LeftButton);
        QVERIFY(!doc->preset.autoImprove.light);
        QCOMPARE(eight(), beforeLight);
        QCOMPARE(frame.shownImage(), opened);
        QCOMPARE(doc->preset.autoImprove.value, 0);

        // The eyedropper on the card takes out at least half of its cast.
        QTest::mouseClick(basic->pushButton, Qt::LeftButton);
        QVERIFY(engine->colorPicking);
        QWidget *view = window->cpuRenderer;
        const QPoint onCard = basic->mapFromGlobal(view->mapToGlobal(view->rect().center()));
        QTest::mouseRelease(basic, Qt::LeftButton, {}, onCard);
        QVERIFY(!engine->colorPicking);
        QVERIFY(doc->preset.temp.value != 0 || doc->preset.tintPreset.value != 0);
        const Mean picked = middle(frame.shownImage());
        QVERIFY2(picked.spread() * 2 <= openedMean.spread(),
                 qPrintable(QStringLiteral("%1 -> %2").arg(openedMean.spread()).arg(picked.spread())));

        // Negative, then Colored: the same picture byte for byte.
        const QImage beforeNegative = frame.shownImage();
        QTest::mouseClick(page->negativeRadioButton, Qt::LeftButton);
        QCOMPARE(doc->preset.state, 2);
        const QImage negative = frame.shownImage();
        QVERIFY(negative != beforeNegative);
        QVERIFY(middle(negative).light() < 255 - middle(beforeNegative).light() + 20);
        QTest::mouseClick(page->colorRadioButton, Qt::LeftButton);
        QCOMPARE(doc->preset.state, 0);
        QCOMPARE(frame.shownImage(), beforeNegative);

        // Auto improve: one undo step; the strength row is offered the next time the tab shows.
        const int beforeAuto = doc->historyPos;
        QTest::mouseClick(basic->autoButton, Qt::LeftButton);
        QCOMPARE(doc->preset.autoImprove.value, 100);
        QVERIFY(doc->preset.autoImprove.curve);
        QCOMPARE(doc->historyPos, beforeAuto + 1);
        QVERIFY(!basic->autoSlider->isVisible());
        QVERIFY(ToolFrameHarness::difference(frame.shownImage(), beforeNegative) > 1);
        QTest::mouseClick(form->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        QTest::mouseClick(form->modePanel->findChild<QPushButton *>("improvementsButton"), Qt::LeftButton);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QVERIFY(basic->autoSlider->isVisible());
        QVERIFY(basic->autoSettingsButton->isVisible());
        QCOMPARE(basic->autoSlider->value(), 100);
        QCOMPARE(doc->historyPos, beforeAuto + 1);
    }
};

QTEST_MAIN(TestImprovementsEndToEnd)
#include "tst_improvementse2e.moc"
