// The lianmai list's rows, the lianmai dialog in both roles and the
// connected-users pop-up, offscreen.
#include "app/controls/CloseButton.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "media/model/ClientMemberStatus.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/ConnectedUserView.h"
#include "panels/LianmaiTableAdapter.h"
#include "panels/PanelRowList.h"
#include "panels/StudyHubAlertView.h"

#include "TestSupport.h"

#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace ProtoMsg;
using Record = std::shared_ptr<ClientMemberStatus>;

// Builds the record a row or dialog reads. The defaults, stage 1 and status 0, describe a member
// the dialog lists; stage 0 or status 99 keeps the member out of it. A missing name stays nullopt
// rather than becoming an empty string, because the views treat a nameless member specially.
Record member(const char *uid, std::optional<const char *> name, std::optional<int> mic = {},
    std::optional<qint64> remaining = {}, int stage = 1, int status = 0)
{
    MemberProps props;
    props.set_stagestatus(stage);
    auto r = std::make_shared<ClientMemberStatus>(QString::fromLatin1(uid), props, status,
        name ? std::optional<QString>(QString::fromUtf8(*name)) : std::nullopt);
    // The lianmai message is attached only when a state or a time is given. With neither,
    // studyHubMsg stays unset, which is how the tests get a student with no lianmai state at all.
    // With only one of them, the other field keeps its protobuf default.
    if (mic || remaining) {
        MicConnection m;
        m.set_uid(uid);
        if (mic)
            m.mutable_props()->set_status(MicConnectionStatus(*mic));
        if (remaining)
            m.mutable_props()->set_remainingtime(*remaining);
        r->studyHubMsg = m;
    }
    return r;
}

// Compares colours through the palette's WindowText role, the one a QLabel draws its plain text
// with.
QColor colorOf(QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Turns each delegate call into one string, so a test can compare the calls, their arguments and
// their order as a list. An accepted request from "a" reads "answer 1 105 a": the flag as 1 or 0,
// the action as its number, then the uid. A "-" stands for an absent message list or a null
// record.
struct RecordingAlertDelegate : StudyHubAlertDelegate
{
    QStringList calls;
    void answerMicConnectionRequest(bool confirmed, StudyAlertAction action,
        const std::optional<QList<MicConnection>> &messages, StudyHubAlertView *) override
    {
        // Only the first message is recorded, and first() needs a list with at least one entry, so
        // a present but empty list must not be passed here.
        calls.append(QStringLiteral("answer %1 %2 %3")
                         .arg(confirmed)
                         .arg(int(action))
                         .arg(messages ? QString::fromStdString(messages->first().uid())
                                       : QStringLiteral("-")));
    }
    void toggleMicConnection(const Record &m) override
    {
        calls.append(QStringLiteral("toggle ") + (m ? *m->uid : QStringLiteral("-")));
    }
};

} // namespace

