// The first-run tour offer and its pictures from the language folder.
// test-sources: localezz.qrc
#include "engine/engine.h"
#include "testsupport.h"
#include "tutorial/startuptutorialwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

// Each test writes the "lang" setting before it builds a page, then reads the page's own pictures,
// form and signals; no main window is involved.
class TestStartupTutorialWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Engine::instance(); }

    void picturesFromOneFolder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QSize>("title");
        QTest::addColumn<bool>("splash");
        // A language without its own folder falls back to the common one, whose title picture is
        // 566 x 30.
        QTest::newRow("no folder of its own") << "en" << "://resources/locale/" << QSize(566, 30) << true;
        // The language folder has only the title: nothing is taken from the common folder.
        QTest::newRow("own folder") << "zz" << "://resources/locale/zz/" << QSize(12, 12) << false;
    }
    void picturesFromOneFolder()
    {
        QFETCH(QString, language);
        QFETCH(QString, folder);
        QFETCH(QSize, title);
        QFETCH(bool, splash);
        // The setting has to be in place before the page is constructed, and the next check
        // confirms that the folder follows it.
        QSettings().setValue(QStringLiteral("lang"), language);
        QCOMPARE(Engine::localeResourcePath(), folder);
        // Capturing starts ahead of the constructor, otherwise the messages about pictures that
        // fail to load would be missed.
        TestSupport::LogCapture log;
        StartupTutorialWidget page;
        QCOMPARE(page.title().size(), title);
        QCOMPARE(page.splashImage().isNull(), !splash);
        QCOMPARE(log.contains(QStringLiteral("Can't load tutorialSplash")), !splash);
        QVERIFY(!log.contains(QStringLiteral("Can't load tutorialStartupLabel")));
        if (splash)
            QCOMPARE(page.splashImage().size(), QSize(1015, 581));
        // This compares addresses: the page points at its own splash image, and at nothing when
        // that image did not load.
        QCOMPARE(page.image, splash ? &page.splashImage() : nullptr);
        // Only the style sheet text is compared, so the "zz" row expects button paths in its own
        // folder although the folder holds just the title.
        const QString begin = page.form().tBeginButton->styleSheet();
        QCOMPARE(begin, QStringLiteral("QPushButton#tBeginButton {border-image: url(") + folder
                            + QStringLiteral("beginTutorialNormalBtn.png);border-width: 0px;}QPushButton:hover#tBeginButton "
                                             "{border-image: url(")
                            + folder + QStringLiteral("beginTutorialHoverBtn.png);border-width: 0px;}"));
        QVERIFY(page.form().tSkipButton->styleSheet().contains(folder + QStringLiteral("skipTutorialNormal.png")));
        QVERIFY(page.form().tSkipButton->styleSheet().contains(folder + QStringLiteral("skipTutorialHover.png")));
        QCOMPARE(page.backgroundColor, QColor(27, 29, 31));
        QVERIFY(page.scaleToFill);
        QVERIFY(page.form().widget->scaleToFit);
        // The hint is 566 x 30 in both rows, so it does not follow the 12 x 12 title of "zz".
        QCOMPARE(page.form().widget->sizeHint(), QSize(566, 30));
        QCOMPARE(page.form().label->font().pixelSize(), 14);
        QCOMPARE(page.form().tBeginButton->size(), QSize(204, 54));
        QCOMPARE(page.form().tSkipButton->size(), QSize(132, 14));
    }

    void buttonsOnlySignal()
    {
        QSettings().setValue(QStringLiteral("lang"), QStringLiteral("en"));
        StartupTutorialWidget page;
        QSignalSpy begin(&page, &StartupTutorialWidget::beginButtonClicked);
        QSignalSpy skip(&page, &StartupTutorialWidget::skipButtonClicked);
        page.form().tBeginButton->click();
        // The click emits its signal synchronously, so the counts can be read at once.
        QCOMPARE(begin.count(), 1);
        QCOMPARE(skip.count(), 0);
        page.form().tSkipButton->click();
        QCOMPARE(skip.count(), 1);
    }
};

QTEST_MAIN(TestStartupTutorialWidget)
#include "tst_startuptutorialwidget.moc"
