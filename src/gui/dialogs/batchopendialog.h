#pragma once
// First window of a batch run: what to do with every photo (colourise, restore or
// both) and "Choose image".
#include <QDialog>

class QCheckBox;
class QPushButton;
class QLabel;

class BatchOpenDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BatchOpenDialog(QWidget *parent = nullptr);
    ~BatchOpenDialog() override;

    // The check boxes when "Choose image" was pressed; both false otherwise.
    bool restoring = false;
    bool coloring = false;

    struct Form {
        QPushButton *closeButton = nullptr;
        QLabel *titleLabel = nullptr;
        QLabel *firstLabel = nullptr;
        QCheckBox *coloring_cb = nullptr;
        QCheckBox *restoring_cb = nullptr;
        // Why an option cannot run (its module or model is missing); hidden when it can.
        QLabel *coloringReason = nullptr;
        QLabel *restoringReason = nullptr;
        QPushButton *chooseButton = nullptr;
        QPushButton *tutorialButton = nullptr;
    };
    const Form &form() const { return ui; }
    // The batch-processing help page for a language code.
    static QString tutorialAddress(const QString &languageCode);

private slots:
    void on_chooseButton_clicked();
    void on_closeButton_clicked();
    void on_coloring_cb_toggled(bool checked);
    void on_restoring_cb_toggled(bool checked);
    void on_tutorialButton_clicked();

private:
    void buildForm();
    void applyEnablingRule();
    // Unchecks and disables an option whose module cannot run, telling why beside it.
    void offerWhatCanRun();

    Form ui;
};
