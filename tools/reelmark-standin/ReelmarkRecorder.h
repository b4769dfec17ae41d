#pragma once

#include "platform/rtc/RtcEngine.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <memory>

typedef struct _GstElement GstElement;
class JanusRtcEngine;

// Records one media room to a WebM file: a subscriber of the room whose
// latest pictures are laid side by side five times a second; with isDesk the
// screen share alone fills the picture while it is there.
//
// Main thread.
class ReelmarkRecorder : public QObject, public RtcEngineQuietObserver
{
    Q_OBJECT
public:
    // What a push address of the stand-in names: the room, a credential to
    // enter it, and the share's user id.
    struct Target
    {
        QString room;
        QString credential;
        QString shareUser;
        QString classId;
        bool valid() const { return !room.isEmpty() && !credential.isEmpty(); }
    };
    static Target targetOf(const QString &pushAddress);

    explicit ReelmarkRecorder(QObject *parent = nullptr);
    ~ReelmarkRecorder() override;

    bool start(const Target &target, bool isDesk, const QString &file);
    void setDesk(bool isDesk) { m_isDesk = isDesk; }
    // Ends the file properly (waits for the muxer).
    void stop();
    bool isRecording() const { return m_pipeline != nullptr; }

    // RtcEngineObserver.
    void engineJoined(int) override;
    void engineJoinFailed(int code, const QString &message) override;
    void engineRemoteUserJoined(const QString &userId) override;
    void engineRemoteUserLeft(const QString &userId) override;

private:
    void pushFrame();

    std::unique_ptr<JanusRtcEngine> m_engine;
    QHash<QString, RtcVideoSinkPtr> m_sinks;
    Target m_target;
    bool m_isDesk = false;
    GstElement *m_pipeline = nullptr;
    GstElement *m_source = nullptr;
    QTimer m_frameTimer;
    quint64 m_frames = 0;
};
