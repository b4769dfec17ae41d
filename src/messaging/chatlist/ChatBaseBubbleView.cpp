/*
 * Picks a bubble's background by side, style and place, and paints it beneath the content a
 * subclass draws. setBubbleImage stores a name worked out from chatDirection and inClassroom as
 * they stand at that moment, so set both first and call it again after changing either. paint
 * turns the name into a picture, or into a plain rounded fill when the picture is missing, then
 * hands over to paintContent.
 */
#include "messaging/chatlist/ChatBaseBubbleView.h"

#include "app/helpers/ColorHelper.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <qdrawutil.h>

namespace {

// Our own bubble pictures may be missing from a build: these fills stand in
// for them so a bubble is never drawn without its shape.
QColor fallbackFill(const QString &name)
{
    static const QHash<QString, QString> fills {
        {QStringLiteral("tempClassBubble_me"), QStringLiteral("#FFFFFF")},
        {QStringLiteral("textBubbleInRoom_me"), QStringLiteral("#F85415")},
        {QStringLiteral("textBubble_me"), QStringLiteral("#FFE8DE")},
        {QStringLiteral("textBubbleInRoom_others"), QStringLiteral("#4A4E55")},
        {QStringLiteral("textBubble_others"), QStringLiteral("#FFFFFF")},
    };
    return ColorHelper::fromHexStringWithHex(fills.value(name, QStringLiteral("#FFFFFF")));
}

} // namespace

QString ChatBaseBubbleView::bubbleImageName(
    std::optional<ChatMsgDirection> direction, bool cardStyle, bool inClassroom)
{
    // An unset direction is unequal to receiverDirection, so it counts as our own side. cardStyle
    // matters only here; a received card takes the ordinary bubble of the others.
    if (direction != ChatMsgDirection::receiverDirection) {
        if (cardStyle)
            return QStringLiteral("tempClassBubble_me");
        return inClassroom ? QStringLiteral("textBubbleInRoom_me")
                           : QStringLiteral("textBubble_me");
    }
    return inClassroom ? QStringLiteral("textBubbleInRoom_others")
                       : QStringLiteral("textBubble_others");
}

void ChatBaseBubbleView::setBubbleImage(bool cardStyle)
{
    m_bubbleImage = bubbleImageName(chatDirection, cardStyle, inClassroom);
}

void ChatBaseBubbleView::paint(QPainter &p, const QRect &rect, const ChatlistModel *model) const
{
    if (!m_bubbleImage.isEmpty() && rect.isValid()) {
        // Shared by all bubbles. A missing picture is kept as a null pixmap, so its file is tried
        // once and not at every paint.
        static QHash<QString, QPixmap> pictures;
        auto found = pictures.find(m_bubbleImage);
        if (found == pictures.end())
            found = pictures.insert(
                m_bubbleImage, QPixmap(QStringLiteral(":/images/%1.png").arg(m_bubbleImage)));
        if (!found->isNull()) {
            // Stretched straight onto the row (no picture per paint); a
            // bubble lower or narrower than two caps squeezes them.
            const int capX = std::min(20, rect.width() / 2);
            // At a height of 30 both caps become 15 and meet in the middle instead of overlapping;
            // the caps cut from the picture stay 20.
            const int capY = std::min(20, rect.height() / 2);
            qDrawBorderPixmap(&p, rect, QMargins(capX, capY, capX, capY), *found, found->rect(),
                QMargins(20, 20, 20, 20));
        } else {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(fallbackFill(m_bubbleImage));
            p.drawRoundedRect(QRectF(rect), 8, 8);
            p.restore();
        }
    }
    paintContent(p, rect, model);
}
