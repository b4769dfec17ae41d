/*
 * Gives each thread its own connection to one SQLite file and runs statements, nested transactions
 * and schema upgrades on it. Every statement goes through exec, which looks up the calling
 * thread's connection, opening it on first use. Transactions rely on a depth counter kept beside
 * that connection, so a body must run its statements on the thread that began the transaction. The
 * mutex guards the table of connections, not the SQL work.
 */
#include "classroom-service/storage/StandInDatabase.h"

#include "classroom-service/ClassroomService.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

// Held by shared pointer, so a reference to it stays valid when the hash grows. The depth needs no
// lock, since only the owning thread counts with it.
struct StandInDatabase::ThreadConnection
{
    QString name;
    int depth = 0; // open transaction levels
};

namespace {
QAtomicInteger<quint64> g_nextInstance {1};
QAtomicInteger<quint64> g_nextThread {1};

// A serial per thread: thread addresses are reused, serials never are, so a
// new thread never picks up a dead one's connection.
quint64 threadSerial()
{
    thread_local const quint64 serial = g_nextThread.fetchAndAddRelaxed(1);
    return serial;
}

void logFailure(const QString &what, const QSqlError &error)
{
    QTextStream(stderr) << "classroom-service: database: " << what << ": " << error.text() << "\n";
}
} // namespace

Q_GLOBAL_STATIC(QString, g_dataDirectory)

void StandInDatabase::setDataDirectory(const QString &dataDir)
{
    *g_dataDirectory = dataDir;
}

// The folder is read only when the database is created; setting another one later does not move an
// existing database.
StandInDatabase &StandInDatabase::of(ClassroomService &service)
{
    auto *db = service.findChild<StandInDatabase *>(
        QStringLiteral("StandInDatabase"), Qt::FindDirectChildrenOnly);
    if (!db)
        db = new StandInDatabase(*g_dataDirectory, &service);
    return *db;
}

// Opens the constructing thread's connection at once, and that result decides isOpen and whether
// migrate will work. The version table is created here because schemaVersion reads it before any
// step has run.
StandInDatabase::StandInDatabase(const QString &dataDir, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("StandInDatabase"));
    QString dir = dataDir;
    if (dir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        dir = m_tempDir->path();
    }
    QDir().mkpath(dir);
    m_filePath = QDir(dir).filePath(QStringLiteral("classroom-service.sqlite"));
    // Connection names are global to the process, so instance and thread serial both go in:
    // instance 2 on thread 3 is "standin-2-3".
    m_prefix = QStringLiteral("standin-%1-").arg(g_nextInstance.fetchAndAddRelaxed(1));

    QSqlDatabase db = connection();
    m_open = db.isOpen();
    if (!m_open)
        return;
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_versions ("
                        "schema TEXT PRIMARY KEY, version INTEGER NOT NULL)"));
}

StandInDatabase::~StandInDatabase()
{
    QStringList names;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto &c : std::as_const(m_connections))
            names.append(c->name);
        m_connections.clear();
    }
    // The inner scope ends the local handle before removeDatabase, which warns about a connection
    // still in use otherwise. The temporary folder is a member, so it is deleted only after this
    // loop has closed the file.
    for (const QString &name : names) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// The lock may be dropped between lookup and insert because only this thread ever uses its serial.
// A connection that fails to open is stored as well, so it is not retried and later statements on
// it fail.
StandInDatabase::ThreadConnection &StandInDatabase::threadConnection()
{
    const quint64 serial = threadSerial();
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_connections.constFind(serial);
        if (it != m_connections.constEnd())
            return **it;
    }
    auto c = std::make_shared<ThreadConnection>();
    c->name = m_prefix + QString::number(serial);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->name);
    db.setDatabaseName(m_filePath);
    // Writers from other threads wait their turn instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        logFailure(QStringLiteral("cannot open ") + m_filePath, db.lastError());
    } else {
        // The synchronous and foreign key settings belong to a connection, not to the file, so
        // every new connection has to set them.
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=ON"));
    }
    // A worker thread's connection goes when the thread ends.
    QThread *thread = QThread::currentThread();
    if (thread != QCoreApplication::instance()->thread()) {
        const QString name = c->name;
        // The thread object usually lives in another thread than the one it runs. The direct
        // connection makes the lambda run in the ending thread, the one that opened this
        // connection.
        QObject::connect(
            thread, &QThread::finished, thread,
            [this, serial, name] {
                {
                    QMutexLocker lock(&m_mutex);
                    if (m_connections.remove(serial) == 0)
                        return; // already gone with the database
                }
                {
                    QSqlDatabase db = QSqlDatabase::database(name, false);
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            },
            Qt::DirectConnection);
    }
    QMutexLocker lock(&m_mutex);
    m_connections.insert(serial, c);
    return *c;
}

