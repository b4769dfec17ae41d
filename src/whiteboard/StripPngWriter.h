#pragma once

#include <QString>
#include <vector>
#include <zlib.h>

class QIODevice;
class QImage;

// Writes a PNG (8-bit RGBA) a band of rows at a time, so that the picture
// of a whole board never has to be held in one piece: its rows are painted
// into a strip, handed over, and the strip is painted again.
class StripPngWriter
{
public:
    // Writes the file's header; the picture is width × height pixels.
    StripPngWriter(QIODevice &out, int width, int height);
    ~StripPngWriter();
    StripPngWriter(const StripPngWriter &) = delete;
    StripPngWriter &operator=(const StripPngWriter &) = delete;

    // Appends the first count rows of rows (premultiplied ARGB32, at least
    // as wide as the picture), below those given before; false once a write
    // failed or the picture would grow past its height.
    bool addRows(const QImage &rows, int count);
    // Ends the file; false when a write failed or rows are missing.
    bool finish();
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &error);
    bool compress(int flush);
    bool writeChunk(const char *type, const unsigned char *data, size_t size);

    QIODevice &m_out;
    int m_width;
    int m_height;
    int m_rows = 0;
    bool m_streaming = false;
    z_stream m_zip {};
    std::vector<unsigned char> m_row;
    std::vector<unsigned char> m_compressed;
    QString m_error;
};
