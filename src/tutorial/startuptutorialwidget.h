#pragma once
// The first-run page of the tutorial edition: a full-page picture, a title
// picture, a caption and two picture buttons that begin or skip the tour.
#include "gui/widgets/drawwidget.h"

#include <QImage>

class QLabel;
class QPushButton;

class StartupTutorialWidget : public DrawWidget
{
    Q_OBJECT
public:
    explicit StartupTutorialWidget(QWidget *parent = nullptr);
    ~StartupTutorialWidget() override;

    struct Form {
        DrawWidget *widget = nullptr;
        QLabel *label = nullptr;
        QPushButton *tBeginButton = nullptr;
        QPushButton *tSkipButton = nullptr;
    };
    const Form &form() const { return ui; }
    const QImage &splashImage() const { return splash; }
    const QImage &title() const { return titleImage; }

signals:
    void beginButtonClicked();
    void skipButtonClicked();

private slots:
    void on_tBeginButton_clicked();

private:
    void buildForm();

    Form ui;
    QImage splash;
    QImage titleImage;
};
