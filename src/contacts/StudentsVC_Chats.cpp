// From the contacts into the chats: the page posts the notifications the
// main window opens the messages tab on, and makes new groups.

#include "contacts/StudentsVC.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "contacts/ClassGroupAdapter.h"
#include "contacts/ContactsLinks.h"
#include "contacts/GroupCreation.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"

#include <QJsonValue>

void StudentsVC::openStudentChat(int action, const StudentModelPtr &student)
{
    if (!student)
        return;
    student->carryCreateTempClass = action == 1;
    NotificationCenter::defaultCenter().post(
        NotificationNames::receiveSendChat, QVariant::fromValue(student));
}

AddGroupChatVC *StudentsVC::addGroupVC()
{
    if (!m_addGroupVC) {
        m_addGroupVC = new AddGroupChatVC(this);
        m_addGroupVC->hide();
        m_addGroupVC->delegate = this;
        m_addGroupVC->isExistGroup = false;
        layoutPage();
    }
    return m_addGroupVC;
}

void StudentsVC::showAddGroupPage()
{
    AddGroupChatVC *form = addGroupVC();
    if (form->isHidden())
        form->prepare(false, {});
    form->show();
    form->raise();
}

void StudentsVC::createGroupChat(
    const QList<StudentModelPtr> &members, const QString &groupName, bool isExistGroup)
{
    if (isExistGroup)
        return;
    if (groupName.isEmpty()) {
        DJTipHUD::showStatus(QStringLiteral("请设置群的名称"), this, 2);
        return;
    }
    QPointer<StudentsVC> self(this);
    GroupCreation::create(
        groupName, members, this,
        [self, members, groupName](const QString &groupId, bool learnt) {
            const ContactsLinks::Hooks &links = ContactsLinks::hooks();
            // Made after the teacher went on (another tab, or learnt late): it
            // is listed, and she stays where she is.
            const bool movedOn = learnt || !self || !self->isVisible();
            if (links.groupConversation)
                NotificationCenter::defaultCenter().post(movedOn
                        ? NotificationNames::groupChatListed
                        : NotificationNames::createGroupOrAddMembers,
                    links.groupConversation(groupId, groupName));
            if (links.addMembersToGroup)
                links.addMembersToGroup(groupId, members, self);
        },
        [self, groupName, members] {
            if (self && self->m_addGroupVC)
                self->m_addGroupVC->creationFailed(groupName, members);
        });
}

void StudentsVC::classGroupAction(std::optional<bool> temporaryClassroom)
{
    openClassGroupChat(temporaryClassroom);
}

void StudentsVC::openClassGroupChat(std::optional<bool> temporaryClassroom)
{
    const ClassGroupModelPtr group = m_classInfoV->groupModel;
    if (group && temporaryClassroom)
        group->carryTempMsg = *temporaryClassroom;
    if (!group || !group->id)
        return;
    const QString classId = *group->id;
    QPointer<StudentsVC> self(this);
    HttpRequest::shared().getIMGroupByClassCourse(
        classId,
        [self, group, classId](const QVariant &reply) {
            if (!self)
                return;
            // The group may have changed on the panel meanwhile: the look-up
            // belongs to the group it was made for. Its chat is not opened
            // over the class chosen since (its members are not the shown
            // ones); the teacher hears why.
            if (self->m_classInfoV->groupModel != group) {
                DJTipHUD::showOutcome(QStringLiteral("未打开群聊：已选择其他班级，请重新点击"),
                    self, 3, group->name.value_or(classId));
                return;
            }
            const QVariantMap data = reply.toMap();
            const QVariant groupId = data.value(QStringLiteral("groupId"));
            const QVariant groupName = data.value(QStringLiteral("groupName"));
            group->groupId = groupId.typeId() == QMetaType::QString
                ? std::optional<QString>(groupId.toString())
                : std::nullopt;
            group->groupName = groupName.typeId() == QMetaType::QString
                ? std::optional<QString>(groupName.toString())
                : std::nullopt;
            if (!group->groupId || !group->id)
                return;
            // Only the members of this class go into its group.
            QStringList ids;
            for (const ClassMemberPtr &m : self->m_classInfoV->members())
                if (m && m->userId && !m->userId->isEmpty())
                    ids.append(*m->userId);
            if (ids.isEmpty()) {
                NotificationCenter::defaultCenter().post(
                    NotificationNames::classGroupSendMsgNow, QVariant::fromValue(group));
                return;
            }
            const auto post = [group] {
                NotificationCenter::defaultCenter().post(
                    NotificationNames::classGroupSendMsgNow, QVariant::fromValue(group));
            };
            HttpRequest::shared().importClassGroupToIM(
                classId, ids, group->groupId, [post](const QVariant &) { post(); },
                [self, post](const QVariant &failure) {
                    consoleLog(QStringLiteral("班级成员导入IM失败"));
                    // The chat opens all the same; the teacher hears that its
                    // members may be missing. Unanswered, the service may
                    // have added them all the same.
                    const QString why = failure.toString();
                    if (self && HttpRequest::isNoAnswer(failure))
                        DJTipHUD::showOutcome(
                            QStringLiteral("网络无应答，班级成员是否已导入待确认"), self->window(),
                            4);
                    else if (self)
                        DJTipHUD::showOutcome(QStringLiteral("班级成员导入IM失败:")
                                + (why.isEmpty() ? QStringLiteral("出错") : why),
                            self->window(), 3);
                    post();
                });
        },
        [self, group, classId](const QVariant &failure) {
            if (!self)
                return;
            const QString text = failure.toString();
            const bool shown = self->m_classInfoV->groupModel == group;
            DJTipHUD::showOutcome(text.isEmpty() ? QStringLiteral("由班级查看IM群信息失败") : text,
                self, 2, shown ? QString() : group->name.value_or(classId));
        });
}
