// The roster's rows and panel, and the hands-up icon, offscreen.
#include "app/shell/WindowRegistry.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "media/model/ClientMemberStatus.h"
#include "panels/HugeHandsUpView.h"
#include "panels/OperationTips.h"
#include "panels/PanelRowList.h"
#include "panels/RosterAdapter.h"
#include "panels/RosterVC.h"
#include "panels/RosterWC.h"
#include "panels/RosterWindow.h"

#include "TestSupport.h"

#include <QEnterEvent>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace ProtoMsg;
using Record = std::shared_ptr<ClientMemberStatus>;

Record student(const char *uid, std::optional<const char *> name = {}, int status = 0,
    std::function<void(MemberProps &)> props = {})
{
    MemberProps p;
    p.set_role(MEMBER_ROLE_STUDENT);
    if (props)
        props(p);
    return std::make_shared<ClientMemberStatus>(QString::fromLatin1(uid), p, status,
        name ? std::optional<QString>(QString::fromUtf8(*name)) : std::nullopt);
}

struct RecordingRosterDelegate : RosterVCDelegate
{
    QStringList clicks;
    void handleRosterButton(QAbstractButton *b, const Record &m) override
    {
        clicks.append(QStringLiteral("%1 %2")
                          .arg(b->property("tag").toInt())
                          .arg(m && m->uid ? *m->uid : QStringLiteral("-")));
    }
};

} // namespace

TEST(RosterRowsTest, TheMicrophoneImageFollowsStageMicrophoneAndSpeakable)
{
    struct Case
    {
        std::optional<int> s, m, k; // none: absent
        QString image;
    };
    const QList<Case> cases = {
        {0, 1, 1, "ic_mc_mkf_normal_tx"},
        {0, 1, 5, "ic_mc_mkf_normal"},
        {0, 1, 0, "ic_mc_mkf_jinyanjinyongyichang_tx"},
        {0, 2, 1, "ic_mc_mkf_jinyanjinyongyichang_tx"},
        {0, std::nullopt, 1, "ic_mc_mkf_jinyanjinyongyichang_tx"}, // no state: off
        {1, 2, 1, "ic_mc_mkf_jinyan_yichang"},
        {1, 3, 0, "ic_mc_mkf_jinyan_yichang"},
        {1, 1, 1, "ic_mc_mkf_normal"},
        {2, 1, 7, "ic_mc_mkf_normal"},
        {1, 1, 0, "ic_mc_mkf_jinyan"},
    };
    for (const Case &c : cases) {
        Record r = student("a", "A", 0, [&](MemberProps &p) {
            if (c.s)
                p.set_stagestatus(*c.s);
            if (c.k)
                p.set_speakable(*c.k);
        });
        DevicesProps devices;
        if (c.m)
            devices.set_microphonestatus(DeviceStatus(*c.m));
        r->devicePros = devices;
        EXPECT_EQ(RosterTableCellView::muteImageName(r.get()), c.image)
            << "S=" << c.s.value_or(-1) << " M=" << c.m.value_or(-1) << " K=" << c.k.value_or(-1);
    }
    EXPECT_EQ(
        RosterTableCellView::muteImageName(nullptr), QStringLiteral("ic_mc_mkf_jinyan_yichang"));
}

TEST(RosterRowsTest, RowsShowTheRecordAndAbsentMembersCannotBeClicked)
{
    RosterTableCellView cell;
    cell.viewModel = student("a", "<i>Ann</i>", 0, [](MemberProps &p) {
        p.set_stagestatus(1);
        p.set_actionable(1);
        p.set_handup(1);
        p.set_handupnumbers(3);
    });
    cell.viewModel->cupNum = 4;
    cell.configure();
    EXPECT_EQ(cell.nameLabel->text(), QStringLiteral("<i>Ann</i>"));
    EXPECT_EQ(cell.nameLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell.stageButton->imageName(), QStringLiteral("roster_stage"));
    EXPECT_EQ(cell.actionButton->imageName(), QStringLiteral("roster_action"));
    EXPECT_EQ(cell.cupButton->rightLabel->text(), QStringLiteral("4"));
    EXPECT_EQ(cell.handsupButton->rightLabel->text(), QStringLiteral("3"));
    EXPECT_EQ(cell.handsupButton->leftImageName(), QStringLiteral("roster_handsup"));
    EXPECT_EQ(cell.stateLabel->text(), QStringLiteral("已进入"));
    EXPECT_TRUE(cell.stageButton->isEnabled());
    // Left the class: slashed and disabled; back, the images return.
    cell.viewModel->status = 99;
    cell.viewModel->cupNum.reset();
    cell.configure();
    EXPECT_EQ(cell.stateLabel->text(), QStringLiteral("未进入"));
    EXPECT_EQ(cell.cupButton->rightLabel->text(), QStringLiteral("0"));
    for (RosterNormalBtn *b : {cell.stageButton, cell.actionButton, cell.muteButton}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->imageName(), QStringLiteral("roster_slash"));
    }
    cell.viewModel->status = 5; // neither in nor out: "未进入", enabled
    cell.configure();
    EXPECT_EQ(cell.stateLabel->text(), QStringLiteral("未进入"));
    EXPECT_TRUE(cell.muteButton->isEnabled());
    EXPECT_EQ(cell.stageButton->imageName(), QStringLiteral("roster_stage"));
}

