// The mode bar: leaving the open tool before a tab's signal, the check mark
// after a refused leave, and the buttons the main window enables.
#include "engine/engine.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/hintpopups.h"
#include "testsupport.h"

#include <QLayout>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The order matters: allowedLeaveEmits uses a position in this list as the index into its clicks
// and signals_ arrays, so a tab added or moved here must be added or moved there too.
const char *const Tabs[] = {"improvementsButton", "compositionButton", "retouchButton", "effectsButton",
                            "decorButton"};

// Gives the object name of the first checked tab in the order of Tabs, or an empty string when
// none is checked, so a panel that lost its check fails the comparison with an expected name.
QString checkedTab(const ModePanel &panel)
{
    for (const char *name : Tabs) {
        auto *tab = panel.findChild<QPushButton *>(QLatin1String(name));
        if (tab && tab->isChecked())
            return QLatin1String(name);
    }
    return QString();
}
} // namespace

// The leave handler is set on the ModePanel class, not on one panel, so whichever panel a test
// builds reports to this object. The handler logs each request in leaveRequests and answers with
// allowLeave.
class TestModePanel : public QObject
{
    Q_OBJECT
    QList<bool> leaveRequests;
    // Read when the handler runs, so a test can change the answer after init() has installed it.
    bool allowLeave = true;

private slots:
    // Qt Test runs this before each test function and each data row, which brings back the handler
    // that allowedLeaveEmits removes at its end.
    void init()
    {
        leaveRequests.clear();
        allowLeave = true;
        ModePanel::setLeaveToolHandler([this](bool confirm) {
            leaveRequests << confirm;
            return allowLeave;
        });
        // The engine is shared by the whole run, so a mode set by an earlier row would otherwise
        // carry over.
        Engine::instance()->setMode(0);
    }
    // The handler holds a pointer to this object and must not outlive it.
    void cleanupTestCase() { ModePanel::setLeaveToolHandler(nullptr); }

