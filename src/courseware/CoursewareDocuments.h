#pragma once

#include "classroom/ClassroomNeighbours.h"
#include "courseware/DocumentVC.h"
#include "courseware/PDFBottomBar.h"
#include "courseware/PDFVC.h"
#include "courseware/PdfManageModel.h"
#include "courseware/model/DocuModel.h"

#include <QPointer>

class LiveRoomVC;

// One classroom's page documents: applies the room's document control
// messages (a window is made by the first open of a control id and kept
// until the classroom is left), sends the teacher's window events and page
// changes, and opens what the pickers choose.
//
// Main thread.
class CoursewareDocuments : public ClassroomDocuments,
                            public PDFControlDelegate,
                            public BottomBarDelegate,
                            public DocumentDelegate
{
public:
    explicit CoursewareDocuments(LiveRoomVC &room);
    ~CoursewareDocuments() override;

    // ClassroomDocuments.
    void closeAllDocuments() override;
    void relayoutDocuments() override;
    void receiveDocumentControlMsg(const ProtoMsg::DocumentControl &msg) override;
    // The native list of the lesson's documents, rebuilt from the lesson
    // each time it is attached.
    void openDocumentList() override { openNativeDocuV(); }
    void openNativeDocuV();
    DocumentVC *documentsVC();

    // The pickers' choice, sent to the room (the window comes back with it).
    void openCourseware(const DocuModelPtr &document) override;
    void openDiagnoseReport(const DocuModelPtr &document);
    void sendDocumentPage(const PdfManageModel &record);

    // PDFControlDelegate.
    void togglePDFWindowSize(bool isScale, PDFVC *vc) override;
    void closePDFWindow(const QString &className, PDFVC *vc) override;
    void movePDFWindow(PDFVC *vc, double x, double y) override;
    void raisePDFWindow(PDFVC *vc) override;
    // BottomBarDelegate.
    void previousPage(PDFVC *vc) override;
    void nextPage(PDFVC *vc) override;
    void coursewarePageChanged(int turnPage, PDFVC *vc) override;

    // Notices shown over the classroom (tests read the last one).
    QString lastNotice() const { return m_lastNotice; }

private:
    PDFVC *createWindow(const PdfManageModelPtr &record, const ProtoMsg::DocumentControl &msg);
    void notice(const QString &text);
    QPointer<LiveRoomVC> m_room;
    QString m_lastNotice;
    QPointer<DocumentVC> m_documentsVC;
};

namespace Courseware {
// Gives every classroom its page documents and registers the page window's
// part of window control.
void install();
} // namespace Courseware
