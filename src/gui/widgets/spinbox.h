#pragma once
#include <QDoubleSpinBox>
#include <QSpinBox>

// Spin boxes of the panels: focus by click only, arrows only while the
// pointer is over them, and the wheel only with keyboard focus.
class LabelSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit LabelSpinBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

class LabelDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit LabelDoubleSpinBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

// A double spin box with its own class name for the style sheet.
class AlterDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit AlterDoubleSpinBox(QWidget *parent = nullptr);
};
