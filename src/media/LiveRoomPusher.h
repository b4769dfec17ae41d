#pragma once

#include "platform/ipc/HelperPresence.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class LiveRoomPusherDelegate
{
public:
    virtual ~LiveRoomPusherDelegate() = default;
    virtual void recordingStateChanged(bool success, const std::optional<QString> &message) = 0;
};

// The classroom's one controller of the recorder program Reelmark: asks the
// service for the push address, starts the recorder when it does not run and
// tells it, one way, how and what to record. Every message is a notification
// addressed to the recorder's process; it never answers.
//
// The delayed messages of one start belong to it: a stop, an exit, a new
// start or a switch of the record way cancels what is still pending.
// From a start to a stop or an exit the recorder's bus name is watched: a
// recorder that ends on its own has stopped the recording, and the delegate
// hears so.
//
// Main thread.
class LiveRoomPusher : public QObject
{
    Q_OBJECT
public:
    static LiveRoomPusher &shared();

    const QString sendScreenRecordBuildModules
        = QStringLiteral("kvx.screenRecord.Reelmark.RecordBuildModules");
    const QString sendScreenRecordStart = QStringLiteral("kvx.screenRecord.Reelmark.RecordStart");
    const QString sendScreenRecordStop = QStringLiteral("kvx.screenRecord.Reelmark.RecordStop");
    const QString sendScreenRecordExit = QStringLiteral("kvx.screenRecord.Reelmark.RecordExit");
    const QString sendScreenRecordChanges
        = QStringLiteral("kvx.screenRecord.Reelmark.RecordChange");
    static inline const QString kBundleIdentifier = QStringLiteral("kvx.screenRecord.Reelmark");
    // The bus name posts go to: kBundleIdentifier, unless a test chose
    // another one (so parallel tests do not find each other's helpers).
    static QString busName();
    static void setBusNameForTesting(const QString &name);

    // Held weakly: the classroom controller (its QObject and the interface).
    void setDelegate(QObject *owner, LiveRoomPusherDelegate *delegate);
    LiveRoomPusherDelegate *delegate() const;

    bool launched = false;
    bool isDesk = false;
    QString rtmpStr;
    QString classId;
    bool isLocalRecord = false;

    // The recorder installed for the desktop, else the one beside this
    // program.
    static QString applicationsPath();
    static QString bundledPath();

    void startRecord();
    // Makes sure the recorder runs and schedules its two messages; false when
    // no recorder could be started (the delegate heard why).
    bool restartRecord();
    void startRecordActionNotifiSend();
    void startRecordBuildModulesNotifiSend();
    void sendRecordStop();
    void sendRecordChange(bool desk);
    void sendRecordExit();
    void switchRecordWay(bool isLocal);
    void postRecorderNotification(const QString &name);

    void handlePushURL(const QVariant &value);
    void handlePushFailure();

    // Tests: the delays, the two paths, and the permission probe.
    struct Timing
    {
        int runningStartMs = 2000; // build modules follows at once
        int launchedBuildMs = 3000;
        int launchedStartMs = 5000;
        int switchMs = 4000;
    };
    static void setTimingForTesting(const Timing &timing);
    static void setPathsForTesting(const QString &applications, const QString &bundled);
    static void setCanRecordForTesting(std::optional<bool> canRecord);
    bool hasPendingMessages() const;

private:
    LiveRoomPusher();
    void cancelPending();
    void recorderGone();
    void report(bool success, const std::optional<QString> &message);
    // Runs fn after ms unless the pending messages were cancelled meanwhile.
    void later(int ms, std::function<void()> fn);

    QPointer<QObject> m_delegateOwner;
    LiveRoomPusherDelegate *m_delegate = nullptr;
    quint64 m_generation = 0; // of the pending messages and the address request
    int m_pending = 0;
    HelperPresence m_presence;
};
