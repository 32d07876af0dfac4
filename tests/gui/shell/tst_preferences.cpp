/*
 * Exercises the preferences window against two stores: the shared AppPreferences object, which
 * follows a control as soon as it is used, and the QSettings group "Preferences", which changes on
 * OK or saveSettings(). The widget reads the stored group during construction, so a test seeds its
 * keys first, then builds the window, works its controls and compares both stores. Before each
 * test both stores are put back to a known state.
 */
#include "gui/shell/preferenceswidget.h"
#include "gui/widgets/stylesheets.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Gives an invalid QVariant for an absent key, which lets a test compare "never stored" directly
// with QVariant().
QVariant stored(const QString &key) { return QSettings().value("Preferences/" + key); }

// Both stores have to be reset: loading leaves a field alone when its key is missing, so clearing
// QSettings by itself would carry values over from the previous test.
void resetPreferences()
{
    QSettings().remove("Preferences");
    AppPreferences::instance() = AppPreferences();
}
}

class TestPreferences : public QObject
{
    Q_OBJECT
private slots:
    // Must run before the tests that use styleSheetMap, since firstKey() requires a map that is
    // not empty.
    void initTestCase() { loadStyleSheets(); }
    void init() { resetPreferences(); }

    void defaults()
    {
        const AppPreferences p;
        QVERIFY(p.useGpu);
        QCOMPARE(p.styleName, QStringLiteral("Dark old"));
        QVERIFY(!p.healingBrushMarkers);
        QVERIFY(p.spotRemovalMarkers);
        QCOMPARE(p.backgroundColor, QColor(27, 29, 31));
    }

