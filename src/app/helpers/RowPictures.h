#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>

// The web pictures of list rows: loaded once per address through the shared
// loader and kept scaled for painting. Rows ask on every paint; a row that
// shows another record by the time a picture arrives simply paints that
// record, so a late picture never lands in the wrong row.
//
// Main thread.
class RowPictures : public QObject
{
    Q_OBJECT
public:
    enum class State { none, loading, loaded, failed };
    struct Picture
    {
        State state = State::none;
        QPixmap pixmap;
    };

    static RowPictures &shared();

    // The picture at a valid web address, starting its load the first time;
    // `none` for an address that is not one.
    Picture picture(const QString &address, int side);
    static bool isPictureAddress(const QString &address);

    void clearForTesting();

signals:
    // A picture arrived or failed; rows showing it repaint.
    void settled(const QString &address);

private:
    RowPictures() = default;
    struct Entry
    {
        State state = State::loading;
        QImage image;
        QHash<int, QPixmap> scaled;
    };
    QHash<QString, Entry> m_entries;
};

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
