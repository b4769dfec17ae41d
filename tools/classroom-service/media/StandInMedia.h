#pragma once

#include <QObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

class ClassroomService;
class MediaStudents;

// The stand-in's media service: a Janus server with a private generated
// configuration (WebSocket and admin transports on 127.0.0.1 only, the
// VideoRoom plugin only, token authentication, ICE only on the interface
// that carries the media address). Every credential the service issues for a
// media room is registered with Janus as a token, so nobody joins a room
// without one. Media stays on loopback-range addresses: the caller runs in a
// network namespace whose interface (default "jv0") carries 127.0.0.2.
//
// Main thread.
class StandInMedia : public QObject
{
    Q_OBJECT
public:
    static StandInMedia &of(ClassroomService &service);
    ~StandInMedia() override;

    // Starts Janus; false with the reason when it cannot (no janus program,
    // no media interface, no answer). It listens at the address it had the
    // first time in this data folder (waiting a little for it to be freed)
    // and lets in the credentials issued there that have not expired.
    bool start(QString *whyNot = nullptr);
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running && m_wsPort != 0; }

    // "ws://127.0.0.1:PORT" while running, else empty.
    QString url() const;
    QString iceAddress() const { return m_iceAddress; }

    // Lets the credential into the media rooms (no-op while not running),
    // also after a restart of the service on the same data folder.
    bool registerToken(const QString &token);
    void dropToken(const QString &token);
    QSet<QString> tokens() const { return m_tokens; }
    // While on, a credential handed out is never let in, as one taken back
    // before the media server saw it (tests).
    void setWithholdingTokens(bool on) { m_withholding = on; }

    // Seats the lessons' scripted students in the media rooms (the program).
    void setScriptedStudents(bool on);

    // The server's session time-out (s): a session silent for longer ends,
    // and its owner is told, as every session of a service paused past it
    // ends. False when the server refused or is not running.
    bool setSessionTimeout(int seconds);

    // The interface and address the media must use.
    static QString mediaInterface();
    static QString mediaAddress();
    // Whether this process can run media here (an interface with the media
    // address exists); the reason when not.
    static bool mediaNetworkAvailable(QString *whyNot = nullptr);

private:
    explicit StandInMedia(ClassroomService &service);
    bool writeConfig(const QString &dir);
    bool admin(const QJsonObject &request);
    quint16 keptPort();
    void registerKeptTokens();
    // Removes the configuration folder a killed run left behind.
    void removeLeftFolder();
    void closeWatch();

    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_dir;
    quint16 m_wsPort = 0;
    quint16 m_lastWsPort = 0;
    quint16 m_adminPort = 0;
    QString m_adminSecret;
    QString m_iceAddress;
    QSet<QString> m_tokens;
    ClassroomService &m_service;
    MediaStudents *m_students = nullptr;
    bool m_stored = false; // the data folder keeps the address and the credentials
    bool m_withholding = false;
    int m_watchWriteEnd = -1; // ends with the service: the server's watchdog stops it
};
