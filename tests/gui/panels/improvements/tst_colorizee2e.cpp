// test-labels: gl
// A new user's round through the real main window: colourise a grey photo, touch it
// up with the colouring brush, and run a batch of three photos.
// test-sources: ../../../support/toolframeharness.cpp ../../../imagefiles/exifjpeg.cpp
#include "algorithms/colorize/colorize.h"
#include "algorithms/colorize/moduleexports.h"
#include "algorithms/colorize/batchcolorize.h"
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/dialogs/batchdialogs.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/dialogs/batchopendialog.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/panels/improvements/colorcorrectionwidget.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/slider.h"
#include "gui/panels/retouch/coloringwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/panels/improvements/qualitycolorizewidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "tutorial/tutorialwidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "platform/apppaths.h"
#include "core/startup.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "../../../imagefiles/exifjpeg.h"
#include "imagefiles/imagereader.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QtEndian>
#include <QStackedLayout>
#include <QWindow>
#include <QtTest>

using ToolFrameHarness::Frame;

namespace {
QString fakeFolder(const char *variant) { return QStringLiteral(TESSALY_FAKE_MODULES_DIR "/") + variant; }

void setCommand(const char *modelName, const QString &command)
{
    const QString folder = AppPaths::userDataPath() + QStringLiteral("/models");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + QLatin1String(modelName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(command.toUtf8());
}

// A grey photo with a soft left-to-right ramp, so lightness varies.
QImage greyPhoto()
{
    QImage image(320, 240, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int v = 70 + x * 100 / image.width();
            image.setPixelColor(x, y, QColor(v, v, v));
        }
    return image;
}

void hsl(const QColor &c, int &h, int &l)
{
    h = c.hslHue();
    l = c.lightness();
}

void sendMouse(QWidget *view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}
// The photo saved at full size as PNG, read back.
QImage savedPng(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("saved.png"));
    QFile::remove(path);
    Engine::instance()->saveResizeUnit = -1;
    return Engine::instance()->save(path, 100) ? QImage(path).convertToFormat(QImage::Format_RGB888) : QImage();
}

// Largest channel difference between what the CPU view at 100 % shows, once it has
// drawn, and the picture, placed where the photo's corner lands (to the nearest pixel).
int shownAgainst(const Frame &frame, const QImage &picture)
{
    QWidget *view = frame.window()->cpuRenderer;
    const Document *doc = frame.document();
    frame.shownImage();
    // Without the colouring cursor the view draws no brush outline over the photo.
    const QCursor cursor = view->cursor();
    view->setCursor(Qt::ArrowCursor);
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB888);
    view->setCursor(cursor);
    const QPointF corner = doc->transform.map(QPointF(0, 0));
    int best = -1;
    double bestSum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint at(int(std::floor(corner.x())) + dx, int(std::floor(corner.y())) + dy);
            const QRect area = QRect(at, picture.size()).intersected(shown.rect());
            if (area.width() < picture.width() - 2 || area.height() < picture.height() - 2)
                continue;
            int worst = 0;
            double sum = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb a = shown.pixel(x, y), b = picture.pixel(x - at.x(), y - at.y());
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    worst = std::max(worst, d);
                    sum += d;
                }
            if (best < 0 || sum < bestSum) {
                best = worst;
                bestSum = sum;
            }
        }
    return best;
}

// A stroke of the colouring brush across the view between two points of the photo.
void brushStroke(QWidget *view, const Document *doc, const QPointF &from, const QPointF &to)
{
    const QPoint a = ToolFrameHarness::widgetPoint(doc, from, view), b = ToolFrameHarness::widgetPoint(doc, to, view);
    sendMouse(view, QEvent::MouseMove, a, Qt::NoButton);
    sendMouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton);
    for (int i = 0; i <= 10; ++i)
        sendMouse(view, QEvent::MouseMove, a + (b - a) * i / 10, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, b, Qt::NoButton);
    QCoreApplication::processEvents();
}
} // namespace

