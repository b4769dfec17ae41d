#pragma once

#include "whiteboard/DrawingVC.h"

#include <QScrollArea>

// The scroll area of a canvas: the drawing cursor anywhere over it, its
// scroll bars included. The wheel scrolls as usual. documentType is its
// canvas controller's to set and read.
//
// Main thread.
class FlipScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit FlipScrollView(QWidget *parent = nullptr);

    DrawingVC::DocumentType documentType = DrawingVC::DocumentType::pdf;

    // Takes the drawing cursor as it is now; runs again on every enter and
    // resize, so a changed cursor shows from the next one.
    void resetCursorRects();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
};
