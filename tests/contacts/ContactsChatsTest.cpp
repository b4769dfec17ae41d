#include "ContactsFixture.h"
#include "HeldService.h"
#include "StandInIm.h"

#include "app/notices/DJLayerView.h"
#include "classroom-service/im/ImServer.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "contacts/ClassGroupInfoV.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMNetworkBackend.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The contacts tab with the teacher signed in to the stand-in's IM service,
// recording the chat notifications the main window would act on.
class ContactsChatsTest : public ContactsFixture
{
protected:
    QObject observer;
    // Kept in the order of posting. The object inside a notification is still the shared record,
    // so flags have to be checked before the next press changes them.
    QList<Notification> posted;
    // One entry for each call of the second hook: the group id and the ids of the members passed
    // with it.
    QList<std::pair<QString, QStringList>> added;

    void SetUp() override
    {
        ContactsFixture::SetUp();
        ASSERT_TRUE(logInToStandInIm(standIn.service(), QStringLiteral("10001")));
        auto &center = NotificationCenter::defaultCenter();
        for (const QString &name :
            {NotificationNames::receiveSendChat, NotificationNames::createGroupOrAddMembers,
                NotificationNames::classGroupSendMsgNow})
            center.addObserver(
                &observer, name, [this](const Notification &n) { posted.append(n); });
        ContactsLinks::setHooks({
            [](const QString &groupId, const QString &groupName) {
                // The value returned here becomes the notification's object. Joining as "name|id"
                // lets a test split it again without the real conversation type.
                return QVariant(groupName + QStringLiteral("|") + groupId);
            },
            [this](const QString &groupId, const QList<StudentModelPtr> &members, QWidget *) {
                QStringList ids;
                // A member without an id is recorded as "-", so it still counts in the list.
                for (const auto &m : members)
                    ids.append(m->id.value_or(QStringLiteral("-")));
                added.append({groupId, ids});
            },
        });
    }

    void TearDown() override
    {
        resetIm();
        ContactsFixture::TearDown();
    }

    // Gives the server's side of the chats, so that tests can check groups and members where they
    // are stored and not just what the page believes.
    ImServer &im() { return ImServer::of(standIn.service()); }

    // Searches the classes the page has loaded, so openPage() has to come first. A class whose id
    // is unset matches nothing, and an unknown id gives null.
    ClassGroupModelPtr group(const QString &id)
    {
        for (const auto &g : page->classGroupArr)
            if (g->id == id)
                return g;
        return nullptr;
    }

    // Chooses the class on the class view and waits for its members.
    ClassGroupInfoV *chooseClass(const QString &id, int members)
    {
        // 101 is the class tab. The row is then looked up in the adapter's own items, so the
        // choice does not depend on the order of the classes.
        page->didChooseTab(101);
        page->classGroupAdapter()->tableViewShouldSelectRow(
            int(page->classGroupAdapter()->items.indexOf(group(id))));
        ClassGroupInfoV *panel = page->classInfoV();
        EXPECT_TRUE(panel->isVisible());
        // The members arrive by a separate request after the panel is shown, so their number tells
        // when that answer is in.
        EXPECT_TRUE(waitUntil([&] { return panel->members().size() == members; }));
        return panel;
    }
};

TEST_F(ContactsChatsTest, StudentCardButtonsPostTheSharedRecordWithTheTemporaryClassroomFlag)
{
    openPage();
    const StudentModelPtr s = page->adapter()->items.at(1);
    page->adapter()->tableViewShouldSelectRow(1);
    page->inforV()->clickAction(101); // "临时课室"
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].name, NotificationNames::receiveSendChat);
    // Compares pointers: the card must post the very record in the list, not a copy, which would
    // lose the flags set on it.
    EXPECT_EQ(posted[0].object.value<StudentModelPtr>(), s);
    EXPECT_TRUE(s->carryCreateTempClass);
    // This press has to clear the flag that the temporary classroom press left on the same record;
    // otherwise a plain chat would open as a classroom.
    page->inforV()->clickAction(100); // "发送消息"
    ASSERT_EQ(posted.size(), 2);
    EXPECT_FALSE(posted[1].object.value<StudentModelPtr>()->carryCreateTempClass);
}

