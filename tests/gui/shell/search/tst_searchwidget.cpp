// The function search through the real main window with recording panels:
// reading the map, matching, picking, the boxes under the line, and what an
// entry does to the photo's state.
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/search/searchboxes.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/shell/urlopener.h"
#include "platform/apppaths.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "onlineguard.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QtTest>

using ToolFrameHarness::Frame;
using ToolFrameHarness::RecordingPanel;

namespace {
// Later tests depend on these details: eleven phrases in all, "Crop photo" under two keys, values
// with a fraction in both directions, a zero value, and one name in brackets. Changing a phrase
// here means checking the expected lists below.
const QByteArray TestMap = R"({
    "modeCropActivate": ["Crop photo", "Rotate crop"],
    "modeVignettingActivate": ["Crop photo", "Dark corners"],
    "modeGeometryActivate": ["Photo geometry"],
    "modeResizeAndSaveActivate": ["Resize and save"],
    "modeCCBasicActivate.exposure": ["Exposure up [12.9]", "Exposure down [-12.9]"],
    "modeDenoise.value": ["Denoise off [0]", "Denoise strong [40]"],
    "modeEffectsActivate": ["Vintage looks [Vintage]"]
})";
}

// Drives the search line inside a real main window, with panels that record what they are handed.
// Before each test, init writes a small map to the user folder and hooks usage events and opened
// links into two member lists; the Frame built afterwards reads that map. Tests then pick phrases
// through the completer or through the boxes under the line, and check the engine's mode, the
// document's preset, the stored recent searches and the recorded events. Settings and the map file
// outlive a single test, which is why init and cleanup reset them.
class TestSearchWidget : public QObject
{
    Q_OBJECT

    QStringList m_events;
    QList<QUrl> m_opened;

    static QString userMapPath() { return QDir(AppPaths::userDataPath()).filePath(QStringLiteral("searchMap/sm.json")); }

