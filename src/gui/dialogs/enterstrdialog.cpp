/*
 * Asks for a name and, if wanted, a category, and reports through saved and alternateSaved which
 * button ended it. Form::setupUi creates the widgets and the constructor connects them and freezes
 * the size; callers then adjust labels and visibility before run(). The "+" button opens a second
 * instance of the same class, reduced to the name field, and adds its text to the category box.
 * Both levels go through run(), so a runner set once serves them all.
 */
#include "gui/dialogs/enterstrdialog.h"

#include "gui/widgets/buttons.h"
#include "gui/widgets/combobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// Shared by all instances; while it is empty, run() falls back to exec().
EnterStrDialog::Runner g_runner;
}

void EnterStrDialog::Form::setupUi(QDialog *dialog)
{
    dialog->resize(398, 131);
    auto *grid = new QGridLayout(dialog);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setColumnStretch(1, 1);
    label = new QLabel(EnterStrDialog::tr("Name:"), dialog);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0);
    lineEdit = new QLineEdit(dialog);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setMinimumHeight(28);
    grid->addWidget(lineEdit, 0, 1, 1, 2);
    categoryLabel = new QLabel(EnterStrDialog::tr("Category:"), dialog);
    categoryLabel->setObjectName(QStringLiteral("categoryLabel"));
    grid->addWidget(categoryLabel, 1, 0);
    categoryBox = new QComboBox(dialog);
    categoryBox->setObjectName(QStringLiteral("categoryBox"));
    categoryBox->setMinimumHeight(28);
    categoryBox->setEditable(false);
    categoryBox->setInsertPolicy(QComboBox::InsertAtTop);
    grid->addWidget(categoryBox, 1, 1);
    addButton = new QPushButton(QStringLiteral("+"), dialog);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setFixedSize(34, 34);
    addButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }")); // room for its large sign
    QFont font = addButton->font();
    font.setPointSize(14);
    addButton->setFont(font);
    grid->addWidget(addButton, 1, 2);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    alterSaveButton = new AlterColorButton(dialog);
    alterSaveButton->setObjectName(QStringLiteral("alterSaveButton"));
    alterSaveButton->setText(EnterStrDialog::tr("Save as RAW presest"));
    saveButton = new AlterColorButton(dialog);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setText(EnterStrDialog::tr("Save"));
    cancelButton = new QPushButton(EnterStrDialog::tr("Cancel"), dialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (QPushButton *button : {static_cast<QPushButton *>(alterSaveButton), static_cast<QPushButton *>(saveButton),
                                cancelButton}) {
        button->setMinimumSize(120, 37);
        button->setMaximumSize(100, 37);
        button->setSizeIncrement(0, 40);
        row->addWidget(button);
    }
    grid->addLayout(row, 2, 0, 1, 3);
    // Moves Save and then Cancel directly behind the name field in the tab chain, ahead of the
    // category widgets, which were created earlier.
    QWidget::setTabOrder(lineEdit, saveButton);
    QWidget::setTabOrder(saveButton, cancelButton);
    dialog->setWindowTitle(QString());
    // Enter in the name field clicks Save instead of calling accept(), so saved is set as with the
    // mouse.
    QObject::connect(lineEdit, &QLineEdit::returnPressed, saveButton, &QPushButton::click);
}

EnterStrDialog::EnterStrDialog(QWidget *parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    // The slots are connected by hand. Their names also fit Qt's on_object_signal pattern, so
    // adding connectSlotsByName would connect them a second time and make each click run its slot
    // twice.
    connect(ui.saveButton, &QPushButton::clicked, this, &EnterStrDialog::on_saveButton_clicked);
    connect(ui.cancelButton, &QPushButton::clicked, this, &EnterStrDialog::on_cancelButton_clicked);
    connect(ui.alterSaveButton, &QPushButton::clicked, this, &EnterStrDialog::on_alterSaveButton_clicked);
    connect(ui.addButton, &QPushButton::clicked, this, &EnterStrDialog::on_addButton_clicked);
    // A fixed-size window with a close button (the size hint of other systems does nothing here).
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint);
    ui.categoryBox->view()->setItemDelegate(new ComboBoxPopupItemDelegate(ui.categoryBox));
    // Stays hidden until a caller asks for it with setAlternateSaveVisible(true).
    ui.alterSaveButton->hide();
    QFont font = ui.addButton->font();
    // Replaces the 14 points from setupUi, since a QFont holds either a point size or a pixel
    // size.
    font.setPixelSize(20);
    ui.addButton->setFont(font);
    // Freezes the 398 by 131 given by the resize in setupUi.
    setFixedSize(size());
}

// Passing an empty function brings back exec().
void EnterStrDialog::setRunner(Runner runner) { g_runner = std::move(runner); }

// A direct call of exec() bypasses the runner, so callers that want it must come through here.
int EnterStrDialog::run() { return g_runner ? g_runner(this) : exec(); }

void EnterStrDialog::setLabelText(const QString &text) { ui.label->setText(text); }
void EnterStrDialog::setSaveButtonText(const QString &text) { ui.saveButton->setText(text); }
QString EnterStrDialog::text() const { return ui.lineEdit->text(); }
QString EnterStrDialog::category() const { return ui.categoryBox->currentText(); }

void EnterStrDialog::setCategoryVisible(bool visible)
{
    ui.categoryBox->setVisible(visible);
    ui.categoryLabel->setVisible(visible);
    ui.addButton->setVisible(visible);
    // Without the category row the window needs less height: 100 instead of 131, at the same
    // width.
    setFixedSize(width(), 100);
}

// Appends to what the box already holds and keeps duplicates. The first item added to an empty box
// becomes the current one, so category() returns it until the user picks another.
void EnterStrDialog::addCategories(const QStringList &categories)
{
    for (const QString &category : categories)
        ui.categoryBox->addItem(category);
}

void EnterStrDialog::setAlternateSaveVisible(bool visible) { ui.alterSaveButton->setVisible(visible); }

void EnterStrDialog::on_saveButton_clicked()
{
    saved = true;
    accept();
}

void EnterStrDialog::on_cancelButton_clicked()
{
    saved = false;
    reject();
}

// Sets both flags: a caller that tests only saved still sees a save, and alternateSaved tells
// which button it was.
void EnterStrDialog::on_alterSaveButton_clicked()
{
    alternateSaved = true;
    saved = true;
    accept();
}

void EnterStrDialog::on_addButton_clicked()
{
    EnterStrDialog second;
    // Hides the second dialog's own "+" button as well, so this cannot nest any deeper.
    second.setCategoryVisible(false);
    second.setLabelText(EnterStrDialog::tr("Name:"));
    second.setWindowTitle(EnterStrDialog::tr("New category"));
    second.setSaveButtonText(EnterStrDialog::tr("Add"));
    // exec() would make it modal anyway; this also covers a runner that shows the dialog by other
    // means.
    second.setModal(true);
    if (second.run() == QDialog::Accepted && !second.text().isEmpty()) {
        ui.categoryBox->addItem(second.text());
        // Selects the new entry: with two categories present it gets index 2, which is count() - 1
        // after the insertion. category() then returns it.
        ui.categoryBox->setCurrentIndex(ui.categoryBox->count() - 1);
    }
}