QSqlDatabase StandInDatabase::connection()
{
    // Passing false stops Qt from trying to open a closed connection again.
    return QSqlDatabase::database(threadConnection().name, false);
}

QSqlQuery StandInDatabase::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(connection());
    if (!q.prepare(sql)) {
        logFailure(sql, q.lastError());
        return q;
    }
    for (const QVariant &v : values) {
        // A null QString would bind as SQL NULL; callers mean the empty text.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QStringLiteral(""));
        else
            q.addBindValue(v);
    }
    if (!q.exec())
        logFailure(sql, q.lastError());
    return q;
}

// The outermost level is a real transaction and the inner ones are savepoints named by depth:
// level1, then level2. An inner failure undoes only its own level, and the outer body decides
// whether to go on. If the transaction cannot begin, body is not run.
bool StandInDatabase::transaction(const std::function<bool()> &body)
{
    ThreadConnection &c = threadConnection();
    QSqlDatabase db = QSqlDatabase::database(c.name, false);
    const QString savepoint = QStringLiteral("level%1").arg(c.depth);
    const bool outer = c.depth == 0;
    // IMMEDIATE takes the write lock up front, so two writers never both
    // read and then fail to upgrade.
    if (!exec(outer ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepoint)
             .isActive())
        return false;
    ++c.depth;
    bool ok = false;
    // An exception must restore the depth and undo this level before it travels on; otherwise the
    // next transaction on this thread would take itself for a nested one.
    try {
        ok = body();
    } catch (...) {
        --c.depth;
        exec(outer ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO ") + savepoint);
        if (!outer)
            exec(QStringLiteral("RELEASE ") + savepoint);
        throw;
    }
    --c.depth;
    if (ok) {
        if (exec(outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint)
                .isActive())
            return true;
    }
    // Reached when body returned false and also when the commit or release failed. ROLLBACK TO
    // leaves the savepoint in place, so an inner level has to release it as well.
    exec(outer ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO ") + savepoint);
    if (!outer)
        exec(QStringLiteral("RELEASE ") + savepoint);
    return false;
}

// A schema without a row counts as version 0, so its first step is number 1.
int StandInDatabase::schemaVersion(const QString &schema)
{
    QSqlQuery q
        = exec(QStringLiteral("SELECT version FROM schema_versions WHERE schema = ?"), {schema});
    return q.next() ? q.value(0).toInt() : 0;
}

bool StandInDatabase::migrate(const QString &schema, const QList<Step> &steps)
{
    if (!m_open)
        return false;
    const int have = schemaVersion(schema);
    if (have > steps.size()) {
        QTextStream(stderr) << "classroom-service: database: " << schema << " is at version "
                            << have << ", newer than this program knows (" << steps.size() << ")\n";
        return false;
    }
    // Versions count from 1 and the list from 0: a file at version 2 with four steps runs
    // steps.at(2) and steps.at(3). If the last one fails, version 3 stays recorded and the next
    // run resumes there.
    for (int v = have + 1; v <= steps.size(); ++v) {
        const bool ok = transaction([&] {
            for (const QString &sql : steps.at(v - 1)) {
                if (!exec(sql).isActive())
                    return false;
            }
            // Written in the same transaction as the step, so the recorded version cannot disagree
            // with the tables. The first step inserts the row and later ones update it.
            return exec(QStringLiteral("INSERT INTO schema_versions (schema, version) "
                                       "VALUES (?, ?) ON CONFLICT(schema) DO UPDATE SET "
                                       "version = excluded.version"),
                {schema, v})
                .isActive();
        });
        if (!ok) {
            QTextStream(stderr) << "classroom-service: database: " << schema << " step " << v
                                << " failed\n";
            return false;
        }
    }
    return true;
}
