#pragma once

#include "signalling/ZelRoomSocketDelegate.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace google::protobuf {
class MessageLite;
}

// The receive router of the classroom connection. The room socket hands it
// every frame on the socket's thread; it decodes the payload, chooses the
// room delegate or the canvas delegate named by the message's canvas id,
// and queues the call for the main thread. Deliveries run in the order the
// frames arrived.
//
// Delegates are held weakly. A queued delivery is dropped when, by the time
// it runs, its delegate has been destroyed or unregistered, or the classroom
// has been reset: nothing of a classroom that was left reaches the next one.
class ZelSocketMsgDispatch
{
public:
    static ZelSocketMsgDispatch &getInstance();

    ZelSocketMsgDispatch(const ZelSocketMsgDispatch &) = delete;
    ZelSocketMsgDispatch &operator=(const ZelSocketMsgDispatch &) = delete;

    // Any thread (the socket's).
    void configModuleNum(qint32 moduleNum, qint32 msgType, QByteArrayView data);
    void socketDidConnect();
    void socketDidDisconnect();
    void socketErrorMsg(qint32 code);

    // Main thread.
    ZelRoomSocketDelegate *roomDelegate() const;
    void setRoomDelegate(ZelRoomSocketDelegate *delegate);
    // The main board's canvas ("5000").
    ZelRoomSocketDelegate *mainCanvasDelegate() const;
    void setMainCanvasDelegate(ZelRoomSocketDelegate *delegate);
    // Document key -> canvas delegate of that document's window.
    QHash<QString, ZelRoomSocketDelegate *> canvasDelegateDic() const;
    void setCanvasDelegate(const QString &documentKey, ZelRoomSocketDelegate *delegate);
    void removeCanvasDelegate(const QString &documentKey);
    void removeAllCanvasDelegates();
    // Leaving a classroom: detaches every delegate and starts a new classroom
    // generation, so deliveries still queued are dropped.
    void reset();

    // Main thread. The canvas delegate for a canvas id: "5000" is the main
    // board; "page@key[@…|#…]" is the delegate registered under key.
    ZelRoomSocketDelegate *delegateWithCid(const QString &cid) const;

    // Main thread. Runs the deliveries queued so far; normally posted by the
    // router itself, called directly only where no event loop runs.
    void deliverPending();

    // Main thread. Called by a delegate inside a delivery whose work it spreads
    // over several turns of the event loop: until the hold is released the
    // deliveries after this one wait, in order, and the message being
    // delivered stays alive. A classroom reset ends every hold.
    class Hold;
    Hold holdDeliveries();

    // Any thread. While one is open on a thread, what that thread routes is
    // queued for the main thread in one go when it closes (the socket opens
    // one per read); order is kept either way.
    class Batch;

private:
    using Invoke = void (*)(
        ZelRoomSocketDelegate &, ZelRoomSocket &, const google::protobuf::MessageLite *, qint32);

    struct Ref
    {
        ZelRoomSocketDelegate *delegate = nullptr;
        std::weak_ptr<char> alive;
        ZelRoomSocketDelegate *get() const { return alive.expired() ? nullptr : delegate; }
    };

    enum class Target : quint8 { CurrentRoom, Room, MainCanvas, Canvas };

    struct Delivery
    {
        Target target = Target::CurrentRoom;
        ZelRoomSocketDelegate *delegate = nullptr; // compared, never dereferenced
        quint64 generation = 0;
        QString canvasKey;
        std::shared_ptr<const google::protobuf::MessageLite> message;
        Invoke invoke = nullptr;
        qint32 code = 0;
    };

    ZelSocketMsgDispatch() = default;

    void routeMember(qint32 type, QByteArrayView data);
    void routeHistory(qint32 type, QByteArrayView data);
    void routeLive(qint32 type, QByteArrayView data);

    template<typename M, void (ZelRoomSocketDelegate::*Op)(ZelRoomSocket &, const M *)>
    void toRoom(QByteArrayView data);
    template<typename M, void (ZelRoomSocketDelegate::*Op)(ZelRoomSocket &, const M *)>
    void toCanvas(QByteArrayView data);
    void toRoomEvent(Target target, Invoke invoke, qint32 code = 0);

    struct Registry
    {
        Ref room;
        Ref mainCanvas;
        QHash<QString, Ref> canvases;
        quint64 generation = 1;
    };

    // The routing thread's copy of the registry, refreshed when it changed.
    const Registry &routingView() const;
    // Fills the target, reference and key of a canvas delivery; false: none.
    static bool findCanvas(const Registry &registry, std::string_view cid, Delivery &out);
    void update(const std::function<void(Registry &)> &change);
    void enqueue(Delivery &&delivery);
    void enqueueAll(std::vector<Delivery> &deliveries);
    // The open batch of the calling thread, if any.
    static thread_local std::vector<Delivery> *s_batch;
    void deliver(const Delivery &delivery);
    void release(quint64 epoch);
    void resumeDeliveries();

    // Main thread only: the delivery running now, and the open holds of the
    // current hold epoch (a reset starts a new one).
    const Delivery *m_current = nullptr;
    int m_holds = 0;
    quint64 m_holdEpoch = 1;

    // Written on the main thread only, under m_mutex; the main thread reads
    // it without the lock, other threads through routingView().
    mutable std::mutex m_mutex;
    Registry m_registry;
    std::atomic<quint64> m_registryVersion {1};

    std::mutex m_queueMutex;
    std::vector<Delivery> m_queue;
    std::vector<Delivery> m_spare;
    bool m_drainPosted = false;
};

class ZelSocketMsgDispatch::Hold
{
public:
    Hold() = default;
    ~Hold() { reset(); }
    Hold(Hold &&other) noexcept { *this = std::move(other); }
    Hold &operator=(Hold &&other) noexcept;
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    // Whether the delivered message is kept alive (false outside a delivery:
    // the caller's message is its own to keep).
    bool keepsMessage() const { return bool(m_message); }
    explicit operator bool() const { return m_epoch != 0; }
    void reset();

private:
    friend class ZelSocketMsgDispatch;
    quint64 m_epoch = 0;
    std::shared_ptr<const google::protobuf::MessageLite> m_message;
};

class ZelSocketMsgDispatch::Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

private:
    std::vector<Delivery> m_deliveries;
    bool m_owner = false;
};
