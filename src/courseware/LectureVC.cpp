/*
 * Keeps one web page under a see-through drawing canvas and moves it from lecture page to lecture
 * page by running scripts in it. A control enters through openPage, which gives the canvas the
 * page's id, turns the control into a state object and sends that to the web page. The web page
 * answers with script messages, which ask for the state again or report a height for the canvas to
 * scroll over; canvas scrolling goes back to it as a ratio. Marks and toggles edit currentData,
 * then reach the answer bar of the window registered under its cid and the room socket, so they do
 * nothing until openPage has stored a control.
 */
#include "courseware/LectureVC.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "core/DelayedCall.h"
#include "core/Log.h"
#include "courseware/PdfManageModel.h"
#include "courseware/model/LectureRules.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/ZelRoomSocket.h"
#include "web/WebAddress.h"
#include "web/WebScriptBridge.h"
#include "whiteboard/DrawingVC.h"

#include <QEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QMovie>
#include <QWebEnginePage>

namespace {

const QString kHideEmotion = QStringLiteral("hideEmotion");
const QStringList kHandlers {QStringLiteral("onWebToolPrepared"), QStringLiteral("onHeightChange"),
    QStringLiteral("onScrollChange")};

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

// A string is logged as it is and a map as a JSON object. QJsonDocument holds only an object or an
// array at the top, so other values are wrapped in a list first: the number 320 reads as [320].
QString bodyText(const QVariant &body)
{
    if (body.typeId() == QMetaType::QString)
        return body.toString();
    const QJsonDocument doc = body.typeId() == QMetaType::QVariantMap
        ? QJsonDocument::fromVariant(body)
        : QJsonDocument::fromVariant(QVariantList {body});
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

} // namespace

LectureVC::LectureVC(QObject *parent)
    : PDFVC(parent)
{
}

LectureVC::~LectureVC()
{
    DelayedCall::cancelAll(this);
    // The controller can still exist at this point, so it must stop pointing at an object that is
    // going away.
    if (m_delegateController)
        m_delegateController->delegate = nullptr;
}

std::shared_ptr<PdfManageModel> LectureVC::lectureRecord(const QString &cid)
{
    return PdfManageModel::find(DocumentManager::shared().lectureList, cid);
}

// Answers null both when no record has this id and when the record holds no window, so callers
// have to check.
LectureVC *LectureVC::registered(const QString &cid)
{
    const auto record = lectureRecord(cid);
    return record ? record->lectureVC.data() : nullptr;
}

// Parts ----------------------------------------------------------------------

LectureAnswerResultV *LectureVC::answerResultV()
{
    // The parts are made on first use and held in QPointers: one deleted along with its parent
    // widget reads as null, and the next call makes a new, hidden one.
    if (!m_answerResultV) {
        m_answerResultV = new LectureAnswerResultV(QRect(0, 0, 140, 25));
        m_answerResultV->delegate = this;
        m_answerResultV->hide();
    }
    return m_answerResultV;
}

QLabel *LectureVC::emotionV()
{
    if (!m_emotionV) {
        m_emotionV = new QLabel();
        m_emotionV->setScaledContents(false);
        m_emotionV->setAlignment(Qt::AlignCenter);
        // Clicks pass through to what lies beneath while the animation plays.
        m_emotionV->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_emotionV->resize(400, 400);
        m_emotionV->hide();
    }
    return m_emotionV;
}

CloseButton *LectureVC::attachBtn()
{
    if (!m_attachBtn) {
        m_attachBtn = new CloseButton();
        m_attachBtn->enterColor = Qt::transparent;
        m_attachBtn->exitBgColor = Qt::transparent;
        m_attachBtn->setFlat(true);
        QIcon icon(QStringLiteral(":/images/subjectAttach.png"));
        icon.addFile(QStringLiteral(":/images/subjectAttach_selected.png"), QSize(), QIcon::Active);
        m_attachBtn->setImage(icon);
        m_attachBtn->setToolTip(QStringLiteral("附件"));
        m_attachBtn->resize(20, 20);
        connect(m_attachBtn, &QPushButton::clicked, this, [this] { attachBtnAction(); });
        m_attachBtn->hide();
    }
    return m_attachBtn;
}

WKDelegateController *LectureVC::delegateController()
{
    if (!m_delegateController) {
        m_delegateController = new WKDelegateController(this);
        m_delegateController->delegate = this;
    }
    return m_delegateController;
}

FileWebView *LectureVC::wkView()
{
    if (!m_wkView) {
        m_wkView = new FileWebView();
        // A size to start with, never below 1: an originRect of 800 x 600 gives 800 x 576, and a
        // height of 20 gives 1 instead of -4. setupLecturePage replaces it with the canvas
        // geometry.
        m_wkView->resize(
            std::max(1, int(originRect.width())), std::max(1, int(originRect.height()) - 24));
        delegateController()->attach(m_wkView, kHandlers);
        // Only the lecture page's own origin speaks to us.
        if (auto *bridge = m_wkView->findChild<WebScriptBridge *>())
            bridge->setTrustedOrigin(QUrl(HttpRequest::shared().webLectureBase()));
    }
    return m_wkView;
}

void LectureVC::viewDidLoad()
{
    setupLecturePage();
}

void LectureVC::setupLecturePage()
{
    ClassFileBaseView *base = view();
    DrawingVC *canvas = drawVc();
    wkView()->setParent(base);
    // stackUnder orders siblings only, so the parent has to be set first.
    wkView()->stackUnder(canvas);
    wkView()->setGeometry(canvas->geometry());
    // A new parent hides a widget, so the page is shown again here. The three overlays stay hidden
    // until something shows them.
    wkView()->show();
    answerResultV()->setParent(base);
    emotionV()->setParent(base);
    attachBtn()->setParent(base);
    canvas->scrollInLectureVcDelegate = [this](double offset, double content, double visible) {
        scrollWebByProportion(offset, content, visible);
    };
    // Without a see-through background the canvas would cover the page lying under it.
    canvas->setAttribute(Qt::WA_TranslucentBackground);
    canvas->setAutoFillBackground(false);
    canvas->installEventFilter(this);
    layoutOverlays();
    // Each raise goes on top of the one before, so the attachments button ends up uppermost.
    m_answerResultV->raise();
    m_emotionV->raise();
    m_attachBtn->raise();
    reloadLecturePage();
}

// Follows the canvas installed in setupLecturePage. It answers false throughout, so the canvas
// still handles its own events.
bool LectureVC::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::Resize && type != QEvent::Move)
        return false;
    if (watched == drawVc()) {
        // The page lies exactly under the canvas, between the bars.
        if (m_wkView)
            m_wkView->setGeometry(drawVc()->geometry());
        // A resize can change the visible height, and with it the ratio sent to the page; a move
        // cannot.
        if (type == QEvent::Resize)
            drawVc()->notifyLectureScroll();
    }
    return false;
}