TEST(LianmaiListTest, RowsShowTimeStateAndButtonByTheRecord)
{
    struct Case
    {
        Record m;
        QString time;
        QColor timeColor;
        QString state;
        QString button;
    };
    const QColor grey(0xCC, 0xCC, 0xCC);
    // The text follows the seconds left: 61 becomes 01:01 and 3700 becomes 01:01:40 (3600 + 60 +
    // 40), while 60 is written as it is and turns red, so the change lies between 60 and 61. A
    // value of -1 means no limit and stays grey, but -5 is shown as seconds overrun, in red.
    const QList<Case> cases = {
        {member("a", "Ann", 1, 61), "剩余答疑时间:01:01", grey, "已连麦", "断开"},
        {member("b", "Bo", 2, 60), "剩余答疑时间:60", Qt::red, "未连麦", "连麦"},
        {member("c", "Cy", 2, -1), "剩余答疑时间:不限制", grey, "未连麦", "连麦"},
        {member("d", "Di", 1, -5), "-5秒", Qt::red, "已连麦", "断开"},
        // No lianmai state: zero time, nothing said of a state, no button.
        {member("e", "Ed"), "剩余答疑时间:00", Qt::red, "", ""},
        // Requesting (4): invited, waiting for the answer.
        {member("f", "Fi", 4, 3700), "剩余答疑时间:01:01:40", grey, "连麦申请中", "取消"},
    };
    for (const Case &c : cases) {
        // A new cell for each case, so that no text or colour left by the case before can satisfy
        // a check.
        LianmaiTableCellView cell;
        cell.resize(400, 70);
        cell.viewModel = c.m;
        // The record has to be set before configure(), which fills the labels and the button from
        // it.
        cell.configure();
        SCOPED_TRACE(c.m->uid->toStdString());
        EXPECT_EQ(cell.timeLabel->text(), c.time);
        EXPECT_EQ(colorOf(cell.timeLabel), c.timeColor);
        EXPECT_EQ(cell.stateLabel->text(), c.state);
        EXPECT_EQ(cell.actionButton->text(), c.button);
        // A button is there only to act: invite, withdraw or end.
        EXPECT_EQ(cell.actionButton->isVisibleTo(&cell), !c.button.isEmpty());
    }
    // A member without a name is a student, never a rude placeholder.
    LianmaiTableCellView cell;
    cell.viewModel = member("n", std::nullopt, 2, 10);
    cell.configure();
    EXPECT_EQ(cell.nameLabel->text(), QStringLiteral("学生"));
    // The name looks like markup on purpose: it has to appear letter for letter, which the plain
    // text format ensures, since a QLabel left on automatic detection would render the tags.
    cell.viewModel = member("n", "<b>Nia</b>", 2, 10);
    cell.configure();
    EXPECT_EQ(cell.nameLabel->text(), QStringLiteral("<b>Nia</b>"));
    EXPECT_EQ(cell.nameLabel->textFormat(), Qt::PlainText);
}

TEST(LianmaiListTest, ClicksReachTheClosureAndOnlyAnInviteChangesTheRowAtOnce)
{
    PanelRowList table(QColor(0x31, 0x33, 0x38));
    table.resize(400, 300);
    LianmaiTableAdapter adapter(&table);
    QStringList clicks;
    // The closure records the uid and leaves the record alone, so a row text that differs after a
    // click was changed by the row itself.
    adapter.closure = [&](QAbstractButton *, const Record &m) { clicks.append(*m->uid); };
    adapter.items = {member("a", "Ann", 1, 100), member("b", "Bo", 2, 100)};
    adapter.reloadData();
    ASSERT_EQ(adapter.cells().size(), 2);
    EXPECT_EQ(adapter.numberOfRows(), 2);
    // Ann is connected, so this click asks to end her lianmai. Her row keeps its text until the
    // record changes, unlike Bo's below, which switches to the requesting text as soon as the
    // invitation is clicked.
    adapter.cells()[0]->actionButton->click();
    EXPECT_EQ(adapter.cells()[0]->stateLabel->text(), QStringLiteral("已连麦"));
    adapter.cells()[1]->actionButton->click();
    EXPECT_EQ(adapter.cells()[1]->stateLabel->text(), QStringLiteral("连麦申请中"));
    EXPECT_EQ(adapter.cells()[1]->actionButton->text(), QStringLiteral("取消"));
    EXPECT_EQ(clicks, QStringList({"a", "b"}));
    // The record still says Disconnected: a reload shows it again; a record
    // that says Requesting keeps the row's text.
    adapter.items[1]->studyHubMsg->mutable_props()->set_status(MIC_CONNECTION_STATUS_REQUESTING);
    // The adapter holds shared pointers, so the status just written into the record is what this
    // reload reads.
    adapter.reloadData();
    EXPECT_EQ(adapter.cells()[1]->stateLabel->text(), QStringLiteral("连麦申请中"));
    // Nobody: the one empty row, 70 high.
    adapter.items.clear();
    adapter.reloadData();
    // The placeholder counts as a row although there is no student cell: numberOfRows() is 1 while
    // cells() is empty. Code that indexes cells() by row number must allow for this.
    EXPECT_EQ(adapter.numberOfRows(), 1);
    EXPECT_TRUE(adapter.cells().isEmpty());
    ASSERT_TRUE(adapter.nullCell());
    EXPECT_EQ(adapter.nullCell()->height(), 70);
    EXPECT_EQ(
        adapter.nullCell()->nullLabel->text(), QStringLiteral("当前课室暂无学生，无法发起连麦"));
}

