/*
 * Runs a Janus media server as a child process and keeps it reachable at one address across
 * restarts of the service on the same data folder. start() clears an old folder, picks the ports,
 * writes the configuration, launches the process and waits for both ports to answer before it
 * hands Janus the stored credentials. Later credentials pass through registerToken() and
 * dropToken(), which keep Janus, m_tokens and the database in step through admin(). stop() undoes
 * this in reverse and leaves the database alone, so the next start() finds the port and the
 * credentials again.
 */
#include "classroom-service/media/StandInMedia.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/media/MediaStudents.h"
#include "classroom-service/storage/StandInDatabase.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Listening on port 0 lets the system choose a port. The probe gives it up again when the function
// returns, and 0 tells start() that none was to be had.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Binds the port for a moment to learn whether another process still listens there; the probe's
// destructor frees it before the caller acts on the answer.
bool portIsFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// Returns twice as many hex digits as bytes asked for. The count must be a multiple of four,
// because the generator fills whole 32-bit words: 16 bytes are 4 words and give 32 digits.
QString randomText(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

// A blocking exchange with a loopback HTTP server: the stand-in answers its
// own request only after Janus knows the credential it hands out.
QByteArray postLoopback(quint16 port, const QByteArray &path, const QByteArray &body)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Generous: a busy machine may keep the media server from answering for
    // seconds, and a token it never got refuses a join.
    if (!socket.waitForConnected(10000))
        return {};
    // HTTP/1.0 without keep-alive has the server close the connection after its reply, and the
    // loop below takes that close as the end of the body. It needs no Content-Length or chunk
    // parsing for that.
    socket.write("POST " + path
        + " HTTP/1.0\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
          "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray reply;
    // One limit for the whole reply: each wait gets only what is left of the 30 seconds, and at
    // least 1 ms, since a negative time-out would wait without end.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        // A closed socket may still hold unread bytes, so the loop ends here only once they have
        // been taken.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
        if (socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            reply += socket.readAll();
        else if (socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
    reply += socket.readAll();
    // The body starts after the blank line that ends the headers. A reply cut off before it gives
    // an empty array, which admin() counts as no answer and tries again.
    const qsizetype split = reply.indexOf("\r\n\r\n");
    return split < 0 ? QByteArray() : reply.mid(split + 4);
}

// The media server's configuration folders, in the temporary folder.
constexpr char kFolderPrefix[] = "classroom-service-media-";

// As long as the service says a media credential lasts ("expire").
constexpr qint64 kTokenLifetimeSecs = 604800;

} // namespace

// The one instance is a direct child of the service, made at the first call. The constructor sets
// that parent, so later calls find the same object and it is destroyed with the service.
StandInMedia &StandInMedia::of(ClassroomService &service)
{
    auto *media = service.findChild<StandInMedia *>(QString(), Qt::FindDirectChildrenOnly);
    if (!media)
        media = new StandInMedia(service);
    return *media;
}

StandInMedia::StandInMedia(ClassroomService &service)
    : QObject(&service)
    , m_service(service)
{
    // The media server's address and the credentials issued for it belong to
    // the data folder: a client that outlives a restart of the service keeps
    // both, as it would with the real one.
    StandInDatabase &db = StandInDatabase::of(service);
    // Each later use of the database depends on m_stored. Without it the media server still works,
    // but the port and the credentials last only as long as this object. The CHECK on id holds the
    // address and folder tables to one row, which INSERT OR REPLACE with id 1 overwrites.
    m_stored = db.migrate(QStringLiteral("media"),
        {{QStringLiteral("CREATE TABLE media_address (id INTEGER PRIMARY KEY CHECK (id = 1),"
                         " ws_port INTEGER NOT NULL)"),
             QStringLiteral("CREATE TABLE media_tokens (token TEXT PRIMARY KEY,"
                            " expires INTEGER NOT NULL)")},
            {QStringLiteral("CREATE TABLE media_folder (id INTEGER PRIMARY KEY CHECK (id = 1),"
                            " path TEXT NOT NULL)")}});
    if (!m_stored)
        return;
    // A data folder with no address yet leaves m_lastWsPort at 0, which makes keptPort() choose a
    // fresh port.
    QSqlQuery port = db.exec(QStringLiteral("SELECT ws_port FROM media_address WHERE id = 1"));
    if (port.next())
        m_lastWsPort = quint16(port.value(0).toUInt());
}

// Returns the port clients already know if it can be had within 5 seconds, testing it each 50 ms,
// and otherwise a new one. This blocks the calling thread while it waits. A result of 0 means no
// port at all, and start() then fails.
quint16 StandInMedia::keptPort()
{
    if (!m_lastWsPort)
        return freePort();
    // The server of the service's earlier run may still be on its way out.
    QDeadlineTimer deadline(5000);
    while (!portIsFree(m_lastWsPort)) {
        if (deadline.hasExpired()) {
            QTextStream(stderr) << "classroom-service: media port " << m_lastWsPort
                                << " is taken; clients started before this run lose their media"
                                << Qt::endl;
            return freePort();
        }
        QThread::msleep(50);
    }
    return m_lastWsPort;
}

// Called once the admin port answers, as each credential needs an admin request. A credential
// enters m_tokens only when Janus took it; one that was refused keeps its row and is tried again
// at the next start until it expires.
void StandInMedia::registerKeptTokens()
{
    if (!m_stored)
        return;
    StandInDatabase &db = StandInDatabase::of(m_service);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Expired rows go first, so the query below yields only credentials that may still be let in.
    db.exec(QStringLiteral("DELETE FROM media_tokens WHERE expires <= ?"), {now});
    QSqlQuery kept = db.exec(QStringLiteral("SELECT token FROM media_tokens"));
    // The tokens are copied out before the first request, so the query has been read to its end
    // when the slow exchanges with Janus begin.
    QStringList tokens;
    while (kept.next())
        tokens.append(kept.value(0).toString());
    for (const QString &token : std::as_const(tokens))
        if (admin({{"janus", "add_token"}, {"token", token},
                {"plugins", QJsonArray {QStringLiteral("janus.plugin.videoroom")}}}))
            m_tokens.insert(token);
}

// Must run before start() replaces m_dir and records the new path, because the table holds a
// single path and the old one would be overwritten.
void StandInMedia::removeLeftFolder()
{
    if (!m_stored)
        return;
    StandInDatabase &db = StandInDatabase::of(m_service);
    QSqlQuery left = db.exec(QStringLiteral("SELECT path FROM media_folder WHERE id = 1"));
    if (!left.next())
        return;
    const QString path = left.value(0).toString();
    // Ends the read before the same table is changed.
    left.finish();
    db.exec(QStringLiteral("DELETE FROM media_folder WHERE id = 1"));
    // After a stop() and a new start() in one process the recorded folder is still held by m_dir.
    // Its QTemporaryDir removes it when start() assigns the next one.
    if (m_dir && m_dir->path() == path)
        return; // this run's own, removed with it
    // Only a configuration folder of ours, straight in the temporary folder.
    const QFileInfo info(path);
    // The path comes from the database and the removal is recursive, so it has to be a real
    // directory with our prefix whose parent is the temporary folder. A symbolic link or a folder
    // elsewhere is left as it is.
    if (info.isDir() && !info.isSymLink()
        && info.fileName().startsWith(QLatin1String(kFolderPrefix))
        && QDir(info.absolutePath()) == QDir(QDir::tempPath()))
        QDir(path).removeRecursively();
}

// Repeating the same value does nothing. Switching off deletes the students at once, which stop()
// relies on to have them gone before the server is.
void StandInMedia::setScriptedStudents(bool on)
{
    if (on && !m_students)
        m_students = new MediaStudents(m_service);
    else if (!on && m_students) {
        delete m_students;
        m_students = nullptr;
    }
}

// Stops the server while the members stop() works with, such as m_process and m_tokens, still
// exist.
StandInMedia::~StandInMedia()
{
    stop();
}

// An unset variable and an empty one both give the default.
QString StandInMedia::mediaInterface()
{
    const QString name = qEnvironmentVariable("TALIRO_MEDIA_ICE_IFACE");
    return name.isEmpty() ? QStringLiteral("jv0") : name;
}

QString StandInMedia::mediaAddress()
{
    const QString address = qEnvironmentVariable("TALIRO_MEDIA_ICE_ADDRESS");
    return address.isEmpty() ? QStringLiteral("127.0.0.2") : address;
}

// Checks both that the interface exists and that it carries the media address, since the generated
// configuration binds ICE to the interface by name. The reason is written only on failure and only
// if the caller passed a string.
bool StandInMedia::mediaNetworkAvailable(QString *whyNot)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(mediaInterface());
    if (!iface.isValid()) {
        if (whyNot)
            *whyNot = QStringLiteral("no network interface %1 (media runs inside a private "
                                     "network namespace, which scripts/run makes)")
                          .arg(mediaInterface());
        return false;
    }
    for (const QNetworkAddressEntry &entry : iface.addressEntries())
        if (entry.ip() == QHostAddress(mediaAddress()))
            return true;
    if (whyNot)
        *whyNot = QStringLiteral("interface %1 does not carry %2")
                      .arg(mediaInterface(), mediaAddress());
    return false;
}

// Reads m_adminSecret, m_adminPort and m_wsPort, so start() sets them first. The files share one
// folder, which is also given to Janus as configs_folder so that it finds the transport and plugin
// files there.
bool StandInMedia::writeConfig(const QString &dir)
{
    const auto write = [&](const QString &name, const QString &text) {
        QFile f(dir + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(text.toUtf8());
        return true;
    };
    const QString lib = QStringLiteral("/usr/lib/x86_64-linux-gnu/janus");
    // The placeholders are the folder, the library root, the admin secret and the media interface.
    // With token_auth on, Janus turns away requests that carry no registered token, which is why
    // each credential has to go through registerToken().
    const QString general = QStringLiteral(
        "general: {\n"
        "  configs_folder = \"%1\"\n"
        "  plugins_folder = \"%2/plugins\"\n"
        "  transports_folder = \"%2/transports\"\n"
        "  events_folder = \"%2/events\"\n"
        "  loggers_folder = \"%2/loggers\"\n"
        "  debug_level = 3\n"
        "  admin_secret = \"%3\"\n"
        "  token_auth = true\n"
        "  session_timeout = 60\n"
        "  interface = \"127.0.0.1\"\n"
        "}\n"
        "media: {\n  rtp_port_range = \"20000-40000\"\n}\n"
        "nat: {\n  nice_debug = false\n  ice_enforce_list = \"%4\"\n  full_trickle = false\n}\n"
        "plugins: {\n  disable = "
        "\"libjanus_audiobridge.so,libjanus_duktape.so,libjanus_echotest.so,"
        "libjanus_lua.so,libjanus_nosip.so,libjanus_recordplay.so,libjanus_sip.so,"
        "libjanus_streaming.so,libjanus_textroom.so,libjanus_videocall.so,libjanus_voicemail."
        "so\"\n}\n"
        "transports: {\n  disable = \"libjanus_mqtt.so,libjanus_nanomsg.so,libjanus_pfunix.so,"
        "libjanus_rabbitmq.so\"\n}\n"
        "loggers: {\n  disable = \"libjanus_jsonlog.so\"\n}\n"
        "events: {\n  broadcast = false\n  disable = \"libjanus_gelfevh.so,libjanus_mqttevh.so,"
        "libjanus_nanomsgevh.so,libjanus_rabbitmqevh.so,libjanus_sampleevh.so,libjanus_wsevh."
        "so\"\n}\n")
                                .arg(dir, lib, m_adminSecret, mediaInterface());
    // Only the admin side of the HTTP transport is on, bound to loopback; admin() posts there.
    // Clients use the WebSocket port instead.
    const QString http = QStringLiteral(
        "general: {\n  json = \"compact\"\n  http = false\n  https = false\n}\n"
        "admin: {\n  admin_base_path = \"/admin\"\n  admin_http = true\n  admin_port = %1\n"
        "  admin_ip = \"127.0.0.1\"\n  admin_acl = \"127.\"\n  admin_https = false\n}\n")
                             .arg(m_adminPort);
    const QString ws = QStringLiteral(
        "general: {\n  json = \"compact\"\n  ws = true\n  ws_port = %1\n  ws_ip = \"127.0.0.1\"\n"
        "  ws_acl = \"127.\"\n  wss = false\n}\n"
        "admin: {\n  admin_ws = false\n  admin_wss = false\n}\n")
                           .arg(m_wsPort);
    // Rooms are made at run time; their names are texts ("T-…", "S-…").
    const QString videoroom = QStringLiteral("general: {\n  string_ids = true\n}\n");
    // The chain stops at the first file that cannot be opened, and start() then reports the
    // failure.
    return write(QStringLiteral("janus.jcfg"), general)
        && write(QStringLiteral("janus.transport.http.jcfg"), http)
        && write(QStringLiteral("janus.transport.websockets.jcfg"), ws)
        && write(QStringLiteral("janus.plugin.videoroom.jcfg"), videoroom);
}

// Does nothing when the server already runs. Each failure after that goes through failWith, which
// stores the reason and calls stop(), so a half-started process, its pipe and its ports are
// cleared before false is returned.
bool StandInMedia::start(QString *whyNot)
{
    if (isRunning())
        return true;
    const auto failWith = [&](const QString &reason) {
        if (whyNot)
            *whyNot = reason;
        stop();
        return false;
    };
    const QString program = QStandardPaths::findExecutable(QStringLiteral("janus"));
    if (program.isEmpty())
        return failWith(QStringLiteral("the janus program is not installed"));
    QString network;
    if (!mediaNetworkAvailable(&network))
        return failWith(network);
    removeLeftFolder();
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/')
        + QLatin1String(kFolderPrefix) + QStringLiteral("XXXXXX"));
    if (!m_dir->isValid())
        return failWith(QStringLiteral("no folder for the media configuration"));
    // A run that is killed cannot remove it: the next run on this data
    // folder does.
    if (m_stored)
        StandInDatabase::of(m_service).exec(
            QStringLiteral("INSERT OR REPLACE INTO media_folder (id, path) VALUES (1, ?)"),
            {m_dir->path()});
    // A restarted service comes back at its earlier address.
    m_wsPort = keptPort();
    // Only a port that differs from the recorded one is written, on the first run or after
    // keptPort() had to give the old one up. Setting m_lastWsPort next makes a later start() in
    // this process ask for the same port.
    if (m_wsPort && m_wsPort != m_lastWsPort && m_stored)
        StandInDatabase::of(m_service).exec(
            QStringLiteral("INSERT OR REPLACE INTO media_address (id, ws_port) VALUES (1, ?)"),
            {m_wsPort});
    m_lastWsPort = m_wsPort;
    m_adminPort = freePort();
    // The secret is new for each start and is shared with Janus only through the configuration
    // file, so it has to be set before writeConfig().
    m_adminSecret = randomText(16);
    m_iceAddress = mediaAddress();
    if (!m_wsPort || !m_adminPort || !writeConfig(m_dir->path()))
        return failWith(QStringLiteral("cannot prepare the media configuration"));
    m_process.setProgram(program);
    m_process.setArguments({QStringLiteral("-F"), m_dir->path(), QStringLiteral("-C"),
        m_dir->path() + QStringLiteral("/janus.jcfg"), QStringLiteral("-o"), QStringLiteral("-N"),
        QStringLiteral("-L"), m_dir->path() + QStringLiteral("/janus.log")});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    // Whatever befalls it, the server writes nothing into the folder the
    // service was started from.
    m_process.setWorkingDirectory(m_dir->path());
    // The server goes with the service, however the service ends (a kill
    // included), and it goes as a stop takes it: a watchdog beside it reads a
    // pipe only the service writes to; once the pipe ends it gives the server
    // a moment to drop the sessions of the service's own members, then asks
    // it to stop (a server told at once, amid that teardown, may abort).
    int watch[2];
    // O_CLOEXEC closes both ends in Janus and in the watchdog's shell when they exec. Without it a
    // child would hold the write end too, and the watchdog would never see the pipe end when the
    // service dies.
    if (::pipe2(watch, O_CLOEXEC) != 0)
        return failWith(QStringLiteral("no pipe for the media server's watchdog"));
    // A server that ended by itself leaves the write end of its pipe open, as stop() was not
    // called; it is closed here before the member is overwritten.
    closeWatch();
    m_watchWriteEnd = watch[1];
    // This runs in the child process between fork and exec, so the limit on core files set here
    // carries over to Janus.
    m_process.setChildProcessModifier([readEnd = watch[0]] {
        const rlimit noCore {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // The new child becomes the watchdog, while this process goes on to exec Janus under the
        // same process id. That is why $PPID in the shell script is the server.
        const pid_t watchdog = ::fork();
        if (watchdog == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // gone with the server
            ::dup2(readEnd, STDIN_FILENO);
            ::execl("/bin/sh", "sh", "-c",
                "while read -r _; do :; done; sleep 1; kill -TERM $PPID; sleep 5; "
                "kill -KILL $PPID",
                static_cast<char *>(nullptr));
            ::_exit(127);
        }
        // Without a watchdog the kernel is asked to send the server SIGTERM when its parent goes,
        // which stops it without the one-second pause.
        if (watchdog < 0)
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    m_process.start();
    ::close(watch[0]);
    if (!m_process.waitForStarted(3000))
        return failWith(QStringLiteral("janus did not start"));
    // Waits up to 8 seconds for the WebSocket and the admin port, and ends early if the process
    // exits. Both must accept a connection, since clients need the first and the credentials need
    // the second.
    QDeadlineTimer deadline(8000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_wsPort);
        if (probe.waitForConnected(100)) {
            probe.abort();
            QTcpSocket admin;
            admin.connectToHost(QHostAddress::LocalHost, m_adminPort);
            if (admin.waitForConnected(100)) {
                // Done before start() reports success, so a client that returns with an earlier
                // credential finds it known to Janus.
                registerKeptTokens();
                return true;
            }
        }
        QThread::msleep(20);
    }
    // Only the last 600 bytes of the log go into the reason, enough for the final messages.
    QString log;
    QFile f(m_dir->path() + QStringLiteral("/janus.log"));
    if (f.open(QIODevice::ReadOnly))
        log = QString::fromUtf8(f.readAll().right(600));
    return failWith(QStringLiteral("janus did not answer: ") + log);
}

// The order matters: the students leave and the tokens are removed while Janus can still answer,
// then the process is ended, and the watchdog's pipe is closed last. The token rows stay in the
// database for the next start. It may also be called when nothing runs.
void StandInMedia::stop()
{
    setScriptedStudents(false);
    for (const QString &token : std::as_const(m_tokens))
        if (isRunning())
            admin({{"janus", "remove_token"}, {"token", token}});
    m_tokens.clear();
    if (m_process.state() != QProcess::NotRunning) {
        // Janus gets 3 seconds to end on request, then it is killed and waited for up to 2 seconds
        // more.
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
    closeWatch();
    // A zero port makes isRunning() false, and with it url() empty, until start() chooses again.
    m_wsPort = 0;
    m_adminPort = 0;
}

// Closing the write end is the signal the watchdog waits for. The value -1 marks it as closed, so
// a second call does not close a descriptor number that has since been reused.
void StandInMedia::closeWatch()
{
    if (m_watchWriteEnd >= 0)
        ::close(m_watchWriteEnd);
    m_watchWriteEnd = -1;
}

QString StandInMedia::url() const
{
    return isRunning() ? QStringLiteral("ws://127.0.0.1:%1").arg(m_wsPort) : QString();
}

// Sends one admin request with the secret added and returns true only for a "success" answer. It
// blocks, and in the worst case three attempts each use up their connection and reply times.
bool StandInMedia::admin(const QJsonObject &request)
{
    QJsonObject body = request;
    body.insert("admin_secret", m_adminSecret);
    // A busy media server may drop or not answer a request: asked again
    // (adding or removing a token twice is harmless) until it answers.
    QJsonObject answer;
    for (int attempt = 0; attempt < 3 && answer.isEmpty() && isRunning(); ++attempt) {
        // Each attempt has a transaction id of its own. Only an empty answer leads to another
        // attempt; a refusal from Janus is an answer and ends the loop.
        body.insert("transaction", randomText(8));
        answer = QJsonDocument::fromJson(
            postLoopback(m_adminPort, "/admin", QJsonDocument(body).toJson(QJsonDocument::Compact)))
                     .object();
    }
    if (answer.value("janus").toString() == QLatin1String("success"))
        return true;
    QTextStream(stderr) << "media server refused " << request.value("janus").toString() << ": "
                        << (answer.isEmpty() ? QStringLiteral("no answer")
                                             : QString::fromUtf8(QJsonDocument(answer).toJson(
                                                 QJsonDocument::Compact)))
                        << Qt::endl;
    return false;
}

bool StandInMedia::setSessionTimeout(int seconds)
{
    return isRunning() && admin({{"janus", "set_session_timeout"}, {"timeout", seconds}});
}

// Returns true when Janus knows the token afterwards. It fails for an empty token, while the
// server is not running and while tokens are withheld.
bool StandInMedia::registerToken(const QString &token)
{
    if (!isRunning() || token.isEmpty() || m_withholding)
        return false;
    // A known token is not sent again, and its stored expiry stays as it was.
    if (m_tokens.contains(token))
        return true;
    if (!admin({{"janus", "add_token"}, {"token", token},
            {"plugins", QJsonArray {QStringLiteral("janus.plugin.videoroom")}}}))
        return false;
    m_tokens.insert(token);
    // Stored only after Janus accepted it. A token registered at second 1000000 gets the expiry
    // 1604800, and registerKeptTokens() deletes it at the first start from that second on.
    if (m_stored)
        StandInDatabase::of(m_service).exec(
            QStringLiteral("INSERT OR REPLACE INTO media_tokens (token, expires) VALUES (?, ?)"),
            {token, QDateTime::currentSecsSinceEpoch() + kTokenLifetimeSecs});
    return true;
}

void StandInMedia::dropToken(const QString &token)
{
    // The row goes even when the server is not running, as the next start would otherwise let the
    // credential in again.
    if (m_stored)
        StandInDatabase::of(m_service).exec(
            QStringLiteral("DELETE FROM media_tokens WHERE token = ?"), {token});
    // remove() is false for a token this run never registered, and Janus is then not asked.
    if (!m_tokens.remove(token) || !isRunning())
        return;
    admin({{"janus", "remove_token"}, {"token", token}});
}
