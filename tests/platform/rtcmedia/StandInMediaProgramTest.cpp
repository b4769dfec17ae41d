// The stand-in as the run starts it, with its media server: killed, the
// server stops as a stop takes it, writes nothing where the service was
// started, and the service started again on its data folder serves media at
// the address its clients already have and removes the configuration folder
// the killed run left behind.
#include "RealMediaTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The one child of `parent` running `name`; 0 when none.
qint64 childNamed(qint64 parent, const QByteArray &name)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open || line.mid(open + 1, close - open - 1) != name)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[1].toLongLong() == parent)
            return pid.toLongLong();
    }
    return 0;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gone, or dead and waiting for whoever took it over to collect it.
bool ended(qint64 pid)
{
    const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return stat.isEmpty() || (close > 0 && stat.mid(close + 2, 1) == "Z");
}

class StandInMediaProgram : public RealMediaTest
{
protected:
    // Starts the program in `workDir` and answers its media address.
    QString start(QProcess &p)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALIRO_SIGNALLING_PORT"), QString::number(signalling));
        env.insert(QStringLiteral("TALIRO_STATISTICS_PORT"), QString::number(statistics));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workDir.path());
        p.setStandardErrorFile(workDir.filePath(QStringLiteral("service.err")), QIODevice::Append);
        p.start(QStringLiteral(CLASSROOM_SERVICE_PATH),
            {QStringLiteral("--http-port"), QString::number(http), QStringLiteral("--data-dir"),
                dataDir.path(), QStringLiteral("--media")});
        if (!p.waitForStarted(5000))
            return {};
        QString url;
        waitUntil([&] {
            while (p.canReadLine()) {
                const QString line = QString::fromUtf8(p.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("TALIRO_MEDIA_URL=")))
                    url = line.section(QLatin1Char('='), 1);
            }
            return !url.isEmpty() || p.state() == QProcess::NotRunning;
        });
        return url;
    }

    QTemporaryDir dataDir;
    QTemporaryDir workDir; // where the run was started from
    const quint16 http = freePort();
    const quint16 signalling = freePort();
    const quint16 statistics = freePort();
};

} // namespace

TEST_F(StandInMediaProgram, KilledItsMediaServerStopsCleanlyAndTheRestartKeepsTheAddress)
{
    media->stop(); // the program brings its own
    QProcess first;
    const QString url = start(first);
    ASSERT_TRUE(url.startsWith(QStringLiteral("ws://127.0.0.1:"))) << url.toStdString();
    const qint64 janus = childNamed(first.processId(), "janus");
    ASSERT_NE(janus, 0);
    const QString proc = QStringLiteral("/proc/%1/").arg(janus);
    EXPECT_NE(QFileInfo(proc + QStringLiteral("cwd")).symLinkTarget(), workDir.path());
    EXPECT_TRUE(QString::fromUtf8(readAll(proc + QStringLiteral("limits")))
                    .contains(QRegularExpression(QStringLiteral("Max core file size +0 +0"))))
        << readAll(proc + QStringLiteral("limits")).toStdString();
    const QList<QByteArray> arguments = readAll(proc + QStringLiteral("cmdline")).split('\0');
    const QString log = QString::fromUtf8(arguments.value(arguments.indexOf("-L") + 1));

    first.kill(); // SIGKILL: nothing of the service runs any more
    ASSERT_TRUE(first.waitForFinished(5000));
    ASSERT_TRUE(waitUntil([&] { return ended(janus); }));
    EXPECT_TRUE(readAll(log).contains("Bye!")) << readAll(log).right(400).toStdString();
    const QByteArray errors = readAll(workDir.filePath(QStringLiteral("service.err")));
    EXPECT_FALSE(errors.contains("ERROR")) << errors.toStdString();
    EXPECT_EQ(
        QDir(workDir.path()).entryList({QStringLiteral("core*")}, QDir::Files), QStringList());

    const QString leftFolder = QFileInfo(log).path();
    ASSERT_TRUE(leftFolder.startsWith(QDir::tempPath() + QLatin1Char('/'))) << log.toStdString();
    EXPECT_TRUE(QFileInfo(leftFolder).isDir()); // nothing of the service ran to remove it

    QProcess second;
    EXPECT_EQ(start(second), url);
    EXPECT_FALSE(QFileInfo::exists(leftFolder));
    const qint64 secondJanus = childNamed(second.processId(), "janus");
    ASSERT_NE(secondJanus, 0);
    const QList<QByteArray> secondArguments
        = readAll(QStringLiteral("/proc/%1/cmdline").arg(secondJanus)).split('\0');
    const QString ownFolder
        = QString::fromUtf8(secondArguments.value(secondArguments.indexOf("-F") + 1));
    EXPECT_TRUE(QFileInfo(ownFolder).isDir());
    EXPECT_NE(ownFolder, leftFolder);
    second.terminate();
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_FALSE(QFileInfo::exists(ownFolder));
}
