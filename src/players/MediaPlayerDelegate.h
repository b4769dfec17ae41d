#pragma once

#include <QRectF>
#include <QString>
#include <QtGlobal>

class QWidget;

// Where a classroom media window's own actions go: the classroom sends each
// to the class.
class MediaPlayerDelegate
{
public:
    virtual ~MediaPlayerDelegate() = default;
    virtual void sendMediaPlay(const QString &url) = 0;
    virtual void sendMediaPause(const QString &url) = 0;
    virtual void sendMediaResume(const QString &url) = 0;
    virtual void sendMediaSeek(qint64 position) = 0;
    virtual void closeMediaWindow() = 0;
    virtual void toggleMediaWindowSize(bool enlarged) = 0;
    // x and y in percent of the board's width.
    virtual void moveMediaWindow(double x, double y, const QRectF &frame) = 0;
    virtual void raiseMediaWindow(const QString &wid) = 0;
    // A close or a size pressed while the room is away: told, and the
    // window stays as it is.
    virtual bool refusedWhileAway(QWidget *) { return false; }
};
