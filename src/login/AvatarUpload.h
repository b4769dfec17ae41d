#pragma once

#include "api/HttpHandler.h"

#include <QImage>

// The picture as the avatar storage receives it: a real JPEG at quality 30.
QByteArray avatarJpegData(const QImage &picture);

// Uploads a new avatar: upload credentials from the service, the form upload
// to the avatar storage, then the new object key recorded with the service.
// success receives the new avatar address; every failing step ends in failure
// with nothing (a failed exchange with the service also shows the network
// notice first).
void uploadHeadImageToCloudStorage(
    const QImage &picture, HttpCallback success, HttpCallback failure);
