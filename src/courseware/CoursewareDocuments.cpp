/*
 * Keeps one classroom's document windows in step with the room, in both directions. Incoming
 * control messages look up a record by id, build a window on the first open and then page, move or
 * scale it; the teacher's buttons change the record where needed and send a message out. Records
 * sit in the shared DocumentManager lists, not in the class, so windows can outlive the classroom
 * and their delegates must be cleared. Picker choices are turned into a control by
 * CoursewareOpening and sent or applied. install() must run before a classroom asks for its
 * documents.
 */
#include "courseware/CoursewareDocuments.h"

#include "classroom/RoomPresses.h"
#include "courseware/ClassroomWebContents.h"
#include "courseware/RemoteWindowHandlers.h"
#include "courseware/WebDocuWindow.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "classroom/LiveRoomVC.h"
#include "core/Log.h"
#include "courseware/model/CoursewareOpening.h"
#include "courseware/model/LessonDocuments.h"
#include "courseware/model/PageWindowRules.h"
#include "media/BaseWindowView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"
#include "whiteboard/DrawingVC.h"

#include <QDateTime>

namespace {

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// Copies a control message into its record.
void copyInto(PdfManageModel &record, const ProtoMsg::DocumentControl &msg)
{
    // The narrowing keeps the value, because receiveDocumentControlMsg refuses numbers beyond the
    // signed range before it calls this.
    record.curPage = qint32(msg.current());
    record.totalPage = qint32(msg.total());
    record.fileID = text(msg.cid());
    record.fileName = text(msg.title());
    record.fileUrl = text(msg.uri());
    record.documentType = DocumentKinds::fileType(msg);
    record.studentid = text(msg.studentid());
}

// Finder handed to the window control handlers in install(). It gives null for an unknown id and
// for a record whose window is gone, so callers must test the result.
PDFVC *pdfWindow(const QString &wid)
{
    const PdfManageModelPtr record = PdfManageModel::find(wid);
    return record ? record->pdfVC.data() : nullptr;
}

// The same lookup for slide decks, which have their own record list behind PPTVC::record.
PDFVC *pptWindow(const QString &wid)
{
    const PdfManageModelPtr record = PPTVC::record(wid);
    return record ? record->pdfVC.data() : nullptr;
}

} // namespace

CoursewareDocuments::CoursewareDocuments(LiveRoomVC &room)
    : m_room(&room)
{
}

CoursewareDocuments::~CoursewareDocuments()
{
    // These are QPointers, so a panel already destroyed elsewhere reads as null and the delete
    // does nothing.
    delete m_documentsVC.data();
    delete m_subjectAttachV.data();
    delete m_diagnoseV.data();
    // Windows outliving their classroom report to nobody.
    for (const auto *list : {&DocumentManager::shared().pdfList, &DocumentManager::shared().pptList,
             &DocumentManager::shared().lectureList}) {
        for (const DocumentRecordPtr &r : *list) {
            auto record = std::dynamic_pointer_cast<PdfManageModel>(r);
            // The lists are shared, so only delegates that still point at this object are cleared;
            // a window that reports to another object keeps its delegate.
            if (record && record->pdfVC && record->pdfVC->delegate == this) {
                record->pdfVC->delegate = nullptr;
                record->pdfVC->bottomBar()->bottomBarDelegate = nullptr;
            }
            // A lecture record holds the same window as pdfVC and lectureVC, but lectureDelegate
            // is a separate pointer and needs its own reset.
            if (record && record->lectureVC && record->lectureVC->lectureDelegate == this)
                record->lectureVC->lectureDelegate = nullptr;
        }
    }
}

// Unhooks everything that refers to the windows before the manager closes them. The ids come from
// the record lists, so the canvas delegates have to be removed while those lists are still filled.
void CoursewareDocuments::closeAllDocuments()
{
    auto &dispatch = ZelSocketMsgDispatch::getInstance();
    const DocumentManager &documents = DocumentManager::shared();
    for (const auto *list : {&documents.pdfList, &documents.pptList, &documents.lectureList}) {
        for (const QString &cid : list->keys())
            dispatch.removeCanvasDelegate(cid);
    }
    // The viewer lets go of its web views before the windows that show it are closed.
    if (WebDocumentVC *page = webDocumentVC())
        page->releaseWebViews();
    WebDocuWindow::closeAll();
    DocumentManager::shared().closeAllDocuments();
}

