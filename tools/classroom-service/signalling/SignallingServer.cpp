/*
 * Accepts the connections of classroom clients, turns their bytes into frames, keeps each
 * classroom's state and passes messages between its members. A connection logs in, asks for the
 * history with "reconnect" and confirms it with "ready"; its Peer state follows these steps. A
 * room message is filled in where needed, applied to its SignallingRoom, recorded in the store if
 * one is set, and only then relayed. Everything runs from signals and a one-second timer, sharing
 * m_peers and m_rooms, so code that can remove a peer must not do so while a loop walks the list.
 */
#include "classroom-service/signalling/SignallingServer.h"

#include "classroom-service/signalling/SignallingStore.h"
#include "classroom-service/signalling/StudentDrawing.h"

#include "core/Log.h"

#include <QDateTime>
#include <QMetaMethod>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

using namespace ProtoMsg;
using SignallingFrame::moduleLive;
using SignallingFrame::moduleMember;
using SignallingFrame::moduleTransient;
using SignallingFrame::moduleWindow;

namespace {

// Canvas messages go to the other members only; every other live message
// also goes back to its sender, whose client acts on it when it returns.
bool isCanvasMessage(quint16 type)
{
    // Each range takes in every number between its ends, so a type added to the protocol inside
    // one is kept from its sender with no change here, while a new type outside them is echoed.
    return (type >= 1000 && type <= 1002) || (type >= PEN_DOWN && type <= PEN_MOVED)
        || (type >= RECT_DOWN && type <= RECT_MOVED)
        || (type >= ELLIPSE_DOWN && type <= ELLIPSE_MOVED)
        || (type >= TEXT_ADDED && type <= TEXT_MOVED)
        || (type >= IMAGE_ADDED && type <= IMAGE_MOVED) || type == CANVAS_SCROLL
        || (type >= LASER_BEGIN && type <= LASER_END)
        || (type >= GENERAL_MSG_AMOUNT_MOVE && type <= GENERAL_MSG_AMOUNT_COPY)
        || type == MOUSE_TRACK_CONTROL;
}

// Wall-clock milliseconds since the Unix epoch, so a time handed to the store still means the same
// after a restart.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

SignallingServer::SignallingServer(QObject *parent)
    : QObject(parent)
    , m_server(this)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SignallingServer::accept);
    // Answering time is checked once a second, so a connection can outlast its allowance by about
    // one tick.
    m_lianmaiClock.setInterval(1000);
    connect(&m_lianmaiClock, &QTimer::timeout, this, &SignallingServer::endUsedUpConnections);
    m_lianmaiClock.start();
}

SignallingServer::~SignallingServer()
{
    // Closed here while the members still exist, so no socket signal reaches a half-destroyed
    // server.
    close();
}

// Returns the port really bound, which matters when 0 is passed and the system picks one. A return
// of 0 means listening failed.
quint16 SignallingServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_server.listen(address, port)) {
        consoleLog(QStringLiteral("signalling stand-in: cannot listen on port %1: %2")
                       .arg(port)
                       .arg(m_server.errorString()));
        return 0;
    }
    return m_server.serverPort();
}

// Ends every connection but keeps the rooms and their history. Members are marked absent without
// telling anybody, since all the connections go together.
void SignallingServer::close()
{
    m_server.close();
    // Makes dropped() return at once, so it cannot erase from m_peers while the loop below walks
    // it.
    m_closing = true;
    const qint64 now = nowMs();
    for (const auto &peer : m_peers) {
        if (peer->inRoom()) {
            if (const auto room = m_rooms.value(peer->classId))
                room->setPresent(peer->uId, false, now);
        }
        if (peer->socket) {
            // Disconnected from this object before abort(), which emits disconnected() during the
            // call.
            peer->socket->disconnect(this);
            peer->socket->abort();
            peer->socket->deleteLater();
        }
    }
    m_peers.clear();
    m_closing = false;
}

