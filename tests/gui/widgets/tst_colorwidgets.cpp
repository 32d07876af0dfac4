/*
 * Checks three ways of choosing a colour that build on the dialog and the picker: a swatch that
 * opens its own dialog, a sheet with preset frames around such a swatch, and an embedded panel
 * with spin boxes. Dialog changes travel through the chooser's valueChanged to the sheet. The
 * tests watch which step sends a signal, how often and in what order, since listeners depend on
 * it. The main window pointer and the history queue handler are global, so the tests that set them
 * also undo it.
 */
#include "gui/widgets/buttons.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/shellhooks.h"
#include "historyqueuedouble.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QFrame>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

class TestColorWidgets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // With a fixed factor of 1 the pixel positions below do not depend on the screen the tests
        // run on.
        setScreenScaleFactor(1.0f);
    }

    void chooserShowsGreyWithABlackBorder()
    {
        QWidget main;
        // The main window is registered before the chooser is built, because the chooser's dialog
        // takes it as its parent.
        setMainWindowWidget(&main);
        ColorChooserWidget chooser;
        QCOMPARE(chooser.dialog()->parentWidget(), &main);
        QVERIFY(!chooser.dialog()->isVisible());
        QCOMPARE(chooser.color(), (rgb8{127, 127, 127}));
        chooser.resize(56, 28);
        const QImage shot = chooser.grab().toImage();
        QCOMPARE(shot.pixelColor(28, 14), QColor(127, 127, 127));
        // Two opposite corners are sampled, so the border has to reach all four edges of the 56 x
        // 28 swatch.
        QCOMPARE(shot.pixelColor(0, 0), QColor(0, 0, 0));
        QCOMPARE(shot.pixelColor(55, 27), QColor(0, 0, 0));
        QSignalSpy spy(&chooser, &ColorChooserWidget::valueChanged);
        chooser.setColor(rgb8{1, 2, 3});
        // Setting the colour from code is silent, so a caller can load a value without triggering
        // its own handler.
        QCOMPARE(spy.count(), 0);
        // The window is a local variable, so the global pointer is cleared before it goes out of
        // scope.
        setMainWindowWidget(nullptr);
    }

    void chooserFollowsItsDialog()
    {
        HistoryQueueDouble history;
        ColorChooserWidget chooser;
        chooser.setColor(rgb8{40, 50, 60});
        QSignalSpy changed(&chooser, &ColorChooserWidget::valueChanged);
        QSignalSpy closed(&chooser, &ColorChooserWidget::closed);
        // Both signals write into one list, because separate spies could count them but not show
        // which came first.
        QStringList order;
        connect(&chooser, &ColorChooserWidget::valueChanged, [&order] { order << "valueChanged"; });
        connect(&chooser, &ColorChooserWidget::closed, [&order](bool ok) { order << (ok ? "ok" : "cancel"); });

        QTest::mouseClick(&chooser, Qt::RightButton);   // any button opens
        ColorDialog *dialog = chooser.dialog();
        QVERIFY(dialog->isVisible());
        // The dialog sends its colour on opening and the chooser forwards it, so one valueChanged
        // arrives although the colour stays the same.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(chooser.color(), (rgb8{40, 50, 60}));

        dialog->form().rSpinBox->setValue(250);
        QCOMPARE(chooser.color(), (rgb8{250, 50, 60}));
        order.clear();
        QTest::mouseClick(dialog->form().cancelButton, Qt::LeftButton);
        QCOMPARE(chooser.color(), (rgb8{40, 50, 60}));
        // The restored colour is sent before closed, so a listener to closed already finds the
        // final colour.
        QCOMPARE(order, (QStringList{"valueChanged", "cancel"}));
        QVERIFY(history.timer.isActive());

        // The second round starts from the restored 40, 50, 60, so setting green to 0 and
        // accepting leaves 40, 0, 60.
        chooser.open();
        dialog->form().gSpinBox->setValue(0);
        order.clear();
        QTest::mouseClick(dialog->form().okButton, Qt::LeftButton);
        QCOMPARE(chooser.color(), (rgb8{40, 0, 60}));
        QCOMPARE(order, (QStringList{"valueChanged", "ok"}));
        QCOMPARE(closed.count(), 2);
    }

    void sheetWidgetPresets_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<int>("grey");
        QTest::newRow("white") << "c1" << 255;
        QTest::newRow("grey") << "c2" << 127;
        QTest::newRow("black") << "c3" << 0;
    }
    void sheetWidgetPresets()
    {
        QFETCH(QString, frame);
        QFETCH(int, grey);
        ColorSheetWidget sheet;
        sheet.resize(336, 30);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        // Starts from a colour that matches none of the presets, so that every row is a real
        // change.
        sheet.setColor(rgb8{9, 99, 199});
        auto *chooser = sheet.findChild<ColorChooserWidget *>("colorWidget");
        QSignalSpy sheetSpy(&sheet, &ColorSheetWidget::valueChanged);
        QSignalSpy chooserSpy(chooser, &ColorChooserWidget::valueChanged);
        auto *target = sheet.findChild<QFrame *>(frame);
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(14, 14));   // reaches the sheet
        QCOMPARE(sheetSpy.count(), 1);
        // The preset sets the inner chooser silently. The sheet sends the signal itself, and a
        // second one from the chooser would report the change twice.
        QCOMPARE(chooserSpy.count(), 0);
        const rgb8 expected{uint8_t(grey), uint8_t(grey), uint8_t(grey)};
        QCOMPARE(sheet.color(), expected);
        // The frame shows its preset.
        const QImage shot = sheet.grab().toImage();
        QCOMPARE(shot.pixelColor(target->geometry().center()), toQColor(expected));

        // A press beside the presets does nothing; "..." opens the chooser's dialog.
        QTest::mouseClick(&sheet, Qt::LeftButton, {}, QPoint(150, 15));
        QCOMPARE(sheetSpy.count(), 1);
        QTest::mouseClick(sheet.findChild<QPushButton *>("colorButton"), Qt::LeftButton);
        QVERIFY(chooser->dialog()->isVisible());
        QCOMPARE(sheetSpy.count(), 2);   // the dialog sends its opening colour
        chooser->dialog()->reject();
    }

    void colorWidgetKeepsItsControlsInStep()
    {
        ColorWidget widget;
        const auto &ui = widget.form();
        QSignalSpy spy(&widget, &ColorWidget::colorChanged);
        widget.setColor(rgb8{10, 20, 30});
        widget.setColor(rgb8{10, 20, 30});
        // Every call sends the signal, unlike ColorChooserWidget::setColor(), which sends none.
        QCOMPARE(spy.count(), 2);   // even unchanged
        spy.clear();

        ui.rSpinBox->setValue(255);
        // The picker and the swatch are updated as well, but they must not send the change back as
        // further signals.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<rgb8>(), (rgb8{255, 20, 30}));
        QCOMPARE(ui.colorPicker->color(), (rgb8{255, 20, 30}));
        QCOMPARE(ui.color->color(0, 0), (rgb8{255, 20, 30}));
        QCOMPARE(widget.color(), (rgb8{255, 20, 30}));
        int h = 0, s = 0, v = 0;
        QColor(255, 20, 30).getHsv(&h, &s, &v);
        // QColor gives saturation as 0 to 255 and the picker as a fraction: (255 - 20) / 255 is
        // 235 / 255, or about 0.92.
        QCOMPARE(ui.colorPicker->saturation(), s / 255.0f);

        // The field starts at the left edge of the picker.
        widget.resize(337, 326);
        // A picker used on its own keeps a margin here; inside this widget the field has to line
        // up with the left edge.
        QCOMPARE(ui.colorPicker->fieldPixels().left(), 0);

        // A drag in the picker updates the boxes and the swatch.
        spy.clear();
        const QRect field = ui.colorPicker->fieldPixels();
        const int h0 = ui.colorPicker->height();
        // The bottom left corner of the field has no saturation and no value, so the click gives
        // black.
        QTest::mouseClick(ui.colorPicker, Qt::LeftButton, {}, QPoint(field.left(), h0 - field.top()));
        QCOMPARE(spy.count(), 2);   // press and release
        QCOMPARE(ui.rSpinBox->value(), 0);
        QCOMPARE(ui.color->color(0, 0), (rgb8{0, 0, 0}));
    }
};

QTEST_MAIN(TestColorWidgets)
#include "tst_colorwidgets.moc"
