/*
 * Decodes a PNG held in memory through libpng's callbacks. The header is read first and its size
 * checked against the limits before pixel memory is taken. Then either all rows go straight into
 * the picture, or single rows go through an averaging filter that fills a smaller one. An error in
 * a decoding step jumps back into the helper that called libpng, which returns false. The reading
 * function owns the libpng structs and destroys them on each way out.
 */
#include "app/helpers/LargePngReader.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace LargePngReader {

namespace {

// libpng leaves by longjmp: nothing with a destructor lives in the frames
// it jumps over. The buffers belong to the caller.
struct Source
{
    const unsigned char *data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, size_t n)
{
    auto *s = static_cast<Source *>(png_get_io_ptr(png));
    // Written as a subtraction because at never passes size, so this cannot wrap, while at + n
    // could.
    if (n > s->size - s->at)
        png_error(png, "truncated");
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
}

void quiet(png_structp, png_const_charp)
{
}

void failed(png_structp png, png_const_charp)
{
    // libpng requires that its error callback does not return; the jump lands in the setjmp of the
    // helper now running.
    png_longjmp(png, 1);
}

struct Header
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int passes = 1;
};

// The header, with every kind (palette, grey, 16-bit, no alpha) turned into
// RGBA at 8 bits.
bool readHeader(png_structp png, png_infop info, Header *h)
{
    // Each helper sets its own jump point: a jump into a frame that has already returned is
    // undefined.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    h->width = png_get_image_width(png, info);
    h->height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Gives 7 passes for an interlaced file and 1 otherwise. Like the conversions above, it must
    // come before png_read_update_info, which fixes the row layout.
    h->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row buffers are made for 4 bytes a pixel; any other row size would be written past their
    // end, so it counts as a failure.
    return png_get_rowbytes(png, info) == size_t(h->width) * 4;
}

// Whole rows into rows[y]: every pass writes into the rows of the one before.
bool readWhole(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

bool readRow(png_structp png, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_row(png, row, nullptr);
    return true;
}

QSize fitted(QSize size, int maxSide, qint64 maxOutPixels)
{
    QSize out = size;
    if (maxSide > 0 && (out.width() > maxSide || out.height() > maxSide))
        out = out.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
    const qint64 pixels = qint64(out.width()) * out.height();
    if (maxOutPixels > 0 && pixels > maxOutPixels) {
        // Both sides shrink by k, so the area shrinks by k squared: 4000 × 1000 with a limit of
        // 1,000,000 gives k = 0.5 and 2000 × 500. Cutting off the fractions keeps the result under
        // the limit.
        const double k = std::sqrt(double(maxOutPixels) / double(pixels));
        out = QSize(int(out.width() * k), int(out.height() * k));
    }
    // A thin picture can lose a side to rounding: 10000 × 1 within 100 becomes 100 × 0, raised
    // here to 100 × 1.
    return out.expandedTo(QSize(1, 1));
}

// Box filter, row by row: each picture pixel is the mean of the file's
// pixels that fall in it.
class Shrinker
{
public:
    Shrinker(QImage &out, png_uint_32 width, png_uint_32 height)
        : m_out(out)
        , m_width(width)
        , m_height(height)
        , m_column(width)
        , m_sums(size_t(out.width()) * 4, 0)
        , m_counts(size_t(out.width()), 0)
    {
        for (png_uint_32 x = 0; x < width; ++x) {
            // Spreads the file's columns over the picture's: 10 columns into 4 go to
            // 0,0,0,1,1,2,2,2,3,3, so the counts are 3, 2, 3, 2. The result stays below
            // out.width() because x < width.
            m_column[x] = int(quint64(x) * quint64(out.width()) / width);
            ++m_counts[size_t(m_column[x])];
        }
    }

    // Rows must come from top to bottom, each once: a change of target row is taken to mean that
    // the previous one is complete.
    void add(png_uint_32 y, const unsigned char *row)
    {
        const int target = int(quint64(y) * quint64(m_out.height()) / m_height);
        if (target != m_row)
            flush();
        m_row = target;
        ++m_rows;
        for (png_uint_32 x = 0; x < m_width; ++x) {
            quint64 *sum = &m_sums[size_t(m_column[x]) * 4];
            for (int c = 0; c < 4; ++c)
                sum[c] += row[x * 4 + c];
        }
    }

    void flush()
    {
        // Nothing is gathered before the first row, when m_row is still -1, or straight after a
        // flush.
        if (m_rows == 0 || m_row < 0 || m_row >= m_out.height())
            return;
        uchar *line = m_out.scanLine(m_row);
        for (size_t x = 0; x < m_counts.size(); ++x) {
            // The number of file pixels in this box: its columns times the rows added. Adding n /
            // 2 below rounds to nearest, so a sum of 10 over 4 pixels gives 3, not 2.
            const quint64 n = quint64(m_counts[x]) * m_rows;
            for (int c = 0; c < 4; ++c)
                line[x * 4 + size_t(c)] = n ? uchar((m_sums[x * 4 + size_t(c)] + n / 2) / n) : 0;
        }
        std::fill(m_sums.begin(), m_sums.end(), 0);
        m_rows = 0;
    }

private:
    QImage &m_out;
    png_uint_32 m_width;
    png_uint_32 m_height;
    std::vector<int> m_column;
    std::vector<quint64> m_sums;
    std::vector<quint32> m_counts;
    int m_row = -1;
    quint64 m_rows = 0;
};

} // namespace

