#pragma once

#include <QImage>
#include <QPixmap>

// A picture drawn into a circle of `side` points, transparent around it
// (avatars on cards and panels).
//
// Main thread.
QPixmap roundPicture(const QPixmap &picture, int side);
QPixmap roundPicture(const QImage &picture, int side);
