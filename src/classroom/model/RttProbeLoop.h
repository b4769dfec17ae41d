#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <functional>

// The classroom's round-trip probes: one probe in flight; an answer gives a
// statistics sample and, a second later, the shown delay and the next probe.
// A probe that is never answered (sent while the connection was down, or
// lost) does not end the loop: after the answer time-out, and whenever the
// room is entered again, a fresh probe with the next number goes out.
//
// Main thread.
class RttProbeLoop : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void(const ProtoMsg::ClassroomRTTControl &)> send;
        std::function<qint64()> nowMs; // milliseconds since 1970
        // A matching answer, at once: its round trip and when it arrived.
        std::function<void(qint64 rtt, qint64 receivedMs)> answered;
        // One follow-up interval after an answer, before the next probe.
        std::function<void(qint64 rtt)> delayReady;
        // The awaited answer did not come in time: the last delay is stale.
        std::function<void()> unanswered;
    };

    explicit RttProbeLoop(Hooks hooks, QObject *parent = nullptr);

    void setTiming(int followUpMs, int answerTimeoutMs);

    // Sends the first probe; later calls are a re-entry (see restart()).
    void start();
    // The room was entered again: any answer still awaited is given up and a
    // fresh probe goes out. Nothing before start().
    void restart();
    void stop();
    // An answer from the room; false when it is not the awaited one.
    bool receive(const ProtoMsg::ClassroomRTTControl *answer);

    bool isRunning() const { return m_running; }
    quint32 sequenceNumber() const { return m_sequenceNumber; }
    qint64 sendingTime() const { return m_sendingTime; }

    // The number after n: 1, 2, … 2147483647, then 1 again.
    static quint32 nextSequenceNumber(quint32 n);

private:
    void sendProbe();

    Hooks m_hooks;
    bool m_running = false;
    quint32 m_sequenceNumber = 0;
    qint64 m_sendingTime = 0;
    qint64 m_lastRtt = 0;
    QTimer m_followUp;
    QTimer m_answerTimeout;
};

// One statistics sample of an answered probe.
QJsonObject rttStatisticsSample(
    qint64 receivedMs, qint64 rtt, quint32 cpu, qint64 memoryMiB, int diskPercent);
