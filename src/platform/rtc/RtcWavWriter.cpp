/*
 * Streams samples to disk and fills in the sizes afterwards. open writes a header with size 0,
 * write appends and counts bytes, and finish overwrites the same 44 bytes using that count. The
 * first failed write sets m_failed, which makes later writes return false and finish report the
 * stored reason.
 */
#include "platform/rtc/RtcWavWriter.h"

#include <QtEndian>

namespace {
void putLE32(QByteArray &b, quint32 v)
{
    char bytes[4];
    qToLittleEndian(v, bytes);
    b.append(bytes, 4);
}
void putLE16(QByteArray &b, quint16 v)
{
    char bytes[2];
    qToLittleEndian(v, bytes);
    b.append(bytes, 2);
}
// The largest data chunk a 32-bit RIFF size can describe.
constexpr qint64 kMaxData = 0xFFFFFFFFLL - 36;
} // namespace

RtcWavWriter::RtcWavWriter(int sampleRate, int channels)
    : m_sampleRate(sampleRate)
    , m_channels(channels)
{
}

RtcWavWriter::~RtcWavWriter()
{
    abandon();
}

QByteArray RtcWavWriter::header(int sampleRate, int channels, quint32 dataBytes)
{
    QByteArray h;
    h.reserve(44);
    h.append("RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and size, so it is 44 - 8 = 36 plus the
    // data.
    putLE32(h, 36 + dataBytes);
    h.append("WAVEfmt ");
    putLE32(h, 16);
    putLE16(h, 1); // PCM
    putLE16(h, quint16(channels));
    putLE32(h, quint32(sampleRate));
    // Bytes per second: 16000 Hz mono gives 16000 * 1 * 2 = 32000.
    putLE32(h, quint32(sampleRate * channels * 2));
    putLE16(h, quint16(channels * 2));
    putLE16(h, 16);
    h.append("data");
    putLE32(h, dataBytes);
    return h;
}

bool RtcWavWriter::open(const QString &path, QString *error)
{
    abandon();
    m_dataBytes = 0;
    m_failed = false;
    m_error.clear();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || m_file.write(header(m_sampleRate, m_channels, 0)) != 44) {
        // Read before close(), which resets the file's error.
        if (error)
            *error = m_file.errorString();
        m_file.close();
        return false;
    }
    return true;
}

bool RtcWavWriter::write(const char *data, qint64 size)
{
    if (!m_file.isOpen() || m_failed || size <= 0)
        return !m_failed;
    if (m_dataBytes + size > kMaxData || m_file.write(data, size) != size) {
        m_failed = true;
        // Over the limit the file write is never tried, so the file has no error of its own to
        // report.
        m_error = m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                         : QStringLiteral("recording too long");
        return false;
    }
    m_dataBytes += size;
    return true;
}

bool RtcWavWriter::finish(QString *error)
{
    if (!m_file.isOpen()) {
        if (error)
            *error = QStringLiteral("no recording");
        return false;
    }
    bool ok = !m_failed && m_dataBytes > 0;
    QString why = m_failed ? m_error : QStringLiteral("nothing was recorded");
    if (ok) {
        // Back to the start, so the final header replaces the first one.
        ok = m_file.seek(0)
            && m_file.write(header(m_sampleRate, m_channels, quint32(m_dataBytes))) == 44
            && m_file.flush();
        if (!ok)
            why = m_file.errorString();
    }
    m_file.close();
    if (!ok && error)
        *error = why;
    return ok;
}

void RtcWavWriter::abandon()
{
    if (m_file.isOpen())
        m_file.close();
}
