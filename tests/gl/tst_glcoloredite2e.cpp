// A colour-edited photo continued as a user would, through the real main window
// with the GPU view: the saved edits come back, editing goes on, and the GPU view,
// the CPU view and the saved file show the same picture.
// Set TESSALY_SCREENSHOT_DIR to keep the three pictures.
// test-labels: gl
// test-sources: ../support/toolframeharness.cpp
#include "colorpassfixture.h"

#include "platform/apppaths.h"
#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/dialogs/yesnodialog.h"
#include "toolframeharness.h"

#include <QAction>
#include <QDir>
#include <QImageReader>
#include <QStackedLayout>

using namespace ColorPassFixture;
using ToolFrameHarness::Frame;
using ToolFrameHarness::gpuView;

class TestGlColorEditEndToEnd : public QObject
{
    Q_OBJECT

    static void keep(const QImage &image, const char *name)
    {
        const QString dir = qEnvironmentVariable("TESSALY_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        image.save(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }

    static bool within(const Difference &d) { return d.worst() <= 3 && d.worstMean() <= 1.0; }

private slots:
    void initTestCase() { ToolFrameHarness::forceGpuView(); }

    void continueColourEdits()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("grid.png"));
        const QImage original = gridPicture();
        QVERIFY(original.save(photo));
        const QString lutName = QStringLiteral("lut/bend.cube.bin");
        QVERIFY(QDir().mkpath(AppPaths::userDataPath() + QStringLiteral("/lut")));
        QVERIFY(TunedState::bendingLut(100).save(QDir(AppPaths::userDataPath()).filePath(lutName)));

        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        window->resize(1700, 950);
        QVERIFY2(window->glWidget, "no GPU view under the test display");
        Engine *engine = Engine::instance();
        struct Reset { ~Reset() { YesNoDialog::setRunner(nullptr); MainWindow::setSaveDialogRunner(nullptr); } } reset;

        // An earlier session: a look, curves, contrast and a warmer white balance,
        // then another photo, which keeps the edits.
        window->openImageAction(photo, false);
        Document *doc = frame.document();
        QVERIFY(doc);
        QVERIFY(doc->preset.lutPreset.load(lutName));
        doc->preset.lutPreset.opacity = 60;
        doc->preset.curvePreset.rgb = {{0, 0}, {0.25, 0.18}, {0.75, 0.86}, {1, 1}};
        doc->preset.contrast.value = 25;
        doc->preset.temp.value = 30;
        doc->preset.tintPreset.value = -20;
        doc->preset.updateTables();
        emit engine->setPreset(doc->preset); // the panels show the edits, so their read keeps them
        engine->compute();
        engine->addToHistory();
        const QImage before = gpuView(window);
        QVERIFY(frame.openPhoto());
        QVERIFY(engine->canRestored(photo));

        // Continue editing: the photo opens 1:1 with its edits.
        QStringList questions;
        YesNoDialog::setRunner([&questions](YesNoDialog *dialog) {
            questions << dialog->text();
            dialog->on_yesButton_clicked();
        });
        window->openImageAction(photo, false);
        QCOMPARE(questions.size(), 1);
        doc = frame.document();
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->glWidget));
        QCOMPARE(doc->scale, 1.0f);
        QCOMPARE(doc->viewRect.size().toSize(), original.size());
        QCOMPARE(doc->preset.contrast.value, 25);
        QCOMPARE(doc->preset.lutPreset.opacity, 60);
        const Difference again = compare(gpuView(window), before);
        qInfo().noquote() << "restored against before leaving:" << again.text();
        QVERIFY2(again.worst() == 0, qPrintable(again.text()));

        // More edits: colour balance, vignetting and a multiply toning.
        doc->preset.colorBalancePreset.dark = rgb8{20, 10, 0};
        doc->preset.colorBalancePreset.light = rgb8{235, 245, 250};
        doc->preset.vignettingPreset.amount = -40;
        doc->preset.tonePreset.opacity = 40;
        doc->preset.tonePreset.blend = 13;
        doc->preset.updateTables();
        emit engine->setPreset(doc->preset); // the panels show the edits, so their read keeps them
        engine->compute();
        engine->addToHistory();
        const QImage gpu = gpuView(window);
        const Difference effect = compare(gpu, original.convertToFormat(QImage::Format_RGB888));
        QVERIFY2(effect.worst() > 40, qPrintable(effect.text()));

        // The CPU view of the same state.
        window->setGpuPreference(false);
        QCOMPARE(window->viewLayout->currentWidget(), static_cast<QWidget *>(window->cpuRenderer));
        engine->compute();
        const QImage cpu = frame.shownImage();
        QCOMPARE(cpu.size(), original.size());

        // Save as PNG.
        const QString saved = dir.filePath(QStringLiteral("grid_edited.png"));
        MainWindow::setSaveDialogRunner([&](QWidget *, const QString &, const QString &, const QString &, QString *) {
            return saved;
        });
        window->form()->actionSave_as->trigger();
        QImageReader reader(saved);
        const QImage file = reader.read().convertToFormat(QImage::Format_RGB888);
        QVERIFY2(!file.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(file.size(), original.size());
        keep(gpu, "gpu-view");
        keep(cpu, "cpu-view");
        keep(file, "saved-file");

        const Difference gpuCpu = compare(gpu, cpu), gpuFile = compare(gpu, file), cpuFile = compare(cpu, file);
        qInfo().noquote() << "GPU view against CPU view:" << gpuCpu.text();
        qInfo().noquote() << "GPU view against saved file:" << gpuFile.text();
        qInfo().noquote() << "CPU view against saved file:" << cpuFile.text();
        QVERIFY2(within(cpuFile), qPrintable(cpuFile.text()));
        for (const Difference &d : {gpuCpu, gpuFile})
            QVERIFY2(within(d), qPrintable(d.text()));
    }
};

QTEST_MAIN(TestGlColorEditEndToEnd)
#include "tst_glcoloredite2e.moc"
