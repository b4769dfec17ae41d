/*
 * Drives a separate screen-sharing helper with one-way notifications. start() opens a session and
 * either sends Start at once to a running helper or launches one and queues Init and Start behind
 * it. The session is a QObject, m_session, that serves as context for both timers, so deleting it
 * in endSession() removes whatever has not fired. change() works only after Start has gone out. A
 * helper that is missing or leaves ends the session through endSessionBecause(), which emits
 * sessionEnded(); stop() and exit() end it without that signal.
 */
#include "media/LiveRoomScreenShare.h"

#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/rtc/AgoraRtcEngineKit.h"
#include "platform/sysinfo/OCTools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QWidget>

namespace {

int g_initMs = 2000;
int g_startMs = 6000;
QString g_helperPath;

// originX is left out because the two users send it differently: sendStart() as text, change() as
// a number.
QVariantMap geometry(const QRectF &rect)
{
    return {{QStringLiteral("originY"), rect.y()}, {QStringLiteral("width"), rect.width()},
        {QStringLiteral("height"), rect.height()}};
}

// A double as decimal text, always with a fraction ("120.0", "120.25").
QString decimalText(double v)
{
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    // 120 becomes "120" and then "120.0"; 120.25 and exponent forms such as "1e+20" stay as they
    // are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

namespace {
QString g_LiveRoomScreenShareBusName;
} // namespace

QString LiveRoomScreenShare::busName()
{
    return g_LiveRoomScreenShareBusName.isEmpty() ? kBundleIdentifier
                                                  : g_LiveRoomScreenShareBusName;
}

void LiveRoomScreenShare::setBusNameForTesting(const QString &name)
{
    g_LiveRoomScreenShareBusName = name;
}

LiveRoomScreenShare &LiveRoomScreenShare::shared()
{
    // Connecting inside the initialiser makes the connection exactly once, however often shared()
    // is called.
    static LiveRoomScreenShare *instance = [] {
        auto *share = new LiveRoomScreenShare;
        connect(&share->m_presence, &HelperPresence::gone, share,
            [share] { share->endSessionBecause(End::HelperGone); });
        return share;
    }();
    return *instance;
}

void LiveRoomScreenShare::setTimingForTesting(int initMs, int startMs)
{
    g_initMs = initMs;
    g_startMs = startMs;
}

void LiveRoomScreenShare::setHelperPathForTesting(const QString &path)
{
    g_helperPath = path;
}

QString LiveRoomScreenShare::helperPath()
{
    if (!g_helperPath.isEmpty())
        return g_helperPath;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Paneglow"));
}

void LiveRoomScreenShare::start(quint32 windowId, const QString &token, const QRectF &rect)
{
    // Only a hint is shown; the share goes on without the permission.
    if (!OCTools::canRecord())
        if (QWidget *key = QApplication::activeWindow())
            DJTipHUD::showStatus(QStringLiteral("需要您打开截屏或录屏权限"), key);
    // A new share: whatever an earlier one still had pending goes.
    endSession();
    // Must follow endSession(), which would delete it, and precede the failure paths below:
    // without a session endSessionBecause() emits nothing.
    m_session = new QObject(this);
    m_presence.watch(busName());
    if (DistributedNotificationCenter::runningPid(busName()) != 0) {
        // A helper whose Init was cancelled by an early stop has no engine yet.
        if (!launched)
            initAgoraSDK();
        sendStart(windowId, token, rect);
        return;
    }
    const QString path = helperPath();
    QString error;
    if (!QFileInfo(path).exists()) {
        consoleLog(QStringLiteral("分享屏幕启动失败：") + path);
        endSessionBecause(End::NotStarted);
        return;
    }
    if (!DistributedNotificationCenter::launchHelper(path, &error)) {
        consoleLog(QStringLiteral("分享屏幕启动失败：") + error);
        endSessionBecause(End::NotStarted);
        return;
    }
    // The value types matter: startShareAction() accepts only an unsigned int, a QRectF and a
    // QString, and drops the share request otherwise.
    const QVariantMap info {{QStringLiteral("windowId"), QVariant::fromValue(windowId)},
        {QStringLiteral("rect"), rect}, {QStringLiteral("token"), token}};
    // By default Init goes 2000 ms after the launch and Start after 6000 ms, so the helper has
    // 4000 ms between them to set up its engine.
    QTimer::singleShot(g_initMs, m_session, [this] { initAgoraSDK(); });
    QTimer::singleShot(g_startMs, m_session, [this, info] { startShareAction(info); });
}

void LiveRoomScreenShare::initAgoraSDK()
{
    DistributedNotificationCenter::defaultCenter().postNotificationName(initSDKScreenShareName,
        busName(),
        {{QStringLiteral("appId"), AgoraRtcEngineKit::configuredAppId()},
            {QStringLiteral("channelProfile"), 0}});
    // Lets a later start() with a running helper skip Init and send Start straight away.
    launched = true;
}

void LiveRoomScreenShare::startShareAction(const QVariantMap &info)
{
    const QVariant windowId = info.value(QStringLiteral("windowId"));
    const QVariant rect = info.value(QStringLiteral("rect"));
    const QVariant token = info.value(QStringLiteral("token"));
    if (windowId.typeId() != QMetaType::UInt || rect.typeId() != QMetaType::QRectF
        || token.typeId() != QMetaType::QString)
        return;
    // The launched helper has not come up: Start would reach nobody, and the
    // share would only seem to run.
    if (DistributedNotificationCenter::runningPid(busName()) == 0) {
        consoleLog(QStringLiteral("分享屏幕启动失败：共享程序没有运行"));
        endSessionBecause(End::NotStarted);
        return;
    }
    sendStart(windowId.toUInt(), token.toString(), rect.toRectF());
}

void LiveRoomScreenShare::sendStart(quint32 windowId, const QString &token, const QRectF &rect)
{
    // The room and the uid are read at sending, which after a launch is seconds later than
    // start().
    const Global &global = Global::shared();
    QVariantMap info = geometry(rect);
    info.insert(QStringLiteral("token"), token);
    info.insert(QStringLiteral("channelId"), global.agoraRoomId);
    info.insert(QStringLiteral("uid"), QVariant::fromValue<quint64>(global.shareScreenUid));
    info.insert(QStringLiteral("windowId"), QVariant::fromValue(windowId));
    // Start's x is text (the helper reads either form).
    info.insert(QStringLiteral("originX"), decimalText(rect.x()));
    DistributedNotificationCenter::defaultCenter().postNotificationName(
        startScreenShareName, busName(), info);
    // From here on change() gets through, until endSession() clears the flag.
    m_startSent = true;
}

void LiveRoomScreenShare::change(const QRectF &rect)
{
    // Before Start the helper has no share to alter, so moves of the area made until then are not
    // sent.
    if (!m_startSent)
        return;
    const Global &global = Global::shared();
    QVariantMap info = geometry(rect);
    info.insert(QStringLiteral("token"), QString());
    info.insert(QStringLiteral("channelId"), global.agoraRoomId);
    info.insert(QStringLiteral("uid"), QVariant::fromValue<quint64>(global.shareScreenUid));
    info.insert(QStringLiteral("windowId"), 0);
    info.insert(QStringLiteral("originX"), rect.x());
    DistributedNotificationCenter::defaultCenter().postNotificationName(
        changeScreenShareName, busName(), info);
}

void LiveRoomScreenShare::endSession()
{
    // The watch ends first, so a helper that leaves after a stop or an exit is no longer taken for
    // a lost one.
    m_presence.stop();
    delete m_session.data();
    m_session = nullptr;
    m_startSent = false;
}

void LiveRoomScreenShare::endSessionBecause(End why)
{
    if (!m_session)
        return;
    // The session is closed before the signal, so a slot may call start() again. A second cause
    // finds no session, so each session reports its end at most once.
    endSession();
    Q_EMIT sessionEnded(why);
}

void LiveRoomScreenShare::stop()
{
    // Deletes the queued Init and Start before Stop goes out; otherwise Start could arrive after
    // it.
    endSession();
    postHelperNotification(stopScreenShareName);
}

void LiveRoomScreenShare::exit()
{
    endSession();
    postHelperNotification(exitScreenShareName);
}

void LiveRoomScreenShare::postHelperNotification(const QString &name)
{
    DistributedNotificationCenter::defaultCenter().postNotificationName(name, busName());
}
