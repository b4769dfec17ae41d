// The device check against the stand-in: a full run with the test picture
// and tone stores a report whose addresses are the stored uploads, "上传日志"
// puts an archive that reads back as the log folder, and with the service
// down finish and upload both come back for another try. The log archive is
// read back with Python's zipfile.
#include "DeviceCheckTestSupport.h"
#include "HeldService.h"
#include "RequestsAnswered.h"
#include "TestDevicesSwitch.h"
#include "TestSupport.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/WindowRegistry.h"
#include "classroom-service/routes/DeviceReports.h"
#include "classroom-service/routes/StandInObjectStorage.h"
#include "core/AppFolders.h"
#include "core/Preferences.h"
#include "platform/rtc/RtcLocalCamera.h"
#include "platform/rtc/RtcLocalMicrophone.h"
#include "platform/rtc/RtcLocalSpeaker.h"
#include "settings/Settings.h"
#include "settings/devicecheck/DeviceCheckMedia.h"
#include "settings/devicecheck/MicrophoneRecording.h"
#include "settings/devicecheck/SettingCameraView.h"
#include "settings/devicecheck/SettingCheckResult.h"
#include "settings/devicecheck/SettingLouderView.h"
#include "settings/devicecheck/SettingMicroPhoneView.h"
#include "settings/devicecheck/SettingSystemCheckView.h"
#include "settings/devicecheck/SettingsVC.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString logFolder()
{
    return AppFolders::documentsPath() + QStringLiteral("/KVX_TXLog_T");
}

// An address nobody answers at.
QString deadBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

class DeviceCheckStandInTest : public ::testing::Test
{
protected:
    DeviceCheckStandInTest()
    {
        signInTeacher(standIn.service());
        DJTipHUD::setMillisecondsPerSecond(20);
        MicrophoneRecording::setSecondMsForTesting(60);
        QDir(logFolder()).removeRecursively();
        QFile::remove(SettingsVC::logZipPath());
        WindowRegistry::shared().clearForTesting();
        Settings::install();
    }
    ~DeviceCheckStandInTest() override
    {
        for (QWidget *w : WindowRegistry::shared().windows(WindowKind::DeviceCheck))
            delete w;
        WindowRegistry::shared().clearForTesting();
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        MicrophoneRecording::setSecondMsForTesting(1000);
        QDir(logFolder()).removeRecursively();
    }

    SettingsVC *open()
    {
        const QList<QWidget *> w
            = WindowRegistry::shared().bringForwardOrCreate(WindowKind::DeviceCheck);
        return w.isEmpty() ? nullptr : w.front()->findChild<SettingsVC *>();
    }

    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Straight to the result page, the checks passed: its finish button.
    QPushButton *toResult(SettingsVC *page)
    {
        QTest::mouseClick(page->leftBtnView->item(0), Qt::LeftButton);
        click(page->micPhoneCheckView()->visitableBtn);
        return page->resultView->finishBtn;
    }

    // The machine has no camera or microphone: the test picture and tone.
    TestDevicesSwitch testDevices;
    StandInTest standIn;
};

} // namespace

