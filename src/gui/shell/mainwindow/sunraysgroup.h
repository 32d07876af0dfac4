#pragma once
// The sun-ray tool in the main window (mainwindowsunrays.cpp): the panel's
// registration, the entry from the effects page and the completion.
class MainWindow;

namespace SunraysGroup {
// Registers the panel with the engine and wires it, the effects page's button and
// the tool's activation.
void connect(MainWindow *window);
// Opens the tool on the current photo over the CPU view.
void enter(MainWindow *window);
// Renders the full-size ray layer and returns to the effects page.
void complete(MainWindow *window);
}
