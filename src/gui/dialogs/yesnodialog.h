#pragma once
#include <QDialog>
#include <QImage>
#include <functional>

namespace Ui {
class YesNoDialog;
}
class QCheckBox;
class QLabel;
class QPushButton;

// The editor's question box. After a run, answer holds 1 (Yes), 0 (No) or -1
// (closed by the window's close button). With "Don't show again" ticked, a Yes
// or No is remembered per question text and loadRememberedAnswer takes it later;
// closing the window or Esc never remembers anything.
class YesNoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit YesNoDialog(QWidget *parent = nullptr);
    ~YesNoDialog() override;

    void setText(const QString &text);
    QString text() const;
    void setYesText(const QString &text);
    void setNoText(const QString &text);
    void setShowBoxVisible(bool visible);
    void setYesHighlighted(bool highlighted);
    void setOkOnly();
    void focusYesButton();

    bool loadRememberedAnswer();
    void rememberAnswer(int value);
    // Settings key of the current question: MD5 of its UTF-8 text, lower-case hex.
    QString rememberKey() const;

    // Runs the dialog modally, or hands it to the installed runner (tests).
    int exec() override;

    // A runner replaces the modal loop: it gets the configured dialog and ends
    // the run itself (clicking a button, closing the window). Empty restores exec.
    using Runner = std::function<void(YesNoDialog *)>;
    static void setRunner(Runner runner);

    QCheckBox *showBox() const;
    QPushButton *yesButton() const;
    QPushButton *plainYesButton() const;
    QPushButton *noButton() const;
    QLabel *label() const;

    int answer = 0;

public slots:
    void on_yesButton_clicked();
    void on_noButton_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_yesButton_2_clicked();

private:
    Ui::YesNoDialog *ui;
    QImage icon;
};