    // Has to be called before the Frame or the SearchWidget is built, because the map is read
    // during construction. A failing QVERIFY leaves only this helper; the calling test is marked
    // as failed but runs on.
    static void writeUserMap(const QByteArray &json)
    {
        QDir().mkpath(QFileInfo(userMapPath()).absolutePath());
        QFile file(userMapPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }

    static QStringList lastSearch() { return QSettings().value(QStringLiteral("lastSearch")).toStringList(); }

    // Asks the completer's own model for its rows, so matching is tested without typing or opening
    // the popup. The rows come back in the order the user would see.
    static QStringList matches(SearchWidget *search, const QString &text)
    {
        search->completer()->setCompletionPrefix(text);
        QStringList rows;
        QAbstractItemModel *model = search->completer()->completionModel();
        for (int i = 0; i < model->rowCount(); ++i)
            rows << model->index(i, 0).data().toString();
        return rows;
    }

    static QStringList listTexts(SearchDummy *box)
    {
        QStringList texts;
        for (int i = 0; i < box->listWidget()->count(); ++i)
            texts << box->listWidget()->item(i)->text();
        return texts;
    }

    // Picks a phrase the way the popup does and lets the deferred steps run.
    static void pick(SearchWidget *search, const QString &phrase)
    {
        // The signal carries the phrase as a string, so the receiver has to find the entry by its
        // text alone. Part of the work is queued, and processEvents lets it finish before the
        // caller checks anything.
        emit search->completer()->activated(phrase);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        m_events.clear();
        m_opened.clear();
        // Only the first three fields are kept, joined with slashes, so an event reads like
        // "Search/Found/expo" and further fields do not disturb the comparisons.
        UsageTracker::setEventObserver([this](const QStringList &fields) { m_events << fields.mid(0, 3).join('/'); });
        UrlOpener::setHandler([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        // Recent searches are stored in QSettings and would carry over from the previous test,
        // changing both the lists and the title of the recent box.
        QSettings().remove(QStringLiteral("lastSearch"));
        writeUserMap(TestMap);
    }

    void cleanup()
    {
        // The observer captures this test object, so it is taken off after each test and set again
        // by init.
        UsageTracker::setEventObserver(nullptr);
        OnlineGuard::restoreHandlers();
        QFile::remove(userMapPath());
    }

    void unreadableMap_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Empty content stands for no file at all: the test removes the map instead of writing an
        // empty one.
        QTest::newRow("missing") << QByteArray() << "Can't open search map";
        QTest::newRow("not json") << QByteArray("{ \"modeCropActivate\": [") << "Json is empty (search map)";
    }

    void unreadableMap()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir emptyData;
        const QByteArray data = qgetenv("TESSALY_DATA_DIR");
        // The data folder is pointed at an empty directory so that no shipped map can step in for
        // the missing or broken user map.
        qputenv("TESSALY_DATA_DIR", emptyData.path().toLocal8Bit());
        if (content.isEmpty())
            QFile::remove(userMapPath());
        else
            writeUserMap(content);
        // The capture must exist before the widget, since the message is logged while the
        // constructor reads the map.
        TestSupport::LogCapture log;
        QWidget host;
        SearchWidget search(&host);
        // Restored before the first check, because a failing QCOMPARE returns at once and would
        // leave later tests with the empty folder.
        qputenv("TESSALY_DATA_DIR", data);
        QCOMPARE(log.count(message), 1);
        // Without a readable map there is no completer, so code that calls completer() has to
        // expect null.
        QVERIFY(!search.completer());
        QVERIFY(search.entryItems().isEmpty());
        // Nothing to suggest without a map: a click opens no box.
        host.show();
        QTest::mouseClick(search.lineEdit(), Qt::LeftButton);
        QVERIFY(!search.recentTimer().isActive());
    }

    void placementAndEnabling()
    {
        Frame frame;
        MainWindow *window = frame.window();
        SearchWidget *search = window->searchWidget;
        QVERIFY(search);
        QCOMPARE(Engine::instance()->searchWidget(), search);
        QCOMPARE(search->parentWidget(), window->form()->menubar);
        // Right of the last menu title, its whole height inside the menu bar.
        QCOMPARE(search->x(), window->menuBar()->sizeHint().width());
        QVERIFY(window->menuBar()->rect().contains(search->geometry()));
        QVERIFY(search->height() >= search->sizeHint().height());
        QCOMPARE(search->width(), SearchWidget::LineWidth);
        // The line follows the photo: disabled in a fresh window, enabled by opening one and
        // disabled again by closing it.
        QVERIFY(!search->isEnabled());
        QVERIFY(frame.openPhoto());
        QVERIFY(search->isEnabled());
        window->closeCurrentImage();
        QVERIFY(!search->isEnabled());
    }

    void matching()
    {
        Frame frame;
        SearchWidget *search = frame.window()->searchWidget;
        // One item per phrase, 2 + 2 + 1 + 1 + 2 + 2 + 1, so the repeated "Crop photo" counts
        // twice.
        QCOMPARE(search->entryItems().size(), 11);
        // Substring, any case, key order then file order; no word splitting.
        QCOMPARE(matches(search, QStringLiteral("PHOTO")),
                 (QStringList{"Crop photo", "Photo geometry", "Crop photo"}));
        // The repeated phrase is listed twice, once for each key, and the vignetting one comes
        // last because its key is later in the table.
        QCOMPARE(matches(search, QStringLiteral("crop")), (QStringList{"Crop photo", "Rotate crop", "Crop photo"}));
        QVERIFY(matches(search, QStringLiteral("photo crop")).isEmpty());
        QCOMPARE(search->completer()->popup()->objectName(), QStringLiteral("searchPopupView"));
    }

    // Of the eleven phrases, five belong to the panels that fail: two for vignetting, one for
    // geometry and two for denoise. The remaining six follow the key table, so "Vintage looks"
    // precedes the exposure phrases although the map lists it last.
    void onlyToolsThatExist()
    {
        // The vignetting, geometry and noise-reduction panels fail to be created: their phrases are
        // not offered.
        Frame frame({PanelRow::Crop}, {PanelRow::Vignetting, PanelRow::Geometry, PanelRow::Denoise});
        QStringList phrases;
        for (const QListWidgetItem *item : frame.window()->searchWidget->entryItems())
            phrases << item->text();
        // Resize and save has no panel and is always there; the effects catalogue and the
        // Improvements page are real panels.
        QCOMPARE(phrases, (QStringList{"Crop photo", "Rotate crop", "Resize and save", "Vintage looks", "Exposure up",
                                       "Exposure down"}));
    }

    void pickRunsAction()
    {
        Frame frame;
        QVERIFY(frame.openPhoto());
        MainWindow *window = frame.window();
        SearchWidget *search = window->searchWidget;
        window->activateWindow();
        search->lineEdit()->setFocus();
        // Typed text and picked phrase differ on purpose: the usage event must carry "expo", while
        // the recent list stores the full phrase.
        search->lineEdit()->setText(QStringLiteral("expo"));
        pick(search, QStringLiteral("Exposure up"));
        QCOMPARE(frame.document()->preset.exposure.value, 12);
        // The panel is handed the value as read, 12.9, while the preset holds the whole number 12.
        QCOMPARE(frame.panel(PanelRow::ColorCorrection)->searchKeys, QStringList{"exposure=12.9"});
        QCOMPARE(lastSearch(), QStringList{"Exposure up"});
        QVERIFY(m_events.contains(QStringLiteral("Search/Found/expo")));
        QVERIFY(search->lineEdit()->text().isEmpty());
        QVERIFY(!search->lineEdit()->hasFocus());
        QCOMPARE(search->lineEdit()->placeholderText(), QStringLiteral("What do you want to do?"));

        pick(search, QStringLiteral("Exposure down"));
        // The value replaces the old one. Added to the 12 already there, -12.9 would have ended
        // near 0 instead of at -12.
        QCOMPARE(frame.document()->preset.exposure.value, -12);
        // A phrase under two keys runs the one read later: vignetting.
        pick(search, QStringLiteral("Crop photo"));
        QCOMPARE(Engine::instance()->mode(), 5);
        // Newest first, and the phrase itself is stored, not the key it ran.
        QCOMPARE(lastSearch(), (QStringList{"Crop photo", "Exposure down", "Exposure up"}));
        // Unknown text does nothing.
        pick(search, QStringLiteral("No such phrase"));
        QCOMPARE(Engine::instance()->mode(), 5);
    }

    void actionTable()
    {
        Frame frame;
        MainWindow *window = frame.window();
        SearchWidget *search = window->searchWidget;
        // No photo: the tool is asked for, the phrase remembered, nothing written.
        pick(search, QStringLiteral("Exposure up"));
        QCOMPARE(lastSearch(), QStringList{"Exposure up"});
        QVERIFY(frame.panel(PanelRow::ColorCorrection)->searchKeys.isEmpty());

        QVERIFY(frame.openPhoto());
        RecordingPanel *denoise = frame.panel(PanelRow::Denoise);
        pick(search, QStringLiteral("Denoise off"));
        QCOMPARE(Engine::instance()->mode(), 21);
        // A value of 0 opens the tool but is not handed to the panel, as the empty searchKeys
        // shows. The next pick, with 40, is both written and handed over.
        QCOMPARE(frame.document()->preset.denoisePreset.strength, 0);
        QVERIFY(denoise->searchKeys.isEmpty());
        pick(search, QStringLiteral("Denoise strong"));
        QCOMPARE(frame.document()->preset.denoisePreset.strength, 40);
        QCOMPARE(denoise->searchKeys, QStringList{"value=40"});
        // The named key hands its name over.
        pick(search, QStringLiteral("Vintage looks"));
        // The recorder writes suffix, equals sign, then value or name. This key has no suffix, so
        // nothing stands before the sign.
        QCOMPARE(frame.panel(PanelRow::Effects)->searchKeys, QStringList{"=Vintage"});

        // A tool that refuses to close keeps everything as it is.
        pick(search, QStringLiteral("Dark corners"));
        QCOMPARE(Engine::instance()->mode(), 5);
        frame.panel(PanelRow::Vignetting)->leaveAnswer = false;
        // Taken after the earlier picks, so the comparison shows that a refused pick is not
        // remembered either.
        const QStringList before = lastSearch();
        pick(search, QStringLiteral("Exposure up"));
        QCOMPARE(Engine::instance()->mode(), 5);
        QCOMPARE(frame.document()->preset.exposure.value, 0);
        QCOMPARE(lastSearch(), before);
        // Lets the panel close again before the frame is torn down at the end of the function.
        frame.panel(PanelRow::Vignetting)->leaveAnswer = true;
    }

    void abandonedSearch()
    {
        Frame frame;
        QVERIFY(frame.openPhoto());
        MainWindow *window = frame.window();
        SearchWidget *search = window->searchWidget;
        // A line edit has focus only while its window is active, and activation arrives through
        // the event loop, hence the waiting check two lines on.
        QApplication::setActiveWindow(window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        // No phrase in the test map contains "zqx", so real key events end in the not-found box.
        QTest::keyClicks(search->lineEdit(), QStringLiteral("zqx"));
        QTRY_VERIFY(search->isNotFoundBoxVisible());
        QCOMPARE(search->notFoundBox()->width(), SearchWidget::LineWidth);
        // The box is placed in window coordinates, directly under the search widget and aligned
        // with its left edge.
        QCOMPARE(search->notFoundBox()->pos(), search->mapTo(window, QPoint(0, search->height())));
        // The focus leaves: the line empties, the box closes, one report.
        search->lineEdit()->clearFocus();
        QTRY_VERIFY(search->lineEdit()->text().isEmpty());
        QTRY_VERIFY(!search->isNotFoundBoxVisible());
        // Runs whatever is still queued, so a second report would be counted below and break the
        // expected 1.
        QCoreApplication::processEvents();
        QCOMPARE(m_events.count(QStringLiteral("Search/Not_Found/zqx")), 1);
    }

    void recentSearches()
    {
        for (const char *phrase : {"a", "b", "c", "d", "e"})
            SearchWidget::rememberSearch(QLatin1String(phrase));
        // The list holds three phrases: adding d drops a, and adding e drops b. Repeating c then
        // moves it to the front instead of storing it twice.
        QCOMPARE(lastSearch(), (QStringList{"e", "d", "c"}));
        SearchWidget::rememberSearch(QStringLiteral("c"));
        QCOMPARE(lastSearch(), (QStringList{"c", "e", "d"}));
    }

    void recentBox()
    {
        Frame frame;
        QVERIFY(frame.openPhoto());
        SearchWidget *search = frame.window()->searchWidget;
        SearchDummy *box = search->recentBox();
        // Nothing picked yet: suggestions after a second, three different ones.
        QTest::mouseClick(search->lineEdit(), Qt::RightButton);
        // Only the left button starts the timer; the right one leaves it alone.
        QVERIFY(!search->recentTimer().isActive());
        QTest::mouseClick(search->lineEdit(), Qt::LeftButton);
        QVERIFY(search->recentTimer().isActive());
        QCOMPARE(search->recentTimer().interval(), 1000);
        // Called directly to spare the one-second wait. Showing the box also stops the pending
        // timer, which would otherwise show it again.
        search->showRecentBox();
        QVERIFY(box->isVisible());
        QVERIFY(!search->recentTimer().isActive());
        QCOMPARE(box->label()->text(), QStringLiteral("Try"));
        QCOMPARE(box->width(), SearchWidget::LineWidth);
        QVERIFY(search->lineEdit()->toolTip().isEmpty());
        const QStringList tried = listTexts(box);
        QCOMPARE(tried.size(), 3);
        // The entries contain "Crop photo" twice, so the suggestions must differ by text, not
        // merely by entry.
        QCOMPARE(QSet<QString>(tried.begin(), tried.end()).size(), 3);
        // A pick runs that entry, hides the box and restores the tooltip.
        QListWidgetItem *second = box->listWidget()->item(1);
        emit box->listWidget()->itemClicked(second);
        QVERIFY(!box->isVisible());
        // Which phrases are suggested is not fixed by the test, so the result is compared with the
        // row read before the click.
        QCOMPARE(lastSearch(), QStringList{tried.at(1)});
        QCOMPARE(search->lineEdit()->toolTip(), QStringLiteral("Enter text to find the function you need"));
        QVERIFY(m_events.contains(QStringLiteral("Search/Recent/") + tried.at(1)));

        // With recent searches: at once, newest first.
        SearchWidget::rememberSearch(QStringLiteral("Photo geometry"));
        QTest::mouseClick(search->lineEdit(), Qt::LeftButton);
        // Once a search is remembered the delay drops from 1000 to 0, so the box opens on the next
        // pass of the event loop.
        QCOMPARE(search->recentTimer().interval(), 0);
        search->showRecentBox();
        QCOMPARE(box->label()->text(), QStringLiteral("Last search"));
        QCOMPARE(listTexts(box).first(), QStringLiteral("Photo geometry"));
        // A click elsewhere hides it.
        QCursor::setPos(frame.window()->mapToGlobal(QPoint(500, 500)));
        // The call takes no position, so the test moves the real cursor away from the box first.
        search->hideRecentBoxIfClickedOutside();
        QVERIFY(!box->isVisible());
    }

    void fewerSuggestionsThanThree()
    {
        // Replaces the map from init before the window reads it. The unknown key adds nothing,
        // leaving two phrases where the box would normally show three, and the list must simply
        // end there.
        writeUserMap(R"({"modeCropActivate": ["Crop photo", "Rotate crop"], "unknown": ["x"]})");
        Frame frame;
        QVERIFY(frame.openPhoto());
        SearchWidget *search = frame.window()->searchWidget;
        search->showRecentBox();
        const QStringList shown = listTexts(search->recentBox());
        QCOMPARE(shown.size(), 2);
        // Compared as sets, which leaves the order of the suggestions open.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()), (QSet<QString>{"Crop photo", "Rotate crop"}));
    }

    void firstMatchAndFeatureLink()
    {
        Frame frame;
        QVERIFY(frame.openPhoto());
        SearchWidget *search = frame.window()->searchWidget;
        search->showFirstMatch(QStringLiteral("expo"));
        SearchDummy *box = search->firstMatchBox();
        QVERIFY(box->isVisible());
        QCOMPARE(box->height(), 40);
        // Both exposure phrases match "expo", but only the first in entry order is listed.
        QCOMPARE(listTexts(box), QStringList{"Exposure up"});
        QCOMPARE(search->lineEdit()->text(), QStringLiteral("expo"));
        emit box->listWidget()->itemClicked(box->listWidget()->item(0));
        QVERIFY(box->isVisible());
        // This box only shows the match: a click on its row runs nothing, remembers nothing and
        // leaves it open until resetSearch.
        QVERIFY(lastSearch().isEmpty());
        search->resetSearch();
        QVERIFY(!box->isVisible());
        QVERIFY(search->lineEdit()->text().isEmpty());

        // Shown by hand, since the button is what matters here and not how the box came up.
        search->notFoundBox()->show();
        emit search->notFoundBox()->newFeatureButton()->clicked();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first().scheme(), QStringLiteral("https"));
        // Only the scheme and the end of the path are checked, so the test does not depend on the
        // host. Following the link also closes the box.
        QVERIFY(m_opened.first().path().endsWith(QLatin1String("/add-new-feature.php")));
        QVERIFY(!search->isNotFoundBoxVisible());
    }
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestSearchWidget)
#include "tst_searchwidget.moc"
