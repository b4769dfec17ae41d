#pragma once

#include "contacts/model/StudentModel.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Brings people into an IM group: an ordinary group has the service take
// their accounts and then invites them; a class group (custom information
// "classCourseId") has the service add them itself. The messages tab's
// member form and the contacts tab both add members through it.
//
// Main thread.
class GroupMembershipService
{
public:
    // Called with the group id (no "group_") once the members changed.
    using MembersChanged = std::function<void(const QString &groupId)>;

    static GroupMembershipService &shared();

    // Its box shows over page while it is on its way; what it came to is
    // told where the teacher is, under the group's name (`groupName`, else
    // the service's), and an answer lost is learnt from the members. When
    // page is gone nothing further happens. groupId may carry "group_": IM
    // calls get it without, the service as given.
    void addMembersToGroup(const QString &groupId, const QList<StudentModelPtr> &students,
        QWidget *page, MembersChanged membersChanged, const QString &groupName = {});

    // The people's non-empty ids, in order.
    static QStringList idsOf(const QList<StudentModelPtr> &students);
    static QString imGroupId(QString groupId);

private:
    GroupMembershipService() = default;
};
