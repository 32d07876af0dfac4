// Text and stickers tried as a new user would, through the real main window: open
// a photo, the Text tab, "Add text", type, drag, rotate, pick a style, Apply, save;
// then a sticker and Cancel. Screenshots go to e2e-shots/ beside the build's programs.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/label.h"
#include "render/cpu/cpurenderer.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/startupwidget.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "core/startup.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QFontInfo>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

using ToolFrameHarness::drag;
using ToolFrameHarness::Frame;
using ToolFrameHarness::widgetPoint;

namespace {
// The part of the difference of two pictures of one size: its bounding box.
QRect changedBox(const QImage &a, const QImage &b, int threshold = 24)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    QRect box;
    if (x.size() != y.size())
        return QRect(0, 0, 100000, 100000);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > threshold)
                box |= QRect(col, row, 1, 1);
        }
    return box;
}
}

class TestLabelEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QDir m_shots{QStringLiteral(TESSALY_BIN_DIR "/../e2e-shots/labels")};

    void shoot(QWidget *window, const QString &name)
    {
        QVERIFY(window->grab().save(m_shots.filePath(name + QStringLiteral(".png"))));
    }

    // The shipped photo opened on the CPU view of the frame's active window; its text panel.
    static LabelWidget *openOnCpuView(Frame &frame, const QString &photo)
    {
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window);
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        if (Engine::useGpu())
            window->setGpuPreference(false);
        auto *panel = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
        return panel && frame.openPhoto(QImage(TestSupport::fixture(photo))) ? panel : nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid() && m_shots.mkpath(QStringLiteral("."))); }

    // The Text tab sets the text size from the photo's height; "Add text" gives the new
    // text that size, as the panel shows it, on small and larger photos.
    void newTextTakesShownSize_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::newRow("chelsea 451x300") << QStringLiteral("skimage/chelsea.png");
        QTest::newRow("coffee 600x400") << QStringLiteral("skimage/coffee.png");
        QTest::newRow("astronaut 512x512") << QStringLiteral("skimage/astronaut.png");
    }
    void newTextTakesShownSize()
    {
        QFETCH(QString, photo);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        LabelWidget *panel = openOnCpuView(frame, photo);
        QVERIFY(panel);
        Document *doc = frame.document();
        const QImage opened = frame.shownImage();
        window->form()->modePanel->clickDecorButton();
        QCOMPARE(Engine::instance()->mode(), 11);
        const int size = MainWindow::labelTextSize(doc);
        QVERIFY(size > 28);
        QCOMPARE(panel->form().sizeSpinBox->value(), size);

        QTest::mouseClick(panel->form().addButton, Qt::LeftButton);
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QCOMPARE(doc->preset.labelPresets[0].size, float(size));
        QCOMPARE(panel->form().sizeSpinBox->value(), size);
        // The view shows "Text" at that size: its capitals fill most of the size.
        const QRect drawn = changedBox(opened, frame.shownImage());
        const double shown = size * double(doc->scale);
        QVERIFY2(drawn.height() > 0.6 * shown && drawn.height() < 1.1 * shown,
                 qPrintable(QString("%1 px for size %2").arg(drawn.height()).arg(shown)));
    }

    // A font that is not installed, as "Arial" of a new text or of a text continued from
    // another computer, is shown as the family it is drawn with: a new text gets that
    // family, and selecting a continued text leaves its look alone.
    void missingFontShownAsDrawn()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        LabelWidget *panel = openOnCpuView(frame, QStringLiteral("skimage/chelsea.png"));
        QVERIFY(panel);
        Document *doc = frame.document();
        const QString missing = LabelPreset().font;
        const QString drawn = QFontInfo(QFont(missing)).family();

        window->form()->modePanel->clickDecorButton();
        QTest::mouseClick(panel->form().addButton, Qt::LeftButton);
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QCOMPARE(doc->preset.labelPresets[0].font, drawn);
        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);

        // The text as saved where the font is installed.
        doc->preset.labelPresets[0].font = missing;
        Engine::instance()->compute();
        const QImage continued = frame.shownImage();
        window->form()->modePanel->clickDecorButton();
        const QPoint at = widgetPoint(doc, doc->preset.labelPresets[0].pos, window->cpuRenderer);
        QTest::mouseClick(window->cpuRenderer, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(panel->form().deleteButton->isEnabled());
        QCOMPARE(QFontInfo(QFont(doc->preset.labelPresets[0].font)).family(), drawn);
        QVERIFY(changedBox(continued, frame.shownImage()).isEmpty());
    }

    // The opacity box of a sticker or a text goes one below its slider's lowest step:
    // the box, the slider and the drawn layer must agree on the value there.
    void opacityBoxAtItsLowest_data()
    {
        QTest::addColumn<bool>("sticker");
        QTest::newRow("sticker") << true;
        QTest::newRow("text") << false;
    }
    void opacityBoxAtItsLowest()
    {
        QFETCH(bool, sticker);
        Frame frame(QList<PanelRow>{});
        LabelWidget *panel = openOnCpuView(frame, QStringLiteral("skimage/chelsea.png"));
        QVERIFY(panel);
        Document *doc = frame.document();
        frame.window()->form()->modePanel->clickDecorButton();
        QCOMPARE(Engine::instance()->mode(), 11);
        if (sticker) {
            QTest::mouseClick(panel->form().addStickerButton, Qt::LeftButton);
            QListWidget *stickers = panel->form().previewStickerWidget;
            QTRY_VERIFY(stickers->count() >= 20);
            const QRect first = stickers->visualItemRect(stickers->item(0));
            QTest::mouseClick(stickers->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
        } else {
            QTest::mouseClick(panel->form().addButton, Qt::LeftButton);
        }
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QSlider *slider = sticker ? static_cast<QSlider *>(panel->form().opacityStickerSlider)
                                  : static_cast<QSlider *>(panel->form().opacitySlider);
        QSpinBox *box = sticker ? static_cast<QSpinBox *>(panel->form().opacityStickerSpinBox)
                                : static_cast<QSpinBox *>(panel->form().opacitySpinBox);
        const auto stored = [&] {
            const LabelPreset &l = doc->preset.labelPresets[0];
            return sticker ? l.stickerOpacity : l.opacity;
        };
        const QImage full = ToolFrameHarness::savedRender();

        // The slider at its lowest step: the layer is all but gone.
        slider->setValue(slider->minimum());
        QCOMPARE(box->value(), slider->minimum());
        QCOMPARE(stored(), slider->minimum());
        const QImage lowest = ToolFrameHarness::savedRender();
        const QImage lowestView = frame.shownImage();
        QVERIFY(lowest != full);

        // One step down in the box: whatever it then shows is what is stored and drawn.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->value(), slider->value());
        QCOMPARE(box->value(), stored());
        QVERIFY(ToolFrameHarness::savedRender() == lowest);
        QVERIFY(frame.shownImage() == lowestView);
        // Typed in, the same.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("0"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->value(), slider->value());
        QCOMPARE(box->value(), stored());
        QVERIFY(ToolFrameHarness::savedRender() == lowest);

        // And back up to full: the picture with the full layer again.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("100"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(slider->value(), 100);
        QCOMPARE(stored(), 100);
        QVERIFY(ToolFrameHarness::savedRender() == full);
    }

    void newUser()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Startup::installApplicationFilter(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        auto *panel = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
        QVERIFY(panel);
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        QWidget *view = window->cpuRenderer;
        const QImage opened = frame.shownImage();
        const int entry = doc->historyPos;
        QCOMPARE(engine->maxTextSize, 480);

        // The Text tab opens the text tool.
        QWidget *tab = form->modePanel->findChild<QWidget *>(QStringLiteral("decorButton"));
        QVERIFY(tab && tab->isEnabled());
        form->modePanel->clickDecorButton();
        QCOMPARE(engine->mode(), 11);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QVERIFY(!panel->form().deleteButton->isEnabled());
        shoot(window, QStringLiteral("1-text-tab"));

        // "Add text", then "Hello": the picture changes where the label is.
        QTest::mouseClick(panel->form().addButton, Qt::LeftButton);
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QVERIFY(panel->form().deleteButton->isEnabled());
        const QImage withText = frame.shownImage();
        // The new label's text box has the focus with "Text" selected: typing replaces it.
        QPlainTextEdit *edit = panel->form().plainTextEdit;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
        QCOMPARE(edit->textCursor().selectedText(), LabelPreset().text);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hello"));
        QCOMPARE(doc->preset.labelPresets[0].text, QStringLiteral("Hello"));
        const QImage hello = frame.shownImage();
        const QRectF labelBox = engine->label()->labelRect(&doc->preset.labelPresets[0], doc)
                                    .translated(doc->transform.map(doc->preset.labelPresets[0].pos)
                                                - doc->viewRect.topLeft());
        const QRect changed = changedBox(withText, hello);
        QVERIFY(!changed.isEmpty());
        QVERIFY2(labelBox.adjusted(-3, -3, 3, 3).contains(changed),
                 qPrintable(QString("%1,%2 %3x%4").arg(changed.x()).arg(changed.y()).arg(changed.width()).arg(changed.height())));
        shoot(window, QStringLiteral("2-hello"));

        // Drag it by 60 view pixels to the right, then turn it by its rotate marker.
        const QPointF before = doc->preset.labelPresets[0].pos;
        const QPoint at = widgetPoint(doc, before, view);
        drag(view, at, at + QPoint(60, 0));
        const QPointF moved = doc->preset.labelPresets[0].pos;
        QVERIFY2(moved.x() > before.x() + 20 && qAbs(moved.y() - before.y()) < 2,
                 qPrintable(QString("%1,%2").arg(moved.x()).arg(moved.y())));
        const QRectF box = engine->label()->labelRect(&doc->preset.labelPresets[0], doc);
        const double s = double(view->devicePixelRatioF());
        const QPoint anchor = widgetPoint(doc, moved, view);
        const QPoint marker = anchor + QPoint(0, qRound((box.top() - 27 * screenScaleFactor()) / s));
        drag(view, marker, anchor + QPoint(qRound(-box.top() / s) + 40, 0));
        const float angle = doc->preset.labelPresets[0].angle;
        QVERIFY2(angle > 30 && angle < 150, qPrintable(QString::number(angle)));
        shoot(window, QStringLiteral("3-turned"));

        // A text style changes the look, not the text.
        QListWidget *styles = panel->form().previewWidget;
        QTRY_VERIFY(styles->count() > 0);
        QTest::mouseClick(panel->form().presetButton, Qt::LeftButton);
        const QRect item = styles->visualItemRect(styles->item(1));
        QTest::mouseClick(styles->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        QCOMPARE(doc->preset.labelPresets[0].text, QStringLiteral("Hello"));
        QCOMPARE(doc->preset.labelPresets[0].font, panel->listStyles().value(styles->item(1)).font);
        shoot(window, QStringLiteral("4-style"));

        // Apply leaves one undo step.
        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 11);
        QCOMPARE(doc->historyPos, entry + 1);
        QCOMPARE(doc->history.size(), entry + 2);
        QCOMPARE(doc->history.last().labelPresets.size(), 1);
        QVERIFY(form->actionUndo->isEnabled());

        // A saved JPEG shows the label.
        const QString saved = dir.filePath(QStringLiteral("saved.jpg"));
        QVERIFY(engine->save(saved, 95));
        const QImage written(saved);
        QCOMPARE(written.size(), QSize(640, 480));
        const QPointF p = doc->preset.labelPresets[0].pos;
        QImage original(QSize(640, 480), QImage::Format_RGB32);
        QVERIFY(original.load(doc->path));
        const QRect inImage = changedBox(original.convertToFormat(QImage::Format_RGB32), written, 80);
        QVERIFY2(inImage.contains(p.toPoint()) || inImage.adjusted(-40, -40, 40, 40).contains(p.toPoint()),
                 qPrintable(QString("%1,%2 %3x%4").arg(inImage.x()).arg(inImage.y()).arg(inImage.width()).arg(inImage.height())));

        // A sticker, then Cancel: no sticker, history as at activation.
        form->modePanel->clickDecorButton();
        QCOMPARE(engine->mode(), 11);
        const int activation = doc->historyPos;
        const int historySize = doc->history.size();
        QTest::mouseClick(panel->form().addStickerButton, Qt::LeftButton);
        QListWidget *stickers = panel->form().previewStickerWidget;
        QTRY_VERIFY(stickers->count() >= 20);
        QVERIFY(stickers->isVisible());
        const QRect first = stickers->visualItemRect(stickers->item(0));
        QTest::mouseClick(stickers->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
        QCOMPARE(doc->preset.labelPresets.size(), 2);
        QVERIFY(!doc->preset.labelPresets[1].sticker.isEmpty());
        QTest::qWait(400);
        shoot(window, QStringLiteral("5-sticker"));
        QTest::mouseClick(panel->form().cancelButton, Qt::LeftButton);
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QCOMPARE(doc->historyPos, activation);
        QCOMPARE(doc->history.size(), historySize);
        QVERIFY(engine->mode() != 11);
        Q_UNUSED(opened);
    }
};

QTEST_MAIN(TestLabelEndToEnd)
#include "tst_labele2e.moc"
