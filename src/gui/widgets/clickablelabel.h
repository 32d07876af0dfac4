#pragma once
#include <QLabel>

// A link-like label: underlined (always, or only under the pointer) and clickable with any button.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);
    ClickableLabel(const QString &text, QWidget *parent = nullptr);

    void setUnderlineOnHover(bool on);
    bool underlineOnHover() const { return m_underlineOnHover; }

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setUnderline(bool on);

    bool m_underlineOnHover = false;
};
