/*
 * Pins down how lesson JSON becomes model objects, starting with the single-field readers and
 * going on to whole lessons and their nested records. The optional readers keep "absent" apart
 * from a value, while the defaulting readers fold both into a zero value, and the lesson tests
 * show which of the two a field follows. Reading a lesson also changes process-wide state, namely
 * the channel hook and a stored preference. Tests that read lessons therefore create a
 * ChannelProbe first, which resets that state and records what is written.
 */
#include "api/JsonForms.h"
#include "api/LessonChannel.h"
#include "api/ScheduleDetailmodel.h"
#include "core/Preferences.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QJsonObject obj(const char *json)
{
    // Text that fails to parse yields an empty object, so a typo in a literal shows up as missing
    // keys rather than as a parse error.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Records what the lesson reading does to the process-wide channel.
struct ChannelProbe
{
    // Neither "T" nor "S", so a test can tell "never written" from either real letter.
    QString letter = QStringLiteral("unset");
    bool classroomOpen = false;
    int writes = 0;

    ChannelProbe()
    {
        Preferences::shared().clearForTesting();
        // Both hooks capture this, so the probe has to outlive every lesson read. The flag is
        // looked up at call time, which lets a test change classroomOpen after construction.
        LessonChannel::setHooks({[this] { return classroomOpen; },
            [this](const QString &l, bool) {
                letter = l;
                ++writes;
            }});
    }
    // The hooks point into this object; leaving them installed would let a later lesson call into
    // a destroyed probe.
    ~ChannelProbe() { LessonChannel::setHooks({}); }
};

} // namespace

TEST(JsonFormsTest, EachFormReadsPresentMissingNullAndOtherKinds)
{
    const QJsonObject o = obj(R"({"s":"abc","n":42,"f":2.5,"b":true,"z":null,"a":[1,"x",{"k":1}],
        "ns":"17","big":9007199254740993})");
    // Optional forms: nothing for missing, null and another kind.
    EXPECT_EQ(JsonForms::optionalText(o, "s"), QStringLiteral("abc"));
    EXPECT_EQ(JsonForms::optionalText(o, "n"), std::nullopt);
    EXPECT_EQ(JsonForms::optionalText(o, "z"), std::nullopt);
    EXPECT_EQ(JsonForms::optionalInteger(o, "n"), 42);
    // A fraction is cut off, not refused: 2.5 reads as 2.
    EXPECT_EQ(JsonForms::optionalInteger(o, "f"), 2);
    // This is 2^53 + 1, which a double cannot hold, so the check fails if the number passes
    // through floating point on the way.
    EXPECT_EQ(JsonForms::optionalInteger(o, "big"), 9007199254740993LL);
    // The optional form does not convert text, while the defaulting form further down turns the
    // same "17" into 17.
    EXPECT_EQ(JsonForms::optionalInteger(o, "ns"), std::nullopt);
    EXPECT_EQ(JsonForms::optionalFlag(o, "b"), true);
    EXPECT_EQ(JsonForms::optionalFlag(o, "n"), std::nullopt);
    EXPECT_EQ(JsonForms::optionalReal(o, "f"), 2.5f);
    EXPECT_EQ(JsonForms::optionalReal(o, "missing"), std::nullopt);
    EXPECT_EQ(JsonForms::optionalList(o, "a")->size(), 3);
    EXPECT_EQ(JsonForms::optionalList(o, "z"), std::nullopt);
    const auto raw = JsonForms::rawList(o, "a");
    ASSERT_TRUE(raw);
    // Elements arrive as variants, so the nested object at index 2 is a map and not a QJsonObject.
    EXPECT_EQ(raw->at(2).typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(JsonForms::rawList(o, "s"), std::nullopt);
    // Defaulting forms: zero values for missing and null, conversions otherwise.
    EXPECT_EQ(JsonForms::text(o, "missing"), QString());
    EXPECT_EQ(JsonForms::text(o, "z"), QString());
    EXPECT_EQ(JsonForms::text(o, "n"), QStringLiteral("42"));
    EXPECT_EQ(JsonForms::integer(o, "missing"), 0);
    EXPECT_EQ(JsonForms::integer(o, "ns"), 17);
    // Text that is no number gives 0, the same as a missing key; a caller who must tell them apart
    // needs the optional form.
    EXPECT_EQ(JsonForms::integer(o, "s"), 0);
    EXPECT_FALSE(JsonForms::flag(o, "missing"));
    EXPECT_TRUE(JsonForms::flag(o, "n"));
    EXPECT_TRUE(JsonForms::list(o, "z").isEmpty());
}

