// Pictures over the photo tried as a new user would, through the real main window:
// open a photo, "Insert picture" through the function search, a catalogue picture,
// drag, turn and scale it, a shadow, Apply, save; then one more and Cancel; a double
// click on the layer from the first mode; the decor page. Screenshots go to e2e-shots/.
// test-labels: gl
// test-sources: ../../../support/toolframeharness.cpp
#include "algorithms/clipart.h"
#include "core/startup.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/clipartwidget.h"
#include "gui/panels/decor/decorwidget.h"
#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/combobox.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/views.h"
#include "platform/screenscale.h"
#include "render/cpu/cpurenderer.h"
#include "toolframeharness.h"

#include <QAction>
#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

using ToolFrameHarness::difference;
using ToolFrameHarness::Frame;

namespace {
// Mean difference of two pictures inside a rectangle.
double differenceIn(const QImage &a, const QImage &b, const QRect &rect)
{
    // The rectangle is cut to the part both pictures have. If nothing is left the result is 0, so
    // a check for a minimum difference fails instead of passing on an empty area.
    const QRect r = rect & a.rect() & b.rect();
    return r.isEmpty() ? 0.0 : difference(a.copy(r), b.copy(r));
}
}

// One long session in a single test function. Its steps build on each other: the layer placed
// first is moved, turned, scaled, applied, saved and finally reopened, so a step cannot be moved
// or dropped without checking the ones after it.
class TestClipartsEndToEnd : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QDir m_shots{QStringLiteral(TESSALY_BIN_DIR "/../e2e-shots/cliparts")};

    void shoot(QWidget *window, const QString &name)
    {
        QVERIFY(window->grab().save(m_shots.filePath(name + QStringLiteral(".png"))));
    }
    static QPoint widgetPoint(const QPointF &view, const QWidget *widget)
    {
        // View positions are in device pixels, while mouse events take logical ones. With a ratio
        // of 2, the view point (300, 200) becomes (150, 100).
        const double s = double(widget->devicePixelRatioF());
        return QPoint(qRound(view.x() / s), qRound(view.y() / s));
    }
    // Presses, moves in four equal steps and releases, all in widget pixels. A drag of 60 pixels
    // passes through 15, 30, 45 and 60.
    static void drag(QWidget *view, const QPoint &from, const QPoint &to)
    {
        QTest::mouseMove(view, from);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 4; ++i) {
            const QPoint p = from + (to - from) * i / 4;
            // The event is built by hand so that it reports the left button as held down during
            // the move.
            QMouseEvent move(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
        // Gives timers and posted events started by the drag time to run before the caller reads
        // the layer.
        QTest::qWait(300);
    }
    // A point of a layer, given in its own unrotated frame, in widget pixels.
    static QPoint layerPoint(Document *doc, const ClipartPreset &layer, const QPointF &local, const QWidget *view)
    {
        Clipart *tool = Engine::instance()->clipart();
        QTransform turn;
        // Positive angles turn clockwise on screen, as y grows downwards. At 90 degrees the local
        // point (0, -50) lands at (50, 0), right of the centre.
        turn.rotate(layer.angle);
        return widgetPoint(tool->centreOf(layer, doc) + turn.map(local), view);
    }
    // Types into the function search and takes the first suggestion with the keyboard, so the text
    // must be specific enough to bring the wanted function to the top.
    static void search(MainWindow *window, const QString &text)
    {
        SearchWidget *search = window->searchWidget;
        // The line edit can get keyboard focus only in an active window.
        QApplication::setActiveWindow(window);
        search->lineEdit()->setFocus();
        QTRY_VERIFY(search->lineEdit()->hasFocus());
        // The field is used twice in the session, and text left from the first search would be
        // added to.
        search->lineEdit()->clear();
        QTest::keyClicks(search->lineEdit(), text);
        QAbstractItemView *popup = search->completer()->popup();
        QTRY_VERIFY(popup->isVisible());
        // The keys go to the popup, not the line edit: Down selects the first entry and Return
        // accepts it.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private slots:
    // mkpath() with "." creates the screenshot folder itself, along with any missing parents.
    void initTestCase() { QVERIFY(dir.isValid() && m_shots.mkpath(QStringLiteral("."))); }

    void newUser()
    {
        // The list names the panels to replace with recording doubles. It is empty, so every panel
        // is the real one.
        Frame frame(QList<PanelRow>{});
        MainWindow *window = frame.window();
        MainWindowForm *form = window->form();
        Startup::installApplicationFilter(window);
        Engine *engine = Engine::instance();
        // The mouse events and pictures below go through cpuRenderer, so drawing on the GPU is
        // switched off first.
        if (Engine::useGpu())
            window->setGpuPreference(false);
        auto *panel = qobject_cast<ClipartWidget *>(window->toolPanel(PanelRow::Clipart));
        QVERIFY(panel);
        Clipart *tool = engine->clipart();
        // Tools > Insert Picture and the tools page's button stay hidden.
        QVERIFY(!form->actionInsert_Picture->isVisible());
        QVERIFY(frame.openPhoto(QSize(640, 480)));
        Document *doc = frame.document();
        QWidget *view = window->cpuRenderer;
        // The untouched view, kept for comparison once the layer is placed.
        const QImage opened = frame.shownImage();
        // History positions below are checked relative to this one.
        const int entry = doc->historyPos;

        // The function search opens Insert Picture on its catalogue page.
        search(window, QStringLiteral("Insert pic"));
        QCOMPARE(engine->mode(), 24);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        QVERIFY(panel->form().previewWidget->isVisible());
        QVERIFY(!panel->form().contentWidget->isVisible());
        // The catalogue fills in while the event loop runs, so the test waits up to a minute for
        // it before counting entries.
        QTRY_VERIFY_WITH_TIMEOUT(panel->paths().size() >= 41, 60000);
        QListWidget *list = panel->form().previewWidget;
        QCOMPARE(panel->form().categoryBox->currentText(), QStringLiteral("All"));
        QCOMPARE(list->count(), 41);
        shoot(window, QStringLiteral("1-catalogue"));

        // A click on the first picture: a layer at the centre of what the view shows.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        // A reference into the document's list, used only until the first drag. Later steps index
        // the list again.
        const ClipartPreset &placed = doc->preset.clipartPresets[0];
        // Positions are in photo pixels: the middle of the 640 x 480 photo is (320, 240).
        QVERIFY2((placed.pos - QPointF(320, 240)).manhattanLength() < 1.0,
                 qPrintable(QString("%1,%2").arg(placed.pos.x()).arg(placed.pos.y())));
        QVERIFY(placed.size.width() > 0);
        QCOMPARE(tool->selection(), 0);
        const QImage withPicture = frame.shownImage();
        // centreOf() counts from the view's origin, but the shown picture starts at the corner of
        // viewRect, so that corner is subtracted.
        const QPointF centre = tool->centreOf(placed, doc) - doc->viewRect.topLeft();
        // A 40 pixel square around the layer's centre. Over the whole view, the change made by a
        // small picture would be averaged away.
        const QRect middle(QPoint(int(centre.x()) - 20, int(centre.y()) - 20), QSize(40, 40));
        QVERIFY2(differenceIn(withPicture, opened, middle) > 10,
                 qPrintable(QString::number(differenceIn(withPicture, opened, middle))));
        shoot(window, QStringLiteral("2-placed"));

        // Drag it 60 widget pixels to the right.
        const QPointF before = doc->preset.clipartPresets[0].pos;
        const QPoint at = layerPoint(doc, doc->preset.clipartPresets[0], QPointF(), view);
        drag(view, at, at + QPoint(60, 0));
        const QPointF moved = doc->preset.clipartPresets[0].pos;
        // The drag is 60 widget pixels, but pos is in photo pixels and the ratio depends on zoom
        // and screen scale. So only a lower bound is checked for x, while y must hardly change.
        QVERIFY2(moved.x() > before.x() + 30 && qAbs(moved.y() - before.y()) < 2,
                 qPrintable(QString("%1,%2").arg(moved.x()).arg(moved.y())));
        // Turn it by its rotate marker, a quarter turn clockwise.
        const QRectF box = tool->clipartRect(doc->preset.clipartPresets[0], doc);
        const double ds = screenScaleFactor();
        // The rotate marker sits 27 scaled pixels above the top edge. With a top of -50 and a
        // scale of 1 that is (0, -77).
        const QPoint marker = layerPoint(doc, doc->preset.clipartPresets[0], QPointF(0, box.top() - 27 * ds), view);
        // The same distance from the centre, but to the right: (77, 0) in that example. Dragging
        // from one to the other is a turn of 90 degrees.
        const QPoint right = layerPoint(doc, doc->preset.clipartPresets[0], QPointF(-box.top() + 27 * ds, 0), view);
        drag(view, marker, right);
        const float angle = doc->preset.clipartPresets[0].angle;
        // The 20 degrees either way allow for mouse positions being rounded to whole pixels.
        QVERIFY2(angle > 70 && angle < 110, qPrintable(QString::number(angle)));
        // Scale it by a corner, to about twice its distance from the centre.
        const QSizeF size = doc->preset.clipartPresets[0].size;
        // The layer is turned by now. layerPoint() applies its current angle, so the corner of the
        // unrotated box is found where it is drawn.
        const QPoint corner = layerPoint(doc, doc->preset.clipartPresets[0], box.bottomRight(), view);
        // The corner is pulled to 1.5 times its distance from the centre, so the width should grow
        // by about 1.5 as well. The limits of 1.3 and 1.7 below leave room for rounding.
        const QPoint twice = layerPoint(doc, doc->preset.clipartPresets[0], box.bottomRight() * 1.5, view);
        drag(view, corner, twice);
        const QSizeF scaled = doc->preset.clipartPresets[0].size;
        QVERIFY2(scaled.width() > size.width() * 1.3 && scaled.width() < size.width() * 1.7,
                 qPrintable(QString("%1 -> %2").arg(size.width()).arg(scaled.width())));
        shoot(window, QStringLiteral("3-moved-turned-scaled"));

        // The settings page: shadow strength 60 shows a shadow.
        QTest::mouseClick(panel->form().settingsButton, Qt::LeftButton);
        QVERIFY(panel->form().contentWidget->isVisible() && panel->form().contentWidget->isEnabled());
        // Taken after the settings page has opened, so that the shadow is the one thing set
        // between the two pictures.
        const QImage noShadow = frame.shownImage();
        panel->form().sOpacitySlider->setValue(60);
        QCOMPARE(doc->preset.clipartPresets[0].shadowOpacity, 60);
        const QImage shadow = frame.shownImage();
        // The mean runs over the whole view and the shadow covers only part of it, hence the low
        // limit.
        QVERIFY2(difference(shadow, noShadow) > 0.2, qPrintable(QString::number(difference(shadow, noShadow))));
        shoot(window, QStringLiteral("4-shadow"));

        // Apply: one undo step.
        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);
        QCOMPARE(engine->mode(), 6);
        // Dragging, turning, scaling and the shadow together add one entry. historyPos is an
        // index, so with the entry at 0 it becomes 1 and the history holds 2.
        QCOMPARE(doc->historyPos, entry + 1);
        QCOMPARE(doc->history.size(), entry + 2);
        QCOMPARE(doc->history.last().clipartPresets.size(), 1);
        // Leaving the tool also drops the selection, and -1 means no layer.
        QCOMPARE(tool->selection(), -1);

        // A saved JPEG shows the picture.
        const QString saved = dir.filePath(QStringLiteral("saved.jpg"));
        QVERIFY(engine->save(saved, 95));
        const QImage written(saved);
        QImage original;
        // The comparison is with the photo's own file, not the view, because the saved file is in
        // photo pixels.
        QVERIFY(original.load(doc->path));
        // For the same reason the layer's pos can be used without conversion.
        const QPoint onImage = doc->preset.clipartPresets[0].pos.toPoint();
        const QRect around(onImage - QPoint(15, 15), QSize(30, 30));
        // Both are brought to one pixel format, because the two files need not load in the same
        // one. The limit of 10 is meant to stay above what JPEG compression alone changes.
        QVERIFY2(differenceIn(written.convertToFormat(QImage::Format_RGB32), original.convertToFormat(QImage::Format_RGB32),
                              around) > 10,
                 "the saved picture does not show the layer");

        // One more, then Cancel: the list and the history as at activation.
        search(window, QStringLiteral("Insert pic"));
        QCOMPARE(engine->mode(), 24);
        const int activation = doc->historyPos;
        const int historySize = doc->history.size();
        // A copy, not a reference: QVector detaches on the next change, so this keeps the list as
        // it was when the tool opened.
        const QVector<ClipartPreset> atActivation = doc->preset.clipartPresets;
        QTest::mouseClick(panel->form().addButton, Qt::LeftButton);
        QCOMPARE(doc->preset.clipartPresets.size(), 2);
        QTest::qWait(300);
        QTest::mouseClick(panel->form().cancelButton, Qt::LeftButton);
        QCOMPARE(doc->preset.clipartPresets.size(), 1);
        // Cancel must drop the added layer and also leave the earlier one exactly as it was, which
        // the count alone would not show.
        QVERIFY(doc->preset.clipartPresets[0].isEqual(atActivation[0], true));
        QCOMPARE(doc->historyPos, activation);
        QCOMPARE(doc->history.size(), historySize);
        QVERIFY(engine->mode() != 24);

        // From the first mode, a double click on the layer opens its settings.
        window->modeColorCorrectionActivate();
        QCOMPARE(engine->mode(), 0);
        frame.shownImage();
        // Worked out only after the mode has changed, so that the point belongs to the view as it
        // is shown now.
        const QPoint onLayer = layerPoint(doc, doc->preset.clipartPresets[0], QPointF(), view);
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, onLayer);
        QCoreApplication::processEvents();
        QCOMPARE(engine->mode(), 24);
        QCOMPARE(window->controlLayout->currentWidget(), panel);
        // The catalogue page was the one shown by the search. Here the layer already exists, so
        // its settings must come up instead, with that layer selected.
        QVERIFY(panel->form().settingsButton->isChecked());
        QVERIFY(panel->form().contentWidget->isVisible());
        QCOMPARE(tool->selection(), 0);
        shoot(window, QStringLiteral("5-double-click"));
        // Applies and leaves the tool, so the decor page below is tried without an edit in
        // progress.
        QTest::mouseClick(panel->form().completeButton, Qt::LeftButton);

        // The decor page (no route shows it): histogram off, the header names the group.
        auto *decor = qobject_cast<DecorWidget *>(window->toolPanel(PanelRow::Decor));
        QVERIFY(decor);
        // The page is put into the layout directly, so what is tested is the window's reaction to
        // the panel being shown.
        window->controlLayout->setCurrentWidget(decor);
        QVERIFY(!form->histogramContainer->isVisible());
        QVERIFY(form->toolHeader->isVisible());
        QCOMPARE(form->toolHeader->label()->text(), QStringLiteral("TEXT AND FRAMES"));
        // Hiding the panel has to undo both effects, even though it is still the layout's current
        // page.
        decor->hide();
        QVERIFY(form->histogramContainer->isVisible());
        QVERIFY(!form->toolHeader->isVisible());
        // Leaves the layout on the composition page instead of a panel that was hidden by hand.
        window->controlLayout->setCurrentWidget(window->toolPanel(PanelRow::Composition));
    }
};

QTEST_MAIN(TestClipartsEndToEnd)
#include "tst_clipartse2e.moc"
