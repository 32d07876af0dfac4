/*
 * Checks how interface texts are read from language files, picked by the stored setting and put
 * into a form, and how an IniFile is written and read back. Most tests write a small file into the
 * Lang folder of a temporary data directory, open it by language index and compare what IniLang or
 * VekLocalization returns. Both of these keep the loaded language between calls, so cleanup()
 * resets them, the stored setting and the folder after every test. The environment variable
 * TESSALY_DATA_DIR leads the look-up to the temporary directory and has to be set before a file is
 * opened.
 */
#include "inifile.h"
#include "inilang.h"
#include "testsupport.h"
#include "veklocalization.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

using VekLocalization::Msg;

namespace {
// An encoding name that is not listed, such as "none", falls through to plain UTF-8 without a byte
// order mark.
QByteArray encode(const QString &text, const QByteArray &encoding)
{
    if (encoding == "utf8-bom")
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (encoding == "utf16le" || encoding == "utf16be") {
        const bool le = encoding == "utf16le";
        // The mark and the code units must use the same byte order. The Cyrillic letter U+0441
        // becomes the bytes 41 04 in little endian and 04 41 in big endian.
        QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            b.append(le ? lo : hi).append(le ? hi : lo);
        }
        return b;
    }
    return text.toUtf8();
}

// The file is closed when f goes out of scope, so the bytes are on hand for the reader as soon as
// this returns. A failed open ends only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestLocalisation : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    QString langDir() const { return m_data.filePath(QStringLiteral("Lang")); }
    // The folder must exist already, as opening a file for writing does not create it;
    // initTestCase() makes it.
    void writeLang(const QString &name, const QString &text, const QByteArray &encoding = "utf8-bom")
    {
        writeFile(QDir(langDir()).filePath(name), encode(text, encoding));
    }

