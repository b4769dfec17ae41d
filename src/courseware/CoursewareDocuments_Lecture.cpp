// Lectures: the room's lecture and question messages applied to their
// windows, and the lecture branch of the page buttons.
#include "courseware/CoursewareDocuments.h"

#include "app/controls/CloseButton.h"
#include "app/shell/Global.h"
#include "classroom/LiveRoomVC.h"
#include "core/Log.h"
#include "courseware/model/LectureRules.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"
#include "whiteboard/DrawingVC.h"

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// The button follows the question in each message, so it is set again with every page shown.
void showAttachments(LectureVC &vc, const ProtoMsg::CoursewareControl &msg)
{
    vc.attachBtn()->setVisible(msg.subject().hasattachment());
}

} // namespace

// Applies one lecture message. False means it was not taken, for lack of a room or a valid page;
// true covers everything else, including messages that change nothing, such as a move for an
// unknown id.
bool CoursewareDocuments::receiveCoursewareControlMsg(const ProtoMsg::CoursewareControl &msg)
{
    if (!m_room)
        return false;
    // The canvas id needs a whole page that fits the record.
    const auto page = LectureRules::wholePage(msg.currentpage());
    if (!page) {
        consoleLog(QStringLiteral("导学案页码无效: ") + text(msg.ShortDebugString()));
        return false;
    }
    // A message without a usable total keeps the one already known. A new record then starts at 0,
    // and with 0 pages the next button does nothing.
    const auto total = LectureRules::positiveTotal(msg.totalpage());
    const QString cid = text(msg.cid());
    PdfManageModelPtr record = LectureVC::lectureRecord(cid);
    // The record is brought up to date before the switch, so the page buttons count from the
    // room's page whatever the control type.
    if (record) {
        record->curPage = *page;
        if (total)
            record->totalPage = *total;
        record->fileID = cid;
        record->fileName = text(msg.title());
        record->documentType = DocumentFileType::pdf;
    }
    switch (msg.controltype()) {
    case ProtoMsg::CCT_OPEN: {
        if (!record) {
            record = std::make_shared<PdfManageModel>();
            record->curPage = *page;
            record->totalPage = total.value_or(0);
            record->fileID = cid;
            record->fileName = text(msg.title());
            // No board area: the record was not registered, so the next open tries again. The
            // message still counts as taken.
            if (!createLectureWindow(record, msg))
                return true;
        }
        LectureVC *vc = record->lectureVC;
        if (!vc)
            return true;
        vc->bottomBar()->setCurrentPage(float(*page));
        vc->headBar()->titleLabel()->setText(
            msg.title().empty() ? QStringLiteral("导学案") : text(msg.title()));
        showOpened(vc);
        showLecturePage(*vc, msg, *page);
        return true;
    }
    case ProtoMsg::CCT_CLOSE:
        // As with plain documents, the view is only hidden and detached, and the next open brings
        // the same window back.
        if (record && record->lectureVC && record->lectureVC->view()->parentWidget()) {
            record->lectureVC->view()->hide();
            record->lectureVC->view()->setParent(nullptr);
        }
        return true;
    case ProtoMsg::CCT_MOVED:
        if (record && record->lectureVC)
            record->lectureVC->applyRemoteFrame(msg.x(), msg.y(), 0, 0);
        return true;
    case ProtoMsg::CCT_MAXIMIZED:
        if (record && record->lectureVC && !record->lectureVC->scaleTemp())
            record->lectureVC->setScaleTemp(true);
        return true;
    case ProtoMsg::CCT_NORMALIZED:
        if (record && record->lectureVC && record->lectureVC->scaleTemp())
            record->lectureVC->setScaleTemp(false);
        return true;
    case ProtoMsg::CCT_CHANGED:
        if (record && record->lectureVC) {
            LectureVC &vc = *record->lectureVC;
            vc.currentPage = *page;
            vc.bottomBar()->setCurrentPage(float(*page));
            showLecturePage(vc, msg, *page);
        }
        return true;
    default:
        return true;
    }
}

// Shared by opening and page changes. The message is stored in the answer bar because
// receiveSubjectControl later reads it back to learn which page is on show.
void CoursewareDocuments::showLecturePage(
    LectureVC &vc, const ProtoMsg::CoursewareControl &msg, qint32 page)
{
    showAttachments(vc, msg);
    vc.openPage(msg, page);
    vc.answerResultV()->setCurCourseControl(msg);
}

