#pragma once
#include "gui/widgets/drawwidget.h"

#include <QImage>
#include <QPoint>

class QGridLayout;
class QLabel;
class QPushButton;
class QSpacerItem;

// The start screen of the empty view area: a start picture with three picture
// buttons (open a photo, recent photos, tutorial) centred on the view background.
// Pictures come from the interface language's resource folder. It only emits
// signals; the main window decides what they do.
class StartupWidget : public DrawWidget
{
    Q_OBJECT
public:
    // Large layout from this size on (both sides); smaller screens get the small one.
    static constexpr int LargeMinWidth = 800;
    static constexpr int LargeMinHeight = 460;

    explicit StartupWidget(QWidget *parent = nullptr);
    ~StartupWidget() override;

    DrawWidget *pictureWidget() const;
    QPushButton *openButton() const;
    QPushButton *recentButton() const;
    QPushButton *tutorialButton() const;
    QPushButton *beginTutorialButton() const;
    QWidget *tutorWidget() const;
    QLabel *tutorLabel() const;
    const QImage &bigPicture() const { return bigImage; }
    const QImage &smallPicture() const { return smallImage; }

signals:
    void openButtonClicked();
    void tutorialButtonClicked();
    // Global screen position just below the Recent button's lower left corner.
    void recentButtonClicked(QPoint position);
    void beginTutorialButtonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Form;
    void buildForm();
    void retranslate(bool large);

    Form *ui = nullptr;
    QImage bigImage;
    QImage smallImage;
};
