// The colouring panel: brush size and dab, the size pair, the palette of the photo
// and screen colour picking through a fake sampler.
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "testsupport.h"

#include <QtTest>

namespace {
// RGB888 carries no alpha, so a colour put in here is compared later on its three channels alone.
// The same helper makes both the photos and the faked screen grabs.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// PNG is lossless, so the document holds exactly the colours the test painted. A failed save
// short-circuits the && and nothing is opened. The caller owns the directory and keeps it for the
// length of the test.
bool openPicture(const QImage &image, QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    return image.save(path) && Engine::instance()->open(path) == Engine::Opened;
}
} // namespace


// The fake screen grabber reads the member sampled at the moment of each grab, so a test chooses
// the colour under the pointer by assigning it before picking starts. The engine is shared by the
// tests; the panels are locals and start afresh in each one.
class TestColoringWidget : public QObject
{
    Q_OBJECT
    QColor sampled = Qt::blue;

private slots:
    void initTestCase()
    {
        Engine::instance();
        // The grab has the size that was asked for and a single colour, so the pointer's position
        // has no effect on the result. The lambda holds this, which is why it can follow later
        // changes of sampled.
        Engine::plugins().grabScreen = [this](const QRect &area) { return filled(area.size(), sampled); };
    }
    // Qt Test calls this after each test function and each data row, so no row starts with the
    // photo of the row before.
    void cleanup() { Engine::instance()->closeDocument(); }

