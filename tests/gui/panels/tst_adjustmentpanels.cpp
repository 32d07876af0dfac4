// The grain and vignetting tools, the tools page and the file strip's tile
// painter, driven directly and through a main window with a photo.
// test-sources: ../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/vignettingwidget.h"
#include "gui/panels/effects/grainwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/urlopener.h"
#include "gui/shell/vignettingpreviewdelegate.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"
#include "toolframeharness.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {

// Double-clicks the slider exactly on its handle, wherever the present value has put it. A click
// on the groove would not exercise the handle's own double-click behaviour, so the handle's
// rectangle is asked from the style; the slider therefore needs its final size before this is
// called.
void doubleClickHandle(Slider *slider)
{
    // The option is filled from the slider's public getters. Range, position and orientation all
    // enter the style's sum for the handle, so leaving one out would give the rectangle of some
    // other position.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QTest::mouseDClick(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
}

// A row counts as enabled when its label, slider and spin box all are; one disabled part is enough
// to turn its entry false. The states come back in the order of the rows given, so a single
// comparison covers several rows.
QList<bool> enabled(const QList<const AdjustmentPanel::Row *> &rows)
{
    QList<bool> states;
    for (const AdjustmentPanel::Row *row : rows)
        states << (row->label->isEnabled() && row->slider->isEnabled() && row->spinBox->isEnabled());
    return states;
}

// Mean grey of a rectangle of an image.
int level(const QImage &image, const QRect &rect)
{
    // The sum is 64-bit and the division drops the fraction. Sixteen white pixels give 16 * 255 =
    // 4080, and 4080 / 16 = 255. The rectangle must lie inside the image and hold at least one
    // pixel.
    qint64 sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return int(sum / (rect.width() * rect.height()));
}

} // namespace

class TestAdjustmentPanels : public QObject
{
    Q_OBJECT
private slots:
    // The strength decides whether the other grain rows can be used. The test goes from strength 0
    // to 5 by the slider and back to 0 through setPreset, and watches both the enabling and the
    // signal count.
    void grainEnablingFollowsStrength()
    {
        GrainWidget grain;
        grain.setDefault(Preset());
        // The spy is attached after setDefault, so that the counts below start from the first
        // user-like change.
        QSignalSpy changed(&grain, &ToolPanel::valueChanged);
        const QList<const AdjustmentPanel::Row *> rows = {&grain.grainSize, &grain.dark, &grain.gray, &grain.light};
        QCOMPARE(enabled(rows), (QList<bool>{false, false, false, false}));
        QVERIFY(!grain.caption->isEnabled());

        grain.strength.slider->setValue(5);
        QCOMPARE(enabled(rows), (QList<bool>{true, true, true, true}));
        QVERIFY(grain.caption->isEnabled());
        // Moving the slider also moves its spin box to 5, yet the pair must report one change and
        // not one for each control.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(grain.strength.spinBox->value(), 5);

        // A shown state moves the controls and the enabling but emits nothing.
        Preset shown;
        // Strength 0 and size 70 both differ from what the panel shows at this point, so the shown
        // state has an enabling to take back and a number to move.
        shown.grainPreset.value = 0;
        shown.grainPreset.size = 70;
        grain.setPreset(shown);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(enabled(rows), (QList<bool>{false, false, false, false}));
        QCOMPARE(grain.grainSize.spinBox->value(), 70);

        // The size never goes below 1.
        grain.grainSize.spinBox->setValue(0);
        // The 0 typed into the spin box has to arrive as 1 in the slider and in the preset read
        // back, so the limit holds for all three views of the value.
        QCOMPARE(grain.grainSize.slider->value(), 1);
        Preset read;
        grain.readPreset(read);
        QCOMPARE(read.grainPreset.size, 1);
    }

