#pragma once

#include <QString>
#include <optional>

class QWidget;

// What the pre-class card asks of the classroom controller.
//
// Main thread.
class EnterSettingDelegate
{
public:
    virtual ~EnterSettingDelegate() = default;
    // kind 0 camera, 1 microphone, 2 speaker.
    virtual void selectTestDevice(int kind, bool enabled, const QString &deviceId) = 0;
    virtual void setTestBeauty(float beauty, float whitening) = 0;
    virtual void setTestMirrorMode(bool on) = 0;
    virtual void setTestDeviceVolume(double volume) = 0;
    virtual void setDeviceVolume(double volume) = 0;
    virtual void startSpeakerTest() = 0;
    virtual void startNetworkSpeedTest() = 0;
    virtual void enterClassFromDeviceTest() = 0;
    virtual void setTestFocusMode(bool focus) = 0;
    virtual void showModeSwitchFailure() = 0;
    // The lesson's arrangement id (its tableId), absent without a lesson.
    virtual std::optional<QString> lessonTableId() const = 0;
    // The view the card's notices show in.
    virtual QWidget *noticeView() = 0;
};
