#pragma once
// The retouch group of the main window: the chooser's buttons and the entry and
// completion of spot removal and the healing brush (mainwindowretouch.cpp).
class MainWindow;

namespace RetouchGroup {
// Wires the chooser and the two region panels to their tools and the engine.
void connect(MainWindow *window);
// Opens spot removal (12) or the healing brush (13) on the current photo.
void enterRegionTool(MainWindow *window, int mode);
// Opens the red-eye tool: the brush fits the eyes and the view zooms onto them.
void enterRedEyes(MainWindow *window);
// Opens the patch tool with the GPU view suspended.
void enterPatch(MainWindow *window);
// A newly opened photo: the region brushes start about 20 screen pixels wide.
void photoOpened(MainWindow *window);
}
