/*
 * Shows message boxes over the active window or the registered main window. Owner and title are
 * settled first, so an installed handler gets the same values a real dialog would.
 */
#include "vekformutils.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace VekFormUtils {

namespace {
// Turns null by itself when the window is destroyed; boxes then have no owner to fall back on.
QPointer<QWidget> g_mainForm;
MessageBoxHandler g_handler;
} // namespace

void setMainForm(QWidget *form) { g_mainForm = form; }
QWidget *mainForm() { return g_mainForm; }
void setMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }

QMessageBox::StandardButton showMessageBox(const QString &text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon)
{
    QWidget *active = QApplication::activeWindow();
    QWidget *owner = (active && active != g_mainForm) ? active : g_mainForm.data();
    const QString title = owner ? owner->windowTitle() : QString();
    if (g_handler)
        return g_handler(owner, title, text, buttons, icon);
    QMessageBox box(icon, title, text, buttons, owner);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace VekFormUtils
