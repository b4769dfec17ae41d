#pragma once

#include "app/controls/SoundWaveView.h"
#include "app/controls/TextLabel.h"
#include "settings/devicecheck/MouseEnterBtn.h"
#include "settings/model/DeviceCheckReport.h"

#include <QPointer>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <memory>

class MicrophoneRecording;
class RtcMicrophoneSession;

// The microphone step: while it is shown the microphone is heard live
// through the default output; "录音" makes a five-second test recording with
// a level meter and a countdown on the button, uploaded when it ends; then
// the question whether the voice was heard and the meter seen.
class SettingMicroPhoneView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingMicroPhoneView(QWidget *parent = nullptr);
    ~SettingMicroPhoneView() override;

    std::function<void()> nextBtnCallBack;
    bool checkResult = false;
    QString checkResultStr = QStringLiteral("异常");
    QString checkResultReason = QStringLiteral("未检测");
    QString fileSaveURL;
    bool isRecording = false;

    TextLabel *louderTips = nullptr;
    TextLabel *louderList = nullptr;
    TextLabel *volumeTip = nullptr;
    QSlider *volumeBar = nullptr;
    MouseEnterBtn *playBtn = nullptr;
    SoundWaveView *frameGraph = nullptr;
    MouseEnterBtn *visitableBtn = nullptr;
    MouseEnterBtn *unVisitableBtn = nullptr;

    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const;
    // The monitor's volume (0.5 until the slider first moves).
    float monitorVolume() const { return m_monitorVolume; }
    MicrophoneRecording *recorder() const;

    // "audioCheck.wav" in the application's folder (made when missing).
    static QString recordingFilePath();

    DeviceCheckStepResult result() const
    {
        return {checkResult, checkResultStr, checkResultReason, fileSaveURL, m_deviceName};
    }

private:
    void setupUI();
    void recordAudioAction();
    void sliderAction();
    void nextAction(int tag);

    std::unique_ptr<RtcMicrophoneSession> m_audioEngine;
    float m_monitorVolume = 0.5f;
    bool m_microphoneFound = false; // by the last start of the monitor
    QString m_deviceName;
    QPointer<MicrophoneRecording> m_recorder;
};
