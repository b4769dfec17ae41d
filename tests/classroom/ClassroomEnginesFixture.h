#pragma once

// A classroom whose media kits run on fake engines: the T channel unless a
// test chooses the lesson's channel, both kits released after each test.
#include "app/controls/SelectItemBtn.h"
#include "app/shell/Global.h"
#include "classroom/ClassroomNeighbours.h"
#include "classroom/LiveRoomVC.h"
#include "classroom/LiveRoomWC.h"
#include "core/Preferences.h"
#include "platform/rtc/AgoraRtcEngineKit.h"
#include "platform/rtc/FakeRtcEngine.h"
#include "platform/rtc/RtcEngineChoice.h"
#include "platform/rtc/TRTCCloud.h"
#include "settings/devices/EnterroomSettingView.h"

#include "ClassroomFixture.h"

// Keeps the reason of every device report the classroom makes.
class ReasonsReport : public ClassroomDeviceReport
{
public:
    explicit ReasonsReport(QList<int> &reasons)
        : m_reasons(reasons)
    {
    }
    void report(LiveRoomVC &, int reason) override { m_reasons.append(reason); }

private:
    QList<int> &m_reasons;
};

class ClassroomEnginesFixture : public ClassroomFixture
{
protected:
    void SetUp() override
    {
        ClassroomFixture::SetUp();
        Global &g = Global::shared();
        g.channelKey = QStringLiteral("T");
        g.agoraToken.clear();
        g.agoraTokenRoomId.clear();
        RtcEngineChoice::setFactoryForTesting([] { return std::make_unique<FakeRtcEngine>(); });
    }

    void TearDown() override
    {
        ClassroomFixture::TearDown();
        Global::shared().isTRTC = false;
        TRTCCloud::destroySharedInstance();
        AgoraRtcEngineKit::destroy();
        RtcEngineChoice::setFactoryForTesting({});
        ClassroomNeighbours::shared().resetForTesting();
        Preferences::shared().setBool(false, PrefKeys::localMicClosed);
        Preferences::shared().setBool(false, PrefKeys::localCameraClosed);
    }

    // The lesson's channel, as the service and the entry point have it.
    void useChannel(const QString &key)
    {
        ServiceData::of(stand.service()).channels.insert(classId, key);
        lessonJson.insert("channelKey", key);
        Global::shared().isTRTC = key == QLatin1String("T");
        Global::shared().channelKey = key;
    }

    // Engines made from now on have two cameras, two microphones, a speaker.
    static void useEnginesWithDevices()
    {
        RtcEngineChoice::setFactoryForTesting([] {
            auto engine = std::make_unique<FakeRtcEngine>();
            engine->deviceLists[RtcDeviceKind::camera] = {{"cam1", "Cam A"}, {"cam2", "Cam B"}};
            engine->deviceLists[RtcDeviceKind::microphone] = {{"mic1", "Mic A"}, {"mic2", "Mic B"}};
            engine->deviceLists[RtcDeviceKind::speaker] = {{"spk1", "Speaker"}};
            return engine;
        });
    }

    // The classroom's device reports keep their reasons in `reports`.
    void recordDeviceReports()
    {
        ClassroomNeighbours::shared().deviceReport
            = [this](LiveRoomVC &) { return std::make_unique<ReasonsReport>(reports); };
    }

    static FakeRtcEngine *fakeT()
    {
        return dynamic_cast<FakeRtcEngine *>(&TRTCCloud::sharedInstance()->rtcEngine());
    }
    static FakeRtcEngine *fakeS(LiveRoomVC *vc)
    {
        AgoraRtcEngineKit *kit = vc->agoraEngine();
        return kit ? dynamic_cast<FakeRtcEngine *>(&kit->rtcEngine()) : nullptr;
    }
    // The engine of the kit the classroom is on.
    static FakeRtcEngine *fake(LiveRoomVC *vc) { return vc->isTRTC ? fakeT() : fakeS(vc); }

    // Opens the classroom and waits for its device card; null when the card
    // does not show.
    LiveRoomVC *openToCard()
    {
        LiveRoomWC *wc = open();
        if (!wc)
            return nullptr;
        LiveRoomVC *vc = wc->relateContentVC();
        if (!waitUntil([&] { return vc->testSettingView()->isVisible(); })) {
            ADD_FAILURE() << "the device card did not show";
            return nullptr;
        }
        return vc;
    }

    // Chooses the drop-down's item shown as `title`.
    static void pick(SelectItemBtn *dropDown, const QString &title)
    {
        for (ChooseItemBtn *item : dropDown->itemButtons())
            if (item->text() == title) {
                dropDown->itemChoose(item);
                return;
            }
        ADD_FAILURE() << "no item " << title.toStdString();
    }

    QList<int> reports;
};
