#pragma once
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

// A button with an icon at the left and a title with an optional second line.
class MultiLineButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MultiLineButton(QWidget *parent = nullptr);

    void setText(const QString &title, const QString &secondLine);
    void setIconFile(const QString &path);

    QSize sizeHint() const override;

    const QLabel &titleLabel() const { return m_title; }
    const QLabel &secondLabel() const { return m_second; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeContainer();

    QWidget m_container;
    QLabel m_title;
    QLabel m_second;
    QIcon m_icon;
};

// A menu entry: icon, bold title, description and an optional badge.
class CommandLinkButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandLinkButton(QWidget *parent = nullptr);

    void setDescription(const QString &text);
    void setBadgeText(const QString &text) { m_badge = text; }
    void setDescriptionOffset(int offset) { m_offset = offset; }
    QString description() const { return m_description; }
    QString badgeText() const { return m_badge; }

    QSize sizeHint() const override;

    // Where the title, the description and the badge go (the badge rectangle is empty without a badge).
    struct Layout
    {
        QRect title;
        QRect description;
        QRect badge;
        QFont titleFont;
        QFont descriptionFont;
        int textFlags = 0;
    };
    Layout textLayout(QPainter &painter) const;
    // The height the title and the wrapped description need at a width.
    int neededHeight(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Layout textLayout(QPainter &painter, int width) const;
    // A description that needs more lines than the set height holds makes the button taller.
    void growToText();

    QString m_description;
    QString m_badge;
    int m_offset = 0;
    QSize m_setHeights{-1, -1}; // the minimum and maximum heights the panel gave, before any growth
};

// Push buttons that carry only a class name for the style sheet.
class LeftGroupButton : public QPushButton
{
    Q_OBJECT
public:
    explicit LeftGroupButton(QWidget *parent = nullptr) : QPushButton(parent) {}
};

class MiddleGroupButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MiddleGroupButton(QWidget *parent = nullptr) : QPushButton(parent) {}
};

class RightGroupButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RightGroupButton(QWidget *parent = nullptr) : QPushButton(parent) {}
};

class AlterColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AlterColorButton(QWidget *parent = nullptr) : QPushButton(parent) {}
};

class OpaqButton : public QPushButton
{
    Q_OBJECT
public:
    explicit OpaqButton(QWidget *parent = nullptr) : QPushButton(parent) {}
};

class ModePanelButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ModePanelButton(QWidget *parent = nullptr) : QPushButton(parent) {}
};

class SwitchButton : public QPushButton
{
    Q_OBJECT
public:
    explicit SwitchButton(QWidget *parent = nullptr) : QPushButton(parent) {}
};
