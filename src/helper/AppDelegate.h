#pragma once

#include "platform/rtc/AgoraRtcEngineKit.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantMap>

class DistributedNotificationObserver;
class QSystemTrayIcon;

// The screen-sharing helper: joins the classroom's S channel as a user of
// its own and publishes one screen (or a rectangle of it), video only,
// driven by five notifications from the classroom program that launched it.
// It obeys nobody else, checks what it is told, and quits when its client
// leaves the bus.
//
// States: idle (no engine) → Init → ready → Start → joining → sharing;
// Stop → ready; Exit or the client gone → ended.
//
// Main thread.
class AppDelegate : public QObject, public AgoraRtcEngineDelegate
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    AgoraRtcEngineKit *rtcEngine = nullptr;
    QSystemTrayIcon *statusItem = nullptr;

    // Launch: the tray entry and the notifications of the client given in
    // the arguments; false when there is no client to obey.
    bool applicationDidFinishLaunching(const QStringList &arguments);
    void constructTopMenu();
    void quitRecordingNow();
    void registerScreenShareNotifications();

    void initSDK(const QVariantMap &info);
    void initializeAgoraEngine(const QString &appId, int channelProfile);
    void start(const QVariantMap &info);
    void startSharingByToken(const QString &token, const QString &channelId, quint32 uid,
        quint32 windowId, const QRectF &rect);
    void change(const QVariantMap &info);
    void changeSharingArea(const QRectF &rect);
    void stop();
    void stopSharing();
    void exit();

    // AgoraRtcEngineDelegate.
    void didOccurError(AgoraRtcEngineKit &, int errorCode) override;
    void didJoinedOfUid(AgoraRtcEngineKit &kit, quint64 uid, int elapsed) override;
    void tokenPrivilegeWillExpire(AgoraRtcEngineKit &, const QString &) override;
    void rtcEngineRequestToken(AgoraRtcEngineKit &) override;
    void rtcEngineConnectionDidLost(AgoraRtcEngineKit &) override;
    // Nothing of the rest matters to the helper.
    void didOfflineOfUid(AgoraRtcEngineKit &, quint64, int) override { }
    void remoteVideoStateChangedOfUid(AgoraRtcEngineKit &, quint64, int, int, int) override { }
    void remoteAudioStateChangedOfUid(AgoraRtcEngineKit &, quint64, int, int, int) override { }
    void reportAudioVolumeIndicationOfSpeakers(
        AgoraRtcEngineKit &, const QList<AgoraRtcAudioVolumeInfo> &, int) override
    {
    }
    void device(AgoraRtcEngineKit &, const QString &, int, int) override { }
    void reportRtcStats(AgoraRtcEngineKit &, const AgoraChannelStats &) override { }
    void lastmileQuality(AgoraRtcEngineKit &, int) override { }
    void networkQuality(AgoraRtcEngineKit &, quint64, int, int) override { }

private:
    void handle(const QString &name, const QVariantMap &info);
    static QRectF rectOf(const QVariantMap &info);

    DistributedNotificationObserver *m_observer = nullptr;
    quint64 m_joinGeneration = 0; // a stale join confirmation does nothing
};