void CoursewareDocuments::relayoutDocuments()
{
    DocumentManager::shared().relayoutDocuments();
    // Web contents too: a maximised page would keep the old area's frame.
    for (const QPointer<QObject> &object :
        std::as_const(DocumentManager::shared().webContentVcList)) {
        // The cast gives null both for an entry that has been destroyed and for web contents of
        // another class, so both are skipped.
        if (auto *vc = qobject_cast<WebViewContentVC *>(object.data()))
            vc->refitWindow();
    }
}

// The text is remembered even when the room is gone and nothing can be shown.
void CoursewareDocuments::notice(const QString &text, int seconds)
{
    m_lastNotice = text;
    if (m_room)
        DJTipHUD::showStatus(text, m_room->view(), seconds);
}

void CoursewareDocuments::failureNotice(const QString &text)
{
    m_lastNotice = text;
    if (m_room)
        DJTipHUD::showInstead(text, m_room->view(), 2);
}

// Applies one control message. A known record takes over page, total, title and address from it
// whatever the control type, so senders have to fill these fields in each message, not just when
// opening. Apart from DCT_OPEN, a message for an unknown id changes nothing.
void CoursewareDocuments::receiveDocumentControlMsg(const ProtoMsg::DocumentControl &msg)
{
    if (!m_room)
        return;
    // Pages go into signed 32-bit fields: larger numbers are not pages.
    if (!PageWindowRules::acceptsPageNumber(msg.current())
        || !PageWindowRules::acceptsPageNumber(msg.total())) {
        consoleLog(QStringLiteral("文档页码超出范围: ") + text(msg.ShortDebugString()));
        return;
    }
    const QString cid = text(msg.cid());
    PdfManageModelPtr record = PdfManageModel::find(cid);
    if (record)
        copyInto(*record, msg);
    switch (msg.controltype()) {
    case ProtoMsg::DCT_OPEN: {
        // The first open of this id. If createWindow gives null the new record was never put in
        // pdfList and is dropped here, so a later open starts afresh.
        if (!record) {
            record = std::make_shared<PdfManageModel>();
            copyInto(*record, msg);
            if (!createWindow(record, msg))
                return;
        }
        // A record can remain after its window was destroyed; such an open shows nothing and does
        // not build a second window.
        PDFVC *vc = record->pdfVC;
        if (!vc)
            return;
        vc->bottomBar()->setCurrentPage(float(msg.current()));
        vc->bottomBar()->setTotalPages(float(msg.total()));
        vc->headBar()->titleLabel()->setText(
            msg.title().empty() ? QStringLiteral("PDF") : text(msg.title()));
        showOpened(vc);
        vc->openPage(record, qint32(msg.current()));
        return;
    }
    case ProtoMsg::DCT_CLOSE:
        // Closing only hides and detaches the view. Controller and record stay, so the next
        // DCT_OPEN finds them and showOpened puts the view back.
        if (record && record->pdfVC && record->pdfVC->view()->parentWidget()) {
            record->pdfVC->view()->hide();
            record->pdfVC->view()->setParent(nullptr);
        }
        return;
    case ProtoMsg::DCT_MOVED:
        // Only the position is taken from the message; the size arguments are passed as zero.
        if (record && record->pdfVC)
            record->pdfVC->applyRemoteFrame(msg.x(), msg.y(), 0, 0);
        return;
    case ProtoMsg::DCT_MAXIMIZED:
        // Acts only on a real change of state, so a repeated message does not scale the window
        // twice. DCT_NORMALIZED mirrors this.
        if (record && record->pdfVC && !record->pdfVC->scaleTemp())
            record->pdfVC->setScaleTemp(true);
        return;
    case ProtoMsg::DCT_NORMALIZED:
        if (record && record->pdfVC && record->pdfVC->scaleTemp())
            record->pdfVC->setScaleTemp(false);
        return;
    case ProtoMsg::DCT_CHANGED:
        if (record && record->pdfVC) {
            // The bar is set by hand because openPage is given only the record and the page. The
            // window is not raised, unlike on opening.
            record->pdfVC->bottomBar()->setCurrentPage(float(msg.current()));
            record->pdfVC->openPage(record, qint32(msg.current()));
        }
        return;
    default:
        return;
    }
}

