#pragma once

#include "classroom/model/MemberStatusList.h"
#include "signalling/proto/MemberModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// How the member records follow the room's messages: created by the first
// member status, lianmai message with props or lianmai list item of a user
// id; merged from later ones. The controller adds the tiles, panels, notices
// and sounds around them.
//
// Main thread.
namespace MemberRecordRules {

using Record = MemberStatusList::Record;
// The classroom's cup counts by user id. The room replays them before its
// member list, so a record made after its member's count takes it from here.
using CupCounts = QHash<QString, quint32>;

// A member status (alone or from a list): memPro replaced when the message
// has props, status set; a new record takes the name. A record made from a
// lianmai message has no name until a status brings one; a name once known
// stays.
Record applyOnlineStatus(
    MemberStatusList &list, const ProtoMsg::MemberOnlineStatusResponse &msg, const CupCounts &cups);

// Which members an operation message is for.
enum class OperationScope { ignored, individual, allStudents };
OperationScope operationScope(const ProtoMsg::OperationMessage &msg);

// One lianmai message with props: a state report (no type) of a known
// member updates its record; an unknown member gets a record holding the
// message. Messages without props change nothing.
struct LianmaiChange
{
    Record record; // none for a message without props
    bool created = false;
    // A state report whose status differs from the stored one (or with none
    // stored): the notice and the ring follow it.
    bool stateChanged = false;
    qint32 status = 0; // the reported status
};
LianmaiChange applyMicConnection(MemberStatusList &list, const ProtoMsg::MicConnection &msg,
    qint64 nowSecs, const CupCounts &cups);
// Each item replaces its member's lianmai state, or makes a record; the ids
// of the records made.
QStringList applyMicConnectionList(
    MemberStatusList &list, const ProtoMsg::MicConnectionList &msg, const CupCounts &cups);

// The member's lianmai state (studyHubMsg.props.status); none when unknown.
std::optional<qint32> lianmaiState(const ClientMemberStatus &record);
// Some member other than exceptUid is connected.
bool hasConnected(const MemberStatusList &list, const std::optional<QString> &exceptUid);
// Members other than the teacher who are on the stage and in the classroom,
// in record order: the lianmai panel's rows.
QList<Record> lianmaiCandidates(
    const MemberStatusList &list, const std::optional<QString> &teacherId);
// Those of them who are connected: the connected-users pop-up.
QList<Record> connectedOnStage(
    const MemberStatusList &list, const std::optional<QString> &teacherId);
// Members on the stage (the roster's limit counts every record).
int stageCount(const MemberStatusList &list);
// Students (role 1) in record order: the roster's rows before sorting.
QList<Record> students(const MemberStatusList &list);

// A trophy count after a decrease of n, never below 0.
quint32 decreasedCount(quint32 count, quint32 n);

} // namespace MemberRecordRules
