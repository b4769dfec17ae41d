// The device drop-downs' items from the kits' lists: the system's default
// first, "禁用" last for camera and microphone, ids kept, and the refresh by
// the kit's device type.
#include "settings/model/DeviceItems.h"
#include "platform/rtc/AgoraRtcEngineKit.h"
#include "platform/rtc/TRTCCloud.h"

#include "TestDevicesSwitch.h"

#include <gtest/gtest.h>

using namespace DeviceItems;

namespace {

QStringList titles(const QList<Item> &items)
{
    QStringList out;
    for (const Item &i : items)
        out.append(i.title);
    return out;
}

QStringList ids(const QList<Item> &items)
{
    QStringList out;
    for (const Item &i : items)
        out.append(i.id);
    return out;
}

SystemDevices withDefaultCamera(const QString &name)
{
    SystemDevices s;
    s.defaultCamera = Device {QStringLiteral("sys-") + name, name};
    return s;
}

} // namespace

// Both kits' lists give the same items: ids and names kept, the default
// camera first, "禁用" with id "0" last for camera and microphone only.
TEST(DeviceItems, FirstLoadFromEitherKit)
{
    const QList<TXMediaDeviceInfo> txCams {{"c-a", "A"}, {"c-b", "B"}, {"c-c", "C"}};
    const QList<TXMediaDeviceInfo> txMics {{"m-1", "Mic 1"}, {"m-2", "内置麦克风"}};
    const QList<TXMediaDeviceInfo> txSpeakers {{"s-1", "Speaker"}};
    const QList<AgoraRtcDeviceInfo> agCams {{3, "c-a", "A"}, {3, "c-b", "B"}, {3, "c-c", "C"}};
    const QList<AgoraRtcDeviceInfo> agMics {{1, "m-1", "Mic 1"}, {1, "m-2", "内置麦克风"}};
    const QList<AgoraRtcDeviceInfo> agSpeakers {{0, "s-1", "Speaker"}};

    SystemDevices system = withDefaultCamera("B");
    system.captureDevices = {{"x", "内置麦克风"}, {"y", "FaceTime"}};

    DeviceList tMics = fromKit(std::optional(txMics));
    DeviceList tCams = fromKit(std::optional(txCams));
    DeviceList aMics = fromKit(std::optional(agMics));
    DeviceList aCams = fromKit(std::optional(agCams));
    const Lists t = rebuildDeviceItems(tMics, tCams, fromKit(std::optional(txSpeakers)), system);
    const Lists a = rebuildDeviceItems(aMics, aCams, fromKit(std::optional(agSpeakers)), system);

    for (const Lists &l : {t, a}) {
        EXPECT_EQ(titles(l.cameras), QStringList({"B", "A", "C", "禁用"}));
        EXPECT_EQ(ids(l.cameras), QStringList({"c-b", "c-a", "c-c", "0"}));
        EXPECT_EQ(titles(l.micPhones), QStringList({"内置麦克风", "Mic 1", "禁用"}));
        EXPECT_EQ(ids(l.micPhones), QStringList({"m-2", "m-1", "0"}));
        EXPECT_EQ(titles(l.speakers), QStringList({"Speaker"}));
        EXPECT_EQ(ids(l.speakers), QStringList({"s-1"}));
        EXPECT_EQ(l.cameras.last(), Item({"禁用", "0", ""}));
    }
    // The kit's stored lists were reordered in place.
    EXPECT_EQ(tCams->first()->deviceName, "B");
}

// The first load's edge cases, as a table.
TEST(DeviceItems, FirstLoadTable)
{
    struct Case
    {
        const char *name;
        DeviceList cameras;
        SystemDevices system;
        QStringList expected;
    };
    const auto list = [](std::initializer_list<std::optional<Device>> l) {
        return DeviceList(QList<std::optional<Device>>(l));
    };
    SystemDevices twoMicNames;
    const QList<Case> cases {
        {"no kit list: only 禁用", std::nullopt, withDefaultCamera("A"), {"禁用"}},
        {"empty kit list: only 禁用", list({}), withDefaultCamera("A"), {"禁用"}},
        {"entries without id or name and absent ones are skipped",
            list({Device {"", "NoId"}, Device {"c-x", ""}, std::nullopt, Device {"c-y", "Y"}}), {},
            {"Y", "禁用"}},
        {"no system default keeps the kit order", list({Device {"1", "A"}, Device {"2", "B"}}), {},
            {"A", "B", "禁用"}},
        {"a device literally named default moves first",
            list({Device {"1", "A"}, Device {"2", "default"}}), {}, {"default", "A", "禁用"}},
        {"two matches: the later one first",
            list({Device {"1", "A"}, Device {"2", "B"}, Device {"3", "C"}, Device {"4", "B"}}),
            withDefaultCamera("B"), {"B", "B", "A", "C", "禁用"}},
    };
    for (const Case &c : cases) {
        DeviceList mics;
        DeviceList cams = c.cameras;
        const Lists l = rebuildDeviceItems(mics, cams, std::nullopt, c.system);
        EXPECT_EQ(titles(l.cameras), c.expected) << c.name;
        EXPECT_EQ(titles(l.micPhones), QStringList({"禁用"})) << c.name;
        EXPECT_TRUE(l.speakers.isEmpty()) << c.name;
    }
    // Two matches keep the later one first: its id tells them apart.
    DeviceList mics;
    DeviceList cams = cases.last().cameras;
    EXPECT_EQ(ids(rebuildDeviceItems(mics, cams, std::nullopt, cases.last().system).cameras),
        QStringList({"4", "2", "1", "3", "0"}));
}

