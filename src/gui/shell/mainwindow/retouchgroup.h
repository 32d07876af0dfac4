#pragma once
// The retouch group of the main window: the chooser's buttons and the entry and
// completion of the region tools (mainwindowretouch.cpp).
class MainWindow;

namespace RetouchGroup {
// Wires the chooser and the region panels to their tools and the engine.
void connect(MainWindow *window);
// Opens a region tool on the current photo: spot removal (12), the healing brush
// (13), the adjustment brush (14), the graduated (15) or the radial filter (16).
void enterRegionTool(MainWindow *window, int mode);
// Opens the portrait tool (17) on the current photo.
void enterGlamour(MainWindow *window);
// Opens the red-eye tool: the brush fits the eyes and the view zooms onto them.
void enterRedEyes(MainWindow *window);
// Opens the patch tool with the GPU view suspended.
void enterPatch(MainWindow *window);
// A newly opened photo: the region brushes start about 20 screen pixels wide,
// the portrait panel returns to the automatic skin tone and drops its presets.
void photoOpened(MainWindow *window);
}
