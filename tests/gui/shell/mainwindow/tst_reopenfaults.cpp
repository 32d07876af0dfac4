// test-labels: gl
// Edits that must come back exactly when a photo is left and opened again with
// "Continue editing?" answered Yes, through the real main window with real photos:
// a patch where it was dropped, a removed background, a LUT opened from outside the
// libraries; what leaving keeps after the user took edits back or declined the saved
// state; a spot whose source lies partly off the photo in both views; saved
// states of the earlier form; and saved brushes far larger than the photo.
// test-sources: ../../../support/toolframeharness.cpp
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"
#include "gui/widgets/spinbox.h"
#include "gui/panels/composition/fgextractwidget.h"
#include "gui/panels/effects/grainwidget.h"
#include "gui/panels/composition/lutwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/modepanel.h"
#include "gui/panels/retouch/patchwidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/slider.h"
#include "gui/panels/retouch/spotremovalwidget.h"
#include "gui/dialogs/yesnodialog.h"
#include "platform/apppaths.h"
#include "presets/records/regionpreset.h"
#include "core/startup.h"
#include "testsupport.h"
#include "toolframeharness.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <sys/resource.h>
#include <memory>

using ToolFrameHarness::drag;
using ToolFrameHarness::Frame;

enum class Leave { OpenAnother, CloseWindow, CloseImage };
Q_DECLARE_METATYPE(Leave)

namespace {

QPoint widgetAt(const Document *doc, const QWidget *view, const QPointF &image)
{
    const QPointF device = doc->transform.map(image);
    const double s = double(view->devicePixelRatioF());
    return QPoint(qRound(device.x() / s), qRound(device.y() / s));
}

// The darkest grey level inside area of image.
int darkest(const QImage &image, const QRect &area)
{
    int v = 255;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            v = qMin(v, qGray(image.pixel(x, y)));
    return v;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestReopenFaults : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<Frame> frame;

    MainWindow *window() const { return frame->window(); }

    void newWindow()
    {
        frame.reset();
        frame = std::make_unique<Frame>(QList<PanelRow>{});
        Startup::installApplicationFilter(frame->window());
        if (Engine::useGpu())
            frame->window()->setGpuPreference(false);
    }

    // A copy of a fixture photo under a name of this test.
    QString photo(const QString &fixture, const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        return QFile::copy(TestSupport::fixture(QStringLiteral("skimage/") + fixture), path) ? path : QString();
    }

    void openAnswering(const QString &path, bool continueEditing)
    {
        YesNoDialog::setRunner([continueEditing](YesNoDialog *dialog) {
            if (continueEditing)
                dialog->on_yesButton_clicked();
            else
                dialog->on_noButton_clicked();
        });
        window()->openImageAction(path, false);
        YesNoDialog::setRunner(nullptr);
    }

    // Leaves the current photo: another photo opened, the window closed and a new one
    // started, or File > Close current image.
    void leave(Leave how)
    {
        switch (how) {
        case Leave::OpenAnother:
            openAnswering(photo(QStringLiteral("coffee.png"), QStringLiteral("another.png")), false);
            QVERIFY(Engine::instance()->currentDocument());
            break;
        case Leave::CloseWindow:
            QVERIFY(window()->close());
            newWindow();
            break;
        case Leave::CloseImage:
            window()->form()->actionClose_current_image->trigger();
            QVERIFY(!Engine::instance()->currentDocument());
            break;
        }
    }

    // Leaves the photo and opens it again, continuing its edits.
    void leaveAndReopen(Leave how, const QString &path)
    {
        leave(how);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(Engine::instance()->canRestored(path));
        openAnswering(path, true);
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc && doc->path == path);
    }

    // The full-size render of the current edits.
    static QImage fullRender()
    {
        Engine *engine = Engine::instance();
        engine->computeSync();
        CpuViewPort *view = engine->cpuRenderer();
        if (!view || !view->resultImage())
            return QImage();
        const QImage full = view->resultImage()->copy();
        view->deleteResultImage();
        return full.convertToFormat(QImage::Format_RGB888);
    }

    static QString stateFile(const QString &path)
    {
        const QString hash = md5Hex(path);
        return Engine::instance()->dataPath() + QStringLiteral("data/") + hash.left(2) + QLatin1Char('/')
               + hash.mid(2, 2) + QLatin1Char('/') + hash.mid(4) + QStringLiteral("/preset");
    }

    // The grain strength set through its panel, as the user's slider does.
    void setGrain(int value)
    {
        auto *grain = qobject_cast<GrainWidget *>(window()->toolPanel(PanelRow::Grain));
        QVERIFY(grain);
        grain->strength.slider->setValue(value);
        QCOMPARE(Engine::instance()->currentDocument()->preset.grainPreset.value, value);
    }

