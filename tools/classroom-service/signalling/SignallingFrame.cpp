/*
 * Writes signalling frames in either direction and cuts a received byte stream back into them. The
 * builders share one header writer and append the payload; the reader collects chunks in a buffer
 * and keeps an offset to the first unread byte. Call append as data arrives, then next until it
 * stops returning Frame, since one chunk may hold several frames.
 */
#include "classroom-service/signalling/SignallingFrame.h"

#include <QtEndian>

namespace {
QByteArray header(int size, quint16 module, quint16 type, qint32 error, quint32 length)
{
    // The bytes start uninitialised, so size must be one of the two header sizes: the branches
    // then fill all 12 (4+2+2+4) or all 16 (4+2+2+4+4).
    QByteArray bytes(size, Qt::Uninitialized);
    char *p = bytes.data();
    qToLittleEndian<quint32>(SignallingFrame::magic, p);
    qToLittleEndian<quint16>(module, p + 4);
    qToLittleEndian<quint16>(type, p + 6);
    if (size == SignallingFrame::fromServerHeaderSize) {
        qToLittleEndian<qint32>(error, p + 8);
        qToLittleEndian<quint32>(length, p + 12);
    } else {
        qToLittleEndian<quint32>(length, p + 8);
    }
    return bytes;
}
} // namespace

namespace SignallingFrame {
QByteArray toServer(quint16 module, quint16 type, const QByteArray &payload)
{
    QByteArray frame = header(toServerHeaderSize, module, type, 0, quint32(payload.size()));
    frame.append(payload);
    return frame;
}

QByteArray fromServer(quint16 module, quint16 type, const QByteArray &payload)
{
    QByteArray frame = header(fromServerHeaderSize, module, type, 0, quint32(payload.size()));
    frame.append(payload);
    return frame;
}

QByteArray errorFromServer(quint16 module, quint16 type, qint32 error)
{
    return header(fromServerHeaderSize, module, type, error, 0);
}
} // namespace SignallingFrame

SignallingFrameReader::SignallingFrameReader(Direction direction)
    : m_direction(direction)
{
}

SignallingFrameReader::Result SignallingFrameReader::next(SignallingFrameData &frame)
{
    if (!m_problem.isEmpty())
        return Result::Bad;
    const bool fromServer = m_direction == Direction::FromServer;
    const int headerSize
        = fromServer ? SignallingFrame::fromServerHeaderSize : SignallingFrame::toServerHeaderSize;
    if (buffered() < headerSize)
        return Result::NeedMore;

    const char *p = m_buffer.constData() + m_offset;
    const quint32 magic = qFromLittleEndian<quint32>(p);
    if (magic != SignallingFrame::magic) {
        // The problem text doubles as the flag that makes later calls return Bad, so it must not
        // be empty.
        m_problem = QStringLiteral("wrong magic 0x%1").arg(magic, 8, 16, QLatin1Char('0'));
        return Result::Bad;
    }
    const qint32 error = fromServer ? qFromLittleEndian<qint32>(p + 8) : 0;
    // Length is the last word of either header: offset 8 of 12, or offset 12 of 16.
    const quint32 length = qFromLittleEndian<quint32>(p + headerSize - 4);
    // An error header is followed directly by the next header.
    const quint32 payloadSize = error != 0 ? 0 : length;
    if (payloadSize > SignallingFrame::maxPayload) {
        m_problem = QStringLiteral("payload of %1 bytes").arg(length);
        return Result::Bad;
    }
    // Nothing has been consumed yet, so a later call reads the same header again once more bytes
    // have come.
    if (buffered() < headerSize + qsizetype(payloadSize))
        return Result::NeedMore;

    frame.module = qFromLittleEndian<quint16>(p + 4);
    frame.type = qFromLittleEndian<quint16>(p + 6);
    frame.error = error;
    // This constructor copies the bytes, so the payload outlives the compaction below.
    frame.payload = QByteArray(p + headerSize, qsizetype(payloadSize));
    m_offset += headerSize + qsizetype(payloadSize);
    // Compact now and then rather than after every frame.
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    } else if (m_offset > 64 * 1024) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return Result::Frame;
}