TEST_F(DeviceCheckStandInTest, FullRunStoresTheReportWithTheUploadsAddresses)
{
    MicrophoneRecording::setSecondMsForTesting(150);
    QPointer<SettingsVC> page = open();
    ASSERT_TRUE(page);
    click(page->sytemCheckV->nextBtn);
    SettingCameraView *camera = page->cameraCheckView();
    // The test picture stands in for a camera and the step keeps a frame.
    ASSERT_TRUE(waitUntil([&] { return !camera->image.isNull(); }));
    click(camera->visitableBtn);
    ASSERT_TRUE(waitUntil([&] { return !camera->fileSaveURL.isEmpty(); }));

    // The real test sound plays (or says it cannot where there is no output).
    click(page->speakerCheckView()->playBtn);
    ASSERT_TRUE(waitForQueuedWork());
    click(page->speakerCheckView()->visitableBtn);
    SettingMicroPhoneView *mic = page->micPhoneCheckView();
    EXPECT_TRUE(mic->isMonitoring());
    double loudest = 0;
    click(mic->playBtn);
    ASSERT_TRUE(mic->isRecording);
    QObject::connect(mic->recorder(), &MicrophoneRecording::levelChanged,
        [&](double level) { loudest = std::max(loudest, level); });
    ASSERT_TRUE(waitUntil([&] { return !mic->fileSaveURL.isEmpty(); }));
    EXPECT_GT(loudest, 0.5); // the tone moved the meter
    click(mic->visitableBtn);

    ASSERT_TRUE(page->resultView && page->resultView->isVisible());
    click(page->resultView->finishBtn);
    EXPECT_FALSE(page->resultView->finishBtn->isEnabled()); // while the report is pending
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    EXPECT_FALSE(WindowRegistry::shared().contains(WindowKind::DeviceCheck));

    const QList<QJsonObject> reports = DeviceReports::stored(standIn.service());
    ASSERT_EQ(reports.size(), 1);
    const QJsonObject report = reports.front();
    const QString captureUrl = report["cameraDTO"].toObject()["captureUrl"].toString();
    const QString recordUrl = report["mircophoneDTO"].toObject()["recordUrl"].toString();
    // Seen and heard: with the switch the checked devices are the test
    // devices, found under their own names.
    EXPECT_EQ(DeviceCheckMedia::current().cameraName(), "测试摄像头（测试画面）");
    EXPECT_EQ(RtcLocalMicrophone().microphoneName(), "测试麦克风（测试音）");
    EXPECT_EQ(report["cameraDTO"].toObject()["cameraResult"], QJsonValue("正常"));
    EXPECT_EQ(report["mircophoneDTO"].toObject()["mircophoneDetail"], QJsonValue("能听见且看见"));
    EXPECT_EQ(
        report["userId"], QJsonValue(Preferences::shared().value(PrefKeys::userId).toString()));

    const auto picture = DeviceReports::upload(standIn.service(), captureUrl);
    ASSERT_TRUE(picture) << captureUrl.toStdString();
    EXPECT_EQ(picture->fileName, "device.jpeg");
    EXPECT_EQ(picture->contentType, "image/jpeg");
    EXPECT_FALSE(QImage::fromData(picture->body, "JPEG").isNull());
    // Served at the address the upload returned.
    QNetworkAccessManager nam;
    QNetworkReply *served = nam.get(QNetworkRequest(QUrl(captureUrl)));
    ASSERT_TRUE(waitUntil([&] { return served->isFinished(); }));
    EXPECT_EQ(served->readAll(), picture->body);
    EXPECT_EQ(served->header(QNetworkRequest::ContentTypeHeader).toString(), "image/jpeg");
    served->deleteLater();
    const auto recording = DeviceReports::upload(standIn.service(), recordUrl);
    ASSERT_TRUE(recording) << recordUrl.toStdString();
    EXPECT_EQ(recording->fileName, "audioCheck.wav");
    EXPECT_EQ(recording->contentType, "audio/wav");
    EXPECT_TRUE(recording->body.startsWith("RIFF"));
    EXPECT_GT(recording->body.size(), 44 + 44100 * 4 / 10); // a tenth of a second at least
    QFile kept(SettingMicroPhoneView::recordingFilePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), recording->body); // the file is left in place
}

// Without a camera or microphone and without the switch, the steps find
// none, nothing runs in their place and nothing of them is uploaded.
TEST_F(DeviceCheckStandInTest, WithoutDevicesTheStepsFindNoneAndUploadNothing)
{
    const TestDevicesSwitch noTestDevices(false);
    qunsetenv("TALIRO_MEDIA_AUDIO_SOURCE");
    if (!RtcLocalCamera::defaultCameraId().isEmpty()
        || !RtcLocalMicrophone().microphoneName().isEmpty())
        GTEST_SKIP() << "this machine has a camera or a microphone";
    QPointer<SettingsVC> page = open();
    ASSERT_TRUE(page);
    click(page->sytemCheckV->nextBtn);
    SettingCameraView *camera = page->cameraCheckView();
    EXPECT_EQ(camera->cameraList->text(), "未检测到摄像头");
    ASSERT_TRUE(waitForQueuedWork()); // an opened camera would have said so
    EXPECT_TRUE(camera->image.isNull());
    click(camera->visitableBtn);
    EXPECT_TRUE(camera->image.isNull());

    // The speaker is the one the classroom's list would open first.
    SettingLouderView *speaker = page->speakerCheckView();
    const QString speakerName = RtcLocalSpeaker::defaultSpeakerName();
    EXPECT_EQ(speaker->louderList->text(),
        speakerName.isEmpty() ? QStringLiteral("未检测到扬声器") : speakerName);
    click(speaker->visitableBtn);
    if (speakerName.isEmpty()) {
        EXPECT_EQ(speaker->checkResultStr, "异常");
    }
    SettingMicroPhoneView *mic = page->micPhoneCheckView();
    EXPECT_EQ(mic->louderList->text(), "未检查到麦克风");
    EXPECT_FALSE(mic->isMonitoring());
    click(mic->playBtn);
    EXPECT_FALSE(mic->isRecording); // nothing to record: the step stays usable
    EXPECT_EQ(mic->recorder(), nullptr);
    click(mic->unVisitableBtn);
    ASSERT_TRUE(page->resultView && page->resultView->isVisible());

    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(standIn.http().requestsTo("/live/upload/device").isEmpty());
    EXPECT_EQ(camera->fileSaveURL, "");
    EXPECT_EQ(mic->fileSaveURL, "");
}

