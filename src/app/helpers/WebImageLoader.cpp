/*
 * Answers picture requests from a memory cache first, then through a network manager with a disk
 * cache. A request that misses memory is queued in m_waiting under its fully encoded address, and
 * only the first one for an address goes out. When the reply ends, finished hands the bytes to a
 * pool thread for decoding, and a continuation on the loader's thread stores the image and
 * delivers it. Failures go through the same deliver, so waiters get an answer either way.
 */
#include "app/helpers/WebImageLoader.h"

#include "core/Log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFuture>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>

#include <memory>

namespace {

int costOf(const QImage &image)
{
    // The cost in KiB, the unit of the memory cache's limit: 200 by 100 pixels at 4 bytes each are
    // 80000 bytes, so 78. Tiny images count as 1, since a cost of 0 would never fill the cache.
    return int(qMax<qsizetype>(1, image.sizeInBytes() / 1024));
}

} // namespace

QImage WebImageLoader::decode(const QByteArray &bytes, const WebImageDecodeOptions &options)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (options.maxSide > 0 || options.maxPixels > 0) {
        const QSize size = reader.size();
        // With a cap set, a format that does not tell its size up front is refused, as the cap
        // could not be checked.
        if (!size.isValid() || size.isEmpty())
            return {};
        if (options.maxSide > 0
            && (size.width() > options.maxSide || size.height() > options.maxSide))
            return {};
        // Widened to 64 bits before multiplying, so that huge sides cannot overflow int.
        if (options.maxPixels > 0 && qint64(size.width()) * size.height() > options.maxPixels)
            return {};
    }
    if (options.applyOrientation)
        reader.setAutoTransform(true);
    return reader.read();
}

WebImageLoader &WebImageLoader::shared()
{
    // The application owns the loader and deletes it; the QPointer then turns null instead of
    // dangling.
    static QPointer<WebImageLoader> instance;
    if (!instance) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
            + QStringLiteral("/TaliroTeacher/images");
        instance = new WebImageLoader(dir, QCoreApplication::instance());
    }
    return *instance;
}

WebImageLoader::WebImageLoader(const QString &diskCacheDir, QObject *parent)
    : QObject(parent)
    , m_network(this)
    , m_memory(kMemoryCacheKiB)
{
    m_disk = new QNetworkDiskCache(&m_network);
    m_disk->setCacheDirectory(diskCacheDir);
    m_disk->setMaximumCacheSize(kDiskCacheBytes);
    m_network.setCache(m_disk);
    connect(&m_network, &QNetworkAccessManager::finished, this, &WebImageLoader::finished);
}

WebImageLoader::~WebImageLoader()
{
    // Replies still running die with the network manager; their waiters are
    // dropped with m_waiting.
    m_waiting.clear();
}

void WebImageLoader::load(const QUrl &url, QObject *context, Completion done)
{
    WebImageResult result;
    result.url = url;
    if (url.isEmpty() || !url.isValid()) {
        result.error = QStringLiteral("no image address");
        if (done)
            done(result);
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    if (const QImage *hit = m_memory.object(key)) {
        result.image = *hit;
        result.source = WebImageResult::Source::memory;
        if (done)
            done(result);
        return;
    }

    auto &waiters = m_waiting[key];
    // Whether a context was given is noted separately, because a null QPointer alone cannot tell a
    // context that died from one never passed.
    waiters.append(Waiter {context, context != nullptr, std::move(done)});
    if (waiters.size() > 1)
        return; // a request for this address is already on its way

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network.get(request);
    // The reply carries its key, since after a redirect its own address may differ from the one
    // the waiters are filed under.
    reply->setProperty("taliroImageKey", key);
    // Refuse replies that would not fit in any sensible picture.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting still ends in finished, with an error, so the waiters are told.
        if (received > kMaxImageBytes)
            reply->abort();
    });
}

void WebImageLoader::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QString key = reply->property("taliroImageKey").toString();
    WebImageResult result;
    result.url = QUrl(key);
    if (reply->error() != QNetworkReply::NoError) {
        result.error = reply->errorString();
        consoleLog(QStringLiteral("image load failed: %1 (%2)")
                       .arg(reply->url().toString(), result.error));
        // Nothing is cached for a failure, so the next load of the address sends a new request.
        deliver(key, result);
        return;
    }
    const bool fromDisk = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
    const QByteArray bytes = reply->readAll();

    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    // The task holds its own references to the promise and the bytes and touches no member, so it
    // can outlive both the reply and the loader.
    QThreadPool::globalInstance()->start([promise, bytes] {
        promise->addResult(decode(bytes));
        promise->finish();
    });
    // The continuation runs on our thread, and not at all once we are gone.
    future.then(this, [this, key, result, fromDisk](const QImage &image) mutable {
        if (image.isNull()) {
            result.error = QStringLiteral("the image data could not be read");
        } else {
            result.image = image;
            result.source
                = fromDisk ? WebImageResult::Source::disk : WebImageResult::Source::network;
            // The cache owns this copy, which shares its pixels with the result. An image costing
            // more than the whole limit is dropped by insert at once, but the waiters still get
            // theirs from the result.
            m_memory.insert(key, new QImage(image), costOf(image));
        }
        deliver(key, result);
    });
}

void WebImageLoader::deliver(const QString &key, const WebImageResult &result)
{
    // Taken out before any callback runs: a callback that loads the same address again then starts
    // a fresh list instead of changing the one being walked.
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &w : waiters) {
        if (w.hasContext && !w.context)
            continue; // the view went away while we loaded
        if (w.done)
            w.done(result);
    }
}

QImage WebImageLoader::cachedImage(const QUrl &url) const
{
    const QImage *hit = m_memory.object(url.toString(QUrl::FullyEncoded));
    return hit ? *hit : QImage();
}

void WebImageLoader::remember(const QUrl &url, const QImage &image)
{
    if (url.isValid() && !image.isNull())
        m_memory.insert(url.toString(QUrl::FullyEncoded), new QImage(image), costOf(image));
}

void WebImageLoader::clearMemory()
{
    m_memory.clear();
}
