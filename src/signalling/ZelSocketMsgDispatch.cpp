/*
 * Routes incoming frames to delegates in two stages. The calling thread picks a table by module,
 * decodes the payload by type and queues a Delivery that records the intended delegate and the
 * registry generation. The main thread then drains the queue, checks each entry against the
 * current registry and invokes the callback. Routing threads read a private copy of the registry
 * that is refreshed when its version changes, while the main thread reads the original directly.
 * Batch groups the deliveries of a burst into one queue operation, and Hold pauses delivery until
 * the last hold is released.
 */
#include "signalling/ZelSocketMsgDispatch.h"

#include "core/Log.h"
#include "core/MainThread.h"
#include "signalling/SignallingModules.h"
#include "signalling/ZelRoomSocket.h"

#include <QThreadPool>
#include <google/protobuf/arena.h>
#include <utility>

using namespace ProtoMsg;
using namespace SignallingModules;
using D = ZelRoomSocketDelegate;

namespace {

// Messages are decoded onto an arena that the routing thread fills for a
// while and then replaces; each delivery keeps its arena alive. Decoding then
// costs almost no heap traffic, and a whole burst of frames is freed at once.
class ArenaPool
{
public:
    // Returns a shared reference, so an arena that the pool has replaced lives on until the last
    // message decoded onto it is gone.
    std::shared_ptr<google::protobuf::Arena> current()
    {
        // The first call skips the counter because there is no arena yet. Calls 2 to 512 raise
        // m_used to 512 and keep the arena; call 513 raises it to 513, which starts a new arena
        // and sets the count back to 1. Failed decodes count as well.
        if (!m_arena || ++m_used > kMessagesPerArena) {
            google::protobuf::ArenaOptions options;
            // The first block has 16 KiB and later ones grow towards 256 KiB, so a few small
            // messages stay cheap and large histories need few blocks.
            options.start_block_size = 16 * 1024;
            options.max_block_size = 256 * 1024;
            m_arena = std::make_shared<google::protobuf::Arena>(options);
            m_used = 1;
        }
        return m_arena;
    }

private:
    static constexpr int kMessagesPerArena = 512;
    std::shared_ptr<google::protobuf::Arena> m_arena;
    int m_used = 0;
};

// Any thread may route (the socket's, or a test's); each has its own arena.
thread_local ArenaPool t_arenas;

// Returns null for malformed bytes. An empty payload is a valid encoding, so it gives a message
// with nothing set, not null.
template<typename M> std::shared_ptr<const M> decode(QByteArrayView data)
{
    std::shared_ptr<google::protobuf::Arena> arena = t_arenas.current();
    // The arena owns the message, so it must not be deleted on its own. After a failed parse it
    // simply stays there until the arena is freed.
    M *message = google::protobuf::Arena::CreateMessage<M>(arena.get());
    // Partial: required fields are not checked; only malformed bytes fail.
    if (!message->ParsePartialFromArray(data.data(), int(data.size())))
        return nullptr;
    // An aliasing pointer: it points at the message but shares ownership of the arena. One small
    // delivery therefore keeps up to 512 messages' worth of memory alive.
    return std::shared_ptr<const M>(std::move(arena), message);
}

// Gives every pair of message class and callback the same signature, so a Delivery can store them
// uniformly. The downcast is valid because toRoom and toCanvas decode with the same M they name
// here; a null message stays null.
template<typename M, void (D::*Op)(ZelRoomSocket &, const M *)>
void invokeOp(D &delegate, ZelRoomSocket &socket, const google::protobuf::MessageLite *m, qint32)
{
    (delegate.*Op)(socket, static_cast<const M *>(m));
}

constexpr int kClassRest = CLASS_REST;

} // namespace

// Created on first use; the language guarantees that this is done once even if several threads
// arrive together.
ZelSocketMsgDispatch &ZelSocketMsgDispatch::getInstance()
{
    static ZelSocketMsgDispatch instance;
    return instance;
}

