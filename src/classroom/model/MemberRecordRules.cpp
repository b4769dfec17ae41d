/*
 * Merges room messages into the member list and answers questions about the result. The apply
 * functions look a record up by user id and either change the shared object in place or build a
 * new one, which passes through recordNew to pick up a cup count that came earlier. The query
 * functions walk the list in insertion order and read memPro, status and studyHubMsg, the fields
 * those merges fill. No state is kept here between calls: the list and the counts belong to the
 * caller.
 */
#include "classroom/model/MemberRecordRules.h"

#include "media/model/ClientMemberStatus.h"

namespace MemberRecordRules {

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// A new record goes in with the count its member already has.
Record recordNew(MemberStatusList &list, const QString &uid, Record record, const CupCounts &cups)
{
    // An id without a count leaves cupNum as constructed.
    if (const auto count = cups.constFind(uid); count != cups.cend())
        record->cupNum = *count;
    list.insert(uid, record);
    return record;
}

Record newRecordFrom(
    MemberStatusList &list, const ProtoMsg::MicConnection &msg, const CupCounts &cups)
{
    // The message's props describe the connection and stay in studyHubMsg; memPro starts as a
    // default message until an online status brings the member's own.
    auto record = std::make_shared<ClientMemberStatus>(
        text(msg.uid()), ProtoMsg::MemberProps(), 0, std::nullopt);
    record->studyHubMsg = msg;
    return recordNew(list, text(msg.uid()), record, cups);
}

bool isTeacher(const ClientMemberStatus &r, const std::optional<QString> &teacherId)
{
    // An empty teacherId equals no uid, so with the teacher unknown no record is left out.
    return r.uid == teacherId;
}

} // namespace

Record applyOnlineStatus(
    MemberStatusList &list, const ProtoMsg::MemberOnlineStatusResponse &msg, const CupCounts &cups)
{
    const QString uid = text(msg.uid());
    if (Record record = list.value(uid)) {
        // Without props the earlier memPro stays, so a bare status change does not wipe the role
        // or the stage state.
        if (msg.has_props())
            record->memPro = msg.props();
        record->status = msg.status();
        if (!record->userName && msg.has_memname())
            record->userName = text(msg.memname());
        return record;
    }
    return recordNew(list, uid,
        std::make_shared<ClientMemberStatus>(uid, msg.props(), msg.status(),
            msg.has_memname() ? std::optional<QString>(text(msg.memname())) : std::nullopt),
        cups);
}

OperationScope operationScope(const ProtoMsg::OperationMessage &msg)
{
    // A normal message that names no ids ends up ignored; the all-students type needs none.
    if (msg.effectedid_size() > 0 && msg.type() == ProtoMsg::OPERATIONMSG_NORMAL)
        return OperationScope::individual;
    if (msg.type() == ProtoMsg::OPERATIONMSG_ALLSTUDENTS)
        return OperationScope::allStudents;
    return OperationScope::ignored;
}

LianmaiChange applyMicConnection(MemberStatusList &list, const ProtoMsg::MicConnection &msg,
    qint64 nowSecs, const CupCounts &cups)
{
    LianmaiChange change;
    if (!msg.has_props())
        return change;
    change.status = msg.props().status();
    const QString uid = text(msg.uid());
    change.record = list.value(uid);
    // For a new record stateChanged stays false even though its state is news, so a caller has to
    // look at created as well.
    if (!change.record) {
        change.record = newRecordFrom(list, msg, cups);
        change.created = true;
        return change;
    }
    if (msg.has_type())
        return change;
    // The comparison must precede the update, because old refers to the field inside the record.
    // With status 1 stored, a report of 2 is a change and another 1 is not.
    const auto &old = change.record->studyHubMsg;
    change.stateChanged = !old || old->props().status() != msg.props().status();
    change.record->updateMicConnection(msg, nowSecs);
    return change;
}

QStringList applyMicConnectionList(
    MemberStatusList &list, const ProtoMsg::MicConnectionList &msg, const CupCounts &cups)
{
    QStringList made;
    for (const ProtoMsg::MicConnection &item : msg.list()) {
        // An id listed twice is reported once: the second item finds the record made by the first
        // and replaces its message.
        const QString uid = text(item.uid());
        if (Record record = list.value(uid)) {
            record->studyHubMsg = item;
        } else {
            newRecordFrom(list, item, cups);
            made.append(uid);
        }
    }
    return made;
}

std::optional<qint32> lianmaiState(const ClientMemberStatus &record)
{
    if (!record.studyHubMsg)
        return std::nullopt;
    return record.studyHubMsg->props().status();
}

bool hasConnected(const MemberStatusList &list, const std::optional<QString> &exceptUid)
{
    // With exceptUid empty nobody is excluded, and a record with no lianmai message never equals
    // the connected value.
    for (const Record &r : list.values())
        if (r && r->uid != exceptUid
            && lianmaiState(*r) == ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED)
            return true;
    return false;
}

QList<Record> lianmaiCandidates(
    const MemberStatusList &list, const std::optional<QString> &teacherId)
{
    QList<Record> rows;
    for (const Record &r : list.values())
        if (r && !isTeacher(*r, teacherId) && r->memPro.stagestatus() == 1 && r->status == 0)
            rows.append(r);
    return rows;
}

QList<Record> connectedOnStage(
    const MemberStatusList &list, const std::optional<QString> &teacherId)
{
    QList<Record> rows;
    // Null records were already dropped by lianmaiCandidates, so the pointer needs no check here.
    for (const Record &r : lianmaiCandidates(list, teacherId))
        if (lianmaiState(*r) == ProtoMsg::MIC_CONNECTION_STATUS_CONNECTED)
            rows.append(r);
    return rows;
}

int stageCount(const MemberStatusList &list)
{
    int n = 0;
    for (const Record &r : list.values())
        if (r && r->memPro.stagestatus() == 1)
            ++n;
    return n;
}

QList<Record> students(const MemberStatusList &list)
{
    QList<Record> rows;
    for (const Record &r : list.values())
        if (r && r->memPro.role() == ProtoMsg::MEMBER_ROLE_STUDENT)
            rows.append(r);
    return rows;
}

quint32 decreasedCount(quint32 count, quint32 n)
{
    // The counts are unsigned: 3 minus 5 would wrap to 4294967294, so it gives 0 instead.
    return n >= count ? 0 : count - n;
}

} // namespace MemberRecordRules
