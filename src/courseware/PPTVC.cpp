/*
 * Drives a slide player in a web view so that it follows the page and step the classroom wants. A
 * timer starts cycles that ask the player for its page, turn it if needed, ask for its step and
 * click towards the wanted one; each answer arrives asynchronously and leads to the next question.
 * m_inFlight keeps cycles from overlapping, and m_cycle tells live answers from abandoned ones.
 * Messages from the player update the record and canvas, while the buttons only send room messages
 * and leave the player itself alone.
 */
#include "courseware/PPTVC.h"

#include "api/HttpHandler.h"
#include "classroom/RoomPresses.h"
#include "core/Log.h"
#include "courseware/PdfManageModel.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "whiteboard/DocumentManager.h"
#include "whiteboard/PptWebView.h"

#include <QRegularExpression>
#include <QWebEnginePage>
#include <cmath>

namespace {

// The player's step buttons: orange text on light grey, paler while pressed.
const char *const kStepButtonStyle
    = "QPushButton { border: none; border-radius: 3px; background: #d3d3d3;"
      " color: rgb(248, 84, 21); font-size: 13px; }"
      "QPushButton:pressed { color: rgba(248, 84, 21, 128); }";

bool isEmptyReply(const QVariant &reply)
{
    return !reply.isValid() || reply.isNull();
}

} // namespace

PPTVC::PPTVC(QObject *parent)
    : PDFVC(parent)
{
}

PPTVC::~PPTVC()
{
    // Ends the poll before the base class takes down the view that it uses.
    invalidatePPTTimer();
}

std::shared_ptr<PdfManageModel> PPTVC::record(const QString &cid)
{
    return PdfManageModel::find(DocumentManager::shared().pptList, cid);
}

QString PPTVC::playerAddress(const QString &base, int page, const QString &fileUrl)
{
    // For page 3 the query reads "?syn=true&ssl=1&sn=3&furl=" followed by the file address.
    // Nothing is encoded here; loadPPT passes the result through encodedAddress.
    return base + QStringLiteral("?syn=true&ssl=1&sn=") + QString::number(page)
        + QStringLiteral("&furl=") + fileUrl;
}

std::optional<double> PPTVC::deckAspect()
{
    // The window's two bars take 50 points of its configured height.
    const LimitWindowModel &size = LiveRoomViewSizeManager::shared().pptWindow;
    // A height of 50 or less would leave no room for the slide. A window of 400 by 350 gives 300 /
    // 400, which is 0.75.
    if (!(size.w > 0) || !(size.h > 50))
        return std::nullopt;
    return (double(size.h) - 50) / double(size.w);
}

// Accepts numeric types only, so text such as "3" and booleans are refused. A script number may
// arrive as a double: 3.0 gives 3, while 2.5 gives nothing.
std::optional<int> PPTVC::integralValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        break;
    default:
        return std::nullopt;
    }
    const double d = value.toDouble();
    // The range is checked before the cast, because converting a double outside the int range is
    // undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX)
        return std::nullopt;
    return int(d);
}

// The window --------------------------------------------------------------------

void PPTVC::viewDidLoad()
{
    // Replaces the pdf_w type that PDFVC::view() set just before calling this.
    view()->winType = BaseWindowViewType::ppt_w;
    drawVc()->documentType = DrawingVC::DocumentType::ppt;
    drawVc()->pptJSDelegate = this;
    drawVc()->setSlideAspect(deckAspect());
    previousStepBtn()->show();
    nextStepBtn()->show();
    resetBtn()->show();
    // The layout run earlier by PDFVC::view() came before the step buttons existed and skipped
    // them, so they are placed now.
    layoutParts();
    startPPTTimer();
}

QPushButton *PPTVC::makeStepButton(const QString &title, int width)
{
    auto *button = new QPushButton(title, view());
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QString::fromLatin1(kStepButtonStyle));
    button->resize(width, 20);
    return button;
}

QPushButton *PPTVC::previousStepBtn()
{
    if (!m_previousStepBtn) {
        m_previousStepBtn = makeStepButton(QStringLiteral("上一步"), 60);
        connect(m_previousStepBtn, &QPushButton::clicked, this, &PPTVC::onPreviousStep);
    }
    return m_previousStepBtn;
}

