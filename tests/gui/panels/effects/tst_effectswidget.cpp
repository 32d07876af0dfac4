/*
 * Drives the effects panel as a user would, by clicking its buttons and list items and sending it
 * key presses, then checks the list, the category box, the current document's preset and the files
 * on disk. Most tests build a fresh panel and feed it in two steps, placeholders first and
 * finished effects second. State outside the panel is shared between tests: the engine singleton,
 * the data folder, the settings and the static handlers for questions, links and usage events. A
 * test that changes any of these must leave them usable for the next one, partly through the reset
 * before each test.
 */
#include "../../../engine/enginetestview.h"
#include "engine/engine.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/widgets/buttons.h"
#include "gui/dialogs/enterstrdialog.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/shell/urlopener.h"
#include "gui/widgets/views.h"
#include "services/usagetracker.h"
#include "gui/widgets/combobox.h"
#include "testsupport.h"
#include "onlineguard.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The contrast of 30 set here is the full-strength value that the strength test scales, so
// changing it alters the numbers expected there.
Effect effect(const QString &path, const QString &category, const QString &name = QStringLiteral("e"))
{
    Effect e;
    e.path = path;
    e.category = category;
    e.name = name;
    e.preview = QImage(30, 20, QImage::Format_RGB888);
    e.preview.fill(Qt::darkGray);
    e.preset.contrast.value = 30;
    return e;
}

// Placeholders, then every effect built, as a loader run hands them over.
void fill(EffectsWidget &panel, const EffectList &effects)
{
    // Placeholders carry just path and category. They have to be in the panel before addEffect
    // runs, because an effect that finds no matching entry is logged instead of filling one.
    EffectList dummies;
    for (const Effect &e : effects) {
        Effect d;
        d.path = e.path;
        d.category = e.category;
        dummies << d;
    }
    panel.prepareDummy(dummies, QSize(30, 20));
    for (const Effect &e : effects)
        panel.addEffect(e);
}

QListWidgetItem *itemAt(EffectsWidget &panel, int row) { return panel.form().listWidget->item(row); }

void click(EffectsWidget &panel, QListWidgetItem *item)
{
    // Making an item current does not emit itemClicked, so the signal is emitted by hand to
    // complete the click.
    panel.form().listWidget->setCurrentItem(item);
    emit panel.form().listWidget->itemClicked(item);
}

void pressDelete(EffectsWidget &panel)
{
    // sendEvent delivers straight to the panel and returns after the key is handled, so no
    // keyboard focus is needed and results can be checked at once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &press);
}

QStringList boxTexts(const EffectsWidget &panel)
{
    QStringList texts;
    for (int i = 0; i < panel.form().categoryBox->count(); ++i)
        texts << panel.form().categoryBox->itemText(i);
    return texts;
}

} // namespace

class TestEffectsWidget : public QObject
{
    Q_OBJECT
    QTemporaryDir dataRoot;
    QTemporaryDir photos;
    EngineTestView view;

