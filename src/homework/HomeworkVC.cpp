/*
 * Runs one homework window: it serves as delegate to the bars, turns their clicks into messages
 * for the room and lets the room's messages decide what shows. A received control is stored,
 * updates page count and number, and then takes the effect of its type; a reload picks the bars by
 * status, then the canvas or a covering sheet by page type. Page turns are only requested here and
 * show once the room relays them. m_pageGeneration steps on whenever a page or cover comes up,
 * which marks pictures still on their way as outdated. The parts are created on first use and put
 * together in view().
 */
#include "homework/HomeworkVC.h"

#include "app/helpers/ResizeHook.h"
#include "app/notices/DJTipHUD.h"
#include "classroom/RoomPresses.h"
#include "core/DelayedCall.h"
#include "courseware/DocumentNotice.h"
#include "homework/model/HomeworkMessages.h"
#include "homework/model/HomeworkPages.h"
#include "signalling/ZelRoomSocket.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/DrawingVC.h"
#include "whiteboard/DrawingView.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ProtoMsg;

namespace {

// view() stores the controller in its widget under this name, and controllerOf reads it back.
const char *const kControllerProperty = "taliroHomeworkVC";
const QString kPaintNotes = QStringLiteral("paintAllNotes");
const QString kNothingToShow = QStringLiteral("该作业没有可显示的页面");

HomeworkTransport defaultTransport()
{
    HomeworkTransport t;
    // The result is the login state read after the message is handed over, so false does not mean
    // that the socket has dropped the message.
    t.sendHomework = [](const HomeworkControl &m) {
        ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
        socket.sendHomeworkMsg(m);
        return socket.isLoggedIn();
    };
    t.sendImage = [](const CanvasImage &m) { ZelRoomSocket::sharedSocket().sendImageAddMsg(m); };
    t.connected = [] { return ZelRoomSocket::sharedSocket().isLoggedIn(); };
    return t;
}

} // namespace

// One set of functions shared by all homework windows, returned by reference so that entries can
// be replaced. An entry may be empty: send, refusedWhileAway and sentToRoom test for that before
// they call one.
HomeworkTransport &HomeworkVC::transport()
{
    static HomeworkTransport t = defaultTransport();
    return t;
}

void HomeworkVC::resetTransport()
{
    transport() = defaultTransport();
}

HomeworkVC::HomeworkVC(QObject *parent)
    : QObject(parent)
{
}

HomeworkVC::~HomeworkVC()
{
    // Pending calls work on this object, so they are dropped before it goes.
    DelayedCall::cancelAll(this);
    // The view may already have been destroyed along with a parent it was placed in; the pointer
    // is null then. Deleting the view takes the parts parented to it along.
    delete m_view.data();
}

void HomeworkVC::setDelegate(HomeWorkControlDelegate *delegate, QObject *owner)
{
    m_delegate = delegate;
    m_delegateOwner = owner;
}

// Gives the delegate only while its owner is there, so callers test the result for null before
// each use.
HomeWorkControlDelegate *HomeworkVC::delegate() const
{
    return m_delegateOwner ? m_delegate : nullptr;
}

// Accepts any widget: one without the property gives an empty variant, then a null object, and so
// null.
HomeworkVC *HomeworkVC::controllerOf(const QWidget *view)
{
    if (!view)
        return nullptr;
    return qobject_cast<HomeworkVC *>(view->property(kControllerProperty).value<QObject *>());
}