QPushButton *PPTVC::nextStepBtn()
{
    if (!m_nextStepBtn) {
        m_nextStepBtn = makeStepButton(QStringLiteral("下一步"), 60);
        connect(m_nextStepBtn, &QPushButton::clicked, this, &PPTVC::onNextStep);
    }
    return m_nextStepBtn;
}

QPushButton *PPTVC::resetBtn()
{
    if (!m_resetBtn) {
        m_resetBtn = makeStepButton(QStringLiteral("重置"), 40);
        connect(m_resetBtn, &QPushButton::clicked, this, &PPTVC::resetAction);
    }
    return m_resetBtn;
}

void PPTVC::layoutParts()
{
    PDFVC::layoutParts();
    // True during the first layout of a new window, which happens before viewDidLoad makes the
    // buttons.
    if (!m_previousStepBtn || !m_nextStepBtn || !m_resetBtn)
        return;
    // On the page bar's left, centred on it.
    const QRect bar = bottomBar()->geometry();
    // The buttons are 20 high, so half of that is taken off the bar's centre.
    const int y = bar.center().y() - 10;
    m_previousStepBtn->move(10, y);
    // right() is the last pixel inside the button, hence the + 1. With widths of 60, 60 and 40 the
    // buttons start at x 10, 80 and 160.
    m_nextStepBtn->move(m_previousStepBtn->geometry().right() + 1 + 10, y);
    m_resetBtn->move(m_nextStepBtn->geometry().right() + 1 + 20, y);
    // PDFVC::layoutParts has just raised the page bar, which would otherwise cover them.
    m_previousStepBtn->raise();
    m_nextStepBtn->raise();
    m_resetBtn->raise();
}

void PPTVC::setWindowButtonsVisible(bool visible)
{
    PDFVC::setWindowButtonsVisible(visible);
    resetBtn()->setVisible(visible);
}

void PPTVC::headBarReload()
{
    sendPPTRefresh();
}

void PPTVC::teardown()
{
    // Stopped first, so that no new cycle starts while the canvas is emptied and the web view
    // discarded.
    invalidatePPTTimer();
    PDFVC::teardown();
    drawVc()->discardPptView();
}

// Loading ------------------------------------------------------------------------

void PPTVC::loadPPT(const std::shared_ptr<PdfManageModel> &model, qint32 page)
{
    if (!model)
        return;
    // Runs for each page, even when the player is already loaded: the canvas and its notes change
    // with the page while the web view stays.
    showCanvas(model, page);
    scheduleNotes();
    if (model->fileUrl.isEmpty() || drawVc()->webHasRequest)
        return;
    // Later pages are reached through the poll, never by a new address.
    const QString address
        = encodedAddress(playerAddress(HttpRequest::shared().pptBaseURL(), page, model->fileUrl));
    PptWebView *web = drawVc()->pptView();
    if (!web || !web->loadAddress(QUrl(address, QUrl::StrictMode))) {
        consoleLog(QStringLiteral("幻灯片地址无法打开: ") + address);
        return;
    }
    // Set only after the load was accepted, so a failed address is tried again at the next call.
    drawVc()->webHasRequest = true;
}

// Runs a script in the player and hands its result to done, if given. Without a web view, done is
// called at once with an invalid value, so a waiting poll cycle takes its failure path and ends
// instead of hanging.
void PPTVC::runScript(const QString &script, std::function<void(const QVariant &)> done)
{
    PptWebView *web = drawVc()->pptView();
    if (!web) {
        if (done)
            done(QVariant());
        return;
    }
    if (!done) {
        web->page()->runJavaScript(script);
        return;
    }
    // The answer comes later, possibly after this object is gone; done is then dropped, since it
    // uses the window's members.
    QPointer<PPTVC> guard(this);
    web->page()->runJavaScript(script, [guard, done = std::move(done)](const QVariant &reply) {
        if (guard)
            done(reply);
    });
}

void PPTVC::refreshNum()
{
    // Stands outside the poll cycles and reads only the total, which is used when the player sends
    // it as text.
    runScript(QStringLiteral("getPageNum()"), [this](const QVariant &reply) {
        if (reply.typeId() != QMetaType::QVariantMap)
            return;
        const QVariant total = reply.toMap().value(QStringLiteral("totalPage"));
        if (total.typeId() == QMetaType::QString)
            setTotalPageText(total.toString());
    });
}

