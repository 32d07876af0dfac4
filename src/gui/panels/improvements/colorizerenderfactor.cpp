/*
 * Defines the one atomic instance that the header declares as extern.
 */
#include "gui/panels/improvements/colorizerenderfactor.h"

std::atomic<int> colorizeRenderFactor{33};