TEST(ScheduleDetailmodelTest, MissingKeysGiveTheFormsValuesNotTheEmptyLessons)
{
    ChannelProbe probe;
    // A default-constructed lesson carries its own starting values, such as "0" and "FOCUS", and
    // these must not survive a read.
    const ScheduleDetailmodel empty;
    EXPECT_EQ(empty.timeFrom, QStringLiteral("0"));
    EXPECT_EQ(empty.classMode, QStringLiteral("FOCUS"));
    EXPECT_FALSE(empty.hasAutoRecord);
    EXPECT_FALSE(empty.subArrangementDTOList);
    EXPECT_EQ(probe.writes, 0) << "the empty lesson leaves the channel alone";

    // Reading an empty object replaces the starting values: timeFrom goes from "0" to an empty
    // string, and classMode from "FOCUS" to an empty string.
    const ScheduleDetailmodel read(QJsonValue(QJsonObject {}));
    EXPECT_EQ(read.timeFrom, QString());
    EXPECT_EQ(read.timeTo, QString());
    EXPECT_EQ(read.classMode, QString());
    // Compared with false rather than tested for falseness, in contrast to prepared on the next
    // line, which stays without a value when its key is missing.
    EXPECT_EQ(read.hasAutoRecord, false);
    EXPECT_EQ(read.prepared, std::nullopt);
    // These two lists are present but empty when their key is missing, whereas
    // arrangementVideoRelDTOS stays absent.
    ASSERT_TRUE(read.subArrangementDTOList);
    EXPECT_TRUE(read.subArrangementDTOList->isEmpty());
    ASSERT_TRUE(read.studentVideoUrlList);
    EXPECT_TRUE(read.studentVideoUrlList->isEmpty());
    EXPECT_FALSE(read.arrangementVideoRelDTOS);
    EXPECT_EQ(read.channelKey, QString());
    EXPECT_EQ(read.tableId, std::nullopt);

    // An empty array counts as no videos too, so code using this field meets either no list or one
    // with entries.
    const ScheduleDetailmodel emptyVideos(QJsonValue(obj(R"({"arrangementVideoRelDTOS":[]})")));
    EXPECT_FALSE(emptyVideos.arrangementVideoRelDTOS);
}

