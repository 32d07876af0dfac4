/*
 * Couples a strength slider and spin box to a magnifier and to the slow full-size noise reduction.
 * An edit only stores the strength in the document's preset and refreshes the magnifier; compute()
 * does the full run once the slider is released or the timer fires. A finished run makes its
 * strength the held one and adds a history entry, while another outcome puts the held strength
 * back. The exits settle a waiting run first: apply() and leave() carry it out, cancel() drops it.
 */
#include "gui/panels/composition/denoisewidget.h"

#include "algorithms/denoise.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/historyhold.h"
#include "gui/panels/miniview.h"
#include "gui/panels/panelheaders.h"
#include "gui/widgets/clickablelabel.h"
#include "gui/widgets/hintpopups.h"
#include "gui/widgets/slider.h"
#include "gui/widgets/spinbox.h"
#include "services/usagetracker.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {
std::function<Qt::MouseButtons()> g_mouseButtons;

Qt::MouseButtons heldButtons()
{
    // An empty std::function tests false, so the application's own button state is the fallback
    // until a query is installed.
    return g_mouseButtons ? g_mouseButtons() : QGuiApplication::mouseButtons();
}
} // namespace

void DenoiseWidget::setMouseButtonsQuery(std::function<Qt::MouseButtons()> query)
{
    g_mouseButtons = std::move(query);
}

DenoiseWidget::DenoiseWidget(QWidget *parent)
    : AdjustmentPanel(QStringLiteral("DenoiseWidget"), tr("Denoise"), parent)
{
    setWindowTitle(tr("Denoise"));
    QWidget *contents = scrollArea()->widget();
    auto *magnifier = new QGridLayout;
    minizoomButton = new QPushButton(contents);
    minizoomButton->setObjectName(QStringLiteral("minizoomButton"));
    minizoomButton->setToolTip(tr("Select another region"));
    minizoomButton->setIcon(QIcon(QStringLiteral(":/resources/icons/20/miniviewIcon.png")));
    minizoomButton->setIconSize(QSize(19, 19));
    minizoomButton->setFixedSize(37, 37);
    magnifier->addWidget(minizoomButton, 0, 0, Qt::AlignTop);
    magnifier->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    m_miniView = new MiniView(contents);
    m_miniView->setObjectName(QStringLiteral("widget"));
    m_miniView->setFixedSize(175, 175);
    m_miniView->denoiseMode = true;
    magnifier->addWidget(m_miniView, 0, 2, 2, 1);
    magnifier->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    if (auto *grid = qobject_cast<QGridLayout *>(contents->layout()))
        grid->addLayout(magnifier, 0, 0, 1, 3);

    strength = addRow(1, "label", tr("Strenge"), "valueSlider", "valueSpinBox", SliderKind::Plain, 0, 100, 0, true);
    finishForm(2);
    resetLink()->hide();
    connect(this, &DenoiseWidget::setQuestionLink, header(), &Header::setQuestionLink);
    // The pair is coupled here with each side's own rule.
    disconnect(strength.slider, &QSlider::valueChanged, strength.spinBox, nullptr);
    disconnect(strength.spinBox, QOverload<int>::of(&QSpinBox::valueChanged), strength.slider, nullptr);
    connect(strength.slider, &QSlider::valueChanged, this, &DenoiseWidget::on_valueSlider_valueChanged);
    connect(strength.spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DenoiseWidget::on_valueSpinBox_valueChanged);
    // A drag does not start the timer, so the release is what begins its run.
    connect(strength.slider, &QSlider::sliderReleased, this, &DenoiseWidget::compute);
    connect(minizoomButton, &QPushButton::clicked, m_miniView, &MiniView::minizoomButtonClicked);

    // A QTimer repeats unless told otherwise; compute() stops it on entry, so one pause gives one
    // run.
    m_timer.setInterval(750);
    connect(&m_timer, &QTimer::timeout, this, &DenoiseWidget::compute);
}

void DenoiseWidget::showEvent(QShowEvent *event)
{
    AdjustmentPanel::showEvent(event);
    m_miniView->setMinimumHeight(m_miniView->width());
    m_miniView->setMaximumHeight(m_miniView->width());
}

// Shows a strength silently. With both controls blocked neither change handler runs, so no timer
// starts and nothing is written to the document; for the same reason both controls must be set
// here by hand.
void DenoiseWidget::showStrength(int value)
{
    const bool blocked = blockSignals(true);
    for (QWidget *control : {static_cast<QWidget *>(strength.slider), static_cast<QWidget *>(strength.spinBox)})
        control->blockSignals(true);
    strength.slider->setValue(value);
    strength.spinBox->setValue(value);
    for (QWidget *control : {static_cast<QWidget *>(strength.slider), static_cast<QWidget *>(strength.spinBox)})
        control->blockSignals(false);
    blockSignals(blocked);
}

void DenoiseWidget::setPreset(const Preset &preset) { showStrength(preset.denoisePreset.strength); }

void DenoiseWidget::readPreset(Preset &preset) { preset.denoisePreset.strength = strength.slider->value(); }

void DenoiseWidget::setDefault(const Preset &preset) { strength.slider->setDefaultValue(preset.denoisePreset.strength); }

