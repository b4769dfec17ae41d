#pragma once

#include "whiteboard/DrawType.h"

#include <QList>
#include <QPointer>

class DrawingView;

// The canvases of the open documents and the one last pressed. Only what the
// board needs until the courseware windows keep their own registry here.
//
// Main thread.
class DocumentManager
{
public:
    static DocumentManager &shared();

    // The canvas the teacher pressed last (any tool, any permission).
    QPointer<DrawingView> curDrawView;

    // Canvases that follow the tool bar's tool; dead ones drop out.
    void addDrawView(DrawingView *view);
    void setDrawTypeForAll(DrawType type);
    QList<DrawingView *> drawViews();

private:
    DocumentManager() = default;
    QList<QPointer<DrawingView>> m_views;
};