// Holds the GUI thread, when the window system shows a batch's progress window, until the
// batch's worker has ended.
class WaitAtShow : public QObject
{
public:
    explicit WaitAtShow(BatchLoadingDialog *dialog) : m_dialog(dialog) {}
    ~WaitAtShow() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_dialog->windowHandle() && m_dialog->worker().isRunning())
            m_dialog->worker().wait();
        return false;
    }

private:
    BatchLoadingDialog *m_dialog;
};

class TestColorizeEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv(ModuleNames::FolderSwitch, fakeFolder("full").toLocal8Bit());
        setCommand(ModuleNames::ColorizeModel, QStringLiteral("tint"));
        setCommand(ModuleNames::RestoreModel, QStringLiteral("invert"));
        Colorize::registerBackends();
        BatchRun::registerDialogs();
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
    }
    void cleanupTestCase() { YesNoDialog::setRunner(nullptr); }

    void colorizeThenPaint()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window); // as the program does
        QVERIFY(frame.openPhoto(greyPhoto()));
        // Opening a photo resets the question runner: "Close" after colourising.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        Engine *engine = Engine::instance();

        // Colourise: the quality panel, Apply, and the view shows colour.
        auto *page = qobject_cast<ColorCorrectionWidget *>(window->toolPanel(PanelRow::ColorCorrection));
        QTest::mouseClick(page->colorizeButton(), Qt::LeftButton);
        auto *quality = qobject_cast<QualityColorizeWidget *>(window->toolPanel(PanelRow::QualityColorize));
        QVERIFY(quality->isVisible());
        QTest::mouseClick(quality->form().completeButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 0);
        const QImage coloured = frame.shownImage();
        const QColor mid = coloured.pixelColor(coloured.width() / 2, coloured.height() / 2);
        QVERIFY2(mid.red() > mid.blue() + 10, qPrintable(QStringLiteral("%1 %2").arg(mid.red()).arg(mid.blue())));

        // Retouch -> Coloring.
        window->form()->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QVERIFY(retouch->form().coloringButton->isEnabled());
        Document *doc = frame.document();
        const bool gpuEntry = window->form()->actionUse_GPU->isEnabled();
        const int positionBefore = doc->historyPos;
        QTest::mouseClick(retouch->form().coloringButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 29);
        auto *coloring = qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring));
        QVERIFY(coloring->isVisible());
        QVERIFY(!window->form()->actionUse_GPU->isEnabled());

        // Pick a cell of the palette, then a blue one of the wheel through the editor.
        ColorSheet *sheet = coloring->form().colorSheet;
        QTest::mouseClick(sheet, Qt::LeftButton, Qt::NoModifier, sheet->cellRect(0, 0).center().toPoint());
        QCOMPARE(coloring->brushColor(), sheet->color(0, 0));
        coloring->form().toneColor->setColor(rgb8{30, 60, 220});
        coloring->form().sizeSpinBox->setValue(150.0);
        coloring->form().opacitySlider->setValue(100);

        // Drag across the middle of the view.
        const QImage flat = doc->preset.mainImg.copy();
        QWidget *view = window->cpuRenderer;
        const QPoint a(view->width() / 2 - 20, view->height() / 2), b(view->width() / 2 + 20, view->height() / 2);
        sendMouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton);
        for (int i = 0; i <= 10; ++i)
            sendMouse(view, QEvent::MouseMove, a + (b - a) * i / 10, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, b, Qt::NoButton);
        const QPoint centre(flat.width() / 2, flat.height() / 2);
        int h0, l0, h1, l1;
        hsl(flat.pixelColor(centre), h0, l0);
        hsl(doc->preset.mainImg.pixelColor(centre), h1, l1);
        QVERIFY2(qAbs(h1 - QColor(30, 60, 220).hslHue()) <= 4, qPrintable(QStringLiteral("hue %1 -> %2").arg(h0).arg(h1)));
        QVERIFY2(qAbs(l1 - l0) <= 1, qPrintable(QStringLiteral("lightness %1 -> %2").arg(l0).arg(l1)));
        // The view shows the dabs as they are painted.
        const QImage shown = view->grab().toImage();
        const QColor seen = shown.pixelColor(a + (b - a) / 2);
        QVERIFY2(seen.blue() > seen.red(), qPrintable(QStringLiteral("%1 %2 %3 of %4 x %5").arg(seen.red()).arg(seen.green()).arg(seen.blue()).arg(shown.width()).arg(shown.height())));

        // Apply: the painting is one undo step.
        const QImage painted = doc->preset.mainImg;
        coloring->form().applyButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(window->form()->actionUse_GPU->isEnabled(), gpuEntry);
        QCOMPARE(doc->history.size(), doc->historyPos + 1);
        QCOMPARE(doc->history.last().mainImg, painted);
        QCOMPARE(doc->historyPos, positionBefore + 1);
        engine->undo();
        QCOMPARE(doc->historyPos, positionBefore);
        QVERIFY(doc->preset.mainImg != painted);
        engine->redo();
        QCOMPARE(doc->preset.mainImg, painted);

        // Cancel brings back the photo and the history of the activation.
        const int history = doc->history.size();
        const int position = doc->historyPos;
        QTest::mouseClick(retouch->form().coloringButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 29);
        coloring->form().toneColor->setColor(rgb8{220, 30, 30});
        sendMouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton);
        sendMouse(view, QEvent::MouseMove, b, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, b, Qt::NoButton);
        QVERIFY(doc->preset.mainImg != painted);
        coloring->form().cancelButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(doc->preset.mainImg, painted);
        QCOMPARE(doc->history.size(), history);
        QCOMPARE(doc->historyPos, position);
    }

    // "Reset all" of the colouring brush on an edited photo at 100 %: the painting goes, the
    // edits stay; painting goes on from there, the view shows it, and after Apply the view
    // and the saved PNG hold the same picture.
    void resetAllOnAnEditedPhoto_data()
    {
        QTest::addColumn<QString>("photo");
        QTest::newRow("colour photo") << QStringLiteral("chelsea.png");
        QTest::newRow("grey photo") << QStringLiteral("camera.png");
    }

    void resetAllOnAnEditedPhoto()
    {
        QFETCH(QString, photo);
        QTemporaryDir dir;
        const QString path = dir.filePath(photo);
        QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/") + photo), path));
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        window->resize(1200, 900);
        window->setGpuPreference(false);
        Startup::installApplicationFilter(window);
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(path, false);
        YesNoDialog::setRunner(nullptr);
        Document *doc = frame.document();
        QVERIFY(doc);
        Engine *engine = Engine::instance();
        window->form()->action100->trigger();
        QCOMPARE(doc->scale, 1.0f);
        doc->preset.exposure.value = 30;
        doc->preset.contrast.value = 20;
        doc->preset.temp.value = -25;
        doc->preset.updateTables();
        emit engine->setPreset(doc->preset); // the panels show the edits
        engine->compute();
        engine->addToHistory();
        const QImage edited = savedPng(dir);
        QVERIFY(!edited.isNull());
        const int position = doc->historyPos;

        window->form()->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QTest::mouseClick(retouch->form().coloringButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 29);
        auto *coloring = qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring));
        QWidget *view = window->cpuRenderer;
        const QSizeF s(doc->preset.mainImg.size());
        coloring->form().toneColor->setColor(rgb8{30, 200, 30});
        coloring->form().sizeSpinBox->setValue(30.0);
        coloring->form().opacitySlider->setValue(100);
        brushStroke(view, doc, QPointF(s.width() * 0.5, s.height() * 0.1), QPointF(s.width() * 0.5, s.height() * 0.9));
        QVERIFY(ToolFrameHarness::difference(savedPng(dir), edited) > 0.5);

        // "Reset all", then 100 % and at once a stroke in another colour (a view render may
        // still be on its way).
        QTest::mouseClick(coloring->form().resetBatton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 29);
        coloring->form().toneColor->setColor(rgb8{200, 40, 200});
        window->form()->action100->trigger();
        brushStroke(view, doc, QPointF(s.width() * 0.1, s.height() * 0.5), QPointF(s.width() * 0.9, s.height() * 0.5));
        // Once the view has drawn, it shows the stroke (the brush paints on the flattened photo).
        const int paintingShown = shownAgainst(frame, doc->preset.mainImg.copy());
        QVERIFY2(paintingShown >= 0 && paintingShown <= 2, qPrintable(QString::number(paintingShown)));
        coloring->form().applyButton->click();
        QCOMPARE(engine->mode(), 7);
        QCOMPARE(doc->historyPos, position + 1);
        const QImage applied = savedPng(dir);
        // The second stroke stays; the first is gone and the edits are kept.
        QVERIFY(ToolFrameHarness::difference(applied, edited) > 0.5);
        const QRect firstOnly(int(s.width() * 0.5) - 3, int(s.height() * 0.15), 7, int(s.height() * 0.2));
        const QRect untouched(int(s.width() * 0.05), int(s.height() * 0.05), int(s.width() * 0.35), int(s.height() * 0.3));
        for (const QRect &area : {firstOnly, untouched}) {
            const double d = ToolFrameHarness::difference(applied.copy(area), edited.copy(area));
            QVERIFY2(d < 0.5, qPrintable(QString::number(d)));
        }
        const int appliedShown = shownAgainst(frame, applied);
        QVERIFY2(appliedShown >= 0 && appliedShown <= 2, qPrintable(QString::number(appliedShown)));
        window->form()->actionUndo->trigger();
        QCOMPARE(doc->historyPos, position);
        QVERIFY(ToolFrameHarness::difference(savedPng(dir), edited) < 0.1);
        qApp->removeEventFilter(window);
    }

    // Colouring a grey photo with a light brush, back and forth over the same place: the
    // photo takes the colour and keeps its tones, however often the brush passes.
    void brushingAgainKeepsTones()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Startup::installApplicationFilter(window);
        window->openImageAction(TestSupport::fixture(QStringLiteral("skimage/camera.png")), false);
        Document *doc = frame.document();
        QVERIFY(doc);
        window->form()->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window->toolPanel(PanelRow::Retouch));
        QTest::mouseClick(retouch->form().coloringButton, Qt::LeftButton);
        QCOMPARE(Engine::instance()->mode(), 29);
        auto *coloring = qobject_cast<ColoringWidget *>(window->toolPanel(PanelRow::Coloring));
        coloring->form().toneColor->setColor(rgb8{200, 120, 60});
        coloring->form().sizeSpinBox->setValue(60.0);
        coloring->form().opacitySlider->setValue(50); // a light brush: each dab moves a pixel a little
        const QImage grey = doc->preset.mainImg.convertToFormat(QImage::Format_RGB888);

        QWidget *view = window->cpuRenderer;
        const QPoint a(view->width() / 2 - 30, view->height() / 2), b(view->width() / 2 + 30, view->height() / 2);
        QTest::mouseMove(view, a); // the pointer rests over the photo
        QTest::qWait(30);
        sendMouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton);
        for (int pass = 0; pass < 12; ++pass)
            for (int i = 0; i <= 10; ++i)
                sendMouse(view, QEvent::MouseMove, pass % 2 ? b + (a - b) * i / 10 : a + (b - a) * i / 10, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, a, Qt::NoButton);

        const QImage painted = doc->preset.mainImg.convertToFormat(QImage::Format_RGB888);
        int coloured = 0, worst = 0;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QColor before = grey.pixelColor(x, y), after = painted.pixelColor(x, y);
                if (after == before)
                    continue;
                ++coloured;
                worst = std::max(worst, std::abs(after.lightness() - before.lightness()));
            }
        QVERIFY2(coloured > 1000, qPrintable(QString::number(coloured)));
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("lightness %1 levels off over %2 pixels").arg(worst).arg(coloured)));
        coloring->form().cancelButton->click();
    }

    // RESTORE and COLORIZE on a photo with edits and a crop: the result keeps the edits at
    // the cropped size, the view and the saved file agree, and Undo and Redo step over it.
    void commandOnAnEditedPhoto_data()
    {
        QTest::addColumn<bool>("colorize");
        QTest::addColumn<QString>("command");
        QTest::newRow("restore") << false << QStringLiteral("invert");
        QTest::newRow("colorize") << true << QStringLiteral("tint");
        // Longer than the history's wait after the click on the command's button.
        QTest::newRow("slow restore") << false << QStringLiteral("sleep 700");
        QTest::newRow("slow colorize") << true << QStringLiteral("sleep 700");
    }

    void commandOnAnEditedPhoto()
    {
        QFETCH(bool, colorize);
        QFETCH(QString, command);
        setCommand(colorize ? ModuleNames::ColorizeModel : ModuleNames::RestoreModel, command);
        QTemporaryDir dir;
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        window->resize(1200, 900);
        window->setGpuPreference(false);
        Startup::installApplicationFilter(window); // as the program does
        QVERIFY(frame.openPhoto(QImage(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")))
                                    .convertToFormat(QImage::Format_RGB888)));
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        Document *doc = frame.document();
        Engine *engine = Engine::instance();
        window->form()->action100->trigger();
        doc->preset.exposure.value = 30;
        doc->preset.temp.value = -25;
        doc->preset.cropPreset.rect = QRectF(40, 30, 300, 200);
        doc->preset.updateTables();
        emit engine->setPreset(doc->preset);
        engine->compute();
        engine->addToHistory();
        const QImage edited = savedPng(dir);
        QCOMPARE(edited.size(), QSize(300, 200));
        const int position = doc->historyPos;

        auto *page = qobject_cast<ColorCorrectionWidget *>(window->toolPanel(PanelRow::ColorCorrection));
        if (colorize) {
            QTest::mouseClick(page->colorizeButton(), Qt::LeftButton);
            auto *quality = qobject_cast<QualityColorizeWidget *>(window->toolPanel(PanelRow::QualityColorize));
            QTest::mouseClick(quality->form().completeButton, Qt::LeftButton);
        } else {
            QTest::mouseClick(page->restoreButton(), Qt::LeftButton);
        }
        setCommand(ModuleNames::ColorizeModel, QStringLiteral("tint"));
        setCommand(ModuleNames::RestoreModel, QStringLiteral("invert"));
        QCOMPARE(engine->mode(), 0);
        // The edits live in the result's pixels now, not once more in its record.
        QCOMPARE(doc->preset.exposure.value, 0);
        QCOMPARE(doc->preset.temp.value, colorize ? 4 : 0);
        const QImage result = savedPng(dir);
        QCOMPARE(result.size(), edited.size());
        if (!colorize) {
            QImage inverted = edited;
            inverted.invertPixels();
            QVERIFY2(ToolFrameHarness::difference(result, inverted) < 0.1,
                     qPrintable(QString::number(ToolFrameHarness::difference(result, inverted))));
        } else {
            QVERIFY(ToolFrameHarness::difference(result, edited) > 1.0);
        }
        const int resultShown = shownAgainst(frame, result);
        QVERIFY2(resultShown >= 0 && resultShown <= 2, qPrintable(QString::number(resultShown)));

        // One undo step: Undo brings back the edited photo, Redo the result.
        QCOMPARE(doc->historyPos, position + 1);
        window->form()->actionUndo->trigger();
        QCOMPARE(doc->historyPos, position);
        const QImage undone = savedPng(dir);
        QVERIFY2(ToolFrameHarness::difference(undone, edited) < 0.1,
                 qPrintable(QString::number(ToolFrameHarness::difference(undone, edited))));
        const int undoneShown = shownAgainst(frame, edited);
        QVERIFY2(undoneShown >= 0 && undoneShown <= 2, qPrintable(QString::number(undoneShown)));
        window->form()->actionRedo->trigger();
        QCOMPARE(doc->historyPos, position + 1);
        const QImage redone = savedPng(dir);
        QVERIFY2(ToolFrameHarness::difference(redone, result) < 0.1,
                 qPrintable(QString::number(ToolFrameHarness::difference(redone, result))));
        const int redoneShown = shownAgainst(frame, result);
        QVERIFY2(redoneShown >= 0 && redoneShown <= 2, qPrintable(QString::number(redoneShown)));
        qApp->removeEventFilter(window);
    }

    // A batch of three photos writes three results and offers their folder, also when the
    // work ends while its progress window is still opening (before the window's own loop).
    void batchOfThree_data()
    {
        QTest::addColumn<bool>("endsWhileOpening");
        QTest::newRow("ends in the window's loop") << false;
        QTest::newRow("ends while the window opens") << true;
    }

    void batchOfThree()
    {
        QFETCH(bool, endsWhileOpening);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QTemporaryDir in, out;
        QStringList files;
        for (const char *name : {"a.jpg", "b.png", "c.jpg"}) {
            files << in.filePath(QLatin1String(name));
            QVERIFY(greyPhoto().save(files.last()));
        }
        int progressMaximum = 0;
        runBatch(window, files, out.path(), endsWhileOpening, progressMaximum);
        QCOMPARE(progressMaximum, 300);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"a_colorized.jpg", "b_colorized.jpg", "c_colorized.jpg"}));
        QVERIFY(window->tutorialWidget && window->tutorialWidget->isVisible());
        QCOMPARE(window->tutorialWidget->path(), out.path() + QLatin1Char('/'));
    }

    // A batch result keeps the photo's camera data and shows as the photo does: a camera JPEG
    // stored turned, and a TIFF and a phone's JPEG stored turned whose XMP packets name the turn
    // too, come out as the same photo stored upright does, in readers of the EXIF tag and in
    // those of the packet.
    void batchKeepsTheShotsData()
    {
        Frame frame(QList<PanelRow>{});
        QTemporaryDir in, out;
        QImage upright(320, 240, QImage::Format_RGB888);
        for (int y = 0; y < upright.height(); ++y)
            for (int x = 0; x < upright.width(); ++x)
                upright.setPixelColor(x, y, QColor(x < 160 ? 200 : 40, y < 120 ? 180 : 60, (x + y) / 3));
        using namespace ExifJpeg;
        const QString turned = in.filePath(QStringLiteral("camera.jpg"));
        const QString plain = in.filePath(QStringLiteral("plain.jpg"));
        // Orientation 6: the camera stores the picture turned left and says to turn it right.
        QVERIFY(write(turned, jpeg(upright.transformed(QTransform().rotate(-90)),
                                   tiff({shortValue(Orientation, 6), ascii(Make, "Vekcam")},
                                        {rational(ExposureTime, 1, 125)}))));
        QVERIFY(upright.save(plain, "JPEG", 95));
        const QString scan = in.filePath(QStringLiteral("scan.tif"));
        const QString phone = in.filePath(QStringLiteral("phone.jpg"));
        const QByteArray packet = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-"
                                  "syntax-ns#'><rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' "
                                  "tiff:Orientation='6'/></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
        QVERIFY(write(scan, tiffFile(false, {rational(ExposureTime, 1, 125)}, {},
                                     {shortValue(Orientation, 6), Entry{0x02BC, 1, quint32(packet.size()), packet}},
                                     upright.transformed(QTransform().rotate(-90)))));
        // A phone's JPEG: its EXIF block, then an XMP packet that names the turn too.
        QByteArray phoneBytes = jpeg(upright.transformed(QTransform().rotate(-90)),
                                     tiff({shortValue(Orientation, 6), ascii(Make, "Vekcam")}, {}));
        const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet;
        const int afterExif = 4 + qFromBigEndian<quint16>(phoneBytes.constData() + 4);
        phoneBytes.insert(afterExif, QByteArray("\xFF\xE1", 2) + char((xmp.size() + 2) >> 8) + char((xmp.size() + 2) & 0xFF) + xmp);
        QVERIFY(write(phone, phoneBytes));
        int progressMaximum = 0;
        runBatch(frame.window(), {turned, plain, scan, phone}, out.path(), false, progressMaximum);

        const auto viewed = [&](const char *name) {
            QImageReader reader(out.filePath(QLatin1String(name)));
            reader.setAutoTransform(true);
            return reader.read().convertToFormat(QImage::Format_RGB888);
        };
        const QImage fromTurned = viewed("camera_colorized.jpg"), fromPlain = viewed("plain_colorized.jpg");
        QCOMPARE(fromTurned.size(), upright.size());
        QCOMPARE(fromPlain.size(), upright.size());
        double difference = 0;
        for (int y = 0; y < upright.height(); ++y)
            for (int x = 0; x < upright.width() * 3; ++x)
                difference += qAbs(fromTurned.constScanLine(y)[x] - fromPlain.constScanLine(y)[x]);
        difference /= upright.width() * 3.0 * upright.height();
        QVERIFY2(difference < 4, qPrintable(QString::number(difference)));
        // As readers that take the turn from the EXIF tag, else from the XMP packet, show them.
        for (const char *name : {"camera_colorized.jpg", "scan_colorized.jpg", "phone_colorized.jpg"}) {
            QVERIFY2(ToolFrameHarness::difference(viewed(name), fromPlain) < 4, name);
            const QString path = out.filePath(QLatin1String(name));
            ImageMetadata saved;
            QVERIFY(ImageReader::readFile(path, saved));
            QString code = saved.metadata.value(QStringLiteral("Orientation"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            const QRegularExpressionMatch inPacket =
                QRegularExpression(QStringLiteral("tiff:Orientation\\s*=\\s*['\"](\\d+)|<tiff:Orientation>\\s*(\\d+)"))
                    .match(QString::fromLatin1(bytes.constData(), bytes.size()));
            if (code.isEmpty() && inPacket.hasMatch())
                code = inPacket.captured(1) + inPacket.captured(2);
            QVERIFY2(code.isEmpty() || code == QLatin1String("1") || code == QLatin1String("6"), qPrintable(code));
            QImageReader stored(path);
            stored.setAutoTransform(false);
            QImage shown = stored.read().convertToFormat(QImage::Format_RGB888);
            if (code == QLatin1String("6"))
                shown = shown.transformed(QTransform().rotate(90));
            QVERIFY2(shown.size() == upright.size(), name);
            QVERIFY2(ToolFrameHarness::difference(shown, fromPlain) < 4, name);
        }
        ImageMetadata kept;
        QVERIFY(ImageReader::readFile(out.filePath(QStringLiteral("camera_colorized.jpg")), kept));
        QCOMPARE(kept.metadata.value(QStringLiteral("Make")), QStringLiteral("Vekcam"));
        QCOMPARE(kept.metadata.value(QStringLiteral("ExposureTime")), QStringLiteral("1/125"));
    }

private:
    // Runs a batch over files into folder through the window's batch button, as a user
    // does: files chosen, colourise chosen, the progress window shown until the end.
    static void runBatch(MainWindow *window, const QStringList &files, const QString &folder, bool endsWhileOpening,
                         int &progressMaximum)
    {
        EnginePlugins &hooks = Engine::plugins();
        hooks.openFiles = [&](QWidget *, const QString &, const QString &, const QString &) { return files; };
        hooks.chooseFolder = [&](QWidget *, const QString &, const QString &) { return folder; };
        hooks.runDialog = [&](QDialog *dialog) {
            if (auto *start = qobject_cast<BatchOpenDialog *>(dialog)) {
                start->form().chooseButton->click();
                return int(start->result());
            }
            if (auto *progress = qobject_cast<BatchLoadingDialog *>(dialog)) {
                progressMaximum = progress->form().progressBar->maximum();
                // The window system's show of the window comes after the worker started and
                // before the dialog runs its own loop: the worker ends there.
                WaitAtShow wait(progress);
                if (endsWhileOpening)
                    qApp->installEventFilter(&wait);
                return progress->exec();
            }
            return int(QDialog::Rejected);
        };
        QPushButton *button = window->findChild<QPushButton *>(QStringLiteral("batchProcessingBtn"));
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        hooks.openFiles = nullptr;
        hooks.chooseFolder = nullptr;
        hooks.runDialog = nullptr;
    }
};

QTEST_MAIN(TestColorizeEndToEnd)
#include "tst_colorizee2e.moc"
