/*
 * Turns picture files and bytes into bounded images, and images into files fit for upload. Both
 * decoding entries meet in one function, which chooses between Qt's reader and the row-by-row PNG
 * reader and records why a picture was refused. The asynchronous calls wrap the blocking ones: the
 * work goes to the reader's single-thread pool and the answer is posted back to the main thread.
 * For upload, a picture is encoded again, with less quality or fewer pixels, until it fits, and
 * then written under a name reserved for it alone.
 */
#include "app/helpers/PictureDecoder.h"

#include "app/helpers/LargePngReader.h"
#include "core/MainThread.h"

#include <QAtomicInteger>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace PictureDecoder {

namespace {

QSize fitted(QSize size, int maxSide)
{
    QSize out = size;
    if (maxSide > 0 && (out.width() > maxSide || out.height() > maxSide))
        out = out.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
    const qint64 pixels = qint64(out.width()) * out.height();
    if (pixels > kMaxPicturePixels) {
        // For 8000 × 6000, 48,000,000 pixels, k is about 0.836 and the result 6688 × 5016, just
        // under the limit.
        const double k = std::sqrt(double(kMaxPicturePixels) / double(pixels));
        out = QSize(int(out.width() * k), int(out.height() * k));
    }
    return out.expandedTo(QSize(1, 1));
}

// More than Qt's reader takes in one picture before it scales it.
bool beyondQtLimit(QSize size)
{
    const int limitMb = QImageReader::allocationLimit();
    // A limit of 0 means Qt checks nothing. The estimate takes 4 bytes a pixel, so a limit of 256
    // allows 67,108,864 pixels. A PNG with 16 bits a channel needs more than this estimate and may
    // still be refused by Qt; the retry after reader.read() covers it.
    return limitMb > 0 && qint64(size.width()) * size.height() * 4 > qint64(limitMb) * 1024 * 1024;
}

// bytes: the picture's bytes again, read only for a PNG read row by row.
Decoded read(QImageReader &reader, int maxSide, const std::function<QByteArray()> &bytes)
{
    Decoded out;
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const QByteArray format = reader.format(); // forgotten once a read failed
    // No format means that the file could not be opened or that no decoder recognised its content.
    if (format.isEmpty()) {
        out.refusal = reader.error() == QImageReader::FileNotFoundError ? Refusal::missing
                                                                        : Refusal::unreadable;
        return out;
    }
    // Some formats do not tell their size before decoding. want then stays invalid, no scaling is
    // asked of the reader, and the check after the read does the bounding.
    const QSize want = size.isValid() ? fitted(size, maxSide) : QSize();
    // Takes the bytes afresh through the callback, because the reader may already have moved
    // through its own device. The callback is run only here, so other formats never pay for a
    // second read.
    const auto rowByRow = [&] {
        const LargePngReader::Result png
            = LargePngReader::read(bytes(), kMaxLargePixels, maxSide, kMaxPicturePixels);
        out.image = png.image;
        out.refusal = png.outcome == LargePngReader::Outcome::read ? Refusal::none
            : png.outcome == LargePngReader::Outcome::tooLarge     ? Refusal::tooLarge
                                                                   : Refusal::unreadable;
        return out;
    };
    // Qt reads a PNG whole before it scales it, and refuses one whose whole
    // takes more than its cap (a 16-bit photo of 5000 × 3500): such a one
    // is read row by row, scaled as it comes.
    if (format == "png" && size.isValid() && (want != size || beyondQtLimit(size)))
        return rowByRow();
    // Orientation may swap the sides: the longer one is bounded either way.
    const bool scaling = size.isValid() && want != size;
    // A decoder without this option delivers the full size, which is shrunk after the read.
    if (scaling && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(want);
    out.image = reader.read();
    if (out.image.isNull() && format == "png" && size.isValid())
        return rowByRow(); // more bits a channel than Qt's cap allows whole
    if (out.image.isNull()) {
        // Qt's failure alone does not say whether the picture is broken or too big, so the size
        // asked for is compared with Qt's limit to choose the refusal.
        const bool wholeRefused
            = size.isValid() && beyondQtLimit(scaling ? reader.scaledSize() : size);
        out.refusal = wholeRefused ? Refusal::tooLarge : Refusal::unreadable;
        return out;
    }
    // Covers what was not scaled while reading. A picture already within the bounds comes out of
    // fitted unchanged and is not resampled.
    if (out.image.size() != fitted(out.image.size(), maxSide))
        out.image = out.image.scaled(
            fitted(out.image.size(), maxSide), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    out.refusal = Refusal::none;
    return out;
}

bool allOpaque(const QImage &image)
{
    const int w = image.width();
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        for (int y = 0; y < image.height(); ++y) {
            // A pixel here is one 32-bit number with alpha in its top byte, whatever the machine's
            // byte order. The RGBA8888 formats below are defined by bytes instead, so there alpha
            // is the fourth byte.
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if ((row[x] >> 24) != 0xff)
                    return false;
            }
        }
        return true;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        for (int y = 0; y < image.height(); ++y) {
            const uchar *row = image.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                if (row[4 * x + 3] != 0xff)
                    return false;
            }
        }
        return true;
    default:
        // Converting brings other formats into the first case, at the cost of a temporary copy.
        return allOpaque(image.convertToFormat(QImage::Format_ARGB32));
    }
}

