#include "signalling/ZelRoomSocket.h"

#include "core/Log.h"
#include "core/MainThread.h"
#include "core/NotificationCenter.h"
#include "signalling/SignallingModules.h"
#include "signalling/SocketAddress.h"
#include "signalling/ZelFrame.h"
#include "signalling/ZelSocketMsgDispatch.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <limits>
#include <set>

using namespace ProtoMsg;

namespace {

// Frames go to the router synchronously, one at a time, before the next
// header is read, so deliveries keep the order of arrival.
class RouterSink final : public ZelFrameReader::Sink
{
public:
    explicit RouterSink(ZelRoomSocket &socket)
        : m_socket(socket)
    {
    }
    void frameReceived(quint16 module, quint16 type, QByteArrayView payload) override
    {
        ZelSocketMsgDispatch::getInstance().configModuleNum(module, type, payload);
        // An answer whose action contains "success" ends the join, as the
        // classroom reads it: from here on room messages reach the room, so
        // the kept ones go now, ahead of any later frame.
        if (module == SignallingModules::kMember && type == MEMBER_RECONNECT) {
            MemberReconnect answer;
            if (answer.ParsePartialFromArray(payload.data(), int(payload.size()))
                && std::string_view(answer.action()).find("success") != std::string_view::npos)
                m_socket.roomJoined();
            return;
        }
        if (module == SignallingModules::kHistory
            || (module == SignallingModules::kWindow && type == WINDOW_HISTORY))
            m_socket.historyReceived(module, type, payload);
        else
            m_socket.liveFrameReceived(module, type, payload);
    }
    void errorWordReceived(qint32 error) override
    {
        ZelSocketMsgDispatch::getInstance().socketErrorMsg(error);
    }

private:
    ZelRoomSocket &m_socket;
};

qint64 monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString threadDescription()
{
    QThread *thread = QThread::currentThread();
    const QString name = thread->objectName();
    return QStringLiteral("<QThread: 0x%1>{name = %2}")
        .arg(quintptr(thread), 0, 16)
        .arg(name.isEmpty() ? QStringLiteral("(null)") : name);
}

} // namespace

ZelRoomSocket &ZelRoomSocket::sharedSocket()
{
    static ZelRoomSocket *instance = [] {
        // The instance outlives every classroom; its thread stops with the
        // application so that no socket is left running during exit.
        qAddPostRoutine(&ZelRoomSocket::shutDown);
        return new ZelRoomSocket;
    }();
    return *instance;
}

ZelRoomSocket::ZelRoomSocket()
    : m_thread(new QThread)
    , m_context(new QObject)
    , m_bufferData(std::make_unique<ZelFrameReader>())
{
    m_thread->setObjectName(QStringLiteral("zelSocketDelegateQueue"));
    m_context->moveToThread(m_thread);
    m_thread->start();
}

ZelRoomSocket::~ZelRoomSocket()
{
    stopThread();
    delete m_context;
    delete m_thread;
}

