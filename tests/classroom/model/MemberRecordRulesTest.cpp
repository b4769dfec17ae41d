// The member records as message sequences leave them: creation by the first
// status, lianmai message or list item; merges of present props only; the
// lianmai state and its time; the name filled once.
#include "classroom/model/MemberRecordRules.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "media/model/ClientMemberStatus.h"

#include "TestSupport.h"

#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace ProtoMsg;
using namespace MemberRecordRules;

// std::nullopt leaves memname absent, while "" sets it as present but empty, and the table below
// tells the two apart. props is any filling of the submessage, run on the message before it is
// returned.
MemberOnlineStatusResponse status(const char *uid, std::optional<const char *> name, int st,
    std::function<void(MemberProps &)> props = {})
{
    MemberOnlineStatusResponse m;
    m.set_uid(uid);
    if (name)
        m.set_memname(*name);
    m.set_status(st);
    // mutable_props() makes the submessage present even if nothing is set in it, so it is called
    // only for a caller that wants props. A plain status("s1", "Other", 99) therefore has no props
    // at all, which is the case that leaves memPro as it was.
    if (props)
        props(*m.mutable_props());
    return m;
}

// Without a type the message is a plain state report; with one it is a typed message, which the
// rules treat differently. Giving st or remaining makes props present, and leaving both out gives
// a message without props, the one that makes no record.
MicConnection mic(const char *uid, std::optional<int> type, std::optional<int> st,
    std::optional<qint64> remaining = std::nullopt)
{
    MicConnection m;
    m.set_uid(uid);
    if (type)
        m.set_type(MicConnectionCtrlType(*type));
    if (st)
        m.mutable_props()->set_status(MicConnectionStatus(*st));
    if (remaining)
        m.mutable_props()->set_remainingtime(*remaining);
    return m;
}

// What a record looks like, in one line, for the table below.
QString describe(const MemberStatusList &list, const char *uid)
{
    // value() gives a null pointer for a uid the list does not hold, so "none" stands for no
    // record, as opposed to a record with nothing filled in.
    const auto r = list.value(QString::fromLatin1(uid));
    if (!r)
        return QStringLiteral("none");
    // Presence is printed apart from value: "-" is an absent field, while a name that is present
    // but empty leaves nothing after "name=". A comparison of plain values would take the two for
    // the same.
    QString s = QStringLiteral("st=%1 name=%2 stage=%3 speak=%4")
                    .arg(r->status)
                    .arg(r->userName ? *r->userName : QStringLiteral("-"))
                    .arg(r->memPro.has_stagestatus() ? QString::number(r->memPro.stagestatus())
                                                     : QStringLiteral("-"))
                    .arg(r->memPro.has_speakable() ? QString::number(r->memPro.speakable())
                                                   : QStringLiteral("-"));
    // The mic part appears only once a lianmai message is stored in the record. An expected line
    // without it thus also asserts that studyHubMsg is still unset, even where t has already
    // moved.
    if (r->studyHubMsg)
        s += QStringLiteral(" mic=%1/%2")
                 .arg(r->studyHubMsg->props().status())
                 .arg(r->studyHubMsg->props().remainingtime());
    s += QStringLiteral(" t=%1").arg(r->lianmaiTime);
    return s;
}

// One message applied to the list, with the whole record expected after it, so that a field
// changed by mistake shows as well as one left unchanged.
struct Step
{
    std::function<void(MemberStatusList &)> apply;
    QString expected; // describe() of "s1" afterwards
};

// The steps run in order on one list, so each expected line builds on what the steps before it
// left. Moving or removing a step changes what the later ones must expect.
struct Sequence
{
    const char *name;
    QList<Step> steps;
};

// The cup counts are left empty here and in applyMic, because the table does not print cupNum; the
// cups have a test of their own below.
void applyStatus(MemberStatusList &l, const MemberOnlineStatusResponse &m)
{
    applyOnlineStatus(l, m, {});
}
// The default time of 500 appears in no expected line: a step that relies on it and stamps the
// record by mistake would show t=500 instead of t=0.
void applyMic(MemberStatusList &l, const MicConnection &m, qint64 now = 500)
{
    applyMicConnection(l, m, now, {});
}

} // namespace

