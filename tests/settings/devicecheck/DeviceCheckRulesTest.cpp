// The device check's rules without widgets: the report from the steps'
// answers, the result page's model, the logs' object key, the meter, the
// countdown, the menu's table; the microphone session's level and WAV file;
// and the stand-in's check of a report.
#include "DeviceCheckTestSupport.h"
#include "TestDevicesSwitch.h"
#include "TestSupport.h"
#include "classroom-service/routes/DeviceReports.h"
#include "platform/rtc/RtcLevelMeter.h"
#include "platform/rtc/RtcLocalMicrophone.h"
#include "platform/rtc/RtcTestDevices.h"
#include "platform/rtc/RtcWavWriter.h"
#include "settings/model/DeviceCheckReport.h"
#include "settings/model/DeviceCheckSteps.h"
#include "settings/model/IPAdressTool.h"
#include "settings/model/ResultModel.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A default-constructed answer stands for a step nobody answered. The report is expected to show
// it as 异常 with the detail 未检测 and a false state, and the result dictionary gives it the same two
// texts.
const DeviceCheckStepResult kUnanswered;

// The result word is derived from the same flag as the state, so the two cannot disagree in a
// test. The braces fill the struct by position: state, result, detail, then the saved file's
// address.
DeviceCheckStepResult answered(bool yes, const QString &detail, const QString &url = {})
{
    return {yes, yes ? QStringLiteral("正常") : QStringLiteral("异常"), detail, url};
}

// The trip through JSON text turns QVariant types into plain JSON ones, so the comparisons see
// text, numbers, booleans and nulls as a receiver would.
QJsonObject asJson(const QVariantMap &report)
{
    // What goes over the wire.
    return QJsonDocument::fromJson(QJsonDocument(QJsonObject::fromVariantMap(report)).toJson())
        .object();
}

} // namespace

