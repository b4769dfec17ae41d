#pragma once

#include "messaging/chatlist/ChatBaseBubbleView.h"

#include <QImage>

// The bubble of a sticker: the sticker's picture without a background.
class ChatStickerBubbleView : public ChatBaseBubbleView
{
public:
    // The picture name a sticker element shows: its display name looked up
    // in the sticker table, "msg_img_broken" when it is not there, nothing
    // for an element without readable data.
    static std::optional<QString> stickerImageName(const V2TIMFaceElem &faceItem);
    // The sticker's picture (first frame), decoded once per name.
    static QImage stickerImage(const QString &imageName);

protected:
    void paintContent(
        QPainter &painter, const QRect &rect, const ChatlistModel *model) const override;
};
