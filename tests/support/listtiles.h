#pragma once
// The widgets of one name on the tiles of a list (QListWidget::setItemWidget),
// the tiles themselves included, in row order.
#include <QListWidget>

template <class W> QList<W *> tilesOf(QListWidget *list, const char *name)
{
    QList<W *> found;
    for (int i = 0; i < list->count(); ++i) {
        QWidget *tile = list->itemWidget(list->item(i));
        if (auto *self = qobject_cast<W *>(tile); self && self->objectName() == QLatin1String(name))
            found << self;
        if (tile)
            found += tile->findChildren<W *>(QLatin1String(name));
    }
    return found;
}
