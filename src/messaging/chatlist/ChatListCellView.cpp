/*
 * Draws one chat message row: a time strip, a sender name, an avatar and a bubble whose class
 * follows from the element's kind. setupUI builds the bubble from the row's direction and
 * inClassRoom, so both must be set before it runs. After that, paint asks layout for the
 * rectangles, draws the texts and the avatar, and hands the bubble its rectangle together with the
 * model. A row whose element gets no bubble still draws its other parts.
 */
#include "messaging/chatlist/ChatListCellView.h"

#include "app/helpers/ColorHelper.h"
#include "app/helpers/RowPictures.h"
#include "core/DateHelper.h"
#include "messaging/chatlist/ChatDriveFileBubbleView.h"
#include "messaging/chatlist/ChatImageBubbleView.h"
#include "messaging/chatlist/ChatStickerBubbleView.h"
#include "messaging/chatlist/ChatTempClassBubbleView.h"
#include "messaging/chatlist/ChatTextBubbleView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace {

constexpr int kSendingWidth = 60;

QFont pixelFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// Matches by substring and returns the known name, not the text received: a type of
// "my_temp_class_2" comes back as "temp_class", which lets makeBubble compare for equality. Empty
// or malformed JSON, a root that is not an object, and a missing or non-string "type" all give
// none.
std::optional<QString> ChatListCellView::customMessageType(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue type = doc.object().value(QStringLiteral("type"));
    if (!type.isString())
        return std::nullopt;
    // The order decides when a type contains several of these names: the first one listed wins.
    for (const char *known : {"temp_class", "cloud_drive_file", "member_mentioned"})
        if (type.toString().contains(QLatin1String(known)))
            return QString::fromLatin1(known);
    return std::nullopt;
}

std::unique_ptr<ChatBaseBubbleView> ChatListCellView::makeBubble(const V2TIMElem *elem)
{
    if (!elem)
        return nullptr;
    if (std::holds_alternative<V2TIMTextElem>(*elem)
        || std::holds_alternative<V2TIMGroupTipsElem>(*elem))
        return std::make_unique<ChatTextBubbleView>();
    if (const auto *custom = std::get_if<V2TIMCustomElem>(elem)) {
        const std::optional<QString> type = customMessageType(custom->data);
        if (type == QStringLiteral("member_mentioned"))
            return std::make_unique<ChatTextBubbleView>();
        if (type == QStringLiteral("temp_class"))
            return std::make_unique<ChatTempClassBubbleView>();
        if (type == QStringLiteral("cloud_drive_file"))
            return std::make_unique<ChatDriveFileBubbleView>();
        // Unknown custom types end here, and so does unreadable data, since an empty optional
        // equals none of the names above.
        return nullptr;
    }
    if (std::holds_alternative<V2TIMFileElem>(*elem))
        return std::make_unique<ChatDriveFileBubbleView>();
    if (std::holds_alternative<V2TIMFaceElem>(*elem))
        return std::make_unique<ChatStickerBubbleView>();
    if (std::holds_alternative<V2TIMImageElem>(*elem))
        return std::make_unique<ChatImageBubbleView>();
    return nullptr;
}

void ChatListCellView::setupUI(const V2TIMElem *elem)
{
    m_bubble = makeBubble(elem);
    if (m_bubble) {
        // The bubble gets copies of the row's side and classroom flag before its own setupUI runs.
        // Changing direction later would move the rectangles in layout but leave the bubble with
        // the old side.
        m_bubble->chatDirection = direction;
        m_bubble->inClassroom = inClassRoom;
        m_bubble->setupUI();
    }
}

