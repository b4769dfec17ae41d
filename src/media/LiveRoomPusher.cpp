/*
 * Runs a recording in a separate recorder process: it fetches a push address, finds or launches
 * the recorder, then posts it a build message and, after a delay, a start message. startRecord()
 * leads through handlePushURL() to restartRecord(), which queues both messages with later(). The
 * address request and the queued messages all carry m_generation, so one cancelPending() voids
 * them together. Outcomes go to the delegate through report(), which does nothing once the
 * delegate's owner is gone. classId must be set before startRecord(); isDesk and isLocalRecord are
 * read when the messages go out.
 */
#include "media/LiveRoomPusher.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/ipc/DistributedNotificationCenter.h"
#include "platform/sysinfo/OCTools.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

// Overrides for tests: an empty string or an unset optional below means that the real path, name
// or permission probe is used.
LiveRoomPusher::Timing g_timing;
QString g_applicationsPath;
QString g_bundledPath;
std::optional<bool> g_canRecord;

// The message's values for the log: the push address stays out of it.
QString describe(QVariantMap info)
{
    // info is a copy, so the replacement touches the logged text only and the posted map keeps its
    // address. Keys come out sorted, isDesk before rtmp.
    if (info.contains(QStringLiteral("rtmp")))
        info.insert(QStringLiteral("rtmp"), QStringLiteral("<redacted>"));
    QStringList parts;
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        parts << it.key() + QStringLiteral(" = ") + it.value().toString();
    return QStringLiteral("{") + parts.join(QStringLiteral("; ")) + QStringLiteral("}");
}

} // namespace

namespace {
QString g_LiveRoomPusherBusName;
} // namespace

// The watch, the running check and the posts all take the name from here, so they mean the same
// process.
QString LiveRoomPusher::busName()
{
    return g_LiveRoomPusherBusName.isEmpty() ? kBundleIdentifier : g_LiveRoomPusherBusName;
}

void LiveRoomPusher::setBusNameForTesting(const QString &name)
{
    g_LiveRoomPusherBusName = name;
}

LiveRoomPusher::LiveRoomPusher()
{
    connect(&m_presence, &HelperPresence::gone, this, &LiveRoomPusher::recorderGone);
}

void LiveRoomPusher::recorderGone()
{
    consoleLog(QStringLiteral("录屏程序已退出"));
    // The old recording is wound up before the delegate hears of it: a start made from its
    // callback would otherwise be cancelled here.
    cancelPending();
    m_presence.stop();
    report(false, QStringLiteral("录制已停止：录屏程序已退出"));
}

LiveRoomPusher &LiveRoomPusher::shared()
{
    // Created on first use and not deleted, so no QObject is torn down during static destruction,
    // after the application object has gone.
    static LiveRoomPusher *instance = new LiveRoomPusher;
    return *instance;
}

void LiveRoomPusher::setTimingForTesting(const Timing &timing)
{
    g_timing = timing;
}

void LiveRoomPusher::setPathsForTesting(const QString &applications, const QString &bundled)
{
    g_applicationsPath = applications;
    g_bundledPath = bundled;
}

void LiveRoomPusher::setCanRecordForTesting(std::optional<bool> canRecord)
{
    g_canRecord = canRecord;
}

QString LiveRoomPusher::applicationsPath()
{
    return g_applicationsPath.isEmpty() ? QStringLiteral("/opt/Reelmark/Reelmark")
                                        : g_applicationsPath;
}

QString LiveRoomPusher::bundledPath()
{
    if (!g_bundledPath.isEmpty())
        return g_bundledPath;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Reelmark"));
}

// The owner decides what counts as a change: the same owner with another delegate keeps a start
// that is under way.
void LiveRoomPusher::setDelegate(QObject *owner, LiveRoomPusherDelegate *delegate)
{
    // An address still being fetched was for the classroom that goes.
    if (owner != m_delegateOwner) {
        cancelPending();
        m_presence.stop();
    }
    m_delegateOwner = owner;
    m_delegate = delegate;
}

LiveRoomPusherDelegate *LiveRoomPusher::delegate() const
{
    // The QPointer becomes null when the owner is destroyed; the plain pointer beside it cannot
    // notice, so it is handed out only while the owner lives.
    return m_delegateOwner ? m_delegate : nullptr;
}

