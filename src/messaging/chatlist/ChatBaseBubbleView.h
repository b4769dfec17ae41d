#pragma once

#include "messaging/chatlist/ChatlistModel.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;

// The base of every chat bubble. Bubbles are painters, not widgets: one
// bubble per kind and side draws every row of that kind (the list keeps no
// widget per message). The background is a picture stretched around the
// content by 20-point caps.
//
// Main thread.
class ChatBaseBubbleView
{
public:
    virtual ~ChatBaseBubbleView() = default;

    std::optional<ChatMsgDirection> chatDirection;
    bool inClassroom = false;

    // The background picture for a side, style and place (empty: none).
    static QString bubbleImageName(
        std::optional<ChatMsgDirection> direction, bool cardStyle, bool inClassroom);
    virtual void setBubbleImage(bool cardStyle);
    virtual void setupUI() { }
    QString bubbleImage() const { return m_bubbleImage; }

    // Paints the background, then the content of `model` within `rect`.
    void paint(QPainter &painter, const QRect &rect, const ChatlistModel *model) const;

protected:
    virtual void paintContent(QPainter &, const QRect &, const ChatlistModel *) const { }

private:
    QString m_bubbleImage;
};
