// The main menu: the learning-articles links file, help pages that only open
// https addresses, the interface language, the file strip, the colourisation
// quality and "Return to original".
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/improvements/colorizerenderfactor.h"
#include "gui/shell/learningarticles.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/urlopener.h"
#include "gui/dialogs/yesnodialog.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "onlineguard.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {
// Describes parsed lines as "-" for a separator and "title|address|icon" for an entry.
QStringList describe(const QVector<LearningArticle> &entries)
{
    QStringList out;
    for (const LearningArticle &e : entries)
        out << (e.separator ? QStringLiteral("-") : e.title + QLatin1Char('|') + e.address + QLatin1Char('|') + e.icon);
    return out;
}

// Uses the same "-" for a separator as describe(), but reads the live menu, so a test sees the
// entries the user would see, in menu order.
QStringList menuTexts(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The folder is made first because QFile::open() creates a file but no missing folders. A short
// write gives false as well as a failed open, so callers wrap the call in QVERIFY.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Points one help page elsewhere, as a translation may.
class RedirectingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Only this one text of the MainWindow context is redirected. The null string returned for
        // everything else means "not translated", so Qt goes on to the next translator or the
        // source text.
        if (QLatin1String(context) == QLatin1String("MainWindow") && QString::fromUtf8(source).endsWith("add-youtube.php"))
            return QStringLiteral("http://elsewhere.example/videos");
        return QString();
    }
    // A translator without loaded data reports itself empty, and installTranslator() then returns
    // false and announces no language change. This one computes its answers, so it must say it has
    // content.
    bool isEmpty() const override { return false; }
};
}

// Most tests build their own MainWindow after writing the settings it reads at construction.
// Addresses and dialogs end in the handlers set by initTestCase(), which record them in the fields
// below; init() empties those fields before each test.
class TestMainMenu : public QObject
{
    Q_OBJECT
    QList<QUrl> opened;
    // One "window title|text" string for each dialog run, so comparing the whole list also proves
    // how many dialogs appeared.
    QStringList dialogTexts;
    // Above 0 the dialog runner clicks yes, otherwise no.
    int dialogAnswer = 0;
    // Stays -1 until a dialog has run, which keeps "no dialog" apart from "a dialog with no
    // visible button".
    int visibleDialogButtons = -1;
    QTemporaryDir dir;