// Replaces all rooms with the stored ones, so it belongs before clients log in. A null store only
// stops the recording; the rooms in memory stay.
void SignallingServer::setStore(SignallingStore *store)
{
    m_store = store;
    if (!store)
        return;
    m_rooms = store->loadRooms();
    // Changes replayed from the store were told before the restart.
    for (const auto &room : std::as_const(m_rooms)) {
        // A loaded room starts with the default allowance of 300 seconds, so the server's own
        // setting has to be put back.
        room->setLianmaiSeconds(m_lianmaiSeconds);
        // Taking the reports empties the list; otherwise the next clock tick would send them to
        // the room.
        room->takeMicReports();
    }
}

void SignallingServer::setLianmaiSeconds(qint64 seconds)
{
    // Kept as well as handed out, because rooms created by a later login or loaded from a store
    // take it from here.
    m_lianmaiSeconds = seconds;
    for (const auto &room : std::as_const(m_rooms))
        room->setLianmaiSeconds(seconds);
}

SignallingRoom *SignallingServer::room(const QString &classId)
{
    // Looks up without creating: null for an unknown class. The map owns the room, so the pointer
    // must not be kept across setStore(), which replaces the map.
    return m_rooms.value(classId).get();
}

// Counts members from their login on, even if they have not yet asked for the history;
// enteredMembers() is the stricter list.
QStringList SignallingServer::connectedMembers(const QString &classId) const
{
    QStringList ids;
    for (const auto &peer : m_peers) {
        if (peer->inRoom() && peer->classId == classId)
            ids.append(peer->uId);
    }
    return ids;
}

QStringList SignallingServer::enteredMembers(const QString &classId) const
{
    QStringList ids;
    for (const auto &peer : m_peers) {
        // Entered is reached only when "ready" follows a "reconnect", so a member still loading
        // the history is left out.
        if (peer->state == Peer::State::Entered && peer->classId == classId)
            ids.append(peer->uId);
    }
    return ids;
}

// At most one peer can match, because handleLogin() takes an older connection of the same account
// out of the room first.
SignallingServer::Peer *SignallingServer::peerOf(const QString &classId, const QString &uId) const
{
    for (const auto &peer : m_peers) {
        if (peer->inRoom() && peer->classId == classId && peer->uId == uId)
            return peer.get();
    }
    return nullptr;
}

// Reaches one member and files nothing, so a later replay does not contain it. Unlike relay(), it
// also writes to a member who has logged in but has no history yet. Without such a member it does
// nothing.
void SignallingServer::sendFrame(const QString &classId, const QString &uId, quint16 module,
    quint16 type, const QByteArray &payload)
{
    if (Peer *peer = peerOf(classId, uId))
        write(peer, SignallingFrame::fromServer(module, type, payload));
}

void SignallingServer::sendError(const QString &classId, const QString &uId, qint32 code)
{
    // The code travels as a login answer, whatever the member was doing when it was sent.
    if (Peer *peer = peerOf(classId, uId))
        write(peer, SignallingFrame::errorFromServer(moduleMember, MEMBER_RESPONSE, code));
}

QList<SignallingReceived> SignallingServer::receivedOf(quint16 module, quint16 type) const
{
    // The list grows only while m_recording is on; frames that came before that are not in it.
    return framesOf(m_received, module, type);
}

// Freezes the server with its connections open: reading, accepting and the lianmai clock pause,
// outgoing bytes gather in each peer's held buffer, and lost connections wait in
// m_droppedWhileStalled. Resuming works through all of that.
void SignallingServer::setStalled(bool stalled)
{
    if (stalled == m_stalled)
        return;
    // Set before the work below, since dropped(), write() and read() all test it and would only
    // put their work off again.
    m_stalled = stalled;
    if (stalled) {
        m_server.pauseAccepting();
        return;
    }
    // The list is emptied as it is taken. A socket deleted in the meantime has turned its QPointer
    // null and is skipped.
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_droppedWhileStalled, {}))
        if (socket)
            dropped(socket);
    // Peers may go while one is read: by socket, not by place.
    QList<QPointer<QTcpSocket>> sockets;
    for (const auto &peer : m_peers) {
        // Swapped out first, so the held buffer is empty and the bytes cannot be sent again by the
        // next resume.
        if (!peer->held.isEmpty())
            write(peer.get(), std::exchange(peer->held, {}));
        sockets.append(peer->socket);
    }
    for (const QPointer<QTcpSocket> &socket : sockets) {
        auto it = std::find_if(m_peers.begin(), m_peers.end(),
            [&socket](const auto &p) { return socket && p->socket == socket; });
        // Qt announced these bytes while read() was refusing them and signals again only when more
        // arrive, so they are fetched by hand.
        if (it != m_peers.end() && socket->bytesAvailable() > 0)
            read(it->get());
    }
    m_server.resumeAccepting();
}

