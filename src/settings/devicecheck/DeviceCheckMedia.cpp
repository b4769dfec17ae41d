/*
 * Supplies the device check with its devices: for each one the maker a test installed, or the real
 * one where none is set. The overrides and the resolved table are two statics; current() refills
 * the second from the first on each call. The real test sound plays a file copied out of the
 * resources and reports trouble through fail(), either during play() or later from the player's
 * error signal.
 */
#include "settings/devicecheck/DeviceCheckMedia.h"

#include "core/Log.h"
#include "platform/rtc/RtcLocalCamera.h"
#include "platform/rtc/RtcLocalMicrophone.h"
#include "platform/rtc/RtcLocalSpeaker.h"
#include "settings/camera/DeviceCameraFrameSource.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QStandardPaths>

namespace {

// "chainNew.mov" from the resources through the media player. The player
// reads files, so the sound is copied out once; without it the step stays
// usable and plays nothing.
class MediaTestSound : public DeviceTestSound
{
public:
    explicit MediaTestSound(QObject *parent)
        : DeviceTestSound(parent)
    {
        m_output.setVolume(0.5f);
        m_player.setAudioOutput(&m_output);
        m_player.setLoops(1);
        const QString file = soundFile();
        // Without a file the source stays empty, which startPlaying() takes as a failed play.
        if (file.isEmpty())
            consoleLog(QStringLiteral("chainNew.mov not found: the speaker test has no sound"));
        else
            m_player.setSource(QUrl::fromLocalFile(file));
        // An error may arrive after play() has returned, so a false hasFailed() right after play()
        // is not yet final.
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &why) {
                consoleLog(QStringLiteral("speaker test sound: ") + why);
                fail();
            });
    }

    void startPlaying() override
    {
        if (m_player.source().isEmpty()) {
            fail();
            return;
        }
        // After an error the sound is opened again, so this play tries afresh:
        // an output that works now is heard, one still missing fails again.
        if (m_player.error() != QMediaPlayer::NoError) {
            // Kept first, because clearing the source below also empties source().
            const QUrl source = m_player.source();
            m_player.setSource(QUrl());
            m_player.setSource(source);
        }
        if (m_player.mediaStatus() == QMediaPlayer::EndOfMedia)
            m_player.setPosition(0);
        m_player.play();
    }
    void stop() override { m_player.stop(); }
    void setVolume(float volume) override { m_output.setVolume(volume); }
    float volume() const override { return m_output.volume(); }
    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }

private:
    static QString soundFile()
    {
        // Worked out once per run: an empty path from a failed copy is kept as well, and later
        // sounds get the same answer.
        static const QString path = [] {
            QFile resource(QStringLiteral(":/sounds/chainNew.mov"));
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
            if (!resource.exists() || folder.isEmpty() || !QDir().mkpath(folder))
                return QString();
            const QString target = folder + QStringLiteral("/chainNew.mov");
            // QFile::copy() does not overwrite, so a copy left by an earlier run has to go first.
            QFile::remove(target);
            return resource.copy(target) ? target : QString();
        }();
        return path;
    }

    // Declared before the player, so it is destroyed after the player that uses it.
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

DeviceCheckMedia &overrides()
{
    static DeviceCheckMedia media;
    return media;
}

DeviceCheckMedia &resolved()
{
    static DeviceCheckMedia media;
    return media;
}

} // namespace

// Each member is chosen on its own: with only cameraName overridden, makeCamera still makes a
// DeviceCameraFrameSource. The returned reference is the same object every time, so the next call
// changes what an earlier caller holds.
const DeviceCheckMedia &DeviceCheckMedia::current()
{
    const DeviceCheckMedia &o = overrides();
    DeviceCheckMedia &m = resolved();
    m.makeCamera = o.makeCamera ? o.makeCamera : [](QObject *parent) -> CameraFrameSource * {
        return new DeviceCameraFrameSource(parent);
    };
    m.cameraName = o.cameraName ? o.cameraName : &RtcLocalCamera::defaultCameraName;
    m.speakerName = o.speakerName ? o.speakerName : &RtcLocalSpeaker::defaultSpeakerName;
    m.makeMicrophone
        = o.makeMicrophone ? o.makeMicrophone : []() -> std::unique_ptr<RtcMicrophoneSession> {
        return std::make_unique<RtcLocalMicrophone>();
    };
    m.makeTestSound = o.makeTestSound ? o.makeTestSound : [](QObject *parent) -> DeviceTestSound * {
        return new MediaTestSound(parent);
    };
    return m;
}

// Replaces the whole set, so no fake from an earlier call remains. The change shows at the next
// current().
void DeviceCheckMedia::setForTesting(DeviceCheckMedia media)
{
    overrides() = std::move(media);
}
