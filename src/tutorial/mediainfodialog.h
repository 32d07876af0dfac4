#pragma once
// The introduction of the background-replacement tool: an animated demonstration,
// the two brushes explained, "Don't show again", "Tutorial" and "Continue".
#include <QDialog>
#include <QImage>

class AlterColorButton;
class DrawWidget;
class QCheckBox;
class QFrame;
class QLabel;
class QMovie;
class QPushButton;

class MediaInfoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MediaInfoDialog(QWidget *parent = nullptr);
    ~MediaInfoDialog() override;

    // The caption the main window gives the dialog; also its settings key.
    static QString title();
    // True when the user asked under this title not to see the introduction again.
    static bool dismissed(const QString &title);
    // Builds the dialog with title(), runs it modally unless dismissed; true when it ran.
    static bool introduce(QWidget *parent);

    // The demonstration for a language: "tutorials/fgExtractStartup_<code>.gif" of the
    // data folder when it exists, else "tutorials/fgExtractStartup.gif".
    static QString demoPath(const QString &languageCode);
    // The background-replacement article on the maker's site.
    static QString articleAddress();

    struct Form {
        QLabel *label_8 = nullptr;
        QLabel *label = nullptr;
        QFrame *frame = nullptr;
        DrawWidget *info = nullptr;
        QLabel *label_2 = nullptr, *label_3 = nullptr, *label_4 = nullptr, *label_5 = nullptr;
        QLabel *label_6 = nullptr, *label_7 = nullptr;
        QCheckBox *checkBox = nullptr;
        QPushButton *tutorialButton = nullptr;
        AlterColorButton *continueButton = nullptr;
    };
    const Form &form() const { return ui; }
    QMovie *demo() const { return movie; }

private slots:
    void on_continueButton_clicked();
    void on_tutorialButton_clicked();
    void on_checkBox_toggled(bool checked);

private:
    void buildForm();

    Form ui;
    QImage icon;
    QMovie *movie = nullptr;
};
