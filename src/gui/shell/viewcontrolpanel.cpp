/*
 * Builds the button row and turns its input into engine calls or the bar's own signals. Form
 * creates the child widgets and ties the on_ slots to them by object name; the constructor then
 * adds explicit connections, so several buttons have two receivers, one that reports the use and
 * one that acts. Zoom runs in a circle: an edit sets the engine's scale, and zoomChanged writes
 * the scale back with the widgets' signals blocked, which ends the loop. Resizing switches between
 * full and compact buttons, using texts and a threshold recorded once in the constructor.
 */
#include "gui/shell/viewcontrolpanel.h"

#include "engine/engine.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QSignalBlocker>

#include <cmath>

namespace {
// Both limits are sliderPosition results: 10000 * 0.005^0.05 is 7672.7, cut to 7672, and 10000 *
// 32^0.05 is 11892.07, cut to 11892. Change them together with that formula.
constexpr int SliderMinimum = 7672;  // 0.5 %
constexpr int SliderMaximum = 11892; // 3200 %
constexpr int FullHistoryWidth = 110;
constexpr int FullResetWidth = 100;
constexpr int CompactWidth = 38;
} // namespace

// Plain pointers to the row's widgets. Each widget is created with the bar as its parent, so Qt
// deletes it with the bar, and deleting the Form frees only this struct. As a nested type it finds
// tr() in ViewControlPanel, which makes that class the translation context.
struct ViewControlPanel::Form
{
    QGridLayout *gridLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *undoButton = nullptr;
    QPushButton *redoButton = nullptr;
    QPushButton *resetButton = nullptr;
    QPushButton *normalViewButton = nullptr;
    QPushButton *splitViewButton = nullptr;
    QPushButton *leftFileButton = nullptr;
    QPushButton *fileButton = nullptr;
    QPushButton *rightFileButton = nullptr;
    QPushButton *fitInViewButton = nullptr;
    QPushButton *view100Button = nullptr;
    QPushButton *zoomOutButton = nullptr;
    SubSlider *zoomSlider = nullptr;
    AlterDoubleSpinBox *zoomSpinBox = nullptr;
    QPushButton *zoomInButton = nullptr;

    // The name is what connectSlotsByName matches: "zoomInButton" leads to
    // on_zoomInButton_clicked, and renaming one side alone drops the connection without a compile
    // error. A null icon leaves the button without a picture.
    static QPushButton *button(QWidget *bar, const char *name, QSize size, const char *icon, QSize iconSize)
    {
        auto *b = new QPushButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(size);
        if (icon)
            b->setIcon(QIcon(QString::fromUtf8(icon)));
        b->setIconSize(iconSize);
        return b;
    }

