/*
 * Checks which pictures the splash window picks, how it blends them and how long its current()
 * pointer lasts. The tests write single-colour pictures under the user data path and read pixels
 * back from composite(). Constructing a Splash takes the set number from the SplashCycles setting
 * and stores the number for the next start, so the setting and the pictures must be in place
 * before the constructor runs. Progress then shifts the image from the set's first picture to its
 * second.
 */
#include "gui/shell/splash.h"
#include "platform/apppaths.h"
#include "testsupport.h"

#include <QDir>
#include <QProgressBar>
#include <QSettings>
#include <QtTest>

namespace {
void writePicture(const QString &relative, QColor colour)
{
    const QString path = QDir(AppPaths::userDataPath()).filePath(relative);
    // QImage::save() does not create directories, so the parent folder has to exist first,
    // including language folders such as splash/de.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(16, 12, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

void removePictures() { QDir(QDir(AppPaths::userDataPath()).filePath("splash")).removeRecursively(); }
}

class TestSplash : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and each data row, also after a failure. Every Splash built leaves an
    // advanced counter behind, so the setting has to go along with the pictures.
    void cleanup()
    {
        removePictures();
        QSettings().remove("SplashCycles");
    }

    void form()
    {
        Splash splash;
        QCOMPARE(splash.objectName(), QStringLiteral("Splash"));
        QCOMPARE(splash.size(), QSize(700, 467));
        QCOMPARE(splash.logoWidget()->objectName(), QStringLiteral("widget"));
        QCOMPARE(splash.logoWidget()->geometry(), QRect(250, 333, 214, 81));
        QCOMPARE(splash.progressBar()->objectName(), QStringLiteral("splashProgressBar"));
        QCOMPARE(splash.progressBar()->geometry(), QRect(193, 437, 319, 5));
        QCOMPARE(splash.progressBar()->value(), 0);
        QVERIFY(splash.windowFlags().testFlag(Qt::SplashScreen));
        QCOMPARE(Splash::current(), &splash);
    }

    void pointerClearedWithSplash()
    {
        // Allocated on the heap so that the window can be destroyed in the middle of the test and
        // the pointer examined afterwards.
        auto *splash = new Splash;
        QCOMPARE(Splash::current(), splash);
        delete splash;
        QCOMPARE(Splash::current(), static_cast<Splash *>(nullptr));
    }

    // The stored number is used as it stands, even 0 or 9; a missing one counts as 1. The limit
    // applies to the next number: 2 gives 3 and 0 gives 1, while 4 and 9 both give 1.
    void cycles_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("next");
        QTest::newRow("first start") << QVariant() << 1 << 2;
        QTest::newRow("set 2") << QVariant(2) << 2 << 3;
        QTest::newRow("set 4 wraps") << QVariant(4) << 4 << 1;
        QTest::newRow("beyond 4 wraps") << QVariant(9) << 9 << 1;
        QTest::newRow("zero kept") << QVariant(0) << 0 << 1;
    }

    void cycles()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        QFETCH(int, next);
        if (stored.isValid())
            QSettings().setValue("SplashCycles", stored);
        // Just the expected set gets a picture, so a red pixel proves that this set was loaded.
        writePicture(QStringLiteral("splash/%1_0.png").arg(shown), Qt::red);
        Splash splash;
        QCOMPARE(splash.pictureSet(), shown);
        QCOMPARE(splash.composite().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(QSettings().value("SplashCycles").toInt(), next);
    }

    void crossFade_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("blue");
        QTest::newRow("0: first frame") << 0 << 255 << 0;
        // Half of 255 is 127.5, which rounds to 128 for both colours.
        QTest::newRow("50: even blend") << 50 << 128 << 128;
        QTest::newRow("100: second frame") << 100 << 0 << 255;
    }

    void crossFade()
    {
        QFETCH(int, progress);
        QFETCH(int, red);
        QFETCH(int, blue);
        QSettings().setValue("SplashCycles", 3);
        writePicture("splash/3_0.png", QColor(255, 0, 0));
        writePicture("splash/3_1.png", QColor(0, 0, 255));
        Splash splash;
        splash.setProgress(progress);
        const QColor c = splash.composite().pixelColor(5, 5);
        // One step of tolerance absorbs rounding in the blend. Green is in neither picture and
        // must be exactly 0.
        QVERIFY2(qAbs(c.red() - red) <= 1 && qAbs(c.blue() - blue) <= 1 && c.green() == 0,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(c.red()).arg(c.green()).arg(c.blue())));
        QCOMPARE(splash.progressBar()->value(), progress);
    }

    // The language folder is preferred picture by picture.
    void languageFallback()
    {
        // Picture 2_0 exists just in the common folder, so it is taken from there and gives red.
        // Picture 2_1 exists in both, and the green one from de must win over the blue one.
        QSettings().setValue("SplashCycles", 2);
        writePicture("splash/2_0.png", QColor(255, 0, 0));
        writePicture("splash/de/2_1.png", QColor(0, 255, 0));
        writePicture("splash/2_1.png", QColor(0, 0, 255));
        writePicture("splash/de/splashLogo.png", QColor(1, 2, 3));
        Splash splash(nullptr, QStringLiteral("de"));
        QCOMPARE(splash.composite().pixelColor(0, 0), QColor(255, 0, 0));
        // At 100 the second picture covers the first completely, which makes its colour readable
        // without blending.
        splash.setProgress(100);
        QCOMPARE(splash.composite().pixelColor(0, 0), QColor(0, 255, 0));
        // Checked first because the next line dereferences the image.
        QVERIFY(splash.logoWidget()->image);
        QCOMPARE(splash.logoWidget()->image->pixelColor(0, 0), QColor(1, 2, 3));
    }

    void missingPicturesPaintNothing()
    {
        // No pictures are written for set 77, so neither the language folder nor the common one
        // can supply any.
        QSettings().setValue("SplashCycles", 77);
        Splash splash(nullptr, QStringLiteral("xx"));
        QVERIFY(splash.composite().isNull());
        splash.setProgress(40);   // must not fail without pictures
        QCOMPARE(splash.progressBar()->value(), 40);
    }
};

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