// Entry point for a received frame, run on the caller's thread. The member, history and live
// routes decode before they return, so for them the bytes behind data need to last only for this
// call.
void ZelSocketMsgDispatch::configModuleNum(qint32 moduleNum, qint32 msgType, QByteArrayView data)
{
    if (msgType == kClassRest)
        consoleLog(QStringLiteral("课间休息 moduleNum为%1").arg(moduleNum));

    switch (moduleNum) {
    // Heartbeats bypass the registry and the queue and are handled at once on the calling thread.
    case kHeartBeat:
        ZelRoomSocket::sharedSocket().heartBeatReceive(data);
        return;
    case kMember:
        routeMember(msgType, data);
        return;
    case kHistory:
        routeHistory(msgType, data);
        return;
    // Both modules share one table, so moving a type from one to the other needs no change here.
    case kLive:
    case kTransient:
        routeLive(msgType, data);
        return;
    case kWindow:
        // The window history also arrives here; the live table lists no 6102.
        if (msgType == WINDOW_HISTORY)
            routeHistory(msgType, data);
        routeLive(msgType, data);
        return;
    default:
        return;
    }
}

// Also called from routeLive for MEMBER_LOGOUT_ONLINE. Unknown types are ignored, as in the other
// two tables.
void ZelSocketMsgDispatch::routeMember(qint32 type, QByteArrayView data)
{
    switch (type) {
    case MEMBER_RESPONSE:
        return toRoom<MemberResponse, &D::receiveMemberResponse>(data);
    case MEMBER_ONLINE_STATUS:
        return toRoom<MemberOnlineStatusResponse, &D::receiveMemberOnlineStatusResponse>(data);
    case MEMBER_RECONNECT:
        return toRoom<MemberReconnect, &D::receiveReconnect>(data);
    case MEMBER_ONLINE_STATUS_LIST:
        return toRoom<MemberOnlineStatusListResponse, &D::receiveMemberOnlineListChanged>(data);
    // Addressed to Target::Room, not CurrentRoom: a logout queued for one room delegate must not
    // reach another that replaces it.
    case MEMBER_LOGOUT_ONLINE:
        return toRoomEvent(Target::Room,
            [](D &d, ZelRoomSocket &s, const google::protobuf::MessageLite *, qint32) {
                d.socketMemberLogout(s);
            });
    case MEMBER_KICK_OUT_ONLINE_USER:
        // The member list that comes with it is not passed on.
        return toRoomEvent(Target::Room,
            [](D &d, ZelRoomSocket &s, const google::protobuf::MessageLite *, qint32) {
                d.socketMemberKickOut(s);
            });
    case CLASS_REST:
        return toRoom<ClassRestControl, &D::receiveClassRestCtrl>(data);
    default:
        return;
    }
}

// Delivers to the room throughout, since a history list has no single canvas to be addressed to.
void ZelSocketMsgDispatch::routeHistory(qint32 type, QByteArrayView data)
{
    switch (type) {
    case TRAIL_HISTORY:
        return toRoom<TrailHistoryList, &D::trailHistoryList>(data);
    case TEXT_HISTORY:
        return toRoom<TextHistoryList, &D::textHistoryList>(data);
    case SUBJECT_PAGE_HISTORY:
        return toRoom<SubjectPageDataHistoryList, &D::subjectHistoryList>(data);
    case COURSEWARE_HISTORY:
        return toRoom<CoursewareControlHistoryList, &D::coursewareHistoryList>(data);
    case CANVASSCROLL_HISTORY:
        return toRoom<CanvasScrollHistoryList, &D::canvasScrollHistoryList>(data);
    case DOCUMENT_HISTORY:
        return toRoom<DocumentHistoryList, &D::documentHistoryList>(data);
    case PERMISSION_CONTROL_HISTORY:
        return toRoom<PermissionControl, &D::permissionHistoryList>(data);
    case TRAIL_PPT_CONTROL_HISTORY:
        return toRoom<PptHistoryList, &D::pptHistoryList>(data);
    case TRAIL_CANVAS_RECT_HISTORY:
        return toRoom<CanvasRectHistoryList, &D::rectHistoryList>(data);
    case TRAIL_CANVAS_ELLIPSE_HISTORY:
        return toRoom<CanvasEllipseHistoryList, &D::ellipseHistoryList>(data);
    case TRAIL_CANVAS_IMAGE_HISTORY:
        return toRoom<ImageHistoryList, &D::imageHistoryList>(data);
    case HOMEWORK_HISTORY:
        return toRoom<HomeworkHistoryList, &D::homeworkHistoryList>(data);
    case CLASSROOM_REWARD_HISTORY:
        return toRoom<ClassroomRewardHistoryList, &D::rewardHistoryList>(data);
    case SWITCH_CHANNEL_HISTORY:
        return toRoom<SwitchChannelHistory, &D::channelControlList>(data);
    case CLASS_MODE_CONTROL_HISTORY:
        return toRoom<ClassModeControlHistory, &D::classModeControlList>(data);
    case DEVICES_PROPS_HISTORY:
        return toRoom<DevicesPropsHistory, &D::devicePropsHisMsg>(data);
    case CAMERA_CONTROL_HISTORY:
        return toRoom<CameraControlHistoryList, &D::cameraControlHistoryList>(data);
    case WINDOW_HISTORY:
        return toRoom<WindowHistory, &D::windowControlList>(data);
    // This type and MIC_CONNECTION_LIST appear in the live table too, with the same message class
    // and callback. Keep the two places in step.
    case CLASSROOM_SETTINGS_CHANGED:
        return toRoom<ClassroomSettings, &D::receiveClassroomSettingChanged>(data);
    case MIC_CONNECTION_LIST:
        return toRoom<MicConnectionList, &D::receiveMicConnectList>(data);
    default:
        return;
    }
}

