// The effect library used as a new user would, through the real main window:
// open a photo, the Effects tab, previews arrive, a click changes the picture,
// the strength popup turns it down, Apply and Cancel, then "+" saves an own
// effect that Delete removes again.
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/loaders/effectsloader.h"
#include "engine/loaders/previewloader.h"
#include "engine/engine.h"
#include "gui/widgets/combobox.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/panels/historycommit.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/improvements/colorcorrectioncomponent.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/panels/improvements/sharpnesswidget.h"
#include "gui/widgets/buttons.h"
#include "gui/dialogs/enterstrdialog.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QAbstractButton>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {

// Mean distance of a picture's pixels from their grey: 0 for a grey picture.
double colourfulness(const QImage &image)
{
    // One fixed format lets pictures of different formats be measured alike.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            const int g = qGray(p);
            // The three channel distances are added, not averaged. Pure red (255, 0, 0) has qGray
            // 87, so it counts 168 + 87 + 87 = 342.
            sum += qAbs(qRed(p) - g) + qAbs(qGreen(p) - g) + qAbs(qBlue(p) - g);
        }
    return sum / (rgb.width() * rgb.height());
}


// The item must belong to the category now listed. Making it current first lets the list scroll to
// it, so that the centre of its rectangle lies within the viewport that receives the click.
void click(EffectsWidget *panel, QListWidgetItem *item)
{
    panel->form().listWidget->setCurrentItem(item);
    const QRect rect = panel->form().listWidget->visualItemRect(item);
    QTest::mouseClick(panel->form().listWidget->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// The user's effects folder, emptied.
QString emptyOwnEffects()
{
    // The loader finishes first, so the folder is not removed while effects are still being loaded
    // from it.
    Engine::instance()->effectsLoader->wait();
    const QString folder = Engine::instance()->dataPath() + QStringLiteral("effects/");
    QDir(folder).removeRecursively();
    // The path keeps its trailing slash, but the folder no longer exists: a caller that writes
    // into it itself has to create it again.
    return folder;
}

// "+" with name typed and saved.
void saveEffectAs(MainWindow *window, const QString &name)
{
    // The runner stands in for the user at the dialog, so it must be set before the action opens
    // it. It is static and would outlive this call, hence the reset to nullptr afterwards.
    EnterStrDialog::setRunner([name](EnterStrDialog *d) {
        const_cast<QLineEdit *>(d->form().lineEdit)->setText(name);
        d->form().saveButton->click();
        return d->result();
    });
    window->saveEffectAction();
    EnterStrDialog::setRunner(nullptr);
}

// Delete on the list's first entry, answered Yes.
void deleteFirst(QListWidget *list)
{
    // The question is answered by a static hook, set before the key press and cleared after it so
    // that later deletions do not inherit the Yes.
    EffectsWidget::setDeleteQuestion([](QWidget *) { return true; });
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    EffectsWidget::setDeleteQuestion(nullptr);
}

// The frame's window, its view drawn by the CPU.
MainWindow *cpuWindow(Frame &frame)
{
    if (Engine::useGpu())
        frame.window()->setGpuPreference(false);
    return frame.window();
}

// Clicks the effect and returns how far its preview is from the applied full render
// reduced the same way, the caption band aside.
double previewGap(EffectsWidget *panel, const EffectEntry &entry)
{
    // The click leaves the effect applied, so the caller has to cancel before it measures another
    // one. The entry's category must already be the listed one.
    const QImage preview = entry.preview.convertToFormat(QImage::Format_RGB888);
    click(panel, entry.item);
    const QImage applied = ToolFrameHarness::savedRender();
    // The full render goes through the same reduction at the preview's own width, so that the two
    // pictures can be compared pixel by pixel.
    const QImage reduced = effectPreviewSource(applied, previewThumbnail(preview.width(), QSizeF(applied.size())));
    // Only the upper three quarters count: of a preview 120 pixels high, rows 0 to 89 are compared
    // and the rest, with the caption, is left out.
    const QRect above(0, 0, preview.width(), preview.height() * 3 / 4);
    return ToolFrameHarness::difference(reduced.copy(above), preview.copy(above));
}

} // namespace

// Each test builds its own Frame and so starts with a new window and photo. The user's effects
// folder and the static dialog, question and warning hooks outlive a Frame, so tests that touch
// them clear them again. The usual path is: open a photo, enter the Effects tab, wait for the
// previews, choose a category, click an item, then Apply or Cancel.
class TestEffectsEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    // Every shipped effect's preview shows the photo as a click on it applies it: the
    // preview against the applied full render reduced the same way, caption band aside.
    void previewShowsTheApplied_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::addColumn<int>("exposure");
        QTest::newRow("chelsea") << "skimage/chelsea.png" << 0;
        QTest::newRow("coffee") << "skimage/coffee.png" << 0;
        // With an edit made before the tab is opened, the previews have to start from the edited
        // photo; previews made from the opened file would be too dark or too light here.
        QTest::newRow("astronaut, exposure +40 first") << "skimage/astronaut.png" << 40;
    }
    // Goes through the shipped effects one at a time, cancelling after each so that effects do not
    // pile up, and gathers the ones whose preview is off instead of stopping at the first.
    void previewShowsTheApplied()
    {
        QFETCH(QString, photo);
        QFETCH(int, exposure);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = cpuWindow(frame);
        EffectsWidget *panel = window->effectsWidget;
        QVERIFY(frame.openPhoto(QImage(TestSupport::fixture(photo))));
        if (exposure != 0) {
            auto *basic = Engine::instance()->colorCorrectionWidget()->basicCorrectionWidget();
            basic->rows[BasicCorrectionWidget::Exposure].slider->setValue(exposure);
            // Confirms that the slider reached the document before any preview is made from it.
            QCOMPARE(frame.document()->preset.exposure.value, exposure);
        }
        window->form()->modePanel->clickEffectsButton();
        QCOMPARE(Engine::instance()->mode(), 8);
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        // Only category and name are kept. The panel is left and reopened for each effect, so no
        // iterator or item pointer is carried over that.
        QVector<QPair<QString, QString>> effects;
        for (auto category = panel->entries().cbegin(); category != panel->entries().cend(); ++category)
            if (category.key() != EffectsLoader::UserCategory)
                for (const EffectEntry &entry : category.value())
                    effects.append({category.key(), entry.name});
        QStringList wrong;
        int compared = 0;
        for (const auto &effect : effects) {
            EffectEntry entry;
            // The entry is looked up anew in each round to get the current item and preview. If
            // the name is gone, the item stays null and the check below stops the test.
            for (const EffectEntry &e : panel->entries().value(effect.first))
                if (e.name == effect.second)
                    entry = e;
            QVERIFY(entry.item);
            panel->setCategory(effect.first);
            const double d = previewGap(panel, entry);
            // The preview stands for the effect at full strength, so the comparison only holds if
            // the click set 100.
            QCOMPARE(panel->strengthSlider()->value(), 100);
            // The limit applies to the mean difference over the compared area. A gap of 3.14 would
            // be listed as the effect's name followed by (3.1).
            if (d > 2.5) // reduction, rounding and grain noise stay below
                wrong << QStringLiteral("%1 (%2)").arg(effect.second).arg(d, 0, 'f', 1);
            ++compared;
            panel->form().cancelButton->click();
            window->form()->modePanel->clickEffectsButton();
            QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        }
        // Without this floor an empty catalogue would leave the list of wrong effects empty and
        // pass.
        QVERIFY(compared >= 30);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    }

    // An own effect saved from a black-and-white photo with a mix by hue shows in its preview
    // what a click on it applies.
    void ownBlackAndWhiteEffectPreview()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = cpuWindow(frame);
        EffectsWidget *panel = window->effectsWidget;
        // The count of exactly one own effect further down depends on starting with none.
        emptyOwnEffects();
        const QImage astronaut(TestSupport::fixture(QStringLiteral("skimage/astronaut.png")));
        QVERIFY(frame.openPhoto(astronaut));
        auto *correction = Engine::instance()->colorCorrectionWidget();
        // The controls are found by object name; a renamed one gives null and fails the check
        // below instead of crashing.
        auto *bw = correction->findChild<QAbstractButton *>(QStringLiteral("bwRadioButton"));
        auto *mix = correction->findChild<ColorCorrectionComponent *>(QStringLiteral("cccBw"));
        QVERIFY(bw && mix);
        // The first slider of the mix is the one stored in bw[0], which is checked after the
        // commit.
        Slider *redMix = mix->sliders[0];
        bw->click();
        redMix->setValue(60);
        HistoryCommit::commit();
        // These two checks make sure that the black-and-white mode and the mix are both in the
        // preset before it is saved as an effect.
        QCOMPARE(frame.document()->preset.state, 1);
        QCOMPARE(frame.document()->preset.bw[0], 60);
        window->form()->modePanel->clickEffectsButton();
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        saveEffectAs(window, QStringLiteral("Red mono"));
        panel->form().cancelButton->click();

        // Opening the photo again drops the manual edits, so any black and white seen from here on
        // comes from the saved effect alone.
        QVERIFY(frame.openPhoto(astronaut));
        window->form()->modePanel->clickEffectsButton();
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        panel->setCategory(EffectsLoader::UserCategory);
        // A copy of the list, so the entry handed to previewGap stays valid while the click works
        // on the panel.
        const QVector<EffectEntry> own = panel->entries().value(EffectsLoader::UserCategory);
        QCOMPARE(own.size(), 1);
        const double gap = previewGap(panel, own.first());
        QVERIFY2(gap < 2.5, qPrintable(QString::number(gap)));
        panel->form().cancelButton->click();
        emptyOwnEffects();
    }

    // "Red filter" lightens reds against "Classic mono" as it is applied, not only in its
    // preview: on the shipped astronaut photo, saturated red mid-tones against grey ones of
    // the same lightness range.
    void redFilterReachesThePhoto()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = cpuWindow(frame);
        EffectsWidget *panel = window->effectsWidget;
        const QImage photo = QImage(TestSupport::fixture(QStringLiteral("skimage/astronaut.png")))
                                 .convertToFormat(QImage::Format_RGB888);
        QVERIFY(frame.openPhoto(photo));
        // Returns the full render of one effect applied to the untouched photo, or a null image if
        // the name is not listed. It cancels before returning, so the second effect is not laid
        // over the first.
        const auto applied = [&](const QString &name) {
            window->form()->modePanel->clickEffectsButton();
            // The macro contains a plain return, which a lambda returning a QImage cannot have, so
            // it sits in an inner lambda returning nothing. A timeout is recorded as a failure,
            // but the outer lambda goes on.
            [&] { QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000); }();
            panel->setCategory(QStringLiteral("Black and white"));
            QListWidgetItem *item = nullptr;
            for (const EffectEntry &e : panel->entries().value(QStringLiteral("Black and white")))
                if (e.name == name)
                    item = e.item;
            if (!item)
                return QImage();
            click(panel, item);
            const QImage render = ToolFrameHarness::savedRender();
            panel->form().cancelButton->click();
            return render;
        };
        const QImage mono = applied(QStringLiteral("Classic mono"));
        const QImage red = applied(QStringLiteral("Red filter"));
        QVERIFY(!mono.isNull() && !red.isNull());
        QCOMPARE(red.size(), photo.size());
        // Index 0 gathers the reddish pixels and index 1 the grey ones.
        double shift[2] = {0, 0};
        int count[2] = {0, 0};
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                const QColor c = QColor(photo.pixel(x, y)).toHsl();
                // Very dark and very light pixels have little room to move, so only lightness 70
                // to 185 is measured, for both groups.
                if (c.lightness() < 70 || c.lightness() > 185)
                    continue;
                const int hue = c.hslHue();
                // Red lies on both sides of the hue wrap, so 350 and 10 both count. A pure grey
                // has hue -1 and passes the hue test too, but its saturation of 0 keeps it out.
                const bool reddish = c.hslSaturationF() >= 0.4 && (hue <= 15 || hue >= 345);
                // Saturation 0.5 at hue 5 goes to side 0 and saturation 0.05 to side 1. A green at
                // 0.5, or a dull red at 0.2, gets -1 and is skipped, which keeps the groups
                // clearly apart.
                const int side = reddish ? 0 : c.hslSaturationF() < 0.1 ? 1 : -1;
                if (side < 0)
                    continue;
                shift[side] += qGray(red.pixel(x, y)) - qGray(mono.pixel(x, y));
                ++count[side];
            }
        // Enough pixels on both sides make the means meaningful, and the divisions below cannot be
        // by zero.
        QVERIFY2(count[0] > 500 && count[1] > 500, qPrintable(QStringLiteral("%1 %2").arg(count[0]).arg(count[1])));
        const double reds = shift[0] / count[0], greys = shift[1] / count[1];
        // Taking the greys away removes a general change in brightness. Reds up 20 and greys up 2
        // give 18 and pass; both up 20 give 0 and fail.
        QVERIFY2(reds - greys > 15, qPrintable(QStringLiteral("reds %1, greys %2").arg(reds).arg(greys)));
    }

    // One long session in a single window, where each part builds on the one before: the preset
    // applied in the first part is what Cancel must bring back in the second and what "+" saves in
    // the third.
    void effectsFromTheTab()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        EffectsWidget *panel = window->effectsWidget;
        QVERIFY(panel);
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        QVERIFY(form->actionEffects->isEnabled());
        const QImage opened = frame.shownImage();
        const double openedColour = colourfulness(opened);
        // The photo must have clear colour to begin with, or the later comparisons of
        // colourfulness would say nothing.
        QVERIFY(openedColour > 10);

        // The Effects tab opens the catalogue and the previews arrive.
        form->modePanel->clickEffectsButton();
        QCOMPARE(engine->mode(), 8);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        // The history position before the first click; the checks up to Apply count from it.
        const int entryPos = doc->historyPos;
        panel->setCategory(QStringLiteral("Black and white"));
        QListWidget *list = panel->form().listWidget;
        QVERIFY(list->count() >= 3);
        QCOMPARE(panel->itemWidget(list->item(0))->image->size(), panel->entries().value("Black and white")[0].preview.size());

        // A click shows the photo in black and white, the popup at full strength.
        click(panel, list->item(0));
        QCOMPARE(panel->strengthSlider()->value(), 100);
        QTRY_VERIFY(panel->strengthSlider()->isVisible());
        const double mono = colourfulness(frame.shownImage());
        QVERIFY2(mono < openedColour / 4, qPrintable(QStringLiteral("%1 %2").arg(mono).arg(openedColour)));
        QCOMPARE(doc->historyPos, entryPos + 1);

        // Strength 40 moves it back toward the original.
        panel->strengthSlider()->slider()->setValue(40);
        const double partial = colourfulness(frame.shownImage());
        // The margin of 5 shows that the slider really brought colour back, and the upper bound
        // that the effect is still partly there.
        QVERIFY2(partial > mono + 5 && partial < openedColour,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(mono).arg(partial).arg(openedColour)));

        // Apply: one undo step, back to the corrections page.
        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 0);
        // Still one step past the start: neither moving the strength nor Apply added another.
        QCOMPARE(doc->historyPos, entryPos + 1);
        // Positions count from 0, so the size is one more than the last position. From position 0
        // the effect sits at 1 and the history holds 2 states.
        QCOMPARE(doc->history.size(), entryPos + 2);
        QVERIFY(form->actionUndo->isEnabled());
        QVERIFY(!panel->strengthSlider()->isVisible());
        // A copy, since the document's own preset changes with the next clicks.
        const Preset applied = doc->preset;

        // Tools > Effects again; two clicks, then Cancel restores state and history.
        form->actionEffects->trigger();
        QCOMPARE(engine->mode(), 8);
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        const int reopenPos = doc->historyPos;
        panel->setCategory(QStringLiteral("Warm"));
        click(panel, list->item(0));
        click(panel, list->item(1));
        // Within one visit each click is a step of its own, so Cancel has two steps to take back
        // here.
        QCOMPARE(doc->historyPos, reopenPos + 2);
        panel->form().cancelButton->click();
        QCOMPARE(engine->mode(), 0);
        QVERIFY(doc->preset.isEqual(applied, false, false, true));
        QCOMPARE(doc->historyPos, reopenPos);
        // The cancelled steps are removed rather than left ahead for redo: the state from before
        // the visit is the last one in the history.
        QCOMPARE(doc->history.size(), reopenPos + 1);
        QVERIFY(qAbs(colourfulness(frame.shownImage()) - partial) < 1.0);

        // "+" saves the settings as an own effect, listed under "My effects".
        form->modePanel->clickEffectsButton();
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        EnterStrDialog::setRunner([](EnterStrDialog *d) {
            const_cast<QLineEdit *>(d->form().lineEdit)->setText(QStringLiteral("Half mono"));
            // This dialog is confirmed with Return, which covers the keyboard route; saveEffectAs
            // uses the save button.
            QTest::keyClick(d->form().lineEdit, Qt::Key_Return);
            return d->result();
        });
        panel->form().addButton->click();
        EnterStrDialog::setRunner(nullptr);
        // In a folder without numbered files the first effect saved becomes 1.json, so no own
        // effects may remain from an earlier test.
        const QString saved = engine->dataPath() + QStringLiteral("effects/1.json");
        QVERIFY(QFile::exists(saved));
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        panel->setCategory(QStringLiteral("My effects"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(panel->entries().value("My effects")[0].name, QStringLiteral("Half mono"));
        // The saved value is compared with the preset applied before the cancelled clicks, so the
        // Warm effects must not have leaked into it.
        QCOMPARE(panel->entries().value("My effects")[0].preset.saturation.value, applied.saturation.value);

        // Delete, answered Yes, removes it.
        EffectsWidget::setDeleteQuestion([](QWidget *) { return true; });
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Delete);
        EffectsWidget::setDeleteQuestion(nullptr);
        QVERIFY(!QFile::exists(saved));
        QVERIFY(!panel->entries().contains("My effects"));
        // The category goes with its last effect, from the entries as well as from the box, where
        // findText gives -1 for a missing text.
        QVERIFY(panel->form().categoryBox->findText(QStringLiteral("My effects")) < 0);
        panel->form().cancelButton->click();
    }

    // "+" numbers the file after the largest number present; an empty name is refused.
    void savedEffectNumbers()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        const QString folder = Engine::instance()->dataPath() + QStringLiteral("effects/");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        // The numbers leave a gap on purpose: the next file must be 8, not 3 to fill the gap nor 5
        // from counting the files. notes.json has no number and must not disturb the search.
        for (const char *name : {"1.json", "2.json", "7.json", "notes.json"}) {
            QFile file(folder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString typed = QStringLiteral("Eighth");
        // The text is captured by reference, so clearing it later makes the same runner submit an
        // empty name.
        EnterStrDialog::setRunner([&typed](EnterStrDialog *d) {
            const_cast<QLineEdit *>(d->form().lineEdit)->setText(typed);
            d->form().saveButton->click();
            return d->result();
        });
        QStringList warnings;
        MainWindow::setWarningRunner([&warnings](QWidget *, const QString &, const QString &text) { warnings << text; });
        window->saveEffectAction();
        QVERIFY(QFile::exists(folder + QStringLiteral("8.json")));
        typed.clear();
        window->saveEffectAction();
        EnterStrDialog::setRunner(nullptr);
        MainWindow::setWarningRunner(nullptr);
        // Exactly one warning means that the first save raised none and the empty name raised one.
        QCOMPARE(warnings, QStringList{"The name must be entered"});
        QVERIFY(!QFile::exists(folder + QStringLiteral("9.json")));
        Engine::instance()->effectsLoader->wait();
        QDir(folder).removeRecursively();
    }

    // An own effect saved from hand-made edits gives the photo those edits back, pixel for pixel.
    void savedEffectIsTheEdits()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = cpuWindow(frame);
        EffectsWidget *panel = window->effectsWidget;
        // Leaves "Crisp" as the only own effect, so that item 0 of "My effects" is certain to be
        // it.
        emptyOwnEffects();
        const QImage coffee(TestSupport::fixture(QStringLiteral("skimage/coffee.png")));
        QVERIFY(!coffee.isNull());
        QVERIFY(frame.openPhoto(coffee));
        Document *doc = frame.document();
        const QImage opened = frame.shownImage();
        auto *correction = Engine::instance()->colorCorrectionWidget();
        correction->basicCorrectionWidget()->rows[BasicCorrectionWidget::Saturation].slider->setValue(40);
        HistoryCommit::commit();
        SharpnessWidget *sharpness = correction->sharpnessWidget();
        sharpness->sharpAmountSlider->setValue(200);
        sharpness->sharpRadiusSlider->setValue(30);
        HistoryCommit::commit();
        // The radius slider counts in tenths, so 30 on it is 3.0 in the preset.
        QCOMPARE(doc->preset.unsharpMask.radius, 3.0f);
        const QImage byHand = frame.shownImage();
        // The edits must be visible, or an effect that did nothing would match them at the end.
        QVERIFY(ToolFrameHarness::difference(byHand, opened) > 1);

        window->form()->modePanel->clickEffectsButton();
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        saveEffectAs(window, QStringLiteral("Crisp"));
        panel->form().cancelButton->click();

        // The same photo unedited, the effect clicked.
        QVERIFY(frame.openPhoto(coffee));
        // The document is fetched again, because the pointer taken earlier belongs to the first
        // opening of the photo.
        doc = frame.document();
        // Shows that the reopened photo carries none of the edits, so the match below has to come
        // from the effect.
        QVERIFY(ToolFrameHarness::difference(frame.shownImage(), opened) < 0.01);
        window->form()->modePanel->clickEffectsButton();
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        panel->setCategory(QStringLiteral("My effects"));
        QListWidget *list = panel->form().listWidget;
        QCOMPARE(list->count(), 1);
        click(panel, list->item(0));
        QCOMPARE(doc->preset.unsharpMask.radius, 3.0f);
        const QImage applied = frame.shownImage();
        // Unlike the preview tests this one allows no tolerance, since both pictures are full
        // views of the same photo with the same settings.
        QVERIFY2(applied == byHand, qPrintable(QString::number(ToolFrameHarness::difference(applied, byHand))));
        panel->form().completeButton->click();
        emptyOwnEffects();
    }

    // An own effect's star lasts across a restart of the window; deleting the effect takes
    // its star away, so the next effect saved under the freed file number is no favourite.
    void ownFavourite()
    {
        const QString folder = emptyOwnEffects();
        // Opens a photo and the catalogue and reports success as a bool, so that the QVERIFY
        // around the call can end the test, which one inside the lambda could not.
        const auto open = [](Frame &frame) {
            if (!frame.openPhoto(QSize(320, 240)))
                return false;
            frame.window()->form()->modePanel->clickEffectsButton();
            return QTest::qWaitFor([&frame] { return ToolFrameHarness::effectPreviewsArrived(frame.window()->effectsWidget); }, 60000);
        };
        const QString own = QDir(folder).absoluteFilePath(QStringLiteral("1.json"));
        {
            // The inner block destroys this window before the second one is built, so the star can
            // only come back from what was stored.
            Frame frame(QList<PanelRow>{});
            QVERIFY(open(frame));
            saveEffectAs(frame.window(), QStringLiteral("Starred"));
            QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(frame.window()->effectsWidget), 60000);
            EffectsWidget *panel = frame.window()->effectsWidget;
            panel->setCategory(QStringLiteral("My effects"));
            QCOMPARE(panel->form().listWidget->count(), 1);
            panel->itemWidget(panel->form().listWidget->item(0))->favorButton->click();
            // Favourites are held by absolute file path. That is why a star left behind would pass
            // to the next effect saved as 1.json.
            QCOMPARE(panel->favorites(), QStringList{own});
            panel->form().cancelButton->click();
        }
        Frame frame(QList<PanelRow>{});
        QVERIFY(open(frame));
        EffectsWidget *panel = frame.window()->effectsWidget;
        QListWidget *list = panel->form().listWidget;
        QVERIFY(panel->form().categoryBox->findText(QStringLiteral("Favorite")) >= 0);
        panel->setCategory(QStringLiteral("Favorite"));
        QCOMPARE(list->count(), 1);
        QVERIFY(panel->itemWidget(list->item(0))->favorButton->isChecked());

        panel->setCategory(QStringLiteral("My effects"));
        // "Starred" is the only entry, so deleting the first row deletes it and frees number 1.
        deleteFirst(list);
        QVERIFY(!QFile::exists(own));
        QVERIFY(panel->favorites().isEmpty());
        QVERIFY(panel->form().categoryBox->findText(QStringLiteral("Favorite")) < 0);

        saveEffectAs(frame.window(), QStringLiteral("Unstarred"));
        // The new effect takes the freed path, which is the case where a leftover star would show.
        QVERIFY(QFile::exists(own));
        QTRY_VERIFY_WITH_TIMEOUT(ToolFrameHarness::effectPreviewsArrived(panel), 60000);
        QVERIFY(panel->favorites().isEmpty());
        QVERIFY(panel->form().categoryBox->findText(QStringLiteral("Favorite")) < 0);
        panel->setCategory(QStringLiteral("My effects"));
        QCOMPARE(list->count(), 1);
        QVERIFY(!panel->itemWidget(list->item(0))->favorButton->isChecked());
        panel->form().cancelButton->click();
        emptyOwnEffects();
    }

    // An own effect file damaged on disk between two starts shows as a blank entry that
    // Delete takes away with its file.
    void damagedOwnEffect()
    {
        const QString folder = emptyOwnEffects();
        QVERIFY(QDir().mkpath(folder));
        // The file is written and closed before the window is built, so the loader meets the
        // damage at its first reading.
        const QString damaged = QDir(folder).absoluteFilePath(QStringLiteral("1.json"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text breaks off inside a string, so it does not parse as JSON and yields neither a
        // name nor settings.
        file.write("{\"name\": \"Cut sho");
        file.close();
        Frame frame(QList<PanelRow>{});
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        EffectsWidget *panel = frame.window()->effectsWidget;
        frame.window()->form()->modePanel->clickEffectsButton();
        // Waits for the loader itself instead of for previews, then lets the event loop deliver
        // what the loader has queued for the panel.
        Engine::instance()->effectsLoader->wait();
        QCoreApplication::processEvents();
        panel->setCategory(QStringLiteral("My effects"));
        QListWidget *list = panel->form().listWidget;
        QCOMPARE(list->count(), 1);
        deleteFirst(list);
        QVERIFY(!QFile::exists(damaged));
        QVERIFY(!panel->entries().contains("My effects"));
        QVERIFY(panel->form().categoryBox->findText(QStringLiteral("My effects")) < 0);
        // With the damaged entry gone, the panel must count its previews as complete and not go on
        // waiting for one.
        QVERIFY(ToolFrameHarness::effectPreviewsArrived(panel));
        panel->form().cancelButton->click();
        emptyOwnEffects();
    }
};

QTEST_MAIN(TestEffectsEndToEnd)
#include "tst_effectse2e.moc"
