#include "app/helpers/LargePngReader.h"

#include <png.h>

#include <cstring>

namespace LargePngReader {

QImage read(const QByteArray &bytes, qint64 maxPixels)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), size_t(bytes.size())))
        return {};
    const qint64 pixels = qint64(png.width) * png.height;
    if (pixels <= 0 || pixels > maxPixels) {
        png_image_free(&png);
        return {};
    }
    // R, G, B, A bytes on any machine, as this format keeps them. 16-bit
    // values are taken as the sRGB they are in photos, not as linear light,
    // unless the file says otherwise.
    png.format = PNG_FORMAT_RGBA;
    png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    QImage out(int(png.width), int(png.height), QImage::Format_RGBA8888);
    if (out.isNull()) {
        png_image_free(&png);
        return {};
    }
    if (!png_image_finish_read(
            &png, nullptr, out.bits(), png_int_32(out.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return out;
}

} // namespace LargePngReader
