#pragma once

#include "whiteboard/DrawType.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class DrawingView;

// An open classroom document as the registry sees it. The courseware's
// records (page documents, slide decks, lectures, homework) derive from it
// and own their windows.
class DocumentRecord
{
public:
    virtual ~DocumentRecord() = default;
    // Re-applies the window's maximised or normal state to the current
    // documents area; the window keeps its place in the stack.
    virtual void relayoutWindow() { }
    // Releases the window's content and takes it off the screen.
    virtual void teardownWindow() { }
};
using DocumentRecordPtr = std::shared_ptr<DocumentRecord>;

// The registry of the open classroom's documents by control id, and the
// canvases that follow the tool bar's tool. Records stay while the classroom
// is open (closing a window only hides it); leaving empties everything.
//
// Main thread.
class DocumentManager
{
public:
    static DocumentManager &shared();

    // Records by control id.
    QHash<QString, DocumentRecordPtr> pdfList;
    QHash<QString, DocumentRecordPtr> pptList;
    QHash<QString, DocumentRecordPtr> lectureList;
    QHash<QString, DocumentRecordPtr> homeworkList;
    // Web windows: "webFile", "timerWeb", and web contents by window id.
    QHash<QString, QPointer<QObject>> fileWebViewList;
    QHash<QString, QPointer<QObject>> timerWebList;
    QHash<QString, QPointer<QObject>> webContentVcList;
    bool permission = false;

    // The canvas the teacher pressed last (any tool, any permission).
    QPointer<DrawingView> curDrawView;

    // Canvases that follow the tool bar's tool; dead ones drop out.
    void addDrawView(DrawingView *view);
    void setDrawTypeForAll(DrawType type);
    QList<DrawingView *> drawViews();

    // Maximised windows take the documents area again; which window is in
    // front stays as it is.
    void relayoutDocuments();
    // Leaving the classroom: every window torn down, every list empty.
    void closeAllDocuments();

private:
    DocumentManager() = default;
    QList<QPointer<DrawingView>> m_views;
};
