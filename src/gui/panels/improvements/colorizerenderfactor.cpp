#include "gui/colorizerenderfactor.h"

std::atomic<int> colorizeRenderFactor{33};
