/*
 * Feeds small JSON texts to ClassRoomDataEntity and checks which sections become models and which
 * fields receive values. The settings keep the raw number beside the dock or logo position derived
 * from it, with a default where the number is unknown. The pid of a room record passes through
 * roomNumberFromPid, which yields nothing when it is out of range. The last test covers
 * TRTCParams, which combines such a room number with the user and signature held in the shared
 * Preferences, so it clears them before and after.
 */
#include "classroom/model/ClassRoomDataEntity.h"
#include "core/Preferences.h"
#include "platform/rtc/TRTCParams.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A null pointer stands for no data at all, while "{}" gives an empty map. Malformed JSON also
// ends as an empty map, so a typing slip in a case looks like "{}" instead of failing here.
std::optional<QVariantMap> data(const char *json)
{
    if (!json)
        return std::nullopt;
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

} // namespace

TEST(ClassRoomDataEntity, SectionsPresentAbsentOrWithoutData)
{
    struct Case
    {
        const char *name;
        const char *json;
        bool lesson, room, settings;
    };
    // For the room the key alone decides: both {"x":1} and the plain number 5 still produce a
    // model. An empty "data" object is likewise enough for the settings.
    const Case cases[] = {
        {"absent", nullptr, false, false, false},
        {"empty", "{}", false, false, false},
        {"all three",
            R"({"arrangementInfo":{"data":{"id":"a1"}},"classRoomInfo":{"data":{"pid":7}},
                "classRoomSettingInfo":{"data":{}}})",
            true, true, true},
        {"room without data", R"({"classRoomInfo":{"x":1}})", false, true, false},
        {"room not an object", R"({"classRoomInfo":5})", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ClassRoomDataEntity e(data(c.json));
        EXPECT_EQ(e.arrangementInfoModel.has_value(), c.lesson);
        EXPECT_EQ(e.classRoomInfoModel.has_value(), c.room);
        EXPECT_EQ(e.classSettingModel.has_value(), c.settings);
    }
    // A room record without "data" has no room number: the entry is refused.
    const ClassRoomDataEntity noData(data(R"({"classRoomInfo":{"x":1}})"));
    // The model itself exists, as the table above shows for the same JSON, so it can be
    // dereferenced. Only its fields are empty.
    EXPECT_FALSE(noData.classRoomInfoModel->pid);
    EXPECT_FALSE(noData.classRoomInfoModel->hostId);
    EXPECT_FALSE(roomNumberFromPid(noData.classRoomInfoModel->pid));
}

TEST(ClassRoomDataEntity, RoomRecordFields)
{
    const ClassRoomDataEntity e(data(R"({"arrangementInfo":{"data":{"id":"a1",
        "classCourseName":"数学","timeFrom":"2026-12-14 09:00:00","timeTo":"2026-12-14 10:00:00"}},
        "classRoomInfo":{"data":{"hostId":"t1","status":1,"classId":"a1","pid":103050,
        "createTime":"c","updateTime":"u"}}})"));
    const ClassRoomInfoModel &room = *e.classRoomInfoModel;
    EXPECT_EQ(room.hostId, QStringLiteral("t1"));
    EXPECT_EQ(room.status, 1);
    EXPECT_EQ(room.classId, QStringLiteral("a1"));
    // Comparing the optional with a number fails when it is empty, so this checks presence and
    // value together.
    EXPECT_EQ(room.pid, 103050);
    EXPECT_EQ(room.createTime, QStringLiteral("c"));
    EXPECT_EQ(room.updateTime, QStringLiteral("u"));
    // The lesson's JSON key is "id", but the model keeps it as tableId.
    EXPECT_EQ(e.arrangementInfoModel->tableId, QStringLiteral("a1"));
    EXPECT_EQ(e.arrangementInfoModel->classCourseName, QStringLiteral("数学"));
    // A text where a number belongs gives no value.
    const ClassRoomDataEntity texted(data(R"({"classRoomInfo":{"data":{"pid":"12"}}})"));
    EXPECT_FALSE(texted.classRoomInfoModel->pid);
}