// Works from the top down, then outwards from the avatar. QRect::right() and bottom() are the last
// pixel inside, hence the + 1 wherever an edge is needed. In a 600 wide row at x 0, an own avatar
// starts at 600 - 5 - 40 = 555, and a 200 wide bubble at 555 - 10 - 200 = 345; a peer's avatar
// starts at 5 and its bubble at 50.
ChatListCellView::Layout ChatListCellView::layout(
    const QRect &rect, const ChatlistModel *model) const
{
    Layout l;
    const bool timeLine = !model || model->haveTimeTips;
    const int timeHeight = timeLine ? 20 : 5;
    // A one-to-one chat gives the name no height, so the bubble starts level with the avatar and
    // paint skips the name.
    const int nameHeight = model && model->isC2C ? 0 : 20;
    l.timeTips = QRect(rect.left(), rect.top() + 10, rect.width(), timeHeight);
    const int top = l.timeTips.bottom() + 1;
    const int nameWidth = std::max(0, rect.width() - 200);
    const bool own = direction == ChatMsgDirection::senderDirection;
    if (own) {
        l.icon = QRect(rect.right() + 1 - 5 - 40, top, 40, 40);
        l.name = QRect(l.icon.left() - 5 - nameWidth, top, nameWidth, nameHeight);
        l.nameAlignment = Qt::AlignRight | Qt::AlignVCenter;
    } else {
        l.icon = QRect(rect.left() + 5, top, 40, 40);
        l.name = QRect(l.icon.right() + 1 + 5, top, nameWidth, nameHeight);
        l.nameAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }
    if (m_bubble) {
        int width = int(std::lround(model ? model->contentWidth : 200));
        // The classroom's panel is narrow: a bubble never runs past the
        // row's far edge, whatever width its message was measured at.
        if (inClassRoom) {
            // The room left between the avatar's gap and a 5 pixel margin at the far edge. In a
            // 300 wide row at x 0 an own bubble has 255 - 10 - 5 = 240, so one measured at 280 is
            // cut to 240; a peer's has 300 - 5 - 50 = 245.
            const int room = own ? l.icon.left() - 10 - (rect.left() + 5)
                                 : rect.right() + 1 - 5 - (l.icon.right() + 1 + 5);
            width = std::max(0, std::min(width, room));
        }
        const int bubbleTop = top + nameHeight;
        // The bubble takes whatever height the row has left above a 5 pixel bottom margin, so the
        // row's height must already allow for the strip, the name and the content.
        const int bubbleBottom = rect.bottom() + 1 - 5;
        const int left = own ? l.icon.left() - 10 - width : l.icon.right() + 1 + 5;
        l.bubble = QRect(left, bubbleTop, width, std::max(0, bubbleBottom - bubbleTop));
    }
    return l;
}

QString ChatListCellView::timeText(const ChatlistModel *model, const QDateTime &now)
{
    if (model && !model->haveTimeTips)
        return {};
    // A row with a time line but no time shows none (never another row's).
    if (!model || !model->receiveTime)
        return {};
    return DateHelper::chatTimeText(*model->receiveTime, now);
}

// The user id stands in only when userName is unset; a name that is set but empty is shown as
// empty.
QString ChatListCellView::nameText(const ChatlistModel *model) const
{
    if (model && model->isC2C)
        return {};
    if (direction == ChatMsgDirection::senderDirection)
        return QStringLiteral("我");
    if (model && model->userName)
        return *model->userName;
    if (model && model->userId)
        return *model->userId;
    return {};
}

void ChatListCellView::paint(QPainter &p, const QRect &rect, const ChatlistModel *model,
    const QImage &avatar, const QDateTime &now) const
{
    const Layout l = layout(rect, model);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    static const QColor grey = ColorHelper::fromHexStringWithHex(QStringLiteral("#ADADB3"));
    p.setFont(pixelFont(10));
    p.setPen(grey);
    const QString time = timeText(model, now);
    if (!time.isEmpty())
        p.drawText(l.timeTips, Qt::AlignCenter, time);
    // The font set for the time is still active here, so the name is measured for eliding with the
    // same 10 pixel font that draws it.
    if (l.name.height() > 0) {
        // Names are the peers' own: plain text, one line.
        QString name = nameText(model);
        name.replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.drawText(l.name, l.nameAlignment,
            QFontMetrics(p.font()).elidedText(name, Qt::ElideRight, l.name.width()));
    }
    if (!avatar.isNull() && !l.icon.isEmpty()) {
        // The device's pixel ratio goes along with the logical size so that the avatar can be
        // rounded for the screen's real resolution.
        const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
        p.drawImage(l.icon.topLeft(), RowPictures::round(avatar, l.icon.size(), dpr));
    }
    if (m_bubble)
        m_bubble->paint(p, l.bubble, model);
    // A send the service has not answered yet says so beside its bubble (a
    // file's card says it over itself).
    if (model && model->isUpLoading && !l.bubble.isEmpty()
        && !std::holds_alternative<V2TIMFileElem>(model->timElem)) {
        // The mark sits on the bubble's side away from the avatar, aligned towards the bubble with
        // a 5 pixel gap. layout keeps no space for it: an own bubble starting at 345 puts it at
        // 280 to 339.
        const bool own = direction == ChatMsgDirection::senderDirection;
        const QRect mark = own
            ? QRect(l.bubble.left() - 5 - kSendingWidth, l.bubble.top(), kSendingWidth, 40)
            : QRect(l.bubble.right() + 1 + 5, l.bubble.top(), kSendingWidth, 40);
        // Font and pen are set again because this text is larger than the name, and the bubble has
        // drawn with the same painter in between.
        p.setFont(pixelFont(12));
        p.setPen(grey);
        p.drawText(mark, (own ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, sendingText());
    }
    p.restore();
}

QString ChatListCellView::sendingText()
{
    return QStringLiteral("发送中…");
}
