/*
 * Implements a decimal spin edit whose text is the actual store of the number: value() parses it
 * and setValue() formats it. Buttons, wheel and property changes all read the number with the
 * first and write it back with the second, which applies the limits. Typed keys are filtered
 * before they reach the line edit, and onTextChanged() reports each change and restores the
 * suffix. Typing may leave the number outside the limits until the focus is lost.
 */
#include "kdspinedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>

namespace {
QChar decimalSeparator()
{
    return QLocale().decimalPoint();
}

bool isNumberChar(QChar c)
{
    // Accepts point and comma besides the locale's separator, so text set with either one is still
    // read as a number.
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char(',') || c == QLatin1Char('-') ||
           c == QLatin1Char('.') || c == decimalSeparator();
}

// Splits the number from the suffix: "12,5 mm" gives "12,5". The result is empty when the text
// does not start with a number character.
QString numberPrefix(const QString &text)
{
    int n = 0;
    while (n < text.size() && isNumberChar(text.at(n)))
        ++n;
    return text.left(n);
}
} // namespace

KdDecimalSpinEdit::KdDecimalSpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(UpDownArrows);
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &KdDecimalSpinEdit::onTextChanged);
}

double KdDecimalSpinEdit::clampValue(double x) const
{
    if (m_maxValue == m_minValue)
        return x;
    if (x < m_minValue)
        return m_minValue;
    if (x > m_maxValue)
        return m_maxValue;
    return x;
}

// Turns point and comma into the locale's separator. In a locale with a decimal comma "1.5"
// becomes "1,5", or "15" when separators are not allowed.
QString KdDecimalSpinEdit::filterNumber(const QString &text, bool allowSeparator)
{
    const QChar sep = decimalSeparator();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
        else if (allowSeparator && (c == QLatin1Char('.') || c == QLatin1Char(',') || c == sep))
            out += sep;
    }
    return out;
}

// Clamps, rounds to the decimal places and adds the suffix: 2.5 with two places, a decimal comma
// and the suffix " mm" shows "2,50 mm". If the text differs from the old one, changed() is emitted
// through onTextChanged().
void KdDecimalSpinEdit::setValue(double x)
{
    m_nextUpExists = false;
    QString t = QString::number(clampValue(x), 'f', qMax(0, m_decimalPlaces));
    t.replace(QLatin1Char('.'), decimalSeparator());
    lineEdit()->setText(t + m_addChar);
}

// Falls back to the last number read successfully, clamped, when the text is empty or incomplete,
// such as a lone "-". A number that does parse is returned unclamped, so callers may see one
// outside the limits while the user is typing.
double KdDecimalSpinEdit::value()
{
    const QString text = lineEdit()->text();
    if (text.isEmpty())
        return clampValue(m_oldValue);
    const QString rest = numberPrefix(text);
    if (rest.isEmpty())
        return clampValue(m_oldValue);
    QString number = filterNumber(rest, true);
    number.replace(decimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok)
        return clampValue(m_oldValue);
    m_oldValue = v;
    return v;
}

QString KdDecimalSpinEdit::textTrim() const
{
    return numberPrefix(lineEdit()->text());
}

void KdDecimalSpinEdit::setDecimalPlaces(int n)
{
    if (n == m_decimalPlaces)
        return;
    // Read before the number of places changes, then formatted anew with the new count.
    const double v = clampValue(value());
    m_decimalPlaces = n;
    setValue(v);
}

void KdDecimalSpinEdit::setAddChar(const QString &s)
{
    if (s == m_addChar)
        return;
    const double v = value();
    m_addChar = s;
    setValue(v);
}

void KdDecimalSpinEdit::setMaxLength(int n)
{
    lineEdit()->setMaxLength(n);
}

bool KdDecimalSpinEdit::stepIntercepted(const std::function<void()> &handler)
{
    // Checked ahead of the handler, so a read-only field does not run an assigned handler either.
    if (isReadOnly()) {
        QApplication::beep();
        return true;
    }
    if (handler) {
        handler();
        return true;
    }
    return false;
}

void KdDecimalSpinEdit::upClick()
{
    if (stepIntercepted(m_onUpClick))
        return;
    // Returns to the number from which the last step down was cut short by the lower limit.
    if (m_nextUpExists)
        setValue(m_nextUpValue);
    else
        setValue(value() + m_increment);
    m_nextUpExists = false;
}

