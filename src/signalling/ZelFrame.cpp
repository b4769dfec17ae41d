/*
 * Builds signalling frames and cuts a received byte stream back into them. Both encoders share one
 * routine and differ only in header size and in whether an error word is written. The reader loops
 * over a chunk, switching between header and payload states, and hands results to the sink as it
 * goes. The state, the decoded header fields and any unread bytes carry over between calls, so a
 * frame may be split at any byte. A bad header stops the reader until it is reset.
 */
#include "signalling/ZelFrame.h"

#include <QtEndian>

namespace ZelFrame {

namespace {

// Magic, module and type, then the length; the incoming header has the error
// word in between.
QByteArray encode(
    int headerSize, quint16 module, quint16 type, const qint32 *error, QByteArrayView payload)
{
    QByteArray frame(headerSize + payload.size(), Qt::Uninitialized);
    char *p = frame.data();
    qToLittleEndian<quint32>(kMagic, p);
    qToLittleEndian<quint16>(module, p + 4);
    qToLittleEndian<quint16>(type, p + 6);
    if (error)
        qToLittleEndian<qint32>(*error, p + 8);
    // The length is the last word of either header: at offset 8 of the 12-byte one, at offset 12
    // of the 16-byte one.
    qToLittleEndian<quint32>(quint32(payload.size()), p + headerSize - 4);
    if (!payload.isEmpty())
        memcpy(p + headerSize, payload.data(), size_t(payload.size()));
    return frame;
}

} // namespace

QByteArray encodeOutgoing(quint16 module, quint16 type, QByteArrayView payload)
{
    return encode(kOutgoingHeaderSize, module, type, nullptr, payload);
}

QByteArray encodeIncoming(quint16 module, quint16 type, QByteArrayView payload, qint32 error)
{
    return encode(kIncomingHeaderSize, module, type, &error, payload);
}

} // namespace ZelFrame

void ZelFrameReader::reset()
{
    m_buffer.clear();
    m_offset = 0;
    m_state = State::Header;
    m_length = 0;
    m_stopped = false;
}

ZelFrameReader::Result ZelFrameReader::feed(QByteArrayView chunk, Sink &sink)
{
    if (m_stopped)
        return Result::Ok;

    // Whole frames inside the chunk are read in place; only a partial frame
    // at its end is kept for the next chunk.
    const bool buffered = m_offset < m_buffer.size();
    if (buffered) {
        m_buffer.append(chunk.data(), chunk.size());
        chunk = QByteArrayView(m_buffer).sliced(m_offset);
    }
    qsizetype pos = 0;
    const qsizetype end = chunk.size();
    const char *data = chunk.data();
    Result result = Result::Ok;

    while (result == Result::Ok) {
        if (m_state == State::Header) {
            // Nothing of a short header is consumed, so it is read again from its first byte once
            // more input arrives.
            if (end - pos < ZelFrame::kIncomingHeaderSize)
                break;
            const char *h = data + pos;
            const quint32 magic = qFromLittleEndian<quint32>(h);
            if (magic != ZelFrame::kMagic) {
                m_lastBadValue = magic;
                result = Result::BadMagic;
                break;
            }
            m_module = qFromLittleEndian<quint16>(h + 4);
            m_type = qFromLittleEndian<quint16>(h + 6);
            const qint32 error = qFromLittleEndian<qint32>(h + 8);
            m_length = qFromLittleEndian<quint32>(h + 12);
            pos += ZelFrame::kIncomingHeaderSize;
            if (error != 0) {
                // An error header carries no payload, whatever its length says.
                sink.errorWordReceived(error);
                continue;
            }
            if (m_length > ZelFrame::kMaxPayloadSize) {
                m_lastBadValue = m_length;
                result = Result::PayloadTooLarge;
                break;
            }
            if (m_length == 0) {
                sink.frameReceived(m_module, m_type, QByteArrayView());
                continue;
            }
            m_state = State::Payload;
        } else {
            // The header is already consumed here. With length 10 and 4 bytes at hand, those 4 are
            // kept, and a later chunk of 6 completes the frame.
            if (end - pos < qsizetype(m_length))
                break;
            const QByteArrayView payload(data + pos, qsizetype(m_length));
            pos += qsizetype(m_length);
            m_state = State::Header;
            sink.frameReceived(m_module, m_type, payload);
        }
    }

    if (result != Result::Ok) {
        m_stopped = true;
        m_buffer.clear();
        m_offset = 0;
        return result;
    }
    if (buffered) {
        // The position counts from the old offset, since the view began there. Trimming waits
        // until the loop is over because payload views point into this buffer.
        m_offset += pos;
        if (m_offset == m_buffer.size()) {
            m_buffer.clear();
            m_offset = 0;
        } else if (m_offset > 64 * 1024 && m_offset * 2 > m_buffer.size()) {
            // Moves the tail only when it is shorter than what is dropped: at offset 70,000 of
            // 100,000 bytes, 30,000 are moved.
            m_buffer.remove(0, m_offset);
            m_offset = 0;
        }
    } else if (pos < end) {
        m_buffer = chunk.sliced(pos).toByteArray();
        m_offset = 0;
    }
    return result;
}
