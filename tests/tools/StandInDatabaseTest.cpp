/*
 * Puts schema migration, nested transactions, write-ahead logging and per-thread connections to
 * the test against a real SQLite store. A test builds a database, in a directory it names or with
 * the default constructor, brings a named schema up to date through migrate(), then works through
 * exec() and transaction(). A schema's version equals the number of steps applied to it, so a step
 * list may grow at its end but its existing entries must keep their places.
 */
#include "classroom-service/storage/StandInDatabase.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {
// The table name is pasted into the SQL because a bound parameter can't stand for an identifier. A
// query that yields no row, as with a missing table, gives -1, which keeps that case apart from
// the 0 of an empty table.
int count(StandInDatabase &db, const QString &table)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

// The first entry leads to version 1 and the second to version 2. One step may hold several
// statements. kNotes.mid(0, 1) plays the part of a program that knows version 1 and nothing later.
const QList<StandInDatabase::Step> kNotes {
    {QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)")},
    {QStringLiteral("ALTER TABLE notes ADD COLUMN author TEXT"),
        QStringLiteral("CREATE INDEX notes_author ON notes(author)")},
};
} // namespace

TEST(StandInDatabase, MigrationsApplyInOrderOnceAndSurviveReopening)
{
    QTemporaryDir dir;
    {
        // The inner scope closes this database before the same directory is opened again, so the
        // row read further down has to come from the file.
        StandInDatabase db(dir.path());
        ASSERT_TRUE(db.isOpen());
        ASSERT_TRUE(db.migrate(QStringLiteral("notes"), kNotes.mid(0, 1)));
        EXPECT_EQ(db.schemaVersion(QStringLiteral("notes")), 1);
        // isActive() is true after a statement that ran successfully, so it works as the success
        // check for an INSERT too, which returns no rows.
        EXPECT_TRUE(
            db.exec(QStringLiteral("INSERT INTO notes (body) VALUES (?)"), {"kept"}).isActive());
    }
    StandInDatabase db(dir.path());
    // Only the new step runs: a second CREATE TABLE notes would fail.
    ASSERT_TRUE(db.migrate(QStringLiteral("notes"), kNotes));
    EXPECT_EQ(db.schemaVersion(QStringLiteral("notes")), 2);
    EXPECT_TRUE(db.migrate(QStringLiteral("notes"), kNotes)); // nothing left to do
    QSqlQuery q = db.exec(QStringLiteral("SELECT body, author FROM notes"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("kept"));
    // Another schema counts on its own.
    EXPECT_EQ(db.schemaVersion(QStringLiteral("other")), 0);
    // A file from a newer program is refused, not rewound.
    EXPECT_FALSE(db.migrate(QStringLiteral("notes"), kNotes.mid(0, 1)));
    EXPECT_EQ(db.schemaVersion(QStringLiteral("notes")), 2);
}

TEST(StandInDatabase, FailedStepRollsBackWhole)
{
    StandInDatabase db;
    const QList<StandInDatabase::Step> steps {
        {QStringLiteral("CREATE TABLE a (x INTEGER)")},
        {QStringLiteral("CREATE TABLE b (x INTEGER)"), QStringLiteral("NOT SQL AT ALL")},
    };
    // The first step takes the version to 1 and stays. The second creates b and then meets the
    // invalid statement, so b is undone with it: the unit of rollback is a step, not the whole
    // migrate() call.
    EXPECT_FALSE(db.migrate(QStringLiteral("s"), steps));
    EXPECT_EQ(db.schemaVersion(QStringLiteral("s")), 1);
    // 0 and not -1: table a exists and is empty.
    EXPECT_EQ(count(db, QStringLiteral("a")), 0);
    EXPECT_FALSE(db.connection().tables().contains(QStringLiteral("b")));
}

TEST(StandInDatabase, FileIsInWalMode)
{
    StandInDatabase db;
    QSqlQuery q = db.exec(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("wal"));
}

TEST(StandInDatabase, TransactionsCommitRollBackAndNest)
{
    StandInDatabase db;
    ASSERT_TRUE(db.migrate(QStringLiteral("t"), {{QStringLiteral("CREATE TABLE t (x INTEGER)")}}));
    auto insert = [&](int x) {
        return db.exec(QStringLiteral("INSERT INTO t (x) VALUES (?)"), {x}).isActive();
    };

    // insert(1) runs before "&& false" turns the result into a failure, so there is a written row
    // to roll back.
    EXPECT_FALSE(db.transaction([&] { return insert(1) && false; }));
    EXPECT_EQ(count(db, QStringLiteral("t")), 0);

    // The inner level fails alone; the outer one keeps its own rows.
    EXPECT_TRUE(db.transaction([&] {
        insert(2);
        EXPECT_FALSE(db.transaction([&] { return insert(3) && false; }));
        EXPECT_TRUE(db.transaction([&] { return insert(4); }));
        return true;
    }));
    QSqlQuery q = db.exec(QStringLiteral("SELECT x FROM t ORDER BY x"));
    QList<int> xs;
    while (q.next())
        xs.append(q.value(0).toInt());
    // 3 went with its own inner level. 4 stayed because both its level and the outer one
    // succeeded.
    EXPECT_EQ(xs, (QList<int> {2, 4}));

    // An exception rolls back too and leaves the connection usable.
    EXPECT_THROW(db.transaction([&]() -> bool {
        insert(5);
        throw std::runtime_error("boom");
    }),
        std::runtime_error);
    EXPECT_EQ(count(db, QStringLiteral("t")), 2);
    EXPECT_TRUE(db.transaction([&] { return insert(6); }));
    EXPECT_EQ(count(db, QStringLiteral("t")), 3);
}

TEST(StandInDatabase, EachThreadWritesThroughItsOwnConnection)
{
    StandInDatabase db;
    ASSERT_TRUE(db.migrate(QStringLiteral("t"), {{QStringLiteral("CREATE TABLE t (x INTEGER)")}}));
    const QString mainName = db.connection().connectionName();
    constexpr int kThreads = 4;
    constexpr int kRows = 50;
    QList<QThread *> threads;
    QStringList names(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        // i is captured by value because the loop variable moves on while the threads run. Each
        // thread writes its own slot of names, which already has kThreads entries, so the list
        // isn't resized meanwhile.
        threads.append(QThread::create([&, i] {
            names[i] = db.connection().connectionName();
            for (int r = 0; r < kRows; ++r) {
                db.transaction([&] {
                    return db.exec(QStringLiteral("INSERT INTO t (x) VALUES (?)"), {i}).isActive();
                });
            }
        }));
        threads.last()->start();
    }
    for (QThread *t : threads) {
        // A QThread must not be destroyed while it runs. The wait also ensures that names and the
        // rows are complete before they are checked.
        t->wait();
        delete t;
    }
    // The threads drop the result of transaction(), so a lost insert shows up here, as a total
    // below 4 * 50 = 200.
    EXPECT_EQ(count(db, QStringLiteral("t")), kThreads * kRows);
    for (const QString &n : names) {
        EXPECT_NE(n, mainName);
        EXPECT_EQ(names.count(n), 1);
        // A finished thread's connection is closed and forgotten.
        EXPECT_FALSE(QSqlDatabase::contains(n));
    }
}
