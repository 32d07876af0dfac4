// The background-replacement introduction and the site links of the onboarding hints.
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/drawwidget.h"
#include "onlineguard.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "tutorial/mediainfodialog.h"
#include "tutorial/sitelinks.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace {
// A data root of its own for the demonstration files, restored afterwards.
class DataRoot
{
public:
    // Points TESSALY_DATA_DIR at a fresh temporary folder holding an empty "tutorials" folder. The
    // shipped GIF's path is resolved before the variable changes; taken afterwards it would be
    // looked up in the new, empty root and add() would have nothing to copy.
    DataRoot()
    {
        shipped = QDir(AppPaths::dataRoot()).filePath(QStringLiteral("tutorials/fgExtractStartup.gif"));
        previous = qgetenv("TESSALY_DATA_DIR");
        QDir(dir.path()).mkpath(QStringLiteral("tutorials"));
        qputenv("TESSALY_DATA_DIR", QFile::encodeName(dir.path()));
    }
    // The body runs before the members are destroyed, so the variable stops naming the temporary
    // folder before QTemporaryDir deletes it.
    ~DataRoot() { qputenv("TESSALY_DATA_DIR", previous); }
    // Copies the shipped GIF into the temporary root under the given name. Every copy has the same
    // content, so a test can tell which one a dialog picked only by its file name.
    QString add(const QString &name)
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("tutorials/") + name);
        QFile::copy(shipped, path);
        return path;
    }

private:
    QTemporaryDir dir;
    QByteArray previous;
    QString shipped;
};

// Removing a group name from QSettings also removes the keys below it, so this forgets the "don't
// show again" answer of each caption, not of one box only.
void clearKey()
{
    QSettings settings;
    settings.remove(QStringLiteral("MediaInfoDialog"));
}
} // namespace

class TestMediaInfoDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Engine::instance(); }
    // QtTest runs this before each test function and each data row, so no dismissal, opened
    // address or language leaks from one row into the next. English matters for the default file
    // name without a suffix and for the caption "Foreground Extraction".
    void init()
    {
        clearKey();
        OnlineGuard::clearOpenedUrls();
        QSettings().setValue(QStringLiteral("lang"), QStringLiteral("en"));
    }

    void shippedDemonstrationPlays()
    {
        MediaInfoDialog dialog;
        // Stops the test here if there is no movie, since the next lines use the pointer.
        QVERIFY(dialog.demo());
        QCOMPARE(dialog.demo()->fileName(), QDir(AppPaths::dataRoot()).filePath(QStringLiteral("tutorials/fgExtractStartup.gif")));
        QVERIFY(dialog.demo()->isValid());
        QVERIFY(dialog.demo()->frameCount() > 1);
        QCOMPARE(dialog.demo()->state(), QMovie::Running);
        QCOMPARE(dialog.form().label->movie(), dialog.demo());
        QCOMPARE(dialog.form().label_8->font().pixelSize(), 16);
        QVERIFY(dialog.form().label_8->font().bold());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        // The pointer is tested first because the second half dereferences it.
        QVERIFY(dialog.form().info->image && !dialog.form().info->image->isNull());
        QVERIFY(!dialog.form().label_6->pixmap()->isNull());
        QVERIFY(!dialog.form().label_7->pixmap()->isNull());
        QVERIFY(!dialog.form().checkBox->isChecked());
    }

    void languageDemonstration_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("ownPresent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("de with its own file") << "de" << true << "fgExtractStartup_de.gif";
        QTest::newRow("de without it") << "de" << false << "fgExtractStartup.gif";
        // The flag adds the German file, not a French one. The row shows that a language without
        // its own file falls back to the plain name and does not take another language's
        // demonstration.
        QTest::newRow("fr, only de present") << "fr" << true << "fgExtractStartup.gif";
    }
    void languageDemonstration()
    {
        QFETCH(QString, language);
        QFETCH(bool, ownPresent);
        QFETCH(QString, expected);
        // Declared before the dialog and so destroyed after it: the dialog and its movie are gone
        // before the folder with the GIF is removed.
        DataRoot root;
        root.add(QStringLiteral("fgExtractStartup.gif"));
        if (ownPresent)
            root.add(QStringLiteral("fgExtractStartup_de.gif"));
        // Files and language are in place before the dialog is built, because the chosen file is
        // read straight after construction.
        QSettings().setValue(QStringLiteral("lang"), language);
        MediaInfoDialog dialog;
        QCOMPARE(QFileInfo(dialog.demo()->fileName()).fileName(), expected);
        QVERIFY(dialog.demo()->isValid());
    }

    void missingDemonstrationLeavesLabelEmpty()
    {
        DataRoot root; // no file at all
        MediaInfoDialog dialog;
        // The movie object exists even without a file; it only reports itself as invalid. Callers
        // can therefore use demo() here without a null check.
        QVERIFY(!dialog.demo()->isValid());
        // A label without a picture may return a null pointer or a null pixmap; both count as
        // empty.
        QVERIFY(!dialog.form().label->pixmap() || dialog.form().label->pixmap()->isNull());
        // A missing demonstration must not block the user: Continue still accepts the dialog.
        dialog.form().continueButton->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void dontShowAgainIsKeptUnderTheTitle_data()
    {
        // The states the box is put through in order; the last one decides what is stored.
        QTest::addColumn<QList<bool>>("toggles");
        QTest::addColumn<bool>("stored");
        QTest::newRow("tick, Continue") << QList<bool>{true} << true;
        QTest::newRow("tick, untick") << QList<bool>{true, false} << false;
    }
    void dontShowAgainIsKeptUnderTheTitle()
    {
        QFETCH(QList<bool>, toggles);
        QFETCH(bool, stored);
        const QString title = MediaInfoDialog::title();
        QCOMPARE(title, QStringLiteral("Foreground Extraction"));
        {
            // The scope destroys the dialog before the settings are read, so the answer is checked
            // as it stands once the box is gone.
            MediaInfoDialog dialog;
            // The answer is filed under the window title. A dialog built directly gets it here;
            // without it the key looked up below would not match.
            dialog.setWindowTitle(title);
            for (bool on : toggles)
                dialog.form().checkBox->setChecked(on);
            dialog.form().continueButton->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QSettings settings;
        // For the "tick, untick" row an absent key also reads as false, so this accepts either a
        // removed key or a stored false.
        QCOMPARE(settings.value(QStringLiteral("MediaInfoDialog/") + title).toBool(), stored);
        QCOMPARE(MediaInfoDialog::dismissed(title), stored);
        // The key is the caption: the same box in another language is another key.
        QVERIFY(!MediaInfoDialog::dismissed(QStringLiteral("Freistellen")));

        // The list of rejected dialogs is not cleared in init(), so it can hold entries from
        // earlier rows. Only the difference from this count is meaningful.
        const int before = OnlineGuard::rejectedDialogs().count(QStringLiteral("MediaInfoDialog"));
        // introduce() returns whether the box was shown. With the answer stored it returns false
        // and the count stays the same; without it, it returns true and the count grows by one.
        QCOMPARE(MediaInfoDialog::introduce(nullptr), !stored);
        QCOMPARE(OnlineGuard::rejectedDialogs().count(QStringLiteral("MediaInfoDialog")), before + (stored ? 0 : 1));
    }

    void introductionCarriesItsTitle()
    {
        QString seen;
        // Takes the place of running the dialog: it notes the caption and answers at once, so no
        // modal loop waits for a user.
        MainWindow::setDialogRunner([&seen](QDialog *dialog) {
            seen = dialog->windowTitle();
            return int(QDialog::Rejected);
        });
        QVERIFY(MediaInfoDialog::introduce(nullptr));
        // The runner refers to the local variable "seen", so it has to be replaced before this
        // function returns.
        OnlineGuard::restoreHandlers();
        QCOMPARE(seen, QStringLiteral("Foreground Extraction"));
    }

    void tutorialOpensTheArticleAndStays()
    {
        MediaInfoDialog dialog;
        dialog.setWindowTitle(MediaInfoDialog::title());
        // Shown without exec(), so the test keeps control and can check that the box stays open
        // after the click.
        dialog.show();
        dialog.form().tutorialButton->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(OnlineGuard::openedUrls().size(), 1);
        const QUrl url = OnlineGuard::openedUrls().constFirst();
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        // The host is compared with the configured site address, so the test does not depend on
        // one fixed domain.
        QCOMPARE(url.host(), QUrl(AppPaths::siteAddress()).host());
        QCOMPARE(url.path(), QStringLiteral("/replace-photo-background.php"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("utm_source")), QStringLiteral("tessaly"));
        QCOMPARE(query.queryItemValue(QStringLiteral("utm_medium")), QStringLiteral("headers"));
        QVERIFY(query.hasQueryItem(QStringLiteral("utm_campaign")));
    }

    // A translated page name may rename the page but never leave the site.
    void translatedPageStaysOnSite_data()
    {
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QString>("path");
        // A translation may point into a subfolder of the site; the other rows must all fall back
        // to page.php.
        QTest::newRow("plain page") << "de/foto-hintergrund.php" << "/de/foto-hintergrund.php";
        QTest::newRow("other host") << "https://elsewhere.example/x.php" << "/page.php";
        QTest::newRow("protocol-relative") << "//elsewhere.example/x.php" << "/page.php";
        QTest::newRow("parent folder") << "../x.php" << "/page.php";
        // In a URL, text before an @ in the host part is user info and the host comes after it, so
        // this name appended directly to a host would change the destination.
        QTest::newRow("user info") << "@elsewhere.example" << "/page.php";
        QTest::newRow("empty") << "" << "/page.php";
    }
    void translatedPageStaysOnSite()
    {
        QFETCH(QString, translated);
        QFETCH(QString, path);
        const QString address = SiteLinks::pageAddress(translated, QStringLiteral("page.php"), QStringLiteral("?a=1"));
        QVERIFY(SiteLinks::isOnSite(address));
        // QUrl::path() leaves out the "?a=1" suffix, so the rows list bare paths.
        QCOMPARE(QUrl(address).path(), path);
    }

    void onlySiteAddressesOpen_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        const QString site = AppPaths::siteAddress();
        QTest::newRow("site page") << site + QStringLiteral("/a.php?x=1#video") << true;
        // Same host and page, only the scheme differs, so the refusal can come from nothing but
        // the missing https.
        QTest::newRow("plain http") << QString(site).replace(QStringLiteral("https:"), QStringLiteral("http:")) << false;
        QTest::newRow("other host") << "https://elsewhere.example/a.php" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlySiteAddressesOpen()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QCOMPARE(SiteLinks::open(address), opened);
        // Checks the effect as well as the return value: a refused address must not reach the URL
        // handler at all.
        QCOMPARE(OnlineGuard::openedUrls().size(), opened ? 1 : 0);
    }
};

QTEST_MAIN(TestMediaInfoDialog)
#include "tst_mediainfodialog.moc"
