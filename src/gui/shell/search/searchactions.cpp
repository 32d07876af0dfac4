// What picking a search entry does: leave the open tool, ask the engine for
// the key's tool, remember the phrase, and with a photo hand the value or name
// to the tool: the Preset member is written here, the panel points at its control.
#include "gui/shell/search/searchwidget.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "gui/panels/toolpanel.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/search/searchmap.h"

#include <cmath>

namespace SearchActions {

// Compares with a relative tolerance: the difference times 1e12 may not exceed the smaller
// magnitude. With sign 1, 90 gives 0 <= 90 and matches, while 90.5 gives 5e11 and does not. sign
// is 1 or -1.
bool isQuarterTurn(double value, int sign)
{
    const double target = 90.0 * sign;
    return std::fabs(value - target) * 1e12 <= std::min(std::fabs(value), 90.0);
}

// Writes the bounded number into the Preset member of the key's target and tells whether it wrote
// one. key is not checked, so it must be a valid table index. The flip targets ignore the value
// and invert the flag, so a second call undoes the first.
bool applyValue(int key, double value, Preset &preset)
{
    using SearchMap::Target;
    const double v = SearchMap::boundValue(SearchMap::keys()[key].target, value);
    const int n = int(v); // toward zero
    switch (SearchMap::keys()[key].target) {
    case Target::None: return false;
    case Target::CropAngle: {
        if (isQuarterTurn(v, 1) || isQuarterTurn(v, -1))
            return false; // the crop panel turns the frame itself
        // The turn is added to the angle already set: 170 plus 30 is 200 and wraps to -160. The
        // bound keeps v within 360 either way, so one wrap is enough for a start angle between
        // -180 and 180.
        float angle = float(double(preset.cropPreset.angle) + v);
        if (angle > 180.0f)
            angle -= 360.0f;
        if (angle < -180.0f)
            angle += 360.0f;
        preset.cropPreset.angle = angle;
        return true;
    }
    case Target::FlipHorizontal: preset.geometryPreset.flipHorizontal = !preset.geometryPreset.flipHorizontal; break;
    case Target::FlipVertical: preset.geometryPreset.flipVertical = !preset.geometryPreset.flipVertical; break;
    case Target::Distortion: preset.geometryPreset.distortion = n; break;
    case Target::Aspect: preset.geometryPreset.aspect = n; break;
    case Target::VignettingAmount: preset.vignettingPreset.amount = n; break;
    case Target::GrainStrength: preset.grainPreset.value = n; break;
    case Target::Saturation: preset.saturation.value = n; break;
    case Target::Clarity: preset.clarityPreset.value = n; break;
    case Target::Temperature: preset.temp.value = n; break;
    case Target::Tint: preset.tintPreset.value = n; break;
    case Target::Highlights: preset.partExp[0].value = n; break;
    case Target::Shadows: preset.partExp[1].value = n; break;
    case Target::Whites: preset.partExp[2].value = n; break;
    case Target::Blacks: preset.partExp[3].value = n; break;
    case Target::Contrast: preset.contrast.value = n; break;
    case Target::Exposure: preset.exposure.value = n; break;
    // This member is a float, so it keeps the fraction that n drops.
    case Target::SharpenAmount: preset.unsharpMask.amount = float(v); break;
    case Target::Blur: preset.blur.value = n; break;
    case Target::DenoiseStrength: preset.denoisePreset.strength = n; break;
    }
    return true;
}

} // namespace SearchActions

// Captures copies of the texts and a bare this, so the action can be stored and run later, as long
// as this widget exists.
SearchWidget::Action SearchWidget::makeAction(int key, const QString &phrase, double value, const QString &name)
{
    return [this, key, phrase, value, name] { runEntry(key, phrase, value, name); };
}

void SearchWidget::runEntry(int key, const QString &phrase, double value, const QString &name)
{
    const SearchMap::Key &entryKey = SearchMap::keys()[key];
    MainWindow *window = MainWindow::instance();
    // When the open tool does not close, nothing is started and the phrase is not remembered.
    if (window && !window->closeCurrMode(true))
        return;
    Engine *engine = Engine::instance();
    const QByteArray signal = SearchMap::activationSignal(entryKey).toLatin1();
    // The signal is found by name at run time, so the first part of a key name must match an
    // Engine signal exactly. The direct connection runs it before the next line.
    QMetaObject::invokeMethod(engine, signal.constData(), Qt::DirectConnection);
    rememberSearch(phrase);
    if (entryKey.kind == SearchMap::Kind::Plain)
        return;
    Document *doc = engine->currentDocument();
    if (!doc)
        return;
    Preset &preset = doc->preset;
    // preset refers to the document's own data, so the panel below already sees the new value in
    // it.
    SearchActions::applyValue(key, value, preset);
    ToolPanel *panel = window && entryKey.mode != SearchMap::ResizeAndSave ? window->panelForMode(entryKey.mode)
                                                                           : nullptr;
    // The panel gets the number with its fraction, 12.9 where an integer member got 12. A noise
    // reduction of 0.7 truncates to 0 and skips the panel.
    const double bounded = SearchMap::boundValue(entryKey.target, value);
    // Noise reduction at 0 points at nothing.
    const bool locate = !(entryKey.target == SearchMap::Target::DenoiseStrength && int(bounded) == 0);
    if (panel && locate) {
        const QVariant argument = entryKey.kind == SearchMap::Kind::Named ? QVariant(name) : QVariant(bounded);
        panel->applySearchKey(SearchMap::panelSuffix(entryKey), argument, preset);
    }
    emit engine->setPreset(doc->preset);
    engine->moved(true);
}