void SignallingServer::accept()
{
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied each
    // time.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Turns off the gathering of small packets, which would hold back short frames such as pen
        // moves.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        // The Peer lives on the heap, so moving its unique_ptr into or within the list leaves this
        // pointer valid until the peer is erased.
        Peer *raw = peer.get();
        m_peers.push_back(std::move(peer));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { read(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropped(socket); });
    }
}

void SignallingServer::read(Peer *peer)
{
    // Handling a frame can end this very connection and free the Peer, so the loop watches the
    // socket through a QPointer.
    QPointer<QTcpSocket> socket = peer->socket;
    if (!socket || m_stalled)
        return;
    // TCP keeps no frame borders: one read may bring half a frame or several. The reader keeps an
    // unfinished rest until the next readyRead.
    peer->reader.append(socket->readAll());
    SignallingFrameData frame;
    for (;;) {
        const auto result = peer->reader.next(frame);
        if (result == SignallingFrameReader::Result::NeedMore)
            return;
        if (result == SignallingFrameReader::Result::Bad) {
            // The stream is out of step: nothing after this can be trusted.
            consoleLog(QStringLiteral("signalling stand-in: dropping a connection: %1")
                           .arg(peer->reader.problem()));
            socket->abort();
            return;
        }
        handle(peer, frame);
        // Tested before the peer is used again. The state matters too: dropped() frees the Peer at
        // once, while the socket lives on until deleteLater() takes effect.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void SignallingServer::handle(Peer *peer, const SignallingFrameData &frame)
{
    switch (frame.module) {
    case moduleMember:
        if (frame.type == MEMBER_RESPONSE)
            handleLogin(peer, frame.payload);
        else if (frame.type == MEMBER_RECONNECT)
            handleReconnect(peer, frame.payload);
        else if (frame.type == MEMBER_LOGOUT && peer->inRoom())
            leaveRoom(peer, true);
        break;
    case moduleLive:
    case moduleTransient:
    case moduleWindow:
        handleRoomMessage(peer, frame);
        break;
    default:
        break;
    }

    // The record is made after the handling, so a login frame already carries the class and member
    // it set. A logout still carries them, because leaveRoom() does not clear them. Without
    // recording or a listener, no copy is made.
    if (m_recording
        || isSignalConnected(QMetaMethod::fromSignal(&SignallingServer::frameReceived))) {
        SignallingReceived r {peer->classId, peer->uId, frame.module, frame.type, frame.payload};
        if (m_recording)
            m_received.push_back(r);
        emit frameReceived(r);
    }
}

void SignallingServer::handleLogin(Peer *peer, const QByteArray &payload)
{
    MemLoginRequest request;
    // Partial parsing accepts a request with required fields missing; empty ids are then refused
    // below with their own error.
    if (!request.ParsePartialFromArray(payload.constData(), int(payload.size()))) {
        write(peer,
            SignallingFrame::errorFromServer(
                moduleMember, MEMBER_RESPONSE, MemberResponseError_ParamError));
        return;
    }
    // A nonzero code refuses every login that can be parsed, before any room is created or left.
    if (m_loginError != 0) {
        write(peer, SignallingFrame::errorFromServer(moduleMember, MEMBER_RESPONSE, m_loginError));
        return;
    }
    const QString classId = QString::fromStdString(request.classid());
    const QString uId = QString::fromStdString(request.uid());
    if (classId.isEmpty() || uId.isEmpty()) {
        write(peer,
            SignallingFrame::errorFromServer(
                moduleMember, MEMBER_RESPONSE, MemberResponseError_IdIsEmpty));
        return;
    }

    // A second login on the same connection. Going to another class or account is announced as
    // leaving; repeating the same one is silent, so the others do not see the member go offline
    // and come back.
    if (peer->inRoom())
        leaveRoom(peer, peer->classId != classId || peer->uId != uId);

    // The same account on another connection: that one has logged in
    // elsewhere and is told so before it is closed.
    if (Peer *old = peerOf(classId, uId)) {
        // Out of the room before it is closed, so that peerOf() no longer finds it and its later
        // disconnect does not mark the newly logged-in member absent.
        old->state = Peer::State::Connected;
        if (old->socket) {
            write(old, SignallingFrame::fromServer(moduleMember, MEMBER_LOGOUT_ONLINE, {}));
            // Unlike abort(), this sends the bytes still waiting, so the logout notice can get
            // through.
            old->socket->disconnectFromHost();
        }
    }

    // Indexing creates an empty entry for a new class, which is filled through the reference
    // straight away.
    auto &room = m_rooms[classId];
    if (!room) {
        room = std::make_shared<SignallingRoom>(classId);
        room->setLianmaiSeconds(m_lianmaiSeconds);
        // The seeded board is stored like anything drawn: a restarted
        // server has it, and what the teacher erased of it stays erased.
        if (m_boardSeed > 0) {
            QList<std::pair<quint16, QByteArray>> seeded;
            for (const StudentDrawing::SeedMessage &m : StudentDrawing::seedMessages(m_boardSeed)) {
                room->apply(m.type, m.payload, QString());
                seeded.append({m.type, m.payload});
            }
            if (m_store)
                m_store->recordMessages(classId, seeded, QString());
        }
    }
    // One time for both the room and the store, so a reloaded room shows the same login time.
    const qint64 now = nowMs();
    room->login(request, now);
    if (m_store)
        m_store->recordLogin(classId, request, now);
    peer->classId = classId;
    peer->uId = uId;
    // Logged in, but not yet served by relay(): live messages start once the "reconnect" has been
    // answered with the history.
    peer->state = Peer::State::LoggedIn;

    write(peer,
        SignallingFrame::fromServer(
            moduleMember, MEMBER_RESPONSE, encodeMessage(room->memberResponse(uId))));
    relay(classId,
        SignallingFrame::fromServer(
            moduleMember, MEMBER_ONLINE_STATUS, encodeMessage(room->onlineStatus(uId))),
        peer);
    // A student in the room has a lianmai state the others see at once.
    if (room->member(uId)->props.role() == MEMBER_ROLE_STUDENT)
        relay(classId,
            SignallingFrame::fromServer(
                moduleLive, MIC_CONNECTION_LIST, encodeMessage(room->micConnectionList(now))),
            peer);
}

void SignallingServer::handleReconnect(Peer *peer, const QByteArray &payload)
{
    if (!peer->inRoom())
        return;
    MemberReconnect request;
    request.ParsePartialFromArray(payload.constData(), int(payload.size()));
    const std::string &action = request.action();
    const auto room = m_rooms.value(peer->classId);
    // May be asked again: the whole history is sent anew and the state returns to Synced until the
    // next "ready".
    if (action == "reconnect") {
        // History and live relay start together, so nothing falls between.
        QByteArray bytes;
        for (const SignallingOutFrame &f : room->historyFrames(nowMs()))
            bytes.append(SignallingFrame::fromServer(f.module, f.type, f.payload));
        // The history holds no break: one under way is told as it was
        // announced, its end unchanged, so the countdown shows what is left.
        if (const auto rest = room->classBreak(nowMs()))
            bytes.append(SignallingFrame::fromServer(moduleLive, CLASS_REST, encodeMessage(*rest)));
        write(peer, bytes);
        peer->state = Peer::State::Synced;
    } else if (action == "ready") {
        MemberReconnect answer;
        answer.set_uid(peer->uId.toStdString());
        answer.set_classid(peer->classId.toStdString());
        answer.set_action("success");
        write(peer,
            SignallingFrame::fromServer(moduleMember, MEMBER_RECONNECT, encodeMessage(answer)));
        // A "ready" without a "reconnect" before it is still answered, but does not make the
        // member Entered.
        if (peer->state == Peer::State::Synced)
            peer->state = Peer::State::Entered;
    }
}

// Probes, breaks and slide steps are answered by the server itself. The rest is filled in, filed
// and relayed.
void SignallingServer::handleRoomMessage(Peer *peer, const SignallingFrameData &frame)
{
    // Not in a room yet (a message raced the login): nobody to relay to.
    if (!peer->inRoom())
        return;
    if (frame.type == CLASSROOM_RTT_CONTROL) {
        ClassroomRTTControl probe;
        probe.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size()));
        // An acknowledgement ends the exchange; answering it could make both sides reply without
        // end.
        if (probe.isack())
            return;
        ClassroomRTTControl answer;
        answer.set_sequencenumber(probe.sequencenumber());
        answer.set_isack(true);
        write(peer, SignallingFrame::fromServer(frame.module, frame.type, encodeMessage(answer)));
        return;
    }
    if (frame.type == CLASS_REST) {
        handleClassRest(peer, frame.payload);
        return;
    }
    if (frame.type == PPT_CONTROL_PAGE_STEP && answerSlideStep(peer, frame))
        return;
    // Filled before filing, so the room, the store and the members all get the same bytes.
    QByteArray payload = filledDocument(frame.type, frame.payload);
    if (frame.type == PPT_CONTROL)
        payload = filledSlideControl(peer, payload);
    fileInRoom(peer->classId, frame.type, payload, peer->uId);
    if (frame.type == MIC_CONNECTION_CONTROL) {
        relayMicConnection(peer, frame.module, payload);
        return;
    }
    relay(peer->classId, SignallingFrame::fromServer(frame.module, frame.type, payload),
        isCanvasMessage(frame.type) ? peer : nullptr);
}

