/*
 * Builds and runs a small modal form of two numbers that reports each edit at once through
 * valueChanged(w, h). Showing it remembers both numbers, and rejecting it writes them back and
 * sends them again, so a listener that followed the edits returns to the start. Accepting sends
 * nothing more, since the last edit has already gone out.
 */
#include "gui/panels/composition/enterproportiondialog.h"

#include "gui/widgets/buttons.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

void EnterProportionDialog::Form::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("EnterProportionDialog"));
    dialog->setWindowTitle(EnterProportionDialog::tr("Enter proportions"));
    dialog->resize(296, 89);
    dialog->setMinimumSize(296, 89);
    dialog->setMaximumHeight(91);
    auto *grid = new QGridLayout(dialog);
    auto *inner = new QGridLayout;
    inner->setColumnStretch(1, 1);
    inner->setColumnStretch(3, 1);
    pLabel_2 = new QLabel(EnterProportionDialog::tr("Proportions:"), dialog);
    pLabel_2->setObjectName(QStringLiteral("pLabel_2"));
    inner->addWidget(pLabel_2, 0, 0);
    auto spin = [dialog](const char *name) {
        auto *box = new QSpinBox(dialog);
        box->setObjectName(QLatin1String(name));
        // The lower limit of 1 keeps zero out of both sides, so a ratio can be formed from any
        // pair.
        box->setRange(1, 9999999);
        box->setFixedHeight(28);
        return box;
    };
    wSpinBox = spin("wSpinBox");
    inner->addWidget(wSpinBox, 0, 1);
    pLabel_1 = new QLabel(QStringLiteral("x"), dialog);
    pLabel_1->setObjectName(QStringLiteral("pLabel_1"));
    inner->addWidget(pLabel_1, 0, 2);
    hSpinBox = spin("hSpinBox");
    inner->addWidget(hSpinBox, 0, 3);
    grid->addLayout(inner, 0, 0);
    auto *buttons = new QHBoxLayout;
    completeButton = new AlterColorButton(dialog);
    completeButton->setObjectName(QStringLiteral("completeButton"));
    completeButton->setText(EnterProportionDialog::tr("Apply"));
    completeButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Done.png")));
    completeButton->setMinimumHeight(37);
    cancelButton = new QPushButton(EnterProportionDialog::tr("Cancel"), dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setIcon(QIcon(QStringLiteral(":/styles/dark/resources/styles/dark/Cancel.png")));
    cancelButton->setMinimumHeight(37);
    buttons->addWidget(completeButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 1, 0);
    // The design width at least; longer (translated) texts widen it.
    dialog->setMinimumWidth(qMax(296, grid->sizeHint().width()));
    dialog->resize(dialog->minimumWidth(), 89);
}

EnterProportionDialog::EnterProportionDialog(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // Finds the on_<object>_<signal> slots by object name, so it must follow setupUi(); a renamed
    // box or button would leave its slot uncalled.
    QMetaObject::connectSlotsByName(this);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void EnterProportionDialog::on_wSpinBox_valueChanged(int) { emit valueChanged(ui.wSpinBox->value(), ui.hSpinBox->value()); }
void EnterProportionDialog::on_hSpinBox_valueChanged(int) { emit valueChanged(ui.wSpinBox->value(), ui.hSpinBox->value()); }
void EnterProportionDialog::on_completeButton_clicked() { accept(); }

void EnterProportionDialog::on_cancelButton_clicked() { reject(); }

// Each box that changes back sends a pair of its own. Opened at 3 x 2 and edited to 5 x 4, this
// sends (3, 4), then (3, 2), and the last emit sends (3, 2) once more, so the final pair is the
// remembered one even if no box changed.
void EnterProportionDialog::reject()
{
    ui.wSpinBox->setValue(savedW);
    ui.hSpinBox->setValue(savedH);
    emit valueChanged(savedW, savedH);
    QDialog::reject();
}

// Numbers put into the boxes before the dialog is shown are the ones reject() returns to.
void EnterProportionDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    savedW = ui.wSpinBox->value();
    savedH = ui.hSpinBox->value();
    emit valueChanged(savedW, savedH);
}

// Runs after accepting and rejecting alike, so closed() does not tell which of them happened.
void EnterProportionDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    emit closed();
}
