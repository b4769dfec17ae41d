#pragma once

#include "classroom-service/StandInHttpServer.h"
#include "classroom-service/StandInStatisticsServer.h"
#include "classroom-service/signalling/SignallingServer.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

class SignallingStore;

// The local stand-in of the classroom service: its HTTP API (and, as they are
// added, the signalling, statistics, object-storage, upload and IM servers),
// all on loopback. Tests create one in-process on free ports.
//
// Main thread.
class ClassroomService : public QObject
{
    Q_OBJECT
public:
    struct Ports
    {
        quint16 http = 0; // 0: any free port
        quint16 signalling = 0;
        quint16 statistics = 0;
    };

    explicit ClassroomService(QObject *parent = nullptr);
    ~ClassroomService() override;

    // Listens on 127.0.0.1; false with a console line when a port is taken.
    bool start(const Ports &ports);
    bool start() { return start(Ports()); }

    quint16 httpPort() const { return m_httpPort; }
    QString httpBase() const; // "http://127.0.0.1:PORT/"

    // Keeps the signalling rooms in the service's database, so that a
    // restarted service has them again. Without it they live in memory only
    // (tests). False with a console line when it cannot.
    bool keepRoomsOnDisk();

    StandInHttpServer &http() { return m_http; }

    StandInStatisticsServer &statistics() { return m_statistics; }
    quint16 statisticsPort() const { return m_statistics.port(); }
    quint16 signallingPort() const { return m_signalling.port(); }
    SignallingServer &signalling() { return m_signalling; }

    // The environment that points the client at this stand-in
    // (TALIRO_API_BASE and its siblings).
    QList<QPair<QByteArray, QByteArray>> clientEnvironment() const;
    void exportClientEnvironment() const;

private:
    // First, so that it outlives the servers that write to it.
    std::unique_ptr<SignallingStore> m_store;
    StandInHttpServer m_http;
    quint16 m_httpPort = 0;
    StandInStatisticsServer m_statistics;
    SignallingServer m_signalling;
};