TEST(MemberRecordRulesTest, MessageSequencesLeaveTheRecordsAsTheRulesSay)
{
    // s is captured by value because the returned function is kept in the table and called long
    // after stage() has returned.
    const auto stage = [](int s) { return [s](MemberProps &p) { p.set_stagestatus(s); }; };
    const QList<Sequence> table = {
        {"a status creates with its name, later statuses keep it",
            {{[&](auto &l) { applyStatus(l, status("s1", "Ann", 0, stage(1))); },
                 "st=0 name=Ann stage=1 speak=- t=0"},
                {[&](auto &l) { applyStatus(l, status("s1", "Other", 99)); },
                    // no props in the message: memPro stays
                    "st=99 name=Ann stage=1 speak=- t=0"},
                {[&](auto &l) {
                     // These props hold speakable alone, so stagestatus from the first step turns
                     // into "-". ClientMemberStatus::updateProps(), tested further down, merges
                     // instead and would have kept it.
                     applyStatus(
                         l, status("s1", "Other", 0, [](MemberProps &p) { p.set_speakable(1); }));
                 },
                    // props replace memPro wholesale
                    "st=0 name=Ann stage=- speak=1 t=0"}}},
        {"a lianmai message creates a nameless record that a status names",
            {{[&](auto &l) { applyMic(l, mic("s1", 1, 2, 30)); },
                 "st=0 name=- stage=- speak=- mic=2/30 t=0"},
                {[&](auto &l) { applyStatus(l, status("s1", "Bo", 5, stage(1))); },
                    "st=5 name=Bo stage=1 speak=- mic=2/30 t=0"},
                {[&](auto &l) { applyStatus(l, status("s1", "Not Bo", 0)); },
                    "st=0 name=Bo stage=1 speak=- mic=2/30 t=0"}}},
        {"a status without a name leaves the name to a later one",
            {{[&](auto &l) { applyStatus(l, status("s1", std::nullopt, 0)); },
                 "st=0 name=- stage=- speak=- t=0"},
                {[&](auto &l) { applyStatus(l, status("s1", "", 0)); },
                    "st=0 name= stage=- speak=- t=0"}}},
        {"state reports merge and stamp; typed messages do not change a record",
            {{[&](auto &l) { applyStatus(l, status("s1", "Cy", 0)); },
                 "st=0 name=Cy stage=- speak=- t=0"},
                // no lianmai state stored yet: only the time of a Connected
                {[&](auto &l) { applyMic(l, mic("s1", std::nullopt, 1, 60), 100); },
                    "st=0 name=Cy stage=- speak=- t=100"},
                {[&](auto &l) {
                     // The single report before this step moved the time to 100 but stored no
                     // state; it is the list that stores the first one. The entry reads 2/90, and
                     // t stays at 100 because a list does not stamp.
                     MicConnectionList list;
                     *list.add_list() = mic("s1", std::nullopt, 2, 90);
                     applyMicConnectionList(l, list, {});
                 },
                    "st=0 name=Cy stage=- speak=- mic=2/90 t=100"},
                {[&](auto &l) { applyMic(l, mic("s1", std::nullopt, 1, 80), 200); },
                    "st=0 name=Cy stage=- speak=- mic=1/80 t=200"},
                // a repeated Connected moves the time on
                {[&](auto &l) { applyMic(l, mic("s1", std::nullopt, 1, std::nullopt), 300); },
                    "st=0 name=Cy stage=- speak=- mic=1/80 t=300"},
                {[&](auto &l) { applyMic(l, mic("s1", 5, 2, 0), 400); },
                    "st=0 name=Cy stage=- speak=- mic=1/80 t=300"},
                {[&](auto &l) { applyMic(l, mic("s1", std::nullopt, std::nullopt, 10), 400); },
                    "st=0 name=Cy stage=- speak=- mic=1/10 t=300"},
                // a list replaces the state and keeps the time
                {[&](auto &l) {
                     MicConnectionList list;
                     *list.add_list() = mic("s1", std::nullopt, 2, 5);
                     applyMicConnectionList(l, list, {});
                 },
                    "st=0 name=Cy stage=- speak=- mic=2/5 t=300"}}},
        {"a lianmai message without props makes no record",
            {{[&](auto &l) { applyMic(l, mic("s1", 1, std::nullopt)); }, "none"}}},
    };
    // Each sequence starts from an empty list, so its first step always tests how a record is
    // made. A mismatch does not end the loop: the later steps still run, and the message gives the
    // sequence and the step counted from 0.
    for (const Sequence &sequence : table) {
        MemberStatusList list;
        int i = 0;
        for (const Step &step : sequence.steps) {
            step.apply(list);
            EXPECT_EQ(describe(list, "s1"), step.expected) << sequence.name << ", step " << i;
            ++i;
        }
    }
}