// Sizes are designed for a board 1280 wide and scale with the real one. On a board 1920 wide the
// factor is 1.5, so an 800 x 600 size becomes a 1200 x 900 window with a 1200 x 850 canvas; the 50
// taken off the height is not scaled. Height follows the width's factor too, which keeps the
// proportions.
void CoursewareDocuments::placeNewWindow(PDFVC *vc, const LimitWindowModel &size)
{
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!layout.fullArea)
        return;
    const double scale = layout.fullArea->width() / 1280.0;
    const double w = size.w * scale;
    const double h = size.h * scale;
    const QRectF frame(layout.pureBlackBoardOrigin, QSizeF(w, h));
    QWidget *base = m_room->liveRoomBaseV();
    // This zero-based rectangle holds only while the frame is being applied; at the end originRect
    // becomes the placed frame.
    vc->originRect = QRectF(0, 0, w, h);
    vc->canvasSize = QSizeF(w, h - 50);
    ClassFileBaseView *view = vc->view();
    view->setWindowFrame(frame);
    vc->fatherRect = QRectF(base->rect());
    view->fatherRect = vc->fatherRect;
    vc->originRect = frame;
}

// Wires the window to this object and copies the room's present state into it: the canvas starts
// with the drawing tool now in use, and the buttons follow the permission held at this moment.
void CoursewareDocuments::attachNewWindow(PDFVC *vc)
{
    vc->bottomBar()->bottomBarDelegate = this;
    vc->delegate = this;
    vc->drawVc()->drawView()->typeTemp = DrawType(m_room->currentType);
    vc->setWindowButtonsVisible(Global::shared().permission);
}

// Needs vc->cid to be set already, since the window list and the canvas dispatch are both keyed by
// it. closeAllDocuments later undoes the canvas registration, taking the id from the record lists.
void CoursewareDocuments::showNewWindow(PDFVC *vc, BaseWindowViewType type)
{
    ClassFileBaseView *view = vc->view();
    showOpened(vc);
    view->wid = vc->cid;
    view->winType = type;
    BaseWindowView::windowList().insert(vc->cid, view);
    ZelSocketMsgDispatch::getInstance().setCanvasDelegate(vc->cid, vc->drawVc());
}

void CoursewareDocuments::showOpened(PDFVC *vc)
{
    ClassFileBaseView *view = vc->view();
    // A view without a parent is one that was closed or never shown. Qt hides a widget when its
    // parent changes, so show() has to follow setParent().
    if (!view->parentWidget()) {
        view->setParent(m_room->liveRoomBaseV());
        view->show();
    }
    // Only an opening restacks: a page turned or a slide stepped by the
    // class leaves the window where it is.
    vc->raise();
}

// Builds the window and registers it in pdfList. The board area is checked before anything is
// allocated, because placeNewWindow would leave the window without a frame. The id must be set
// before the insert and before showNewWindow, which both use it as their key.
PDFVC *CoursewareDocuments::createWindow(
    const PdfManageModelPtr &record, const ProtoMsg::DocumentControl &msg)
{
    if (!LiveRoomVLayoutManager::shared().fullArea)
        return nullptr;
    auto *vc = new PDFVC();
    placeNewWindow(vc, LiveRoomViewSizeManager::shared().documentWindow);
    vc->bottomBar()->setTotalPages(float(msg.total()));
    attachNewWindow(vc);
    vc->cid = text(msg.cid());
    record->pdfVC = vc;
    record->type = DocumentType::pdf;
    DocumentManager::shared().pdfList.insert(vc->cid, record);
    showNewWindow(vc, BaseWindowViewType::pdf_w);
    return vc;
}

// The teacher's window events ------------------------------------------------

void CoursewareDocuments::togglePDFWindowSize(bool isScale, PDFVC *vc)
{
    if (!vc)
        return;
    // Only the room is told; scaleTemp is not touched here.
    ProtoMsg::WindowControl w;
    w.set_wid(vc->cid.toStdString());
    w.set_windowstatus(
        isScale ? ProtoMsg::WINDOW_STATUS_MAXIMIZED : ProtoMsg::WINDOW_STATUS_NORMALIZED);
    ZelRoomSocket::sharedSocket().sendWindowControl(w);
}

// Closes the window on this side first and then tells the room. The record stays in its list, so
// the document can be opened again with the same window.
void CoursewareDocuments::closePDFWindow(const QString &, PDFVC *vc)
{
    if (!vc)
        return;
    vc->view()->hide();
    vc->view()->setParent(nullptr);
    // A deck has a timer that would otherwise stay active while its window is hidden.
    if (auto *deck = qobject_cast<PPTVC *>(vc))
        deck->invalidatePPTTimer();
    ProtoMsg::WindowControl w;
    w.set_wid(vc->cid.toStdString());
    w.set_windowstatus(ProtoMsg::WINDOW_STATUS_CLOSE);
    ZelRoomSocket::sharedSocket().sendWindowControl(w);
}

