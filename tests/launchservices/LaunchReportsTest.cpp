/*
 * Runs the launch-time reports against a local test service: a crash report left by an earlier run
 * is shown, written to crash.txt and uploaded, and one push log is uploaded for each launch. An
 * upload has two steps, a request for credentials and then a put under /oss/, and the tests count
 * both to see how far it got. Each LaunchReports object plays one launch; what passes between
 * launches lies on disk and in the preferences. An AlertWatcher must exist before
 * startCrashReporter is called on a readable report, since that call returns once the alert is
 * answered.
 */
#include "launchservices/LaunchReports.h"
#include "RequestsAnswered.h"
#include "TestSupport.h"
#include "classroom-service/routes/StandInObjectStorage.h"
#include "core/AppFolders.h"
#include "core/Preferences.h"
#include "platform/crashreporter/CrashReporter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kCredentialsPath = QStringLiteral("/live/oss/sts/sign/device");

// Answers the crash alert like a teacher: records it, presses its button.
class AlertWatcher
{
public:
    // The alert blocks the test's own code, so the button is pressed from a timer, which keeps
    // firing inside the alert's event loop.
    AlertWatcher()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The timer can fire again while an answered box is still up; remembering the box
            // keeps it from being counted and pressed twice.
            if (!box || box == m_last)
                return;
            m_last = box;
            ++shown;
            // Text and buttons are copied before the click, as the box may be gone once the test
            // looks at them.
            text = box->text();
            buttons.clear();
            for (QAbstractButton *b : box->buttons())
                buttons.append(b->text());
            if (!box->buttons().isEmpty())
                box->buttons().first()->click();
        });
        m_timer.start();
    }
    int shown = 0;
    QString text;
    QStringList buttons;

private:
    QTimer m_timer;
    // Turns null when the box is deleted, so a later box at the same address is still taken as a
    // new one.
    QPointer<QMessageBox> m_last;
};

// A complete report of a signal 11 crash, for tests that need a readable report but not a real
// crash in a child process.
QByteArray cannedReport()
{
    return "TaliroCrash 1\nsignal 11\ncode 1\naddress 0x0\npid 99\ntid 99\ntime 1700000000\n"
           "process TaliroTeacher\nversion 2.3.1\nsystem Debian\nbacktrace\n"
           "/opt/TaliroTeacher(main+0x10) [0x401000]\nend\n";
}

class LaunchReportsTest : public ::testing::Test
{
protected:
    StandInTest standIn;
    // Refers into the service that standIn owns, so standIn has to stay declared above it: members
    // are initialised in that order.
    StandInObjectStorage &storage = objectStorageOf(standIn.service());

    void SetUp() override
    {
        // A report or log left by an earlier test would raise an alert or start an upload that
        // this test does not expect.
        QDir(AppFolders::appFolderPath()).removeRecursively();
        QDir(CrashReporter::defaultDirectory()).removeRecursively();
        // The version becomes part of the crash upload's key, so it is fixed here and taken away
        // again in TearDown.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.3.1"));
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationVersion(QString());
        QDir(CrashReporter::defaultDirectory()).removeRecursively();
    }