// Sees only the type, not the module, so a number must mean the same message in the live,
// transient and window modules.
void ZelSocketMsgDispatch::routeLive(qint32 type, QByteArrayView data)
{
    switch (type) {
    // Canvas messages, to the canvas named by their cid.
    case PEN_DOWN:
        return toCanvas<CanvasPenDown, &D::receivePenDownMsg>(data);
    case PEN_DRAW:
        return toCanvas<CanvasPenDraw, &D::receivePenDrawMsg>(data);
    case PEN_DONE:
        return toCanvas<CanvasPenDone, &D::receivePenDoneMsg>(data);
    case PEN_DELETED:
        return toCanvas<CanvasPenDeleted, &D::receivePenDeleteMsg>(data);
    case PEN_MOVED:
        return toCanvas<CanvasPenMoved, &D::receivePenMoveMsg>(data);
    case RECT_DOWN:
        return toCanvas<CanvasRect, &D::receiveRectDown>(data);
    case RECT_DRAW:
        return toCanvas<CanvasRect, &D::receiveRectDraw>(data);
    case RECT_DONE:
        return toCanvas<CanvasRect, &D::receiveRectDone>(data);
    case RECT_DELETED:
        return toCanvas<CanvasRect, &D::receiveRectDelete>(data);
    case RECT_MOVED:
        return toCanvas<CanvasRect, &D::receiveRectMove>(data);
    case ELLIPSE_DOWN:
        return toCanvas<CanvasEllipse, &D::receiveEllipseDown>(data);
    case ELLIPSE_DRAW:
        return toCanvas<CanvasEllipse, &D::receiveEllipseDraw>(data);
    case ELLIPSE_DONE:
        return toCanvas<CanvasEllipse, &D::receiveEllipseDone>(data);
    case ELLIPSE_DELETED:
        return toCanvas<CanvasEllipse, &D::receiveEllipseDelete>(data);
    case ELLIPSE_MOVED:
        return toCanvas<CanvasEllipse, &D::receiveEllipseMove>(data);
    case TEXT_ADDED:
        return toCanvas<CanvasTextAdded, &D::receiveAddTextMsg>(data);
    case TEXT_CHANGED:
        return toCanvas<CanvasTextChanged, &D::receiveEditingTextMsg>(data);
    case TEXT_DONE:
        return toCanvas<CanvasTextDone, &D::receiveFinishEditTextMsg>(data);
    case TEXT_DELETED:
        return toCanvas<CanvasTextDeleted, &D::receiveDeleteTextMsg>(data);
    case TEXT_MOVED:
        return toCanvas<CanvasTextMoved, &D::receiveMoveTextMsg>(data);
    case IMAGE_ADDED:
        return toCanvas<CanvasImage, &D::receiveImageAdd>(data);
    case IMAGE_RESIZED:
        return toCanvas<CanvasImage, &D::receiveImageResize>(data);
    case IMAGE_DELETED:
        return toCanvas<CanvasImage, &D::receiveImageDelete>(data);
    case IMAGE_MOVED:
        return toCanvas<CanvasImage, &D::receiveImageMove>(data);
    case CANVAS_SCROLL:
        return toCanvas<CanvasScroll, &D::receiveCanvasScrollMsg>(data);
    case LASER_BEGIN:
        return toCanvas<CanvasLaserBegin, &D::receiveCanvasLaserBeginMsg>(data);
    case LASER_MOVE:
        return toCanvas<CanvasLaserMove, &D::receiveCanvasLaserMoveMsg>(data);
    case LASER_END:
        return toCanvas<CanvasLaserEnd, &D::receiveCanvasLaserEndMsg>(data);
    case GENERAL_MSG_AMOUNT_MOVE:
        return toCanvas<CanvasMsgAmountMoved, &D::receiveAmountMoved>(data);
    case GENERAL_MSG_AMOUNT_DELETE:
        return toCanvas<CanvasMsgAmountDeleted, &D::receiveAmountDeleted>(data);
    case GENERAL_MSG_AMOUNT_COPY:
        return toCanvas<CanvasMsgAmountCopyed, &D::receiveAmountCopyed>(data);
    case MOUSE_TRACK_CONTROL:
        return toCanvas<CanvasMouseTrack, &D::receiveMouseTrackMsg>(data);

    // Everything else of the live table goes to the room.
    case MEMBER_LOGOUT_ONLINE:
        return routeMember(type, data);
    case CLASSROOM_RTT_CONTROL:
        return toRoom<ClassroomRTTControl, &D::receiveRTT>(data);
    case CAMERA_CONTROL:
        return toRoom<CameraControl, &D::receiveCameraControl>(data);
    case HOMEWORK_CONTROL:
        return toRoom<HomeworkControl, &D::receiveHomework>(data);
    // Old and new type numbers share a case where the payload class is the same, here and for
    // courseware and documents.
    case SUBJECT_CONTROL:
    case SUBJECT_CONTROL_V2:
        return toRoom<SubjectControl, &D::receiveSubjectControl>(data);
    case COURSEWARE_CONTROL:
    case COURSEWARE_CONTROL_V2:
        return toRoom<CoursewareControl, &D::receiveCoursewareControlMsg>(data);
    case SHOW_EMOTICON:
        return toRoom<ShowEmoticon, &D::receiveEmotionMsg>(data);
    case PERMISSION_CONTROL:
        // Decoded, then dropped: no classroom acts on the live permission.
        (void)decode<PermissionControl>(data);
        return;
    case CLASSROOM_REWARD_CONTROL:
        return toRoom<ClassroomRewardControl, &D::receiveReward>(data);
    case CDTIMER_CONTROL:
        return toRoom<CDTimerControls, &D::receiveTimer>(data);
    case SWITCH_CHANNEL:
        return toRoom<SwitchChannel, &D::receiveSwitchChannel>(data);
    case CLASS_MODE_CONTROL:
        return toRoom<ClassModeControl, &D::receiveClassModeControl>(data);
    case MESSAGE_NOTICE:
        return toRoom<MessageNotice, &D::receiveMessageNoticeControl>(data);
    case MEDIA_CONTROL:
        return toRoom<MediaControl, &D::receiveMediaControlMsg>(data);
    case DOCUMENT_CONTROL:
    case DOCUMENT_V2_CONTROL:
        return toRoom<DocumentControl, &D::receiveDocumentControlMsg>(data);
    case PPT_CONTROL:
        return toRoom<PptControl, &D::receivePPTControlMsg>(data);
    case WINDOW_CONTROL:
        return toRoom<WindowControl, &D::receiveWindowControl>(data);
    case CLASSROOM_SETTINGS_CHANGED:
        return toRoom<ClassroomSettings, &D::receiveClassroomSettingChanged>(data);
    case OPERATION:
        return toRoom<OperationMessage, &D::receiveOperationMsg>(data);
    case DEVICES_CHANGED:
        return toRoom<DevicesProps, &D::receiveDevicePropsMsg>(data);
    case LEARNING_MATERIALS_DIRECTORY:
        return toRoom<LearningMaterialsFileDirectory, &D::receiveLearningMaterialCtrl>(data);
    case MIC_CONNECTION_CONTROL:
        return toRoom<MicConnection, &D::receiveMicConnection>(data);
    case MIC_CONNECTION_LIST:
        return toRoom<MicConnectionList, &D::receiveMicConnectList>(data);
    case ARRANGEMENT_IMPORT_CONTROL:
        return toRoom<ArrangementImportControl, &D::receiveArrangeMentCtrl>(data);
    case WEB_VIEW_CONTROL:
        return toRoom<WebViewControl, &D::receiveWebViewCtrl>(data);
    case CLASS_REST:
        return toRoom<ClassRestControl, &D::receiveClassRestCtrl>(data);
    default:
        return;
    }
}

