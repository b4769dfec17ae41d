/*
 * Turns the signals of an echo helper into delegate reports. A started helper starts the send
 * timer, each tick asks for a request, and each request sent leaves an item in a list and
 * schedules a one-shot time-out. A reply takes the item out, and a time-out reports only if it
 * still finds it. stopPing() ends the run by raising the run number that the time-outs carry.
 */
#include "signalling/WHPingTester.h"

#include "core/Log.h"

WHPingTester::WHPingTester(const QString &hostName, QObject *parent)
    : WHPingTester(IcmpEchoHelper::create(hostName), parent)
{
}

WHPingTester::WHPingTester(std::unique_ptr<IcmpEchoHelper> echoHelper, QObject *parent)
    : QObject(parent)
    , m_echoHelper(std::move(echoHelper))
{
    m_sendTimer.setInterval(kSendIntervalMs);
    connect(&m_sendTimer, &QTimer::timeout, this, [this] { m_echoHelper->sendPing(); });
    IcmpEchoHelper *helper = m_echoHelper.get();
    connect(helper, &IcmpEchoHelper::started, this, &WHPingTester::helperStarted);
    connect(helper, &IcmpEchoHelper::failed, this, &WHPingTester::helperFailed);
    connect(helper, &IcmpEchoHelper::packetSent, this, &WHPingTester::packetSent);
    connect(helper, &IcmpEchoHelper::packetSendFailed, this, &WHPingTester::packetSendFailed);
    connect(helper, &IcmpEchoHelper::responseReceived, this, &WHPingTester::responseReceived);
    // Unexpected packets are ignored.
}

WHPingTester::~WHPingTester()
{
    stopPing();
    m_echoHelper->disconnect(this);
}

void WHPingTester::startPing()
{
    m_echoHelper->start();
}

void WHPingTester::stopPing()
{
    ++m_run;
    m_sendTimer.stop();
    m_echoHelper->stop();
    m_pingItems.clear();
}

WHPingDelegate *WHPingTester::delegate() const
{
    // The QPointer is null both for a destroyed object and for a delegate that never was a
    // QObject; the flag tells them apart, as m_delegate still holds the old address in the first
    // case.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void WHPingTester::setDelegate(WHPingDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void WHPingTester::setIntervals(int sendMs, int timeoutMs)
{
    m_sendTimer.setInterval(sendMs);
    m_timeoutMs = timeoutMs;
}

void WHPingTester::helperStarted()
{
    m_sendTimer.start();
}

void WHPingTester::helperFailed(const PingError &error)
{
    consoleLog(QStringLiteral("ping失败--->%1").arg(error.toString()));
    // Requests already sent keep their time-outs, so they can still be reported after this
    // failure.
    m_sendTimer.stop();
}

void WHPingTester::packetSent(quint16 sequence)
{
    m_pingItems.append(WHPingItem {sequence});
    m_lastSend.start();
    QTimer::singleShot(m_timeoutMs, this, [this, sequence, run = m_run] {
        // The run is compared first, so a time-out from before stopPing() cannot take out an item
        // of the new run with the same sequence. A false removeItems() means the reply came in
        // time.
        if (run != m_run || !removeItems(sequence))
            return;
        consoleLog(QStringLiteral("超时---->"));
        report(0,
            PingError {QStringLiteral("NSURLErrorDomain"), kTimeoutCode,
                QStringLiteral("no echo reply within %1 ms").arg(m_timeoutMs)});
    });
}

void WHPingTester::packetSendFailed(quint16 sequence, const PingError &error)
{
    consoleLog(QStringLiteral("发包失败--->%1").arg(error.toString()));
    report(0, error);
}

void WHPingTester::responseReceived(quint16 sequence)
{
    // Measured from the latest request: with one request a second and
    // replies within it, that is the request answered.
    const float ms = m_lastSend.isValid() ? float(m_lastSend.nsecsElapsed()) / 1e6f : 0.f;
    removeItems(sequence);
    report(ms, std::nullopt);
}

bool WHPingTester::removeItems(quint16 sequence)
{
    return m_pingItems.removeIf([sequence](const WHPingItem &i) { return i.sequence == sequence; })
        > 0;
}

void WHPingTester::report(float time, const std::optional<PingError> &error)
{
    if (WHPingDelegate *d = delegate())
        d->didPingSucccessWithTime(time, error);
}
