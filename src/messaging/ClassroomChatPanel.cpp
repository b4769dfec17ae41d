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
        const std::optional<QString> lesson = room.entity ? room.entity->tableId : std::nullopt;
        if (lesson && !lesson->isEmpty()) {
            QPointer<RoomChatVC> chat(m_chat);
            HttpRequest::shared().getIMGroupByArrangement(
                *lesson,
                [chat](const QVariant &data) {
                    if (chat)
                        chat->didGetClassGroup(data);
                },
                [chat](const QVariant &failure) {
                    if (chat)
                        chat->didFailClassGroup(failure);
                });
        }
        const int width = room.view() ? room.view()->width() : baseView->width();
        m_chat->setGeometry(width - 460, 65, 380, 580);
    }
    m_chat->show();
    m_chat->raise();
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
