#include "ContactsFixture.h"
#include "StandInIm.h"

#include "app/controls/DragableButton.h"
#include "app/notices/ReadRetry.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "contacts/ChatInfoBgView.h"
#include "contacts/GroupChatGrid.h"
#include "contacts/GroupInforView.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace {

class RecordingOwner : public GroupInforViewProtocol
{
public:
    QList<QStringList> asked;
    QStringList renamed;
    QStringList left;
    void showAddMembers(const QStringList &members) override { asked.append(members); }
    void groupRenamed(const QString &, const QString &name) override { renamed.append(name); }
    void groupLeft(const QString &groupId) override { left.append(groupId); }
};

// The group panel with the teacher signed in to the stand-in's IM service.
class GroupInforViewTest : public ContactsFixture
{
protected:
    RecordingOwner owner;
    std::unique_ptr<GroupInforView> panel;
    const QString me = QStringLiteral("10001");

    void SetUp() override
    {
        ContactsFixture::SetUp();
        DJTipHUD::setMillisecondsPerSecond(20);
        ASSERT_TRUE(logInToStandInIm(standIn.service(), me));
        for (int i = 1; i <= 6; ++i)
            server().importUser(QStringLiteral("m%1").arg(i), QStringLiteral("成员%1").arg(i));
        server().importUser(QStringLiteral("bare"), QString());
        server().setMemberPageSize(2);
        panel = std::make_unique<GroupInforView>();
        panel->resize(1022, 670);
        panel->layoutInfoViews();
        panel->delegate = &owner;
        panel->show();
    }

    void TearDown() override
    {
        panel.reset();
        resetIm();
        DJTipHUD::setMillisecondsPerSecond(1000);
        ContactsFixture::TearDown();
    }

    ImServer &server() { return ImServer::of(standIn.service()); }

    QString group(const QString &ownerId, const QStringList &others, bool classGroup = false)
    {
        QStringList all {ownerId};
        all += others;
        return server().createGroup(QString(), QStringLiteral("周末组"), ownerId, all,
            classGroup ? QJsonObject {{"classCourseId", "3001"}} : QJsonObject {});
    }

    // Loads the group and waits for its members and information.
    void open(const QString &id, int members)
    {
        panel->loadGroup(QStringLiteral("group_") + id);
        ASSERT_TRUE(waitUntil(
            [&] { return panel->members.size() == members && panel->groupInfo != nullptr; }));
    }

    // Answers the question on screen.
    void answer(const QString &button)
    {
        ASSERT_TRUE(waitUntil([&] { return panel->question() != nullptr; }));
        for (QAbstractButton *b : panel->question()->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        FAIL() << "no button " << button.toStdString();
    }
};

} // namespace

