/*
 * Plays a bundled sound through one small interface, whichever Qt class does the work. make asks
 * the test factory first if one is set; otherwise it checks that the resource exists and chooses
 * the player by the file name's ending. Both kinds stop when destroyed, so the caller has to keep
 * the returned pointer for as long as the sound should be heard.
 */
#include "panels/ClassroomSound.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>

namespace {

ClassroomSound::Factory &testFactory()
{
    static ClassroomSound::Factory factory;
    return factory;
}

QString resourcePath(const QString &fileName)
{
    return QStringLiteral(":/sounds/") + fileName;
}

class EffectSound : public ClassroomSound
{
public:
    EffectSound(const QString &path, bool loops)
    {
        // QUrl needs the qrc scheme: ":/sounds/a.wav" becomes "qrc:/sounds/a.wav".
        m_effect.setSource(QUrl(QStringLiteral("qrc") + path));
        m_effect.setLoopCount(loops ? QSoundEffect::Infinite : 1);
    }
    ~EffectSound() override { m_effect.stop(); }
    void play() override { m_effect.play(); }
    void stop() override { m_effect.stop(); }
    bool isPlaying() const override { return m_effect.isPlaying(); }

private:
    QSoundEffect m_effect;
};

class PlayerSound : public ClassroomSound
{
public:
    PlayerSound(const QString &path, bool loops)
    {
        m_player.setAudioOutput(&m_output);
        m_player.setSource(QUrl(QStringLiteral("qrc") + path));
        m_player.setLoops(loops ? QMediaPlayer::Infinite : 1);
    }
    ~PlayerSound() override
    {
        // The media pipeline is taken down before its output goes: a player
        // dropped while playing is torn down by its own threads otherwise.
        m_player.stop();
        m_player.setSource(QUrl());
    }
    void play() override
    {
        // Starts over from the beginning; play() alone would carry on from the current position.
        m_player.setPosition(0);
        m_player.play();
    }
    void stop() override { m_player.stop(); }
    bool isPlaying() const override
    {
        return m_player.playbackState() == QMediaPlayer::PlayingState;
    }

private:
    // Declared before the player, so it is destroyed after it: members go in reverse order, and
    // the player still refers to its output until then.
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

} // namespace

std::unique_ptr<ClassroomSound> ClassroomSound::make(const QString &fileName, bool loops)
{
    // Asked before the file check, so a test can supply sounds for names that have no resource. A
    // null from the factory is passed on as it is.
    if (testFactory())
        return testFactory()(fileName, loops);
    const QString path = resourcePath(fileName);
    if (!QFile::exists(path))
        return nullptr;
    if (fileName.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
        return std::make_unique<EffectSound>(path, loops);
    return std::make_unique<PlayerSound>(path, loops);
}

void ClassroomSound::setFactoryForTesting(Factory factory)
{
    testFactory() = std::move(factory);
}