    // Retouch > Patch: a round lasso around from, its copy dragged onto to, Apply.
    void patch(const QPointF &from, const QPointF &to)
    {
        Document *doc = Engine::instance()->currentDocument();
        MainWindowForm *form = window()->form();
        form->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window()->toolPanel(PanelRow::Retouch));
        QVERIFY(retouch);
        QTest::mouseClick(retouch->form().patchButton, Qt::LeftButton);
        auto *panel = qobject_cast<PatchWidget *>(window()->toolPanel(PanelRow::Patch));
        QVERIFY(panel);
        QCOMPARE(Engine::instance()->mode(), 27);
        QWidget *view = window()->cpuRenderer;
        const QPoint centre = widgetAt(doc, view, from);
        const int radius = qRound(30 * doc->scale / view->devicePixelRatioF());
        QVector<QPoint> lasso;
        for (int i = 0; i <= 24; ++i)
            lasso << centre + QPoint(qRound(radius * std::cos(i * M_PI / 12)), qRound(radius * std::sin(i * M_PI / 12)));
        drag(view, lasso);
        QTest::qWait(30);
        const QPoint target = widgetAt(doc, view, to);
        drag(view, {centre, (centre + target) / 2, target});
        QTest::qWait(400); // the history takes the step once the mouse rests
        QCOMPARE(doc->preset.patchPreset.size(), 1);
        panel->form().completeButton->click();
        QCOMPARE(Engine::instance()->mode(), 7);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        ToolFrameHarness::forceGpuView();
        // The rating poll of closing stays away.
        QSettings().setValue(QStringLiteral("SocialPollCount"), 2);
        newWindow();
    }
    void cleanupTestCase() { frame.reset(); }

    void patchComesBackWhereItWasDropped_data()
    {
        QTest::addColumn<Leave>("how");
        QTest::newRow("open another photo") << Leave::OpenAnother;
        QTest::newRow("close the window") << Leave::CloseWindow;
    }
    void patchComesBackWhereItWasDropped()
    {
        QFETCH(Leave, how);
        const QString path = photo(QStringLiteral("chelsea.png"), QStringLiteral("patched.png"));
        openAnswering(path, false);
        patch(QPointF(300, 200), QPointF(140, 220));
        if (QTest::currentTestFailed())
            return;
        const RegionPreset left = Engine::instance()->currentDocument()->preset.patchPreset.first();
        QVERIFY(left.healPos != QPoint(0, 0));
        const QImage before = fullRender();
        QVERIFY(!before.isNull());

        leaveAndReopen(how, path);
        if (QTest::currentTestFailed())
            return;
        const Document *doc = Engine::instance()->currentDocument();
        QCOMPARE(doc->preset.patchPreset.size(), 1);
        QCOMPARE(doc->preset.patchPreset.first().healPos, left.healPos);
        QCOMPARE(doc->preset.patchPreset.first().heal.convertToFormat(QImage::Format_ARGB32),
                 left.heal.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(fullRender(), before);
    }

    // A portrait with its background replaced by a plain colour comes back as the composition.
    void removedBackgroundComesBack()
    {
        const QString path = photo(QStringLiteral("astronaut.png"), QStringLiteral("portrait.png"));
        openAnswering(path, false);
        Document *doc = Engine::instance()->currentDocument();
        QVERIFY(doc);
        const QImage opened = fullRender();

        SearchWidget *search = window()->searchWidget;
        QApplication::setActiveWindow(window());
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        QTest::keyClicks(search->lineEdit(), QStringLiteral("Remove background"));
        QAbstractItemView *popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
        auto *panel = qobject_cast<FgExtractWidget *>(window()->toolPanel(PanelRow::FgExtract));
        QVERIFY(panel);
        QCOMPARE(Engine::instance()->mode(), 20);
        QWidget *view = window()->cpuRenderer;
        view->update();
        QApplication::processEvents();

        // An object stroke down the face and body, a background stroke round them.
        drag(view, {widgetAt(doc, view, {250, 120}), widgetAt(doc, view, {255, 250}), widgetAt(doc, view, {260, 420})});
        panel->form().s1BgRadioButton->click();
        drag(view, {widgetAt(doc, view, {20, 500}), widgetAt(doc, view, {30, 30}), widgetAt(doc, view, {480, 20}),
                      widgetAt(doc, view, {500, 500})});
        panel->form().nextButton->click();
        panel->form().nextButton->click();
        QCOMPARE(panel->currentStep(), 2);
        panel->form().colorWidget->setColor(rgb8{250, 250, 250});
        emit panel->form().colorWidget->valueChanged();
        panel->form().nextButton->click();
        QVERIFY(doc->preset.fgExtractUsed);
        QVERIFY(doc->preset.rasterized);
        const QImage composed = fullRender();
        QCOMPARE(composed.size(), opened.size());
        QVERIFY(ToolFrameHarness::difference(composed, opened) > 5);

        leaveAndReopen(Leave::OpenAnother, path);
        if (QTest::currentTestFailed())
            return;
        doc = Engine::instance()->currentDocument();
        QVERIFY(doc->preset.fgExtractUsed);
        QCOMPARE(fullRender(), composed);
    }

    // The saved state after leaving: removed when the user took up the saved edits and then
    // took every edit back; untouched when the user declined it and left nothing new.
    void leavingAfterTakingEditsBack_data()
    {
        QTest::addColumn<Leave>("how");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("takeBack");
        QTest::addColumn<bool>("offered");
        const QList<QPair<const char *, Leave>> ways{{"open another", Leave::OpenAnother},
                                                    {"close the window", Leave::CloseWindow},
                                                    {"close the image", Leave::CloseImage}};
        for (const auto &way : ways) {
            const QByteArray name(way.first);
            QTest::newRow(("accepted, all taken back, " + name).constData()) << way.second << true << true << false;
            QTest::newRow(("accepted, kept, " + name).constData()) << way.second << true << false << true;
            QTest::newRow(("declined, no edits, " + name).constData()) << way.second << false << false << true;
            QTest::newRow(("declined, edit taken back, " + name).constData()) << way.second << false << true << true;
        }
    }
    void leavingAfterTakingEditsBack()
    {
        QFETCH(Leave, how);
        QFETCH(bool, accept);
        QFETCH(bool, takeBack);
        QFETCH(bool, offered);
        Engine *engine = Engine::instance();
        const QString path = photo(QStringLiteral("chelsea.png"), QStringLiteral("left.png"));
        openAnswering(path, false);
        setGrain(12);
        leave(Leave::OpenAnother);
        QVERIFY(engine->canRestored(path));
        const QByteArray stored = fileBytes(stateFile(path));
        QVERIFY(!stored.isEmpty());

        openAnswering(path, accept);
        QCOMPARE(engine->currentDocument()->preset.grainPreset.value, accept ? 12 : 0);
        if (takeBack) {
            if (!accept)
                setGrain(20);
            setGrain(0);
        }
        leave(how);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(engine->canRestored(path), offered);
        QCOMPARE(engine->checkFileEdited(path), offered);
        if (!offered)
            return;
        if (!accept)
            QCOMPARE(fileBytes(stateFile(path)), stored);
        openAnswering(path, true);
        QCOMPARE(engine->currentDocument()->preset.grainPreset.value, 12);
        // Nothing stays behind for the next row.
        setGrain(0);
        leave(Leave::CloseImage);
        QVERIFY(!engine->canRestored(path));
    }

    // "Open LUT..." with a .cube from outside the libraries: the look comes back, read
    // from a copy in the user's library that overwrites nothing.
    void outsideLutComesBack()
    {
        Engine *engine = Engine::instance();
        QString shipped;
        QDirIterator it(TestSupport::dataDir() + QStringLiteral("/lut"), {QStringLiteral("*.cube")}, QDir::Files);
        if (it.hasNext())
            shipped = it.next();
        QVERIFY2(!shipped.isEmpty(), "no shipped .cube");
        const QString outside = dir.filePath(QStringLiteral("looks/") + QFileInfo(shipped).fileName());
        QVERIFY(QDir().mkpath(QFileInfo(outside).absolutePath()));
        QFile::remove(outside);
        QVERIFY(QFile::copy(shipped, outside));
        const QString path = photo(QStringLiteral("coffee.png"), QStringLiteral("look.png"));
        openAnswering(path, false);
        Document *doc = engine->currentDocument();
        const QImage opened = fullRender();

        MainWindow::setOpenDialogRunner([&outside](QWidget *, const QString &, const QString &, const QString &) { return outside; });
        window()->form()->action3D_LUT->trigger();
        QCOMPARE(engine->mode(), 23);
        LutWidget *panel = window()->lutWidget;
        QTest::mouseClick(panel->form().openButton, Qt::LeftButton);
        const QString copy = doc->preset.lutPreset.name;
        const QString library = QDir(AppPaths::userDataPath()).filePath(QStringLiteral("lut/"));
        QVERIFY2(copy.startsWith(library), qPrintable(copy));
        // The shipped look of that name is neither overwritten nor shadowed.
        QVERIFY(!QFileInfo::exists(library + QFileInfo(shipped).fileName()));
        QCOMPARE(fileBytes(copy), fileBytes(outside));
        // The same file again takes the same copy.
        QTest::mouseClick(panel->form().openButton, Qt::LeftButton);
        QCOMPARE(doc->preset.lutPreset.name, copy);
        QCOMPARE(QDir(library).entryList(QDir::Files).size(), 1);
        MainWindow::setOpenDialogRunner(nullptr);
        panel->form().completeButton->click();
        const LutPreset look = doc->preset.lutPreset;
        const QImage before = fullRender();
        QVERIFY(ToolFrameHarness::difference(before, opened) > 2);

        leaveAndReopen(Leave::CloseWindow, path);
        if (QTest::currentTestFailed())
            return;
        doc = engine->currentDocument();
        QVERIFY(doc->missingLut.isEmpty());
        QVERIFY(doc->preset.lutPreset.isEqual(look));
        QCOMPARE(fullRender(), before);
    }

    // A spot whose source was dragged mostly off the photo: the off-photo part of the
    // source contributes nothing, in the CPU render and in the GPU view.
    void spotSourceOffThePhoto()
    {
        Engine *engine = Engine::instance();
        const QString path = photo(QStringLiteral("coffee.png"), QStringLiteral("edge.png"));
        openAnswering(path, false);
        Document *doc = engine->currentDocument();
        const QImage opened = fullRender();
        const QPointF spot(40, 330);

        MainWindowForm *form = window()->form();
        form->modePanel->clickRetouchButton();
        auto *retouch = qobject_cast<RetouchWidget *>(window()->toolPanel(PanelRow::Retouch));
        QTest::mouseClick(retouch->form().spotRemovalButton, Qt::LeftButton);
        auto *panel = qobject_cast<SpotRemovalWidget *>(window()->toolPanel(PanelRow::SpotRemoval));
        QVERIFY(panel);
        QCOMPARE(engine->mode(), 12);
        QWidget *view = window()->cpuRenderer;
        const QPoint at = widgetAt(doc, view, spot);
        drag(view, {at + QPoint(-2, 0), at + QPoint(0, 1), at + QPoint(2, 0)});
        QTest::qWait(400);
        QCOMPARE(doc->preset.spotRemovalPreset.size(), 1);
        // The source's outline dragged left until most of it lies off the photo.
        const RegionPreset &r = doc->preset.spotRemovalPreset.first();
        const QPointF source = r.boundCopy.boundingRect().center();
        const QPoint grab = widgetAt(doc, view, source);
        const QPoint drop = widgetAt(doc, view, QPointF(-r.boundCopy.boundingRect().width() / 4, source.y()));
        drag(view, {grab, (grab + drop) / 2, drop});
        QTest::qWait(400);
        QVERIFY(doc->preset.spotRemovalPreset.first().boundCopy.boundingRect().left() < -5);
        panel->form().applyButton->click();
        QCOMPARE(engine->mode(), 7);

        const QRect spotArea = doc->preset.spotRemovalPreset.first().bound.boundingRect().toAlignedRect();
        const QRect sourceArea = doc->preset.spotRemovalPreset.first().boundCopy.boundingRect().toAlignedRect();
        // The spot takes its pixels from the photo under it and the source's part on the photo.
        const int floor = qMin(darkest(opened, spotArea), darkest(opened, sourceArea));
        QVERIFY2(floor > 20, qPrintable(QString::number(floor)));
        const QImage cpu = fullRender();
        QVERIFY2(darkest(cpu, spotArea) >= floor - 2, qPrintable(QString::number(darkest(cpu, spotArea))));
        // Only the spot's area changed.
        QCOMPARE(cpu.copy(QRect(0, 0, cpu.width(), spotArea.top())), opened.copy(QRect(0, 0, cpu.width(), spotArea.top())));

        window()->setGpuPreference(true);
        QVERIFY2(window()->glWidget, "no GPU view under the test display");
        engine->fitInView();
        const QImage gpu = ToolFrameHarness::gpuView(window());
        const QRect shown = doc->transform.mapRect(QRectF(spotArea)).translated(-doc->viewRect.topLeft()).toAlignedRect();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(darkest(gpu, shown.adjusted(2, 2, -2, -2)) >= floor - 4,
                 qPrintable(QString::number(darkest(gpu, shown.adjusted(2, 2, -2, -2)))));
        window()->setGpuPreference(false);
    }

    // Adjustment-brush regions written into the photo's saved state: count strokes
    // across the photo, each with a brush of the given radius that brightens.
    void writeBrushes(const QString &path, int count, float radius)
    {
        QFile file(stateFile(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVariantMap map;
        QVERIFY(Preset::readMap(file, map));
        file.close();
        QVector<RegionPreset> brushes(count);
        for (int i = 0; i < count; ++i) {
            RegionPreset &r = brushes[i];
            r.brushPreset.size = radius;
            r.exposure.value = 60;
            r.path.moveTo(50 + 10 * i, 50);
            r.path.lineTo(400, 250 - 10 * i);
            r.path.lineTo(100, 250);
            r.updateStrokes();
        }
        writeRegionListToMap(map, brushes, QStringLiteral("spotAdjustmentPreset"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(Preset::writeMap(file, map));
    }

    // A saved brush wider than the photo's diagonal comes back as wide as the diagonal,
    // drawn as that brush draws; saved brushes whose masks would take far more memory
    // than the photo are refused like a damaged state: the photo opens as it is.
    void hugeBrushesStayWithinThePhoto_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("restored");
        QTest::newRow("one brush of 8000") << 1 << true;
        QTest::newRow("six brushes of 8000") << 6 << false;
    }
    void hugeBrushesStayWithinThePhoto()
    {
        QFETCH(int, count);
        QFETCH(bool, restored);
        Engine *engine = Engine::instance();
        const QString path = photo(QStringLiteral("chelsea.png"), QStringLiteral("brushes.png"));
        openAnswering(path, false);
        const QImage plain = fullRender();
        const QSize size = engine->currentDocument()->preset.mainImg.size();
        QCOMPARE(size, QSize(451, 300));
        const float diagonal = float(std::hypot(451.0, 300.0));
        setGrain(15);
        leave(Leave::OpenAnother);

        // What a brush as wide as the diagonal draws.
        QImage widest;
        if (restored) {
            writeBrushes(path, count, diagonal);
            openAnswering(path, true);
            widest = fullRender();
            QVERIFY(widest != plain);
            leave(Leave::OpenAnother);
        }

        writeBrushes(path, count, 8000.0f);
        QElapsedTimer clock;
        clock.start();
        openAnswering(path, true);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        qInfo() << count << "brushes of 8000: opened with the saved edits in" << clock.elapsed()
                << "ms, peak resident" << usage.ru_maxrss / 1024 << "MiB";
        Document *doc = engine->currentDocument();
        QVERIFY(doc && doc->path == path);
        QCOMPARE(doc->preset.mainImg.size(), size);
        if (restored) {
            QCOMPARE(doc->preset.grainPreset.value, 15);
            QCOMPARE(doc->preset.spotAdjustmentPreset.size(), count);
            const RegionPreset &r = doc->preset.spotAdjustmentPreset.first();
            QCOMPARE(r.brushPreset.size, diagonal);
            QCOMPARE(r.mask.size(), r.bound.boundingRect().size().toSize());
            QCOMPARE(fullRender(), widest);
        } else {
            QCOMPARE(doc->preset.grainPreset.value, 0);
            QVERIFY(doc->preset.spotAdjustmentPreset.isEmpty());
            QCOMPARE(fullRender(), plain);
        }
    }

    // A state saved before the patch position was stored still opens with all it held;
    // its patch is drawn where such states always drew it.
    void earlierStateStillOpens()
    {
        Engine *engine = Engine::instance();
        const QString path = photo(QStringLiteral("chelsea.png"), QStringLiteral("earlier.png"));
        openAnswering(path, false);
        setGrain(15);
        patch(QPointF(300, 200), QPointF(140, 220));
        if (QTest::currentTestFailed())
            return;
        const Preset left = engine->currentDocument()->preset;
        leave(Leave::OpenAnother);

        // The state in its earlier form: no patch position.
        QFile file(stateFile(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVariantMap map;
        QVERIFY(Preset::readMap(file, map));
        file.close();
        QVERIFY(map.remove(QStringLiteral("patchPreset[0].healPos")) == 1);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(Preset::writeMap(file, map));
        file.close();

        openAnswering(path, true);
        const Preset &p = engine->currentDocument()->preset;
        QCOMPARE(p.grainPreset.value, 15);
        QCOMPARE(p.patchPreset.size(), 1);
        QCOMPARE(p.patchPreset.first().heal.convertToFormat(QImage::Format_ARGB32),
                 left.patchPreset.first().heal.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(p.patchPreset.first().healPos, QPoint(0, 0));
        QVERIFY(p.patchPreset.first().path == left.patchPreset.first().path);
    }
};

QTEST_MAIN(TestReopenFaults)
#include "tst_reopenfaults.moc"