TEST_F(ContactsChatsTest, ColleagueCardPostsARecordOfIdNameAndPicture)
{
    openPage();
    auto teacher = std::make_shared<Node>();
    teacher->ID = QStringLiteral("1002");
    teacher->name = QStringLiteral("周明远");
    teacher->headImageUrl = QStringLiteral("http://h/p.png");
    teacher->orgzName = QStringLiteral("朝阳校区");
    teacher->finalDot = true;
    // The node goes in before showTeacher(), which takes no argument and has to find it there.
    page->inforV()->teacherItem = teacher;
    page->inforV()->showTeacher();
    page->inforV()->clickAction(100);
    ASSERT_EQ(posted.size(), 1);
    const auto r = posted[0].object.value<StudentModelPtr>();
    EXPECT_EQ(r->id, QStringLiteral("1002"));
    EXPECT_EQ(r->name, QStringLiteral("周明远"));
    EXPECT_EQ(r->headImageUrl, QStringLiteral("http://h/p.png"));
    // The record is put together field by field, so it has no state and no JSON behind it. A
    // copy() of it would come out empty.
    EXPECT_FALSE(r->status);
    EXPECT_TRUE(r->json.isEmpty());
}

TEST_F(ContactsChatsTest, ClassPanelShowsTheGroupAndItsMembers)
{
    openPage();
    ClassGroupInfoV *panel = chooseClass(QStringLiteral("3001"), 5);
    EXPECT_EQ(panel->groupNameL()->text(), QStringLiteral("三年级数学提高班"));
    EXPECT_EQ(panel->gradeL()->text(), QStringLiteral("三年级"));
    EXPECT_EQ(panel->subjectL()->text(), QStringLiteral("数学"));
    EXPECT_EQ(panel->schoolDisL()->text(), QStringLiteral("朝阳校区"));
    EXPECT_EQ(panel->startTimeL()->text(), QStringLiteral("2024-09-01"));
    // The count is appended straight to the caption. With no class the caption stands alone, as
    // checked further down.
    EXPECT_EQ(panel->classMemCountL()->text(), QStringLiteral("班级成员5"));
    QStringList rows;
    for (int i = 0; i < 5; ++i)
        rows.append(panel->classGroupInfoAdapter()->index(i).data().toString());
    EXPECT_EQ(rows,
        (QStringList {QStringLiteral("李老师(教师)"), QStringLiteral("王学规(学规)"),
            QStringLiteral("赵学管(学管)"), QStringLiteral("张小明"), QStringLiteral("李思琪")}));
    EXPECT_FALSE(page->inforV()->isVisible());

    // No model: the texts empty, nothing asked.
    standIn.http().clearRequests();
    panel->showGroup(nullptr);
    EXPECT_TRUE(panel->groupNameL()->text().isEmpty() && panel->gradeL()->text().isEmpty());
    EXPECT_TRUE(panel->members().isEmpty());
    EXPECT_EQ(panel->classMemCountL()->text(), QStringLiteral("班级成员"));
    panel->clickBtnAction(panel->sendMsgBtn());
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(standIn.http().requests().empty());
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(ContactsChatsTest, LateMembersOfAnEarlierClassNeverReachTheShownClass)
{
    openPage();
    page->didChooseTab(101);
    // This late answer holds one member, whereas class 3002 has three, so the counts show which
    // answer the panel took.
    StandInReply slow = StandInReply::json(QJsonObject {{"code", 200},
        {"data", QJsonArray {QJsonObject {{"userId", "2001"}, {"name", "张小明"}}}}});
    slow.delayMs = 400;
    standIn.http().script("GET", QStringLiteral("/live/classCourse/classCourseMember"), slow);
    ClassGroupInfoV *panel = page->classInfoV();
    // Both classes are shown back to back: the first request gets the slow reply, and the second
    // overtakes it.
    panel->showGroup(group(QStringLiteral("3001")));
    panel->showGroup(group(QStringLiteral("3002")));
    ASSERT_TRUE(waitUntil([&] { return panel->members().size() == 3; }));
    // Waits on until the slow answer is in as well. Only then does the count of 3 prove that it
    // was ignored and not just outstanding.
    ASSERT_TRUE(requestsAnswered());
    ASSERT_EQ(panel->members().size(), 3); // 3002: the teacher and two students
    EXPECT_EQ(panel->classMemCountL()->text(), QStringLiteral("班级成员3"));

    // The import carries the shown class's members only.
    standIn.http().clearRequests();
    panel->clickBtnAction(panel->sendMsgBtn());
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 1; }));
    const auto imports = standIn.http().requestsTo(QStringLiteral("/live/classCourse/importIM"));
    ASSERT_EQ(imports.size(), 1);
    const QJsonObject body = imports.first().json();
    EXPECT_EQ(body.value("classCourseId").toString(), QStringLiteral("3002"));
    // The teacher and the two students of 3002. If the late answer had slipped in, its 2001 would
    // appear here.
    EXPECT_EQ(body.value("userIds").toArray(),
        (QJsonArray {QStringLiteral("10001"), QStringLiteral("2003"), QStringLiteral("2004")}));
}

