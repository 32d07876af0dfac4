// The tool groups of the main window with the real panels: every tool's entry
// and completion (mode, page, menu locks, GPU view, histogram, tip, navigation
// hint) with the GPU view on and off, and the groups' edge cases.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/label.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/decor/decorwidget.h"
#include "gui/panels/composition/denoisewidget.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/histogramwidget.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/panels/retouch/redeyeswidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/panels/retouch/spotremovalwidget.h"
#include "tutorial/tutorialwidget.h"
#include "gui/shell/urlopener.h"
#include "gui/shell/viewcontrolpanel.h"
#include "tools/crop.h"
#include "platform/apppaths.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QDialog>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStackedLayout>
#include <QTranslator>
#include <QtTest>

#include <memory>

using ToolFrameHarness::Frame;

// Lets PanelRow travel in the data tables: addColumn and QFETCH go through Qt's meta-type system,
// which knows only declared types. The macro has to stand outside the namespace below and ahead of
// the first addColumn<PanelRow>.
Q_DECLARE_METATYPE(PanelRow)

namespace {
// Bits that a row of entryAndCompletion adds up into one int. The three menu locks and ZoomLock
// switch controls off, Suspends makes the useGpu preference read false while the tool is open, and
// NoHistogram stops the histogram. Crop, for example, carries 1 | 2 | 8 | 32 = 43.
enum Lock { NoLock = 0, GpuLock = 1, PreferencesLock = 2, RotateLock = 4, Suspends = 8, NoHistogram = 16, ZoomLock = 32 };

// Points every help article elsewhere, as a careless translation may.
class RedirectingTranslator : public QTranslator
{
public:
    // Answers only for sources ending in ".php" in the context "MainWindow", so titles and button
    // texts keep their normal wording while the article names change.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (QLatin1String(context) == QLatin1String("MainWindow") && QByteArray(source).endsWith(".php"))
            return QStringLiteral("https://elsewhere.example/") + QString::fromLatin1(source);
        // A null string tells Qt that this translator has no entry, so the lookup goes on to the
        // next translator and finally to the source text.
        return QString();
    }
    // A QTranslator without a loaded file counts as empty, and installTranslator returns false and
    // sends no language change event for an empty one. A translator that makes its answers in code
    // has to override this.
    bool isEmpty() const override { return false; }
};

// Snapshot of what a tool may lock. entryAndCompletion takes one before entry, one with the tool
// open and one after completion, and compares them field by field.
struct Enabled
{
    bool gpu, preferences, rotate;
    int zoom; // zoom entries of the View menu and zoom controls of the view bar that can be pressed
};

// Reads the state from the form's actions and, by object name, from the view bar. With everything
// free, zoom is 4 menu entries + 5 view bar controls = 9.
Enabled enabled(MainWindow *window)
{
    MainWindowForm *ui = window->form();
    int zoom = 0;
    for (QAction *a : {ui->actionZoom_in, ui->actionZoom_out, ui->actionFit_in_view, ui->action100})
        zoom += a->isEnabled();
    // A name that finds no widget adds nothing, so a renamed control shows up as a count below 9
    // and not as a crash here.
    for (const char *name : {"zoomOutButton", "zoomSpinBox", "zoomInButton", "fitInViewButton", "view100Button"})
        if (auto *w = ui->viewControlPanel->findChild<QWidget *>(name))
            zoom += w->isEnabled();
    return {ui->actionUse_GPU->isEnabled(), ui->actionPreferencese->isEnabled(), ui->menuRotateImage->isEnabled(), zoom};
}
} // namespace

