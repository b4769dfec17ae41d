// What a restarted stand-in still has of what clients stored: avatars and
// classroom layouts.

#include "classroom-service/ClassroomService.h"
#include "classroom-service/routes/ServiceData.h"
#include "classroom-service/routes/StandInAccounts.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every service of the test uses one data folder; the next test gets the
// default (temporary) one again.
class SharedDataFolder
{
public:
    SharedDataFolder() { StandInDatabase::setDataDirectory(m_dir.path()); }
    ~SharedDataFolder() { StandInDatabase::setDataDirectory(QString()); }

private:
    QTemporaryDir m_dir;
};
} // namespace

TEST(StandInRestart, AvatarsAndLayoutsSurvive)
{
    SharedDataFolder folder;
    const QString key = QStringLiteral("avatar/10001/1.jpg");
    const QJsonObject layout {{"uId", "10001"}, {"cameraAreaType", 3}, {"logoPositionType", 2},
        {"cameraAreaShow", false}};
    {
        ClassroomService first;
        StandInAccounts &accounts = StandInAccounts::of(first);
        accounts.storeObject(key, QByteArray("\xff\xd8 jpeg bytes"));
        accounts.setHeadImageKey(*accounts.byUserId(QStringLiteral("10001")), key);
        ServiceData::of(first).saveClassroomSetting(QStringLiteral("10001"), layout);
    }

    ClassroomService second;
    StandInAccounts &accounts = StandInAccounts::of(second);
    EXPECT_EQ(accounts.storedObjects().value(key), QByteArray("\xff\xd8 jpeg bytes"));
    EXPECT_EQ(accounts.byUserId(QStringLiteral("10001"))->headImageKey, key);
    // Other accounts keep having no avatar.
    EXPECT_TRUE(accounts.byUserId(QStringLiteral("10002"))->headImageKey.isEmpty());
    EXPECT_EQ(ServiceData::of(second).classroomSetting(QStringLiteral("10001")), layout);
    EXPECT_EQ(ServiceData::of(second).classroomSetting(QStringLiteral("10002")), std::nullopt);
}
