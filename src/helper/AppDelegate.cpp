/*
 * Runs a screen-sharing session on command from another process. Launch sets up the tray entry,
 * binds the observer to the client named in the arguments and starts listening; handle then routes
 * each notification by name to a method that unpacks and checks its values before the engine is
 * touched. Init has to come first, because Start, Change and Stop do nothing while rtcEngine is
 * null. Capture begins in the join confirmation, not in Start itself, and m_joinGeneration ties
 * that confirmation to the request it belongs to.
 */
#include "helper/AppDelegate.h"

#include "core/Log.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/ipc/DistributedNotificationObserver.h"
#include "platform/ipc/NotificationValues.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <cmath>

namespace {

const QString kBusName = QStringLiteral("kvx.agora.Paneglow");
const QString kInit = QStringLiteral("kvx.agora.Paneglow.Init");
const QString kStart = QStringLiteral("kvx.agora.Paneglow.Start");
const QString kStop = QStringLiteral("kvx.agora.Paneglow.Stop");
const QString kExit = QStringLiteral("kvx.agora.Paneglow.Exit");
const QString kChange = QStringLiteral("kvx.agora.Paneglow.Change");

QString rectText(const QRectF &r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// The rectangle comes from another process, so NaN and infinity have to be ruled out before it
// reaches the engine.
bool finite(const QRectF &r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{
}

AppDelegate::~AppDelegate()
{
    // Quitting from the tray ends the event loop without passing through exit(), so the engine may
    // still hold this object as its delegate here. After exit() the pointer is already null and
    // nothing is left to detach.
    if (rtcEngine)
        rtcEngine->setDelegate(nullptr);
}

bool AppDelegate::applicationDidFinishLaunching(const QStringList &arguments)
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        statusItem
            = new QSystemTrayIcon(QIcon(QStringLiteral(":/images/agora_pingmufenxiang.png")), this);
        constructTopMenu();
        statusItem->show();
    }
    m_observer = new DistributedNotificationObserver(
        kBusName, {kInit, kStart, kStop, kExit, kChange}, this);
    const DistributedNotificationCenter::Client client
        = DistributedNotificationCenter::clientFromArguments(arguments);
    // A false result ends the launch before any notification handler is installed, and main then
    // returns 2.
    if (!m_observer->setClient(client.busName, client.pid)) {
        consoleLog(QStringLiteral("screenShare: no client to obey"));
        return false;
    }
    registerScreenShareNotifications();
    return true;
}

void AppDelegate::constructTopMenu()
{
    auto *menu = new QMenu;
    QAction *quit = menu->addAction(QStringLiteral("退出屏幕分享"));
    connect(quit, &QAction::triggered, this, &AppDelegate::quitRecordingNow);
    statusItem->setContextMenu(menu);
}

void AppDelegate::quitRecordingNow()
{
    QApplication::quit();
}

void AppDelegate::registerScreenShareNotifications()
{
    // The callbacks are set before start() so that they are in place once notifications can
    // arrive.
    m_observer->onNotification
        = [this](const QString &name, const QVariantMap &info) { handle(name, info); };
    m_observer->onRefused = [](const QString &name, const QString &reason) {
        consoleLog(QStringLiteral("screenShare refused %1: %2").arg(name, reason));
    };
    // The classroom program went: so does its helper.
    m_observer->onClientGone = [this] { exit(); };
    if (!m_observer->start())
        consoleLog(QStringLiteral("screenShare: the session bus is not available"));
}

void AppDelegate::handle(const QString &name, const QVariantMap &info)
{
    if (name == kInit)
        initSDK(info);
    else if (name == kStart)
        start(info);
    else if (name == kChange)
        change(info);
    else if (name == kStop)
        stop();
    else if (name == kExit)
        exit();
}

void AppDelegate::initSDK(const QVariantMap &info)
{
    const QString appId = NotificationValues::textOf(info.value(QStringLiteral("appId")));
    const int profile = int(info.value(QStringLiteral("channelProfile")).toInt());
    consoleLog(QStringLiteral("initSDK开始"));
    consoleLog(QStringLiteral("channelProfile %1").arg(profile));
    // A refused Init leaves rtcEngine as it was; if no engine was made earlier, a later Start is
    // dropped in startSharingByToken.
    if (appId.isEmpty()) {
        consoleLog(QStringLiteral("initSDK refused: no appId"));
        return;
    }
    initializeAgoraEngine(appId, profile);
}

void AppDelegate::initializeAgoraEngine(const QString &appId, int)
{
    rtcEngine = AgoraRtcEngineKit::sharedEngineWithAppId(appId, this);
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    rtcEngine->setLogFile(QDir(caches).filePath(QStringLiteral("AgoraRtcSDK_ScreenSharing.log")));
    rtcEngine->setChannelProfile(0);
    rtcEngine->disableAudio();
    rtcEngine->enableVideo();
    // Local video stays off until a join is confirmed, when the callback in startSharingByToken
    // turns it on after starting the capture.
    rtcEngine->enableLocalVideo(false);
    rtcEngine->enableDualStreamMode(false);
    // Nobody's video is wanted here.
    rtcEngine->muteAllRemoteVideoStreams(true);
}

QRectF AppDelegate::rectOf(const QVariantMap &info)
{
    using NotificationValues::floatOf;
    return QRectF(floatOf(info.value(QStringLiteral("originX"))),
        floatOf(info.value(QStringLiteral("originY"))),
        floatOf(info.value(QStringLiteral("width"))),
        floatOf(info.value(QStringLiteral("height"))));
}

void AppDelegate::start(const QVariantMap &info)
{
    const QString token = NotificationValues::textOf(info.value(QStringLiteral("token")));
    const QString channel = NotificationValues::textOf(info.value(QStringLiteral("channelId")));
    const quint32 uid = NotificationValues::unsignedOf(info.value(QStringLiteral("uid")));
    const quint32 windowId = NotificationValues::unsignedOf(info.value(QStringLiteral("windowId")));
    const QRectF rect = rectOf(info);
    consoleLog(QStringLiteral("screenShare start开始"));
    consoleLog(QStringLiteral("rect = ") + rectText(rect));
    // A refused Start returns before stopSharing is reached, so a session already running carries
    // on unchanged.
    if (token.isEmpty() || channel.isEmpty() || uid == 0 || !finite(rect)) {
        consoleLog(QStringLiteral("screenShare start refused: token, channel, uid or rect"));
        return;
    }
    startSharingByToken(token, channel, uid, windowId, rect);
}

void AppDelegate::startSharingByToken(const QString &token, const QString &channelId, quint32 uid,
    quint32 windowId, const QRectF &rect)
{
    if (!rtcEngine)
        return;
    // A Start while in the channel (another screen) begins again.
    stopSharing();
    // Both stopSharing and this line raise the counter. From 0, the first Start moves it to 1 and
    // then 2, and its callback remembers 2; a Stop before the confirmation makes it 3, so the late
    // callback finds a mismatch and starts no capture.
    const quint64 generation = ++m_joinGeneration;
    // The callback may run after this object is gone; the QPointer turns null then, where a
    // captured this would dangle.
    QPointer<AppDelegate> self(this);
    rtcEngine->joinChannelByToken(token, channelId, QString(), uid,
        [self, generation, windowId, rect](const QString &, quint64, int) {
            if (!self || !self->rtcEngine || generation != self->m_joinGeneration)
                return;
            // The message's windowId is passed as a display id, so it selects a screen, and rect
            // the part of it to share.
            self->rtcEngine->startScreenCaptureByDisplayId(windowId, rect);
            self->rtcEngine->enableLocalVideo(true);
            consoleLog(QStringLiteral("screenShare sharing"));
        });
}

void AppDelegate::change(const QVariantMap &info)
{
    const QRectF rect = rectOf(info);
    if (!finite(rect)) {
        consoleLog(QStringLiteral("screenShare change refused: rect"));
        return;
    }
    changeSharingArea(rect);
}

void AppDelegate::changeSharingArea(const QRectF &rect)
{
    if (rtcEngine)
        rtcEngine->updateScreenCaptureRegion(rect);
}

void AppDelegate::stop()
{
    stopSharing();
}

void AppDelegate::stopSharing()
{
    // Covers a Stop or Exit that arrives before Init.
    if (!rtcEngine)
        return;
    // Raised before the channel is left, so a join still pending can't switch capture back on
    // afterwards.
    ++m_joinGeneration;
    rtcEngine->enableLocalVideo(false);
    rtcEngine->stopScreenCapture();
    rtcEngine->leaveChannel();
}

void AppDelegate::exit()
{
    stopSharing();
    // The delegate is detached and the pointer cleared before the shared engine is destroyed, so
    // that no engine event reaches this object during teardown and neither a late join callback
    // nor the destructor uses a dead engine.
    if (rtcEngine)
        rtcEngine->setDelegate(nullptr);
    rtcEngine = nullptr;
    AgoraRtcEngineKit::destroy();
    QApplication::quit();
}

void AppDelegate::didOccurError(AgoraRtcEngineKit &, int errorCode)
{
    consoleLog(QStringLiteral("rtcEngine:didOccurError: %1").arg(errorCode));
}

void AppDelegate::didJoinedOfUid(AgoraRtcEngineKit &kit, quint64 uid, int)
{
    // Mutes each newcomer individually, on top of the mute for all remote video set up at Init.
    kit.muteRemoteVideoStream(uid, true);
}

void AppDelegate::tokenPrivilegeWillExpire(AgoraRtcEngineKit &, const QString &)
{
    consoleLog(QStringLiteral("tokenPrivilegeWillExpire"));
}

void AppDelegate::rtcEngineRequestToken(AgoraRtcEngineKit &)
{
    consoleLog(QStringLiteral("rtcEngineRequestToken"));
}

void AppDelegate::rtcEngineConnectionDidLost(AgoraRtcEngineKit &)
{
    consoleLog(QStringLiteral("rtcEngineConnectionDidLost"));
}
