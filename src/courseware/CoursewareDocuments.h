#pragma once

#include "api/ScheduleDetailmodel.h"
#include "classroom/ClassroomNeighbours.h"
#include "courseware/ArrangementImportVC.h"
#include "courseware/DiagnoseVC.h"
#include "courseware/DocumentVC.h"
#include "courseware/LectureVC.h"
#include "courseware/PDFBottomBar.h"
#include "courseware/PDFVC.h"
#include "courseware/PPTVC.h"
#include "courseware/PdfManageModel.h"
#include "courseware/SubjectAttachVC.h"
#include "courseware/WebDocumentVC.h"
#include "courseware/model/DiagnoseModel.h"
#include "courseware/model/DocuModel.h"
#include "media/model/BaseWindowViewType.h"
#include "media/model/LimitWindowModel.h"

#include <QPointer>

class WebDocuWC;
#include <functional>
#include <optional>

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
                            public DocumentDelegate,
                            public DiagnoseDelegate,
                            public ArrangeMentImportDelegate,
                            public WebDocumentDelegate,
                            public LectureDelegate
{
public:
    explicit CoursewareDocuments(LiveRoomVC &room);
    ~CoursewareDocuments() override;
    CoursewareDocuments(const CoursewareDocuments &) = delete;
    CoursewareDocuments &operator=(const CoursewareDocuments &) = delete;

    // ClassroomDocuments.
    void closeAllDocuments() override;
    void relayoutDocuments() override;
    void receiveDocumentControlMsg(const ProtoMsg::DocumentControl &msg) override;
    // A slide deck's control (CoursewareDocuments_Ppt.cpp): the window is
    // made by the first open and follows the room's page and step.
    void receivePPTControlMsg(const ProtoMsg::PptControl &msg) override;
    // Lectures (CoursewareDocuments_Lecture.cpp): windows made by the first
    // open of a control id, paged by the room; question messages re-render
    // the page on show.
    bool receiveCoursewareControlMsg(const ProtoMsg::CoursewareControl &msg) override;
    void receiveSubjectControl(const ProtoMsg::SubjectControl &msg) override;
    void sendLecturePage(const LectureVC &vc, qint32 page);
    // The native list of the lesson's documents, rebuilt from the lesson
    // each time it is attached.
    void openDocumentList() override { openNativeDocuV(); }
    void openNativeDocuV();
    DocumentVC *documentsVC();

    // The lesson's teaching files, asked of the service. The completion gets
    // [the lesson's lectures (none yet), its documents]; it is not called on
    // a failure or without a lesson id.
    using MultiDocuments = QList<QList<DocuModelPtr>>;
    void fetchMultiDocuments(const std::optional<ScheduleDetailmodel> &lesson,
        std::function<void(const MultiDocuments &)> completion);
    // The lesson looked up again on its day, then its files fetched anew.
    void refreshDocumentList() override;
    // The student's diagnostic lessons fetched again (none from the service
    // empties them; a failed exchange is told and keeps them).
    void refreshDiagnoseLessons() override;
    // The tool bar's diagnose tool. With no lessons loaded yet they are
    // fetched first and shown when they come.
    bool openDiagnoseList() override;
    DiagnoseVC *diagnoseV();
    // The attachments of the question on the board, shown in their picker.
    void loadSubjectAttachments() override;
    SubjectAttachVC *subjectAttachV();
    // The web document page failed: the native list instead, 2 s later.
    void webDocumentFailed() override;
    // The web document viewer in its window, made anew each time.
    void openCloudFileWindow() override;
    WebDocumentVC *webDocumentVC() const;
    QList<DocuModelPtr> letureObjArr;
    QList<DiagnoseModelPtr> diagnoseArr;

    // The pickers' choice, sent to the room (the window comes back with it).
    // False when nothing was opened (a notice may say why).
    bool openCourseware(const DocuModelPtr &document) override;
    void openDiagnoseReport(const DocuModelPtr &document) override;
    // A study-hub room: every document as a web page for its student.
    void openWebCourseware(const DocuModelPtr &document);
    // A homework entry: its window asked of the room in the state its name
    // tells; false when the name tells none.
    bool openHomework(const QString &name, bool beforeClass, const QString &cid);
    // The arrangement-import page of the document, shown again when made
    // before. Local to the teacher.
    void openArrangementImport(const DocuModelPtr &document);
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
    QPointer<WebDocuWC> m_webDocuWC;
    PDFVC *createWindow(const PdfManageModelPtr &record, const ProtoMsg::DocumentControl &msg);
    PPTVC *createPptWindow(const PdfManageModelPtr &record, const ProtoMsg::PptControl &msg);
    LectureVC *createLectureWindow(
        const PdfManageModelPtr &record, const ProtoMsg::CoursewareControl &msg);
    // The steps every document window shares: its frame from the kind's
    // size at the board's origin (nothing without a board area), the delegates
    // and permissions, then its place in the classroom's window list.
    void placeNewWindow(PDFVC *vc, const LimitWindowModel &size);
    void attachNewWindow(PDFVC *vc);
    void showNewWindow(PDFVC *vc, BaseWindowViewType type);
    // An opened document window, back in the classroom when it was closed,
    // in front of the others.
    void showOpened(PDFVC *vc);
    // What every page button of the teacher's does first.
    void beginTeacherTurn(PDFVC *vc);
    void showLecturePage(LectureVC &vc, const ProtoMsg::CoursewareControl &msg, qint32 page);
    // The lecture branch of the page buttons; false for other windows.
    bool lecturePageButton(PDFVC *vc, int step, std::optional<int> enteredPage);
    void notice(const QString &text, int seconds = 2);
    // A pick that opened nothing, told over what it was picked in.
    void tellNothingOpened(const QString &why);
    // A failed read, told in place of the network notice for the same failure.
    void failureNotice(const QString &text);
    QPointer<LiveRoomVC> m_room;
    QString m_lastNotice;
    QPointer<DocumentVC> m_documentsVC;
    QPointer<SubjectAttachVC> m_subjectAttachV;
    QPointer<DiagnoseVC> m_diagnoseV;
    // The service told the student's lessons (none is an answer too); until
    // then the tool asks and opens their list when they come. The latest
    // request wins.
    bool m_diagnoseAnswered = false;
    bool m_showDiagnoseWhenLoaded = false;
    int m_diagnoseGeneration = 0;
    // Asks for the lesson student's diagnostic lessons; they replace
    // diagnoseArr, and none from the service empties it.
    void loadDiagnoseLessons(bool withOverlay);
    void diagnoseLessonsLoaded();
    void showDiagnoseList();
    // The panel's tree from the lessons known, collapsed.
    void fillDiagnoseList();
    // After a choice: the web document page and (attachments) the
    // attachment picker give way.
    void closeReplacedPickers(bool attachments);
};

namespace Courseware {
// Gives every classroom its page documents and registers the page window's
// part of window control.
void install();
} // namespace Courseware
