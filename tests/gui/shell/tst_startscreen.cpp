// The start screen and the main window's views on the CPU path: the start
// screen's two layouts and its buttons, the pages of the view area, the scroll
// bars of an open photo, and the views the engine is left with.
#include "engine/engine.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/startupwidget.h"
#include "render/cpu/cpurenderer.h"
#include "testsupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Runs the start screen alone and then inside a real MainWindow, reading positions, pages and
// signals straight from the widgets. Each test builds its own screen or window on the stack, so
// the window is gone again before cleanup() runs. What outlives it is shared: the engine singleton
// with its open photo, the open dialog runner, and the settings entry for recent photos, which
// cleanup() resets after each test and each data row. A test that changes other global state has
// to put it back itself.
class TestStartScreen : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Saves a photo of one flat colour and returns its path, or an empty string when saving fails.
    // PNG keeps the size exact, which the scroll bar ranges are computed from. The file lasts as
    // long as the test object, since the directory is a member.
    QString writePhoto(const QString &name, const QSize &size)
    {
        QImage img(size, QImage::Format_RGB888);
        img.fill(QColor(90, 140, 60));
        const QString path = dir.filePath(name);
        return img.save(path, "PNG") ? path : QString();
    }

private slots:
    void cleanup()
    {
        Engine::instance()->closeDocument();
        // The runner is static and holds a lambda that refers to a local counter of its test, so
        // it must not stay installed once that test has returned.
        MainWindow::setOpenDialogRunner(nullptr);
        // Settings outlive the window and even the process. A leftover entry would make the recent
        // menu open where a test expects it to stay shut.
        QSettings().remove(QStringLiteral("openRecent"));
    }

    void pictures()
    {
        StartupWidget screen;
        QCOMPARE(screen.bigPicture().size(), QSize(776, 441));
        QCOMPARE(screen.smallPicture().size(), QSize(505, 294));
        const QImage recent(Engine::localeResourcePath() + QStringLiteral("recentNormalBtn.png"));
        const QImage tutorial(Engine::localeResourcePath() + QStringLiteral("tutorialNormalBtn.png"));
        // Checked first because a null image has width 0, which would turn the size comparisons
        // below into nonsense. The buttons take their width from these pictures and have a fixed
        // height of 16.
        QVERIFY(!recent.isNull() && !tutorial.isNull());
        QCOMPARE(screen.recentButton()->size(), QSize(recent.width(), 16));
        QCOMPARE(screen.tutorialButton()->size(), QSize(tutorial.width(), 16));
        QVERIFY(screen.openButton()->styleSheet().contains(QStringLiteral("openHoverBtn.png")));
    }

    // Both limits are inclusive and both must hold: 800 x 460 is large, while one pixel less in
    // either direction gives the small layout.
    void layoutBySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("large");
        QTest::newRow("800 x 460") << QSize(800, 460) << true;
        QTest::newRow("799 x 460") << QSize(799, 460) << false;
        QTest::newRow("800 x 459") << QSize(800, 459) << false;
        QTest::newRow("1200 x 900") << QSize(1200, 900) << true;
    }
    void layoutBySize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, large);
        StartupWidget screen;
        // Start from the other layout so that every field must change.
        screen.resize(large ? QSize(400, 300) : QSize(1200, 900));
        // Qt holds back the resize event of a hidden widget until it is shown. Showing here
        // delivers the first size, so the resize below arrives as a second event and really
        // switches the layout.
        screen.show();
        screen.resize(size);
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.size(), size);
        QCOMPARE(screen.pictureWidget()->size(), large ? QSize(776, 441) : QSize(505, 294));
        // Compares addresses, not pixels: the picture widget has to point at the screen's own
        // image.
        QCOMPARE(screen.pictureWidget()->image, large ? &screen.bigPicture() : &screen.smallPicture());
        // Positions are relative to the picture, not the screen. The two layouts keep the same
        // spacing: the lower buttons sit 70 below the open button (382 - 312 and 232 - 162) and
        // 157 apart (403 - 246 and 263 - 106).
        QCOMPARE(screen.openButton()->pos(), large ? QPoint(270, 312) : QPoint(148, 162));
        QCOMPARE(screen.recentButton()->pos(), large ? QPoint(246, 382) : QPoint(106, 232));
        QCOMPARE(screen.tutorialButton()->pos(), large ? QPoint(403, 382) : QPoint(263, 232));
        QCOMPARE(screen.tutorLabel()->text(), large ? QStringLiteral("Teaching mode for familiarization with the program in just 8 steps!")
                                                    : QStringLiteral("Teaching mode in just 8 steps!"));
        // Means something only because the screen is exposed by now; a child of a hidden parent is
        // never visible.
        QVERIFY(!screen.tutorWidget()->isVisible());
    }

    void buttonsEmit()
    {
        StartupWidget screen;
        screen.resize(900, 600);
        // Away from the screen's origin, local and global coordinates differ, so a signal carrying
        // a local point would not match below.
        screen.move(37, 53);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QSignalSpy recent(&screen, &StartupWidget::recentButtonClicked);
        QSignalSpy open(&screen, &StartupWidget::openButtonClicked);
        QSignalSpy tutorial(&screen, &StartupWidget::tutorialButtonClicked);
        QTest::mouseClick(screen.recentButton(), Qt::LeftButton);
        QTest::mouseClick(screen.openButton(), Qt::LeftButton);
        QTest::mouseClick(screen.tutorialButton(), Qt::LeftButton);
        QCOMPARE(recent.size(), 1);
        QCOMPARE(open.size(), 1);
        QCOMPARE(tutorial.size(), 1);
        // The signal carries the button's lower left corner in global coordinates, the place for a
        // menu to drop down. At 900 x 600 the large layout applies, so in the picture that is
        // (246, 398).
        const QPoint below = screen.recentButton()->mapToGlobal(QPoint(0, screen.recentButton()->height()));
        QCOMPARE(recent.first().first().toPoint(), below);
        QCOMPARE(below, screen.pictureWidget()->mapToGlobal(QPoint(246, 382 + 16)));
    }

    // Before any photo the start screen is the page; its buttons reach the open
    // dialog, the online tutorial and (with recent photos only) the recent menu.
    void windowStartsOnTheStartScreen()
    {
        int dialogs = 0;
        // Takes the place of the open dialog. The empty path it returns names no file, so the
        // count alone tells that the button got through.
        MainWindow::setOpenDialogRunner([&dialogs](QWidget *, const QString &, const QString &, const QString &) {
            ++dialogs;
            return QString();
        });
        MainWindow window;
        // These pointers are followed below, and a failed check leaves the test before that
        // happens.
        QVERIFY(window.startupWidget && window.cpuRenderer && window.cpuRendererOrigin && window.originalView);
        QCOMPARE(window.viewLayout->currentWidget(), window.startupWidget);
        QCOMPARE(window.normalViewLayout->currentWidget(), window.cpuRendererOrigin);
        QCOMPARE(window.startupWidget->parentWidget(), window.form()->viewWidget);
        QCOMPARE(window.cpuRendererOrigin->parentWidget(), window.form()->normalViewWidget);
        QVERIFY(window.cpuRendererOrigin->drawAsPixmap && window.originalView->drawAsPixmap);

        emit window.startupWidget->openButtonClicked();
        QCOMPARE(dialogs, 1);
        QSignalSpy tutorial(window.form()->actionOnline_tutorial, &QAction::triggered);
        emit window.startupWidget->tutorialButtonClicked();
        QCOMPARE(tutorial.size(), 1);

        QMenu *recent = window.form()->menuOpen_recent;
        // An entry in the menu is not enough: the stored list decides whether the menu opens, and
        // it is still empty here.
        recent->addAction(QStringLiteral("photo.jpg"));
        emit window.startupWidget->recentButtonClicked(QPoint(100, 120));
        QVERIFY(!recent->isVisible());
        QSettings().setValue(QStringLiteral("openRecent"), QStringList{dir.filePath(QStringLiteral("photo.jpg"))});
        // The menu runs until it is dismissed: look at it from inside its loop.
        bool shown = false;
        // The timer has to be set before the signal, because emitting returns only when the menu
        // has closed, and without close() it would wait for a user. If no menu opens, shown stays
        // false and the check after it fails.
        QTimer::singleShot(0, recent, [&] {
            shown = recent->isVisible();
            recent->close();
        });
        emit window.startupWidget->recentButtonClicked(QPoint(100, 120));
        QVERIFY(shown);
    }

    // A GPU switch without a photo changes no page; without a GPU view the CPU
    // view stays. The start screen comes back on request.
    void rendererSwitch()
    {
        MainWindow window;
        PreferencesWidget prefs;
        window.attachPreferences(&prefs);
        // The preferences widget is not operated here: the flag is set directly and the signal
        // raised by hand. The engine's own flag is separate and stays off, as checked below.
        AppPreferences::instance().useGpu = true;
        emit prefs.gpuChanged();
        QCOMPARE(window.viewLayout->currentWidget(), window.startupWidget);
        QVERIFY(!Engine::useGpu());

        window.resize(700, 500);
        window.openImageAction(writePhoto(QStringLiteral("switch.png"), QSize(120, 90)));
        QCOMPARE(window.viewLayout->currentWidget(), window.cpuRenderer);
        emit prefs.gpuChanged();
        QCOMPARE(window.viewLayout->currentWidget(), window.cpuRenderer);
        QCOMPARE(window.normalViewLayout->currentWidget(), window.cpuRendererOrigin);
        // The photo is still open here, so showing the start screen does not depend on closing it.
        window.showStartupWidget();
        QCOMPARE(window.viewLayout->currentWidget(), window.startupWidget);
        // The preferences object is shared by all tests and cleanup() does not touch it.
        AppPreferences::instance().useGpu = false;
    }

    void scrollBars_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("visible");
        // The steps equal 75 / scale cut to a whole number: 37.5 gives 37, and 0.5 gives 150. At
        // scale 2 the 600 x 400 photo measures 1200 x 800 and exceeds the 900 x 700 window; at 0.5
        // it is 300 x 200 and needs no bars.
        QTest::newRow("scale 2") << 2.0f << 37 << true;
        QTest::newRow("scale 0.5") << 0.5f << 150 << false;
    }
    void scrollBars()
    {
        QFETCH(float, scale);
        QFETCH(int, step);
        QFETCH(bool, visible);
        MainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.openImageAction(writePhoto(QStringLiteral("bars.png"), QSize(600, 400)));
        Engine *engine = Engine::instance();
        Document *doc = engine->currentDocument();
        QVERIFY(doc);
        engine->setScale(scale);
        QCOMPARE(doc->scale, scale);

        for (QScrollBar *bar : {window.form()->horizontalViewScrollBar, window.form()->verticalViewScrollBar}) {
            const bool horizontal = bar->orientation() == Qt::Horizontal;
            const double size = horizontal ? 600 : 400;
            const double view = horizontal ? doc->viewRect.width() : doc->viewRect.height();
            // The bars count in photo pixels, so the view's size is divided by the scale. A view
            // 800 wide at scale 2 shows 400 photo pixels, which gives a page of 400 and a maximum
            // of 600 - 400 = 200.
            QCOMPARE(bar->singleStep(), step);
            QCOMPARE(bar->maximum(), int(size - view / scale));
            QCOMPARE(bar->pageStep(), int(view / scale));
            QCOMPARE(!bar->isHidden(), visible);
            if (visible) {
                // Centred photo: the bar stands in the middle of its range.
                QVERIFY2(qAbs(bar->value() - bar->maximum() / 2) <= 1, qPrintable(QString::number(bar->value())));
            }
        }

        if (!visible)
            return;
        // A move driven by a bar leaves the bar positions alone once.
        QScrollBar *bar = window.form()->horizontalViewScrollBar;
        const int before = bar->value();
        // Set by hand, as if a bar had caused the move. The next position update uses the flag up:
        // it skips the bars and clears it, so a bar being dragged is not moved by its own effect.
        window.scrollBarDriving = true;
        engine->setPos(doc->pos + QPointF(20, 0), true);
        QCOMPARE(bar->value(), before);
        QVERIFY(!window.scrollBarDriving);
        // The scale has not changed; the signal just makes the window read the position again.
        // With the flag cleared, the bar now catches up with the 20 photo pixels it skipped.
        emit engine->zoomChanged();
        QCOMPARE(bar->value(), before + 20);
    }

    // The engine outlives the window and must not keep its views.
    void windowUnregistersItsViews()
    {
        {
            // The inner block destroys the window before the last two checks. The views are
            // registered by the constructor alone, without a photo.
            MainWindow window;
            QVERIFY(Engine::instance()->cpuRendererOrigin());
            QVERIFY(Engine::instance()->cpuRenderer());
        }
        QVERIFY(!Engine::instance()->cpuRendererOrigin());
        QVERIFY(!Engine::instance()->cpuRenderer());
    }
};

// The Q_OBJECT class is defined in a .cpp, so the moc output is included after it.
QTEST_MAIN(TestStartScreen)
#include "tst_startscreen.moc"
