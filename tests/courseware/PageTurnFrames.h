#pragma once

#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

// What a document window's view shows of a page turn: the old page's picture
// standing over the canvas, and the animation that moves the canvas in.
struct PageTurnFrames
{
    QWidget *view = nullptr;
    QWidget *canvas = nullptr;

    // The old page's picture, while it shows.
    QLabel *oldPage() const
    {
        return view->findChild<QLabel *>("animation", Qt::FindDirectChildrenOnly);
    }
    // The animation that moves the canvas, if one does.
    QPropertyAnimation *canvasMove() const
    {
        for (QPropertyAnimation *a : view->findChildren<QPropertyAnimation *>())
            if (a->targetObject() == canvas)
                return a;
        return nullptr;
    }
    // No turn under way.
    bool still() const { return !oldPage() && !canvasMove(); }
};