void LectureVC::layoutParts()
{
    PDFVC::layoutParts();
    layoutOverlays();
    // The bars have just come up: the answer pill and the attachments
    // button lie over the page bar again (else neither can be clicked),
    // under the corner handles.
    for (QWidget *overlay : {static_cast<QWidget *>(m_answerResultV.data()),
             static_cast<QWidget *>(m_attachBtn.data())}) {
        // An overlay that is not yet made, or not yet a child of this view, is passed over, since
        // stacking needs siblings.
        if (overlay && overlay->parentWidget() == view())
            overlay->stackUnder(view()->leftUpBtn());
    }
}

// Reads the members rather than the accessors, so a layout makes no parts. In a view 600 high the
// pill's top is at 575 and the button's at 577 (577.5 cut down); the button starts at x 150, where
// the pill ends (10 + 140).
void LectureVC::layoutOverlays()
{
    const QRect r = view()->rect();
    if (m_answerResultV)
        m_answerResultV->setGeometry(10, r.height() - 25, 140, 25);
    if (m_emotionV)
        m_emotionV->setGeometry(r.center().x() - 200, r.center().y() - 200, 400, 400);
    if (m_attachBtn)
        m_attachBtn->setGeometry(150, int(r.height() - 2.5 - 20), 20, 20);
}

void LectureVC::reloadLecturePage()
{
    const QString address = HttpRequest::shared().webLectureBase();
    // Without a usable web address the current page stays and no timeout is started.
    if (!WebAddress::isWebAddress(address))
        return;
    wkView()->hasLoaded = true;
    wkView()->load(QUrl(address));
    // Loads give up after 60 s; only this load's minute counts.
    DelayedCall::restart(this, QStringLiteral("loadTimeout"), 60000, [this] {
        // The view is looked up again when the time is up, as it may be gone by then; a load that
        // has ended is left alone.
        if (m_wkView && m_wkView->page() && m_wkView->page()->isLoading())
            m_wkView->stop();
    });
}