void SignallingServer::relayMicConnection(Peer *peer, quint16 module, const QByteArray &payload)
{
    const auto room = m_rooms.value(peer->classId);
    if (!room)
        return;
    // A student's control goes to the others in the room, the teacher's to
    // its target; nobody hears its own. The state that follows comes from
    // the server, to everybody, with the whole list after it.
    MicConnection connection;
    connection.ParsePartialFromArray(payload.constData(), int(payload.size()));
    const QByteArray bytes = SignallingFrame::fromServer(module, MIC_CONNECTION_CONTROL, payload);
    const QString student = room->micConnectionStudent(connection, peer->uId);
    if (student == peer->uId) {
        relay(peer->classId, bytes, peer);
    } else if (Peer *target = peerOf(peer->classId, student)) {
        write(target, bytes);
    }
    // The reports come from applying this control to the room, so fileInRoom() must have run
    // before this.
    tellMicReports(peer->classId, module);
}

void SignallingServer::tellMicReports(const QString &classId, quint16 module)
{
    const auto room = m_rooms.value(classId);
    const QList<MicConnection> reports = room ? room->takeMicReports() : QList<MicConnection>();
    // No change, no list: an idle clock tick sends nothing. Two reports make three frames, the two
    // controls and then one list.
    if (reports.isEmpty())
        return;
    for (const MicConnection &report : reports)
        sendToRoom(classId, module, MIC_CONNECTION_CONTROL, encodeMessage(report));
    sendToRoom(
        classId, module, MIC_CONNECTION_LIST, encodeMessage(room->micConnectionList(nowMs())));
}

