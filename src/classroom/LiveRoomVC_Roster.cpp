// The roster window and the hands-up icon.
#include "classroom/LiveRoomVC.h"

void LiveRoomVC::updateRosterMember(const QString &, const std::shared_ptr<ClientMemberStatus> &)
{
}

void LiveRoomVC::reloadRosterStudents()
{
}

QWidget *LiveRoomVC::rosterNoticeView()
{
    return view();
}

void LiveRoomVC::openRoster()
{
}

void LiveRoomVC::updateHandsUp(bool, const std::shared_ptr<ClientMemberStatus> &)
{
}