TEST_F(GroupInforViewTest, LoadsEveryPageOncePerGroupOwnerFirstWithTheClassLogo)
{
    const QString id = group(me, {"m1", "m2", "m3", "bare"}, true);
    open(id, 5);
    EXPECT_EQ(panel->curGroupId, id);
    EXPECT_EQ(panel->chatMemberNumL()->text(), "群成员5人");
    EXPECT_EQ(panel->logoName(), "ic_banji");
    ASSERT_EQ(panel->adapter()->items.size(), 5);
    EXPECT_TRUE(panel->adapter()->items.first().isGroupOwer);
    EXPECT_EQ(panel->memberNames().mid(1), QStringList({"成员1", "成员2", "成员3", "bare"}));

    // The same group again asks nothing; the members stay.
    panel->loadGroup(id);
    EXPECT_EQ(panel->members.size(), 5);

    // Another group whose owner is somebody else: owner first, plain logo;
    // the reply for a group shown before it is dropped.
    const QString other = group(QStringLiteral("m4"), {me, "m5"});
    const QString third = group(me, {"m6"});
    panel->loadGroup(other);
    panel->loadGroup(third);
    ASSERT_TRUE(waitUntil([&] { return panel->members.size() == 2; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(panel->members, QStringList({me, "m6"}));
    panel->loadGroup(other);
    ASSERT_TRUE(waitUntil([&] { return panel->members.size() == 3; }));
    EXPECT_EQ(panel->adapter()->items.first().userProfile->userID, "m4");
    EXPECT_EQ(panel->logoName(), "groupChatDefault");
}

TEST_F(GroupInforViewTest, GridNamesAndTheirFallbacks)
{
    GroupChatGridAdapter *grid = panel->adapter();
    auto member = [](const QString &id, const QString &nick, int role) {
        auto m = std::make_shared<V2TIMGroupMemberFullInfo>();
        m->userID = id;
        m->nickName = nick;
        m->role = role;
        return m;
    };
    panel->showMembers({member("a", "甲", V2TIM_GROUP_MEMBER_ROLE_MEMBER),
        member("b", QString(), V2TIM_GROUP_MEMBER_ROLE_MEMBER),
        member("c", "丙", V2TIM_GROUP_MEMBER_ROLE_SUPER), member(QString(), QString(), 200)});
    EXPECT_EQ(panel->memberNames(), QStringList({"丙", "甲", "b", "未知"}));
    EXPECT_EQ(grid->index(0).data(GroupChatGridAdapter::ownerRole).toBool(), true);
    EXPECT_EQ(grid->index(1).data(GroupChatGridAdapter::ownerRole).toBool(), false);
    EXPECT_EQ(
        grid->index(1).data(GroupChatGridAdapter::avatarNameRole).toString(), "avatarDefault");
    // A tile without a user id asks nothing.
    int asked = 0;
    grid->adapterDeleteCloure = [&](const QString &) { ++asked; };
    grid->deleteMember(3);
    EXPECT_EQ(asked, 0);
    grid->deleteMember(2);
    EXPECT_EQ(asked, 1);
}

TEST_F(GroupInforViewTest, RenameKeepsTenCharactersAndNeedsTheGroupInformation)
{
    panel->originalTitle = QStringLiteral("周末组");
    panel->chatNameL()->setText(QStringLiteral("新名字"));
    panel->commitRename();
    EXPECT_EQ(tipText(), "无相关群信息");
    DJTipHUD::dismiss();

    const QString id = group(me, {"m1"});
    open(id, 2);
    panel->editAction();
    EXPECT_FALSE(panel->chatNameL()->isReadOnly());
    const auto type = [&](const QString &text) {
        panel->chatNameL()->setText(text);
        emit panel->chatNameL()->textEdited(text);
    };
    type(QStringLiteral("a b c d"));
    EXPECT_EQ(panel->chatNameL()->text(), "a b c d");
    type(QStringLiteral("一二三 四五六 七八九十 一"));
    EXPECT_EQ(panel->chatNameL()->text(), "一二三四五六七八九十");
    emit panel->chatNameL()->returnPressed();
    ASSERT_TRUE(waitUntil([&] { return !owner.renamed.isEmpty(); }));
    EXPECT_EQ(owner.renamed.first(), "一二三四五六七八九十");
    ASSERT_TRUE(waitUntil([] { return tipText() == "改群名成功"; }));
    bool read = false;
    V2TIMManager::sharedInstance().getGroupsInfo(
        {id},
        [&](const auto &r) {
            EXPECT_EQ(r.first()->info->groupName, "一二三四五六七八九十");
            read = true;
        },
        nullptr);
    ASSERT_TRUE(waitUntil([&] { return read; }));

    // The name unchanged from the chat's title sends nothing.
    owner.renamed.clear();
    type(QStringLiteral("周末组"));
    emit panel->chatNameL()->returnPressed();
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(owner.renamed.isEmpty());
}

TEST_F(GroupInforViewTest, ARefusedRenameSaysSoWithTheServicesWords)
{
    // The refusal stays its real time: a busy machine must not miss it.
    DJTipHUD::setMillisecondsPerSecond(1000);
    const QString id = group(QStringLiteral("m1"), {me});
    open(id, 2);
    // The teacher is no longer in the group: the service refuses the name.
    bool left = false;
    V2TIMManager::sharedInstance().quitGroup(
        id, [&] { left = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return left; }));
    panel->originalTitle = QStringLiteral("周末组");
    panel->editAction();
    panel->chatNameL()->setText(QStringLiteral("新名字"));
    panel->commitRename();
    ASSERT_TRUE(waitUntil([] { return tipText().startsWith("修改群信息失败"); }));
    EXPECT_EQ(tipText(), "修改群信息失败没有操作权限");
    EXPECT_TRUE(owner.renamed.isEmpty());
}

TEST_F(GroupInforViewTest, AddMembersHandsThePresentMembersOver)
{
    const QString id = group(me, {"m1", "m2"});
    open(id, 3);
    panel->addMemberBtn()->click();
    ASSERT_EQ(owner.asked.size(), 1);
    EXPECT_EQ(owner.asked.first(), QStringList({me, "m1", "m2"}));
}

TEST_F(GroupInforViewTest, RemovingAMemberAsksFirstAndTheServiceDecides)
{
    const QString id = group(me, {"m1", "m2"});
    open(id, 3);
    const int row = int(panel->members.indexOf("m2"));
    panel->adapter()->deleteMember(row);
    answer(QStringLiteral("取消"));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(server().members(id).contains("m2"));

    panel->adapter()->deleteMember(row);
    EXPECT_EQ(panel->question()->text(), "您好，确认要将该成员移出群吗？");
    answer(QStringLiteral("确认"));
    ASSERT_TRUE(waitUntil([&] { return panel->members.size() == 2; }));
    EXPECT_FALSE(server().members(id).contains("m2"));

    // In somebody else's group the service refuses.
    const QString theirs = group(QStringLiteral("m4"), {me, "m5"});
    open(theirs, 3);
    panel->adapter()->deleteMember(int(panel->members.indexOf("m5")));
    answer(QStringLiteral("确认"));
    ASSERT_TRUE(waitUntil([&] { return tipText().startsWith("踢人失败:"); }));
    EXPECT_TRUE(server().members(theirs).contains("m5"));
}

TEST_F(GroupInforViewTest, TheOwnerDismissesAGroupOfSeveralPages)
{
    const QString id = group(me, {"m1", "m2", "m3", "m4", "m5", "m6"});
    open(id, 7);
    panel->deleteAction();
    EXPECT_EQ(panel->question()->text(), "您好，确认要解散该群吗？");
    answer(QStringLiteral("取消"));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(server().members(id).size(), 7);

    panel->deleteAction();
    answer(QStringLiteral("确认"));
    ASSERT_TRUE(waitUntil([&] { return server().members(id).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return tipText() == "该群已解散"; }));
    EXPECT_EQ(owner.left, QStringList {id});
}

TEST_F(GroupInforViewTest, AMemberQuitsAndAnUnknownOwnerIsNeverTheTeacher)
{
    const QString id = group(QStringLiteral("m1"), {me, "m2"});
    open(id, 3);
    panel->deleteAction();
    EXPECT_EQ(panel->question()->text(), "您好，确认要退出该群吗？");
    answer(QStringLiteral("确认"));
    ASSERT_TRUE(waitUntil([&] { return !server().members(id).contains(me); }));
    EXPECT_EQ(server().members(id).size(), 2);
    ASSERT_TRUE(waitUntil([] { return tipText() == "您已退群"; }));
    EXPECT_EQ(owner.left, QStringList {id});
    DJTipHUD::dismiss();

    // No owner known: the teacher is asked to quit, never to dismiss.
    panel->groupInfo->owner.clear();
    panel->deleteAction();
    EXPECT_EQ(panel->question()->text(), "您好，确认要退出该群吗？");
    answer(QStringLiteral("取消"));

    // Leaving without the group's information says so.
    panel->groupInfo.reset();
    panel->deleteAction();
    EXPECT_EQ(tipText(), "无相关群信息");
}

TEST_F(GroupInforViewTest, AClickBesideTheCardClosesThePanelOneOnItDoesNot)
{
    QTest::mouseClick(panel->groupDetailBgV(), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(panel->isVisible());
}

// Another group shown before its information has come: a rename or a leave
// has nothing to act on yet, and never acts on the group shown before.
TEST_F(GroupInforViewTest, AnotherGroupsActionsWaitForItsOwnInformation)
{
    const QString mine = group(me, {"m1", "m2"});
    const QString theirs = group(QStringLiteral("m4"), {me, "m5"});
    open(mine, 3);
    standIn.http().hold({}, "/im/getGroupsInfo");
    panel->loadGroup(theirs);
    ASSERT_TRUE(waitUntil([&] { return standIn.http().heldCount() == 1; }));
    panel->deleteAction();
    EXPECT_EQ(tipText(), "无相关群信息");
    EXPECT_EQ(panel->question(), nullptr);
    DJTipHUD::dismiss();
    panel->originalTitle = QStringLiteral("周末组");
    panel->chatNameL()->setText(QStringLiteral("新名字"));
    panel->commitRename();
    EXPECT_EQ(tipText(), "无相关群信息");
    standIn.http().release();
    ASSERT_TRUE(waitUntil([&] { return panel->groupInfo && panel->groupInfo->groupID == theirs; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(standIn.http().requestsTo("/im/setGroupInfo").isEmpty());
    EXPECT_EQ(server().members(mine).size(), 3);

    // Its own information come: the member's question, for that group.
    panel->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return panel->question() != nullptr; }));
    EXPECT_EQ(panel->question()->text(), "您好，确认要退出该群吗？");
}

// A group opened while the service is paused: its failure is told, and its
// information and members come by themselves once the service answers, so
// the panel's actions work without opening it again.
TEST_F(GroupInforViewTest, AGroupOpenedInAPauseFillsByItself)
{
    const QString id = group(me, {"m1", "m2"});
    static_cast<V2TIMNetworkBackend &>(V2TIMManager::sharedInstance().backend())
        .setTimeoutMs(scaledMs(300));
    ReadRetry::retryMs = 50;
    const auto restore = qScopeGuard([] { ReadRetry::retryMs = 3000; });
    standIn.http().hold({}, "/im/*");
    panel->loadGroup(QStringLiteral("group_") + id);
    EXPECT_TRUE(waitUntil([] { return tipText().startsWith(QStringLiteral("获取群")); }))
        << tipText().toStdString();
    EXPECT_TRUE(panel->members.isEmpty());
    EXPECT_FALSE(panel->groupInfo);

    standIn.http().release();
    EXPECT_TRUE(
        waitUntil([&] { return panel->members.size() == 3 && panel->groupInfo != nullptr; }));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_EQ(panel->chatMemberNumL()->text(), "群成员3人");
    panel->deleteAction();
    ASSERT_TRUE(waitUntil([&] { return panel->question() != nullptr; }));
    EXPECT_EQ(panel->question()->text(), "您好，确认要解散该群吗？");
}

// The owner's ✕ under her own name: the service keeps her in the group and
// answers so; that is told, and she stays listed.
TEST_F(GroupInforViewTest, TheOwnerRemovingHerselfIsToldSheStays)
{
    DJTipHUD::setMillisecondsPerSecond(1000);
    const QString id = group(me, {"m1"});
    open(id, 2);
    DJTipHUD::dismiss();
    panel->adapter()->deleteMember(int(panel->members.indexOf(me)));
    answer(QStringLiteral("确认"));
    ASSERT_TRUE(waitUntil([&] { return !tipText().isEmpty(); }));
    EXPECT_EQ(tipText(), QStringLiteral("踢人失败:该成员未被移出"));
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(server().members(id).contains(me));
    EXPECT_TRUE(panel->members.contains(me));
    EXPECT_EQ(panel->members.size(), 2);
}

// Another group opened while the service is paused: none of the group shown
// before is listed under its name, nor offered for removal; its members are
// on their way, then failed with a way to ask again, which brings them.
TEST_F(GroupInforViewTest, AGroupOpenedInAPauseShowsNoneOfTheGroupBefore)
{
    const QString first = group(me, {"m1", "m2", "m3"}, true);
    const QString second = group(me, {"m5"});
    open(first, 4);
    static_cast<V2TIMNetworkBackend &>(V2TIMManager::sharedInstance().backend())
        .setTimeoutMs(scaledMs(300));
    // Asked again by the teacher here, not by the page's own retry.
    ReadRetry::retryMs = 600000;
    const auto restore = qScopeGuard([] { ReadRetry::retryMs = 3000; });
    standIn.http().hold({}, "/im/*");

    panel->loadGroup(QStringLiteral("group_") + second);
    ASSERT_EQ(panel->adapter()->rowCount(), 0);
    EXPECT_TRUE(panel->memberNames().isEmpty());
    ASSERT_EQ(panel->chatMemberNumL()->text(), "正在获取群成员...");
    EXPECT_EQ(panel->logoName(), "groupChatDefault");
    EXPECT_FALSE(panel->membersRetryBtn()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return panel->chatMemberNumL()->text() == "获取群成员信息失败"; }))
        << panel->chatMemberNumL()->text().toStdString();
    EXPECT_TRUE(panel->membersRetryBtn()->isVisible());
    EXPECT_EQ(panel->adapter()->rowCount(), 0);
    // Nothing to remove: a ✕ pressed where a tile was acts on nobody.
    panel->adapter()->deleteMember(0);
    EXPECT_EQ(panel->question(), nullptr);

    standIn.http().release();
    ASSERT_TRUE(imRequestsAnswered());
    QTest::mouseClick(panel->membersRetryBtn(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->members.size() == 2; }));
    EXPECT_EQ(panel->chatMemberNumL()->text(), "群成员2人");
    EXPECT_FALSE(panel->membersRetryBtn()->isVisible());
    EXPECT_EQ(panel->memberNames().size(), 2);
    ASSERT_TRUE(imRequestsAnswered());
}

