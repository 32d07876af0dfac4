/*
 * Notes the loop level a dialog's exec() will run at and restores the outer level afterwards.
 */
#include "gui/dialogs/execloop.h"

#include <QDialog>
#include <QThread>

int ExecLoop::exec(QDialog *dialog)
{
    const int outer = m_level;
    m_level = QThread::currentThread()->loopLevel() + 1;
    // The qualified call skips the dialog's own exec() override, which may lead back here.
    const int result = dialog->QDialog::exec();
    m_level = outer;
    return result;
}

bool ExecLoop::canClose() const { return QThread::currentThread()->loopLevel() >= m_level; }