TEST_F(ContactsChatsTest, ClassGroupChatImportsTheMembersAndPostsTheGroup)
{
    openPage();
    ClassGroupInfoV *panel = chooseClass(QStringLiteral("3001"), 5);
    panel->clickBtnAction(panel->tempClassBtn());
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted[0].name, NotificationNames::classGroupSendMsgNow);
    const auto g = posted[0].object.value<ClassGroupModelPtr>();
    // The posted record is the panel's own model, on which the press has filled in the group id,
    // the group name and the flag.
    EXPECT_EQ(g, panel->groupModel);
    EXPECT_TRUE(g->carryTempMsg);
    EXPECT_EQ(g->groupId, QStringLiteral("@TGS#2C3001"));
    EXPECT_EQ(g->groupName, QStringLiteral("三年级数学提高班"));
    // Read from the server, which shows that the import took effect and was not merely sent.
    const QStringList members = im().members(QStringLiteral("@TGS#2C3001"));
    for (const QString &id : {QStringLiteral("10001"), QStringLiteral("10002"),
             QStringLiteral("10003"), QStringLiteral("2001"), QStringLiteral("2002")})
        EXPECT_TRUE(members.contains(id)) << id.toStdString();

    panel->clickBtnAction(panel->sendMsgBtn());
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    // As with the student card, the plain message press has to take back the flag on the shared
    // record.
    EXPECT_FALSE(posted[1].object.value<ClassGroupModelPtr>()->carryTempMsg);
}

TEST_F(ContactsChatsTest, ClassGroupPathFailures)
{
    openPage();
    // A class without an IM group: the service's text.
    ClassGroupInfoV *panel = chooseClass(QStringLiteral("3003"), 5);
    // The lookup fails for this class, so the path ends before the import: the service's message
    // is shown and no chat opens.
    panel->clickBtnAction(panel->sendMsgBtn());
    ASSERT_TRUE(waitUntil([] { return tipText() == QStringLiteral("该班级还没有群聊"); }));
    EXPECT_TRUE(posted.isEmpty());
    DJTipHUD::dismiss();

    // A group id that is no text: nothing happens.
    standIn.http().script("GET", QStringLiteral("/live/classCourse/imGroupInfoByClassCourseId"),
        StandInReply::json(QJsonObject {{"code", 200}, {"data", QJsonObject {{"groupId", 5}}}}));
    panel->clickBtnAction(panel->sendMsgBtn());
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(panel->groupModel->groupId);

    // The import refused: logged and told, and the chat opens all the same.
    ConsoleCapture console;
    // Takes away any earlier tip, so the text read below belongs to this press.
    DJTipHUD::dismiss();
    panel = chooseClass(QStringLiteral("3001"), 5);
    standIn.http().script("POST", QStringLiteral("/live/classCourse/importIM"),
        StandInReply::json(QJsonObject {{"code", 500}, {"msg", "导入失败"}}));
    panel->clickBtnAction(panel->sendMsgBtn());
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 1; }));
    EXPECT_TRUE(console.lines().contains(QStringLiteral("班级成员导入IM失败")));
    EXPECT_TRUE(tipText().startsWith(QStringLiteral("班级成员导入IM失败:")))
        << tipText().toStdString();

    // The import unanswered: the service may have added them all the same,
    // so it is told as unknown, never as failed; the chat opens.
    DJTipHUD::dismiss();
    // Removes leftover scripts before the import path is held, so no scripted answer can turn this
    // case back into a refusal.
    standIn.http().clearScripts();
    // Lives until the end of the test, so the import gets no answer while the page waits. The tip
    // must then say that the result is still to be confirmed.
    HeldService pause(standIn.http(), QStringLiteral("/live/classCourse/importIM"), page);
    panel->clickBtnAction(panel->sendMsgBtn());
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    EXPECT_EQ(tipText(), QStringLiteral("网络无应答，班级成员是否已导入待确认"));
}

