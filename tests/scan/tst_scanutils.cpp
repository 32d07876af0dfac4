/*
 * Checks the scan helpers from the outside: numbers in text, unit conversion, language texts,
 * names for new bitmaps and the private scan folder. Except for languageFileRules, each test is a
 * table whose rows come from the _data slot of the same name. The language tests store the setting
 * "lang", have the texts loaded, and read them back from static strings and from a dialog built
 * afterwards. The file tests work in temporary folders of their own.
 */
#include "inilang.h"
#include "veklocalization.h"
#include "vekutils.h"
#include "frpapersize.h"
#include "radiogroup.h"
#include "frscanner.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A failed check here leaves only this helper: the calling test is marked as failed but runs on.
// The file is closed when f goes out of scope, so the bytes are written before the caller
// continues.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(text), qint64(text.size()));
}

// An invalid QVariant removes the key, while an empty string is still a valid variant and gets
// stored. QSettings objects on the same store see each other's changes at once within a process,
// so no sync is needed.
void setLang(const QVariant &code)
{
    QSettings settings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly"));
    if (code.isValid())
        settings.setValue(QStringLiteral("lang"), code);
    else
        settings.remove(QStringLiteral("lang"));
}
} // namespace

class TestScanUtils : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. The texts are static and
    // would otherwise carry over, since loading a language that has no file leaves the old ones in
    // place.
    void init() { VekLocalization::ResetModuleStrings(); }

    // Digits are collected across other characters, and a minus counts only before the first
    // digit: "1-2" gives 12 and "7-" gives 7. Several leading minus signs act as one. A number too
    // large for int gives 0, the same as text without digits.
    void digitsToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("resolution item") << QStringLiteral("300 dpi") << 300;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("no digits") << QStringLiteral("Other..") << 0;
        QTest::newRow("minus before digits") << QStringLiteral("-5 mm") << -5;
        QTest::newRow("minus between digits") << QStringLiteral("1-2") << 12;
        QTest::newRow("minus after digits") << QStringLiteral("7-") << 7;
        QTest::newRow("two minus signs") << QStringLiteral("--3") << -3;
        QTest::newRow("leading zeros") << QStringLiteral("0075") << 75;
        QTest::newRow("too large") << QStringLiteral("99999999999") << 0;
    }

    void digitsToInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(VekUtils::DigitsToInt(text), value);
    }

    // Unit 0 is inches, 1 is centimetres, and the other codes tried, 3 and 5, count as pixels:
    // 2550 pixels at 300 dpi are 8.5 inches, and 8.5 * 25.4 = 215.9 mm. A resolution of zero or
    // less gives 0.
    void unitConversion_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("resolution");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("mm");
        QTest::newRow("inches") << 0 << 0.0 << 8.5 << 215.9;
        QTest::newRow("centimetres") << 1 << 0.0 << 29.7 << 297.0;
        QTest::newRow("pixels at 300 dpi") << 5 << 300.0 << 2550.0 << 215.9;
        QTest::newRow("unknown unit as pixels") << 3 << 100.0 << 100.0 << 25.4;
        QTest::newRow("pixels at 0 dpi") << 5 << 0.0 << 2550.0 << 0.0;
        QTest::newRow("pixels at negative dpi") << 5 << -300.0 << 2550.0 << 0.0;
    }

    void unitConversion()
    {
        QFETCH(int, unit);
        QFETCH(double, resolution);
        QFETCH(double, value);
        QFETCH(double, mm);
        // qFuzzyCompare scales its tolerance by the smaller operand, so next to 0 it accepts
        // nothing but an exact match. Adding 1 to both sides gives the zero rows a usable
        // tolerance.
        QVERIFY(qFuzzyCompare(1 + UnitsToMM(unit, resolution, value), 1 + mm));
        // A result of 0 cannot be turned back into the value, so those rows check that 100 mm
        // convert to 0 pixels as well.
        if (mm != 0)
            QVERIFY(qFuzzyCompare(MMToUnits(unit, resolution, mm), value));
        else
            QCOMPARE(MMToUnits(unit, resolution, 100), 0.0);
    }

    // The code matches in lower case too, and an unknown or empty one falls back to index 0, whose
    // texts are English.
    void languageIndex_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("other");
        QTest::newRow("FR") << QStringLiteral("FR") << 1 << QStringLiteral("Autre");
        QTest::newRow("de, lower case") << QStringLiteral("de") << 2 << QStringLiteral("Andere");
        QTest::newRow("IT") << QStringLiteral("IT") << 3 << QStringLiteral("Altro");
        QTest::newRow("PL") << QStringLiteral("PL") << 4 << QStringLiteral("Inny");
        QTest::newRow("RU") << QStringLiteral("RU") << 5 << QStringLiteral("Другой");
        QTest::newRow("ES") << QStringLiteral("ES") << 6 << QStringLiteral("Otro");
        QTest::newRow("cs") << QStringLiteral("cs") << 0 << QStringLiteral("Other");
        QTest::newRow("empty") << QString() << 0 << QStringLiteral("Other");
    }

    // The shipped language files, chosen through the setting "lang".
    void languageIndex()
    {
        QFETCH(QString, code);
        QFETCH(int, index);
        QFETCH(QString, other);
        QCOMPARE(IniLang::languageIndexFromCode(code), index);
        IniLang::setLanguageFolder(TestSupport::dataDir() + QStringLiteral("/scan/Lang"));
        setLang(code);
        VekLocalization::InitLanguageFromRegistry();
        QCOMPARE(IniLang::loadedIndex(), index);
        QCOMPARE(VekLocalization::CAPTION_OTHER, other);
        for (const QString *text : {&VekLocalization::CAPTION_MODULE_CAPTION, &VekLocalization::CAPTION_PAPER_SIZE_DEF,
                                    &VekLocalization::CAPTION_PAPER_SIZE_MM, &VekLocalization::MSG_ERR_INIT_SCAN_MODULE})
            QVERIFY(!text->isEmpty());
        TfrmScanner dialog;
        QCOMPARE(dialog.windowTitle(), VekLocalization::CAPTION_MODULE_CAPTION);
        setLang(QVariant());
    }

    // Pins down how a file is read: the byte order mark is skipped, a key may be in lower case,
    // blanks around a value go, and "||" becomes a line break. A missing key and an empty value
    // both leave a Russian text. Entries count under [versionscan1], so btOk, placed under
    // [frmScanner], keeps its text.
    void languageFileRules()
    {
        QTemporaryDir lang;
        IniLang::setLanguageFolder(lang.path());
        // Only a Russian file, lacking one key, with a line break, blanks and an empty value.
        writeText(lang.filePath(QStringLiteral("Russian.ini")),
                  "\xEF\xBB\xBF; comment\r\n[versionscan1]\r\n"
                  "msg_err_init_scan_module=  First.||Second.  \r\n"
                  "CAPTION_PAPER_SIZE_MM=\r\n"
                  "frmScanner.chbUseDialog.Caption=Own window\r\n"
                  "frmScanner.rgColorMode.items[1]=Grey\r\n"
                  "[frmScanner]\r\nfrmScanner.btOk.Caption=Go\r\n");
        setLang(QStringLiteral("RU"));
        VekLocalization::InitLanguageFromRegistry();
        QCOMPARE(VekLocalization::CAPTION_OTHER, QStringLiteral("Другой"));
        QCOMPARE(VekLocalization::CAPTION_PAPER_SIZE_MM, QStringLiteral("мм"));
        QCOMPARE(VekLocalization::MSG_ERR_INIT_SCAN_MODULE, QStringLiteral("First.\r\nSecond."));
        TfrmScanner dialog;
        QCOMPARE(dialog.chbUseDialog->text(), QStringLiteral("Own window"));
        QCOMPARE(dialog.rgColorMode->itemText(1), QStringLiteral("Grey"));
        QCOMPARE(dialog.btOk->text(), QStringLiteral("Сканировать"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Сканирование изображения"));

        // No file for the language: the texts stay as they are.
        setLang(QStringLiteral("DE"));
        VekLocalization::InitLanguageFromRegistry();
        QVERIFY(!IniLang::isOpen());
        QCOMPARE(VekLocalization::MSG_ERR_INIT_SCAN_MODULE, QStringLiteral("First.\r\nSecond."));
        setLang(QVariant());
    }

    // The lowest free number wins, not the one after the highest: with only 2 taken, the name is
    // ScanTemp1.bmp. A leading "@" asks for a symbolic link of that name.
    void newBitmapName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty folder") << QStringList() << QStringLiteral("ScanTemp1.bmp");
        QTest::newRow("1 and 2 taken") << QStringList{QStringLiteral("ScanTemp1.bmp"), QStringLiteral("ScanTemp2.bmp")}
                                       << QStringLiteral("ScanTemp3.bmp");
        QTest::newRow("only 2 taken") << QStringList{QStringLiteral("ScanTemp2.bmp")} << QStringLiteral("ScanTemp1.bmp");
        QTest::newRow("link in the way") << QStringList{QStringLiteral("@ScanTemp1.bmp")} << QStringLiteral("ScanTemp2.bmp");
    }

    void newBitmapName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir dir, elsewhere;
        // The link points at this file. Saving through the link would replace "keep", so the
        // contents are read again at the end.
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        writeText(victim, "keep");
        for (const QString &name : existing) {
            if (name.startsWith(QLatin1Char('@')))
                QVERIFY(QFile::link(victim, dir.filePath(name.mid(1))));
            else
                writeText(dir.filePath(name), "old");
        }
        // Unequal sides show up a swap, and a row of 7 one-byte pixels is not a multiple of 4, so
        // BMP row padding matters.
        QImage image(7, 5, QImage::Format_Grayscale8);
        image.fill(128);
        const QString path = VekUtils::SaveNewBitmap(dir.path() + QLatin1Char('/'), image);
        QCOMPARE(path, dir.filePath(expected));
        const QImage back(path, "BMP");
        QCOMPARE(back.size(), QSize(7, 5));
        QCOMPARE(qGray(back.pixel(3, 2)), 128);
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        QFile v(victim);
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("keep"));
    }

    // Scans go to "ferrow-scan" in the user's runtime folder; without a private runtime folder,
    // to a folder this process makes fresh, so a name another user took first stops nothing.
    void privateScanFolder_data()
    {
        // A mode of -1 leaves XDG_RUNTIME_DIR unset. "prepare" says where an obstacle goes and of
        // what kind it is. Inside a private runtime folder, an unfit scan folder gives an empty
        // path ("none") and not a fresh folder.
        QTest::addColumn<int>("runtimeMode");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("expected");
        QTest::newRow("runtime folder") << 0700 << QString() << "runtime";
        QTest::newRow("runtime, own scan folder") << 0700 << "runtime private" << "runtime";
        QTest::newRow("runtime, scan folder open to others") << 0700 << "runtime open" << "none";
        QTest::newRow("runtime, scan folder a link") << 0700 << "runtime link" << "none";
        QTest::newRow("runtime, scan folder a file") << 0700 << "runtime file" << "none";
        QTest::newRow("shared runtime folder") << 0777 << QString() << "fresh";
        QTest::newRow("no runtime folder") << -1 << QString() << "fresh";
        QTest::newRow("old name taken by an open folder") << -1 << "tmp open" << "fresh";
        QTest::newRow("old name taken by a link") << -1 << "tmp link" << "fresh";
        QTest::newRow("old name taken by a file") << -1 << "tmp file" << "fresh";
    }

    void privateScanFolder()
    {
        QFETCH(int, runtimeMode);
        QFETCH(QString, prepare);
        QFETCH(QString, expected);
        QTemporaryDir tmp, target;
        const QByteArray oldTmp = qgetenv("TMPDIR");
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QString runtime = tmp.filePath(QStringLiteral("run"));
        if (runtimeMode >= 0) {
            QCOMPARE(mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
            // mkdir applies the umask, which would commonly turn 0777 into 0755, so the mode is
            // set by chmod.
            QCOMPARE(chmod(QFile::encodeName(runtime).constData(), mode_t(runtimeMode)), 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
        // Without the "runtime" prefix this is a predictable name, "ferrow-scan-" and the user id,
        // which a fresh folder must not have.
        const QString taken = prepare.startsWith(QLatin1String("runtime"))
                                  ? runtime + QStringLiteral("/ferrow-scan")
                                  : tmp.filePath(QStringLiteral("ferrow-scan-") + QString::number(getuid()));
        const QByteArray native = QFile::encodeName(taken);
        if (prepare.endsWith(QLatin1String("private")))
            QCOMPARE(mkdir(native.constData(), 0700), 0);
        else if (prepare.endsWith(QLatin1String("open")))
            QCOMPARE(mkdir(native.constData(), 0700) + chmod(native.constData(), 0777), 0);
        else if (prepare.endsWith(QLatin1String("link")))
            QVERIFY(QFile::link(target.path(), taken));
        else if (prepare.endsWith(QLatin1String("file")))
            writeText(taken, "x");
        // Two calls in a row must give the same folder. Each row has its own TMPDIR, though, so a
        // folder made for an earlier row must not come back.
        const QString result = VekUtils::GetTempFolder();
        const QString again = VekUtils::GetTempFolder();
        // Put back before the results are checked, because a failing check returns from the slot
        // at once.
        qputenv("TMPDIR", oldTmp);
        if (oldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
        QCOMPARE(again, result);
        if (expected == QLatin1String("none")) {
            QCOMPARE(result, QString());
            return;
        }
        QVERIFY(result.endsWith(QLatin1Char('/')));
        const QString folder = result.chopped(1);
        if (expected == QLatin1String("runtime")) {
            QCOMPARE(folder, runtime + QStringLiteral("/ferrow-scan"));
        } else {
            QVERIFY2(QFileInfo(folder).absolutePath() == tmp.path() && folder != taken
                         && QFileInfo(folder).fileName().startsWith(QStringLiteral("ferrow-scan-")),
                     qPrintable(folder));
        }
        struct stat st;
        // lstat does not follow links, so a link to a good folder would fail the next check. The
        // mask 077 covers all bits for group and others.
        QCOMPARE(lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_uid, getuid());
        QCOMPARE(int(st.st_mode & 077), 0);
    }
};

QTEST_MAIN(TestScanUtils)
#include "tst_scanutils.moc"
