// The device-check window and page on fake devices: the order of the steps,
// the menu's starts and stops, again and finish, the camera's start and
// stop, the microphone's monitor, recording and countdown, and closing.
#include "DeviceCheckTestSupport.h"
#include "TestSupport.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/WindowRegistry.h"
#include "core/Preferences.h"
#include "settings/Settings.h"
#include "settings/devicecheck/MicrophoneRecording.h"
#include "settings/devicecheck/SettingCameraView.h"
#include "settings/devicecheck/SettingCheckResult.h"
#include "settings/devicecheck/SettingLeftView.h"
#include "settings/devicecheck/SettingLouderView.h"
#include "settings/devicecheck/SettingMicroPhoneView.h"
#include "settings/devicecheck/SettingSystemCheckView.h"
#include "settings/devicecheck/SettingWindow.h"
#include "settings/devicecheck/SettingsVC.h"
#include "settings/model/DeviceCheckReport.h"

#include <QEnterEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Runs the real page on fake devices and shortened seconds. Tests act through clicks and then look
// at the fakes to see what the page started or stopped.
class DeviceCheckPageTest : public ::testing::Test
{
protected:
    DeviceCheckPageTest()
    {
        // A second lasts 20 ms for tips and recordings alike, so the countdown from 5 takes about
        // 100 ms. Both settings are static and are put back by the destructor.
        DJTipHUD::setMillisecondsPerSecond(20);
        MicrophoneRecording::setSecondMsForTesting(20);
        // Held through a QPointer, which turns null if the page is ever deleted by itself; the
        // destructor's delete is then harmless, and a test can check that the page still exists.
        page = new SettingsVC(nullptr);
        page->show();
    }
    ~DeviceCheckPageTest() override
    {
        // Deleted by hand in the body, while the devices member is still alive, because the page's
        // steps use the fakes up to their end.
        delete page;
        DJTipHUD::dismiss();
        DJLayerView::dismiss();
        DJTipHUD::setMillisecondsPerSecond(1000);
        MicrophoneRecording::setSecondMsForTesting(1000);
        // Recordings still running end with the test.
        for (auto *r : QCoreApplication::instance()->findChildren<MicrophoneRecording *>(
                 QString(), Qt::FindDirectChildrenOnly))
            delete r;
        // Clears the sign-in, so that later tests start with nobody signed in.
        Preferences::shared().setValue(QVariant(), PrefKeys::userToken);
        Preferences::shared().setValue(QVariant(), PrefKeys::userId);
    }

    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Tags run against the order on screen: 3 is the system step at the top, then 2 the camera, 1
    // the speaker and 0 the microphone at the bottom.
    void menu(int tag) { click(page->leftBtnView->item(tag)); }
    // True once the device has answered through finishOpen(). cameraStarting() is already true
    // from the request to open, so the two differ while an opening is pending.
    bool cameraOn() const { return devices.camera() && devices.camera()->deviceOn; }
    bool cameraStarting() const
    {
        return devices.camera() && devices.camera()->state() != CameraFrameSource::State::stopped;
    }
    bool monitoring() const { return devices.microphone->monitoring; }
    // Gives an empty text when no tip is up, so a tip left over from before is not mistaken for a
    // new one.
    static QString notice()
    {
        return DJTipHUD::instance()->displaying() ? DJTipHUD::instance()->label()->text()
                                                  : QString();
    }

    FakeDevices devices;
    QPointer<SettingsVC> page;
};

} // namespace

