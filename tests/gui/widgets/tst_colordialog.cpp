/*
 * Drives the colour dialog and the cell sheet and picker it is built from, using mouse, keyboard
 * and spin box input. A colour chosen in one control is passed to the others and sent through
 * colorChanged, which the tests record with a spy; cancelling sends the opening colour again. The
 * custom palette and the window geometry live in QSettings under ColorDialog. init() clears that
 * group before each test, and tests that need stored data write it before they construct the
 * dialog.
 */
#include "gui/widgets/buttons.h"
#include "gui/widgets/colordialog.h"
#include "historyqueuedouble.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {
// Returns the colour carried by emission i. The index must be below the spy's count, so callers
// check the count or know that a signal was sent.
rgb8 spied(const QSignalSpy &spy, int i)
{
    return spy.at(i).at(0).value<rgb8>();
}

QPoint centre(const ColorSheet *sheet, int col, int row)
{
    return sheet->cellRect(col, row).center().toPoint();
}

// Reads the palette as the dialog stored it: one byte for the count, one for the next slot, then
// three bytes per colour. A missing key gives an empty array.
QByteArray storedCustom()
{
    return QSettings().value("ColorDialog/customColors").toByteArray();
}
}

// Lets a test data column hold a list of colours, since QTest keeps the column types in the
// meta-type system.
Q_DECLARE_METATYPE(QList<rgb8>)

