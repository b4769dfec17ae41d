#pragma once

#include "classroom-service/signalling/SignallingFrame.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <optional>

namespace google::protobuf {
class MessageLite;
}

// A scriptable participant for tests and benchmarks: it joins a room on a
// signalling server as a student's client would (login, "reconnect", "ready"
// on the permission history), sends any message and records every frame it
// receives.
//
// Lives on the thread it was created on.
class SignallingStudent : public QObject
{
    Q_OBJECT
public:
    struct Login
    {
        QString uId;
        QString memName;
        QString classId;
        QString token = QStringLiteral("student-token");
        qint32 memType = 1; // student
    };

    explicit SignallingStudent(const Login &login, QObject *parent = nullptr);
    ~SignallingStudent() override;

    // Connects; the join handshake runs by itself unless turned off.
    void connectToServer(quint16 port, const QHostAddress &host = QHostAddress::LocalHost);
    void disconnectFromServer();
    void setAutoHandshake(bool on) { m_autoHandshake = on; }

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // "success" received on the current connection.
    bool hasEntered() const { return m_entered; }
    const Login &login() const { return m_login; }

    // Sends one framed message (module 1 for the handshake's own frames).
    void send(quint16 module, quint16 type, const google::protobuf::MessageLite &message);
    void sendBytes(quint16 module, quint16 type, const QByteArray &payload);
    void sendLogin();
    void sendReconnectAction(const QString &action);

    // Everything received, in order; off for load runs, which only count.
    void setRecording(bool on) { m_recording = on; }
    const QList<SignallingFrameData> &received() const { return m_received; }
    QList<SignallingFrameData> receivedOf(quint16 module, quint16 type) const;
    void clearReceived() { m_received.clear(); }
    QString problem() const { return m_problem; }

    // Decoded payloads of (module, type), in order of arrival.
    template<typename T> QList<T> messages(quint16 module, quint16 type) const
    {
        QList<T> list;
        for (const SignallingFrameData &f : receivedOf(module, type)) {
            T message;
            message.ParsePartialFromArray(f.payload.constData(), int(f.payload.size()));
            list.append(message);
        }
        return list;
    }

Q_SIGNALS:
    void frameReceived(const SignallingFrameData &frame);
    void entered();

private:
    void read();
    void handshake(const SignallingFrameData &frame);

    Login m_login;
    QTcpSocket m_socket;
    std::optional<SignallingFrameReader> m_reader;
    QList<SignallingFrameData> m_received;
    QString m_problem;
    bool m_autoHandshake = true;
    bool m_recording = true;
    bool m_entered = false;
};
