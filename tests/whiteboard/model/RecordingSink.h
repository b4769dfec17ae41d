/*
 * Keeps a list of everything a canvas sends, so a test can look at it afterwards. Each overridden
 * send passes its message to one template, which stores a copy with a frame type number and the
 * current time, in call order. The number is fixed in the override, except for rectangles and
 * ellipses, where the caller supplies it. A test reads the list directly, or compares the type
 * numbers alone when only the sequence matters.
 */
#pragma once

#include "whiteboard/model/CanvasMessageSink.h"

#include <memory>
#include <vector>

// Records what a canvas sends, with the frame type each sender uses.
class RecordingSink : public CanvasMessageSink
{
public:
    struct Sent
    {
        int type = 0;
        std::shared_ptr<google::protobuf::Message> message;
        qint64 at = 0; // the clock's time when sent
        // The cast is to a reference, so asking for the wrong message type throws std::bad_cast
        // instead of giving a null pointer.
        template<typename M> const M &as() const { return dynamic_cast<const M &>(*message); }
    };
    std::vector<Sent> sent;
    // Returns 0 until a test assigns its own clock; it is called once per recorded message.
    std::function<qint64()> time = [] { return qint64(0); };

    std::vector<int> types() const
    {
        std::vector<int> t;
        for (const Sent &s : sent)
            t.push_back(s.type);
        return t;
    }

    template<typename M> void record(int type, const M &m)
    {
        // make_shared<M> copies the message as its concrete type, so the sender may change or
        // destroy its own afterwards and as<M>() still finds the type.
        sent.push_back({type, std::make_shared<M>(m), time()});
    }

    void sendPenDownMsg(const ProtoMsg::CanvasPenDown &m) override { record(2000, m); }
    void sendPenDrawMsg(const ProtoMsg::CanvasPenDraw &m) override { record(2001, m); }
    void sendPenDoneMsg(const ProtoMsg::CanvasPenDone &m) override { record(2002, m); }
    void sendRectMsg(const ProtoMsg::CanvasRect &m, qint32 t) override { record(t, m); }
    void sendEllipseMsg(const ProtoMsg::CanvasEllipse &m, qint32 t) override { record(t, m); }
    void sendTextAddContentMsg(const ProtoMsg::CanvasTextAdded &m) override { record(3000, m); }
    void sendTextEditingMsg(const ProtoMsg::CanvasTextChanged &m) override { record(3001, m); }
    void sendTextContentMsg(const ProtoMsg::CanvasTextDone &m) override { record(3002, m); }
    void sendTextContentDeleteMsg(const ProtoMsg::CanvasTextDeleted &m) override
    {
        record(3003, m);
    }
    void sendImageAddMsg(const ProtoMsg::CanvasImage &m) override { record(3500, m); }
    void sendImageResizeMsg(const ProtoMsg::CanvasImage &m) override { record(3501, m); }
    void sendCanvasScrollMsg(const ProtoMsg::CanvasScroll &m) override { record(4006, m); }
    void sendAmountMovedMsg(const ProtoMsg::CanvasMsgAmountMoved &m) override { record(9200, m); }
    void sendAmountDeletedMsg(const ProtoMsg::CanvasMsgAmountDeleted &m) override
    {
        record(9201, m);
    }
    void sendAmountCopyMsg(const ProtoMsg::CanvasMsgAmountCopyed &m) override { record(9202, m); }
    void sendMouseTrackMsg(const ProtoMsg::CanvasMouseTrack &m) override { record(30000, m); }
};
