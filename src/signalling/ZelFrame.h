#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

// The classroom signalling frame. All integers are little-endian.
//   to the server:   magic u32, module u16, type u16, length u32, payload
//   from the server: magic u32, module u16, type u16, error i32, length u32, payload
namespace ZelFrame {

inline constexpr quint32 kMagic = 0xfeb939f9u;
inline constexpr int kOutgoingHeaderSize = 12;
inline constexpr int kIncomingHeaderSize = 16;
// Past this a length field is taken for a desynchronised or hostile stream;
// a 100,000-stroke board history takes up to about 40 MB.
inline constexpr quint32 kMaxPayloadSize = 64u * 1024u * 1024u;

// A frame to the server: the 12-byte header followed by the payload.
QByteArray encodeOutgoing(quint16 module, quint16 type, QByteArrayView payload);

// A frame as the server sends it (for tests and benchmarks).
QByteArray encodeIncoming(quint16 module, quint16 type, QByteArrayView payload, qint32 error = 0);

} // namespace ZelFrame

// Reads server frames from a byte stream that arrives in arbitrary chunks:
// a header state (16 bytes), then a payload state (length bytes). Frames and
// error words are handed to the sink in order, synchronously, before the
// next header is read. Not thread-safe: one reader per connection thread.
class ZelFrameReader
{
public:
    class Sink
    {
    public:
        virtual ~Sink() = default;
        // payload is empty for a length-0 frame; it is valid during the call only.
        virtual void frameReceived(quint16 module, quint16 type, QByteArrayView payload) = 0;
        virtual void errorWordReceived(qint32 error) = 0;
    };

    enum class Result {
        Ok,
        BadMagic, // the stream lost its framing; the connection must go
        PayloadTooLarge, // length field past kMaxPayloadSize
    };

    enum class State { Header, Payload };

    // Consumes chunk. After a result other than Ok the reader is stopped:
    // further input is ignored until reset().
    Result feed(QByteArrayView chunk, Sink &sink);
    void reset();

    State state() const { return m_state; }
    // The offending length or magic of the last failure, for the console.
    quint32 lastBadValue() const { return m_lastBadValue; }
    qsizetype bufferedBytes() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    State m_state = State::Header;
    quint16 m_module = 0;
    quint16 m_type = 0;
    quint32 m_length = 0;
    quint32 m_lastBadValue = 0;
    bool m_stopped = false;
};
