/*
 * Gives the engine's batch routine its two dialogs through the BatchDialogs interface and words
 * the report of a finished run. The engine gets plain QDialog pointers from the create methods and
 * passes them back to options and setJob, which cast them to the real class. The progress dialog
 * calls problemText when its worker has ended.
 */
#include "gui/dialogs/batchdialogs.h"

#include "engine/engine.h"
#include "engine/engineplugins.h"
#include "gui/dialogs/batchloadingdialog.h"
#include "gui/dialogs/batchopendialog.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

class Dialogs : public BatchDialogs
{
public:
    QDialog *createOpenDialog(QWidget *parent) override { return new BatchOpenDialog(parent); }
    void options(QDialog *openDialog, bool &colorize, bool &restore) override
    {
        // The cast gives null for a null pointer or another dialog class; both options then become
        // false instead of staying unset.
        const auto *dialog = qobject_cast<BatchOpenDialog *>(openDialog);
        colorize = dialog && dialog->coloring;
        restore = dialog && dialog->restoring;
    }
    QDialog *createLoadingDialog(QWidget *parent) override { return new BatchLoadingDialog(parent); }
    void setJob(QDialog *loadingDialog, const QStringList &files, const QString &outputFolder, bool useColoringModule,
                bool colorize, bool restore, int steps) override
    {
        if (auto *dialog = qobject_cast<BatchLoadingDialog *>(loadingDialog))
            dialog->setJob(files, outputFolder, useColoringModule, colorize, restore, steps);
    }
};

// File names without folders, at most five: seven paths give five names and an ellipsis, exactly
// five give no ellipsis.
QString nameList(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    if (names.size() > 5)
        return names.mid(0, 5).join(QStringLiteral(", ")) + QStringLiteral(", …");
    return names.join(QStringLiteral(", "));
}

} // namespace

namespace BatchRun {

void registerDialogs()
{
    // The static object lives until the program exits, so the pointer kept by the engine stays
    // valid, and a repeated call stores the same address.
    static Dialogs dialogs;
    Engine::plugins().batchDialogs = &dialogs;
}

QString problemText(const BatchColorize::Outcome &outcome)
{
    if (outcome.problems() == 0)
        return QString();
    QStringList lines;
    // The total is saved files plus problems, not the length of the job: 7 saved and 3 problems
    // read "7 of 10".
    lines << BatchColorize::tr("%1 of %2 photos were saved.")
                 .arg(outcome.written.size())
                 .arg(outcome.written.size() + outcome.problems());
    if (!outcome.unreadable.isEmpty())
        lines << BatchColorize::tr("Could not be read (%1): %2")
                     .arg(outcome.unreadable.size())
                     .arg(nameList(outcome.unreadable));
    if (!outcome.failed.isEmpty())
        lines << BatchColorize::tr("Could not be processed (%1): %2")
                     .arg(outcome.failed.size())
                     .arg(nameList(outcome.failed));
    if (!outcome.unwritten.isEmpty())
        lines << BatchColorize::tr("Could not be saved (%1): %2")
                     .arg(outcome.unwritten.size())
                     .arg(nameList(outcome.unwritten));
    return lines.join(QLatin1Char('\n'));
}

} // namespace BatchRun
