#pragma once

#include "classroom-service/StandInHttpServer.h"

#include <QString>

// The stand-in's class media: a 90-second test video (VP8 and Opus in WebM)
// and a 90-second tone (Opus in Ogg), made once with GStreamer and kept in
// the temporary folder. They keep the names the service gives class media
// ("lesson.mp4", "song.mp3"); players go by the bytes, not the name.
namespace StandInMediaFiles {

inline constexpr int kSeconds = 90;

// The file's path, made on first use; empty when GStreamer could not make it.
QString videoFile();
QString audioFile();

// A file answered whole or, for a "Range: bytes=…" request, in part (206,
// or 416 for a range past its end), so players can seek in it.
StandInReply serveFile(
    const QString &path, const QByteArray &contentType, const QByteArray &rangeHeader);

} // namespace StandInMediaFiles
