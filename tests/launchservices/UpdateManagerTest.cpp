/*
 * Checks two kinds of downloaded JSON: the version reply that decides whether an update starts and
 * is forced, and the layout configuration that sets classroom window sizes. The update tests pass
 * replies to the shared UpdateManager, directly or through an HTTP fetch, and read the result from
 * a recording updater and from isForced(). The layout tests script the download path, fetch, wait
 * for the answer and then read the fields of LiveRoomViewSizeManager. Both managers are shared by
 * the whole process, so the fixtures reset them before and after each test.
 */
#include "launchservices/UpdateManager.h"
#include "RequestsAnswered.h"
#include "TestSupport.h"
#include "api/HttpHandler.h"
#include "launchservices/AppServices.h"
#include "launchservices/ClassroomLayoutConfig.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "platform/updater/SoftwareUpdater.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Writes both kinds of call into one list, so a test can compare their order as well as their
// number: automatic checks go off before the explicit check.
class FakeUpdater : public Updater
{
public:
    void setAutomaticallyChecksForUpdates(bool on) override
    {
        automatic = on;
        calls.append(on ? "automatic on" : "automatic off");
    }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void checkForUpdates(QObject *) override { calls.append("check"); }

    bool automatic = true;
    QStringList calls;
};

// Text that does not hold a JSON object becomes an empty map, because object() then returns an
// empty object. A typing slip in a test's JSON therefore looks like a reply without data.
QVariant reply(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

class UpdateManagerTest : public ::testing::Test
{
protected:
    UpdateManager &manager = UpdateManager::shared();
    FakeUpdater updater;
    void SetUp() override
    {
        AppServices::install(); // as the program does at start-up
        manager.resetForTesting();
        manager.setUpdaterForTesting(&updater);
    }
    // The reset runs while the fake updater still exists; the fixture's members are destroyed
    // after TearDown.
    void TearDown() override { manager.resetForTesting(); }
};

TEST_F(UpdateManagerTest, VersionFileDecidesUpdateAndForce)
{
    const QStringList started {"automatic off", "check"};
    // A latest version above the running one starts the updater, and a running version below the
    // last usable one forces the update. Parts compare as numbers: 2.1.100 is older than 2.2.0
    // because 1 is less than 2, and 2.10.0 is newer than 2.9.0 because 10 is more than 9.
    struct Case
    {
        const char *what;
        const char *running;
        const char *file;
        bool forcedBefore;
        QStringList calls;
        bool forcedAfter;
    } cases[] = {
        {"up to date", "2.3.1", R"({"data": {"latestVersion": "2.3.1", "lastUseable": "2.0.0"}})",
            true, {}, false},
        {"newer, force true", "2.3.1",
            R"({"data": {"latestVersion": "2.4.0", "lastUseable": "2.0.0", "force": true}})", false,
            started, true},
        {"newer, force absent keeps the flag", "2.3.1",
            R"({"data": {"latestVersion": "2.4.0", "lastUseable": "2.0.0"}})", false, started,
            false},
        {"newer, force absent keeps a set flag", "2.3.1",
            R"({"data": {"latestVersion": "2.4.0", "lastUseable": "2.0.0"}})", true, started, true},
        {"newer, force not a flag", "2.3.1",
            R"({"data": {"latestVersion": "2.4.0", "lastUseable": "2.0.0", "force": "true"}})",
            false, started, false},
        {"below the last usable: forced whatever force says", "2.3.1",
            R"({"data": {"latestVersion": "2.4.0", "lastUseable": "2.3.2", "force": false}})",
            false, started, true},
        {"2.1.100 is older than 2.2.0", "2.1.100",
            R"({"data": {"latestVersion": "2.2.0", "lastUseable": "2.0.0"}})", false, started,
            false},
        {"2.10.0 is newer than 2.9.0", "2.10.0",
            R"({"data": {"latestVersion": "2.9.0", "lastUseable": "2.9.0"}})", true, {}, false},
        {"empty last usable never forces", "2.3.1",
            R"({"data": {"latestVersion": "2.3.1", "lastUseable": ""}})", false, {}, false},
        {"no data", "2.3.1", R"({"success": true})", true, {}, true},
        {"data not an object", "2.3.1", R"({"data": "2.4.0"})", true, {}, true},
        {"latest not a text", "2.3.1", R"({"data": {"latestVersion": 2.4, "lastUseable": "1"}})",
            true, {}, true},
        {"no running version", "", R"({"data": {"latestVersion": "9", "lastUseable": "9"}})", false,
            {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the flag the previous row left. The "force true" row ends forced, for example,
        // and the row after it must start unforced.
        manager.resetForTesting();
        manager.setUpdaterForTesting(&updater);
        updater.calls.clear();
        manager.setRunningVersionForTesting(QString::fromLatin1(c.running));
        // This needs a running version: as the last row shows, nothing is forced when it is empty,
        // so such a row has to keep forcedBefore false.
        if (c.forcedBefore) // a forced state from an earlier reply of the run
            manager.checkVersion(
                reply(R"({"data": {"latestVersion": "99", "lastUseable": "99"}})"));
        ASSERT_EQ(manager.isForced(), c.forcedBefore);
        // The preparing reply may itself have started the updater; those calls do not belong to
        // the row.
        updater.calls.clear();

        manager.checkVersion(reply(c.file));
        EXPECT_EQ(updater.calls, c.calls);
        EXPECT_EQ(manager.isForced(), c.forcedAfter);
    }

    // No reply at all changes nothing.
    updater.calls.clear();
    manager.checkVersion(QVariant());
    EXPECT_TRUE(updater.calls.isEmpty());
}

TEST_F(UpdateManagerTest, LoginSeesItThroughTheGate)
{
    // The gate must be this very object, so that a flag set by checkVersion is the one the login
    // reads.
    ASSERT_EQ(UpdateGate::shared(), &manager);
    manager.setRunningVersionForTesting("1.0.0");
    manager.checkVersion(reply(R"({"data": {"latestVersion": "2", "lastUseable": "2"}})"));
    EXPECT_TRUE(UpdateGate::shared()->isForced());
    updater.calls.clear();
    UpdateGate::shared()->checkForUpdatesNow();
    EXPECT_EQ(updater.calls, (QStringList {"automatic off", "check"}));
}

TEST_F(UpdateManagerTest, PublishedVersionFileFromTheService)
{
    StandInTest standIn;
    manager.setRunningVersionForTesting("0.9.0");
    // The path ends in an encoded blank, which the script has to repeat. Running 0.9.0 is below
    // the last usable 0.9.5, so this reply both starts the updater and forces.
    standIn.http().script("GET", "/download/live/versionFile/mac_teacher_version%20",
        StandInReply::success(QJsonObject {{"latestVersion", "1.0.0"}, {"lastUseable", "0.9.5"}}));
    HttpRequest::fetchVersionFile(
        [](const QVariant &r) { UpdateManager::shared().checkVersion(r); });
    ASSERT_TRUE(waitUntil([&] { return !updater.calls.isEmpty(); }));
    EXPECT_TRUE(manager.isForced());

    // The stand-in's own file names the current version: nothing to do.
    manager.resetForTesting();
    manager.setUpdaterForTesting(&updater);
    manager.setRunningVersionForTesting("1.0.0");
    updater.calls.clear();
    // No updater call is expected this time, so the arrival of the reply needs a signal of its
    // own.
    bool replied = false;
    HttpRequest::fetchVersionFile([&](const QVariant &r) {
        UpdateManager::shared().checkVersion(r);
        replied = true;
    });
    ASSERT_TRUE(waitUntil([&] { return replied; }));
    EXPECT_TRUE(updater.calls.isEmpty());
    EXPECT_FALSE(manager.isForced());
}

class LayoutConfigTest : public ::testing::Test
{
protected:
    StandInTest standIn;
    LiveRoomViewSizeManager &sizes = LiveRoomViewSizeManager::shared();
    void SetUp() override { sizes.resetForTesting(); }
    void TearDown() override { sizes.resetForTesting(); }

    void fetch()
    {
        // Earlier fetches of the same test are already recorded, so the wait is for growth beyond
        // this count. That way the second wait covers the new request and not just the old ones.
        const auto before = standIn.http().requests().size();
        ClassroomLayoutConfig::fetchClassroomLayoutConfig();
        ASSERT_TRUE(waitUntil([&] { return standIn.http().requests().size() > before; }));
        ASSERT_TRUE(requestsAnswered()); // and its reply applied
    }
};

TEST_F(LayoutConfigTest, FetchedAtLaunchFromTheDownloadHost)
{
    standIn.http().script("GET", "/download/live/config/app_config.json",
        StandInReply::json(QByteArray(R"({"data": {"classroom": {
                              "pptWindow": {"w": 800}, "mediaWindow": {"w": 1e30}},
                              "urls": {"webPlayer": "https://player.example/p.html"}}})")));
    fetch();
    const RecordedRequest &r = standIn.http().requests().back();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/download/live/config/app_config.json");
    EXPECT_TRUE(r.rawQuery.isEmpty());
    EXPECT_TRUE(r.header("Authorization").isEmpty());
    // The file gives just the width, 800 in third place; the other values are filled in for it.
    EXPECT_EQ(sizes.pptWindow, (LimitWindowModel {180, 97, 800, 180, true, 2, 25, 25}));
    EXPECT_EQ(sizes.mediaWindow.w, 320); // absurd width: the entry's default
    EXPECT_EQ(sizes.webPlayerURL, "https://player.example/p.html");
}

TEST_F(LayoutConfigTest, FailedFetchKeepsBuiltInValues)
{
    const LimitWindowModel builtIn = sizes.documentWindow;
    const QString player = sizes.webPlayerURL;
    StandInReply dropped;
    dropped.dropConnection = true;
    // One answer arrives with status 200 but is not JSON, the other never arrives; both must leave
    // the values alone.
    for (const StandInReply &reply :
        {StandInReply::json(QByteArray("<html>not json</html>"), 200), dropped}) {
        standIn.http().script("GET", "/download/live/config/app_config.json", reply);
        fetch();
        EXPECT_EQ(sizes.documentWindow, builtIn);
        EXPECT_EQ(sizes.webPlayerURL, player);
    }
    // The stand-in's own file: the built-in sizes and its player page.
    fetch();
    EXPECT_EQ(sizes.documentWindow, builtIn);
    // The changed player address proves that this fetch was applied, which the unchanged sizes
    // alone could not show.
    EXPECT_EQ(sizes.webPlayerURL, standIn.service().httpBase() + "web/web_media_player.html");
}

} // namespace
