#pragma once

#include <QString>

// What the in-class settings panel asks of the classroom controller.
//
// Main thread.
class LiveSettingDelegate
{
public:
    virtual ~LiveSettingDelegate() = default;
    // kind 0 camera, 1 microphone, anything else speaker.
    virtual void applyDeviceSetting(int kind, bool enabled, const QString &deviceId) = 0;
    virtual void applyBeauty(float beauty, float whitening) = 0;
    virtual void setDeviceVolume(double volume) = 0;
    virtual void setTestSoundVolume(double volume) = 0;
    virtual void playTestSound() = 0;
    virtual void setMirrorMode(bool on) = 0;
    // mode 0 focus, 1 common.
    virtual void sendClassMode(int mode) = 0;
    virtual void setCameraAreaShown(bool hide) = 0;
    virtual void switchMediaChannel(bool toTRTC) = 0;
};
