#pragma once
#include <QProxyStyle>

// Push-button labels with the icon at the left and the text near the middle,
// small icons of 18 px, and disabled icons at reduced alpha.
class CenterBtnStyle : public QProxyStyle
{
    Q_OBJECT
public:
    static CenterBtnStyle *instance();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    CenterBtnStyle() = default;
};

// Small icons of 18 px.
class iconSizeProxy : public QProxyStyle
{
    Q_OBJECT
public:
    static iconSizeProxy *instance();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    iconSizeProxy() = default;
};
