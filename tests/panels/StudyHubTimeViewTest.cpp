// The study-hub answer timers: texts and colours, the tick over the shared
// member records, and the time-over notice once per tick and student.
#include "panels/StudyHubTimeView.h"
#include "app/controls/TextLabel.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "media/model/ClientMemberStatus.h"

#include "TestSupport.h"

#include <QTableView>
#include <gtest/gtest.h>

namespace {

using Record = std::shared_ptr<ClientMemberStatus>;

const QColor kRed(0xFF, 0x3B, 0x30);
const QColor kGrey(0xCC, 0xCC, 0xCC);

// The role, stage and status numbers go straight into the record: in these tests role 1 is a
// student, role 2 the teacher, and status 0 means in the room. Leaving out the name gives the uid
// as the name, so a nameless record needs its userName reset afterwards. Leaving out the seconds
// leaves studyHubMsg unset.
Record member(const QString &uid, int role, int stage, qint32 status,
    std::optional<qint64> remaining = std::nullopt, int micStatus = 1,
    std::optional<QString> name = std::nullopt)
{
    ProtoMsg::MemberProps props;
    props.set_role(ProtoMsg::MemberRole(role));
    props.set_stagestatus(stage);
    auto r = std::make_shared<ClientMemberStatus>(uid, props, status, name ? name : uid);
    if (remaining) {
        ProtoMsg::MicConnection mic;
        mic.mutable_props()->set_status(ProtoMsg::MicConnectionStatus(micStatus));
        mic.mutable_props()->set_remainingtime(*remaining);
        r->studyHubMsg = mic;
    }
    return r;
}

// Needs a record built with seconds; it reads studyHubMsg without a check.
qint64 remaining(const Record &r)
{
    return r->studyHubMsg->props().remainingtime();
}

QColor colorOf(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The panel gets its records through a function, not a copy, so a test can replace the list
// between two ticks and the same panel works on the new one. Notices land in posted in the order
// they arrive.
class StudyHubTimeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NotificationCenter::defaultCenter().addObserver(&observer,
            NotificationNames::studyHubQuestionTimeOver,
            [this](const Notification &n) { posted.append(n.object.value<Record>()); });
    }
    // The centre outlives the test and the handler captures the fixture, so it must be
    // unregistered before the fixture goes.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(&observer); }

    StudyHubTimeView *makePanel()
    {
        // The host owns the panel through Qt's parent link, so tests do not delete it.
        auto *panel = new StudyHubTimeView([this] { return records; }, &host);
        panel->setGeometry(0, 0, 160, 98);
        return panel;
    }
    QStringList postedIds() const
    {
        QStringList ids;
        // A notice without a record shows up as "null" in the comparison instead of crashing the
        // test.
        for (const Record &r : posted)
            ids.append(r ? r->uid.value_or(QString()) : QStringLiteral("null"));
        return ids;
    }

    QWidget host;
    QObject observer;
    QList<Record> records;
    QList<Record> posted;
};

} // namespace

TEST_F(StudyHubTimeViewTest, RowTextsAndColours)
{
    struct Case
    {
        std::optional<qint64> seconds;
        const char *text;
        QColor color;
    };
    // Sixty seconds is still written as seconds and is red; 61 switches to minutes and grey. Hours
    // likewise start past the full hour: 3600 reads as 60 minutes, 3601 as 1 hour, 0 minutes, 1
    // second. Exactly -1 means no limit, while -5 is printed as an ordinary number.
    const Case cases[] = {
        {75, "01分15秒", kGrey}, {61, "01分01秒", kGrey}, {60, "60秒", kRed}, {0, "00秒", kRed},
        {3600, "60分00秒", kGrey}, {3601, "01时00分01秒", kGrey}, {-1, "不限制", kGrey},
        {-5, "-5秒", kRed}, {std::nullopt, "00秒", kRed}, // no lianmai state
    };
    for (const Case &c : cases) {
        StudyHubTimeCellView cell;
        cell.viewModel = member("s", 1, 1, 0, c.seconds, 1, QStringLiteral("小明"));
        cell.configure();
        EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("小明:"));
        EXPECT_EQ(cell.timeLabel()->text(), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(colorOf(cell.timeLabel()), c.color) << c.text;
    }
    StudyHubTimeCellView unnamed;
    unnamed.viewModel = member("s", 1, 1, 0);
    unnamed.viewModel->userName.reset();
    unnamed.configure();
    EXPECT_EQ(unnamed.nameLabel()->text(), QStringLiteral("学生:"));
    // A row that was never given a record can still be configured; its time label then holds the
    // bare colon.
    StudyHubTimeCellView empty;
    empty.configure();
    EXPECT_EQ(empty.timeLabel()->text(), QStringLiteral(":"));
}