    void setupUi(QWidget *bar)
    {
        if (bar->objectName().isEmpty())
            bar->setObjectName(QStringLiteral("ViewControlPanel"));
        bar->resize(1218, 44);
        // The Ignored policy keeps the row's width hint from driving the layout around it, and the
        // explicit minimum lets it shrink to 600 even when the full buttons ask for more. Without
        // both, the compact mode of resizeEvent might not be reached.
        bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->setMinimumSize(QSize(600, 0));
        // The grid has a single row: history, reset and view buttons in columns 0 to 4, the file
        // group in 6, fit and zoom in 8 to 10. The stretching spacers in columns 5 and 7 take the
        // spare width and so hold the file group between the other two.
        gridLayout = new QGridLayout(bar);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setContentsMargins(0, 5, 0, 0);

        const QSize icon18(18, 18);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        undoButton = button(bar, "undoButton", QSize(110, 37), ":/styles/dark/resources/styles/dark/Undo.png", icon18);
        undoButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        redoButton = button(bar, "redoButton", QSize(110, 37), ":/styles/dark/resources/styles/dark/Redo.png", icon18);
        redoButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        horizontalLayout->addWidget(undoButton);
        horizontalLayout->addWidget(redoButton);
        gridLayout->addLayout(horizontalLayout, 0, 0);
        gridLayout->addItem(new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);

        resetButton = button(bar, "resetButton", QSize(100, 37), ":/styles/dark/resources/styles/dark/Reset.png", icon18);
        gridLayout->addWidget(resetButton, 0, 2);
        normalViewButton = button(bar, "normalViewButton", QSize(37, 37),
                                  ":/styles/dark/resources/styles/dark/View-original.png", icon18);
        gridLayout->addWidget(normalViewButton, 0, 3);
        splitViewButton = button(bar, "splitViewButton", QSize(37, 37),
                                 ":/styles/dark/resources/styles/dark/Compare Image.png", icon18);
        splitViewButton->setCheckable(true);
        gridLayout->addWidget(splitViewButton, 0, 4);
        gridLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum), 0, 5);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setSpacing(0);
        leftFileButton = button(bar, "leftFileButton", QSize(37, 36), nullptr, icon18);
        fileButton = button(bar, "fileButton", QSize(37, 36), nullptr, icon18);
        fileButton->setMaximumSize(QSize(36, 36));
        fileButton->setCheckable(true);
        rightFileButton = button(bar, "rightFileButton", QSize(37, 36), nullptr, icon18);
        horizontalLayout_3->addWidget(leftFileButton);
        horizontalLayout_3->addWidget(fileButton);
        horizontalLayout_3->addWidget(rightFileButton);
        gridLayout->addLayout(horizontalLayout_3, 0, 6);
        gridLayout->addItem(new QSpacerItem(5, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum), 0, 7);

        fitInViewButton = button(bar, "fitInViewButton", QSize(37, 37), ":/resources/icons/fit.png", QSize(21, 21));
        gridLayout->addWidget(fitInViewButton, 0, 8);
        view100Button = button(bar, "view100Button", QSize(37, 37), ":/resources/icons/100.png", QSize(20, 12));
        gridLayout->addWidget(view100Button, 0, 9);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(5);
        zoomOutButton = button(bar, "zoomOutButton", QSize(38, 37), ":/styles/dark/resources/styles/dark/Zoom out.png", icon18);
        zoomSlider = new SubSlider(bar);
        zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
        zoomSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        zoomSlider->setMinimumSize(QSize(75, 37));
        zoomSlider->setMaximumSize(QSize(150, 37));
        zoomSlider->setBaseSize(QSize(150, 0));
        zoomSlider->setOrientation(Qt::Horizontal);
        // A provisional range; the constructor replaces it before a position is shown.
        zoomSlider->setRange(-100, 100);
        zoomSpinBox = new AlterDoubleSpinBox(bar);
        zoomSpinBox->setObjectName(QStringLiteral("zoomSpinBox"));
        zoomSpinBox->setFixedSize(QSize(58, 37));
        zoomSpinBox->setAlignment(Qt::AlignCenter);
        zoomSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        zoomSpinBox->setDecimals(0);
        zoomSpinBox->setSingleStep(0);
        zoomInButton = button(bar, "zoomInButton", QSize(38, 37), ":/styles/dark/resources/styles/dark/Zoom In.png", icon18);
        horizontalLayout_2->addWidget(zoomOutButton);
        horizontalLayout_2->addWidget(zoomSlider);
        horizontalLayout_2->addWidget(zoomSpinBox);
        horizontalLayout_2->addWidget(zoomInButton);
        gridLayout->addLayout(horizontalLayout_2, 0, 10);

        retranslateUi(bar);
        // Each call puts its second widget straight after the first in the focus chain, so the
        // pairs have to follow one another in the order wanted.
        QWidget::setTabOrder(undoButton, redoButton);
        QWidget::setTabOrder(redoButton, resetButton);
        QWidget::setTabOrder(resetButton, normalViewButton);
        QWidget::setTabOrder(normalViewButton, splitViewButton);
        QWidget::setTabOrder(splitViewButton, fitInViewButton);
        QWidget::setTabOrder(fitInViewButton, view100Button);
        QWidget::setTabOrder(view100Button, zoomOutButton);
        QWidget::setTabOrder(zoomOutButton, zoomSlider);
        QWidget::setTabOrder(zoomSlider, zoomSpinBox);
        QWidget::setTabOrder(zoomSpinBox, zoomInButton);
        // This comes last because it looks children up by name, so they must all exist and be
        // named. As it runs before the constructor's connect calls, an on_ slot is called ahead of
        // the explicit receiver of the same signal: a click on zoomInButton is reported first and
        // zooms second.
        QMetaObject::connectSlotsByName(bar);
    }

    void retranslateUi(QWidget *bar)
    {
        bar->setWindowTitle(tr("Form"));
        undoButton->setText(tr("Undo"));
        redoButton->setText(tr("Redo"));
        resetButton->setText(tr("Reset"));
        normalViewButton->setToolTip(tr("View source"));
        splitViewButton->setToolTip(tr("Comparison mode"));
        leftFileButton->setToolTip(tr("Previous file"));
        // The translated text is parsed as a key name, not shown, so a translation must be one
        // that QKeySequence understands. The key triggers the button and so ends in
        // on_leftFileButton_clicked.
        leftFileButton->setShortcut(QKeySequence(tr("Left")));
        fileButton->setToolTip(tr("Show other photos from the folder"));
        rightFileButton->setToolTip(tr("Next file"));
        rightFileButton->setShortcut(QKeySequence(tr("Right")));
        fitInViewButton->setToolTip(tr("Fit"));
        view100Button->setToolTip(tr("Scale 100%"));
        zoomSpinBox->setSuffix(tr("%"));
    }
};

