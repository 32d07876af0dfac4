// The main window's application-wide event filter: the delayed history entry
// after each finished input, keyboard focus for the views, Return for the tool,
// the hand mode of the brush tools, panning, wheel zoom and brush size, the
// context menu; and the view scroll bars.
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/tourpanel.h"
#include "gui/panels/retouch/coloringwidget.h"

#include "render/cpu/cpurenderer.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "render/gl/glwidget.h"
#include "gui/widgets/hintpopups.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/panels/toolpanel.h"
#include "tutorial/tutorialwidget.h"
#include "platform/screenscale.h"
#include "services/appservices.h"
#include "services/usagetracker.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QStackedLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

#include <cmath>

namespace {
// Sorts the input of the whole application before the widgets see it. eventFilter ends a held
// original view, drops the event types it has no use for, keeps the history queue, and passes the
// rest to filterMouse, filterWheel or filterKey; a true result stops the event there. The handlers
// share mouseHeld, viewDragging, lastDragPos and the engine's spaceHeld, which decide whether a
// drag pans the view or belongs to the tool. The scroll bars take a separate way and set the view
// position directly.
constexpr int KeyHistoryDelay = 750;  // ms after the last key release
constexpr int MouseHistoryDelay = 250; // ms after the last mouse release or wheel step

// In these modes a plain drag on the view belongs to the tool, so panning needs the hand mode of
// Space or Shift.
bool isBrushTool(int mode)
{
    switch (mode) {
    case 12: case 13: case 14: case 15: case 16: case 18: case 20: case 25: case 27: case 29: return true;
    default: return false;
    }
}

// A subset of the brush tools: in modes 15, 16, 25 and 27 the wheel zooms instead of changing the
// brush size.
bool isBrushSizeTool(int mode)
{
    switch (mode) {
    case 12: case 13: case 14: case 18: case 20: case 29: return true;
    default: return false;
    }
}

// Only in these modes does a right click on the view open the context menu.
bool isChooserMode(int mode) { return mode == 0 || mode == 6 || mode == 7 || mode == 10 || mode == 28; }
// Dragging never pans the view in these modes, with or without Space.
bool isFrameMode(int mode) { return mode == 1 || mode == 2; }

bool cursorInside(const QWidget *widget)
{
    // Asks for the pointer's place at the time of the call, not the one stored in the event. A
    // null widget gives false, so callers may pass a view that does not exist.
    return widget && widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

bool lineHasFocus(const QWidget *widget) { return widget && widget->hasFocus(); }

// A key that may give a command: any but a modifier alone, or a shortcut.
bool givesCommand(const QEvent *event)
{
    // Qt sends ShortcutOverride before it tries the shortcuts, so the held view ends before the
    // command runs.
    if (event->type() == QEvent::Shortcut)
        return true;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    switch (static_cast<const QKeyEvent *>(event)->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false;
    default:
        return true;
    }
}

}

bool MainWindow::clickOutsideHold(QObject *watched, const QEvent *event) const
{
    // An application-wide filter also sees objects that are not widgets; this test makes the cast
    // below valid.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(watched);
    if (widget->objectName() == QLatin1String("normalViewButton"))
        return false;
    // Without a tour, every press outside the compare button counts as outside.
    const QWidget *tour = tutorialPanel;
    return !(tour && (tour == widget || tour->isAncestorOf(widget)));
}

namespace {
// Return and Enter complete these tools in this order, each test reading the mode anew.
const int ReturnModes[] = {1, 2, 5, 3, 4, 9, 23, 24, 25, 20, 21, 12, 13, 27, 14, 29, 15, 16, 17, 22, 18};
}

// The view that shows the edit at present. The GPU widget needs both the preference and an
// existing widget; otherwise it is the CPU renderer, which callers test for null.
QWidget *MainWindow::activeView() const
{
    if (AppPreferences::instance().useGpu && glWidget)
        return glWidget;
    return cpuRenderer;
}

QWidget *MainWindow::activeBeforeView() const
{
    if (AppPreferences::instance().useGpu && glWidgetOrigin)
        return glWidgetOrigin;
    return cpuRendererOrigin;
}

void MainWindow::connectViewEvents()
{
    connect(ui->verticalViewScrollBar, &QScrollBar::valueChanged, this,
            &MainWindow::on_verticalViewScrollBar_valueChanged);
    connect(ui->horizontalViewScrollBar, &QScrollBar::valueChanged, this,
            &MainWindow::on_horizontalViewScrollBar_valueChanged);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Commands act on the edit: the unedited view still held ends first, also for a click
    // outside the tour that holds it and outside the compare button.
    if (Engine::instance()->normalView && (givesCommand(event) || clickOutsideHold(watched, event)))
        letGoOfOriginal();
    // The flag limits this to the window's first activation.
    if (type == QEvent::WindowActivate && watched == this && !servicesStarted) {
        AppServices::instance()->showOthersDialogs(glViewAvailable);
        servicesStarted = true;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::WindowActivate:
        break;
    default:
        return QMainWindow::eventFilter(watched, event);
    }
    Engine *engine = Engine::instance();
    // The handlers below read the current document without a test of their own, so none of them
    // may run without one.
    if (!engine->currentDocument())
        return QMainWindow::eventFilter(watched, event);
    // The handlers get the mode as it was when the event arrived, even if something they call
    // changes it.
    const int mode = engine->mode();

    // A release frees the mouse before the history looks at it.
    if (type == QEvent::MouseButtonRelease)
        mouseHeld = false;
    // A stroke or a key may have changed what the open tool's reset would undo.
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease)
        if (auto *panel = qobject_cast<ToolPanel *>(controlLayout->currentWidget()))
            QMetaObject::invokeMethod(panel, &ToolPanel::updateResetLink, Qt::QueuedConnection);

