// Group chats on the messages tab: the form, creation, members, the group
// panel and the person card.
#include "messaging/conversations/MessageVC.h"

#include "app/controls/CloseButton.h"
#include "app/controls/DragableButton.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJTipHUD.h"
#include "contacts/GroupCreation.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/conversations/ConversationRows.h"
#include "messaging/conversations/GroupMembershipService.h"
#include "messaging/conversations/MessageAdapter.h"
#include "platform/im/V2TIMManager.h"

#include <QLabel>
#include <QLineEdit>

void MessageVC::showAddMembers(const QStringList &members)
{
    AddGroupChatVC *form = addGroupVC();
    if (form->isHidden()) {
        form->prepare(true, members);
        // The members chosen go to the panel's group, whatever chat shows
        // by then.
        m_addMembersGroup = groupInfo()->curGroupId;
    }
    form->show();
    form->raise();
}

void MessageVC::createGroupChat(
    const QList<StudentModelPtr> &choosedStuArr, const QString &name, bool isExistGroup)
{
    if (isExistGroup) {
        // The panel's group the form was opened for, else the open one.
        if (!m_addMembersGroup.isEmpty())
            addMembersToGroup(m_addMembersGroup, choosedStuArr);
        else if (curC2CId)
            addMembersToGroup(*curC2CId, choosedStuArr);
        return;
    }
    if (name.isEmpty()) {
        DJTipHUD::showStatus(QStringLiteral("请设置群的名称"), this, 2);
        return;
    }
    QPointer<MessageVC> self(this);
    // The chat on show when it was asked: one opened since means the teacher
    // went on, and the new group does not take her away from it.
    const std::optional<QString> shownThen = curC2CId;
    GroupCreation::create(
        name, choosedStuArr, this,
        [self, choosedStuArr, name, shownThen](const QString &groupId, bool learnt) {
            auto row = std::make_shared<MessageListModel>();
            row->userName = name;
            if (!groupId.isEmpty())
                row->userId = groupId;
            row->converType = V2TIM_GROUP;
            const bool movedOn
                = learnt || !self || !self->isVisible() || self->curC2CId != shownThen;
            // The chat opens at once; its members fill in later.
            NotificationCenter::defaultCenter().post(movedOn
                    ? NotificationNames::groupChatListed
                    : NotificationNames::createGroupOrAddMembers,
                QVariant::fromValue(row));
            if (!groupId.isEmpty() && self)
                self->addMembersToGroup(groupId, choosedStuArr);
        },
        [self, name, choosedStuArr] {
            if (self)
                self->addGroupVC()->creationFailed(name, choosedStuArr);
        });
}

void MessageVC::addMembersToGroup(const QString &groupId, const QList<StudentModelPtr> &members)
{
    QPointer<MessageVC> self(this);
    const MessageListModelPtr row
        = listedRow(QStringLiteral("group_") + GroupMembershipService::imGroupId(groupId));
    GroupMembershipService::shared().addMembersToGroup(
        groupId, members, this,
        [self](const QString &imGroupId) {
            if (self)
                self->reloadGroupMembers(imGroupId);
        },
        row && row->userName ? *row->userName : QString());
}

void MessageVC::reloadGroupMembers(const QString &groupId)
{
    reloadGroupMembers(groupId, {});
}

void MessageVC::reloadGroupMembers(const QString &groupId, std::function<void()> done)
{
    QPointer<GroupInforView> view(groupInfo());
    view->members.clear();
    const QString id = GroupMembershipService::imGroupId(groupId);
    QPointer<MessageVC> self(this);
    // Every page; a list for another group than the one the panel shows is
    // dropped.
    GroupInforView::getAllMembers(
        id,
        [view, id, done](const GroupInforView::Members &infos) {
            if (view && (view->curGroupId.isEmpty() || view->curGroupId == id))
                view->showMembers(infos);
            if (done)
                done();
        },
        [self, done](int code, const QString &desc) {
            IMErrorMsgManager::shared().showError(self,
                QStringLiteral("更新群成员信息失败:")
                    + (desc.isEmpty() ? QStringLiteral("出错") : desc),
                code);
            if (done)
                done();
        });
}