ViewControlPanel::ViewControlPanel(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    ui->setupUi(this);
    Engine *engine = Engine::instance();
    // clicked carries only a check state, so the lambda supplies the factor for fitInView.
    connect(ui->fitInViewButton, &QPushButton::clicked, engine, [] { Engine::instance()->fitInView(0.99f); });
    connect(ui->view100Button, &QPushButton::clicked, engine, &Engine::view100);
    connect(ui->zoomInButton, &QPushButton::clicked, engine, &Engine::zoomIn);
    connect(ui->zoomOutButton, &QPushButton::clicked, engine, &Engine::zoomOut);
    connect(engine, &Engine::zoomChanged, this, &ViewControlPanel::zoomChanged);
    connect(ui->resetButton, &QPushButton::clicked, this, &ViewControlPanel::reset);
    connect(ui->normalViewButton, &QPushButton::pressed, this, &ViewControlPanel::normalViewButtonPressed);
    connect(ui->normalViewButton, &QPushButton::released, this, &ViewControlPanel::normalViewButtonReleased);
    connect(ui->splitViewButton, &QPushButton::toggled, this, &ViewControlPanel::splitViewButtonToggled);
    connect(ui->undoButton, &QPushButton::clicked, engine, &Engine::undo);
    connect(ui->redoButton, &QPushButton::clicked, engine, &Engine::redo);

    // This has to precede resetZoomReadout: within the range from setupUi, -100 to 100, the
    // position 10000 for 100 % would be cut to 100.
    ui->zoomSlider->setRange(SliderMinimum, SliderMaximum);
    // The hidden slider still follows the scale in zoomChanged, but the layout gives it no room,
    // so the width measured below leaves it out.
    ui->zoomSlider->hide();
    ui->zoomSpinBox->setRange(0.5, 3200);
    resetZoomReadout(); // before the first photo the read-out shows 100 %, not the range's end
    ui->redoButton->setLayoutDirection(Qt::RightToLeft);

    // Measured while the buttons still have their texts, so it stands for the full row. With a
    // hint of 900 the threshold is 920: a width of 919 is compact, 920 is full.
    compactThreshold = sizeHint().width() + 20;
    // The texts must be kept before the first resizeEvent, which may blank them; full mode
    // restores them from here. fitInViewButton was given no text, so it stores an empty string and
    // stays an icon in both modes.
    for (QPushButton *b : {ui->undoButton, ui->redoButton, ui->fitInViewButton, ui->resetButton})
        buttonTexts.insert(b, b->text());
}

// The engine's pointer is cleared only while it still names this panel, so destroying an old panel
// does not unhook one registered later. The child widgets outlive the Form and go with the QWidget
// base.
ViewControlPanel::~ViewControlPanel()
{
    Engine *engine = Engine::instance();
    if (engine->viewControlPanel() == this)
        engine->setViewControlPanel(nullptr);
    delete ui;
}

// The twentieth root spreads zoom factors almost evenly: 50 % is 9659, 100 % is 10000, 200 % is
// 10352. The cast cuts the fraction, so the way back through sliderScale gives slightly less,
// about 1.9975 for 10352. A negative scale is not allowed, as pow would return NaN.
int ViewControlPanel::sliderPosition(double scale) { return int(10000.0 * std::pow(scale, 0.05)); }

double ViewControlPanel::sliderScale(int position) { return std::pow(position / 10000.0, 20.0); }