void LectureVC::headBarReload()
{
    reloadLecturePage();
}

void LectureVC::teardown()
{
    DelayedCall::cancelAll(this);
    // Detached before the blank page is loaded, while the view and controller are both still at
    // hand.
    if (m_delegateController && m_wkView)
        m_delegateController->detach(m_wkView);
    if (m_wkView)
        m_wkView->setUrl(QUrl(QStringLiteral("about:blank")));
    PDFVC::teardown();
}

// Pages ----------------------------------------------------------------------

void LectureVC::openPage(const ProtoMsg::CoursewareControl &control, qint32 page)
{
    // When no whole page comes out of the control, it is dropped before currentData, the canvas or
    // the web page is touched.
    const auto whole = LectureRules::wholePage(control.currentpage());
    if (!whole)
        return;
    currentData = control;
    const QString shown = drawVc()->drawCid;
    // Page 3 of cid abc becomes "3@abc". The id is set before setupCanvas runs, and compared with
    // the earlier one below to tell a page turn from an update.
    drawVc()->drawCid = QString::number(*whole) + QLatin1Char('@') + text(control.cid());
    drawVc()->setupCanvas();
    currentPage = page;
    buildWebDict(control);
    scheduleNotes();
    // The page on show with its question updated is no page turned to: a
    // turn keeps waiting for the room's page.
    if (drawVc()->drawCid == shown)
        return;
    // With no page to run a script in, no answer would ever come back, so the arrival is reported
    // at once.
    if (!m_wkView || !m_wkView->page()) {
        pageArrived();
        return;
    }
    // The page shows its new state once the switch above has run in it.
    m_wkView->page()->runJavaScript(
        QStringLiteral("0"), [this, alive = QPointer<QObject>(&m_pageAnswers)](const QVariant &) {
            if (alive)
                pageArrived();
        });
}

void LectureVC::buildWebDict(const ProtoMsg::CoursewareControl &control)
{
    QJsonObject state = LectureRules::webDict(control);
    // The bar shows for every page; a control that is not a single question
    // hides it again when it is set.
    answerResultV()->show();
    if (const auto whole = LectureRules::wholePage(control.currentpage())) {
        // The same id as drawCid in openPage, set before updateBaseCid is called.
        drawVc()->drawView()->cid
            = QString::number(*whole) + QLatin1Char('@') + text(control.cid());
        drawVc()->drawView()->updateBaseCid();
    }
    // Stored before sending, because sendWebToolSwitch reads webDict and not its caller's state.
    webDict = state;
    sendWebToolSwitch();
}

// Runs for each new state and again when the page reports onWebToolPrepared, so a state sent
// before the page was ready still gets there.
void LectureVC::sendWebToolSwitch()
{
    runScript(LectureRules::switchScript(webDict));
}

// Drops the script when there is no view and does not make one; the last state stays in webDict.
void LectureVC::runScript(const QString &script)
{
    if (m_wkView && m_wkView->page())
        m_wkView->page()->runJavaScript(script);
}

void LectureVC::wkDidReceiveScriptMessage(const QString &name, const QVariant &body)
{
    handleScriptMessage(name, body);
}

void LectureVC::handleScriptMessage(const QString &name, const QVariant &body)
{
    consoleLog(QStringLiteral("Lecturer message name:") + name);
    consoleLog(QStringLiteral("Lecturer message body:") + bodyText(body));
    if (name == QLatin1String("onWebToolPrepared")) {
        sendWebToolSwitch();
    } else if (name == QLatin1String("onHeightChange")) {
        consoleLog(QStringLiteral("onHeightChange:") + bodyText(body));
        const auto height = LectureRules::pageHeight(body);
        // A body without a usable height leaves the canvas's content height as it was.
        if (!height)
            return;
        const LimitWindowModel &limits = LiveRoomViewSizeManager::shared().kvxcwWindow;
        drawVc()->setContentHeight(LectureRules::scrollBaseHeight(
            *height, limits.w, limits.h, drawVc()->drawView()->width()));
    }
}