    // History queue: an edit becomes one entry when the input comes to rest.
    if (!qobject_cast<QPlainTextEdit *>(QApplication::focusWidget())) {
        // A new press drops the waiting entry and the next release queues it again, so a quick run
        // of keys becomes one step. For a key released at 350 ms the entry is due at 1100 ms,
        // unless another press comes first.
        if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress)
            engine->discardQueueHistory();
        // While a button is down, wheel steps and key releases queue nothing, so a stroke is not
        // split into several entries.
        if (!mouseHeld) {
            if (type == QEvent::KeyRelease) {
                // Tab adds its entry at once instead of waiting 750 ms.
                if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab)
                    engine->addToHistory();
                else
                    engine->addToQueueHistory(KeyHistoryDelay);
            } else if (type == QEvent::Wheel || type == QEvent::MouseButtonRelease) {
                engine->addToQueueHistory(MouseHistoryDelay);
            }
        }
    }

    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return filterMouse(watched, event, mode) || QMainWindow::eventFilter(watched, event);
    case QEvent::Wheel:
        return filterWheel(watched, event, mode) || QMainWindow::eventFilter(watched, event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return filterKey(watched, event, mode) || QMainWindow::eventFilter(watched, event);
    case QEvent::WindowActivate:
        // The key's release may have gone to another window while this one was inactive, so the
        // hand mode is ended here.
        if (engine->spaceHeld) {
            engine->spaceHeld = false;
            if (QWidget *view = activeView()) {
                view->setCursor(Qt::BlankCursor);
                view->update();
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Moves the view by the pointer's way since the last drag position.
void MainWindow::panTo(const QPointF &position)
{
    // The way is divided by the scale to get image pixels: at scale 0.5, a drag from x 100 to x 60
    // gives 40 / 0.5 = 80. lastDragPos then moves along, so each move adds only its own step.
    Engine *engine = Engine::instance();
    engine->addPos((lastDragPos - position) / double(engine->currentDocument()->scale), true);
    lastDragPos = position;
}

// Mouse presses, moves and releases; true consumes the event.
bool MainWindow::filterMouse(QObject *watched, QEvent *event, int mode)
{
    // Cases that return end here; those that break come from the active view and go on to the
    // colouring step at the end. That step returns false, so the view still gets the event.
    Engine *engine = Engine::instance();
    auto *mouse = static_cast<QMouseEvent *>(event);
    QWidget *view = activeView();
    QWidget *before = activeBeforeView();
    const bool onView = view && watched == view;
    const bool onBefore = before && watched == before;
    const bool brush = isBrushTool(mode);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (onView && cursorInside(view))
            view->setFocus(Qt::OtherFocusReason);
        QWidget *line = searchLineEdit();
        if (lineHasFocus(line) && watched->isWidgetType() && !cursorInside(line)) {
            // The text is read before resetSearch, which ends the search. A failed search is
            // reported only if its box is showing, no tutorial is active and the text is not
            // blank.
            const QString text = qobject_cast<QLineEdit *>(line) ? qobject_cast<QLineEdit *>(line)->text().trimmed()
                                                                  : QString();
            if (searchWidget->isNotFoundBoxVisible() && !searchWidget->suppressesNotFoundEvent()
                && !isTutorialActive() && !text.isEmpty())
                UsageTracker::instance()->sendEvent(QStringLiteral("Search"), QStringLiteral("Not_Found"), text);
            searchWidget->resetSearch();
        }
        if (searchWidget)
            searchWidget->hideRecentBoxIfClickedOutside();
        if (tutorialWidget && !tutorialWidget->path().isEmpty() && tutorialWidget->isVisible()
            && !cursorInside(tutorialWidget))
            tutorialWidget->hide();
        // Set for a press on any object, not just the views; eventFilter clears it on release.
        mouseHeld = true;

        if (onView) {
            if ((mouse->buttons() & Qt::RightButton) && isChooserMode(mode)) {
                QCoreApplication::processEvents();
                if (contextMenu)
                    contextMenu->popup(ui->viewWidget->mapToGlobal(mouse->pos()));
            } else if (!isFrameMode(mode) && (!brush || (engine->spaceHeld && cursorInside(view)))) {
                // The drag's start is stored now, because the first panTo measures from it. Brush
                // tools get here only in hand mode with the pointer inside the view.
                view->setCursor(Qt::ClosedHandCursor);
                viewDragging = true;
                lastDragPos = mouse->localPos();
            }
            break;
        }
        if (onBefore) {
            before->setCursor(Qt::ClosedHandCursor);
            // The unedited view has no tool to paint with, so it can be dragged in the brush modes
            // without Space.
            if (cursorInside(before) && !isFrameMode(mode)) {
                viewDragging = true;
                lastDragPos = mouse->localPos();
                return true;
            }
        }
        return false;
    }
    case QEvent::MouseMove:
        if (onView) {
            // A selected canvas object takes the drag: the view neither pans nor changes its
            // cursor.
            if (engine->canvasObjectSelected())
                return false;
            // Brush tools need both a drag begun in hand mode and the key still down; letting go
            // of the key stops the panning while the button is held.
            if (mouseHeld && !isFrameMode(mode) && (!brush || (viewDragging && engine->spaceHeld))) {
                if (brush && navigatePopup && navigatePopup->isVisible()) {
                    navigatePopup->hideAfter(10000);
                    navigatePopup->rememberDismissal();
                }
                panTo(mouse->localPos());
                // The face tools still follow the pointer.
                return mode != 17 && mode != 22;
            }
            break;
        }
        if (onBefore && viewDragging && !isFrameMode(mode)) {
            panTo(mouse->localPos());
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (onView) {
            if (engine->canvasObjectSelected())
                return false;
            // A brush tool outside hand mode keeps its own cursor.
            if (!(brush && !engine->spaceHeld) && !isFrameMode(mode))
                view->setCursor(engine->spaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor);
            viewDragging = false;
            break;
        }
        if (onBefore && !isFrameMode(mode)) {
            before->setCursor(engine->spaceHeld ? Qt::OpenHandCursor : Qt::ArrowCursor);
            viewDragging = false;
        }
        return false;
    default:
        return false;
    }

    // Passed on from the active view: the colouring tool paints under the pointer.
    if (mode == 29 && !viewDragging && !engine->spaceHeld && mouseHeld) {
        // The position is scaled to device pixels and rounded to the nearest one: (10.2, 7) at
        // factor 1.5 becomes (15.3, 10.5) and then (15, 11). mouseHeld is already false on a
        // release, so only presses and moves paint.
        const float f = screenScaleFactor();
        const QPointF p = mouse->localPos() * double(f);
        engine->applyColorAtPoint(QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5))));
    }
    return false;
}

