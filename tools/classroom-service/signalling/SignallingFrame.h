#pragma once

#include "signalling/SignallingModules.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// The classroom signalling frame, both directions. Little-endian throughout.
//   to the server:   magic u32, module u16, type u16, length u32, payload
//   from the server: magic u32, module u16, type u16, error i32, length u32, payload
// A frame from the server with a non-zero error word carries no payload: the
// client reads the next 16 bytes as the next header whatever its length says,
// so the stand-in always writes length 0 there.
namespace SignallingFrame {
constexpr quint32 magic = 0xfeb939f9u;
constexpr int toServerHeaderSize = 12;
constexpr int fromServerHeaderSize = 16;
// A large board history (100,000 strokes) takes up to about 40 MB; a larger
// length means the stream is not ours or is out of step.
constexpr quint32 maxPayload = 64u * 1024u * 1024u;

// The modules of the protocol, the client's own numbers.
constexpr quint16 moduleHeartBeat = SignallingModules::kHeartBeat;
constexpr quint16 moduleMember = SignallingModules::kMember;
constexpr quint16 moduleLive = SignallingModules::kLive;
constexpr quint16 moduleHistory = SignallingModules::kHistory;
constexpr quint16 moduleTransient = SignallingModules::kTransient;
constexpr quint16 moduleWindow = SignallingModules::kWindow;

QByteArray toServer(quint16 module, quint16 type, const QByteArray &payload);
QByteArray fromServer(quint16 module, quint16 type, const QByteArray &payload);
QByteArray errorFromServer(quint16 module, quint16 type, qint32 error);
} // namespace SignallingFrame

// One decoded frame; error is always 0 for frames to the server.
struct SignallingFrameData
{
    quint16 module = 0;
    quint16 type = 0;
    qint32 error = 0;
    QByteArray payload;
};

// Cuts a byte stream, delivered in arbitrary chunks, into frames of one
// direction. A wrong magic or an oversized length poisons the reader: the
// stream cannot be trusted any more and its owner drops the connection.
//
// Any thread, one owner.
class SignallingFrameReader
{
public:
    enum class Direction { ToServer, FromServer };
    enum class Result { NeedMore, Frame, Bad };

    explicit SignallingFrameReader(Direction direction);

    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next complete frame, if any. After Bad, stays Bad.
    Result next(SignallingFrameData &frame);
    QString problem() const { return m_problem; }
    qsizetype buffered() const { return m_buffer.size() - m_offset; }

private:
    Direction m_direction;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    QString m_problem;
};

// The entries of one (module, type) out of a record of frames, in order.
template<typename List> auto framesOf(const List &frames, quint16 module, quint16 type)
{
    QList<typename List::value_type> matching;
    for (const auto &f : frames) {
        if (f.module == module && f.type == type)
            matching.append(f);
    }
    return matching;
}
