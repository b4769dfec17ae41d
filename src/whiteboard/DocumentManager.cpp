/*
 * Keeps the lists of open documents and passes classroom-wide changes on to them. Canvases are
 * held weakly and pruned whenever drawViews is called, which both adding a canvas and setting the
 * tool go through. Documents are shared records that are told to relayout or tear down.
 */
#include "whiteboard/DocumentManager.h"

#include "whiteboard/DrawingView.h"

DocumentManager &DocumentManager::shared()
{
    static DocumentManager manager;
    return manager;
}

void DocumentManager::addDrawView(DrawingView *view)
{
    // A canvas registered twice is kept once.
    for (const auto &v : drawViews()) {
        if (v == view)
            return;
    }
    m_views.append(view);
}

QList<DrawingView *> DocumentManager::drawViews()
{
    QList<DrawingView *> alive;
    m_views.removeIf([](const QPointer<DrawingView> &v) { return v.isNull(); });
    for (const auto &v : m_views)
        alive.append(v.data());
    return alive;
}

void DocumentManager::setDrawTypeForAll(DrawType type)
{
    for (DrawingView *view : drawViews())
        view->typeTemp = type;
}

void DocumentManager::relayoutDocuments()
{
    // Copies: a window's relayout may touch the registry.
    for (const auto *list : {&pdfList, &pptList, &lectureList, &homeworkList}) {
        const auto records = list->values();
        for (const DocumentRecordPtr &record : records)
            record->relayoutWindow();
    }
}

void DocumentManager::closeAllDocuments()
{
    for (const auto *list : {&pdfList, &pptList, &lectureList}) {
        // The copied list holds a share of each record, so one that leaves the registry during its
        // teardown still lives until the loop ends.
        const auto records = list->values();
        for (const DocumentRecordPtr &record : records)
            record->teardownWindow();
    }
    timerWebList.clear();
    fileWebViewList.clear();
    pdfList.clear();
    pptList.clear();
    lectureList.clear();
    webContentVcList.clear();
    homeworkList.clear();
    curDrawView = nullptr;
}