void LiveRoomPusher::report(bool success, const std::optional<QString> &message)
{
    if (LiveRoomPusherDelegate *d = delegate())
        d->recordingStateChanged(success, message);
}

// The timer cannot be stopped; it remembers the generation it was queued in and does nothing if
// that has passed. Even with 0 ms, fn runs from the event loop and not inside this call.
void LiveRoomPusher::later(int ms, std::function<void()> fn)
{
    const quint64 generation = m_generation;
    ++m_pending;
    QTimer::singleShot(ms, this, [this, generation, fn = std::move(fn)] {
        // A cancelled timer must not count down: cancelPending() has already set m_pending to 0.
        if (generation != m_generation)
            return;
        --m_pending;
        fn();
    });
}

void LiveRoomPusher::cancelPending()
{
    // With two messages queued in generation 4, the counter goes to 5 and m_pending from 2 to 0;
    // both timers still fire, see 4 against 5 and return.
    ++m_generation;
    m_pending = 0;
}

bool LiveRoomPusher::hasPendingMessages() const
{
    return m_pending > 0;
}

void LiveRoomPusher::startRecord()
{
    // Also drops the reply to an earlier address request, as that compares the generation too.
    cancelPending();
    const bool canRecord = g_canRecord.value_or(OCTools::canRecord());
    if (!canRecord) {
        auto *alert = new QMessageBox(QMessageBox::Warning, QString(),
            QStringLiteral("需要您打开截屏或录屏权限,否则录制视频画面将是黑屏"),
            QMessageBox::NoButton, QApplication::activeWindow());
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setInformativeText(
            QStringLiteral("录屏功能必须打开此权限，开启权限后关闭TaliroTeacher重新打开"));
        QPushButton *open = alert->addButton(QStringLiteral("前往打开"), QMessageBox::AcceptRole);
        alert->addButton(QStringLiteral("拒绝"), QMessageBox::RejectRole);
        connect(alert, &QMessageBox::buttonClicked, alert, [open](QAbstractButton *button) {
            if (button == open)
                OCTools::openSetting();
        });
        // open() does not wait for an answer, so the failure is reported while the alert is still
        // showing, and recording has to be started again afterwards.
        alert->open();
        report(false, QStringLiteral("需要先打开隐私中的屏幕录制权限"));
        return;
    }
    if (classId.isEmpty()) {
        // No classroom has claimed the recorder (each one names its class,
        // "5" without a lesson): there is no class to ask an address for.
        consoleLog(QStringLiteral("拉取地址失败：没有课程"));
        report(false, std::nullopt);
        return;
    }
    // A stop, an exit or a new start before the address arrives drops it:
    // a late address would start a recording nobody wants.
    const quint64 generation = m_generation;
    QPointer<LiveRoomPusher> self(this);
    HttpRequest::shared().getPushUrl(
        {{QStringLiteral("classId"), classId}},
        [self, generation](const QVariant &value) {
            if (self && self->m_generation == generation)
                self->handlePushURL(value);
        },
        [self, generation](const QVariant &) {
            if (self && self->m_generation == generation)
                self->handlePushFailure();
        });
}

void LiveRoomPusher::handlePushURL(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    rtmpStr = value.toString();
    consoleLog(QStringLiteral("拉取地址成功"));
    const bool started = restartRecord();
    consoleLog(QStringLiteral("推流已经开始"));
    if (!started)
        return; // the failure was reported
    // Success means that the recorder was running or could be launched and that its messages are
    // queued, not that it has begun to record.
    report(true, std::nullopt);
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(rtmpStr);
}

void LiveRoomPusher::handlePushFailure()
{
    consoleLog(QStringLiteral("拉取地址失败"));
    report(false, std::nullopt);
}