TEST(ClassRoomDataEntity, SettingsMapping)
{
    struct Case
    {
        const char *json;
        std::optional<qint64> rawCamera;
        CameraViewDockPosition dock;
        std::optional<qint64> rawLogo;
        LogoLocation logo;
        bool cameraShown;
    };
    using D = CameraViewDockPosition;
    using L = LogoLocation;
    // Camera values 2, 3 and 4 pick right, top and bottom; 0, 5 and an absent value fall back to
    // left. For the logo, 0 means none while an absent value means left, so the two must not be
    // merged. The camera area stays shown unless the JSON holds a real false: the text "no" does
    // not hide it.
    const Case cases[] = {
        {"{}", std::nullopt, D::camera_left, std::nullopt, L::logo_left, true},
        {R"({"cameraAreaType":3})", 3, D::camera_top, std::nullopt, L::logo_left, true},
        {R"({"cameraAreaType":2})", 2, D::camera_right, std::nullopt, L::logo_left, true},
        {R"({"cameraAreaType":4})", 4, D::camera_bottom, std::nullopt, L::logo_left, true},
        {R"({"cameraAreaType":0})", 0, D::camera_left, std::nullopt, L::logo_left, true},
        {R"({"cameraAreaType":5})", 5, D::camera_left, std::nullopt, L::logo_left, true},
        {R"({"logoPositionType":0})", std::nullopt, D::camera_left, 0, L::logo_none, true},
        {R"({"logoPositionType":2})", std::nullopt, D::camera_left, 2, L::logo_right, true},
        {R"({"logoPositionType":3})", std::nullopt, D::camera_left, 3, L::logo_middle, true},
        {R"({"logoPositionType":4})", std::nullopt, D::camera_left, 4, L::logo_left, true},
        {R"({"cameraAreaShow":false})", std::nullopt, D::camera_left, std::nullopt, L::logo_left,
            false},
        {R"({"cameraAreaShow":"no"})", std::nullopt, D::camera_left, std::nullopt, L::logo_left,
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const ClassRoomSettingInfoModel s(QJsonDocument::fromJson(c.json).object());
        // The raw number survives even when the position falls back. For 5 the model holds 5 here
        // and camera_left in the next check.
        EXPECT_EQ(s.cameraAreaOrientation, c.rawCamera);
        EXPECT_EQ(s.cameraDockPosition, c.dock);
        EXPECT_EQ(s.logoPossionType, c.rawLogo);
        EXPECT_EQ(s.logoPosition, c.logo);
        EXPECT_EQ(s.isCameraAreaShow, c.cameraShown);
    }
}

TEST(ClassRoomDataEntity, RoomNumbersOutsideThirtyTwoBitsAreRefused)
{
    // The upper limit is the signed one: 2147483647 passes and 2147483648 is refused, although
    // quint32 could hold it. Zero counts as a valid room. Cutting 4294967301 to 32 bits would
    // leave 5, which is another room's number.
    const std::pair<std::optional<qint64>, std::optional<quint32>> cases[] = {
        {std::nullopt, std::nullopt},
        {0, 0u},
        {103050, 103050u},
        {2147483647, 2147483647u},
        {2147483648LL, std::nullopt},
        {4294967296LL + 5, std::nullopt}, // would have been cut to room 5
        {-1, std::nullopt},
    };
    for (const auto &[pid, room] : cases) {
        // The -999 only labels the absent case in a failure message; -1 would be confused with the
        // last case.
        SCOPED_TRACE(pid.value_or(-999));
        EXPECT_EQ(roomNumberFromPid(pid), room);
    }
}

TEST(ClassRoomDataEntity, BuiltFromLessonAndRoom)
{
    ScheduleDetailmodel lesson;
    lesson.tableId = QStringLiteral("L9");
    const auto e = ClassRoomDataEntity::withRoom(lesson, 42);
    EXPECT_EQ(e->arrangementInfoModel->tableId, QStringLiteral("L9"));
    EXPECT_EQ(e->classRoomInfoModel->pid, 42);
    EXPECT_EQ(e->classRoomInfoModel->status, 0);
    // The host is present but empty. An absent optional would not equal QString(), so this differs
    // from a room record without data, where hostId has no value.
    EXPECT_EQ(e->classRoomInfoModel->hostId, QString());
    EXPECT_FALSE(e->classSettingModel);
}

TEST(TRTCParamsTest, UserAndSignatureFromStoredDefaults)
{
    auto &prefs = Preferences::shared();
    prefs.clearForTesting();
    prefs.setValue(QStringLiteral("u-1"), PrefKeys::userId);
    TRTCParams p = TRTCParams::forRoom(2147483647u);
    EXPECT_EQ(p.userId, QStringLiteral("u-1"));
    // No signature is stored yet, and the result is empty text, not a failure.
    EXPECT_EQ(p.userSig, QString());
    // This is the largest number roomNumberFromPid lets through, and it must arrive unchanged.
    EXPECT_EQ(p.roomId, 2147483647u);
    EXPECT_EQ(p.sdkAppId, TRTCParams::kServiceSdkAppId);
    prefs.setValue(QStringLiteral("sig"), PrefKeys::kTXYSigId);
    // The signature is looked up at each forRoom call, so one stored later shows up in the next
    // parameters without a restart.
    EXPECT_EQ(TRTCParams::forRoom(1).userSig, QStringLiteral("sig"));
    prefs.clearForTesting();
}
