// The print program's windows in the shipped languages: the "lang" setting picks the language
// file, and no built-in text is left in any window.
// test-sources: ../support/widgettexts.cpp
#include "dlgfinalsave.h"
#include "dlgformatseditor.h"
#include "dlgprint.h"
#include "dlgprogress.h"
#include "hostilefiles.h"
#include "inilang.h"
#include "testsupport.h"
#include "veklocalization.h"
#include "vekformutils.h"
#include "widgettexts.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Every test first writes the "lang" setting, then drops the loaded strings, then loads them
// again, and only after that builds a window or reads a text. No test therefore leans on the
// language that the one before it left behind.
class TestShippedLanguages : public QObject
{
    Q_OBJECT

private slots:
    void windowsFollowLanguage_data()
    {
        // The title and the button text are compared whole, so a change of wording in a language
        // file has to be made here too.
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
        // The temporary QSettings object ends with this statement and its destructor writes the
        // value out, so the setting is in place before the language is read back from it.
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).setValue(QStringLiteral("lang"), code);
        VekLocalization::resetStrings();
        VekLocalization::initLanguageFromSettings();

        // The windows are built after the language is loaded, and the title is read straight from
        // the new window: the constructor itself has to put the translated text in.
        FormPrint print(dir.path() + QStringLiteral("/appdata/"));
        QCOMPARE(print.windowTitle(), title);
        FormFormatsEditor formats;
        ProgressForm progress;
        FormFinalSave finalSave;
        // The button is found by its object name, so renaming Button2 in the window means changing
        // this line as well.
        QCOMPARE(finalSave.findChild<QPushButton *>(QStringLiteral("Button2"))->text(), openFile);
        // The list type is spelled out because the four addresses have four different types, from
        // which the compiler could not deduce a common one.
        for (const QWidget *window : std::initializer_list<const QWidget *>{&print, &formats, &progress, &finalSave}) {
            const QStringList texts = TestSupport::widgetTexts(window);
            // An empty list would pass the check for Cyrillic text below without testing anything.
            QVERIFY(!texts.isEmpty());
            const QStringList left = TestSupport::cyrillicTexts(texts);
            QVERIFY2(left.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") + left.join(QStringLiteral(" | "))));
        }
        // Messages appear in no window until something happens, so they are read directly. The
        // loop relies on the Msg values running from 0 without gaps up to Count.
        QStringList messages;
        for (int i = 0; i < int(VekLocalization::Msg::Count); ++i)
            messages << VekLocalization::text(VekLocalization::Msg(i));
        QVERIFY2(TestSupport::cyrillicTexts(messages).isEmpty(), qPrintable(TestSupport::cyrillicTexts(messages).join(' ')));
    }

    // What went wrong is told in the user's language, without the program's internal names: a
    // picture too large, a file that is no picture, a save into a folder that is gone.
    void errorsFollowLanguage_data()
    {
        // The three texts are matched in different ways: tooLarge must end its message, unreadable
        // may stand anywhere in it, and notSaved must begin it, up to and including the colon.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tooLarge");
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QString>("notSaved");
        QTest::newRow("en") << "en" << "The picture is too large." << "The file is damaged"
                            << "The file could not be saved:";
        QTest::newRow("fr") << "fr" << "L'image est trop grande." << "Le fichier est endommagé"
                            << "Le fichier n'a pas pu être enregistré :";
        QTest::newRow("it") << "it" << "L'immagine è troppo grande." << "Il file è danneggiato"
                            << "Impossibile salvare il file:";
        QTest::newRow("de") << "de" << "Das Bild ist zu groß." << "Die Datei ist beschädigt"
                            << "Die Datei konnte nicht gespeichert werden:";
    }

    void errorsFollowLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, tooLarge);
        QFETCH(QString, unreadable);
        QFETCH(QString, notSaved);
        QTemporaryDir dir;
        QSettings(QStringLiteral("Vek Software"), QStringLiteral("Tessaly")).setValue(QStringLiteral("lang"), code);
        VekLocalization::resetStrings();
        VekLocalization::initLanguageFromSettings();
        QStringList messages;
        // The handler collects each text and answers Ok at once, so no message box opens and waits
        // for a click.
        VekFormUtils::setMessageBoxHandler(
            [&messages](QWidget *, const QString &, const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon) {
                messages << text;
                return QMessageBox::Ok;
            });
        // This folder is never created, so the save has a valid name but no place to write to.
        const QString outFolder = dir.filePath(QStringLiteral("no/such/folder"));
        FormPrint::setSaveDialogHandler([&](QWidget *, const QString &, int *, QString *name) {
            *name = outFolder + QStringLiteral("/pages.pdf");
            return true;
        });
        FormPrint::setFinalSaveHandler([](QWidget *, const QString &) {});
        // The file closes when the lambda returns, so its bytes are written out before
        // setCommandLine gets the path.
        auto write = [&dir](const char *name, const QByteArray &bytes) {
            QFile f(dir.filePath(QLatin1String(name)));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
            return f.fileName();
        };
        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(Qt::darkBlue);
        const QString good = dir.filePath(QStringLiteral("good.jpg"));
        QVERIFY(photo.save(good));
        {
            // The inner scope destroys the window while the handlers are still set, so a message
            // raised as it closes would be counted too.
            FormPrint print(dir.path() + QStringLiteral("/appdata/"));
            print.setCommandLine(write("large.png", HostileFiles::pngHeader(17000, 17000, 8, 0)), QString());
            // The slot is called directly after each setCommandLine, without an event loop. This
            // fixes the order of the messages, which are told apart below by their index.
            print.timerStartTimer();
            // The eight signature bytes of a PNG are followed by plain text: the file starts like
            // a picture but cannot be decoded.
            print.setCommandLine(write("text.png", "\x89PNG\r\n\x1a\n no picture"), QString());
            print.timerStartTimer();
            print.setCommandLine(good, QString());
            print.timerStartTimer();
            print.saveAsItem(0);
        }
        // The handlers are static and two of them refer to locals of this function, so they are
        // taken out before the checks below, which return at once when they fail.
        FormPrint::setSaveDialogHandler(nullptr);
        FormPrint::setFinalSaveHandler(nullptr);
        VekFormUtils::setMessageBoxHandler(nullptr);
        // One message comes from each of the two bad pictures and one from the save. Loading the
        // good picture must add none.
        QCOMPARE(messages.size(), 3);
        QVERIFY2(messages.at(0).endsWith(tooLarge), qPrintable(messages.at(0)));
        QVERIFY2(messages.at(1).contains(unreadable), qPrintable(messages.at(1)));
        QVERIFY2(messages.at(2).startsWith(notSaved), qPrintable(messages.at(2)));
        for (const QString &message : messages) {
            QVERIFY2(!message.contains(QLatin1String("LoadPictureToBitmap32")), qPrintable(message));
            QVERIFY2(!message.contains(QLatin1String("Invalid image format")), qPrintable(message));
            QVERIFY2(TestSupport::cyrillicTexts({message}).isEmpty(), qPrintable(message));
        }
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