// Rows are reused by position: each shows its own student's state, never
// the one the row showed for the student before.
TEST(LianmaiListTest, ReusedRowsShowTheirOwnStudentsState)
{
    PanelRowList table(QColor(0x31, 0x33, 0x38));
    table.resize(400, 300);
    LianmaiTableAdapter adapter(&table);
    adapter.items = {member("a", "Ann", 1, 100), member("b", "Bo", 2, 100)};
    adapter.reloadData();
    ASSERT_EQ(adapter.cells().size(), 2);
    // The same number of students as before, so both positions are filled again. Di has no lianmai
    // state, and her row must therefore blank the text and hide the button that Bo's row had
    // shown.
    adapter.items = {member("c", "Cy", 4, 100), member("d", "Di")};
    adapter.reloadData();
    ASSERT_EQ(adapter.cells().size(), 2);
    const QColor grey(0xCC, 0xCC, 0xCC);
    struct Row
    {
        QString name, state, button;
    };
    const Row expected[] = {{"Cy", "连麦申请中", "取消"}, {"Di", "", ""}};
    for (int i = 0; i < 2; ++i) {
        LianmaiTableCellView *cell = adapter.cells()[i];
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(cell->nameLabel->text(), expected[i].name);
        EXPECT_EQ(cell->stateLabel->text(), expected[i].state);
        EXPECT_EQ(colorOf(cell->stateLabel), grey);
        EXPECT_EQ(cell->actionButton->text(), expected[i].button);
        EXPECT_EQ(cell->actionButton->isVisibleTo(cell), !expected[i].button.isEmpty());
    }
}

// Sets up a room of five in which only "a" and "b" belong in the dialog's list: "t" is the
// teacher, "off" is not on the stage and "gone" has status 99. The order of insertion matters too,
// because "off" comes before "b" and one test checks where it appears once it is on the stage. The
// root's 1000 by 700 is the basis of the expected card positions.
class LianmaiDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto &list = RoomUIGargetManager::shared().memStatusList;
        list.clear();
        // Without this id the record "t", which is on the stage and connected, would have nothing
        // to set it apart from a student.
        LiveRoomVLayoutManager::shared().setTeacherId(QStringLiteral("t"));
        list.insert("t", member("t", "Teacher", 1, 100));
        list.insert("a", member("a", "Ann", 2, 100));
        list.insert("off", member("off", "Off", 2, 100, 0));
        list.insert("gone", member("gone", "Gone", 2, 100, 1, 99));
        list.insert("b", member("b", "Bo", 1, 100));
        root.resize(1000, 700);
    }
    // The member list belongs to a shared manager and outlives the fixture, so it is emptied for
    // the tests that follow.
    void TearDown() override { RoomUIGargetManager::shared().clearAll(); }

    QWidget root;
    RecordingAlertDelegate delegate;
};

