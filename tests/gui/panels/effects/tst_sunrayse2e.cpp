// Sun rays tried as a new user would, through the real main window: open a
// photo, find the tool with the function search, see the rays, drag the sun,
// Apply onto the effects page, save at full size, open it again and Cancel,
// undo and redo, and reopen the photo with its saved edit; on a photo cropped or
// turned first, the rays stay where they were when the crop tool opens again.
// Screenshots go to e2e-shots/ beside the build's programs.
// test-sources: ../../../support/toolframeharness.cpp
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/panels/composition/cropwidget.h"
#include "gui/panels/effects/effectsmenuwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/slider.h"
#include "gui/panels/effects/sunrayswidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "gui/widgets/views.h"
#include "testsupport.h"
#include "tools/sunrays.h"
#include "toolframeharness.h"

#include <QAbstractItemView>
#include <QListWidget>
#include <QAction>
#include <QCompleter>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QtTest>

using ToolFrameHarness::difference;
using ToolFrameHarness::drag;
using ToolFrameHarness::Frame;
using ToolFrameHarness::widgetPoint;

namespace {
// A dusky landscape with a bright sky spot at (480, 110).
QImage landscape()
{
    QImage img(640, 480, QImage::Format_RGB888);
    QPainter painter(&img);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(120, 130, 150));
    sky.setColorAt(0.6, QColor(90, 80, 70));
    sky.setColorAt(1, QColor(40, 50, 30));
    painter.fillRect(img.rect(), sky);
    QRadialGradient sun(QPointF(480, 110), 60);
    sun.setColorAt(0, QColor(255, 250, 235));
    sun.setColorAt(1, QColor(255, 250, 235, 0));
    painter.fillRect(img.rect(), sun);
    return img;
}

// Mean absolute difference of two pictures of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    return difference(a.convertToFormat(QImage::Format_RGB888), b.convertToFormat(QImage::Format_RGB888));
}
} // namespace

class TestSunraysEndToEnd : public QObject
{
    Q_OBJECT
    QDir m_shots{QStringLiteral(TESSALY_BIN_DIR "/../e2e-shots/sunrays")};
    QTemporaryDir m_dir;

