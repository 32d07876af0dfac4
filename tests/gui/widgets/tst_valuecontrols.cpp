/*
 * Tests the value controls of the panels: sliders, spin boxes, combo boxes and their popup
 * delegates. Before each test a fresh window with a horizontal slider is shown, and a fake history
 * is hooked up through HistoryCommit, so a test can tell how often a control committed and whether
 * that added an entry. Mouse, hover and wheel events are mostly built by hand and sent
 * synchronously, which lets the tests look at the state between press, move and release. Some
 * tests need an exposed or active window, as focus depends on it.
 */
#include "gui/panels/historycommit.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "testsupport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Stands in for the document history: a new entry only when the state changed.
struct FakeHistory
{
    // Must be set before commit() runs, because calling an empty std::function throws.
    std::function<int()> state;
    QList<int> entries;
    // Counts calls, while entries grows only on a change; comparing the two separates "did not
    // commit" from "committed the same state".
    int commits = 0;

    void commit()
    {
        ++commits;
        const int s = state();
        if (entries.isEmpty() || entries.last() != s)
            entries << s;
    }
};

// Takes button and buttons separately because they differ by event: a move has no button but Left
// held, and a release names Left while none is held any more. The position is in the coordinates
// of w.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Delivers a wheel turn over w the way the application delivers one from the
// window system: a widget that leaves it unaccepted passes it to its parent.
// Returns whether the control itself took it.
bool sendWheel(QWidget *w, int delta)
{
    QPoint pos = w->rect().center();
    bool takenByControl = false;
    for (QWidget *receiver = w; receiver; receiver = receiver->parentWidget()) {
        QWheelEvent event(pos, receiver->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Events start out accepted. Clearing the flag first means that an accepted event was
        // really taken by this receiver.
        event.ignore();
        QApplication::sendEvent(receiver, &event);
        if (event.isAccepted()) {
            // True only in the first round; a parent that takes the event also ends the loop, but
            // leaves the result false.
            takenByControl = receiver == w;
            break;
        }
        if (receiver->isWindow())
            break;
        // Moves the point into the parent's coordinates: (150, 20) in a child placed at (0, 40)
        // becomes (150, 60).
        pos += receiver->pos();
    }
    return takenByControl;
}

// Asks the style where the handle lies, by filling in the option by hand as QSlider does for
// itself in a protected method. The option has to match what the slider paints, or the rectangle
// is off.
QRect handleRect(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.maximum = slider->maximum();
    option.minimum = slider->minimum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    // Fits the slider built in init(): horizontal, left to right and not inverted. Qt sets this to
    // true for an ordinary vertical slider.
    option.upsideDown = false;
    option.direction = slider->layoutDirection();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
}
}

class TestValueControls : public QObject
{
    Q_OBJECT
private:
    QWidget *window = nullptr;
    Slider *slider = nullptr;
    FakeHistory history;

private slots:
    void init()
    {
        window = new QWidget;
        slider = new Slider(window);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setPageStep(10);
        // With 301 pixels for the range 0 to 100, one value step is about three pixels, so a
        // fraction of the width gives nearly the same fraction of the range.
        slider->setGeometry(0, 0, 301, 40);
        window->resize(320, 60);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        history = FakeHistory();
        history.state = [this] { return slider->value(); };
        // The starting value 0 is recorded first, so a test that changes the value and commits
        // once ends up with two entries.
        history.entries << slider->value();
        HistoryCommit::setHandler([this] { history.commit(); });
    }
    void cleanup()
    {
        // The handler reaches the slider through history.state, so it is removed before the slider
        // is destroyed.
        HistoryCommit::setHandler({});
        // Deletes the slider too, as a child of the window; init() assigns the next one before it
        // is used again.
        delete window;
        window = nullptr;
    }