// Stops students whose answering time is used up. Ticks during a stall are skipped, not lost: the
// time left is worked out from the clock, so the first tick afterwards catches them.
void SignallingServer::endUsedUpConnections()
{
    if (m_stalled)
        return;
    const qint64 now = nowMs();
    // Filing may add to the rooms: by id, not by place.
    for (const QString &classId : m_rooms.keys()) {
        const auto room = m_rooms.value(classId);
        for (const QString &student : room->micConnectionsRunOut(now)) {
            // As the teacher's stop would: filed, heard by the student.
            MicConnection stop;
            stop.set_uid(student.toStdString());
            stop.set_type(MIC_CONNECTION_CTRL_TYPE_STOP);
            stop.add_targetid(student.toStdString());
            const QByteArray payload = encodeMessage(stop);
            // Filed with no sender, as the server's own act; being recorded, the stop also holds
            // after a restart.
            fileInRoom(classId, MIC_CONNECTION_CONTROL, payload, QString());
            if (Peer *target = peerOf(classId, student))
                write(target,
                    SignallingFrame::fromServer(moduleLive, MIC_CONNECTION_CONTROL, payload));
        }
        // Once per room, after all its stops, so several students share one list. It also picks up
        // changes filed through postToRoom(), which tells no reports itself.
        tellMicReports(classId, moduleLive);
    }
}