// Runs tools in one real main window that all the tests share, together with the Engine singleton
// and its preferences. Qt Test calls the slots in the order they are declared, with initTestCase
// first, cleanupTestCase last and each _data slot before its test. A test therefore has to leave
// its tool, and undo what it did to the photo, the preferences or the static runners, or the next
// one starts from a wrong state.
class TestToolGroups : public QObject
{
    Q_OBJECT
    std::unique_ptr<Frame> m_frame;
    // Links passed to the UrlOpener handler since the last clear; helpLinks empties the list
    // before its click.
    QList<QUrl> m_opened;

private slots:
    void initTestCase()
    {
        // Comes before the frame is built, so that the window is created with the GPU view; the
        // check of glViewAvailable below stops the run if it was not.
        ToolFrameHarness::forceGpuView();
        // Keeps clicked links in m_opened for helpLinks to read. The lambda holds this object's
        // pointer, which is why cleanupTestCase takes it out again.
        UrlOpener::setHandler([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        // Dialogs are answered at once.
        MainWindow::setDialogRunner([](QDialog *) { return int(QDialog::Rejected); });
        // The empty list asks for no recording panels, so toolPanel gives the real widgets, on
        // which the casts to LabelWidget, RetouchWidget and others depend.
        m_frame.reset(new Frame(QList<PanelRow>{}));
        QVERIFY(m_frame->window()->glViewAvailable);
        // Without a photo the text panel's delete button is off.
        auto *label = qobject_cast<LabelWidget *>(m_frame->window()->toolPanel(PanelRow::Label));
        // The signal is emitted by hand to have the button's state worked out now. This has to
        // happen before openPhoto, as it tests the state without a photo.
        emit Engine::instance()->label()->checkLabelButtons();
        QVERIFY(!label->findChild<QPushButton *>("deleteButton")->isEnabled());
        // The common photo of the tests. Those that open another one end by opening 900 x 600
        // again.
        QVERIFY(m_frame->openPhoto(QSize(900, 600)));
    }
    void cleanupTestCase()
    {
        // The window goes first, while the handlers are still in place, so whatever it might open
        // on the way out still meets them.
        m_frame.reset();
        UrlOpener::setHandler(nullptr);
        MainWindow::setMenuRunner(nullptr);
        MainWindow::setOpenDialogRunner(nullptr);
    }

    // Every tool of the four groups opens on its page and mode, holds the menus,
    // the zoom and the GPU view it must, and its completion returns to the chooser with
    // everything released, the tip hidden and the navigation hint re-armed.
    void entryAndCompletion_data()
    {
        // Name of a MainWindow method, called through the meta-object system so that one test body
        // serves every tool.
        QTest::addColumn<QByteArray>("activation");
        QTest::addColumn<int>("mode");
        QTest::addColumn<PanelRow>("panel");
        // Sum of Lock bits, passed as a plain int and taken apart again with & in the test.
        QTest::addColumn<int>("locks");
        QTest::addColumn<int>("modeAfter");
        QTest::addColumn<PanelRow>("pageAfter");
        QTest::addColumn<bool>("gpuOn");
        // The mode and page after completion belong to the chooser the tool returns to: 6 with
        // Composition, 7 with Retouch, 10 with EffectsMenu, and 0 with ColorCorrection for effects
        // and text.
        const struct {
            const char *activation;
            int mode;
            PanelRow panel;
            int locks;
            int modeAfter;
            PanelRow pageAfter;
        } rows[] = {
            {"modeCropActivate", 1, PanelRow::Crop, GpuLock | PreferencesLock | Suspends | ZoomLock, 6, PanelRow::Composition},
            {"modeGeometryActivate", 2, PanelRow::Geometry, GpuLock | PreferencesLock | RotateLock | ZoomLock, 6,
             PanelRow::Composition},
            {"modeVignettingActivate", 5, PanelRow::Vignetting, PreferencesLock, 6, PanelRow::Composition},
            {"modeCurveActivate", 4, PanelRow::Curve, NoLock, 6, PanelRow::Composition},
            {"modeFgExtract", 20, PanelRow::FgExtract, GpuLock | PreferencesLock | Suspends | NoHistogram, 6, PanelRow::Composition},
            {"modeDenoise", 21, PanelRow::Denoise, GpuLock | PreferencesLock | Suspends | NoHistogram, 6, PanelRow::Composition},
            {"modeLutActivate", 23, PanelRow::Lut, RotateLock, 6, PanelRow::Composition},
            {"modeClipartActivate", 24, PanelRow::Clipart, NoLock, 6, PanelRow::Composition},
            {"modeSpotRemovalActivate", 12, PanelRow::SpotRemoval, NoLock, 7, PanelRow::Retouch},
            {"modeHealingBrushActivate", 13, PanelRow::HealingBrush, NoLock, 7, PanelRow::Retouch},
            {"modeAdjustmentBrushActivate", 14, PanelRow::AdjustmentBrush, RotateLock, 7, PanelRow::Retouch},
            {"modeGraduatedFilterActivate", 15, PanelRow::GraduatedFilter, NoLock, 7, PanelRow::Retouch},
            {"modeRadialFilterActivate", 16, PanelRow::RadialFilter, NoLock, 7, PanelRow::Retouch},
            {"modeRedEyesActivate", 18, PanelRow::RedEyes, NoLock, 7, PanelRow::Retouch},
            {"modePatchActivate", 27, PanelRow::Patch, GpuLock | Suspends, 7, PanelRow::Retouch},
            {"modeColoringActivate", 29, PanelRow::Coloring, GpuLock | Suspends, 7, PanelRow::Retouch},
            {"modeEffectsActivate", 8, PanelRow::Effects, NoLock, 0, PanelRow::ColorCorrection},
            {"modeToneActivate", 9, PanelRow::Tone, NoLock, 10, PanelRow::EffectsMenu},
            {"modeGrainActivate", 3, PanelRow::Grain, NoLock, 10, PanelRow::EffectsMenu},
            {"modeSunraysActivate", 25, PanelRow::Sunrays, GpuLock | Suspends, 10, PanelRow::EffectsMenu},
            {"modeLabelActivate", 11, PanelRow::Label, NoLock, 0, PanelRow::ColorCorrection},
        };
        // Runs the 21 tools twice, which makes 42 cases; the suffix keeps the row names apart.
        for (bool gpuOn : {true, false})
            for (const auto &row : rows)
                QTest::newRow(QByteArray(row.activation) + (gpuOn ? " gpu" : " cpu"))
                    << QByteArray(row.activation) << row.mode << row.panel << row.locks << row.modeAfter
                    << row.pageAfter << gpuOn;
    }
    // Brings the window to a known state, takes a snapshot, opens the tool, checks page and locks,
    // completes it and checks that the snapshot holds again. Locks are compared with the snapshot
    // and not with true, because an entry may already be disabled before the tool opens.
    void entryAndCompletion()
    {
        QFETCH(QByteArray, activation);
        QFETCH(int, mode);
        QFETCH(PanelRow, panel);
        QFETCH(int, locks);
        QFETCH(int, modeAfter);
        QFETCH(PanelRow, pageAfter);
        QFETCH(bool, gpuOn);
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        // A failed check returns from the test at once and can leave its tool open, so each case
        // first closes whatever is there.
        QVERIFY(window->closeCurrMode(false));
        window->setGpuPreference(gpuOn);
        // Without this check the "gpu" rows could pass while the preference was never switched on.
        QCOMPARE(AppPreferences::instance().useGpu, gpuOn);
        const Enabled before = enabled(window);
        // Fixes the starting count. Were a control missing or disabled already, before and after
        // would still agree and the comparison would prove less.
        QCOMPARE(before.zoom, 9);
        // Shown by hand so that the check for a hidden tip at the end has something to detect.
        window->tutorialWidget->show();

        // The direct connection runs the method inside this call, so the mode can be read on the
        // next line. invokeMethod returns false for a name it does not find, so a misspelt row
        // fails here.
        QVERIFY(QMetaObject::invokeMethod(window, activation.constData(), Qt::DirectConnection));
        QCOMPARE(engine->mode(), mode);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(panel));
        const Enabled open = enabled(window);
        // Crop with 43 has bit 1 set and expects false; curves with 0 expects the value from
        // before entry.
        QCOMPARE(open.gpu, (locks & GpuLock) ? false : before.gpu);
        QCOMPARE(open.preferences, (locks & PreferencesLock) ? false : before.preferences);
        QCOMPARE(open.rotate, (locks & RotateLock) ? false : before.rotate);
        // A zoom lock has to take all nine controls, so the expected count is 0 and not just a
        // smaller number.
        QCOMPARE(open.zoom, (locks & ZoomLock) ? 0 : before.zoom);
        // Only the "gpu" rows can show the suspension, since the preference is false throughout in
        // the "cpu" rows.
        QCOMPARE(AppPreferences::instance().useGpu, (locks & Suspends) ? false : gpuOn);
        // This flag has no snapshot: it is expected to be on for every tool without NoHistogram,
        // and on again after each completion.
        QCOMPARE(engine->histogram()->enabled, !(locks & NoHistogram));

        // Background removal is left by its cancel, the others by Apply.
        if (mode == 20)
            QVERIFY(window->closeCurrMode(false));
        else
            window->toolPanel(panel)->apply();
        QCOMPARE(engine->mode(), modeAfter);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(pageAfter));
        const Enabled after = enabled(window);
        QCOMPARE(after.gpu, before.gpu);
        QCOMPARE(after.preferences, before.preferences);
        QCOMPARE(after.rotate, before.rotate);
        QCOMPARE(after.zoom, before.zoom);
        // Compared with the value chosen for the case: "gpu" rows prove that a suspended
        // preference comes back, "cpu" rows that completion does not switch it on.
        QCOMPARE(AppPreferences::instance().useGpu, gpuOn);
        QVERIFY(engine->histogram()->enabled);
        QVERIFY(!window->tutorialWidget->isVisible());
        QVERIFY(!window->navigatePopupShown);
        // Once no tool is open, the start position must be back at -1, so that nothing of this
        // tool's history carries over to the next.
        QCOMPARE(window->toolHistoryStart, -1);
    }

