#include "app/helpers/PictureDecoder.h"

#include "core/MainThread.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QThreadPool>

namespace PictureDecoder {

namespace {

QImage read(QImageReader &reader, int maxSide)
{
    reader.setAutoTransform(true);
    if (maxSide > 0) {
        // Orientation may swap the sides: the longer one is bounded either way.
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)
            && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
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
    return read(reader, maxSide);
}

void readFile(
    QObject *context, const QString &path, int maxSide, std::function<void(const QImage &)> done)
{
    run<QImage>(
        context, [path, maxSide] { return readFile(path, maxSide); }, std::move(done));
}

} // namespace PictureDecoder