void CoursewareDocuments::movePDFWindow(PDFVC *vc, double x, double y)
{
    if (!vc)
        return;
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    // Width and height both go out as percentages of the board's width. With a board 1600 wide k
    // is 0.0625, so an 800 x 400 window is sent as 50 x 25. Without a usable board area k is 1 and
    // the raw size is sent; x and y are passed on exactly as the caller gave them.
    const double k = area && area->width() > 0 ? 100.0 / area->width() : 1.0;
    const QRectF frame = vc->view()->windowFrame();
    ProtoMsg::WindowControl w;
    w.set_wid(vc->cid.toStdString());
    w.set_x(float(x));
    w.set_y(float(y));
    w.set_w(float(frame.width() * k));
    w.set_h(float(frame.height() * k));
    ZelRoomSocket::sharedSocket().sendWindowControl(w);
}

void CoursewareDocuments::raisePDFWindow(PDFVC *vc)
{
    if (!vc)
        return;
    ProtoMsg::WindowControl w;
    w.set_wid(vc->cid.toStdString());
    w.set_z(float(QDateTime::currentMSecsSinceEpoch() / 1000.0));
    ZelRoomSocket::sharedSocket().sendWindowControl(w);
}

// Page buttons ---------------------------------------------------------------

void CoursewareDocuments::beginTeacherTurn(PDFVC *vc)
{
    // Text still being typed on the board is committed before any page changes. The three page
    // buttons call this ahead of their own checks, so it also runs when no page is turned in the
    // end.
    if (m_room)
        m_room->neighbours().board->commitEditingTextFields();
    // Her own turn brings the window forward; the class's turns leave it.
    if (vc)
        vc->raise();
}

void CoursewareDocuments::previousPage(PDFVC *vc)
{
    beginTeacherTurn(vc);
    // Lectures are tried first, then decks, and what remains is a plain document. A null window
    // falls through the lecture test and is stopped by the check after it.
    if (lecturePageButton(vc, -1, std::nullopt))
        return;
    if (!vc)
        return;
    if (auto *deck = qobject_cast<PPTVC *>(vc)) {
        deck->sendPPTPreviousPage();
        return;
    }
    // Pages count from 0, so page 0 has no previous one. The record moves on at once, which lets a
    // second quick press count from the new page; the window itself turns when a DCT_CHANGED
    // message is received.
    PdfManageModelPtr record = PdfManageModel::find(vc->cid);
    if (!record || record->curPage <= 0)
        return;
    --record->curPage;
    sendDocumentPage(*record);
}

void CoursewareDocuments::nextPage(PDFVC *vc)
{
    beginTeacherTurn(vc);
    if (lecturePageButton(vc, 1, std::nullopt))
        return;
    if (!vc)
        return;
    if (auto *deck = qobject_cast<PPTVC *>(vc)) {
        deck->sendPPTNextPage();
        return;
    }
    PdfManageModelPtr record = PdfManageModel::find(vc->cid);
    // The last page is totalPage - 1: with 10 pages the button stops at 9. A total of 0 also stops
    // here, as 0 >= -1.
    if (!record || record->curPage >= record->totalPage - 1)
        return;
    ++record->curPage;
    sendDocumentPage(*record);
}

void CoursewareDocuments::coursewarePageChanged(int turnPage, PDFVC *vc)
{
    beginTeacherTurn(vc);
    // The step of 0 has no effect, since a typed page takes precedence in the lecture branch.
    if (lecturePageButton(vc, 0, turnPage))
        return;
    // A negative number means there is no page to go to.
    if (!vc || turnPage < 0)
        return;
    if (auto *deck = qobject_cast<PPTVC *>(vc)) {
        deck->sendPPTGoPage(turnPage);
        return;
    }
    PdfManageModelPtr record = PdfManageModel::find(vc->cid);
    if (!record)
        return;
    record->curPage = turnPage;
    sendDocumentPage(*record);
}