TEST(ScheduleDetailmodelTest, ReadsALessonWithItsRecords)
{
    ChannelProbe probe;
    // The fixture mixes kinds on purpose: a number among the student ids, and a bare 7 among the
    // sub-lessons.
    const ScheduleDetailmodel l(QJsonValue(obj(R"({
        "id":"8202403050","classCourseName":"三年级数学","timeFrom":"2024-03-05 16:30:00",
        "timeTo":"2024-03-05 17:30:00","prepared":true,"classType":0,"coursewareType":2,
        "studentIdList":["2001",2002],"studentNameList":["张小明"],
        "subArrangementDTOList":[{"id":"s1","studentName":"张小明","push":true},7],
        "studentVideoUrlList":[{"videoUrl":"http://v/1.mp4"}],
        "liveTeachFileList":[{"fileName":"讲义.pdf","fileUrl":"http://f/a.pdf"}],
        "arrangementVideoRelDTOS":[{"videoName":"AI 1","pushDate":300}],
        "userCodeList":[{"userId":"1001","userCode":5001}],"isSelfStudy":true,"broadcastTag":3})")));
    EXPECT_EQ(l.tableId, QStringLiteral("8202403050"));
    EXPECT_EQ(l.classType, 0);
    EXPECT_EQ(l.coursewareType, 2);
    EXPECT_EQ(l.studentIdList, (QStringList {"2001", "2002"}));
    // The 7 is kept as an entry with default fields instead of being dropped, so positions still
    // match the JSON array.
    ASSERT_EQ(l.subArrangementDTOList->size(), 2);
    const auto &sub = *l.subArrangementDTOList->at(0);
    EXPECT_EQ(sub.push, true);
    EXPECT_EQ(sub.isDraft, false);
    EXPECT_EQ(sub.studentId, QString());
    EXPECT_EQ(sub.parentComment, std::nullopt);
    EXPECT_EQ(l.subArrangementDTOList->at(1)->studentName, QString()) << "a non-object element";
    EXPECT_EQ(l.studentVideoUrlList->at(0)->studentName, QString());
    EXPECT_EQ(l.liveTeachFileList->at(0).toMap().value("fileName"), QStringLiteral("讲义.pdf"));
    const auto &video = *l.arrangementVideoRelDTOS->at(0);
    EXPECT_EQ(video.pushDate, 300);
    EXPECT_EQ(video.hasWatch, 0) << "read from a value: present even when missing";
    EXPECT_TRUE(video.playVideoOrOpenFile);
    EXPECT_EQ(l.userCodeList->size(), 1);
    EXPECT_EQ(l.isSelfStudy, true);
    EXPECT_EQ(l.broadcastTag, 3);

    // Without a source value hasWatch stays absent, while the entry read from JSON above got 0 for
    // the same missing key.
    const AIVideoDataModel none(std::nullopt);
    EXPECT_EQ(none.pushDate, 0);
    EXPECT_EQ(none.hasWatch, std::nullopt);
}

TEST(ScheduleDetailmodelTest, FileEntriesTakeTheirNamesByKind)
{
    const QVariantMap named {{"fileName", "讲义.pdf"}};
    const QVariantMap numberName {{"fileName", 5}};
    // For this kind the name comes from the file's own fileName. If that is not text the entry has
    // no name; the passed "x" is not used as a fallback.
    EXPECT_EQ(AIVideoDataModel::fileEntry(CoursewareType::CoursewareTypeUnstandardized, named, "x")
                  ->videoName,
        QStringLiteral("讲义.pdf"));
    EXPECT_EQ(
        AIVideoDataModel::fileEntry(CoursewareType::CoursewareTypeUnstandardized, numberName, "x")
            ->videoName,
        std::nullopt);
    // For the standard kind the passed name wins, even though the map has a fileName.
    EXPECT_EQ(AIVideoDataModel::fileEntry(CoursewareType::CoursewareTypeStandard, named, "课件")
                  ->videoName,
        QStringLiteral("课件"));
}

TEST(ScheduleDetailmodelTest, ReadingALessonSetsTheChannelUnlessAClassroomIsOpen)
{
    struct Case
    {
        const char *json;
        bool classroomOpen;
        QString letter;
        bool stored;
    };
    // Matching is case-sensitive: "TRTC" and "ST" give T, while "trtc", a missing key and a null
    // lesson all give S.
    const Case cases[] = {
        {R"({"channelKey":"TRTC"})", false, "T", true},
        {R"({"channelKey":"ST"})", false, "T", true},
        {R"({"channelKey":"trtc"})", false, "S", false},
        {R"({"channelKey":"S"})", false, "S", false},
        {R"({})", false, "S", false},
        {"null", false, "S", false},
        // The open classroom's reconnection reads the channel: leave it.
        {R"({"channelKey":"S"})", true, "unset", true},
    };
    for (const Case &c : cases) {
        // Created inside the loop so that letter starts at "unset" for each row, and before the
        // preference is set, because its constructor clears the preferences.
        ChannelProbe probe;
        // Starting from true makes a stored false proof of a write. In the open-classroom row,
        // true together with "unset" shows that neither place was touched.
        Preferences::shared().setBool(true, PrefKeys::channelKey);
        probe.classroomOpen = c.classroomOpen;
        // Wrapped in an array because a JSON document needs an array or object at the top, and one
        // row is a bare null.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + c.json + "]");
        const ScheduleDetailmodel lesson(doc.array().at(0));
        EXPECT_EQ(probe.letter, c.letter) << c.json;
        EXPECT_EQ(Preferences::shared().boolForKey(PrefKeys::channelKey), c.stored) << c.json;
    }
}