// Queues a message for the room registered at this moment. The room is looked up before decoding,
// so frames that nobody would receive cost no parsing. A failed decode is still queued, with a
// null message.
template<typename M, void (D::*Op)(ZelRoomSocket &, const M *)>
void ZelSocketMsgDispatch::toRoom(QByteArrayView data)
{
    Delivery delivery;
    delivery.target = Target::Room;
    const Registry &registry = routingView();
    if (!registry.room.get())
        return;
    delivery.delegate = registry.room.delegate;
    // deliver compares this number with the current one, so a reset between routing and delivery
    // cancels the entry.
    delivery.generation = registry.generation;
    delivery.message = decode<M>(data);
    delivery.invoke = &invokeOp<M, Op>;
    enqueue(std::move(delivery));
}

// Decodes first, because the address is inside the message; M must therefore have a cid field. A
// message whose canvas is not registered is dropped here and is not kept for a canvas that opens
// later.
template<typename M, void (D::*Op)(ZelRoomSocket &, const M *)>
void ZelSocketMsgDispatch::toCanvas(QByteArrayView data)
{
    auto message = decode<M>(data);
    if (!message) // no message, no cid, no canvas
        return;
    Delivery delivery;
    if (!findCanvas(routingView(), message->cid(), delivery))
        return;
    // The message may be moved only now: the cid passed to findCanvas was a view into it, while
    // the delivery keeps its own copy of the key.
    delivery.message = std::move(message);
    delivery.invoke = &invokeOp<M, Op>;
    enqueue(std::move(delivery));
}