    // Two ways back to the defaults: a double click on a handle resets that one slider, and the
    // reset link resets the whole panel with a single signal.
    void grainResetAndDefaults()
    {
        GrainWidget grain;
        grain.resize(360, 500);
        // The panel has to be shown at a real size, because the double clicks below are aimed at
        // handle rectangles computed from the laid-out sliders.
        grain.show();
        grain.setDefault(Preset());
        Preset edited;
        // None of these numbers equals the 20 expected for the size or the 35 expected for gray,
        // so a double click that does nothing cannot pass.
        edited.grainPreset = {60, 1, 2, 3, 90};
        grain.setPreset(edited);
        QVERIFY(QTest::qWaitForWindowExposed(&grain));

        doubleClickHandle(grain.grainSize.slider);
        QCOMPARE(grain.grainSize.slider->value(), 20);
        doubleClickHandle(grain.gray.slider);
        QCOMPARE(grain.gray.slider->value(), 35);

        QSignalSpy changed(&grain, &ToolPanel::valueChanged);
        // The link's signal is raised directly, so this part does not depend on where the link
        // lies. Several values change at once, but listeners must hear a single valueChanged.
        grain.resetLink()->clicked();
        QCOMPARE(changed.count(), 1);
        Preset read;
        grain.readPreset(read);
        // The expected values come from a default-constructed GrainPreset, so this comparison
        // follows the type's defaults when they change, unlike the 20 and 35 written out above.
        const GrainPreset expected;
        QCOMPARE((QList<int>{read.grainPreset.value, read.grainPreset.size, read.grainPreset.dark,
                             read.grainPreset.gray, read.grainPreset.light}),
                 (QList<int>{expected.value, expected.size, expected.dark, expected.gray, expected.light}));
        // The reset brings the strength to its default as well, and with it the size slider goes
        // back to disabled.
        QVERIFY(!grain.grainSize.slider->isEnabled());
    }

    void vignettingSigns_data()
    {
        // The columns are the amount, whether the shape rows (midpoint, roundness, feather) are
        // usable, and whether the highlights row is. The shape rows need an amount other than 0;
        // the highlights row needs a negative one, which is why +30 enables the shape and leaves
        // the highlights off.
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("shape");
        QTest::addColumn<bool>("highlights");
        QTest::newRow("darkening") << -30 << true << true;
        QTest::newRow("off") << 0 << false << false;
        QTest::newRow("lightening") << 30 << true << false;
    }
    void vignettingSigns()
    {
        QFETCH(int, amount);
        QFETCH(bool, shape);
        QFETCH(bool, highlights);
        VignettingWidget vignetting;
        // The walk starts at -50, where the highlights row is usable, and sets 40 there. The row's
        // own amount comes last, so that for 0 and 30 the highlights row is switched off while it
        // holds a value that must survive.
        vignetting.amount.slider->setValue(-50);
        vignetting.highlights.slider->setValue(40);
        vignetting.amount.slider->setValue(amount);
        QCOMPARE(enabled({&vignetting.midpoint, &vignetting.roundness, &vignetting.feather}),
                 (QList<bool>{shape, shape, shape}));
        QCOMPARE(enabled({&vignetting.highlights}).first(), highlights);
        QVERIFY(vignetting.amount.slider->isEnabled());
        // The highlights value stays whatever the sign.
        Preset read;
        vignetting.readPreset(read);
        QCOMPARE(read.vignettingPreset.highlights, 40);
        QCOMPARE(read.vignettingPreset.amount, amount);
    }

    // Reset returns to the document's basePreset, not to the type's defaults, so the test writes
    // unusual values into basePreset and looks for them afterwards.
    void vignettingResetsToTheOpenedState()
    {
        // No document: nothing moves, nothing is emitted.
        {
            // The lone panel lives in its own block and is destroyed before the window below
            // builds its panel, which is the one the engine must then report.
            VignettingWidget alone;
            alone.amount.slider->setValue(-20);
            QSignalSpy changed(&alone, &ToolPanel::valueChanged);
            alone.reset();
            QCOMPARE(alone.amount.slider->value(), -20);
            QCOMPARE(changed.count(), 0);
        }
        Frame frame(QList<PanelRow>{});
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        auto *vignetting = qobject_cast<VignettingWidget *>(frame.window()->toolPanel(PanelRow::Vignetting));
        QVERIFY(vignetting);
        QCOMPARE(Engine::instance()->vignettingWidget(), vignetting);
        Document *doc = frame.document();
        // Amount and feather are given base values that differ from the controls' later positions.
        // Midpoint is left alone in the base, so after being dragged to 10 it has to come back as
        // 50.
        doc->basePreset.vignettingPreset.amount = -35;
        doc->basePreset.vignettingPreset.feather = 80;
        vignetting->amount.slider->setValue(60);
        vignetting->midpoint.slider->setValue(10);
        QSignalSpy changed(vignetting, &ToolPanel::valueChanged);
        vignetting->resetLink()->clicked();
        // Amount goes from 60 to -35 and midpoint from 10 to 50 in one reset, reported once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(doc->preset.vignettingPreset.amount, -35);
        QCOMPARE(doc->preset.vignettingPreset.feather, 80);
        QCOMPARE(doc->preset.vignettingPreset.midpoint, 50);
        // The restored amount is negative, so the highlights row has to be usable again after
        // standing at +60.
        QVERIFY(vignetting->highlights.slider->isEnabled());
    }

