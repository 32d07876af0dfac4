#pragma once
#include <atomic>

// Render factor handed to the colourisation module before each colourisation:
// 33 at start, then set by the quality menu and the quality panel (last writer wins).
extern std::atomic<int> colorizeRenderFactor;
