#pragma once
#include <QAbstractSpinBox>
#include <functional>

// A spin edit for decimal numbers with a fixed number of decimal places, limits, a step and an
// optional suffix shown after the number.
class KdDecimalSpinEdit : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit KdDecimalSpinEdit(QWidget *parent = nullptr);

    double value(); // reads the text; remembers the last value read successfully
    void setValue(double x);
    double minValue() const { return m_minValue; }
    void setMinValue(double v) { m_minValue = v; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double v) { m_maxValue = v; }
    double increment() const { return m_increment; }
    void setIncrement(double v) { m_increment = v; }
    int decimalPlaces() const { return m_decimalPlaces; }
    void setDecimalPlaces(int n);
    QString addChar() const { return m_addChar; }
    void setAddChar(const QString &s);
    QString textTrim() const;
    void setMaxLength(int n);

    // Limits apply only when they differ.
    double clampValue(double x) const;
    static QString filterNumber(const QString &text, bool allowSeparator);

    // The button steps; a handler set here replaces the built-in step.
    void upClick();
    void downClick();
    void setOnUpClick(std::function<void()> f) { m_onUpClick = std::move(f); }
    void setOnDownClick(std::function<void()> f) { m_onDownClick = std::move(f); }
    // Applies a wheel turn of delta (120 per notch).
    void wheelTurn(int delta);

    void stepBy(int steps) override;

signals:
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &) const override {}
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void onTextChanged();
    bool acceptKey(QChar c) const;
    // Read-only beeps; an assigned handler replaces the step.
    bool stepIntercepted(const std::function<void()> &handler);

    QString m_addChar;
    double m_oldValue = 0;
    double m_minValue = 0;
    double m_maxValue = 0;
    double m_increment = 1;
    int m_decimalPlaces = 2;
    bool m_nextUpExists = false;
    double m_nextUpValue = 0;
    bool m_inTextChange = false;
    std::function<void()> m_onUpClick;
    std::function<void()> m_onDownClick;
};
