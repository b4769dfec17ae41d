#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

// What went wrong with a ping: a domain, a code within it and a text.
struct PingError
{
    QString domain;
    int code = 0;
    QString description;

    QString toString() const;

    static PingError fromErrno(int error, const QString &what);
};

// Sends ICMP echo requests to one host and matches the replies: resolves the
// host, opens the socket, numbers the requests and reports through signals.
// A subclass does the work; tests use a fake one.
//
// Main thread (the thread it was created on).
class IcmpEchoHelper : public QObject
{
    Q_OBJECT
public:
    // The system's helper for hostName (an IPv4 or IPv6 address, or a name).
    static std::unique_ptr<IcmpEchoHelper> create(const QString &hostName);

    explicit IcmpEchoHelper(QObject *parent = nullptr);

    // Resolves the host and opens the socket; reports started() or failed().
    virtual void start() = 0;
    // Closes the socket; nothing is reported afterwards.
    virtual void stop() = 0;
    // One echo request; an empty payload sends the default one.
    virtual void sendPing(const QByteArray &payload = QByteArray()) = 0;

Q_SIGNALS:
    void started(const QHostAddress &address);
    void failed(const PingError &error);
    void packetSent(quint16 sequence);
    void packetSendFailed(quint16 sequence, const PingError &error);
    void responseReceived(quint16 sequence);
    void unexpectedPacketReceived();
};
