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

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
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
        registerAutoCorrection(Engine::plugins().autoCorrection); // as at start-up
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(TestSupport::fixture(photo), false);
        YesNoDialog::setRunner(nullptr);
        Document *doc = frame.document();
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

    void improvementsPage()
    {
        QSettings().setValue(QStringLiteral("AutoWhiteBalance"), 3); // the eyedropper hint was seen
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
        const auto eight = [&] {
            const Preset &p = doc->preset;
            return QList<int>{p.contrast.value, p.exposure.value, p.partExp[0].value, p.partExp[1].value,
                              p.partExp[2].value, p.partExp[3].value, p.temp.value, p.tintPreset.value};
        };
        const QList<int> beforeLight = eight();
        QTest::mouseClick(page->lightCheckBox, Qt::LeftButton);
        QVERIFY(doc->preset.autoImprove.light);
        frame.shownImage();
        QTest::mouseClick(page->lightCheckBox, Qt::LeftButton);
        QVERIFY(!doc->preset.autoImprove.light);
        QCOMPARE(eight(), beforeLight);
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
        QCOMPARE(doc->historyPos, beforeAuto + 1);
        QVERIFY(!basic->autoSlider->isVisible());
        frame.shownImage();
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
