// The geometry panel on its own: the rotation pair's coupling by ten, the
// round trip of every rotation position, the reset, the grid switch and the
// double-click on a slider handle.
#include "gui/panels/composition/geometrywidget.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QtTest>

// Each test builds its own panel, so no slider or check box state carries over from one test to
// the next. The panel's controls are driven directly, and results are read back through
// readPreset() or from the control on the other side of a pair.
class TestGeometryWidget : public QObject
{
    Q_OBJECT
private slots:
    // The C locale has to be set before any panel exists, because widgets take the default locale
    // when they are made. With a decimal comma, the comparison with "-5.7" in
    // spinBoxDrivesSlider() would fail.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Every slider position comes back from the Preset and from the spin box.
    void rotationRoundTrip()
    {
        GeometryWidget panel;
        for (int position = -100; position <= 100; ++position) {
            panel.rotateSlider->setValue(position);
            Preset p;
            panel.readPreset(p);
            // The slider is moved away first, so that setPreset() has to do the work of bringing
            // it back. Position 0 moves to 1, since moving it to 0 would change nothing.
            panel.rotateSlider->setValue(position == 0 ? 1 : 0);
            panel.setPreset(p);
            QCOMPARE(panel.rotateSlider->value(), position);
            // Takes the value the spin box itself holds rather than position / 10.0, so any
            // rounding done by the box is part of the round trip.
            const double shown = panel.rotateSpinBox->value();
            panel.rotateSlider->setValue(position == 0 ? 1 : 0);
            panel.rotateSpinBox->setValue(shown);
            QCOMPARE(panel.rotateSlider->value(), position);
        }
    }

    void rotationPair_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<int>("slider");
        // The slider holds ten times the angle, cut towards zero: 3.99 gives 39.9 and then 39, not
        // 40. The negative row shows that the cut is not a floor, which would give -40.
        QTest::newRow("3.99 shows 39") << 3.99f << 39;
        QTest::newRow("-3.99 shows -39") << -3.99f << -39;
        // The float 0.7f lies slightly below 0.7. Widened to double before the multiplication it
        // would give 6.9999999 and be cut to 6, while the float product rounds to exactly 7.
        QTest::newRow("0.7") << 0.7f << 7;
    }

    void rotationPair()
    {
        QFETCH(float, angle);
        QFETCH(int, slider);
        GeometryWidget panel;
        Preset p;
        p.geometryPreset.angle = angle;
        // The spy is attached before setPreset(), because loading a preset must move the controls
        // without announcing a change.
        QSignalSpy changes(&panel, &ToolPanel::valueChanged);
        panel.setPreset(p);
        QCOMPARE(panel.rotateSlider->value(), slider);
        QCOMPARE(changes.count(), 0);
    }

    // 2.5 typed: the slider follows without its own slot (one change, not two).
    void spinBoxDrivesSlider()
    {
        GeometryWidget panel;
        QSignalSpy changes(&panel, &ToolPanel::valueChanged);
        panel.rotateSpinBox->setValue(2.5);
        QCOMPARE(panel.rotateSlider->value(), 25);
        QCOMPARE(changes.count(), 1);
        Preset p;
        panel.readPreset(p);
        QCOMPARE(p.geometryPreset.angle, 2.5f);

        // The other direction: -57 on the slider gives -5.7 in the box, again with a single
        // signal. The preset p still holds 2.5 from above, so the last comparison also shows that
        // readPreset() overwrites the angle.
        panel.rotateSlider->setValue(-57);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(panel.rotateSpinBox->text(), QStringLiteral("-5.7\u00b0"));
        panel.readPreset(p);
        QCOMPARE(p.geometryPreset.angle, -5.7f);
    }

    void resetAndGrid()
    {
        GeometryWidget panel;
        Preset p;
        // A reference into p, so the assignments below fill the preset that is handed to the
        // panel. The numbers all differ, so two swapped sliders would be noticed.
        GeometryPreset &g = p.geometryPreset;
        g.distortion = 20;
        g.vertical = -30;
        g.horizontal = 40;
        g.aspect = 50;
        g.angle = 6.1f;
        g.flipHorizontal = g.flipVertical = true;
        g.constrainCrop = false;
        g.showGrid = true;
        panel.setPreset(p);
        Preset read;
        panel.readPreset(read);
        QVERIFY(read.geometryPreset.isEqual(g));

        QSignalSpy changes(&panel, &ToolPanel::valueChanged);
        // The reset changes many controls at once but must be reported as one change.
        emit panel.resetLink()->clicked();
        QCOMPARE(changes.count(), 1);
        panel.readPreset(read);
        QVERIFY(read.geometryPreset.isEqual(GeometryPreset()));

        panel.showGridCheckBox->setChecked(true);
        QCOMPARE(changes.count(), 2);
        panel.readPreset(read);
        QVERIFY(read.geometryPreset.showGrid);
    }

    // A double-click on any of the five handles returns it to the default.
    void doubleClickResets()
    {
        GeometryWidget panel;
        panel.setDefault(Preset());
        panel.resize(300, 600);
        panel.show();
        // The handle's rectangle depends on the slider's laid out size, so the panel has to be on
        // screen before it is computed.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        for (Slider *slider : {panel.distortion.slider, panel.vertical.slider, panel.horizontal.slider,
                               panel.aspect.slider, panel.rotateSlider}) {
            slider->setValue(40);
            // The style needs range, orientation and position to place the handle. The rectangle
            // is computed anew for each slider after it moved to 40, so the double-click lands on
            // the handle and not on the groove.
            QStyleOptionSlider option;
            option.initFrom(slider);
            option.orientation = slider->orientation();
            option.minimum = slider->minimum();
            option.maximum = slider->maximum();
            option.sliderPosition = slider->sliderPosition();
            option.sliderValue = slider->value();
            const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                                 QStyle::SC_SliderHandle, slider);
            QTest::mouseDClick(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
            QCOMPARE(slider->value(), 0);
        }
    }

    void searchEntries_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("distortion");
        QTest::addColumn<int>("aspect");
        // 37.9 becomes 37, so the value is cut to a whole number and not rounded to 38.
        QTest::newRow("distortion") << "distortion" << 37.9 << 37 << 0;
        QTest::newRow("aspect") << "aspect" << -12.0 << 0 << -12;
        QTest::newRow("perspective") << "perspective" << 0.0 << 0 << 0;
        QTest::newRow("flip") << "flipHorizontal" << 0.0 << 0 << 0;
    }

    void searchEntries()
    {
        QFETCH(QString, suffix);
        QFETCH(double, value);
        QFETCH(int, distortion);
        QFETCH(int, aspect);
        GeometryWidget panel;
        Preset p;
        QVERIFY(panel.applySearchKey(suffix, value, p));
        QCOMPARE(p.geometryPreset.distortion, distortion);
        QCOMPARE(p.geometryPreset.aspect, aspect);
        QVERIFY(!p.geometryPreset.flipHorizontal); // the entry toggled it already
        // An unknown suffix is refused with false, while the accepted ones return true even when
        // they leave the numbers alone.
        QVERIFY(!panel.applySearchKey(QStringLiteral("strength"), 1, p));
    }
};

QTEST_MAIN(TestGeometryWidget)
#include "tst_geometrywidget.moc"
