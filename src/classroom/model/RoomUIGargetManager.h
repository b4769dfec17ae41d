#pragma once

#include "classroom/model/MemberStatusList.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class ClientMemberStatus;

// The classroom's per-member objects, keyed by the member's user id. Lives
// for the whole run; leaving a classroom empties every list, so nothing of
// one classroom's members reaches the next.
//
// Main thread.
class RoomUIGargetManager
{
public:
    static RoomUIGargetManager &shared();

    QHash<QString, QPointer<QObject>> mouseTrackViewList; // remote pointers
    QHash<QString, quint32> rewardList; // cup counts
    QHash<QString, QPointer<QObject>> oldLazerViewList; // remote lasers
    MemberStatusList memStatusList;
    QHash<QString, QPointer<QObject>> lianmaiUIList; // lianmai request alerts

    void clearAll();
    bool isEmpty() const;

private:
    RoomUIGargetManager() = default;
};
