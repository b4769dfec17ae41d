#pragma once

#include "classroom/ClassroomNeighbours.h"

#include <QPointer>
#include <memory>

class RoomChatVC;

// The classroom's side of its chat: the panel is made on the first press of
// the chat button, asks the service for the lesson's class group (again at
// every showing until it has one: a request that failed while the service
// was away is not the end of the chat), sits 65 points below the top of the
// base view with its right edge 80 points from the classroom's, and stops
// listening when the classroom closes.
//
// Main thread.
class ClassroomChatPanel : public ClassroomChat
{
public:
    ~ClassroomChatPanel() override;
    void show(LiveRoomVC &room, QWidget *baseView) override;
    bool isShown() const override;
    void leave() override;
    RoomChatVC *roomChatV() const;

private:
    void findClassGroup(const QString &lesson);

    QPointer<RoomChatVC> m_chat;
    // A group request on its way, shared with its answer.
    std::shared_ptr<bool> m_asking = std::make_shared<bool>(false);
};
