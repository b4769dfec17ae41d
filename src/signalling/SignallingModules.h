#pragma once

#include <QtGlobal>

// The module numbers of the classroom signalling frame header. The type
// numbers within each module are the enums of the generated schemas
// (ProtoMsg::PEN_DOWN, ProtoMsg::MEMBER_RESPONSE, …).
namespace SignallingModules {

// Heartbeats: the payload is the sender's timestamp in milliseconds.
inline constexpr quint16 kHeartBeat = 0;
// Joining, the reconnect handshake, members' presence.
inline constexpr quint16 kMember = 1;
// Live classroom messages the room keeps (canvas, controls, documents).
inline constexpr quint16 kLive = 2;
// The history lists replayed after every join.
inline constexpr quint16 kHistory = 3;
// Live messages the room does not keep (laser, pointer, emoticons, timers).
inline constexpr quint16 kTransient = 4;
// Window controls, and the window history.
inline constexpr quint16 kWindow = 5;

} // namespace SignallingModules
