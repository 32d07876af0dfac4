/*
 * Gives the region tools a common way to take a snapshot, report usage and cancel, and keeps a
 * slider of tenths in step with a decimal spin box. save stores the region list and history
 * position that isUnchanged and cancel rely on, so it must run when the tool opens. The tool's
 * mode number selects which list of the preset is meant.
 */
#include "gui/panels/retouch/regionpanelstate.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/retouch/retouchpanel.h"
#include "render/gl/glwidget.h"
#include "services/usagetracker.h"
#include "tools/spotremoval.h"

#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

// The pointer leads into the preset passed in, so writing through it changes that preset. Callers
// must handle null for other modes.
QVector<RegionPreset> *RegionPanelState::regionsOf(Preset &preset, int mode)
{
    switch (mode) {
    case 12: return &preset.spotRemovalPreset;
    case 13: return &preset.healingBrushPreset;
    case 14: return &preset.spotAdjustmentPreset;
    case 15: return &preset.graduatedPreset;
    case 16: return &preset.radialPreset;
    default: return nullptr;
    }
}

void RegionPanelState::save(const QVector<RegionPreset> &regions)
{
    Document *doc = Engine::instance()->currentDocument();
    if (!doc)
        return;
    initialRegions = regions;
    initialHistoryPos = doc->historyPos;
}

bool RegionPanelState::isUnchanged(const QVector<RegionPreset> &regions) const
{
    return RetouchPanel::sameRegions(regions, initialRegions);
}

void RegionPanelState::apply(int mode, const QString &usageName) const
{
    Document *doc = Engine::instance()->currentDocument();
    QVector<RegionPreset> *list = doc ? regionsOf(doc->preset, mode) : nullptr;
    if (list && !usageName.isEmpty())
        UsageTracker::instance()->sendEvent(usageName, isUnchanged(*list) ? QStringLiteral("No_Changed")
                                                                          : QStringLiteral("Apply"));
}

bool RegionPanelState::cancel(int mode, const QString &usageName) const
{
    Engine *engine = Engine::instance();
    Document *doc = engine->currentDocument();
    if (!doc)
        return false;
    QVector<RegionPreset> *list = regionsOf(doc->preset, mode);
    if (list && !usageName.isEmpty()) {
        // Sent before the list is restored; afterwards the comparison would find no change in any
        // session.
        UsageTracker::instance()->sendEvent(usageName, isUnchanged(*list) ? QStringLiteral("No_Changed")
                                                                          : QStringLiteral("Cancel"));
        // Lets rendering finish before the list is overwritten.
        engine->waitRenderer();
        *list = initialRegions;
        for (RegionPreset &r : *list)
            r.updateMask();
        // A mode may have no tool object, hence the null test.
        if (SpotRemoval *tool = SpotRemoval::forMode(mode))
            tool->clearSelection();
    }
    // The history returns to where it stood at activation: the tool's steps go,
    // older entries stay.
    RetouchPanel::restoreHistory(initialHistoryPos);
    if (Engine::useGpu())
        if (GLWidget *gl = engine->glWidget())
            gl->setImage(doc->preset.mainImg);
    return true;
}

// Blocking the box stops its signal from coming back through boxChanged. A slider value of 37
// shows as 3.7.
void TenthsPair::sliderMoved(int value) const
{
    const QSignalBlocker block(box);
    box->setValue(value / 10.0);
}

// Rounds instead of truncating: 2.46 becomes 24.6 and then 25, where a plain cast would give 24.
void TenthsPair::boxChanged(double value) const
{
    const QSignalBlocker block(slider);
    slider->setValue(int(std::lround(value * 10.0)));
}

// One unit is ten slider positions, or 1.0 in the box. The slider is read back because it may have
// clamped: with a maximum of 100, a step of 1 from 95 gives 100 and the box shows 10.0. Both
// controls stay silent, so the caller must announce the change.
void TenthsPair::step(int units) const
{
    {
        const QSignalBlocker block(slider);
        slider->setValue(slider->value() + units * 10);
    }
    sliderMoved(slider->value());
}

void TenthsPair::set(double value) const
{
    {
        const QSignalBlocker block(box);
        box->setValue(value);
    }
    // Passes on what the box accepted after its own clamping and rounding, not the raw argument.
    boxChanged(box->value());
}
