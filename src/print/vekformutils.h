#pragma once
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Message boxes that belong to the window the user is working in.
namespace VekFormUtils {
// The program's main window (titles a box asked for while it, or nothing, is active).
void setMainForm(QWidget *form);
QWidget *mainForm();

// Shows a box owned by the active window (unless that is the main window) and titled
// with its caption; otherwise owned by and titled after the main window.
QMessageBox::StandardButton showMessageBox(const QString &text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon = QMessageBox::Information);

// Answers the boxes instead of showing them (for tests); an empty function restores the dialog.
using MessageBoxHandler = std::function<QMessageBox::StandardButton(
    QWidget *owner, const QString &title, const QString &text, QMessageBox::StandardButtons, QMessageBox::Icon)>;
void setMessageBoxHandler(MessageBoxHandler handler);
}