QByteArray encoded(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty array stands for a failed encoding; the callers test for that. A quality of -1
    // leaves the choice to Qt.
    return image.save(&buffer, format, quality) ? bytes : QByteArray();
}

// A file of a picture's own, which it is uploaded from (the snip file is
// written again by the next capture, perhaps before this one's upload reads
// it): in a folder of the program's, else beside the snip file, never one
// shared. Empty when none can be made.
QString ownFilePath(const QString &suffix, const QString &besides)
{
    // Made once, on the first call from any thread, and deleted with its content when the
    // program's statics are destroyed.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/TaliroT-snip-XXXXXX"));
    // Calls may come from several threads. They need only distinct numbers and no ordering of
    // other memory, so a relaxed increment is enough.
    static QAtomicInteger<quint64> taken {0};
    const QString name
        = QStringLiteral("picture-%1-XXXXXX.%2").arg(taken.fetchAndAddRelaxed(1) + 1).arg(suffix);
    const QString dir = folder.isValid() ? folder.path() : QFileInfo(besides).absolutePath();
    if (dir.isEmpty() || (!folder.isValid() && besides.isEmpty()))
        return {};
    // Opening creates the file and so reserves the name. With auto-removal off the empty file
    // outlives this object, and the caller opens it again by path to fill it.
    QTemporaryFile file(dir + QLatin1Char('/') + name);
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

} // namespace

QString refusalText(Refusal refusal, const QString &name)
{
    switch (refusal) {
    case Refusal::none:
        return {};
    case Refusal::missing:
        return QStringLiteral("找不到图片：") + name;
    case Refusal::tooLarge:
        return QStringLiteral("图片太大，无法读取：") + name;
    case Refusal::unreadable:
        break;
    }
    return QStringLiteral("无法作为图片读取：") + name;
}

QThreadPool &pool(Reader reader)
{
    // Counts the readers from the last enumerator. A reader added after avatar must be named here
    // instead, or its index would run past the array.
    constexpr int kReaders = int(Reader::avatar) + 1;
    static const std::array<QThreadPool *, kReaders> threads = [] {
        std::array<QThreadPool *, kReaders> made {};
        for (QThreadPool *&p : made) {
            // The application object must exist by the first call. It owns the pools, and a pool
            // waits for its running jobs when destroyed.
            p = new QThreadPool(QCoreApplication::instance());
            // One thread makes the jobs run one after another, so answers keep the order of the
            // requests.
            p->setMaxThreadCount(1);
        }
        return made;
    }();
    return *threads[size_t(reader)];
}

void start(Reader reader, QObject *context, std::function<void()> work, std::function<void()> done)
{
    // Guards only done: work runs even if the context has died meanwhile, and its result is then
    // dropped. With a null context done is never called.
    QPointer<QObject> alive = context;
    pool(reader).start([alive, work = std::move(work), done = std::move(done)] {
        // Finishes before done is posted, so the result that run shares between the two is written
        // before it is read.
        work();
        // Checked on the main thread, where the context dies.
        runOnMainThread([alive, done] {
            if (alive)
                done();
        });
    });
}

Decoded decodeFile(const QString &path, int maxSide)
{
    if (!QFile::exists(path)) {
        Decoded missing;
        missing.refusal = Refusal::missing;
        return missing;
    }
    QImageReader reader(path);
    // Opens the file a second time, apart from the reader's handle. If that fails the bytes are
    // empty, which the PNG reader reports as unreadable.
    return read(reader, maxSide, [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    });
}

