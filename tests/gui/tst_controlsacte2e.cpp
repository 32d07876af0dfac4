// Commands and controls as a user meets them, through the real main window: every document
// command leaves an open, changed tool before it runs, so the tool's Cancel can never be left
// holding part of a baked photo; a label double-clicked on either view opens the text tool; the
// effects strength keeps its place; oversized pictures are refused before decoding; the splash
// reports every step; the about box shows all its lines.
// test-labels: gl
// test-sources: ../support/toolframeharness.cpp
#include "document.h"
#include "algorithms/clipart.h"
#include "algorithms/label.h"
#include "effectsloader.h"
#include "gui/aboutdialog.h"
#include "gui/clipartwidget.h"
#include "gui/urlopener.h"
#include "gui/clickablelabel.h"
#include "gui/effectswidget.h"
#include "gui/labelwidget.h"
#include "gui/slider.h"
#include "gui/splash.h"
#include "gui/startupwidget.h"
#include "gui/views.h"
#include "gui/preferenceswidget.h"
#include "engine.h"
#include "gui/mainwindowform.h"
#include "gui/menulocks.h"
#include "gui/modepanel.h"
#include "gui/toolpanel.h"
#include "gui/yesnodialog.h"
#include "toolframeharness.h"

#include <QAbstractSlider>
#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSettings>
#include <QTextDocument>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using ToolFrameHarness::Frame;

namespace {

// Moves the first slider of the panel a user can move, as a drag that ends there does.
bool moveFirstSlider(QWidget *panel)
{
    for (QAbstractSlider *slider : panel->findChildren<QAbstractSlider *>()) {
        if (qobject_cast<QScrollBar *>(slider) || !slider->isVisibleTo(panel) || !slider->isEnabled()
            || slider->maximum() <= slider->minimum())
            continue;
        const int span = qMax(1, (slider->maximum() - slider->minimum()) / 4);
        const int target = slider->value() - span >= slider->minimum() ? slider->value() - span : slider->value() + span;
        slider->setSliderDown(true);
        slider->setValue(target);
        slider->setSliderDown(false);
        Engine::instance()->addToHistory();
        return true;
    }
    return false;
}

// Answers every modal question and file dialog of the window while it lives, and counts them.
struct Seams
{
    int questions = 0, openDialogs = 0, saveDialogs = 0, dialogs = 0, warnings = 0, prints = 0;
    QString openAnswer, saveAnswer;
    bool yes = true;