// Queues a callback that has no message. Target::Room needs a registered room now and is bound to
// it. Target::CurrentRoom needs none, so a connect event queued before setRoomDelegate still
// arrives if the room is registered by the time of delivery.
void ZelSocketMsgDispatch::toRoomEvent(Target target, Invoke invoke, qint32 code)
{
    Delivery delivery;
    delivery.target = target;
    delivery.invoke = invoke;
    delivery.code = code;
    const Registry &registry = routingView();
    delivery.generation = registry.generation;
    if (target == Target::Room) {
        if (!registry.room.get())
            return;
        delivery.delegate = registry.room.delegate;
    }
    enqueue(std::move(delivery));
}

// Passes through the same queue as the messages, so it keeps its place among the frames routed
// before and after it.
void ZelSocketMsgDispatch::socketDidConnect()
{
    toRoomEvent(Target::CurrentRoom,
        [](D &d, ZelRoomSocket &s, const google::protobuf::MessageLite *, qint32) {
            d.socketDidConnect(s);
        });
}

void ZelSocketMsgDispatch::socketDidDisconnect()
{
    toRoomEvent(Target::CurrentRoom,
        [](D &d, ZelRoomSocket &s, const google::protobuf::MessageLite *, qint32) {
            d.socketDidDisconnect(s);
        });
}

void ZelSocketMsgDispatch::socketErrorMsg(qint32 code)
{
    toRoomEvent(
        Target::CurrentRoom,
        [](D &d, ZelRoomSocket &s, const google::protobuf::MessageLite *, qint32 c) {
            d.receiveErrorCode(s, c);
        },
        code);
}

// Returns this thread's own copy of the registry. The reference stays valid, but a later call on
// the same thread may refresh what it refers to.
const ZelSocketMsgDispatch::Registry &ZelSocketMsgDispatch::routingView() const
{
    // One lock per change of the registry instead of one per frame.
    thread_local struct
    {
        quint64 version = 0;
        Registry registry;
    } view;
    // Acquire pairs with the release in update: seeing a new version means the lock below will
    // find the matching registry.
    const quint64 version = m_registryVersion.load(std::memory_order_acquire);
    if (view.version != version) {
        std::lock_guard lock(m_mutex);
        view.registry = m_registry;
        // Read again under the lock, because the registry may have changed since the first read.
        // If that saw 4 and an update made it 5 before the lock was taken, the copy belongs to 5
        // and must be marked so. The mutex already gives the ordering, so relaxed is enough.
        view.version = m_registryVersion.load(std::memory_order_relaxed);
    }
    return view.registry;
}