void KdDecimalSpinEdit::downClick()
{
    if (stepIntercepted(m_onDownClick))
        return;
    const double v = value();
    // With limits 1 to 10 and a step of 5, going down from 4 stops at 1 and remembers 4, so the
    // next step up gives 4 again and not 6.
    const bool remember = m_maxValue != m_minValue && v - m_increment < m_minValue && v != m_minValue;
    setValue(v - m_increment);
    // Stored only after setValue(), which clears the remembered number.
    if (remember) {
        m_nextUpValue = v;
        m_nextUpExists = true;
    }
}

void KdDecimalSpinEdit::stepBy(int steps)
{
    for (; steps > 0; --steps)
        upClick();
    for (; steps < 0; ++steps)
        downClick();
}

QAbstractSpinBox::StepEnabled KdDecimalSpinEdit::stepEnabled() const
{
    // Both buttons stay enabled at the limits; setValue() holds the number inside them, and
    // assigned handlers can still run.
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State KdDecimalSpinEdit::validate(QString &, int &) const
{
    return QValidator::Acceptable; // keys are filtered as they are typed
}

void KdDecimalSpinEdit::onTextChanged()
{
    if (m_inTextChange)
        return;
    emit changed();
    // Any edit makes the number remembered by downClick() obsolete.
    m_nextUpExists = false;
    QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    // The suffix is restored only during editing. An empty text is left alone so that the user can
    // clear the field.
    if (!hasFocus() || m_addChar.isEmpty() || text.isEmpty() || text.endsWith(m_addChar))
        return;
    // Typing behind the suffix turns "12 mm" into "12 mm3"; removing " mm" leaves "123", which
    // becomes "123 mm" with the caret after the 3.
    QString t = text;
    t.remove(m_addChar);
    const QString inner = m_addChar.trimmed();
    // Catches a suffix that has lost its space: "12mm" does not contain " mm", but removing "mm"
    // still leaves "12".
    if (!inner.isEmpty())
        t.remove(inner);
    // Setting the text calls this method again; the flag keeps that from emitting changed() a
    // second time.
    m_inTextChange = true;
    edit->setText(t + m_addChar);
    edit->setCursorPosition(t.size());
    m_inTextChange = false;
}

bool KdDecimalSpinEdit::acceptKey(QChar c) const
{
    const QLineEdit *edit = lineEdit();
    const QString text = edit->text();
    const QChar sep = decimalSeparator();
    if (c == sep) {
        if (m_decimalPlaces <= 0 || text.contains(sep))
            return false;
        // A separator may not be put in front of a sign, as in ",-5".
        const int caret = edit->cursorPosition();
        for (int i = caret; i < text.size(); ++i)
            if (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))
                return false;
        return true;
    }
    if (c == QLatin1Char('-')) {
        const bool allSelected = !text.isEmpty() && edit->selectedText() == text;
        // A minus sign may start the number or replace a fully selected text, suffix included.
        return allSelected || (edit->cursorPosition() == 0 && !text.contains(QLatin1Char('-')));
    }
    // isDigit() also accepts digits of other scripts, which filterNumber() would drop.
    return c.isDigit() && c.unicode() < 128;
}

void KdDecimalSpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is consumed here, so it does not reach the window and press its default button.
        event->accept();
        return;
    }
    const QString text = event->text();
    // Only single printable characters are filtered; Backspace, arrows and control combinations go
    // on to the base class.
    if (text.size() == 1 && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7f) {
        if (isReadOnly() || !acceptKey(text.at(0))) {
            event->accept();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void KdDecimalSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    const double v = value();
    // Rewrites the text only when the number is outside the limits, so a valid entry keeps the
    // form in which it was typed.
    if (clampValue(v) != v)
        setValue(v);
}

void KdDecimalSpinEdit::wheelTurn(int delta)
{
    // A delta of 240 is two notches and adds two steps; -120 takes one away.
    setValue(value() + (delta / 120) * m_increment);
}

void KdDecimalSpinEdit::wheelEvent(QWheelEvent *event)
{
    wheelTurn(event->angleDelta().y());
    // Accepting the event keeps a surrounding scroll area from scrolling as well.
    event->accept();
}
