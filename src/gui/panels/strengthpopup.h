#pragma once
// The strength popup of a catalogue panel with its 37 x 37 toggle button, both
// floating over the main window above its bottom edge.
#include <QObject>
#include <QString>

class EffectsSlider;
class QGraphicsOpacityEffect;
class QPushButton;
class QWidget;

class StrengthPopup : public QObject
{
    Q_OBJECT
public:
    // host: the window both float over; buttonName names the toggle button.
    StrengthPopup(QWidget *host, const QString &buttonName, const QString &toolTip, QObject *parent);

    EffectsSlider *slider() const { return m_slider; }
    QPushButton *button() const { return m_button; }

    // Bottoms 71 px (plus the shown file strip) above the host's bottom edge.
    void place();
    void hide();
    // Shown for a newly chosen item: the popup slides in when the button is on,
    // else the button shows and the popup stays out.
    void open();
    // Hides the button and slides the popup out (Cancel).
    void close();
    // The button's state without its toggle handling.
    void setButtonChecked(bool checked);

signals:
    // The popup's value changed by the user.
    void valueChanged();

private:
    void showState(bool shown);

    EffectsSlider *m_slider = nullptr;
    QPushButton *m_button = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
};