// Makes and registers a lecture window. The id and the lecture canvas type are set before the
// shared steps, and the bar reads its pages from the record, which must be filled in by then.
LectureVC *CoursewareDocuments::createLectureWindow(
    const PdfManageModelPtr &record, const ProtoMsg::CoursewareControl &msg)
{
    if (!LiveRoomVLayoutManager::shared().fullArea)
        return nullptr;
    auto *vc = new LectureVC();
    vc->cid = text(msg.cid());
    vc->drawVc()->documentType = DrawingVC::DocumentType::lecture;
    placeNewWindow(vc, LiveRoomViewSizeManager::shared().kvxcwWindow);
    vc->bottomBar()->setTotalPages(float(record->totalPage));
    vc->bottomBar()->setCurrentPage(float(record->curPage));
    attachNewWindow(vc);
    vc->lectureDelegate = this;
    // One window under both names: code that handles page windows in general uses pdfVC, while the
    // lecture code uses lectureVC.
    record->pdfVC = vc;
    record->lectureVC = vc;
    vc->currentPDFData = record;
    DocumentManager::shared().lectureList.insert(vc->cid, record);
    showNewWindow(vc, BaseWindowViewType::couseware_w);
    return vc;
}

// Updates the question on the page on show and draws that page again. The message carries only the
// question, so the rest comes from the control stored by showLecturePage.
void CoursewareDocuments::receiveSubjectControl(const ProtoMsg::SubjectControl &msg)
{
    if (!m_room)
        return;
    const auto page = LectureRules::wholePage(msg.page());
    if (!page) {
        consoleLog(QStringLiteral("题目页码无效: ") + text(msg.ShortDebugString()));
        return;
    }
    LectureVC *vc = LectureVC::registered(text(msg.cid()));
    if (!vc)
        return;
    LectureAnswerResultV *bar = vc->answerResultV();
    // No control stored means no page has been shown in this window, so there is nothing to
    // update.
    if (!bar->curCourseControl())
        return;
    // Worked on as a copy; the bar gets it back through storeCourseControl once the new question
    // is in.
    ProtoMsg::CoursewareControl current = *bar->curCourseControl();
    // A question of another page than the one on show would put its marks
    // on this page: it is left for its own page.
    if (LectureRules::wholePage(current.currentpage()) != page) {
        // With page 3 on show, a question for page 4 ends here. A stored page that is not whole
        // has no value and so matches nothing either.
        consoleLog(QStringLiteral("题目消息不属于当前页: ") + text(msg.ShortDebugString()));
        return;
    }
    *current.mutable_subject() = msg.data();
    bar->storeCourseControl(current);
    // The room's own copy of the current lecture control gets the same question, so the two do not
    // differ.
    if (m_room->currentEntity)
        *m_room->currentEntity->mutable_subject() = msg.data();

    // The page on show again, with the question as the room now has it.
    ProtoMsg::CoursewareControl control;
    control.set_type(current.type());
    control.set_remark(current.remark());
    if (current.content_size() > 0)
        *control.mutable_content() = current.content();
    if (current.subjectlist_size() > 0)
        *control.mutable_subjectlist() = current.subjectlist();
    *control.mutable_subject() = current.subject();
    control.set_currentpage(float(*page));
    control.set_totalpage(float(letureObjArr.size()));
    // This goes straight to openPage and not through receiveCoursewareControlMsg, so it neither
    // reopens a closed window nor brings it to the front.
    control.set_controltype(ProtoMsg::CCT_OPEN);
    control.set_cid(msg.cid());
    control.set_coursewaretype(msg.coursewaretype());
    vc->openPage(control, *page);
}

// Page buttons ---------------------------------------------------------------

bool CoursewareDocuments::lecturePageButton(PDFVC *pdf, int step, std::optional<int> enteredPage)
{
    // True means the window is a lecture and the press is dealt with, even if nothing was sent;
    // the callers then skip their deck and document branches. A null window fails the cast and
    // gives false.
    auto *vc = qobject_cast<LectureVC *>(pdf);
    if (!vc)
        return false;
    // A typed page is sent without changing the record, which takes the new page when the room's
    // message arrives.
    if (enteredPage) {
        // The bar hands over -1 when it has no pages: nothing to send.
        if (*enteredPage >= 0)
            sendLecturePage(*vc, *enteredPage);
        return true;
    }
    PdfManageModelPtr record = LectureVC::lectureRecord(vc->cid);
    if (!record)
        return true;
    // Pages count from 0. With 5 pages the next button works up to page 4 and the previous button
    // down to 0; beyond these nothing is sent.
    if (step < 0 && record->curPage > 0) {
        --record->curPage;
        sendLecturePage(*vc, record->curPage);
    } else if (step > 0 && record->curPage < record->totalPage - 1) {
        ++record->curPage;
        sendLecturePage(*vc, record->curPage);
    }
    return true;
}

// Tells the room which page to show and changes nothing in the window, which follows when a
// CCT_CHANGED message is received.
void CoursewareDocuments::sendLecturePage(const LectureVC &vc, qint32 page)
{
    ProtoMsg::CoursewareControl c;
    c.set_cid(vc.cid.toStdString());
    c.set_controltype(ProtoMsg::CCT_CHANGED);
    c.set_currentpage(float(page));
    // Before the window has any control data, the standard type is sent.
    c.set_coursewaretype(
        vc.currentData ? vc.currentData->coursewaretype() : ProtoMsg::COURSEWARE_TYPE_STANDARD);
    ZelRoomSocket::sharedSocket().sendCoursewareControlMsg(c);
}