// Returns true when the command has been dealt with and false when it must go on as an ordinary
// message, as it does without a stepper.
bool SignallingServer::answerSlideStep(Peer *peer, const SignallingFrameData &frame)
{
    const auto room = m_rooms.value(peer->classId);
    PptControlPageStep command;
    if (!m_slideStepper || !room
        || !command.ParseFromArray(frame.payload.constData(), int(frame.payload.size()))
        || command.cid().empty())
        return false;
    // The room works the deck's new position out and tells everybody,
    // the sender too; the command itself goes no further.
    PptControl state = room->pptState(QString::fromStdString(command.cid()));
    // The stepper refused the step: the command is swallowed and the deck stays where it was.
    if (!m_slideStepper(command, state))
        return true;
    const QByteArray answer = encodeMessage(state);
    // The resulting position is filed, not the step, so a replay can restore the deck without
    // working the steps out again.
    room->apply(PPT_CONTROL, answer, peer->uId);
    if (m_store)
        m_store->recordMessage(peer->classId, PPT_CONTROL, answer, peer->uId);
    sendToRoom(peer->classId, frame.module, PPT_CONTROL, answer);
    return true;
}

QByteArray SignallingServer::filledSlideControl(Peer *peer, const QByteArray &payload)
{
    // A deck's reload or reset names only the deck: the room adds where the
    // deck stands, so what the members copy from it keeps their place.
    const auto room = m_rooms.value(peer->classId);
    PptControl control;
    // Only a refresh or reset without a page is filled; a control that names its page passes
    // unchanged.
    if (!m_slideStepper || !room
        || !control.ParseFromArray(payload.constData(), int(payload.size()))
        || (control.controltype() != PCT_REFRESH && control.controltype() != PCT_RESET)
        || control.has_currentpage())
        return payload;
    PptControl filled = room->pptState(QString::fromStdString(control.cid()));
    // Fields set in the control win and the others keep the room's values: with the deck on page
    // 4, a reset naming only the deck goes out as a reset on page 4.
    filled.MergeFrom(control);
    return encodeMessage(filled);
}

QByteArray SignallingServer::filledDocument(quint16 type, const QByteArray &payload) const
{
    // The lecture filler is asked first, for every type; when it gives a payload, the document
    // filler is not used.
    if (const auto lecture = m_lectureFiller ? m_lectureFiller(type, payload) : std::nullopt)
        return *lecture;
    if (!m_documentFiller)
        return payload;
    if (type == DOCUMENT_CONTROL || type == DOCUMENT_V2_CONTROL) {
        DocumentControl control;
        // If parsing fails or the filler has nothing to add, the original bytes go on and are not
        // encoded again.
        if (!control.ParseFromArray(payload.constData(), int(payload.size()))
            || !m_documentFiller(control))
            return payload;
        return encodeMessage(control);
    }
    if (type == WINDOW_CONTROL) {
        // has_document() is tested before mutable_document(), which would otherwise add an empty
        // document to the window.
        WindowControl window;
        if (!window.ParseFromArray(payload.constData(), int(payload.size()))
            || !window.has_document() || !m_documentFiller(*window.mutable_document()))
            return payload;
        return encodeMessage(window);
    }
    return payload;
}

// Only the type is taken from the request. Whether the break is forced and when it starts and ends
// are the server's to say, so all members count down to the same end.
void SignallingServer::handleClassRest(Peer *peer, const QByteArray &payload)
{
    ClassRestControl request;
    if (!request.ParseFromArray(payload.constData(), int(payload.size())) || !request.has_type())
        return;
    ClassRestControl answer;
    answer.set_type(request.type());
    if (request.type() == NOW_REST) {
        answer.set_isforcerest(m_breakForced);
        answer.set_reststarttime(nowMs());
        // Both times are in milliseconds: with a length of 600000, the break ends ten minutes
        // after its start.
        answer.set_restendtime(nowMs() + m_breakLengthMs);
    } else if (request.type() != REST_END) {
        // Types other than a break starting now or ending are dropped, neither filed nor relayed.
        return;
    }
    postToRoom(peer->classId, SignallingModules::kLive, CLASS_REST, encodeMessage(answer));
}