Result read(const QByteArray &bytes, qint64 maxPixels, int maxSide, qint64 maxOutPixels)
{
    Result result;
    // The length is tested first because the comparison reads 8 bytes. They are not consumed:
    // source starts at 0 and libpng reads the signature again.
    if (bytes.size() < 8
        || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) != 0)
        return result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, quiet);
    if (!png)
        return result;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return result;
    }
    // libpng keeps a pointer to this, so it must stay in place until the struct is destroyed.
    Source source {
        reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()), 0};
    // libpng's own limits stay (a million pixels a side): a row is read
    // whole, so a file of one endless row is refused before one is made.
    png_set_read_fn(png, &source, readBytes);

    Header header;
    const bool headerRead = readHeader(png, info, &header);
    const qint64 pixels = qint64(header.width) * header.height;
    if (!headerRead || pixels <= 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return result;
    }
    const QSize size(int(std::min<png_uint_32>(header.width, INT_MAX)),
        int(std::min<png_uint_32>(header.height, INT_MAX)));
    const QSize outSize = fitted(size, maxSide, maxOutPixels);
    // An interlaced file fills its rows in several passes: it is read whole,
    // then scaled, when its whole is allowed.
    const bool whole = outSize == size || header.passes > 1;
    // Checked before the picture is allocated. A file in one pass may exceed maxOutPixels, since
    // only one of its rows is held at a time; an interlaced one is held at full size. The width
    // test keeps a row's byte count within a signed 32-bit integer.
    if (pixels > maxPixels || header.width > 0x7fffffff / 4
        || (header.passes > 1 && maxOutPixels > 0 && pixels > maxOutPixels)) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.outcome = Outcome::tooLarge;
        return result;
    }
    // This format stores the bytes in the order R, G, B, A on any machine, as libpng writes them,
    // so rows can be decoded in place.
    QImage out(whole ? size : outSize, QImage::Format_RGBA8888);
    if (out.isNull()) {
        png_destroy_read_struct(&png, &info, nullptr);
        result.outcome = Outcome::tooLarge;
        return result;
    }
    bool ok = true;
    if (whole) {
        std::vector<png_bytep> rows(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y)
            rows[y] = out.scanLine(int(y));
        ok = readWhole(png, rows.data());
    } else {
        std::vector<unsigned char> row(size_t(header.width) * 4);
        Shrinker shrink(out, header.width, header.height);
        for (png_uint_32 y = 0; ok && y < header.height; ++y) {
            ok = readRow(png, row.data());
            if (ok)
                shrink.add(y, row.data());
        }
        // The last picture row has no following row to trigger its flush.
        shrink.flush();
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // A file that breaks off halfway gives no picture at all, even though some rows were decoded.
    if (!ok)
        return result;
    // Sizes differ here only for an interlaced file, which was read whole and still has to shrink.
    result.image = out.size() == outSize
        ? std::move(out)
        : out.scaled(outSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.outcome = Outcome::read;
    return result;
}

QImage read(const QByteArray &bytes, qint64 maxPixels)
{
    // With the same number for both limits nothing is scaled: a file large enough to need it is
    // already refused as too large.
    return read(bytes, maxPixels, 0, maxPixels).image;
}

} // namespace LargePngReader
