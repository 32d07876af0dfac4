/*
 * Checks how the global styleSheetMap is filled and how its entries are applied to the
 * application. loadStyleSheets() builds the map from the current screen scale, so each test sets
 * the scale first and loads afterwards. The other tests cover the shortening of style class names,
 * which links a running style to its key, and the images that the dark sheet refers to.
 */
#include "gui/widgets/stylesheets.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

class TestStyleSheets : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test row, because the scale factor and the application's sheet outlive a
    // single test and would leak into the next one.
    void cleanup()
    {
        setScreenScaleFactor(0.0f);
        qApp->setStyleSheet(QString());
    }

    void keysComeInStringOrderWithDarkFirst()
    {
        setScreenScaleFactor(1.0f);
        loadStyleSheets();
        const QStringList keys = styleSheetMap.keys();
        QVERIFY(keys.contains(QStringLiteral("Dark")));
        QCOMPARE(keys.first(), QStringLiteral("Dark"));
        QStringList sorted = keys;
        // QString's less-than compares code units, so capitals sort ahead of small letters
        // regardless of locale.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(keys, sorted);
        // The native style and every factory style, each with an empty sheet.
        QVERIFY(keys.contains(shortStyleName(QString::fromLatin1(qApp->style()->metaObject()->className()))));
        for (const QString &key : QStyleFactory::keys()) {
            QVERIFY2(styleSheetMap.contains(key), qPrintable(key));
            QVERIFY(styleSheetMap.value(key).isEmpty());
        }
        QVERIFY(styleSheetMap.value("Dark").startsWith("/* Dark style"));
        // A second load starts from an empty map.
        styleSheetMap.insert("zzz", "x");
        loadStyleSheets();
        QVERIFY(!styleSheetMap.contains("zzz"));
    }

    void tooltipRuleFollowsScreenScale_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QString>("rule");
        QTest::newRow("1.0") << 1.0f << "\nQToolTip {\nfont-size:9pt;\n}\n";
        // The size is 9pt divided by the scale: 9 / 1.25 = 7.2, and 9 / 1.75 = 5.142857, written
        // with six significant digits as 5.14286.
        QTest::newRow("1.25") << 1.25f << "\nQToolTip {\nfont-size:7.2pt;\n}\n";
        QTest::newRow("1.5") << 1.5f << "\nQToolTip {\nfont-size:6pt;\n}\n";
        QTest::newRow("1.75") << 1.75f << "\nQToolTip {\nfont-size:5.14286pt;\n}\n";
    }
    void tooltipRuleFollowsScreenScale()
    {
        QFETCH(float, scale);
        QFETCH(QString, rule);
        setScreenScaleFactor(scale);
        loadStyleSheets();
        QVERIFY(styleSheetMap.value("Dark").endsWith(rule));
        // The rule is appended once per load; a second copy would mean that a reload had added to
        // the old text.
        QCOMPARE(styleSheetMap.value("Dark").count("QToolTip {\nfont-size"), 1);
    }

    void shortStyleNames_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("name");
        QTest::newRow("fusion") << "QFusionStyle" << "Fusion";
        QTest::newRow("plus") << "QWindowsVista+Style" << "WindowsVista";
        QTest::newRow("no suffix") << "MyLook" << "MyLook";
        // Only the leading Q and the last "Style" go, so the "Style" in the middle of the name
        // survives.
        QTest::newRow("style inside") << "QStyleSheetStyle" << "StyleSheet";
    }
    void shortStyleNames()
    {
        QFETCH(QString, className);
        QFETCH(QString, name);
        QCOMPARE(shortStyleName(className), name);
    }

    // Every image the sheet names is built in and decodes.
    void everySheetImageIsARealResource()
    {
        QFile file(QString::fromLatin1(DarkStyleSheetPath));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromLatin1(file.readAll());
        // Captures whatever stands between the brackets, so a path has to be written without
        // quotes to open as it is.
        const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
        int count = 0;
        for (auto it = url.globalMatch(sheet); it.hasNext();) {
            const QString path = it.next().captured(1);
            QImageReader reader(path);
            QVERIFY2(reader.canRead(), qPrintable(path));
            // canRead() can succeed on the header alone; read() decodes the pixels and so finds a
            // damaged image.
            QVERIFY2(!reader.read().isNull(), qPrintable(path));
            ++count;
        }
        // Guards the loop above: if the pattern matched nothing, no image would be checked and the
        // test would still pass.
        QVERIFY(count > 150);
        // The 36 coloured tracks and the question icon.
        const QStringList colours = {"red", "orange", "yellow", "green", "aqua", "blue", "purple", "magenta"};
        for (const QString &colour : colours)
            for (const QString &kind : {QStringLiteral("Hue"), QStringLiteral("Saturation"), QStringLiteral("Lightness")})
                QVERIFY(QFile::exists(":/styles/dark/resources/styles/dark/" + colour + kind + "Slider.png"));
        QVERIFY(!QImage(":/resources/icons/36/question.png").isNull());
    }

    void applyingEntriesSwitchesStyleAndSheet()
    {
        setScreenScaleFactor(1.0f);
        loadStyleSheets();
        const QString factory = QStyleFactory::keys().first();
        applyStyleSheetEntry(factory);
        // Compared in lower case, since a factory key and a class name need not agree in capitals.
        QCOMPARE(shortStyleName(QString::fromLatin1(qApp->style()->metaObject()->className())).toLower(),
                 factory.toLower());
        QVERIFY(qApp->styleSheet().isEmpty());

        applyStyleSheetEntry("Dark");
        QCOMPARE(qApp->styleSheet(), styleSheetMap.value("Dark"));
        // "Dark" names no style: the style chosen before stays under the sheet.
        qApp->setStyleSheet(QString());
        // While a sheet is set, Qt wraps the application's style in its own sheet style, so the
        // class name below can be read only after the sheet has been cleared.
        QCOMPARE(shortStyleName(QString::fromLatin1(qApp->style()->metaObject()->className())).toLower(),
                 factory.toLower());
    }
};

QTEST_MAIN(TestStyleSheets)
#include "tst_stylesheets.moc"