TEST_F(DeviceCheckPageTest, OpensOnTheSystemStepWithItsFacts)
{
    EXPECT_EQ(page->size(), QSize(640, 450));
    EXPECT_EQ(page->shownStepY(), 0);
    EXPECT_EQ(page->leftBtnView->selectedTag(), 3);
    EXPECT_EQ(page->leftBtnView->item(3)->geometry().top(), 0); // the topmost item
    // Three rows lie above the microphone's, so each is 105 / 3 = 35 high.
    EXPECT_EQ(page->leftBtnView->item(0)->geometry().top(), 105);
    EXPECT_FALSE(page->hasCameraStep() || page->hasSpeakerStep() || page->hasMicrophoneStep());
    // Opening the window alone must not switch on a camera or a microphone; steps and their
    // devices are made when first visited.
    EXPECT_TRUE(devices.cameras.isEmpty()); // no device touched before its step
    EXPECT_EQ(devices.microphone->sessions, 0);

    SettingSystemCheckView *system = page->sytemCheckV;
    const QList<SettingSytemModel> rows = system->modelArr();
    ASSERT_EQ(rows.size(), 6);
    QStringList captions;
    for (const auto &r : rows)
        captions << r.leftTitle;
    EXPECT_EQ(captions,
        QStringList({"操作系统:", "处理器(CPU):", "内存:", "本地IP地址:", "网络延时:", "丢包率:"}));
    EXPECT_EQ(rows[0].rightTitle, system->osStr);
    EXPECT_TRUE(system->osStr.startsWith("Linux "));
    EXPECT_EQ(rows[3].rightTitle, system->localIP);
    EXPECT_NE(system->localIP, "无网络连接");
    EXPECT_EQ(rows[4].rightTitle, "0ms");
    EXPECT_EQ(rows[5].rightTitle, "0%");
    EXPECT_TRUE(system->checkResult);
    EXPECT_EQ(system->checkResultReason, "正常");
    // A cell without a model shows its placeholders.
    SettingCellView cell;
    EXPECT_EQ(cell.leftTitleL->text(), "事实上司");
    EXPECT_EQ(cell.rightDetailL->text(), "是的");

    // The wheel never moves the page area.
    QWheelEvent wheel(QPointF(200, 200), QPointF(200, 200), QPoint(), QPoint(0, -480), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the viewport because that is the widget of a scroll area which receives wheel
    // events.
    QApplication::sendEvent(page->scrollBase->viewport(), &wheel);
    EXPECT_EQ(page->shownStepY(), 0);
}

TEST(DeviceCheckResultPage, ShowsItsModelAndReportsOnlyToALivingPage)
{
    // The page is both a QObject and the delegate, so it is passed twice below: one pointer allows
    // its life to be watched, the other is called.
    struct Page : QObject, CheckResultDelegate
    {
        QList<int> tags;
        void checkResultButtonClicked(int tag) override { tags << tag; }
    };
    SettingCheckResult result;
    auto *page = new Page;
    result.setDelegate(page, page);
    // Three step results left at their defaults stand for steps never taken, and these show as 异常
    // with the detail 未检测.
    result.model = ResultModel::fromDictionary(DeviceCheckReport::makeResultDictionary(
        DeviceCheckStepResult {}, DeviceCheckStepResult {}, DeviceCheckStepResult {}));
    result.showResult();
    EXPECT_EQ(result.cameraResult->text(), "异常");
    EXPECT_EQ(result.louderResultDetail->text(), "未检测");
    QTest::mouseClick(result.againBtn, Qt::LeftButton);
    QTest::mouseClick(result.finishBtn, Qt::LeftButton);
    // Again reports tag 0, finish reports tag 1.
    EXPECT_EQ(page->tags, QList<int>({0, 1}));

    // Without a model every label must be emptied, or the results of the earlier run would stay on
    // screen.
    result.model.reset();
    result.showResult();
    for (QLabel *l : {result.systemResult, result.systemResultDetail, result.cameraResult,
             result.cameraResultDetail, result.louderResult, result.louderResultDetail,
             result.micResult, result.micResultDetail})
        EXPECT_EQ(l->text(), "");

    delete page; // the page went: the buttons do nothing
    // There is nothing left to compare after this click; the test passes if the deleted delegate
    // is not called.
    QTest::mouseClick(result.finishBtn, Qt::LeftButton);
}

TEST(DeviceCheckMenu, SelectsWithoutTellingAndIgnoresUnknownTags)
{
    SettingLeftView menu;
    QList<int> told;
    menu.clickedAtIndex = [&](int tag) { told << tag; };
    // Selecting from code moves the mark but does not call clickedAtIndex, so the page can follow
    // a step change without setting off another one.
    menu.selectItem(1);
    EXPECT_EQ(menu.selectedTag(), 1);
    menu.selectItem(7);
    EXPECT_EQ(menu.selectedTag(), 1);
    EXPECT_TRUE(told.isEmpty());
    // A click on the entry already selected is still reported. The page relies on that to open the
    // camera afresh when its row is clicked again.
    QTest::mouseClick(menu.item(1), Qt::LeftButton); // the selected one again
    QTest::mouseClick(menu.item(3), Qt::LeftButton);
    EXPECT_EQ(told, QList<int>({1, 3}));
    EXPECT_TRUE(menu.item(3)->isChecked());
    EXPECT_FALSE(menu.item(1)->isChecked());
}

TEST_F(DeviceCheckPageTest, ButtonsTurnOrangeUnderTheMouse)
{
    MouseEnterBtn *b = page->uploadBtn;
    const QString idle = b->styleSheet();
    EXPECT_TRUE(idle.contains("background: white; color: #F85415"));
    // The events are sent directly, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(b, &enter);
    EXPECT_TRUE(b->isHovered());
    EXPECT_TRUE(
        b->styleSheet().contains("background: #F85415; color: white; border: 1px solid white"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);
    // Leaving must restore the very same style sheet, not just a similar one.
    EXPECT_EQ(b->styleSheet(), idle);
}

// Walks through all four steps by their answer buttons. The steps lie one under the other, 420
// apart, so the shown position is 0, 420, 840 and then 1260.
TEST_F(DeviceCheckPageTest, StepsFollowEachOtherToTheResults)
{
    click(page->sytemCheckV->nextBtn);
    ASSERT_TRUE(page->hasCameraStep());
    EXPECT_EQ(page->shownStepY(), 420);
    EXPECT_EQ(page->leftBtnView->selectedTag(), 2);
    // The camera has been asked to open but is not on until the fake is told to finish on the next
    // line.
    EXPECT_TRUE(cameraStarting());
    devices.camera()->finishOpen();
    EXPECT_EQ(page->cameraCheckView()->cameraList->text(), "Fake Camera");

    click(page->cameraCheckView()->visitableBtn);
    EXPECT_FALSE(cameraOn()); // the answer ends the capture
    ASSERT_TRUE(page->hasSpeakerStep());
    EXPECT_EQ(page->shownStepY(), 840);
    EXPECT_EQ(page->leftBtnView->selectedTag(), 1);

    // The slider moved before the first press makes the sound and sets it.
    EXPECT_TRUE(devices.sounds.isEmpty());
    page->speakerCheckView()->volumeBar->setValue(30);
    ASSERT_TRUE(devices.sound());
    // The slider runs from 0 to 100 and the sound's level from 0 to 1, so 30 becomes 0.3.
    EXPECT_FLOAT_EQ(devices.sound()->level, 0.3f);
    click(page->speakerCheckView()->playBtn);
    EXPECT_TRUE(devices.sound()->playing);
    // The press reuses the sound the slider made. A second one would start without the level just
    // set.
    EXPECT_EQ(devices.sounds.size(), 1);
    click(page->speakerCheckView()->unVisitableBtn);
    EXPECT_TRUE(devices.sound()->playing); // left to run out
    ASSERT_TRUE(page->hasMicrophoneStep());
    EXPECT_EQ(page->shownStepY(), 1260);
    EXPECT_TRUE(monitoring());

    click(page->micPhoneCheckView()->visitableBtn);
    EXPECT_FALSE(monitoring());
    ASSERT_TRUE(page->resultView);
    EXPECT_TRUE(page->resultView->isVisible());
    const SettingCheckResult *r = page->resultView;
    EXPECT_EQ(r->systemResult->text(), "正常");
    EXPECT_EQ(r->systemResultDetail->text(), "---");
    EXPECT_EQ(r->cameraResult->text(), "正常");
    EXPECT_EQ(r->cameraResultDetail->text(), "能看见");
    // The speaker was answered with "cannot hear", so it alone is marked 异常 among steps that
    // passed.
    EXPECT_EQ(r->louderResult->text(), "异常");
    EXPECT_EQ(r->louderResultDetail->text(), "不能听见");
    EXPECT_EQ(r->micResult->text(), "正常");
    EXPECT_EQ(r->micResultDetail->text(), "能听见且看见");

    // Again: back to the system step, answers kept, no device started.
    click(r->againBtn);
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(page->shownStepY(), 0);
    EXPECT_EQ(page->leftBtnView->selectedTag(), 3);
    EXPECT_FALSE(cameraStarting());
    EXPECT_FALSE(monitoring());
    // The report is built from the steps' answers, which going back does not reset; a teacher may
    // repeat one step and keep the rest.
    EXPECT_EQ(page->buildDeviceReport().value("cameraDTO").toMap().value("cameraDetail").toString(),
        "能看见");
}

TEST_F(DeviceCheckPageTest, AStepWhoseDeviceIsMissingFailsWhateverTheAnswer)
{
    // A test picture and a test tone stand in for the missing devices: the
    // teacher sees and hears them, yet nothing was found.
    devices.cameraName.clear();
    devices.microphone->name.clear();
    devices.speakerName.clear();
    // The names are cleared before this click because each step looks up its device when it is
    // made.
    click(page->sytemCheckV->nextBtn);
    ASSERT_TRUE(page->hasCameraStep());
    EXPECT_EQ(page->cameraCheckView()->cameraList->text(), "未检测到摄像头");
    click(page->cameraCheckView()->visitableBtn);
    SettingLouderView *speaker = page->speakerCheckView();
    EXPECT_EQ(speaker->louderList->text(), "未检测到扬声器");
    click(speaker->playBtn);
    EXPECT_EQ(notice(), "未检测到扬声器");
    // Either no sound was made at all or one was made and is silent; the test accepts both, as
    // long as nothing plays.
    EXPECT_TRUE(devices.sounds.isEmpty() || !devices.sound()->playing);
    click(speaker->visitableBtn);
    ASSERT_TRUE(page->hasMicrophoneStep());
    EXPECT_EQ(page->micPhoneCheckView()->louderList->text(), "未检查到麦克风");
    click(page->micPhoneCheckView()->visitableBtn);
    ASSERT_TRUE(page->resultView);
    const SettingCheckResult *r = page->resultView;
    EXPECT_EQ(r->cameraResult->text(), "异常");
    EXPECT_EQ(r->cameraResultDetail->text(), "未检测到摄像头");
    EXPECT_EQ(r->louderResult->text(), "异常");
    EXPECT_EQ(r->louderResultDetail->text(), "未检测到扬声器");
    EXPECT_EQ(r->micResult->text(), "异常");
    EXPECT_EQ(r->micResultDetail->text(), "未检查到麦克风");
    // The report must tell the same story as the results page: the answer "visible" was clicked,
    // yet the missing camera is what counts.
    const QVariantMap report = page->buildDeviceReport();
    EXPECT_EQ(report.value("cameraDTO").toMap().value("cameraDetail").toString(), "未检测到摄像头");
    EXPECT_FALSE(page->cameraCheckView()->checkResult);
    EXPECT_FALSE(page->speakerCheckView()->checkResult);
    EXPECT_FALSE(page->micPhoneCheckView()->checkResult);
}

TEST_F(DeviceCheckPageTest, ASoundThatCannotPlayIsToldAndFailsTheSpeakerStepUntilOnePlays)
{
    // The menu goes straight to the speaker, which shows that a step does not need the ones before
    // it.
    menu(1);
    ASSERT_TRUE(page->hasSpeakerStep());
    SettingLouderView *speaker = page->speakerCheckView();
    EXPECT_EQ(speaker->louderList->text(), "Fake Speaker");
    click(speaker->playBtn);
    ASSERT_TRUE(devices.sound() && devices.sound()->playing);
    // The sound starts well and fails afterwards, so the failure reaches the step after the press
    // has already returned.
    devices.sound()->breakDown();
    EXPECT_EQ(notice(), "测试声音无法播放");
    // The teacher says the sound was heard, but a sound known to have failed outweighs that
    // answer.
    click(speaker->visitableBtn);
    EXPECT_FALSE(speaker->checkResult);
    EXPECT_EQ(speaker->checkResultStr, "异常");
    EXPECT_EQ(speaker->checkResultReason, "测试声音无法播放");
    const QVariantMap report = page->buildDeviceReport();
    EXPECT_EQ(
        report.value("speakerDTO").toMap().value("speakerDetail").toString(), "测试声音无法播放");

    // The output is back: the next press plays, and what is heard now counts.
    click(speaker->playBtn);
    ASSERT_TRUE(devices.sound()->playing);
    // The same answer now passes, so the earlier failure was forgotten when the new sound started.
    click(speaker->visitableBtn);
    EXPECT_TRUE(speaker->checkResult);
    EXPECT_EQ(speaker->checkResultStr, "正常");
    EXPECT_EQ(speaker->checkResultReason, "能听见");
    EXPECT_EQ(
        page->buildDeviceReport().value("speakerDTO").toMap().value("speakerDetail").toString(),
        "能听见");
    // A press whose sound fails again fails the step again.
    click(speaker->playBtn);
    devices.sound()->breakDown();
    click(speaker->visitableBtn);
    EXPECT_FALSE(speaker->checkResult);
    EXPECT_EQ(speaker->checkResultReason, "测试声音无法播放");
}

TEST_F(DeviceCheckPageTest, MenuStartsAndStopsTheDevices)
{
    // Straight to the microphone: made, shown and monitored.
    menu(0);
    EXPECT_TRUE(page->hasMicrophoneStep());
    EXPECT_EQ(page->shownStepY(), 1260);
    EXPECT_TRUE(monitoring());
    EXPECT_FALSE(page->hasCameraStep());
    menu(3);
    EXPECT_EQ(page->shownStepY(), 0);
    EXPECT_FALSE(monitoring());

    // Each row gives the menu tag clicked, the position it leads to and which devices run
    // afterwards. Camera and microphone are never on together, and the speaker and system rows
    // leave both off.
    const struct
    {
        int tag;
        int y;
        bool camera, monitor;
    } rows[] = {
        {2, 420, true, false},
        {0, 1260, false, true},
        {1, 840, false, false},
        {2, 420, true, false},
        {2, 420, true, false}, // again: the camera is opened afresh
        {3, 0, false, false},
    };
    // No camera step exists yet, so counting starts at 0. The table visits the camera three times,
    // and the fake's own count must go 1, 2, 3 with it, the repeated click included.
    int opens = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        menu(row.tag);
        EXPECT_EQ(page->shownStepY(), row.y);
        EXPECT_EQ(page->leftBtnView->selectedTag(), row.tag);
        EXPECT_EQ(cameraStarting(), row.camera);
        EXPECT_EQ(monitoring(), row.monitor);
        if (row.camera) {
            EXPECT_EQ(devices.camera()->opens, ++opens);
        }
    }
    // Reopening uses the source made on the first visit; a new one for each visit would leave the
    // old ones behind.
    EXPECT_EQ(devices.cameras.size(), 1); // one camera step, one source

    // A row the menu does not have changes nothing: neither the step shown
    // nor what runs.
    menu(2);
    for (int tag : {4, -1}) {
        SCOPED_TRACE(tag);
        // The menu has no item with these tags to click, so the callback is called directly.
        page->leftBtnView->clickedAtIndex(tag);
        EXPECT_EQ(page->shownStepY(), 420);
        EXPECT_TRUE(cameraStarting());
        EXPECT_FALSE(monitoring());
    }
}

// Covers a device that answers after the step was left, and a frame that arrives from another
// thread.
TEST_F(DeviceCheckPageTest, CameraStopBeforeItOpenedLeavesItOff)
{
    menu(2);
    FakeFrameSource *camera = devices.camera();
    ASSERT_TRUE(camera);
    menu(3); // stopped before the device answered
    // The fake sets deviceOn before it reports its ticket. That the device is off afterwards shows
    // that the source recognised the opening as no longer wanted and closed the device again.
    camera->finishOpen();
    EXPECT_FALSE(camera->deviceOn);
    EXPECT_EQ(camera->state(), CameraFrameSource::State::stopped);

    // Frames come from the device's thread; the answer reads the last one
    // on the main thread.
    menu(2);
    camera->finishOpen();
    camera->push(solidImage(Qt::red));
    // push() returns when the device's thread has ended, but the picture reaches the view through
    // the main thread's event loop, so it has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return !page->cameraCheckView()->image.isNull(); }));
    click(page->cameraCheckView()->unVisitableBtn);
    EXPECT_FALSE(camera->deviceOn);
    EXPECT_EQ(page->cameraCheckView()->checkResultReason, "不能看见");
    EXPECT_FALSE(page->cameraCheckView()->checkResult);
}

TEST_F(DeviceCheckPageTest, RecordingCountsDownAndRefusesAnswers)
{
    menu(0);
    SettingMicroPhoneView *mic = page->micPhoneCheckView();
    EXPECT_FLOAT_EQ(devices.microphone->monitorVolume, 0.5f);
    EXPECT_EQ(mic->volumeBar->value(), 60);
    mic->volumeBar->setValue(80);
    // The monitor's volume is the slider's value over 100: 80 becomes 0.8.
    EXPECT_FLOAT_EQ(devices.microphone->monitorVolume, 0.8f);
    QStringList titles;
    // Presses the button and gathers the titles of one countdown. The first title is read from the
    // button, because it is set during the click, before there is a recorder to connect to.
    auto record = [&] {
        titles.clear();
        click(mic->playBtn);
        titles << mic->playBtn->text();
        MicrophoneRecording *recording = mic->recorder();
        EXPECT_TRUE(recording);
        if (recording)
            QObject::connect(recording, &MicrophoneRecording::countdownTitle,
                [&](const QString &t) { titles << t; });
    };

    devices.microphone->power = 12.0f; // louder than full scale
    record();
    EXPECT_TRUE(mic->isRecording);
    EXPECT_EQ(devices.microphone->recordingPath, SettingMicroPhoneView::recordingFilePath());
    EXPECT_TRUE(mic->recordingFilePath().endsWith("/TaliroTeacher/audioCheck.wav"));
    click(mic->playBtn); // refused while recording
    // Still one start: the second press did not begin another recording over the running one.
    EXPECT_EQ(devices.microphone->recordingStarts, 1);
    ASSERT_TRUE(waitUntil([&] { return mic->frameGraph->waveLayerFrame().width() > 0; }));
    // A power of 12 lies above full scale, and the wave is held at the full width of the bar.
    EXPECT_DOUBLE_EQ(mic->frameGraph->waveLayerFrame().width(), mic->frameGraph->width());

    // An answer while recording stops the monitor but is not taken.
    bool next = false;
    mic->nextBtnCallBack = [&] { next = true; };
    // The answer is refused because the recording is still running, so nextBtnCallBack must not be
    // called; leaving the step now would cut the recording short.
    click(mic->visitableBtn);
    EXPECT_FALSE(monitoring());
    EXPECT_FALSE(next);

    ASSERT_TRUE(waitUntil([&] { return !mic->isRecording; }));
    // One title at the start and one for each of the five seconds, with no 0 at the end; the
    // button's next text is 重新录制.
    EXPECT_EQ(titles, QStringList({"正在录制..", "5", "4", "3", "2", "1"}));
    EXPECT_EQ(mic->playBtn->text(), "重新录制");
    EXPECT_EQ(mic->frameGraph->waveLayerFrame().width(), 0);
    EXPECT_EQ(devices.microphone->recordingStops, 1);

    // A second recording counts down the same way.
    record();
    // The same six titles again show that the countdown starts over from 5 and that no tick of the
    // first one is left running.
    ASSERT_TRUE(waitUntil([&] { return !mic->isRecording; }));
    EXPECT_EQ(titles, QStringList({"正在录制..", "5", "4", "3", "2", "1"}));
    EXPECT_EQ(mic->playBtn->text(), "重新录制");

    click(mic->unVisitableBtn);
    // The flag was still false after the refused answer, so this one, given with no recording
    // running, is what set it.
    EXPECT_TRUE(next);
    EXPECT_EQ(mic->checkResultReason, "不能听见或看见");
    EXPECT_EQ(mic->fileSaveURL, ""); // nobody signed in: nothing uploaded
}

TEST_F(DeviceCheckPageTest, RecordingThatCannotStartLeavesTheStepIdle)
{
    menu(0);
    SettingMicroPhoneView *mic = page->micPhoneCheckView();
    devices.microphone->failRecording = true;
    ConsoleCapture console;
    click(mic->playBtn);
    EXPECT_FALSE(mic->isRecording);
    EXPECT_EQ(mic->playBtn->text(), "录音");
    EXPECT_TRUE(console.hasLineStartingWith("录音无法开始："));
    // The wait is 200 / 20 = 10 of the test's seconds, twice the length of a countdown, so one
    // started by mistake would have changed the button by now.
    ASSERT_TRUE(outlastTimers(200)); // ten of the test's seconds
    EXPECT_EQ(mic->playBtn->text(), "录音"); // no countdown runs

    // The answers are taken and recording works once the device does.
    bool next = false;
    mic->nextBtnCallBack = [&] { next = true; };
    // The failed start must leave isRecording false, or this answer would be refused like one
    // given during a recording.
    click(mic->visitableBtn);
    EXPECT_TRUE(next);
    devices.microphone->failRecording = false;
    click(mic->playBtn);
    EXPECT_TRUE(mic->isRecording);
}

TEST_F(DeviceCheckPageTest, MeterNeverLeavesItsBar)
{
    menu(0);
    SettingMicroPhoneView *mic = page->micPhoneCheckView();
    // A power of -80 fills half the bar. The other two lie beyond its ends: -400 is held at empty
    // and 30 at full.
    const struct
    {
        float power;
        double fraction;
    } cases[] = {{-400.0f, 0.0}, {-80.0f, 0.5}, {30.0f, 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.power);
        devices.microphone->power = c.power;
        // A recording lasts only about 100 ms here and may end between two cases, so it is started
        // again when needed; the meter moves only while recording.
        if (!mic->isRecording)
            click(mic->playBtn);
        ASSERT_TRUE(waitUntil([&] {
            // Allows half a pixel, since a fraction of the bar need not be a whole number of
            // pixels.
            return std::abs(mic->frameGraph->waveLayerFrame().width()
                       - mic->frameGraph->width() * c.fraction)
                < 0.5;
        }));
    }
}

// The fixture signs nobody in, so there is no token and the report cannot be sent. The failure is
// told at once, without waiting for a request.
TEST_F(DeviceCheckPageTest, FinishWithoutATokenSaysItFailed)
{
    menu(0);
    click(page->micPhoneCheckView()->visitableBtn);
    ASSERT_TRUE(page->resultView && page->resultView->isVisible());
    click(page->resultView->finishBtn);
    EXPECT_TRUE(DJTipHUD::instance()->displaying());
    EXPECT_EQ(DJTipHUD::instance()->label()->text(), "上传失败");
    // The button must be usable again and no report pending, so that the teacher can try once
    // more.
    EXPECT_TRUE(page->resultView->finishBtn->isEnabled());
    EXPECT_FALSE(page->isReportPending());
    EXPECT_TRUE(page); // not closed
}

// Opens the window as the program does, through the registry, gets camera, sound and monitor
// running together and closes it. The fixture's own page opens no step here, so the fakes in use
// belong to the window.
TEST_F(DeviceCheckPageTest, OneWindowThatStopsEveryDeviceWhenClosed)
{
    // The registry is shared by the whole process; it is emptied before and after, so that no
    // entry passes from one test to another.
    WindowRegistry::shared().clearForTesting();
    // Must come before the registry is asked for the window, since installing the settings is what
    // tells it how to make one.
    Settings::install();
    const QList<QWidget *> first
        = WindowRegistry::shared().bringForwardOrCreate(WindowKind::DeviceCheck);
    ASSERT_EQ(first.size(), 1);
    QPointer<QWidget> window = first.front();
    EXPECT_TRUE(qobject_cast<SettingWindow *>(window));
    // A second request returns the window that is already open instead of making another.
    EXPECT_EQ(WindowRegistry::shared().bringForwardOrCreate(WindowKind::DeviceCheck), first);
    EXPECT_EQ(window->size(), QSize(640, 450));
    // Equal smallest and largest sizes keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0))); // rounded corners
    // The centre and the middle of the right edge are inside the mask, so only the corners are cut
    // away and the full width of 640 is kept.
    EXPECT_TRUE(window->mask().contains(QPoint(320, 225)));
    EXPECT_TRUE(window->mask().contains(QPoint(639, 225)));

    auto *vc = window->findChild<SettingsVC *>();
    ASSERT_TRUE(vc);
    EXPECT_LT(vc->closeBtn->mapTo(vc, QPoint(0, 0)).x(), 40); // the bar's left end
    // The visits go camera, speaker, camera, microphone, camera. Going through the microphone
    // makes its step, which is needed below, and each return to the camera opens it afresh, so
    // finishOpen() is called every time.
    QTest::mouseClick(vc->leftBtnView->item(2), Qt::LeftButton);
    devices.camera()->finishOpen();
    QTest::mouseClick(vc->leftBtnView->item(1), Qt::LeftButton);
    QTest::mouseClick(vc->speakerCheckView()->playBtn, Qt::LeftButton);
    QTest::mouseClick(vc->leftBtnView->item(2), Qt::LeftButton);
    devices.camera()->finishOpen();
    QTest::mouseClick(vc->leftBtnView->item(0), Qt::LeftButton);
    QTest::mouseClick(vc->leftBtnView->item(2), Qt::LeftButton);
    devices.camera()->finishOpen();
    // Camera on, sound playing; the monitor was stopped by the camera's row.
    EXPECT_TRUE(cameraOn());
    EXPECT_TRUE(devices.sound()->playing);
    // Started by hand, because no menu row leaves the camera and the monitor on together and
    // closing has to be tested with everything running.
    vc->micPhoneCheckView()->startMonitoring();
    EXPECT_TRUE(monitoring());

    ConsoleCapture console;
    QTest::mouseClick(vc->closeBtn, Qt::LeftButton);
    EXPECT_TRUE(console.hasLineStartingWith("settingWindowWillClose"));
    // The devices must be off as soon as the click returns. The window itself is deleted later,
    // from the event loop, which is why that has to be waited for.
    EXPECT_FALSE(cameraOn());
    EXPECT_FALSE(monitoring());
    EXPECT_FALSE(devices.sound()->playing);
    ASSERT_TRUE(waitUntil([&] { return window.isNull(); }));
    EXPECT_FALSE(WindowRegistry::shared().contains(WindowKind::DeviceCheck));
    // Beyond being stopped, the microphone's sessions must be gone with the window, so that none
    // keeps the device.
    EXPECT_EQ(devices.microphone->sessionsAlive, 0);
    WindowRegistry::shared().clearForTesting();
}
