/*
 * Swaps the device check's media factories for fakes while a FakeDevices object lives, and reads
 * archives back through a Python script. The factories run later, when a device is asked for, and
 * note each camera and sound in a list so a test can drive the latest one. The archive reader
 * turns the script's JSON reply into entries that a test can compare.
 */
#include "DeviceCheckTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

FakeDevices::FakeDevices()
{
    microphone->name = QStringLiteral("Fake Microphone");
    DeviceCheckMedia media;
    media.makeCamera = [this](QObject *parent) -> CameraFrameSource * {
        auto *camera = new FakeFrameSource(parent);
        cameras.append(camera);
        return camera;
    };
    media.cameraName = [this] { return cameraName; };
    media.speakerName = [this] { return speakerName; };
    // Captures the shared state itself rather than this, so the factory keeps it alive by its own
    // reference.
    media.makeMicrophone = [state = microphone]() -> std::unique_ptr<RtcMicrophoneSession> {
        return std::make_unique<FakeRtcMicrophone>(state);
    };
    media.makeTestSound = [this](QObject *parent) -> DeviceTestSound * {
        auto *sound = new FakeTestSound(parent);
        sounds.append(sound);
        return sound;
    };
    DeviceCheckMedia::setForTesting(std::move(media));
}

FakeDevices::~FakeDevices()
{
    DeviceCheckMedia::setForTesting({});
}

QStringList ZipReadBack::names() const
{
    QStringList list;
    for (const ZipEntry &e : entries)
        list.append(e.name);
    return list;
}

ZipReadBack readZipWithPython(const QString &zipPath)
{
    QProcess python;
    python.start(QStringLiteral(TALIRO_PYTHON3), {QStringLiteral(TALIRO_READ_ZIP_SCRIPT), zipPath});
    ZipReadBack result;
    // A script that fails to start or runs past 30 seconds leaves readable false and entries
    // empty.
    if (!python.waitForFinished(30000))
        return result;
    const QJsonObject out = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    result.readable = python.exitCode() == 0 && out.value(QStringLiteral("ok")).toBool();
    for (const QJsonValue &v : out.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject e = v.toObject();
        result.entries.append({e.value(QStringLiteral("name")).toString(),
            e.value(QStringLiteral("stored")).toBool(),
            qint64(e.value(QStringLiteral("size")).toDouble()),
            e.value(QStringLiteral("dir")).toBool(), e.value(QStringLiteral("text")).toString()});
    }
    return result;
}
