/*
 * Separates the code that builds canvas messages from whatever transmits them. The senders return
 * nothing, so a caller cannot learn from them whether a message went out.
 */
#pragma once

#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

// Where a canvas's outgoing messages go: the classroom socket's senders.
// Tests put a recorder in its place.
//
// Main thread.
class CanvasMessageSink
{
public:
    virtual ~CanvasMessageSink() = default;
    // The reference is good only during the call: the outgoing queue passes locals and temporaries
    // here, so an implementation that works later must copy the message.
    virtual void sendPenDownMsg(const ProtoMsg::CanvasPenDown &) = 0;
    virtual void sendPenDrawMsg(const ProtoMsg::CanvasPenDraw &) = 0;
    virtual void sendPenDoneMsg(const ProtoMsg::CanvasPenDone &) = 0;
    // The stage travels beside the message: the queue passes RECT_DOWN, RECT_DRAW or RECT_DONE.
    // Ellipses work the same way.
    virtual void sendRectMsg(const ProtoMsg::CanvasRect &, qint32 type) = 0;
    virtual void sendEllipseMsg(const ProtoMsg::CanvasEllipse &, qint32 type) = 0;
    virtual void sendTextAddContentMsg(const ProtoMsg::CanvasTextAdded &) = 0;
    virtual void sendTextEditingMsg(const ProtoMsg::CanvasTextChanged &) = 0;
    virtual void sendTextContentMsg(const ProtoMsg::CanvasTextDone &) = 0;
    virtual void sendTextContentDeleteMsg(const ProtoMsg::CanvasTextDeleted &) = 0;
    virtual void sendImageAddMsg(const ProtoMsg::CanvasImage &) = 0;
    virtual void sendImageResizeMsg(const ProtoMsg::CanvasImage &) = 0;
    virtual void sendCanvasScrollMsg(const ProtoMsg::CanvasScroll &) = 0;
    virtual void sendAmountMovedMsg(const ProtoMsg::CanvasMsgAmountMoved &) = 0;
    virtual void sendAmountDeletedMsg(const ProtoMsg::CanvasMsgAmountDeleted &) = 0;
    virtual void sendAmountCopyMsg(const ProtoMsg::CanvasMsgAmountCopyed &) = 0;
    virtual void sendMouseTrackMsg(const ProtoMsg::CanvasMouseTrack &) = 0;

    // The process's classroom socket.
    static CanvasMessageSink &roomSocket();
};