private slots:
    void initTestCase()
    {
        QDir(m_data.path()).mkpath(QStringLiteral("Lang"));
        qputenv("TESSALY_DATA_DIR", QFile::encodeName(m_data.path()));
    }

    // Runs after every test function and every data row. Without it a language left open, the
    // stored "lang" value or a leftover file would decide the result of the next row;
    // withoutFilesEverythingStaysRussian() depends on the empty folder.
    void cleanup()
    {
        IniLang::closeLanguageFile();
        VekLocalization::resetStrings();
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).remove(QStringLiteral("lang"));
        for (const QString &f : QDir(langDir()).entryList(QDir::Files))
            QFile::remove(QDir(langDir()).filePath(f));
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("utf-8 with bom") << QByteArray("utf8-bom");
        QTest::newRow("utf-16 le bom") << QByteArray("utf16le");
        QTest::newRow("utf-16 be bom") << QByteArray("utf16be");
        QTest::newRow("no bom") << QByteArray("none");
    }

    // Every encoding gives the same Cyrillic text, keys and sections in any letter case.
    void encodings()
    {
        QFETCH(QByteArray, encoding);
        // The section and one key are in lower case, the other key in upper case, and the line
        // ends are mixed, so one text tests all of this in each encoding. Blanks around a value
        // are cut off, but the blank after "||" is inside the value and stays behind the line
        // break.
        writeLang(QStringLiteral("Russian.ini"),
                  QStringLiteral("[version215]\r\ncaption_of=  из двух  \r\nMSG_NO_PRINTERS=Нет.|| Печать невозможна.\n"),
                  encoding);
        IniLang::openLanguageFile(5);
        QVERIFY(IniLang::isOpen());
        QCOMPARE(IniLang::loadedIndex(), 5);
        QCOMPARE(IniLang::readLangString(QStringLiteral("VERSION215"), QStringLiteral("CAPTION_OF"), QStringLiteral("x")),
                 QStringLiteral("из двух"));
        QCOMPARE(IniLang::readLangString(QStringLiteral("Version215"), QStringLiteral("msg_no_printers"), QString()),
                 QStringLiteral("Нет.\r\n Печать невозможна."));
    }

    // The rules for a value: outer blanks are cut off, "||" becomes CR LF, and an empty or blank
    // value counts as missing. The default goes through the same steps, so " built-in " gives
    // "built-in" and "a||b" gives two lines. The first of two equal keys wins, also when their
    // letter case differs.
    void readLangStringRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two sentences with outer blanks")
            << QStringLiteral("K=  First line.||Second line.  ") << QStringLiteral("d")
            << QStringLiteral("First line.\r\nSecond line.");
        QTest::newRow("empty value keeps the default") << QStringLiteral("K=") << QStringLiteral(" built-in ")
                                                       << QStringLiteral("built-in");
        QTest::newRow("blank value keeps the default") << QStringLiteral("K=   ") << QStringLiteral("built-in")
                                                       << QStringLiteral("built-in");
        QTest::newRow("missing key gives the default") << QStringLiteral("Other=x") << QStringLiteral("a||b")
                                                       << QStringLiteral("a\r\nb");
        QTest::newRow("first duplicate wins") << QStringLiteral("K=one\nK=two") << QString() << QStringLiteral("one");
        QTest::newRow("duplicate in other case") << QStringLiteral("k=one\r\nK=two") << QString() << QStringLiteral("one");
        QTest::newRow("lines ended by CR alone") << QStringLiteral("Other=x\rK=one\r") << QString() << QStringLiteral("one");
    }

    void readLangStringRules()
    {
        QFETCH(QString, line);
        QFETCH(QString, def);
        QFETCH(QString, expected);
        // The row's line is placed in section S between two LF line ends, so the rows with CR or
        // CR LF also test mixed line ends in one file.
        writeLang(QStringLiteral("English.ini"), QStringLiteral("[S]\n") + line + QLatin1Char('\n'));
        IniLang::openLanguageFile(0);
        QCOMPARE(IniLang::readLangString(QStringLiteral("S"), QStringLiteral("K"), def), expected);
    }

    // A large file loads in linear time: a look-up per line made 25 000 keys take 23 s.
    void largeFileLoadsQuickly()
    {
        constexpr int Keys = 50000;
        QString text;
        text.reserve(Keys * 24);
        for (int i = 0; i < Keys; ++i) {
            // A new section starts at every 10000th key, which gives Section0 to Section4; key
            // 49999 therefore belongs to Section4.
            if (i % 10000 == 0)
                text += QStringLiteral("[Section%1]\r\n").arg(i / 10000);
            text += QStringLiteral("Key%1=Value %1\r\n").arg(i);
        }
        // The section is opened a second time in other letter case. Its keys must join the first
        // Section4: the late duplicate loses to "Value 49999", while Extra is new and is added.
        text += QStringLiteral("[SECTION4]\r\nKEY49999=late duplicate\r\nExtra=added\r\n");
        writeLang(QStringLiteral("English.ini"), text);
        QElapsedTimer timer;
        // The clock covers the loading alone, not the building and writing of the text.
        timer.start();
        IniLang::openLanguageFile(0);
        const qint64 elapsed = timer.elapsed();
        QVERIFY(IniLang::isOpen());
        QCOMPARE(IniLang::readLangString(QStringLiteral("section4"), QStringLiteral("key49999"), QString()),
                 QStringLiteral("Value 49999"));
        QCOMPARE(IniLang::readLangString(QStringLiteral("Section4"), QStringLiteral("extra"), QString()),
                 QStringLiteral("added"));
        QCOMPARE(IniLang::readLangString(QStringLiteral("Section0"), QStringLiteral("Key0"), QString()),
                 QStringLiteral("Value 0"));
        QVERIFY2(elapsed < 5000, qPrintable(QStringLiteral("%1 ms").arg(elapsed))); // a look-up per line: over a minute
    }

    // Codes are matched in any letter case. A code without a language of its own, such as "cs",
    // and the empty code give index 0, which is English.
    void languageCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::newRow("FR") << "FR" << 1 << "French.ini";
        QTest::newRow("de lower case") << "de" << 2 << "German.ini";
        QTest::newRow("IT") << "IT" << 3 << "Italian.ini";
        QTest::newRow("PL") << "PL" << 4 << "Polish.ini";
        QTest::newRow("Ru") << "Ru" << 5 << "Russian.ini";
        QTest::newRow("ES") << "ES" << 6 << "Spanish.ini";
        QTest::newRow("cs") << "cs" << 0 << "English.ini";
        QTest::newRow("pt") << "pt" << 0 << "English.ini";
        QTest::newRow("empty") << "" << 0 << "English.ini";
    }

    void languageCodes()
    {
        QFETCH(QString, code);
        QFETCH(int, index);
        QFETCH(QString, file);
        QCOMPARE(IniLang::languageIndexFromCode(code), index);
        QCOMPARE(IniLang::languageFileName(index), file);
        // An index outside 0 to 6 gives the English file, so the caller always gets a usable name.
        QCOMPARE(IniLang::languageFileName(-1), QStringLiteral("English.ini"));
        QCOMPARE(IniLang::languageFileName(7), QStringLiteral("English.ini"));

        // The setting picks the file; a missing key keeps the English text loaded first.
        writeLang(QStringLiteral("English.ini"), QStringLiteral("[VERSION215]\nCAPTION_OF=of\nCAPTION_SAVING=Saving\n"));
        // The chosen language's file holds only CAPTION_OF, with the file's own name as the text.
        // That shows which file was read and leaves CAPTION_SAVING to come from English. For index
        // 0 the English file must not be overwritten.
        if (index != 0)
            writeLang(file, QStringLiteral("[VERSION215]\nCAPTION_OF=%1\n").arg(file));
        // The setting is read by initLanguageFromSettings(), so it has to be stored before that
        // call.
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).setValue(QStringLiteral("lang"), code);
        VekLocalization::initLanguageFromSettings();
        QCOMPARE(IniLang::loadedIndex(), index);
        QCOMPARE(VekLocalization::text(Msg::CaptionOf), index == 0 ? QStringLiteral("of") : file);
        QCOMPARE(VekLocalization::text(Msg::CaptionSaving), QStringLiteral("Saving"));
        // This text is in neither file, so the built-in Russian one remains: built-in texts come
        // first, English replaces what it has, and the chosen language replaces what it has in
        // turn.
        QCOMPARE(VekLocalization::text(Msg::CaptionEnding), QStringLiteral("Завершение"));
    }

    void withoutFilesEverythingStaysRussian()
    {
        VekLocalization::initLanguageFromSettings();
        QVERIFY(!IniLang::isOpen());
        // Index -1 means that no language is loaded, which differs from 0 for English.
        QCOMPARE(IniLang::loadedIndex(), -1);
        for (int i = 0; i < int(Msg::Count); ++i)
            QCOMPARE(VekLocalization::text(Msg(i)), VekLocalization::builtInText(Msg(i)));
        // The loop only compares two results with each other; this literal ties one of them to a
        // known text.
        QCOMPARE(VekLocalization::text(Msg::MsgNoPrinters), QStringLiteral("Принтеры не найдены. Печать невозможна."));
    }

    // A key is made of the form's object name, the child's object name and a property, in any
    // letter case, and is looked up in the section named after the form. Each widget kind has its
    // own target for a text: Caption becomes a button's text or a group box's title, TextHint a
    // line edit's placeholder.
    void translateForm()
    {
        // Several lines must have no effect: Caption2 on a label without such a property, Caption
        // on a line edit, the empty Caption, items[9] in a list of three, and the line in section
        // Other until that section is asked for.
        writeLang(QStringLiteral("English.ini"),
                  QStringLiteral("[FormTest]\n"
                                 "FormTest.Caption= Paper \n"
                                 "formtest.ButtonSave.caption=Save\n"
                                 "FormTest.ButtonSave.Hint=Writes||the list\n"
                                 "FormTest.GroupBoxParams.Caption=Parameters:\n"
                                 "FormTest.LabelName.Caption=Name:\n"
                                 "FormTest.LabelName.Caption2=ignored\n"
                                 "FormTest.EditName.TextHint=Format name\n"
                                 "FormTest.EditName.Caption=no such property\n"
                                 "FormTest.ButtonCancel.Caption=\n"
                                 "FormTest.Units.items[0]=cm\n"
                                 "FormTest.Units.items[2]=pixels\n"
                                 "FormTest.Units.items[9]=none\n"
                                 "FormTest.List.items[1]=second\n"
                                 "FormTest.Orientation.items[1]=Portrait\n"
                                 "FormTest.Status.panels[1].text=Ready\n"
                                 "FormTest.Extra.Caption2=custom\n"
                                 "[Other]\nFormTest.ButtonCancel.Caption=Cancel\n"));
        IniLang::openLanguageFile(0);

        QDialog form;
        form.setObjectName(QStringLiteral("FormTest"));
        auto *save = new QPushButton(QStringLiteral("Сохранить"), &form);
        save->setObjectName(QStringLiteral("ButtonSave"));
        auto *cancel = new QPushButton(QStringLiteral("Отмена"), &form);
        cancel->setObjectName(QStringLiteral("ButtonCancel"));
        auto *group = new QGroupBox(QStringLiteral("Параметры:"), &form);
        group->setObjectName(QStringLiteral("GroupBoxParams"));
        auto *label = new QLabel(QStringLiteral("Название:"), group);
        label->setObjectName(QStringLiteral("LabelName"));
        auto *edit = new QLineEdit(group);
        edit->setObjectName(QStringLiteral("EditName"));
        auto *units = new QComboBox(&form);
        units->setObjectName(QStringLiteral("Units"));
        units->addItems({QStringLiteral("см"), QStringLiteral("мм"), QStringLiteral("пиксели")});
        auto *list = new QListWidget(&form);
        list->setObjectName(QStringLiteral("List"));
        list->addItems({QStringLiteral("a"), QStringLiteral("b")});
        // The button group is not a widget and the radio buttons have no object names. They are
        // reached through the group by the order in which they were added, so items[1] is
        // portrait.
        auto *orientation = new QButtonGroup(&form);
        orientation->setObjectName(QStringLiteral("Orientation"));
        auto *landscape = new QRadioButton(QStringLiteral("Альбомная"), &form);
        auto *portrait = new QRadioButton(QStringLiteral("Книжная"), &form);
        orientation->addButton(landscape);
        orientation->addButton(portrait);
        auto *status = new QStatusBar(&form);
        status->setObjectName(QStringLiteral("Status"));
        // The labels have no object names either; panels[1] means the second widget added to the
        // status bar.
        auto *p0 = new QLabel(QStringLiteral("0"));
        auto *p1 = new QLabel(QStringLiteral("1"));
        status->addWidget(p0);
        status->addWidget(p1);
        auto *extra = new QLabel(&form);
        extra->setObjectName(QStringLiteral("Extra"));
        // A null QString is still a valid QVariant, so this creates the dynamic property. Its
        // presence is what lets the Caption2 line apply here and not to LabelName.
        extra->setProperty("Caption2", QString());

        IniLang::translateForm(&form);
        QCOMPARE(form.windowTitle(), QStringLiteral(" Paper ")); // the form caption is taken as it stands
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QCOMPARE(save->toolTip(), QStringLiteral("Writes\r\nthe list"));
        QCOMPARE(cancel->text(), QStringLiteral("Отмена")); // empty value, other section
        QCOMPARE(group->title(), QStringLiteral("Parameters:"));
        QCOMPARE(label->text(), QStringLiteral("Name:"));
        QCOMPARE(edit->placeholderText(), QStringLiteral("Format name"));
        QCOMPARE(edit->text(), QString());
        QCOMPARE(units->itemText(0), QStringLiteral("cm"));
        QCOMPARE(units->itemText(1), QStringLiteral("мм"));
        QCOMPARE(units->itemText(2), QStringLiteral("pixels"));
        // The index 9 is past the end and must not add an entry.
        QCOMPARE(units->count(), 3);
        QCOMPARE(list->item(1)->text(), QStringLiteral("second"));
        QCOMPARE(landscape->text(), QStringLiteral("Альбомная"));
        QCOMPARE(portrait->text(), QStringLiteral("Portrait"));
        QCOMPARE(p0->text(), QStringLiteral("0"));
        QCOMPARE(p1->text(), QStringLiteral("Ready"));
        QCOMPARE(extra->property("Caption2").toString(), QStringLiteral("custom"));

        // The second argument changes only the section that is searched; the keys in it still
        // begin with the form's object name.
        IniLang::translateForm(&form, QStringLiteral("Other"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    }

    // The shipped files hold every message string and load in every language.
    void shippedLanguageFiles()
    {
        // Leads the look-up to the shipped data for this test; the last line turns it back to the
        // temporary directory for the tests that follow.
        qputenv("TESSALY_DATA_DIR", TESSALY_TEST_DATA_DIR);
        for (int index = 0; index <= 6; ++index) {
            IniLang::openLanguageFile(index);
            QVERIFY2(IniLang::isOpen(), qPrintable(IniLang::languageFileName(index)));
            for (int i = 0; i < int(Msg::Count); ++i) {
                const QString v = IniLang::readLangString(QStringLiteral("VERSION215"), VekLocalization::key(Msg(i)), QString());
                QVERIFY2(!v.isEmpty(), qPrintable(IniLang::languageFileName(index) + QLatin1Char(' ') + VekLocalization::key(Msg(i))));
                // Index 5 is Russian, whose file must agree word for word with the built-in texts.
                if (index == 5)
                    QCOMPARE(v, VekLocalization::builtInText(Msg(i)));
            }
            QVERIFY(!IniLang::readLangString(QStringLiteral("FormPrint"), QStringLiteral("FormPrint.PositionBox.items[4]"), QString()).isEmpty());
        }
        qputenv("TESSALY_DATA_DIR", QFile::encodeName(m_data.path()));
    }

    // The second setValue() finds the first entry in spite of the other letter case and replaces
    // it, so one section with one key is saved. The section keeps its first spelling, "A".
    void iniFileWriteAndRead()
    {
        IniFile ini;
        ini.setValue(QStringLiteral("A"), QStringLiteral("Name"), QStringLiteral("Формат\r\nдва"));
        ini.setValue(QStringLiteral("a"), QStringLiteral("name"), QStringLiteral("Формат 1"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.ini"));
        QVERIFY(ini.save(path));
        IniFile back;
        QVERIFY(back.load(path));
        QCOMPARE(back.sections(), QStringList{QStringLiteral("A")});
        QCOMPARE(back.value(QStringLiteral("A"), QStringLiteral("NAME")), QStringLiteral("Формат 1"));
        // Saving reports failure when the folder does not exist and does not create it.
        QVERIFY(!IniFile().save(dir.filePath(QStringLiteral("missing/x.ini"))));
    }
};

QTEST_MAIN(TestLocalisation)
#include "tst_localisation.moc"