// The card is centred in the root: with a size of 400 by 348 it starts at x = (1000 - 400) / 2 =
// 300 and y = (700 - 348) / 2 = 176.
TEST_F(LianmaiDialogTest, ThePanelListsStudentsOnTheStageAndRecentresOnEveryUpdate)
{
    StudyHubAlertView panel(root.rect(), &root);
    panel.delegate = &delegate;
    panel.update(StudyAlertAction::sendMultiLianmai);
    ASSERT_EQ(panel.adapter->cells().size(), 2);
    EXPECT_EQ(*panel.adapter->cells()[0]->viewModel->uid, QStringLiteral("a"));
    EXPECT_EQ(*panel.adapter->cells()[1]->viewModel->uid, QStringLiteral("b"));
    // Both rows whole.
    EXPECT_EQ(panel.bgView->geometry(), QRect(300, 176, 400, 348));
    EXPECT_EQ(panel.tableView->height(), 2 * LianmaiTableAdapter::kRowHeight);
    EXPECT_TRUE(panel.sureBtn->isHidden());
    EXPECT_FALSE(panel.closeBtn->isHidden());
    // A row's button reaches the classroom.
    panel.adapter->cells()[1]->actionButton->click();
    EXPECT_EQ(delegate.calls, QStringList({"toggle b"}));
    // Dragged away, then refreshed: back in the middle.
    panel.show();
    // The card follows the pointer's offset from the press: from (20, 20) to (60, 50) is 40 right
    // and 30 down, which takes it from (300, 176) to (340, 206).
    QTest::mousePress(panel.bgView, Qt::LeftButton, {}, QPoint(20, 20));
    // A move during a drag names no button of its own but lists the left one as held, so the event
    // is built by hand with exactly those values.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 50), panel.bgView->mapToGlobal(QPointF(60, 50)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel.bgView, &move);
    EXPECT_EQ(panel.bgView->pos(), QPoint(340, 206));
    // No release has been sent, so the card is recentred even while the button is still down.
    panel.update(StudyAlertAction::sendMultiLianmai);
    EXPECT_EQ(panel.bgView->pos(), QPoint(300, 176));
    // Its "取消" sends nothing and only reports.
    panel.cancelBtn->click();
    // The panel was opened without messages to answer, hence the "-"; 0 is the refusal and 103 the
    // action the panel was updated with.
    EXPECT_EQ(delegate.calls.last(), QStringLiteral("answer 0 103 -"));
}

// The panel's list shows whole rows: one student in the card as it is
// made, more in a taller card, as many as the classroom's height allows.
TEST_F(LianmaiDialogTest, ThePanelsListShowsWholeRows)
{
    auto &list = RoomUIGargetManager::shared().memStatusList;
    struct Row
    {
        int students;
        int card; // height
        int visibleRows;
    };
    // From two students on, each further visible row adds 70 to the card: 348, 418 for three, 698
    // for seven. An eighth would need 768, more than the root's 700, so nine students still show
    // seven rows. One student would come to 278 by the same step, but the card stays at 300.
    for (const Row &row : {Row {1, 300, 1}, Row {3, 418, 3}, Row {9, 698, 7}}) {
        SCOPED_TRACE(row.students);
        list.clear();
        for (int i = 0; i < row.students; ++i) {
            const QByteArray uid = "s" + QByteArray::number(i);
            list.insert(QString::fromLatin1(uid), member(uid.constData(), "S", 2, 100));
        }
        StudyHubAlertView panel(root.rect(), &root);
        panel.update(StudyAlertAction::sendMultiLianmai);
        EXPECT_EQ(panel.bgView->height(), row.card);
        EXPECT_GE(panel.tableView->height(), row.visibleRows * LianmaiTableAdapter::kRowHeight);
        // Together with the check above, this allows spare space below the last row as long as it
        // is less than one row.
        EXPECT_LT(
            panel.tableView->height(), (row.visibleRows + 1) * LianmaiTableAdapter::kRowHeight);
        EXPECT_TRUE(root.rect().contains(panel.bgView->geometry()));
    }
}

TEST_F(LianmaiDialogTest, TheRequestAlertNamesTheStudentAndReportsItsAnswer)
{
    StudyHubAlertView alert(root.rect(), &root);
    alert.delegate = &delegate;
    MicConnection request;
    request.set_uid("ghost");
    request.set_type(MIC_CONNECTION_CTRL_TYPE_REQUEST);
    alert.toDealMsgs = QList<MicConnection> {request};
    alert.lianmaiAction = StudyAlertAction::receiveApplyLianmai;
    alert.update(StudyAlertAction::receiveApplyLianmai);
    EXPECT_EQ(alert.detailTextField->text(), QStringLiteral("****")); // no record
    request.set_uid("a");
    // The list holds its own copy of the message, so changing the uid in request does not reach
    // the alert. A new list and another update() are needed before the text names Ann.
    alert.toDealMsgs = QList<MicConnection> {request};
    alert.update(StudyAlertAction::receiveApplyLianmai);
    EXPECT_EQ(alert.detailTextField->text(), QStringLiteral("Ann 申请和您连麦"));
    EXPECT_EQ(alert.bgView->geometry(), QRect(300, 210, 400, 280));
    EXPECT_TRUE(alert.closeBtn->isHidden());
    EXPECT_TRUE(alert.tableView->isHidden());
    // click() works on a button that has not been shown. Both buttons pass on the same action and
    // message, and differ only in the flag.
    alert.sureBtn->click();
    alert.cancelBtn->click();
    EXPECT_EQ(delegate.calls, QStringList({"answer 1 105 a", "answer 0 105 a"}));
    // Without a delegate nothing happens and the alert stays.
    alert.delegate = nullptr;
    // Shown first, so that the next checks can tell a button that hides the alert from one that
    // leaves it open. The close button hides it even without a delegate.
    alert.show();
    alert.sureBtn->click();
    EXPECT_FALSE(alert.isHidden());
    alert.closeBtn->click();
    EXPECT_TRUE(alert.isHidden());
}