    // Ends in a slash, so file names are appended directly. init() deletes this whole folder
    // before each test.
    QString userTutorials() const { return AppPaths::userDataPath() + QStringLiteral("/tutorials/"); }

private slots:
    void initTestCase()
    {
        // Records the address instead of starting a browser, and returns true to report it as
        // opened.
        UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
        // Replaces the waiting for a user: the dialog is shown, measured and answered at once by
        // clicking one of its own buttons.
        YesNoDialog::setRunner([this](YesNoDialog *d) {
            dialogTexts << d->windowTitle() + QLatin1Char('|') + d->text();
            // Must come before the count, since isVisible() is false for children of a window that
            // is not shown.
            d->show();
            const auto buttons = d->findChildren<QPushButton *>();
            visibleDialogButtons = int(std::count_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b->isVisible(); }));
            if (dialogAnswer > 0)
                d->yesButton()->click();
            else
                d->noButton()->click();
        });
    }
    void cleanupTestCase()
    {
        // The handlers set in initTestCase() capture this test object, so they are replaced while
        // it still exists.
        OnlineGuard::restoreHandlers();
        YesNoDialog::setRunner({});
        // chooseLanguage() sets this source and leaves it in place, so it is taken back here.
        MainWindow::setLocaleNameSource({});
    }
    void init()
    {
        opened.clear();
        dialogTexts.clear();
        dialogAnswer = 0;
        visibleDialogButtons = -1;
        // Tests store a language, a quality and a site address. Clearing everything and fixing
        // "en" keeps one test's choices out of the next test's window.
        QSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("lang"), QStringLiteral("en"));
        // Link files or icons written by an earlier test would otherwise be found instead of the
        // shipped ones that helpPages() counts.
        QDir(userTutorials()).removeRecursively();
    }
    // The engine outlives each window, so an open photo has to be closed here. Qt Test calls this
    // even after a failed check.
    void cleanup() { Engine::instance()->closeDocument(); }

    void parseLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("wrongFormat");
        // The wrongFormat column is the number of "wrong format" lines expected in the log; a
        // malformed block is left out while its neighbours are still read.
        QTest::newRow("two entries, one with icon")
            << "A\nhttps://s/a\n\nB\nhttps://s/b\nb.png" << QStringList{"A|https://s/a|", "B|https://s/b|b.png"} << 0;
        // The empty line ends the first block and leaves an empty second one, which counts as
        // malformed.
        QTest::newRow("ends in an empty line") << "A\nhttps://s/a\n\n" << QStringList{"A|https://s/a|"} << 1;
        // A single final line feed only adds an empty third line, read as an empty icon, so
        // nothing is reported.
        QTest::newRow("last block ends with one line feed") << "A\nhttps://s/a\n" << QStringList{"A|https://s/a|"} << 0;
        // Here the final line feed makes a fourth line, one too many, so the whole block is
        // dropped.
        QTest::newRow("three lines and a line feed") << "A\nhttps://s/a\na.png\n" << QStringList{} << 1;
        // The first two of the three line feeds part the blocks. The third one starts the second
        // block with an empty line, so "B" moves to the address and the address to the icon.
        QTest::newRow("two empty lines: empty title")
            << "A\nhttps://s/a\n\n\nB\nhttps://s/b" << QStringList{"A|https://s/a|", "|B|https://s/b"} << 0;
        // A block that begins with "---" is a separator whatever follows on that line or the next,
        // hence two "-" here.
        QTest::newRow("separators") << "A\nu\n\n---\n\n---more text\nignored\n\nB\nv"
                                    << QStringList{"A|u|", "-", "-", "B|v|"} << 0;
        QTest::newRow("windows line ends") << "A\r\nu\r\n\r\nB\r\nv\r\nb.png"
                                           << QStringList{"A|u|", "B|v|b.png"} << 0;
        // "lonely" has one line and the A to D block four; both are refused, giving two log lines,
        // and "E" is still read.
        QTest::newRow("one line and four lines") << "lonely\n\nA\nB\nC\nD\n\nE\nf" << QStringList{"E|f|"} << 2;
        // With a space in front the dashes are an ordinary title.
        QTest::newRow("dashes not at the start") << " ---\nx" << QStringList{" ---|x|"} << 0;
    }
    void parseLinks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(int, wrongFormat);
        // Has to exist before parse() runs, since the warnings are written during parsing.
        TestSupport::LogCapture log;
        // The text comes from the row; the path is checked only as the name that appears in a
        // warning.
        QCOMPARE(describe(LearningArticles::parse(text, QStringLiteral("tutorials/links_en.txt"))), lines);
        QCOMPARE(log.count(QStringLiteral("wrong format")), wrongFormat);
        if (wrongFormat)
            QVERIFY(log.contains(QStringLiteral("tutorials/links_en.txt")));
    }

    // The language's own file wins over links.txt; entries open their address
    // with the article query appended, and only https addresses leave the editor.
    void learningArticlesMenu()
    {
        // Written before the window is built, as the menu is already filled when the constructor
        // returns.
        QSettings().setValue(QStringLiteral("lang"), QStringLiteral("de"));
        QVERIFY(writeFile(userTutorials() + "links.txt", "Wrong\nhttps://tessaly.example/wrong\n"));
        // Four blocks: an https entry, a separator, an http entry and the one-line "bad". The last
        // is dropped with one warning, which leaves three menu items.
        QVERIFY(writeFile(userTutorials() + "links_de.txt",
                          "Erste\nhttps://tessaly.example/a.php?p=1\n\n---\n\nZweite\nhttp://tessaly.example/b\n\nbad"));
        TestSupport::LogCapture log;
        MainWindow window;
        QMenu *menu = window.form()->menuLearning_Articles;
        QCOMPARE(menuTexts(menu), (QStringList{"Erste", "-", "Zweite"}));
        QVERIFY(menu->menuAction()->isVisible());
        QCOMPARE(log.count(QStringLiteral("wrong format")), 1);

        menu->actions().at(0)->trigger();
        QCOMPARE(opened, QList<QUrl>{QUrl("https://tessaly.example/a.php?p=1?utm_source=help&utm_medium=articles")});
        opened.clear();
        // Emptied so that the "Refusing" line found below can only come from the next trigger.
        log.clear();
        // Index 2, as the separator takes index 1. An http entry is still listed in the menu and
        // is refused only when chosen.
        menu->actions().at(2)->trigger();
        QVERIFY(opened.isEmpty());
        QVERIFY(log.contains(QStringLiteral("Refusing")));

        // Fonts of 12 pixels on the bar and its menus, the bar's style, the exit key.
        QCOMPARE(window.menuBar()->font().pixelSize(), 12);
        QCOMPARE(window.form()->menuHelp->font().pixelSize(), 12);
        // Compared by class name through the meta object, so the test needs no header of the
        // style.
        QCOMPARE(window.menuBar()->style()->metaObject()->className(), "CenterBtnStyle");
        QCOMPARE(window.form()->actionExit->shortcut(), QKeySequence(Qt::ALT + Qt::Key_F4));
        QVERIFY(!window.form()->actionPrint->isEnabled());
    }

    void missingLinksFile()
    {
        QTemporaryDir empty;
        const QByteArray old = qgetenv("TESSALY_DATA_DIR");
        qputenv("TESSALY_DATA_DIR", empty.path().toLocal8Bit());
        TestSupport::LogCapture log;
        // Starts with one default entry, so the size check below shows that a failed load leaves
        // the caller's list as it was.
        QVector<LearningArticle> entries{LearningArticle()};
        const bool loaded = LearningArticles::load(QStringLiteral("fr"), entries);
        // Put back before the checks, because a failing QVERIFY returns at once and would leave
        // later tests with the temporary folder.
        qputenv("TESSALY_DATA_DIR", old);
        QVERIFY(!loaded);
        QCOMPARE(entries.size(), 1);
        QVERIFY(log.contains(QStringLiteral("cant open")));
        QVERIFY(log.contains(QStringLiteral("tutorials/links_fr.txt")));
    }

    void iconNamesStayInTheirFolder()
    {
        QVERIFY(writeFile(userTutorials() + "icons/a.png", "png"));
        // Shows first that a plain name is found, so the empty results below mean a refusal and
        // not a missing folder.
        QVERIFY(!LearningArticles::iconPath(QStringLiteral("a.png")).isEmpty());
        QVERIFY(LearningArticles::iconPath(QStringLiteral("../links.txt")).isEmpty());
        // ".." is an existing folder, so a mere test for existence would accept it.
        QVERIFY(LearningArticles::iconPath(QStringLiteral("..")).isEmpty());
        // An empty name would lead to the icons folder itself.
        QVERIFY(LearningArticles::iconPath(QString()).isEmpty());
    }

    // Help pages are built from the site address; a translation or a site
    // address that is not https is refused.
    void helpPages()
    {
        TestSupport::LogCapture log;
        MainWindow window;
        MainWindowForm *ui = window.form();
        // The shipped links file: four articles and a separator.
        QCOMPARE(ui->menuLearning_Articles->actions().size(), 5);
        QVERIFY(!log.contains(QStringLiteral("wrong format")));
        ui->actionOnline_tutorial->trigger();
        ui->actionWebsite->trigger();
        ui->actionSupport->trigger();
        // The expected addresses are built from the current site address, so the test holds for
        // whatever site is configured.
        const QString site = AppPaths::siteAddress();
        QCOMPARE(opened, (QList<QUrl>{QUrl(site + "/tutorial.php?utm_source=help&utm_medium=tutorial"),
                                      QUrl(site + "/"), QUrl(site + "/support.php")}));

        opened.clear();
        RedirectingTranslator translator;
        // Installed after the window is built: the page address is translated at the moment the
        // entry is triggered, not stored at construction.
        QCoreApplication::installTranslator(&translator);
        ui->actionYouTube_tutorials->trigger();
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(opened.isEmpty());

        // The site address is also read at each trigger, so this change reaches the window that
        // already exists. The file scheme must not get through.
        QSettings().setValue(QStringLiteral("Online/siteAddress"), QStringLiteral("file:///etc"));
        ui->actionSuggest_a_new_feature->trigger();
        QVERIFY(opened.isEmpty());
    }

    void chooseLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("checked");
        // On a pt or cs system, choosing English stores the system's language code while the
        // English entry stays checked. On other systems, such as de_DE, it stores "en".
        QTest::newRow("pt_BR English") << "pt_BR" << "actionEnglish" << "pt" << "actionEnglish";
        QTest::newRow("cs_CZ English") << "cs_CZ" << "actionEnglish" << "cs" << "actionEnglish";
        QTest::newRow("de_DE English") << "de_DE" << "actionEnglish" << "en" << "actionEnglish";
        // Only the English entry depends on the system locale; French on pt_BR still stores "fr".
        QTest::newRow("French") << "pt_BR" << "actionFrancais" << "fr" << "actionFrancais";
        QTest::newRow("German") << "en_US" << "actionDeutsch" << "de" << "actionDeutsch";
    }
    void chooseLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, entry);
        QFETCH(QString, stored);
        QFETCH(QString, checked);
        // The locale is captured by copy, because the source stays set after this row's variables
        // are gone.
        MainWindow::setLocaleNameSource([locale] { return locale; });
        MainWindow window;
        // init() stored "en". The English rows therefore choose an entry that is already checked,
        // and it must stay checked and still bring up the message.
        QVERIFY(window.form()->actionEnglish->isChecked());
        window.findChild<QAction *>(entry)->trigger();
        QCOMPARE(QSettings().value(QStringLiteral("lang")).toString(), stored);
        QCOMPARE(dialogTexts, QStringList{window.windowTitle()
                                          + "|Interface language changed. Restart the software to apply changes."});
        // A single visible button makes this a notice and not a question.
        QCOMPARE(visibleDialogButtons, 1);
        // Going through all six entries shows that the choice is exclusive, including the hidden
        // languages.
        for (const char *name : {"actionEnglish", "actionFrancais", "actionItalian", "actionDeutsch", "actionPolish",
                                 "actionSpanish"})
            QCOMPARE(window.findChild<QAction *>(name)->isChecked(), checked == QLatin1String(name));
    }

    void colorizeQuality()
    {
        // 7 is not a known quality. The window replaces it with 2, which is Optimum with render
        // factor 33.
        QSettings().setValue(QStringLiteral("ColorizeQuality"), 7);
        // Set to 0 so that the 33 expected below must have been written by the window.
        colorizeRenderFactor = 0;
        {
            MainWindow window;
            MainWindowForm *ui = window.form();
            QCOMPARE(QSettings().value(QStringLiteral("ColorizeQuality")).toInt(), 2);
            QCOMPARE(colorizeRenderFactor.load(), 33);
            QVERIFY(ui->actionOptimum->isChecked());
            QVERIFY(ui->actionMaximum->actionGroup() && ui->actionMaximum->actionGroup()->isExclusive());

            ui->actionMaximum->trigger();
            QCOMPARE(colorizeRenderFactor.load(), 37);
            // Low is stored as 4 and gives render factor 23.
            ui->actionLowForSlowSystem->trigger();
            QVERIFY(!ui->actionOptimum->isChecked() && !ui->actionMaximum->isChecked());
            QCOMPARE(QSettings().value(QStringLiteral("ColorizeQuality")).toInt(), 4);
            QCOMPARE(colorizeRenderFactor.load(), 23);
        }
        // Overwritten again, so the 23 read after the restart must come from the stored 4 and not
        // from the first window.
        colorizeRenderFactor = 33;
        MainWindow restarted;
        QVERIFY(restarted.form()->actionLowForSlowSystem->isChecked());
        QCOMPARE(colorizeRenderFactor.load(), 23);
    }

    void fileStrip()
    {
        MainWindow window;
        // The window must be shown, or isVisible() would be false for the strip whatever its own
        // state.
        window.show();
        QWidget *strip = window.form()->previewWidget;
        QVERIFY(!strip->isVisible());
        // Building and showing the window stores nothing; the key appears only once the strip is
        // switched.
        QVERIFY(!QSettings().contains(QStringLiteral("previewWidgetVisible")));
        window.fileButtonPressed(true);
        QVERIFY(strip->isVisible());
        QCOMPARE(QSettings().value(QStringLiteral("previewWidgetVisible")).toBool(), true);
        window.setPreviewVisible(false);
        QVERIFY(!strip->isVisible());
        QCOMPARE(QSettings().value(QStringLiteral("previewWidgetVisible")).toBool(), false);
    }

    // The "Use GPU" entry sets the preferences window's box, unless it is locked, and stores it.
    void useGpuEntry()
    {
        MainWindow window;
        PreferencesWidget *preferences = window.preferencesWidget;
        QVERIFY(preferences);
        // Without a GPU view the box starts locked off; unlocked here so the entry can drive it.
        QVERIFY(!preferences->useGpuCheckBox()->isEnabled());
        preferences->useGpuCheckBox()->setEnabled(true);
        preferences->useGpuCheckBox()->setChecked(true);
        QAction *entry = window.form()->actionUse_GPU;
        entry->setVisible(true);
        entry->setEnabled(true);
        // setChecked() does not emit triggered(), so this only prepares the state. The trigger()
        // that follows flips the entry to off, and the box and the setting follow it.
        entry->setChecked(true);
        entry->trigger();
        QVERIFY(!preferences->useGpuCheckBox()->isChecked());
        QCOMPARE(QSettings().value(QStringLiteral("Preferences/useGpu")).toBool(), false);
        // Locks the box. The next trigger flips the entry back to on, but the box and the stored
        // value stay off.
        preferences->disableGpu();
        entry->trigger();
        QVERIFY(entry->isChecked());
        QVERIFY(!preferences->useGpuCheckBox()->isChecked());
        QCOMPARE(QSettings().value(QStringLiteral("Preferences/useGpu")).toBool(), false);
    }

    void clipboardActions()
    {
        MainWindow window;
        MainWindowForm *ui = window.form();
        // Disabled by hand so that being enabled afterwards must be the work of
        // checkPasteAction().
        ui->actionPaste->setEnabled(false);
        auto *data = new QMimeData;
        data->setImageData(QImage(4, 4, QImage::Format_RGB888));
        // The clipboard takes ownership of the data, so it must not be deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        window.checkPasteAction();
        QVERIFY(ui->actionPaste->isEnabled());
        // An image on the clipboard allows pasting, but with no photo open there is nothing to
        // copy.
        QVERIFY(!ui->actionCopy->isEnabled());
    }

    // "Return to original": no leaves the edit, yes returns to the opened state.
    void returnToOriginal()
    {
        QImage img(64, 48, QImage::Format_RGB888);
        img.fill(Qt::darkCyan);
        const QString path = dir.filePath(QStringLiteral("reset.png"));
        QVERIFY(img.save(path));
        MainWindow window;
        window.resize(600, 400);
        window.show();
        window.openImageAction(path);
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc);
        doc->preset.state = 1;
        Engine::instance()->addToHistory();
        // Counted after the edit was recorded, so the test does not depend on how many steps
        // opening a photo adds.
        const int steps = doc->history.size();

        dialogAnswer = 0;
        window.form()->actionReturn_to_original->trigger();
        QCOMPARE(dialogTexts, QStringList{window.windowTitle() + "|Reset all changes?"});
        QCOMPARE(doc->preset.state, 1);
        QCOMPARE(doc->history.size(), steps);

        dialogAnswer = 1;
        // Called directly this time; the menu entry leads to the same question, now answered with
        // yes.
        window.reset();
        QCOMPARE(doc->preset.state, 0);
        // Only the return itself: no history entry of its own.
        QCOMPARE(doc->history.size(), steps);

        Engine::instance()->closeDocument();
        window.reset(); // no photo: nothing to do
        QVERIFY(!Engine::instance()->currentDocument());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
