#pragma once

#include "app/controls/TextLabel.h"
#include "settings/devicecheck/MouseEnterBtn.h"
#include "settings/model/DeviceCheckReport.h"

#include <QSlider>
#include <QWidget>
#include <functional>

class DeviceTestSound;

// The speaker step: a test sound played through the default output at the
// slider's volume, and the question whether it was heard. The device line
// names the speaker the classroom's list would open first; without one, or
// when the sound cannot play, the step fails whatever the answer.
class SettingLouderView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingLouderView(QWidget *parent = nullptr);

    std::function<void()> nextBtnCallBack;
    bool checkResult = false;
    QString checkResultStr = QStringLiteral("异常");
    QString checkResultReason = QStringLiteral("未检测");

    TextLabel *louderTips = nullptr;
    TextLabel *louderList = nullptr;
    TextLabel *volumeTip = nullptr;
    QSlider *volumeBar = nullptr;
    MouseEnterBtn *playBtn = nullptr;
    MouseEnterBtn *visitableBtn = nullptr;
    MouseEnterBtn *unVisitableBtn = nullptr;

    // Made on first use.
    DeviceTestSound *audioPlayer();
    // Stops the sound when one was made (makes none).
    void stopSound();

    DeviceCheckStepResult result() const
    {
        return {checkResult, checkResultStr, checkResultReason, {}, m_deviceName};
    }

private:
    QString m_deviceName;
    void setupUI();
    void playAction();
    void sliderAction();
    void nextAction(int tag);
    // Reads the speaker again; false when there is none.
    bool findSpeaker();
    void cannotPlay();

    DeviceTestSound *m_audioPlayer = nullptr;
};