TEST(DeviceItems, DefaultMicrophoneIsTheLastCaptureDeviceNamedMicrophone)
{
    SystemDevices s;
    s.captureDevices = {{"a", "USB 麦克风"}, {"b", "Camera"}, {"c", "内置麦克风"}};
    EXPECT_EQ(defaultMicrophone(s).deviceId, "c");
    EXPECT_EQ(defaultMicrophone(SystemDevices()).deviceName, "default");
    EXPECT_EQ(defaultCamera(SystemDevices()).deviceId, "0");
}

// The refresh by kind for both kits: which list is rebuilt, the fresh devices
// then "禁用" for microphones and cameras (as after the first load), speakers
// replaced.
TEST(DeviceItems, RefreshByKindTable)
{
    const auto devs = [](const QString &prefix) {
        return DeviceList(
            QList<std::optional<Device>> {Device {prefix + "1", prefix.toUpper() + "X"},
                Device {prefix + "2", prefix.toUpper() + "Y"}});
    };
    struct Case
    {
        Kit kit;
        int kind;
        bool all;
        QList<ListKind> rebuilt;
    };
    const QList<Case> cases {
        {Kit::trtc, 0, false, {ListKind::microphones}},
        {Kit::trtc, 1, false, {ListKind::speakers}},
        {Kit::trtc, 2, false, {ListKind::cameras}},
        {Kit::trtc, 3, false, {}},
        {Kit::agora, 0, false, {ListKind::speakers}},
        {Kit::agora, 1, false, {ListKind::microphones}},
        {Kit::agora, 3, false, {ListKind::cameras}},
        {Kit::agora, 2, false, {}},
        {Kit::trtc, 7, true, {ListKind::microphones, ListKind::speakers, ListKind::cameras}},
        {Kit::agora, 0, true, {ListKind::microphones, ListKind::speakers, ListKind::cameras}},
    };
    for (const Case &c : cases) {
        Lists lists;
        lists.micPhones = {{"OldMic", "om", ""}, disabledItem()};
        lists.cameras = {{"OldCam", "oc", ""}, disabledItem()};
        lists.speakers = {{"OldSpk", "os", ""}};
        const Lists before = lists;
        const QList<ListKind> rebuilt
            = refreshDeviceItems(lists, c.kit, c.kind, c.all, devs("m"), devs("c"), devs("s"));
        EXPECT_EQ(rebuilt, c.rebuilt) << int(c.kit) << " kind " << c.kind;
        const auto has = [&](ListKind k) { return c.rebuilt.contains(k); };
        EXPECT_EQ(titles(lists.micPhones),
            has(ListKind::microphones) ? QStringList({"MX", "MY", "禁用"})
                                       : titles(before.micPhones));
        EXPECT_EQ(titles(lists.cameras),
            has(ListKind::cameras) ? QStringList({"CX", "CY", "禁用"}) : titles(before.cameras));
        EXPECT_EQ(titles(lists.speakers),
            has(ListKind::speakers) ? QStringList({"SX", "SY"}) : titles(before.speakers));
    }
}

// On a machine without a camera or microphone the kit's own lists (the real
// engine's device watch) are empty and the drop-downs offer only "禁用";
// with the switch the test picture and tone are listed as the test devices
// they are, with ids of their own, and come first.
TEST(DeviceItems, WithoutDevicesOnlyDisabledOrTheTestDevicesAreOffered)
{
    for (const bool testDevices : {false, true}) {
        const TestDevicesSwitch devicesSwitch(testDevices);
        TXDeviceManager *manager = TRTCCloud::sharedInstance()->getDeviceManager();
        const QList<TXMediaDeviceInfo> microphones = manager->getDevicesList(0);
        const QList<TXMediaDeviceInfo> cameras = manager->getDevicesList(2);
        const QList<TXMediaDeviceInfo> speakers = manager->getDevicesList(1);
        TRTCCloud::destroySharedInstance();
        const qsizetype standIns = testDevices ? 1 : 0;
        if (microphones.size() > standIns || cameras.size() > standIns)
            GTEST_SKIP() << "this machine has a camera or a microphone";
        DeviceList mics = fromKit(std::optional(microphones));
        DeviceList cams = fromKit(std::optional(cameras));
        const Lists lists
            = rebuildDeviceItems(mics, cams, fromKit(std::optional(speakers)), SystemDevices());
        if (!testDevices) {
            EXPECT_EQ(titles(lists.cameras), QStringList({"禁用"}));
            EXPECT_EQ(titles(lists.micPhones), QStringList({"禁用"}));
            continue;
        }
        EXPECT_EQ(titles(lists.cameras), QStringList({"测试摄像头（测试画面）", "禁用"}));
        EXPECT_EQ(titles(lists.micPhones), QStringList({"测试麦克风（测试音）", "禁用"}));
        EXPECT_EQ(ids(lists.cameras).first(), "taliro-test-camera");
        EXPECT_EQ(ids(lists.micPhones).first(), "taliro-test-microphone");
        // No stand-in speaker: the tone is a microphone's, never played as output.
        for (const TXMediaDeviceInfo &speaker : speakers)
            EXPECT_FALSE(speaker.deviceName.contains(QStringLiteral("测试")));
    }
}
