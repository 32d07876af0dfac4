#pragma once
// The arrow-framed hint beside the colourise button: a short demonstration,
// "Videotutorial" and "Ok". "Ok" or a press outside dismisses it for good.
#include <QFrame>

class ClickableLabel;
class QLabel;
class QMovie;

class MediaWidgetArrow : public QFrame
{
    Q_OBJECT
public:
    // Top-level settings key; its presence stops the main window from showing the hint.
    static constexpr const char *SettingsKey = "MediaWidgetArrow";

    explicit MediaWidgetArrow(QWidget *parent = nullptr);
    ~MediaWidgetArrow() override;

    // Remembers the anchor, places the popup beside it and shows it.
    void showAt(QWidget *anchor);
    // Places the popup beside the anchor; nothing while there is none.
    void reposition();
    // True while the key is absent.
    static bool wanted();
    // The demonstration: "media/mediaColorize.gif" of the data folder.
    static QString demoPath();
    // The video page of the colourising article on the maker's site.
    static QString videoAddress();

    struct Form {
        QLabel *media = nullptr;
        QLabel *label = nullptr;
        ClickableLabel *label_2 = nullptr; // "Ok"
        ClickableLabel *label_3 = nullptr; // "Videotutorial"
    };
    const Form &form() const { return ui; }
    QWidget *anchorWidget() const { return anchor; }
    QMovie *demo() const { return movie; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void innerHide();

private:
    void openVideo();

    Form ui;
    QWidget *anchor = nullptr;
    QMovie *movie = nullptr;
};
