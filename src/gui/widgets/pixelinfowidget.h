#pragma once
// A one-line read-out of one colour: red, green and blue, and its hue,
// saturation and lightness.
#include <QWidget>

class QColor;
class QLabel;

class PixelInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PixelInfoWidget(QWidget *parent = nullptr);
    ~PixelInfoWidget() override;

    void setColor(const QColor &color);
    // Empties the six values; the captions stay.
    void clear();

private:
    struct Form;
    Form *ui;
};
