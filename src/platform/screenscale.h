#pragma once

// Device pixels per logical pixel of the screen the editor runs on.
// Read from the primary screen on first use (1.0 without a screen);
// setScreenScaleFactor fixes the value (tests, start-up), 0 returns to the screen's value.
float screenScaleFactor();
void setScreenScaleFactor(float factor);
