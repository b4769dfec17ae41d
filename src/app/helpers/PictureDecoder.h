#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QThreadPool;

// Reads local pictures (a pasted one, a chosen file, one given back to a
// chat) away from the main thread: a photo of tens of megapixels takes long
// enough to decode and scale that the window would stop answering. The work
// runs one job at a time, in the order asked, so the answers come back in
// that order.
namespace PictureDecoder {

// Any thread. Where the work runs; tests hold it to see the window answer
// while a picture waits.
QThreadPool &pool();

// Main thread. Runs work on the decoding thread and hands its result to done
// on the main thread; nothing runs once context is gone.
void start(QObject *context, std::function<void()> work, std::function<void()> done);

template<typename T>
void run(QObject *context, std::function<T()> work, std::function<void(T)> done)
{
    auto result = std::make_shared<T>();
    start(
        context, [result, work = std::move(work)] { *result = work(); },
        [result, done = std::move(done)] { done(std::move(*result)); });
}

// Any thread. A picture file with its orientation applied, at most maxSide
// pixels on a side when maxSide > 0 (scaled as it is read); null when it
// cannot be read. A PNG too large for Qt's reader is read at 8 bits a
// channel when it has at most kMaxLargePixels pixels.
QImage readFile(const QString &path, int maxSide = 0);
// Any thread. The same of a picture's bytes (a pasted one).
QImage readBytes(const QByteArray &bytes, int maxSide = 0);

// 256 MB once read: a photo of 64 megapixels.
inline constexpr qint64 kMaxLargePixels = 64ll * 1024 * 1024;

// Main thread. readFile on the decoding thread.
void readFile(
    QObject *context, const QString &path, int maxSide, std::function<void(const QImage &)> done);

} // namespace PictureDecoder