bool MainWindow::filterWheel(QObject *watched, QEvent *event, int mode)
{
    Engine *engine = Engine::instance();
    if (engine->canvasObjectSelected())
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    QWidget *view = activeView();
    QWidget *before = activeBeforeView();
    // The shift is the pointer's distance from the widget's middle: in a view 800 wide the middle
    // is 801 / 2 = 400, so a pointer at 500 gives 100.
    auto zoomAbout = [engine, wheel](const QWidget *widget) {
        const QPoint half((widget->width() + 1) / 2, (widget->height() + 1) / 2);
        const QPointF shift = wheel->position() - QPointF(half);
        if (wheel->angleDelta().y() > 0)
            engine->zoomInShift(shift);
        else
            engine->zoomOutShift(shift);
    };
    if (view && watched == view && cursorInside(view)) {
        // With Ctrl down the wheel zooms in these modes too.
        if (isBrushSizeTool(mode) && !ctrlHeld) {
            // The step is swallowed during a stroke, so the brush keeps its size until the button
            // is up.
            if (mouseHeld)
                return true;
            const int step = wheel->angleDelta().y() > 0 ? 3 : -3;
            // Mode 18 changes in steps of 1, the other modes in steps of 3.
            if (ToolPanel *panel = panelForMode(mode))
                panel->changeBrushSize(mode == 18 ? step / 3 : step);
            return true;
        }
        zoomAbout(view);
        return true;
    }
    if (before && watched == before && cursorInside(before)) {
        zoomAbout(before);
        return true;
    }
    return false;
}