// Creates the window on the first call and returns the same one afterwards. Some parts may be
// older than the window, because a control received earlier already fills bars through their
// getters; here they get their parent.
ClassFileBaseView *HomeworkVC::view()
{
    if (m_view)
        return m_view;
    // loadView
    m_view = new ClassFileBaseView();
    m_view->setGeometry(originRect.toRect());
    m_view->delegate = this;
    m_view->winType = BaseWindowViewType::homework_w;
    m_view->setProperty(kControllerProperty, QVariant::fromValue<QObject *>(this));
    m_view->setAutoFillBackground(true);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_view->setPalette(palette);
    // viewDidLoad
    headBar()->setParent(m_view);
    headBar()->titleLabel()->setText(QStringLiteral("课前小测"));
    drawVc()->setParent(m_view);
    bottomBase()->setParent(m_view);
    leftImportImgBar()->setParent(m_bottomBase);
    correctingBar()->setParent(m_bottomBase);
    commentBottomBar()->setParent(m_bottomBase);
    bottomBar()->setParent(m_bottomBase);
    // The button belongs to correcting, and showBarsForStatus brings it back for that status.
    bottomBar()->submitBtn()->hide();
    finalSheetV()->setParent(m_view);
    finalSheetV()->hide();
    finalSheetV()->totalNum = totalPage;
    finalCorrectView()->setParent(m_view);
    finalCorrectView()->hide();
    // setParent leaves a widget hidden, so the parts wanted from the start have to be shown again.
    for (QWidget *w : {static_cast<QWidget *>(m_headBar), static_cast<QWidget *>(m_drawVc),
             static_cast<QWidget *>(m_bottomBase), static_cast<QWidget *>(m_bottomBar)})
        w->show();
    // Until a page comes the window says it has none; the bars of the left,
    // which share one place, wait for the status of a page.
    for (QWidget *w : {static_cast<QWidget *>(m_leftImportImgBar),
             static_cast<QWidget *>(m_correctingBar), static_cast<QWidget *>(m_commentBottomBar)})
        w->hide();
    m_nothingV = makeDocumentNotice(kNothingToShow, m_view);
    // A page can come up before the window is built, and then the notice must not cover it.
    m_nothingV->setVisible(!m_pageShown);
    m_view->layoutCornerButtons();
    onResize(m_view, [this] { layoutParts(); });
    layoutParts();
    return m_view;
}

DrawingVC *HomeworkVC::drawVc()
{
    if (!m_drawVc) {
        m_drawVc = new DrawingVC();
        m_drawVc->drawCid = HomeworkPages::kInitialCid;
        m_drawVc->drawView()->pictureReader = PictureDecoder::Reader::homework;
        // Looked up at the time of asking, so names that showQuestionPage adds later are found; an
        // unknown page gives an empty string.
        m_drawVc->drawView()->pageNameOf
            = [this](const QString &pageCid) { return m_pageNames.value(pageCid); };
        // Gives the canvas a size before the window exists; layoutParts replaces it later.
        m_drawVc->setGeometry(0, 25, int(canvasSize.width()), int(canvasSize.height()));
        // The status picture is measured against the scroll base, so it has to follow when that
        // changes size and not just when the window does.
        onResize(m_drawVc->scrollBaseV(), [this] { layoutStatusImage(); });
    }
    return m_drawVc;
}

PDFHeadBar *HomeworkVC::headBar()
{
    if (!m_headBar) {
        m_headBar = new PDFHeadBar();
        m_headBar->delegate = this;
    }
    return m_headBar;
}

HomeworkLeftCorrectingBar *HomeworkVC::correctingBar()
{
    if (!m_correctingBar) {
        m_correctingBar = new HomeworkLeftCorrectingBar();
        m_correctingBar->delegate = this;
    }
    return m_correctingBar;
}

CommentBottomBar *HomeworkVC::commentBottomBar()
{
    if (!m_commentBottomBar) {
        m_commentBottomBar = new CommentBottomBar();
        m_commentBottomBar->delegate = this;
    }
    return m_commentBottomBar;
}

FinalCorrectView *HomeworkVC::finalCorrectView()
{
    if (!m_finalCorrectView)
        m_finalCorrectView = new FinalCorrectView();
    return m_finalCorrectView;
}

HomeworkBottomBaseV *HomeworkVC::bottomBase()
{
    if (!m_bottomBase)
        m_bottomBase = new HomeworkBottomBaseV();
    return m_bottomBase;
}

HomeworkTurnPageBar *HomeworkVC::bottomBar()
{
    if (!m_bottomBar) {
        m_bottomBar = new HomeworkTurnPageBar();
        m_bottomBar->delegate = this;
    }
    return m_bottomBar;
}

HomeworkImportImgBottomBar *HomeworkVC::leftImportImgBar()
{
    if (!m_leftImportImgBar) {
        m_leftImportImgBar = new HomeworkImportImgBottomBar();
        m_leftImportImgBar->delegate = this;
    }
    return m_leftImportImgBar;
}

