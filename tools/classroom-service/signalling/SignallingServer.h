#pragma once

#include "classroom-service/signalling/SignallingFrame.h"
#include "classroom-service/signalling/SignallingRoom.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;
class SignallingStore;

// One frame as a client sent it, with who sent it (empty before its login).
struct SignallingReceived
{
    QString classId;
    QString uId;
    quint16 module = 0;
    quint16 type = 0;
    QByteArray payload;
};

// The stand-in classroom signalling server. Rooms by class id; the join
// handshake (login → MemberResponse, "reconnect" → the history replay ending
// with the permission history, "ready" → "success"); live messages applied to
// the room's history and relayed to the room (a canvas message not back to
// its sender); answers to round-trip probes; error frames on request.
//
// Rooms and their history outlive close(), so a test can stop the server
// during a class and listen again on the same port, as a restarted server
// with its history in a store of its own would behave.
//
// Lives on the thread it was created on; call it there.
class SignallingServer : public QObject
{
    Q_OBJECT
public:
    explicit SignallingServer(QObject *parent = nullptr);
    ~SignallingServer() override;

    // The port listened on, 0 when the port is taken.
    quint16 listen(const QHostAddress &address, quint16 port);
    // Stops listening and drops every connection at once.
    void close();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    // Rooms survive a restart of the process when the server has a store:
    // its rooms are loaded at once, and every login and live message is
    // committed to it before it is answered or relayed. Not owned.
    void setStore(SignallingStore *store);

    SignallingRoom *room(const QString &classId);
    // Members of the room with a live, logged-in connection.
    QStringList connectedMembers(const QString &classId) const;
    // Members that completed the handshake on their current connection.
    QStringList enteredMembers(const QString &classId) const;

    // Scripting for tests. A frame to a member goes to its current connection.
    void sendFrame(const QString &classId, const QString &uId, quint16 module, quint16 type,
        const QByteArray &payload);
    void sendError(const QString &classId, const QString &uId, qint32 code);
    // A stalled server, as a stopped process is: it accepts, reads and
    // answers nothing, its connections stay open (new ones wait in the
    // system's queue) and it notices no close; what it would have written
    // goes once it runs again, then it catches up on all of it.
    void setStalled(bool stalled);
    bool isStalled() const { return m_stalled; }
    // Non-zero: every login is answered by an error frame with this code.
    void setLoginError(qint32 code) { m_loginError = code; }
    // Every room made from now on starts with this many strokes on its
    // main board (scripts/run shows a board drawn on).
    void setBoardSeed(int strokes) { m_boardSeed = strokes; }
    // Class breaks as the server runs them: a member's "rest now" is answered
    // to the whole room with the break's end and whether it is forced, its
    // "end" is announced to the room; nothing else of theirs is relayed. A
    // member who joins while a break runs is told of it after the history.
    void setClassBreak(qint64 lengthMs, bool forced)
    {
        m_breakLengthMs = lengthMs;
        m_breakForced = forced;
    }
    // Each student's lianmai answering time in a lesson (5 minutes unless
    // set), for rooms made from now on and those there are.
    void setLianmaiSeconds(qint64 seconds);
    // Fills what the service adds to a document control it relays (a page
    // address); true when the message changed.
    void setDocumentFiller(std::function<bool(ProtoMsg::DocumentControl &)> filler)
    {
        m_documentFiller = std::move(filler);
    }
    // Fills a lecture control, or a window control opening a lecture, that
    // arrives without its page's contents; none when it needs nothing.
    void setLectureFiller(
        std::function<std::optional<QByteArray>(quint16 type, const QByteArray &payload)> filler)
    {
        m_lectureFiller = std::move(filler);
    }
    // Answers a slide deck's page or step command: given the command and
    // where the deck stands, moves it on; true when there is an answer,
    // which goes to the whole room as the deck's control. Unset: the
    // command is relayed like any other.
    void setSlideStepper(
        std::function<bool(const ProtoMsg::PptControlPageStep &, ProtoMsg::PptControl &)> stepper)
    {
        m_slideStepper = std::move(stepper);
    }
    // A frame from the server to every member that hears the room.
    void sendToRoom(
        const QString &classId, quint16 module, quint16 type, const QByteArray &payload);
    // A room message of the server's own: kept in the room's history (on
    // disk too) as a member's would be, then sent to the room.
    void postToRoom(
        const QString &classId, quint16 module, quint16 type, const QByteArray &payload);
    // Everybody in the room goes to the channel ("T" or else "S"), and its
    // history says so.
    void moveRoomToChannel(const QString &classId, const QString &channelKey);

