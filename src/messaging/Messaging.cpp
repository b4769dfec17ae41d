#include "messaging/Messaging.h"

#include "app/shell/ShellFactories.h"
#include "classroom/ClassroomNeighbours.h"
#include "messaging/ClassroomChatPanel.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/conversations/MessageVC.h"

namespace Messaging {

void install()
{
    ShellFactories::shared().registerPage(
        QStringLiteral("messages"), [] { return static_cast<QWidget *>(new MessageVC); });
    ClassroomNeighbours::shared().chat
        = [](LiveRoomVC &) { return std::make_unique<ClassroomChatPanel>(); };
    // Listens from now on for an IM login the service lost.
    IMErrorMsgManager::shared();
}

} // namespace Messaging