    void brushRadius_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<double>("size");
        QTest::addColumn<float>("radius");
        // The rows fit the mean of the two sides times size / 1000: (4000 + 3000) / 2 = 3500, and
        // 3500 * 50 / 1000 = 175. For 100 x 60 the mean is 80, which gives 4.
        QTest::newRow("4000 x 3000 at 50") << QSize(4000, 3000) << 50.0 << 175.0f;
        QTest::newRow("4000 x 3000 at 150") << QSize(4000, 3000) << 150.0 << 525.0f;
        QTest::newRow("100 x 60 at 50") << QSize(100, 60) << 50.0 << 4.0f;
    }
    void brushRadius()
    {
        QFETCH(QSize, image);
        QFETCH(double, size);
        QFETCH(float, radius);
        QCOMPARE(ColoringWidget::brushRadius(image, size), radius);
    }

    // The panel writes the brush into the open photo's state: radius, colour, the dab.
    void brushOfTheDocument()
    {
        QTemporaryDir dir;
        QVERIFY(openPicture(filled(QSize(400, 300), QColor(120, 120, 120)), dir));
        ColoringWidget panel;
        panel.loadDocumentState();
        // This is a reference into the live document, so the checks after the slider change below
        // see the new dab without fetching the region again.
        const RegionPreset &region = Engine::instance()->currentDocument()->preset.coloringRegion;
        // By the rule of the radius table, 400 x 300 has a mean side of 350, and a size of 50
        // gives 350 * 50 / 1000 = 17.5. The diameter of 35 fits in the 36 x 36 dab checked below.
        QCOMPARE(region.brushPreset.size, 17.5f);
        QCOMPARE(region.brushPreset.opacity, 50);
        // Both values fit the fourth power of the fraction: 0.5 to the fourth is 0.0625, or 6.25
        // percent, while 100 stays 100.
        QCOMPARE(ColoringWidget::dabOpacity(50), 6.25f);
        QCOMPARE(ColoringWidget::dabOpacity(100), 100.0f);
        const QImage dab = region.dabImage;
        QCOMPARE(dab.size(), QSize(36, 36));
        // Near its centre the dab holds the opacity as a grey level: 6.25 * 255 / 100 = 15.94, cut
        // to 15 by the int conversion.
        QCOMPARE(int(dab.pixelColor(17, 17).red()), int(6.25f * 255.0f / 100.0f));
        QCOMPARE(region.brushColor, panel.brushColor());
        panel.form().opacitySlider->setValue(100);
        QCOMPARE(int(region.dabImage.pixelColor(17, 17).red()), 255);
    }

    // The brush colour goes into the colouring region as hue and saturation too; the
    // region tools' own brush settings are left alone.
    void brushColourFields_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("saturation");
        QTest::newRow("red") << QColor(255, 0, 0) << 0 << 255;
        // Hue and saturation are those of HSV, not HSL: the channels span 200 - 40 = 160, so
        // saturation is 160 / 200 * 255 = 204, and hue is 240 - 60 * 80 / 160 = 210. Grey has no
        // hue, which Qt reports as -1.
        QTest::newRow("blue-ish") << QColor(40, 120, 200) << 210 << 204;
        QTest::newRow("grey") << QColor(128, 128, 128) << -1 << 0;
    }
    void brushColourFields()
    {
        QFETCH(QColor, colour);
        QFETCH(int, hue);
        QFETCH(int, saturation);
        QTemporaryDir dir;
        QVERIFY(openPicture(filled(QSize(80, 60), QColor(120, 120, 120)), dir));
        Preset &preset = Engine::instance()->currentDocument()->preset;
        // A marker value, set before the panel exists. If the panel wrote its brush into the
        // region tools' settings too, the 12 would be gone at the end.
        preset.regionSettings.brushPreset.size = 12.0f;
        ColoringWidget panel;
        panel.loadDocumentState();
        panel.form().toneColor->setColor(rgb8{uchar(colour.red()), uchar(colour.green()), uchar(colour.blue())});
        const RegionPreset &region = preset.coloringRegion;
        QCOMPARE(region.brushColor, (rgb8{uchar(colour.red()), uchar(colour.green()), uchar(colour.blue())}));
        QCOMPARE(region.hue.value, hue);
        QCOMPARE(region.saturation.value, saturation);
        QCOMPARE(preset.regionSettings.brushPreset.size, 12.0f);
        QVERIFY(preset.regionSettings.dabImage.isNull());
    }

    // The slider counts tenths of the spin box value, so 12.3 is 123, and each of the two follows
    // the other. 2.3 has no exact binary form, yet the slider must land on 23 and not one below.
    void sizePair()
    {
        ColoringWidget panel;
        panel.form().sizeSpinBox->setValue(12.3);
        QCOMPARE(panel.form().sizeSlider->value(), 123);
        panel.form().sizeSlider->setValue(231);
        QCOMPARE(panel.form().sizeSpinBox->value(), 23.1);
        panel.form().sizeSpinBox->setValue(2.3);
        QCOMPARE(panel.form().sizeSlider->value(), 23);
        panel.form().sizeSlider->setValue(1490);
        // One step of the argument moves the slider by 10, so 1490 + 30 would be 1520 and is held
        // at the upper end, 1500. Going back by 3 from there gives 1470.
        panel.changeBrushSize(3);
        QCOMPARE(panel.form().sizeSlider->value(), 1500);
        QCOMPARE(panel.form().sizeSpinBox->value(), 150.0);
        panel.changeBrushSize(-3);
        QCOMPARE(panel.form().sizeSlider->value(), 1470);
    }

    void palette()
    {
        const QVector<rgb8> wheel = ColoringWidget::hueWheel();
        QCOMPARE(wheel.size(), 20);
        QCOMPARE(wheel.first(), (rgb8{254, 0, 0}));
        // One colour: 20 cells of it.
        const QVector<rgb8> one = ColoringWidget::paletteColors(filled(QSize(300, 200), QColor(40, 120, 200)));
        QCOMPARE(one.size(), 20);
        // The cells may miss the painted colour by 2 per channel, but they must equal one another
        // exactly.
        for (const rgb8 &c : one) {
            QVERIFY(qAbs(c.r - 40) <= 2 && qAbs(c.g - 120) <= 2 && qAbs(c.b - 200) <= 2);
            QCOMPARE(c, one.first());
        }
        // Many hues: the cells run along the hue circle.
        QImage ramp(360, 10, QImage::Format_RGB888);
        // Column x gets hue x at fixed saturation and lightness, so hue is the only thing the
        // palette can sort by.
        for (int x = 0; x < 360; ++x)
            for (int y = 0; y < 10; ++y)
                ramp.setPixelColor(x, y, QColor::fromHsl(x, 200, 120));
        const QVector<rgb8> cells = ColoringWidget::paletteColors(ramp);
        // Starting at -1 lets the first cell pass with whatever hue it has. Equal neighbours are
        // allowed; only a step backwards fails.
        int previous = -1;
        for (const rgb8 &c : cells) {
            const int hue = QColor(c.r, c.g, c.b).hslHue();
            QVERIFY2(hue >= previous, qPrintable(QStringLiteral("%1 after %2").arg(hue).arg(previous)));
            previous = hue;
        }
        // Without this, a palette of one repeated hue would pass the order check above.
        QVERIFY(previous > 300);
        // An empty picture keeps the wheel.
        QCOMPARE(ColoringWidget::paletteColors(QImage()), wheel);
    }

    void paletteOfThePhoto()
    {
        QTemporaryDir dir;
        QVERIFY(openPicture(filled(QSize(64, 48), QColor(200, 50, 60)), dir));
        ColoringWidget panel;
        panel.loadDocumentState();
        // The photo has one colour, so two cells far apart must agree. Loading the document also
        // makes the first cell the brush colour, with no click on the sheet.
        const rgb8 first = panel.form().colorSheet->color(0, 0);
        QCOMPARE(panel.form().colorSheet->color(9, 1), first);
        QCOMPARE(panel.form().toneColor->color(), first);
        QCOMPARE(panel.brushColor(), first);
    }

    // Screen picking: moves follow the pointer; release and Return pick; Escape and the
    // Alt release bring the earlier colour back.
    void screenPicking_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("picked");
        QTest::newRow("release") << "release" << true;
        QTest::newRow("Return") << "return" << true;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("Alt released") << "alt" << false;
    }
    void screenPicking()
    {
        QFETCH(QString, end);
        QFETCH(bool, picked);
        QTemporaryDir dir;
        QVERIFY(openPicture(filled(QSize(64, 48), QColor(200, 50, 60)), dir));
        ColoringWidget panel;
        panel.show();
        panel.loadDocumentState();
        // The colour from the photo's palette, clearly different from the one sampled below, so
        // the final checks can tell a pick from a cancel.
        const rgb8 before = panel.brushColor();
        sampled = QColor(10, 200, 30);
        panel.startColorPicking();
        QVERIFY(panel.isPicking() && Engine::instance()->colorPicking);
        QTest::mouseMove(&panel, QPoint(5, 5));
        // A hand-made move with no button held, delivered straight to the panel by sendEvent, so
        // the colour check after it needs no event loop.
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
        QCOMPARE(panel.form().toneColor->color(), (rgb8{10, 200, 30}));
        if (end == "release")
            QTest::mouseRelease(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        else if (end == "return")
            QTest::keyClick(&panel, Qt::Key_Return);
        else if (end == "escape")
            QTest::keyClick(&panel, Qt::Key_Escape);
        else
            panel.cancelColorPicking();
        // The panel and the engine each keep a picking flag, and each way of ending has to clear
        // both.
        QVERIFY(!panel.isPicking() && !Engine::instance()->colorPicking);
        const rgb8 expected = picked ? rgb8{10, 200, 30} : before;
        QCOMPARE(panel.brushColor(), expected);
        QCOMPARE(panel.form().toneColor->color(), expected);
        // The document must agree with the panel: a cancelled pick may not leave the previewed
        // colour in the saved brush.
        QCOMPARE(Engine::instance()->currentDocument()->preset.coloringRegion.brushColor, expected);
        // Idle: keys and releases change nothing.
        QTest::keyClick(&panel, Qt::Key_Return);
        QTest::mouseRelease(&panel, Qt::LeftButton);
        QCOMPARE(panel.brushColor(), expected);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it for
// the test to link.
QTEST_MAIN(TestColoringWidget)
#include "tst_coloringwidget.moc"