    void grainThroughItsActivation()
    {
        QStringList events;
        // Each usage event is cut to its first two fields and joined, as in "Grain/Cancel". The
        // lambda refers to the local list, so the observer is taken away again at the end of the
        // test.
        UsageTracker::setEventObserver([&events](const QStringList &f) { events << f.mid(0, 2).join('/'); });
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        Document *doc = frame.document();
        auto *grain = qobject_cast<GrainWidget *>(window->toolPanel(PanelRow::Grain));
        QVERIFY(grain);
        // The menu entry for grain is hidden, so the tool is entered through the engine's
        // activation signal instead.
        QVERIFY(!window->form()->actionFilm_grain->isVisible());
        emit Engine::instance()->modeGrainActivate();
        QCOMPARE(Engine::instance()->mode(), 3);
        QCOMPARE(window->controlLayout->currentWidget(), grain);
        grain->strength.slider->setValue(45);
        QCOMPARE(doc->preset.grainPreset.value, 45);
        // Cancel has to undo the 45 already written to the document, and leave the tool for mode
        // 10.
        grain->cancelButton()->click();
        QCOMPARE(doc->preset.grainPreset.value, 0);
        // The list is compared whole: neither the activation nor the slider move may have added an
        // event of its own.
        QCOMPARE(events, QStringList{"Grain/Cancel"});
        QCOMPARE(Engine::instance()->mode(), 10);

        // The search's entry stores its number and points at the control.
        Preset preset = doc->preset;
        // applySearchKey writes into the preset it is handed and answers whether it knows the key.
        // "strength" is known and stores 30; "size" belongs to the panel too but is no search key,
        // so it must answer false.
        QVERIFY(grain->applySearchKey(QStringLiteral("strength"), 30, preset));
        QCOMPARE(preset.grainPreset.value, 30);
        QVERIFY(!grain->applySearchKey(QStringLiteral("size"), 30, preset));
        UsageTracker::setEventObserver(nullptr);
    }