bool MainWindow::filterKey(QObject *watched, QEvent *event, int mode)
{
    Engine *engine = Engine::instance();
    auto *key = static_cast<QKeyEvent *>(event);
    const bool press = event->type() == QEvent::KeyPress;
    QWidget *view = activeView();
    QWidget *line = searchLineEdit();
    const bool spaceOrShift = key->key() == Qt::Key_Space || key->key() == Qt::Key_Shift;

    // The colouring tool's Alt picking keeps the focus and key flags as they are.
    const bool altPicking = key->key() == Qt::Key_Alt && (!press || mode == 29);
    if (key->key() == Qt::Key_Alt && !key->isAutoRepeat())
        if (auto *coloring = qobject_cast<ColoringWidget *>(toolPanel(PanelRow::Coloring))) {
            // One key event can pass through this filter for several objects. The test for the
            // window and the altPicking flag let the picking start only once.
            if (press && mode == 29 && !coloring->altPicking && watched == this) {
                coloring->startColorPicking();
                coloring->altPicking = true;
                if (view) {
                    view->setCursor(Qt::CrossCursor);
                    view->update();
                }
            } else if (!press && coloring->isPicking()) {
                coloring->cancelColorPicking();
                coloring->altPicking = false;
                if (view)
                    view->update();
            }
        }
    if (!altPicking) {
        // Each flag tells only about the latest key event: any other key pressed or released
        // clears it.
        spaceHeld = press && key->key() == Qt::Key_Space;
        shiftHeld = press && key->key() == Qt::Key_Shift;
        ctrlHeld = press && key->key() == Qt::Key_Control;
        QWidget *focus = QApplication::focusWidget();
        // Text fields and spin boxes keep the focus, so Space and Shift can still be typed there.
        const bool editing = qobject_cast<QTextEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus)
                             || qobject_cast<QPlainTextEdit *>(focus);
        if (spaceOrShift && !editing && !lineHasFocus(line)) {
            if (cursorInside(view))
                view->setFocus(Qt::OtherFocusReason);
            else if (QWidget *before = activeBeforeView(); cursorInside(before))
                before->setFocus(Qt::OtherFocusReason);
        }
    }

    if (press) {
        const bool onView = view && watched == view;
        // Limited to the view, so that a key which also passes through other objects is handled
        // once.
        if (onView)
            handleViewKey(key, watched);
        if (spaceOrShift && !mouseHeld && isBrushTool(mode) && onView && cursorInside(view) && !lineHasFocus(line)) {
            // Repeats are consumed before savedCursor is stored; otherwise the open hand would be
            // saved as the tool's cursor and come back on release.
            if (key->isAutoRepeat())
                return true;
            // Shift raises the same flag as Space, so both give the hand mode.
            engine->spaceHeld = true;
            savedCursor = view->cursor();
            view->setCursor(Qt::OpenHandCursor);
            view->update();
            view->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    if (spaceOrShift && isBrushTool(mode) && engine->spaceHeld && !lineHasFocus(line)) {
        // A held key also sends repeated releases; the hand mode ends only with the real one. The
        // watched object is not tested, so it ends wherever the release arrives.
        if (key->isAutoRepeat())
            return true;
        engine->spaceHeld = false;
        if (view) {
            view->setCursor(savedCursor);
            view->update();
        }
        return true;
    }
    return false;
}

void MainWindow::handleViewKey(QKeyEvent *event, QObject *watched)
{
    Engine *engine = Engine::instance();
    if (!engine->currentDocument() || qobject_cast<QPlainTextEdit *>(watched)
        || qobject_cast<QAbstractSpinBox *>(watched))
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // returnPressed may change the mode while the loop runs. If it leaves a chooser mode such
        // as 0, no later entry matches and the loop does nothing more.
        for (int mode : ReturnModes)
            if (engine->mode() == mode)
                if (ToolPanel *panel = panelForMode(mode))
                    panel->returnPressed();
        return;
    }
    engine->keyPressEvent(event);
}