void ViewControlPanel::setUndoEnabled(bool enabled) { ui->undoButton->setEnabled(enabled); }
void ViewControlPanel::setRedoEnabled(bool enabled) { ui->redoButton->setEnabled(enabled); }
void ViewControlPanel::setResetEnabled(bool enabled) { ui->resetButton->setEnabled(enabled); }

// The usage report and splitViewButtonToggled both hang on toggled, so a state set by code is
// neither counted nor forwarded. Restoring the earlier block state, not plain false, keeps an
// outer block in force.
void ViewControlPanel::setSplitViewChecked(bool checked)
{
    const bool wasBlocked = ui->splitViewButton->blockSignals(true);
    ui->splitViewButton->setChecked(checked);
    ui->splitViewButton->blockSignals(wasBlocked);
}

// This overwrites what setNextFileEnabled and setPreviousFileEnabled set, so call those
// afterwards. A disabled button also stops answering its Left or Right key.
void ViewControlPanel::setFileButtonsEnabled(bool enabled)
{
    for (QPushButton *b : {ui->fileButton, ui->leftFileButton, ui->rightFileButton})
        b->setEnabled(enabled);
}

// on_fileButton_toggled calls this after a click too; the check state matches by then and only the
// tool tip changes.
void ViewControlPanel::setFileButtonChecked(bool checked)
{
    const bool wasBlocked = ui->fileButton->blockSignals(true);
    ui->fileButton->setChecked(checked);
    ui->fileButton->blockSignals(wasBlocked);
    ui->fileButton->setToolTip(checked ? tr("Hide panel with photo") : tr("Show other photos from the folder"));
}

void ViewControlPanel::setNextFileEnabled(bool enabled) { ui->rightFileButton->setEnabled(enabled); }
void ViewControlPanel::setPreviousFileEnabled(bool enabled) { ui->leftFileButton->setEnabled(enabled); }

void ViewControlPanel::setZoomEnabled(bool enabled)
{
    // The list type is spelled out because the pointers have different classes, from which a bare
    // braced list cannot deduce one type.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->fitInViewButton, ui->view100Button, ui->zoomOutButton,
                                                      ui->zoomSlider, ui->zoomSpinBox, ui->zoomInButton})
        w->setEnabled(enabled);
}

QRect ViewControlPanel::normalViewButtonRect() const { return ui->normalViewButton->geometry(); }

// Calling setDown(false) would lift the button without emitting released, so a release event is
// sent instead. It completes a click, so clicked follows and the use is reported as well.
void ViewControlPanel::releaseNormalViewButton()
{
    QPushButton *button = ui->normalViewButton;
    if (!button->isDown())
        return;
    // The point has to lie inside the button, because Qt takes a release outside as a cancel and
    // emits neither released nor clicked. For the 37 x 37 button it is (18, 18).
    const QPoint centre = button->rect().center();
    QMouseEvent release(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event can live on the stack.
    QCoreApplication::sendEvent(button, &release);
}

QRect ViewControlPanel::undoRedoRect() const
{
    // Layouts are not widgets, so both geometries are relative to the bar and can be united
    // directly. Two buttons 110 wide at x 0 and x 110 give a rectangle 220 wide.
    return ui->undoButton->geometry().united(ui->redoButton->geometry());
}

// Reaches from the first to the last control of the zoom part and so takes in those between them.
// A control added outside these two would be left out.
QRect ViewControlPanel::zoomButtonsRect() const
{
    return ui->fitInViewButton->geometry().united(ui->zoomInButton->geometry());
}

// The signals are blocked because the widgets hold rounded values: a scale of 0.333 shows as 33 %,
// and the spin box would otherwise set the engine to 0.33. Without a document both widgets keep
// their last values; resetZoomReadout brings them back to 100 %.
void ViewControlPanel::zoomChanged()
{
    const bool sliderBlocked = ui->zoomSlider->blockSignals(true);
    const bool spinBlocked = ui->zoomSpinBox->blockSignals(true);
    if (Document *doc = Engine::instance()->currentDocument()) {
        ui->zoomSlider->setValue(sliderPosition(doc->scale));
        ui->zoomSpinBox->setValue(doc->scale * 100.0);
    }
    ui->zoomSpinBox->blockSignals(spinBlocked);
    ui->zoomSlider->blockSignals(sliderBlocked);
}

// Changes only what is shown: with both signals blocked the engine's scale is not touched.
void ViewControlPanel::resetZoomReadout()
{
    const QSignalBlocker blockSpin(ui->zoomSpinBox);
    const QSignalBlocker blockSlider(ui->zoomSlider);
    ui->zoomSpinBox->setValue(100);
    ui->zoomSlider->setValue(sliderPosition(1.0));
}

void ViewControlPanel::on_zoomSlider_valueChanged(int value)
{
    Engine::instance()->setScale(float(sliderScale(value)));
}

// The spin box counts in percent and the engine in factors, so 250 becomes 2.5.
void ViewControlPanel::on_zoomSpinBox_valueChanged(double value)
{
    Engine::instance()->setScale(float(value / 100.0));
    // A zoom the Engine refused (the crop and geometry tools) is not left on show.
    zoomChanged();
}

// The texts are set before the widths, because fit reads a size hint that depends on the current
// text.
void ViewControlPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool compact = event->size().width() < compactThreshold;
    for (QPushButton *b : {ui->undoButton, ui->redoButton, ui->fitInViewButton, ui->resetButton})
        b->setText(compact ? QString() : buttonTexts.value(b));
    // The design widths at least; a longer translation widens its button.
    const auto fit = [compact](QPushButton *b, int fullWidth) {
        // Right to left, the style sets the icon after the text and 4 px more apart than its hint allows for.
        const int mirrored = b->layoutDirection() == Qt::RightToLeft ? b->iconSize().width() + 4 : 0;
        // Redo is mirrored and has an 18 px icon, so 22 is added: a hint of 95 gives 117, while
        // undo with the same hint stays at 110.
        const int width = compact ? CompactWidth : qMax(fullWidth, b->sizeHint().width() + mirrored);
        // Equal bounds fix the width and replace those from setFixedSize.
        b->setMinimumWidth(width);
        b->setMaximumWidth(width);
    };
    fit(ui->undoButton, FullHistoryWidth);
    fit(ui->redoButton, FullHistoryWidth);
    fit(ui->resetButton, FullResetWidth);
}