// Sends the record's page to the room; callers update curPage first.
void CoursewareDocuments::sendDocumentPage(const PdfManageModel &record)
{
    ProtoMsg::DocumentControl c;
    c.set_controltype(ProtoMsg::DCT_CHANGED);
    c.set_cid(record.fileID.toStdString());
    c.set_title(record.fileName.toStdString());
    c.set_studentid(record.studentid.toStdString());
    // A negative number would wrap when made unsigned, -1 becoming 4294967295, which
    // receiveDocumentControlMsg refuses as out of range.
    c.set_current(quint32(std::max(record.curPage, 0)));
    c.set_total(quint32(std::max(record.totalPage, 0)));
    c.set_z(QDateTime::currentSecsSinceEpoch());
    c.set_documenttype(
        record.documentType == DocumentFileType::pdf ? ProtoMsg::DT_PDF : ProtoMsg::DT_DIAGCOURSE);
    ZelRoomSocket::sharedSocket().sendDocumentControlMsg(c);
}

// The native list -------------------------------------------------------------

DocumentVC *CoursewareDocuments::documentsVC()
{
    // Made on first use and kept; if the panel is destroyed meanwhile the pointer reads null and a
    // new one is made.
    if (!m_documentsVC) {
        m_documentsVC = new DocumentVC();
        m_documentsVC->delegate = this;
    }
    return m_documentsVC;
}

void CoursewareDocuments::openNativeDocuV()
{
    if (!m_room)
        return;
    DocumentVC *picker = documentsVC();
    // Already attached means already on show, so its selection and scroll state are left alone.
    if (picker->view()->parentWidget())
        return;
    QWidget *base = m_room->liveRoomBaseV();
    QWidget *root = m_room->view();
    picker->view()->setParent(base);
    // 640 x 580, centred vertically on the classroom, 100 inside its right
    // edge; kept within the base view when the classroom is smaller.
    const QPoint rootCentre = base->mapFrom(root, QPoint(root->width(), root->height() / 2));
    const int w = std::min(640, base->width());
    const int h = std::min(580, base->height());
    // With base and classroom both 1280 x 720, the reference point is (1280, 360), so x is 1280 -
    // 100 - 640 = 540 and y is 360 - 290 = 70. The clamps matter only when the panel would leave
    // the base view.
    const int x = std::clamp(rootCentre.x() - 100 - w, 0, std::max(0, base->width() - w));
    const int y = std::clamp(rootCentre.y() - h / 2, 0, std::max(0, base->height() - h));
    picker->view()->setGeometry(x, y, w, h);
    picker->view()->show();
    picker->view()->raise();
    picker->dataArr = LessonDocuments::nativeList(m_room->oldEntity);
    picker->resetSelection();
    picker->reloadTable();
}

// Opening what the teacher chose ---------------------------------------------

bool CoursewareDocuments::openCourseware(const DocuModelPtr &document)
{
    if (!document || !m_room)
        return false;
    // Opened for the class: while the room is away it would open out of her
    // sight after the reconnect.
    if (RoomPresses::refusedWhileAway(m_room->view()))
        return false;
    // Reset only after the checks above, so a refused press leaves the media progress as it was.
    Global::shared().mediaProgress = 0;
    if (Global::shared().isStudyHubRoom) {
        openWebCourseware(document);
        closeReplacedPickers(false);
        return true;
    }
    const CoursewareOpen open = CoursewareOpening::ordinaryOpen(*document);
    if (open.keepsDocument) {
        // The record keeps the chosen document only if its window was made before; for a first
        // open there is no record yet.
        if (PdfManageModelPtr record = PdfManageModel::find(document->fileID))
            record->documodel = document;
    }
    // Playing the media locally may destroy the room, and this object may go with it. The guard is
    // a local copy so that it can be tested without reading a member.
    QPointer<LiveRoomVC> room = m_room;
    switch (open.action) {
    case CoursewareOpen::Action::playAndSend:
        m_room->receiveMediaControlMsg(ZelRoomSocket::sharedSocket(), &open.windowControl.media());
        // The room is gone: return without touching any member.
        if (!room)
            return true;
        room->sendOwnOpen(open.windowControl);
        break;
    case CoursewareOpen::Action::send:
        m_room->sendOwnOpen(open.windowControl);
        break;
    case CoursewareOpen::Action::homework:
        // A homework whose name gives no state the room knows opens nothing.
        if (!openHomework(document->fileName, open.beforeClass, document->fileID)) {
            tellNothingOpened(QStringLiteral("未能打开该文件"));
            return false;
        }
        break;
    case CoursewareOpen::Action::notice:
        tellNothingOpened(open.notice);
        return false;
    case CoursewareOpen::Action::nothing:
        break;
    }
    // Reached only when the choice was accepted; the homework and notice failures return earlier
    // and leave the pickers open.
    closeReplacedPickers(true);
    return true;
}

