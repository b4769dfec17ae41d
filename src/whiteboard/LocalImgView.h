#pragma once

#include "whiteboard/CanvasItem.h"

#include <QImage>

// A picture on a canvas: its frame in percent and the image loaded from its
// address, a placeholder until (and unless) the image arrives. It is painted
// in the canvas's one stack, so strokes drawn later lie over it.
//
// Main thread.
class LocalImgView : public CanvasItem
{
public:
    LocalImgView();

    QString lid;
    QString remoteUrl;
    QRectF frame; // percent
    double wHRatio = 1;
    QImage image; // null: the placeholder shows

    QRectF bounds() const override { return frame; }
    void paint(QPainter &painter, double scale) const override;
};
