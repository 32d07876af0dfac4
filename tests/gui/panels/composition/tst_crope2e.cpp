// Crop and rotate used as a new user would, through the real main window under
// X: open a 3000 x 2000 photo, the Composition tab, Crop and rotate, Keep aspect
// ratio, drag the bottom-right corner, rotate 10 degrees, Apply; Undo; then
// Tools > Crop and rotate again, turn, and Cancel. Proportions chosen from the list or
// typed, applied and saved; the view bar's zoom while a frame tool is open.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/composition/enterproportiondialog.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/spinbox.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "render/cpu/cpurenderer.h"
#include "services/usagetracker.h"
#include "testsupport.h"
#include "toolframeharness.h"
#include "tools/crop.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using ToolFrameHarness::Frame;

namespace {
void send(QWidget *view, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, view->mapToGlobal(at.toPoint()), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// Opens the shipped photo name (written anew as a PNG into dir) through the window on the
// CPU view; the picture as opened, null when it did not become the current document.
QImage openShipped(Frame &frame, const QTemporaryDir &dir, const QString &name)
{
    if (Engine::useGpu())
        frame.window()->setGpuPreference(false);
    const QImage picture =
        QImage(TestSupport::fixture(QStringLiteral("skimage/") + name)).convertToFormat(QImage::Format_RGB888);
    const QString path = dir.filePath(name);
    if (!picture.save(path))
        return QImage();
    frame.window()->openImageAction(path, false);
    const Document *doc = frame.document();
    return doc && doc->path == path ? picture : QImage();
}

// The current document saved at full size and read back.
QImage savedFile(const QTemporaryDir &dir)
{
    const QString saved = dir.filePath(QStringLiteral("saved.png"));
    Engine::instance()->saveResizeUnit = -1;
    if (!Engine::instance()->save(saved, 100))
        return QImage();
    return QImage(saved).convertToFormat(QImage::Format_RGB888);
}
} // namespace

class TestCropEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void cropRotateApplyUndoCancel()
    {
        QStringList events;
        UsageTracker::setEventObserver([&events](const QStringList &f) { events << f.mid(0, 2).join('/'); });
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        auto *page = qobject_cast<CompositionWidget *>(window->toolPanel(PanelRow::Composition));
        auto *panel = qobject_cast<CropWidget *>(window->toolPanel(PanelRow::Crop));
        QVERIFY(page && panel);
        // As at start-up: the window watches all input, so resting input becomes history.
        Startup::installApplicationFilter(window);
        QVERIFY(frame.openPhoto(QSize(3000, 2000)));
        Document *doc = frame.document();
        QCOMPARE(doc->preset.mainImg.size(), QSize(3000, 2000));
        QVERIFY(form->actionCrop_and_rotate->isEnabled());

        QTest::mouseClick(form->modePanel->findChild<QPushButton *>("compositionButton"), Qt::LeftButton);
        QVERIFY(page->cropButton->isEnabled());
        QTest::mouseClick(page->cropButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 1);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        const int entryPos = doc->historyPos;

        // Keep aspect ratio, clicked in the list.
        QListWidget *list = panel->form().cropListWidget;
        QListWidgetItem *keep = panel->entries().at(1).item;
        QVERIFY(keep);
        list->scrollToItem(keep);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(keep).center());
        QCOMPARE(panel->currentRatio(), qMakePair(0, -1));

        // Drag the frame's bottom-right corner up and left by a quarter.
        QWidget *view = window->cpuRenderer;
        QVERIFY(view && view->isVisible());
        frame.shownImage();
        const QPointF corner = doc->transform.map(QPointF(3000, 2000));
        const QPointF target = doc->transform.map(QPointF(2250, 1600));
        send(view, QEvent::MouseButtonPress, corner, Qt::LeftButton);
        QCOMPARE(engine->crop()->hoverState, int(Crop::BottomRight));
        send(view, QEvent::MouseMove, (corner + target) / 2, Qt::LeftButton);
        send(view, QEvent::MouseMove, target, Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, target, Qt::NoButton);
        QTest::qWait(400); // the release queues a history entry for 250 ms later
        QRectF rect = doc->preset.cropPreset.rect;
        QVERIFY2(rect.width() < 2400 && rect.width() > 2000, qPrintable(QString::number(rect.width())));
        QVERIFY(qAbs(rect.width() / rect.height() - 1.5) < 0.01);
        QVERIFY(qAbs(rect.x()) < 1 && qAbs(rect.y()) < 1);