    void leftClickJumpsAndReleaseCommitsOnce()
    {
        QSignalSpy released(slider, &QSlider::sliderReleased);
        // 301 * 3 / 4 = 225 pixels, about 75 on the scale. The checks allow 2 either way because
        // the handle's width shortens the usable travel.
        const QPoint target(slider->width() * 3 / 4, slider->height() / 2);
        sendMouse(slider, QEvent::MouseButtonPress, target, Qt::LeftButton, Qt::LeftButton);
        // One step to the pointer, not a page step.
        QVERIFY2(qAbs(slider->value() - 75) <= 2, qPrintable(QString::number(slider->value())));
        QVERIFY(slider->isSliderDown());
        QCOMPARE(history.commits, 0);

        // The drag continues with the button held.
        sendMouse(slider, QEvent::MouseMove, QPoint(slider->width() / 2, 20), Qt::NoButton, Qt::LeftButton);
        QVERIFY2(qAbs(slider->value() - 50) <= 2, qPrintable(QString::number(slider->value())));

        sendMouse(slider, QEvent::MouseButtonRelease, QPoint(slider->width() / 2, 20), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!slider->isSliderDown());
        QCOMPARE(released.count(), 1);
        QCOMPARE(history.commits, 1);
        // The starting 0 and the final value near 50; the 75 passed on the way is not recorded,
        // since nothing commits before the release.
        QCOMPARE(history.entries.size(), 2);
        QCOMPARE(history.entries.last(), slider->value());
    }

    void clickWithoutChangeAddsNoEntry()
    {
        slider->setValue(40);
        // Brings the history in line with the value just set, so the commit on release finds 40
        // equal to the last entry and adds nothing.
        history.entries = {40};
        // A press elsewhere would jump to the pointer and change the value; the middle of the
        // handle leaves it at 40.
        const QPoint onHandle = handleRect(slider).center();
        QTest::mouseClick(slider, Qt::LeftButton, {}, onHandle);
        QCOMPARE(history.commits, 1);
        QCOMPARE(history.entries, QList<int>{40});
        // Keyboard changes commit nothing by themselves.
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(history.commits, 1);
    }

    void rightButtonReleaseStillCommits()
    {
        sendMouse(slider, QEvent::MouseButtonPress, QPoint(10, 20), Qt::RightButton, Qt::RightButton);
        sendMouse(slider, QEvent::MouseButtonRelease, QPoint(10, 20), Qt::RightButton, Qt::NoButton);
        // The right button does not move the slider, but its release still calls the commit
        // handler.
        QCOMPARE(history.commits, 1);
        QCOMPARE(slider->value(), 0);
    }

    void doubleClickRestoresDefault_data()
    {
        QTest::addColumn<bool>("hasDefault");
        QTest::addColumn<bool>("onHandle");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("handle") << true << true << int(Qt::LeftButton) << 20;
        QTest::newRow("groove") << true << false << int(Qt::LeftButton) << 70;
        QTest::newRow("no default") << false << true << int(Qt::LeftButton) << 70;
        QTest::newRow("right button") << true << true << int(Qt::RightButton) << 70;
    }
    void doubleClickRestoresDefault()
    {
        QFETCH(bool, hasDefault);
        QFETCH(bool, onHandle);
        QFETCH(int, button);
        QFETCH(int, expected);
        if (hasDefault)
            slider->setDefaultValue(20);
        slider->setValue(70);
        history.entries = {70};
        const QRect handle = handleRect(slider);
        // For the groove rows, picks the end away from the handle: at value 70 the handle lies
        // well right of x = 40, so x = 5 is used.
        const QPoint pos = onHandle ? handle.center() : QPoint(handle.left() > 40 ? 5 : slider->width() - 5, 20);
        // Only the double click is sent, without the press a real mouse delivers first. On the
        // groove that press would already have moved the value away from 70.
        sendMouse(slider, QEvent::MouseButtonDblClick, pos, Qt::MouseButton(button), Qt::MouseButton(button));
        QCOMPARE(slider->value(), expected);
        sendMouse(slider, QEvent::MouseButtonRelease, pos, Qt::MouseButton(button), Qt::NoButton);
        QCOMPARE(history.entries.last(), expected);
        QCOMPARE(history.commits, 1);
    }

