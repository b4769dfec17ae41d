#include "TestSupport.h"
#include "platform/updater/SoftwareUpdater.h"
#include "platform/updater/VersionCompare.h"

#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Parts are compared as numbers, not as text: in "2.10.0" against "2.9.9" the second parts 10 and
// 9 decide, which gives 1, while a text comparison would put "10" before "9".
TEST(VersionCompareTest, PartByPartAsIntegers)
{
    struct Case
    {
        const char *a;
        const char *b;
        // Holds only the direction, so compare() is free to return any positive or negative
        // number.
        int sign;
    } cases[] = {
        {"2.3.1", "2.3.1", 0},
        {"2.3.1", "2.4.0", -1},
        {"2.3.1", "2.3.2", -1},
        {"2.10.0", "2.9.9", 1},
        {"2.1.100", "2.2.0", -1}, // the weighted sum made these equal
        {"1.0.100", "1.1", -1},
        {"2.1", "2.1.0", 0}, // a missing part counts 0
        {"2.1.0.1", "2.1", 1},
        {"3", "2.99.99", 1},
        {"", "0", 0},
        {"", "2.0.0", -1},
        {"2.3.1", "", 1},
        {"2.3b.1", "2.3.1", 0}, // leading digits of a part
        {"x.1", "0.1", 0},
        {"99999999999.0", "2147483647.0", 0}, // clamped, no overflow
        {" 2 . 3 ", "2.3", 0},
    };
    for (const auto &c : cases) {
        const int got = VersionCompare::compare(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Brings any result down to -1, 0 or 1: a result of 7 gives 1 - 0 = 1, and -7 gives 0 - 1
        // = -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
        // The swapped pair must give the opposite sign, so each row tests both orders and the
        // equal rows must stay 0 both ways.
        const int back
            = VersionCompare::compare(QString::fromLatin1(c.b), QString::fromLatin1(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

// QDesktopServices finds its handler by slot name through the meta-object, hence Q_OBJECT here and
// the .moc include at the end of the file, which a class declared in a .cpp needs.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Called by the name "open" given in SetUp; renaming it or changing its QUrl argument would
    // still compile, but the address would no longer arrive.
    void open(const QUrl &url) { opened.append(url); }
};

class SoftwareUpdaterTest : public ::testing::Test
{
protected:
    // Declared first, so it is up before the updater is fetched and goes away after the recorder.
    StandInTest standIn;
    SoftwareUpdater &updater = SoftwareUpdater::sharedUpdater();
    UrlRecorder recorder;

    void SetUp() override
    {
        // From here on openUrl() calls for these schemes go to the recorder. The file scheme is
        // among them so that a local address, if one were opened, would show up in the list.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        QDesktopServices::setUrlHandler("http", &recorder, "open");
        QDesktopServices::setUrlHandler("file", &recorder, "open");
    }
    void TearDown() override
    {
        // A window left open would satisfy the wait in check() at once, and the next test would
        // read the old message.
        if (updater.window())
            delete updater.window();
        updater.setCurrentVersion({});
        // The handlers point at this fixture's recorder, which is destroyed right after TearDown.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("file");
    }

    // Starts a check and runs until the window shows up. A timeout is recorded but does not stop
    // the test, and null is returned, so callers assert the result before they use it.
    QDialog *check()
    {
        updater.checkForUpdates(nullptr);
        EXPECT_TRUE(waitUntil([&] { return updater.window() != nullptr; }));
        return updater.window();
    }
    QString message(QDialog *d) { return d->findChild<QLabel *>("message")->text(); }
};

TEST_F(SoftwareUpdaterTest, NewVersionOpensTheDownloadInTheBrowser)
{
    // The reply has to be scripted before check() asks for it. The version 2.4.0 is above the
    // 2.3.1 set below, which is what makes the window offer a download.
    standIn.http().script("GET", "/download/live/versionFile/teacher_update.json",
        StandInReply::json(QJsonObject {{"version", "2.4.0"},
            {"downloadURL", "https://download.example/TaliroTeacher-2.4.0.tar.gz"},
            {"releaseNotes", "<b>not html</b>"}}));
    updater.setCurrentVersion("2.3.1");
    QDialog *d = check();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(message(d), "新版本 2.4.0 可以下载了，当前版本 2.3.1。");
    // The notes come from the feed and are shown as plain text: the tags must appear as characters
    // and not turn into bold type.
    EXPECT_EQ(d->findChild<QPlainTextEdit *>("releaseNotes")->toPlainText(), "<b>not html</b>");
    // A second request while the window is shown brings it forward, no new fetch.
    const auto fetches
        = standIn.http().requestsTo("/download/live/versionFile/teacher_update.json").size();
    // Connected after the first check has finished, so it counts only what finishes from here on.
    QSignalSpy finished(&updater, &SoftwareUpdater::checkFinished);
    updater.checkForUpdates(nullptr);
    // Gives a wrongly started second request the chance to run before the window is compared.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(updater.window(), d);

    d->findChild<QPushButton *>("download")->click();
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.first(), QUrl("https://download.example/TaliroTeacher-2.4.0.tar.gz"));
    EXPECT_TRUE(waitUntil([&] { return updater.window() == nullptr; })); // closes on download

    // A check now fetches once and finishes once: a fetch of the request
    // above would have come and finished before it.
    ASSERT_NE(check(), nullptr);
    // The count was taken after the first fetch. Had the repeated request fetched as well, this
    // would be two higher instead of one.
    EXPECT_EQ(standIn.http().requestsTo("/download/live/versionFile/teacher_update.json").size(),
        fetches + 1);
    EXPECT_EQ(finished.count(), 1);
}

// Rows that must end in a message only. An equal version and an older one, such as 2.2.9 against
// 2.3.1, read the same; a 9.0 with a file or script address is invalid although its number is
// newer.
TEST_F(SoftwareUpdaterTest, OtherOutcomesOpenNothing)
{
    struct Case
    {
        const char *what;
        StandInReply reply;
        const char *message;
    } cases[] = {
        {"up to date",
            StandInReply::json(
                QJsonObject {{"version", "2.3.1"}, {"downloadURL", "https://d.example/x"}}),
            "当前版本 2.3.1 已是最新版本。"},
        {"older feed",
            StandInReply::json(
                QJsonObject {{"version", "2.2.9"}, {"downloadURL", "https://d.example/x"}}),
            "当前版本 2.3.1 已是最新版本。"},
        {"file address refused",
            StandInReply::json(QJsonObject {{"version", "9.0"}, {"downloadURL", "file:///bin/sh"}}),
            "更新信息无效。"},
        {"script address refused",
            StandInReply::json(
                QJsonObject {{"version", "9.0"}, {"downloadURL", "javascript:alert(1)"}}),
            "更新信息无效。"},
        {"not JSON", StandInReply::json(QByteArray("<html>")), "更新信息无效。"},
        {"server error", StandInReply::json(QByteArray("{}"), 500), "请检查网络后重试。"},
    };
    updater.setCurrentVersion("2.3.1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts this row's reply in place before the check that will fetch it.
        standIn.http().script("GET", "/download/live/versionFile/teacher_update.json", c.reply);
        QDialog *d = check();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(message(d), QString::fromUtf8(c.message));
        // Without the button the user has no way from this window to the refused address.
        EXPECT_EQ(d->findChild<QPushButton *>("download"), nullptr);
        // Frees the updater for the next row: check() waits for a window, and this one would pass
        // for the new one.
        delete d;
    }
    // Looked at once after the loop, so it covers the addresses of all rows.
    EXPECT_TRUE(recorder.opened.isEmpty());
}

} // namespace

#include "UpdaterTest.moc"
