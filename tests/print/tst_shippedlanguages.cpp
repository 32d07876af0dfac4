// The print program's windows in the shipped languages: the "lang" setting picks the language
// file, and no built-in text is left in any window.
// test-sources: ../support/widgettexts.cpp
#include "dlgfinalsave.h"
#include "dlgformatseditor.h"
#include "dlgprint.h"
#include "dlgprogress.h"
#include "inilang.h"
#include "testsupport.h"
#include "veklocalization.h"
#include "widgettexts.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestShippedLanguages : public QObject
{
    Q_OBJECT

private slots:
    void windowsFollowLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("openFile");
        QTest::newRow("en") << "en" << "Print" << "Open file";
        QTest::newRow("fr") << "fr" << "Impression" << "Ouvrir le fichier";
        QTest::newRow("it") << "it" << "Stampa" << "Apri il file";
        QTest::newRow("de") << "de" << "Druck" << "Datei öffnen";
    }

    void windowsFollowLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QFETCH(QString, openFile);
        QTemporaryDir dir;
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).setValue(QStringLiteral("lang"), code);
        VekLocalization::resetStrings();
        VekLocalization::initLanguageFromSettings();

        FormPrint print(dir.path() + QStringLiteral("/appdata/"));
        QCOMPARE(print.windowTitle(), title);
        FormFormatsEditor formats;
        ProgressForm progress;
        FormFinalSave finalSave;
        QCOMPARE(finalSave.findChild<QPushButton *>(QStringLiteral("Button2"))->text(), openFile);
        for (const QWidget *window : std::initializer_list<const QWidget *>{&print, &formats, &progress, &finalSave}) {
            const QStringList texts = TestSupport::widgetTexts(window);
            QVERIFY(!texts.isEmpty());
            const QStringList left = TestSupport::cyrillicTexts(texts);
            QVERIFY2(left.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") + left.join(QStringLiteral(" | "))));
        }
        QStringList messages;
        for (int i = 0; i < int(VekLocalization::Msg::Count); ++i)
            messages << VekLocalization::text(VekLocalization::Msg(i));
        QVERIFY2(TestSupport::cyrillicTexts(messages).isEmpty(), qPrintable(TestSupport::cyrillicTexts(messages).join(' ')));
    }

    // A language without its own file keeps the English texts.
    void otherLanguageIsEnglish()
    {
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).setValue(QStringLiteral("lang"), "pt");
        VekLocalization::resetStrings();
        VekLocalization::initLanguageFromSettings();
        QCOMPARE(VekLocalization::text(VekLocalization::Msg::MsgNoPrinters),
                 QStringLiteral("No printers were found. Printing is not possible."));
    }
};

QTEST_MAIN(TestShippedLanguages)
#include "tst_shippedlanguages.moc"
