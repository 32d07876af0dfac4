/*
 * Pairs a strength slider with a checkable button that brings it back, both laid over a host
 * widget. The button's checked state links them: checked means the slider is shown and the button
 * hidden, unchecked the reverse. A toggle drives the slider, and the slider's hiden() unchecks the
 * button, so the two stay in step.
 */
#include "gui/panels/strengthpopup.h"

#include "gui/panels/panelheaders.h"
#include "gui/shell/mainwindow/mainwindow.h"
#include "gui/shell/mainwindow/mainwindowform.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>

StrengthPopup::StrengthPopup(QWidget *host, const QString &buttonName, const QString &toolTip, QObject *parent)
    : QObject(parent)
{
    // Slider and button are children of the host, which deletes them; this object only points to
    // them.
    m_slider = new EffectsSlider(host);
    m_button = new QPushButton(host);
    m_button->setObjectName(buttonName);
    m_button->setFixedSize(37, 37);
    m_button->setCheckable(true);
    m_button->setChecked(true);
    const QString dir = QStringLiteral(":/styles/dark/resources/styles/dark/");
    m_button->setStyleSheet(
        QStringLiteral("QWidget {background: rgba(0, 0, 0, 0);}"
                       "QPushButton {border-image: url(%1effectsSliderBtnHideNormal.png);}"
                       "QPushButton:hover {border-image: url(%1effectsSliderBtnHideHover.png);}"
                       "QPushButton:pressed {border-image: url(%1effectsSliderBtnHidePressed.png);}"
                       "QPushButton:hover:pressed {border-image: url(%1effectsSliderBtnHidePressed.png);}")
            .arg(dir));
    m_button->setToolTip(toolTip);
    m_opacity = new QGraphicsOpacityEffect(m_button);
    m_button->setGraphicsEffect(m_opacity);

    connect(m_slider, &EffectsSlider::valueChanged, this, &StrengthPopup::valueChanged);
    connect(m_button, &QPushButton::toggled, this, [this](bool shown) {
        m_slider->setShown(shown);
        showState(shown);
    });
    connect(m_slider, &EffectsSlider::hiden, this, [this] { m_button->setChecked(false); });
    hide();
    place();
}

void StrengthPopup::showState(bool shown)
{
    m_button->setVisible(!shown);
    m_opacity->setOpacity(shown ? 1.0 : 0.75);
}

void StrengthPopup::place()
{
    QWidget *host = m_slider->parentWidget();
    if (!host)
        return;
    // The preview strip, when the main window shows one, lifts both.
    int strip = 0;
    if (MainWindow *window = qobject_cast<MainWindow *>(host))
        if (QWidget *preview = window->form()->previewWidget; preview && preview->isVisible())
            strip = preview->height();
    const int w = host->width();
    const int h = host->height();
    // Centres the slider in the host width less 341 pixels: in a host 1341 wide, a slider 401 wide
    // lands at 500 - 200 = 300.
    m_slider->move((w - 1 - 340) / 2 - (m_slider->width() - 1) / 2, h - 71 - m_slider->height() - strip);
    m_slider->shiftWhenHidden();
    m_button->move(w - 369 - m_button->width(), h - 71 - m_button->height() - strip);
}

void StrengthPopup::hide()
{
    m_slider->hide();
    m_button->hide();
}

void StrengthPopup::open()
{
    // The host may have changed size since the last placing.
    place();
    if (m_button->isChecked())
        m_slider->slideIn();
    else
        m_slider->slideOut();
    showState(m_button->isChecked());
}

void StrengthPopup::close()
{
    // Hidden directly, because showState(false) would bring the button up.
    m_button->hide();
    m_slider->slideOut();
}

void StrengthPopup::setButtonChecked(bool checked)
{
    // Blocked so that toggled() does not move the slider; open() acts on the new state.
    const QSignalBlocker blocker(m_button);
    m_button->setChecked(checked);
}
