#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class ClassroomService;
class QTemporaryDir;

// The stand-in's one SQLite file ("classroom-service.sqlite" in its data
// folder), shared by every subsystem of the service.
//
// Each subsystem owns a named schema: a list of steps applied in order, each
// in its own transaction, the reached version kept in the file. A subsystem
// adds a step at the end of its list; steps once released never change.
//
// Any thread: each thread gets its own connection (SQLite connections must
// not be shared between threads); the file is in WAL mode so readers never
// wait for a writer.
class StandInDatabase : public QObject
{
    Q_OBJECT
public:
    // The database of one service, created on first use in the folder given
    // to setDataDirectory (a temporary one when none was given).
    static StandInDatabase &of(ClassroomService &service);
    // The program sets this from --data-dir before creating its service.
    static void setDataDirectory(const QString &dataDir);

    // A step of a schema: statements run in one transaction.
    using Step = QStringList;

    // The database file in dataDir, created with the folder when missing.
    // An empty dataDir keeps the file in a temporary folder removed with
    // this object (tests, a run without --data-dir).
    explicit StandInDatabase(const QString &dataDir = QString(), QObject *parent = nullptr);
    ~StandInDatabase() override;
    StandInDatabase(const StandInDatabase &) = delete;
    StandInDatabase &operator=(const StandInDatabase &) = delete;

    QString filePath() const { return m_filePath; }
    bool isOpen() const { return m_open; }

    // Brings the schema up to steps.size(); false (and a console line) when a
    // step fails, which is rolled back. A file written by a newer program
    // (more steps than known) is left as it is and refused.
    bool migrate(const QString &schema, const QList<Step> &steps);
    int schemaVersion(const QString &schema);

    // This thread's connection, opened on first use.
    QSqlDatabase connection();

    // Runs one statement with positional ("?") values (a null QString is the
    // empty text, never NULL). The query is active
    // on success; on failure the error goes to the console and the query is
    // inactive (query.isActive() == false).
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});

    // Runs body in a transaction: committed when it returns true, rolled
    // back when it returns false. Nests (inner levels are savepoints).
    bool transaction(const std::function<bool()> &body);

private:
    struct ThreadConnection;
    ThreadConnection &threadConnection();

    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_filePath;
    QString m_prefix; // connection names of this instance
    bool m_open = false;
    QMutex m_mutex;
    QHash<quint64, std::shared_ptr<ThreadConnection>> m_connections; // by thread serial
};
