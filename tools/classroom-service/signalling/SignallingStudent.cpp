/*
 * Plays the client's side of the join over one socket. Once connected it logs in, and handshake()
 * then answers what arrives: "reconnect" to the login's response, "ready" to the permission
 * history, and m_entered on "success". read() cuts the bytes into frames and, for each, records
 * it, runs the handshake and then signals it. connectToServer() has to come first, as it makes the
 * reader that read() needs.
 */
#include "classroom-service/signalling/SignallingStudent.h"

#include "classroom-service/signalling/SignallingProto.h"

#include <QMetaMethod>

using namespace ProtoMsg;
using SignallingFrame::moduleHistory;
using SignallingFrame::moduleMember;

SignallingStudent::SignallingStudent(const Login &login, QObject *parent)
    : QObject(parent)
    , m_login(login)
    , m_socket(this)
{
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        if (m_autoHandshake)
            sendLogin();
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &SignallingStudent::read);
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_entered = false; });
}

SignallingStudent::~SignallingStudent()
{
    // Cut off before the abort, which emits disconnected() at once and would otherwise run this
    // object's handler during its destruction.
    m_socket.disconnect(this);
    m_socket.abort();
}

void SignallingStudent::connectToServer(quint16 port, const QHostAddress &host)
{
    m_socket.abort();
    // A new reader for each connection, so half a frame left from the last one is not joined to
    // the new bytes. m_received is kept across connections.
    m_reader.emplace(SignallingFrameReader::Direction::FromServer);
    m_entered = false;
    m_problem.clear();
    m_socket.connectToHost(host, port);
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void SignallingStudent::disconnectFromServer()
{
    m_socket.disconnectFromHost();
}

void SignallingStudent::send(
    quint16 module, quint16 type, const google::protobuf::MessageLite &message)
{
    sendBytes(module, type, encodeMessage(message));
}

void SignallingStudent::sendBytes(quint16 module, quint16 type, const QByteArray &payload)
{
    m_socket.write(SignallingFrame::toServer(module, type, payload));
}

void SignallingStudent::sendLogin()
{
    MemLoginRequest request;
    request.set_uid(m_login.uId.toStdString());
    request.set_memname(m_login.memName.toStdString());
    request.set_token(m_login.token.toStdString());
    request.set_memtype(m_login.memType);
    request.set_classid(m_login.classId.toStdString());
    request.set_type(CHANNEL_TYPE_AGORA);
    // The login goes out under the same type as its answer; the direction alone tells the two
    // apart.
    send(moduleMember, MEMBER_RESPONSE, request);
}

void SignallingStudent::sendReconnectAction(const QString &action)
{
    MemberReconnect reconnect;
    reconnect.set_uid(m_login.uId.toStdString());
    reconnect.set_classid(m_login.classId.toStdString());
    reconnect.set_action(action.toStdString());
    send(moduleMember, MEMBER_RECONNECT, reconnect);
}

QList<SignallingFrameData> SignallingStudent::receivedOf(quint16 module, quint16 type) const
{
    return framesOf(m_received, module, type);
}

void SignallingStudent::read()
{
    if (!m_reader)
        return;
    m_reader->append(m_socket.readAll());
    // Looked up once per read, so a slot connected while this batch is handled hears frames from
    // the next read on.
    const bool announce
        = isSignalConnected(QMetaMethod::fromSignal(&SignallingStudent::frameReceived));
    SignallingFrameData frame;
    for (;;) {
        // One read may bring several frames or part of one; the loop takes the whole ones, and the
        // rest waits in the reader for more bytes.
        const auto result = m_reader->next(frame);
        if (result == SignallingFrameReader::Result::NeedMore)
            return;
        if (result == SignallingFrameReader::Result::Bad) {
            m_problem = m_reader->problem();
            m_socket.abort();
            return;
        }
        if (m_recording)
            m_received.append(frame);
        // Before the signal, so a slot that gets the "success" frame already finds hasEntered()
        // true.
        handshake(frame);
        if (announce)
            emit frameReceived(frame);
    }
}

void SignallingStudent::handshake(const SignallingFrameData &frame)
{
    // An error frame never moves the handshake on, though read() still records and signals it.
    if (frame.error != 0)
        return;
    if (frame.module == moduleMember && frame.type == MEMBER_RESPONSE && m_autoHandshake) {
        sendReconnectAction(QStringLiteral("reconnect"));
    } else if (frame.module == moduleHistory && frame.type == PERMISSION_CONTROL_HISTORY
        && m_autoHandshake) {
        sendReconnectAction(QStringLiteral("ready"));
    } else if (frame.module == moduleMember && frame.type == MEMBER_RECONNECT) {
        // Not tied to m_autoHandshake, so a handshake sent by hand also ends as entered.
        MemberReconnect answer;
        answer.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size()));
        if (QString::fromStdString(answer.action()).contains(QLatin1String("success"))) {
            m_entered = true;
            emit entered();
        }
    }
}