// A name of nothing but blanks is refused before it is sent, with a word,
// and the field gives the group's name back.
TEST_F(GroupInforViewTest, ABlankNameIsRefusedBeforeItIsSent)
{
    const QString id = group(me, {"m1"});
    open(id, 2);
    panel->originalTitle = QStringLiteral("周末组");
    panel->editAction();
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\u3000")}) {
        SCOPED_TRACE(blank.toStdString());
        DJTipHUD::dismiss();
        panel->chatNameL()->setText(blank);
        QTest::keyClick(panel->chatNameL(), Qt::Key_Return);
        EXPECT_EQ(tipText(), "群名不能为空");
        EXPECT_EQ(panel->chatNameL()->text(), "周末组");
    }
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(standIn.http().requestsTo("/im/setGroupInfo").isEmpty());
    EXPECT_TRUE(owner.renamed.isEmpty());
}

// A removal or a dismissal whose answer was lost: told unconfirmed, and what
// the service did is learnt once it answers. A dismissal whose members went
// goes on to its end; one whose members stayed is told failed.
TEST_F(GroupInforViewTest, ARemovalOrDismissalWhoseAnswerWasLostIsLearnt)
{
    DJTipHUD::setMillisecondsPerSecond(1000);
    GroupInforView::learnRetryMs = 50;
    const auto restore = qScopeGuard([] { GroupInforView::learnRetryMs = 2000; });
    auto &backend = static_cast<V2TIMNetworkBackend &>(V2TIMManager::sharedInstance().backend());
    struct Case
    {
        const char *what;
        bool dismiss;
        bool done; // the service did it once it answered
        const char *unconfirmed;
        const char *learnt;
    };
    const Case cases[] = {
        {"removal done", false, true, "网络无应答，是否已移出该成员待确认", "已将该成员移出群"},
        {"removal not done", false, false, "网络无应答，是否已移出该成员待确认",
            "踢人失败:网络无应答，请重试"},
        {"dismissal done", true, true, "网络无应答，群聊是否已解散待确认", "该群已解散"},
        {"dismissal not done", true, false, "网络无应答，群聊是否已解散待确认",
            "踢人失败:网络无应答，请重试"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = group(me, {"m1", "m2"});
        open(id, 3);
        DJTipHUD::dismiss();
        owner.left.clear();
        backend.setTimeoutMs(scaledMs(300));
        standIn.http().hold({}, "/im/kickGroupMember");
        if (c.dismiss)
            panel->deleteAction();
        else
            panel->adapter()->deleteMember(int(panel->members.indexOf("m2")));
        answer(QStringLiteral("确认"));
        // The service stalls once the removal is on its way: the reads that
        // learn what it did wait too, and come after it.
        ASSERT_TRUE(waitUntil([&] { return standIn.http().heldCount() == 1; }));
        standIn.http().hold({}, "/im/*");
        ASSERT_TRUE(waitUntil([&] { return tipText() == c.unconfirmed; }))
            << tipText().toStdString();
        EXPECT_EQ(server().members(id).size(), 3);
        if (!c.done)
            standIn.http().script("POST", "/im/kickGroupMember",
                StandInReply::json(QJsonObject {{"ErrorCode", 6017}, {"ErrorInfo", "busy"}}));
        standIn.http().release();
        ASSERT_TRUE(waitUntil([&] { return tipText() == c.learnt; })) << tipText().toStdString();
        ASSERT_TRUE(imRequestsAnswered());
        backend.setTimeoutMs(10000);
        if (c.dismiss) {
            EXPECT_EQ(server().members(id).isEmpty(), c.done);
            EXPECT_EQ(owner.left, c.done ? QStringList {id} : QStringList {});
        } else {
            EXPECT_EQ(server().members(id).contains("m2"), !c.done);
            EXPECT_EQ(panel->members.contains("m2"), !c.done);
        }
    }
}

// The owner's dismissal whose member read fails has asked nothing of the
// members: the failed read is told, not a failed removal.
TEST_F(GroupInforViewTest, ADismissalWhoseMemberReadFailsSaysSo)
{
    const QString id = group(me, {"m1"});
    open(id, 2);
    DJTipHUD::dismiss();
    standIn.http().script("POST", "/im/getGroupMemberList",
        StandInReply::json(QJsonObject {{"ErrorCode", 6017}, {"ErrorInfo", "busy"}}));
    panel->deleteAction();
    answer(QStringLiteral("确认"));
    ASSERT_TRUE(waitUntil([&] { return !tipText().isEmpty(); }));
    EXPECT_TRUE(tipText().startsWith("获取群成员信息失败:")) << tipText().toStdString();
    ASSERT_TRUE(imRequestsAnswered());
    EXPECT_TRUE(standIn.http().requestsTo("/im/kickGroupMember").isEmpty());
    EXPECT_EQ(server().members(id).size(), 2);
}
