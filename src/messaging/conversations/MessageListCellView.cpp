/*
 * Turns one conversation row into pixels without a widget. On each paint the delegate takes the
 * row from the model index, refreshContent reduces it to ready-made strings and flags, and
 * paintRow draws those at fixed offsets from the row's corner. Nothing is kept per row, so a
 * changed row shows its new state only at its next repaint. Pictures come from the delegate's own
 * cache, with bundled defaults standing in.
 */
#include "messaging/conversations/MessageListCellView.h"

#include "app/helpers/ColorHelper.h"
#include "core/DateHelper.h"
#include "messaging/conversations/MessageAdapter.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kNameColor = ColorHelper::fromHexStringWithHex(QStringLiteral("#202021"));
const QColor kGreyText = ColorHelper::fromHexStringWithHex(QStringLiteral("#ADADB3"));
const QColor kSelectedFill = ColorHelper::fromHexStringWithHex(QStringLiteral("#F6F6F6"));
const QString kMentionMark = QStringLiteral("【有人@我】");

// The size is set in pixels, in step with the pixel rectangles used below.
QFont systemFont(int pointSize)
{
    QFont font;
    font.setPixelSize(pointSize);
    return font;
}
} // namespace

MessageListCellView::MessageListCellView(QObject *parent)
    : QStyledItemDelegate(parent)
{
    // Signal to signal: the end of a load is passed on unchanged for the list to act on.
    connect(&m_avatars, &RowPictures::settled, this, &MessageListCellView::avatarArrived);
}

// The name falls back from a non-empty userName to userId, then to the sample name. An empty
// userName counts as missing; an empty userId is still shown as it is.
MessageListCellView::Content MessageListCellView::refreshContent(
    const MessageListModel *row, const QDateTime &now)
{
    Content c;
    if (row && row->userName && !row->userName->isEmpty())
        c.name = *row->userName;
    else if (row && row->userId)
        c.name = *row->userId;
    else
        c.name = sampleName();
    // Everything after this reads the row, so a null one must leave here.
    if (!row) {
        c.defaultAvatar = QStringLiteral("groupChatDefault");
        return c;
    }
    c.mentioned = row->hasBeenMentioned;
    c.latest = row->userLatestWord.value_or(QString());
    c.time = row->receiveTime() ? DateHelper::chatTimeText(*row->receiveTime(), now) : QString();
    c.iconUrl = row->userIconUrl;
    // An unset converType compares unequal to 1 and so gets the group picture.
    c.defaultAvatar = row->converType == 1 ? QStringLiteral("avatarDefault")
                                           : QStringLiteral("groupChatDefault");
    // A count of 99 shows as "99", 100 as "..."; zero or less leaves the badge hidden.
    if (row->unreadNum > 0) {
        c.badgeShown = true;
        c.badgeText
            = row->unreadNum >= 100 ? QStringLiteral("...") : QString::number(row->unreadNum);
    }
    return c;
}

// A null picture from the cache falls through to the default, so a row with an address still has
// something to paint.
QImage MessageListCellView::avatarFor(const Content &content) const
{
    if (content.iconUrl) {
        const QImage loaded = m_avatars.image(*content.iconUrl);
        if (!loaded.isNull())
            return loaded;
    }
    // Decoded once: every row without an avatar paints one of these.
    static QHash<QString, QImage> defaults;
    auto found = defaults.find(content.defaultAvatar);
    if (found == defaults.end()) {
        QImage image(QStringLiteral(":/images/%1.png").arg(content.defaultAvatar));
        if (image.isNull())
            image = QImage(QStringLiteral(":/images/avatarDefault.png"));
        // The fallback is stored under the name asked for, so a missing picture is looked up just
        // once.
        found = defaults.insert(content.defaultAvatar, image);
    }
    return found.value();
}

void MessageListCellView::paintRow(
    QPainter &p, const QRect &rect, const MessageListModel *row, bool selected) const
{
    const Content c = refreshContent(row);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect, selected ? kSelectedFill : QColor(Qt::white));
    const int x0 = rect.left();
    const int y0 = rect.top();

    // Avatar: a 40 x 40 circle, the picture filling it.
    const QRectF icon(x0 + 12, y0 + 5, 40, 40);
    QPainterPath circle;
    circle.addEllipse(icon);
    // This inner save confines the circular clip to the picture; without its restore, the texts
    // and the badge's corner would be cut off.
    p.save();
    p.setClipPath(circle);
    const QImage avatar = avatarFor(c);
    if (!avatar.isNull())
        p.drawImage(icon, avatar);
    p.restore();

    const int textLeft = int(icon.right()) + 5;
    // Time: right-aligned at the trailing edge, at least 80 wide.
    p.setFont(systemFont(12));
    const QFontMetrics small(p.font());
    const int timeWidth = std::max(80, small.horizontalAdvance(c.time));
    // QRect::right() is left + width - 1, hence the + 1: in a row from 0, 260 wide, an 80 wide
    // time covers 180 to 259.
    const QRect timeRect(rect.right() + 1 - timeWidth, y0 + 5, timeWidth, 20);
    p.setPen(kGreyText);
    p.drawText(timeRect, Qt::AlignRight | Qt::AlignVCenter, c.time);

    // Name: at most 120 wide, cut at the tail.
    p.setFont(systemFont(14));
    // With the row at 0 the name covers 57 to 176, just short of an 80 wide time in a 260 wide
    // row.
    const QRect nameRect(textLeft, y0 + 5, 120, 20);
    p.setPen(kNameColor);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(p.font()).elidedText(c.name, Qt::ElideRight, nameRect.width()));

    // Last message, after the mention mark.
    p.setFont(systemFont(12));
    QRect latestRect(textLeft, y0 + 25, rect.right() - 10 - textLeft, 20);
    if (c.mentioned) {
        p.setPen(Qt::red);
        p.drawText(latestRect, Qt::AlignLeft | Qt::AlignVCenter, kMentionMark);
        // setLeft keeps the right edge, so the mark narrows the space for the message; it can go
        // below zero in a narrow row, hence the clamp when eliding.
        latestRect.setLeft(latestRect.left() + small.horizontalAdvance(kMentionMark));
    }
    p.setPen(kGreyText);
    // Peers' texts are plain: one line, never read as markup.
    QString latest = c.latest;
    latest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p.drawText(latestRect, Qt::AlignLeft | Qt::AlignVCenter,
        small.elidedText(latest, Qt::ElideRight, std::max(0, latestRect.width())));

    // Unread badge: 16 x 16 red circle over the avatar's upper right corner.
    if (c.badgeShown) {
        // Spans x0 + 42 to x0 + 58, reaching 6 past the avatar's right edge and 4 above its top.
        const QRectF badge(icon.right() + 6 - 16, icon.top() - 4, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawEllipse(badge);
        p.setFont(systemFont(8));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, c.badgeText);
    }
    p.restore();
}

void MessageListCellView::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // An index without a row yields a null pointer, which paintRow draws as the sample name.
    const MessageListModelPtr row
        = index.data(MessageAdapter::RowRole).value<MessageListModelPtr>();
    paintRow(*painter, option.rect, row.get(), option.state & QStyle::State_Selected);
}

QSize MessageListCellView::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(260, MessageAdapter::kRowHeight);
}
