#pragma once

// A round trip from the stand-in's signalling server to a scripted student:
// frames to one connection arrive in the order they were sent. Header only:
// the tests that use it link the stand-in themselves.

#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingServer.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/SignallingModules.h"

#include "TestSupport.h"

// True once what `server` sent `student` before the call has reached it (and
// whoever listens to its frames): a marker in the heartbeat module, which
// the student keeps with its frames and nothing else reads.
inline bool reachedStudent(
    SignallingServer &server, const QString &classId, SignallingStudent &student)
{
    static quint32 sent = 0;
    ProtoMsg::CanvasMouseTrack marker;
    marker.set_cid("student-marker");
    marker.set_duration(++sent);
    const quint32 wanted = sent;
    server.sendFrame(
        classId, student.login().uId, SignallingModules::kHeartBeat, 0, encodeMessage(marker));
    return waitUntil([&] {
        for (const auto &m :
            student.messages<ProtoMsg::CanvasMouseTrack>(SignallingModules::kHeartBeat, 0))
            if (m.cid() == "student-marker" && m.duration() == wanted)
                return true;
        return false;
    });
}
