#pragma once
#include <QWidget>
#include <functional>

// What the toolkit's overlays need from the main window. The main window
// installs these when it is built; until then there is no main window, no
// tutorial and no preview strip.
QWidget *mainWindowWidget();
void setMainWindowWidget(QWidget *window);

namespace ShellHooks {
// True while the step-by-step tutorial panel is visible.
void setTutorialActive(std::function<bool()> query);
bool tutorialActive();

// The file-preview strip along the bottom of the main window, or null.
void setPreviewStrip(std::function<QWidget *()> query);
QWidget *previewStrip();
}