class TestColorDialog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Removing the group name removes every key below it, so neither a palette nor a geometry
        // from an earlier test or data row is loaded.
        QSettings().remove("ColorDialog");
    }

    void openingSendsTheColourOnce()
    {
        ColorDialog dialog;
        QVERIFY(dialog.isModal());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        QSignalSpy spy(&dialog, &ColorDialog::colorChanged);
        dialog.openWithColor(rgb8{10, 200, 30});
        QVERIFY(dialog.isVisible());
        // Opening fills the spin boxes, the swatch and the picker, yet only one signal may go out
        // for all of them.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spied(spy, 0), (rgb8{10, 200, 30}));
        const auto &ui = dialog.form();
        QCOMPARE(ui.rSpinBox->value(), 10);
        QCOMPARE(ui.gSpinBox->value(), 200);
        QCOMPARE(ui.bSpinBox->value(), 30);
        QCOMPARE(ui.color->color(0, 0), (rgb8{10, 200, 30}));
        QCOMPARE(ui.colorPicker->color(), (rgb8{10, 200, 30}));
        QCOMPARE(ui.mainPalette->color(6, 1), (rgb8{74, 134, 232}));
        QCOMPARE(ui.mainPalette->color(9, 7), (rgb8{76, 17, 48}));
    }

    void endingTheDialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Cancel") << "cancel" << false;
        QTest::newRow("Esc") << "escape" << false;
        QTest::newRow("title bar") << "close" << false;
        QTest::newRow("Ok") << "ok" << true;
        QTest::newRow("keypad Enter in a box") << "enter" << true;
    }
    void endingTheDialog()
    {
        QFETCH(QString, how);
        QFETCH(bool, accepted);
        // Declared before the dialog so that it is destroyed after it and its queue handler stays
        // installed for the dialog's whole life.
        HistoryQueueDouble history;
        ColorDialog dialog;
        const auto &ui = dialog.form();
        dialog.openWithColor(rgb8{1, 2, 3});
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy spy(&dialog, &ColorDialog::colorChanged);
        QSignalSpy acceptedSpy(&dialog, &QDialog::accepted);
        // Several picks: a palette cell, then the red box.
        QTest::mouseClick(ui.mainPalette, Qt::LeftButton, {}, centre(ui.mainPalette, 2, 1));
        QCOMPARE(spied(spy, 0), (rgb8{255, 153, 0}));
        ui.rSpinBox->setValue(200);
        // The red box changes only its own channel; green and blue still come from the palette
        // cell, giving 200, 153, 0.
        QCOMPARE(spied(spy, 1), (rgb8{200, 153, 0}));
        // Drops the picks, so the checks below see only what ending the dialog sends.
        spy.clear();

        if (how == "cancel")
            QTest::mouseClick(ui.cancelButton, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(ui.gSpinBox, Qt::Key_Escape);
        else if (how == "close")
            dialog.close();
        else if (how == "ok")
            QTest::mouseClick(ui.okButton, Qt::LeftButton);
        else
            QTest::keyClick(ui.gSpinBox, Qt::Key_Enter, Qt::KeypadModifier);

        QVERIFY(!dialog.isVisible());
        QCOMPARE(acceptedSpy.count(), accepted ? 1 : 0);
        // The last colour sent is the final one (a spin box may first repeat its value).
        QVERIFY(spy.count() >= 1);
        // Accepting ends on the last pick, and each way of cancelling ends on the colour the
        // dialog was opened with.
        QCOMPARE(spied(spy, spy.count() - 1), accepted ? (rgb8{200, 153, 0}) : (rgb8{1, 2, 3}));
        if (accepted) {
            // Accepting leaves the delayed history queue untouched. Cancelling, in the other
            // branch, starts it with 750 ms.
            QVERIFY(!history.timer.isActive());
        } else {
            QVERIFY(history.timer.isActive());
            QCOMPARE(history.timer.interval(), 750);
            QCOMPARE(history.entries, 0);
            // The entry appears only when the countdown ends, so fire() stands in for waiting the
            // 750 ms.
            history.fire();
            QCOMPARE(history.entries, 1);
        }
    }

    // Return in a box must leave the dialog open, whereas Enter on the keypad accepts it, as the
    // last row of endingTheDialog() shows.
    void returnInASpinBoxDoesNotAccept()
    {
        ColorDialog dialog;
        dialog.openWithColor(rgb8{50, 60, 70});
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy acceptedSpy(&dialog, &QDialog::accepted);
        dialog.form().rSpinBox->setFocus();
        QTest::keyClick(dialog.form().rSpinBox, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(acceptedSpy.count(), 0);
    }

    void percentBoxes_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("channel");
        // Half of 255 is 127.5, and the fraction is cut off, which gives 127.
        QTest::newRow("50 %") << 50 << 127;
        QTest::newRow("100 %") << 100 << 255;
        QTest::newRow("0 %") << 0 << 0;
    }
    void percentBoxes()
    {
        QFETCH(int, percent);
        QFETCH(int, channel);
        ColorDialog dialog;
        const auto &ui = dialog.form();
        dialog.openWithColor(rgb8{255, 0, 0});
        QCOMPARE(ui.sSpinBox->value(), 100);
        ui.vSpinBox->setValue(100);
        ui.sSpinBox->setValue(percent);
        QCOMPARE(toQColor(ui.colorPicker->color()).hsvSaturation(), channel);
        // Saturation goes back to 100 first, so that the value box is tested from a fully
        // saturated colour.
        ui.sSpinBox->setValue(100);
        ui.vSpinBox->setValue(percent);
        QCOMPARE(toQColor(ui.colorPicker->color()).value(), channel);
        // And back: saturation 128 reads 50 %.
        dialog.paletteColorChanged(toRgb8(QColor::fromHsv(0, 128, 255)));
        // 128 / 255 is 50.2 %, shown as 50. The 127 produced by entering 50 and this 128 therefore
        // read the same in the box.
        QCOMPARE(ui.sSpinBox->value(), 50);
    }

    void greyHasHueZero()
    {
        ColorDialog dialog;
        dialog.openWithColor(rgb8{90, 90, 90});
        QCOMPARE(dialog.form().hSpinBox->value(), 0);
        const ColorPicker *picker = dialog.form().colorPicker;
        // Grey has no hue. The picker keeps that as a negative number while the spin box, which
        // must show something, reads 0.
        QVERIFY(picker->hue() < 0.0f);
        QCOMPARE(ColorPicker::fractionsToColor(picker->saturation(), picker->value(), picker->hue()),
                 (rgb8{90, 90, 90}));
        // QColor reports a missing hue as -1, here scaled by 359. With full saturation such a hue
        // has to act like 0, which is red.
        QCOMPARE(ColorPicker::fractionsToColor(1.0f, 1.0f, -1.0f / 359.0f), (rgb8{255, 0, 0}));
    }

    void customPaletteIsARingOfTwenty()
    {
        ColorDialog dialog;
        const auto &ui = dialog.form();
        // One more colour than the palette holds, so the last one has to wrap round. Red carries
        // the number of the colour, which makes each cell easy to identify.
        for (int i = 1; i <= 21; ++i) {
            dialog.paletteColorChanged(rgb8{uint8_t(i), uint8_t(100 + i), 7});
            QTest::mouseClick(ui.addColorButton, Qt::LeftButton);
        }
        const QByteArray data = storedCustom();
        // Two header bytes and 20 colours of 3 bytes each: 2 + 20 * 3 = 62.
        QCOMPARE(data.size(), 62);
        QCOMPARE(int(uint8_t(data[0])), 20);
        // The 21st colour went into slot 0, so the next free position is 1.
        QCOMPARE(int(uint8_t(data[1])), 1);
        QCOMPARE(ui.customPalette->color(0, 0), (rgb8{21, 121, 7}));
        QCOMPARE(ui.customPalette->color(1, 0), (rgb8{2, 102, 7}));
        // Cells are numbered row by row with ten to a row: column 9 of row 1 is slot 19, which
        // holds the 20th colour.
        QCOMPARE(ui.customPalette->color(9, 1), (rgb8{20, 120, 7}));

        // A click on a custom cell picks it.
        QSignalSpy spy(&dialog, &ColorDialog::colorChanged);
        QTest::mouseClick(ui.customPalette, Qt::LeftButton, {}, centre(ui.customPalette, 0, 1));
        // Column 0 of row 1 is slot 10, so the click picks the 11th colour.
        QCOMPARE(spied(spy, 0), (rgb8{11, 111, 7}));
    }

    void storedPaletteIsReadSafely_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QList<rgb8>>("first");   // entries 0, 1 and 19 after loading
        QTest::addColumn<int>("nextSlot");
        const rgb8 white{255, 255, 255};
        // Count 2, next slot 5, then the colours 10, 11, 12 and 20, 21, 22 in hexadecimal.
        const QByteArray twoEntries = QByteArray::fromHex("0205" "0a0b0c" "141516");
        const rgb8 black{0, 0, 0};
        QTest::newRow("empty") << QVariant(QByteArray()) << QList<rgb8>{white, white, white} << 0;
        // The count promises three colours but no bytes follow. The promised entries turn black,
        // those past the count stay white, and the absent position reads as 0.
        QTest::newRow("count only") << QVariant(QByteArray::fromHex("03")) << QList<rgb8>{black, black, white} << 0;
        QTest::newRow("two entries") << QVariant(twoEntries) << QList<rgb8>{{10, 11, 12}, {20, 21, 22}, white} << 5;
        // The second colour has only its red byte, 0x14 = 20; the missing green and blue read as
        // 0.
        QTest::newRow("cut in an entry") << QVariant(QByteArray::fromHex("0206" "0a0b0c" "14"))
                                         << QList<rgb8>{{10, 11, 12}, {20, 0, 0}, white} << 6;
        // A count of 255 exceeds the 20 slots. Every slot checked counts as promised, so the ones
        // without data are black, even slot 19.
        QTest::newRow("count too large") << QVariant(QByteArray::fromHex("ff07" "0a0b0c"))
                                         << QList<rgb8>{{10, 11, 12}, black, black} << 0;
        // Position 0x19 is 25, past the last slot 19, so adding starts again at 0.
        QTest::newRow("position too large") << QVariant(QByteArray::fromHex("0119" "0a0b0c"))
                                            << QList<rgb8>{{10, 11, 12}, white, white} << 0;
        // QVariant can turn a number into text bytes, but a stored number must still load as an
        // empty palette.
        QTest::newRow("not bytes") << QVariant(42) << QList<rgb8>{white, white, white} << 0;
    }
    void storedPaletteIsReadSafely()
    {
        QFETCH(QVariant, stored);
        QFETCH(QList<rgb8>, first);
        QFETCH(int, nextSlot);
        // Written before the dialog is constructed, because the palette is already loaded when the
        // constructor returns.
        QSettings().setValue("ColorDialog/customColors", stored);
        ColorDialog dialog;
        const auto &ui = dialog.form();
        QCOMPARE(ui.customPalette->color(0, 0), first[0]);
        QCOMPARE(ui.customPalette->color(1, 0), first[1]);
        QCOMPARE(ui.customPalette->color(9, 1), first[2]);

        dialog.paletteColorChanged(rgb8{1, 2, 3});
        QTest::mouseClick(ui.addColorButton, Qt::LeftButton);
        // Turns the slot into a cell: slot 5 is column 5 of row 0.
        QCOMPARE(ui.customPalette->color(nextSlot % 10, nextSlot / 10), (rgb8{1, 2, 3}));
        QCOMPARE(int(uint8_t(storedCustom()[1])), nextSlot + 1);
    }

    void geometryIsKeptOnTheScreens_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::newRow("on a screen that is gone") << QRect(5000, 4000, 500, 300);
        QTest::newRow("larger than the screen") << QRect(-100, -50, 20000, 15000);
    }
    void geometryIsKeptOnTheScreens()
    {
        QFETCH(QRect, stored);
        QSettings().setValue("ColorDialog/geometry", stored);
        ColorDialog dialog;
        dialog.openWithColor(rgb8{});
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame is tested and not just the contents, so the title bar has to be within the
        // available area too.
        QVERIFY(avail.contains(dialog.frameGeometry()));
    }

    void geometryIsRemembered()
    {
        const QRect place(40, 30, 700, 450);
        {
            ColorDialog dialog;
            dialog.openWithColor(rgb8{});
            dialog.setGeometry(place);
            // The dialog is closed and destroyed before the settings are read, and a second dialog
            // must then open at the same place.
            dialog.reject();
        }
        QCOMPARE(QSettings().value("ColorDialog/geometry").toRect(), place);
        ColorDialog later;
        later.openWithColor(rgb8{});
        QCOMPARE(later.geometry(), place);
    }

    void sheetCells()
    {
        ColorSheet single;
        single.resize(40, 50);
        single.setColor(0, 0, rgb8{1, 1, 1});   // no cells yet: ignored
        single.setGridSize(1, 1);
        // A single cell fills the sheet except for the last pixel each way, so 40 x 50 gives 39 x
        // 49.
        QCOMPARE(single.cellRect(0, 0), QRectF(0, 0, 39, 49));
        QCOMPARE(single.color(0, 0), (rgb8{255, 255, 255}));
        // Column 1 and row -1 lie outside the 1 x 1 grid. Both calls are ignored and must not
        // spill into the existing cell.
        single.setColor(1, 0, rgb8{9, 9, 9});
        single.setColor(0, -1, rgb8{9, 9, 9});
        QCOMPARE(single.color(0, 0), (rgb8{255, 255, 255}));

        ColorSheet grid;
        grid.resize(101, 25);
        grid.setGridSize(10, 2);
        grid.setColor(3, 1, rgb8{30, 31, 32});
        // Width 100 less nine 4 px gaps, over ten cells: 6.4 px each.
        const QRectF cell = grid.cellRect(3, 1);
        // The cell starts after three gaps and three cells: 12 + 19.2 = 31.2. The comparison has a
        // tolerance because 6.4 has no exact binary form.
        QVERIFY(qAbs(cell.x() - (3 * 4 + 3 * 6.4)) < 1e-4 && qAbs(cell.width() - 6.4) < 1e-4);
        // Height 24 less one 4 px gap leaves two rows of 10, so row 1 starts at 10 + 4 = 14.
        QCOMPARE(cell.y(), 14.0);
        QCOMPARE(cell.height(), 10.0);
        QSignalSpy spy(&grid, &ColorSheet::colorChanged);
        // x = 34 lies inside the cell, which runs from 31.2 to 37.6.
        QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(34, 20));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spied(spy, 0), (rgb8{30, 31, 32}));
        // The first cell ends at 6.4 and the second starts at 10.4, so x = 8 hits neither.
        QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(8, 20));   // in a gap
        QCOMPARE(spy.count(), 1);
    }

    void pickerDrags()
    {
        ColorPicker picker;
        picker.resize(200, 100);
        QSignalSpy spy(&picker, &ColorPicker::colorChanged);
        picker.setColor(rgb8{255, 0, 0});
        // Setting the colour from code is silent; only the user's input sends the signal.
        QCOMPARE(spy.count(), 0);
        const QRect field = picker.fieldPixels();
        QCOMPARE(field, QRect(6, 3, 160, 94));

        // Bottom left of the field is black; top right the full hue.
        QTest::mousePress(&picker, Qt::LeftButton, {}, QPoint(field.left() - 3, 100 - field.top()));
        // The press is 3 px left of the field and still counts, with the position pulled to the
        // edge. The click 7 px outside at the end of this test is ignored.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spied(spy, 0), (rgb8{0, 0, 0}));
        QTest::mouseMove(&picker, QPoint(field.right() + 40, -20));
        QTest::mouseRelease(&picker, Qt::LeftButton, {}, QPoint(field.right() + 40, -20));
        // A drag goes on outside the widget and is clamped to the field, so this far corner gives
        // full saturation and value.
        QCOMPARE(spied(spy, spy.count() - 1), (rgb8{255, 0, 0}));
        const int afterDrag = spy.count();
        QTest::mouseMove(&picker, QPoint(50, 50));   // no drag any more
        QCOMPARE(spy.count(), afterDrag);

        // The strip sets the hue; the field keeps saturation and value.
        const QRect strip = picker.stripPixels();
        // A click a third of the way up the strip gives a hue of about 120. It lands 10 px left of
        // the strip, which still counts as a hit.
        QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(strip.left() - 10, 100 - strip.top() - strip.height() / 3));
        QCOMPARE(picker.saturation(), 1.0f);
        // The hue depends on whole pixels, so a few degrees either way are accepted.
        QVERIFY(qAbs(toQColor(picker.color()).hue() - 120) <= 4);

        spy.clear();
        QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(field.left() - 7, 50));   // left of the field
        QCOMPARE(spy.count(), 0);
        picker.grab();   // paints without trouble
    }
};

QTEST_MAIN(TestColorDialog)
#include "tst_colordialog.moc"
