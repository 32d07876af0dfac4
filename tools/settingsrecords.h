#pragma once
// The tuning values shipped in data/settings.conf.
#include "gui/debugsettingsfile.h"

DebugSettings shippedDebugSettings();
