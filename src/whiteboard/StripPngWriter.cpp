/*
 * Encodes a PNG piece by piece into a device that has to outlive the writer. The constructor
 * writes the signature and header, addRows feeds each row to one zlib stream that spans the whole
 * picture, and finish drains that stream and writes the end chunk. The first error is kept, and
 * addRows and finish then return false without writing more, so errorString tells what went wrong
 * first.
 */
#include "whiteboard/StripPngWriter.h"

#include <QIODevice>
#include <QImage>
#include <QtEndian>

namespace {
// The size of the output buffer, and so also the most data one IDAT chunk carries.
constexpr size_t kChunkBytes = 256 * 1024;
} // namespace

StripPngWriter::StripPngWriter(QIODevice &out, int width, int height)
    : m_out(out)
    , m_width(width)
    , m_height(height)
{
    if (width <= 0 || height <= 0) {
        fail(QStringLiteral("an empty picture"));
        return;
    }
    // One filter byte, then four bytes a pixel: a picture 100 pixels wide needs 401.
    m_row.resize(size_t(width) * 4 + 1);
    m_compressed.resize(kChunkBytes);
    if (deflateInit(&m_zip, Z_DEFAULT_COMPRESSION) != Z_OK) {
        fail(QStringLiteral("no compressor"));
        return;
    }
    // From here on the destructor must end the stream, even if a write below fails.
    m_streaming = true;
    // With its closing zero the array has nine bytes; only the first eight belong in the file.
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (m_out.write(signature, 8) != 8) {
        fail(m_out.errorString());
        return;
    }
    unsigned char header[13];
    qToBigEndian<quint32>(quint32(width), header);
    qToBigEndian<quint32>(quint32(height), header + 4);
    header[8] = 8; // bits per channel
    header[9] = 6; // red, green, blue and alpha
    header[10] = 0; // deflate
    header[11] = 0; // the adaptive filters
    header[12] = 0; // not interlaced
    // The result needs no check here: a failure stays in m_error and stops the later calls.
    writeChunk("IHDR", header, sizeof header);
}

StripPngWriter::~StripPngWriter()
{
    if (m_streaming)
        deflateEnd(&m_zip);
}

bool StripPngWriter::fail(const QString &error)
{
    // An empty m_error means that nothing has failed, so an error without a text gets one.
    if (m_error.isEmpty())
        m_error = error.isEmpty() ? QStringLiteral("unknown error") : error;
    return false;
}

bool StripPngWriter::addRows(const QImage &rows, int count)
{
    if (!m_error.isEmpty())
        return false;
    // Checked before any row is compressed, so a refused band adds nothing to the stream. With 90
    // of 100 rows written, a band of 10 fits and one of 20 ends the writing for good.
    if (count < 0 || count > rows.height() || rows.width() < m_width
        || (rows.format() != QImage::Format_ARGB32_Premultiplied
            && rows.format() != QImage::Format_ARGB32)
        || m_rows + count > m_height)
        return fail(QStringLiteral("rows that do not fit the picture"));
    const bool premultiplied = rows.format() == QImage::Format_ARGB32_Premultiplied;
    for (int y = 0; y < count; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rows.constScanLine(y));
        unsigned char *out = m_row.data();
        *out++ = 0; // no filter: a board is mostly empty, which packs well as it is
        for (int x = 0; x < m_width; ++x) {
            QRgb p = in[x];
            // PNG stores colours not multiplied by alpha: a red of 128 at alpha 128 is written as
            // 255. Opaque pixels are the same in both forms and skip the conversion.
            if (premultiplied && qAlpha(p) != 255)
                p = qAlpha(p) == 0 ? 0 : qUnpremultiply(p);
            *out++ = uchar(qRed(p));
            *out++ = uchar(qGreen(p));
            *out++ = uchar(qBlue(p));
            *out++ = uchar(qAlpha(p));
        }
        m_zip.next_in = m_row.data();
        m_zip.avail_in = uInt(m_row.size());
        if (!compress(Z_NO_FLUSH))
            return false;
    }
    m_rows += count;
    return true;
}

bool StripPngWriter::finish()
{
    if (!m_error.isEmpty())
        return false;
    if (m_rows != m_height)
        return fail(QStringLiteral("%1 of %2 rows written").arg(m_rows).arg(m_height));
    if (!compress(Z_FINISH))
        return false;
    deflateEnd(&m_zip);
    // Keeps the destructor from ending the stream a second time.
    m_streaming = false;
    return writeChunk("IEND", nullptr, 0);
}

// Calls deflate until it leaves room in the output buffer. A full buffer may mean that more is
// waiting; room left means the row is used up and m_row can be filled again.
bool StripPngWriter::compress(int flush)
{
    int result = Z_OK;
    do {
        m_zip.next_out = m_compressed.data();
        m_zip.avail_out = uInt(m_compressed.size());
        result = deflate(&m_zip, flush);
        // Z_BUF_ERROR is let through, as it only says that no progress was possible, for instance
        // after a round that filled the buffer exactly.
        if (result == Z_STREAM_ERROR)
            return fail(QStringLiteral("compression failed"));
        const size_t made = m_compressed.size() - m_zip.avail_out;
        // deflate gathers input, so a row often yields no output yet; no empty chunk is written
        // then.
        if (made > 0 && !writeChunk("IDAT", m_compressed.data(), made))
            return false;
    } while (m_zip.avail_out == 0);
    if (flush == Z_FINISH && result != Z_STREAM_END)
        return fail(QStringLiteral("compression did not end"));
    return true;
}

bool StripPngWriter::writeChunk(const char *type, const unsigned char *data, size_t size)
{
    if (!m_error.isEmpty())
        return false;
    unsigned char length[4];
    qToBigEndian<quint32>(quint32(size), length);
    // The checksum covers the type and the data but not the length, and the length counts the data
    // alone.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(type), 4);
    if (size > 0)
        crc = crc32(crc, data, uInt(size));
    unsigned char check[4];
    qToBigEndian<quint32>(quint32(crc), check);
    const bool written = m_out.write(reinterpret_cast<const char *>(length), 4) == 4
        && m_out.write(type, 4) == 4
        && (size == 0
            || m_out.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size))
        && m_out.write(reinterpret_cast<const char *>(check), 4) == 4;
    return written || fail(m_out.errorString());
}
