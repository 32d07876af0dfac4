// The resize dialog: presets file, unit conversions, the aspect lock, the
// outputs, and the size limits it shares with the engine's resized save.
#include "engine/engine.h"
#include "engine/saveresize.h"
#include "gui/dialogs/resizedialog.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QtTest>

// Each test builds its own dialog and reads its widgets and output fields directly, without
// showing it. Unit numbers follow the units box: 0 pixels, 1 millimetres, 2 centimetres, 3 inches,
// 4 percent. The engine is one shared object, so tests that set its save fields put saveResizeUnit
// back to -1 at the end.
class TestResizeDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Replaces the previous presets file and returns its path, or an empty string if it can't be
    // opened. The file is opened without the Text flag, so line ends such as CRLF reach the dialog
    // as given.
    QString writePresets(const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("presets.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(text);
        return path;
    }

    // Texts in display order, so that one comparison covers content, order and count.
    static QStringList items(const QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

private slots:
    void shippedPresets()
    {
        ResizeDialog dialog;
        // The constructor has already read the shipped file. "Custom..." is no line of a presets
        // file: the dialog adds it last, as the tests with their own files show.
        QCOMPARE(items(dialog.presetComboBox),
                 (QStringList{"Further processing", "Print", "Viewing on the FHD monitor", "Viewing on the HQD monitor",
                              "Viewing on the 4k monitor", "Social networks", "Custom..."}));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Resize and save..."));
        // isHidden() tells an explicitly hidden button apart. In a dialog that was never shown,
        // isVisible() would be false for all its children.
        QVERIFY(dialog.resetDpiButton->isHidden() && dialog.resetSizeButton->isHidden());
        QCOMPARE(dialog.interpolationComboBox->currentIndex(), 2);
        QVERIFY(dialog.lockButton->isChecked());
        // The padlock is the glyph where the font has it, a drawn icon elsewhere.
        if (QFontMetrics(dialog.lockButton->font()).inFontUcs4(0x1F512))
            QCOMPARE(dialog.lockButton->text(), QStringLiteral("\U0001F512"));
        else
            QVERIFY(dialog.lockButton->text().isEmpty() && !dialog.lockButton->icon().isNull());
    }

    void presetLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name"); // empty: the line is skipped
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("unit");
        // A line needs a value, a unit and a name; with no name it is skipped and logged.
        QTest::newRow("two parts") << QByteArray("50 %\n") << QString() << 0.f << 0;
        // The line is split at single spaces, so the second space leaves an empty unit token. That
        // counts as pixels, and the "p" moves into the name.
        QTest::newRow("double space") << QByteArray("1080  p Full HD\n") << "p Full HD" << 1080.f << 0;
        // An unknown unit does not reject the line; it falls back to pixels.
        QTest::newRow("unknown token") << QByteArray("800 px Web page\n") << "Web page" << 800.f << 0;
        QTest::newRow("millimetres") << QByteArray("100 mm Card\n") << "Card" << 100.f << 1;
        QTest::newRow("centimetres") << QByteArray("15 sm Print\n") << "Print" << 15.f << 2;
        // The carriage return must not end up in the name.
        QTest::newRow("inches, CRLF") << QByteArray("4 inch Photo\r\n") << "Photo" << 4.f << 3;
        // An unreadable number becomes 0 and the line is kept, unlike a line with too few parts.
        QTest::newRow("not a number") << QByteArray("big % Large\n") << "Large" << 0.f << 4;
    }
    void presetLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(float, value);
        QFETCH(int, unit);
        ResizeDialog dialog;
        TestSupport::LogCapture log;
        // Replaces the shipped presets read by the constructor, which is why exact counts can be
        // checked below.
        dialog.readPresets(writePresets(line));
        if (name.isEmpty()) {
            QVERIFY(dialog.presets.isEmpty());
            QVERIFY(log.contains(QStringLiteral("wrong format:")));
            // A file that opens but holds no usable line still gives "Custom...", while a file
            // that can't be opened leaves the box without entries.
            QCOMPARE(items(dialog.presetComboBox), QStringList{"Custom..."});
            return;
        }
        QCOMPARE(dialog.presets.size(), 1);
        QCOMPARE(dialog.presets[0].name, name);
        QCOMPARE(dialog.presets[0].value, value);
        QCOMPARE(dialog.presets[0].unit, unit);
        QCOMPARE(items(dialog.presetComboBox), (QStringList{name, "Custom..."}));
    }

    void missingFileLeavesComboEmpty()
    {
        ResizeDialog dialog;
        TestSupport::LogCapture log;
        dialog.readPresets(dir.filePath(QStringLiteral("absent.txt")));
        QCOMPARE(dialog.presetComboBox->count(), 0);
        QVERIFY(dialog.presets.isEmpty());
        QVERIFY(log.contains(QStringLiteral("cant open")));
    }

    void percentPresetAndCustom()
    {
        ResizeDialog dialog;
        dialog.readPresets(writePresets("50 % Half\n1080 p FHD\n"));
        dialog.setImageSize(4000, 3000, 300);
        // setImageSize() left the box on its last entry, so choosing 0 is a real change and fires
        // the handler.
        dialog.presetComboBox->setCurrentIndex(0);
        QCOMPARE(dialog.unitsComboBox->currentIndex(), 4);
        QCOMPARE(dialog.label->text(), QStringLiteral("Percent"));
        QCOMPARE(dialog.wSpinBox->value(), 50.0);
        QCOMPARE(dialog.hSpinBox->value(), 50.0);
        // Percent applies to the image's own size: 50 % of 4000 x 3000 is 2000 x 1500.
        QCOMPARE(dialog.pixelWidth, 2000);
        QCOMPARE(dialog.pixelHeight, 1500);

        // A pixel preset sets the height; the width follows the aspect ratio.
        dialog.presetComboBox->setCurrentIndex(1);
        QCOMPARE(dialog.unitsComboBox->currentIndex(), 0);
        QCOMPARE(dialog.hSpinBox->value(), 1080.0);
        // 1080 * 4000 / 3000 = 1440.
        QCOMPARE(dialog.wSpinBox->value(), 1440.0);
        QCOMPARE(dialog.pixelWidth, 1440);

        // "Custom..." leaves the fields.
        dialog.presetComboBox->setCurrentIndex(2);
        QCOMPARE(dialog.wSpinBox->value(), 1440.0);
        QCOMPARE(dialog.hSpinBox->value(), 1080.0);
        QCOMPARE(dialog.pixelHeight, 1080);
    }

    void imageSizeAndDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("shown");
        QTest::newRow("zero") << 0 << 300;
        QTest::newRow("negative") << -1 << 300;
        QTest::newRow("given") << 72 << 72;
    }
    void imageSizeAndDpi()
    {
        QFETCH(int, dpi);
        QFETCH(int, shown);
        ResizeDialog dialog;
        dialog.setImageSize(640, 480, dpi);
        // A dpi of zero or below counts as not given and is replaced by 300, both in the field and
        // in the value kept as the original.
        QCOMPARE(dialog.dpiSpinBox->value(), shown);
        QCOMPARE(dialog.originalDpi, shown);
        QCOMPARE(dialog.wSpinBox->value(), 640.0);
        QCOMPARE(dialog.hSpinBox->value(), 480.0);
        // A new image selects the last entry, "Custom...", so the fields show the image's own size
        // and not that of a preset.
        QCOMPARE(dialog.presetComboBox->currentIndex(), dialog.presetComboBox->count() - 1);
    }

    // With the lock on, both pixel sizes follow a typed width, so a unit change
    // shows the size that was typed; with the lock off only the edited side changes.
    void lockKeepsBothPixelSizes()
    {
        ResizeDialog dialog;
        dialog.setImageSize(4000, 3000, 300);
        // The image is 4:3, so the locked height becomes 2000 * 3000 / 4000 = 1500.
        dialog.wSpinBox->setValue(2000);
        QCOMPARE(dialog.hSpinBox->value(), 1500.0);
        QCOMPARE(dialog.pixelWidth, 2000);
        QCOMPARE(dialog.pixelHeight, 1500);
        dialog.unitsComboBox->setCurrentIndex(4);
        // 2000 of 4000 and 1500 of 3000 pixels are both 50 %. Had the height in pixels not
        // followed the lock, it would read 100 here.
        QCOMPARE(dialog.wSpinBox->value(), 50.0);
        QCOMPARE(dialog.hSpinBox->value(), 50.0);
        QCOMPARE(dialog.wSpinBox->decimals(), 2);

        // Percent: the lock keeps both fields equal.
        dialog.hSpinBox->setValue(25);
        QCOMPARE(dialog.wSpinBox->value(), 25.0);
        QCOMPARE(dialog.pixelWidth, 1000);
        QCOMPARE(dialog.pixelHeight, 750);

        dialog.lockButton->click();
        QVERIFY(!dialog.lockButton->isChecked());
        // Back in pixels the fields hold 1000 x 750, the size set as 25 %. With the lock off the
        // new width of 500 leaves the 750 alone.
        dialog.unitsComboBox->setCurrentIndex(0);
        dialog.wSpinBox->setValue(500);
        QCOMPARE(dialog.hSpinBox->value(), 750.0);
        QCOMPARE(dialog.pixelHeight, 750);

        // Clicking the lock sets the height from the width by the image's ratio.
        dialog.lockButton->click();
        // The width is kept as the leading side: 500 * 3000 / 4000 = 375.
        QCOMPARE(dialog.hSpinBox->value(), 375.0);
        QCOMPARE(dialog.pixelHeight, 375);
    }

    void unitConversion_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("decimals");
        // 3000 pixels at 300 dpi are 10 inches, that is 25.4 cm or 254 mm. The height has half the
        // pixels and so half the value in each unit.
        QTest::newRow("millimetres") << 1 << 254.0 << 1;
        QTest::newRow("centimetres") << 2 << 25.4 << 2;
        QTest::newRow("inches") << 3 << 10.0 << 2;
    }
    void unitConversion()
    {
        QFETCH(int, unit);
        QFETCH(double, width);
        QFETCH(int, decimals);
        ResizeDialog dialog;
        dialog.setImageSize(3000, 1500, 300);
        dialog.unitsComboBox->setCurrentIndex(unit);
        QCOMPARE(dialog.wSpinBox->value(), width);
        QCOMPARE(dialog.hSpinBox->value(), width / 2);
        QCOMPARE(dialog.wSpinBox->decimals(), decimals);
        QCOMPARE(dialog.label->text(), dialog.unitsComboBox->currentText());
    }

    // A value typed in a unit gives the pixels it stands for, not one fewer; a small
    // photo at a high dpi shows, and takes, values below one unit.
    void typedValuesGiveTheirPixels_data()
    {
        // Pixels are the inches times the dpi: 12.7 cm are 5 inches, and 5 * 300 = 1500. Such a
        // product can fall a hair below the whole number, where cutting would lose a pixel, so the
        // result has to be rounded. The percent row shows it plainly: 33.3 % of 600 is 199.8 and
        // must give 200.
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("2.54 cm") << 2 << 2.54 << 2.54 << 300 << QSize(300, 300);
        QTest::newRow("12.7 cm") << 2 << 12.7 << 12.7 << 300 << QSize(1500, 1500);
        QTest::newRow("25.4 mm") << 1 << 25.4 << 25.4 << 300 << QSize(300, 300);
        QTest::newRow("3.3 in") << 3 << 3.3 << 1.1 << 300 << QSize(990, 330);
        QTest::newRow("33.3 %") << 4 << 33.3 << 33.3 << 300 << QSize(333, 200);
        QTest::newRow("0.3 in at 1000 dpi") << 3 << 0.3 << 0.2 << 1000 << QSize(300, 200);
        QTest::newRow("0.01 in at 100 dpi") << 3 << 0.01 << 0.01 << 100 << QSize(1, 1);
    }
    void typedValuesGiveTheirPixels()
    {
        QFETCH(int, unit);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(int, dpi);
        QFETCH(QSize, pixels);
        ResizeDialog dialog;
        dialog.setImageSize(1000, 600, dpi);
        // Several rows do not have the image's 1000:600 ratio; with the lock on, the second field
        // would overwrite the first.
        dialog.lockButton->setChecked(false);
        // The unit comes before the values, because changing it converts what the fields hold and
        // sets their decimals and minimum.
        dialog.unitsComboBox->setCurrentIndex(unit);
        dialog.wSpinBox->setValue(w);
        dialog.hSpinBox->setValue(h);
        // A spin box rounds to its decimals and clamps to its range without a word, so this shows
        // that the typed value was taken as it is.
        QCOMPARE(dialog.wSpinBox->value(), w);
        QCOMPARE(dialog.hSpinBox->value(), h);
        QCOMPARE(QSize(dialog.pixelWidth, dialog.pixelHeight), pixels);
    }

    // The smallest field value is the smallest the shown decimals hold: 600 x 400 at
    // 1000 dpi reads 0.60 x 0.40 in, and back in pixels 600 x 400.
    void fieldsShowValuesBelowOne()
    {
        ResizeDialog dialog;
        dialog.setImageSize(600, 400, 1000);
        dialog.unitsComboBox->setCurrentIndex(3);
        QCOMPARE(dialog.wSpinBox->text(), QStringLiteral("0.60"));
        QCOMPARE(dialog.hSpinBox->text(), QStringLiteral("0.40"));
        // The minimum follows the decimals: two decimals give 0.01, one decimal 0.1 and whole
        // pixels 1.
        QCOMPARE(dialog.wSpinBox->minimum(), 0.01);
        dialog.unitsComboBox->setCurrentIndex(1);
        QCOMPARE(dialog.wSpinBox->minimum(), 0.1);
        dialog.unitsComboBox->setCurrentIndex(0);
        QCOMPARE(dialog.wSpinBox->minimum(), 1.0);
        // The pixel size is kept apart from the shown text. In millimetres 600 pixels at 1000 dpi
        // are 15.24, shown as 15.2; converting that back would give 598.
        QCOMPARE(dialog.wSpinBox->value(), 600.0);
        QCOMPARE(dialog.hSpinBox->value(), 400.0);
    }

    void acceptAndCancel()
    {
        ResizeDialog dialog;
        dialog.setImageSize(4000, 3000, 240);
        dialog.cancelButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // -1 marks outputs that were never filled in. Cancelling leaves them so, even though the
        // fields already show a size.
        QCOMPARE(dialog.unitIndex, -1);
        QCOMPARE(dialog.width, -1.0);

        // The same dialog goes on after the rejection, now with choices that differ from the
        // outputs' starting values.
        dialog.unitsComboBox->setCurrentIndex(2);
        dialog.interpolationComboBox->setCurrentIndex(3);
        dialog.sharpnessComboBox->setCurrentIndex(2);
        dialog.completeButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.unitIndex, 2);
        QCOMPARE(dialog.dpi, 240);
        // The size is handed over in the chosen unit, here centimetres, and not in pixels. Whoever
        // uses it needs unitIndex and dpi as well.
        QCOMPARE(dialog.width, dialog.wSpinBox->value());
        QCOMPARE(dialog.height, dialog.hSpinBox->value());
        // The outputs are mapped values, not box indexes: entry 3 gives interpolation 6 and entry
        // 2 gives sharpness 100.
        QCOMPARE(dialog.interpolation, 6);
        QCOMPARE(dialog.sharpness, 100);
    }

    // An accepted size never asks the engine for more than the limits allow, and
    // the engine, given the same outputs, builds its command for that size.
    void sizesAreCapped_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("reduced");
        QTest::newRow("pixels within") << 0 << 1000.0 << 800.0 << 300 << false;
        // 99999 x 100 is under ten million pixels, so only the limit on one side applies. The next
        // row is the reverse: sides of 30000 are allowed, but their product of 900 million is not.
        QTest::newRow("pixels, side") << 0 << 99999.0 << 100.0 << 300 << true;
        QTest::newRow("pixels, total") << 0 << 30000.0 << 30000.0 << 300 << true;
        QTest::newRow("percent") << 4 << 99999.0 << 99999.0 << 300 << true;
        // 900 inches at 10000 dpi are nine million pixels on one side, so the cap has to work on
        // the converted size and not on the number in the field.
        QTest::newRow("inches at high dpi") << 3 << 900.0 << 700.0 << 10000 << true;
    }
    void sizesAreCapped()
    {
        QFETCH(int, unit);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(int, dpi);
        QFETCH(bool, reduced);
        ResizeDialog dialog;
        dialog.setImageSize(4000, 3000, dpi);
        // With the lock on, the second value would change the first, and the row would not test
        // the size it names.
        dialog.lockButton->setChecked(false);
        dialog.unitsComboBox->setCurrentIndex(unit);
        dialog.wSpinBox->setValue(w);
        dialog.hSpinBox->setValue(h);
        dialog.completeButton->click();
        // Reduced rows must hand over less than was typed, and the row within the limits must keep
        // its width.
        QCOMPARE(dialog.width < float(w), reduced);
        QVERIFY(SaveResize::withinLimits(dialog.pixelWidth, dialog.pixelHeight));

        Engine *engine = Engine::instance();
        engine->saveResizeUnit = dialog.unitIndex;
        engine->saveDpi = dialog.dpi;
        engine->saveWidth = dialog.width;
        engine->saveHeight = dialog.height;
        engine->saveInterpolation = dialog.interpolation;
        engine->saveSharpen = dialog.sharpness;
        QSize target;
        // The engine works out the target again from unit, dpi and size. Its own rounding could
        // step over a limit that the dialog had just kept, so its result is checked separately.
        QVERIFY(!engine->saveResizeCommand(QSize(4000, 3000), &target).isEmpty());
        QVERIFY(SaveResize::withinLimits(target.width(), target.height()));
        // A cap that shrinks far too much would pass the limit checks, so one side must exceed
        // 60000 or the area 99 % of the maximum. The area is computed in 64 bits, since two sides
        // near 65535 overflow an int.
        if (reduced) // close to a limit, not far below it
            QVERIFY(target.width() > 60000 || target.height() > 60000
                    || qint64(target.width()) * target.height() > SaveResize::MaxPixels * 99 / 100);
        // The value a cancelled dialog leaves, so that later tests do not start with this size.
        engine->saveResizeUnit = -1;
    }

    void engineRefusesOversizedTargets_data()
    {
        QTest::addColumn<float>("w");
        QTest::addColumn<float>("h");
        QTest::addColumn<bool>("accepted");
        // Both limits are nearly met at once: 65535 * 4096 = 268431360, just under the 268435456
        // pixels of the 16384 x 16384 row, which is accepted too.
        QTest::newRow("largest side") << 65535.f << 4096.f << true;
        // One pixel more on the side is refused although the area is tiny.
        QTest::newRow("side above") << 65536.f << 10.f << false;
        QTest::newRow("total above") << 20000.f << 20000.f << false;
        QTest::newRow("total at limit") << 16384.f << 16384.f << true;
    }
    void engineRefusesOversizedTargets()
    {
        QFETCH(float, w);
        QFETCH(float, h);
        QFETCH(bool, accepted);
        Engine *engine = Engine::instance();
        // In pixels the width and height are the target itself, so the rows meet the limits
        // exactly, with no conversion in between.
        engine->saveResizeUnit = 0;
        engine->saveDpi = 300;
        engine->saveWidth = w;
        engine->saveHeight = h;
        engine->saveInterpolation = 5;
        engine->saveSharpen = 0;
        // An empty command is the engine's refusal. The source is only 100 x 100, so the outcome
        // depends on the requested size and not on the image.
        QCOMPARE(!engine->saveResizeCommand(QSize(100, 100)).isEmpty(), accepted);
        engine->saveResizeUnit = -1;
    }
};

QTEST_MAIN(TestResizeDialog)
#include "tst_resizedialog.moc"
