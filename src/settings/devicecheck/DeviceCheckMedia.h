#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class CameraFrameSource;
class RtcMicrophoneSession;

// The speaker step's test sound: played once per play(), from the start
// when it had ended.
class DeviceTestSound : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Each play is judged on its own: a sound that failed before may play now.
    void play()
    {
        m_failed = false;
        startPlaying();
    }
    virtual void stop() = 0;
    // 0 to 1.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
    virtual bool isPlaying() const = 0;

    // True when the latest play could not be played (no sound, no output).
    bool hasFailed() const { return m_failed; }

Q_SIGNALS:
    void playbackFailed();

protected:
    virtual void startPlaying() = 0;
    void fail()
    {
        m_failed = true;
        Q_EMIT playbackFailed();
    }

private:
    bool m_failed = false;
};

// The devices the device check uses, made when a step first needs them: the
// local camera, the room-less microphone session and the test sound. Tests
// put fakes in; everything else gets the real ones.
//
// Main thread.
struct DeviceCheckMedia
{
    std::function<CameraFrameSource *(QObject *parent)> makeCamera;
    std::function<QString()> cameraName; // empty: no camera
    std::function<std::unique_ptr<RtcMicrophoneSession>()> makeMicrophone;
    std::function<DeviceTestSound *(QObject *parent)> makeTestSound;
    std::function<QString()> speakerName; // empty: no speaker

    static const DeviceCheckMedia &current();
    // Empty members take the real devices; an empty media resets all.
    static void setForTesting(DeviceCheckMedia media);
};