// stateChanged compares a state report with the state stored in the record. The first half runs on
// a record without studyHubMsg, where the same report counts as a change twice because the first
// one is not stored; the second half seeds a state and goes on from there.
TEST(MemberRecordRulesTest, StateChangesAreToldApartFromRepeats)
{
    MemberStatusList list;
    applyOnlineStatus(list, status("s1", "Di", 0), {});
    struct Case
    {
        MicConnection msg;
        bool changed;
    };
    const QList<Case> cases = {
        {mic("s1", std::nullopt, 2), true}, // nothing stored yet
        {mic("s1", std::nullopt, 2), true}, // still nothing stored: no studyHubMsg
    };
    for (const Case &c : cases)
        EXPECT_EQ(applyMicConnection(list, c.msg, 1, {}).stateChanged, c.changed);
    // The list stores state 2, so that the reports below have something to be compared with. The
    // first of them, state 1, then differs from it.
    MicConnectionList seed;
    *seed.add_list() = mic("s1", std::nullopt, 2);
    applyMicConnectionList(list, seed, {});
    // The order matters, as a report that changes the state is stored for the next row: 2 to 1 is
    // a change, 1 to 1 is not, the typed message with 2 neither counts nor is stored, and 4 is
    // compared with 1.
    const QList<Case> stored = {
        {mic("s1", std::nullopt, 1), true},
        {mic("s1", std::nullopt, 1), false},
        {mic("s1", 3, 2), false}, // typed: not a state report
        {mic("s1", std::nullopt, 4), true},
    };
    for (const Case &c : stored)
        EXPECT_EQ(applyMicConnection(list, c.msg, 1, {}).stateChanged, c.changed)
            << c.msg.ShortDebugString();
    // A request from an unknown member makes its record with the request.
    const LianmaiChange made = applyMicConnection(list, mic("n1", 1, 2), 1, {});
    EXPECT_TRUE(made.created);
    // A new record had no earlier state, so created is set and stateChanged is not, although the
    // message does carry state 2.
    EXPECT_FALSE(made.stateChanged);
    ASSERT_TRUE(made.record && made.record->studyHubMsg);
    EXPECT_EQ(made.record->studyHubMsg->type(), MIC_CONNECTION_CTRL_TYPE_REQUEST);
    EXPECT_EQ(made.record->status, 0);
    // The call passed 1 as the time, so 0 shows that a request leaves the record unstamped.
    EXPECT_EQ(made.record->lianmaiTime, 0);
}

// An empty message must change nothing, and a message with one field must add that field and keep
// the others. The expected text follows the field numbers, which is why stageStatus comes first
// although it was set last.
TEST(MemberRecordRulesTest, UpdatePropsMergesOnlyWhatIsPresent)
{
    ClientMemberStatus r(QStringLiteral("s1"), MemberProps(), 0, std::nullopt);
    r.memPro.set_speakable(1);
    r.memPro.set_handup(1);
    r.updateProps(MemberProps());
    EXPECT_EQ(r.memPro.ShortDebugString(), "speakable: 1 handUp: 1");
    MemberProps only;
    only.set_stagestatus(1);
    r.updateProps(only);
    EXPECT_EQ(r.memPro.ShortDebugString(), "stageStatus: 1 speakable: 1 handUp: 1");
}

TEST(MemberRecordRulesTest, ListsKeepRecordOrderAndTheirFilters)
{
    MemberStatusList list;
    // Puts a member in with a status and, if mic_ is given, stores its lianmai state through a
    // list. A single untyped report would not do, since it stores no state in a record that has
    // none yet.
    const auto add
        = [&](const char *uid, int st, int stage, std::optional<int> mic_ = {}, int role = 1) {
              applyOnlineStatus(list,
                  status(uid, uid, st,
                      [&](MemberProps &p) {
                          p.set_stagestatus(stage);
                          p.set_role(MemberRole(role));
                      }),
                  {});
              if (mic_) {
                  MicConnectionList l;
                  *l.add_list() = mic(uid, std::nullopt, *mic_);
                  applyMicConnectionList(list, l, {});
              }
          };
    // Each member but "z" differs in what a filter looks at: "t" has another role, "a" has state 2
    // instead of 1, "gone" has status 99, "off" has stage 0 and "m" has no lianmai state.
    add("z", 0, 1, 1);
    add("t", 0, 1, 1, 2); // the teacher
    add("a", 0, 1, 2);
    add("gone", 99, 1, 1);
    add("off", 0, 0, 1);
    add("m", 0, 1);
    const auto ids = [](const QList<Record> &rows) {
        QStringList s;
        for (const Record &r : rows)
            s.append(*r->uid);
        return s;
    };
    // The keys come in the order of adding; "z" in first place shows that they are not sorted.
    EXPECT_EQ(list.keys(), QStringList({"z", "t", "a", "gone", "off", "m"}));
    // The given uid, status 99 and stage 0 drop out, which leaves "z", "a" and "m". A member
    // without any lianmai state is still a candidate. The next line also asks for state 1, and
    // only "z" is left.
    EXPECT_EQ(ids(lianmaiCandidates(list, QStringLiteral("t"))), QStringList({"z", "a", "m"}));
    EXPECT_EQ(ids(connectedOnStage(list, QStringLiteral("t"))), QStringList({"z"}));
    // Only the role counts here, so "gone" and "off" stay in the list.
    EXPECT_EQ(ids(students(list)), QStringList({"z", "a", "gone", "off", "m"}));
    // All but "off" are counted: the teacher and the member with status 99 are in the number too.
    EXPECT_EQ(stageCount(list), 5);
    // "z" is connected besides the teacher. In teacherOnly below the one connected record is that
    // of the uid passed in, which does not count.
    EXPECT_TRUE(hasConnected(list, QStringLiteral("t")));
    MemberStatusList teacherOnly;
    MicConnectionList l;
    *l.add_list() = mic("t", std::nullopt, 1);
    applyMicConnectionList(teacherOnly, l, {});
    EXPECT_FALSE(hasConnected(teacherOnly, QStringLiteral("t")));
    // The classroom's registry is emptied with the rest on leaving.
    auto &manager = RoomUIGargetManager::shared();
    // The manager is shared by the whole process, so clearing it here also keeps these members out
    // of later tests.
    manager.memStatusList = list;
    manager.clearAll();
    EXPECT_TRUE(manager.memStatusList.isEmpty());
    EXPECT_TRUE(manager.memStatusList.keys().isEmpty());
}

