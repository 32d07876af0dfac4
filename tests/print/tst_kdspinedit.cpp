/*
 * Drives a KdDecimalSpinEdit with keys, step clicks, focus changes and wheel turns, then checks
 * the text of its inner line edit and the number from value(). configure() gives a control its
 * limits, step and decimals before anything is entered, and edit() fetches the line edit with the
 * visible text. A _data slot feeds its rows to the slot of the same name. Controls are made afresh
 * for every row, so only the default locale is shared.
 */
#include "kdspinedit.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestKdSpinEdit : public QObject
{
    Q_OBJECT

    static QLineEdit *edit(KdDecimalSpinEdit &e) { return e.findChild<QLineEdit *>(); }

    // Equal limits switch limiting off, so a test passes 0 and 0 when any number has to be
    // accepted.
    static void configure(KdDecimalSpinEdit &e, int decimals, double min, double max, double step)
    {
        e.setMinValue(min);
        e.setMaxValue(max);
        e.setIncrement(step);
        e.setDecimalPlaces(decimals);
    }

private slots:
    // The C locale writes a decimal point, so expected texts such as "2.0" hold whatever the
    // machine's locale is.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void leavingClampsOnlyOutside_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above") << "500" << "450";
        QTest::newRow("inside") << "30" << "30";
        QTest::newRow("below") << "5" << "20";
    }
    // The number is limited on loss of focus, not while typing: 500 stays 500 in the field and
    // becomes 450 once the other edit takes the focus. The window and the second widget are there
    // to make that focus change happen.
    void leavingClampsOnlyOutside()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QWidget window;
        auto *e = new KdDecimalSpinEdit(&window);
        auto *other = new QLineEdit(&window);
        configure(*e, 0, 20, 450, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        e->setFocus();
        edit(*e)->selectAll();
        QTest::keyClicks(edit(*e), typed);
        QCOMPARE(edit(*e)->text(), typed);
        other->setFocus();
        QTRY_VERIFY(!e->hasFocus());
        QCOMPARE(edit(*e)->text(), shown);
    }

    // With step 1 and minimum 2, the step down from 2.5 gives 1.5, which is shown as 2.0; the step
    // up counts from the remembered 1.5 and returns to 2.5. The next one gives 3.5, so the
    // remembered number serves once.
    void downStepRemembersValueBelowMinimum()
    {
        KdDecimalSpinEdit e;
        configure(e, 1, 2, 450, 1);
        e.setValue(2.5);
        e.downClick();
        QCOMPARE(edit(e)->text(), QStringLiteral("2.0"));
        e.upClick();
        QCOMPARE(edit(e)->text(), QStringLiteral("2.5"));
        e.upClick();
        QCOMPARE(edit(e)->text(), QStringLiteral("3.5"));
        // From the minimum itself nothing is remembered.
        e.setValue(2);
        // A remembered 1 would make the next step up end at 2.0 instead of 3.0.
        e.downClick();
        e.upClick();
        QCOMPARE(edit(e)->text(), QStringLiteral("3.0"));
    }

    void valueReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "12,5" << 12.5;
        QTest::newRow("point") << "12.5" << 12.5;
        QTest::newRow("suffix") << "12.5 mm" << 12.5;
        QTest::newRow("two separators keep the last good") << "1.2.3" << 7.0;
        QTest::newRow("empty keeps the last good") << "" << 7.0;
        QTest::newRow("unclamped when read") << "900" << 900.0;
    }
    void valueReading()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        KdDecimalSpinEdit e;
        configure(e, 2, 0, 450, 1);
        // 7 is the last good number that unreadable text falls back to. The setText() below skips
        // the key filter, so text that could not be typed, such as "1.2.3", still reaches value().
        e.setValue(7);
        QCOMPARE(e.value(), 7.0);
        edit(e)->setText(text);
        QCOMPARE(e.value(), value);
    }

    void filterNumber()
    {
        // Only the kind of character counts here, not its place: letters go, the comma becomes a
        // point, and the second separator and the trailing plus stay. Without decimals the
        // separators go too.
        QCOMPARE(KdDecimalSpinEdit::filterNumber(QStringLiteral("a-1,2b.3+"), true), QStringLiteral("-1.2.3+"));
        QCOMPARE(KdDecimalSpinEdit::filterNumber(QStringLiteral("a-1,2b.3+"), false), QStringLiteral("-123+"));
    }

    void keyFilter_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("second separator refused") << 2 << "1.5" << 3 << "." << "1.5";
        QTest::newRow("no separator without decimals") << 0 << "15" << 2 << "." << "15";
        QTest::newRow("separator allowed") << 2 << "15" << 2 << ".2" << "15.2";
        QTest::newRow("minus at start") << 2 << "15" << 0 << "-" << "-15";
        QTest::newRow("minus inside refused") << 2 << "15" << 1 << "-" << "15";
        QTest::newRow("letters refused") << 2 << "15" << 2 << "ab" << "15";
        QTest::newRow("separator before a sign refused") << 2 << "-15" << 0 << "." << "-15";
    }
    // The keys are sent to the control, not to its inner edit, and the caret decides what is
    // accepted: a minus passes at position 0 of "15" but not at 1.
    void keyFilter()
    {
        QFETCH(int, decimals);
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        KdDecimalSpinEdit e;
        configure(e, decimals, 0, 0, 1);
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        edit(e)->setText(start);
        edit(e)->setCursorPosition(caret);
        QTest::keyClicks(&e, keys);
        QCOMPARE(edit(e)->text(), result);
    }

    void suffixStaysAtTheEnd()
    {
        KdDecimalSpinEdit e;
        configure(e, 0, 0, 0, 1);
        e.setAddChar(QStringLiteral(" мм"));
        e.setValue(25);
        QCOMPARE(edit(e)->text(), QStringLiteral("25 мм"));
        e.show();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        e.setFocus();
        QTRY_VERIFY(e.hasFocus());
        // The caret stands between 2 and 5, so the 7 gives 275 and the suffix keeps its place.
        edit(e)->setCursorPosition(1);
        QTest::keyClick(&e, Qt::Key_7);
        QCOMPARE(edit(e)->text(), QStringLiteral("275 мм"));
        QCOMPARE(e.textTrim(), QStringLiteral("275"));
        QCOMPARE(e.value(), 275.0);
        // Typing over everything puts the suffix back, the caret before it.
        edit(e)->selectAll();
        QTest::keyClick(&e, Qt::Key_3);
        QCOMPARE(edit(e)->text(), QStringLiteral("3 мм"));
        QCOMPARE(edit(e)->cursorPosition(), 1);
    }

    // A step takes 120 units: 120 moves 10 to 11, -240 makes two steps down to 8, and 60 is too
    // little to move at all.
    void wheelSteps_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("value");
        QTest::newRow("one notch") << 120 << 11.0;
        QTest::newRow("half notch") << 60 << 10.0;
        QTest::newRow("two notches down") << -240 << 8.0;
    }
    void wheelSteps()
    {
        QFETCH(int, delta);
        QFETCH(double, value);
        KdDecimalSpinEdit e;
        configure(e, 0, 0, 100, 1);
        e.setValue(10);
        e.wheelTurn(delta);
        QCOMPARE(e.value(), value);
    }

    void readOnlyButtonsChangeNothing()
    {
        KdDecimalSpinEdit e;
        configure(e, 0, 0, 100, 1);
        e.setValue(10);
        e.setReadOnly(true);
        // The spy starts after setValue(), so it counts the signals of the two clicks alone.
        QSignalSpy spy(&e, &KdDecimalSpinEdit::changed);
        e.upClick();
        e.downClick();
        QCOMPARE(e.value(), 10.0);
        QCOMPARE(spy.count(), 0);
    }

    void decimalPlacesReformat()
    {
        KdDecimalSpinEdit e;
        configure(e, 0, 2, 450, 10);
        e.setValue(210);
        QCOMPARE(edit(e)->text(), QStringLiteral("210"));
        e.setDecimalPlaces(2);
        QCOMPARE(edit(e)->text(), QStringLiteral("210.00"));
        e.setMinValue(0);
        e.setMaxValue(0);
        e.setValue(-3); // no limits when they are equal
        QCOMPARE(e.value(), -3.0);
    }
};

QTEST_MAIN(TestKdSpinEdit)
#include "tst_kdspinedit.moc"
