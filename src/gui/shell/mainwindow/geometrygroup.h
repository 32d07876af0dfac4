#pragma once
// The geometry tool in the main window (mainwindowgeometry.cpp).
class MainWindow;

namespace GeometryGroup {
// Registers the panel, connects its changes to the view and its completion,
// and opens it from the tools page and Tools > Distortion correction.
void connect(MainWindow *window);
void open(MainWindow *window);
void complete(MainWindow *window);
} // namespace GeometryGroup
