#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkDiskCache;
class QNetworkReply;

// What a load gave: the image and where it came from, or why there is none.
struct WebImageResult
{
    enum class Source { none, memory, disk, network };

    QUrl url;
    QImage image;
    Source source = Source::none;
    QString error; // empty on success

    bool ok() const { return !image.isNull(); }
};

// How picture bytes are read. A cap of 0 is no cap; a picture over a cap is
// refused before it is decoded.
struct WebImageDecodeOptions
{
    int maxSide = 0;
    qint64 maxPixels = 0;
    // Turned as the orientation photos carry says; when false the format's
    // own default stands.
    bool applyOrientation = true;
};

// The downloader and cache behind every web picture of the program (avatars,
// chat pictures, covers): a memory cache of decoded images, a disk cache of
// the replies (as the server's cache headers allow), one request per address
// however many views wait for it, and decoding off the main thread.
//
// Main thread.
class WebImageLoader : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const WebImageResult &)>;

    // The program's loader, caching under $XDG_CACHE_HOME/TaliroTeacher/images.
    static WebImageLoader &shared();

    explicit WebImageLoader(const QString &diskCacheDir, QObject *parent = nullptr);
    ~WebImageLoader() override;

    // Calls done once on the main thread: at once for an image in memory or
    // an empty or invalid address (an error), later otherwise. When context
    // is given and dies first, done is dropped.
    void load(const QUrl &url, QObject *context, Completion done);

    QImage cachedImage(const QUrl &url) const;
    // A picture of our own, uploaded to url: loads of the address are
    // answered with it, even while the service cannot be reached.
    void remember(const QUrl &url, const QImage &image);
    void clearMemory();

    // The picture in `bytes`, null when it cannot be read or is refused.
    // Any thread.
    static QImage decode(const QByteArray &bytes, const WebImageDecodeOptions &options = {});

    static constexpr int kMemoryCacheKiB = 64 * 1024;
    static constexpr qint64 kDiskCacheBytes = 200ll * 1024 * 1024;
    static constexpr qint64 kMaxImageBytes = 30ll * 1024 * 1024;

private:
    struct Waiter
    {
        QPointer<QObject> context;
        bool hasContext = false;
        Completion done;
    };

    void finished(QNetworkReply *reply);
    void deliver(const QString &key, const WebImageResult &result);

    QNetworkAccessManager m_network;
    QNetworkDiskCache *m_disk = nullptr;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
};
