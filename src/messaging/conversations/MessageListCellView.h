#pragma once

#include "app/helpers/RowPictures.h"
#include "messaging/conversations/MessageListModel.h"

#include <QDateTime>
#include <QSet>
#include <QStyledItemDelegate>
#include <optional>

// The cell of one conversation: avatar with the unread badge, name, last
// message (after a red "【有人@我】" when the teacher was mentioned) and its
// time. Painted for every row by one delegate, no widget per row. An avatar
// that arrives later repaints only the rows showing it.
//
// Main thread.
class MessageListCellView : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MessageListCellView(QObject *parent = nullptr);

    // What the cell shows for a row (none: the sample name).
    struct Content
    {
        QString name;
        bool mentioned = false;
        QString latest;
        QString time;
        std::optional<QString> iconUrl;
        QString defaultAvatar; // "avatarDefault" or "groupChatDefault"
        bool badgeShown = false;
        QString badgeText;
    };
    static Content refreshContent(
        const MessageListModel *row, const QDateTime &now = QDateTime::currentDateTime());
    static QString sampleName() { return QStringLiteral("会话"); }

    // Paints one row in rect (what the list calls; tests paint into images).
    void paintRow(
        QPainter &painter, const QRect &rect, const MessageListModel *row, bool selected) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    // An avatar load ended (image or failure): the rows showing it repaint.
    void avatarArrived(const QString &url);

private:
    QImage avatarFor(const Content &content) const;

    mutable RowPictures m_avatars {RowPictures::Addresses::absolute};
};
