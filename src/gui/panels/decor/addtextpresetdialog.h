#pragma once
// Asks for the background of a new text style's preview: a colour and whether the
// background is left out, a plain fill or a blurred pattern.
#include "gui/widgets/rgb8.h"

#include <QDialog>

class ColorChooserWidget;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

class AddTextPresetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddTextPresetDialog(QWidget *parent = nullptr);
    ~AddTextPresetDialog() override;

    struct Form {
        QGridLayout *gridLayout_3 = nullptr;
        QGridLayout *gridLayout = nullptr;
        QLabel *label = nullptr;
        ColorChooserWidget *widget = nullptr;
        QGridLayout *gridLayout_2 = nullptr;
        QLabel *label_2 = nullptr;
        QRadioButton *radioButton = nullptr;
        QRadioButton *radioButton_2 = nullptr;
        QRadioButton *radioButton_3 = nullptr;
        QPushButton *pushButton = nullptr;
        QPushButton *pushButton_2 = nullptr;
        void setupUi(QDialog *dialog);
    };
    const Form &form() const { return *ui; }

    rgb8 color() const;
    // 1 "Disable", 2 "Blur", otherwise 0 "Solid".
    int backgroundType() const;

public slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    Form *ui = nullptr;
};
