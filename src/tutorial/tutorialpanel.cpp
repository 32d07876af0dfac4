/*
 * Leads the user through numbered steps in a translucent window laid over the main window.
 * showStep clamps and stores the step, switches the program to the matching mode, fills the bubble
 * and calls arrangeStep, which places the bubble and arrows; paintEvent then draws the veil,
 * arrows and frames. These methods share step and arrowPos. Positions are computed in the parent's
 * coordinates and used as the panel's own, which holds while the panel keeps the parent's
 * geometry, copied in eventFilter. Skip and BEGIN both run on_tBeginButton_clicked, which closes
 * the panel.
 */
#include "tutorial/tutorialpanel.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/compositionwidget.h"
#include "gui/panels/improvements/basiccorrectionwidget.h"
#include "gui/panels/retouch/retouchwidget.h"
#include "gui/shell/histogramwidget.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/modepanel.h"
#include "gui/shell/search/searchwidget.h"
#include "gui/shell/viewcontrolpanel.h"
#include "gui/widgets/buttons.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/drawwidget.h"
#include "online/formparts.h"
#include "services/usagetracker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>

#include <cmath>

namespace {
QLabel *stepText(QWidget *parent, const char *name, const char *style, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QLatin1String(style));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QSpacerItem *spacer(int w, int h, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(w, h, horizontal, vertical);
}

// A row of the closing screen: a child between two 40 x 20 spacers.
QGridLayout *centred(const char *name, QWidget *child)
{
    auto *row = new QGridLayout;
    row->setObjectName(QLatin1String(name));
    row->addItem(spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    row->addWidget(child, 0, 1);
    row->addItem(spacer(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    return row;
}

void setDemoExposure(Document *doc, int value)
{
    Engine *engine = Engine::instance();
    doc->preset.exposure.value = value;
    emit engine->setPreset(doc->preset);
    engine->moved(true);
}
} // namespace

TutorialPanel::TutorialPanel(QWidget *parent) : TourPanel(parent)
{
    for (QPoint &p : arrowPos)
        p = QPoint(0, 0);
    buildForm();
    // Qt::Window makes the panel a top-level window although it has a parent, so it can be
    // translucent over the main window but does not follow it by itself; eventFilter copies the
    // parent's geometry for that.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui.tNextButton->setLayoutDirection(Qt::RightToLeft);
    connect(ui.skipButton, &ClickableLabel::clicked, this, &TutorialPanel::skipButtonClicked);
    FormParts::setPixelSize(ui.description, 14);
    FormParts::setPixelSize(ui.congratulationsLabel, 24);
    FormParts::setPixelSize(ui.finalLabel, 14);
    FormParts::setPixelSize(ui.tBeginButton, 13);
    ui.tTutorialPanel->hide();
    ui.tFinalWidget->hide();
    icon.load(QStringLiteral("://resources/icons/tutorialIcon.png"));
    ui.iconWidget->setImage(&icon, QPoint(0, 0), true);
    // File names count from 1 and the array from 0, so arrows[0] holds 1.png. arrangeStep uses the
    // widths and heights of these images.
    for (int i = 0; i < 8; ++i)
        arrows[i].load(QStringLiteral("://resources/tutorialArrows/") + QString::number(i + 1) + QStringLiteral(".png"));
    connect(&demoTimer, &QTimer::timeout, this, &TutorialPanel::demoTick);
    releaseTimer.setSingleShot(true);
    releaseTimer.setInterval(OriginalHoldMs);
    connect(&releaseTimer, &QTimer::timeout, this, &TutorialPanel::releaseOriginal);
    // Connects the on_..._clicked slots by object name, so renaming a button in buildForm cuts its
    // handler off; Skip is connected by hand above.
    QMetaObject::connectSlotsByName(this);
    // The panel follows the main window's size and place and closes with it.
    if (parent)
        parent->installEventFilter(this);
}

// The icon image is destroyed before the base class deletes iconWidget, so the widget has to drop
// its pointer first.
TutorialPanel::~TutorialPanel() { ui.iconWidget->setImage(nullptr, QPoint(0, 0), false); }

void TutorialPanel::buildForm()
{
    setObjectName(QStringLiteral("TutorialPanel"));
    resize(1216, 727);

    ui.tTutorialPanel = new QWidget(this);
    ui.tTutorialPanel->setObjectName(QStringLiteral("tTutorialPanel"));
    ui.tTutorialPanel->setGeometry(250, 260, 271, 121);
    ui.tTutorialPanel->setAttribute(Qt::WA_StyledBackground);
    auto *bubble = new QGridLayout(ui.tTutorialPanel);
    bubble->setObjectName(QStringLiteral("gridLayout_3"));
    bubble->setContentsMargins(15, 15, 15, 15);
    // Only the description row stretches, so the differing bubble heights set in showStep go to
    // the text.
    bubble->setRowStretch(1, 1);
    auto *head = new QGridLayout;
    head->setObjectName(QStringLiteral("gridLayout_2"));
    head->setHorizontalSpacing(3);
    head->setVerticalSpacing(0);
    ui.tBackButton = new QPushButton(ui.tTutorialPanel);
    ui.tBackButton->setObjectName(QStringLiteral("tBackButton"));
    ui.tBackButton->setFixedSize(22, 22);
    ui.tBackButton->setStyleSheet(QStringLiteral("border-image: none;\nbackground-color: transparent;"));
    ui.tBackButton->setIcon(QIcon(QStringLiteral(":/resources/icons/back.png")));
    ui.tBackButton->setIconSize(QSize(12, 12));
    head->addWidget(ui.tBackButton, 0, 0, 2, 1);
    ui.stepLabel = stepText(ui.tTutorialPanel, "stepLabel", "color: rgb(139, 142, 151)", tr("Step"));
    ui.stepLabel_2 = stepText(ui.tTutorialPanel, "stepLabel_2", "color: rgb(14, 120, 202)", QStringLiteral("1"));
    ui.stepLabel_3 = stepText(ui.tTutorialPanel, "stepLabel_3", "color: rgb(139, 142, 151)", tr("from 8"));
    head->addWidget(ui.stepLabel, 0, 1);
    head->addWidget(ui.stepLabel_2, 0, 2);
    head->addWidget(ui.stepLabel_3, 0, 3);
    head->addItem(spacer(218, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    head->addItem(spacer(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 3);
    bubble->addLayout(head, 0, 0);
    ui.description = new QLabel(ui.tTutorialPanel);
    ui.description->setObjectName(QStringLiteral("description"));
    ui.description->setStyleSheet(QStringLiteral("color: rgb(231, 233, 235)"));
    ui.description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui.description->setWordWrap(true);
    bubble->addWidget(ui.description, 1, 0);
    bubble->addItem(spacer(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), 2, 0);
    auto *foot = new QGridLayout;
    foot->setObjectName(QStringLiteral("gridLayout"));
    ui.skipButton = new ClickableLabel(tr("Skip tutorial"), ui.tTutorialPanel);
    ui.skipButton->setObjectName(QStringLiteral("skipButton"));
    ui.skipButton->setStyleSheet(QStringLiteral("color: rgb(139, 142, 151)"));
    ui.skipButton->setAlignment(Qt::AlignCenter);
    foot->addWidget(ui.skipButton, 0, 0);
    foot->addItem(spacer(154, 27, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    ui.tNextButton = new AlterColorButton(ui.tTutorialPanel);
    ui.tNextButton->setObjectName(QStringLiteral("tNextButton"));
    ui.tNextButton->setFixedSize(114, 30);
    ui.tNextButton->setText(tr("Next"));
    ui.tNextButton->setIcon(QIcon(QStringLiteral(":/resources/icons/next.png")));
    ui.tNextButton->setIconSize(QSize(12, 12));
    foot->addWidget(ui.tNextButton, 0, 2);
    bubble->addLayout(foot, 3, 0);

    ui.tFinalWidget = new QWidget(this);
    ui.tFinalWidget->setObjectName(QStringLiteral("tFinalWidget"));
    ui.tFinalWidget->setGeometry(610, 270, 340, 320);
    ui.tFinalWidget->setFixedSize(340, 320);
    ui.tFinalWidget->setAttribute(Qt::WA_StyledBackground);
    auto *final = new QGridLayout(ui.tFinalWidget);
    final->setObjectName(QStringLiteral("gridLayout_8"));
    // The double weight of the top row pushes the contents slightly below the middle.
    for (int row = 0; row < 9; ++row)
        final->setRowStretch(row, row == 0 ? 2 : 1);
    final->addItem(spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
    ui.iconWidget = new DrawWidget(ui.tFinalWidget);
    ui.iconWidget->setObjectName(QStringLiteral("iconWidget"));
    ui.iconWidget->setFixedSize(64, 64);
    final->addLayout(centred("gridLayout_4", ui.iconWidget), 1, 0);
    final->addItem(spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    ui.congratulationsLabel = stepText(ui.tFinalWidget, "congratulationsLabel", "color: rgb(231, 233, 235)",
                                       tr("Congratulations!"));
    ui.congratulationsLabel->setWordWrap(true);
    auto *congratulations = new QGridLayout;
    congratulations->setObjectName(QStringLiteral("gridLayout_5"));
    congratulations->addWidget(ui.congratulationsLabel, 0, 0);
    final->addLayout(congratulations, 3, 0);
    final->addItem(spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);
    ui.finalLabel = stepText(ui.tFinalWidget, "finalLabel", "color: rgb(231, 233, 235)",
                             tr("You have studied the possibilities of the program.\nStart processing your photos!"));
    ui.finalLabel->setWordWrap(true);
    auto *finalText = new QGridLayout;
    finalText->setObjectName(QStringLiteral("gridLayout_6"));
    finalText->addWidget(ui.finalLabel, 0, 0);
    final->addLayout(finalText, 5, 0);
    final->addItem(spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 6, 0);
    ui.tBeginButton = new QPushButton(tr("BEGIN"), ui.tFinalWidget);
    ui.tBeginButton->setObjectName(QStringLiteral("tBeginButton"));
    ui.tBeginButton->setFixedSize(150, 40);
    ui.tBeginButton->setCursor(Qt::PointingHandCursor);
    FormParts::setBold(ui.tBeginButton);
    final->addLayout(centred("gridLayout_7", ui.tBeginButton), 7, 0);
    final->addItem(spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);
}

MainWindow *TutorialPanel::mainWindow() const { return qobject_cast<MainWindow *>(parentWidget()); }

QPoint TutorialPanel::mapped(QWidget *from, QPoint point) const
{
    // Turns a point in from's coordinates into the parent's. mapTo works only towards an ancestor,
    // so a widget outside the parent's tree goes through global coordinates instead. Without a
    // widget or a parent the point comes back unchanged.
    QWidget *window = parentWidget();
    if (!from || !window)
        return point;
    if (from == window)
        return point;
    if (window->isAncestorOf(from))
        return from->mapTo(window, point);
    return window->mapFromGlobal(from->mapToGlobal(point));
}

// ---- steps ----

void TutorialPanel::showStep(int wanted)
{
    Engine *engine = Engine::instance();
    // Step 5 leaves a query in the search bar, so it is cleared before the next step is set up.
    if (SearchWidget *search = engine->searchWidget())
        search->resetSearch();
    // Next and Back pass step + 1 and step - 1 unchecked and rely on this clamp: 0 becomes 1, and
    // anything above StepCount becomes StepCount, the closing screen.
    step = wanted < 1 ? 1 : (wanted > StepCount ? StepCount : wanted);
    Document *doc = engine->currentDocument();
    switch (step) {
    case 1:
        ui.tTutorialPanel->resize(500, 140);
        ui.description->setText(tr("All the functions of the program are accessible through the tabs on the top panel"));
        emit engine->modeColorCorrectionActivate();
        if (doc)
            setDemoExposure(doc, 0);
        break;
    case 2:
        ui.tTutorialPanel->resize(340, 215);
        ui.description->setText(tr("Tools and their settings are on the right.\n\nFor example, to make a photo lighter, "
                                   "move the slider \"Exposure\" a little to the right."));
        emit engine->modeColorCorrectionActivate();
        // Sets the preset to 0 without announcing it; the first tick then publishes 1. Stopping
        // and starting the timer gives the demonstration a full first interval each time the step
        // is entered.
        if (doc) {
            doc->preset.exposure.value = 0;
            demoTimer.stop();
            demoTimer.start(DemoInterval);
        }
        break;
    case 3:
        ui.tTutorialPanel->resize(440, 140);
        ui.description->setText(tr("On the Tools tab you will find the most necessary tools for processing photos."));
        emit engine->modeCompositionActivate();
        break;
    case 4:
        ui.tTutorialPanel->resize(440, 165);
        ui.description->setText(tr("The Retouch tab provides functions for processing portraits, removing superfluous "
                                   "objects on a photo, and editing image fragments."));
        emit engine->modeRetouchActivate();
        break;
    case 5:
        ui.tTutorialPanel->resize(440, 140);
        ui.description->setText(tr("To easily find any desired tool, enter your query in the function search bar."));
        emit engine->modeRetouchActivate();
        // The query is translatable, so a translation can supply a fragment that suits its own
        // language.
        if (SearchWidget *search = engine->searchWidget())
            search->showFirstMatch(tr("forgr"));
        break;
    case 6:
        ui.tTutorialPanel->resize(440, 140);
        ui.description->setText(tr("To compare the processed photo with the original, press and hold the "
                                   "\"View original\" button."));
        emit engine->modeRetouchActivate();
        // Imitates holding the button: the press is made here and releaseTimer makes the release
        // after OriginalHoldMs. The release does not depend on the step, so it still comes when
        // the user moves on sooner.
        if (MainWindow *window = mainWindow())
            window->normalViewButtonPressed();
        releaseTimer.start();
        break;
    case 7:
        ui.tTutorialPanel->resize(440, 140);
        ui.description->setText(tr("With these buttons you can undo or redo actions."));
        emit engine->modeColorCorrectionActivate();
        break;
    case 8:
        ui.tTutorialPanel->resize(440, 120);
        ui.description->setText(tr("Change the scale of the photo using these tools."));
        emit engine->modeColorCorrectionActivate();
        break;
    default:
        emit engine->modeColorCorrectionActivate();
        break;
    }
    ui.stepLabel_2->setText(QString::number(step));
    ui.tTutorialPanel->setVisible(step != StepCount);
    ui.tFinalWidget->setVisible(step == StepCount);
    ui.tBackButton->setVisible(step != 1);
    // Comes after the resize calls above because arrangeStep reads the bubble's current width and
    // height.
    arrangeStep();
    update();
}

void TutorialPanel::demoTick()
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    // Counts up by one from the value in the preset: after step 2 sets 0, the ticks publish 1, 2,
    // 3 and so on.
    setDemoExposure(doc, doc->preset.exposure.value + 1);
    // At or past the target: the demonstration never runs on without end.
    if (doc->preset.exposure.value >= DemoTarget)
        demoTimer.stop();
}

void TutorialPanel::releaseOriginal()
{
    if (MainWindow *window = mainWindow())
        window->normalViewButtonReleased();
}

void TutorialPanel::on_tNextButton_clicked() { showStep(step + 1); }

void TutorialPanel::on_tBackButton_clicked() { showStep(step - 1); }

void TutorialPanel::skipButtonClicked() { on_tBeginButton_clicked(); }

void TutorialPanel::on_tBeginButton_clicked()
{
    // Ends the tour for both BEGIN and Skip. The order matters: the timer stops before the
    // exposure returns to 0, or a later tick could raise it again, and the panel is closed before
    // the window's title is reset and an image opened. step is left alone, so hideEvent still sees
    // the step at which the tour ended.
    Engine *engine = Engine::instance();
    demoTimer.stop();
    if (BasicCorrectionWidget *basic = engine->basicCorrectionWidget())
        basic->setExposure(0);
    emit beginButtonClicked();
    if (SearchWidget *search = engine->searchWidget())
        search->resetSearch();
    ui.tTutorialPanel->hide();
    ui.tFinalWidget->hide();
    // Moves the arrows far outside the panel; the processEvents call below lets that repaint
    // happen before close().
    for (QPoint &p : arrowPos)
        p = QPoint(-9999, -9999);
    update();
    QCoreApplication::processEvents();
    close();
    QCoreApplication::processEvents();
    if (HistogramWidget *histogram = engine->histogram())
        histogram->redraw();
    MainWindow *window = mainWindow();
    if (window)
        window->resetWindowTitle();
    // returnPath names an image to open after the tour; clearing it afterwards keeps a second run
    // from opening it again.
    if (window && !returnPath.isEmpty())
        window->openImageAction(returnPath, true);
    returnPath.clear();
}

// ---- placement ----

void TutorialPanel::arrangeStep()
{
    // Works out, for the current step, the top-left corner of the arrow image and of the bubble.
    // Where a target widget is missing, its position counts as (0, 0), so the step still gets a
    // place.
    Engine *engine = Engine::instance();
    MainWindow *window = mainWindow();
    QWidget *bubble = ui.tTutorialPanel;
    const int bw = bubble->width(), bh = bubble->height();
    const auto w = [this](int n) { return arrows[n - 1].width(); };
    const auto h = [this](int n) { return arrows[n - 1].height(); };
    QWidget *area = window ? window->rightSplitterAreaWidget() : nullptr;
    const QPoint r = area ? mapped(area, QPoint(0, 0)) : QPoint(0, 0);
    ViewControlPanel *view = engine->viewControlPanel();
    const auto viewCorner = [&](QRect (ViewControlPanel::*rect)() const) {
        return view ? mapped(view, (view->*rect)().topLeft()) : QPoint(0, 0);
    };
    // The closing screen has no arrow; index 0 merely gives the reference something valid to bind
    // to, and the default case does not write through it.
    QPoint &arrow = arrowPos[step < StepCount ? step - 1 : 0];
    QPoint place = bubble->pos();
    switch (step) {
    case 1:
        arrow = QPoint(435, 90);
        place = QPoint(28, 165);
        break;
    case 2: {
        BasicCorrectionWidget *basic = engine->basicCorrectionWidget();
        // With the label at (1000, 300), an arrow image of 100 x 80 and a bubble of 340 x 215, the
        // arrow lands at (875, 225), its bottom 5 pixels below the label point, and the bubble at
        // (575, 10), ending where the arrow begins.
        const QPoint p = basic ? mapped(basic, basic->exposureLabelPos()) : QPoint(0, 0);
        arrow = QPoint(p.x() - 25 - w(2), p.y() + 5 - h(2));
        place = QPoint(arrow.x() - bw + 40, arrow.y() - bh);
        break;
    }
    case 3:
    case 4:
        arrow = QPoint(r.x() - 25 - w(step), r.y() + 160 - h(step));
        // These steps show two arrows: their own beside the right-hand area and the fifth one,
        // borrowed, at a fixed point whose x depends on the step. Step 5 assigns that slot again
        // for itself.
        arrowPos[4] = step == 3 ? QPoint(160, 90) : QPoint(280, 90);
        place = QPoint(arrow.x() - bw - 15, arrow.y() - 45);
        break;
    case 5: {
        SearchWidget *search = engine->searchWidget();
        const QPoint s = search ? mapped(search, QPoint(0, 0)) : QPoint(0, 0);
        arrow = QPoint(s.x() - w(5), s.y() + 60);
        place = QPoint(arrow.x() - bw / 2 - 30, arrow.y() + h(5) + 10);
        break;
    }
    case 6: {
        const QPoint v = viewCorner(&ViewControlPanel::normalViewButtonRect);
        // Subtracting the image height puts the arrow's lower edge 30 pixels above the button;
        // steps 7 and 8 do the same with theirs.
        arrow = QPoint(v.x() + 50, v.y() - h(6) - 30);
        place = QPoint(arrow.x() + w(6) + 10, arrow.y() - 50);
        break;
    }
    case 7: {
        const QPoint v = viewCorner(&ViewControlPanel::undoRedoRect);
        arrow = QPoint(v.x() + 100, v.y() - h(7) - 30);
        place = QPoint(arrow.x() + w(7) + 10, arrow.y() - 100);
        break;
    }
    case 8: {
        const QPoint v = viewCorner(&ViewControlPanel::zoomButtonsRect);
        arrow = QPoint(v.x() + 100, v.y() - h(8) - 30);
        place = QPoint(arrow.x() - bw - 10, arrow.y() - 95);
        break;
    }
    default: {
        QWidget *final = ui.tFinalWidget;
        final->move(rect().center() - final->rect().center());
        break;
    }
    }
    if (step != StepCount) {
        // Only a bubble running past the left edge is corrected: x = -40 becomes 15, while x = 5
        // stays.
        if (place.x() < 0)
            place.setX(15);
        bubble->move(place);
    }
    update();
}

// ---- painting ----

QRect TutorialPanel::frameAround(const QRect &a, QWidget *in) const
{
    // Maps the centre of the rectangle and rebuilds it there with 7 pixels more in each dimension.
    // For QRect(10, 20, 100, 30) in a widget at (200, 50) the centre (60, 35) maps to (260, 85),
    // and the frame becomes (207, 67, 107, 37) after rounding.
    const double w = a.width(), h = a.height();
    const QPoint centre(qRound(a.x() + w / 2), qRound(a.y() + h / 2));
    const QPoint m = mapped(in, centre);
    return QRect(qRound(m.x() - w / 2 - 3.5), qRound(m.y() - h / 2 - 3.5), qRound(w + 7), qRound(h + 7));
}

QRect TutorialPanel::clippedToolsFrame(const QRect &tools, QWidget *panel) const
{
    QWidget *area = mainWindow() ? mainWindow()->rightSplitterAreaWidget() : nullptr;
    // Only the part of the tools inside the right-hand area is framed. If the tools, grown by 12
    // pixels a side, start at x = 898 with width 224 and the area starts at x = 900 and reaches
    // further right, the intersection is 222 wide and the frame starts at 897 with width 229.
    QRect moved = tools;
    moved.moveCenter(mapped(panel, tools.center()));
    moved.adjust(-12, -12, 12, 12);
    QRect areaRect = area ? area->rect() : QRect();
    if (area)
        areaRect.moveCenter(mapped(area, area->rect().center()));
    const QRect c = moved.intersected(areaRect);
    return QRect(qRound(c.x() - 3.5), qRound(c.y() - 3.5), c.width() + 7, c.height() + 7);
}

QList<QRect> TutorialPanel::highlightFrames() const
{
    // Frames are computed at every paint from the widgets' current rectangles, so no stored copy
    // has to be kept up to date. A widget that does not exist adds no frame; steps 3 and 4 can add
    // two, the mode button and its tools.
    Engine *engine = Engine::instance();
    QList<QRect> frames;
    ModePanel *modes = engine->modePanel();
    ViewControlPanel *view = engine->viewControlPanel();
    switch (step) {
    case 1:
        if (modes)
            frames << frameAround(modes->modeButtonsRect(), modes);
        break;
    case 2:
        if (QWidget *area = mainWindow() ? mainWindow()->rightSplitterAreaWidget() : nullptr)
            frames << frameAround(area->rect(), area);
        break;
    case 3:
        if (modes)
            frames << frameAround(modes->compositionButtonRect(), modes);
        if (CompositionWidget *tools = engine->compositionWidget())
            frames << clippedToolsFrame(tools->buttonsRect(), tools);
        break;
    case 4:
        if (modes)
            frames << frameAround(modes->retouchButtonRect(), modes);
        if (RetouchWidget *tools = engine->retouchWidget())
            frames << clippedToolsFrame(tools->toolsRect(), tools);
        break;
    case 5:
        if (SearchWidget *search = engine->searchWidget())
            frames << frameAround(search->rect().adjusted(0, 3, 0, 40), search);
        break;
    case 6:
        if (view)
            frames << frameAround(view->normalViewButtonRect(), view);
        break;
    case 7:
        if (view)
            frames << frameAround(view->undoRedoRect(), view);
        break;
    case 8:
        if (view)
            frames << frameAround(view->zoomButtonsRect(), view);
        break;
    default:
        break;
    }
    return frames;
}

void TutorialPanel::drawFrame(QPainter &painter, const QRect &frame) const
{
    // Half a pixel of shift centres the one pixel pen on a pixel row or column, so its straight
    // edges stay sharp.
    const QRectF drawn = QRectF(frame).translated(-0.5, -0.5);
    // DestinationIn keeps the existing pixels only in proportion to the alpha drawn. The brush set
    // in paintEvent has alpha 1 of 255, so the veil inside the frame almost vanishes and the main
    // window shows through, while the opaque pen leaves the veil under the outline. The second
    // pass paints the outline in colour.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawRoundedRect(drawn, 5, 5, Qt::AbsoluteSize);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawRoundedRect(drawn, 5, 5, Qt::AbsoluteSize);
}

void TutorialPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, VeilAlpha));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(15, 90, 148), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // drawFrame depends on this near-zero alpha to cut the hole; an opaque brush would fill the
    // frame with black.
    painter.setBrush(QColor(0, 0, 0, 1));
    if (step >= 1 && step <= 8) {
        painter.drawImage(arrowPos[step - 1], arrows[step - 1]);
        if (step == 3 || step == 4)
            painter.drawImage(arrowPos[4], arrows[4]);
    }
    // Frames come last, so drawFrame also clears any part of an arrow lying inside them.
    for (const QRect &frame : highlightFrames())
        drawFrame(painter, frame);
    painter.end();
}

void TutorialPanel::resizeEvent(QResizeEvent *event)
{
    TourPanel::resizeEvent(event);
    arrangeStep();
}

void TutorialPanel::hideEvent(QHideEvent *event)
{
    TourPanel::hideEvent(event);
    // The step sent is the one showing when the panel was hidden, which tells how far the tour
    // got.
    UsageTracker::instance()->sendEvent(startSource, QString::number(step));
    if (previewWasVisible)
        if (MainWindow *window = mainWindow())
            window->setPreviewVisible(true);
}

bool TutorialPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && isVisible()) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
            // A top-level parent's geometry() is its client area in screen coordinates, which is
            // what this frameless window needs to cover it exactly.
            setGeometry(parentWidget()->geometry());
            break;
        case QEvent::Hide:
            // A spontaneous hide comes from the window system, as when the window is minimised;
            // only a hide made by the program closes the tour.
            if (!event->spontaneous())
                close();
            break;
        default:
            break;
        }
    }
    return TourPanel::eventFilter(watched, event);
}