TEST_F(DeviceCheckStandInTest, RecordingStillUploadsAfterTheWindowClosed)
{
    MicrophoneRecording::setSecondMsForTesting(100);
    QPointer<SettingsVC> page = open();
    page->micPhoneCheckView();
    QTest::mouseClick(page->leftBtnView->item(0), Qt::LeftButton);
    click(page->micPhoneCheckView()->playBtn);
    QPointer<MicrophoneRecording> recording = page->micPhoneCheckView()->recorder();
    ASSERT_TRUE(recording);
    QString address;
    QObject::connect(
        recording, &MicrophoneRecording::uploaded, [&](const QString &a) { address = a; });
    QTest::mouseClick(page->closeBtn, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return !address.isEmpty(); }));
    EXPECT_TRUE(DeviceReports::upload(standIn.service(), address));
    EXPECT_TRUE(waitUntil([&] { return recording.isNull(); }));
}

TEST_F(DeviceCheckStandInTest, OnlyAFinishedRecordingIsUploaded)
{
    FakeDevices devices;
    devices.microphone->failFinishing = true;
    // A file of an earlier recording lies where this one would be.
    writeFile(SettingMicroPhoneView::recordingFilePath(), "an older recording");
    QPointer<SettingsVC> page = open();
    QTest::mouseClick(page->leftBtnView->item(0), Qt::LeftButton);
    SettingMicroPhoneView *mic = page->micPhoneCheckView();
    click(mic->playBtn);
    ASSERT_TRUE(mic->isRecording);
    ASSERT_TRUE(waitUntil([&] { return !mic->isRecording; }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(standIn.http().requestsTo("/live/upload/device").isEmpty());
    EXPECT_EQ(mic->fileSaveURL, "");

    // A recording that finishes goes up.
    devices.microphone->failFinishing = false;
    click(mic->playBtn);
    ASSERT_TRUE(waitUntil([&] { return !mic->fileSaveURL.isEmpty(); }));
    EXPECT_EQ(standIn.http().requestsTo("/live/upload/device").size(), 1);
}

TEST_F(DeviceCheckStandInTest, UploadedLogsReadBackAsTheFolder)
{
    writeFile(logFolder() + "/trtc_20241214.log", "first log\n");
    writeFile(logFolder() + "/sub/AgoraRtcSDK.log", "agora\n");
    QDir().mkpath(logFolder() + "/empty");
    QTemporaryDir outside;
    writeFile(outside.filePath("secret.txt"), "not a log");
    QFile::link(outside.filePath("secret.txt"), logFolder() + "/link.txt");
    QFile::link(outside.path(), logFolder() + "/linkdir");
    // An archive of an earlier upload is replaced, never sent.
    writeFile(SettingsVC::logZipPath(), "OLD ARCHIVE");

    QPointer<SettingsVC> page = open();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    click(page->uploadBtn);
    EXPECT_FALSE(page->uploadBtn->isEnabled());
    EXPECT_TRUE(DJLayerView::instance()->isShowing());
    ASSERT_TRUE(waitUntil([&] { return page->uploadBtn->isEnabled(); }));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "上传成功");

    StandInObjectStorage &storage = objectStorageOf(standIn.service());
    ASSERT_EQ(storage.objects.size(), 1);
    const QString path = storage.objects.keys().front();
    const QString userId = Preferences::shared().value(PrefKeys::userId).toString();
    const QString version = QCoreApplication::applicationVersion();
    const QString prefix = storage.bucketName + "/live/mac_client/teacher_txlog/" + userId
        + (version.isEmpty() ? QString() : "_" + version) + "/";
    ASSERT_TRUE(path.startsWith(prefix)) << path.toStdString();
    const QDateTime at
        = QDateTime::fromString(path.mid(prefix.size()).chopped(4), "yyyy-MM-dd HH:mm:ss");
    EXPECT_TRUE(at.isValid() && at >= before.addSecs(-1) && at <= QDateTime::currentDateTime());

    QTemporaryDir dir;
    const QString got = dir.filePath("got.zip");
    writeFile(got, storage.objects.value(path).body);
    const ZipReadBack zip = readZipWithPython(got);
    ASSERT_TRUE(zip.readable);
    QStringList names = zip.names();
    names.sort();
    EXPECT_EQ(names,
        QStringList({"KVX_TXLog_T/empty/", "KVX_TXLog_T/sub/", "KVX_TXLog_T/sub/AgoraRtcSDK.log",
            "KVX_TXLog_T/trtc_20241214.log"}));
    for (const ZipEntry &e : zip.entries) {
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_TRUE(e.stored);
        EXPECT_FALSE(e.text.contains("not a log"));
    }
    // The archive stays beside the folder.
    QFile left(SettingsVC::logZipPath());
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), storage.objects.value(path).body);
}

