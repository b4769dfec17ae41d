#include "signalling/MonitorSocket.h"

#include "core/Log.h"
#include "signalling/MonitorSocketMsgDispatch.h"
#include "signalling/SocketAddress.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <utility>

namespace {
MonitorSocket *g_instance = nullptr;

// The reader asks for the 16 bytes that hold the prefix, version and
// reserved word first, then the 8 bytes of the length, then the body.
constexpr qint64 kFirstRead = 16;
constexpr qint64 kLengthRead = MonitorSocket::kHeaderSize - kFirstRead;

qint64 timestampOf(const QJsonObject &entry, bool *ok)
{
    const QJsonValue v = entry.value(QStringLiteral("timestamp"));
    if (v.isDouble()) {
        *ok = true;
        return v.toInteger();
    }
    return v.toString().toLongLong(ok);
}
} // namespace

MonitorSocket &MonitorSocket::sharedSocket()
{
    static MonitorSocket *instance = [] {
        g_instance = new MonitorSocket;
        // The instance lives as long as the process, but its thread must end
        // before the application object does.
        qAddPostRoutine([] { g_instance->stopWorker(); });
        return g_instance;
    }();
    return *instance;
}

MonitorSocket::MonitorSocket()
    : m_thread(new QThread)
    , m_worker(new QObject)
    , m_checkTimer(this)
{
    m_thread->setObjectName(QStringLiteral("MonitorSocket"));
    m_worker->moveToThread(m_thread);
    m_thread->start();

    m_checkTimer.setSingleShot(true);
    connect(&m_checkTimer, &QTimer::timeout, this, &MonitorSocket::collectStaticsData);
    if (auto *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

MonitorSocket::~MonitorSocket()
{
    stopWorker();
}

void MonitorSocket::stopWorker()
{
    if (!m_thread)
        return;
    QMetaObject::invokeMethod(
        m_worker, [this] { close(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    m_worker = nullptr;
    delete m_thread;
    m_thread = nullptr;
}

bool MonitorSocket::connectToHost(const QString &host, int port)
{
    QMutexLocker locker(&m_lock);
    m_host = host;
    m_port = port;
    if (m_isConnecting)
        return true;
    if (!checkSocketAddress(host, port))
        return false;
    m_isConnecting = true;
    const quint64 generation = ++m_generation;
    QMetaObject::invokeMethod(
        m_worker, [this, generation, host, port] { open(generation, host, quint16(port)); },
        Qt::QueuedConnection);
    return true;
}

void MonitorSocket::reconnect()
{
    QMutexLocker locker(&m_lock);
    m_isConnecting = false;
    const quint64 generation = ++m_generation;
    if (!checkSocketAddress(m_host, m_port)) {
        QMetaObject::invokeMethod(
            m_worker, [this] { close(); }, Qt::QueuedConnection);
        return;
    }
    m_isConnecting = true;
    QMetaObject::invokeMethod(
        m_worker,
        [this, generation, host = m_host, port = quint16(m_port)] { open(generation, host, port); },
        Qt::QueuedConnection);
}

void MonitorSocket::disconnect()
{
    QMutexLocker locker(&m_lock);
    m_isConnecting = false;
    ++m_generation;
    QMetaObject::invokeMethod(
        m_worker, [this] { close(); }, Qt::QueuedConnection);
}

bool MonitorSocket::isConnecting() const
{
    QMutexLocker locker(&m_lock);
    return m_isConnecting;
}

QList<QJsonObject> MonitorSocket::staticsArray() const
{
    QMutexLocker locker(&m_lock);
    QList<QJsonObject> entries;
    entries.reserve(m_staticsArray.size());
    for (const Pending &p : m_staticsArray)
        entries.append(p.entry);
    return entries;
}

void MonitorSocket::setStaticsArray(const QList<QJsonObject> &entries)
{
    QMutexLocker locker(&m_lock);
    m_staticsArray.clear();
    for (const QJsonObject &entry : entries)
        m_staticsArray.append({entry, m_classId, m_userId});
}

void MonitorSocket::appendStatics(const QJsonObject &entry)
{
    QMutexLocker locker(&m_lock);
    m_staticsArray.append({entry, m_classId, m_userId});
}

QString MonitorSocket::classId() const
{
    QMutexLocker locker(&m_lock);
    return m_classId;
}

void MonitorSocket::setClassId(const QString &classId)
{
    QMutexLocker locker(&m_lock);
    m_classId = classId;
}

QString MonitorSocket::userId() const
{
    QMutexLocker locker(&m_lock);
    return m_userId;
}

void MonitorSocket::setUserId(const QString &userId)
{
    QMutexLocker locker(&m_lock);
    m_userId = userId;
}

void MonitorSocket::setBatchCheckInterval(int ms)
{
    QMutexLocker locker(&m_lock);
    m_checkIntervalMs = ms;
}

void MonitorSocket::collectStaticsData()
{
    {
        QMutexLocker locker(&m_lock);
        // Without a connection no reply can come to pace the next batch, so
        // the checks end; the entries wait for the next "ready".
        if (!m_isConnecting)
            return;
        if (m_staticsArray.size() < kBatchMinimum) {
            locker.unlock();
            scheduleCheck();
            return;
        }
    }
    sendDeviceStatics();
}

void MonitorSocket::scheduleCheck()
{
    // One timer: a reply that comes while a check is pending restarts it
    // instead of starting a second chain of checks.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMutexLocker locker(&m_lock);
            m_checkTimer.start(m_checkIntervalMs);
        },
        Qt::AutoConnection);
}

void MonitorSocket::sendDeviceStatics()
{
    QList<Pending> pending;
    {
        QMutexLocker locker(&m_lock);
        if (!m_isConnecting)
            return; // kept for the next connection
        // Taken and emptied in one step, so entries the classroom appends
        // while this batch is built and written go into the next batch.
        pending.swap(m_staticsArray);
    }
    // One batch per run of entries of the same classroom, in their order.
    for (qsizetype from = 0; from < pending.size();) {
        const Pending &first = pending[from];
        QList<QJsonObject> entries;
        qsizetype to = from;
        for (; to < pending.size() && pending[to].classId == first.classId
             && pending[to].userId == first.userId;
             ++to)
            entries.append(pending[to].entry);
        QJsonArray list;
        for (const QJsonObject &entry : std::as_const(entries))
            list.append(entry);
        const QJsonObject object {
            {QStringLiteral("type"), QStringLiteral("kvx_classroom_statistics")},
            {QStringLiteral("classId"), first.classId},
            {QStringLiteral("userId"), first.userId},
            {QStringLiteral("statisticsStartTimestamp"),
                QString::number(quint64(QDateTime::currentMSecsSinceEpoch()))},
            {QStringLiteral("statisticsList"), list},
            {QStringLiteral("statisticsDuration"), statisticsDuration(entries)},
        };
        const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Indented);
        QMetaObject::invokeMethod(
            m_worker, [this, bytes = frame(body)] { write(bytes); }, Qt::QueuedConnection);
        from = to;
    }
}

QString MonitorSocket::statisticsDuration(const QList<QJsonObject> &entries)
{
    if (entries.isEmpty())
        return QStringLiteral("0");
    bool okFirst = false;
    bool okLast = false;
    const qint64 first = timestampOf(entries.first(), &okFirst);
    const qint64 last = timestampOf(entries.last(), &okLast);
    if (!okFirst || !okLast)
        return QStringLiteral("0");
    return QString::number(qAbs(last - first));
}

// The statistics stand-in has an encoder of its own on purpose, as the
// signalling stand-in has: a fault in either one then fails the tests instead
// of being agreed with by a shared copy.
QByteArray MonitorSocket::frame(const QByteArray &body)
{
    QByteArray out;
    out.reserve(kHeaderSize + body.size());
    out.append("PREFIX", 6);
    char word[8];
    qToLittleEndian<quint16>(1, word);
    out.append(word, 2);
    qToLittleEndian<quint64>(0, word);
    out.append(word, 8);
    qToLittleEndian<quint64>(quint64(body.size()), word);
    out.append(word, 8);
    out.append(body);
    return out;
}

// Worker thread from here on.

void MonitorSocket::open(quint64 generation, const QString &host, quint16 port)
{
    {
        QMutexLocker locker(&m_lock);
        if (generation != m_generation)
            return; // replaced by a later connect, reconnect or disconnect
    }
    close();
    auto *socket = new QTcpSocket;
    m_tcpClient = socket;
    m_bufferData.clear();
    m_wanted = kFirstRead;
    QObject::connect(socket, &QTcpSocket::connected, m_worker, [this, socket] {
        if (socket != m_tcpClient)
            return;
        m_bufferData.clear();
        m_wanted = kFirstRead;
    });
    QObject::connect(socket, &QTcpSocket::readyRead, m_worker,
        [this, socket, generation] { onReadyRead(socket, generation); });
    QObject::connect(socket, &QTcpSocket::stateChanged, m_worker,
        [this, socket, generation](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::UnconnectedState)
                onDisconnected(socket, generation);
        });
    socket->connectToHost(host, port);
}

void MonitorSocket::close()
{
    if (!m_tcpClient)
        return;
    // Detached first: the close of a replaced connection reports nothing.
    QTcpSocket *socket = std::exchange(m_tcpClient, nullptr);
    socket->disconnect(m_worker);
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    socket->deleteLater();
    m_bufferData.clear();
}

void MonitorSocket::onDisconnected(QTcpSocket *socket, quint64 generation)
{
    if (socket != m_tcpClient)
        return;
    consoleLog(QStringLiteral("monitor服务器主动断开sockeket"));
    {
        QMutexLocker locker(&m_lock);
        if (generation == m_generation)
            m_isConnecting = false;
    }
    close();
}

void MonitorSocket::onReadyRead(QTcpSocket *socket, quint64 generation)
{
    // Reads exactly the byte count the frame reader asked for, as often as
    // the received bytes allow; a reply may replace the connection midway.
    while (socket == m_tcpClient && m_wanted > 0 && socket->bytesAvailable() >= m_wanted) {
        const QByteArray data = socket->read(m_wanted);
        dealupData(socket, generation, data);
    }
}

void MonitorSocket::dealupData(QTcpSocket *socket, quint64 generation, const QByteArray &data)
{
    {
        QMutexLocker locker(&m_lock);
        if (!m_isConnecting || generation != m_generation) {
            m_bufferData.clear();
            m_wanted = 0; // nothing more is read from this connection
            return;
        }
    }
    m_bufferData.append(data);
    if (!m_bufferData.startsWith("PREF")) {
        m_bufferData.clear();
        m_wanted = kFirstRead;
        return;
    }
    if (m_bufferData.size() < kHeaderSize) {
        m_wanted = kLengthRead;
        return;
    }
    const quint64 length = qFromLittleEndian<quint64>(m_bufferData.constData() + kFirstRead);
    if (m_bufferData.size() == kHeaderSize) {
        if (length == 0) {
            m_bufferData.clear();
            m_wanted = kFirstRead;
        } else if (length > kMaxBodySize) {
            consoleLog(QStringLiteral("monitor reply of %1 bytes refused").arg(length));
            onDisconnected(socket, generation);
        } else {
            m_wanted = qint64(length);
        }
        return;
    }
    const QByteArray body = m_bufferData.mid(kHeaderSize);
    m_bufferData.clear();
    m_wanted = kFirstRead;
    if (quint64(body.size()) == length)
        MonitorSocketMsgDispatch::getInstance().configMonitorData(body);
}

void MonitorSocket::write(const QByteArray &bytes)
{
    if (m_tcpClient)
        m_tcpClient->write(bytes);
}
