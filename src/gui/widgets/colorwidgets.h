#pragma once
#include "gui/widgets/rgb8.h"

#include <QPointer>
#include <QWidget>

class ColorDialog;
class ColorPicker;
class ColorSheet;
class QFrame;
class QPushButton;
class QSpinBox;

// A swatch that shows one colour and opens its own colour dialog to change it.
class ColorChooserWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorChooserWidget(QWidget *parent = nullptr);
    ~ColorChooserWidget() override;

    rgb8 color() const { return m_color; }
    void setColor(rgb8 color);
    ColorDialog *dialog() const { return m_dialog; }

signals:
    void valueChanged();
    void closed(bool accepted);

public slots:
    void open();
    void colorChanged(rgb8 color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    rgb8 m_color{127, 127, 127};
    QPointer<ColorDialog> m_dialog;
};

// An always visible colour editor: picker, swatch and red, green, blue boxes.
class ColorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorWidget(QWidget *parent = nullptr);
    ~ColorWidget() override;

    rgb8 color() const;
    void setColor(rgb8 color);

    struct Form;
    const Form &form() const { return *ui; }

signals:
    void colorChanged(rgb8 color);

public slots:
    void colorPickerChanged(rgb8 color);
    void fromRgbSpinBox(int);

private:
    void connectControls();
    void disconnectControls();
    // Shows c in the swatch (and the picker, the boxes), reactions suspended, then sends it.
    void showColor(rgb8 c, bool picker, bool boxes);

    Form *ui;
    QVector<QMetaObject::Connection> controlConnections;
};

struct ColorWidget::Form
{
    ColorPicker *colorPicker = nullptr;
    ColorSheet *color = nullptr;
    QSpinBox *rSpinBox = nullptr;
    QSpinBox *gSpinBox = nullptr;
    QSpinBox *bSpinBox = nullptr;

    void setupUi(QWidget *widget);
};

// Three preset swatches (white, grey, black), a colour chooser and a "..." button.
class ColorSheetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorSheetWidget(QWidget *parent = nullptr);
    ~ColorSheetWidget() override;

    rgb8 color() const;
    void setColor(rgb8 color);

    struct Form;
    const Form &form() const { return *ui; }

signals:
    void valueChanged();
    void closed(bool accepted);

public slots:
    void on_colorButton_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Form *ui;
};

struct ColorSheetWidget::Form
{
    QFrame *c1 = nullptr;
    QFrame *c2 = nullptr;
    QFrame *c3 = nullptr;
    ColorChooserWidget *colorWidget = nullptr;
    QPushButton *colorButton = nullptr;

    void setupUi(QWidget *widget);
};
