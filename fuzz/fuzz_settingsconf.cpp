// "settings.conf", the tuning panel's parameter file, as the panel loads it from the user's
// folder: the whole stream read into a record, then applied to a working state.
#define FUZZ_WIDGETS
#include "fuzzfile.h"

#include "gui/tuning/debugsettingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = DebugSettings::savePath();
    if (!FuzzFile::writeTo(path, data, size) || DebugSettings::readPath() != path)
        return 0;
    Preset working;
    TuningValues tuning;
    const DebugSettings before = DebugSettings::capture(working, tuning);
    DebugSettings settings = before;
    if (!settings.load(path))
        return 0;
    settings.applyTo(working, tuning);
    working.updateTables();
    if (settings.curveUp.size() > DebugSettings::MaxCurvePoints || settings.curveDown.size() > DebugSettings::MaxCurvePoints)
        __builtin_trap();
    return 0;
}
