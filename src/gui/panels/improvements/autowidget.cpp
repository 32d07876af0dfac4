/*
 * Carries seven check boxes in step with the flags of a preset's autoImprove part. A user's tick
 * runs through its slot into toggle(), which changes the current document's preset, applies the
 * improvement, refreshes the panels that show the result and starts a new computation. Loading
 * goes the other way through setPreset(), with signals blocked so that it does not count as a
 * tick. The popup closes itself by watching the mouse releases of the whole application.
 */
#include "gui/panels/improvements/autowidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/composition/curvewidget.h"
#include "gui/panels/retouch/glamourwidget.h"
#include "gui/widgets/sunkenline.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <new>

namespace {
// The bottom of the title strip: a press above it starts a drag.
constexpr int HandleBottom = 34;
} // namespace

AutoWidget::AutoWidget(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AutoWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(288, 266);

    autoLabel = new QLabel(tr("Settings"), this);
    autoLabel->setObjectName(QStringLiteral("autoLabel"));
    autoLabel->setMinimumWidth(90);
    autoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    autoLabel->setGeometry(34, 7, 90, 21);
    line_2 = sunkenLine(this, "line_2");
    line_2->setGeometry(14, HandleBottom, 261, 2);
    autoCloseButton = new QPushButton(this);
    autoCloseButton->setObjectName(QStringLiteral("autoCloseButton"));
    autoCloseButton->setCursor(Qt::PointingHandCursor);
    autoCloseButton->setIconSize(QSize(18, 18));
    autoCloseButton->setGeometry(262, 12, 11, 11);

    auto *layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(34, 45, 241, 231);
    auto *grid = new QGridLayout(layoutWidget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto box = [&](const char *name, const QString &text, int row) {
        auto *check = new QCheckBox(text, layoutWidget);
        check->setObjectName(QLatin1String(name));
        check->setMinimumHeight(28);
        grid->addWidget(check, row, 0);
        return check;
    };
    exposureCheckBox = box("exposureCheckBox", tr("Exposure correction"), 0);
    contrastCheckBox = box("contrastCheckBox", tr("Optimize contrast"), 1);
    hdrCheckBox = box("hdrCheckBox", tr("Dynamic range"), 2);
    skyCheckBox = box("skyCheckBox", tr("Improve the sky"), 3);
    portraitCheckBox = box("portraitCheckBox", tr("Auto retouche faces"), 4);
    curvesCheckBox = box("curvesCheckBox", tr("Auto curves"), 5);
    vibranceCheckBox = box("vibranceCheckBox", tr("Auto vibrance"), 6);
    // The stretching spacer below the last box takes up the spare height, so the boxes stay packed
    // at the top.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 7, 0);
    // A longer (translated) entry widens the box; the line and the close button follow.
    const int growth = qMax(0, grid->sizeHint().width() - layoutWidget->width());
    // With a size hint of 300 against the column's 241, growth is 59: the popup goes from 288 to
    // 347 wide, the line from 261 to 320, and the close button moves from x 262 to 321, keeping
    // its distance to the right edge.
    if (growth > 0) {
        resize(width() + growth, height());
        layoutWidget->resize(layoutWidget->width() + growth, layoutWidget->height());
        line_2->resize(line_2->width() + growth, line_2->height());
        autoCloseButton->move(autoCloseButton->x() + growth, autoCloseButton->y());
    }

    setTabOrder(autoCloseButton, exposureCheckBox);
    setTabOrder(exposureCheckBox, contrastCheckBox);
    setTabOrder(contrastCheckBox, hdrCheckBox);
    setTabOrder(hdrCheckBox, skyCheckBox);
    setTabOrder(skyCheckBox, portraitCheckBox);
    setTabOrder(portraitCheckBox, curvesCheckBox);
    setTabOrder(curvesCheckBox, vibranceCheckBox);

    // Closing only hides the popup, so the boxes keep their state for the next showing. The slots
    // are connected by hand here; connecting them by name as well would run toggle() twice for a
    // tick.
    connect(autoCloseButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(exposureCheckBox, &QCheckBox::toggled, this, &AutoWidget::on_exposureCheckBox_toggled);
    connect(contrastCheckBox, &QCheckBox::toggled, this, &AutoWidget::on_contrastCheckBox_toggled);
    connect(hdrCheckBox, &QCheckBox::toggled, this, &AutoWidget::on_hdrCheckBox_toggled);
    connect(skyCheckBox, &QCheckBox::toggled, this, &AutoWidget::on_skyCheckBox_toggled);
    connect(portraitCheckBox, &QCheckBox::toggled, this, &AutoWidget::on_portraitCheckBox_toggled);
    connect(curvesCheckBox, &QCheckBox::toggled, this, &AutoWidget::on_curvesCheckBox_toggled);
    connect(vibranceCheckBox, &QCheckBox::toggled, this, &AutoWidget::on_vibranceCheckBox_toggled);

    // A child drawn inside the main window, not a window of its own.
    setWindowFlags(Qt::FramelessWindowHint);
    // Clicks on other widgets never reach this popup's own mouse handlers, so it has to filter the
    // events of the application object.
    qApp->installEventFilter(this);
}

// qApp is null once the application object is gone, hence the check before using it.
AutoWidget::~AutoWidget()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

// Returns null when the memory for the object itself cannot be had; allocations inside the
// constructor can still throw. Given a main window, the popup is its child and is deleted with it.
AutoSettingsPopup *AutoWidget::create(QWidget *mainWindow)
{
    return new (std::nothrow) AutoWidget(mainWindow);
}

namespace {
// Pairs a box with its preset flag through member pointers, so one table serves both directions. A
// switch left out of it would be neither shown nor read back.
struct Switch {
    QCheckBox *AutoWidget::*box;
    bool AutoImprovePreset::*flag;
};
// The order setPreset and readPreset go through the boxes.
const Switch Switches[] = {
    {&AutoWidget::portraitCheckBox, &AutoImprovePreset::portrait},
    {&AutoWidget::hdrCheckBox, &AutoImprovePreset::hdr},
    {&AutoWidget::curvesCheckBox, &AutoImprovePreset::curve},
    {&AutoWidget::exposureCheckBox, &AutoImprovePreset::exposure},
    {&AutoWidget::contrastCheckBox, &AutoImprovePreset::contrast},
    {&AutoWidget::vibranceCheckBox, &AutoImprovePreset::vibrance},
    {&AutoWidget::skyCheckBox, &AutoImprovePreset::sky},
};
} // namespace

// Without the blocking, each box that changes would fire its slot, and toggle() would write to the
// current document and recompute while the other boxes still show old values.
void AutoWidget::setPreset(const Preset &preset)
{
    for (const Switch &s : Switches) {
        QCheckBox *box = this->*s.box;
        // The earlier blocking state is kept and put back, so a caller that had already blocked
        // the box finds it still blocked.
        const bool blocked = box->blockSignals(true);
        box->setChecked(preset.autoImprove.*s.flag);
        box->blockSignals(blocked);
    }
}

// Copies the ticks only; the improvement is not applied here.
void AutoWidget::readPreset(Preset &preset)
{
    for (const Switch &s : Switches)
        preset.autoImprove.*s.flag = (this->*s.box)->isChecked();
}

void AutoWidget::setDefault(const Preset &) {}

// The order matters: the flag is set before apply() so that it works with the new choice, the
// panels are loaded afterwards so that they show what it left in the preset, and compute() comes
// last. The preset is the document's own, changed in place. Without a document nothing is stored,
// though the box keeps its new tick.
void AutoWidget::toggle(bool AutoImprovePreset::*flag, bool checked, Refresh refresh)
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    Preset &preset = doc->preset;
    preset.autoImprove.*flag = checked;
    preset.autoImprove.apply(preset);
    if (CurveWidget *curves = engine->curveWidget())
        curves->setPreset(preset);
    // Only the control named by refresh is reloaded, while the curves above are reloaded on every
    // toggle. Any of these panels may be absent, and the computation runs regardless.
    if (BasicCorrectionWidget *basic = engine->basicCorrectionWidget()) {
        switch (refresh) {
        case Refresh::Exposure: basic->setExposure(preset.exposure.value); break;
        case Refresh::Contrast: basic->setContrast(preset.contrast.value); break;
        case Refresh::Vibrance: basic->setVibrance(preset.vibrance.value); break;
        case Refresh::None:
        case Refresh::Portrait: break;
        }
    }
    if (refresh == Refresh::Portrait)
        if (GlamourWidget *glamour = engine->glamourWidget())
            glamour->loadFacePreset(preset);
    engine->compute();
}

void AutoWidget::on_exposureCheckBox_toggled(bool checked)
{
    toggle(&AutoImprovePreset::exposure, checked, Refresh::Exposure);
}
void AutoWidget::on_contrastCheckBox_toggled(bool checked)
{
    toggle(&AutoImprovePreset::contrast, checked, Refresh::Contrast);
}
void AutoWidget::on_hdrCheckBox_toggled(bool checked) { toggle(&AutoImprovePreset::hdr, checked, Refresh::None); }
void AutoWidget::on_skyCheckBox_toggled(bool checked) { toggle(&AutoImprovePreset::sky, checked, Refresh::None); }
void AutoWidget::on_portraitCheckBox_toggled(bool checked)
{
    toggle(&AutoImprovePreset::portrait, checked, Refresh::Portrait);
}
// The curve panel shows its part of the result once it exists.
void AutoWidget::on_curvesCheckBox_toggled(bool checked)
{
    toggle(&AutoImprovePreset::curve, checked, Refresh::None);
}
void AutoWidget::on_vibranceCheckBox_toggled(bool checked)
{
    toggle(&AutoImprovePreset::vibrance, checked, Refresh::Vibrance);
}

// ---- dragging by the title strip, closing on a click elsewhere

void AutoWidget::mousePressEvent(QMouseEvent *event)
{
    // The height is rounded first: 34.4 still starts a drag, 34.5 does not.
    if (qRound(event->localPos().y()) <= HandleBottom) {
        m_dragging = true;
        // pos() is relative to the parent and the mouse position to the screen, but the difference
        // cancels out in the move. Pressed at (500, 300) with the popup at (100, 80), the offset
        // is (400, 220); a move to (510, 305) then puts it at (110, 85).
        m_dragOffset = event->screenPos().toPoint() - pos();
    }
    QDialog::mousePressEvent(event);
}

void AutoWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->screenPos().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void AutoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    m_dragOffset = QPoint();
    QDialog::mouseReleaseEvent(event);
}

// Sees events meant for other objects too, so it only looks at them and leaves their handling to
// the receiver.
bool AutoWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The type check is what makes the cast to QMouseEvent below valid.
    if (event->type() == QEvent::MouseButtonRelease && isVisible()) {
        // The release's own position: the cursor may not follow synthetic events.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
        // The zero timer hides the popup from the event loop, after this release has been
        // delivered, so the clicked widget handles it while the popup is still visible.
        if (!rect().contains(mapFromGlobal(global)))
            QTimer::singleShot(0, this, &QWidget::hide);
    }
    return QDialog::eventFilter(watched, event);
}