TEST_F(StudyHubTimeViewTest, NothingCountsWithoutTheTeacherInTheRoom)
{
    auto *panel = makePanel();
    const Record student = member("s1", 1, 1, 0, 10);
    records = {student};
    panel->refreshTimes(); // no teacher record
    const Record teacher = member("t", 2, 1, 99);
    records = {teacher, student};
    panel->refreshTimes(); // teacher not in the room
    EXPECT_EQ(remaining(student), 10);
    EXPECT_TRUE(panel->adapter()->items.isEmpty());
    // The panel sees this change because records holds the same shared object. The two earlier
    // ticks took nothing off, so the first one with the teacher in the room brings 10 to 9.
    teacher->status = 0;
    panel->refreshTimes();
    EXPECT_EQ(remaining(student), 9);
    ASSERT_EQ(panel->adapter()->items.size(), 1);
}

TEST_F(StudyHubTimeViewTest, ListsStudentsOnStageAndInTheRoomCountingOnlyConnectedOnes)
{
    auto *panel = makePanel();
    records = {member("t", 2, 1, 0)};
    panel->refreshTimes();
    // An empty list still has one row, the placeholder, which is taller than a student's row (40
    // against 16).
    ASSERT_EQ(panel->adapter()->rowCount(), 1);
    auto *null = qobject_cast<StudyHubTimerNullCellView *>(panel->adapter()->cellAt(0));
    ASSERT_TRUE(null);
    EXPECT_EQ(null->nullLabel()->text(), QStringLiteral("暂无学生"));
    EXPECT_EQ(panel->adapter()->tableView()->rowHeight(0), 40);

    const Record connected = member("a", 1, 1, 0, 75);
    const Record waiting = member("b", 1, 1, 0, 2, 4); // requesting: listed, not counted
    const Record offStage = member("c", 1, 0, 0, 30);
    const Record away = member("d", 1, 1, 2, 30);
    const Record noState = member("e", 1, 1, 0);
    records = {member("t", 2, 1, 0), connected, waiting, offStage, away, noState};
    // 75 less 14 ticks is 61, the last value shown in grey; the single tick further down crosses
    // to 60 and red.
    for (int i = 0; i < 14; ++i)
        panel->refreshTimes();
    QStringList listed;
    for (const Record &r : panel->adapter()->items)
        listed.append(*r->uid);
    EXPECT_EQ(listed, QStringList({"a", "b", "e"}));
    EXPECT_EQ(remaining(connected), 61);
    EXPECT_EQ(remaining(waiting), 2);
    EXPECT_EQ(remaining(offStage), 30);
    EXPECT_EQ(remaining(away), 30);
    auto *row = qobject_cast<StudyHubTimeCellView *>(panel->adapter()->cellAt(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->timeLabel()->text(), QStringLiteral("01分01秒"));
    EXPECT_EQ(colorOf(row->timeLabel()), kGrey);
    EXPECT_EQ(panel->adapter()->tableView()->rowHeight(0), 16);
    panel->refreshTimes();
    // The cell is fetched again so the check does not rely on the earlier one surviving the
    // reload.
    row = qobject_cast<StudyHubTimeCellView *>(panel->adapter()->cellAt(0));
    EXPECT_EQ(row->timeLabel()->text(), QStringLiteral("60秒"));
    EXPECT_EQ(colorOf(row->timeLabel()), kRed);
    EXPECT_TRUE(posted.isEmpty()); // the waiting student is not connected
}

TEST_F(StudyHubTimeViewTest, OneNoticePerTickFromThreeToZeroAlsoForRowsOutOfSight)
{
    // Never shown and too small for its rows: nothing of the list is painted.
    auto *panel = makePanel();
    panel->resize(10, 10);
    // The notice looks at the value after the decrement. The first tick makes a 4 and b 1, so b
    // alone is told; the second makes a 3 and b 0, so both are. After that b stays at 0 and is
    // still announced on every tick, and the unlimited -1 neither counts down nor triggers a
    // notice.
    const Record a = member("a", 1, 1, 0, 5);
    const Record b = member("b", 1, 1, 0, 2);
    const Record unlimited = member("u", 1, 1, 0, -1);
    records = {member("t", 2, 1, 0), a, b, unlimited};
    QList<QStringList> perTick;
    for (int i = 0; i < 5; ++i) {
        // Emptied before the tick, so each entry of perTick holds what that tick and the reload
        // after it posted.
        posted.clear();
        panel->refreshTimes();
        // A repaint of the list posts nothing more.
        panel->adapter()->reloadData();
        perTick.append(postedIds());
    }
    EXPECT_EQ(perTick, QList<QStringList>({{"b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}}));
    EXPECT_EQ(remaining(a), 0);
    EXPECT_EQ(remaining(b), 0);
    EXPECT_EQ(remaining(unlimited), -1);
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_EQ(posted.first(), a); // the shared record itself
}

TEST_F(StudyHubTimeViewTest, TheTickRunsEverySecondUntilStopped)
{
    auto *panel = makePanel();
    const Record a = member("a", 1, 1, 0, 100);
    records = {member("t", 2, 1, 0), a};
    panel->startTimer();
    QTimer *timer = panel->myTimer();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    // A second start must keep the running timer; a second one would take two seconds off per
    // tick.
    panel->startTimer();
    EXPECT_EQ(panel->myTimer(), timer);
    ASSERT_TRUE(waitUntil([&] { return remaining(a) == 99; }));
    panel->stopTimer();
    // The pointer is used after the stop, so stopping must leave the timer object alive.
    EXPECT_FALSE(timer->isActive());
}