// Fills in target, delegate and key for a cid, or returns false when no canvas is registered for
// it. On false, out may be partly filled and must be discarded.
bool ZelSocketMsgDispatch::findCanvas(const Registry &registry, std::string_view cid, Delivery &out)
{
    const auto at = cid.find('@');
    out.generation = registry.generation;
    if (at == std::string_view::npos) {
        // Without an '@' only the exact text 5000 is accepted, which stands for the main canvas.
        if (cid != "5000" || !registry.mainCanvas.get())
            return false;
        out.target = Target::MainCanvas;
        out.delegate = registry.mainCanvas.delegate;
        return true;
    }
    // Keeps what follows the first '@', up to the next '@' or '#'. For 7@doc12#3@x this gives
    // doc12#3@x, then doc12#3, then doc12. A missing separator leaves the text whole, and the part
    // before the first '@' plays no role in the lookup.
    std::string_view key = cid.substr(at + 1);
    key = key.substr(0, key.find('@'));
    key = key.substr(0, key.find('#'));
    out.canvasKey = QString::fromUtf8(key.data(), qsizetype(key.size()));
    const auto it = registry.canvases.constFind(out.canvasKey);
    if (it == registry.canvases.cend() || !it->get())
        return false;
    out.target = Target::Canvas;
    out.delegate = it->delegate;
    return true;
}

// Uses the same parsing as routing, so both agree on the canvas. It reads m_registry without the
// lock and therefore belongs on the main thread, where the registry is written.
ZelRoomSocketDelegate *ZelSocketMsgDispatch::delegateWithCid(const QString &cid) const
{
    Delivery found;
    if (!findCanvas(m_registry, cid.toStdString(), found))
        return nullptr;
    return found.delegate;
}

// Points at the deliveries of the outermost open Batch on this thread; null means that enqueue
// passes entries on at once.
thread_local std::vector<ZelSocketMsgDispatch::Delivery> *ZelSocketMsgDispatch::s_batch = nullptr;

// A nested Batch leaves s_batch alone and owns nothing, so its deliveries join the outer one and
// appear when that one ends.
ZelSocketMsgDispatch::Batch::Batch()
{
    if (!s_batch) {
        m_owner = true;
        s_batch = &m_deliveries;
    }
}

// Must run on the thread that created the object, since s_batch is per thread. The pointer is
// cleared first because the vector behind it is about to disappear. Ten frames routed inside one
// Batch take the queue lock once and post at most one drain.
ZelSocketMsgDispatch::Batch::~Batch()
{
    if (!m_owner)
        return;
    s_batch = nullptr;
    if (!m_deliveries.empty())
        ZelSocketMsgDispatch::getInstance().enqueueAll(m_deliveries);
}

void ZelSocketMsgDispatch::enqueue(Delivery &&delivery)
{
    if (s_batch) {
        s_batch->push_back(std::move(delivery));
        return;
    }
    std::vector<Delivery> one;
    one.push_back(std::move(delivery));
    enqueueAll(one);
}

// Appends in order and leaves the caller's vector empty. An empty queue takes over the whole
// vector by a swap, which saves moving the entries one by one.
void ZelSocketMsgDispatch::enqueueAll(std::vector<Delivery> &deliveries)
{
    bool post = false;
    {
        std::lock_guard lock(m_queueMutex);
        if (m_queue.empty())
            m_queue.swap(deliveries);
        else
            std::move(deliveries.begin(), deliveries.end(), std::back_inserter(m_queue));
        // At most one drain is pending at a time: later calls see the flag and rely on the drain
        // already posted, which will take their entries too.
        if (!m_drainPosted)
            post = m_drainPosted = true;
    }
    deliveries.clear();
    // Posted after the queue lock is released, because deliverPending takes the same lock.
    if (post)
        runOnMainThread([this] { deliverPending(); });
}

