#pragma once
// The batch run's start and progress dialogs as the engine's batch routine uses them.
#include "algorithms/colorize/batchcolorize.h"

#include <QString>

namespace BatchRun {
// Hands the two dialogs to the engine (before the main window is built).
void registerDialogs();
// The user's report of a run's failures; empty when every file was written.
QString problemText(const BatchColorize::Outcome &outcome);
}
