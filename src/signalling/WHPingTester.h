#pragma once

#include "platform/ping/IcmpEchoHelper.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

// One echo request sent and not yet answered or timed out.
struct WHPingItem
{
    quint16 sequence = 0;
};

// Receives the tester's reports. The operation is optional: the default
// ignores them.
class WHPingDelegate
{
public:
    virtual ~WHPingDelegate() = default;

    // The round trip in milliseconds and no error; or 0 and the error of a
    // request that could not be sent or was not answered in time.
    virtual void didPingSucccessWithTime(float time, const std::optional<PingError> &error) { }
};

// Pings a host once a second and reports every round trip, time-out and
// failure to its delegate.
//
// Main thread.
class WHPingTester : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSendIntervalMs = 1000;
    static constexpr int kTimeoutMs = 1500;
    // The error of an unanswered request.
    static constexpr int kTimeoutCode = 111;

    explicit WHPingTester(const QString &hostName, QObject *parent = nullptr);
    explicit WHPingTester(std::unique_ptr<IcmpEchoHelper> echoHelper, QObject *parent = nullptr);
    ~WHPingTester() override;

    // Sending begins once the helper has resolved the host and opened its socket.
    void startPing();
    // Once it returns, the delegate hears nothing more.
    void stopPing();

    // Held weakly: a delegate that is a QObject is forgotten when it is
    // destroyed; any other must clear itself before it goes.
    WHPingDelegate *delegate() const;
    void setDelegate(WHPingDelegate *delegate);

    QList<WHPingItem> pingItems() const { return m_pingItems; }
    void setIntervals(int sendMs, int timeoutMs);

private:
    void helperStarted();
    void helperFailed(const PingError &error);
    void packetSent(quint16 sequence);
    void packetSendFailed(quint16 sequence, const PingError &error);
    void responseReceived(quint16 sequence);
    void report(float time, const std::optional<PingError> &error);
    bool removeItems(quint16 sequence);

    std::unique_ptr<IcmpEchoHelper> m_echoHelper;
    QList<WHPingItem> m_pingItems;
    WHPingDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QTimer m_sendTimer;
    QElapsedTimer m_lastSend;
    int m_timeoutMs = kTimeoutMs;
    // Bumped by stopPing, so time-outs scheduled before it stay silent.
    quint64 m_run = 0;
};