TEST(RosterRowsTest, SortedByJoinTimeThenMostRecentlyOnStageAfterAnUpdate)
{
    PanelRowList table(QColor(0x44, 0x45, 0x47));
    table.resize(472, 240);
    RosterAdapter adapter(&table);
    const auto at = [](quint64 init, quint64 upStage) {
        return [=](MemberProps &p) {
            p.set_inittime(init);
            p.set_upstagetime(upStage);
        };
    };
    Record a = student("a", "A", 0, at(20, 1)), b = student("b", "B", 0, at(10, 5)),
           c = student("c", "C", 0, at(20, 9)),
           big = student("z", "Z", 0, at(std::numeric_limits<quint64>::max() - 1, 0));
    adapter.items = {big, a, b, c};
    adapter.sortAndReload();
    const auto order = [&] {
        QStringList ids;
        for (RosterTableCellView *cell : adapter.cells())
            ids.append(*cell->viewModel->uid);
        return ids;
    };
    // Unsigned: the largest join time last; equal times keep their order.
    EXPECT_EQ(order(), QStringList({"b", "a", "c", "z"}));
    adapter.updateMember(QStringLiteral("nobody"), nullptr);
    EXPECT_EQ(order(), QStringList({"b", "c", "a", "z"}));
    // Another record of a's: its state is copied in, its name is not.
    Record fresh = student("a", "Other", 99, at(20, 1));
    fresh->cupNum = 2;
    adapter.updateMember(QStringLiteral("a"), fresh);
    EXPECT_EQ(a->status, 99);
    EXPECT_EQ(a->cupNum, 2u);
    EXPECT_EQ(*a->userName, QStringLiteral("A"));
    // Clicks on the three buttons reach the closure; the cup and hands only
    // show counts (cups are given from the tile's hover bar).
    QStringList clicks;
    adapter.closure = [&](QAbstractButton *button, const Record &m) {
        clicks.append(button->property("tag").toString() + *m->uid);
    };
    RosterTableCellView *row = adapter.cells()[0];
    row->stageButton->click();
    row->actionButton->click();
    row->muteButton->click();
    row->cupButton->click();
    row->handsupButton->click();
    EXPECT_EQ(clicks, QStringList({"10b", "11b", "12b"}));
    EXPECT_NE(row->cupButton->cursor().shape(), Qt::PointingHandCursor);
}