    // A refused leave puts the check back on the tab of the engine's mode; modes
    // without a tab leave the clicked tab checked.
    void refusedLeaveRestoresTab_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("expected");
        // Maps a mode to the tab that owns it. Modes 19, 26, 30 and 31 are left out on purpose:
        // they are the ones without a tab.
        QMap<int, QString> owner;
        owner[0] = "improvementsButton";
        for (int m : {1, 2, 4, 5, 6, 9, 20, 21, 23, 24})
            owner[m] = "compositionButton";
        for (int m : {7, 12, 13, 14, 15, 16, 17, 18, 22, 27, 29})
            owner[m] = "retouchButton";
        for (int m : {3, 8, 10, 25})
            owner[m] = "effectsButton";
        for (int m : {11, 28})
            owner[m] = "decorButton";
        for (int mode = 0; mode <= 31; ++mode) {
            // The clicked tab must differ from the owner, or a restored check would look the same
            // as one that never moved. Mode 7 clicks Effects and expects Retouch; mode 3 clicks
            // Retouch and expects Effects; mode 19 has no owner, so Retouch is both clicked and
            // expected.
            const QString clicked = owner.value(mode) == "retouchButton" ? "effectsButton" : "retouchButton";
            QTest::addRow("mode %d", mode) << mode << clicked << owner.value(mode, clicked);
        }
        // The hidden Colorize tab is not checkable: the check moves only back to the mode's tab.
        QTest::newRow("colorize, mode 23") << 23 << "colorizeButton" << "compositionButton";
        // Mode 26 has no owner and the click checks nothing, so the tab checked before the click
        // is expected.
        QTest::newRow("colorize, mode 26") << 26 << "colorizeButton" << "improvementsButton";
    }
    void refusedLeaveRestoresTab()
    {
        QFETCH(int, mode);
        QFETCH(QString, clicked);
        QFETCH(QString, expected);
        ModePanel panel;
        Engine::instance()->setMode(mode);
        allowLeave = false;
        QList<QSignalSpy *> spies;
        for (auto signal : {&ModePanel::improvementsButtonClicked, &ModePanel::compositionButtonClicked,
                            &ModePanel::retouchButtonClicked, &ModePanel::effectsButtonClicked,
                            &ModePanel::decorButtonClicked, &ModePanel::colorizeButtonClicked})
            spies << new QSignalSpy(&panel, signal);
        auto *button = panel.findChild<QPushButton *>(clicked);
        QVERIFY(button);
        // click() checks a checkable button before it emits clicked, so the check has already
        // moved when the refusal comes and has to be put back.
        button->click();
        // One click asks exactly once, with confirm set.
        QCOMPARE(leaveRequests, QList<bool>{true});
        for (QSignalSpy *spy : spies)
            QCOMPARE(spy->count(), 0);
        qDeleteAll(spies);
        QCOMPARE(checkedTab(panel), expected);
    }

    // Each tab asks to leave first and then emits its own signal, also when it
    // is already checked.
    void allowedLeaveEmits_data()
    {
        QTest::addColumn<int>("tab");
        for (int i = 0; i < 5; ++i)
            QTest::newRow(Tabs[i]) << i;
    }
    void allowedLeaveEmits()
    {
        QFETCH(int, tab);
        ModePanel panel;
        using Click = void (ModePanel::*)();
        using Signal = void (ModePanel::*)();
        const Click clicks[] = {&ModePanel::clickImprovementsButton, &ModePanel::clickCompositionButton,
                                &ModePanel::clickRetouchButton, &ModePanel::clickEffectsButton,
                                &ModePanel::clickDecorButton};
        const Signal signals_[] = {&ModePanel::improvementsButtonClicked, &ModePanel::compositionButtonClicked,
                                   &ModePanel::retouchButtonClicked, &ModePanel::effectsButtonClicked,
                                   &ModePanel::decorButtonClicked};
        QList<QSignalSpy *> spies;
        for (Signal s : signals_)
            spies << new QSignalSpy(&panel, s);
        (panel.*clicks[tab])();
        (panel.*clicks[tab])();
        QCOMPARE(leaveRequests, QList<bool>({true, true}));
        // The spies follow the order of Tabs: for tab 2 the counts must be 0, 0, 2, 0, 0.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(spies.at(i)->count(), i == tab ? 2 : 0);
        qDeleteAll(spies);
        QCOMPARE(checkedTab(panel), QLatin1String(Tabs[tab]));

        // With no handler installed there is no tool to leave.
        ModePanel::setLeaveToolHandler(nullptr);
        // A new spy starts from zero, so the two earlier clicks don't count and one signal is
        // expected.
        QSignalSpy again(&panel, signals_[tab]);
        (panel.*clicks[tab])();
        QCOMPARE(again.count(), 1);
    }

    // Save, Print and Scan are forwarded; Plugins toggles without leaving the tool.
    void commandButtons()
    {
        ModePanel panel;
        QSignalSpy save(&panel, &ModePanel::saveButtonClicked);
        QSignalSpy print(&panel, &ModePanel::printButtonClicked);
        QSignalSpy scan(&panel, &ModePanel::scanButtonClicked);
        QSignalSpy plugin(&panel, &ModePanel::pluginButtonToggled);
        for (const char *name : {"saveButton", "printButton", "scanButton", "pluginButton"})
            panel.findChild<QPushButton *>(QLatin1String(name))->click();
        for (const QSignalSpy *spy : {&save, &print, &scan, &plugin})
            QCOMPARE(spy->count(), 1);
        // Checked after all four clicks, so it covers Save, Print and Scan as well as Plugins.
        QVERIFY(leaveRequests.isEmpty());
        QVERIFY(!panel.findChild<QPushButton *>("batchProcessingBtn")->isEnabled());
    }

    // Disabling comes first, so the second pass shows that the same buttons come back. Scan and
    // Colorize stay enabled and batch processing stays disabled in both passes.
    void setButtonsEnabled()
    {
        ModePanel panel;
        const QStringList switched = {"improvementsButton", "compositionButton", "retouchButton", "effectsButton",
                                      "decorButton", "pluginButton", "saveButton", "printButton"};
        for (bool enabled : {false, true}) {
            panel.setButtonsEnabled(enabled);
            for (QPushButton *b : panel.findChildren<QPushButton *>()) {
                if (switched.contains(b->objectName()))
                    QCOMPARE(b->isEnabled(), enabled);
            }
            QVERIFY(panel.findChild<QPushButton *>("scanButton")->isEnabled());
            QVERIFY(panel.findChild<QPushButton *>("colorizeButton")->isEnabled());
            QVERIFY(!panel.findChild<QPushButton *>("batchProcessingBtn")->isEnabled());
        }
    }

    // The tabs' span ends at Text, or at Plugins while that tab is shown; the
    // badge appears only on a shown Plugins tab.
    void modeButtonsRectAndBadge()
    {
        ModePanel panel;
        panel.resize(1317, 50);
        panel.show();
        // The geometry compared below is settled only once the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        auto *first = panel.findChild<QPushButton *>("improvementsButton");
        auto *text = panel.findChild<QPushButton *>("decorButton");
        auto *plugin = panel.findChild<QPushButton *>("pluginButton");
        auto *badge = panel.findChild<NewSticker *>();
        QVERIFY(badge);
        QVERIFY(plugin->isHidden());
        QCOMPARE(panel.modeButtonsRect(), QRect(first->geometry().topLeft(), text->geometry().bottomRight()));
        // The design width, more when the name needs it.
        QVERIFY(first->width() >= 120);
        // The span equals the sum of the widths only if there are no gaps between the tabs: a
        // first tab of 120 gives 605, and 725 once Plugins is shown.
        QCOMPARE(panel.modeButtonsRect().width(), first->width() + 125 + 120 + 120 + 120);
        panel.onShowNewPlugin();
        QVERIFY(badge->isHidden());

        plugin->show();
        // Showing a child only posts a layout request. Delivering it and activating the layout
        // moves the tabs now; without that the old geometry would be compared.
        QApplication::sendPostedEvents();
        panel.layout()->activate();
        QCOMPARE(panel.modeButtonsRect(), QRect(first->geometry().topLeft(), plugin->geometry().bottomRight()));
        QCOMPARE(panel.modeButtonsRect().width(), first->width() + 125 + 120 + 120 + 120 + 120);
        panel.onShowNewPlugin();
        QVERIFY(!badge->isHidden());
        panel.hideNewPlugin();
        QVERIFY(badge->isHidden());

        // Once its uses are spent the badge stays hidden.
        QSettings().setValue(QStringLiteral("NewSticker/pluginButton"), 3);
        // Built after the count is stored, so the panel finds the uses already spent.
        ModePanel spent;
        spent.findChild<QPushButton *>("pluginButton")->show();
        spent.onShowNewPlugin();
        // This panel is never shown, so isVisible() would be false for any child; isHidden() tells
        // whether the badge itself was shown.
        QVERIFY(spent.findChild<NewSticker *>()->isHidden());
        QCOMPARE(panel.compositionButtonRect(), panel.findChild<QPushButton *>("compositionButton")->geometry());
    }
};

QTEST_MAIN(TestModePanel)
#include "tst_modepanel.moc"
