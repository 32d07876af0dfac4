// The main window's life cycle: the file argument of the first show, the GPU
// lock without a GPU view, and what closing keeps: the geometry, the photo's edits.
#include "engine/engine.h"
#include "gui/panels/effects/grainwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/widgets/slider.h"
#include "testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QOpenGLWidget>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString writePicture(const QString &name)
    {
        QImage img(40, 30, QImage::Format_RGB888);
        img.fill(Qt::darkCyan);
        const QString path = dir.filePath(name);
        return img.save(path) ? path : QString();
    }

private slots:
    void init() { QSettings().remove(QStringLiteral("MainWindow")); }

    void fileArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("taken");
        const QString photo = writePicture(QStringLiteral("photo.png"));
        QTest::newRow("one existing file") << QStringList{"Tessaly", photo} << true;
        QTest::newRow("no argument") << QStringList{"Tessaly"} << false;
        QTest::newRow("two arguments") << QStringList{"Tessaly", photo, photo} << false;
        // Passed on, so that opening them tells the user.
        QTest::newRow("missing file") << QStringList{"Tessaly", dir.filePath("none.png")} << true;
        QTest::newRow("a folder") << QStringList{"Tessaly", dir.path()} << true;
    }
    void fileArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, taken);
        QCOMPARE(MainWindow::fileArgument(arguments).isEmpty(), !taken);
    }

    // The photo is opened 100 ms after the first show, never on later shows.
    void firstShowOpensTheArgument()
    {
        const QString photo = writePicture(QStringLiteral("shown.png"));
        MainWindow window;
        window.commandLine = QStringList{QStringLiteral("Tessaly"), photo};
        QVERIFY(!window.argumentTimer.isActive());
        window.show();
        QVERIFY(window.argumentTimer.isActive());
        QVERIFY(window.argumentTimer.isSingleShot());
        QCOMPARE(window.argumentTimer.interval(), 100);
        QVERIFY(!Engine::instance()->currentDocument() ||
                Engine::instance()->currentDocument()->path != photo);

        window.argumentTimer.stop();
        window.openFileArgument();
        QVERIFY(Engine::instance()->currentDocument());
        QCOMPARE(QFileInfo(Engine::instance()->currentDocument()->path).canonicalFilePath(),
                 QFileInfo(photo).canonicalFilePath());

        window.hide();
        window.show();
        QVERIFY(!window.argumentTimer.isActive());
        Engine::instance()->closeDocument();
        // Closed before it goes, as a user would: the offscreen platform may otherwise
        // hand the activation back to a window being destroyed.
        QVERIFY(window.close());
    }

    // A backslash is an ordinary character of a file name; a missing file or a folder given
    // on the command line is named in a warning.
    void oddPaths()
    {
        QStringList warnings;
        MainWindow::setWarningRunner([&warnings](QWidget *, const QString &, const QString &text) { warnings << text; });
        const QString photo = writePicture(QStringLiteral("back\\slash.png"));
        QVERIFY(QFileInfo(photo).isFile());
        {
            MainWindow window;
            window.openImageAction(photo, false);
            QVERIFY(warnings.isEmpty());
            QVERIFY(Engine::instance()->currentDocument());
            QCOMPARE(Engine::instance()->currentDocument()->path, photo);

        }
        for (const QString &argument : {dir.filePath(QStringLiteral("none.png")), dir.path()}) {
            warnings.clear();
            MainWindow window;
            window.commandLine = QStringList{QStringLiteral("Tessaly"), argument};
            window.show();
            window.argumentTimer.stop();
            window.openFileArgument();
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains(QFileInfo(argument).absoluteFilePath()), qPrintable(warnings.first()));
            QVERIFY(window.close());
        }
        MainWindow::setWarningRunner(nullptr);
        Engine::instance()->closeDocument();
    }

    void withoutGpuViewTheGpuChoiceIsLocked()
    {
        MainWindow window;
        QVERIFY(!window.glViewAvailable);
        QVERIFY(!Engine::useGpu());
        QVERIFY(!window.form()->actionUse_GPU->isEnabled());
        QVERIFY(!window.form()->actionUse_GPU->isVisible());
        QVERIFY(!window.form()->openGLWidget->parent());
        QVERIFY(window.form()->openGLWidget->isHidden());
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvanne"));
        QVERIFY(window.acceptDrops());
    }

    void scrollBars()
    {
        MainWindow window;
        window.setScrollBarsVisible(true);
        QVERIFY(!window.form()->verticalViewScrollBar->isHidden());
        QVERIFY(!window.form()->horizontalViewScrollBar->isHidden());
        window.setScrollBarsVisible(false);
        QVERIFY(window.form()->verticalViewScrollBar->isHidden());
    }

    // Closing stores the normal geometry; the next window opens there, and a
    // stored place that lies on no screen is moved onto one.
    void closeStoresGeometry()
    {
        QSettings settings;
        settings.setValue("MainWindow/maximized", false);
        settings.setValue("MainWindow/geometry", QRect(60, 70, 800, 700));
        QRect placed(90, 100, 820, 700);
        {
            MainWindow window;
            window.show();
            // The mode and view bars set how narrow the window can be.
            placed.setWidth(qMax(placed.width(), window.minimumWidth()));
            window.setGeometry(placed);
            QVERIFY(window.close());
        }
        QCOMPARE(settings.value("MainWindow/geometry").toRect(), placed);
        QCOMPARE(settings.value("MainWindow/maximized").toBool(), false);

        settings.setValue("MainWindow/geometry", QRect(50000, 40000, 800, 700));
        MainWindow moved;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(moved.geometry().topLeft()));
        QCOMPARE(moved.geometry().width(), qMin(800, screen.width()));
    }

    // Closing stores the open photo's edits for its next opening and trims the cache.
    void closeStoresTheEditsAndTrimsTheCache()
    {
        Engine *engine = Engine::instance();
        const QString photo = writePicture(QStringLiteral("closing.png"));
        const QString cache = engine->dataPath() + QStringLiteral("cache/");
        QVERIFY(QDir().mkpath(cache));
        QDateTime t = QDateTime::currentDateTime();
        for (const char *name : {"new", "old"}) { // 300 MiB each, sparse
            QFile file(cache + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64(300) * 1024 * 1024));
            QVERIFY(file.setFileTime(t, QFileDevice::FileModificationTime));
            t = t.addSecs(-60);
        }
        {
            MainWindow window;
            window.show();
            window.openImageAction(photo);
            QVERIFY(engine->currentDocument());
            // Edited through the panel: every later render reads the panels back into the photo's edits.
            auto *grain = qobject_cast<GrainWidget *>(window.toolPanel(PanelRow::Grain));
            QVERIFY(grain);
            grain->strength.slider->setValue(12);
            QCOMPARE(engine->currentDocument()->preset.grainPreset.value, 12);
            QTest::qWait(300);
            QVERIFY(window.close());
        }
        QVERIFY(engine->checkFileEdited(photo));
        QVERIFY(engine->canRestored(photo));
        QVERIFY(QFile::exists(cache + QStringLiteral("new")));
        QVERIFY(!QFile::exists(cache + QStringLiteral("old")));
        engine->closeDocument();
    }

    // The effects page starts drawing its previews; the engine outlives the window,
    // and a loader left running would draw captions after the application is gone.
    void destroyingTheWindowStopsTheLoaders()
    {
        Engine *engine = Engine::instance();
        const QString photo = writePicture(QStringLiteral("loading.png"));
        {
            MainWindow window;
            window.show();
            window.openImageAction(photo);
            QVERIFY(engine->currentDocument());
            window.modeEffectsActivate();
            QThread *effects = engine->loader(Engine::LoaderSlot::Effects);
            QVERIFY(effects && effects->isRunning());
        }
        for (int i = 0; i < int(Engine::LoaderSlot::Count); ++i) {
            const QThread *loader = engine->loader(Engine::LoaderSlot(i));
            QVERIFY2(!loader || !loader->isRunning(), qPrintable(QString::number(i)));
        }
        engine->closeDocument();
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
