#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QThreadPool;

// Reads local pictures (a pasted one, a chosen file, one given back to a
// chat, an avatar) away from the main thread: a photo of tens of megapixels
// takes long enough to decode and scale that the window would stop
// answering. Every reader keeps to one bound: a picture is scaled as it is
// read (a JPEG by its decoder, a PNG row by row), so none takes more than
// kMaxPicturePixels once read. Each reader has a thread of its own, so a
// large chat picture never holds a board's paste or an avatar, and the
// other way round; on it the work runs one job at a time, in the order
// asked, so a reader's answers come back in that order.
namespace PictureDecoder {

// Who reads: each has its own decoding thread.
enum class Reader {
    chat, // pictures the chat gives back or sends
    board, // the classroom's board and documents: pastes, files, screenshots
    homework, // the homework window's pages
    avatar, // the avatar editor
};

// 128 MB once read: a photo of 32 megapixels.
inline constexpr qint64 kMaxPicturePixels = 32ll * 1024 * 1024;
// What a PNG may declare at most: read row by row, scaled as it comes.
inline constexpr qint64 kMaxLargePixels = 64ll * 1024 * 1024;

// Why a picture was not read, in the teacher's words by refusalText.
enum class Refusal {
    none,
    missing, // no such file
    unreadable, // no picture, or a broken one
    tooLarge, // declares more than any reader here takes
};

struct Decoded
{
    QImage image;
    Refusal refusal = Refusal::unreadable;
    bool ok() const { return !image.isNull(); }
};

// Any thread. What the teacher is told of a picture not read; name is the
// file's name (or what the picture was, as "粘贴的图片").
QString refusalText(Refusal refusal, const QString &name);

// Any thread. Where a reader's work runs; tests hold it to see the window
// answer while a picture waits.
QThreadPool &pool(Reader reader);

// Main thread. Runs work on the reader's decoding thread and hands its
// result to done on the main thread; nothing runs once context is gone.
void start(Reader reader, QObject *context, std::function<void()> work, std::function<void()> done);

template<typename T>
void run(Reader reader, QObject *context, std::function<T()> work, std::function<void(T)> done)
{
    auto result = std::make_shared<T>();
    start(
        reader, context, [result, work = std::move(work)] { *result = work(); },
        [result, done = std::move(done)] { done(std::move(*result)); });
}

// Any thread. A picture file with its orientation applied, at most maxSide
// pixels on a side when maxSide > 0 and at most kMaxPicturePixels (scaled
// as it is read); null, and why, when it cannot be read.
Decoded decodeFile(const QString &path, int maxSide = 0);
// Any thread. The same of a picture's bytes (a pasted one).
Decoded decodeBytes(const QByteArray &bytes, int maxSide = 0);
// Any thread. The picture alone.
QImage readFile(const QString &path, int maxSide = 0);
QImage readBytes(const QByteArray &bytes, int maxSide = 0);

// Any thread. The same picture without an alpha channel when every pixel
// is opaque (a PNG read row by row, or saved with alpha it does not use),
// so that it can go as a JPEG; the picture itself otherwise. It looks at
// every pixel: encodeForUpload asks it only of a picture too heavy as a PNG.
QImage opaqueWhereItIs(QImage image);

// The longest side of a picture sent, as the board keeps one.
inline constexpr int kMaxSentSide = 4096;
// What a picture sent may weigh: the picture loader (the board's after a
// rejoin, the students') leaves larger ones as placeholders.
inline constexpr qint64 kMaxUploadBytes = 24ll * 1024 * 1024;

// What a picture is uploaded as: a PNG, or a JPEG when the PNG would be more
// than maxBytes and the picture has no alpha; a JPEG of less quality, then
// a smaller picture, when still more. Empty when it cannot be encoded.
struct Encoded
{
    QByteArray bytes;
    QByteArray format; // "png" or "jpg"
    // What receivers load back from bytes when it is not the picture given
    // (a JPEG, fewer pixels); null when it is.
    QImage image;
};
// Any thread.
// `png`, when given, is the picture already written as a PNG at full size:
// it is not written again.
Encoded encodeForUpload(
    const QImage &image, qint64 maxBytes = kMaxUploadBytes, const QByteArray &png = {});

// Any thread. The picture as a file of its own that its upload reads
// (encodeForUpload), in a folder of the program's, else beside `besides`:
// never one another picture writes. The caller removes it once uploaded;
// the folder goes when the program ends. Empty when it could not be written.
// uploaded, when given, gets what receivers load back from the file when it
// is not the picture given (Encoded::image).
QString writeUploadCopy(
    const QImage &image, const QString &besides = {}, QImage *uploaded = nullptr);

// Main thread. decodeFile on the reader's decoding thread.
void decodeFile(Reader reader, QObject *context, const QString &path, int maxSide,
    std::function<void(const Decoded &)> done);
// Main thread. readFile on the reader's decoding thread.
void readFile(Reader reader, QObject *context, const QString &path, int maxSide,
    std::function<void(const QImage &)> done);

} // namespace PictureDecoder
