#pragma once
// Restoration and colourisation of the open photo, the colourisation quality panel
// and the colouring tool's entry and completion (mainwindowcolorize.cpp).
#include <QString>

class MainWindow;

namespace ColorizeGroup {
// Wires the colour-correction page's commands, the quality panel and the colouring tool.
void connect(MainWindow *window);
// Shows the quality panel (mode 30).
void showColorizeQuality(MainWindow *window);
// Colourises the photo through the colouring module; then offers manual colouring.
void colorizeImage(MainWindow *window);
// Restores the photo through the restoration module.
void restoreImage(MainWindow *window);
// Opens the colouring tool (mode 29) on the flattened photo.
void enterManualColoring(MainWindow *window);
// Why a processing module cannot run (not loadable, no model file); empty when it can.
QString moduleProblem(const char *library, const char *model);
}