// Runs on the main thread. It takes the whole queue out under the lock and delivers without it, so
// routing threads can go on queuing while handlers run.
void ZelSocketMsgDispatch::deliverPending()
{
    std::vector<Delivery> batch;
    {
        std::lock_guard lock(m_queueMutex);
        batch.swap(m_queue);
        m_queue.swap(m_spare); // keeps its capacity for the next burst
        // Cleared before delivering, so entries that arrive while the handlers run post a drain of
        // their own.
        m_drainPosted = false;
    }
    auto it = batch.begin();
    // The hold count is checked before each entry, so a handler that takes a hold stops the loop
    // right after its own delivery.
    while (it != batch.end() && m_holds == 0)
        deliver(*it++);
    std::lock_guard lock(m_queueMutex);
    if (it != batch.end()) {
        // Held: what was not delivered goes back before anything that came since.
        std::move(m_queue.begin(), m_queue.end(), std::back_inserter(batch));
        batch.erase(batch.begin(), it);
        m_queue.swap(batch);
    }
    batch.clear();
    // The spare gave its buffer to the queue above, so the larger of the two is kept here for the
    // next drain. The clear before it makes sure that no entry, and no arena, stays alive in the
    // spare.
    if (batch.capacity() > m_spare.capacity())
        m_spare.swap(batch);
}

// Pauses deliveries for the room and the canvases alike until the returned object is released.
// Called from inside a handler, it also shares the message being delivered, so that message stays
// valid after the handler returns. Main thread only, since the counters are not locked.
ZelSocketMsgDispatch::Hold ZelSocketMsgDispatch::holdDeliveries()
{
    Hold hold;
    hold.m_epoch = m_holdEpoch;
    if (m_current)
        hold.m_message = m_current->message;
    ++m_holds;
    return hold;
}

// Ignores a hold from before the last reset, whose epoch no longer matches. With two holds open,
// the first release lowers the count to 1 and changes nothing else; the second reaches 0 and
// resumes.
void ZelSocketMsgDispatch::release(quint64 epoch)
{
    if (epoch == m_holdEpoch && m_holds > 0 && --m_holds == 0)
        resumeDeliveries();
}

// Posts a drain if entries are waiting and none is on its way. It shares m_drainPosted with
// enqueueAll, so the two do not post twice.
void ZelSocketMsgDispatch::resumeDeliveries()
{
    bool post = false;
    {
        std::lock_guard lock(m_queueMutex);
        if (!m_queue.empty() && !m_drainPosted)
            post = m_drainPosted = true;
    }
    if (post)
        runOnMainThread([this] { deliverPending(); });
}

// Releases what this object held and then empties the other, so that a hold is released once. The
// other still counts while reset runs, so with two holds of the same epoch deliveries do not
// resume in between. The self check keeps an object from releasing its own hold.
ZelSocketMsgDispatch::Hold &ZelSocketMsgDispatch::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        reset();
        m_epoch = std::exchange(other.m_epoch, 0);
        m_message = std::move(other.m_message);
    }
    return *this;
}

// Can be called repeatedly: epoch 0 marks an empty hold, and it is set before release runs. Live
// epochs must therefore not be 0.
void ZelSocketMsgDispatch::Hold::reset()
{
    if (m_epoch)
        ZelSocketMsgDispatch::getInstance().release(std::exchange(m_epoch, 0));
    // A held delivery is a long one (a room's whole history): its decoding
    // arena is freed on a worker thread, not in a turn of the main thread.
    if (m_message)
        QThreadPool::globalInstance()->start(
            [message = std::move(m_message)]() mutable { message.reset(); });
}

// Makes the final decision on one entry and calls the handler, or drops the entry silently.
void ZelSocketMsgDispatch::deliver(const Delivery &delivery)
{
    ZelRoomSocketDelegate *target = nullptr;
    // Checked again here, on the main thread where delegates die and the
    // registry is written: the classroom may have been left or the canvas
    // closed since routing.
    const Registry &registry = m_registry;
    // An entry routed in generation 3 is dropped once reset has made it 4, even if the same
    // delegate object was registered again.
    if (delivery.generation != registry.generation)
        return;
    // A registered delegate is alive; the one routed to must still be it.
    switch (delivery.target) {
    case Target::CurrentRoom:
    case Target::Room:
        target = registry.room.get();
        break;
    case Target::MainCanvas:
        target = registry.mainCanvas.get();
        break;
    case Target::Canvas:
        target = registry.canvases.value(delivery.canvasKey).get();
        break;
    }
    // A delegate that has replaced the intended one must not get its messages. CurrentRoom is
    // exempt because such entries record no delegate.
    if (delivery.target != Target::CurrentRoom && target != delivery.delegate)
        return;
    if (!target)
        return;
    // The previous value is restored afterwards, because a handler may cause a nested delivery;
    // holdDeliveries called later in the outer handler must still find the outer message.
    const Delivery *outer = std::exchange(m_current, &delivery);
    delivery.invoke(*target, ZelRoomSocket::sharedSocket(), delivery.message.get(), delivery.code);
    m_current = outer;
}

