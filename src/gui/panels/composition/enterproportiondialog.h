#pragma once
// The modal dialog of the crop panel's custom proportion: width and height.
// Every change is sent at once; Cancel (also Escape) sends the values from the opening again.
#include <QDialog>

class AlterColorButton;
class QLabel;
class QPushButton;
class QSpinBox;

class EnterProportionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EnterProportionDialog(QWidget *parent = nullptr);

    struct Form {
        QLabel *pLabel_2 = nullptr;
        QSpinBox *wSpinBox = nullptr;
        QLabel *pLabel_1 = nullptr;
        QSpinBox *hSpinBox = nullptr;
        AlterColorButton *completeButton = nullptr;
        QPushButton *cancelButton = nullptr;
        void setupUi(QDialog *dialog);
    };
    const Form &form() const { return ui; }

    int savedW = 1;
    int savedH = 1;

public slots:
    // Escape and the window's close button cancel as the Cancel button does.
    void reject() override;

signals:
    void valueChanged(int w, int h);
    void closed();

private slots:
    void on_wSpinBox_valueChanged(int value);
    void on_hSpinBox_valueChanged(int value);
    void on_completeButton_clicked();
    void on_cancelButton_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Form ui;
};
