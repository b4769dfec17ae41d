#pragma once

// Round trips through the classroom connection, both ways: a frame sent
// after others arrives after them, so once a marker has come, everything
// sent before it has. Header only: the tests that use it link the
// signalling library themselves.

#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingServer.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/SignallingModules.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelRoomSocketDelegate.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include "TestSupport.h"

#include <algorithm>

class RoomRoundTrip : public ZelRoomSocketDelegate
{
public:
    RoomRoundTrip() = default;
    ~RoomRoundTrip() override
    {
        auto &dispatch = ZelSocketMsgDispatch::getInstance();
        if (dispatch.canvasDelegateDic().value(key()) == this)
            dispatch.removeCanvasDelegate(key());
    }

    // True once what `server` sent to `uId` in `classId` before the call has
    // been delivered to the client's delegates (queued follow-ups of theirs
    // may still be pending).
    bool through(SignallingServer &server, const QString &classId, const QString &uId)
    {
        const ProtoMsg::CanvasMouseTrack m = marker();
        server.sendFrame(classId, uId, SignallingModules::kTransient,
            ProtoMsg::MOUSE_TRACK_CONTROL, encodeMessage(m));
        return waitUntil([&] { return m_received >= m_sent; });
    }

    // True once what `student` sent before the call has been relayed to the
    // client and delivered: the room relays a pointer message of a member to
    // the others in the order it came.
    bool fromStudent(SignallingStudent &student)
    {
        student.send(SignallingModules::kTransient, ProtoMsg::MOUSE_TRACK_CONTROL, marker());
        return waitUntil([&] { return m_received >= m_sent; });
    }

    // True once what the client sent on the room socket before the call has
    // reached `server`: a marker in the heartbeat module, which the server
    // neither answers nor relays.
    bool sentThrough(SignallingServer &server)
    {
        ProtoMsg::CanvasMouseTrack up;
        up.set_cid("sent-marker");
        up.set_duration(++m_sentUp);
        ZelRoomSocket::sharedSocket().sendMsg(up, SignallingModules::kHeartBeat, 0);
        const quint32 wanted = m_sentUp;
        return waitUntil([&] {
            for (auto it = server.received().rbegin(); it != server.received().rend(); ++it) {
                ProtoMsg::CanvasMouseTrack m;
                if (it->module == SignallingModules::kHeartBeat
                    && m.ParsePartialFromArray(it->payload.constData(), int(it->payload.size()))
                    && m.cid() == "sent-marker" && m.duration() == wanted)
                    return true;
            }
            return false;
        });
    }

    void receiveMouseTrackMsg(ZelRoomSocket &, const ProtoMsg::CanvasMouseTrack *m) override
    {
        if (m)
            m_received = std::max(m_received, m->duration());
    }

private:
    static QString key() { return QStringLiteral("round-trip-marker"); }

    // The next marker to the client, this delegate registered for it (a
    // classroom left and entered again has dropped every canvas).
    ProtoMsg::CanvasMouseTrack marker()
    {
        auto &dispatch = ZelSocketMsgDispatch::getInstance();
        if (dispatch.canvasDelegateDic().value(key()) != this)
            dispatch.setCanvasDelegate(key(), this);
        ProtoMsg::CanvasMouseTrack m;
        m.set_cid("page@" + key().toStdString());
        m.set_duration(++m_sent);
        return m;
    }


    quint32 m_sent = 0;
    quint32 m_received = 0;
    quint32 m_sentUp = 0;
};
