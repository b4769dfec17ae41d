#pragma once

#include "signalling/WHPingTester.h"
#include "signalling/ZelHistoryCheck.h"
#include "signalling/ZelOutbox.h"
#include "signalling/ZelRecentWrites.h"
#include "signalling/ZelRoomSocketDelegate.h"

#include <QByteArrayView>
#include <QString>
#include <QVariantMap>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QTcpSocket;
class QThread;
class ZelFrameReader;

namespace google::protobuf {
class MessageLite;
}

// The process-wide classroom signalling connection: one TCP connection to
// the signalling server carrying framed ProtoMsg messages. It frames what the
// classroom sends, reads what the server sends and hands each frame to
// ZelSocketMsgDispatch, and reconnects by itself after every loss the user
// did not ask for: the first at once, every later one after the retry delay,
// each attempt bounded by the connection time-out.
//
// The protocol has no acknowledgement, so the room messages written in the
// last seconds of a connection are kept (ZelRecentWrites); after the next
// join they are matched with the room's history (ZelHistoryCheck) and the
// ones the room lacks are written again, the same bytes in the same order,
// ahead of anything written later.
//
// The connection, the frame reader and the router run on a worker thread of
// their own; every delivery reaches the delegates on the main thread.
// The access token of the join request is never written to the console.
// As a ping tester's delegate it writes each round trip to the console.
class ZelRoomSocket : public WHPingDelegate
{
public:
    static ZelRoomSocket &sharedSocket();

    ZelRoomSocket(const ZelRoomSocket &) = delete;
    ZelRoomSocket &operator=(const ZelRoomSocket &) = delete;

    struct Timing
    {
        std::chrono::milliseconds retryDelay {5000};
        std::chrono::milliseconds connectTimeout {10000};
    };

    // Main thread.
    // Starts a connection; true when the attempt was started (not whether it
    // succeeded). Cancels any reconnection attempt still pending.
    bool connectToHost(const QString &host, int port);
    // The user's close: no reconnection follows and the room delegate hears
    // nothing of it. What was sent before is flushed first.
    void disconnect();
    // Tests shorten the delays; the defaults are those of the service.
    void setTiming(Timing timing);

    // Any thread. A server that stalls keeps its connection open (its
    // system still acknowledges), so no loss is ever seen: the caller, which
    // awaits an answer, judges it. activity() grows with every connection
    // made and every read; dropIfInactiveSince(a) drops the connection as
    // lost when it is up and activity() is still a: the room delegate hears
    // socketDidDisconnect and the reconnection begins.
    quint64 activity() const { return m_activity; }
    void dropIfInactiveSince(quint64 activity);

    // Any thread. Frames and sends. The room messages that ZelOutbox keeps
    // are held while the socket is not logged in and go out, in order, once
    // the next join completes; after disconnect they are dropped. Every
    // other message is dropped while not connecting or connected.
    void sendMsg(const google::protobuf::MessageLite &msg, qint32 moduleNum, qint32 type);

    // A classroom begins: from here what it writes is held for its join,
    // also before its first connectToHost, as in the first classroom of a
    // run (after disconnect nothing is held until this). Starts from an
    // empty outbox.
    void beginRoom();

    // Any thread. The outbox of room messages written while not logged in.
    void setOutboxLimits(ZelOutbox::Limits limits);
    qsizetype outboxSize() const;
    // Empties it, and forgets what was written recently: the router's reset
    // calls this, so that a new classroom starts with nothing of the last one.
    void clearOutbox();
    // The current connection completed the join (the server's "success").
    bool isLoggedIn() const;
    // Posted on the main thread once per outage when the outbox had to drop
    // its oldest messages; userInfo "dropped" counts them.
    static inline const QString outboxOverflowNotification
        = QStringLiteral("ZelRoomSocketOutboxOverflow");

    // Member messages and round-trip probes.
    // info: "userId", "userName", "userType", "classId".
    void sendLoginUserInfo(const QVariantMap &info);
    void sendUserLogout(const google::protobuf::MessageLite &msg);
    void sendMemberReconnectWithInfo(const QString &action, const QVariantMap &info);
    void sendMemberReconnectWithClassId(const QString &action, const QString &classId);
    void sendRttControl(const ProtoMsg::ClassroomRTTControl &msg);

