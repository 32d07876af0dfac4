// test-labels: gl
// A picture placed over a sticker and a sticker over that picture, as a user places
// them through the real main window: the layer placed last is drawn on top and
// selected, in the view (CPU and GPU), in the saved picture, after Undo and Redo and
// after the photo is opened again; a double click there opens the tool of the top layer.
// Each layer keeps its own place: a sticker placed after the picture and moved aside
// leaves the picture over the first sticker. Layers turn with the photo in the crop tool,
// and a picture of the user's, as an own sticker or a picture layer, shows as the file
// shows: upright and centred on its place.
// test-sources: ../../../support/toolframeharness.cpp ../../../imagefiles/exifjpeg.cpp
#include "../../../imagefiles/exifjpeg.h"
#include "algorithms/clipart.h"
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/decor/labelwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/views.h"
#include "gui/widgets/spinbox.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAction>
#include <QListWidget>
#include <QPainter>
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

// The shipped chelsea photo (451 x 300) opened on the CPU view of the frame's window.
bool openOnCpuView(Frame &frame)
{
    if (Engine::useGpu())
        frame.window()->setGpuPreference(false);
    return frame.openPhoto(QImage(TestSupport::fixture(QStringLiteral("skimage/chelsea.png"))));
}

// The picture at chosen added through its panel's own button, "Add your sticker" in the text
// tool or "Choose from file" in Insert picture; the tool stays open.
void addFromFile(MainWindow *window, bool sticker, const QString &chosen)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    QVERIFY(doc);
    if (sticker) {
        auto *labels = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
        QVERIFY(labels);
        window->form()->modePanel->clickDecorButton();
        QCOMPARE(engine->mode(), 11);
        QTest::mouseClick(labels->form().addStickerButton, Qt::LeftButton);
        QVERIFY(labels->form().addSticker->isVisible());
        LabelWidget::setImageChooser([&](QWidget *) { return chosen; });
        QTest::mouseClick(labels->form().addSticker, Qt::LeftButton);
        LabelWidget::setImageChooser(nullptr);
        QCOMPARE(doc->preset.labelPresets.size(), 1);
    } else {
        auto *cliparts = qobject_cast<ClipartWidget *>(window->toolPanel(PanelRow::Clipart));
        QVERIFY(cliparts);
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Insert pic"), QStringLiteral("Insert"));
        QCOMPARE(engine->mode(), 24);
        QVERIFY(cliparts->form().loadButton->isVisible());
        MainWindow::setOpenDialogRunner([&](QWidget *, const QString &, const QString &, const QString &) {
            return chosen;
        });
        QTest::mouseClick(cliparts->form().loadButton, Qt::LeftButton);
        MainWindow::setOpenDialogRunner(nullptr);
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
    }
}

// The first layer's place: the sticker's or the picture's centre and size.
QRectF firstPlace(const Document *doc, bool sticker)
{
    if (sticker) {
        const LabelPreset &layer = doc->preset.labelPresets.value(0);
        const QSizeF size(layer.stickerSize.x(), layer.stickerSize.y());
        return QRectF(layer.stickerPos - QPointF(size.width(), size.height()) / 2, size);
    }
    const ClipartPreset &layer = doc->preset.clipartPresets.value(0);
    return QRectF(layer.pos - QPointF(layer.size.width(), layer.size.height()) / 2, layer.size);
}

