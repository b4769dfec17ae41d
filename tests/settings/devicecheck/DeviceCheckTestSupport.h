#pragma once

#include "../SettingsTestSupport.h"
#include "platform/rtc/FakeRtcMicrophone.h"
#include "settings/devicecheck/DeviceCheckMedia.h"

#include <QList>
#include <QPointer>
#include <memory>

// A test sound that remembers what it was told.
class FakeTestSound : public DeviceTestSound
{
public:
    using DeviceTestSound::DeviceTestSound;
    int plays = 0;
    int stops = 0;
    bool playing = false;
    float level = 1.0f;
    void startPlaying() override
    {
        ++plays;
        playing = true;
    }
    void stop() override
    {
        ++stops;
        playing = false;
    }
    void setVolume(float volume) override { level = volume; }
    float volume() const override { return level; }
    bool isPlaying() const override { return playing; }
    // The output refuses the sound.
    void breakDown()
    {
        playing = false;
        fail();
    }
};

// Puts fake devices into the device check for the life of the object: the
// cameras, sounds and microphone sessions made are kept for the test.
class FakeDevices
{
public:
    FakeDevices();
    ~FakeDevices();

    FakeFrameSource *camera() const { return cameras.isEmpty() ? nullptr : cameras.last().data(); }
    FakeTestSound *sound() const { return sounds.isEmpty() ? nullptr : sounds.last().data(); }

    QList<QPointer<FakeFrameSource>> cameras;
    QList<QPointer<FakeTestSound>> sounds;
    std::shared_ptr<FakeRtcMicrophone::State> microphone
        = std::make_shared<FakeRtcMicrophone::State>();
    QString cameraName = QStringLiteral("Fake Camera");
    QString speakerName = QStringLiteral("Fake Speaker");
};

// What a Python zipfile read of an archive found.
struct ZipEntry
{
    QString name;
    bool stored = false;
    qint64 size = 0;
    bool dir = false;
    QString text;
};
struct ZipReadBack
{
    bool readable = false; // a ZIP file whose entries all check out
    QList<ZipEntry> entries;
    QStringList names() const;
};
ZipReadBack readZipWithPython(const QString &zipPath);
