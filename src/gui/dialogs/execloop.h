#pragma once
class QDialog;

// The loop of a dialog's exec(). Showing a splash window while the application runs no loop
// of its own runs pending events before exec() enters the dialog's loop, and a close from
// there would leave that loop waiting for ever: a dialog that closes itself when some work
// ends runs exec() through this and closes only when canClose().
class ExecLoop
{
public:
    // QDialog::exec() on the dialog.
    int exec(QDialog *dialog);
    // False while exec() is showing the dialog and has not entered its loop yet.
    bool canClose() const;

private:
    int m_level = 0; // the thread's loop level inside a running exec(), else 0
};
