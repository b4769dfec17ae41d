/*
 * Builds the classroom's break button and its two cards on first use, places them and turns their
 * clicks into requests to the room. setUpSubviews must run before the controls can appear: it
 * moves them onto the classroom's view, wires the cards and starts watching the view for resizes.
 * A press on the button opens the reminder card; confirming there sends the request, or shows a
 * tip when breaks are forced, while showCountdown brings up the countdown card. Positions come
 * from layoutControls, which works in view coordinates normally and in screen coordinates while
 * the cards float over another window.
 */
#include "classroom/LiveRoomUIManager.h"

#include "app/helpers/ColorHelper.h"
#include "classroom/LiveRoomBreakTimeView.h"
#include "classroom/LiveRoomRestingView.h"
#include "classroom/model/LiveRoomClassRestManager.h"
#include "core/Log.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/OperationTips.h"
#include "signalling/ZelRoomSocket.h"

#include <QEvent>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Only the request goes out: this function itself changes neither isRestNow nor a card.
void sendRest(ProtoMsg::ClassRestControlType type)
{
    ProtoMsg::ClassRestControl msg;
    msg.set_type(type);
    ZelRoomSocket::sharedSocket().sendClassRestCtrlMsg(msg);
}

} // namespace

// The holder is made at once, without a parent, so that home() has a widget to return even when
// the view is null.
LiveRoomUIManager::LiveRoomUIManager(QWidget *view, LiveRoomUIManagerDelegate *delegate)
    : m_view(view)
    , m_delegate(delegate)
    , m_holder(std::make_unique<QWidget>())
{
}

// Set up, the controls belong to the classroom's view; else to the holder.
LiveRoomUIManager::~LiveRoomUIManager() = default;

QWidget *LiveRoomUIManager::home() const
{
    return m_setUp && m_view ? m_view.data() : m_holder.get();
}

LiveRoomRestingView *LiveRoomUIManager::restingView()
{
    // The forced state is read once, at construction; a later change is not passed on to a card
    // already built here.
    if (!m_restingView)
        m_restingView = new LiveRoomRestingView(
            QRect(0, 0, 300, 300), LiveRoomClassRestManager::shared().forceToRest, home());
    return m_restingView;
}

LiveRoomBreakTimeView *LiveRoomUIManager::timeBreakTipView()
{
    if (!m_timeBreakTipView)
        m_timeBreakTipView = new LiveRoomBreakTimeView(
            QRect(0, 0, 400, 300), LiveRoomClassRestManager::shared().forceToRest, home());
    return m_timeBreakTipView;
}

QWidget *LiveRoomUIManager::timeBreakBtnBg()
{
    if (!m_timeBreakBtnBg) {
        m_timeBreakBtnBg = new QWidget(home());
        m_timeBreakBtnBg->setObjectName(QStringLiteral("timeBreakBtnBg"));
        m_timeBreakBtnBg->setAttribute(Qt::WA_StyledBackground);
        // The object name in the selector keeps the background and radius off the button inside.
        m_timeBreakBtnBg->setStyleSheet(
            QStringLiteral("#timeBreakBtnBg { background: #27292D; border-radius: 10px; }"));
    }
    return m_timeBreakBtnBg;
}

QPushButton *LiveRoomUIManager::timeBreakButton()
{
    if (!m_timeBreakButton) {
        m_timeBreakButton = new QPushButton(QStringLiteral("休息一下"), timeBreakBtnBg());
        QIcon icon;
        icon.addFile(QStringLiteral(":/images/ic_xiuxi_normal.png"), QSize(), QIcon::Normal);
        icon.addFile(QStringLiteral(":/images/ic_xiuxi_hover.png"), QSize(), QIcon::Active);
        m_timeBreakButton->setIcon(icon);
        m_timeBreakButton->setIconSize(QSize(14, 14));
        m_timeBreakButton->setFlat(true);
        m_timeBreakButton->setCursor(Qt::PointingHandCursor);
        m_timeBreakButton->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; color: #636366; "
                           "font-size: 12px; }"));
        m_timeBreakButton->resize(80, 20);
        connect(m_timeBreakButton, &QPushButton::clicked, this, &LiveRoomUIManager::timeBreakNow);
    }
    return m_timeBreakButton;
}

