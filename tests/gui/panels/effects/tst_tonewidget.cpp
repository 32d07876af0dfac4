// The toning panel on its own: opacity limits and the raise from 0, the blend
// list, Reset all, the two modes, the texture categories and their previews.
#include "gui/panels/effects/tonewidget.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Builds a catalogue record in memory, so no image file has to exist. The path has three parts:
// category "Colored" and name "c" give "Textures/Colored/c.jpg", and listed() relies on this when
// it cuts off the first part. The preview is 122 by 81 pixels, which the item size in catalogue()
// is measured against.
Effect texture(const QString &category, const QString &name)
{
    Effect e;
    e.category = category;
    e.name = name;
    e.path = QStringLiteral("Textures/") + category + QLatin1Char('/') + name + QStringLiteral(".jpg");
    e.preview = QImage(122, 81, QImage::Format_RGB888);
    e.preview.fill(Qt::gray);
    return e;
}

QStringList categories(const ToneWidget &panel)
{
    QStringList list;
    for (int i = 0; i < panel.form().categoryComboBox->count(); ++i)
        list << panel.form().categoryComboBox->itemText(i);
    return list;
}

// Paths of the listed previews, in list order.
QStringList listed(const ToneWidget &panel)
{
    QStringList list;
    QListWidget *w = panel.form().previewWidget;
    // Dropping the first path part turns "Textures/Colored/c.jpg" into "Colored/c.jpg", the form
    // in which catalogue() writes its expected list.
    for (int i = 0; i < w->count(); ++i)
        list << panel.itemPaths().value(w->item(i)).section(QLatin1Char('/'), 1);
    return list;
}

} // namespace

// Every test function builds its own ToneWidget, so no panel state carries over between them.
// Values go in through setPreset() or the form's controls and come back through readPreset(),
// without a main window or a document.
class TestToneWidget : public QObject
{
    Q_OBJECT
private slots:
    // catalogue() compares an item size in pixels, so the screen scale is fixed at 1 before a
    // panel is built.
    void initTestCase() { setScreenScaleFactor(1.0f); }

