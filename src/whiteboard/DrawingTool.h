#pragma once

#include "whiteboard/DrawType.h"

#include <QPointF>

class DrawingView;

// What one tool does with a press, the drags and the release on a canvas:
// local drawing at once (the live preview), the finished object at release,
// and the messages through the canvas's delegate. Tools keep no state; the
// gesture's state lives on the canvas (gestureLayer, the area points).
// Points are in percent of the canvas width.
//
// Main thread.
class DrawingTool
{
public:
    virtual ~DrawingTool() = default;
    virtual void press(DrawingView &view, QPointF p);
    // delta: the move since the previous event.
    virtual void drag(DrawingView &view, QPointF p, QPointF delta);
    virtual void release(DrawingView &view, QPointF p);

    // The tool of a type; the file tool does nothing.
    static DrawingTool &forType(DrawType type);
};
