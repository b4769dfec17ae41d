/*
 * Shows a group's name and members and offers a button for adding more. The owner sets
 * originalTitle, calls layoutInfoViews once and then loadGroup for each group. loadGroup sends two
 * independent requests whose answers may come in either order, and both are matched against
 * curGroupId so that a group left behind cannot overwrite the present one.
 */
#include "messaging/panels/GroupInforView.h"

#include "messaging/IMErrorMsgManager.h"
#include "platform/im/V2TIMManager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

GroupInforView::GroupInforView(QWidget *parent)
    : QWidget(parent)
    , m_chatNameL(new QLabel(this))
    , m_countL(new QLabel(this))
    , m_membersL(new QLabel(this))
    , m_addButton(new QPushButton(QStringLiteral("添加成员"), this))
{
    setAutoFillBackground(true);
    // Group and member names come from users; plain text shows any markup in them literally.
    for (QLabel *label : {m_chatNameL, m_countL, m_membersL})
        label->setTextFormat(Qt::PlainText);
    m_membersL->setWordWrap(true);
    connect(m_addButton, &QPushButton::clicked, this, &GroupInforView::addMembers);
}

void GroupInforView::layoutInfoViews()
{
    // Only the first call has an effect, so originalTitle must be set before it.
    if (layout())
        return;
    auto *box = new QVBoxLayout(this);
    box->addWidget(m_chatNameL);
    box->addWidget(m_countL);
    box->addWidget(m_membersL, 1);
    box->addWidget(m_addButton);
    m_chatNameL->setText(originalTitle);
}

void GroupInforView::loadGroup(const QString &groupId)
{
    QString id = groupId;
    // "group_12" and "12" both become "12", so either form counts as the same group below.
    id.remove(QStringLiteral("group_"));
    if (id == curGroupId)
        return;
    // Must precede the requests, whose callbacks compare it with the id they captured.
    curGroupId = id;
    // Until the new list arrives, addMembers would otherwise hand out the previous group's ids.
    members.clear();
    QPointer<GroupInforView> self(this);
    V2TIMManager &im = V2TIMManager::sharedInstance();
    im.getGroupMemberList(
        id, V2TIM_GROUP_MEMBER_FILTER_ALL, 0,
        [self, id](quint64, const QList<std::shared_ptr<V2TIMGroupMemberFullInfo>> &infos) {
            if (self && self->curGroupId == id)
                self->showMembers(infos);
        },
        [self](int code, const QString &desc) {
            IMErrorMsgManager::shared().showError(self ? self->window() : nullptr,
                QStringLiteral("更新群成员信息失败:")
                    + (desc.isEmpty() ? QStringLiteral("出错") : desc),
                code);
        });
    im.getGroupsInfo(
        {id},
        [self, id](const QList<std::shared_ptr<V2TIMGroupInfoResult>> &results) {
            if (!self || self->curGroupId != id || results.isEmpty() || !results[0]->info)
                return;
            if (results[0]->resultCode == 0)
                self->m_chatNameL->setText(results[0]->info->groupName);
        },
        nullptr);
}

void GroupInforView::showMembers(const QList<std::shared_ptr<V2TIMGroupMemberFullInfo>> &infos)
{
    // Both lists are rebuilt together, skipping null entries, so members[i] and m_names[i]
    // describe the same person and the count covers real entries only.
    members.clear();
    m_names.clear();
    for (const auto &info : infos) {
        if (!info)
            continue;
        members << info->userID;
        QString name = info->nickName.isEmpty() ? info->userID : info->nickName;
        if (info->role == V2TIM_GROUP_MEMBER_ROLE_SUPER)
            name += QStringLiteral("（群主）");
        m_names << name;
    }
    m_countL->setText(QStringLiteral("群成员%1人").arg(members.size()));
    m_membersL->setText(m_names.join(QStringLiteral("、")));
}

void GroupInforView::addMembers()
{
    if (delegate)
        delegate->showAddMembers(members);
}