    void form()
    {
        PreferencesWidget w;
        QCOMPARE(w.objectName(), QStringLiteral("PreferencesWidget"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(w.useGpuCheckBox()->text(), QStringLiteral("Use GPU"));
        QCOMPARE(w.okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(w.cancelButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(w.isWindow());
        QStringList names;
        for (int i = 0; i < w.styleComboBox()->count(); ++i)
            names << w.styleComboBox()->itemText(i);
        // QMap returns its keys in ascending order, so this fixes the order of the list as well as
        // its content.
        QCOMPARE(names, styleSheetMap.keys());
        QCOMPARE(w.styleComboBox()->currentText(), styleSheetMap.firstKey());
        QCOMPARE(w.styleComboBox()->currentText(), QStringLiteral("Dark"));
    }

    // Filling the list applies no style.
    void buildingAppliesNoStyle()
    {
        // Start from an empty application style sheet, so that any text found afterwards must come
        // from the constructor.
        qApp->setStyleSheet(QString());
        PreferencesWidget w;
        QVERIFY(qApp->styleSheet().isEmpty());
        // The list already shows "Dark" here, yet the preference keeps its default: the
        // preselected entry is not taken as a choice.
        QCOMPARE(AppPreferences::instance().styleName, QStringLiteral("Dark old"));
        PreferencesWidget second;   // a second window must leave the application style alive
        QVERIFY(QApplication::style());
        QVERIFY(!QApplication::style()->objectName().isNull());
    }

    void firstOkWritesDefaults()
    {
        PreferencesWidget w;
        QVERIFY(w.useGpuCheckBox()->isChecked());
        QVERIFY(!QSettings().contains("Preferences/useGpu"));
        w.show();
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(stored("useGpu"), QVariant(true));
        QCOMPARE(stored("spotRemovalMarkers"), QVariant(true));
        QCOMPARE(stored("healingBrushMarkers"), QVariant(false));
    }

    // The click on a checked box gives the first signal. With true stored, Cancel checks the box
    // again and gives a second; with no stored value the box stays unchecked, so the count remains
    // 1.
    void cancelRestoresStoredGpu_data()
    {
        QTest::addColumn<QVariant>("storedGpu");
        QTest::addColumn<bool>("checkedAfter");
        QTest::addColumn<int>("emitted");
        QTest::newRow("stored true") << QVariant(true) << true << 2;
        QTest::newRow("never stored") << QVariant() << false << 1;
    }

    void cancelRestoresStoredGpu()
    {
        QFETCH(QVariant, storedGpu);
        QFETCH(bool, checkedAfter);
        QFETCH(int, emitted);
        // An invalid value means the key is left absent. Seeding has to happen before the widget
        // is built, because that is when the settings are read.
        if (storedGpu.isValid())
            QSettings().setValue("Preferences/useGpu", storedGpu);
        PreferencesWidget w;
        QSignalSpy spy(&w, &PreferencesWidget::gpuChanged);
        w.show();
        w.useGpuCheckBox()->click();
        QVERIFY(!AppPreferences::instance().useGpu);
        QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        QCOMPARE(w.useGpuCheckBox()->isChecked(), checkedAfter);
        QCOMPARE(AppPreferences::instance().useGpu, checkedAfter);
        QCOMPARE(spy.count(), emitted);
        // Cancel writes nothing: in the "never stored" row both sides are invalid variants.
        QCOMPARE(stored("useGpu"), storedGpu);
    }

    void loadKeepsMissingKeys()
    {
        QSettings().setValue("Preferences/healingBrushMarkers", true);
        // False differs from the default true, so a load that filled missing keys with defaults
        // would be noticed.
        AppPreferences::instance().spotRemovalMarkers = false;
        PreferencesWidget w;
        QVERIFY(AppPreferences::instance().healingBrushMarkers);
        QVERIFY(!AppPreferences::instance().spotRemovalMarkers);   // no key: unchanged
        QVERIFY(AppPreferences::instance().useGpu);
    }

    void disableGpuLocksTheChoice()
    {
        QSettings().setValue("Preferences/useGpu", true);
        PreferencesWidget w;
        QSignalSpy spy(&w, &PreferencesWidget::gpuChanged);
        // The box was checked by the stored true, so locking it also unchecks it, and that change
        // is the single signal expected.
        w.disableGpu();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!w.useGpuCheckBox()->isEnabled());
        QVERIFY(!AppPreferences::instance().useGpu);
        w.setUseGpuChecked(true);
        QVERIFY(!w.useGpuCheckBox()->isChecked());
        QCOMPARE(spy.count(), 1);
        // Saving after the lock replaces the stored true with the forced false.
        w.saveSettings();
        QCOMPARE(stored("useGpu"), QVariant(false));
    }

    void setUseGpuCheckedAppliesAtOnce()
    {
        PreferencesWidget w;
        QSignalSpy spy(&w, &PreferencesWidget::gpuChanged);
        w.setUseGpuChecked(false);
        QVERIFY(!AppPreferences::instance().useGpu);
        w.setUseGpuChecked(false);   // no change, no signal
        QCOMPARE(spy.count(), 1);
        // Applying a value and storing it are separate steps; without OK or saveSettings() the key
        // stays absent.
        QVERIFY(!QSettings().contains("Preferences/useGpu"));
    }

    // A style chosen in the list applies at once and survives Cancel, but is not stored.
    void styleChoiceAppliesAtOnce()
    {
        PreferencesWidget w;
        const QString native = w.styleComboBox()->itemText(w.styleComboBox()->count() - 1);
        // The last entry must differ from the current one, otherwise selecting it would change
        // nothing and the checks below would prove nothing.
        QVERIFY(native != QLatin1String("Dark"));
        w.styleComboBox()->setCurrentText(native);
        QCOMPARE(AppPreferences::instance().styleName, native);
        QCOMPARE(qApp->styleSheet(), styleSheetMap.value(native));
        w.styleComboBox()->setCurrentText(QStringLiteral("Dark"));
        QCOMPARE(qApp->styleSheet(), styleSheetMap.value(QStringLiteral("Dark")));
        w.show();
        QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        QCOMPARE(AppPreferences::instance().styleName, QStringLiteral("Dark"));
        QCOMPARE(qApp->styleSheet(), styleSheetMap.value(QStringLiteral("Dark")));
        QSettings settings;
        settings.beginGroup("Preferences");
        // Inside beginGroup() the keys are relative to the group, hence no "Preferences/" prefix.
        QVERIFY(!settings.allKeys().contains("styleName"));
        // The style sheet belongs to the application and would outlive this test.
        qApp->setStyleSheet(QString());
    }
};

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
