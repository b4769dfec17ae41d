/*
 * Chooses the colour of a text bubble once, in setupUI, and draws the row's text with it at each
 * paint. The text comes from the message itself or, for a mention, from its custom data; other
 * contents leave the bubble empty.
 */
#include "messaging/chatlist/ChatTextBubbleView.h"

#include "app/helpers/ColorHelper.h"
#include "app/helpers/SuggestedTextSize.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>

// Reads chatDirection and inClassroom, so both must be set before the call; a later change needs
// another call to reach the colour.
void ChatTextBubbleView::setupUI()
{
    setBubbleImage(false);
    if (chatDirection == ChatMsgDirection::senderDirection)
        m_textColor = inClassroom ? QColor(Qt::white) : QColor(248, 84, 21);
    else
        m_textColor = ColorHelper::fromHexStringWithHex(
            inClassroom ? QStringLiteral("#CBCBCB") : QStringLiteral("#202021"));
}

QString ChatTextBubbleView::textFor(const ChatlistModel *model)
{
    if (!model)
        return {};
    if (const auto *text = std::get_if<V2TIMTextElem>(&model->timElem))
        return text->text;
    if (const auto *custom = std::get_if<V2TIMCustomElem>(&model->timElem)) {
        // Malformed JSON gives an empty object, whose type is not a string, and so ends in the
        // empty text below.
        const QJsonObject object = QJsonDocument::fromJson(custom->data).object();
        const QJsonValue type = object.value(QStringLiteral("type"));
        if (type.isString() && type.toString().contains(QStringLiteral("member_mentioned")))
            return ChatlistModel::mentionNoticeText(custom->data);
    }
    return {};
}

void ChatTextBubbleView::paintContent(
    QPainter &p, const QRect &rect, const ChatlistModel *model) const
{
    const QRectF label = QRectF(rect).adjusted(10, 5, -10, -5);
    p.save();
    p.setPen(m_textColor);
    const double maxWidth = model ? model->textMaxWidth() : 520;
    // The measured text sits at the top of its label, centred in the height
    // the row gave it.
    const QString text = textFor(model);
    const QFont font = ChatlistModel::textFont();
    // With a rowheight of 114 the text counts as 20 high; in a label 40 high it starts 10 down.
    // The max keeps a text taller than its label from starting above it.
    const double textHeight = model ? model->rowheight - 94 : 0;
    const double top = label.top() + std::max(0.0, (label.height() - textHeight) / 2);
    drawSuggestedText(p, QRectF(label.left(), top, label.width(), label.bottom() - top), text, font,
        maxWidth, TextLines::Natural);
    p.restore();
}
