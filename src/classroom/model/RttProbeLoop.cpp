/*
 * Measures the round trip to the room with a loop driven by two single-shot timers. sendProbe
 * starts the answer timer; a matching receive stops it, reports the time and starts the follow-up
 * timer, whose end sends the next probe. If the answer timer runs out instead, the next number is
 * sent at once. The sequence number ties an answer to its probe, so it advances whenever a probe
 * is answered or given up.
 */
#include "classroom/model/RttProbeLoop.h"

RttProbeLoop::RttProbeLoop(Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
    m_followUp.setSingleShot(true);
    m_followUp.setInterval(1000);
    m_answerTimeout.setSingleShot(true);
    m_answerTimeout.setInterval(5000);
    connect(&m_followUp, &QTimer::timeout, this, [this] {
        if (m_hooks.delayReady)
            m_hooks.delayReady(m_lastRtt);
        sendProbe();
    });
    connect(&m_answerTimeout, &QTimer::timeout, this, [this] {
        if (m_hooks.unanswered)
            m_hooks.unanswered();
        m_sequenceNumber = nextSequenceNumber(m_sequenceNumber);
        sendProbe();
    });
}

void RttProbeLoop::setTiming(int followUpMs, int answerTimeoutMs)
{
    m_followUp.setInterval(followUpMs);
    m_answerTimeout.setInterval(answerTimeoutMs);
}

void RttProbeLoop::start()
{
    if (m_running) {
        restart();
        return;
    }
    m_running = true;
    // The very first probe carries number 0, which does not come back after the wrap to 1.
    sendProbe();
}

void RttProbeLoop::restart()
{
    if (!m_running)
        return;
    // Only the follow-up timer needs stopping: sendProbe restarts the answer timer, and the new
    // number makes a late answer to the old probe fail in receive.
    m_followUp.stop();
    m_sequenceNumber = nextSequenceNumber(m_sequenceNumber);
    sendProbe();
}

void RttProbeLoop::stop()
{
    m_running = false;
    m_followUp.stop();
    m_answerTimeout.stop();
}

bool RttProbeLoop::receive(const ProtoMsg::ClassroomRTTControl *answer)
{
    // The active timer shows that a probe is out. During the follow-up pause the number has
    // already advanced, so this check rejects an answer to a probe not yet sent.
    if (!m_running || !answer || !answer->isack() || answer->sequencenumber() != m_sequenceNumber
        || !m_answerTimeout.isActive())
        return false;
    m_answerTimeout.stop();
    const qint64 now = m_hooks.nowMs ? m_hooks.nowMs() : 0;
    m_lastRtt = now - m_sendingTime;
    if (m_hooks.answered)
        m_hooks.answered(m_lastRtt, now);
    m_sequenceNumber = nextSequenceNumber(m_sequenceNumber);
    m_followUp.start();
    return true;
}

quint32 RttProbeLoop::nextSequenceNumber(quint32 n)
{
    if (n >= 2147483647u)
        n = 0;
    return n + 1;
}

void RttProbeLoop::sendProbe()
{
    ProtoMsg::ClassroomRTTControl probe;
    probe.set_isack(false);
    probe.set_sequencenumber(m_sequenceNumber);
    if (m_hooks.send)
        m_hooks.send(probe);
    m_sendingTime = m_hooks.nowMs ? m_hooks.nowMs() : 0;
    m_answerTimeout.start();
}

QJsonObject rttStatisticsSample(
    qint64 receivedMs, qint64 rtt, quint32 cpu, qint64 memoryMiB, int diskPercent)
{
    // Percentages go out in hundredths: 37 becomes 3700. The timestamp is sent as text.
    return {
        {QStringLiteral("timestamp"), QString::number(receivedMs)},
        {QStringLiteral("classroomRTT"), rtt},
        {QStringLiteral("systemCPUUtilization"), qint64(cpu) * 100},
        {QStringLiteral("systemMemoryUsage"), memoryMiB},
        {QStringLiteral("systemDriveDiskUsage"), qint64(diskPercent) * 100},
    };
}