// Sends to everyone in the room who hears live messages, but files nothing: a member joining later
// will not get it. Use postToRoom() for what must last.
void SignallingServer::sendToRoom(
    const QString &classId, quint16 module, quint16 type, const QByteArray &payload)
{
    relay(classId, SignallingFrame::fromServer(module, type, payload), nullptr);
}

void SignallingServer::postToRoom(
    const QString &classId, quint16 module, quint16 type, const QByteArray &payload)
{
    // The empty sender marks a message of the server's own; filing comes before sending, as for
    // members' messages.
    fileInRoom(classId, type, payload, QString());
    sendToRoom(classId, module, type, payload);
}

void SignallingServer::moveRoomToChannel(const QString &classId, const QString &channelKey)
{
    ProtoMsg::SwitchChannel move;
    // Only the exact key "T" selects the first type; every other key, an empty one included,
    // selects the second.
    move.set_type(channelKey == QLatin1String("T") ? ProtoMsg::CHANNEL_TYPE_TRTC
                                                   : ProtoMsg::CHANNEL_TYPE_AGORA);
    postToRoom(classId, moduleLive, SWITCH_CHANNEL, encodeMessage(move));
}

// The common way into a room's state: apply, record, then signal. Callers relay only after it
// returns. For an unknown class nothing is recorded or signalled.
void SignallingServer::fileInRoom(
    const QString &classId, quint16 type, const QByteArray &payload, const QString &uId)
{
    const auto room = m_rooms.value(classId);
    if (!room)
        return;
    room->apply(type, payload, uId, nowMs());
    // On disk before anyone hears of it: a server killed after the relay
    // still has what its members saw.
    if (m_store)
        m_store->recordMessage(classId, type, payload, uId);
    emit roomMessageFiled(classId, type, payload);
}

// Takes the peer out of its room but leaves the connection open, so it can log in again. Without
// announce, the member's record stays present, as suits a repeated login of the same account.
void SignallingServer::leaveRoom(Peer *peer, bool announce)
{
    const QString classId = peer->classId;
    const QString uId = peer->uId;
    peer->state = Peer::State::Connected;
    if (!announce)
        return;
    const auto room = m_rooms.value(classId);
    if (!room || !room->setPresent(uId, false, nowMs()))
        return;
    relay(classId,
        SignallingFrame::fromServer(
            moduleMember, MEMBER_ONLINE_STATUS, encodeMessage(room->onlineStatus(uId))),
        peer);
}

void SignallingServer::dropped(QTcpSocket *socket)
{
    if (m_closing)
        return;
    // Put off whole, so that nobody hears of the departure during the stall; setStalled(false)
    // calls this again.
    if (m_stalled) {
        m_droppedWhileStalled.append(socket);
        return;
    }
    auto it = std::find_if(
        m_peers.begin(), m_peers.end(), [socket](const auto &p) { return p->socket == socket; });
    if (it == m_peers.end())
        return;
    // Taken out of the list before leaveRoom(), which needs the Peer alive while relay() walks
    // m_peers.
    std::unique_ptr<Peer> peer = std::move(*it);
    m_peers.erase(it);
    // A member replaced by a newer login of the same account is not announced.
    if (peer->inRoom())
        leaveRoom(peer.get(), true);
    // This runs inside the socket's own signal, so the socket may only be deleted later.
    socket->deleteLater();
}

void SignallingServer::write(Peer *peer, const QByteArray &bytes)
{
    // Bytes gather in order until the stall ends. Otherwise, bytes for a connection no longer open
    // are dropped without an error.
    if (m_stalled)
        peer->held += bytes;
    else if (peer->socket && peer->socket->state() == QAbstractSocket::ConnectedState)
        peer->socket->write(bytes);
}

void SignallingServer::relay(const QString &classId, const QByteArray &bytes, const Peer *except)
{
    for (const auto &peer : m_peers) {
        // Hearing the room is stricter than being in it: a member without the history yet is
        // skipped, since what was filed reaches it with the replay. A null except leaves nobody
        // out.
        if (peer.get() != except && peer->hearsRoom() && peer->classId == classId)
            write(peer.get(), bytes);
    }
}
