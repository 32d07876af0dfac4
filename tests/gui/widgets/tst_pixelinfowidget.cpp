/*
 * Checks a widget that shows one colour as six numbers, each in its own label. The labels are
 * found by object name, so the tests pin down those names as well as the texts. One test sets a
 * colour and reads the six texts back; the other clears the widget and expects empty values beside
 * unchanged captions.
 */
#include "gui/widgets/pixelinfowidget.h"

#include <QLabel>
#include <QtTest>

class TestPixelInfoWidget : public QObject
{
    Q_OBJECT

    static QString value(const PixelInfoWidget &w, const char *name)
    {
        return w.findChild<QLabel *>(QLatin1String(name))->text();
    }

private slots:
    void showsRgbAndHsl_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QStringList>("values"); // R G B H S L
        QTest::newRow("white") << QColor(255, 255, 255) << QStringList{"255", "255", "255", "0", "0", "100"};
        QTest::newRow("red") << QColor(255, 0, 0) << QStringList{"255", "0", "0", "0", "100", "50"};
        // Qt reports hue -1 for a colour without saturation, yet the label must show 0. Lightness
        // is 128 / 255, about 50.2 percent, shown as 50.
        QTest::newRow("middle grey: undefined hue, 50.19 truncated")
            << QColor(128, 128, 128) << QStringList{"128", "128", "128", "0", "0", "50"};
        QTest::newRow("blue") << QColor(0, 0, 255) << QStringList{"0", "0", "255", "240", "100", "50"};
    }

    void showsRgbAndHsl()
    {
        QFETCH(QColor, colour);
        QFETCH(QStringList, values);
        PixelInfoWidget w;
        w.setColor(colour);
        const char *const names[6] = {"rLabel", "gLabel", "bLabel", "hLabel", "sLabel", "lLabel"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(value(w, names[i]), values.at(i));
    }

    void clearKeepsTheCaptions()
    {
        PixelInfoWidget w;
        w.setColor(QColor(10, 20, 30));
        w.clear();
        for (const char *name : {"rLabel", "gLabel", "bLabel", "hLabel", "sLabel", "lLabel"})
            QVERIFY(value(w, name).isEmpty());
        const QStringList captions{"R: ", "G: ", "B: ", "H: ", "S: ", "L: "};
        const char *const captionNames[6] = {"label", "label_2", "label_3", "label_4", "label_5", "label_6"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(value(w, captionNames[i]), captions.at(i));
        // 75 is QFont::Bold on the weight scale of Qt 5; clearing must not reset the font.
        QCOMPARE(w.findChild<QLabel *>("rLabel")->font().weight(), 75);
    }
};

QTEST_MAIN(TestPixelInfoWidget)
#include "tst_pixelinfowidget.moc"