// ---- scroll bars ----

namespace {
// The image rectangle the scroll bars measure: the working image, or in the GPU
// view the geometry-transformed one at the origin.
QRectF scrollImageRect(Engine *engine, Document *doc, bool gpu)
{
    QRectF rect(QPointF(0, 0), QSizeF(doc->preset.mainImg.size()));
    if (gpu) {
        QTransform transform;
        // Only the rectangle is used afterwards; the transform is there because the call needs it.
        engine->computeGeometry(rect, transform);
        rect.moveTopLeft(QPointF(0, 0));
    }
    return rect;
}
}

// The view position whose scroll-bar value on one axis is value (the inverse of zoomChanged).
static void scrollTo(MainWindow *window, Qt::Orientation axis, int value)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // The rectangle must be the one the bars were measured with, so the GPU case is chosen here as
    // well.
    const QRectF rect = scrollImageRect(engine, doc, Engine::useGpu() && window->glWidget);
    const QRectF &view = doc->viewRect;
    // Raised before setPos, so that it already stands while the view moves.
    window->scrollBarDriving = true;
    if (axis == Qt::Vertical) {
        // The value is the top edge of the visible part in image pixels, and pos is the offset
        // between the middles of view and image. With a view 600 high at scale 2 and an image 1000
        // high, value 350 gives 300 / 2 + 350 - 500 = 0, the centred view; value 200 gives -150.
        const double y = (view.y() + view.height() * 0.5) / doc->scale + value - (rect.y() + rect.height() * 0.5);
        engine->setPos(QPointF(doc->pos.x(), y), true);
    } else {
        // The same sum across the width; y stays as it was.
        const double x = (view.x() + view.width() * 0.5) / doc->scale + value - (rect.x() + rect.width() * 0.5);
        engine->setPos(QPointF(x, doc->pos.y()), true);
    }
}

void MainWindow::on_verticalViewScrollBar_valueChanged(int value) { scrollTo(this, Qt::Vertical, value); }

void MainWindow::on_horizontalViewScrollBar_valueChanged(int value) { scrollTo(this, Qt::Horizontal, value); }

// Null without a search widget; lineHasFocus and cursorInside both accept that.
QWidget *MainWindow::searchLineEdit() const { return searchWidget ? searchWidget->lineEdit() : nullptr; }