// Needs a document and a living room, both of which openCourseware has checked; neither is tested
// again here.
void CoursewareDocuments::openWebCourseware(const DocuModelPtr &document)
{
    const auto &lesson = m_room->entity;
    // Without a lesson, or without its id, the page is opened with an empty lesson id.
    const QString lessonId = lesson && lesson->tableId ? *lesson->tableId : QString();
    const HttpRequest &http = HttpRequest::shared();
    const StudyHubOpen open = CoursewareOpening::studyHubOpen(*document, lessonId,
        {http.studyHubFullLecture(), http.studyHubFullPDF(), http.studyHubQuestionNote(),
            http.studyHubQuestionDoSubject()});
    switch (open.action) {
    // Three routes: applied in this client as if the room had sent it, opened as a local import
    // page, or sent to the room without being applied here.
    case StudyHubOpen::Action::applyLocally:
        m_room->receiveWindowControl(ZelRoomSocket::sharedSocket(), &open.windowControl);
        break;
    case StudyHubOpen::Action::importPage:
        openArrangementImport(document);
        break;
    case StudyHubOpen::Action::send:
        ZelRoomSocket::sharedSocket().sendWindowControl(open.windowControl);
        break;
    }
}

// The result tells whether the name gave a known state. Without one there is no control, and
// nothing is sent.
bool CoursewareDocuments::openHomework(const QString &name, bool beforeClass, const QString &cid)
{
    const auto control = CoursewareOpening::homeworkOpen(name, beforeClass, cid);
    if (control && m_room)
        m_room->sendOwnOpen(*control);
    return control.has_value();
}

void CoursewareDocuments::tellNothingOpened(const QString &why)
{
    // What the teacher was choosing from stays open, and the reason shows
    // over it, not on the classroom beneath its window.
    if (WebDocumentVC *viewer = webDocumentVC(); viewer && viewer->isVisible()) {
        m_lastNotice = why;
        DJTipHUD::showInstead(why, viewer, 2);
    } else {
        notice(why);
    }
}

void CoursewareDocuments::closeReplacedPickers(bool attachments)
{
    // The web document page gives way to what was chosen in it.
    if (auto *page = qobject_cast<QWidget *>(
            DocumentManager::shared().fileWebViewList.value(QStringLiteral("webFile")))) {
        // Detached as well as hidden, so the page has no parent by the time closeAll closes the
        // windows.
        page->hide();
        page->setParent(nullptr);
        WebDocuWindow::closeAll();
    }
    if (attachments && m_subjectAttachV)
        m_subjectAttachV->closeWindow();
}

void CoursewareDocuments::openDiagnoseReport(const DocuModelPtr &document)
{
    if (!document || !m_room)
        return;
    // No control means there is no report to open: the teacher gets a notice and the lesson list
    // stays for another choice.
    const auto control = CoursewareOpening::diagnoseReport(*document);
    if (!control) {
        notice(QStringLiteral("诊断课当前章节已删除"));
        return;
    }
    if (PdfManageModelPtr record = PdfManageModel::find(document->fileID))
        record->documodel = document;
    ZelRoomSocket::sharedSocket().sendDocumentControlMsg(*control);
    if (m_diagnoseV)
        m_diagnoseV->closeWindow();
}

// Install --------------------------------------------------------------------

namespace Courseware {

void install()
{
    ClassroomNeighbours::shared().documents
        = [](LiveRoomVC &room) { return std::make_unique<CoursewareDocuments>(room); };
    ClassroomWebContents::install();
    BaseWindowHandlers &table = BaseWindowView::handlers();
    // Each handler gets a finder rather than a window, so the window is looked up by id when a
    // control is applied and may have come or gone since this registration.
    table.scalePdf = RemoteWindowHandlers::scale(pdfWindow);
    table.scalePpt = RemoteWindowHandlers::scale(pptWindow);
    table.placePpt = RemoteWindowHandlers::place(pptWindow);
    table.placePdf = RemoteWindowHandlers::place(pdfWindow);
    table.scaleLecture = RemoteWindowHandlers::scale(LectureVC::registered);
    table.placeLecture = RemoteWindowHandlers::place(LectureVC::registered);
    table.closePdfController = [](BaseWindowView &view) {
        // False tells the caller that this view has no page controller. Otherwise the maximised
        // state is undone, so a reopened window does not come back maximised; the view itself is
        // not hidden here.
        PDFVC *vc = PDFVC::controllerOf(&view);
        if (!vc)
            return false;
        if (vc->scaleTemp())
            vc->setScaleTemp(false);
        return true;
    };
}

} // namespace Courseware