Decoded decodeBytes(const QByteArray &bytes, int maxSide)
{
    // Declared before the reader, which points to it and must be destroyed first.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return read(reader, maxSide, [&bytes] { return bytes; });
}

QImage readFile(const QString &path, int maxSide)
{
    return decodeFile(path, maxSide).image;
}

QImage readBytes(const QByteArray &bytes, int maxSide)
{
    return decodeBytes(bytes, maxSide).image;
}

void decodeFile(Reader reader, QObject *context, const QString &path, int maxSide,
    std::function<void(const Decoded &)> done)
{
    // The job outlives this call, so path is captured by value. The two-argument decodeFile inside
    // is the blocking one.
    run<Decoded>(
        reader, context, [path, maxSide] { return decodeFile(path, maxSide); },
        [done = std::move(done)](Decoded d) { done(d); });
}

void readFile(Reader reader, QObject *context, const QString &path, int maxSide,
    std::function<void(const QImage &)> done)
{
    run<QImage>(
        reader, context, [path, maxSide] { return readFile(path, maxSide); }, std::move(done));
}

QImage opaqueWhereItIs(QImage image)
{
    if (image.isNull() || !image.hasAlphaChannel() || !allOpaque(image))
        return image;
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // Only the format label changes, with no conversion: the alpha bytes are all 0xff, and
        // premultiplied colours at full alpha equal plain ones. image is a by-value parameter, so
        // the caller's picture keeps its alpha.
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return image;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        image.reinterpretAsFormat(QImage::Format_RGBX8888);
        return image;
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

// Each round tries a PNG, then for a picture without alpha JPEGs at 90, 75 and 60, then goes on
// with fewer pixels. A null picture skips the loop and gives an empty result.
Encoded encodeForUpload(const QImage &picture, qint64 maxBytes, const QByteArray &png)
{
    QImage image = picture;
    QByteArray firstPng = png;
    bool opacityKnown = false;
    while (!image.isNull()) {
        // The caller's PNG serves the first round only: exchange empties it, since later rounds
        // hold a smaller picture that it no longer matches.
        Encoded out {
            firstPng.isEmpty() ? encoded(image, "PNG", -1) : std::exchange(firstPng, {}), "png"};
        if (out.bytes.isEmpty())
            return {};
        if (out.bytes.size() <= maxBytes) {
            if (image.size() != picture.size())
                out.image = image;
            return out;
        }
        // Too heavy as a PNG: only now is it worth a look at every pixel,
        // once, to learn whether it may go as a JPEG.
        if (!opacityKnown) {
            image = opaqueWhereItIs(std::move(image));
            opacityKnown = true;
        }
        if (!image.hasAlphaChannel()) {
            for (const int quality : {90, 75, 60}) {
                out = {encoded(image, "JPEG", quality), "jpg"};
                if (out.bytes.isEmpty())
                    return {};
                if (out.bytes.size() <= maxBytes) {
                    // Decoded back from the JPEG, so that it shows the same losses the receivers
                    // will see.
                    out.image = QImage::fromData(out.bytes, "JPEG");
                    return out;
                }
            }
        }
        // Detail no receiver could load at this size: fewer pixels.
        const double k
            = std::clamp(std::sqrt(double(maxBytes) / double(out.bytes.size())) * 0.95, 0.5, 0.9);
        // The last attempt's weight sets k. At 30 MB against 24 MB it is sqrt(0.8) × 0.95, about
        // 0.85, so 4000 × 3000 becomes 3398 × 2549. At 96 MB the formula gives 0.475, raised to
        // 0.5. The upper bound of 0.9 makes each round clearly smaller, so the loop ends.
        const QSize next(int(image.width() * k), int(image.height() * k));
        if (next.width() < 1 || next.height() < 1)
            return {};
        image = image.scaled(next, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return {};
}

QString writeUploadCopy(const QImage &image, const QString &besides, QImage *uploaded)
{
    const Encoded upload = encodeForUpload(image);
    if (upload.bytes.isEmpty())
        return {};
    // Set before the file is written, so it counts only when a path is returned.
    if (uploaded)
        *uploaded = upload.image;
    const QString path = ownFilePath(QString::fromLatin1(upload.format), besides);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write(upload.bytes) != upload.bytes.size()) {
        // ownFilePath has already created the file, so a failed or short write must not leave it
        // behind.
        if (!path.isEmpty())
            QFile::remove(path);
        return {};
    }
    return path;
}

} // namespace PictureDecoder