TEST(DeviceCheckReport, FromTheStepsAnswers)
{
    SystemCheckFacts system;
    system.localIP = QStringLiteral("10.0.0.7");
    system.osStr = QStringLiteral("Linux 6.1.0");
    // The keys differ from the report's: "name" comes out as cpu, while "mem" keeps its name.
    system.hadrInDic = QVariantMap {{"name", "AMD Ryzen 2.9 GHz"}, {"mem", "16 G"}};

    struct Case
    {
        const char *what;
        DeviceCheckStepResult camera, speaker, microphone;
        const char *cameraResult, *cameraDetail;
        bool cameraState;
        const char *speakerDetail, *microphoneDetail;
    } cases[] = {
        {"unanswered", kUnanswered, kUnanswered, kUnanswered, "异常", "未检测", false, "未检测",
            "未检测"},
        {"passed", answered(true, "能看见", "http://x/c.jpeg"), answered(true, "能听见"),
            answered(true, "能听见且看见", "http://x/m.wav"), "正常", "能看见", true, "能听见",
            "能听见且看见"},
        {"failed", answered(false, "不能看见"), answered(false, "不能听见"),
            answered(false, "不能听见或看见"), "异常", "不能看见", false, "不能听见",
            "不能听见或看见"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The organisation id goes in as text and the user id as a number, and both must keep
        // their type: QJsonValue("42") does not equal QJsonValue(42).
        const QJsonObject r = asJson(DeviceCheckReport::buildDeviceReport(
            system, c.camera, c.speaker, c.microphone, "42", 1001, "3.1.0"));
        EXPECT_EQ(DeviceReports::problem(r), QString());
        EXPECT_EQ(r.value("orgId"), QJsonValue("42")); // as stored
        EXPECT_EQ(r.value("userId"), QJsonValue(1001));
        EXPECT_EQ(r.value("appVersion"), QJsonValue("3.1.0"));

        const QJsonObject s = r.value("systemInfoDTO").toObject();
        EXPECT_EQ(s.value("systemInfoState"), QJsonValue(true)); // the system step cannot fail
        EXPECT_EQ(s.value("systemInfoResult"), QJsonValue("正常"));
        EXPECT_EQ(s.value("systemInfoDetail"), QJsonValue("正常"));
        EXPECT_EQ(s.value("localIP"), QJsonValue("10.0.0.7"));
        EXPECT_EQ(s.value("os"), QJsonValue("Linux 6.1.0"));
        EXPECT_EQ(s.value("cpu"), QJsonValue("AMD Ryzen 2.9 GHz"));
        EXPECT_EQ(s.value("mem"), QJsonValue("16 G"));
        // Nothing above sets a delay, a frame loss or a public address, yet the keys must be
        // there, the first two as the text "0" and not as numbers.
        EXPECT_EQ(s.value("networkDelay"), QJsonValue("0"));
        EXPECT_EQ(s.value("frameLoss"), QJsonValue("0"));
        EXPECT_EQ(s.value("publicIP"), QJsonValue(""));

        const QJsonObject cam = r.value("cameraDTO").toObject();
        EXPECT_EQ(cam.value("cameraResult"), QJsonValue(c.cameraResult));
        EXPECT_EQ(cam.value("cameraDetail"), QJsonValue(c.cameraDetail));
        EXPECT_EQ(cam.value("cameraState"), QJsonValue(c.cameraState));
        // With no upload, as in the failed case, this is an empty string. A missing key would read
        // as Undefined, which is not equal to it, so the key has to stay in the report.
        EXPECT_EQ(cam.value("captureUrl"), QJsonValue(c.camera.fileSaveURL));
        // No device names are passed to the builder here, so the list is empty and the current
        // devices are fixed words. A run through the real steps puts the camera's name in both
        // places.
        EXPECT_EQ(cam.value("cameraList"), QJsonValue(QJsonArray()));
        EXPECT_EQ(cam.value("currentCameraDevice"), QJsonValue("front"));
        const QJsonObject sp = r.value("speakerDTO").toObject();
        EXPECT_EQ(sp.value("speakerDetail"), QJsonValue(c.speakerDetail));
        EXPECT_EQ(sp.value("currentSpeakerDevice"), QJsonValue("speaker"));
        const QJsonObject mic = r.value("mircophoneDTO").toObject();
        EXPECT_EQ(mic.value("mircophoneDetail"), QJsonValue(c.microphoneDetail));
        EXPECT_EQ(mic.value("recordUrl"), QJsonValue(c.microphone.fileSaveURL));
        EXPECT_EQ(mic.value("currentMircophoneDevice"), QJsonValue("defaultMic"));
    }
}

TEST(DeviceCheckReport, MissingIdsAndHardware)
{
    struct Case
    {
        const char *what;
        // No map at all and a map lacking an entry must both end as null in the report, not as an
        // absent key: Undefined does not equal Null.
        std::optional<QVariantMap> hardware;
        QJsonValue cpu, mem;
    } cases[] = {
        {"no hardware", std::nullopt, QJsonValue::Null, QJsonValue::Null},
        {"no memory entry", QVariantMap {{"name", "cpu"}}, QJsonValue("cpu"), QJsonValue::Null},
        {"both", QVariantMap {{"name", "cpu"}, {"mem", "8 G"}}, QJsonValue("cpu"),
            QJsonValue("8 G")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SystemCheckFacts system;
        system.hadrInDic = c.hardware;
        const QJsonObject r = asJson(DeviceCheckReport::buildDeviceReport(
            system, kUnanswered, kUnanswered, kUnanswered, QVariant(), QVariant(), QString()));
        EXPECT_FALSE(r.contains("orgId"));
        EXPECT_FALSE(r.contains("userId"));
        EXPECT_EQ(r.value("systemInfoDTO").toObject().value("cpu"), c.cpu);
        EXPECT_EQ(r.value("systemInfoDTO").toObject().value("mem"), c.mem);
        EXPECT_EQ(DeviceReports::problem(r), QString());
    }
}

TEST(DeviceCheckReport, TheStandInRefusesReportsOfAnotherShape)
{
    // Here the user id is text, while the first test sends a number. Both are accepted, so the
    // id's type is refused below only for an object.
    const QJsonObject good = asJson(DeviceCheckReport::buildDeviceReport(
        {}, kUnanswered, kUnanswered, kUnanswered, "1", "2", "1.0"));
    // Returns a copy of the good report with one key changed. An empty object name means the top
    // level, and an Undefined value removes the key instead of setting it.
    auto with = [&](const QString &object, const QString &key, const QJsonValue &value) {
        QJsonObject r = good;
        if (object.isEmpty()) {
            // insert returns an iterator and remove returns nothing, so the cast to void gives
            // both branches of the conditional the same type.
            value.isUndefined() ? r.remove(key) : void(r.insert(key, value));
            return r;
        }
        // toObject hands back a copy, so the changed inner object has to be inserted again below;
        // otherwise the report would stay good.
        QJsonObject inner = r.value(object).toObject();
        value.isUndefined() ? inner.remove(key) : void(inner.insert(key, value));
        r.insert(object, inner);
        return r;
    };
    struct Case
    {
        const char *what;
        QJsonObject report;
    } cases[] = {
        {"missing object", with("", "speakerDTO", QJsonValue::Undefined)},
        {"microphone spelled right", with("", "microphoneDTO", QJsonObject())},
        {"state as text", with("cameraDTO", "cameraState", "true")},
        {"missing address", with("mircophoneDTO", "recordUrl", QJsonValue::Undefined)},
        {"list not an array", with("speakerDTO", "speakerList", "")},
        {"unknown key", with("systemInfoDTO", "gpu", "x")},
        {"user id as object", with("", "userId", QJsonObject())},
    };
    // The unchanged report must pass first. Otherwise the refusals below could come from a fault
    // all the cases share and would prove nothing about the one changed key.
    EXPECT_EQ(DeviceReports::problem(good), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(DeviceReports::problem(c.report), QString());
    }
}

TEST(DeviceCheckReport, ResultDictionaryAndModel)
{
    // The order is camera, speaker, microphone. The three answers differ in result or detail, so
    // swapping two of them shows up in the fields below.
    const QMap<QString, QString> d = DeviceCheckReport::makeResultDictionary(
        answered(true, "能看见"), kUnanswered, answered(false, "不能听见或看见"));
    const std::optional<ResultModel> m = ResultModel::fromDictionary(d);
    ASSERT_TRUE(m);
    // The system step is not an argument, so its result is fixed at 正常. Its detail is "---" here,
    // whereas the report sends 正常 for it.
    EXPECT_EQ(m->sysResult, "正常");
    EXPECT_EQ(m->sysResultDetail, "---");
    EXPECT_EQ(m->camResult, "正常");
    EXPECT_EQ(m->camResultDetail, "能看见");
    EXPECT_EQ(m->loudResult, "异常");
    EXPECT_EQ(m->loudResultDetail, "未检测");
    EXPECT_EQ(m->micResult, "异常");
    EXPECT_EQ(m->micResultDetail, "不能听见或看见");

    // Every one of the eight keys is required.
    for (const QString &key : ResultModel::keys()) {
        SCOPED_TRACE(key.toStdString());
        QMap<QString, QString> missing = d;
        missing.remove(key);
        EXPECT_FALSE(ResultModel::fromDictionary(missing));
    }
    // Four steps with a result and a detail each make eight. The count also keeps the loop above
    // from passing over an empty or shortened key list.
    EXPECT_EQ(ResultModel::keys().size(), 8);
}

TEST(DeviceCheckReport, LogObjectKey)
{
    // Month, day, minute and second have one digit, so the expected key shows the zero padding,
    // and 14 shows the 24-hour clock.
    const QDateTime at(QDate(2024, 3, 2), QTime(14, 5, 9));
    EXPECT_EQ(DeviceCheckReport::logObjectKey("1234", "3.1.0", at),
        "live/mac_client/teacher_txlog/1234_3.1.0/2024-03-02 14:05:09.zip");
    // An empty version takes its underscore with it, leaving the bare user id as the folder.
    EXPECT_EQ(DeviceCheckReport::logObjectKey("1234", QString(), at),
        "live/mac_client/teacher_txlog/1234/2024-03-02 14:05:09.zip");
}

TEST(DeviceCheckSteps, MeterLevelIsClampedToTheMeter)
{
    // The expected levels follow (power + 160) / 160, held between 0 and 1: -120 gives 40 / 160 =
    // 0.25, and 6 gives 1.0375, cut to 1. NaN needs its own row because it fails ordinary
    // comparisons and could slip through a clamp.
    const struct
    {
        float power;
        double level;
    } cases[] = {{-400.0f, 0.0}, {-160.0f, 0.0}, {-120.0f, 0.25}, {-80.0f, 0.5}, {-16.0f, 0.9},
        {0.0f, 1.0}, {6.0f, 1.0}, {std::nanf(""), 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.power);
        EXPECT_NEAR(DeviceCheckSteps::meterLevel(c.power), c.level, 1e-6);
    }
}

TEST(DeviceCheckSteps, CountdownTitles)
{
    MicrophoneCountdown countdown;
    QStringList titles;
    // The sixth tick is the empty one that ends this loop, so no "0" is ever shown. The check
    // after it is a seventh tick.
    while (const auto title = countdown.tick())
        titles.append(*title);
    EXPECT_EQ(titles, QStringList({"5", "4", "3", "2", "1"}));
    EXPECT_FALSE(countdown.tick()); // and stays ended until reset
    countdown.reset();
    EXPECT_EQ(countdown.tick(), QStringLiteral("5"));
}

TEST(DeviceCheckSteps, LocalAddressWithoutInterfacesIsError)
{
    EXPECT_EQ(IPAdressTool::addressOf(QList<QNetworkInterface>()), "error");
    using I = IPAdressTool::Interface;
    const QHostAddress lan("192.168.1.20"), v6("fe80::1"), ns("127.0.0.2"), lo("127.0.0.1");
    struct Case
    {
        const char *what;
        // Each interface is given as up, loopback, addresses. In "a network" the IPv6 address
        // comes first and must be skipped. An address in 127.x on a link that is not the loopback
        // counts, but gives way to a LAN address even when that is listed later.
        QList<I> interfaces;
        QString expected;
    } cases[] = {
        {"nothing", {}, "error"},
        {"only the loopback", {{true, true, {lo}}}, "error"},
        {"a network", {{true, true, {lo}}, {true, false, {v6, lan}}}, "192.168.1.20"},
        {"a network that is down", {{false, false, {lan}}}, "error"},
        // The local run's private network namespace: jv0 carries 127.0.0.2.
        {"a namespace's own link", {{true, true, {lo}}, {true, false, {ns}}}, "127.0.0.2"},
        {"a real address wins", {{true, false, {ns}}, {true, false, {lan}}}, "192.168.1.20"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IPAdressTool::addressOf(c.interfaces), c.expected) << c.what;
    // This asks the machine running the test, so the address cannot be known beforehand; the
    // checks accept the word "error" or some IPv4 address other than 127.0.0.1.
    const QString mine = IPAdressTool::sharedInstance().getDeviceIPAddresses();
    EXPECT_TRUE(mine == "error" || QHostAddress(mine).protocol() == QAbstractSocket::IPv4Protocol)
        << mine.toStdString();
    EXPECT_NE(mine, "127.0.0.1");
}

TEST(MicrophoneSession, LevelOfChannelZeroPerTenMilliseconds)
{
    auto power
        = [](const std::function<qint16(int frame)> &left, int frames, qint16 right = 32000) {
              // A new meter for each call keeps one case's samples out of the next. At 44100 Hz,
              // 10 ms are 441 frames, which is why 441 frames give a reading and 440 do not.
              RtcLevelMeter meter(44100);
              QList<qint16> samples;
              for (int i = 0; i < frames; ++i)
                  samples << left(i) << right;
              meter.addInterleaved(samples.constData(), frames, 2);
              return meter.averagePower();
          };
    EXPECT_EQ(power([](int) { return qint16(0); }, 441), -160.0f); // the loud right is not read
    // Levels are relative to 32768, so -32768 is full scale, 0 dB. Half of that, 16384, gives 20 *
    // log10(0.5) = -6.02 dB.
    EXPECT_NEAR(power([](int) { return qint16(-32768); }, 441), 0.0f, 0.01f);
    EXPECT_NEAR(power([](int) { return qint16(16384); }, 441), -6.02f, 0.01f);
    // A sine with a peak of 0.5 has an RMS of 0.5 / sqrt(2) = 0.354, or -9.03 dB. Its period is
    // about 20.9 frames, so 441 frames do not hold whole periods, hence the wider tolerance.
    EXPECT_NEAR(
        power([](int i) { return qint16(std::lround(16384 * std::sin(i * 0.3))); }, 441 * 3),
        -9.03f, 0.2f);
    // Less than 10 ms measures nothing yet.
    EXPECT_EQ(power([](int) { return qint16(16384); }, 440), -160.0f);
    // 1e-12 would be -240 dB; the result is held at the meter's floor of -160.
    EXPECT_EQ(RtcLevelMeter::powerFromRms(1e-12), -160.0f);
}

TEST(MicrophoneSession, WavFileHeaderAndSizes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wav");
    RtcWavWriter writer(44100, 2);
    ASSERT_TRUE(writer.open(path));
    QString error;
    // Finishing without any samples is a failure with a message. The same writer must still be
    // usable afterwards, as it is opened again on the same path below.
    EXPECT_FALSE(writer.finish(&error)) << "nothing recorded";
    EXPECT_FALSE(error.isEmpty());

    ASSERT_TRUE(writer.open(path));
    // A stereo frame of 16-bit samples takes 4 bytes, so this is 10 ms of sound, 1764 bytes. It is
    // written twice so that the header has to hold the sum, 3528, and not the size of the last
    // write.
    const QByteArray pcm(4 * 441, '\x01');
    writer.write(pcm.constData(), pcm.size());
    writer.write(pcm.constData(), pcm.size());
    ASSERT_TRUE(writer.finish());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Asserted before the reads at fixed offsets, which check no bounds. The exact size, 44 + 3528
    // = 3572, also shows that nothing of the first opening is left in the file.
    ASSERT_EQ(bytes.size(), 44 + 2 * pcm.size());
    auto le32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    auto le16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size leaves out the eight bytes of its own tag and size field: 3572 - 8 = 3564.
    EXPECT_EQ(le32(4), quint32(36 + 2 * pcm.size()));
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(20), 1); // PCM
    EXPECT_EQ(le16(22), 2); // stereo
    EXPECT_EQ(le32(24), 44100u);
    // Bytes per second are the frame rate times the 4-byte frame, 176400. A player uses this and
    // the frame size below to find its place, so they must agree with the rate, channels and bits.
    EXPECT_EQ(le32(28), 44100u * 4);
    EXPECT_EQ(le16(32), 4);
    EXPECT_EQ(le16(34), 16);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(le32(40), quint32(2 * pcm.size()));
}

TEST(MicrophoneSession, PipelinesOfTheMonitorAndTheRecording)
{
    // These calls return the pipeline's description as text, so the checks need no sound device.
    const QString monitor = RtcLocalMicrophone::monitorPipeline("audiotestsrc", "fakesink", 0.5f);
    // At most 100 ms waits for the output, the oldest dropped first.
    EXPECT_TRUE(monitor.contains("max-size-time=100000000")) << monitor.toStdString();
    EXPECT_TRUE(monitor.contains("leaky=downstream"));
    EXPECT_TRUE(monitor.contains("volume=0.5"));
    EXPECT_TRUE(RtcLocalMicrophone::recordingPipeline("audiotestsrc")
                    .contains("format=S16LE,rate=44100,channels=2"));
    // Cleared so that the expectations below rest on the switch and the id. It is not put back, so
    // it stays unset for later tests in this process.
    qunsetenv("TALIRO_MEDIA_AUDIO_SOURCE");
    {
        // The braces end this switch's life before the next one is made, so the two never overlap.
        const TestDevicesSwitch testDevices;
        EXPECT_TRUE(RtcLocalMicrophone::sourceDescription(QString()).startsWith("audiotestsrc"));
        EXPECT_TRUE(
            RtcLocalMicrophone::sourceDescription(QString()).contains("samplesperbuffer=512"));
        EXPECT_TRUE(RtcLocalMicrophone::sourceDescription(RtcTestDevices::microphoneId)
                        .startsWith("audiotestsrc"));
    }
    // Without the switch no tone stands in for a missing microphone, even
    // where the test microphone's id is still stored.
    {
        const TestDevicesSwitch noTestDevices(false);
        EXPECT_TRUE(RtcLocalMicrophone::sourceDescription(QString()).isEmpty());
        EXPECT_TRUE(RtcLocalMicrophone::sourceDescription(RtcTestDevices::microphoneId).isEmpty());
    }
    // Outside both blocks no switch is alive. Another id is passed to pulsesrc although no such
    // device need exist, since the description is made without opening it.
    EXPECT_TRUE(RtcLocalMicrophone::sourceDescription("alsa_input.x").startsWith("pulsesrc"));
}