void PPTVC::setTotalPageText(const QString &text)
{
    // toInt alone would also take a sign or leading spaces; the pattern allows digits only, and ok
    // catches a number too large for int.
    static const QRegularExpression whole(QStringLiteral("^[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return;
    bool ok = false;
    const int total = text.toInt(&ok);
    if (ok)
        bottomBar()->setTotalPages(float(total));
}

void PPTVC::reloadPlayer()
{
    // Stopping the poll first makes answers from the page being reloaded go unheard; a fresh timer
    // begins after the reload is asked for.
    invalidatePPTTimer();
    pageTurn()->finish();
    layoutParts();
    if (PptWebView *web = drawVc()->pptView())
        web->reload();
    startPPTTimer();
}

// The poll -------------------------------------------------------------------------

void PPTVC::startPPTTimer()
{
    invalidatePPTTimer();
    pptTimer = new QTimer(this);
    pptTimer->setInterval(kPollIntervalMs);
    connect(pptTimer, &QTimer::timeout, this, &PPTVC::excutePPTAnimaiton);
    pptTimer->start();
}

void PPTVC::invalidatePPTTimer()
{
    // The QPointer becomes null on deletion, so calling this again, as startPPTTimer and the
    // destructor do, is harmless.
    delete pptTimer.data();
    // A cycle still waiting for the player ends unheard.
    ++m_cycle;
    // An abandoned cycle never reaches endCycle; left set, this flag would block each later poll.
    m_inFlight = false;
}

void PPTVC::excutePPTAnimaiton()
{
    // Nothing to drive until the player page has loaded; one cycle at a
    // time, or a slow player would pile clicks up.
    if (!drawVc()->webViewReady || m_inFlight || !drawVc()->pptView())
        return;
    m_inFlight = true;
    const quint64 cycle = ++m_cycle;
    // Copied so that one cycle works towards a single target; a change made meanwhile is picked up
    // by the next cycle.
    const int wantedPage = tempCurPage;
    const int wantedStep = tempCurStep;
    runScript(QStringLiteral("getPageNum()"), [=, this](const QVariant &reply) {
        if (cycleAlive(cycle))
            pageReply(cycle, wantedPage, wantedStep, reply);
    });
}

void PPTVC::pageReply(quint64 cycle, int wantedPage, int wantedStep, const QVariant &reply)
{
    const std::optional<int> page = reply.typeId() == QMetaType::QVariantMap
        ? integralValue(reply.toMap().value(QStringLiteral("curPage")))
        : std::nullopt;
    // An answer without a whole curPage ends the cycle, and the next tick simply asks again.
    if (!page) {
        endCycle();
        return;
    }
    curJSPage = *page;
    if (*page == wantedPage) {
        queryStep(cycle, wantedPage, wantedStep);
        return;
    }
    // The step is asked for only after goPage has answered, so that the request follows the page
    // change. curJSPage keeps the page reported before the turn until the next cycle.
    runScript(QStringLiteral("goPage(%1)").arg(wantedPage), [=, this](const QVariant &) {
        if (!cycleAlive(cycle))
            return;
        // The player shows the page the room turned to.
        pageArrived();
        queryStep(cycle, wantedPage, wantedStep);
    });
}

void PPTVC::queryStep(quint64 cycle, int page, int wantedStep)
{
    runScript(QStringLiteral("getStepNum(%1)").arg(page), [=, this](const QVariant &reply) {
        if (cycleAlive(cycle))
            stepReply(cycle, wantedStep, reply);
    });
}

void PPTVC::stepReply(quint64, int wantedStep, const QVariant &reply)
{
    // Ended before the answer is examined, so an empty or unusable step also frees the poll for
    // its next tick.
    endCycle();
    if (isEmptyReply(reply))
        return;
    const std::optional<int> step = integralValue(reply);
    if (!step)
        return;
    curJSStep = *step;
    // The clicks go out at once; the next cycle sees where they led.
    const qint64 difference = qint64(wantedStep) - *step;
    const int clicks = int(std::min<qint64>(std::llabs(difference), kMaxClicksPerCycle));
    for (int i = 0; i < clicks; ++i) {
        if (difference < 0)
            drawVc()->clickSlidePrevious();
        else
            drawVc()->clickSlideNext();
    }
}

// The player's messages ------------------------------------------------------------

void PPTVC::handleStepMessage(const QVariantMap &body)
{
    // The total is taken before the record is looked up, so it shows even when no record matches
    // cid.
    const QVariant total = body.value(QStringLiteral("totalPage"));
    if (total.typeId() == QMetaType::QString)
        setTotalPageText(total.toString());
    const std::shared_ptr<PdfManageModel> model = record(cid);
    if (!model)
        return;
    const std::optional<int> page = integralValue(body.value(QStringLiteral("curPage")));
    if (!page)
        return;
    if (*page != model->curPage) {
        // The canvas follows the page the player shows; the poll takes the
        // player back when the classroom wants another.
        model->curPage = *page;
        bottomBar()->setCurrentPage(float(*page));
        loadPPT(model, *page);
    }
    const std::optional<int> step = integralValue(body.value(QStringLiteral("curStep")));
    if (!step)
        return;
    // The classroom's step stands: the player is nudged back one step.
    if (*step < model->curStep)
        drawVc()->clickSlideNext();
    else if (*step > model->curStep)
        drawVc()->clickSlidePrevious();
}

// Buttons and what they send ----------------------------------------------------------

void PPTVC::onPreviousStep()
{
    // While the room is away nothing is sent. Otherwise only the message goes out here, and the
    // player moves when tempCurStep changes and a poll sees it.
    if (RoomPresses::refusedWhileAway(view()))
        return;
    sendPPTStep(ProtoMsg::PCPS_LAST_STEP);
}

void PPTVC::onNextStep()
{
    if (RoomPresses::refusedWhileAway(view()))
        return;
    sendPPTStep(ProtoMsg::PCPS_NEXT_STEP);
}

void PPTVC::resetAction()
{
    if (RoomPresses::refusedWhileAway(view()))
        return;
    sendPPTControl(ProtoMsg::PCT_RESET);
}

void PPTVC::sendPPTRefresh()
{
    sendPPTControl(ProtoMsg::PCT_REFRESH);
}

void PPTVC::sendPPTControl(qint32 type)
{
    const std::shared_ptr<PdfManageModel> model = record(cid);
    // The type arrives as a plain integer, so it is checked against the enum before the cast.
    // Without a record there is no file address to send, and the call does nothing.
    if (!model || !ProtoMsg::PptControlType_IsValid(type))
        return;
    ProtoMsg::PptControl msg;
    msg.set_controltype(ProtoMsg::PptControlType(type));
    msg.set_uri(model->fileUrl.toStdString());
    msg.set_cid(cid.toStdString());
    ZelRoomSocket::sharedSocket().sendPPTControlMsg(msg);
}

void PPTVC::sendPPTPageStep(qint32 type)
{
    // Shared by the page and step senders, which differ only in the type they pass. The record
    // supplies the address, while cid names the window.
    const std::shared_ptr<PdfManageModel> model = record(cid);
    if (!model || !ProtoMsg::PptControlPageStepType_IsValid(type))
        return;
    ProtoMsg::PptControlPageStep msg;
    msg.set_pptcontrolpagesteptype(ProtoMsg::PptControlPageStepType(type));
    msg.set_uri(model->fileUrl.toStdString());
    msg.set_cid(cid.toStdString());
    ZelRoomSocket::sharedSocket().sendPPTControlStepPageMsg(msg);
}

void PPTVC::sendPPTNextPage()
{
    sendPPTPageStep(ProtoMsg::PCPS_NEXT_PAGE);
}

void PPTVC::sendPPTPreviousPage()
{
    sendPPTPageStep(ProtoMsg::PCPS_LAST_PAGE);
}

void PPTVC::sendPPTStep(qint32 type)
{
    sendPPTPageStep(type);
}

void PPTVC::sendPPTGoPage(int page)
{
    const std::shared_ptr<PdfManageModel> model = record(cid);
    if (!model)
        return;
    // Built separately from sendPPTPageStep because this message also carries the target page,
    // which the relative moves leave unset.
    ProtoMsg::PptControlPageStep msg;
    msg.set_pptcontrolpagesteptype(ProtoMsg::PCPS_GOTO_PAGE);
    msg.set_currentpage(qint32(page));
    msg.set_uri(model->fileUrl.toStdString());
    msg.set_cid(cid.toStdString());
    ZelRoomSocket::sharedSocket().sendPPTControlStepPageMsg(msg);
}