// The canvas and the page can differ in height, so a ratio is passed on rather than a pixel
// offset.
void LectureVC::scrollWebByProportion(double offset, double contentHeight, double visibleHeight)
{
    const auto ratio = LectureRules::scrollRatio(offset, contentHeight, visibleHeight);
    scrollFactor = ratio.factor;
    runScript(LectureRules::scrollScript(ratio));
}

// Questions ------------------------------------------------------------------

void LectureVC::toggleShowAnswer()
{
    if (!currentData)
        return;
    // mutable_subject edits the stored control in place, and adds an empty subject if it has none.
    auto *subject = currentData->mutable_subject();
    subject->set_showanswer(!subject->showanswer());
    // Only the bar and the room are told here; the web page changes when a control next passes
    // through buildWebDict.
    questionChanged(false, QString());
}

void LectureVC::toggleShowAnalyses()
{
    if (!currentData)
        return;
    auto *subject = currentData->mutable_subject();
    subject->set_showanalyses(!subject->showanalyses());
    questionChanged(false, QString());
}

void LectureVC::setSubjectResult(const QString &result)
{
    if (!currentData)
        return;
    auto *subject = currentData->mutable_subject();
    subject->set_result(result.toStdString());
    // Giving a result also turns showcorrect on, and this is the one change that plays the
    // animation.
    subject->set_showcorrect(true);
    questionChanged(true, result);
}

// Needs currentData to be set, which its callers check. The bar updated belongs to the window
// registered under the cid, and without such a window nothing is sent to the room either.
void LectureVC::questionChanged(bool animate, const QString &result)
{
    if (animate)
        showResultEmotion(result);
    LectureVC *window = registered(text(currentData->cid()));
    if (!window)
        return;
    window->answerResultV()->storeCourseControl(*currentData);
    sendSubjectControl(currentData->subject());
}

void LectureVC::sendSubjectControl(const ProtoMsg::SubjectData &subject)
{
    if (!currentData)
        return;
    ProtoMsg::SubjectControl msg;
    // Page, cid and type come from currentData; only the subject is the caller's.
    msg.set_page(currentData->currentpage());
    msg.set_cid(currentData->cid());
    *msg.mutable_data() = subject;
    msg.set_coursewaretype(currentData->coursewaretype());
    ZelRoomSocket::sharedSocket().sendSubjectControlMsg(msg);
}

// The answer animation ---------------------------------------------------------

void LectureVC::showResultEmotion(const QString &result)
{
    if (!currentData)
        return;
    // The result "5" plays type 3; everything else, an empty result included, plays type 2.
    if (LectureVC *window = registered(text(currentData->cid())))
        window->showEmotion(result == QLatin1String("5") ? 3 : 2);
}

void LectureVC::showEmotion(qint32 type)
{
    const QString name = type == 1 || type == 2 ? QStringLiteral("kvx-heartBreak")
                                                : QStringLiteral("kvx-youAreGreat");
    QLabel *view = emotionV();
    // The movie is a child of the label, so without this each showing would leave its predecessor
    // behind until the label goes.
    delete m_movie.data();
    m_movie = new QMovie(QStringLiteral(":/gifs/%1.gif").arg(name), QByteArray(), view);
    // Scaled proportionally down into the 400 x 400 square.
    m_movie->jumpToFrame(0);
    // The size is known only once the first frame has been decoded. An 800 x 600 picture is shown
    // at 400 x 300, while one of 200 x 200 keeps its size.
    const QSize own = m_movie->currentImage().size();
    if (own.width() > view->width() || own.height() > view->height())
        m_movie->setScaledSize(own.scaled(view->size(), Qt::KeepAspectRatio));
    view->setMovie(m_movie);
    m_movie->start();
    m_emotionImage = name;
    view->show();
    view->raise();
    // The shared key restarts the wait, so a second animation gets its full 2 s and is not cut
    // short by the first one's timer.
    DelayedCall::restart(this, kHideEmotion, 2000, [this] { hideEmotion(); });
}

void LectureVC::hideEmotion()
{
    if (m_movie)
        m_movie->stop();
    if (m_emotionV) {
        // Takes the movie off the label; the stopped movie itself is kept until the next
        // showEmotion deletes it.
        m_emotionV->clear();
        m_emotionV->hide();
    }
    m_emotionImage.clear();
}

void LectureVC::attachBtnAction()
{
    // With no delegate set, a click does nothing.
    if (lectureDelegate)
        lectureDelegate->loadSubjectAttachments();
}