void LiveRoomUIManager::setUpSubviews()
{
    // A second call returns here, so the cards are wired once.
    if (!m_view || m_setUp)
        return;
    // Set before the getters run, so that home() already answers with the view for controls built
    // below; those built earlier sit in the holder and are moved by setParent.
    m_setUp = true;
    timeBreakBtnBg()->setParent(m_view);
    timeBreakButton();
    restingView()->setParent(m_view);
    timeBreakTipView()->setParent(m_view);
    layoutControls();
    m_view->installEventFilter(this);
    timeBreakBtnBg()->show();
    restingView()->hide();
    timeBreakTipView()->hide();

    QPointer<LiveRoomUIManager> weak(this);
    restingView()->endRestClickCloure = [weak] {
        if (weak && weak->delegate())
            sendRest(ProtoMsg::REST_END);
    };
    timeBreakTipView()->sureClickCloure = [weak] {
        if (!weak || !weak->delegate())
            return;
        // Read at the click, unlike the value the cards were built with, so the current rule
        // decides.
        if (!LiveRoomClassRestManager::shared().forceToRest) {
            sendRest(ProtoMsg::NOW_REST);
            return;
        }
        // The server holds this lesson's breaks: no request goes. Beside its
        // running countdown the break is under way; otherwise nothing starts.
        consoleLog(QStringLiteral("classRest: the break is forced by the server, none asked for"));
        LiveRoomRestingView *resting = weak->restingView();
        // isHidden() tells whether the card itself was hidden, so a card under a minimised or
        // hidden window still counts as up.
        const bool running = !resting->isHidden() && resting->timer().isActive();
        OperationTips::shared().showTip(
            running ? kForcedBreakRunningTip : kForcedBreakTip, weak->view());
    };
}

void LiveRoomUIManager::timeBreakNow()
{
    if (!delegate() || LiveRoomClassRestManager::shared().isRestNow)
        return;
    timeBreakTipView()->setVisible(true);
}

void LiveRoomUIManager::stopCountdown()
{
    // The pointer is tested instead of calling restingView(), which would build a card just to
    // stop its timer.
    if (m_restingView)
        m_restingView->timer().stop();
}

void LiveRoomUIManager::setFloatingOver(QWidget *window, std::function<QRect()> keepClear)
{
    if (!m_setUp || !m_view)
        return;
    m_keepClear = window ? std::move(keepClear) : nullptr;
    // The same window again only brings a new keep-clear area: placing is enough, and the cards
    // are not reparented.
    if (window == m_floatOwner) {
        layoutControls();
        return;
    }
    m_floatOwner = window;
    for (QWidget *card :
        {static_cast<QWidget *>(restingView()), static_cast<QWidget *>(timeBreakTipView())}) {
        // Read before setParent, which hides the widget; the old state is put back afterwards.
        const bool shown = !card->isHidden();
        if (window)
            card->setParent(window,
                Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                    | Qt::NoDropShadowWindowHint);
        else
            card->setParent(m_view);
        card->setVisible(shown);
    }
    // Reparenting switches the cards between view and screen coordinates, so their old positions
    // no longer hold.
    layoutControls();
}

bool LiveRoomUIManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        layoutControls();
    return QObject::eventFilter(watched, event);
}

void LiveRoomUIManager::showCountdown(qint64 ms)
{
    // The board can change without the view being resized, so the top is worked out afresh before
    // the card appears.
    layoutControls();
    restingView()->show(ms);
}

int LiveRoomUIManager::countdownTop()
{
    // Under the head bar of a window maximised over the documents: its
    // restore and close stay in reach while the break counts.
    constexpr int kUnderBreakButton = 5 + 20 + 15;
    constexpr int kWindowHeadBar = 30;
    const auto &layout = LiveRoomVLayoutManager::shared();
    if (!layout.fullArea)
        return kUnderBreakButton;
    // With the area's top at 30.2 the card starts at 31 + 30 + 5 = 66; with a top of 0 the sum is
    // 35 and the usual 40 wins.
    return std::max(
        kUnderBreakButton, int(std::ceil(layout.documentsMaximumArea.top())) + kWindowHeadBar + 5);
}

void LiveRoomUIManager::layoutControls()
{
    if (!m_view)
        return;
    const int w = m_view->width();
    const int h = m_view->height();
    // In a view 1200 wide the background spans 1030 to 1120, and the 80-wide button sits 5 inside
    // it.
    timeBreakBtnBg()->setGeometry(w - 80 - 90, 5, 90, 20);
    timeBreakButton()->move((90 - 80) / 2, 0);
    if (m_floatOwner) {
        // Where they would lie on a classroom window filling the screen.
        QScreen *screen = m_floatOwner->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1200, 680);
        // QRect::right() is left + width - 1, hence the + 1. On a 1200 x 680 area at the origin
        // the card lies at x 798, y 40.
        QRect countdown(area.right() + 1 - 102 - 300, area.top() + 5 + 20 + 15, 300, 300);
        // Over the share frame's head it would take the press meant for its ×.
        const QRect head = m_keepClear ? m_keepClear() : QRect();
        // An empty rectangle intersects nothing, so without a keep-clear area the card stays put.
        // A head ending at y 59 moves it to 65; on a 680-high area the top stops at 380, as
        // staying on the screen comes before clearing the head.
        if (head.intersects(countdown))
            countdown.moveTop(std::min(head.bottom() + 1 + 5, area.bottom() + 1 - 300));
        restingView()->setGeometry(countdown);
        timeBreakTipView()->setGeometry(
            QRect(QPoint(), QSize(400, 300)).translated(area.center() - QPoint(200, 150)));
        // The placing below is relative to the view and would misplace cards that are now windows.
        return;
    }
    restingView()->setGeometry(w - 102 - 300, countdownTop(), 300, 300);
    timeBreakTipView()->setGeometry((w - 400) / 2, (h - 300) / 2, 400, 300);
}