bool DenoiseWidget::isUnchanged(const Preset &current) const
{
    return current.denoisePreset.isEqual(savedPreset().denoisePreset);
}

// Takes the document's strength as the held one, so a first run that fails or is cancelled has a
// value to fall back to.
void DenoiseWidget::storeCurrentPreset()
{
    AdjustmentPanel::storeCurrentPreset();
    if (Document *doc = Engine::instance()->currentDocument())
        m_heldStrength = doc->preset.denoisePreset.strength;
}

void DenoiseWidget::on_valueSlider_valueChanged(int value)
{
    // Blocked, because the spin box's own handler would start the timer even in the middle of a
    // drag.
    const bool blocked = strength.spinBox->blockSignals(true);
    strength.spinBox->setValue(value);
    strength.spinBox->blockSignals(blocked);
    if (!Engine::instance()->currentDocument())
        return;
    // With a button down the release will start the run. A change by key or wheel has no release,
    // so it restarts the pause.
    if (heldButtons() == Qt::NoButton) {
        m_timer.stop();
        m_timer.start();
    }
    strengthEdited(value);
}

void DenoiseWidget::on_valueSpinBox_valueChanged(int value)
{
    const bool blocked = strength.slider->blockSignals(true);
    strength.slider->setValue(value);
    strength.slider->blockSignals(blocked);
    if (!Engine::instance()->currentDocument())
        return;
    // Two changes less than 750 ms apart restart the pause and so give one run, at the later
    // value.
    m_timer.stop();
    m_timer.start();
    strengthEdited(value);
}

// Callers must have checked that there is a current document; it is used here without a test.
void DenoiseWidget::strengthEdited(int value)
{
    Engine::instance()->currentDocument()->preset.denoisePreset.strength = value;
    m_miniView->compute();
}

void DenoiseWidget::compute()
{
    m_timer.stop();
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    // A timed run reduces the edited photo, never the unedited one a held Before shows.
    engine->endNormalView();
    const int value = strength.slider->value();
    doc->preset.denoisePreset.strength = value;
    // The step is taken below once the run is done: the release or key that started the
    // run has queued one, which would take the strength without its picture meanwhile.
    const Denoise::Outcome outcome = [engine] {
        // The hold lives only inside the lambda, so it has ended before addToHistory() is called
        // below.
        const HistoryHold hold(engine);
        return Denoise::denoiseScaled();
    }();
    // The current document may be another one after the run. Only the pointers are compared, and
    // the held strength stays as it was.
    if (engine->currentDocument() != doc)
        return;
    if (outcome == Denoise::Outcome::Done) {
        m_heldStrength = value;
        engine->addToHistory();
        return;
    }
    // Failed or cancelled: the images are as they were; so is the strength.
    doc->preset.denoisePreset.strength = m_heldStrength;
    showStrength(m_heldStrength);
    m_miniView->compute();
}

void DenoiseWidget::runPending()
{
    if (m_timer.isActive())
        compute();
    m_timer.stop();
}

void DenoiseWidget::apply()
{
    // Must come first: the steps below would otherwise work on pictures that lack the last
    // strength set.
    runPending();
    m_cancelled = false;
    Denoise::apply();
    AdjustmentPanel::apply();
}

bool DenoiseWidget::leave(bool)
{
    runPending();
    Document *doc = Engine::instance()->currentDocument();
    // Tested after the pending run, since a failed one changes the strength back. The usage event
    // goes out before cancel(), which makes the preset equal to the saved one and would turn each
    // report into "No_Changed".
    if (doc && doc->preset.denoisePreset.strength == 0) {
        UsageTracker::instance()->sendEvent(usageName(), isUnchanged(doc->preset) ? QStringLiteral("No_Changed")
                                                                                    : QStringLiteral("Apply"));
        cancel();
        return true;
    }
    apply();
    return true;
}

void DenoiseWidget::cancel()
{
    // A run still waiting would otherwise start on the restored pictures.
    m_timer.stop();
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    engine->waitRenderer();
    const Preset &saved = savedPreset();
    doc->preset.mainImg = saved.mainImg;
    doc->preset.originImg = saved.originImg;
    doc->preset.mainFileImg = saved.mainFileImg;
    emit engine->setPreset(saved);
    // Copied whole after the signal, so the document ends equal to the saved state even if a
    // directly connected receiver wrote to its preset.
    doc->preset = saved;
    setPreset(saved);
    if (saved.tonePreset.blend != 0 || saved.tonePreset.opacity != 0)
        engine->toneTextureUpdate(false);
    m_heldStrength = saved.denoisePreset.strength;
    m_cancelled = true;
    engine->moved(true);
    emit completeButtonClicked();
}

void DenoiseWidget::locateValue() { FrameOutline::highlight(strength.label, strength.spinBox, 0); }

bool DenoiseWidget::applySearchKey(const QString &suffix, const QVariant &value, Preset &preset)
{
    if (suffix != QLatin1String("value"))
        return false;
    // Goes into the preset passed in, not into the controls. QVariant::toInt() gives 0 for a value
    // that is no number.
    preset.denoisePreset.strength = value.toInt();
    locateValue();
    // A change made without the mouse: the full run follows after the pause.
    if (Engine::instance()->currentDocument())
        m_timer.start();
    return true;
}
