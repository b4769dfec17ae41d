#pragma once

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

class QThread;
class QTcpSocket;

// The connection to the statistics (monitor) server. The classroom appends one
// entry per answered round-trip probe; the server's "ready" and
// acknowledgement replies pace the batches: after each, the pending entries
// are checked once a second and sent as soon as six or more are waiting.
//
// Frames both ways: "PREFIX", version 1 (16 bits), 64 reserved bits, the
// 64-bit length of the JSON body, the body; all little-endian.
//
// The TCP connection lives on a worker thread of its own; the pending
// entries, the ids and the connection state are guarded by one lock, so every
// public member is safe from any thread. The periodic check runs on the main
// thread.
class MonitorSocket : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHeaderSize = 24;
    // Longest reply body we accept; past it the connection is dropped.
    static constexpr quint64 kMaxBodySize = 1 << 20;
    static constexpr int kBatchCheckIntervalMs = 1000;
    static constexpr int kBatchMinimum = 6;

    static MonitorSocket &sharedSocket();

    // Any thread.

    // Stores the address and, unless a connection is already under way,
    // starts one (no time-out). Returns whether a connection is under way.
    bool connectToHost(const QString &host, int port);
    void disconnect();
    // Drops the current connection and starts a new one to the stored address.
    void reconnect();
    bool isConnecting() const;

    QList<QJsonObject> staticsArray() const;
    // Entries set or appended belong to the class and user ids set now.
    void setStaticsArray(const QList<QJsonObject> &entries);
    void appendStatics(const QJsonObject &entry);

    QString classId() const;
    void setClassId(const QString &classId);
    QString userId() const;
    void setUserId(const QString &userId);

    // Sends the pending entries when there are enough, else checks again
    // after the batch interval.
    void collectStaticsData();
    // Sends every pending entry and empties the list: one batch per
    // classroom, each under the ids its entries were taken with.
    void sendDeviceStatics();

    // The time from the first to the last entry in milliseconds, as text.
    static QString statisticsDuration(const QList<QJsonObject> &entries);
    static QByteArray frame(const QByteArray &body);

    void setBatchCheckInterval(int ms);

private:
    MonitorSocket();
    ~MonitorSocket() override;
    Q_DISABLE_COPY_MOVE(MonitorSocket)

    // Worker thread.
    void open(quint64 generation, const QString &host, quint16 port);
    void close();
    void onDisconnected(QTcpSocket *socket, quint64 generation);
    void onReadyRead(QTcpSocket *socket, quint64 generation);
    void dealupData(QTcpSocket *socket, quint64 generation, const QByteArray &data);
    void write(const QByteArray &bytes);

    void stopWorker();

    // Main thread.
    void scheduleCheck();

    mutable QMutex m_lock;
    // Guarded by m_lock.
    bool m_isConnecting = false;
    // Bumped by every connect, reconnect and disconnect, so that the events
    // of a connection that has since been replaced change nothing.
    quint64 m_generation = 0;
    QString m_host;
    int m_port = 0;
    // Each entry keeps the ids of the classroom it was measured in, so what
    // one classroom leaves unsent never goes out under the next one's id.
    struct Pending
    {
        QJsonObject entry;
        QString classId;
        QString userId;
    };
    QList<Pending> m_staticsArray;
    QString m_classId;
    QString m_userId;
    int m_checkIntervalMs = kBatchCheckIntervalMs;

    // Worker thread.
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // context living on m_thread
    QTcpSocket *m_tcpClient = nullptr;
    QByteArray m_bufferData;
    qint64 m_wanted = 16; // bytes the frame reader waits for

    // Main thread.
    QTimer m_checkTimer;
};
