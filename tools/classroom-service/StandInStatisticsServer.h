#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <memory>
#include <vector>

class QTcpSocket;

// One frame as it reached the statistics stand-in.
struct StatisticsFrame
{
    int connection = 0; // 1 for the first accepted connection, 2 for the next…
    QByteArray header; // the 24 header bytes exactly as sent
    QByteArray body; // the JSON text exactly as sent
    QJsonObject json() const;
};

// The statistics server: frames of a 24-byte header ("PREFIX", version,
// reserved, 64-bit length, all little-endian) and a JSON body, both ways.
// Greets every connection with "kvx_statistics_service_ready" and answers
// every frame with "kvx_classroom_statistics_ack"; tests turn either off,
// push their own replies or raw bytes, and drop connections.
//
// Main thread (the thread it was created on).
class StandInStatisticsServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHeaderSize = 24;
    static constexpr quint64 kMaxBody = 1 << 20;

    explicit StandInStatisticsServer(QObject *parent = nullptr);
    ~StandInStatisticsServer() override;

    // The port listened on, 0 when the port is taken.
    quint16 listen(const QHostAddress &address, quint16 port);
    quint16 port() const;

    void setGreeting(bool on) { m_greeting = on; }
    void setAutoAck(bool on) { m_autoAck = on; }

    // To the newest open connection.
    void reply(const QJsonObject &object);
    void sendRaw(const QByteArray &bytes);
    static QByteArray frame(const QByteArray &body);

    // Closes every open connection from the server's side.
    void dropConnections();

    const std::vector<StatisticsFrame> &frames() const { return m_frames; }
    void clearFrames() { m_frames.clear(); }
    int connectionCount() const { return m_connectionCount; }
    int openConnections() const;

Q_SIGNALS:
    void frameReceived(const StatisticsFrame &frame);

private:
    struct Peer
    {
        QPointer<QTcpSocket> socket;
        int number = 0;
        QByteArray buffer;
    };

    void accept();
    void send(QTcpSocket *socket, const QJsonObject &object);
    void read(Peer &peer);
    QTcpSocket *newest() const;

    QTcpServer m_server;
    std::vector<std::unique_ptr<Peer>> m_peers;
    std::vector<StatisticsFrame> m_frames;
    int m_connectionCount = 0;
    bool m_greeting = true;
    bool m_autoAck = true;
};