    void shoot(QWidget *window, const QString &name)
    {
        QVERIFY(window->grab().save(m_shots.filePath(name + QStringLiteral(".png"))));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid() && m_shots.mkpath(QStringLiteral("."))); }

    void newUser()
    {
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        SunraysWidget *panel = window->sunraysWidget;
        EffectsMenuWidget *page = window->effectsMenuWidget;
        QVERIFY(panel && page);
        QCOMPARE(engine->sunraysWidget(), panel);
        qApp->installEventFilter(window);
        // What the program hides stays hidden.
        QVERIFY(!form->actionSunrays->isVisible());
        QVERIFY(frame.openPhoto(landscape()));
        Document *doc = frame.document();
        const QString photo = doc->path;
        const QImage opened = frame.shownImage();
        const int entry = doc->historyPos;
        const bool gpuChoice = form->actionUse_GPU->isEnabled();
        QVERIFY(page->form().sunraysButton->isHidden());

        // The function search finds the sun rays.
        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Sun ra"), QStringLiteral("Sun rays"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(engine->mode(), 25);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QCOMPARE(panel->form().amountSlider->value(), 60);
        QVERIFY(!form->actionUse_GPU->isEnabled());
        QCOMPARE(window->cpuRenderer->cursor().shape(), Qt::CrossCursor);
        // The sun sits on the bright spot and the rays show.
        const QPointF sun = doc->preset.sunraysPreset.pos;
        QVERIFY2(std::abs(sun.x() - 0.75) < 0.04 && std::abs(sun.y() - 0.23) < 0.05,
                 qPrintable(QStringLiteral("%1 %2").arg(sun.x()).arg(sun.y())));
        const QImage rays = frame.shownImage();
        QVERIFY2(meanDifference(rays, opened) > 3, qPrintable(QString::number(meanDifference(rays, opened))));
        shoot(window, QStringLiteral("1-opened"));

        // Dragging the sun to the left moves the rays.
        QWidget *view = window->cpuRenderer;
        const QSize size = doc->preset.mainImg.size();
        drag(view, widgetPoint(doc, QPointF(sun.x() * size.width(), sun.y() * size.height()), view),
             widgetPoint(doc, QPointF(120, 140), view));
        QVERIFY(std::abs(doc->preset.sunraysPreset.pos.x() - 120.0 / 640) < 0.02);
        QVERIFY(!engine->sunrays->fastMode);
        const QImage moved = frame.shownImage();
        QVERIFY2(meanDifference(moved, rays) > 2, qPrintable(QString::number(meanDifference(moved, rays))));
        shoot(window, QStringLiteral("2-dragged"));

        // Apply: one undo step on the effects page, the GPU choice back.
        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 10);
        QCOMPARE(window->controlLayout->currentWidget(), page);
        QCOMPARE(form->actionUse_GPU->isEnabled(), gpuChoice);
        QCOMPARE(doc->historyPos, entry + 1);
        QCOMPARE(doc->history.size(), entry + 2);
        QVERIFY(doc->history.last().sunraysPreset.isEqual(doc->preset.sunraysPreset, true));
        QCOMPARE(doc->images[7].size(), size); // the full-size layer
        const Preset applied = doc->preset;
        const QImage appliedView = frame.shownImage();
        QVERIFY(meanDifference(appliedView, opened) > 2);

        // A full-size save shows the rays.
        const QString saved = m_dir.filePath(QStringLiteral("saved.jpg"));
        QVERIFY(engine->save(saved, 95));
        const QImage written(saved);
        QCOMPARE(written.size(), size);
        QVERIFY2(meanDifference(written, doc->preset.mainImg) > 3,
                 qPrintable(QString::number(meanDifference(written, doc->preset.mainImg))));

        // Opened again through the engine's request, another look, then Cancel.
        emit engine->modeSunraysActivate();
        QCOMPARE(engine->mode(), 25);
        QCOMPARE(doc->preset.sunraysPreset.pos, applied.sunraysPreset.pos);
        const int reopen = doc->historyPos;
        SubSlider *look = qobject_cast<SubSlider *>(panel->form().lookSlider);
        QVERIFY(look);
        QTest::mouseClick(look, Qt::LeftButton, Qt::NoModifier, QPoint(look->width() - 3, look->height() / 2));
        QVERIFY(look->value() > 80);
        QTRY_COMPARE(doc->historyPos, reopen + 1);
        drag(view, widgetPoint(doc, QPointF(120, 140), view), widgetPoint(doc, QPointF(300, 60), view));
        QTest::mouseClick(panel->form().cancelButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 10);
        QVERIFY(doc->preset.sunraysPreset.isEqual(applied.sunraysPreset, true));
        QCOMPARE(look->value(), applied.sunraysPreset.look);
        QCOMPARE(doc->historyPos, reopen);
        QCOMPARE(doc->history.size(), reopen + 1);
        QVERIFY(meanDifference(frame.shownImage(), appliedView) < 0.5);

        // Undo takes the rays away, redo brings the same ones back.
        form->actionUndo->trigger();
        QCOMPARE(doc->preset.sunraysPreset.amount, 0);
        QVERIFY(meanDifference(frame.shownImage(), opened) < 0.5);
        form->actionRedo->trigger();
        QVERIFY(doc->preset.sunraysPreset.isEqual(applied.sunraysPreset, true));
        QVERIFY2(meanDifference(frame.shownImage(), appliedView) < 0.5,
                 qPrintable(QString::number(meanDifference(frame.shownImage(), appliedView))));
        shoot(window, QStringLiteral("3-applied"));

        // Another photo stores this one's edit; reopening it continues with the same rays.
        QVERIFY(frame.openPhoto(QSize(320, 240)));
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_yesButton_clicked(); });
        window->openImageAction(photo, false);
        YesNoDialog::setRunner(nullptr);
        doc = frame.document();
        QCOMPARE(doc->path, photo);
        QVERIFY(doc->preset.sunraysPreset.isEqual(applied.sunraysPreset, true));
        QCOMPARE(doc->images[7].size(), size);
        const QImage reopened = frame.shownImage();
        QVERIFY2(meanDifference(reopened, appliedView) < 1.0,
                 qPrintable(QString::number(meanDifference(reopened, appliedView))));
        shoot(window, QStringLiteral("4-reopened"));
        qApp->removeEventFilter(window);
    }

    void cropAfterRays_data()
    {
        QTest::addColumn<QString>("cut"); // an entry of the crop tool's list, or "turn" for Rotate +90°
        QTest::newRow("4:3 cut") << "Compact camera 4:3";
        QTest::newRow("quarter turn") << "turn";
    }
    // The photo cropped (or turned), then sun rays placed and applied, then the crop tool
    // opened again and applied unchanged: the saved file keeps the rays where they were.
    void cropAfterRays()
    {
        QFETCH(QString, cut);
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        Engine *engine = Engine::instance();
        if (Engine::useGpu())
            window->setGpuPreference(false);
        const QString photo = m_dir.filePath(QStringLiteral("chelsea.png"));
        QFile::remove(photo);
        QVERIFY(QFile::copy(TestSupport::fixture(QStringLiteral("skimage/chelsea.png")), photo));
        // The photo of the row before is opened afresh.
        YesNoDialog::setRunner([](YesNoDialog *dialog) { dialog->on_noButton_clicked(); });
        window->openImageAction(photo, false);
        YesNoDialog::setRunner(nullptr);
        Document *doc = frame.document();
        QVERIFY(doc && doc->path == photo);
        auto *crop = qobject_cast<CropWidget *>(window->toolPanel(PanelRow::Crop));
        QVERIFY(crop && window->sunraysWidget);
        QAction *cropAction = window->form()->actionCrop_and_rotate;

        cropAction->trigger();
        QCOMPARE(engine->mode(), 1);
        frame.shownImage();
        if (cut == QLatin1String("turn")) {
            QTest::mouseClick(crop->form().rotateRightButton, Qt::LeftButton);
        } else {
            QListWidgetItem *item = nullptr;
            for (const auto &e : crop->entries())
                if (e.name == cut && e.item)
                    item = e.item;
            QVERIFY(item);
            auto *list = crop->form().cropListWidget;
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
        }
        frame.shownImage();
        QTest::mouseClick(crop->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 1);
        const QSize size = doc->preset.mainImg.size();
        QVERIFY(size != QSize(451, 300));

        ToolFrameHarness::chooseBySearch(window, QStringLiteral("Sun ra"), QStringLiteral("Sun rays"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(engine->mode(), 25);
        QWidget *view = window->cpuRenderer;
        const QPointF sun = doc->preset.sunraysPreset.pos;
        drag(view, widgetPoint(doc, QPointF(sun.x() * size.width(), sun.y() * size.height()), view),
             widgetPoint(doc, QPointF(size.width() * 0.3, size.height() * 0.25), view));
        QTest::mouseClick(window->sunraysWidget->form().completeButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 10);
        engine->saveResizeUnit = -1;
        const QString first = m_dir.filePath(QStringLiteral("first.png"));
        QVERIFY(engine->save(first, 100));
        const QImage applied(first);
        QCOMPARE(applied.size(), size);
        QVERIFY(meanDifference(applied, doc->preset.mainImg) > 3);

        cropAction->trigger();
        QCOMPARE(engine->mode(), 1);
        frame.shownImage();
        QTest::mouseClick(crop->form().completeButton, Qt::LeftButton);
        QVERIFY(engine->mode() != 1);
        const QString second = m_dir.filePath(QStringLiteral("second.png"));
        QVERIFY(engine->save(second, 100));
        const QImage again(second);
        QCOMPARE(again.size(), size);
        QVERIFY2(meanDifference(again, applied) < 1,
                 qPrintable(QString::number(meanDifference(again, applied))));
    }
};

QTEST_MAIN(TestSunraysEndToEnd)
#include "tst_sunrayse2e.moc"