    Seams()
    {
        answerQuestions();
        MainWindow::setOpenDialogRunner([this](QWidget *, const QString &, const QString &, const QString &) {
            ++openDialogs;
            return openAnswer;
        });
        MainWindow::setSaveDialogRunner([this](QWidget *, const QString &, const QString &, const QString &, QString *) {
            ++saveDialogs;
            return saveAnswer;
        });
        MainWindow::setDialogRunner([this](QDialog *) {
            ++dialogs;
            return int(QDialog::Accepted);
        });
        MainWindow::setWarningRunner([this](QWidget *, const QString &, const QString &) { ++warnings; });
        MainWindow::setPrintHandOff([this](const QImage &) { ++prints; });
    }
    // Opening a photo through the harness takes the question runner over; this puts it back.
    void answerQuestions()
    {
        YesNoDialog::setRunner([this](YesNoDialog *d) {
            ++questions;
            if (yes)
                d->on_yesButton_clicked();
            else
                d->on_noButton_clicked();
        });
    }
    ~Seams()
    {
        YesNoDialog::setRunner(nullptr);
        MainWindow::setOpenDialogRunner(nullptr);
        MainWindow::setSaveDialogRunner(nullptr);
        MainWindow::setDialogRunner(nullptr);
        MainWindow::setWarningRunner(nullptr);
        MainWindow::setPrintHandOff(nullptr);
    }
};

// A PNG that declares width x height one-bit grey pixels, all black: small on disk and in
// memory as one bit a pixel, but a picture over the editor's pixel bound.
QByteArray hugePng(int width, int height)
{
    const auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xffffffffu;
        for (char ch : bytes) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xffffffffu;
    };
    const auto be = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char(v >> (24 - 8 * i));
        return b;
    };
    const auto chunk = [&](const char *type, const QByteArray &data) {
        const QByteArray body = QByteArray(type) + data;
        return be(quint32(data.size())) + body + be(crc(body));
    };
    QByteArray header = be(quint32(width)) + be(quint32(height));
    header += char(1); // bit depth
    header += char(0); // grey
    header += QByteArray(3, 0);
    const QByteArray rows(qint64(height) * (1 + (width + 7) / 8), 0);
    const QByteArray zlib = qCompress(rows, 9).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", QByteArray());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestControlsActEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppPreferences::instance().useGpu = false;
        Engine::setUseGpu(false);
    }

    // A label on a photo reopened in a new session: a double click on it on the CPU view opens
    // the text tool with the label picked, before the text tool was ever opened.
    void doubleClickOnLabelOpensTheTextTool()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        QVERIFY(!engine->glWidget() || !Engine::useGpu());
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        LabelPreset label;
        label.text = QStringLiteral("Hello");
        label.size = 60;
        label.pos = QPointF(320, 240);
        doc->preset.labelPresets.append(label);
        engine->moved(true);
        frame.shownImage();
        QWidget *view = window->activeView();
        QVERIFY(view == window->activeView());
        const QPoint at = ToolFrameHarness::widgetPoint(doc, label.pos, view);
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(engine->mode(), 11);
        QCOMPARE(window->controlLayout->currentWidget(), window->toolPanel(PanelRow::Label));
        QVERIFY(engine->label()->selected());
    }

    // The effects catalogue's strength slider keeps its place under the view when the window
    // is resized, as the LUT tool's does.
    void effectsStrengthFollowsTheWindowSize()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        window->form()->modePanel->clickEffectsButton();
        QCOMPARE(Engine::instance()->mode(), 8);
        EffectsWidget *panel = window->effectsWidget;
        Engine::instance()->effectsLoader->wait();
        QTRY_VERIFY_WITH_TIMEOUT(!panel->entries().isEmpty(), 60000);
        auto *list = panel->form().listWidget;
        QTRY_VERIFY(list->count() > 0);
        list->setCurrentItem(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
        QTRY_VERIFY(panel->strengthSlider()->isVisible());
        const auto placedAt = [window, panel] {
            QWidget *slider = panel->strengthSlider();
            int strip = window->form()->previewWidget->isVisible() ? window->form()->previewWidget->height() : 0;
            return slider->parentWidget()->height() - 71 - slider->height() - strip;
        };
        QCOMPARE(panel->strengthSlider()->y(), placedAt());
        window->resize(1200, 860);
        QTRY_COMPARE(window->height(), 860);
        QCoreApplication::processEvents();
        QCOMPARE(panel->strengthSlider()->y(), placedAt());
        panel->form().cancelButton->click();
    }

    // "Add your sticker" and "Choose from file" refuse a picture over the pixel bound before
    // decoding it, and an unreadable one, with a warning; nothing is added.
    void oversizedPicturesAreRefused_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("file");
        QTest::newRow("sticker, 16400 x 16400") << "sticker" << "huge.png";
        QTest::newRow("sticker, not a picture") << "sticker" << "broken.png";
        QTest::newRow("picture, 16400 x 16400") << "picture" << "huge.png";
        QTest::newRow("picture, not a picture") << "picture" << "broken.png";
    }
    void oversizedPicturesAreRefused()
    {
        QFETCH(QString, route);
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QVERIFY(writeFile(path, file == QLatin1String("huge.png") ? hugePng(16400, 16400) : QByteArray("not a picture")));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        QStringList warnings;
        MainWindow::setWarningRunner([&](QWidget *, const QString &, const QString &text) { warnings << text; });
        if (route == QLatin1String("sticker")) {
            auto *panel = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
            window->form()->modePanel->clickDecorButton();
            QCOMPARE(engine->mode(), 11);
            QTest::mouseClick(panel->form().addStickerButton, Qt::LeftButton);
            auto *stickers = panel->form().previewStickerWidget;
            QTRY_VERIFY(stickers->count() >= 20);
            const int count = stickers->count();
            const QStringList mine = QDir(LabelWidget::myStickersFolder()).entryList(QDir::Files);
            LabelWidget::setImageChooser([path](QWidget *) { return path; });
            QVERIFY(panel->form().addSticker->isVisible());
            QTest::mouseClick(panel->form().addSticker, Qt::LeftButton);
            LabelWidget::setImageChooser(nullptr);
            QCOMPARE(stickers->count(), count);
            QCOMPARE(QDir(LabelWidget::myStickersFolder()).entryList(QDir::Files), mine);
            QVERIFY(doc->preset.labelPresets.isEmpty());
        } else {
            ToolFrameHarness::chooseBySearch(window, QStringLiteral("Insert pic"), QStringLiteral("Insert"));
            QCOMPARE(engine->mode(), 24);
            auto *panel = qobject_cast<ClipartWidget *>(window->toolPanel(PanelRow::Clipart));
            MainWindow::setOpenDialogRunner([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
            panel->form().loadButton->click();
            MainWindow::setOpenDialogRunner(nullptr);
            QVERIFY(doc->preset.clipartPresets.isEmpty());
            QCOMPARE(engine->clipart()->selection(), -1);
        }
        MainWindow::setWarningRunner(nullptr);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings[0].contains(path), qPrintable(warnings[0]));
    }

    // The splash reports every step of the main window's construction, 5 to 100, with no jump.
    void splashReportsEveryStep()
    {
        Splash splash;
        QList<int> steps;
        connect(splash.progressBar(), &QProgressBar::valueChanged, this, [&steps](int v) { steps << v; });
        {
            MainWindow window;
        }
        const QList<int> expected{5, 10, 15, 20, 30, 31, 32, 33, 34, 35, 40, 50, 60, 65, 70, 80, 85, 90, 93, 95, 97, 100};
        QCOMPARE(steps, expected);
    }

    // The about box shows all four feature lines whole, in every language.
    void aboutBoxShowsEveryFeature_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *code : {"en", "de", "fr", "it"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void aboutBoxShowsEveryFeature()
    {
        QFETCH(QString, language);
        QSettings().setValue(QStringLiteral("lang"), language);
        Engine::instance()->loadTranslators();
        AboutDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = dialog.findChild<QLabel *>(QStringLiteral("label_5"));
        QVERIFY(list);
        const char *features[] = {"Remove cracks, stains, scratches, kinks and other defects",
                                  "Make a black and white photo color in a couple of mouse clicks",
                                  "Fix distorted colors in any photos", "Add captions with captions and stylish effects"};
        for (const char *feature : features)
            QVERIFY(list->text().contains(QCoreApplication::translate("AboutDialog", feature).toHtmlEscaped()));
        // The text as laid out at the label's width needs no more than the label's height.
        QTextDocument laidOut;
        laidOut.setDefaultFont(list->font());
        laidOut.setHtml(list->text());
        laidOut.setDocumentMargin(0);
        laidOut.setTextWidth(list->contentsRect().width());
        QVERIFY2(laidOut.size().height() <= list->contentsRect().height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(laidOut.size().height()).arg(list->contentsRect().height())));
        QVERIFY2(laidOut.idealWidth() <= list->contentsRect().width(), qPrintable(QString::number(laidOut.idealWidth())));
        // And the label lies inside the dialog, above the links.
        QVERIFY(dialog.rect().contains(list->geometry()));
        QVERIFY(list->geometry().bottom() < dialog.findChild<QWidget *>(QStringLiteral("siteLabel"))->geometry().top());
        QSettings().remove(QStringLiteral("lang"));
        Engine::instance()->loadTranslators();
    }

    // Rotate, close, open, save, print, reset and return-to-original each leave the open tool first:
    // afterwards no tool is open (its Cancel cannot be pressed) and the tool's change is applied, not
    // half baked under a tool that still shows it as undoable.
    void documentCommandsLeaveTheOpenTool_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("keepsPhoto");   // the photo stays the current document
        QTest::addColumn<bool>("keepsChange");  // the tool's change is in the photo's edits afterwards
        QTest::newRow("Tools > Rotate 90° right") << "action90ToTheRight" << true << true;
        QTest::newRow("Tools > Rotate 90° left") << "action90ToTheLeft" << true << true;
        QTest::newRow("Tools > Rotate 180°") << "action180ToTheRight" << true << true;
        QTest::newRow("context Rotate 90° right") << "contextRotateRight" << true << true;
        QTest::newRow("File > Close current image") << "actionClose_current_image" << false << false;
        QTest::newRow("context Close") << "contextClose" << false << false;
        QTest::newRow("File > Open photo") << "actionOpen" << false << false;
        QTest::newRow("File > Save as") << "actionSave_as" << true << true;
        QTest::newRow("context Save") << "contextSave" << true << true;
        QTest::newRow("File > Print") << "actionPrint" << true << true;
        QTest::newRow("context Print") << "contextPrint" << true << true;
        QTest::newRow("view bar Reset") << "resetButton" << true << false;
        QTest::newRow("Edit > Return to original") << "actionReturn_to_original" << true << false;
    }
    void documentCommandsLeaveTheOpenTool()
    {
        QFETCH(QString, command);
        QFETCH(bool, keepsPhoto);
        QFETCH(bool, keepsChange);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *ui = window->form();
        Engine *engine = Engine::instance();
        QTemporaryDir dir;
        Seams seams;
        const QString other = dir.filePath(QStringLiteral("other.png"));
        QImage otherImage(320, 200, QImage::Format_RGB888);
        otherImage.fill(QColor(90, 120, 40));
        QVERIFY(otherImage.save(other));
        seams.openAnswer = other;
        seams.saveAnswer = dir.filePath(QStringLiteral("saved.jpg"));

        QVERIFY(frame.openPhoto(QSize(640, 400)));
        seams.answerQuestions();
        Document *doc = frame.document();
        const QString photo = doc->path;
        ui->actionVignetting->trigger();
        QCOMPARE(engine->mode(), 5);
        ToolPanel *tool = window->toolPanel(PanelRow::Vignetting);
        QCOMPARE(window->controlLayout->currentWidget(), tool);
        const Preset atEntry = doc->preset;
        QVERIFY(moveFirstSlider(tool));
        const int changed = doc->preset.vignettingPreset.amount;
        QVERIFY(changed != atEntry.vignettingPreset.amount);

        const bool rotates = command.contains(QLatin1String("Rotate")) || command.contains(QLatin1String("ToThe"));
        QAction *action = window->findChild<QAction *>(command);
        if (action) {
            action->setEnabled(true); // the command is what is tried, not its menu state
            action->trigger();
        } else {
            auto *button = ui->viewControlPanel->findChild<QPushButton *>(command);
            QVERIFY2(button, qPrintable(command));
            QVERIFY(button->isEnabled());
            button->click();
        }
        QCoreApplication::processEvents();

        // No tool is open any more: the vignetting panel (and its Cancel) is gone from the tool area.
        QVERIFY2(engine->mode() != 5, qPrintable(QString::number(engine->mode())));
        QVERIFY(window->controlLayout->currentWidget() != tool);
        Document *now = engine->currentDocument();
        if (keepsPhoto) {
            QVERIFY(now);
            QCOMPARE(now->path, photo);
            if (rotates) {
                // The tool's darkened corners are baked into the turned photo.
                const int angle = command.contains(QLatin1String("180")) ? 180 : command.contains(QLatin1String("Left")) ? -90 : 90;
                const QImage turned = QImage(photo).transformed(QTransform().rotate(angle)).convertToFormat(QImage::Format_RGB888);
                const QImage baked = now->preset.mainImg.convertToFormat(QImage::Format_RGB888);
                QCOMPARE(baked.size(), turned.size());
                QVERIFY2(qGray(baked.pixel(2, 2)) + 10 < qGray(turned.pixel(2, 2)),
                         qPrintable(QStringLiteral("%1 %2").arg(qGray(baked.pixel(2, 2))).arg(qGray(turned.pixel(2, 2)))));
                QCOMPARE(now->preset.vignettingPreset.amount, 0);
            } else if (keepsChange)
                QCOMPARE(now->preset.vignettingPreset.amount, changed);
            else
                QCOMPARE(now->preset.vignettingPreset.amount, atEntry.vignettingPreset.amount);
        } else {
            QVERIFY(!now || now->path != photo);
        }
        if (rotates) {
            // The photo was turned once, with the tool's change baked into it.
            const QSize turned = command.contains(QLatin1String("180")) ? QSize(640, 400) : QSize(400, 640);
            QCOMPARE(now->preset.mainImg.size(), turned);
        }
    }
};

QTEST_MAIN(TestControlsActEndToEnd)
#include "tst_controlsacte2e.moc"
