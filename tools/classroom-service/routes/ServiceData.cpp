/*
 * Makes up the timetable, people, classes and reports that route handlers answer with, and keeps
 * what clients change. Lessons are not stored: lessonsOn() computes a day's list from its date,
 * the day's start time and the channel and mode maps, and the other lesson queries search, filter
 * or copy that list. Lesson ids encode day and position, which lets an id be turned back into its
 * lesson. Start times, channels, the invite code and classroom settings go to memory and the
 * database, and are read back by the constructor.
 */
#include "classroom-service/routes/ServiceData.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom-service/signalling/StandInLecture.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

namespace {

// The texts are UTF-8 literals, and the numeric-looking fields stay text because the replies carry
// them so.
struct StudentSeed
{
    const char *id;
    const char *name;
    const char *gender; // "1" female, "0" male
    const char *grade;
    int status; // 2 studying, 1 finished, 0 withdrawn
};

// Groups, lesson slots and user codes refer to a student by position in this table, so inserting
// or reordering rows changes who they mean. lessonsOn() also picks a row with a remainder of 8,
// the length of the table.
const StudentSeed kStudents[] = {
    {"2001", "张小明", "0", "三年级", 2},
    {"2002", "李思琪", "1", "三年级", 2},
    {"2003", "王子涵", "0", "四年级", 2},
    {"2004", "刘雨桐", "1", "四年级", 2},
    {"2005", "陈浩然", "0", "五年级", 1},
    {"2006", "杨欣怡", "1", "五年级", 2},
    {"2007", "赵俊熙", "0", "六年级", 0},
    {"2008", "黄诗涵", "1", "六年级", 2},
};

// One class with its fixed members. The id is what lessons carry as "classCourseId".
struct GroupSeed
{
    const char *id;
    const char *name;
    const char *grade;
    const char *course;
    // Empty for a class without a group chat; imGroupOfClass() then finds none.
    const char *imGroupId;
    QList<int> students; // indexes into kStudents
};

// Positions matter here too: weekday evenings rotate through the three rows, Saturdays use rows 0
// and 1, and the lesson running at the start uses row 2.
const GroupSeed kGroups[] = {
    {"3001", "三年级数学提高班", "三年级", "数学", "@TGS#2C3001", {0, 1}},
    {"3002", "四年级语文阅读班", "四年级", "语文", "@TGS#2C3002", {2, 3}},
    {"3003", "五六年级英语冲刺班", "五年级", "英语", "", {4, 5, 6, 7}},
};

// lessonsOn() picks from this list with a remainder of 6, so a change of its length needs a change
// there.
const char *const kCourseware[] = {"分数的初步认识", "长方形和正方形的周长", "阅读理解：找中心句",
    "一般现在时", "小数的加减法", "古诗两首"};

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonObject studentJson(const StudentSeed &s, const QString &teacherId)
{
    // The mobile number is a fixed prefix plus the student's id: "2001" gives "13900002001", which
    // keeps numbers distinct as long as ids are.
    return {
        {"id", s.id},
        {"studentId", s.id},
        {"name", s.name},
        {"gender", s.gender},
        {"gradeName", s.grade},
        {"headImageUrl", ""},
        {"mobile", QStringLiteral("1390000%1").arg(QString::fromLatin1(s.id))},
        {"orgName", "朝阳校区"},
        {"entryDate", "2023-09-01"},
        {"status", s.status},
        {"statusStrs",
            s.status == 2       ? "在读"
                : s.status == 1 ? "结课"
                                : "退费"},
        {"teacherId", teacherId},
    };
}

// Even codes: the classroom takes every odd user code for a screen share
// (a share joins as the code after its user's own), so a student with an odd
// code would never be bound to a tile again after a channel switch.
constexpr qint64 kFirstStudentCode = 5004;

// Index 0 gives 5004, index 1 gives 5006 and index 7 gives 5018. userByCode() reverses this, so
// the two must change together.
qint64 userCodeOfStudent(int index)
{
    return kFirstStudentCode + 2 * index;
}

// A static inside the function exists from its first use, whatever the order of initialisation. An
// invalid time, as at first, means that none was set.
QDateTime &startTimeForTesting()
{
    static QDateTime time;
    return time;
}

} // namespace

// The constructor reads this time, so it has to be set before the first call of of() for a
// service. An existing ServiceData keeps the start it has.
void ServiceData::setStartTimeForTesting(const QDateTime &startTime)
{
    startTimeForTesting() = startTime;
}

// Finds the service's ServiceData by type, as the null name matches any, and makes it on first
// use. It is a child of the service, which owns it.
ServiceData &ServiceData::of(ClassroomService &service)
{
    auto *data = service.findChild<ServiceData *>(QString(), Qt::FindDirectChildrenOnly);
    if (!data)
        data = new ServiceData(service);
    return *data;
}

