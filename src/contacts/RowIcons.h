#pragma once

#include "app/helpers/RowPictures.h"

#include <QAbstractListModel>
#include <QPixmap>
#include <QString>

// The web pictures of the contacts' lists, shared by all of them: the
// service's web addresses only.
RowPictures &contactPictures();

// Loaded application images by name (":/images/NAME.png"), cached; a null
// pixmap when the program has none.
QPixmap contactImage(const QString &name);

// What a row shows for its icon name: the web picture at `address` (at
// `side` points) for "picture", else the named image.
QPixmap rowIcon(const QString &iconName, const QString &address, int side);

// A picture settled: the rows of `items` that show it repaint.
template<typename List>
void repaintRowsShowing(QAbstractListModel &model, const List &items, const QString &address)
{
    for (int row = 0; row < items.size(); ++row) {
        const auto &item = items.at(row);
        if (item && item->headImageUrl == address)
            emit model.dataChanged(model.index(row), model.index(row), {Qt::DecorationRole});
    }
}
