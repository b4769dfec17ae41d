/*
 * Recognises a media open in a received frame and schedules three media controls in reply. The
 * open is copied out of the frame, and the timers share that copy, so the frame need not outlive
 * the call. A zero or negative delay turns the answer off.
 */
#include "classroom-service/signalling/StudentMediaAnswer.h"

#include "classroom-service/signalling/SignallingProto.h"
#include "classroom-service/signalling/SignallingStudent.h"
#include "signalling/SignallingModules.h"

#include <QPointer>
#include <QTimer>

using namespace ProtoMsg;

namespace StudentMediaAnswer {

namespace {

// The media of an open the teacher sent, if the frame is one.
std::optional<MediaControl> openedMedia(const SignallingFrameData &frame)
{
    // Inside a window control the media counts only if the same message opens the window; a later
    // move or close yields nothing.
    if (frame.module == SignallingModules::kWindow && frame.type == WINDOW_CONTROL) {
        WindowControl m;
        if (!m.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size()))
            || m.windowstatus() != WINDOW_STATUS_OPEN || !m.has_media())
            return std::nullopt;
        return m.media();
    }
    if (frame.module == SignallingModules::kLive && frame.type == MEDIA_CONTROL) {
        MediaControl m;
        if (!m.ParsePartialFromArray(frame.payload.constData(), int(frame.payload.size()))
            || m.controltype() != MCT_OPEN)
            return std::nullopt;
        return m;
    }
    return std::nullopt;
}

} // namespace

void answer(SignallingStudent *student, const SignallingFrameData &frame, int delayMs)
{
    if (delayMs <= 0)
        return;
    const std::optional<MediaControl> open = openedMedia(frame);
    if (!open)
        return;
    // The timers use the student as their context, so they lapse with it; the guarded pointer also
    // covers a call made after its deletion.
    QPointer<SignallingStudent> s(student);
    const auto send = [s, open](MediaControlType type, auto fill) {
        if (!s)
            return;
        MediaControl m;
        m.set_controltype(type);
        m.set_cid(open->cid());
        fill(m);
        s->send(SignallingModules::kLive, MEDIA_CONTROL, m);
    };
    // The steps are spaced by fixed offsets: a delay of 200 pauses at 200 ms, seeks at 500 and
    // moves at 800.
    QTimer::singleShot(delayMs, student,
        [send, open] { send(MCT_PAUSE, [&](MediaControl &m) { m.set_uri(open->uri()); }); });
    QTimer::singleShot(delayMs + 300, student,
        [send] { send(MCT_SEEK, [](MediaControl &m) { m.set_position(kSeekSeconds); }); });
    QTimer::singleShot(delayMs + 600, student, [send] {
        send(MCT_MOVED, [](MediaControl &m) {
            m.set_x(kMoveX);
            m.set_y(kMoveY);
        });
    });
}

} // namespace StudentMediaAnswer
