#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

// The web pictures list rows paint (contacts' avatars, conversations' and
// chat senders' avatars): each address loaded once through the shared
// loader, a failed one never asked again, the sizes the rows paint made once
// and kept. Rows ask on every paint and repaint what `settled` names; a row
// that shows another record by the time a picture arrives simply paints that
// record, so a late picture never lands in the wrong row.
//
// Main thread.
class RowPictures : public QObject
{
    Q_OBJECT
public:
    // Which addresses a list loads.
    enum class Addresses {
        web, // http or https with a host (the service's records)
        absolute, // any absolute address (the IM service's profiles)
    };
    enum class State { none, loading, loaded, failed };
    struct Picture
    {
        State state = State::none;
        QPixmap pixmap;
    };

    explicit RowPictures(Addresses addresses, QObject *parent = nullptr);

    static bool accepts(Addresses addresses, const QString &address);
    bool accepts(const QString &address) const { return accepts(m_addresses, address); }

    // The picture as loaded; null until then (the first ask starts the load),
    // after a failure, and for an address this list does not load.
    QImage image(const QString &address);
    // Its state, and once loaded the picture scaled to `side` x `side`,
    // made once per address and side; `none` for an address not loaded.
    Picture picture(const QString &address, int side);

    // `picture` cut round at `size` points for a device of `dpr`, made once
    // per picture and size: scaling through a round clip on every paint costs
    // a frame its budget.
    static QImage round(const QImage &picture, const QSize &size, qreal dpr);

signals:
    // A load ended, with a picture or not; rows showing `address` repaint.
    void settled(const QString &address);

private:
    struct Entry
    {
        State state = State::loading;
        QImage image;
        QHash<int, QPixmap> scaled;
    };
    // The address's entry, its load started the first time; null for an
    // address not loaded.
    Entry *entry(const QString &address);

    Addresses m_addresses;
    QHash<QString, Entry> m_entries;
};