// Apply in the text tool or in Insert picture.
void completeDecor(MainWindow *window, bool sticker)
{
    auto *labels = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
    auto *cliparts = qobject_cast<ClipartWidget *>(window->toolPanel(PanelRow::Clipart));
    QVERIFY(labels && cliparts);
    QTest::mouseClick(sticker ? labels->form().completeButton : cliparts->form().completeButton, Qt::LeftButton);
    const int mode = Engine::instance()->mode();
    QVERIFY(mode != 11 && mode != 24);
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

    // A text label, a sticker or a picture placed near the top right of a landscape photo,
    // then the photo turned a quarter to the right or straightened by 10 degrees in the crop
    // tool: the layer turns with the photo and stays on its spot of it (inside the tool, on
    // the picture the tool turned; after Apply, at that place of the cut), and the saved
    // picture shows it there: deleted there, it leaves the photo alone.
    void turnedInTheCropTool_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("angle"); // 90: the tool's "Rotate +90°" button, else its spin box
        QTest::addColumn<bool>("reset");   // then the tool's "Reset all"
        const char *kinds[] = {"text", "sticker", "picture"};
        for (int kind = 0; kind < 3; ++kind) {
            QTest::addRow("%s, quarter turn", kinds[kind]) << kind << 90.0 << false;
            QTest::addRow("%s, straightened", kinds[kind]) << kind << 10.0 << false;
        }
        QTest::newRow("text, straightened, Reset all") << 0 << 10.0 << true;
    }
    void turnedInTheCropTool()
    {
        QFETCH(int, kind);
        QFETCH(double, angle);
        QFETCH(bool, reset);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(openOnCpuView(frame));
        Engine *engine = Engine::instance();
        Document *doc = frame.document();
        const QSizeF photo(doc->preset.mainImg.size());
        auto *labels = qobject_cast<LabelWidget *>(window->toolPanel(PanelRow::Label));
        auto *cliparts = qobject_cast<ClipartWidget *>(window->toolPanel(PanelRow::Clipart));
        auto *crop = qobject_cast<CropWidget *>(window->toolPanel(PanelRow::Crop));
        QVERIFY(labels && cliparts && crop);
        const auto place = [&] {
            if (kind == 2)
                return doc->preset.clipartPresets.value(0).pos;
            const LabelPreset label = doc->preset.labelPresets.value(0);
            return kind == 1 ? label.stickerPos : label.pos;
        };
        const auto complete = [&] { completeDecor(window, kind != 2); };

        if (kind == 2) {
            ToolFrameHarness::chooseBySearch(window, QStringLiteral("Insert pic"), QStringLiteral("Insert"));
            QCOMPARE(engine->mode(), 24);
            QTRY_VERIFY_WITH_TIMEOUT(cliparts->paths().size() >= 41, 60000);
            clickItem(cliparts->form().previewWidget, 1);
            QCOMPARE(doc->preset.clipartPresets.size(), 1);
        } else {
            window->form()->modePanel->clickDecorButton();
            QCOMPARE(engine->mode(), 11);
            if (kind == 1) {
                QTest::mouseClick(labels->form().addStickerButton, Qt::LeftButton);
                QTRY_VERIFY(labels->form().previewStickerWidget->count() > 1);
                clickItem(labels->form().previewStickerWidget, 0);
            } else {
                QTest::mouseClick(labels->form().addButton, Qt::LeftButton);
            }
            QCOMPARE(doc->preset.labelPresets.size(), 1);
        }
        QWidget *view = window->cpuRenderer;
        frame.shownImage();
        const QPointF target(330, 90);
        drag(view, ToolFrameHarness::widgetPoint(doc, place(), view), ToolFrameHarness::widgetPoint(doc, target, view));
        QVERIFY2((place() - target).manhattanLength() < 6,
                 qPrintable(QStringLiteral("%1,%2").arg(place().x()).arg(place().y())));
        const QPointF placed = place();
        complete();

        window->form()->actionCrop_and_rotate->trigger();
        QCOMPARE(engine->mode(), 1);
        if (angle == 90.0)
            QTest::mouseClick(crop->form().rotateRightButton, Qt::LeftButton);
        else
            crop->form().rotateSpinBox->setValue(angle);
        QCOMPARE(double(doc->preset.cropPreset.angle), angle);
        // The tool's picture is the photo turned about its centre.
        if (reset) {
            QTest::mouseClick(crop->form().resetButton, Qt::LeftButton);
            QCOMPARE(doc->preset.cropPreset.angle, 0.0f);
            angle = 0;
        }
        const QSizeF turnedSize(doc->preset.mainImg.size());
        const QPointF onTurned = QTransform()
                                     .translate(turnedSize.width() / 2, turnedSize.height() / 2)
                                     .rotate(angle)
                                     .translate(-photo.width() / 2, -photo.height() / 2)
                                     .map(placed);
        QVERIFY2((place() - onTurned).manhattanLength() < 3,
                 qPrintable(QStringLiteral("%1,%2 instead of %3,%4").arg(place().x()).arg(place().y())
                                .arg(onTurned.x()).arg(onTurned.y())));
        const QPointF onCut = onTurned - doc->preset.cropPreset.rect.topLeft();
        QTest::mouseClick(crop->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 1);
        QVERIFY2((place() - onCut).manhattanLength() < 4,
                 qPrintable(QStringLiteral("%1,%2 instead of %3,%4").arg(place().x()).arg(place().y())
                                .arg(onCut.x()).arg(onCut.y())));
        QVERIFY(QRectF(doc->preset.mainImg.rect()).contains(place()));
        const QString saved = dir.filePath(QStringLiteral("turned.png"));
        QVERIFY(engine->save(saved, 95));

        // Opened by a double click on it and deleted: the photo alone.
        window->modeColorCorrectionActivate();
        frame.shownImage();
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, ToolFrameHarness::widgetPoint(doc, place(), view));
        QCoreApplication::processEvents();
        QCOMPARE(engine->mode(), kind == 2 ? 24 : 11);
        QTest::mouseClick(kind == 2 ? cliparts->form().deleteButton : labels->form().deleteButton, Qt::LeftButton);
        QVERIFY(doc->preset.labelPresets.isEmpty() && doc->preset.clipartPresets.isEmpty());
        complete();
        const QString alone = dir.filePath(QStringLiteral("alone.png"));
        QVERIFY(engine->save(alone, 95));
        const QRect around(onCut.toPoint() - QPoint(12, 12), QSize(24, 24));
        QVERIFY2(differenceIn(QImage(saved), QImage(alone), around) > 10,
                 qPrintable(QString::number(differenceIn(QImage(saved), QImage(alone), around))));
    }

    // A picture of the user's chosen through the panel's own button ("Add your sticker",
    // "Choose from file"): a camera JPEG taken upright (its EXIF orientation turns it) and a
    // small PNG enlarged. The saved picture shows it as the file shows, upright, filling
    // its place, centred on the layer's position.
    void picturesFromFiles_data()
    {
        QTest::addColumn<bool>("sticker");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("orientation"); // 0: the file as shipped
        for (const bool sticker : {true, false}) {
            const char *kind = sticker ? "own sticker" : "picture";
            QTest::addRow("%s, JPEG turned by EXIF", kind) << sticker << QStringLiteral("skimage/rocket.jpg") << 6;
            QTest::addRow("%s, 10 x 10 PNG", kind) << sticker << QStringLiteral("skimage/block.png") << 0;
        }
    }
    void picturesFromFiles()
    {
        QFETCH(bool, sticker);
        QFETCH(QString, fixture);
        QFETCH(int, orientation);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(openOnCpuView(frame));
        Engine *engine = Engine::instance();
        Document *doc = frame.document();

        // The chosen file, and the picture as a viewer shows it.
        QImage upright(TestSupport::fixture(fixture));
        QVERIFY(!upright.isNull());
        QString chosen = TestSupport::fixture(fixture);
        if (orientation) {
            chosen = dir.filePath(QStringLiteral("camera.jpg"));
            const QByteArray bytes = ExifJpeg::jpeg(upright, ExifJpeg::tiff({ExifJpeg::shortValue(ExifJpeg::Orientation,
                                                                                                   quint16(orientation))},
                                                                             {}));
            QVERIFY(ExifJpeg::write(chosen, bytes));
            QImage stored;
            QVERIFY(stored.loadFromData(bytes, "JPG"));
            upright = stored.transformed(QTransform().rotate(90)); // orientation 6: a quarter turn clockwise
        }
        const QString before = dir.filePath(QStringLiteral("before.png"));
        QVERIFY(engine->save(before, 95));

        addFromFile(window, sticker, chosen);
        if (QTest::currentTestFailed())
            return;
        if (sticker) {
            QVERIFY(doc->preset.labelPresets[0].sticker.contains(QStringLiteral("myStickers")));
        } else {
            QCOMPARE(doc->preset.clipartPresets[0].image, chosen);
            QCOMPARE(doc->preset.clipartPresets[0].shadowOpacity, 0);
        }
        const QRectF place = firstPlace(doc, sticker);
        const QPointF centre = place.center();
        const QSizeF size = place.size();
        completeDecor(window, sticker);
        // The place keeps the picture's proportions.
        QVERIFY2(std::abs(size.width() / size.height() - double(upright.width()) / upright.height()) < 0.03,
                 qPrintable(QStringLiteral("%1 x %2 for %3 x %4").arg(size.width()).arg(size.height())
                                .arg(upright.width()).arg(upright.height())));

        const QString saved = dir.filePath(QStringLiteral("saved.png"));
        QVERIFY(engine->save(saved, 95));
        QImage expected = QImage(before).convertToFormat(QImage::Format_RGB888);
        {
            const QRectF place(centre - QPointF(size.width(), size.height()) / 2, size);
            QImage picture = upright;
            if (picture.width() > size.width() || picture.height() > size.height())
                picture = picture.scaled(qRound(size.width()), qRound(size.height()), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(place, picture);
        }
        const QRect area = QRectF(centre - QPointF(size.width(), size.height()) / 2, size).toAlignedRect().adjusted(-3, -3, 3, 3);
        const double off = differenceIn(QImage(saved), expected, area);
        QVERIFY2(off < 8, qPrintable(QStringLiteral("mean difference %1 in %2,%3 %4 x %5").arg(off).arg(area.x())
                                          .arg(area.y()).arg(area.width()).arg(area.height())));
    }
    // A thin line of the user's (1000 x 2 pixels) as an own sticker or a picture: it gets a
    // place at least a pixel high and shows on the saved photo.
    void thinPicturesShow_data()
    {
        QTest::addColumn<bool>("sticker");
        QTest::newRow("own sticker") << true;
        QTest::newRow("picture") << false;
    }
    void thinPicturesShow()
    {
        QFETCH(bool, sticker);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        QVERIFY(openOnCpuView(frame));
        Engine *engine = Engine::instance();
        Document *doc = frame.document();
        QImage line(1000, 2, QImage::Format_RGB888);
        line.fill(Qt::magenta);
        const QString chosen = dir.filePath(QStringLiteral("line.png"));
        QVERIFY(line.save(chosen));
        const QString before = dir.filePath(QStringLiteral("before.png"));
        QVERIFY(engine->save(before, 95));

        addFromFile(window, sticker, chosen);
        if (QTest::currentTestFailed())
            return;
        const QRectF place = firstPlace(doc, sticker);
        const QPointF centre = place.center();
        const QSizeF size = place.size();
        completeDecor(window, sticker);
        QVERIFY2(size.width() >= 1 && size.height() >= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        const QString saved = dir.filePath(QStringLiteral("saved.png"));
        QVERIFY(engine->save(saved, 95));
        const QRect area = QRectF(centre - QPointF(size.width(), 4) / 2, QSizeF(size.width(), 4)).toAlignedRect();
        QVERIFY2(differenceIn(QImage(saved), QImage(before), area) > 10,
                 qPrintable(QString::number(differenceIn(QImage(saved), QImage(before), area))));
    }
};

QTEST_MAIN(TestDecorOrderEndToEnd)
#include "tst_decorordere2e.moc"
