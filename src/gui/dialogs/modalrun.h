#pragma once
class QDialog;

// Runs a modal dialog through the main window's dialog seam
// (MainWindow::setDialogRunner); exec when no runner is set.
int runModalDialog(QDialog *dialog);
