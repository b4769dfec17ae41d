#pragma once

#include <QIcon>
#include <QString>
#include <functional>

class QObject;

// A refresh button's one backward turn in 0.25 s: the picture named image
// (":/images/<image>.png"), rotated, handed to show frame by frame.
void spinOnce(QObject *owner, const QString &image, const std::function<void(const QIcon &)> &show);
