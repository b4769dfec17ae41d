#pragma once

// Classroom sounds that play nothing and write what they were asked into a
// shared log ("play lianmaiend.wav", "stop lianmaiholdon.wav").
#include "panels/ClassroomSound.h"

#include <QStringList>
#include <memory>

class FakeClassroomSound : public ClassroomSound
{
public:
    FakeClassroomSound(QString name, bool loops, std::shared_ptr<QStringList> log)
        : m_name(std::move(name))
        , m_loops(loops)
        , m_log(std::move(log))
    {
    }
    void play() override
    {
        m_log->append(QStringLiteral("play ") + m_name);
        // A sound played once is over at once; a loop goes on.
        m_playing = m_loops;
    }
    void stop() override
    {
        if (m_playing)
            m_log->append(QStringLiteral("stop ") + m_name);
        m_playing = false;
    }
    bool isPlaying() const override { return m_playing; }

    // Installs the fakes (only the named files exist); returns the log.
    static std::shared_ptr<QStringList> install(
        QStringList files = {QStringLiteral("lianmaiholdon.wav"), QStringLiteral("lianmaiend.wav"),
            QStringLiteral("trophy.mp3")})
    {
        auto log = std::make_shared<QStringList>();
        ClassroomSound::setFactoryForTesting(
            [log, files](const QString &name, bool loops) -> std::unique_ptr<ClassroomSound> {
                if (!files.contains(name))
                    return nullptr;
                return std::make_unique<FakeClassroomSound>(name, loops, log);
            });
        return log;
    }

private:
    QString m_name;
    bool m_loops;
    bool m_playing = false;
    std::shared_ptr<QStringList> m_log;
};
