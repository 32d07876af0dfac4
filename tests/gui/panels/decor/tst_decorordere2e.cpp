// test-labels: gl
// A picture placed over a sticker and a sticker over that picture, as a user places
// them through the real main window: the layer placed last is drawn on top and
// selected, in the view (CPU and GPU), in the saved picture, after Undo and Redo and
// after the photo is opened again; a double click there opens the tool of the top layer.
// Each layer keeps its own place: a sticker placed after the picture and moved aside
// leaves the picture over the first sticker.
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/clipart.h"
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/views.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "toolframeharness.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ToolFrameHarness::difference;
using ToolFrameHarness::drag;
using ToolFrameHarness::Frame;

namespace {
double differenceIn(const QImage &a, const QImage &b, const QRect &rect)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    const QRect r = rect & x.rect() & y.rect();
    return r.isEmpty() ? 1e9 : difference(x.copy(r), y.copy(r));
}

void clickItem(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}
}

class TestDecorOrderEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void lastPlacedOnTop_data()
    {
        QTest::addColumn<bool>("gpu");
        QTest::newRow("cpu view") << false;
        QTest::newRow("gpu view") << true;
    }
    void lastPlacedOnTop()
    {
        QFETCH(bool, gpu);
        if (gpu)
            ToolFrameHarness::forceGpuView();
        auto owner = std::make_unique<Frame>(QList<PanelRow>{});
        Frame &frame = *owner;
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        window->setGpuPreference(gpu);
        if (gpu)
            QVERIFY2(window->glWidget, "no GPU view under the test display");
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        auto *labels = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
        auto *cliparts = qobject_cast<ClipartWidget *>(window->toolPanel(PanelRow::Clipart));
        QVERIFY(labels && cliparts);
        Clipart *tool = engine->clipart();
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        const QString path = frame.document()->path;
        QWidget *view = gpu ? static_cast<QWidget *>(window->glWidget) : window->cpuRenderer;
        const auto shown = [&] {
            frame.shownImage();
            if (gpu) {
                // Labels and pictures are painted over the GL frame: what the screen shows.
                ToolFrameHarness::gpuView(window);
                view->repaint();
                QCoreApplication::processEvents();
                const QPoint at = view->mapToGlobal(QPoint(0, 0));
                return view->screen()->grabWindow(0, at.x(), at.y(), view->width(), view->height()).toImage()
                    .copy(frame.document()->viewRect.toRect()).convertToFormat(QImage::Format_RGB888);
            }
            const QImage *image = window->cpuRenderer->image;
            return image ? image->convertToFormat(QImage::Format_RGB888) : QImage();
        };

        // A sticker at the middle of the view, applied.
        form->modePanel->clickDecorButton();
        QCOMPARE(engine->mode(), 11);
        QTest::mouseClick(labels->form().addStickerButton, Qt::LeftButton);
        QListWidget *stickers = labels->form().previewStickerWidget;
        QTRY_VERIFY(stickers->count() > 1);
        clickItem(stickers, 0);
        QCOMPARE(frame.document()->preset.labelPresets.size(), 1);
        QTest::mouseClick(labels->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 11);
        const QImage stickerOnly = shown();
        const QString stickerSaved = dir.filePath(QStringLiteral("sticker%1.jpg").arg(gpu));
        QVERIFY(engine->save(stickerSaved, 95));

        // A picture placed there lies over the sticker and is the selected layer.
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Insert pic"), QStringLiteral("Insert"));
        QCOMPARE(engine->mode(), 24);
        QTRY_VERIFY_WITH_TIMEOUT(cliparts->paths().size() >= 41, 60000);
        clickItem(cliparts->form().previewWidget, 1);
        Document *doc = frame.document();
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        QCOMPARE(tool->selection(), 0);
        const QPointF centre = tool->centreOf(doc->preset.clipartPresets[0], doc) - doc->viewRect.topLeft();
        const QRect middle(QPoint(int(centre.x()) - 20, int(centre.y()) - 20), QSize(40, 40));
        const QImage withPicture = shown();
        QVERIFY2(differenceIn(withPicture, stickerOnly, middle) > 10,
                 qPrintable(QString::number(differenceIn(withPicture, stickerOnly, middle))));
        QTest::mouseClick(cliparts->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 24);
        const QImage applied = shown();
        QVERIFY2(differenceIn(applied, withPicture, middle) < 3,
                 qPrintable(QString::number(differenceIn(applied, withPicture, middle))));

        // The saved picture shows it on top too.
        const QString pictureSaved = dir.filePath(QStringLiteral("picture%1.jpg").arg(gpu));
        QVERIFY(engine->save(pictureSaved, 95));
        const QPoint onImage = doc->preset.clipartPresets[0].pos.toPoint();
        const QRect around(onImage - QPoint(15, 15), QSize(30, 30));
        QVERIFY2(differenceIn(QImage(pictureSaved), QImage(stickerSaved), around) > 10,
                 qPrintable(QString::number(differenceIn(QImage(pictureSaved), QImage(stickerSaved), around))));

        // Undo takes the picture away, Redo brings it back on top.
        form->actionUndo->trigger();
        QCOMPARE(doc->preset.clipartPresets.size(), 0);
        QVERIFY2(differenceIn(shown(), stickerOnly, middle) < 3, "undo");
        form->actionRedo->trigger();
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        QVERIFY2(differenceIn(shown(), applied, middle) < 3, "redo");

        // Left for another photo and opened again with its edits: the same order.
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->yesButton()->click(); });
        window->openImageAction(path, false);
        YesNoDialog::setRunner(nullptr);
        doc = frame.document();
        QVERIFY(doc && doc->path == path);
        QCOMPARE(doc->preset.labelPresets.size(), 1);
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        QVERIFY2(differenceIn(shown(), applied, middle) < 3, "reopened");

        // A double click on the picture opens the picture tool; a sticker placed
        // afterwards lies on top, and a double click there opens the text tool.
        window->modeColorCorrectionActivate();
        const QPoint onLayers = ToolFrameHarness::widgetPoint(doc, doc->preset.clipartPresets[0].pos, view);
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, onLayers);
        QCoreApplication::processEvents();
        QCOMPARE(engine->mode(), 24);
        QCOMPARE(tool->selection(), 0);
        QTest::mouseClick(cliparts->form().completeButton, Qt::LeftButton);
        form->modePanel->clickDecorButton();
        QCOMPARE(engine->mode(), 11);
        QTest::mouseClick(labels->form().addStickerButton, Qt::LeftButton);
        QTRY_VERIFY(stickers->count() > 1);
        clickItem(stickers, 0);
        QCOMPARE(doc->preset.labelPresets.size(), 2);
        QVERIFY2(differenceIn(shown(), stickerOnly, middle) < 3, "the new sticker is not on top");

        // Moved aside, the new sticker leaves the picture over the first sticker: each layer
        // keeps its own place, in the view, the saved picture, Undo, Redo and a reopened photo.
        ClipartPreset asideLayer = doc->preset.clipartPresets[0];
        asideLayer.pos += QPointF(doc->preset.mainImg.width() * 0.3, 0);
        drag(view, onLayers, ToolFrameHarness::widgetPoint(doc, asideLayer.pos, view));
        const QPointF asideCentre = tool->centreOf(asideLayer, doc) - doc->viewRect.topLeft();
        const QRect aside(QPoint(int(asideCentre.x()) - 20, int(asideCentre.y()) - 20), QSize(40, 40));
        QVERIFY2(differenceIn(shown(), applied, aside) > 10, "the new sticker did not move");
        QVERIFY2(differenceIn(shown(), applied, middle) < 3, "the first sticker came over the picture");
        QTest::mouseClick(labels->form().completeButton, Qt::LeftButton);
        const QImage stacked = shown();
        QVERIFY2(differenceIn(stacked, applied, middle) < 3, "applied");
        const QString stackedSaved = dir.filePath(QStringLiteral("stacked%1.jpg").arg(gpu));
        QVERIFY(engine->save(stackedSaved, 95));
        QVERIFY2(differenceIn(QImage(stackedSaved), QImage(pictureSaved), around) < 3,
                 qPrintable(QString::number(differenceIn(QImage(stackedSaved), QImage(pictureSaved), around))));
        form->actionUndo->trigger();
        form->actionRedo->trigger();
        QCOMPARE(doc->preset.labelPresets.size(), 2);
        QVERIFY2(differenceIn(shown(), stacked, middle) < 3 && differenceIn(shown(), stacked, aside) < 3, "redo");

        // A double click opens the tool of the layer on top there.
        window->modeColorCorrectionActivate();
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, onLayers);
        QCoreApplication::processEvents();
        QCOMPARE(engine->mode(), 24);
        QTest::mouseClick(cliparts->form().completeButton, Qt::LeftButton);
        window->modeColorCorrectionActivate();
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier,
                           ToolFrameHarness::widgetPoint(doc, asideLayer.pos, view));
        QCoreApplication::processEvents();
        QCOMPARE(engine->mode(), 11);
        QTest::mouseClick(labels->form().completeButton, Qt::LeftButton);

        QVERIFY(frame.openPhoto(QSize(320, 240)));
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->yesButton()->click(); });
        window->openImageAction(path, false);
        YesNoDialog::setRunner(nullptr);
        doc = frame.document();
        QVERIFY(doc && doc->path == path);
        QCOMPARE(doc->preset.labelPresets.size(), 2);
        QVERIFY2(differenceIn(shown(), stacked, middle) < 3 && differenceIn(shown(), stacked, aside) < 3,
                 "reopened with three layers");
    }
};

QTEST_MAIN(TestDecorOrderEndToEnd)
#include "tst_decorordere2e.moc"
