#pragma once

#include "messaging/chatlist/ChatBaseBubbleView.h"

#include <QDateTime>
#include <QRect>
#include <optional>

class QWidget;

// The row's side of an invitation: it joins the temporary classroom.
class ChatTempClassBubbleProtocol
{
public:
    virtual ~ChatTempClassBubbleProtocol() = default;
    virtual void joinTempClassroom(const std::optional<QString> &inviteCode) = 0;
};

// The card of a temporary-classroom invitation: the creator, the time, the
// code and "进入课室". One bubble paints every invitation of its side; what
// a row shows is read from the row's message when it is painted.
//
// Main thread.
class ChatTempClassBubbleView : public ChatBaseBubbleView
{
public:
    // How long a temporary classroom lasts after its invitation.
    static constexpr int kLifetimeSecs = 15 * 60;

    void setupUI() override;

    // The code of {"type": "…temp_class…", "data": {"invite_code": "…"}}.
    static std::optional<QString> readInviteCode(const QByteArray &data);
    static QString titleText(const ChatlistModel *model);
    static QString createTimeText(const ChatlistModel *model);
    static QString inviteText(const ChatlistModel *model);

    // Where the parts sit in a bubble's rectangle.
    struct Layout
    {
        QRect logo, createTime, title, bottomTip, invite, enterButton;
    };
    static Layout layout(const QRect &bubble);

    // "进入课室" on the row of `model`; tips show in `view`.
    void enterClassRoonAction(
        const ChatlistModel *model, QWidget *view, ChatTempClassBubbleProtocol *delegate) const;

protected:
    void paintContent(
        QPainter &painter, const QRect &rect, const ChatlistModel *model) const override;
};