TEST(ConnectedUserViewTest, MostRecentlyConnectedFirstAndGoneWhenThePointerLeaves)
{
    QWidget root;
    root.resize(800, 600);
    ConnectedUserView popup(QRect(0, 0, 100, 130), &root);
    auto a = member("a", "A", 1), b = member("b", "B", 1), c = member("c", std::nullopt, 1),
         d = member("d", "D", 1);
    // The times are out of step with the order of the list, so sorting is needed to get 300, 200,
    // 100, 0, that is B, c, A, D. The nameless c appears as an empty string here, not as the "学生"
    // of the lianmai list.
    a->lianmaiTime = 100;
    b->lianmaiTime = 300;
    c->lianmaiTime = 200;
    d->lianmaiTime = 0; // connected before the teacher came
    popup.reload({a, b, c, d});
    QStringList names;
    for (ConnectedUsersCellView *cell : popup.adapter->cells())
        names.append(cell->nameLabel->text());
    EXPECT_EQ(names, QStringList({"B", "", "A", "D"}));
    EXPECT_EQ(popup.adapter->cells()[0]->height(), 30);
    popup.show();
    // Enter and leave are sent straight to the pop-up, so the result does not depend on where the
    // real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&popup, &enter);
    EXPECT_TRUE(popup.entered);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&popup, &leave);
    EXPECT_FALSE(popup.entered);
    EXPECT_FALSE(popup.isVisible());
}

// With the pointer over the list, a student coming on the stage does not
// push the rows under it aside: they settle when it leaves. A row's button
// acts for the student it showed when pressed.
TEST_F(LianmaiDialogTest, RowsHoldStillUnderThePointer)
{
    StudyHubAlertView panel(root.rect(), &root);
    panel.delegate = &delegate;
    panel.update(StudyAlertAction::sendMultiLianmai);
    // Reads the uids from top to bottom, skipping cells that are hidden in the table.
    // isVisibleTo() gives the answer relative to the table, so the panel itself need not be on
    // screen.
    const auto shown = [&] {
        QStringList uids;
        for (LianmaiTableCellView *cell : panel.adapter->cells())
            if (cell->isVisibleTo(panel.tableView))
                uids << *cell->viewModel->uid;
        return uids;
    };
    ASSERT_EQ(shown(), QStringList({"a", "b"}));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(panel.tableView, &enter);

    // "off", listed in the room before "b", comes on the stage.
    auto &list = RoomUIGargetManager::shared().memStatusList;
    // value() copies the shared pointer, not the record, so the new stage status is seen by the
    // room's list as well.
    list.value("off")->memPro.set_stagestatus(1);
    panel.update(StudyAlertAction::sendMultiLianmai);
    // While the pointer is inside, the newcomer goes to the end and "b" keeps its place. Once the
    // pointer leaves, the room's own order returns and "off" moves ahead of "b".
    EXPECT_EQ(shown(), QStringList({"a", "b", "off"}));

    // Pressed on "b"'s row; the rows change before the release.
    QPushButton *button = panel.adapter->cells()[1]->actionButton;
    QTest::mousePress(button, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel.tableView, &leave);
    EXPECT_EQ(shown(), QStringList({"a", "off", "b"}));
    // The release goes to the button that was pressed, although the second row now belongs to
    // "off". The call must still name "b", the student shown at the press.
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(delegate.calls, QStringList({"toggle b"}));
}