TEST_F(DeviceCheckStandInTest, EmptyLogFolderGivesAnArchiveWithoutEntries)
{
    QDir().mkpath(logFolder());
    QPointer<SettingsVC> page = open();
    click(page->uploadBtn);
    ASSERT_TRUE(waitUntil([&] { return page->uploadBtn->isEnabled(); }));
    StandInObjectStorage &storage = objectStorageOf(standIn.service());
    ASSERT_EQ(storage.objects.size(), 1);
    QTemporaryDir dir;
    writeFile(dir.filePath("got.zip"), storage.objects.begin()->body);
    const ZipReadBack zip = readZipWithPython(dir.filePath("got.zip"));
    EXPECT_TRUE(zip.readable);
    EXPECT_TRUE(zip.entries.isEmpty());
}

TEST_F(DeviceCheckStandInTest, LogUploadFailuresAreToldAndRetriable)
{
    QPointer<SettingsVC> page = open();
    // No folder yet: nothing zipped, nothing made.
    click(page->uploadBtn);
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "您尚未进过课室");
    EXPECT_TRUE(page->uploadBtn->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(logFolder()));
    DJTipHUD::dismiss();

    // An old archive that cannot be removed ends the upload; it is never sent.
    writeFile(logFolder() + "/a.log", "a");
    QDir().mkpath(SettingsVC::logZipPath() + "/blocked");
    click(page->uploadBtn);
    ASSERT_TRUE(waitUntil([&] { return page->uploadBtn->isEnabled(); }));
    EXPECT_TRUE(DJTipHUD::instance()->label()->text().startsWith("上传失败："));
    EXPECT_TRUE(DJTipHUD::instance()->label()->text().endsWith(")"));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_TRUE(objectStorageOf(standIn.service()).objects.isEmpty());
    QDir(SettingsVC::logZipPath()).removeRecursively();
    DJTipHUD::dismiss();

    // Credentials without their token: nothing put, the overlay goes, and
    // the teacher hears why.
    const auto told = [] {
        return DJTipHUD::instance()->displaying() ? DJTipHUD::instance()->label()->text()
                                                  : QString();
    };
    standIn.http().script("GET", "/live/oss/sts/sign/device",
        StandInReply::success(QJsonObject {{"AccessKeyId", "id"}, {"AccessKeySecret", "s"},
            {"EndPoint", standIn.service().httpBase() + "oss"}, {"BucketName", "b"}}));
    click(page->uploadBtn);
    ASSERT_TRUE(waitUntil([&] { return page->uploadBtn->isEnabled(); }));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_EQ(told(), "上传失败：未取得上传凭证)");
    EXPECT_TRUE(objectStorageOf(standIn.service()).objects.isEmpty());
    DJTipHUD::dismiss();

    // The service paused: its credentials never come; told with the reason.
    {
        HeldService pause(standIn.http(), "/live/oss/sts/sign/device", page);
        click(page->uploadBtn);
        ASSERT_TRUE(waitUntil([&] { return page->uploadBtn->isEnabled(); }));
        EXPECT_FALSE(DJLayerView::instance()->isShowing());
        EXPECT_EQ(told(), "上传失败：未取得上传凭证：-1001 请求超时。)");
        DJTipHUD::dismiss();
    }
    ASSERT_TRUE(requestsAnswered());

    // The service down: the overlay goes, the button comes back, and why.
    qputenv("TALIRO_API_BASE", deadBase().toUtf8());
    click(page->uploadBtn);
    ASSERT_TRUE(waitUntil([&] { return page->uploadBtn->isEnabled(); }));
    EXPECT_FALSE(DJLayerView::instance()->isShowing());
    EXPECT_TRUE(told().startsWith("上传失败：未取得上传凭证：")) << told().toStdString();
    EXPECT_TRUE(objectStorageOf(standIn.service()).objects.isEmpty());
}