    void opacityFromAColourPick_data()
    {
        // A colour picked while the opacity is 0 would not show, so the pick raises it to 40. An
        // opacity already set, here 25, must survive.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("invisible") << 0 << 40;
        QTest::newRow("already set") << 25 << 25;
    }
    void opacityFromAColourPick()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        ToneWidget panel;
        panel.setDefault(Preset());
        Preset p;
        p.tonePreset.opacity = before;
        panel.setPreset(p);
        QCOMPARE(panel.form().toneOpacitySlider->value(), before);
        // The spy is attached after setPreset(), so it counts only what the colour change sends.
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        panel.form().toneColor->form().rSpinBox->setValue(10);
        // Only a lower bound: in the "invisible" row the pick changes the colour and the opacity
        // as well.
        QVERIFY(changed.count() >= 1);
        Preset read;
        panel.readPreset(read);
        QCOMPARE(read.tonePreset.opacity, after);
        QCOMPARE(int(read.tonePreset.color.r), 10);
    }

    void opacityStopsAt80()
    {
        ToneWidget panel;
        SubSlider *slider = panel.form().toneOpacitySlider;
        LabelSpinBox *box = panel.form().toneOpacitySpinBox;
        // 95 lies above the limit: the box cuts it to 80, and the slider must follow to the same
        // value. The next step checks the other direction, from slider to box.
        box->setValue(95);
        QCOMPARE(box->value(), 80);
        QCOMPARE(slider->value(), 80);
        slider->setValue(30);
        QCOMPARE(box->value(), 30);
        // A page step is as small as a single step here: 30 becomes 31.
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(slider->value(), 31);
    }

    void blends_data()
    {
        // The first column is the number stored in the preset, the second the position in the
        // combo box. They differ: 15 stands at position 3 and 23 at 11, the last of the twelve. A
        // number without an entry selects nothing, which is index -1.
        QTest::addColumn<int>("blend");
        QTest::addColumn<int>("index");
        QTest::newRow("normal") << 0 << 0;
        QTest::newRow("overlay") << 15 << 3;
        QTest::newRow("exclusion") << 23 << 11;
        QTest::newRow("not listed") << 1000 << -1;
        QTest::newRow("plus") << 12 << -1;
    }
    void blends()
    {
        QFETCH(int, blend);
        QFETCH(int, index);
        ToneWidget panel;
        QCOMPARE(panel.form().toneBlendComboBox->count(), 12);
        Preset p;
        p.tonePreset.blend = blend;
        panel.setPreset(p);
        QCOMPARE(panel.form().toneBlendComboBox->currentIndex(), index);
        // Without a selection the stored value stays.
        Preset read = p;
        // The target starts as a copy of p, so in the rows with index -1 the numbers 1000 and 12
        // survive only if readPreset() leaves the field alone.
        panel.readPreset(read);
        QCOMPARE(read.tonePreset.blend, blend);
    }

    void resetAll()
    {
        ToneWidget panel;
        panel.setDefault(Preset());
        // Opacity, blend, mode and colour all differ from what the reset is expected to give, so
        // each comparison below shows a real change.
        Preset p;
        p.tonePreset.opacity = 60;
        p.tonePreset.blend = 21;
        p.tonePreset.mode = 1;
        p.tonePreset.color = rgb8{1, 2, 3};
        p.tonePreset.imgName = QStringLiteral("Textures/Classic/paper.jpg");
        panel.setPreset(p);
        QVERIFY(panel.form().textureButton->isChecked());
        QSignalSpy changed(&panel, &ToolPanel::valueChanged);
        panel.reset();
        // The reset changes several controls but must announce itself once, not once for each
        // control.
        QCOMPARE(changed.count(), 1);
        panel.readPreset(p);
        QCOMPARE(p.tonePreset.mode, 0);
        QCOMPARE(p.tonePreset.blend, 15);
        QCOMPARE(panel.form().toneBlendComboBox->currentText(), QStringLiteral("Overlay"));
        QCOMPARE(p.tonePreset.opacity, 0);
        QVERIFY(p.tonePreset.color.r == 247 && p.tonePreset.color.g == 223 && p.tonePreset.color.b == 136);
        // The texture name is kept although the mode goes back to colour.
        QCOMPARE(p.tonePreset.imgName, QStringLiteral("Textures/Classic/paper.jpg"));
    }

    void modes()
    {
        ToneWidget panel;
        // isVisible() is true only when the parents are shown too, so the panel has to be shown
        // before the checks.
        panel.show();
        const auto &f = panel.form();
        QVERIFY(f.colorButton->isChecked() && f.toneColor->isVisible() && !f.previewWidget->isVisible());
        QSignalSpy update(&panel, &ToneWidget::textureUpdate);
        f.textureButton->click();
        QVERIFY(!f.colorButton->isChecked());
        QVERIFY(!f.toneColor->isVisible());
        QVERIFY(f.categoryComboBox->isVisible() && f.categoryLabel->isVisible() && f.previewWidget->isVisible());
        QVERIFY(update.count() >= 1);
        // A second click on the active mode must not switch it off, or neither mode would be
        // selected.
        f.textureButton->click();
        QVERIFY(f.textureButton->isChecked());
        Preset p;
        panel.readPreset(p);
        QCOMPARE(p.tonePreset.mode, 1);
        // The search's targets.
        QVERIFY(panel.applySearchKey(QStringLiteral("color"), QVariant(), p));
        QVERIFY(f.colorButton->isChecked() && f.toneColor->isVisible());
        QCOMPARE(p.tonePreset.mode, 0);
        // A known key changes both the panel and the preset passed in; an unknown one such as
        // "opacity" returns false.
        QVERIFY(panel.applySearchKey(QStringLiteral("texture"), QVariant(), p));
        QVERIFY(f.textureButton->isChecked());
        QCOMPARE(p.tonePreset.mode, 1);
        QVERIFY(!panel.applySearchKey(QStringLiteral("opacity"), QVariant(), p));
    }

    // Other moves last, Colored is selected, only the selected category is
    // listed, and a category shown again lists in loading order.
    void catalogue_data()
    {
        // Records are in loading order, and order is the expected combo box content. Without a
        // Colored category the first entry is selected, Alpha in the second row; Other is selected
        // only when it is alone.
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("selected");
        QTest::newRow("shipped") << QStringList{"Classic/a", "Classic/b", "Colored/c", "Highlight/d", "Other/e",
                                                "Ostrel/f"}
                                 << QStringList{"Classic", "Colored", "Highlight", "Ostrel", "Other"} << "Colored";
        QTest::newRow("no Colored") << QStringList{"Alpha/a", "Other/b", "Zeta/c"}
                                    << QStringList{"Alpha", "Zeta", "Other"} << "Alpha";
        QTest::newRow("only Other") << QStringList{"Other/a", "Other/b"} << QStringList{"Other"} << "Other";
    }
    void catalogue()
    {
        QFETCH(QStringList, records);
        QFETCH(QStringList, order);
        QFETCH(QString, selected);
        ToneWidget panel;
        for (const QString &r : records)
            panel.addTexture(texture(r.section(QLatin1Char('/'), 0, 0), r.section(QLatin1Char('/'), 1)));
        // Called once after the last addTexture(); the order and the selection are checked from
        // here on.
        panel.finishCategories();
        QCOMPARE(categories(panel), order);
        QCOMPARE(panel.form().categoryComboBox->currentText(), selected);
        QVERIFY(!panel.form().previewWidget->dragEnabled());
        QStringList expected;
        for (const QString &r : records)
            if (r.startsWith(selected + QLatin1Char('/')))
                expected << r + QStringLiteral(".jpg");
        QCOMPARE(listed(panel), expected);
        QListWidget *list = panel.form().previewWidget;
        // The item is 4 pixels larger than the 122 by 81 preview in each direction.
        QCOMPARE(list->item(0)->sizeHint(), QSize(126, 85));
        // Every other category, then back.
        for (const QString &category : order)
            panel.form().categoryComboBox->setCurrentText(category);
        // In the "shipped" row the loop ends on Other, so this fills the list anew. A leftover or
        // doubled entry would break the comparison with the first listing. With only Other the
        // selection never changes.
        panel.form().categoryComboBox->setCurrentText(selected);
        QCOMPARE(listed(panel), expected);
    }
};

QTEST_MAIN(TestToneWidget)
#include "tst_tonewidget.moc"
