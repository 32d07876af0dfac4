// The skin-tone picker: the base tone of the strip, clicks at its edges, marker
// placement from a record, and positions kept in the settings.
#include "gui/panels/retouch/skintonepicker.h"
#include "testsupport.h"

#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

// The tests build their own widgets, so the one thing that passes between them is the settings
// group the widgets use.
class TestSkinTonePicker : public QObject
{
    Q_OBJECT

    static void clickAt(QWidget *w, const QPoint &p)
    {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p);
    }

private slots:
    // Runs before every test: positions kept by an earlier test would otherwise become the start
    // position of the next, and the default of 0.35 could not be checked.
    void init() { QSettings().remove(QStringLiteral("SkinTonePickerWidget")); }

    void baseToneAtDefaultPosition()
    {
        SkinToneWidget strip;
        QCOMPARE(strip.position(), 0.35f);
        const rgb8 c = strip.color();
        QCOMPARE(int(c.r), 223);
        QCOMPARE(int(c.g), 161);
        QCOMPARE(int(c.b), 133);
        strip.setPosition(0.0f);
        QCOMPARE(int(strip.color().r), 246);
    }

    void edgeClicks_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<float>("expected");
        // A click on the outermost pixel gives 0.01 or 0.99, not 0 or 1.
        QTest::newRow("left edge") << 0 << 0.01f;
        QTest::newRow("right edge") << 299 << 0.99f;
    }

    void edgeClicks()
    {
        QFETCH(int, x);
        QFETCH(float, expected);
        SkinTonePickerWidget picker;
        picker.resize(300, 174);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QSignalSpy changed(&picker, &SkinTonePickerWidget::valueChanged);
        clickAt(picker.skinToneWidget(), QPoint(x, 20));
        QCOMPARE(picker.coord().x, expected);
        QVERIFY(changed.count() >= 1);
        clickAt(picker.skinLightningWidget(), QPoint(x, 1)); // (0, 0) would mean the centre
        QCOMPARE(picker.coord().z, expected);
        // The field's horizontal place is coord().z and its vertical place is coord().y, so a
        // click at height 1 gives the lower limit 0.01 in y for both rows.
        QCOMPARE(picker.coord().y, 0.01f);
    }

    void negativeCoordKeepsMarkers()
    {
        SkinTonePickerWidget picker;
        picker.setCoord(0.2f, 0.3f, 0.4f);
        QSignalSpy changed(&picker, &SkinTonePickerWidget::valueChanged);
        // A negative first value voids the whole call: y and z stay at 0.3 and 0.4 although 0.9 is
        // a valid place for both, and no signal goes out.
        picker.setCoord(-1, 0.9f, 0.9f);
        QCOMPARE(picker.coord().x, 0.2f);
        QCOMPARE(picker.coord().y, 0.3f);
        QCOMPARE(picker.coord().z, 0.4f);
        QCOMPARE(changed.count(), 0);
    }

    void positionsPersist()
    {
        {
            // The block destroys this picker before the settings are read.
            SkinTonePickerWidget picker;
            picker.setCoord(0.6f, 0.7f, 0.2f);
        }
        QSettings settings;
        settings.beginGroup(QStringLiteral("SkinTonePickerWidget"));
        QCOMPARE(settings.value(QStringLiteral("SkinToneWidget.currPos")).toFloat(), 0.6f);
        const QPointF field = settings.value(QStringLiteral("SkinLightningWidget.currPos")).toPointF();
        // The stored point holds (z, y): setCoord(0.6, 0.7, 0.2) is kept as 0.6 for the strip and
        // (0.2, 0.7) for the field.
        QVERIFY(qFuzzyCompare(float(field.x()), 0.2f) && qFuzzyCompare(float(field.y()), 0.7f));
        SkinTonePickerWidget again;
        QCOMPARE(again.coord().x, 0.6f);
        QCOMPARE(again.coord().y, 0.7f);
        QCOMPARE(again.coord().z, 0.2f);
    }

    void fieldVariesAroundTheTone()
    {
        const QImage field = SkinLightningWidget::variations(rgb8{223, 161, 133}, QSize(100, 100));
        // Lighter above, darker below, and near the tone in the middle.
        QVERIFY(qGray(field.pixel(50, 2)) > qGray(field.pixel(50, 50)));
        QVERIFY(qGray(field.pixel(50, 97)) < qGray(field.pixel(50, 50)));
        const QRgb mid = field.pixel(50, 50);
        // The middle pixel may differ by 6 per channel, so red may lie between 217 and 229.
        QVERIFY(std::abs(qRed(mid) - 223) <= 6 && std::abs(qGreen(mid) - 161) <= 6 && std::abs(qBlue(mid) - 133) <= 6);
    }
};

QTEST_MAIN(TestSkinTonePicker)
#include "tst_skintonepicker.moc"
