#pragma once

#include "messaging/chatlist/ChatBaseBubbleView.h"

#include <QFont>

// The bubble of a text message and of a mention notice. The text is drawn
// as plain text (never read as markup), in the font and with the wrapping
// (at word boundaries, else anywhere) the row was measured with, so it fits.
class ChatTextBubbleView : public ChatBaseBubbleView
{
public:
    void setupUI() override;

    QColor textColor() const { return m_textColor; }
    // What the bubble shows for a row: a text message's text, a mention's
    // member detail (the notice the row was sized for when there is none).
    static QString textFor(const ChatlistModel *model);

protected:
    void paintContent(
        QPainter &painter, const QRect &rect, const ChatlistModel *model) const override;

private:
    QColor m_textColor;
};
