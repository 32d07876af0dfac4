#pragma once
// Draws the file strip's thumbnails: idle tiles with darkened edges, the
// hovered tile plain, the selected tile plain inside a blue frame.
#include <QImage>
#include <QStyledItemDelegate>

class VignettingPreviewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit VignettingPreviewDelegate(QObject *parent = nullptr);
    ~VignettingPreviewDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Null when the picture could not be loaded.
    QImage overlay;
};
