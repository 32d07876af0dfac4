#pragma once
// The window of the maker's extension programs over the main window. No control
// opens it yet (the Plugins tab stays hidden); its new-extension signal lights
// the tab's badge, and closing it marks every listed extension seen.
class MainWindow;
class PluginWidget;

namespace ExtensionsWindow {

// Built and started on first show with the cache folder and the site's catalogue.
PluginWidget *show(MainWindow *window);
// The window once built, else null.
PluginWidget *find(MainWindow *window);

} // namespace ExtensionsWindow