TEST_F(DeviceCheckStandInTest, FinishWithTheServiceDownOrRefusingSaysItFailed)
{
    FakeDevices devices; // no device needed here
    QPointer<SettingsVC> page = open();
    QPushButton *finish = toResult(page);

    // Refused: an error reply.
    standIn.http().script(
        "POST", "/ravoraziv/api/v1/user/deviceinfo/user", StandInReply::failure("busy"));
    click(finish);
    ASSERT_TRUE(waitUntil([&] { return finish->isEnabled(); }));
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "上传失败");
    EXPECT_TRUE(page);
    DJTipHUD::dismiss();

    // Down: the transfer fails.
    const QByteArray base = qgetenv("TALIRO_API_BASE");
    qputenv("TALIRO_API_BASE", deadBase().toUtf8());
    click(finish);
    EXPECT_FALSE(finish->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return finish->isEnabled(); }));
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "上传失败");
    EXPECT_TRUE(page);
    EXPECT_TRUE(DeviceReports::stored(standIn.service()).isEmpty());

    // Back up: the next finish goes through and closes the window.
    qputenv("TALIRO_API_BASE", base);
    click(finish);
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    EXPECT_EQ(DeviceReports::stored(standIn.service()).size(), 1);
}

// A report the service takes long to answer: past the time an answer
// takes, finish says its outcome is not known yet; the answer, even one
// later than an upload's time-out, then closes the window as it would have
// at once.
TEST_F(DeviceCheckStandInTest, ASlowReportIsToldAsNotKnownYetThenLearnt)
{
    FakeDevices devices; // no device needed here
    QPointer<SettingsVC> page = open();
    QPushButton *finish = toResult(page);
    HttpRequest::setTimeoutsForTesting(scaledMs(300), scaledMs(100));
    standIn.http().hold({}, QStringLiteral("/ravoraziv/api/v1/user/deviceinfo/*"));
    click(finish);
    EXPECT_EQ(finish->text(), QStringLiteral("正在提交..."));
    ASSERT_TRUE(waitUntil([&] { return finish->text() == QStringLiteral("提交结果待确认..."); }));
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("网络较慢，提交结果待确认"));

    EXPECT_EQ(standIn.http().release(), 1);
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    EXPECT_EQ(DeviceReports::stored(standIn.service()).size(), 1);
    HttpRequest::setTimeoutsForTesting(0, 0);
}

// A report whose connection went while it waited may be stored: it is told
// as not known, and 完成 then closes the window without a second report.
TEST_F(DeviceCheckStandInTest, AReportThatMayBeStoredIsNotSentAgain)
{
    FakeDevices devices; // no device needed here
    QPointer<SettingsVC> page = open();
    QPushButton *finish = toResult(page);
    const QString path = QStringLiteral("/ravoraziv/api/v1/user/deviceinfo/user");
    StandInReply dropped;
    dropped.dropConnection = true;
    standIn.http().script("POST", path, dropped, -1);
    click(finish);
    ASSERT_TRUE(waitUntil([&] { return finish->isEnabled(); }));
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), QStringLiteral("网络无应答，提交结果待确认"));
    const auto sent = standIn.http().requestsTo(path).size();
    click(finish);
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    ASSERT_TRUE(requestsAnswered());
    EXPECT_EQ(standIn.http().requestsTo(path).size(), sent);
    standIn.http().clearScripts();
}

