#pragma once
#include <QComboBox>
#include <QStyledItemDelegate>

// A combo box that takes the wheel only with keyboard focus and reports every press.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

// Popup items of a fixed width of 35 px.
class ComboBoxPopupItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ComboBoxPopupItemDelegate(QObject *parent = nullptr);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Draws each entry of a font-family list in its own family (Latin fonts only), at 16 px.
class FontComboBoxPopupItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit FontComboBoxPopupItemDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The font an entry is drawn with.
    QFont entryFont(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