    void resetToDefaultNeedsADefault()
    {
        QSignalSpy changed(slider, &QSlider::valueChanged);
        slider->setValue(30);
        slider->resetToDefault();
        QCOMPARE(slider->value(), 30);
        slider->setDefaultValue(5);
        QCOMPARE(slider->value(), 30);
        slider->resetToDefault();
        QCOMPARE(slider->value(), 5);
        // One signal for 0 to 30 and one for 30 to 5. Resetting without a default and setting the
        // default emit nothing.
        QCOMPARE(changed.count(), 2);
    }

    void wheelScrollsParentUntilFocused()
    {
        QScrollArea area;
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *s = new Slider;
        s->setOrientation(Qt::Horizontal);
        s->setRange(0, 100);
        s->setValue(50);
        auto *spin = new LabelSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        auto *combo = new ComboBox;
        combo->addItems({"a", "b", "c"});
        combo->setCurrentIndex(1);
        layout->addWidget(s);
        layout->addWidget(spin);
        layout->addWidget(combo);
        // Makes the content far taller than the 200 pixel area, so the scroll bar has room to
        // move.
        layout->addSpacing(3000);
        // Done after the layout is filled, because the area takes the content's size from its size
        // hint at this point.
        area.setWidget(content);
        area.resize(300, 200);
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));

        const QList<QWidget *> controls = {s, spin, combo};
        // Showing the window may already have focused a control, which would spoil the unfocused
        // half of the test.
        if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        for (QWidget *control : controls) {
            area.verticalScrollBar()->setValue(0);
            area.ensureWidgetVisible(control);
            const int scrolled = area.verticalScrollBar()->value();
            QVERIFY(!control->hasFocus());
            // -120 is one notch towards the user. The unfocused control must leave it, so the
            // scroll area gets it and its bar moves down.
            QVERIFY(!sendWheel(control, -120));
            QVERIFY2(area.verticalScrollBar()->value() > scrolled, control->metaObject()->className());
        }
        QCOMPARE(s->value(), 50);
        QCOMPARE(spin->value(), 50);
        QCOMPARE(combo->currentIndex(), 1);

        for (QWidget *control : controls) {
            area.ensureWidgetVisible(control);
            control->setFocus(Qt::MouseFocusReason);
            QVERIFY(control->hasFocus());
            const int scrolled = area.verticalScrollBar()->value();
            QVERIFY(sendWheel(control, -120));
            QCOMPARE(area.verticalScrollBar()->value(), scrolled);
        }
        // Only a change is required, as the size of the step depends on the wheel settings; the
        // combo box moves by exactly one entry, from 1 to 2.
        QVERIFY(s->value() != 50);
        QVERIFY(spin->value() != 50);
        QCOMPARE(combo->currentIndex(), 2);
    }

    void centreSliderMarginsFollowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("half");
        QTest::newRow("301") << 301 << 150;
        QTest::newRow("200") << 200 << 100;
        // Integer division: 301 / 2 = 150 and 1 / 2 = 0.
        QTest::newRow("1") << 1 << 0;
    }
    void centreSliderMarginsFollowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, half);
        // A local object with a parent: it is destroyed at the end of the test and leaves the
        // window's child list before cleanup() deletes the window.
        SubCenterSlider centre(window);
        centre.setOrientation(Qt::Horizontal);
        centre.show();
        centre.resize(width, 40);
        QApplication::processEvents();
        QCOMPARE(centre.styleSheet(),
                 QStringLiteral("SubCenterSlider::add-page:horizontal { margin-right: %1px;}"
                                "SubCenterSlider::sub-page:horizontal { margin-left: %1px;}")
                     .arg(half));
        // The margin must follow later resizes as well: from 301 to 401 pixels it becomes 200.
        centre.resize(width + 100, 40);
        QApplication::processEvents();
        QVERIFY(centre.styleSheet().contains(QString("margin-right: %1px;").arg((width + 100) / 2)));
    }

    void disabledSliderPaintsAtSixtyPercent()
    {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(slider->graphicsEffect());
        QVERIFY(effect);
        slider->setEnabled(false);
        // grab() paints the slider at once, so the opacity is read after a paint in the new state,
        // without waiting for the event loop.
        slider->grab();
        QCOMPARE(effect->opacity(), 0.6);
        slider->setEnabled(true);
        slider->grab();
        QCOMPARE(effect->opacity(), 1.0);
    }

    void colourFills_data()
    {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<int>("column");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("rgb start") << "rgb" << 0 << QColor(10, 250, 0);
        // Column i lies i / 100 of the way along: red 10 + 190 * 0.5 = 105, green 250 - 200 * 0.5
        // = 150, blue 200 * 0.5 = 100. The last column is 99, so the end colour itself does not
        // appear.
        QTest::newRow("rgb middle") << "rgb" << 50 << QColor(105, 150, 100);
        QTest::newRow("rgb end not reached") << "rgb" << 99 << QColor(198, 52, 198);
        // The start is passed as 256 + 10 and only its low byte, 10, counts. At column 99 this
        // gives 10 + 245 * 0.99 = 252.55, stored as 252.
        QTest::newRow("gray low byte") << "gray" << 0 << QColor(10, 10, 10);
        QTest::newRow("gray end") << "gray" << 99 << QColor(252, 252, 252);
        QTest::newRow("hsl red") << "hsl" << 0 << QColor(254, 0, 0);
        // 33 * 360 / 100 = 118.8, cut to hue 118. That is 2 degrees short of pure green, which
        // leaves red at 254 * 2 / 60, about 8.
        QTest::newRow("hsl green") << "hsl" << 33 << QColor(8, 254, 0);
        // With saturation 0 the hue has no effect, and the lightness 127 fills the three channels.
        QTest::newRow("hsl grey end") << "hslGrey" << 50 << QColor(127, 127, 127);
        QTest::newRow("rainbow red") << "rainbow" << 0 << QColor(254, 0, 0);
        QTest::newRow("rainbow cyan") << "rainbow" << 50 << QColor(0, 254, 254);
        QTest::newRow("rainbow pale") << "rainbowPale" << 0 << QColor(127, 127, 127);
    }
    void colourFills()
    {
        QFETCH(QString, fill);
        QFETCH(int, column);
        QFETCH(QColor, expected);
        ColorSlider cs;
        if (fill == "rgb")
            cs.fillRgb(rgb8{10, 250, 0}, rgb8{200, 50, 200});
        else if (fill == "gray")
            cs.fillGray(256 + 10, 255);
        else if (fill == "hsl")
            cs.fillHsl(0, 255, 127, 360, 255, 127);
        else if (fill == "hslGrey")
            cs.fillHsl(0, 0, 127, 360, 0, 127);
        else if (fill == "rainbow")
            cs.fillRainbow(255, 255);
        else
            cs.fillRainbow(0, 255);
        QCOMPARE(cs.gradient().size(), QSize(100, 1));
        QCOMPARE(cs.gradient().format(), QImage::Format_RGB888);
        const QColor got = cs.gradient().pixelColor(column, 0);
        // One step of tolerance per channel absorbs differences in rounding.
        QVERIFY2(qAbs(got.red() - expected.red()) <= 1 && qAbs(got.green() - expected.green()) <= 1
                     && qAbs(got.blue() - expected.blue()) <= 1,
                 qPrintable(QString("%1 %2 %3").arg(got.red()).arg(got.green()).arg(got.blue())));
    }

    void setValueSilentlyKeepsBlockingState()
    {
        ColorSlider cs;
        cs.setRange(0, 100);
        QSignalSpy changed(&cs, &QSlider::valueChanged);
        cs.setValueSilently(40);
        QCOMPARE(cs.value(), 40);
        QVERIFY(!cs.signalsBlocked());
        // Starting from a blocked state shows that the earlier state is restored; simply
        // unblocking at the end would pass the first check but fail here.
        cs.blockSignals(true);
        cs.setValueSilently(60);
        QVERIFY(cs.signalsBlocked());
        cs.blockSignals(false);
        QCOMPARE(changed.count(), 0);
        // Shows that the spy does hear an ordinary change, so the count of 0 above means
        // something.
        cs.setValue(10);
        QCOMPARE(changed.count(), 1);
    }

    void planeThroughPoints()
    {
        // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), giving the plane z -
        // 1 = 0. Swapping the last two points would turn the signs of c and d.
        const Plane plane = Plane::fromPoints({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
        QCOMPARE(plane.points.size(), 3);
        QCOMPARE(plane.c, 1.0f);
        QCOMPARE(plane.d, -1.0f);
        // The line from the origin through (1, 1, 2) reaches z = 1 halfway, at (0.5, 0.5, 1).
        const Plane::Point hit = plane.intersectLine({0, 0, 0}, {1, 1, 2});
        QCOMPARE(hit[0], 0.5f);
        QCOMPARE(hit[1], 0.5f);
        QCOMPARE(hit[2], 1.0f);
    }

    void spinBoxArrowsFollowHover()
    {
        LabelDoubleSpinBox spin(window);
        // Set explicitly, so that the arrows seen later can only come from the hover event.
        spin.setButtonSymbols(QAbstractSpinBox::NoButtons);
        spin.show();
        QHoverEvent enter(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
        QApplication::sendEvent(&spin, &enter);
        QCOMPARE(spin.buttonSymbols(), QAbstractSpinBox::UpDownArrows);
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
        QApplication::sendEvent(&spin, &leave);
        QCOMPARE(spin.buttonSymbols(), QAbstractSpinBox::NoButtons);
    }

    void tabSkipsSpinBoxesButStopsAtComboBox()
    {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *edit = new QLineEdit;
        auto *spin = new LabelSpinBox;
        auto *dspin = new LabelDoubleSpinBox;
        auto *combo = new ComboBox;
        // Tab order follows the order in which the widgets join the window, so both spin boxes lie
        // between the line edit and the combo box.
        layout->addWidget(edit);
        layout->addWidget(spin);
        layout->addWidget(dspin);
        layout->addWidget(combo);
        QCOMPARE(spin->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(dspin->focusPolicy(), Qt::ClickFocus);
        // StrongFocus accepts Tab and clicks but not the wheel, so a wheel turn over the box does
        // not focus it.
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(combo->hasFocus());
    }

    void comboBoxReportsEveryPress()
    {
        ComboBox combo(window);
        combo.addItems({"one", "two"});
        combo.show();
        QSignalSpy clicked(&combo, &ComboBox::clicked);
        QTest::mousePress(&combo, Qt::LeftButton);
        // The left press opens the popup, which would otherwise stay open over the second press.
        combo.hidePopup();
        QTest::mousePress(&combo, Qt::RightButton);
        QCOMPARE(clicked.count(), 2);
    }

    void popupDelegates()
    {
        QStandardItemModel model;
        model.appendRow(new QStandardItem("A rather long entry text"));
        QStyleOptionViewItem option;
        option.font = QFont("NoSuchFamilyAtAll");
        ComboBoxPopupItemDelegate narrow;
        QStyledItemDelegate plain;
        const QModelIndex index = model.index(0, 0);
        // The width is fixed at 35 however long the text is; the height stays that of the standard
        // delegate.
        QCOMPARE(narrow.sizeHint(option, index),
                 QSize(35, plain.sizeHint(option, index).height()));

        FontComboBoxPopupItemDelegate fonts;
        QString latinFamily;
        for (const QString &family : QFontDatabase().families())
            if (QFontDatabase().writingSystems(family).contains(QFontDatabase::Latin)) {
                latinFamily = family;
                break;
            }
        // Which fonts are installed depends on the machine; without a Latin one this half is
        // skipped.
        if (!latinFamily.isEmpty()) {
            model.item(0)->setText(latinFamily);
            const QFont font = fonts.entryFont(option, index);
            QCOMPARE(font.family(), latinFamily);
            QCOMPARE(font.pixelSize(), 16);
        }
        // The index still points at row 0, so the delegate reads the new text. As that is no
        // installed family, the option's own family is used, still at 16 pixels.
        model.item(0)->setText("NoLatinHere");
        const QFont fallback = fonts.entryFont(option, index);
        QCOMPARE(fallback.family(), option.font.family());
        QCOMPARE(fallback.pixelSize(), 16);
    }
};

QTEST_MAIN(TestValueControls)
#include "tst_valuecontrols.moc"
