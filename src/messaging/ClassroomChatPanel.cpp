/*
 * Makes the chat window on demand and hands it the answer to the lesson's group request, from
 * which it opens the conversation. The window is a child of the base view and is held weakly, so
 * each use tests the pointer first.
 */
#include "messaging/ClassroomChatPanel.h"

#include "api/HttpHandler.h"
#include "classroom/LiveRoomVC.h"
#include "messaging/RoomChatVC.h"

ClassroomChatPanel::~ClassroomChatPanel()
{
    // The panel belongs to the classroom's view; it must not hear messages
    // after the classroom is gone.
    if (m_chat)
        m_chat->stopListening();
}

void ClassroomChatPanel::show(LiveRoomVC &room, QWidget *baseView)
{
    if (!m_chat) {
        m_chat = new RoomChatVC(baseView);
        const int width = room.view() ? room.view()->width() : baseView->width();
        // 460 is the 380 width plus the 80 points left free: a 1280-wide room puts the panel at x
        // 820 to 1200.
        m_chat->setGeometry(width - 460, 65, 380, 580);
    }
    const std::optional<QString> lesson = room.entity ? room.entity->tableId : std::nullopt;
    if (lesson && !lesson->isEmpty() && !m_chat->receiver() && !*m_asking)
        findClassGroup(*lesson);
    m_chat->show();
    m_chat->raise();
}

void ClassroomChatPanel::findClassGroup(const QString &lesson)
{
    QPointer<RoomChatVC> chat(m_chat);
    // Copied so that the answer can clear the flag even after this object is destroyed; both
    // outcomes clear it, which lets a later showing ask again.
    std::shared_ptr<bool> asking = m_asking;
    *asking = true;
    HttpRequest::shared().getIMGroupByArrangement(
        lesson,
        [chat, asking](const QVariant &data) {
            *asking = false;
            if (chat)
                chat->didGetClassGroup(data);
        },
        [chat, asking](const QVariant &failure) {
            *asking = false;
            if (chat)
                chat->didFailClassGroup(failure);
        });
}

RoomChatVC *ClassroomChatPanel::roomChatV() const
{
    return m_chat;
}

bool ClassroomChatPanel::isShown() const
{
    return m_chat && !m_chat->isHidden();
}

void ClassroomChatPanel::leave()
{
    if (m_chat)
        m_chat->stopListening();
}