        // Rotate 10 degrees with the spin box.
        panel->form().rotateSpinBox->setValue(10);
        QCOMPARE(doc->preset.cropPreset.angle, 10.0f);
        QVERIFY(doc->preset.mainImg.width() > 3000);
        rect = doc->preset.cropPreset.rect;
        QVERIFY(engine->crop()->insideRotatedImage(doc, rect));
        QVERIFY(qAbs(rect.width() / rect.height() - 1.5) < 0.01);

        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);
        QTest::qWait(400);
        QCOMPARE(events.last(), QStringLiteral("Crop/Apply"));
        QCOMPARE(engine->mode(), 6);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        rect = doc->preset.cropPreset.rect;
        QCOMPARE(doc->preset.mainImg.size(), QSize(int(std::lround(rect.width())), int(std::lround(rect.height()))));
        QVERIFY(doc->preset.croped);
        QCOMPARE(doc->historyPos, entryPos + 1);
        QCOMPARE(doc->history.size(), entryPos + 2);
        const QImage shown = frame.shownImage();
        QVERIFY(!shown.isNull());

        // Undo gives the whole photo again.
        form->actionUndo->trigger();
        QCOMPARE(doc->historyPos, entryPos);
        QCOMPARE(doc->preset.mainImg.size(), QSize(3000, 2000));
        QCOMPARE(doc->preset.cropPreset.angle, 0.0f);
        QVERIFY(!doc->preset.croped);

        // Redo, then Tools > Crop and rotate, a quarter turn, Cancel: the crop stays as applied.
        form->actionRedo->trigger();
        QCOMPARE(doc->historyPos, entryPos + 1);
        const CropPreset applied = doc->preset.cropPreset;
        const QSize cut = doc->preset.mainImg.size();
        form->actionCrop_and_rotate->trigger();
        QCOMPARE(engine->mode(), 1);
        QCOMPARE(panel->form().rotateSpinBox->value(), 10.0);
        QTest::mouseClick(panel->form().rotateRightButton, Qt::LeftButton);
        QCOMPARE(doc->preset.cropPreset.angle, 90.0f);
        QTest::mouseClick(panel->form().cancelButton, Qt::LeftButton);
        QTest::qWait(400);
        QCOMPARE(events.last(), QStringLiteral("Crop/Cancel"));
        QCOMPARE(engine->mode(), 6);
        QVERIFY(doc->preset.cropPreset.isEqual(applied));
        QCOMPARE(doc->preset.mainImg.size(), cut);
        QCOMPARE(doc->historyPos, entryPos + 1);
        qApp->removeEventFilter(window);
        UsageTracker::setEventObserver(nullptr);
    }
    void quarterTurnsKeepEveryPixel_data()
    {
        QTest::addColumn<QString>("buttons"); // r: "Rotate +90°", l: "Rotate -90°"
        QTest::addColumn<int>("angle");
        QTest::newRow("right") << "r" << 90;
        QTest::newRow("left") << "l" << -90;
        QTest::newRow("right twice") << "rr" << 180;
        QTest::newRow("left three times") << "lll" << 90;
    }
    // Quarter turns in the crop tool, applied and saved: the shipped photo turned, every
    // row and column of it, pixel for pixel.
    void quarterTurnsKeepEveryPixel()
    {
        QFETCH(QString, buttons);
        QFETCH(int, angle);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        QTemporaryDir dir;
        const QImage photo = openShipped(frame, dir, QStringLiteral("chelsea.png"));
        QVERIFY(!photo.isNull());
        Document *doc = frame.document();
        auto *panel = qobject_cast<CropWidget *>(window->toolPanel(PanelRow::Crop));
        QVERIFY(panel);

        window->form()->actionCrop_and_rotate->trigger();
        QCOMPARE(engine->mode(), 1);
        for (QChar b : buttons)
            QTest::mouseClick(b == 'r' ? panel->form().rotateRightButton : panel->form().rotateLeftButton, Qt::LeftButton);
        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 1);
        const QImage turned = photo.transformed(QTransform().rotate(angle));
        QCOMPARE(doc->preset.mainImg.size(), turned.size());
        const QImage written = savedFile(dir);
        QCOMPARE(written.size(), turned.size());
        QCOMPARE(ToolFrameHarness::difference(written, turned), 0.0);
    }

    void proportionKeptInTheSavedFile_data()
    {
        QTest::addColumn<QString>("photo");
        // A list entry by name, or "w x h" typed as custom proportions, then Apply or the key named.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QRect>("cut");     // the part of the photo the saved file holds
        // The frame lies half a pixel from both sides: Apply must not grow it back to the whole width.
        QTest::newRow("3:2 from the list") << "chelsea.png" << "Classic photo 3:2" << QRect(0, 0, 450, 300);
        QTest::newRow("3:2 typed") << "chelsea.png" << "3 x 2" << QRect(0, 0, 450, 300);
        QTest::newRow("4:3") << "chelsea.png" << "Compact camera 4:3" << QRect(25, 0, 400, 300);
        // Escape cancels the typing as the dialog's Cancel does: the proportion of the opening, 1:1.
        QTest::newRow("typed, then Escape") << "chelsea.png" << "5 x 7, Escape" << QRect(76, 0, 300, 300);
        QTest::newRow("square on a square photo") << "camera.png" << "Square" << QRect(0, 0, 512, 512);
    }
    // A proportion chosen in the crop tool, applied and saved: the file holds a cut of
    // exactly that proportion, pixel for pixel the photo's.
    void proportionKeptInTheSavedFile()
    {
        QFETCH(QString, photo);
        QFETCH(QString, entry);
        QFETCH(QRect, cut);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        QTemporaryDir dir;
        const QImage picture = openShipped(frame, dir, photo);
        QVERIFY(!picture.isNull());
        auto *panel = qobject_cast<CropWidget *>(window->toolPanel(PanelRow::Crop));
        QVERIFY(panel);
        window->form()->actionCrop_and_rotate->trigger();
        QCOMPARE(engine->mode(), 1);
        frame.shownImage();

        const QString key = entry.section(QStringLiteral(", "), 1);
        const QStringList typed = entry.section(QStringLiteral(", "), 0, 0).split(QStringLiteral(" x "));
        const QString name = typed.size() == 2 ? panel->entries().last().name : entry;
        QListWidgetItem *item = nullptr;
        for (const auto &e : panel->entries())
            if (e.name == name && e.item)
                item = e.item;
        QVERIFY(item);
        QListWidget *list = panel->form().cropListWidget;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        if (typed.size() == 2) {
            EnterProportionDialog *dialog = panel->dialog();
            QVERIFY(dialog->isVisible());
            for (int i = 0; i < 2; ++i) {
                auto *box = dialog->findChild<QSpinBox *>(i == 0 ? "wSpinBox" : "hSpinBox");
                box->selectAll();
                QTest::keyClicks(box, typed.at(i));
            }
            if (key.isEmpty())
                QTest::mouseClick(dialog->findChild<QPushButton *>("completeButton"), Qt::LeftButton);
            else
                QTest::keyClick(dialog, Qt::Key(QKeySequence::fromString(key)[0]));
            QVERIFY(!dialog->isVisible());
        }
        frame.shownImage();
        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 1);

        const QImage written = savedFile(dir);
        QCOMPARE(written.size(), cut.size());
        QCOMPARE(ToolFrameHarness::difference(written, picture.copy(cut)), 0.0);
    }

    void zoomControlsInTheFrameTools_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("photo");
        QTest::newRow("crop") << "actionCrop_and_rotate" << int(PanelRow::Crop) << "coffee.png";
        QTest::newRow("geometry") << "actionDistortion_correction" << int(PanelRow::Geometry) << "chelsea.png";
    }
    // The crop and geometry tools keep the view fitted: while one is open, each zoom control
    // of the view bar and each zoom entry of the View menu is greyed or changes the view, and
    // the read-out shows the zoom the view has. After Apply and after Cancel all are back and zoom.
    void zoomControlsInTheFrameTools()
    {
        QFETCH(QString, action);
        QFETCH(int, row);
        QFETCH(QString, photo);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        QTemporaryDir dir;
        QVERIFY(!openShipped(frame, dir, photo).isNull());
        Document *doc = frame.document();
        auto *zoom = form->viewControlPanel->findChild<QDoubleSpinBox *>("zoomSpinBox");
        QVERIFY(zoom);
        QList<QWidget *> bar;
        for (const char *name : {"zoomOutButton", "zoomSpinBox", "zoomInButton", "fitInViewButton", "view100Button"}) {
            auto *w = form->viewControlPanel->findChild<QWidget *>(name);
            QVERIFY2(w && w->isVisible(), name);
            bar << w;
        }
        const QList<QAction *> entries{form->actionZoom_in, form->actionZoom_out, form->actionFit_in_view, form->action100};
        auto greyed = [&] {
            QStringList names;
            for (QWidget *w : bar)
                if (!w->isEnabled())
                    names << w->objectName();
            for (QAction *a : entries)
                if (!a->isEnabled())
                    names << a->objectName();
            return names.join(' ');
        };

        for (const char *close : {"completeButton", "cancelButton"}) {
            window->findChild<QAction *>(action)->trigger();
            const int mode = engine->mode();
            QVERIFY(mode == 1 || mode == 2);
            QImage shown = frame.shownImage();
            float scale = doc->scale;
            QPointF pos = doc->pos;
            QCOMPARE(zoom->value(), std::round(double(scale) * 100.0));
            // Whatever can be pressed must change the view.
            auto acted = [&](const QString &name) {
                const QImage now = frame.shownImage();
                const bool changed = doc->scale != scale || doc->pos != pos
                                     || ToolFrameHarness::difference(now, shown) > 0;
                shown = now;
                scale = doc->scale;
                pos = doc->pos;
                if (!changed)
                    qWarning("%s does nothing", qPrintable(name));
                return changed;
            };
            bool allAct = true;
            for (QWidget *w : bar) {
                if (!w->isEnabled())
                    continue;
                if (w == zoom) {
                    zoom->setFocus();
                    zoom->selectAll();
                    QTest::keyClicks(zoom, QStringLiteral("250"));
                    QTest::keyClick(zoom, Qt::Key_Return);
                } else {
                    QTest::mouseClick(w, Qt::LeftButton);
                }
                allAct = acted(w->objectName()) && allAct;
            }
            for (QAction *a : entries) {
                if (!a->isEnabled())
                    continue;
                a->trigger();
                allAct = acted(a->objectName()) && allAct;
            }
            QVERIFY(allAct);
            QCOMPARE(engine->mode(), mode);
            QCOMPARE(zoom->value(), std::round(double(doc->scale) * 100.0));

            QTest::mouseClick(window->toolPanel(PanelRow(row))->findChild<QPushButton *>(close), Qt::LeftButton);
            QVERIFY(engine->mode() != mode);
            QCOMPARE(greyed(), QString());
            QCOMPARE(zoom->value(), std::round(double(doc->scale) * 100.0));
            const float fitted = doc->scale;
            QTest::mouseClick(bar.at(2), Qt::LeftButton);
            QVERIFY(doc->scale > fitted);
            form->actionZoom_out->trigger();
            QCOMPARE(zoom->value(), std::round(double(doc->scale) * 100.0));
            QVERIFY(doc->scale < fitted * 1.01f);
        }
    }
};

QTEST_MAIN(TestCropEndToEnd)
#include "tst_crope2e.moc"