    // Canvas messages.
    void sendSelectedMsg(const ProtoMsg::CanvasElementSelected &msg);
    void sendDeletedMsg(const ProtoMsg::CanvasElementDeleted &msg);
    void sendMoveMsg(const ProtoMsg::CanvasElementMoved &msg);
    void sendPenDownMsg(const ProtoMsg::CanvasPenDown &msg);
    void sendPenDrawMsg(const ProtoMsg::CanvasPenDraw &msg);
    void sendPenDoneMsg(const ProtoMsg::CanvasPenDone &msg);
    void sendPenDeletedMsg(const ProtoMsg::CanvasPenDeleted &msg);
    void sendPenMovedMsg(const ProtoMsg::CanvasPenMoved &msg);
    void sendRectMsg(const ProtoMsg::CanvasRect &msg, qint32 type);
    void sendEllipseMsg(const ProtoMsg::CanvasEllipse &msg, qint32 type);
    void sendTextAddContentMsg(const ProtoMsg::CanvasTextAdded &msg);
    void sendAddTextMsg(const ProtoMsg::CanvasTextAdded &msg);
    void sendTextEditingMsg(const ProtoMsg::CanvasTextChanged &msg);
    void sendEditingTextMsg(const ProtoMsg::CanvasTextChanged &msg);
    void sendTextContentMsg(const ProtoMsg::CanvasTextDone &msg);
    void sendFinishEditTextMsg(const ProtoMsg::CanvasTextDone &msg);
    void sendTextContentDeleteMsg(const ProtoMsg::CanvasTextDeleted &msg);
    void sendTextMovedMsg(const ProtoMsg::CanvasTextMoved &msg);
    void sendImageAddMsg(const ProtoMsg::CanvasImage &msg);
    void sendImageResizeMsg(const ProtoMsg::CanvasImage &msg);
    void sendImageDeleteMsg(const ProtoMsg::CanvasImage &msg);
    void sendImageMoveMsg(const ProtoMsg::CanvasImage &msg);
    void sendCanvasScrollMsg(const ProtoMsg::CanvasScroll &msg);
    void sendLaserBeginMsg(const ProtoMsg::CanvasLaserBegin &msg);
    void sendLaserMoveMsg(const ProtoMsg::CanvasLaserMove &msg);
    void sendLaserEndMsg(const ProtoMsg::CanvasLaserEnd &msg);
    void sendAmountMovedMsg(const ProtoMsg::CanvasMsgAmountMoved &msg);
    void sendAmountDeletedMsg(const ProtoMsg::CanvasMsgAmountDeleted &msg);
    void sendAmountCopyMsg(const ProtoMsg::CanvasMsgAmountCopyed &msg);
    void sendMouseTrackMsg(const ProtoMsg::CanvasMouseTrack &msg);

    // Classroom control.
    void sendCameraControlMsg(const ProtoMsg::CameraControl &msg);
    void sendHomeworkMsg(const ProtoMsg::HomeworkControl &msg);
    void sendSubjectControlMsg(const ProtoMsg::SubjectControl &msg);
    void sendCoursewareControlMsg(const ProtoMsg::CoursewareControl &msg);
    void sendShowEmoticon(const ProtoMsg::ShowEmoticon &msg);
    void sendPermissionControl(const ProtoMsg::PermissionControl &msg);
    void sendRewardMsg(const ProtoMsg::ClassroomRewardControl &msg);
    void sendTimerMsg(const ProtoMsg::CDTimerControls &msg);
    void sendSwitchChannelCotrol(const ProtoMsg::SwitchChannel &msg);
    void sendClassModeControl(const ProtoMsg::ClassModeControl &msg);
    void sendMediaControl(const ProtoMsg::MediaControl &msg);
    void sendDocumentControlMsg(const ProtoMsg::DocumentControl &msg);
    void sendPPTControlMsg(const ProtoMsg::PptControl &msg);
    void sendPPTControlStepPageMsg(const ProtoMsg::PptControlPageStep &msg);
    void sendWindowControl(const ProtoMsg::WindowControl &msg);
    void sendClassSettingsControl(const ProtoMsg::ClassroomSettings &msg);
    void sendOperationMsg(const ProtoMsg::OperationMessage &msg);
    void sendDeviceChangedMsg(const ProtoMsg::DevicesProps &msg);
    void sendLearningMaterialMsg(const ProtoMsg::LearningMaterialsFileDirectory &msg);
    void sendMicConnectMsg(const ProtoMsg::MicConnection &msg);
    void sendMicConnectListMsg(const ProtoMsg::MicConnectionList &msg);
    void sendArrangementMsg(const ProtoMsg::ArrangementImportControl &msg);
    void sendWebViewCtrlMsg(const ProtoMsg::WebViewControl &msg);
    void sendClassRestCtrlMsg(const ProtoMsg::ClassRestControl &msg);