// Order counts: the teacher must be known before the channels are loaded, since the temporary
// classroom is stored under her user id, and before the students, classes and colleagues that are
// built from her data.
ServiceData::ServiceData(ClassroomService &service)
    : QObject(&service)
{
    const QDateTime now
        = startTimeForTesting().isValid() ? startTimeForTesting() : QDateTime::currentDateTime();
    loadStartTimes(StandInDatabase::of(service), now);
    // The teacher is the stand-in's teacher account, so a login sees her data.
    for (const auto &a : StandInAccounts::of(service).accounts()) {
        // The first account of type "2" becomes the teacher and the search stops; further teacher
        // accounts do not get a timetable of their own.
        if (a.userType == QLatin1String("2")) {
            m_teacher = Teacher {
                a.userId, a.account, a.name, a.gender, a.mobile, a.orgId, a.orgName, 5001};
            break;
        }
    }
    loadClassroomSettings(StandInDatabase::of(service));
    // The query in here binds m_teacher.userId, so it cannot move above the loop over the
    // accounts.
    loadChannels(StandInDatabase::of(service));

    for (const auto &s : kStudents)
        m_students.append(studentJson(s, m_teacher.userId));
    // One student the service sends without a study state.
    QJsonObject stateless = studentJson({"2009", "孙一诺", "1", "二年级", 0}, m_teacher.userId);
    // The keys are removed rather than set to 0, because 0 already means withdrawn. This student
    // is not in kStudents and therefore has no lessons, class or user code.
    stateless.remove("status");
    stateless.remove("statusStrs");
    m_students.append(stateless);

    for (const auto &g : kGroups) {
        m_classGroups.append(QJsonObject {
            {"id", g.id},
            {"name", g.name},
            {"gradeName", g.grade},
            {"courseName", g.course},
            {"schoolName", m_teacher.orgName},
            {"orgName", "朝阳校区"},
            {"beginDate", "2024-09-01"},
            {"openTimestamp", 1725148800},
            {"teacherId", m_teacher.userId},
            {"creatorId", m_teacher.userId},
            {"status", 1},
            {"deleteFlag", 0},
            {"maxStudent", 12},
            {"type", 1},
            {"headImageUrl", ""},
        });
    }

    // The "orgzName" texts are what teachersOf() compares, so they must equal the campus names in
    // its table.
    const QJsonArray campusTeachers {
        QJsonObject {{"id", m_teacher.userId}, {"name", m_teacher.name},
            {"mobile", m_teacher.mobile}, {"orgzName", "朝阳校区"}, {"gender", 1},
            {"headImageUrl", ""}},
        QJsonObject {{"id", "1002"}, {"name", "周明远"}, {"mobile", "13800001002"},
            {"orgzName", "朝阳校区"}, {"gender", 0}, {"headImageUrl", ""}},
        QJsonObject {{"id", "1003"}, {"name", "吴佳慧"}, {"mobile", "13800001003"},
            {"orgzName", "海淀校区"}, {"gender", 1}, {"headImageUrl", ""}},
        QJsonObject {{"id", "1004"}, {"name", "郑凯"}, {"mobile", "13800001004"},
            {"orgzName", "教研部"}, {"gender", 0}, {"headImageUrl", ""}},
    };
    m_colleagues = campusTeachers;
    // The ids 111 to 113 of the children are the ones teachersOf() translates to campus names. A
    // campus added here needs an entry there.
    m_orgTree = QJsonArray {QJsonObject {
        {"id", m_teacher.orgId},
        {"name", m_teacher.orgName},
        {"levelNo", "1"},
        {"parentId", "0"},
        {"children",
            QJsonArray {
                QJsonObject {{"id", "111"}, {"name", "朝阳校区"}, {"levelNo", "2"},
                    {"parentId", m_teacher.orgId}, {"children", QJsonArray()}},
                QJsonObject {{"id", "112"}, {"name", "海淀校区"}, {"levelNo", "2"},
                    {"parentId", m_teacher.orgId}, {"children", QJsonArray()}},
                QJsonObject {{"id", "113"}, {"name", "教研部"}, {"levelNo", "2"},
                    {"parentId", m_teacher.orgId}, {"children", QJsonArray()}},
            }},
    }};
}