FinalAnswersSheet *HomeworkVC::finalSheetV()
{
    if (!m_finalSheetV) {
        m_finalSheetV = new FinalAnswersSheet();
        m_finalSheetV->delegete = this;
    }
    return m_finalSheetV;
}

// The label starts without a parent, and layoutStatusImage leaves it alone until it sits on the
// canvas's scroll base.
QLabel *HomeworkVC::statusImgV()
{
    if (!m_statusImgV) {
        m_statusImgV = new QLabel();
        m_statusImgV->setScaledContents(true);
        // Mouse events pass through the picture to what lies beneath it.
        m_statusImgV->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_statusImgV;
}

// Head and bottom strip take 25 each, so 50 comes off the height for the canvas. A window of 600 x
// 425 gets a canvas of 600 x 375 from y 25, the strip at y 400 and a page bar 460 wide from x 140.
void HomeworkVC::layoutParts()
{
    if (!m_view)
        return;
    const int w = m_view->width();
    const int h = m_view->height();
    canvasSize = QSizeF(w, std::max(0, h - 50));
    headBar()->setGeometry(0, 0, w, 25);
    drawVc()->setGeometry(0, 25, w, std::max(1, h - 50));
    bottomBase()->setGeometry(0, h - 25, w, 25);
    leftImportImgBar()->setGeometry(10, 0, 130, 25);
    correctingBar()->setGeometry(10, 0, 120, 25);
    commentBottomBar()->setGeometry(10, 0, 120, 25);
    bottomBar()->setGeometry(140, 0, std::max(0, w - 140), 25);
    finalSheetV()->setGeometry(0, 25, w, std::max(0, h - 50));
    finalCorrectView()->setGeometry(0, 25, w, std::max(0, h - 50));
    if (m_nothingV) {
        m_nothingV->setGeometry(0, 25, w, std::max(0, h - 50));
        m_nothingV->raise();
    }
    if (m_retryBtn) {
        m_retryBtn->move((w - m_retryBtn->width()) / 2, 25 + (h - 50 - m_retryBtn->height()) / 2);
        m_retryBtn->raise();
    }
    // What is raised last lies on top: the bars go above the notice and the retry button, and the
    // summary and final check above them all when visible.
    m_headBar->raise();
    m_bottomBase->raise();
    m_finalSheetV->raise();
    m_finalCorrectView->raise();
}

void HomeworkVC::layoutStatusImage()
{
    if (!m_statusImgV || !m_drawVc || m_statusImgV->parentWidget() != m_drawVc->scrollBaseV())
        return;
    // From the bottom of the page picture to the bottom of the content.
    QWidget *base = m_drawVc->scrollBaseV();
    // QRect::bottom() is the last row inside the rectangle: a picture at y 0 and 300 high gives
    // 299, and the row below it is 300.
    const int top = m_drawVc->imageView()->geometry().bottom() + 1;
    m_statusImgV->setGeometry(0, top, base->width(), std::max(0, base->height() - top));
}

// Before the window exists its opening width stands in, because answer space is reckoned from this
// width both when it is asked for and when it is received.
double HomeworkVC::viewWidth() const
{
    return m_view ? m_view->width() : originRect.width();
}

// Goes through view(), so a notice creates the window if there is none yet.
void HomeworkVC::notice(const QString &text, int seconds)
{
    DJTipHUD::showStatus(text, view(), seconds);
}

void HomeworkVC::noticeInstead(
    const QString &text, int seconds, const QString &topic, const QString &about)
{
    DJTipHUD::showOutcome(text, view(), seconds, about, topic);
}

// Names the page only when it is not the one on show, since a bare text would be taken to mean the
// page in sight.
void HomeworkVC::pageOutcome(
    const QString &text, const QString &pageCid, const QString &page, const QString &topic)
{
    const bool onShow = drawVc()->drawCid == pageCid && questionOnShow();
    noticeInstead(text, 1, topic, onShow ? QString() : page);
}

// currentPage counts from 0, so page 2 is named "第3页".
QString HomeworkVC::pageName() const
{
    return QStringLiteral("第%1页").arg(currentPage + 1);
}

bool HomeworkVC::send(const HomeworkControl &msg)
{
    const HomeworkTransport &t = transport();
    return t.sendHomework && t.sendHomework(msg);
}

// Takes messages that may be absent; none sends nothing and counts as not sent.
bool HomeworkVC::send(const std::optional<HomeworkControl> &msg)
{
    return msg && send(*msg);
}

// Received controls -----------------------------------------------------------

void HomeworkVC::handleHomeworkControl(const HomeworkControl &msg)
{
    // Kept beyond this call: reloadPage and paintAllNotes work from this copy, and
    // keepInLastMessage writes into it.
    currentHomeworkMsg = msg;
    if (msg.type() != HOMEWORK_TYPE_TEST_BEFORE_CLASS
        && msg.type() != HOMEWORK_TYPE_LEARNING_AFTER_CLASS)
        return;
    homeworktype = msg.type();
    // A control that does not carry the pages (the teacher's own, relayed
    // back) leaves the count as it is.
    if (msg.has_total()) {
        totalPage = HomeworkMessages::pageCount(msg);
        bottomBar()->setTotalPages(float(totalPage));
    }
    // Of no pages there is no first one: the field says 0.
    if (totalPage < 1)
        bottomBar()->setCurrentPage(-1);
    else if (const auto page = HomeworkMessages::pageIndex(msg); page && msg.has_current())
        bottomBar()->setCurrentPage(float(*page));

    // What a control says of a question belongs to its page: one about
    // another page never becomes what the next verdict is written into.
    if (msg.has_question() && aboutPageOnShow(msg))
        m_pageQuestion = msg.question();

    using R = HomeworkMessages::Received;
    switch (HomeworkMessages::receivedEffect(msg.controltype())) {
    case R::reloadPage:
        reloadPage();
        break;
    case R::move:
        if (const auto at = HomeworkMessages::movePosition(msg))
            moveWindow(at->first, at->second, 0, 0);
        break;
    case R::maximise:
        // Tested first so that a repeated control does not run the resize again.
        if (!m_scaleTemp)
            setScaleTemp(true);
        break;
    case R::restore:
        if (m_scaleTemp)
            setScaleTemp(false);
        break;
    case R::showQuestion: {
        // Without a number it is about the question on show, or nothing.
        const auto page = pageOfControl(msg);
        if (msg.has_question() && page) {
            // The loader holds its own copy because it is stored in m_pageLoader and can outlive
            // the message.
            const HomeworkQuestion q = msg.question();
            showQuestionPage(*page, q, [this, q] { requestQuestionImage(q); });
        }
        break;
    }
    case R::extendCanvas:
        // Room asked for on another page is not made on this one.
        if (m_pageShown && !aboutPageOnShow(msg))
            break;
        if (const auto extra = HomeworkMessages::extendPoints(msg.question(), viewWidth()))
            extendCanvas(*extra, false);
        break;
    case R::finalSubmit:
        if (finalSubmitCallBack)
            finalSubmitCallBack();
        break;
    case R::raise:
        raiseWindow();
        break;
    case R::hideWindow:
    case R::nothing:
        break;
    }
}

// Rebuilds the page from the stored message. The two question pages differ in the loader for their
// picture; the summary and the final check go through coverPageCameUp and lie over a canvas that
// stays as it is.
void HomeworkVC::reloadPage()
{
    if (!currentHomeworkMsg || !currentHomeworkMsg->has_question())
        return;
    // A copy, so the rest of the reload sees one unchanged message even if the stored one is
    // replaced on the way.
    const HomeworkControl msg = *currentHomeworkMsg;
    const auto page = pageOfControl(msg);
    const bool questionPage = msg.pagetype() == HOMEWORK_PAGE_TYPE_STUDENT_SOLVING
        || msg.pagetype() == HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING;
    // A question page without a number that is not the one on show (a
    // summary or final check covers the canvas): what shows stays.
    if (questionPage && !page)
        return;
    // The status sets the bars first and the page type then adjusts them. A final check under
    // HOMEWORK_STATUS_CORRECTING gets the correcting bar and submit button here and trades them
    // for the comment bar below; in the reverse order this call would undo that.
    showBarsForStatus(msg.status());
    const HomeworkQuestion q = msg.question();
    switch (msg.pagetype()) {
    case HOMEWORK_PAGE_TYPE_STUDENT_SOLVING:
        if (page)
            showQuestionPage(*page, q, [this, q] { requestQuestionImage(q); });
        break;
    case HOMEWORK_PAGE_TYPE_TEACHER_CORRECTING:
        if (page)
            showQuestionPage(*page, q, [this, q] { loadAnswerScreenshot(q); });
        break;
    case HOMEWORK_PAGE_TYPE_STUDENT_FINAL_CHECK:
    case HOMEWORK_PAGE_TYPE_TEACHER_OVERVIEW: {
        if (msg.pagetype() == HOMEWORK_PAGE_TYPE_TEACHER_OVERVIEW)
            bottomBar()->submitBtn()->hide();
        coverPageCameUp();
        finalSheetV()->show();
        leftImportImgBar()->hide();
        correctingBar()->hide();
        FinalAnswersSheet *sheet = finalSheetV();
        sheet->isBeforeClass = msg.type() == HOMEWORK_TYPE_TEST_BEFORE_CLASS;
        // One less than the total: 5 pages give 4. The sheet's grid is sized by totalStatus and
        // not by this number.
        sheet->totalNum = totalPage - 1;
        sheet->totalStatus = HomeworkMessages::summaryStatuses(msg);
        // The sheet does not watch its fields, so they must all be set before this call.
        sheet->reloadAnswerStates();
        break;
    }
    case HOMEWORK_PAGE_TYPE_TEACHER_FINAL_CHECK:
        coverPageCameUp();
        correctingBar()->hide();
        bottomBar()->submitBtn()->hide();
        if (msg.status() == HOMEWORK_STATUS_CORRECTING)
            commentBottomBar()->show();
        finalCorrectView()->show();
        finalCorrectView()->textView()->setPlainText(QString::fromStdString(msg.teachercomment()));
        finalCorrectView()->textView()->setReadOnly(msg.status() == HOMEWORK_STATUS_CORRECTED);
        break;
    default:
        break;
    }
}

// The summary is hidden for every status, because only the page type in reloadPage brings it back.
// An unlisted status leaves the other parts as they were.
void HomeworkVC::showBarsForStatus(HomeworkStatus status)
{
    finalSheetV()->hide();
    switch (status) {
    case HOMEWORK_STATUS_DOING:
        commentBottomBar()->hide();
        finalCorrectView()->hide();
        correctingBar()->hide();
        bottomBar()->submitBtn()->hide();
        leftImportImgBar()->show();
        break;
    case HOMEWORK_STATUS_CORRECTING:
    case HOMEWORK_STATUS_CORRECTED:
        leftImportImgBar()->hide();
        finalCorrectView()->hide();
        commentBottomBar()->hide();
        correctingBar()->show();
        // Both statuses show the correcting bar, but submitting is offered only while the
        // correction is still going on.
        bottomBar()->submitBtn()->setVisible(status == HOMEWORK_STATUS_CORRECTING);
        break;
    default:
        break;
    }
}

// Makes a question the page on show. If m_picturePage already names this page, picture and strokes
// stay, so a repeated message does not blank the canvas. The loader runs last because page id,
// page number and generation must already be those of the new page when its picture is asked for.
void HomeworkVC::showQuestionPage(
    qint64 page, const HomeworkQuestion &question, const std::function<void()> &loader)
{
    pageCameUp();
    currentData = question;
    m_pageQuestion = question;
    m_questionOnShow = true;
    // Steps on even when the same page comes again, so that an older request cannot pass for the
    // new one.
    ++m_pageGeneration;
    // The verdict of another page is no picture of this one.
    if (m_statusImgV)
        m_statusImgV->clear();
    const QString pageId = HomeworkPages::pageId(page, cid, homeworkStatus);
    if (m_picturePage != pageId) {
        // Until this page's picture comes nothing of another page shows
        // under its id, nor goes out as its correction.
        drawVc()->imageView()->clear();
        drawVc()->drawView()->clearAllLayers();
        m_picturePage.clear();
    }
    drawVc()->drawCid = pageId;
    drawVc()->setupCanvas();
    currentPage = page;
    m_pageNames.insert(pageId, pageName());
    showRetry(false);
    m_pageLoader = loader;
    if (loader)
        loader();
}

// The canvas underneath is not cleared and m_picturePage stays, so coming back to the same page
// can use the picture already there.
void HomeworkVC::coverPageCameUp()
{
    pageCameUp();
    m_questionOnShow = false;
    // A question picture still on its way is for a page no longer shown.
    ++m_pageGeneration;
    showRetry(false);
}

std::optional<qint32> HomeworkVC::pageOfControl(const HomeworkControl &msg) const
{
    return HomeworkMessages::pageToReload(msg, questionOnShow(), currentPage);
}

// Compares whole page ids, since drawCid holds one, and not bare page numbers. The canvas member
// is tested directly so that asking does not create a canvas.
bool HomeworkVC::aboutPageOnShow(const HomeworkControl &msg) const
{
    if (!questionOnShow() || !m_drawVc)
        return false;
    const auto page = pageOfControl(msg);
    return page && HomeworkPages::pageId(*page, cid, homeworkStatus) == m_drawVc->drawCid;
}

// Hiding touches only a button that exists, so it creates neither the button nor, through view(),
// the window.
void HomeworkVC::showRetry(bool shown)
{
    if (!shown) {
        if (m_retryBtn)
            m_retryBtn->hide();
        return;
    }
    if (!m_retryBtn) {
        m_retryBtn = new QPushButton(QStringLiteral("重新加载"), view());
        m_retryBtn->setFixedSize(100, 30);
        m_retryBtn->setCursor(Qt::PointingHandCursor);
        connect(m_retryBtn, &QPushButton::clicked, this, [this] { retryPagePicture(); });
    }
    m_retryBtn->show();
    // A new button has no place yet; the layout centres it over the canvas and raises it.
    layoutParts();
}

void HomeworkVC::pageCameUp()
{
    m_pageShown = true;
    if (m_nothingV)
        m_nothingV->hide();
}

// The canvas is emptied at once and stays so until the delayed repaint. Calls share one key, so a
// newer one takes the place of one still waiting.
void HomeworkVC::schedulePaintAllNotes()
{
    drawVc()->drawView()->clearAllLayers();
    DelayedCall::restart(this, kPaintNotes, 500, [this] { paintAllNotes(); });
}

// Reads the message that is current when the delay ends, which may be a later one than at
// scheduling.
void HomeworkVC::paintAllNotes()
{
    if (!currentHomeworkMsg)
        return;
    drawVc()->paintAllNotes(QString::fromStdString(currentHomeworkMsg->cid()));
}

// The page turns call this before they send, so that text still in an open field is committed
// while its own page is on the canvas.
void HomeworkVC::commitOpenTextField()
{
    DrawTextfield::commitEditingTextFields();
}

// Bars ------------------------------------------------------------------------

void HomeworkVC::headBarScale(bool isScale)
{
    if (auto *d = delegate())
        d->toggleHomeworkWindowSize(isScale, *this);
}

void HomeworkVC::headBarClose()
{
    // Reset first, so the owner is asked to close a window that is no longer marked as enlarged.
    setScaleTemp(false);
    if (auto *d = delegate())
        d->closeHomeworkWindow(*this);
}

void HomeworkVC::baseViewMoved(double x, double y, const QRectF &frame)
{
    windowDidMove(x, y, frame);
}

// The stored message is updated after the builder has run, so that a mark written into the page's
// question gets there too. This happens whether or not the message could be sent.
void HomeworkVC::judgeQuestion(const QString &result)
{
    send(HomeworkMessages::judge(controlSender(), receivedQuestion(), result));
    keepInLastMessage();
}

void HomeworkVC::rightAnswerToggled(bool show)
{
    send(HomeworkMessages::showRightAnswer(controlSender(), receivedQuestion(), show));
    keepInLastMessage();
}

void HomeworkVC::analysesToggled(bool show)
{
    send(HomeworkMessages::showAnalyses(controlSender(), receivedQuestion(), show));
    keepInLastMessage();
}

// Without this a reload from the stored message would bring the question back without the latest
// mark or switches. A stored message about another subject is left alone.
void HomeworkVC::keepInLastMessage()
{
    // The last message, when it is about the same question, says the same.
    if (m_pageQuestion && currentHomeworkMsg && currentHomeworkMsg->has_question()
        && currentHomeworkMsg->question().subjectid() == m_pageQuestion->subjectid())
        *currentHomeworkMsg->mutable_question() = *m_pageQuestion;
}

void HomeworkVC::submitCorrectResult()
{
    sendComment(HomeworkMessages::submitCorrectResult(
                    controlSender(), finalCorrectView()->textView()->toPlainText()),
        QStringLiteral("批改成功"));
}

void HomeworkVC::saveComment()
{
    sendComment(HomeworkMessages::saveComment(
                    controlSender(), finalCorrectView()->textView()->toPlainText()),
        QStringLiteral("保存评论成功"));
}

// Success is announced only if the room was connected when the message went out; otherwise the
// user is told to check the network.
void HomeworkVC::sendComment(const HomeworkControl &msg, const QString &success)
{
    if (sentToRoom(msg))
        notice(success);
    else
        notice(QStringLiteral("网络不正常，请检查您的网络"));
}

// True tells the caller to stop. The page turns and returnToHomework ask this before they send
// anything.
bool HomeworkVC::refusedWhileAway()
{
    // The window shows a page only when the room relays it: a turn kept
    // for the reconnect would move the class while the window stays.
    const HomeworkTransport &t = transport();
    return RoomPresses::refused(view(), t.connected && t.connected());
}

bool HomeworkVC::sentToRoom(const HomeworkControl &msg)
{
    // A message the socket only keeps for later has not reached the room.
    const HomeworkTransport &t = transport();
    // The connection is tested first, so without one the message is not handed to the socket at
    // all and cannot go out later, after the user was told it failed.
    return t.connected && t.connected() && send(msg);
}

void HomeworkVC::previousPage()
{
    if (refusedWhileAway())
        return;
    commitOpenTextField();
    send(HomeworkMessages::turnPage(controlSender(), HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE));
}

void HomeworkVC::nextPage()
{
    if (refusedWhileAway())
        return;
    commitOpenTextField();
    send(HomeworkMessages::turnPage(controlSender(), HOMEWORK_CONTROL_TYPE_TO_NEXT_PAGE));
}

void HomeworkVC::turnToPage(qint64 page)
{
    // The message carries a 32-bit page, and the cast below would turn a larger number into a
    // different page.
    if (page < 0 || page > INT32_MAX)
        return;
    if (refusedWhileAway())
        return;
    commitOpenTextField();
    send(HomeworkMessages::turnToPage(controlSender(), qint32(page)));
}

void HomeworkVC::submitCurrentPage()
{
    submitPageCorrection();
}

// Before the first question page there is no currentData, and the builder gets null in its place.
void HomeworkVC::addSpaceForAnswer()
{
    send(HomeworkMessages::extendAnswerZone(
        controlSender(), currentData ? &*currentData : nullptr, viewWidth()));
}

void HomeworkVC::submitAllHomework()
{
    send(HomeworkMessages::submitAll(controlSender()));
}

void HomeworkVC::returnToHomework()
{
    if (refusedWhileAway())
        return;
    send(HomeworkMessages::turnPage(controlSender(), HOMEWORK_CONTROL_TYPE_TO_PREV_PAGE));
}

// Takes the window out of sight without deleting it: hidden and without a parent, it stays until
// the destructor or another use. The page state is dropped as well, so that the next question page
// finds no matching m_picturePage and starts from an empty canvas.
void HomeworkVC::teardown()
{
    // Outdates pictures still on their way before the canvas is cleared.
    ++m_pageGeneration;
    DelayedCall::cancelAll(this);
    m_picturePage.clear();
    m_questionOnShow = false;
    m_pageQuestion.reset();
    m_pageLoader = nullptr;
    showRetry(false);
    // The member is tested directly because drawVc() would create a canvas just to clear it.
    if (m_drawVc) {
        m_drawVc->imageView()->clear();
        m_drawVc->drawView()->clearAllLayers();
    }
    if (m_view) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
}