// The room replays the cups before its members: whichever message makes a
// member's record, the record starts with the count already held; a record
// made earlier keeps its own.
TEST(MemberRecordRulesTest, ARecordMadeAfterItsCupsTakesTheirCount)
{
    // "known" has 7 here but is given 1 by hand below, so a record that wrongly took its count
    // again would show it.
    const CupCounts cups = {{QStringLiteral("s1"), 2}, {QStringLiteral("known"), 7}};
    const auto listOf = [](const MicConnection &m) {
        MicConnectionList l;
        *l.add_list() = m;
        return l;
    };
    const struct
    {
        const char *how;
        std::function<void(MemberStatusList &)> make;
    } cases[] = {
        {"status", [&](auto &l) { applyOnlineStatus(l, status("s1", "Ann", 0), cups); }},
        {"lianmai message", [&](auto &l) { applyMicConnection(l, mic("s1", 1, 2), 1, cups); }},
        {"lianmai list",
            [&](auto &l) { applyMicConnectionList(l, listOf(mic("s1", std::nullopt, 2)), cups); }},
    };
    for (const auto &c : cases) {
        MemberStatusList list;
        applyOnlineStatus(list, status("known", "Bo", 0), {});
        list.value(QStringLiteral("known"))->cupNum = 1;
        // "none" has no entry in cups: its cupNum must stay unset rather than become 0.
        applyOnlineStatus(list, status("none", "Cy", 0), cups);
        c.make(list);
        ASSERT_TRUE(list.value(QStringLiteral("s1"))) << c.how;
        EXPECT_EQ(list.value(QStringLiteral("s1"))->cupNum, std::optional<quint32>(2)) << c.how;
        EXPECT_FALSE(list.value(QStringLiteral("none"))->cupNum) << c.how;
        // All three kinds of message reach the existing record with the 7 on offer, and its own 1
        // must outlast each of them.
        applyOnlineStatus(list, status("known", "Bo", 0), cups);
        applyMicConnection(list, mic("known", std::nullopt, 1), 1, cups);
        applyMicConnectionList(list, listOf(mic("known", std::nullopt, 2)), cups);
        EXPECT_EQ(list.value(QStringLiteral("known"))->cupNum, std::optional<quint32>(1)) << c.how;
    }
}

TEST(MemberRecordRulesTest, ADecreaseNeverWrapsTheCount)
{
    struct Case
    {
        quint32 count, n, expected;
    };
    // The counts are unsigned, so a plain 2 - 5 would give 4294967293. The result stops at 0
    // instead, and taking away 0 leaves the count as it is.
    for (const Case &c : QList<Case> {{3, 1, 2}, {1, 1, 0}, {0, 1, 0}, {2, 5, 0}, {5, 0, 5}})
        EXPECT_EQ(decreasedCount(c.count, c.n), c.expected) << c.count << " - " << c.n;
}

// The variant carries the shared pointer itself, so the receiver gets the same object and not a
// copy of the record. A variant of another type gives a null pointer, which a receiver has to
// check for.
TEST(MemberRecordRulesTest, ARecordTravelsAsANotificationsObject)
{
    auto r = std::make_shared<ClientMemberStatus>(
        QStringLiteral("s1"), MemberProps(), 0, std::nullopt);
    const QVariant v = QVariant::fromValue(r);
    EXPECT_EQ(v.value<std::shared_ptr<ClientMemberStatus>>(), r);
    EXPECT_FALSE(QVariant(3).value<std::shared_ptr<ClientMemberStatus>>());
}