// Works in two passes: first a plan of bare slots is drawn up, cleared around the start time,
// extended and sorted; then each slot is turned into a full lesson record. Apart from the flags
// that depend on the present time, a date gives the same lessons at each call.
QJsonArray ServiceData::lessonsOn(const QDate &day) const
{
    QJsonArray out;
    // lesson() relies on this: it passes whatever date it could read from an id, and an unreadable
    // one ends here with no lessons.
    if (!day.isValid())
        return out;
    const int weekday = day.dayOfWeek(); // 1 Monday … 7 Sunday

    // The student field counts for one-to-one slots; with a group of 0 or more the members come
    // from kGroups and it is ignored.
    struct Slot
    {
        QTime from;
        int minutes;
        int group; // index into kGroups, or -1 for a one-to-one lesson
        int student; // for a one-to-one lesson
        bool selfStudy;
    };
    QList<Slot> plan;
    if (weekday <= 5) {
        // The student changes with the date: on a Wednesday the 12th, (12 + 3) % 8 gives index 7.
        plan.append({QTime(16, 30), 60, -1, (day.day() + weekday) % 8, false});
        // Monday to Friday take classes 0, 1, 2, 0 and 1.
        plan.append({QTime(19, 0), 90, (weekday - 1) % 3, 0, false});
    } else if (weekday == 6) {
        // Saturday has a class lesson and a self-study lesson. Sunday has no fixed slot.
        plan.append({QTime(9, 0), 90, 0, 0, false});
        plan.append({QTime(14, 0), 60, 1, 0, true});
    }
    // A start day: one lesson 20 minutes after the start and one begun 10
    // minutes before it (whole minutes), whatever the weekday. Both stay on
    // the start day, so a start near midnight still lists both today.
    const QDateTime startedAt = m_startTimes.value(day, m_startedAt);
    // Cutting the seconds makes the result repeatable from a kept start time: 10:07:45 counts as
    // 10:07, so the two extra lessons begin at 10:27 and 09:57. monitoredLessons() cuts the time
    // in the same way to find the running one.
    const QDateTime startMinute(
        startedAt.date(), QTime(startedAt.time().hour(), startedAt.time().minute()));
    // The cap holds the lesson on the start day: a start at 23:50 would give 00:10 of the next day
    // and gives 23:59 instead.
    const QDateTime soon
        = std::min(startMinute.addSecs(20 * 60), QDateTime(startedAt.date(), QTime(23, 59)));
    // The same at the other end: a start at 00:04 gives 00:00, not 23:54 of the day before.
    const QDateTime running
        = std::max(startMinute.addSecs(-10 * 60), QDateTime(startedAt.date(), QTime(0, 0)));
    // Fixed lessons near the start would count down beside the start's own:
    // on the start day they are left out, so what a client shows near now
    // does not depend on the time of day.
    plan.erase(std::remove_if(plan.begin(), plan.end(),
                   [&](const Slot &slot) {
                       // With a start at 16:00 the 16:30 slot is dropped and the 19:00 one stays;
                       // a distance of exactly 90 minutes stays too. For a day without a kept
                       // start the distance is taken from another date's start, at least five
                       // hours from these slots, so nothing is dropped.
                       return qAbs(startMinute.secsTo(QDateTime(day, slot.from))) < 90 * 60;
                   }),
        plan.end());
    // For a day without a start of its own, m_startedAt stands in and its date differs, so neither
    // extra lesson is added.
    if (soon.date() == day)
        plan.append({soon.time(), 45, -1, 1, false});
    if (running.date() == day)
        plan.append({running.time(), 60, 2, 0, false});
    // The position after sorting becomes the last digit of the lesson id. A slot added earlier in
    // a day renumbers the later ones, and channels kept under the old ids would then belong to
    // other lessons.
    std::stable_sort(
        plan.begin(), plan.end(), [](const Slot &a, const Slot &b) { return a.from < b.from; });

    // The present time, not the start time: a lesson turns into a past one while the service runs,
    // and its id stays as it was.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < plan.size(); ++i) {
        const Slot &slot = plan[i];
        const QDateTime from(day, slot.from);
        const QDateTime to = from.addSecs(slot.minutes * 60);
        const bool past = to < now;
        // The second slot of 12 September 2024 is "8202409121": a mark, eight digits of date and
        // one of position. lesson() expects exactly ten characters, so a day may hold ten slots at
        // most.
        const QString id
            = QStringLiteral("8%1%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(i);

        QList<int> studentIdx;
        QString classCourseId, classCourseName, grade, course;
        // A class lesson takes its members, grade and course from the class. A student's own grade
        // may differ from the grade shown, as in the third class.
        if (slot.group >= 0) {
            const GroupSeed &g = kGroups[slot.group];
            studentIdx = g.students;
            classCourseId = QString::fromLatin1(g.id);
            classCourseName = QString::fromUtf8(g.name);
            grade = QString::fromUtf8(g.grade);
            course = QString::fromUtf8(g.course);
        } else {
            // A one-to-one lesson has a single member and that student's grade, and its course is
            // fixed.
            studentIdx = {slot.student};
            grade = QString::fromUtf8(kStudents[slot.student].grade);
            course = QStringLiteral("数学");
            // A one-to-one lesson is a course of its own, named like one.
            classCourseId = QStringLiteral("oo-") + QString::fromLatin1(kStudents[slot.student].id);
            classCourseName = grade + course + QStringLiteral("一对一");
        }
        // The code list starts with the teacher, and the loop below adds the students, so that
        // each member can be matched to a user code.
        QJsonArray ids, names, subs,
            codes {QJsonObject {{"userId", m_teacher.userId}, {"userCode", m_teacher.userCode}}};
        for (int s : studentIdx) {
            ids.append(QString::fromLatin1(kStudents[s].id));
            names.append(QString::fromUtf8(kStudents[s].name));
            // The part's id is the lesson's id followed by the student's index, and the replay
            // address is built from the same pair.
            subs.append(QJsonObject {{"id", id + QString::number(s)},
                {"studentId", kStudents[s].id}, {"studentName", kStudents[s].name},
                {"isDraft", false}, {"isSubmit", past}, {"push", past}, {"pushOntime", past},
                {"report", past}, {"zyArrangementNid", 0}});
            codes.append(
                QJsonObject {{"userId", kStudents[s].id}, {"userCode", userCodeOfStudent(s)}});
        }
        // Every fourth past lesson is still waiting for its check report.
        const bool pushed = past && (day.day() + i) % 4 != 0;
        // Past lessons have their replays and the AI videos pushed after them.
        QJsonArray replays, videos;
        // The constructor hands the service to QObject as parent, which is what makes this cast
        // hold.
        const QString base = static_cast<const ClassroomService *>(parent())->httpBase();
        if (past) {
            for (int s : studentIdx)
                replays.append(
                    QJsonObject {{"studentId", kStudents[s].id}, {"studentName", kStudents[s].name},
                        {"videoUrl", base + "replay/" + id + QString::number(s) + ".mp4"}});
            // The AI videos are listed newest first: "v2" is dated ten minutes after the lesson's
            // end and stands before "v1", dated at the end itself.
            const qint64 pushedAt = to.toSecsSinceEpoch();
            videos = QJsonArray {
                QJsonObject {{"arrangementId", id}, {"arrangementVideoRelId", id + "-v2"},
                    {"videoId", "v2"}, {"pushDate", pushedAt + 600}, {"videoName", "错题精讲"},
                    {"videoPath", base + "replay/ai-2.mp4"}, {"hasWatch", 0}},
                QJsonObject {{"arrangementId", id}, {"arrangementVideoRelId", id + "-v1"},
                    {"videoId", "v1"}, {"pushDate", pushedAt}, {"videoName", "知识点回顾"},
                    {"videoPath", base + "replay/ai-1.mp3"}, {"hasWatch", 1}},
            };
        }
        // Every third lesson is taught from a paper instead of a lecture.
        const bool paper = (day.day() + i) % 3 == 0;
        // Slot 1 on the 12th gives 13 % 6 = 1, the second title. The same sum decides about the
        // paper: 13 % 3 is 1, so this lesson has a lecture.
        const QString courseware = QString::fromUtf8(kCourseware[(day.day() + i) % 6]);
        // A channel set through setLessonChannel() wins. Otherwise Wednesday lessons use "S" and
        // those of other days "T".
        const QString channel
            = channels.value(id, weekday == 3 ? QStringLiteral("S") : QStringLiteral("T"));

        // Lessons count as prepared up to and including tomorrow. A lecture lesson still has its
        // paper keys, with null values. A "classroomStatus" of 2 marks a past lesson, and
        // hasReplay() depends on that value.
        out.append(QJsonObject {
            {"id", id},
            {"classroomName",
                slot.group >= 0
                    ? classCourseName
                    : QString::fromUtf8(kStudents[slot.student].name) + QStringLiteral("的一对一")},
            {"teacherName", m_teacher.name},
            {"teacherId", m_teacher.userId},
            {"gradeName", grade},
            {"courseName", course},
            {"courseId", QStringLiteral("c-") + course},
            {"classCourseId", classCourseId},
            {"classCourseName", classCourseName},
            {"timeFrom", from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {"timeTo", to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
            {"durationMinute", QString::number(slot.minutes)},
            {"lessonCount", day.day()},
            {"prepared", past || day <= now.date().addDays(1)},
            {"preparedOntime", true},
            {"push", pushed},
            {"pushOntime", pushed},
            {"report", pushed},
            {"coursewareType", paper ? 2 : 0},
            {"coursewareId", QStringLiteral("cw-") + id},
            {"coursewareName", courseware},
            {"paperId", paper ? QJsonValue(QStringLiteral("pp-") + id) : QJsonValue()},
            {"paperName", paper ? QJsonValue(courseware + QStringLiteral("练习卷")) : QJsonValue()},
            {"knowledgeNames", courseware},
            {"classType", slot.group >= 0 ? 1 : 0},
            {"classroomStatus", past ? 2 : 0},
            {"subschoolName", "朝阳校区"},
            {"subschoolId", "111"},
            {"orgName", m_teacher.orgName},
            {"orgId", m_teacher.orgId},
            {"studentIdList", ids},
            {"studentNameList", names},
            {"subArrangementDTOList", subs},
            {"studentVideoUrlList", replays},
            {"arrangementVideoRelDTOS", videos},
            {"liveTeachFileList", teachFiles(id)},
            {"broadcastTag", 0},
            {"hasAutoRecord", slot.group >= 0},
            {"channelKey", channel},
            {"switchShow", true},
            {"classMode", classModes.value(id, QStringLiteral("FOCUS"))},
            {"userCodeList", codes},
            {"classLabel",
                slot.selfStudy        ? "自习"
                    : slot.group >= 0 ? "班课"
                                      : "一对一"},
            {"isSelfStudy", slot.selfStudy},
            {"allowRecord", true},
        });
    }
    return out;
}

// Finds the lesson that was running when the service started and derives two more from it, a
// self-study and a colleague's class, so the three share time, students and files.
QJsonArray ServiceData::monitoredLessons() const
{
    const QDateTime startMinute(
        m_startedAt.date(), QTime(m_startedAt.time().hour(), m_startedAt.time().minute()));
    // This must stay the same sum as in lessonsOn(), with the same clamp at midnight and the same
    // text format, because the lesson is found by comparing its "timeFrom" text.
    const QString runningFrom
        = std::max(startMinute.addSecs(-10 * 60), QDateTime(m_startedAt.date(), QTime(0, 0)))
              .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QJsonObject running;
    // The loop does not stop at a match, so the last lesson with that start would win.
    for (const auto &v : lessonsOn(m_startedAt.date()))
        if (v.toObject().value("timeFrom").toString() == runningFrom)
            running = v.toObject();
    if (running.isEmpty())
        return {};
    // Characters 1 to 8 of the id are the date, which the ids of the two derived lessons reuse.
    const QString day = running.value("id").toString().mid(1, 8);
    QJsonObject selfStudy = running;
    // The leading "9" keeps derived ids, such as "9202409121", apart from timetable ids and tells
    // lesson() where to search.
    selfStudy["id"] = QStringLiteral("9") + day + QStringLiteral("1");
    selfStudy["classroomName"] = QStringLiteral("晚自习");
    selfStudy["classLabel"] = QStringLiteral("自习");
    selfStudy["isSelfStudy"] = true;
    // The channel is looked up under the new id; otherwise the copy would keep the running
    // lesson's channel and ignore one set for itself.
    selfStudy["channelKey"] = channels.value(selfStudy["id"].toString(), QStringLiteral("T"));
    QJsonObject colleague = running;
    colleague["id"] = QStringLiteral("9") + day + QStringLiteral("2");
    colleague["classroomName"] = QStringLiteral("周老师的班课");
    colleague["teacherName"] = QStringLiteral("周老师");
    colleague["teacherId"] = QStringLiteral("t-20002");
    colleague["channelKey"] = channels.value(colleague["id"].toString(), QStringLiteral("T"));
    // A QJsonArray taken from an object is a copy, so it has to be put back after the append. The
    // colleague is added to the list and the teacher stays in it.
    QJsonArray codes = colleague.value("userCodeList").toArray();
    codes.append(QJsonObject {{"userId", "t-20002"}, {"userCode", 2000288}});
    colleague["userCodeList"] = codes;
    return {running, selfStudy, colleague};
}

// Takes an id back to its record by rebuilding the list it came from: "9" ids are searched among
// the monitored lessons, "8" ids on the day they name. Any other form, or a position the day does
// not have, gives no lesson.
std::optional<QJsonObject> ServiceData::lesson(const QString &id) const
{
    if (id.size() == 10 && id.startsWith(QLatin1Char('9'))) {
        for (const auto &v : monitoredLessons())
            if (v.toObject().value("id").toString() == id)
                return v.toObject();
        return std::nullopt;
    }
    // "8" + yyyyMMdd + slot
    if (id.size() != 10 || !id.startsWith(QLatin1Char('8')))
        return std::nullopt;
    // A text such as "20241340" is no date; the invalid QDate then yields an empty list and the
    // search falls through.
    const QDate day = QDate::fromString(id.mid(1, 8), QStringLiteral("yyyyMMdd"));
    for (const auto &v : lessonsOn(day)) {
        if (v.toObject().value("id").toString() == id)
            return v.toObject();
    }
    return std::nullopt;
}

// Builds each day's full lessons and counts those whose self-study flag equals the argument, so
// the calendar agrees with the day lists.
QJsonArray ServiceData::monthCounts(int year, int month, bool selfStudy) const
{
    QJsonArray out;
    const QDate first(year, month, 1);
    // A month of 0 or 13 makes an invalid date and gives an empty list.
    if (!first.isValid())
        return out;
    // The loop ends when the month changes, which covers months of any length and the step from
    // December to January.
    for (QDate d = first; d.month() == month; d = d.addDays(1)) {
        int n = 0;
        for (const auto &v : lessonsOn(d))
            n += v.toObject().value("isSelfStudy").toBool() == selfStudy ? 1 : 0;
        // Days without a matching lesson are left out instead of being listed with a count of 0.
        if (n > 0)
            out.append(QJsonObject {{"day", dateText(d)}, {"count", n}});
    }
    return out;
}

QJsonObject ServiceData::classRoomInfo(const QJsonObject &lesson) const
{
    const QString id = lesson.value("id").toString();
    // The pid comes from the last five digits of the id, which are month, day and position:
    // "8202409121" gives 109121. The year does not enter into it.
    return {
        {"hostId", m_teacher.userId},
        {"status", 1},
        {"classId", id},
        {"pid", 100000 + id.right(5).toLongLong()},
        {"createTime", lesson.value("timeFrom").toString()},
        {"updateTime", lesson.value("timeFrom").toString()},
    };
}

// Searches the built list and not kStudents, so the student without a study state is found as
// well.
std::optional<QJsonObject> ServiceData::student(const QString &id) const
{
    for (const auto &v : m_students) {
        if (v.toObject().value("id").toString() == id)
            return v.toObject();
    }
    return std::nullopt;
}

QJsonArray ServiceData::studentCourses(const QString &studentId) const
{
    // The grades and courses of the student's own lessons, so each choice
    // finds some; a student without lessons has none.
    QJsonArray out;
    // Grade and course together make a choice, so the pair is the key. The first lesson met adds
    // it, which orders the choices from the most recent lesson back.
    QSet<QString> seen;
    for (const auto &v : classHistory(studentId)) {
        const QJsonObject l = v.toObject();
        const QString key = l.value("gradeId").toString() + '/' + l.value("courseId").toString();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out.append(QJsonObject {{"gradeId", l.value("gradeId")}, {"grade", l.value("gradeName")},
            {"courseId", l.value("courseId")}, {"course", l.value("courseName")}});
    }
    return out;
}

// Walks back through the past thirty days and keeps the student's lessons. An empty grade or
// course id means no restriction on it.
QJsonArray ServiceData::classHistory(
    const QString &studentId, const QString &gradeId, const QString &courseId) const
{
    QJsonArray out;
    if (!student(studentId))
        return out;
    static const char *const kParents[] = {"孩子回家很开心，说听懂了", "希望多布置一些练习",
        "最近作业完成得比较慢", "老师讲得很细，谢谢"};
    static const char *const kTeachers[]
        = {"课堂专注，回答积极", "计算需要更细心", "表达清楚，思路完整"};
    const QDate today = QDate::currentDate();
    // Starts at yesterday, so today's finished lessons are not included. Days run from new to old,
    // while the lessons within a day keep their order by time.
    for (QDate d = today.addDays(-1); d >= today.addDays(-30); d = d.addDays(-1)) {
        for (const auto &v : lessonsOn(d)) {
            QJsonObject l = v.toObject();
            if (!l.value("studentIdList").toArray().contains(studentId))
                continue;
            // Lessons carry no grade id, so it is made from the grade's name before the filter
            // below compares it. studentCourses() reads the same key, and its choices can
            // therefore be passed back as filters.
            l.insert("gradeId", "g-" + l.value("gradeName").toString());
            if ((!gradeId.isEmpty() && l.value("gradeId").toString() != gradeId)
                || (!courseId.isEmpty() && l.value("courseId").toString() != courseId))
                continue;
            // Ratings 1 to 5 and comments that differ from lesson to lesson.
            const int seed = d.day() + studentId.right(1).toInt();
            // The marks follow from the day and the last digit of the student's id. For student
            // 2003 on the 12th the seed is 15, which gives 1, 3 and 5, the fourth parent comment
            // and the first teacher comment.
            l.insert("activeFocus", 1 + seed % 5);
            l.insert("thinkAsk", 1 + (seed + 2) % 5);
            l.insert("goodHabits", 1 + (seed + 4) % 5);
            // The remainders 4 and 3 are the lengths of the two comment tables and must follow
            // them.
            l.insert("parentComment", QString::fromUtf8(kParents[seed % 4]));
            l.insert("teacherComment", QString::fromUtf8(kTeachers[seed % 3]));
            out.append(l);
        }
    }
    return out;
}

// Reads day and position from fixed places in the id: "8202409121" gives 12 and 1, and as 13 % 5
// is 3 that lesson has no replay. A lesson that is not yet past has none either.
bool ServiceData::hasReplay(const QJsonObject &lesson) const
{
    // Every fifth past lesson was not recorded.
    const QString id = lesson.value("id").toString();
    const int day = id.mid(7, 2).toInt();
    const int slot = id.mid(9).toInt();
    return lesson.value("classroomStatus").toInt() == 2 && (day + slot) % 5 != 3;
}

// Lists the teacher first, then staff, then students. The "oo-" id of a one-to-one lesson matches
// no class and gives an empty list.
QJsonArray ServiceData::classMembers(const QString &classCourseId) const
{
    QJsonArray out;
    for (const auto &g : kGroups) {
        if (classCourseId != QLatin1String(g.id))
            continue;
        out.append(QJsonObject {{"id", QStringLiteral("m-%1-%2").arg(g.id, m_teacher.userId)},
            {"userId", m_teacher.userId}, {"name", m_teacher.name}, {"userType", 2}, {"status", 1},
            {"sex", 1}, {"mobile", m_teacher.mobile}, {"orgName", "朝阳校区"}, {"headImageUrl", ""},
            {"deleteFlag", 0}});
        // The first class has its study planner and study manager too.
        if (&g == &kGroups[0]) {
            out.append(QJsonObject {{"id", QStringLiteral("m-%1-10002").arg(g.id)},
                {"userId", "10002"}, {"name", "王学规"}, {"userType", 3}, {"status", 1},
                {"headImageUrl", ""}, {"deleteFlag", 0}});
            out.append(QJsonObject {{"id", QStringLiteral("m-%1-10003").arg(g.id)},
                {"userId", "10003"}, {"name", "赵学管"}, {"userType", 4}, {"status", 1},
                {"headImageUrl", ""}, {"deleteFlag", 0}});
        }
        // Member ids join class and user, as in "m-3001-2001", so they stay distinct between
        // classes.
        for (int s : g.students) {
            out.append(QJsonObject {{"id", QStringLiteral("m-%1-%2").arg(g.id, kStudents[s].id)},
                {"userId", kStudents[s].id}, {"name", kStudents[s].name}, {"userType", 1},
                {"status", 1}, {"sex", QString::fromLatin1(kStudents[s].gender).toInt()},
                {"gradeName", kStudents[s].grade}, {"orgName", "朝阳校区"}, {"headImageUrl", ""},
                {"deleteFlag", 0}, {"createDate", "2024-09-01 10:00:00"}});
        }
    }
    return out;
}

// Testing the first character tells an empty group id from a real one, so the third class gives no
// result, just like an unknown class.
std::optional<QJsonObject> ServiceData::imGroupOfClass(const QString &classCourseId) const
{
    for (const auto &g : kGroups) {
        if (classCourseId == QLatin1String(g.id) && *g.imGroupId)
            return QJsonObject {{"groupId", g.imGroupId}, {"groupName", g.name},
                {"classCourseId", g.id}, {"groupType", "Work"}};
    }
    return std::nullopt;
}

// Translates the id to a campus name and compares names. An id outside the table becomes an empty
// text, which no colleague has, and so gives an empty list.
QJsonArray ServiceData::teachersOf(const QString &orgId) const
{
    static const QHash<QString, QString> campus {
        {QStringLiteral("111"), QStringLiteral("朝阳校区")},
        {QStringLiteral("112"), QStringLiteral("海淀校区")},
        {QStringLiteral("113"), QStringLiteral("教研部")},
    };
    QJsonArray out;
    for (const auto &v : m_colleagues) {
        if (v.toObject().value("orgzName").toString() == campus.value(orgId))
            out.append(v);
    }
    return out;
}

// An empty search text is contained in every name; the test for it makes such a search find nobody
// instead of everybody.
QJsonArray ServiceData::teachersNamed(const QString &part) const
{
    QJsonArray out;
    for (const auto &v : m_colleagues) {
        if (!part.isEmpty() && v.toObject().value("name").toString().contains(part))
            out.append(v);
    }
    return out;
}

QJsonArray ServiceData::teachFiles(const QString &arrangementId) const
{
    if (arrangementId.isEmpty())
        return {};
    // The last digit of a lesson id is its position in the day, so the second lesson of a day gets
    // the exercise, the recording and the video as well. An id that does not end in a digit counts
    // as 0.
    const int n = arrangementId.right(1).toInt();
    const QString files
        = static_cast<const ClassroomService *>(parent())->httpBase() + QStringLiteral("files/");
    // The handout has its converted pages; the exercise, the recording and
    // the video have none.
    QJsonArray out {QJsonObject {{"id", arrangementId + "-1"}, {"fileName", "课堂讲义.pdf"},
        {"fileUrl", files + arrangementId + "/handout.pdf"}, {"fileStatus", 1},
        {"convertFileUrlList",
            QJsonArray {files + arrangementId + "/handout-1.png",
                files + arrangementId + "/handout-2.png"}}}};
    if (n == 1) {
        out.append(QJsonObject {{"id", arrangementId + "-2"}, {"fileName", "课后练习.docx"},
            {"fileUrl", files + arrangementId + "/exercise.docx"}, {"fileStatus", 1},
            {"convertFileUrlList", QJsonArray()}});
        // The class media play the stand-in's generated audio and video.
        const QString media = static_cast<const ClassroomService *>(parent())->httpBase()
            + QStringLiteral("media/");
        out.append(QJsonObject {{"id", arrangementId + "-3"}, {"fileName", "朗读示范.mp3"},
            {"fileUrl", media + "song.mp3"}, {"fileStatus", 1},
            {"convertFileUrlList", QJsonArray()}});
        out.append(QJsonObject {{"id", arrangementId + "-5"}, {"fileName", "课堂视频.mp4"},
            {"fileUrl", media + "lesson.mp4"}, {"fileStatus", 1},
            {"convertFileUrlList", QJsonArray()}});
    }
    // Slide decks play in the service's slide player, not as pages.
    out.append(QJsonObject {{"id", arrangementId + "-4"}, {"fileName", "课堂幻灯片.pptx"},
        {"fileUrl", files + arrangementId + "/deck.pptx"}, {"fileStatus", 1},
        {"convertFileUrlList", QJsonArray()}});
    return out;
}

// Builds the same tree for each known student, with the student's id worked into the ids, so that
// a chapter, question or report can be told apart between students and courses.
QJsonArray ServiceData::studentReport(const QString &studentId) const
{
    if (!student(studentId))
        return {};
    // Each course's first chapter has two answered questions and a report
    // of two pictures; its second has neither (the tree still offers both).
    const QString files
        = static_cast<const ClassroomService *>(parent())->httpBase() + QStringLiteral("files/");
    QJsonArray courses;
    const char *names[] = {"分数的初步认识", "周长的计算"};
    for (int c = 1; c <= 2; ++c) {
        // For student "2001" the first course has the key "2001-1", its first chapter
        // "ch-2001-1-1" and its report "rep-2001-1".
        const QString key = studentId + QLatin1Char('-') + QString::number(c);
        const QString report = QStringLiteral("rep-") + key;
        QJsonArray answers;
        for (int q = 1; q <= 2; ++q)
            answers.append(QJsonObject {
                {"subjectDTO", QJsonObject {{"id", QStringLiteral("s-%1-%2").arg(key).arg(q)}}},
                {"homeworkSubjectId", QStringLiteral("hs-%1-%2").arg(key).arg(q)}});
        const QJsonObject answered {{"chaperId", "ch-" + key + "-1"},
            {"chapterName", QString::fromUtf8(names[c - 1]) + QStringLiteral(" 第1章")},
            {"homeworkId", "hw-" + key + "-1"},
            {"homeworkSubject", QJsonObject {{"subjectAndAnswers", answers}}},
            {"studentReportArchivesDTO",
                QJsonObject {{"reportNo", "R-" + key}, {"studentId", studentId}, {"page", 2},
                    {"hworkClassCourseId", "hc-" + key}, {"id", report},
                    {"pictureUrls",
                        QJsonArray {files + "diagnose/" + report + "-1.png",
                            files + "diagnose/" + report + "-2.png"}},
                    {"pdfUrl", ""}}}};
        // The homework questions and the report are missing as keys here, not present as empty
        // values, so a reader has to cope with their absence.
        const QJsonObject empty {{"chaperId", "ch-" + key + "-2"},
            {"chapterName", QString::fromUtf8(names[c - 1]) + QStringLiteral(" 第2章")},
            {"homeworkId", "hw-" + key + "-2"}};
        courses.append(QJsonObject {{"diagCourseName", QString::fromUtf8(names[c - 1])},
            {"diagCourseId", "dc-" + key}, {"chapters", QJsonArray {answered, empty}}});
    }
    return courses;
}

// The empty id is ruled out before its last character is read. "s-2001-1-2" has attachments;
// "s-2001-1-1" has them only if StandInLecture says so, and an id ending in a letter is treated
// like an odd one.
QJsonArray ServiceData::subjectAttachments(const QString &subjectId) const
{
    // Questions whose id ends in an even digit carry attachments, and so
    // does the lecture's question that says it has some.
    if (subjectId.isEmpty()
        || (subjectId.back().digitValue() % 2 != 0 && !StandInLecture::hasAttachment(subjectId)))
        return {};
    // The video plays the stand-in's generated one; the worksheet is of a
    // kind the classroom cannot open.
    const QString base = static_cast<const ClassroomService *>(parent())->httpBase();
    return {QJsonObject {{"id", subjectId + "-a1"}, {"subjectId", subjectId},
                {"fileName", "解析视频.mp4"}, {"fileUrl", base + "media/lesson.mp4"},
                {"fileType", "video"}},
        QJsonObject {{"id", subjectId + "-a2"}, {"subjectId", subjectId},
            {"fileName", "解题步骤.docx"}, {"fileUrl", base + "files/subject/steps.docx"},
            {"fileType", "doc"}}};
}

// Any lesson that can be found gets the same two pages, with page ids built from its own id.
QJsonArray ServiceData::homeworkLesson(const QString &lessonId) const
{
    if (!lesson(lessonId))
        return {};
    return {
        QJsonObject {
            {"pageId", lessonId + "-p1"}, {"title", "课后作业 第1页"}, {"questionCount", 5}},
        QJsonObject {
            {"pageId", lessonId + "-p2"}, {"title", "课后作业 第2页"}, {"questionCount", 3}},
    };
}

// The reverse of userCodeOfStudent(), with the teacher's code tried first.
std::optional<QJsonObject> ServiceData::userByCode(qint64 userCode) const
{
    if (userCode == m_teacher.userCode)
        return QJsonObject {{"userId", m_teacher.userId}, {"name", m_teacher.name}, {"userType", 2},
            {"userCode", userCode}};
    const qint64 offset = userCode - kFirstStudentCode;
    const qint64 index = offset / 2;
    // Code 5006 has offset 2 and index 1, the second student, while 5007 falls between two
    // students. The sign test is needed since 5003 gives offset -1, which divides to index 0.
    if (offset >= 0 && offset % 2 == 0 && index < qint64(std::size(kStudents)))
        return QJsonObject {{"userId", kStudents[index].id}, {"name", kStudents[index].name},
            {"userType", 1}, {"userCode", userCode}};
    return std::nullopt;
}

// Put together at each call, so it carries the present invite code and channel. A user id that is
// not a number counts as 0 in the pid.
QJsonObject ServiceData::tempClassroom() const
{
    const QString id = QStringLiteral("9") + m_teacher.userId;
    return {
        {"id", id},
        {"userId", m_teacher.userId},
        {"inviteCode", m_inviteCode},
        {"channelKey", m_tempChannel},
        {"pid", 900000 + m_teacher.userId.toLongLong()},
    };
}

// Each new code is worked out from the last one and a growing serial, and replaces it:
// tempClassroomByCode() no longer accepts the old code.
QString ServiceData::refreshInviteCode()
{
    ++m_inviteSerial;
    // The remainder is below 900000, so adding 100000 keeps six digits. With code 123456 and
    // serial 1 the sum is 864195 and the new code 964195.
    m_inviteCode
        = QString::number(100000 + (m_inviteCode.toInt() * 7 + 3 * m_inviteSerial) % 900000);
    // Stored after both members have changed, so the kept serial and code belong together and the
    // series continues after a restart.
    storeTempClassroom();
    return m_inviteCode;
}

void ServiceData::setTempChannel(const QString &channelKey)
{
    m_tempChannel = channelKey;
    storeTempClassroom();
}

// The map is what lessonsOn() and monitoredLessons() read, so the next reply shows the new
// channel; the table brings it back after a restart.
void ServiceData::setLessonChannel(const QString &lessonId, const QString &channelKey)
{
    channels.insert(lessonId, channelKey);
    StandInDatabase::of(*static_cast<ClassroomService *>(parent()))
        .exec(QStringLiteral("INSERT OR REPLACE INTO lesson_channels (lesson_id, channel_key)"
                             " VALUES (?, ?)"),
            {lessonId, channelKey});
}

// Writes the whole row from the members. The user id is the primary key, so a teacher has one row,
// which each call replaces.
void ServiceData::storeTempClassroom()
{
    StandInDatabase::of(*static_cast<ClassroomService *>(parent()))
        .exec(QStringLiteral("INSERT OR REPLACE INTO temp_classrooms (user_id, invite_code,"
                             " channel_key, serial) VALUES (?, ?, ?, ?)"),
            {m_teacher.userId, m_inviteCode, m_tempChannel, m_inviteSerial});
}

// If migrate() returns false, nothing is read and the members keep the values they were created
// with. Table changes belong in the migration list.
void ServiceData::loadChannels(StandInDatabase &db)
{
    if (!db.migrate(QStringLiteral("channels"),
            {{QStringLiteral("CREATE TABLE temp_classrooms (user_id TEXT PRIMARY KEY,"
                             " invite_code TEXT NOT NULL, channel_key TEXT NOT NULL,"
                             " serial INTEGER NOT NULL)"),
                QStringLiteral("CREATE TABLE lesson_channels (lesson_id TEXT PRIMARY KEY,"
                               " channel_key TEXT NOT NULL)")}}))
        return;
    QSqlQuery temp = db.exec(QStringLiteral("SELECT invite_code, channel_key, serial FROM"
                                            " temp_classrooms WHERE user_id = ?"),
        {m_teacher.userId});
    // On a first run there is no row, and the initial invite code and channel stay in use until
    // one of them is changed.
    if (temp.next()) {
        m_inviteCode = temp.value(0).toString();
        m_tempChannel = temp.value(1).toString();
        m_inviteSerial = temp.value(2).toInt();
    }
    QSqlQuery lessons
        = db.exec(QStringLiteral("SELECT lesson_id, channel_key FROM lesson_channels"));
    while (lessons.next())
        channels.insert(lessons.value(0).toString(), lessons.value(1).toString());
}

// Matches the current code alone. The room has no timetable entry, so its lesson is made up on the
// spot, and a later call with the same code gives later times.
std::optional<QJsonObject> ServiceData::tempClassroomByCode(const QString &inviteCode) const
{
    if (inviteCode != m_inviteCode)
        return std::nullopt;
    const QJsonObject room = tempClassroom();
    // Every key of the lesson as the service types it.
    const QDateTime now = QDateTime::currentDateTime();
    // Starts now and lasts fifteen minutes, with no students and the teacher's user code alone.
    // The id and channel are those of tempClassroom(), so both answers describe one room.
    QJsonObject arrangement {
        {"id", room.value("id")},
        {"classroomName", m_teacher.name + QStringLiteral("的临时课堂")},
        {"teacherName", m_teacher.name},
        {"teacherId", m_teacher.userId},
        {"gradeName", QStringLiteral("临时")},
        {"courseName", QStringLiteral("临时课堂")},
        {"classCourseId", room.value("id")},
        {"classCourseName", QStringLiteral("临时课堂")},
        {"timeFrom", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"timeTo", now.addSecs(15 * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"durationMinute", "15"},
        {"lessonCount", 1},
        {"prepared", false},
        {"preparedOntime", false},
        {"coursewareType", 0},
        {"coursewareId", ""},
        {"coursewareName", ""},
        {"coursewarePath", ""},
        {"courseId", ""},
        {"gradeSegmentId", ""},
        {"parentComment", ""},
        {"parentPraise", 0},
        {"adjustReason", 0},
        {"classType", 3},
        {"subschoolName", QStringLiteral("本部")},
        {"subschoolId", "1"},
        {"orgName", QStringLiteral("Taliro")},
        {"orgId", "1"},
        {"report", false},
        {"push", false},
        {"pushOntime", false},
        {"classroomStatus", 1},
        {"teacherType", "1"},
        {"areaId", "1"},
        {"areaName", QStringLiteral("默认")},
        {"studentIdList", QJsonArray()},
        {"studentNameList", QJsonArray()},
        {"channelKey", m_tempChannel},
        {"classMode", "FOCUS"},
        {"userCodeList",
            QJsonArray {
                QJsonObject {{"userId", m_teacher.userId}, {"userCode", m_teacher.userCode}}}},
    };
    QJsonObject info {{"hostId", m_teacher.userId}, {"status", 1}, {"classId", room.value("id")},
        {"pid", room.value("pid")}};
    // Like the classroom-entry reply, each part carries its record in "data".
    return QJsonObject {{"arrangementInfo", QJsonObject {{"data", arrangement}}},
        {"classRoomInfo", QJsonObject {{"data", info}}}, {"inviteCode", m_inviteCode},
        {"channelKey", m_tempChannel}};
}

// Tells "nothing saved" from a saved but empty object, which a plain value lookup would not.
std::optional<QJsonObject> ServiceData::classroomSetting(const QString &uid) const
{
    const auto it = m_settings.constFind(uid);
    if (it == m_settings.constEnd())
        return std::nullopt;
    return *it;
}

// The defaults are made up for the reply and not stored, so a user who saved nothing still has no
// setting of their own.
QJsonObject ServiceData::classroomSettingOrDefault(const QString &uid) const
{
    return classroomSetting(uid).value_or(QJsonObject {
        {"uId", uid}, {"cameraAreaType", 1}, {"logoPositionType", 3}, {"cameraAreaShow", true}});
}

// The setting replaces the earlier one as a whole, with no merging of keys, and is stored as
// compact JSON text that loadClassroomSettings() parses again.
void ServiceData::saveClassroomSetting(const QString &uid, const QJsonObject &setting)
{
    m_settings.insert(uid, setting);
    StandInDatabase::of(*static_cast<ClassroomService *>(parent()))
        .exec(QStringLiteral("INSERT OR REPLACE INTO classroom_settings (uid, setting)"
                             " VALUES (?, ?)"),
            {uid, QString::fromUtf8(QJsonDocument(setting).toJson(QJsonDocument::Compact))});
}

void ServiceData::loadStartTimes(StandInDatabase &db, const QDateTime &now)
{
    // Set before the database is touched, so there is a valid start even when the early return is
    // taken.
    m_startedAt = now;
    if (!db.migrate(QStringLiteral("timetable"),
            {{QStringLiteral("CREATE TABLE start_times (day TEXT PRIMARY KEY, started_at INTEGER"
                             " NOT NULL)")}}))
        return;
    QSqlQuery q = db.exec(QStringLiteral("SELECT day, started_at FROM start_times"));
    while (q.next()) {
        const QDate day = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        const QDateTime at = QDateTime::fromSecsSinceEpoch(q.value(1).toLongLong());
        // The stored seconds are read in the present time zone. After a change of zone a time may
        // fall on another day, and lessonsOn() would then put its extra lessons on the wrong date,
        // so such a row is passed over.
        if (day.isValid() && at.date() == day)
            m_startTimes.insert(day, at);
    }
    // The first start of a day counts: a restart on the same day takes over the kept time, so the
    // lessons near the start keep their times and ids.
    if (const auto kept = m_startTimes.constFind(now.date()); kept != m_startTimes.cend()) {
        m_startedAt = *kept;
        return;
    }
    m_startTimes.insert(now.date(), now);
    // Whole seconds are kept, which loses nothing for the timetable, as it works from the minute
    // of the start.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO start_times (day, started_at) VALUES (?, ?)"),
        {now.date().toString(Qt::ISODate), now.toSecsSinceEpoch()});
}

// A stored text that does not parse becomes an empty object, and classroomSetting() then returns
// that object, not the defaults.
void ServiceData::loadClassroomSettings(StandInDatabase &db)
{
    if (!db.migrate(QStringLiteral("classroom_settings"),
            {{QStringLiteral("CREATE TABLE classroom_settings (uid TEXT PRIMARY KEY,"
                             " setting TEXT NOT NULL)")}}))
        return;
    QSqlQuery q = db.exec(QStringLiteral("SELECT uid, setting FROM classroom_settings"));
    while (q.next())
        m_settings.insert(q.value(0).toString(),
            QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object());
}
