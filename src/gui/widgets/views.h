#pragma once
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyledItemDelegate>

class QGraphicsOpacityEffect;

// A text editor drawn at 60% opacity while disabled.
class PlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PlainTextEdit(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsOpacityEffect *m_opacity;
};

// A scroll area whose size-hint height can be fixed (negative keeps the base height).
class ScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    ScrollArea();
    explicit ScrollArea(QWidget *parent);

    void setHintHeight(int height) { m_hintHeight = height; }
    int hintHeight() const { return m_hintHeight; }
    QSize sizeHint() const override;

private:
    int m_hintHeight = -1;
};

// A list that reacts only to the left button and to Delete; other keys go to its parent.
class ListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ListWidget(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
};

// Marks only the selected entry as active, so the style sheet frames exactly that one.
class PreviewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PreviewDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The option the base delegate paints with.
    static QStyleOptionViewItem adjustedOption(const QStyleOptionViewItem &option);
};
