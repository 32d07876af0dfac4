#pragma once
// The small dialog that asks for a name (and optionally a category) before
// something is saved. Callers run it with exec and then read saved and text().
#include <QDialog>
#include <QStringList>

#include <functional>

class AlterColorButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class EnterStrDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EnterStrDialog(QWidget *parent = nullptr);

    struct Form {
        QLabel *label = nullptr;
        QLineEdit *lineEdit = nullptr;
        QLabel *categoryLabel = nullptr;
        QComboBox *categoryBox = nullptr;
        QPushButton *addButton = nullptr;
        AlterColorButton *alterSaveButton = nullptr;
        AlterColorButton *saveButton = nullptr;
        QPushButton *cancelButton = nullptr;
        void setupUi(QDialog *dialog);
    };
    const Form &form() const { return ui; }

    bool saved = false;
    bool alternateSaved = false;

    void setLabelText(const QString &text);
    void setSaveButtonText(const QString &text);
    QString text() const;
    QString category() const;
    void setCategoryVisible(bool visible);
    void addCategories(const QStringList &categories);
    void setAlternateSaveVisible(bool visible);

    // Seam: runs a dialog modally (the "New category" one, and callers' runs);
    // empty uses exec.
    using Runner = std::function<int(EnterStrDialog *)>;
    static void setRunner(Runner runner);
    // exec, or the runner when one is set.
    int run();

private slots:
    void on_saveButton_clicked();
    void on_cancelButton_clicked();
    void on_alterSaveButton_clicked();
    void on_addButton_clicked();

private:
    Form ui;
};
