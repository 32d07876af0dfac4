#pragma once
// The tuning values shipped in data/settings.conf.
#include "gui/tuning/debugsettingsfile.h"

DebugSettings shippedDebugSettings();
