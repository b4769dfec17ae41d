// Reelmark, the recorder's stand-in: obeys the recorder notifications of the
// classroom program that started it and records the class's media room.
#include "core/Log.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/ipc/DistributedNotificationObserver.h"
#include "reelmark-standin/ReelmarkRecorder.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The handler in main keeps just the text after the last dot, so
// kvx.screenRecord.Reelmark.RecordStop becomes RecordStop. A short name added to this prefix must
// therefore hold no dot itself.
const QString kPrefix = QStringLiteral("kvx.screenRecord.Reelmark.");

// The values for the log: the push address stays out of it.
QString describe(QVariantMap info)
{
    // The map came in by value, so the caller's copy keeps the real address for RecordStart. The
    // check stops insert from adding an rtmp entry to a notification that had none.
    if (info.contains(QStringLiteral("rtmp")))
        info.insert(QStringLiteral("rtmp"), QStringLiteral("<redacted>"));
    QStringList parts;
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        parts << it.key() + QStringLiteral("=") + it.value().toString();
    return parts.join(QStringLiteral(" "));
}

QString outputFolder()
{
    const QString set = qEnvironmentVariable("TALIRO_REELMARK_DIR");
    // An empty variable counts the same as an unset one. The fallback path depends on the
    // application name, which main sets before the first call.
    if (!set.isEmpty())
        return set;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Reelmark"));
    DistributedNotificationObserver observer(QStringLiteral("kvx.screenRecord.Reelmark"),
        {kPrefix + "RecordBuildModules", kPrefix + "RecordStart", kPrefix + "RecordStop",
            kPrefix + "RecordExit", kPrefix + "RecordChange"});
    const auto client = DistributedNotificationCenter::clientFromArguments(app.arguments());
    // The observer is tied to its client before it starts. Without one the process ends with code
    // 2, while a missing session bus gives 3.
    if (!observer.setClient(client.busName, client.pid)) {
        consoleLog(QStringLiteral("Reelmark: no client to obey"));
        return 2;
    }
    ReelmarkRecorder recorder;
    QString classId;
    observer.onRefused = [](const QString &name, const QString &reason) {
        consoleLog(QStringLiteral("Reelmark refused %1: %2").arg(name, reason));
    };
    // Losing the client ends the program as RecordExit does: stop comes before quit so that the
    // file is finished first.
    observer.onClientGone = [&] {
        recorder.stop();
        QGuiApplication::quit();
    };
    observer.onNotification = [&](const QString &name, const QVariantMap &info) {
        const QString what = name.section(QLatin1Char('.'), -1);
        consoleLog(QStringLiteral("Reelmark %1 %2").arg(what, describe(info)));
        if (what == QLatin1String("RecordBuildModules")) {
            // Kept for later RecordStart notifications, where a non-empty value wins over the
            // class id from the address.
            classId = info.value(QStringLiteral("classId")).toString();
        } else if (what == QLatin1String("RecordStart")) {
            const auto target
                = ReelmarkRecorder::targetOf(info.value(QStringLiteral("rtmp")).toString());
            if (!target.valid()) {
                consoleLog(QStringLiteral("Reelmark: the address names no room"));
                return;
            }
            QDir().mkpath(outputFolder());
            // The class id names the file: nothing of it may leave the folder.
            QString safeClass = classId.isEmpty() ? target.classId : classId;
            // Dots, slashes and spaces go too: "../a 1" becomes "a1". An id with no permitted
            // character ends up empty, and the file name then begins with "class".
            safeClass.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z_-]")));
            const QString file
                = QDir(outputFolder())
                      .filePath(QStringLiteral("%1-%2.webm")
                                    .arg(safeClass.isEmpty() ? QStringLiteral("class") : safeClass)
                                    .arg(QDateTime::currentDateTime().toString(
                                        QStringLiteral("yyyyMMdd-HHmmss"))));
            recorder.start(target, info.value(QStringLiteral("isDesk")).toBool(), file);
        } else if (what == QLatin1String("RecordChange")) {
            // Just flips the recorder's flag, so a running recording keeps its pipeline and file.
            recorder.setDesk(info.value(QStringLiteral("isDesk")).toBool());
        } else if (what == QLatin1String("RecordStop")) {
            recorder.stop();
        } else if (what == QLatin1String("RecordExit")) {
            recorder.stop();
            QGuiApplication::quit();
        }
    };
    // Started after the callbacks are set, so that no notification arrives without a handler.
    if (!observer.start()) {
        consoleLog(QStringLiteral("Reelmark: the session bus is not available"));
        return 3;
    }
    consoleLog(QStringLiteral("Reelmark started"));
    return app.exec();
}
