#include "app/helpers/PictureDecoder.h"

#include "app/helpers/LargePngReader.h"
#include "core/MainThread.h"

#include <QBuffer>
#include <QFile>

#include <QCoreApplication>
#include <QImageReader>
#include <QThreadPool>

namespace PictureDecoder {

namespace {

// bytes: the picture's bytes again, read only when Qt's reader refused a PNG.
QImage read(QImageReader &reader, int maxSide, const std::function<QByteArray()> &bytes)
{
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const QByteArray format = reader.format(); // forgotten once a read failed
    if (maxSide > 0) {
        // Orientation may swap the sides: the longer one is bounded either way.
        if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)
            && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    // Qt reads a PNG whole before it scales it, and refuses one whose whole
    // takes more than its cap (128 MB: a 16-bit photo of 5000 × 3500).
    if (image.isNull() && format == "png" && size.isValid())
        image = LargePngReader::read(bytes(), kMaxLargePixels);
    if (maxSide > 0 && (image.width() > maxSide || image.height() > maxSide))
        image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QThreadPool &pool()
{
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        return p;
    }();
    return *threads;
}

void start(QObject *context, std::function<void()> work, std::function<void()> done)
{
    QPointer<QObject> alive = context;
    pool().start([alive, work = std::move(work), done = std::move(done)] {
        work();
        // Checked on the main thread, where the context dies.
        runOnMainThread([alive, done] {
            if (alive)
                done();
        });
    });
}

QImage readFile(const QString &path, int maxSide)
{
    QImageReader reader(path);
    return read(reader, maxSide, [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
}

QImage readBytes(const QByteArray &bytes, int maxSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, maxSide, [&bytes] { return bytes; });
}

void readFile(
    QObject *context, const QString &path, int maxSide, std::function<void(const QImage &)> done)
{
    run<QImage>(
        context, [path, maxSide] { return readFile(path, maxSide); }, std::move(done));
}

} // namespace PictureDecoder