ZelRoomSocketDelegate *ZelSocketMsgDispatch::roomDelegate() const
{
    return m_registry.room.get();
}

// Stores a reference without taking ownership; null unregisters. The generation stays the same:
// queued messages for the old room fail the pointer check, while queued connection events go to
// the new one.
void ZelSocketMsgDispatch::setRoomDelegate(ZelRoomSocketDelegate *delegate)
{
    update([&](Registry &r) { r.room = delegate ? Ref {delegate, delegate->m_lifetime} : Ref {}; });
}

ZelRoomSocketDelegate *ZelSocketMsgDispatch::mainCanvasDelegate() const
{
    return m_registry.mainCanvas.get();
}

void ZelSocketMsgDispatch::setMainCanvasDelegate(ZelRoomSocketDelegate *delegate)
{
    update([&](Registry &r) {
        r.mainCanvas = delegate ? Ref {delegate, delegate->m_lifetime} : Ref {};
    });
}

// Builds a snapshot that leaves out entries whose delegate is gone. The pointers are not owned and
// are good only while their delegates live.
QHash<QString, ZelRoomSocketDelegate *> ZelSocketMsgDispatch::canvasDelegateDic() const
{
    QHash<QString, ZelRoomSocketDelegate *> out;
    for (auto it = m_registry.canvases.cbegin(); it != m_registry.canvases.cend(); ++it) {
        if (auto *delegate = it->get())
            out.insert(it.key(), delegate);
    }
    return out;
}

// The key must equal the part that findCanvas cuts out of a cid, doc12 in the example there.
// Registering a key again replaces its delegate, and null removes it.
void ZelSocketMsgDispatch::setCanvasDelegate(
    const QString &documentKey, ZelRoomSocketDelegate *delegate)
{
    update([&](Registry &r) {
        if (delegate)
            r.canvases.insert(documentKey, Ref {delegate, delegate->m_lifetime});
        else
            r.canvases.remove(documentKey);
    });
}

void ZelSocketMsgDispatch::removeCanvasDelegate(const QString &documentKey)
{
    update([&](Registry &r) { r.canvases.remove(documentKey); });
}

// Leaves the room, the main canvas and the generation untouched, so entries queued for those are
// still delivered.
void ZelSocketMsgDispatch::removeAllCanvasDelegates()
{
    update([&](Registry &r) { r.canvases.clear(); });
}

// Ends one classroom before the next begins: delegates are unregistered, queued entries become
// outdated and open holds lose their effect. Register the next room after this call, not before.
void ZelSocketMsgDispatch::reset()
{
    // Nothing the last classroom wrote while disconnected reaches the next.
    ZelRoomSocket::sharedSocket().clearOutbox();
    update([](Registry &r) {
        r.room = {};
        r.mainCanvas = {};
        r.canvases.clear();
        // Needed besides clearing the entries, because a delegate registered again at the same
        // address would otherwise pass the pointer check.
        ++r.generation;
    });
    // A hold of the last classroom no longer keeps the next one waiting.
    ++m_holdEpoch;
    // Only an active hold can have left entries waiting without a drain, so otherwise there is
    // nothing to restart.
    if (std::exchange(m_holds, 0) > 0)
        resumeDeliveries();
}

// The single path for changing the registry. The version is raised under the same lock as the
// change, so a routing thread cannot pair a new registry with an old number. Every call makes each
// routing thread copy the registry once, even when nothing changed, so it should not be called per
// frame.
void ZelSocketMsgDispatch::update(const std::function<void(Registry &)> &change)
{
    std::lock_guard lock(m_mutex);
    change(m_registry);
    m_registryVersion.fetch_add(1, std::memory_order_release);
}