// A paused service: the camera step's picture that could not go is told,
// and finish says what it waits for until the report's time-out. The
// report names the devices the steps used.
TEST_F(DeviceCheckStandInTest, APausedServiceIsToldAndTheReportNamesTheDevices)
{
    QPointer<SettingsVC> page = open();
    ASSERT_TRUE(page);
    const auto tip = [] {
        return DJTipHUD::instance()->label() ? DJTipHUD::instance()->label()->text() : QString();
    };
    click(page->sytemCheckV->nextBtn);
    SettingCameraView *camera = page->cameraCheckView();
    ASSERT_TRUE(waitUntil([&] { return !camera->image.isNull(); }));
    {
        HeldService pause(standIn.http(), QStringLiteral("/live/upload/device"), page);
        // Uploads and reports keep a time-out of their own.
        HttpRequest::setTimeoutsForTesting(scaledMs(300), scaledMs(300));
        click(camera->visitableBtn);
        EXPECT_TRUE(waitUntil([&] { return tip() == QStringLiteral("摄像头画面上传失败"); }))
            << tip().toStdString();
    }
    ASSERT_TRUE(requestsAnswered());
    EXPECT_TRUE(camera->fileSaveURL.isEmpty());
    DJTipHUD::dismiss();
    click(page->speakerCheckView()->visitableBtn);
    click(page->micPhoneCheckView()->visitableBtn);
    ASSERT_TRUE(page->resultView && page->resultView->isVisible());
    QPushButton *finish = page->resultView->finishBtn;
    {
        HeldService pause(
            standIn.http(), QStringLiteral("/ravoraziv/api/v1/user/deviceinfo/*"), page);
        HttpRequest::setTimeoutsForTesting(scaledMs(300), scaledMs(300));
        click(finish);
        EXPECT_FALSE(finish->isEnabled());
        EXPECT_EQ(finish->text(), QStringLiteral("正在提交..."));
        // Past every time-out the report is still waited for.
        ASSERT_TRUE(
            waitUntil([&] { return finish->text() == QStringLiteral("提交结果待确认..."); }));
        EXPECT_FALSE(finish->isEnabled());
    }
    // The service runs again and answers: the window closes, one report stored.
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    ASSERT_TRUE(requestsAnswered());
    const QList<QJsonObject> reports = DeviceReports::stored(standIn.service());
    ASSERT_EQ(reports.size(), 1);
    const QJsonObject cameraDTO = reports.back()["cameraDTO"].toObject();
    const QString name = DeviceCheckMedia::current().cameraName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(cameraDTO["currentCameraDevice"].toString(), name);
    EXPECT_EQ(cameraDTO["cameraList"].toArray(), QJsonArray({name}));
    const QJsonObject micDTO = reports.back()["mircophoneDTO"].toObject();
    EXPECT_EQ(micDTO["currentMircophoneDevice"].toString(), RtcLocalMicrophone().microphoneName());
}

TEST(MicrophoneSessionMedia, TheToneIsMonitoredAndRecorded)
{
    qunsetenv("TALIRO_MEDIA_AUDIO_SOURCE");
    const TestDevicesSwitch testDevices;
    QTemporaryDir dir;
    RtcLocalMicrophone session;
    QString error;
    ASSERT_TRUE(session.startMonitoring(&error)) << error.toStdString();
    session.setMonitorVolume(0.2f);
    EXPECT_TRUE(session.isMonitoring());
    const QString path = dir.filePath("rec.wav");
    ASSERT_TRUE(session.startRecording(path, &error)) << error.toStdString();
    EXPECT_FALSE(session.startRecording(path)); // one at a time
    // The test microphone comes first, whatever else the machine has: the
    // tone at a fifth of full scale, about -17 dB.
    EXPECT_EQ(session.microphoneName(), "测试麦克风（测试音）");
    float loudest = -160;
    waitUntil([&] {
        loudest = std::max(loudest, session.averagePower());
        return loudest > -18.5f;
    });
    // A tenth of a second and more recorded.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(path).size() > 44 + 44100 * 4 / 10; }));
    session.stopMonitoring();
    EXPECT_FALSE(session.isMonitoring());
    ASSERT_TRUE(session.stopRecording(&error)) << error.toStdString();
    EXPECT_EQ(session.averagePower(), -160.0f);
    EXPECT_NEAR(loudest, -17.0f, 1.5f);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_GT(f.size(), 44 + 44100 * 4 / 10);
    EXPECT_FALSE(session.stopRecording(&error)); // nothing left to finish
}
