#include "classroom/RoomPresses.h"

#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "signalling/ZelRoomSocket.h"

bool RoomPresses::refusedWhileAway(QWidget *over)
{
    return refused(over, ZelRoomSocket::sharedSocket().isLoggedIn());
}

bool RoomPresses::refused(QWidget *over, bool joined)
{
    // Away is a classroom's state: without one there is no room to miss.
    if (joined || !Global::shared().liveWindowCreated)
        return false;
    // One notice however often she presses.
    if (over)
        DJTipHUD::showOutcome(QStringLiteral("课室连接中断，操作未生效，请稍后再试"), over, 2, {},
            QStringLiteral("roomAway"));
    return true;
}
