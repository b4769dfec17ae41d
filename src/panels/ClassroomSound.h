#pragma once

#include <QString>
#include <functional>
#include <memory>

// A sound of the classroom from the application's resources (":/sounds/"):
// WAVs through QSoundEffect, anything else through a media player. Tests
// put a factory of their own in place, so no audio device is needed.
//
// Main thread.
class ClassroomSound
{
public:
    virtual ~ClassroomSound() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

    // The sound of the resource file name (none when the application has no
    // such file); loops until stopped when loops is set.
    using Factory = std::function<std::unique_ptr<ClassroomSound>(const QString &, bool loops)>;
    static std::unique_ptr<ClassroomSound> make(const QString &fileName, bool loops);
    // Null: the real sounds again.
    static void setFactoryForTesting(Factory factory);
};