    void writeOrder(const QByteArray &text)
    {
        // The folder must exist before the file can be created. Opening with WriteOnly truncates,
        // so each call replaces the former order, and the file is closed on return, before a panel
        // reads it.
        QDir().mkpath(dataRoot.filePath(QStringLiteral("effects")));
        QFile file(dataRoot.filePath(QStringLiteral("effects/order.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private slots:
    void initTestCase()
    {
        // The variable is set ahead of the first Engine call here, so paths resolved from then on
        // can follow the temporary folder.
        qputenv("TESSALY_DATA_DIR", dataRoot.path().toLocal8Bit());
        Engine::setUseGpu(false);
        Engine::instance()->setCpuRenderer(&view);
    }
    void init()
    {
        // Runs before each test. A favorites file left by an earlier test would add a "Favorite"
        // category and break the expected box texts.
        QFile::remove(Engine::instance()->dataPath() + QStringLiteral("effects/favorite.dat"));
        writeOrder("A\nB");
        // The delete test installs lambdas that refer to its local variables; clearing them here
        // keeps a later test from calling into a finished one.
        EffectsWidget::setDeleteQuestion(nullptr);
        EffectsWidget::setDeleteFailure(nullptr);
    }

    void orderFileTrailingLineGivesAnEmptyItem()
    {
        // The text after the last line break counts as an item too, so two terminated lines give
        // three entries, the last one empty. The carriage returns must not end up in the names.
        writeOrder("A\r\nB\r\n");
        EffectsWidget panel;
        QCOMPARE(boxTexts(panel), (QStringList{"A", "B", ""}));
        QCOMPARE(panel.categoryOrder(), (QStringList{"A", "B", ""}));
    }

    void favoriteFileIsAVersion7Stream()
    {
        const QString path = QStringLiteral("effects/A/1.json");
        {
            EffectsWidget panel;
            panel.addFavorite(path);
        }
        // quint32 count, then quint32 byte length and UTF-16 big-endian text.
        QByteArray expected("\x00\x00\x00\x01", 4);
        // fromRawData does not copy, so path has to outlive utf16. The bytes are in host order,
        // and the swap below yields big-endian text on a little-endian machine: 'e' goes from 65
        // 00 to 00 65.
        const QByteArray utf16 = QByteArray::fromRawData(reinterpret_cast<const char *>(path.utf16()), path.size() * 2);
        QByteArray text;
        for (int i = 0; i < utf16.size(); i += 2)
            text.append(utf16[i + 1]).append(utf16[i]);
        // The path has 16 characters, hence 32 bytes and a length field of 00 00 00 20. Writing
        // just the lowest byte works while the text stays under 256 bytes.
        expected.append(char(0)).append(char(0)).append(char(0)).append(char(text.size()));
        expected.append(text);
        QFile file(Engine::instance()->dataPath() + QStringLiteral("effects/favorite.dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expected);
        file.close();

        EffectsWidget again;
        QCOMPARE(again.favorites(), QStringList{path});

        // A count larger than the bytes can hold is refused and nothing is read.
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The count becomes 2147483647 while a single string still follows. The log capture starts
        // before the panel is built because the constructor reads the file.
        file.write(QByteArray("\x7f\xff\xff\xff", 4) + expected.mid(4));
        file.close();
        TestSupport::LogCapture log;
        EffectsWidget damaged;
        QVERIFY(damaged.favorites().isEmpty());
        QVERIFY(log.contains(QStringLiteral("favorite.dat")));
    }

    void favoritesCategoryComesAndGoes()
    {
        EffectsWidget panel;
        fill(panel, {effect("a1", "A"), effect("a2", "A"), effect("b1", "B")});
        QCOMPARE(boxTexts(panel), (QStringList{"A", "B"}));
        QCOMPARE(panel.form().listWidget->count(), 2);

        // Row 1 of category A is a2, so that path becomes the favorite.
        panel.itemWidget(itemAt(panel, 1))->favorButton->click();
        QCOMPARE(boxTexts(panel), (QStringList{"A", "B", "Favorite"}));
        QCOMPARE(panel.favorites(), QStringList{"a2"});

        panel.setCategory(QStringLiteral("Favorite"));
        QCOMPARE(panel.form().listWidget->count(), 1);
        // Removing the last favorite while its category is shown takes the category away, and the
        // panel falls back to index 0, which lists the two effects of A again.
        panel.itemWidget(itemAt(panel, 0))->favorButton->click();
        QVERIFY(panel.favorites().isEmpty());
        QCOMPARE(boxTexts(panel), (QStringList{"A", "B"}));
        QCOMPARE(panel.form().categoryBox->currentIndex(), 0);
        QCOMPARE(panel.form().listWidget->count(), 2);
    }

    void placeholdersAreFilledInPlace()
    {
        EffectsWidget panel;
        EffectList dummies{effect("a1", "A"), effect("root", "")};
        for (Effect &d : dummies)
            d.name.clear();
        panel.prepareDummy(dummies, QSize(30, 20));
        // A null title marks an entry that is still a placeholder. The empty category of "root" is
        // filed under "Other".
        QVERIFY(panel.entries().value("A")[0].title.isNull());
        QVERIFY(boxTexts(panel).contains(QStringLiteral("Other")));
        TestSupport::LogCapture log;
        panel.addEffect(effect("root", "", "Root"));
        // No placeholder has this path, so the lookup gives -1, which is logged.
        panel.addEffect(effect("missing", "A"));
        QCOMPARE(panel.entries().value("Other")[0].title, QStringLiteral("Root"));
        QVERIFY(log.contains(QStringLiteral("i = -1")));
    }

    void strengthIsRememberedUntilHidden()
    {
        QVERIFY(openFlatDocument(photos.path()));
        Document *doc = Engine::instance()->currentDocument();
        EffectsWidget panel;
        panel.show();
        fill(panel, {effect("a1", "A"), effect("a2", "A")});
        QListWidgetItem *first = itemAt(panel, 0);
        QListWidgetItem *second = itemAt(panel, 1);
        QSignalSpy changes(&panel, &EffectsWidget::presetChanged);

        click(panel, first);
        QCOMPARE(panel.strengthSlider()->value(), 100);
        QCOMPARE(doc->preset.contrast.value, 30);
        QCOMPARE(changes.count(), 1);
        panel.strengthSlider()->slider()->setValue(40);
        // Strength scales the effect's own value: 30 * 40 / 100 = 12.
        QCOMPARE(doc->preset.contrast.value, 12);

        click(panel, second);
        QCOMPARE(panel.strengthSlider()->value(), 100);
        click(panel, first);
        QCOMPARE(panel.strengthSlider()->value(), 40);
        QCOMPARE(doc->preset.contrast.value, 12);

        panel.hide();
        panel.show();
        click(panel, first);
        QCOMPARE(panel.strengthSlider()->value(), 100);

        // A placeholder does nothing.
        panel.prepareDummy({effect("p", "A")}, QSize(30, 20));
        // Cleared so that the count covers the placeholder click alone.
        changes.clear();
        click(panel, itemAt(panel, 0));
        QCOMPARE(changes.count(), 0);
        Engine::instance()->closeDocument();
    }

    void deleteRemovesOnlyOwnFiles()
    {
        // Both files are listed under "My effects", so the category cannot tell them apart; the
        // file's location has to decide what may be deleted.
        const QString userFolder = Engine::instance()->dataPath() + QStringLiteral("effects");
        QDir().mkpath(userFolder);
        const QString own = userFolder + QStringLiteral("/1.json");
        const QString library = dataRoot.filePath(QStringLiteral("effects/My effects/1.json"));
        QDir().mkpath(QFileInfo(library).absolutePath());
        for (const QString &path : {own, library}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{}");
        }
        EffectsWidget panel;
        fill(panel, {effect(own, "My effects", "Mine"), effect(library, "My effects", "Shipped"),
                     effect("a1", "A")});
        int asked = 0;
        bool answer = false;
        // The lambda reads answer at each call, so setting it to true later turns the same handler
        // from No to Yes.
        EffectsWidget::setDeleteQuestion([&](QWidget *) { ++asked; return answer; });
        QStringList failures;
        EffectsWidget::setDeleteFailure([&](QWidget *, const QString &text) { failures << text; });

        // Outside "My effects": no question.
        panel.form().listWidget->setCurrentRow(0);
        pressDelete(panel);
        QCOMPARE(asked, 0);

        panel.setCategory(QStringLiteral("My effects"));
        QCOMPARE(panel.form().listWidget->count(), 2);
        panel.form().listWidget->setCurrentRow(0);
        pressDelete(panel); // No
        QCOMPARE(asked, 1);
        QVERIFY(QFile::exists(own));

        answer = true;
        pressDelete(panel);
        QVERIFY(!QFile::exists(own));
        QCOMPARE(panel.form().listWidget->count(), 1);

        // A library file under the same category name stays, and the user is told.
        panel.form().listWidget->setCurrentRow(0);
        // The answer is still Yes here, so the refusal comes from the panel and not from the
        // question.
        pressDelete(panel);
        QVERIFY(QFile::exists(library));
        QCOMPARE(failures.size(), 1);
        QCOMPARE(panel.form().listWidget->count(), 1);
        QCOMPARE(panel.entries().value("My effects").size(), 1);
    }

    // The add-on box shows until closed once; "Get" goes through the https-only opener.
    void promotionBox()
    {
        // Settings outlive the process, so a box closed in an earlier run would otherwise stay
        // hidden.
        QSettings().remove(QStringLiteral("ExtensionAds"));
        EffectsWidget panel;
        panel.show();
        QVERIFY(!panel.form().widget->isVisible());
        panel.onShow();
        QVERIFY(panel.form().widget->isVisible());
        QList<QUrl> opened;
        UrlOpener::setHandler([&opened](const QUrl &url) { opened << url; return true; });
        panel.form().getButton->click();
        // Done before the checks, since a failing check returns early and the handler refers to
        // the local list.
        OnlineGuard::restoreHandlers();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].scheme(), QStringLiteral("https"));
        panel.form().extensionsCloseButton->click();
        QVERIFY(!panel.form().widget->isVisible());
        panel.onShow();
        QVERIFY(!panel.form().widget->isVisible());
    }

    // Leaving after an applied effect reports its category and name once.
    void hidingReportsTheChosenEffect()
    {
        QVERIFY(openFlatDocument(photos.path()));
        QStringList events;
        // Keeps the first three fields, giving one string such as "Effects_Category/A/Glow".
        UsageTracker::setEventObserver([&events](const QStringList &fields) { events << fields.mid(0, 3).join('/'); });
        EffectsWidget panel;
        panel.show();
        fill(panel, {effect("a1", "A", "Glow")});
        click(panel, itemAt(panel, 0));
        panel.hide();
        // Entering the mode again forgets the choice.
        panel.show();
        panel.onShow();
        panel.hide();
        // The observer refers to events, so it is removed before the comparison can leave the
        // function.
        UsageTracker::setEventObserver(nullptr);
        QCOMPARE(events, QStringList{"Effects_Category/A/Glow"});
        Engine::instance()->closeDocument();
    }

    void dialogReturnSavesAndCategoriesRepeat()
    {
        EnterStrDialog dialog;
        dialog.show();
        dialog.form().lineEdit->setText(QStringLiteral("Mine"));
        QTest::keyClick(dialog.form().lineEdit, Qt::Key_Return);
        QVERIFY(dialog.saved);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.windowTitle().isEmpty());

        EnterStrDialog categories;
        // The runner stands in for the modal loop of the nested dialog that the add button opens,
        // so the test does not block.
        EnterStrDialog::setRunner([](EnterStrDialog *d) {
            const_cast<QLineEdit *>(d->form().lineEdit)->setText(QStringLiteral("Travel"));
            d->form().saveButton->click();
            return d->result();
        });
        categories.form().addButton->click();
        categories.form().addButton->click();
        EnterStrDialog::setRunner([](EnterStrDialog *d) {
            d->form().cancelButton->click();
            return d->result();
        });
        // Adding the same name twice gives two entries, and a cancelled dialog adds none, so the
        // count stays at 2 with the newest entry, index 1, selected.
        categories.form().addButton->click();
        EnterStrDialog::setRunner(nullptr);
        QCOMPARE(categories.form().categoryBox->count(), 2);
        QCOMPARE(categories.form().categoryBox->itemText(1), QStringLiteral("Travel"));
        QCOMPARE(categories.form().categoryBox->currentIndex(), 1);
    }
};

// Generates a main with an application object, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestEffectsWidget)
#include "tst_effectswidget.moc"