    // Puts a report where the next startCrashReporter looks for one. The folder is made first,
    // since opening a file does not create it. A failed assertion leaves only this helper, not the
    // test that called it.
    static void leavePendingReport(const QByteArray &data = cannedReport())
    {
        QDir().mkpath(CrashReporter::defaultDirectory());
        QFile f(CrashReporter().pendingReportPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // A missing file and an empty one both read as an empty array.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The uploads that reached the object storage, whether it accepted or rejected them.
    QList<RecordedRequest> puts() { return standIn.http().requestsTo("/oss/*"); }
    // True once what the reports asked for has been answered: the requests
    // and the uploads; one not in the stand-in's record was never sent.
    static bool settled(LaunchReports &reports)
    {
        // The order follows an upload's course: the credentials request is answered first, then
        // the upload ends, then the work queued by that end runs. Checks that something was not
        // sent mean little before this has returned true.
        return requestsAnswered() && waitUntil([&] { return reports.uploadsInFlight() == 0; })
            && waitForQueuedWork();
    }
};

// Follows one crash through two launches: the first shows, writes and uploads it, the second finds
// nothing to do.
TEST_F(LaunchReportsTest, CrashInThePreviousRunIsShownWrittenAndUploaded)
{
    // The previous run: a real crash in a child process.
    QProcess child;
    // The child gets the directory in which this process will look for the report. It must die of
    // the signal, which the check on CrashExit confirms; a normal exit would leave nothing to
    // test.
    child.start(QStringLiteral(CRASH_CHILD_PATH), {CrashReporter::defaultDirectory(), "segv"});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    // The user id goes into both the credentials query and the upload's key.
    Preferences::shared().setValue(QStringLiteral("42"), PrefKeys::userId);

    // This launch.
    {
        AlertWatcher alert;
        LaunchReports reports;
        reports.startCrashReporter(); // returns once the alert is answered
        EXPECT_EQ(alert.shown, 1);
        EXPECT_EQ(alert.text, "亲爱的用户您好，捕获到上次有崩溃");
        EXPECT_EQ(alert.buttons, QStringList {"知道了"});

        const QString crashFile = AppFolders::documentsPath() + "/TaliroTeacher/crash.txt";
        const QByteArray written = readFile(crashFile);
        EXPECT_TRUE(written.contains("Exception Type:  SIGSEGV")) << written.toStdString();
        EXPECT_TRUE(written.contains("taliroCrashNow"));

        // The upload goes on after startCrashReporter has returned, so the stored object has to be
        // waited for. If none arrives, the storage's last rejection is printed.
        ASSERT_TRUE(waitUntil([&] { return storage.objects.size() == 1; }))
            << storage.lastRejection.toStdString();
        const auto credentials = standIn.http().requestsTo(kCredentialsPath);
        ASSERT_EQ(credentials.size(), 1);
        EXPECT_EQ(credentials.first().method, "GET");
        EXPECT_EQ(credentials.first().rawQuery, "userId=42");
        ASSERT_EQ(puts().size(), 1);
        EXPECT_TRUE(puts()
                        .first()
                        .header("Authorization")
                        .startsWith("OSS " + storage.accessKeyId.toUtf8() + ":"));

        // The stored key is the bucket, the kind of report, the user and version, then the time.
        // User 42 with version 2.3.1 gives 42_2.3.1 as the third part.
        const QString key = storage.objects.keys().first();
        static const QRegularExpression keyForm(
            "^taliro-teacher-logs/mac_teacher_crash/42_2\\.3\\.1/"
            "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
        EXPECT_TRUE(keyForm.match(key).hasMatch()) << key.toStdString();
        EXPECT_EQ(storage.objects.value(key).body, written);
        EXPECT_TRUE(waitUntil([&] { return reports.uploadsInFlight() == 0; }));
        EXPECT_TRUE(QFile::exists(crashFile)); // kept for the next report to replace
    }

    // The launch after that: nothing pending, no alert, nothing sent.
    AlertWatcher alert;
    // The records are not cleared in between, so the counts of one below are the first launch's
    // request and put. The crash.txt still on disk must not be uploaded again.
    LaunchReports reports;
    reports.startCrashReporter();
    ASSERT_TRUE(settled(reports));
    EXPECT_EQ(alert.shown, 0);
    EXPECT_EQ(standIn.http().requestsTo(kCredentialsPath).size(), 1);
    EXPECT_EQ(puts().size(), 1);
}

// Plays one launch for each row. Showing the alert, writing crash.txt and clearing the pending
// report must happen in each of them; only the upload depends on the user id and the credentials.
TEST_F(LaunchReportsTest, CrashReportEdgeCases)
{
    struct Case
    {
        const char *what;
        QString userId;
        QString version;
        std::optional<StandInReply> credentials;
        // Tells where the upload stopped: without a user id not even credentials are asked for,
        // while a failed or incomplete reply costs one request and no put.
        int credentialRequests;
        const char *keyPattern; // nullptr: nothing stored
    } cases[] = {
        {"no login since installation", {}, "2.3.1", {}, 0, nullptr},
        {"no version text: no '_' part", "7", {}, {}, 1,
            "^taliro-teacher-logs/mac_teacher_crash/7/\\d{4}-"},
        {"credentials without a security token", "7", "2.3.1",
            StandInReply::success(QJsonObject {{"AccessKeyId", "a"}, {"AccessKeySecret", "b"},
                {"EndPoint", "http://127.0.0.1:1/oss"}, {"BucketName", "taliro-teacher-logs"}}),
            1, nullptr},
        {"failed credentials reply", "7", "2.3.1", StandInReply::failure("no"), 1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        standIn.http().clearRequests();
        storage.objects.clear();
        // An empty id is stored as an invalid value, which stands for a user who has never logged
        // in, not for one with an empty name.
        Preferences::shared().setValue(
            c.userId.isEmpty() ? QVariant() : QVariant(c.userId), PrefKeys::userId);
        QCoreApplication::setApplicationVersion(c.version);
        // A row without a reply of its own gets the service's normal credentials.
        if (c.credentials)
            standIn.http().script("GET", kCredentialsPath, *c.credentials);
        leavePendingReport();

        AlertWatcher alert;
        LaunchReports reports;
        reports.startCrashReporter();
        EXPECT_EQ(alert.shown, 1); // shown before any upload is tried
        EXPECT_TRUE(QFile::exists(AppFolders::crashFilePath()));
        EXPECT_FALSE(CrashReporter().hasPendingCrashReport());
        if (c.keyPattern) {
            ASSERT_TRUE(waitUntil([&] { return storage.objects.size() == 1; }));
            EXPECT_TRUE(
                QRegularExpression(c.keyPattern).match(storage.objects.keys().first()).hasMatch())
                << storage.objects.keys().first().toStdString();
        } else {
            // That nothing was stored can be told only after the requests and uploads have come to
            // rest.
            ASSERT_TRUE(settled(reports));
            EXPECT_TRUE(storage.objects.isEmpty());
            EXPECT_TRUE(puts().isEmpty());
        }
        EXPECT_EQ(standIn.http().requestsTo(kCredentialsPath).size(), c.credentialRequests);
        // Removed so that the next row's check for the file proves a new write.
        QFile::remove(AppFolders::crashFilePath());
    }
}

// A report that cannot be parsed is deleted without an alert or a crash.txt, so it does not come
// up again at the next launch.
TEST_F(LaunchReportsTest, UnreadableReportIsPurgedWithoutAlert)
{
    leavePendingReport("not a report");
    AlertWatcher alert;
    LaunchReports reports;
    reports.startCrashReporter();
    ASSERT_TRUE(settled(reports));
    EXPECT_EQ(alert.shown, 0);
    EXPECT_FALSE(CrashReporter().hasPendingCrashReport());
    EXPECT_FALSE(QFile::exists(AppFolders::crashFilePath()));
}

// With a debugger attached the report is neither shown nor sent nor deleted, and the next launch
// without one handles it as usual.
TEST_F(LaunchReportsTest, UnderADebuggerThePendingReportWaits)
{
    leavePendingReport();
    Preferences::shared().setValue(QStringLiteral("7"), PrefKeys::userId);
    {
        AlertWatcher alert;
        LaunchReports reports;
        // Replaces the real check and has to be set before startCrashReporter, which acts on the
        // answer.
        reports.debuggerAttached = [] { return true; };
        reports.startCrashReporter();
        ASSERT_TRUE(settled(reports));
        EXPECT_EQ(alert.shown, 0);
        EXPECT_TRUE(CrashReporter().hasPendingCrashReport());
        EXPECT_TRUE(standIn.http().requestsTo(kCredentialsPath).isEmpty());
    }
    AlertWatcher alert;
    LaunchReports reports;
    reports.debuggerAttached = [] { return false; };
    reports.startCrashReporter();
    EXPECT_EQ(alert.shown, 1);
    EXPECT_FALSE(CrashReporter().hasPendingCrashReport());
    // Its upload runs to its end: one on its way at exit stays in Qt's network thread.
    EXPECT_TRUE(settled(reports));
}

// Each launch sends the push log whose name sorts last and deletes it after the upload. Here
// livepusher_20261213.log goes first, and with it gone the second launch finds
// livepusher_20261201.log.
TEST_F(LaunchReportsTest, PushLogsOneALaunchLastNamedFirst)
{
    Preferences::shared().setValue(QStringLiteral("42"), PrefKeys::userId);
    const QString folder = AppFolders::appFolderPath();
    writeFile(folder + "/logs/livepusher_20261201.log", "older");
    writeFile(folder + "/logs/livepusher_20261213.log", "newer");
    writeFile(folder + "/other.log", "not a push log");

    for (const char *expected : {"newer", "older"}) {
        SCOPED_TRACE(expected);
        standIn.http().clearRequests();
        LaunchReports reports;
        reports.uploadLastPushLog();
        // The put is recorded before its reply has been handled, so the wait also covers the end
        // of the upload.
        ASSERT_TRUE(
            waitUntil([&] { return puts().size() == 1 && reports.uploadsInFlight() == 0; }));
        EXPECT_EQ(puts().first().body, expected);
        // The path is decoded before it is compared, as the sender may have escaped characters in
        // it.
        EXPECT_TRUE(QUrl::fromPercentEncoding(puts().first().path.toUtf8())
                        .startsWith("/oss/taliro-teacher-logs/mac_teacher_obslog/42/"));
        ASSERT_TRUE(waitForQueuedWork());
    }
    EXPECT_FALSE(QFile::exists(folder + "/logs/livepusher_20261201.log"));
    EXPECT_FALSE(QFile::exists(folder + "/logs/livepusher_20261213.log"));
    EXPECT_TRUE(QFile::exists(folder + "/other.log"));

    // Nothing left: no request at all.
    standIn.http().clearRequests();
    LaunchReports reports;
    reports.uploadLastPushLog();
    ASSERT_TRUE(settled(reports));
    EXPECT_TRUE(standIn.http().requests().empty());
}

// The credentials reply is well formed but carries a wrong secret, so the put is signed wrongly
// and the storage rejects it. The log must then stay on disk for a later launch.
TEST_F(LaunchReportsTest, FailedPushLogUploadKeepsTheFile)
{
    Preferences::shared().setValue(QStringLiteral("42"), PrefKeys::userId);
    const QString log = AppFolders::appFolderPath() + "/livepusher_1.log";
    // This log lies directly in the app folder, not in its logs folder; the search covers both
    // places.
    writeFile(log, "log");
    standIn.http().script("GET", kCredentialsPath,
        StandInReply::success(QJsonObject {{"AccessKeyId", storage.accessKeyId},
            {"AccessKeySecret", "wrong"}, {"SecurityToken", storage.securityToken},
            {"EndPoint", standIn.service().httpBase() + "oss"},
            {"BucketName", storage.bucketName}}));
    LaunchReports reports;
    // Stays empty until the upload ends, which keeps a failure apart from an upload still running.
    std::optional<bool> ok;
    QObject::connect(
        &reports, &LaunchReports::uploadFinished, [&](const QString &, bool r) { ok = r; });
    reports.uploadLastPushLog();
    ASSERT_TRUE(waitUntil([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    EXPECT_TRUE(QFile::exists(log));
}

TEST_F(LaunchReportsTest, BothUploadsOfALaunchRunToTheirEnd)
{
    // Each upload keeps its own client: the second credentials reply must not
    // cut off the first put.
    Preferences::shared().setValue(QStringLiteral("42"), PrefKeys::userId);
    writeFile(AppFolders::appFolderPath() + "/livepusher_1.log", "push log");
    leavePendingReport();
    AlertWatcher alert;
    LaunchReports reports;
    QStringList finished;
    QObject::connect(&reports, &LaunchReports::uploadFinished, [&](const QString &key, bool ok) {
        EXPECT_TRUE(ok) << key.toStdString();
        // The key in this signal has no bucket in front, unlike the storage's own keys, so its
        // first part is the kind of report.
        finished.append(key.section('/', 0, 0));
    });
    reports.uploadLastPushLog();
    reports.startCrashReporter();
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 2; }));
    // The two uploads run side by side and may end in either order.
    finished.sort();
    EXPECT_EQ(finished, (QStringList {"mac_teacher_crash", "mac_teacher_obslog"}));
    EXPECT_EQ(storage.objects.size(), 2);
}

TEST(AppFoldersTest, FoldersAreMadeOnDemand)
{
    const QString documents = AppFolders::documentsPath();
    // Removed first, so finding the folder afterwards proves that asking for its path created it.
    QDir(documents + "/KVX_TXLog_T").removeRecursively();
    // The path of a log folder ends in a slash, so a file name can be appended to it directly.
    EXPECT_EQ(AppFolders::logFolderPath("KVX_TXLog_T"), documents + "/KVX_TXLog_T/");
    EXPECT_TRUE(QFileInfo(documents + "/KVX_TXLog_T").isDir());
    EXPECT_EQ(AppFolders::crashFilePath(), documents + "/TaliroTeacher/crash.txt");
    EXPECT_TRUE(QFileInfo(documents + "/TaliroTeacher").isDir());
}

} // namespace
