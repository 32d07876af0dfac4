// The scan dialog in the shipped languages: the "lang" setting picks the language file, and
// no built-in text is left in the dialog or its paper list.
// test-sources: ../support/widgettexts.cpp
#include "fakescansource.h"
#include "frscanner.h"
#include "inilang.h"
#include "testsupport.h"
#include "veklocalization.h"
#include "widgettexts.h"

#include <QDir>
#include <QSettings>
#include <QtTest>

#include <memory>

// Uses one fake device so that the paper list is filled and its texts are checked along with the
// labels.
class TestScanLanguages : public QObject
{
    Q_OBJECT
    FakeLog m_log;

private slots:
    void initTestCase()
    {
        // Has to be set before the first row loads its language, as the texts are looked up there.
        IniLang::setLanguageFolder(QDir(TestSupport::dataDir()).filePath(QStringLiteral("scan/Lang")));
        setTwainClientFactory([this] {
            return std::make_unique<FakeScanSource>(QVector<FakeDevice>{FakeDevice{QStringLiteral("A")}}, &m_log,
                                                    FakeScanSource::Outcome::Image);
        });
    }

    void dialogFollowsLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::newRow("en") << "en" << "Image scanning";
        QTest::newRow("fr") << "fr" << "Numérisation d'image";
        QTest::newRow("it") << "it" << "Scansione immagine";
        QTest::newRow("de") << "de" << "Bild scannen";
    }

    void dialogFollowsLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        // The temporary QSettings writes its value when it is destroyed, at the end of this
        // statement, so the setting is in place before the language is loaded.
        QSettings(QString::fromLatin1(VekLocalization::OrganizationName), QString::fromLatin1(VekLocalization::ProductName))
            .setValue(QStringLiteral("lang"), code);
        // Goes back to the built-in texts first, so a text missing from this language's file can't
        // be hidden by the previous row's translation.
        VekLocalization::ResetModuleStrings();
        VekLocalization::InitLanguageFromRegistry();
        QCOMPARE(VekLocalization::CAPTION_MODULE_CAPTION, title);

        // Created after the language is loaded, so that it is built with the new texts.
        TfrmScanner dialog;
        QVERIFY(dialog.InitTwain());
        dialog.ReloadSources();
        QCOMPARE(dialog.windowTitle(), title);
        // The default paper item's size separator is a Cyrillic small ha between blanks in every language.
        QStringList texts = TestSupport::widgetTexts(&dialog);
        // Only the letter between two blanks is replaced, so Cyrillic anywhere else is still
        // found.
        texts.replaceInStrings(QStringLiteral(" \u0445 "), QStringLiteral(" x "));
        const QStringList left = TestSupport::cyrillicTexts(texts);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));
        // Checked directly because not all of these texts show up in the widgets; the error text,
        // for one, belongs to a failed start.
        QVERIFY(TestSupport::cyrillicTexts({VekLocalization::CAPTION_OTHER, VekLocalization::CAPTION_PAPER_SIZE_DEF,
                                            VekLocalization::CAPTION_PAPER_SIZE_MM,
                                            VekLocalization::MSG_ERR_INIT_SCAN_MODULE})
                    .isEmpty());
    }
};

QTEST_MAIN(TestScanLanguages)
#include "tst_scanlanguages.moc"