    // Every frame received, in order (kept unless recording is off).
    const std::vector<SignallingReceived> &received() const { return m_received; }
    QList<SignallingReceived> receivedOf(quint16 module, quint16 type) const;
    void clearReceived() { m_received.clear(); }
    void setRecording(bool on) { m_recording = on; }

Q_SIGNALS:
    void frameReceived(const SignallingReceived &frame);
    // A room message (a member's or the server's own) is in its room's
    // history: the room's channel, say, has changed.
    void roomMessageFiled(const QString &classId, quint16 type, const QByteArray &payload);

private:
    QByteArray filledDocument(quint16 type, const QByteArray &payload) const;
    std::function<bool(ProtoMsg::DocumentControl &)> m_documentFiller;
    std::function<std::optional<QByteArray>(quint16, const QByteArray &)> m_lectureFiller;
    std::function<bool(const ProtoMsg::PptControlPageStep &, ProtoMsg::PptControl &)>
        m_slideStepper;
    struct Peer
    {
        enum class State { Connected, LoggedIn, Synced, Entered };
        QPointer<QTcpSocket> socket;
        SignallingFrameReader reader {SignallingFrameReader::Direction::ToServer};
        QString classId;
        QString uId;
        State state = State::Connected;
        QByteArray held; // written while the server was stalled
        bool inRoom() const { return state != State::Connected; }
        bool hearsRoom() const { return state == State::Synced || state == State::Entered; }
    };

    void accept();
    void read(Peer *peer);
    void handle(Peer *peer, const SignallingFrameData &frame);
    void handleLogin(Peer *peer, const QByteArray &payload);
    void handleReconnect(Peer *peer, const QByteArray &payload);
    void handleRoomMessage(Peer *peer, const SignallingFrameData &frame);
    void handleClassRest(Peer *peer, const QByteArray &payload);
    bool answerSlideStep(Peer *peer, const SignallingFrameData &frame);
    QByteArray filledSlideControl(Peer *peer, const QByteArray &payload);
    void relayMicConnection(Peer *peer, quint16 module, const QByteArray &payload);
    // The lianmai state changes the room has applied, to everybody, with the
    // whole list after them.
    void tellMicReports(const QString &classId, quint16 module);
    // Once a second: connections whose time is used up end as a stop of
    // the server's own.
    void endUsedUpConnections();
    // Applies a room message to its room and records it.
    void fileInRoom(
        const QString &classId, quint16 type, const QByteArray &payload, const QString &uId);
    void leaveRoom(Peer *peer, bool announce);
    void dropped(QTcpSocket *socket);
    void write(Peer *peer, const QByteArray &bytes);
    void relay(const QString &classId, const QByteArray &bytes, const Peer *except);
    Peer *peerOf(const QString &classId, const QString &uId) const;

    QTcpServer m_server;
    std::vector<std::unique_ptr<Peer>> m_peers;
    QHash<QString, std::shared_ptr<SignallingRoom>> m_rooms;
    std::vector<SignallingReceived> m_received;
    SignallingStore *m_store = nullptr;
    qint32 m_loginError = 0;
    int m_boardSeed = 0;
    qint64 m_breakLengthMs = 10 * 60 * 1000;
    bool m_breakForced = false;
    bool m_recording = true;
    qint64 m_lianmaiSeconds = SignallingRoom::kLianmaiAnsweringSeconds;
    QTimer m_lianmaiClock;
    bool m_closing = false;
    bool m_stalled = false;
    QList<QPointer<QTcpSocket>> m_droppedWhileStalled;
};