bool LiveRoomPusher::restartRecord()
{
    launched = true;
    // Without this, two starts in a row would leave two pairs of messages queued.
    cancelPending();
    m_presence.watch(busName());
    if (DistributedNotificationCenter::runningPid(busName()) != 0) {
        // A running recorder needs no time to come up: by default the build message goes at once
        // and the start message 2000 ms later. The build message has to come first.
        later(0, [this] { startRecordBuildModulesNotifiSend(); });
        later(g_timing.runningStartMs, [this] { startRecordActionNotifiSend(); });
        return true;
    }
    QString path = applicationsPath();
    if (!QFileInfo(path).isExecutable())
        path = bundledPath();
    QString error;
    if (!QFileInfo(path).isExecutable()
        || !DistributedNotificationCenter::launchHelper(path, &error)) {
        consoleLog(QStringLiteral("启动失败：") + (error.isEmpty() ? path : error));
        // Nothing will run, so the watch begun above ends too, again before the delegate is told.
        cancelPending();
        m_presence.stop();
        report(false, QStringLiteral("录屏启动失败，关闭重试"));
        return false;
    }
    // A fresh recorder gets time to come up: by default the build message goes after 3000 ms and
    // the start message after 5000 ms, the same 2000 ms apart as for a running one.
    later(g_timing.launchedBuildMs, [this] { startRecordBuildModulesNotifiSend(); });
    later(g_timing.launchedStartMs, [this] { startRecordActionNotifiSend(); });
    return true;
}

void LiveRoomPusher::startRecordBuildModulesNotifiSend()
{
    // Checked again when the message is due, because a successful launch does not prove that the
    // recorder has reached the bus or is still there.
    if (DistributedNotificationCenter::runningPid(busName()) == 0) {
        consoleLog(QStringLiteral("buildModule失败了嗷嗷。。。"));
        return;
    }
    const Preferences &prefs = Preferences::shared();
    const QVariantMap info {
        {QStringLiteral("isVTH264"), prefs.boolForKey(QStringLiteral("forced_HardwareEncoder"))},
        {QStringLiteral("definition"), prefs.integerForKey(QStringLiteral("chosenDefinition"))},
        {QStringLiteral("isNonObs"), prefs.boolForKey(QStringLiteral("recordingNewMethod"))},
        {QStringLiteral("isRecordLocal"), isLocalRecord}, {QStringLiteral("classId"), classId}};
    consoleLog(QStringLiteral("buildModule成功。。。info:") + describe(info));
    DistributedNotificationCenter::defaultCenter().postNotificationName(
        sendScreenRecordBuildModules, busName(), info);
}

void LiveRoomPusher::startRecordActionNotifiSend()
{
    if (DistributedNotificationCenter::runningPid(busName()) == 0) {
        consoleLog(QStringLiteral("runApp失败了嗷嗷。。。"));
        return;
    }
    // isDesk and rtmpStr are read now, not when the message was queued, so a change made during
    // the delay still counts.
    const QVariantMap info {{QStringLiteral("isDesk"), isDesk}, {QStringLiteral("rtmp"), rtmpStr}};
    consoleLog(QStringLiteral("runApp起来了。。。info:") + describe(info));
    DistributedNotificationCenter::defaultCenter().postNotificationName(
        sendScreenRecordStart, busName(), info);
}

void LiveRoomPusher::sendRecordStop()
{
    // Cancelling comes first, or a queued start message could follow the stop and set the recorder
    // going again.
    cancelPending();
    m_presence.stop();
    postRecorderNotification(sendScreenRecordStop);
}

void LiveRoomPusher::sendRecordChange(bool desk)
{
    // desk travels in this message only; isDesk, which the next start message reads, is left as it
    // is.
    DistributedNotificationCenter::defaultCenter().postNotificationName(
        sendScreenRecordChanges, busName(), {{QStringLiteral("isDesk"), desk}});
}

void LiveRoomPusher::sendRecordExit()
{
    cancelPending();
    m_presence.stop();
    postRecorderNotification(sendScreenRecordExit);
}

void LiveRoomPusher::switchRecordWay(bool isLocal)
{
    isLocalRecord = isLocal;
    // Ends the watch before asking the recorder to leave, so that this exit is not reported as a
    // recorder that ended on its own.
    sendRecordExit();
    if (QWidget *main = QApplication::activeWindow())
        DJTipHUD::showStatus(QStringLiteral("4秒后即将重新开始")
                + (isLocal ? QStringLiteral("本地录制") : QStringLiteral("远程推流")),
            main, 2);
    cancelPending();
    // The pause lets the old recorder leave first. If it has gone after 4000 ms, the new one gets
    // its build message at 7000 ms and its start message at 9000 ms, counted from the switch. The
    // address in rtmpStr is used again, without a new request.
    later(g_timing.switchMs, [this] { restartRecord(); });
}

void LiveRoomPusher::postRecorderNotification(const QString &name)
{
    DistributedNotificationCenter::defaultCenter().postNotificationName(name, busName());
}