    // The glamour and face-reshaping buttons of the retouch page do nothing; the
    // decor page's text button opens the text tool, its frame button nothing.
    void chooserButtons()
    {
        // The signals are emitted on the panels directly, so this tests how the window reacts to
        // them and not the buttons themselves.
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        window->setGpuPreference(false);
        window->modeRetouchActivate();
        QCOMPARE(engine->mode(), 7);
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        emit retouch->glamourButtonClicked();
        emit retouch->facePlasticButtonClicked();
        QCOMPARE(engine->mode(), 7);
        // The page is compared as well as the mode, since a handler could swap the page and leave
        // the mode at 7.
        QCOMPARE(window->controlLayout->currentWidget(), retouch);

        // The decor page is not the current one here. Its signals still reach the window, and the
        // mode staying at 7 shows that the frame button starts nothing.
        auto *decor = qobject_cast<DecorWidget *>(window->toolPanel(PanelRow::Decor));
        emit decor->frameButtonClicked();
        QCOMPARE(engine->mode(), 7);
        emit decor->labelButtonClicked();
        QCOMPARE(engine->mode(), 11);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(PanelRow::Label));
        QVERIFY(window->closeCurrMode(false));
    }

    // "Overlay image from file" cancelled in the file dialog keeps the mode and
    // the tools page; "Add clipart from catalog" opens the tool; no choice does nothing.
    void clipartMenu()
    {
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        window->modeCompositionActivate();
        QCOMPARE(engine->mode(), 6);
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        // Captured by reference, so changing it before each click picks the menu entry: 0 the
        // first, 1 the second, below 0 none.
        int choice = 0;
        QStringList entries;
        MainWindow::setMenuRunner([&](QMenu *menu, const QPoint &) -> QAction * {
            // The texts are collected anew at each opening, so the list holds one menu's entries
            // and not those of several clicks.
            entries.clear();
            for (QAction *action : menu->actions())
                entries << action->text();
            // A null action is how a menu reports that it was closed without a choice.
            return choice < 0 ? nullptr : menu->actions().at(choice);
        });
        int dialogs = 0;
        // Stands in for the file dialog: it counts the call and returns a null string, as Qt's
        // file dialog does when cancelled.
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) {
            ++dialogs;
            return QString();
        });

        emit page->clipartButtonClicked();
        QCOMPARE(entries, (QStringList{"Overlay image from file", "Add clipart from catalog"}));
        QCOMPARE(dialogs, 1);
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->controlLayout->currentWidget(), page);

        choice = -1;
        emit page->clipartButtonClicked();
        QCOMPARE(engine->mode(), 6);

        choice = 1;
        emit page->clipartButtonClicked();
        // Still 1 from the first click, so the catalog entry did not ask for a file.
        QCOMPARE(dialogs, 1);
        QCOMPARE(engine->mode(), 24);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(PanelRow::Clipart));
        window->toolPanel(PanelRow::Clipart)->apply();
        QCOMPARE(engine->mode(), 6);
        // Both runners refer to local variables of this test and must be gone before it returns,
        // or a later menu would use dead references.
        MainWindow::setMenuRunner(nullptr);
        MainWindow::setOpenDialogRunner(nullptr);
    }

    // The help links of text, clipart and background removal: the site address,
    // the article and the campaign; a translation that leads elsewhere is not
    // used, and the header opens only https.
    void helpLinks_data()
    {
        QTest::addColumn<QByteArray>("activation");
        QTest::addColumn<PanelRow>("panel");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("redirected");
        // Three articles, each plain and redirected, give six rows. Both variants of an article
        // expect the same link.
        for (bool redirected : {false, true}) {
            const QByteArray tag = redirected ? " translated elsewhere" : "";
            QTest::newRow("text" + tag) << QByteArray("modeLabelActivate") << PanelRow::Label
                                        << "add-text-on-photo.php" << redirected;
            QTest::newRow("clipart" + tag) << QByteArray("modeClipartActivate") << PanelRow::Clipart
                                           << "add-clipart-to-photo.php" << redirected;
            QTest::newRow("background" + tag) << QByteArray("modeFgExtract") << PanelRow::FgExtract
                                              << "replace-photo-background.php" << redirected;
        }
    }
    void helpLinks()
    {
        QFETCH(QByteArray, activation);
        QFETCH(PanelRow, panel);
        QFETCH(QString, page);
        QFETCH(bool, redirected);
        MainWindow *window = m_frame->window();
        window->setGpuPreference(false);
        RedirectingTranslator translator;
        // Installed only while the tool opens, and removed before the click and before the
        // expected address is built.
        if (redirected)
            QCoreApplication::installTranslator(&translator);
        QVERIFY(QMetaObject::invokeMethod(window, activation.constData(), Qt::DirectConnection));
        // Harmless in the plain rows: removing a translator that was not installed just returns
        // false.
        QCoreApplication::removeTranslator(&translator);
        QPushButton *question = window->toolPanel(panel)->findChild<QPushButton *>("headerQuestionButton");
        QVERIFY(question);
        // Drops links left from earlier cases, so that the size of 1 below counts this click
        // alone.
        m_opened.clear();
        question->click();
        const QString expected = AppPaths::siteAddress() + QLatin1Char('/') + page
                                 + "?utm_source=tessaly&utm_medium=headers" + Engine::instance()->utmCampaign();
        QCOMPARE(m_opened.size(), 1);
        // Both sides pass through QUrl, so a difference in how the address is written out cannot
        // fail the comparison.
        QCOMPARE(m_opened.first().toString(), QUrl(expected).toString());
        QVERIFY(window->closeCurrMode(false));
    }

    // The rule behind the rows: a translated article name is used only if it is a plain relative
    // path below the site. Otherwise helpLink falls back to the source name, here "page.php".
    void helpLinkStaysOnTheSite_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("used");
        // A subdirectory is allowed, so a language can keep its articles in a folder of its own.
        QTest::newRow("own page") << "de/artikel.php" << true;
        QTest::newRow("other host") << "https://elsewhere.example/a.php" << false;
        // Has no scheme to look for, yet resolving it as a URL leads to another host.
        QTest::newRow("scheme-relative") << "//elsewhere.example/a.php" << false;
        // Refused although a browser would stay on the same host; only names relative to the site
        // address are taken.
        QTest::newRow("absolute path") << "/a.php" << false;
        QTest::newRow("other scheme") << "javascript:alert(1)" << false;
        QTest::newRow("up the tree") << "../a.php" << false;
        // helpLink adds its own query, so a name that brings one along would end up with two
        // question marks.
        QTest::newRow("own query") << "a.php?utm_source=x" << false;
    }
    void helpLinkStaysOnTheSite()
    {
        QFETCH(QString, translation);
        QFETCH(bool, used);
        // Translates the single source "page.php" into the row's text in any context and leaves
        // everything else alone. It overrides virtual methods only, so a struct local to the
        // function is enough.
        struct OneTranslation : QTranslator {
            QString text;
            QString translate(const char *, const char *source, const char *, int) const override
            {
                return QByteArray(source) == "page.php" ? text : QString();
            }
            bool isEmpty() const override { return false; }
        } translator;
        translator.text = translation;
        QCoreApplication::installTranslator(&translator);
        // Called on the class, so no tool has to be opened for these rows.
        const QString link = MainWindow::helpLink("page.php");
        // Taken off before the comparison, so the expected link is put together without the test's
        // translation.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(link, AppPaths::siteAddress() + QLatin1Char('/') + (used ? translation : QStringLiteral("page.php"))
                           + "?utm_source=tessaly&utm_medium=headers" + Engine::instance()->utmCampaign());
    }

    // The introduction runs on each entry until its key, the translated title in
    // the group "MediaInfoDialog", holds true; another language asks again.
    void introduction()
    {
        MainWindow *window = m_frame->window();
        window->setGpuPreference(false);
        QStringList shown;
        // Other dialogs may pass through the same runner, so only those whose class name matches
        // are noted. Each is answered with Rejected, which must not count as "do not show again".
        MainWindow::setDialogRunner([&shown](QDialog *dialog) {
            if (QByteArray(dialog->metaObject()->className()) == "MediaInfoDialog")
                shown << dialog->windowTitle();
            return int(QDialog::Rejected);
        });
        QSettings settings;
        // Removing the group name removes every key under it, so a mark stored earlier cannot
        // suppress the first introduction.
        settings.remove(QStringLiteral("MediaInfoDialog"));
        // One entry into background removal and out again. A failed check inside returns only from
        // the lambda: the failure is recorded, but the test goes on.
        const auto enter = [window] {
            window->modeFgExtract();
            QCOMPARE(Engine::instance()->mode(), 20);
            QVERIFY(window->closeCurrMode(false));
        };
        enter();
        enter();
        QCOMPARE(shown, (QStringList{"Foreground Extraction", "Foreground Extraction"}));
        // Written straight to the settings in place of the dialog's own choice. QSettings objects
        // on the same location in one process see each other's changes at once, so no sync is
        // needed before the next entry.
        settings.setValue(QStringLiteral("MediaInfoDialog/Foreground Extraction"), true);
        enter();
        // Still the two from before, so the stored mark kept the third entry silent.
        QCOMPARE(shown.size(), 2);

        // Changes only the title, and with it the key: "MediaInfoDialog/Freistellen" has no value,
        // although the English key is still true.
        struct German : QTranslator {
            QString translate(const char *context, const char *source, const char *, int) const override
            {
                return QByteArray(context) == "MainWindow" && QByteArray(source) == "Foreground Extraction"
                           ? QStringLiteral("Freistellen")
                           : QString();
            }
            bool isEmpty() const override { return false; }
        } german;
        QCoreApplication::installTranslator(&german);
        enter();
        QCoreApplication::removeTranslator(&german);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.last(), QStringLiteral("Freistellen"));
        // Settings outlive the process, so the test's mark must not stay behind.
        settings.remove(QStringLiteral("MediaInfoDialog"));
        // The runner above writes to the local list "shown", so it is replaced before that list
        // goes out of scope.
        MainWindow::setDialogRunner([](QDialog *) { return int(QDialog::Rejected); });
    }

    // Cancelled background removal and noise reduction keep the marks as they were.
    void cancelKeepsUsedMarks_data()
    {
        // Both values are needed: a cancel that simply cleared the mark would pass with false, and
        // one that simply set it would pass with true.
        QTest::addColumn<bool>("mark");
        QTest::newRow("unset") << false;
        QTest::newRow("set") << true;
    }
    void cancelKeepsUsedMarks()
    {
        QFETCH(bool, mark);
        MainWindow *window = m_frame->window();
        Document *doc = m_frame->document();
        window->setGpuPreference(false);
        // Set directly on the preset before entry, so the value compared afterwards is known
        // without running the tool for real.
        doc->preset.fgExtractUsed = mark;
        window->modeFgExtract();
        QCOMPARE(Engine::instance()->mode(), 20);
        QVERIFY(window->closeCurrMode(false));
        QCOMPARE(doc->preset.fgExtractUsed, mark);

        doc->preset.denoiseUsed = mark;
        window->modeDenoise();
        QCOMPARE(Engine::instance()->mode(), 21);
        // Left through the panel's cancel, whereas background removal above is left through
        // closeCurrMode, so both ways out are covered.
        window->toolPanel(PanelRow::Denoise)->cancel();
        QCOMPARE(Engine::instance()->mode(), 6);
        QCOMPARE(doc->preset.denoiseUsed, mark);
    }

    // A crop frame equal to the whole image leaves "croped" false; a fraction of a
    // pixel off the left edge sets it.
    void cropMark_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<bool>("croped");
        QTest::newRow("whole image") << 0.0 << false;
        QTest::newRow("left edge in by 10.25") << 10.25 << true;
    }
    void cropMark()
    {
        QFETCH(double, left);
        QFETCH(bool, croped);
        MainWindow *window = m_frame->window();
        Document *doc = m_frame->document();
        window->setGpuPreference(false);
        window->modeCropActivate();
        QCOMPARE(Engine::instance()->mode(), 1);
        const QRectF whole(doc->images[0].rect());
        // The width shrinks by as much as the left edge moves, so the right edge stays put: on an
        // image 900 wide, 10.25 gives x = 10.25 and width 889.75.
        doc->preset.cropPreset.rect = QRectF(whole.x() + left, whole.y(), whole.width() - left, whole.height());
        // Without a turn, the frame alone decides the mark.
        doc->preset.cropPreset.angle = 0.0f;
        // The preset was changed behind the panel's back. Handing it over makes apply work with
        // this frame and not with the one from entry.
        window->toolPanel(PanelRow::Crop)->setPreset(doc->preset);
        window->toolPanel(PanelRow::Crop)->apply();
        QCOMPARE(Engine::instance()->mode(), 6);
        QCOMPARE(doc->preset.croped, croped);
        // The cases share one document, so the applied step is taken back before the next one.
        Engine::instance()->undo();
        QVERIFY(window->closeCurrMode(false));
    }

    // Opening crop on a cropped photo moves labels, stickers and cliparts onto the
    // whole photo; applying the same frame puts them back where they were.
    void decorationsReturnAfterUnchangedCrop()
    {
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        window->setGpuPreference(false);
        QVERIFY(m_frame->openPhoto(QSize(640, 480)));
        Document *doc = m_frame->document();
        doc->preset.cropPreset.rect = QRectF(50, 40, 400, 300);
        // The crop is made before the decorations are added, so the positions set below count from
        // the corner of the cropped photo.
        engine->crop()->crop(true);
        LabelPreset label;
        label.pos = QPointF(100, 100);
        label.stickerPos = QPointF(30, 20);
        doc->preset.labelPresets << label;
        ClipartPreset clipart;
        clipart.pos = QPointF(120, 80);
        doc->preset.clipartPresets << clipart;

        window->modeCropActivate();
        QCOMPARE(engine->mode(), 1);
        // Moved by the crop's corner (50, 40): the label goes from (100, 100) to (150, 140), its
        // sticker from (30, 20) to (80, 60) and the clipart from (120, 80) to (170, 120).
        QCOMPARE(doc->preset.labelPresets.first().pos, QPointF(150, 140));
        QCOMPARE(doc->preset.labelPresets.first().stickerPos, QPointF(80, 60));
        QCOMPARE(doc->preset.clipartPresets.first().pos, QPointF(170, 120));
        window->toolPanel(PanelRow::Crop)->apply();
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(doc->preset.labelPresets.first().pos, QPointF(100, 100));
        QCOMPARE(doc->preset.labelPresets.first().stickerPos, QPointF(30, 20));
        QCOMPARE(doc->preset.clipartPresets.first().pos, QPointF(120, 80));
        QVERIFY(m_frame->openPhoto(QSize(900, 600)));
    }

    // With the markers preference on, "Hide markers" starts unchecked, and checked
    // with it off; the healing brush follows its own preference.
    void markersFollowPreferences_data()
    {
        QTest::addColumn<QByteArray>("activation");
        QTest::addColumn<PanelRow>("panel");
        QTest::addColumn<bool>("spotMarkers");
        QTest::addColumn<bool>("healingMarkers");
        QTest::addColumn<bool>("hidden");
        // In each row the other tool's preference has the opposite value, so a panel that read the
        // wrong one would show the wrong state.
        QTest::newRow("spot on") << QByteArray("modeSpotRemovalActivate") << PanelRow::SpotRemoval << true << false << false;
        QTest::newRow("spot off") << QByteArray("modeSpotRemovalActivate") << PanelRow::SpotRemoval << false << true << true;
        QTest::newRow("healing on") << QByteArray("modeHealingBrushActivate") << PanelRow::HealingBrush << false << true << false;
        QTest::newRow("healing off") << QByteArray("modeHealingBrushActivate") << PanelRow::HealingBrush << true << false << true;
    }
    void markersFollowPreferences()
    {
        QFETCH(QByteArray, activation);
        QFETCH(PanelRow, panel);
        QFETCH(bool, spotMarkers);
        QFETCH(bool, healingMarkers);
        QFETCH(bool, hidden);
        MainWindow *window = m_frame->window();
        // Set before the tool opens, because the check box is expected to take its state on entry.
        AppPreferences::instance().spotRemovalMarkers = spotMarkers;
        AppPreferences::instance().healingBrushMarkers = healingMarkers;
        QVERIFY(QMetaObject::invokeMethod(window, activation.constData(), Qt::DirectConnection));
        // Both panels are read as SpotRemovalWidget, so one check serves the two tools.
        auto *spots = qobject_cast<SpotRemovalWidget *>(window->toolPanel(panel));
        QCOMPARE(spots->form().markersCheckBox->isChecked(), hidden);
        QVERIFY(window->closeCurrMode(false));
        // Both are set to true again so that later tests do not inherit this row's values.
        AppPreferences::instance().spotRemovalMarkers = true;
        AppPreferences::instance().healingBrushMarkers = true;
    }

    // A region tool opened on a cropped and turned photo bakes the crop and the
    // turn into the image first.
    void regionToolBakesGeometry()
    {
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        window->setGpuPreference(false);
        QVERIFY(m_frame->openPhoto(QSize(640, 480)));
        Document *doc = m_frame->document();
        doc->preset.cropPreset.rect = QRectF(40, 30, 400, 300);
        doc->preset.cropPreset.angle = 5.0f;
        engine->crop()->crop(true);
        // The size is read and not written as a number, because it is only needed to compare the
        // baked image with it further down.
        const QSize cropped = doc->preset.mainImg.size();
        QVERIFY(cropped != QSize(640, 480));
        // Confirms that there is something to bake; otherwise the opposite check after entry would
        // hold for any tool.
        QVERIFY(engine->geometryChanged());
        window->modeSpotRemovalActivate();
        QCOMPARE(engine->mode(), 12);
        QVERIFY(!engine->geometryChanged());
        // The cropped picture has become the original and the angle is back at zero, so the same
        // crop and turn cannot be applied a second time.
        QCOMPARE(doc->preset.originImg.size(), cropped);
        QCOMPARE(doc->preset.cropPreset.angle, 0.0f);
        QVERIFY(window->closeCurrMode(false));
        QVERIFY(m_frame->openPhoto(QSize(900, 600)));
    }

    // Red eyes: completed without a zoom of the user's, the view goes back to its
    // scale; a zoom inside is kept.
    void redEyesZoom_data()
    {
        QTest::addColumn<bool>("userZoom");
        QTest::newRow("no zoom") << false;
        QTest::newRow("zoomed inside") << true;
    }
    void redEyesZoom()
    {
        QFETCH(bool, userZoom);
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        Document *doc = m_frame->document();
        window->setGpuPreference(false);
        window->modeRetouchActivate();
        engine->fitInView(0.99f);
        // The scale to return to, read from the document after fitting because it depends on the
        // window's size.
        const float fitted = doc->scale;
        // The whole photo in view: no scroll bars when the tool opens.
        window->setScrollBarsVisible(false);
        emit qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch))->redEyesButtonClicked();
        QCOMPARE(engine->mode(), 18);
        auto *redEyes = qobject_cast<RedEyesWidget *>(window->toolPanel(PanelRow::RedEyes));
        // The tool's own zoom onto the eyes.
        engine->setScale(fitted * 2.0f);
        // Notes the scale the tool itself set, here twice the fitted one. It is read back from the
        // document so that it equals exactly what the engine holds.
        redEyes->scaleAfterFocus = doc->scale;
        window->setScrollBarsVisible(true);
        // At three times the fitted scale the view no longer matches scaleAfterFocus, which marks
        // the zoom as the user's own.
        if (userZoom)
            engine->setScale(fitted * 3.0f);
        const float beforeCompletion = doc->scale;
        redEyes->apply();
        QCOMPARE(engine->mode(), 7);
        // With a fitted scale of 0.5, the view goes from 1.0 back to 0.5 without a user zoom, and
        // stays at 1.5 with one.
        QCOMPARE(doc->scale, userZoom ? beforeCompletion : fitted);
        engine->fitInView(0.99f);
    }

    // The text size on entry: a tenth of the image height in view pixels over the
    // view scale, truncated.
    void textSize_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("size");
        // 800 / 10 = 80 view pixels, and 80 / 0.5 = 160 image pixels.
        QTest::newRow("800 at 0.5") << 800.0 << 0.5 << 160;
        QTest::newRow("79.9 truncated") << 799.0 << 1.0 << 79;
        // A scale of zero must give 0 and not a division by zero.
        QTest::newRow("no scale") << 800.0 << 0.0 << 0;
    }
    void textSize()
    {
        QFETCH(double, height);
        QFETCH(double, scale);
        QFETCH(int, size);
        // A document of its own, apart from the window's: labelTextSize is static and the test
        // gives it just the view rectangle and the scale.
        Document doc;
        doc.viewRect = QRectF(0, 0, 1000, height);
        doc.scale = float(scale);
        QCOMPARE(MainWindow::labelTextSize(&doc), size);
    }

    // The text panel's delete button: off without labels and without a selected
    // label, on with one selected; after the selection ends, off again.
    void deleteButton()
    {
        MainWindow *window = m_frame->window();
        Engine *engine = Engine::instance();
        Document *doc = m_frame->document();
        auto *panel = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
        QPushButton *remove = panel->findChild<QPushButton *>("deleteButton");
        QVERIFY(remove);
        window->modeLabelActivate();
        QCOMPARE(engine->mode(), 11);
        // The first check is about a photo without labels, so labels left by another test would
        // make it meaningless.
        QVERIFY(doc->preset.labelPresets.isEmpty());
        emit engine->label()->checkLabelButtons();
        QVERIFY(!remove->isEnabled());
        // Adding a label also selects it, as the check of selected() confirms, so the button can
        // be tested without a click on the photo.
        engine->label()->addLabel();
        QVERIFY(!doc->preset.labelPresets.isEmpty());
        QVERIFY(engine->label()->selected());
        emit engine->label()->checkLabelButtons();
        QVERIFY(remove->isEnabled());
        // Ends the selection without deleting the label, which shows that the button follows the
        // selection and not the mere presence of labels.
        engine->label()->resetSelection();
        emit engine->label()->checkLabelButtons();
        QVERIFY(!remove->isEnabled());
        QVERIFY(window->closeCurrMode(false));
        // The document is shared, so the added label is cleared by hand.
        doc->preset.labelPresets.clear();
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestToolGroups)
#include "tst_toolgroups.moc"
