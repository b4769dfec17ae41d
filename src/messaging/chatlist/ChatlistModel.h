#pragma once

#include "messaging/chatlist/CountableImageElem.h"
#include "platform/im/V2TIMTypes.h"

#include <QDateTime>
#include <QFont>
#include <QJsonObject>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

// The side of a chat message.
enum class ChatMsgDirection { receiverDirection = 0, senderDirection = 1 };

// One row of a chat's message list: the message, its sender and side, its
// time and whether a time line goes above it, and the size the row takes.
// The row measures its text with the font and widths its bubble draws with.
//
// Main thread (fonts and pictures are measured).
class ChatlistModel
{
public:
    bool isCustomSysMsg = false; // a mention notice shown as a notice row
    bool isInRoom = false; // the classroom chat's row
    V2TIMMessagePtr curMsg;
    std::shared_ptr<V2TIMImage> bigImage; // the large picture (type 4)
    CountableImageElemPtr countImgItem;
    V2TIMElem timElem; // std::monostate: none
    std::optional<ChatMsgDirection> direction;
    double rowheight = 80;
    double contentWidth = 100;
    double defaultImgWidth = 50;
    double defaultMaxImgWidth = 300;
    double defaultMaxImgHeight = 300;
    std::optional<QDateTime> receiveTime;
    bool isUpLoading = false; // sent and not answered yet: on its way
    bool haveTimeTips = true;
    bool isC2C = true;
    std::optional<QDateTime> previousReceiverTime;
    int conversationType = V2TIM_C2C;
    std::optional<QString> userName;
    std::optional<QString> userId;
    std::optional<QString> faceUrl;

    // The row of a chat's message, filled as the chat windows fill it:
    // element (and the picture's counter), size, side, time, sender.
    static std::shared_ptr<ChatlistModel> fromMessage(
        const V2TIMMessagePtr &message, bool isInRoom, int conversationType);

    // The row of a message that has just arrived: no time of its own, the
    // conversation type read from the message, "未知" for a sender without
    // a nick name.
    static std::shared_ptr<ChatlistModel> fromReceivedMessage(
        const V2TIMMessagePtr &message, bool isInRoom);
    // The conversation an arrival belongs to: its peer, else its group (an
    // id shorter than two characters names none).
    static QString arrivalReceiver(const V2TIMMessage &message);
    // The teacher's row of a message sent (or on its way): it carries the
    // message, so a page that holds it takes its place.
    static std::shared_ptr<ChatlistModel> sentRow(const V2TIMElem &elem,
        const V2TIMMessagePtr &message, bool isInRoom, int conversationType,
        const QString &loginUser);
    // The id of the row's message, empty without one.
    QString messageId() const { return curMsg ? curMsg->msgID : QString(); }

    void updateRowSize();
    void updateTimeTips();
    // The thumbnail (type 2, the last one) or none; keeps the large picture
    // (type 4, the last one) in bigImage.
    std::shared_ptr<V2TIMImage> pickThumbnail(const QList<std::shared_ptr<V2TIMImage>> &images);

    // The text bubbles' font and the widest line of a chat window and of the
    // classroom chat.
    static QFont textFont();
    double textMaxWidth() const { return isInRoom ? 260 : 520; }
    // The notice of a mention message, when the custom data is one.
    static QString mentionNoticeText(const QByteArray &customData);
    // A custom message's data when it is a JSON object whose "type" is a
    // text containing typeWord.
    static std::optional<QJsonObject> typedCustomObject(
        const QByteArray &data, const QString &typeWord);

private:
    // What every message's row takes from its message.
    void fillFromMessage(const V2TIMMessagePtr &message, bool inRoom);
    QSizeF pictureSize(const V2TIMImageElem &elem);
    void stickerSize(const QByteArray &data);
};
using ChatlistModelPtr = std::shared_ptr<ChatlistModel>;
