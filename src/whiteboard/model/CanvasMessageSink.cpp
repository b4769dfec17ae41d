/*
 * Passes every canvas message on unchanged to the sender of the same name on the shared classroom
 * socket. Callers see only the abstract sink that roomSocket() returns, so the code building the
 * messages does not depend on the socket class. The adapter holds no state: nothing is buffered,
 * merged or reordered, and messages reach the socket's senders in the order of the calls.
 */
#include "whiteboard/model/CanvasMessageSink.h"

#include "signalling/ZelRoomSocket.h"

namespace {
class RoomSocketSink final : public CanvasMessageSink
{
public:
    // Looked up on each call instead of being stored, so constructing the adapter does not touch
    // the socket.
    static ZelRoomSocket &s() { return ZelRoomSocket::sharedSocket(); }
    void sendPenDownMsg(const ProtoMsg::CanvasPenDown &m) override { s().sendPenDownMsg(m); }
    void sendPenDrawMsg(const ProtoMsg::CanvasPenDraw &m) override { s().sendPenDrawMsg(m); }
    void sendPenDoneMsg(const ProtoMsg::CanvasPenDone &m) override { s().sendPenDoneMsg(m); }
    void sendRectMsg(const ProtoMsg::CanvasRect &m, qint32 t) override { s().sendRectMsg(m, t); }
    void sendEllipseMsg(const ProtoMsg::CanvasEllipse &m, qint32 t) override
    {
        s().sendEllipseMsg(m, t);
    }
    void sendTextAddContentMsg(const ProtoMsg::CanvasTextAdded &m) override
    {
        s().sendTextAddContentMsg(m);
    }
    void sendTextEditingMsg(const ProtoMsg::CanvasTextChanged &m) override
    {
        s().sendTextEditingMsg(m);
    }
    void sendTextContentMsg(const ProtoMsg::CanvasTextDone &m) override
    {
        s().sendTextContentMsg(m);
    }
    void sendTextContentDeleteMsg(const ProtoMsg::CanvasTextDeleted &m) override
    {
        s().sendTextContentDeleteMsg(m);
    }
    void sendImageAddMsg(const ProtoMsg::CanvasImage &m) override { s().sendImageAddMsg(m); }
    void sendImageResizeMsg(const ProtoMsg::CanvasImage &m) override { s().sendImageResizeMsg(m); }
    void sendCanvasScrollMsg(const ProtoMsg::CanvasScroll &m) override
    {
        s().sendCanvasScrollMsg(m);
    }
    void sendAmountMovedMsg(const ProtoMsg::CanvasMsgAmountMoved &m) override
    {
        s().sendAmountMovedMsg(m);
    }
    void sendAmountDeletedMsg(const ProtoMsg::CanvasMsgAmountDeleted &m) override
    {
        s().sendAmountDeletedMsg(m);
    }
    void sendAmountCopyMsg(const ProtoMsg::CanvasMsgAmountCopyed &m) override
    {
        s().sendAmountCopyMsg(m);
    }
    void sendMouseTrackMsg(const ProtoMsg::CanvasMouseTrack &m) override
    {
        s().sendMouseTrackMsg(m);
    }
};
} // namespace

CanvasMessageSink &CanvasMessageSink::roomSocket()
{
    // Built on the first call and shared by all later ones. It lives until the program exits, so a
    // queue may keep its address and must not delete it.
    static RoomSocketSink sink;
    return sink;
}