TEST(RosterPanelTest, ListsStudentsOnlyAndItsCloseButtonClosesEveryRosterWindow)
{
    // Every order below has been on screen long enough to be seen.
    const int seen = std::exchange(RosterAdapter::seenMs, 0);
    const auto restore = qScopeGuard([seen] { RosterAdapter::seenMs = seen; });
    auto &list = RoomUIGargetManager::shared().memStatusList;
    list.clear();
    list.insert("t",
        std::make_shared<ClientMemberStatus>(
            QStringLiteral("t"), MemberProps(), 0, QStringLiteral("T")));
    list.insert("s2", student("s2", "Bo", 0, [](MemberProps &p) { p.set_inittime(5); }));
    list.insert("s1", student("s1", "Al", 0, [](MemberProps &p) { p.set_inittime(3); }));
    RosterVC roster;
    RecordingRosterDelegate delegate;
    roster.delegate = &delegate;
    EXPECT_EQ(roster.size(), QSize(472, 312));
    ASSERT_EQ(roster.adapter->cells().size(), 2);
    EXPECT_EQ(roster.adapter->cells()[0]->nameLabel->text(), QStringLiteral("Al"));
    EXPECT_EQ(roster.columnTitles().size(), 7);
    roster.adapter->cells()[1]->muteButton->click();
    EXPECT_EQ(delegate.clicks, QStringList({"12 s2"}));
    // A student recorded later gets a row with the update that tells of
    // them, and its buttons act on that student; a teacher's record none.
    list.insert("s3", student("s3", "Cy"));
    list.insert("t2",
        std::make_shared<ClientMemberStatus>(
            QStringLiteral("t2"), MemberProps(), 0, QStringLiteral("T2")));
    roster.updateMember("t2", list.value("t2"));
    ASSERT_EQ(roster.adapter->cells().size(), 3);
    EXPECT_EQ(roster.adapter->cells()[0]->nameLabel->text(), QStringLiteral("Cy"));
    roster.adapter->cells()[0]->stageButton->click();
    EXPECT_EQ(delegate.clicks, QStringList({"12 s2", "10 s3"}));
    // A record replaced by a new one: the row shows the new one.
    list.insert("s1", student("s1", "Al", 99, [](MemberProps &p) { p.set_inittime(3); }));
    roster.updateMember("s1", list.value("s1"));
    ASSERT_EQ(roster.adapter->cells().size(), 3);
    EXPECT_EQ(roster.adapter->cells()[1]->viewModel, list.value("s1"));
    EXPECT_EQ(roster.adapter->cells()[1]->stateLabel->text(), QStringLiteral("未进入"));

    RosterWC controller;
    controller.setContentViewController(&roster);
    RosterWindow other;
    controller.window()->show();
    other.show();
    EXPECT_EQ(WindowRegistry::shared().windows(WindowKind::Roster).size(), 2);
    roster.closeBtn->click();
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(
        controller.window()->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    controller.window()->setContent(nullptr);
    RoomUIGargetManager::shared().clearAll();
}

// While the pointer is over the roster its rows keep their places (they
// take the new state, and a newcomer comes last), so a click acts on the
// student the row showed; they settle once the pointer leaves. A row whose
// student changes between press and release acts for the one pressed.
TEST(RosterPanelTest, RowsHoldStillUnderThePointer)
{
    // Every order below has been on screen long enough to be seen.
    const int seen = std::exchange(RosterAdapter::seenMs, 0);
    const auto restore = qScopeGuard([seen] { RosterAdapter::seenMs = seen; });
    auto &list = RoomUIGargetManager::shared().memStatusList;
    list.clear();
    const auto joined = [](quint64 init, quint64 upStage) {
        return [=](MemberProps &p) {
            p.set_inittime(init);
            p.set_upstagetime(upStage);
        };
    };
    list.insert("s1", student("s1", "Al", 0, joined(5, 1)));
    list.insert("s2", student("s2", "Bo", 0, joined(5, 2)));
    list.insert("s3", student("s3", "Cy", 0, joined(5, 3)));
    RosterVC roster;
    RecordingRosterDelegate delegate;
    roster.delegate = &delegate;
    roster.resize(472, 312);
    roster.show();
    const auto names = [&] {
        QStringList out;
        for (RosterTableCellView *cell : roster.adapter->cells())
            out.append(cell->nameLabel->text());
        return out;
    };
    roster.updateMember("s3", list.value("s3"));
    ASSERT_EQ(names(), QStringList({"Cy", "Bo", "Al"}));

    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(roster.tableView, &enter);
    // 上台 on row 3 (Al): the answer puts her on the stage most recently.
    list.value("s1")->memPro.set_upstagetime(9);
    list.value("s1")->memPro.set_stagestatus(1);
    roster.updateMember("s1", list.value("s1"));
    list.insert("s4", student("s4", "Di", 0, joined(1, 0)));
    roster.updateMember("s4", list.value("s4"));
    roster.reloadStudents();
    EXPECT_EQ(names(), QStringList({"Cy", "Bo", "Al", "Di"}));
    EXPECT_TRUE(roster.adapter->cells()[2]->stageButton->btnSelected());
    QTest::mouseClick(roster.adapter->cells()[0]->muteButton, Qt::LeftButton);
    EXPECT_EQ(delegate.clicks, QStringList({"12 s3"}));

    // Pressed on Bo's row; the row shows another student by the release.
    RosterTableCellView *row = roster.adapter->cells()[1];
    QTest::mousePress(row->actionButton, Qt::LeftButton);
    row->viewModel = list.value("s4");
    QTest::mouseRelease(row->actionButton, Qt::LeftButton);
    EXPECT_EQ(delegate.clicks, QStringList({"12 s3", "11 s2"}));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(roster.tableView, &leave);
    EXPECT_EQ(names(), QStringList({"Di", "Al", "Cy", "Bo"}));
    roster.hide();
    RoomUIGargetManager::shared().clearAll();
}

// A reorder just before the pointer came (a hand raised) moved the row she
// aimed at: a press then acts for the student the row showed long enough to
// be seen; once the new order has been seen, for the one it shows.
TEST(RosterPanelTest, APressJustAfterAReorderActsForTheStudentTheRowShowed)
{
    auto &list = RoomUIGargetManager::shared().memStatusList;
    list.clear();
    const auto onStage = [](quint64 upStage) {
        return [=](MemberProps &p) {
            p.set_inittime(5);
            p.set_upstagetime(upStage);
            p.set_stagestatus(1);
        };
    };
    list.insert("s1", student("s1", "陈浩然", 0, onStage(1)));
    list.insert("s2", student("s2", "杨欣怡", 0, onStage(0)));
    RosterVC roster;
    RecordingRosterDelegate delegate;
    roster.delegate = &delegate;
    roster.resize(472, 312);
    roster.show();
    ASSERT_EQ(*roster.adapter->cells()[0]->viewModel->uid, QStringLiteral("s1"));

    // An update puts 杨欣怡 on row 1 just as the pointer comes.
    list.value("s2")->memPro.set_upstagetime(9);
    roster.updateMember("s2", list.value("s2"));
    ASSERT_EQ(*roster.adapter->cells()[0]->viewModel->uid, QStringLiteral("s2"));
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(roster.tableView, &enter);
    const auto tips = [] {
        QStringList texts;
        for (QPushButton *tip : OperationTips::shared().tipsV())
            texts << tip->text();
        return texts;
    };
    OperationTips::shared().clearAllTips();
    ASSERT_TRUE(waitUntil([&] { return tips().isEmpty(); }));
    QTest::mouseClick(roster.adapter->cells()[0]->stageButton, Qt::LeftButton);
    EXPECT_EQ(delegate.clicks, QStringList({"10 s1"}));
    // The row shows 杨欣怡 now: she is told whom the press was for.
    EXPECT_EQ(tips(), QStringList({"名单刚刚变动，本次操作对象：陈浩然"}));
    EXPECT_EQ(OperationTips::shared().baseV()->parentWidget(), roster.tableView->parentWidget());

    // Seen long enough: the row's own student, without a word.
    OperationTips::shared().clearAllTips();
    ASSERT_TRUE(waitUntil([&] { return tips().isEmpty(); }));
    const int seen = std::exchange(RosterAdapter::seenMs, 0);
    const auto restore = qScopeGuard([seen] { RosterAdapter::seenMs = seen; });
    QTest::mouseClick(roster.adapter->cells()[0]->muteButton, Qt::LeftButton);
    EXPECT_EQ(delegate.clicks, QStringList({"10 s1", "12 s2"}));
    EXPECT_TRUE(tips().isEmpty());
    roster.hide();
    RoomUIGargetManager::shared().clearAll();
}

TEST(HandsUpViewTest, RaisesBlinkAndListWhileThePointerIsAwayAndLookingClearsLater)
{
    QWidget room;
    room.resize(800, 600);
    HugeHandsUpView hand(QRect(690, 490, 60, 60), &room);
    hand.setUpSubviews();
    Record a = student("a", "Ann"), b = student("b");
    hand.updateHandsUp(false, a);
    ASSERT_TRUE(hand.timer);
    EXPECT_EQ(hand.imageName(), QStringLiteral("cam_handsup")); // fired at once
    EXPECT_EQ(hand.membCountLabel->text(), QStringLiteral("1"));
    // The same student again: listed once with the new props.
    Record again = student("a", "Ann", 0, [](MemberProps &p) { p.set_handupnumbers(2); });
    hand.updateHandsUp(false, again);
    hand.updateHandsUp(false, b);
    EXPECT_EQ(hand.handupMembArr.size(), 2);
    EXPECT_EQ(a->memPro.handupnumbers(), 2);
    QStringList names;
    for (HandsupCellView *cell : hand.adapter->cells())
        names.append(cell->nameLabel->text());
    EXPECT_EQ(names, QStringList({"Ann", "学生"}));
    EXPECT_EQ(hand.tableView->geometry(), QRect(690, 490 - 4 - 60, 60, 60));

    // Looking: a lowered hand leaves the data, not the shown list.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&hand, &enter);
    EXPECT_FALSE(hand.tableView->isHidden());
    hand.updateHandsUp(true, a);
    EXPECT_EQ(hand.handupMembArr.size(), 1);
    EXPECT_EQ(hand.adapter->cells().size(), 2);
    // Leaving hides at once and clears 0.1 s later.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&hand, &leave);
    EXPECT_TRUE(hand.tableView->isHidden());
    EXPECT_EQ(hand.adapter->cells().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return hand.adapter->cells().isEmpty(); }));
    EXPECT_EQ(hand.membCountLabel->text(), QStringLiteral("0"));
    EXPECT_TRUE(hand.timer); // the blink goes on
    // The next lowering finds the list empty: back to the plain hand.
    hand.updateHandsUp(true, b);
    EXPECT_FALSE(hand.timer);
    EXPECT_EQ(hand.imageName(), QStringLiteral("room_handup"));
}
