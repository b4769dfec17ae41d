/*
 * Takes picture data from a clipboard in falling order of preference and stops at the first source
 * that has bytes.
 */
#include "app/helpers/ClipboardPicture.h"

#include <QImageReader>
#include <QMimeData>

ClipboardSource clipboardPicture(const QMimeData *data)
{
    ClipboardSource source;
    if (!data)
        return source;
    source.png = data->data(QStringLiteral("image/png"));
    // Kept apart from the bytes, because a format can be listed while its data comes back empty.
    source.offered = data->hasFormat(QStringLiteral("image/png"));
    if (!source.png.isEmpty())
        return source;
    static const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString &format : data->formats()) {
        if (format.startsWith(QLatin1String("image/")) && readable.contains(format.toLatin1())) {
            source.offered = true;
            source.other = data->data(format);
            if (!source.other.isEmpty())
                return source;
        }
    }
    // Reached only when no encoded bytes were found.
    if (data->hasImage())
        source.image = qvariant_cast<QImage>(data->imageData());
    return source;
}
