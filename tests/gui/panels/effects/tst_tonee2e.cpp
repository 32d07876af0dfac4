// Toning tried as a new user would, through the real main window: open a photo,
// find toning with the function search, pick a colour, switch to a texture,
// Apply onto the effects page, open it again and Cancel, then the page's
// "Effects" button. Screenshots go to e2e-shots/ beside the build's programs.
// test-sources: ../../../support/toolframeharness.cpp
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/loaders/effectsloader.h"
#include "gui/panels/effects/effectsmenuwidget.h"
#include "gui/panels/effects/effectswidget.h"
#include "gui/panels/effects/tonewidget.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "toolframeharness.h"

#include <QAction>
#include <QCompleter>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::difference;
using ToolFrameHarness::Frame;

class TestToneEndToEnd : public QObject
{
    Q_OBJECT
    QDir m_shots{QStringLiteral(TESSALY_BIN_DIR "/../e2e-shots/tone")};

    void shoot(QWidget *window, const QString &name)
    {
        QVERIFY(window->grab().save(m_shots.filePath(name + QStringLiteral(".png"))));
    }

private slots:
    void initTestCase() { QVERIFY(m_shots.mkpath(QStringLiteral("."))); }

    void newUser()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        ToneWidget *panel = window->toneWidget;
        EffectsMenuWidget *page = window->effectsMenuWidget;
        QVERIFY(panel && page);
        // As the program does: the window watches every input event (history queue, Return).
        qApp->installEventFilter(window);
        QVERIFY(!form->actionTone_mapping->isVisible());
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        const QImage opened = frame.shownImage();
        const int entry = doc->historyPos;

        // The function search finds toning by colour.
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Tone with a c"), QStringLiteral("Tone with a color"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(engine->mode(), 9);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QVERIFY(panel->form().colorButton->isChecked() && panel->form().toneColor->isVisible());
        QCOMPARE(panel->form().categoryComboBox->count(), 5);
        QCOMPARE(panel->form().categoryComboBox->currentText(), QStringLiteral("Colored"));

        // A click into the colour picker tints the photo at 40: one history step.
        QWidget *picker = panel->form().toneColor->form().colorPicker;
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(picker->width() / 6, picker->height() / 2));
        QCOMPARE(panel->form().toneOpacitySlider->value(), 40);
        QCOMPARE(doc->preset.tonePreset.opacity, 40);
        QCOMPARE(doc->preset.tonePreset.mode, 0);
        const QImage tinted = frame.shownImage();
        QVERIFY2(difference(tinted, opened) > 3, qPrintable(QString::number(difference(tinted, opened))));
        QTRY_COMPARE(doc->historyPos, entry + 1);
        shoot(window, QStringLiteral("1-colour"));

        // Texture: the previews of the selected category; a click shows that texture.
        QTest::mouseClick(panel->form().textureButton, Qt::LeftButton);
        QListWidget *list = panel->form().previewWidget;
        QVERIFY(list->isVisible() && !panel->form().toneColor->isVisible());
        QCOMPARE(list->count(), 5);
        const QRect rect = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QVERIFY(doc->preset.tonePreset.imgName.startsWith(QStringLiteral("Textures/Colored/")));
        QCOMPARE(doc->preset.tonePreset.mode, 1);
        QVERIFY(!doc->images[4].isNull());
        const QImage textured = frame.shownImage();
        QVERIFY2(difference(textured, tinted) > 3, qPrintable(QString::number(difference(textured, tinted))));
        QTRY_VERIFY(doc->historyPos >= entry + 2);
        shoot(window, QStringLiteral("2-texture"));

        // Apply folds the tool's steps into one and leaves for the effects page.
        panel->form().completeButton->click();
        QCOMPARE(engine->mode(), 10);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QCOMPARE(doc->historyPos, entry + 1);
        QCOMPARE(doc->history.size(), entry + 2);
        QVERIFY(doc->history.last().tonePreset.isEqual(doc->preset.tonePreset));
        QVERIFY(form->actionUndo->isEnabled());
        QVERIFY(page->form().effectsButton->isVisible());
        QCOMPARE(page->form().effectsButton->badgeText(), QStringLiteral("HIT"));
        QCOMPARE(page->form().effectsButton->description(), QStringLiteral("One click photo processing"));
        for (QWidget *hidden : {static_cast<QWidget *>(page->form().toneButton),
                                static_cast<QWidget *>(page->form().grainButton),
                                static_cast<QWidget *>(page->form().sunraysButton)})
            QVERIFY(hidden->isHidden());
        QVERIFY(!form->histogramContainer->isVisible());
        QVERIFY(form->toolHeader->isVisible());
        QCOMPARE(static_cast<ToolHeader *>(form->toolHeader)->label()->text(), QStringLiteral("EFFECTS"));
        shoot(window, QStringLiteral("3-effects-page"));
        // Hiding the page reverses both, showing it again hides the histogram again.
        page->hide();
        QVERIFY(form->histogramContainer->isVisible() && !form->toolHeader->isVisible());
        page->show();
        QVERIFY(!form->histogramContainer->isVisible() && form->toolHeader->isVisible());
        const Preset applied = doc->preset;
        const QImage appliedView = frame.shownImage();

        // Opened again by the engine's request; a slider change, then Cancel.
        emit engine->modeToneActivate();
        QCOMPARE(engine->mode(), 9);
        QVERIFY(panel->form().textureButton->isChecked());
        const int reopen = doc->historyPos;
        SubSlider *slider = panel->form().toneOpacitySlider;
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 3, slider->height() / 2));
        QVERIFY(slider->value() > 70);
        QCOMPARE(doc->historyPos, reopen + 1);
        panel->form().cancelButton->click();
        QCOMPARE(engine->mode(), 10);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QVERIFY(doc->preset.isEqual(applied, false, false, true));
        QCOMPARE(slider->value(), 40);
        QCOMPARE(doc->historyPos, reopen);
        QCOMPARE(doc->history.size(), reopen + 1);
        QVERIFY(difference(frame.shownImage(), appliedView) < 0.5);

        // Leaving the tool another way applies it.
        emit engine->modeToneActivate();
        QCOMPARE(engine->mode(), 9);
        QVERIFY(window->closeCurrMode(true));
        QCOMPARE(engine->mode(), 10);

        // The page's "Effects" button opens the catalogue, as the Effects tab does,
        // and the page takes its banner away.
        QTest::mouseClick(page->form().effectsButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 8);
        QCOMPARE(window->controlLayout->currentWidget(), window->effectsWidget);
        form->modePanel->clickEffectsButton();
        QCOMPARE(engine->mode(), 8);
        QCOMPARE(window->controlLayout->currentWidget(), window->effectsWidget);
        QVERIFY(!form->toolHeader->isVisible());
        Engine::instance()->effectsLoader->wait();
        qApp->removeEventFilter(window);
    }
};

QTEST_MAIN(TestToneEndToEnd)
#include "tst_tonee2e.moc"
