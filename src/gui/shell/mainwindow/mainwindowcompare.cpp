// The view's context menu and the photo rotation; the before/after comparison
// (held button and split view) and the view's hint popups.
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/panels/composition/cropwidget.h"

#include "core/threadpool.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindowform.h"
#include "gui/shell/preferenceswidget.h"
#include "gui/widgets/drawwidget.h"
#include "gui/widgets/hintpopups.h"
#include "render/cpu/cpurenderer.h"
#include "render/gl/glwidget.h"
#include "services/usagetracker.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMenu>
#include <QStackedLayout>
#include <QTransform>

#include <opencv2/core.hpp>

#include <cmath>

namespace {
// The document's state while the unedited photo is shown, and the document it belongs to.
struct StashedPreset {
    // Kept for comparison; belongsTo() reads through it only once it equals the current document's
    // pointer.
    Document *doc = nullptr;
    QString path;
    Preset preset;

    // The path is compared as well, because the same Document address can come to stand for
    // another photo. A null argument gives false, since doc itself must be set.
    bool belongsTo(const Document *d) const { return doc && d == doc && d->path == path; }
};

// One stash serves the whole process and is shared by the press and release handlers, so a single
// document at a time can have its edits put aside.
StashedPreset &stashedPreset()
{
    static StashedPreset stash;
    return stash;
}

// image turned clockwise by angle degrees; quarter turns of 8-bit RGB go through
// OpenCV, which does them without the general transform's resampling.
QImage turned(const QImage &image, int angle)
{
    // The remainder keeps its sign in C++, so 360 is added and the remainder taken again: -90
    // becomes 270, and 450 becomes 90.
    const int quarter = ((angle % 360) + 360) % 360;
    if (image.format() == QImage::Format_RGB888 && quarter % 90 == 0 && quarter != 0) {
        const bool sideways = quarter != 180;
        // Quarter turns to the side swap the dimensions: 4000 x 3000 becomes 3000 x 4000.
        QImage out(sideways ? image.height() : image.width(), sideways ? image.width() : image.height(),
                   QImage::Format_RGB888);
        // A QImage that could not be allocated is null; the code then falls through to the general
        // transform.
        if (!out.isNull()) {
            // The matrix borrows the image's pixels without copying, and the const_cast holds
            // because they are only read. The stride has to be passed, as QImage pads its rows to
            // 4 bytes: 5 RGB pixels take 15 bytes but the row takes 16.
            const cv::Mat in(image.height(), image.width(), CV_8UC3, const_cast<uchar *>(image.constBits()),
                             size_t(image.bytesPerLine()));
            cv::Mat dst(out.height(), out.width(), CV_8UC3, out.bits(), size_t(out.bytesPerLine()));
            const cv::RotateFlags flag = quarter == 90    ? cv::ROTATE_90_CLOCKWISE
                                         : quarter == 180 ? cv::ROTATE_180
                                                          : cv::ROTATE_90_COUNTERCLOCKWISE;
            // Bands of output rows in parallel; each comes from one band of input columns (rows for 180).
            RowWorkers::run(out.height(), 32, [&](int first, int last) {
                // For a clockwise turn output row r is input column r, so the ranges match. For
                // the other two the order is reversed: with 100 input columns, output rows 0 to 31
                // of a counterclockwise turn come from columns 68 to 99.
                const cv::Mat source = quarter == 90    ? in.colRange(first, last)
                                       : quarter == 180 ? in.rowRange(in.rows - last, in.rows - first)
                                                        : in.colRange(in.cols - last, in.cols - first);
                cv::Mat band = dst.rowRange(first, last);
                // The band already has the size and type of the result, so OpenCV writes straight
                // into out's memory instead of allocating a new matrix. The bands do not overlap,
                // so the workers need no lock.
                cv::rotate(source, band, flag);
            });
            return out;
        }
    }
    const QRect r = image.rect();
    QTransform turn;
    turn.translate((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
    turn.rotate(angle);
    // The result is sized to hold the whole turned picture, so it grows when the angle is not a
    // quarter turn. The fast mode does no smoothing.
    return image.transformed(turn, Qt::FastTransformation);
}

void sendContextEvent(const char *action)
{
    UsageTracker::instance()->sendEvent(QStringLiteral("Context_menu"), QLatin1String(action));
}
}

// ---- context menu ----

void MainWindow::buildContextMenu()
{
    // Meant to run once: a second call would create another menu and connect the rotation actions
    // again, turning the photo twice per click.
    contextMenu = new QMenu(ui->viewWidget);
    contextMenu->setObjectName(QStringLiteral("contextMenu"));
    auto entry = [this](const char *name, const QString &text, const char *icon) {
        auto *action = new QAction(QIcon(QLatin1String(icon)), text, this);
        action->setObjectName(QLatin1String(name));
        // A menu does not take ownership of an added action; the window is the parent, so the
        // actions outlive the menu if that is deleted first.
        contextMenu->addAction(action);
        return action;
    };
    QAction *right = entry("contextRotateRight", tr("Rotate 90° right"), "://resources/icons/svg/rotateRight.svg");
    QAction *left = entry("contextRotateLeft", tr("Rotate 90° left"), "://resources/icons/svg/rotateLeft.svg");
    contextMenu->addSeparator();
    QAction *save = entry("contextSave", tr("Save"), "://resources/icons/svg/save.svg");
    QAction *print = entry("contextPrint", tr("Print"), "://resources/icons/svg/print.svg");
    QAction *close = entry("contextClose", tr("Close current image"), "://resources/icons/svg/closeCurrentImage.svg");

    const auto arrow = [this] {
        // The view is looked up on each call instead of being captured, since the active one
        // changes with the GPU setting and can be missing.
        if (QWidget *view = activeView())
            view->setCursor(Qt::ArrowCursor);
    };
    connect(right, &QAction::triggered, this, [this] {
        sendContextEvent("Rotate");
        rotatePhotoAndFit(90);
    }, Qt::DirectConnection);
    connect(left, &QAction::triggered, this, [this] {
        sendContextEvent("Rotate");
        rotatePhotoAndFit(-90);
    }, Qt::DirectConnection);
    connect(save, &QAction::triggered, this, [this, arrow] {
        sendContextEvent("Save");
        saveImageAction(QString(), false);
        arrow();
    }, Qt::DirectConnection);
    // Printing is the File menu's command: the entry is available exactly when that is.
    print->setEnabled(ui->actionPrint->isEnabled());
    // The entry is the context object, so the connection ends with it. The signal fires for other
    // changes of the action as well, which just copies the same state again.
    connect(ui->actionPrint, &QAction::changed, print, [this, print] { print->setEnabled(ui->actionPrint->isEnabled()); });
    connect(print, &QAction::triggered, this, [this, arrow] {
        ui->actionPrint->trigger();
        sendContextEvent("Print");
        arrow();
    }, Qt::DirectConnection);
    connect(close, &QAction::triggered, this, [this, arrow] {
        closeCurrentImage();
        sendContextEvent("Close");
        arrow();
    }, Qt::DirectConnection);
    connect(contextMenu, &QMenu::aboutToHide, this, [this, arrow] {
        // An entry still active means the menu closed on a choice, which is left to that entry's
        // own handler; otherwise the closing is reported as a cancel.
        if (contextMenu->activeAction())
            return;
        sendContextEvent("Cancel");
        arrow();
    }, Qt::DirectConnection);

    // These actions go through rotatePhoto(), which does not refit the photo to the view as the
    // context menu's entries do.
    connect(ui->action90ToTheRight, &QAction::triggered, this, [this] { rotatePhoto(90); });
    connect(ui->action90ToTheLeft, &QAction::triggered, this, [this] { rotatePhoto(-90); });
    connect(ui->action180ToTheRight, &QAction::triggered, this, [this] { rotatePhoto(180); });
}

// ---- rotation ----

bool MainWindow::turnPhoto(int angle)
{
    // Returns false when nothing was turned, and callers must then stop. On success they still
    // have to refresh the view and add the history step themselves.
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    // The open tool is left first: its Cancel cannot reach into a baked photo.
    if (!doc || !closeCurrMode(true))
        return false;
    // The edits are baked on the CPU; the GPU view comes back afterwards.
    const bool gpu = AppPreferences::instance().useGpu;
    auto setGpu = [this](bool on) { switchGpuView(on); };
    // The setting is read before this switch, so both the failed and the successful way out can
    // restore the GPU view.
    if (gpu)
        setGpu(false);
    if (!engine->flattenEdits()) {
        // Nothing was baked: the photo stays as it is.
        if (gpu)
            setGpu(true);
        return false;
    }
    // Sent after the bake but before the turn: directly connected receivers run while the document
    // still holds the unturned photo.
    emit engine->setPreset(doc->preset);

    Preset &p = doc->preset;
    // The turned photo replaces all the images set here, so none of them keeps the earlier
    // orientation. The assignments share one pixel buffer until one of them is written to.
    p.mainImg = turned(p.mainImg, angle);
    p.mainFileImg = p.mainImg;
    p.croppedFileImg = p.mainImg;
    p.originImg = p.mainImg;
    p.croped = true;
    // From here on this name hides the turned() function, so the function cannot be called further
    // down in this method.
    const QRect turned = p.mainImg.rect();
    // QRect::right() is left plus width minus one, hence the added 1: a photo 3000 wide has
    // right() at 2999 and gets a crop 3000 wide. The crop covers the whole turned photo.
    p.cropPreset.rect = QRectF(turned.left(), turned.top(), turned.right() - turned.left() + 1,
                               turned.bottom() - turned.top() + 1);
    if (gpu)
        setGpu(true);
    return true;
}

void MainWindow::turnCropFrame(int angle)
{
    auto *crop = qobject_cast<CropWidget *>(toolPanel(PanelRow::Crop));
    // Null both when there is no crop panel and when the panel is of another type.
    if (!crop)
        return;
    // Apart from 180, only the sign counts: -90 goes left and 90 goes right, each by one call of
    // the widget.
    if (angle == 180)
        crop->rotate180();
    else if (angle < 1)
        crop->rotateLeft();
    else
        crop->rotateRight();
}

void MainWindow::rotatePhotoAndFit(int angle)
{
    Engine *engine = Engine::instance();
    // In mode 1 the crop frame is turned instead, so nothing is baked and no history step is added
    // here.
    if (engine->mode() == 1) {
        turnCropFrame(angle);
        return;
    }
    if (!turnPhoto(angle))
        return;
    engine->fitInView(0.99f);
    engine->moved(true);
    // The history step is added after the turn and the fit, so a failed turn leaves no step
    // behind.
    engine->addToHistory();
    restartOpenTool();
    // The histogram counts the baked and turned photo.
    engine->updateHistogram();
    if (QWidget *view = activeView())
        view->setCursor(Qt::ArrowCursor);
}

void MainWindow::rotatePhoto(int angle)
{
    Engine *engine = Engine::instance();
    if (engine->mode() == 1) {
        turnCropFrame(angle);
        return;
    }
    if (!turnPhoto(angle))
        return;
    // Pending events run before the view is refreshed; unlike rotatePhotoAndFit(), this leaves the
    // zoom alone.
    QCoreApplication::processEvents();
    engine->moved(true);
    engine->addToHistory();
    // A tool still open keeps the turn on its Cancel, as a step of its own.
    restartOpenTool();
    engine->updateHistogram();
}

// ---- before/after ----

void MainWindow::normalViewButtonPressed()
{
    // Swaps the document's preset for its base one until normalViewButtonReleased() puts the edits
    // back. In between, doc->preset is not the user's work, so code that stores or changes it must
    // not run while the button is held.
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    if (HistogramWidget *histogram = engine->histogram())
        histogram->enabled = false;
    StashedPreset &stash = stashedPreset();
    doc->comparePreset = doc->basePreset;
    // A second press while held keeps the first stash.
    if (!stash.belongsTo(doc)) {
        stash.doc = doc;
        stash.path = doc->path;
        stash.preset = doc->preset;
    }
    // Must come after the stash is filled; the other way round the edits would be overwritten
    // before they were put aside.
    doc->preset = doc->comparePreset;
    engine->normalView = true;
    engine->moved(false);
    if (AppPreferences::instance().useGpu && glWidget) {
        glWidget->showOriginal();
        engine->moved(true);
    } else if (originalView) {
        // The view position is rounded to whole pixels: 10.6 becomes 11.
        const QPoint at(int(std::round(doc->viewRect.x())), int(std::round(doc->viewRect.y())));
        // The view gets the address of the document's image, so it has to be cleared before that
        // image goes away; restoreStashedPreset() does this.
        originalView->setImage(&doc->images[1], at, true);
        viewLayout->setCurrentWidget(originalView);
    }
}

void MainWindow::restoreStashedPreset()
{
    StashedPreset &stash = stashedPreset();
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    // A stash from another document is dropped rather than applied, so one photo's edits cannot
    // land on another. With no document open the stash is cleared just the same.
    if (stash.belongsTo(doc))
        doc->preset = stash.preset;
    stash.doc = nullptr;
    stash.path.clear();
    // The empty preset also lets go of the images the stash was sharing.
    stash.preset = Preset();
    engine->normalView = false;
    // The unedited page points into the document's images: it lets go of them.
    if (originalView)
        originalView->setImage(nullptr, QPoint(0, 0), false);
}

void MainWindow::normalViewButtonReleased()
{
    Engine *engine = Engine::instance();
    // Done before the check for a document, so the histogram is not left switched off if the photo
    // was closed while the button was held.
    if (HistogramWidget *histogram = engine->histogram())
        histogram->enabled = true;
    Document *doc = engine->currentDocument();
    if (!doc) {
        restoreStashedPreset();
        return;
    }
    // The edits have to be back in the document before anything below redraws it.
    restoreStashedPreset();
    engine->moved(false);
    if (AppPreferences::instance().useGpu && glWidget) {
        glWidget->hideOriginal();
        engine->moved(true);
    } else if (cpuRenderer) {
        // A render asked for before the press may have run while held, drawing the
        // unedited state into the view: the edit is drawn again.
        engine->computeOnly();
        viewLayout->setCurrentWidget(cpuRenderer);
    }
}

void MainWindow::letGoOfOriginal()
{
    ui->viewControlPanel->releaseNormalViewButton();
    // Held without the button (the tour).
    if (Engine::instance()->normalView)
        normalViewButtonReleased();
}

void MainWindow::splitViewButtonToggled(bool value)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    const bool gpu = AppPreferences::instance().useGpu && glWidgetOrigin;
    bool uploadOriginal = false;
    if (value) {
        // The before pane is opened and closed through its maximum width; it is never hidden as a
        // widget.
        ui->normalViewWidget->setMaximumWidth(999999);
        ui->horizontalSpacer->changeSize(3, 10, QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (gpu) {
            // Asked before the pane comes up, because the answer may change once its GL context
            // exists.
            uploadOriginal = !glWidgetOrigin->isGpuSupported();
            normalViewLayout->setCurrentWidget(glWidgetOrigin);
        } else if (cpuRendererOrigin) {
            normalViewLayout->setCurrentWidget(cpuRendererOrigin);
        }
    } else {
        ui->normalViewWidget->setMaximumWidth(0);
        ui->horizontalSpacer->changeSize(0, 10, QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The two panes share the column equally, whatever their pages ask for.
    for (QWidget *pane : {ui->normalViewWidget, ui->viewWidget}) {
        QSizePolicy policy = pane->sizePolicy();
        // Ignored makes the layout disregard the size hints of the pages; Preferred brings them
        // back when the split is closed.
        policy.setHorizontalPolicy(value ? QSizePolicy::Ignored : QSizePolicy::Preferred);
        pane->setSizePolicy(policy);
    }
    // A spacer changed after it was added to a layout takes effect only once that layout is
    // invalidated.
    ui->leftSplitterAreaWidget->layout()->invalidate();
    // Lets the new layout take effect first, so that the fit below works with the final pane
    // sizes.
    QCoreApplication::processEvents();
    engine->splitView = value;
    // A photo that was fitted is fitted again to the changed pane; otherwise the zoom stays and
    // the view is just refreshed.
    if (engine->lastFitMultiplier() > 0)
        engine->fitInView(0.99f);
    else
        engine->moved(true);
    // A before pane whose GL context came up only now takes its picture now.
    if (uploadOriginal)
        engine->computeOnly();
    // The labels are set on the GPU and CPU views alike, whichever is in use, so they are still
    // right after a switch between the two.
    if (glWidget)
        glWidget->setAfterLabelVisible(value);
    if (glWidgetOrigin)
        glWidgetOrigin->setBeforeLabelVisible(value);
    if (cpuRenderer)
        cpuRenderer->setAfterLabelVisible(value);
    if (cpuRendererOrigin)
        cpuRendererOrigin->setBeforeCaptionVisible(value);
}

// ---- hints ----

void MainWindow::showMiniViewPopup()
{
    if (!Engine::instance()->currentDocument() || miniViewPopupShown || isTutorialActive() || !miniViewPopup)
        return;
    // Set only once all the checks have passed, so a call made too early, such as during the tour,
    // does not use up the hint.
    miniViewPopupShown = true;
    miniViewPopup->resize(miniViewPopup->width(), 90);
    miniViewPopup->setShowBoxVisible(false);
    miniViewPopup->showOnce();
    miniViewPopup->rememberDismissal();
    miniViewPopup->hideAfter(7000);
}

void MainWindow::hideMiniViewPopup()
{
    if (!miniViewPopup)
        return;
    miniViewPopup->rememberDismissal();
    miniViewPopup->hideAfter(0);
}

void MainWindow::showNavigatePopup()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc || navigatePopupShown || isTutorialActive() || !navigatePopup)
        return;
    const QImage &image = doc->preset.mainImg;
    const float s = doc->scale;
    // The hint appears only if the photo overflows the view in at least one direction. At scale
    // 0.25 a 4000 x 3000 photo takes 1000 x 750 and fits a 1000 x 800 view; at 0.5 it takes 2000 x
    // 1500 and does not. The fraction is cut off, so 1000.9 still counts as 1000.
    if (int(image.width() * s) <= ui->viewWidget->width() && int(image.height() * s) <= ui->viewWidget->height())
        return;
    navigatePopupShown = true;
    navigatePopup->showOnce();
}

void MainWindow::hideNavigatePopup()
{
    // Only hides the popup; unlike hideMiniViewPopup(), it does not record a dismissal.
    if (navigatePopup)
        navigatePopup->hideAfter(0);
}

QWidget *MainWindow::rightSplitterAreaWidget() const { return ui->rightSplitterAreaWidget; }
