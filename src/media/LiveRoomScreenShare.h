#pragma once

#include "platform/ipc/HelperPresence.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantMap>

// The classroom's side of the screen-sharing helper Paneglow (channel "S"):
// finds it by its bus name, starts it from beside the program when it does
// not run, and drives it with five notifications. The helper never answers.
//
// One share session runs from start() to stop() or exit(): its delayed Init
// and Start belong to it and die with it, so nothing reaches the helper after
// the teacher stopped. Change follows whenever Start was sent in the session.
// Since the helper never answers, its bus name is watched instead: a helper
// that is not there when Start is due, or that leaves while the session
// runs, ends the session and says so.
//
// Main thread.
class LiveRoomScreenShare : public QObject
{
    Q_OBJECT
public:
    static LiveRoomScreenShare &shared();

    // The helper has been sent Init in this run.
    bool launched = false;
    const QString initSDKScreenShareName = QStringLiteral("kvx.agora.Paneglow.Init");
    const QString startScreenShareName = QStringLiteral("kvx.agora.Paneglow.Start");
    const QString stopScreenShareName = QStringLiteral("kvx.agora.Paneglow.Stop");
    const QString exitScreenShareName = QStringLiteral("kvx.agora.Paneglow.Exit");
    const QString changeScreenShareName = QStringLiteral("kvx.agora.Paneglow.Change");
    static inline const QString kBundleIdentifier = QStringLiteral("kvx.agora.Paneglow");
    // The bus name posts go to: kBundleIdentifier, unless a test chose
    // another one (so parallel tests do not find each other's helpers).
    static QString busName();
    static void setBusNameForTesting(const QString &name);

    // The helper program beside this one.
    static QString helperPath();

    void start(quint32 windowId, const QString &token, const QRectF &rect);
    void change(const QRectF &rect);
    void stop();
    void exit();

    void initAgoraSDK();
    void startShareAction(const QVariantMap &info);
    void sendStart(quint32 windowId, const QString &token, const QRectF &rect);
    void postHelperNotification(const QString &name);

    // Tests: the delays from launch to Init and Start, and the program.
    static void setTimingForTesting(int initMs, int startMs);
    static void setHelperPathForTesting(const QString &path);
    bool startSent() const { return m_startSent; }
    // A session runs (started, not stopped, not ended by the helper).
    bool inSession() const { return m_session != nullptr; }

    enum class End {
        NotStarted, // no helper was there to share
        HelperGone, // the helper ended while sharing
    };

Q_SIGNALS:
    // The session ended without a stop; nothing more is sent in it.
    void sessionEnded(LiveRoomScreenShare::End why);

private:
    LiveRoomScreenShare() = default;
    void endSession();
    void endSessionBecause(End why);

    HelperPresence m_presence;

    QPointer<QObject> m_session; // owns the delayed Init and Start
    bool m_startSent = false;
};