    // Any thread. Called with the round-trip time in milliseconds of every
    // heartbeat reply, on the socket's thread. Absent by default.
    using HeartBeatBlock = std::function<void(qint32)>;
    void setHeartBeatBlock(HeartBeatBlock block);
    HeartBeatBlock heartBeatBlock() const;
    // The socket's thread (called by the router for module 0). A timestamp
    // from the future or from before the current connection gives no round
    // trip and is ignored.
    void heartBeatReceive(QByteArrayView payload);
    // The socket's thread: the server answered the join with "success". What
    // the room's history lacks of the last connection's writes goes out
    // again, then the messages written while away, before anything later.
    void roomJoined();
    // The socket's thread: a history list of the join (module 3, or the
    // window history under module 5).
    void historyReceived(quint16 module, quint16 type, QByteArrayView payload);
    // The socket's thread: a live room message. Elements another member
    // removed are gone from the room: the writes about them are forgotten,
    // or a rejoin would bring them back.
    void liveFrameReceived(quint16 module, quint16 type, QByteArrayView payload);

    // Main thread. A ping tester's report: the round trip, or that the
    // network cannot be reached.
    void didPingSucccessWithTime(float time, const std::optional<PingError> &error) override;

    // Any thread.
    bool isConnecting() const { return m_isConnecting; }
    bool isReconnecting() const { return m_isReconnecting; }
    bool isOutSide() const { return m_isOutSide; }
    bool reconnectBefore() const { return m_reconnectBefore; }

private:
    ZelRoomSocket();
    ~ZelRoomSocket() override;
    static void shutDown();
    void stopThread();

    // The socket's thread.
    void startAttempt(quint64 epoch);
    void dropClient(bool flush);
    void handleConnected(quint64 attempt);
    void handleReadyRead(quint64 attempt);
    void handleLoss(quint64 attempt);
    void tryReconnect();
    void delayTryRecconect(quint64 epoch);
    void postToSocketThread(std::function<void()> fn);
    void writeKept(quint64 seq, const QByteArray &frame);
    // m_outboxMutex held.
    void keep(quint64 seq, const QByteArray &frame);

    // Read and written on the main thread and the socket's thread.
    std::atomic<bool> m_isReconnecting {false};
    std::atomic<bool> m_isConnecting {false};
    std::atomic<bool> m_isOutSide {false};
    std::atomic<bool> m_reconnectBefore {false};
    // Bumped by connectToHost and disconnect: stale delayed attempts and
    // attempts posted before them then do nothing.
    std::atomic<quint64> m_epoch {0};
    std::atomic<qint64> m_retryDelayMs {5000};
    std::atomic<qint64> m_connectTimeoutMs {10000};

    // When the current connection attempt started, for the heartbeat check.
    std::atomic<qint64> m_connectionStartMs {0};
    std::atomic<quint64> m_sendSeq {0};
    std::atomic<quint64> m_activity {0}; // connections made and reads

    mutable std::mutex m_outboxMutex; // the four below
    ZelOutbox m_outbox;
    bool m_loggedIn = false;
    qsizetype m_droppedThisOutage = 0;

    mutable std::mutex m_mutex; // host, port, heartBeatBlock
    QString m_host;
    int m_port = 0;
    HeartBeatBlock m_heartBeatBlock;

    // Owned by the socket's thread.
    ZelRecentWrites m_recent; // written on a logged-in connection
    ZelHistoryCheck m_historyCheck; // the history of the join under way
    QThread *m_thread = nullptr;
    QObject *m_context = nullptr; // lives on m_thread; queued work targets it
    QTcpSocket *m_tcpClient = nullptr;
    quint64 m_attempt = 0; // id of m_tcpClient; events of older clients are ignored
    quint64 m_attemptEpoch = 0;
    std::unique_ptr<ZelFrameReader> m_bufferData;
};