void ZelRoomSocket::stopThread()
{
    if (!m_thread->isRunning())
        return;
    QMetaObject::invokeMethod(
        m_context, [this] { dropClient(false); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void ZelRoomSocket::shutDown()
{
    // Stop the socket's thread but keep the object: a late caller of
    // sharedSocket() during exit must not reach freed memory. Work posted
    // to the stopped thread simply never runs.
    ZelRoomSocket &socket = sharedSocket();
    socket.disconnect();
    socket.stopThread();
}

void ZelRoomSocket::postToSocketThread(std::function<void()> fn)
{
    QMetaObject::invokeMethod(m_context, std::move(fn), Qt::QueuedConnection);
}

void ZelRoomSocket::setTiming(Timing timing)
{
    m_retryDelayMs = timing.retryDelay.count();
    m_connectTimeoutMs = timing.connectTimeout.count();
}

void ZelRoomSocket::dropIfInactiveSince(quint64 activity)
{
    postToSocketThread([this, activity] {
        if (!m_tcpClient || m_tcpClient->state() != QAbstractSocket::ConnectedState
            || m_activity != activity)
            return;
        consoleLog(QStringLiteral("socket silent, judged lost"));
        handleLoss(m_attempt);
    });
}

bool ZelRoomSocket::connectToHost(const QString &host, int port)
{
    m_isOutSide = false;
    {
        std::lock_guard lock(m_mutex);
        m_host = host;
        m_port = port;
    }
    const quint64 epoch = ++m_epoch;
    if (!checkSocketAddress(host, port)) {
        m_isConnecting = false;
        // Whatever client is still open goes, as a new connection would replace it.
        postToSocketThread([this] { dropClient(false); });
        return false;
    }
    m_isConnecting = true;
    postToSocketThread([this, epoch] { startAttempt(epoch); });
    return true;
}

void ZelRoomSocket::beginRoom()
{
    clearOutbox();
    m_isOutSide = false;
}

void ZelRoomSocket::disconnect()
{
    m_isOutSide = true;
    clearOutbox();
    ++m_epoch;
    m_isConnecting = false;
    m_isReconnecting = false;
    m_reconnectBefore = false;
    postToSocketThread([this] {
        // Anything sent before disconnect was queued ahead of this and is
        // flushed (the logout in particular).
        dropClient(true);
        if (m_isOutSide) {
            // A loss handled on this thread while disconnect ran may have
            // set these again.
            m_isReconnecting = false;
            m_reconnectBefore = false;
        }
    });
}

void ZelRoomSocket::startAttempt(quint64 epoch)
{
    if (epoch != m_epoch || m_isOutSide)
        return;
    dropClient(false);
    QString host;
    int port = 0;
    {
        std::lock_guard lock(m_mutex);
        host = m_host;
        port = m_port;
    }
    m_bufferData->reset();
    m_connectionStartMs = QDateTime::currentMSecsSinceEpoch();
    auto *client = new QTcpSocket;
    m_tcpClient = client;
    const quint64 attempt = ++m_attempt;
    m_attemptEpoch = epoch;
    QObject::connect(
        client, &QTcpSocket::connected, m_context, [this, attempt] { handleConnected(attempt); });
    QObject::connect(
        client, &QTcpSocket::readyRead, m_context, [this, attempt] { handleReadyRead(attempt); });
    // Queued: a failure may be reported from inside connectToHost itself.
    QObject::connect(
        client, &QAbstractSocket::stateChanged, m_context,
        [this, attempt](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::UnconnectedState)
                handleLoss(attempt);
        },
        Qt::QueuedConnection);
    QTimer::singleShot(std::chrono::milliseconds(m_connectTimeoutMs.load()), Qt::PreciseTimer,
        m_context, [this, attempt] {
            if (attempt == m_attempt && m_tcpClient
                && m_tcpClient->state() != QAbstractSocket::ConnectedState) {
                consoleLog(QStringLiteral("socket connection timed out"));
                handleLoss(attempt);
            }
        });
    client->connectToHost(host, quint16(port));
}

void ZelRoomSocket::dropClient(bool flush)
{
    bool wasLoggedIn = false;
    {
        // Whatever connection comes next must log in again first.
        std::lock_guard lock(m_outboxMutex);
        wasLoggedIn = std::exchange(m_loggedIn, false);
    }
    // What was written in the last seconds of this connection may not have
    // reached the room; the next join tells.
    if (wasLoggedIn)
        m_recent.connectionLost(monotonicMs());
    QTcpSocket *client = std::exchange(m_tcpClient, nullptr);
    m_bufferData->reset();
    if (!client)
        return;
    QObject::disconnect(client, nullptr, m_context, nullptr);
    if (flush && client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() > 0) {
        QObject::connect(client, &QAbstractSocket::disconnected, client, &QObject::deleteLater);
        client->disconnectFromHost();
        if (client->state() == QAbstractSocket::UnconnectedState) {
            client->deleteLater();
        } else {
            // A peer that never reads must not keep the client forever.
            QTimer::singleShot(std::chrono::seconds(5), client, [client] {
                client->abort();
                client->deleteLater();
            });
        }
        return;
    }
    client->abort();
    client->deleteLater();
}

void ZelRoomSocket::handleConnected(quint64 attempt)
{
    if (attempt != m_attempt || !m_tcpClient || m_isOutSide || m_attemptEpoch != m_epoch)
        return;
    m_isReconnecting = false;
    m_bufferData->reset();
    ++m_activity;
    ZelSocketMsgDispatch::getInstance().socketDidConnect();
    // Of this join's history only what can settle the recent writes is kept
    // (the history is read on this thread, after this).
    m_historyCheck.expect(m_recent.entries());
}

void ZelRoomSocket::handleReadyRead(quint64 attempt)
{
    // An attempt of before disconnect or connectToHost: its events may still
    // be queued here after a new classroom has started its own, and must not
    // reach it.
    if (attempt != m_attempt || !m_tcpClient || m_attemptEpoch != m_epoch)
        return;
    const QByteArray data = m_tcpClient->readAll();
    ++m_activity;
    if (!m_isConnecting) {
        m_bufferData->reset();
        return;
    }
    RouterSink sink(*this);
    ZelFrameReader::Result result;
    {
        // Everything of this read reaches the main thread's queue at once.
        ZelSocketMsgDispatch::Batch batch;
        result = m_bufferData->feed(data, sink);
    }
    if (result == ZelFrameReader::Result::Ok)
        return;
    // Reading on would only misparse every later frame; a fresh connection
    // and the history replay that follows it restore the room's state.
    if (result == ZelFrameReader::Result::BadMagic)
        consoleLog(QStringLiteral("socket frame with a wrong magic 0x%1, reconnecting")
                       .arg(m_bufferData->lastBadValue(), 8, 16, QLatin1Char('0')));
    else
        consoleLog(QStringLiteral("socket frame of %1 bytes refused, reconnecting")
                       .arg(m_bufferData->lastBadValue()));
    handleLoss(attempt);
}

void ZelRoomSocket::handleLoss(quint64 attempt)
{
    if (attempt != m_attempt || !m_tcpClient)
        return; // an older client, or this loss was handled already
    if (m_isOutSide)
        return;
    if (m_attemptEpoch != m_epoch) {
        // connectToHost has since started over; its own attempt follows.
        dropClient(false);
        return;
    }
    consoleLog(QStringLiteral("服务器主动断开socket"));
    consoleLog(QStringLiteral("当前线程是:%1").arg(threadDescription()));
    m_isConnecting = false;
    if (!m_isReconnecting)
        ZelSocketMsgDispatch::getInstance().socketDidDisconnect();
    dropClient(false);
    tryReconnect();
    m_isReconnecting = true;
}

void ZelRoomSocket::tryReconnect()
{
    const quint64 epoch = m_epoch;
    if (!m_reconnectBefore) {
        delayTryRecconect(epoch);
        return;
    }
    QTimer::singleShot(std::chrono::milliseconds(m_retryDelayMs.load()), Qt::PreciseTimer,
        m_context, [this, epoch] { delayTryRecconect(epoch); });
}

void ZelRoomSocket::delayTryRecconect(quint64 epoch)
{
    if (m_isOutSide || epoch != m_epoch)
        return;
    m_reconnectBefore = true;
    int port = 0;
    bool valid = false;
    {
        std::lock_guard lock(m_mutex);
        port = m_port;
        valid = isValidSocketAddress(m_host, port);
    }
    m_isConnecting = valid;
    if (valid)
        startAttempt(epoch);
    consoleLog(QStringLiteral("isReconnecting:%1").arg(int(m_isReconnecting.load())));
}

void ZelRoomSocket::sendMsg(const google::protobuf::MessageLite &msg, qint32 moduleNum, qint32 type)
{
    const auto module = quint16(moduleNum);
    const auto kind = quint16(type);
    const bool kept = ZelOutbox::keeps(module, kind);
    if (kept ? m_isOutSide.load() : !m_isConnecting.load())
        return;
    // Partial: a message is sent with whatever fields are set.
    const std::string payload = msg.SerializePartialAsString();
    QByteArray frame = ZelFrame::encodeOutgoing(
        module, kind, QByteArrayView(payload.data(), qsizetype(payload.size())));
    if (!kept) {
        postToSocketThread([this, frame = std::move(frame)] {
            // While an attempt is under way the client keeps the bytes until
            // it is connected.
            if (m_tcpClient)
                m_tcpClient->write(frame);
        });
        return;
    }
    // A room message written before the login would reach the server ahead
    // of it and be thrown away there: it waits for the join instead.
    const quint64 seq = ++m_sendSeq;
    {
        std::lock_guard lock(m_outboxMutex);
        if (m_isOutSide)
            return;
        if (!m_loggedIn) {
            keep(seq, frame);
            return;
        }
    }
    postToSocketThread([this, seq, frame = std::move(frame)] { writeKept(seq, frame); });
}

void ZelRoomSocket::writeKept(quint64 seq, const QByteArray &frame)
{
    std::lock_guard lock(m_outboxMutex);
    if (m_isOutSide)
        return;
    // The connection may have been lost since this was written.
    if (!m_loggedIn || !m_tcpClient) {
        keep(seq, frame);
        return;
    }
    m_tcpClient->write(frame);
    m_recent.add(seq, monotonicMs(), frame);
}

void ZelRoomSocket::keep(quint64 seq, const QByteArray &frame)
{
    const qsizetype dropped = m_outbox.add(seq, frame);
    if (dropped == 0)
        return;
    const bool first = m_droppedThisOutage == 0;
    m_droppedThisOutage += dropped;
    if (!first)
        return;
    consoleLog(QStringLiteral("socket outbox full: the oldest messages written while "
                              "disconnected are dropped"));
    const qsizetype total = m_droppedThisOutage;
    runOnMainThread([total] {
        NotificationCenter::defaultCenter().post(outboxOverflowNotification, {},
            {{QStringLiteral("dropped"), QVariant::fromValue(qint64(total))}});
    });
}

void ZelRoomSocket::roomJoined()
{
    qsizetype again = 0;
    qsizetype sent = 0;
    qsizetype dropped = 0;
    {
        std::lock_guard lock(m_outboxMutex);
        if (!m_tcpClient || m_isOutSide)
            return;
        // A second "success" on this connection: its writes went straight
        // out and stay kept in case this connection is cut.
        if (std::exchange(m_loggedIn, true))
            return;
        // The history has arrived (the "success" follows it): of the last
        // connection's writes only those the room lacks go again; the rest
        // are forgotten, as is this history.
        std::deque<ZelRecentWrites::Entry> recent = m_recent.takeAll();
        std::deque<ZelRecentWrites::Entry> lacking;
        if (!recent.empty()) {
            for (const qsizetype i : m_historyCheck.missing(recent))
                lacking.push_back(std::move(recent[size_t(i)]));
        }
        m_historyCheck.clear();
        std::deque<ZelOutbox::Entry> waiting = m_outbox.takeAll();
        again = qsizetype(lacking.size());
        sent = qsizetype(waiting.size());
        // Both in the order they were first written; written under the lock,
        // so that nothing written meanwhile on another thread can overtake
        // them. They are this connection's writes now.
        const qint64 now = monotonicMs();
        auto write = [&](quint64 seq, QByteArray &frame) {
            m_tcpClient->write(frame);
            m_recent.add(seq, now, std::move(frame));
        };
        auto l = lacking.begin();
        auto w = waiting.begin();
        while (l != lacking.end() || w != waiting.end()) {
            if (w == waiting.end() || (l != lacking.end() && l->seq < w->seq)) {
                write(l->seq, l->frame);
                ++l;
            } else {
                write(w->seq, w->frame);
                ++w;
            }
        }
        dropped = std::exchange(m_droppedThisOutage, 0);
    }
    if (again > 0)
        consoleLog(QStringLiteral("socket joined: %1 messages the room did not have written again")
                       .arg(again));
    if (sent > 0 || dropped > 0)
        consoleLog(QStringLiteral("socket joined: %1 messages written while disconnected sent, "
                                  "%2 dropped")
                       .arg(sent)
                       .arg(dropped));
}

void ZelRoomSocket::historyReceived(quint16 module, quint16 type, QByteArrayView payload)
{
    m_historyCheck.historyReceived(module, type, payload);
}

void ZelRoomSocket::liveFrameReceived(quint16 module, quint16 type, QByteArrayView payload)
{
    // Stroke points are most of what arrives and never remove anything:
    // they are not decoded again here.
    if (m_recent.isEmpty() || !ZelElementChanges::settles(module, type)
        || (module == SignallingModules::kLive
            && (type == PEN_DOWN || type == PEN_DRAW || type == PEN_DONE)))
        return;
    std::set<std::pair<ZelElementChanges::Shelf, QString>> removed;
    for (const auto &c : ZelElementChanges::of(module, type, payload).changes) {
        if (c.effect == ZelElementChanges::Effect::Remove)
            removed.emplace(c.shelf, c.id);
    }
    if (removed.empty())
        return;
    m_recent.forget([&](const ZelRecentWrites::Entry &e) {
        const ZelElementChanges mine = ZelElementChanges::ofFrame(e.frame);
        return !mine.changes.empty()
            && std::all_of(mine.changes.begin(), mine.changes.end(), [&](const auto &c) {
                   return removed.count({c.shelf, c.id}) > 0;
               });
    });
}

void ZelRoomSocket::setOutboxLimits(ZelOutbox::Limits limits)
{
    std::lock_guard lock(m_outboxMutex);
    m_outbox.setLimits(limits);
}

qsizetype ZelRoomSocket::outboxSize() const
{
    std::lock_guard lock(m_outboxMutex);
    return m_outbox.size();
}

void ZelRoomSocket::clearOutbox()
{
    {
        std::lock_guard lock(m_outboxMutex);
        m_outbox.clear();
        m_droppedThisOutage = 0;
    }
    postToSocketThread([this] {
        m_recent.clear();
        m_historyCheck.clear();
    });
}

bool ZelRoomSocket::isLoggedIn() const
{
    std::lock_guard lock(m_outboxMutex);
    return m_loggedIn;
}

void ZelRoomSocket::setHeartBeatBlock(HeartBeatBlock block)
{
    std::lock_guard lock(m_mutex);
    m_heartBeatBlock = std::move(block);
}

ZelRoomSocket::HeartBeatBlock ZelRoomSocket::heartBeatBlock() const
{
    std::lock_guard lock(m_mutex);
    return m_heartBeatBlock;
}

void ZelRoomSocket::didPingSucccessWithTime(float time, const std::optional<PingError> &error)
{
    if (error)
        consoleLog(QStringLiteral("网络不通"));
    else
        consoleLog(QString::asprintf("ping的延迟是--->%f", double(time)));
}

void ZelRoomSocket::heartBeatReceive(QByteArrayView payload)
{
    if (payload.size() < 8)
        return; // no timestamp, no round-trip time
    const qint64 sentMs = qFromLittleEndian<qint64>(payload.data());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 since = m_connectionStartMs.load();
    // Only a time between the start of this connection and now can be the
    // stamp of a round trip on it; anything else is a faulty or forged frame.
    // Within those bounds the difference cannot overflow.
    if (since <= 0 || sentMs < since || sentMs > now)
        return;
    const qint64 rtt = now - sentMs;
    if (rtt > std::numeric_limits<qint32>::max())
        return;
    const HeartBeatBlock block = heartBeatBlock();
    if (block)
        block(qint32(rtt));
}
