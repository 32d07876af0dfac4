/*
 * A small modal form collects a colour and one of three background kinds, and the caller reads
 * them with color() and backgroundType() after the dialog has been accepted. setupUi builds the
 * widgets and names them, and the buttons reach their slots through those names. The add button
 * accepts and the cancel button rejects; neither stores anything itself.
 */
#include "gui/panels/decor/addtextpresetdialog.h"

#include "gui/widgets/colordialog.h"
#include "gui/widgets/colorwidgets.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

void AddTextPresetDialog::Form::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("AddTextPresetDialog"));
    dialog->resize(366, 130);
    gridLayout_3 = new QGridLayout(dialog);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0);
    widget = new ColorChooserWidget(dialog);
    widget->setObjectName(QStringLiteral("widget"));
    gridLayout->addWidget(widget, 0, 1);
    gridLayout->setColumnStretch(1, 1);
    // Adding the inner grid here hands it to gridLayout_3. It was created without a parent, so
    // this call also gives it an owner.
    gridLayout_3->addLayout(gridLayout, 0, 0, 1, 2);
    gridLayout_2 = new QGridLayout;
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    label_2 = new QLabel(dialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    gridLayout_2->addWidget(label_2, 0, 0);
    radioButton = new QRadioButton(dialog);
    radioButton->setObjectName(QStringLiteral("radioButton"));
    gridLayout_2->addWidget(radioButton, 0, 1);
    radioButton_2 = new QRadioButton(dialog);
    radioButton_2->setObjectName(QStringLiteral("radioButton_2"));
    // Blur is checked at the start, so backgroundType() returns 2 until another choice is made.
    radioButton_2->setChecked(true);
    gridLayout_2->addWidget(radioButton_2, 0, 2);
    radioButton_3 = new QRadioButton(dialog);
    radioButton_3->setObjectName(QStringLiteral("radioButton_3"));
    gridLayout_2->addWidget(radioButton_3, 0, 3);
    gridLayout_3->addLayout(gridLayout_2, 1, 0, 1, 2);
    for (QPushButton **button : {&pushButton, &pushButton_2}) {
        *button = new QPushButton(dialog);
        (*button)->setMaximumSize(16777215, 37);
        (*button)->setSizeIncrement(0, 37);
    }
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton_2->setObjectName(QStringLiteral("pushButton_2"));
    gridLayout_3->addWidget(pushButton, 2, 0);
    gridLayout_3->addWidget(pushButton_2, 2, 1);

    dialog->setWindowTitle(AddTextPresetDialog::tr("Dialog"));
    label->setText(AddTextPresetDialog::tr("Background color:"));
    label_2->setText(AddTextPresetDialog::tr("Background type:"));
    radioButton->setText(AddTextPresetDialog::tr("Disable"));
    radioButton_2->setText(AddTextPresetDialog::tr("Blur"));
    radioButton_3->setText(AddTextPresetDialog::tr("Solid"));
    pushButton->setText(AddTextPresetDialog::tr("Add"));
    pushButton_2->setText(AddTextPresetDialog::tr("Cancel"));
}

AddTextPresetDialog::AddTextPresetDialog(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
    , ui(new Form)
{
    ui->setupUi(this);
    // Slots are matched by object name, so this must follow setupUi: on_pushButton_clicked is
    // found through the name "pushButton". Renaming a button there without its slot breaks the
    // connection.
    QMetaObject::connectSlotsByName(this);
}

// The form is a plain struct of pointers. Deleting it leaves the widgets alone; the dialog owns
// them as its children.
AddTextPresetDialog::~AddTextPresetDialog() { delete ui; }

rgb8 AddTextPresetDialog::color() const { return ui->widget->color(); }

// The third button is not asked, so 0 stands for solid and also for no button being checked.
int AddTextPresetDialog::backgroundType() const
{
    if (ui->radioButton->isChecked())
        return 1;
    if (ui->radioButton_2->isChecked())
        return 2;
    return 0;
}

void AddTextPresetDialog::on_pushButton_clicked() { accept(); }

void AddTextPresetDialog::on_pushButton_2_clicked() { reject(); }