TEST_F(ContactsChatsTest, NewGroupImportsAccountsCreatesTheGroupAndHandsItOn)
{
    openPage();
    // The third record has no id. It shows how such a member is treated on the way through the
    // import.
    QList<StudentModelPtr> chosen {
        page->studentArr.at(0), page->studentArr.at(1), std::make_shared<StudentModel>()};
    page->createGroupChat(chosen, QStringLiteral("周末答疑群"), false);
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted[0].name, NotificationNames::createGroupOrAddMembers);
    // Undoes the joining done by the hook: made[0] is the group's name and made[1] its id, which
    // the server must know.
    const QStringList made = posted[0].object.toString().split(QLatin1Char('|'));
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0], QStringLiteral("周末答疑群"));
    EXPECT_TRUE(im().hasGroup(made[1]));
    const auto imports = standIn.http().requestsTo(QStringLiteral("/live/im/importMultiAccount"));
    ASSERT_EQ(imports.size(), 1);
    // The chosen students come first and the signed-in teacher last. The record without an id is
    // left out, so three chosen records still give three ids, one of them the teacher's.
    EXPECT_EQ(imports.first().json().value("userIds").toArray(),
        (QJsonArray {QStringLiteral("2001"), QStringLiteral("2002"), QStringLiteral("10001")}));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].first, made[1]);
    EXPECT_EQ(added[0].second.size(), 3);
}

TEST_F(ContactsChatsTest, NewGroupFailuresSaySo)
{
    openPage();
    const QString imports = QStringLiteral("/live/im/importMultiAccount");
    // An empty name is refused at once with a tip, before anything is sent.
    page->createGroupChat({page->studentArr.at(0)}, QString(), false);
    EXPECT_EQ(tipText(), QStringLiteral("请设置群的名称"));
    // With true as the third argument the call must not start an import, even though the name is
    // fine. The count below covers both calls.
    page->createGroupChat({page->studentArr.at(0)}, QStringLiteral("x"), true);
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(requestsTo(imports), 0);
    DJTipHUD::dismiss();

    // The import is the first step, so its failure ends the creation: the tip carries the reason
    // after the colon and no group is announced.
    standIn.http().script("POST", imports, StandInReply::failure(QStringLiteral("导入失败")));
    page->createGroupChat({page->studentArr.at(0)}, QStringLiteral("x"), false);
    ASSERT_TRUE(
        waitUntil([] { return tipText().startsWith(QStringLiteral("创建群失败，请重试:")); }));
    EXPECT_TRUE(posted.isEmpty());
}

