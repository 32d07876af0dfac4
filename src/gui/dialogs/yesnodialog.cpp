/*
 * Asks a question and reports the reply in the answer field, not in the dialog's result code. A
 * caller sets the texts, may try loadRememberedAnswer() to skip the question, then calls exec()
 * and reads answer. Remembered replies live in QSettings under a key made from the question text,
 * so the text must be set before anything is loaded or stored.
 */
#include "gui/dialogs/yesnodialog.h"

#include "gui/widgets/rememberkey.h"

#include "ui_yesnodialog.h"

#include <QCloseEvent>
#include <QSettings>

namespace {
const QString SettingsGroup = QStringLiteral("YesNoDialog");

// A local static is built on first use, so the order of static initialisation doesn't matter; the
// reference lets setRunner() replace it.
YesNoDialog::Runner &runner()
{
    static YesNoDialog::Runner r;
    return r;
}
}

YesNoDialog::YesNoDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::YesNoDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    icon.load(QStringLiteral(":/resources/icons/36/question.png"));
    ui->widget->setImage(&icon, QPoint(0, 0), true);
    ui->showBox->hide();
    ui->yesButton_2->hide();
}

YesNoDialog::~YesNoDialog()
{
    delete ui;
}

void YesNoDialog::setText(const QString &text)
{
    ui->label->setText(text);
}

QString YesNoDialog::text() const
{
    return ui->label->text();
}

// Both Yes buttons get the text, as setYesHighlighted() may swap them at any time.
void YesNoDialog::setYesText(const QString &text)
{
    ui->yesButton->setText(text);
    ui->yesButton_2->setText(text);
}

void YesNoDialog::setNoText(const QString &text)
{
    ui->noButton->setText(text);
}

void YesNoDialog::setShowBoxVisible(bool visible)
{
    ui->showBox->setVisible(visible);
}

void YesNoDialog::setYesHighlighted(bool highlighted)
{
    ui->yesButton->setVisible(highlighted);
    ui->yesButton_2->setVisible(!highlighted);
}

// Relies on the highlighted Yes being the visible one, as the constructor leaves it. Pressing OK
// therefore gives answer 1.
void YesNoDialog::setOkOnly()
{
    ui->yesButton->setText(tr("OK"));
    ui->yesButton_2->hide();
    ui->noButton->hide();
}

void YesNoDialog::focusYesButton()
{
    // Visibility as set by the caller, before the dialog itself is shown.
    if (!ui->yesButton->isHidden())
        ui->yesButton->setFocus(Qt::OtherFocusReason);
    else
        ui->yesButton_2->setFocus(Qt::OtherFocusReason);
}

// A reworded or translated question has another key and is asked again.
QString YesNoDialog::rememberKey() const
{
    return ::rememberKey(text());
}

// On false, answer is left untouched and the question has to be shown.
bool YesNoDialog::loadRememberedAnswer()
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    const QString key = rememberKey();
    if (!settings.contains(key))
        return false;
    answer = settings.value(key).toInt();
    return true;
}

void YesNoDialog::rememberAnswer(int value)
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    settings.setValue(rememberKey(), value);
}

// The return value is the QDialog result; callers need answer to tell Yes from No.
int YesNoDialog::exec()
{
    if (runner()) {
        runner()(this);
        return result();
    }
    return QDialog::exec();
}

void YesNoDialog::setRunner(Runner r)
{
    runner() = std::move(r);
}

void YesNoDialog::on_yesButton_clicked()
{
    answer = 1;
    if (ui->showBox->isChecked())
        rememberAnswer(answer);
    // Hiding a dialog also ends its exec() loop.
    hide();
}

void YesNoDialog::on_yesButton_2_clicked()
{
    on_yesButton_clicked();
}

void YesNoDialog::on_noButton_clicked()
{
    answer = 0;
    if (ui->showBox->isChecked())
        rememberAnswer(answer);
    hide();
}

void YesNoDialog::closeEvent(QCloseEvent *event)
{
    // Closing the window is no answer: it is never remembered, least of all as a Yes.
    answer = -1;
    event->accept();
}

// The accessors below lend out the form's widgets; the dialog keeps owning them.
QCheckBox *YesNoDialog::showBox() const
{
    return ui->showBox;
}

QPushButton *YesNoDialog::yesButton() const
{
    return ui->yesButton;
}

QPushButton *YesNoDialog::plainYesButton() const
{
    return ui->yesButton_2;
}

QPushButton *YesNoDialog::noButton() const
{
    return ui->noButton;
}

QLabel *YesNoDialog::label() const
{
    return ui->label;
}