    // Follows the tools page through three kinds of button: one that opens a tool and returns, one
    // that opens a web page, and one that shows how the histogram and the Preferences command
    // change on the way in and out.
    void compositionPage()
    {
        QList<QUrl> opened;
        // Links are collected here instead of reaching a browser; returning true tells the caller
        // that the link was handled.
        UrlOpener::setHandler([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        // The site address is read from the settings when a link is built, so it is set before the
        // window exists. The expected link further down is this address plus the page's name.
        QSettings().setValue(QStringLiteral("Online/siteAddress"), QStringLiteral("https://site.test"));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        QVERIFY(page);
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        QWidget *histogram = window->form()->histogramContainer;
        // Preferences is made visible but disabled beforehand. A tool that simply enabled it on
        // leaving, rather than restoring what it found, would then be noticed.
        window->form()->actionPreferencese->setVisible(true);
        window->form()->actionPreferencese->setEnabled(false);

        window->form()->modePanel->clickCompositionButton();
        QCOMPARE(Engine::instance()->mode(), 6);
        QVERIFY(page->isVisible());
        QVERIFY(histogram->isHidden());
        QVERIFY(!page->clipartButton->isVisible());
        // An empty rectangle grows to the box around the visible buttons, each mapped into the
        // page's coordinates first because a button may sit in a nested container. Hidden ones,
        // such as the clipart button, must not widen it.
        QRect buttons;
        for (CommandLinkButton *b : page->findChildren<CommandLinkButton *>())
            if (b->isVisibleTo(page))
                buttons |= QRect(b->mapTo(page, QPoint(0, 0)), b->size());
        QCOMPARE(page->buttonsRect(), buttons);
        QVERIFY(page->vignettingButton->isEnabled());
        QVERIFY(page->lutButton->isEnabled());
        // Every tool of the page has its panel.
        QVERIFY(page->geometryButton->isEnabled());
        QVERIFY(page->curveButton->isEnabled());
        QVERIFY(page->denoiseButton->isEnabled());
        QVERIFY(page->cropButton->isEnabled());
        QVERIFY(page->fgExtractButton->isEnabled());

        QSignalSpy crop(page, &CompositionWidget::cropButtonClicked);
        QSignalSpy vignette(page, &CompositionWidget::vignettingButtonClicked);
        QSignalSpy fg(page, &CompositionWidget::fgExtractButtonClicked);
        page->cropButton->click();
        QCOMPARE(crop.count(), 1);
        QCOMPARE(Engine::instance()->mode(), 1);
        // Crop was opened from this page, so applying it has to come back to mode 6 and not to
        // some general start page.
        window->toolPanel(PanelRow::Crop)->apply();
        QCOMPARE(Engine::instance()->mode(), 6);

        page->fgExtractButton->click();
        // Background removal leads to a web page here: the link is opened, the page's own signal
        // stays silent and the mode does not change.
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://site.test/remove-background-cross.php"))});
        QCOMPARE(fg.count(), 0);
        QCOMPARE(Engine::instance()->mode(), 6);

        // A tool opened from the page brings the histogram back; Preferences is held meanwhile.
        page->vignettingButton->click();
        QCOMPARE(vignette.count(), 1);
        QCOMPARE(Engine::instance()->mode(), 5);
        QVERIFY(!histogram->isHidden());
        QVERIFY(!window->form()->actionPreferencese->isEnabled());
        // Leaving gives back the state from before: here the command was held.
        window->toolPanel(PanelRow::Vignetting)->apply();
        QCOMPARE(Engine::instance()->mode(), 6);
        QVERIFY(!window->form()->actionPreferencese->isEnabled());
        UrlOpener::setHandler(nullptr);
    }

    void tilePainting_data()
    {
        // The expectations follow from the state: the corners are darkened on an idle tile,
        // hovering or selecting clears them, and selecting adds the frame whether hovered or not.
        // The last row takes the overlay away, which shows that the overlay is what darkens the
        // corners.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("overlay");
        QTest::addColumn<bool>("darkCorners");
        QTest::addColumn<bool>("frame");
        QTest::newRow("idle") << 0 << true << true << false;
        QTest::newRow("hovered") << int(QStyle::State_MouseOver) << true << false << false;
        QTest::newRow("selected") << int(QStyle::State_Selected) << true << false << true;
        QTest::newRow("selected and hovered") << int(QStyle::State_Selected | QStyle::State_MouseOver) << true
                                              << false << true;
        QTest::newRow("idle without overlay") << 0 << false << false << false;
    }
    void tilePainting()
    {
        QFETCH(int, state);
        QFETCH(bool, overlay);
        QFETCH(bool, darkCorners);
        QFETCH(bool, frame);
        VignettingPreviewDelegate delegate;
        QVERIFY(!delegate.overlay.isNull());
        QCOMPARE(delegate.overlay.size(), QSize(86, 63));
        // A null image removes the overlay from this delegate, so the idle tile must then stay
        // white to its corners.
        if (!overlay)
            delegate.overlay = QImage();
        QStandardItemModel model(1, 1);
        // Both the icon and the tile behind it are white, so any grey measured later comes from
        // the delegate's painting.
        QImage white(80, 60, QImage::Format_RGB32);
        white.fill(Qt::white);
        model.setData(model.index(0, 0), QIcon(QPixmap::fromImage(white)), Qt::DecorationRole);
        QImage tile(100, 80, QImage::Format_RGB32);
        tile.fill(Qt::white);
        QStyleOptionViewItem option;
        option.rect = tile.rect();
        // The row's flags are added to a tile that is enabled and active, as one in a focused list
        // would be.
        option.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::StateFlag(state);
        option.decorationSize = QSize(80, 60);
        option.features = QStyleOptionViewItem::HasDecoration;
        // Red is chosen as a highlight that cannot hide: if the style painted its own selection,
        // red and green would differ at the point checked last.
        option.palette.setColor(QPalette::Highlight, Qt::red);
        QPainter painter(&tile);
        delegate.paint(&painter, option, model.index(0, 0));
        // The painter has to finish before the pixels of its image are read.
        painter.end();
        // Two 4 x 4 samples, one near the top left corner and one in the middle of the 100 x 80
        // tile. The centre must stay fully white, while a corner under 230 counts as darkened.
        const int corner = level(tile, QRect(6, 6, 4, 4));
        const int centre = level(tile, QRect(48, 38, 4, 4));
        QCOMPARE(centre, 255);
        QCOMPARE(corner < 230, darkCorners);
        // A point on the left edge at half height, away from the dark corners. It is compared with
        // the exact frame colour, in both directions, so an unexpected frame fails as well.
        const QRgb edge = tile.pixel(3, 40);
        QCOMPARE(edge == qRgb(59, 144, 209), frame);
        // No style highlight is ever drawn.
        QVERIFY(qRed(tile.pixel(50, 12)) == qGreen(tile.pixel(50, 12)));
    }
};

QTEST_MAIN(TestAdjustmentPanels)
#include "tst_adjustmentpanels.moc"
