/*
 * Checks unit conversion, the size of a page format in pixels, and the list of formats that
 * PageFormatsManager owns, reads from an ini file and saves back. The helpers format() and
 * section() build one format in memory and as ini text. The file tests write such text, read it
 * for one group or for all with -1, and look at the list or at the saved file through IniFile. Two
 * tests change the default locale to show that numbers do not depend on it, and put the C locale
 * back afterwards.
 */
#include "inifile.h"
#include "testsupport.h"
#include "vekpageformatmanager.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// The caller owns the result until it is passed to add(), which takes it over.
std::unique_ptr<PageFormat> format(int group, const QString &name, PageUnits units, double w, double h, int dpi = 300)
{
    auto f = std::make_unique<PageFormat>();
    f->formatGroup = group;
    f->formatName = name;
    f->pageUnits = units;
    f->pageWidth = w;
    f->pageHeight = h;
    f->pageDpi = dpi;
    return f;
}

// Width and height are texts, not numbers, so that a test can write "210,5", "abc" or nothing at
// all.
QString section(int i, int group, const QString &name, int units, const QString &w, const QString &h)
{
    return QStringLiteral("[Format%1]\nGroup=%2\nName=%3\nUnits=%4\nW=%5\nH=%6\nDPI=300\n")
        .arg(i).arg(group).arg(name).arg(units).arg(w, h);
}
} // namespace