// "正在创建群聊..." stays while the group is on its way, whatever the page
// loads meanwhile (a ⟳, a quiet retry), and its end leaves the page's own
// box to the page.
TEST_F(ContactsChatsTest, TheCreationsBoxIsItsOwnThroughThePagesLoads)
{
    openPage();
    // Gives an empty text when no box is showing, so comparing with QString() means that the box
    // is gone.
    const auto boxText = [] {
        DJLayerView *box = DJLayerView::instance();
        return box->isShowing() ? box->label()->text() : QString();
    };
    // Holding the last step keeps the creation under way for as long as the test needs.
    standIn.http().hold("POST", "/im/createGroup");
    page->createGroupChat({page->studentArr.at(0)}, QStringLiteral("周末答疑群"), false);
    ASSERT_TRUE(waitUntil([&] { return standIn.http().heldCount() == 1; }));
    EXPECT_EQ(boxText(), "正在创建群聊...");

    // The page's ⟳: its box over the creation's, and once the list came,
    // the creation's again.
    page->refreshCurrentTab();
    // Read right after the call, before an answer can arrive: the page's own box covers that of
    // the creation.
    EXPECT_EQ(boxText(), "正在获取全部学生信息...");
    ASSERT_TRUE(requestsAnswered());
    // The creation is still held, so the box that returns belongs to work in progress and is not a
    // leftover.
    EXPECT_EQ(standIn.http().heldCount(), 1);
    EXPECT_EQ(boxText(), "正在创建群聊...");

    standIn.http().release();
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 1; }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(boxText(), QString());

    // A ⟳ still waiting when a group is made: its box stays.
    standIn.http().hold("GET", "/*");
    page->refreshCurrentTab();
    ASSERT_TRUE(waitUntil([&] { return standIn.http().heldCount() >= 1; }));
    page->createGroupChat({page->studentArr.at(0)}, QStringLiteral("周末答疑群二"), false);
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    // The creation has finished and may take away its own box only. Closing whichever box is
    // showing would hide that of the waiting load.
    EXPECT_EQ(boxText(), "正在获取全部学生信息...");
    standIn.http().release();
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(boxText(), QString());
}

} // namespace

namespace {

// 临时课室 and 发送消息 pressed while the service is slow to find the class's
// group, and another class chosen before it answers: neither opens a chat
// for the class now shown nor imports into it, and the teacher hears that
// the press of the class she left was not carried out.
TEST_F(ContactsChatsTest, AClassLeftBeforeItsGroupCameOpensNoChatAndSaysSo)
{
    openPage();
    const QString lookUp = QStringLiteral("/live/classCourse/imGroupInfoByClassCourseId");
    for (const bool temporary : {true, false}) {
        SCOPED_TRACE(temporary ? "临时课室" : "发送消息");
        DJTipHUD::dismiss();
        standIn.http().clearRequests();
        ClassGroupInfoV *panel = chooseClass(QStringLiteral("3001"), 5);
        // Kept as a copy, because choosing another class replaces groupModel, and the tip has to
        // name the class that was left.
        const QString left = panel->groupModel->name.value_or(QString());
        ASSERT_FALSE(left.isEmpty());
        standIn.http().hold({}, lookUp);
        panel->clickBtnAction(temporary ? panel->tempClassBtn() : panel->sendMsgBtn());
        // Makes sure that the lookup has reached the service before the class changes; otherwise
        // the press and the change could not overlap as intended.
        ASSERT_TRUE(waitUntil([&] { return standIn.http().heldCount() == 1; }));
        chooseClass(QStringLiteral("3002"), 3);
        // One released request means that choosing 3002 did not start a lookup of its own.
        ASSERT_EQ(standIn.http().release(), 1);
        ASSERT_TRUE(waitUntil([&] {
            return tipText()
                == QStringLiteral("【%1】未打开群聊：已选择其他班级，请重新点击").arg(left);
        })) << tipText().toStdString();
        // Lets late requests finish first, so that the empty lists below show that no chat was
        // opened and no import sent.
        ASSERT_TRUE(requestsAnswered());
        EXPECT_TRUE(posted.isEmpty());
        EXPECT_TRUE(
            standIn.http().requestsTo(QStringLiteral("/live/classCourse/importIM")).isEmpty());
    }
}

} // namespace
