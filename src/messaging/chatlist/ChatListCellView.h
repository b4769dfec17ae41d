#pragma once

#include "messaging/chatlist/ChatBaseBubbleView.h"
#include "messaging/chatlist/ChatDriveFileBubbleView.h"
#include "messaging/chatlist/ChatTempClassBubbleView.h"
#include "messaging/chatlist/ChatlistModel.h"

#include "api/ScheduleDetailmodel.h"

#include <QDateTime>
#include <QRect>
#include <QVariant>
#include <memory>

class QPainter;
class QWidget;

// The row's delegate: the list adapter. It also joins invitations and opens
// files for the rows' cards.
class ChatlistCellProtocol : public ChatTempClassBubbleProtocol, public ChatDriveFileBubbleVProtocol
{
public:
    virtual ~ChatlistCellProtocol() = default;
    // `sender` is the avatar's rectangle in the table's viewport.
    virtual void chatCellDidClickIcon(
        const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &sender)
        = 0;
    virtual void chatCellDidClickImage(const std::optional<V2TIMImageElem> &elem) = 0;
};

// One message row: a time line on top, the sender's name, the avatar on the
// sender's side and one bubble chosen by the element's kind when the row is
// built. The list keeps one row per identifier (side and kind) and paints
// every message of that identifier with it; nothing per message is kept.
//
// Main thread.
class ChatListCellView
{
public:
    ChatMsgDirection direction = ChatMsgDirection::receiverDirection;
    bool inClassRoom = false;

    // Builds the row for its side and the element's kind (once).
    void setupUI(const V2TIMElem *elem);
    ChatBaseBubbleView *bubbleView() const { return m_bubble.get(); }
    static std::unique_ptr<ChatBaseBubbleView> makeBubble(const V2TIMElem *elem);
    // "temp_class", "cloud_drive_file", "member_mentioned" or none.
    static std::optional<QString> customMessageType(const QByteArray &data);

    // Where the parts of a row of `model` sit in `rect`.
    struct Layout
    {
        QRect timeTips;
        QRect name;
        Qt::Alignment nameAlignment;
        QRect icon;
        QRect bubble; // empty without a bubble
    };
    Layout layout(const QRect &rect, const ChatlistModel *model) const;
    // The texts the row shows.
    static QString timeText(const ChatlistModel *model, const QDateTime &now);
    QString nameText(const ChatlistModel *model) const;
    // Beside a send the service has not answered yet.
    static QString sendingText();

    // An invitation's "进入课室": the single-classroom rule, the board, the
    // temporary classroom's request, its lesson and room, the channel and
    // the classroom. Notices show in `view`'s window.
    static void joinTempClassroom(const std::optional<QString> &inviteCode, QWidget *view);
    static void parseTempClassroom(const QVariant &data, QWidget *window);
    static void enterClassroom(const ScheduleDetailmodelPtr &lesson, qint64 pid, QWidget *window);

    void paint(QPainter &painter, const QRect &rect, const ChatlistModel *model,
        const QImage &avatar, const QDateTime &now = QDateTime::currentDateTime()) const;

private:
    std::unique_ptr<ChatBaseBubbleView> m_bubble;
};