void MessageVC::showStudentCard(const QList<StudentModelPtr> &students)
{
    if (!allStudents.isEmpty())
        return;
    allStudents = students;
    chatVC()->allStudents = students;
    if (!m_c2cPersonInfo || !m_c2cPersonInfo->isVisible())
        return;
    if (const StudentModelPtr student = currentC2CStudent()) {
        m_c2cPersonInfo->item = student;
        m_c2cPersonInfo->showStudent(student);
    }
}

void MessageVC::groupLeft(const QString &groupId)
{
    // A group the teacher is out of is no chat of hers: its panel, chat and
    // row go, so nothing acts on it any more.
    if (m_groupInfo)
        m_groupInfo->hide();
    if (contype == V2TIM_GROUP && curC2CId && ConversationRows::plainId(*curC2CId) == groupId)
        hideChat();
    if (adapter)
        adapter->groupLeft(groupId);
}

void MessageVC::groupRenamed(const QString &groupId, const QString &name)
{
    const QString id = QStringLiteral("group_") + groupId;
    // The renamed group's row, wherever it is; the title only while its chat
    // shows.
    if (const MessageListModelPtr row = listedRow(id)) {
        row->userName = name;
        if (adapter)
            adapter->reloadRow(adapter->rowOf(row.get()));
    }
    if (curC2CId == id)
        setTitle(name);
}

void MessageVC::closePanelsOfOtherChat(const QString &conversationId)
{
    // A panel acts on the group it names: it goes with its chat.
    if (m_groupInfo && m_groupInfo->isVisible()
        && QStringLiteral("group_") + m_groupInfo->curGroupId != conversationId) {
        if (QMessageBox *question = m_groupInfo->question())
            question->close();
        m_groupInfo->hide();
    }
}

void MessageVC::messagesShown(const QString &conversationID)
{
    adapter->messagesShown(conversationID);
}

void MessageVC::handleGroupTips(const V2TIMMessagePtr &message)
{
    if (!message)
        return;
    // Every showing of a notice refreshes the members; a showing while a
    // refresh is out is covered by it. Only the panel's own group's: another
    // group's notice never reloads the group the panel kept from before (one
    // the teacher may have left, which the service refuses).
    const QString shownGroup = groupInfo()->curGroupId;
    const bool ofPanel = message->groupID.isEmpty() || message->groupID == shownGroup;
    if (ofPanel && shownGroup.size() >= 3 && !m_noticeMemberReloads.contains(shownGroup)) {
        m_noticeMemberReloads.insert(shownGroup);
        QPointer<MessageVC> self(this);
        reloadGroupMembers(shownGroup, [self, shownGroup] {
            if (self)
                self->m_noticeMemberReloads.remove(shownGroup);
        });
    }

    // A rename is applied once: showing it again (a reload, a scroll) or
    // showing an older one does not bring an old name back.
    const QString group = message->groupID.isEmpty() ? shownGroup : message->groupID;
    const std::pair<qint64, qint64> stamp {message->timestamp, message->seq};
    const auto applied = m_appliedNotice.constFind(group);
    if (applied != m_appliedNotice.constEnd() && stamp <= applied.value())
        return;
    m_appliedNotice.insert(group, stamp);

    const V2TIMGroupTipsElem *tips = message->groupTipsElem();
    if (!tips || tips->type != V2TIM_GROUP_TIPS_TYPE_GROUP_INFO_CHANGE
        || tips->groupChangeInfoList.isEmpty() || !tips->groupChangeInfoList.first())
        return;
    const V2TIMGroupChangeInfo &change = *tips->groupChangeInfoList.first();
    if (change.type != V2TIM_GROUP_INFO_CHANGE_TYPE_NAME)
        return;
    const QString name = change.value.isNull() ? groupInfo()->chatNameL()->text() : change.value;
    groupInfo()->nameTaken(group, name);
    setTitle(name);
}

void MessageVC::personCardButton(bool tempClass, const StudentModelPtr &person)
{
    if (m_c2cPersonInfo)
        m_c2cPersonInfo->hide();
    // Another chat shows by now (opened from another tab while the card
    // was up): the card's person gets their own chat, never that one.
    if (person && !chatVC()->showsChatWith(person)) {
        auto asked = std::make_shared<StudentModel>(*person);
        asked->carryCreateTempClass = tempClass;
        openC2CChat(asked);
        return;
    }
    if (!tempClass) {
        chatVC()->focusInput();
        return;
    }
    chatVC()->inviteToTempClass(chatVC()->conversationType(), chatVC()->receiver());
}
