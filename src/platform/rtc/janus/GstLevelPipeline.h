#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// A sound pipeline of the device test whose "level" element (named "meter")
// reports how loud the sound is: the microphone on its own, or a sound file
// played on a speaker. The file source, when the description has one named
// "file", reads the given path.
//
// Main thread: the callbacks arrive on it, and none after the destructor
// returned.
class GstLevelPipeline : public QObject
{
    Q_OBJECT
public:
    GstLevelPipeline(
        const QString &description, const QString &filePath = QString(), QObject *parent = nullptr);
    ~GstLevelPipeline() override;

    // False when the pipeline could not be made or started.
    bool start();
    // The gain of the element named "gain", 0–1.
    void setGain(double gain);

    // The loudest channel, 0 (silence, -60 dB or less) to 100 (0 dB).
    std::function<void(int level)> onLevel;
    // The sound ended, or the pipeline failed (its message).
    std::function<void(const QString &error)> onEnd;

    struct Shared;

private:
    QString m_description;
    QString m_filePath;
    std::shared_ptr<Shared> m_shared;
};
