#include "messaging/chatlist/ChatTextBubbleView.h"

#include "app/helpers/ColorHelper.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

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
        const QJsonObject object = QJsonDocument::fromJson(custom->data).object();
        const QJsonValue type = object.value(QStringLiteral("type"));
        if (type.isString() && type.toString().contains(QStringLiteral("member_mentioned")))
            return ChatlistModel::mentionNoticeText(custom->data);
    }
    return {};
}

void ChatTextBubbleView::drawText(
    QPainter &p, const QRectF &rect, const QString &text, const QFont &font, double maxWidth)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double em = font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height();
    const double lineWidth = std::min(maxWidth, rect.width());
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        const double lineHeight = std::min(line.height(), em);
        // Lines as tall as the measure took them: centred on their em box.
        line.setPosition(QPointF(0, y - (line.height() - lineHeight) / 2));
        y += lineHeight;
        if (y > rect.height() + em)
            break;
    }
    layout.endLayout();
    p.save();
    p.setClipRect(rect.adjusted(0, -2, 0, 2));
    layout.draw(&p, rect.topLeft());
    p.restore();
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
    const double textHeight = model ? model->rowheight - 94 : 0;
    const double top = label.top() + std::max(0.0, (label.height() - textHeight) / 2);
    drawText(
        p, QRectF(label.left(), top, label.width(), label.bottom() - top), text, font, maxWidth);
    p.restore();
}