class TestPageFormats : public QObject
{
    Q_OBJECT

private slots:
    // The units are 0 for cm, 1 for mm, 2 for pixels and 3 for inches. Pixels come out whole: 210
    // mm at 300 dpi is 210 / 25.4 * 300 = 2480.3, so 2480. Pixels to pixels ignores both
    // resolutions, and 0 dpi gives 0 instead of a division by zero.
    void convertUnits_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<float>("value");
        QTest::addColumn<float>("fromDpi");
        QTest::addColumn<float>("toDpi");
        QTest::addColumn<double>("expected");
        QTest::newRow("210 mm at 300 dpi") << 1 << 2 << 210.f << 300.f << 300.f << 2480.0;
        QTest::newRow("297 mm at 300 dpi") << 1 << 2 << 297.f << 300.f << 300.f << 3508.0;
        QTest::newRow("5 mm at 300 dpi") << 1 << 2 << 5.f << 300.f << 300.f << 59.0;
        QTest::newRow("21 cm to inches") << 0 << 3 << 21.f << 0.f << 0.f << 8.26771653;
        QTest::newRow("1000 px at 300 dpi to mm") << 2 << 1 << 1000.f << 300.f << 300.f << 84.6666667;
        QTest::newRow("px to px between resolutions") << 2 << 2 << 1000.f << 300.f << 600.f << 1000.0;
        QTest::newRow("inch to px, 0.5 rounds to even") << 3 << 2 << 0.5f << 0.f << 1.f << 0.0;
        QTest::newRow("inch to px, 1.5 rounds to even") << 3 << 2 << 1.5f << 0.f << 1.f << 2.0;
        QTest::newRow("2.54 cm to mm") << 0 << 1 << 2.54f << 0.f << 0.f << 25.4;
        QTest::newRow("px at 0 dpi") << 2 << 1 << 100.f << 0.f << 0.f << 0.0;
    }

    void convertUnits()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(float, value);
        QFETCH(float, fromDpi);
        QFETCH(float, toDpi);
        QFETCH(double, expected);
        // The leading :: is needed, as the test slot of the same name hides the free function.
        const float got = ::convertUnits(PageUnits(from), PageUnits(to), value, fromDpi, toDpi);
        // The tolerance grows with the expected value but never falls below 0.0001. For 2480 it is
        // 0.248, so a result one pixel off still fails.
        QVERIFY2(std::abs(got - expected) < 1e-4 * std::max(1.0, std::abs(expected)),
                 qPrintable(QString::number(got, 'g', 10)));
    }

    // A resolution of -1 stands for the format's own. A format in pixels needs none, so it keeps
    // its size at 0 dpi, with halves rounded to the even number: 1600.5 gives 1600 and 1201.5
    // gives 1202.
    void sizeInPixels()
    {
        QCOMPARE(format(6, "A4", PageUnits::Mm, 210, 297)->getSizeInPx(-1), QSize(2480, 3508));
        QCOMPARE(format(6, "A4", PageUnits::Mm, 210, 297)->getSizeInPx(600), QSize(4961, 7016));
        QCOMPARE(format(6, "A4", PageUnits::Mm, 210, 297, 0)->getSizeInPx(-1), QSize(0, 0));
        QCOMPARE(format(6, "px", PageUnits::Px, 1600.5, 1201.5, 0)->getSizeInPx(-1), QSize(1600, 1202));
    }

    void listOwnership()
    {
        PageFormatsManager m;
        // A null pointer is not added, so the count below is 3 and not 4.
        m.add(nullptr);
        m.add(format(6, "a", PageUnits::Mm, 1, 2));
        m.add(format(1, "b", PageUnits::Mm, 1, 2));
        m.add(format(6, "c", PageUnits::Mm, 1, 2));
        QCOMPARE(m.count(), 3);
        const QVector<PageFormat *> six = m.getFormats(6);
        QCOMPARE(six.size(), 2);
        QCOMPARE(six[1]->formatName, QStringLiteral("c"));
        // Here -1 is an ordinary group number that no format has, unlike in readFromIni(), where
        // it means every group.
        QVERIFY(m.getFormats(-1).isEmpty());
        // An index outside the list is ignored by remove(), and at() gives null for it. After
        // remove(0) the later formats move down by one, so "b" is at 0 and index 2 is past the
        // end.
        m.remove(5);
        m.remove(-1);
        m.remove(0);
        QCOMPARE(m.at(0)->formatName, QStringLiteral("b"));
        QVERIFY(!m.at(2));
        m.clear();
        QCOMPARE(m.count(), 0);
    }

    void readDefaultsAndBothSeparators()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PrintFormats.ini"));
        writeText(path, QStringLiteral("[formats]\ncount=5\n") + section(1, 6, "Комма", 1, "210,5", "297") +
                            section(2, 6, "Point", 1, "210.5", "297") + section(3, 6, "Bad", 1, "abc", "") +
                            QStringLiteral("[Format4]\nName=NoGroup\n") + section(5, 1, "Other", 1, "1", "2"));
        // German and Russian write a decimal comma, the C locale a point. Both "210,5" and "210.5"
        // must give 210.5 under all three.
        for (const char *name : {"C", "de_DE", "ru_RU"}) {
            QLocale::setDefault(QLocale(QLatin1String(name)));
            PageFormatsManager m;
            QVERIFY(m.readFromIni(path, 6));
            QCOMPARE(m.count(), 4);
            QCOMPARE(m.at(0)->formatName, QStringLiteral("Комма"));
            QCOMPARE(m.at(0)->pageWidth, 210.5);
            QCOMPARE(m.at(1)->pageWidth, 210.5);
            // Neither "abc" nor an empty text is a number, so the defaults 1600 and 1200 are
            // taken.
            QCOMPARE(m.at(2)->pageWidth, 1600.0);
            QCOMPARE(m.at(2)->pageHeight, 1200.0);
            // A section without a group is read into the group asked for, with the defaults.
            QCOMPARE(m.at(3)->formatGroup, 6);
            QCOMPARE(m.at(3)->pageUnits, PageUnits::Px);
            QCOMPARE(m.at(3)->pageDpi, 300);
        }
        QLocale::setDefault(QLocale::c());

        PageFormatsManager all;
        QVERIFY(all.readFromIni(path, -1));
        QCOMPARE(all.count(), 5);
        // The section without a group takes over the number asked for, which is -1 here.
        QCOMPARE(all.at(3)->formatGroup, -1);

        PageFormatsManager missing;
        missing.add(format(6, "x", PageUnits::Mm, 1, 2));
        // A missing file counts as an empty list: the call succeeds and the format added before is
        // gone.
        QVERIFY(missing.readFromIni(dir.filePath(QStringLiteral("none.ini")), 6));
        QCOMPARE(missing.count(), 0);

        // A file that cannot be read (here: a folder of that name) leaves the list alone.
        missing.add(format(6, "x", PageUnits::Mm, 1, 2));
        QDir(dir.path()).mkpath(QStringLiteral("folder.ini"));
        TestSupport::LogCapture log;
        QVERIFY(!missing.readFromIni(dir.filePath(QStringLiteral("folder.ini")), 6));
        QCOMPARE(missing.count(), 1);
        QVERIFY(log.contains(QStringLiteral("ReadFromINI - EXCEPT")));
    }

    // The most formats the list holds, 70 000 lines: read in linear time, the last one found.
    void largeFileReadsQuickly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PrintFormats.ini"));
        QString text = QStringLiteral("[Formats]\nCount=%1\n").arg(PageFormatsManager::MaxFormats);
        for (int i = 1; i <= PageFormatsManager::MaxFormats; ++i)
            text += section(i, 6, QStringLiteral("F%1").arg(i), 1, QStringLiteral("210"), QStringLiteral("297"));
        writeText(path, text);
        QElapsedTimer timer;
        timer.start();
        PageFormatsManager m;
        QVERIFY(m.readFromIni(path, 6));
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(m.count(), PageFormatsManager::MaxFormats);
        QCOMPARE(m.at(m.count() - 1)->formatName, QStringLiteral("F%1").arg(PageFormatsManager::MaxFormats));
        QVERIFY2(elapsed < 5000, qPrintable(QStringLiteral("%1 ms").arg(elapsed))); // a look-up per line: over a minute
    }

    // Group 6 is loaded with eight formats, F3 to F10, and two are removed. Saving writes these
    // six first and then the two of group 1 found in the file, which makes Count 8 and turns the
    // old F3 into Format1.
    void saveKeepsOtherGroupsAndDropsStaleSections()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PrintFormats.ini"));
        QString text = QStringLiteral("[Window]\nKeep=1\n[Formats]\nCount=10\n");
        for (int i = 1; i <= 10; ++i)
            text += section(i, i <= 2 ? 1 : 6, QStringLiteral("F%1").arg(i), 1, "100", "200");
        text += section(11, 6, "stale", 1, "1", "2");
        writeText(path, text);

        // Under a German locale the width must still be saved as "297.25" with a point.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        PageFormatsManager m;
        QVERIFY(m.readFromIni(path, 6));
        QCOMPARE(m.count(), 8);
        // The higher index goes first; the other way round, index 7 would be past the end and
        // nothing would be removed.
        m.remove(7);
        m.remove(6);
        m.at(0)->pageWidth = 297.25; // landscape: stored upright
        m.at(0)->pageHeight = 210;
        QVERIFY(m.saveToIni(path));
        QLocale::setDefault(QLocale::c());

        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.value("Formats", "Count"), QStringLiteral("8"));
        QCOMPARE(ini.value("Format1", "W"), QStringLiteral("210"));
        QCOMPARE(ini.value("Format1", "H"), QStringLiteral("297.25"));
        QCOMPARE(ini.value("Window", "Keep"), QStringLiteral("1"));
        // Sections 9 and 10 are left over from the longer list, and 11 was beyond Count from the
        // start; saving removes all three, while the Window section stays.
        for (int i = 9; i <= 11; ++i)
            QVERIFY(!ini.sections().contains(QStringLiteral("Format%1").arg(i)));

        PageFormatsManager six, one;
        QVERIFY(six.readFromIni(path, 6));
        QCOMPARE(six.count(), 6);
        QCOMPARE(six.at(0)->pageHeight, 297.25);
        QVERIFY(one.readFromIni(path, 1));
        QCOMPARE(one.count(), 2);
        QCOMPARE(one.at(1)->formatName, QStringLiteral("F2"));

        // A list read with every group owns the whole file.
        PageFormatsManager all;
        QVERIFY(all.readFromIni(path, -1));
        // Eight formats less one must give 7. If saving treated the removed format as one of
        // another group, it would come back.
        all.remove(0);
        QVERIFY(all.saveToIni(path));
        QVERIFY(all.readFromIni(path, -1));
        QCOMPARE(all.count(), 7);

        QVERIFY(!m.saveToIni(dir.filePath(QStringLiteral("missing/PrintFormats.ini"))));
    }

    void shippedFormats()
    {
        PageFormatsManager m;
        // The folder does not exist, so the name must lead to the shipped file. A missing file
        // also reads with success, so it is the count below that proves one was found.
        QVERIFY(m.readFromIni(PageFormatsManager::loadFileName(QDir::tempPath() + QStringLiteral("/no-such-folder")), 6));
        QVERIFY(m.count() >= 10);
        const QVector<PageFormat *> six = m.getFormats(6);
        QCOMPARE(six.size(), m.count());
        QVERIFY(six[0]->formatName.contains(QStringLiteral("A4")));
        QCOMPARE(six[0]->getSizeInPx(300), QSize(2480, 3508));
        for (PageFormat *f : six)
            QVERIFY2(f->pageWidth <= f->pageHeight && f->pageWidth > 0, qPrintable(f->formatName));
    }
};

QTEST_MAIN(TestPageFormats)
#include "tst_pageformats.moc"