// Only reports the use; the zoom comes from the constructor's connection to the engine. The slots
// for zoom in, fit and 100 % work the same way.
void ViewControlPanel::on_zoomOutButton_clicked() { UsageTracker::instance()->sendAction(QStringLiteral("ZoomOut"), QString()); }
void ViewControlPanel::on_zoomInButton_clicked() { UsageTracker::instance()->sendAction(QStringLiteral("ZoomIn"), QString()); }

// clicked needs a release over the button, while normalViewButtonPressed and
// normalViewButtonReleased follow the hold itself. A hold that is dragged off and let go there is
// therefore not counted.
void ViewControlPanel::on_normalViewButton_clicked()
{
    UsageTracker::instance()->sendAction(QStringLiteral("NormalView"), QString());
}

// Only switching on is counted; the forwarding signal carries both directions.
void ViewControlPanel::on_splitViewButton_toggled(bool checked)
{
    if (checked)
        UsageTracker::instance()->sendAction(QStringLiteral("SplitView"), QString());
}

void ViewControlPanel::on_fitInViewButton_clicked()
{
    UsageTracker::instance()->sendAction(QStringLiteral("FitInView"), QString());
}

void ViewControlPanel::on_view100Button_clicked()
{
    UsageTracker::instance()->sendAction(QStringLiteral("View100"), QString());
}

// There is no engine call here: changing the file is left to the receiver of
// fileLeftButtonPressed.
void ViewControlPanel::on_leftFileButton_clicked()
{
    UsageTracker::instance()->sendEvent(QStringLiteral("Navigation"), QStringLiteral("Previous"));
    emit fileLeftButtonPressed();
}

void ViewControlPanel::on_rightFileButton_clicked()
{
    UsageTracker::instance()->sendEvent(QStringLiteral("Navigation"), QStringLiteral("Next"));
    emit fileRightButtonPressed();
}

void ViewControlPanel::on_fileButton_toggled(bool checked)
{
    UsageTracker::instance()->sendEvent(QStringLiteral("PreviewPanel"),
                                        checked ? QStringLiteral("Open") : QStringLiteral("Close"));
    setFileButtonChecked(checked);
    // The signal goes out before processEvents so that layout changes made by its receivers are
    // among the events handled there. Other waiting events run as well, so this slot can be
    // entered again before moved is called.
    emit fileButtonPressed(checked);
    // Let the view area take its new size before the document is placed in it.
    QCoreApplication::processEvents();
    Engine::instance()->moved(true);
}
