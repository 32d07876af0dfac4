// The view bar: the zoom read-out against the engine's view scale, the compact
// layout, and the file navigation buttons.
#include "../../engine/enginetestview.h"
#include "engine/engine.h"
#include "gui/shell/viewcontrolpanel.h"
#include "platform/screenscale.h"
#include "testsupport.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// Compares the view bar with the real engine: a test changes the zoom, the width or a button, then
// reads the bar's child widgets, found by object name, the document's scale and the recorded
// signals. One test view serves as the engine's CPU renderer for the whole run, registered before
// the first test and withdrawn after the last. Each test builds its own panel, and cleanup()
// closes the photo, so no zoom carries over. Object names and English button texts are therefore
// part of what these tests fix.
class TestViewControlPanel : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The engine is handed a pointer to this view, so it has to live until cleanupTestCase() takes
    // it back.
    EngineTestView view;

    void openPicture()
    {
        QImage img(400, 300, QImage::Format_RGB888);
        img.fill(Qt::darkGray);
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        QVERIFY(img.save(path));
        QCOMPARE(int(Engine::instance()->open(path)), int(Engine::Opened));
        Engine::instance()->setMode(0);
    }

    // Sends the event straight to the panel, which is never shown in the layout tests; a plain
    // resize() would hold the event back until then. The call is synchronous, so texts and widths
    // can be read right after it. The panel's own size does not change, just the size in the
    // event.
    static void resizeTo(ViewControlPanel &panel, int width)
    {
        QResizeEvent event(QSize(width, 44), panel.size());
        QCoreApplication::sendEvent(&panel, &event);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Fixed at 1 so that the pixel widths expected below, such as 38 and 110, hold on any
        // display.
        setScreenScaleFactor(1.0f);
        Engine::setUseGpu(false);
        view.widget.resize(800, 600);
        Engine::instance()->setCpuRenderer(&view);
    }
    void cleanup() { Engine::instance()->closeDocument(); }
    void cleanupTestCase() { Engine::instance()->setCpuRenderer(nullptr); }

    // Slider position v = trunc(10000 * s^0.05), spin box s * 100, both ways,
    // and the read-out update does not feed back into the engine.
    void zoomMapping_data()
    {
        QTest::addColumn<bool>("bySlider");
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("position");
        // For 3200 % the scale is 32 and 32^0.05 = 1.189207, which gives position 11892. For 250 %
        // it is 2.5^0.05 = 1.04688, cut to 10468, not rounded up.
        QTest::newRow("spin 3200 %") << false << 3200.0 << 32.0 << 11892;
        QTest::newRow("spin 0.5 %") << false << 0.5 << 0.005 << 7672;
        QTest::newRow("spin 100 %") << false << 100.0 << 1.0 << 10000;
        QTest::newRow("spin 250 %") << false << 250.0 << 2.5 << 10468;
        // Going back is (position / 10000)^20. Since the position was cut, the top gives 31.9962,
        // not 32.
        QTest::newRow("slider at the top") << true << 11892.0 << 31.9962 << 11892;
        QTest::newRow("slider at 1") << true << 10000.0 << 1.0 << 10000;
        // 0.7672^20 is about 0.00499, yet the row expects 0.005: the scale does not go below that
        // limit.
        QTest::newRow("slider at the bottom") << true << 7672.0 << 0.005 << 7672;
    }
    void zoomMapping()
    {
        QFETCH(bool, bySlider);
        QFETCH(double, input);
        QFETCH(double, scale);
        QFETCH(int, position);
        openPicture();
        ViewControlPanel panel;
        auto *slider = panel.findChild<QSlider *>("zoomSlider");
        auto *spin = panel.findChild<QDoubleSpinBox *>("zoomSpinBox");
        // Starts from a scale no row uses (slider position 8912), so each input is a real change;
        // a slider emits nothing when set to the value it already has. The spy is created
        // afterwards and does not count this call.
        Engine::instance()->setScale(0.1f);
        QSignalSpy zooms(Engine::instance(), &Engine::zoomChanged);
        // The spin box's signal is raised with the input while its own value stays as it was. A
        // right value in it afterwards was therefore written by the panel's read-out.
        if (bySlider)
            slider->setValue(int(input));
        else
            QMetaObject::invokeMethod(spin, "valueChanged", Q_ARG(double, input));
        QCOMPARE(zooms.count(), 1);
        const Document *doc = Engine::instance()->currentDocument();
        // The tolerance is relative. At the top it is about 0.0032, just tight enough to tell
        // 31.9962 from 32.
        QVERIFY(qAbs(doc->scale - scale) < scale * 1e-4);
        QCOMPARE(slider->value(), position);
        // From 100 % up the read-out shows whole percents, so 31.9962 reads 3200.
        if (scale >= 1.0)
            QCOMPARE(spin->value(), std::round(scale * 100.0));
    }

    void readoutKeptWithoutDocument()
    {
        openPicture();
        ViewControlPanel panel;
        auto *slider = panel.findChild<QSlider *>("zoomSlider");
        auto *spin = panel.findChild<QDoubleSpinBox *>("zoomSpinBox");
        Engine::instance()->setScale(2.0f);
        QCOMPARE(spin->value(), 200.0);
        const int position = slider->value();
        Engine::instance()->closeDocument();
        // Raised by hand with no photo open: the panel has no scale to read and must leave both
        // controls as they are.
        emit Engine::instance()->zoomChanged();
        QCOMPARE(spin->value(), 200.0);
        QCOMPARE(slider->value(), position);
    }

    // At the threshold the texts show; one pixel less drops them, and going back
    // restores the form's texts (the fit button's is empty).
    void compactLayout()
    {
        ViewControlPanel panel;
        const int threshold = panel.compactWidth();
        QVERIFY(threshold > 600);
        auto *undo = panel.findChild<QPushButton *>("undoButton");
        auto *redo = panel.findChild<QPushButton *>("redoButton");
        auto *reset = panel.findChild<QPushButton *>("resetButton");
        auto *fit = panel.findChild<QPushButton *>("fitInViewButton");
        // The threshold comes twice on purpose. The first pass starts from the panel as built, the
        // last one from the compact layout, so it shows that texts and widths return.
        for (int width : {threshold, threshold - 1, threshold}) {
            resizeTo(panel, width);
            const bool compact = width < threshold;
            QCOMPARE(undo->text(), compact ? QString() : QStringLiteral("Undo"));
            QCOMPARE(redo->text(), compact ? QString() : QStringLiteral("Redo"));
            QCOMPARE(reset->text(), compact ? QString() : QStringLiteral("Reset"));
            QCOMPARE(fit->text(), QString());
            for (QPushButton *b : {undo, redo}) {
                // Equal minimum and maximum pin the width: 38 without a text, 110 with it. Reset
                // has its own full width of 100.
                QCOMPARE(b->minimumWidth(), compact ? 38 : 110);
                QCOMPARE(b->maximumWidth(), compact ? 38 : 110);
            }
            QCOMPARE(reset->minimumWidth(), compact ? 38 : 100);
            QCOMPARE(reset->maximumWidth(), compact ? 38 : 100);
            QCOMPARE(undo->height(), 37);
        }
    }

    // Each language's texts of undo, redo and reset fit their buttons ("Zurücksetzen", "Wiederholen").
    void translatedTextsFit_data()
    {
        QTest::addColumn<QString>("code");
        for (const char *code : {"de", "fr", "it"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }
    void translatedTextsFit()
    {
        QFETCH(QString, code);
        QTranslator translator;
        QVERIFY(translator.load(QDir(TestSupport::dataDir()).filePath(QStringLiteral("lang/lang_%1.qm").arg(code))));
        // The panel takes its texts while it is built, so the translator is needed just around the
        // constructor. It is removed before any check can leave the test, because other tests
        // compare English texts.
        QCoreApplication::installTranslator(&translator);
        ViewControlPanel panel;
        QCoreApplication::removeTranslator(&translator);
        // At the threshold the full texts show. In the compact layout they would be empty and
        // would fit any button, which the check for empty texts below also rules out.
        resizeTo(panel, panel.compactWidth());
        for (const char *name : {"undoButton", "redoButton", "resetButton"}) {
            auto *b = panel.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(!b->text().isEmpty());
            QVERIFY2(b->minimumWidth() >= b->sizeHint().width(),
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(b->text()).arg(b->minimumWidth()).arg(b->sizeHint().width())));
        }
    }

    // A user toggle reports and changes the tool tip; the main window's setters
    // emit nothing.
    void fileAndSplitButtons()
    {
        ViewControlPanel panel;
        auto *file = panel.findChild<QPushButton *>("fileButton");
        QSignalSpy pressed(&panel, &ViewControlPanel::fileButtonPressed);
        QSignalSpy split(&panel, &ViewControlPanel::splitViewButtonToggled);
        QCOMPARE(file->toolTip(), QStringLiteral("Show other photos from the folder"));
        file->click();
        QCOMPARE(file->toolTip(), QStringLiteral("Hide panel with photo"));
        file->click();
        QCOMPARE(file->toolTip(), QStringLiteral("Show other photos from the folder"));
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(pressed.at(0).at(0).toBool(), true);
        QCOMPARE(pressed.at(1).at(0).toBool(), false);

        // The setter must bring the tool tip along with the state, although it emits no signal;
        // the count of 2 further down is still that of the two clicks.
        panel.setFileButtonChecked(true);
        QVERIFY(file->isChecked());
        QCOMPARE(file->toolTip(), QStringLiteral("Hide panel with photo"));
        panel.setSplitViewChecked(true);
        QVERIFY(panel.findChild<QPushButton *>("splitViewButton")->isChecked());
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(split.count(), 0);
        // The setter left the button checked, so this click unchecks it and reports false.
        panel.findChild<QPushButton *>("splitViewButton")->click();
        QCOMPARE(split.count(), 1);
        QCOMPARE(split.at(0).at(0).toBool(), false);
    }

    // The arrow keys are the buttons' shortcuts: the button animates a click,
    // whose release comes from its own short timer.
    void arrowKeysClickFileButtons()
    {
        ViewControlPanel panel;
        QSignalSpy left(&panel, &ViewControlPanel::fileLeftButtonPressed);
        QSignalSpy right(&panel, &ViewControlPanel::fileRightButtonPressed);
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        // Shortcuts act only in the active window, hence the wait above. The key goes to the
        // window handle, where real key events arrive, so Qt matches it against the shortcuts
        // first.
        QTest::keyClick(panel.windowHandle(), Qt::Key_Left);
        QTRY_COMPARE(left.count(), 1);
        QTest::keyClick(panel.windowHandle(), Qt::Key_Right);
        QTRY_COMPARE(right.count(), 1);
        // The right key must not have triggered the left button as well.
        QCOMPARE(left.count(), 1);
        panel.setPreviousFileEnabled(false);
        QTest::keyClick(panel.windowHandle(), Qt::Key_Left);
        // An animated click presses the button at once and emits only on release, so the count
        // alone could be read too early. A button that is not down shows that no click is under
        // way.
        QVERIFY(!panel.findChild<QPushButton *>("leftFileButton")->isDown());
        QCOMPARE(left.count(), 1);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestViewControlPanel)
#include "tst_viewcontrolpanel.moc"
