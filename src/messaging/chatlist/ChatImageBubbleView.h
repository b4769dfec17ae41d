#pragma once

#include "messaging/chatlist/ChatBaseBubbleView.h"

#include <QImage>

// The bubble of a picture: the picture sent from here (its file), else the
// thumbnail the service keeps, fitted into the bubble. A click on it opens
// the chat's preview (through the list).
//
// Main thread.
class ChatImageBubbleView : public ChatBaseBubbleView
{
public:
    // What the bubble shows for an element now; null while the thumbnail
    // is on its way (the view that painted is repainted when it comes).
    static QImage pictureOf(const V2TIMImageElem &elem, QWidget *repaint);

protected:
    void paintContent(
        QPainter &painter, const QRect &rect, const ChatlistModel *model) const override;
};
