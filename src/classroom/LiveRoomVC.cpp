#include "classroom/LiveRoomVC.h"

#include "app/controls/DoubleClickGuard.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/ClassroomScreen.h"
#include "app/shell/Global.h"
#include "app/shell/WindowMoveDrag.h"
#include "classroom/AsksOverRoster.h"
#include "classroom/LiveRoomWC.h"
#include "classroom/model/ClassroomSessionRules.h"
#include "classroom/model/RttProbeLoop.h"
#include "core/AppFolders.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "media/CameraIconView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/ClassroomSound.h"
#include "panels/LayerStack.h"
#include "panels/LeftToolExtendBtn.h"
#include "panels/LeftToolView.h"
#include "panels/LiveClassRoomNetWorkView.h"
#include "panels/LiveRoomTitleL.h"
#include "panels/LiveRoomTopAlertView.h"
#include "panels/model/PanelGeometry.h"
#include "platform/sysinfo/MacSystem.h"
#include "platform/sysinfo/OCTools.h"
#include "players/NewMediaVodPlayer.h"
#include "settings/devices/EnterroomSettingView.h"
#include "signalling/MonitorSocket.h"
#include "signalling/ZelRoomSocket.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <limits>

LiveRoomView::LiveRoomView(QWidget *parent)
    : QWidget(parent)
{
}

void LiveRoomView::resizeEvent(QResizeEvent *)
{
    if (onResize)
        onResize();
}

LiveRoomHeaderBar::LiveRoomHeaderBar(QWidget *parent)
    : QWidget(parent)
{
    WindowMoveDrag::install(this, [this](QPoint) {
        if (onDragStart)
            onDragStart();
    });
}

void LiveRoomHeaderBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0x38, 0x3C, 0x42));
}

void LiveRoomHeaderBar::mousePressEvent(QMouseEvent *event)
{
    // The header keeps its presses; a drag from one moves the window.
    event->accept();
}

LiveRoomVC::LiveRoomVC(std::optional<TRTCParams> param,
    std::shared_ptr<const ClassRoomDataEntity> classRoomDataEntity, bool trtc, QObject *parent)
    : QObject(parent)
    , isTRTC(trtc)
    , currentParam(std::move(param))
    , classRoomDataEnity(std::move(classRoomDataEntity))
{
    if (classRoomDataEnity)
        entity = classRoomDataEnity->arrangementInfoModel;
    // The T kit's own settings, made at creation on either channel: no
    // console output of its own, smoothness before clarity.
    TRTCCloud::setConsoleEnabled(false);
    TRTCNetworkQosParam qos;
    qos.preference = 1;
    TRTCCloud::sharedInstance()->setNetworkQosParam(qos);
    const ClassRoomStudentModel student = ClassroomSessionRules::firstStudent(entity);
    Preferences::shared().setValue(student.name, PrefKeys::CurStudentName);
    studentArr.append(student);
    // A canvas's tool shortcut switches the tool bar's tool.
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::LeftToolShotCut, [this](const Notification &) { toolShotCut(); });
    // Hovering a pen, shape or text button shows the colour board; leaving
    // it, or the board, hides it a quarter second later unless the mouse is
    // inside the board by then.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::mouseEnteredBtn,
        [this](const Notification &n) { detailBtnEnter(n.object); });
    center.addObserver(this, NotificationNames::mouseExitedBtn,
        [this](const Notification &n) { colorBoardLeft(n.name, n.object); });
    center.addObserver(this, NotificationNames::colorBoardExitedBtn,
        [this](const Notification &n) { colorBoardLeft(n.name, n.object); });
    // What the board writes before the room is joined waits for the join, in
    // every classroom; what could not wait (the outbox was full) is told.
    ZelRoomSocket::sharedSocket().beginRoom();
    center.addObserver(
        this, ZelRoomSocket::outboxOverflowNotification, [this](const Notification &) {
            if (!m_closed)
                DJTipHUD::showStatus(
                    QStringLiteral("断网期间课堂笔迹过多，最早的笔迹已丢失"), view(), 3);
        });

    RttProbeLoop::Hooks hooks;
    hooks.send = [](const ProtoMsg::ClassroomRTTControl &probe) {
        ZelRoomSocket::sharedSocket().sendRttControl(probe);
    };
    hooks.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    hooks.answered = [this](qint64 rtt, qint64 receivedMs) {
        MonitorSocket::sharedSocket().appendStatics(rttStatisticsSample(receivedMs, rtt, cpu,
            OCTools::useMemoryForApp(), MacSystem::shared().diskUsagePercent()));
    };
    hooks.delayReady = [this](qint64 rtt) {
        // A clock that went back gives no negative delay.
        delayRt = quint32(std::clamp<qint64>(rtt, 0, std::numeric_limits<quint32>::max()));
        networkL()->update(sdkAVNetwork, delayRt, cpu);
    };
    hooks.unanswered = [this] { showNetworkUnmeasured(); };
    m_probes = std::make_unique<RttProbeLoop>(hooks);
    m_roomSilenceCheck = new QTimer(this);
    m_roomSilenceCheck->setInterval(1000);
    connect(m_roomSilenceCheck, &QTimer::timeout, this, &LiveRoomVC::checkRoomSilence);
    m_neighbours = ClassroomNeighbours::shared().make(*this);
}

LiveRoomVC::~LiveRoomVC()
{
    // A classroom destroyed without leaving still leaves the room.
    if (!m_closed)
        closeWindow(QStringLiteral("destroyed"));
    // The card outlives its place on the board (the class took it off).
    if (m_testSettingView && !m_testSettingView->parentWidget())
        delete m_testSettingView.data();
}

LiveRoomView *LiveRoomVC::view()
{
    if (!m_view) {
        QScreen *screen = classroomScreen();
        const QSize size = screen ? screen->availableGeometry().size() : QSize(1200, 680);
        m_view = new LiveRoomView;
        m_view->resize(size);
        viewDidLoad();
    }
    return m_view;
}

QScreen *LiveRoomVC::classroomScreen() const
{
    if (delegate && delegate->classroomWindow())
        return ClassroomScreen::of(delegate->classroomWindow());
    return ClassroomScreen::forNewWindow();
}

void LiveRoomVC::screenDidChange()
{
    if (!m_view || m_closed)
        return;
    // The margins move the board even where the window keeps its size.
    auto &layout = LiveRoomVLayoutManager::shared();
    layout.cap = Global::shared().leftCapSpace;
    layout.topS = Global::shared().topSpace;
    layoutRoomViews();
}

void LiveRoomVC::viewDidLoad()
{
    LiveRoomView *root = m_view;
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, QColor(0x17, 0x1A, 0x1F));
    root->setPalette(palette);
    LayerStack::install(root);
    // The room's windows stack: a double click on one's close must not
    // reach the one beneath. Watches the whole application, from the first
    // room on.
    DoubleClickGuard::install();
    new AsksOverRoster(root);

    // The layout manager's first access for this classroom: board, margins,
    // the lesson's teacher; maximised documents re-fit through the documents.
    auto &layout = LiveRoomVLayoutManager::shared();
    const Global &global = Global::shared();
    layout.beginClassroom(
        PanelGeometry::boardArea(QSizeF(root->size()), global.leftCapSpace, global.topSpace),
        global.leftCapSpace, global.topSpace,
        entity && entity->teacherId ? *entity->teacherId : QString(), global.isStudyHubRoom);
    QPointer<LiveRoomVC> guard(this);
    layout.relayoutDocuments = [guard] {
        if (!guard || guard->m_closed)
            return;
        guard->m_neighbours.documents->relayoutDocuments();
        if (NewMediaVodPlayer *player = guard->mmplayer; player && player->isScale)
            player->applyScaleState();
    };
    layout.windowsGroundMoved = [guard](const QRectF &board, const QPointF &documentsOrigin) {
        if (guard && !guard->m_closed)
            guard->followBoard(board, documentsOrigin);
    };
    layout.computeAreas();

    liveRoomBaseV();
    headerBar();
    m_neighbours.board->setUp(*this, liveRoomBaseV());
    m_neighbours.panels->build(*this);
    leftToolView();
    leftToolExtendBtn();
    setUpLianmai();
    handsupView();
    // The teacher's tile alone in the dock, first of the tiles.
    layout.cameraDockContainer = {static_cast<CameraLayoutTile *>(teacherIcon())};
    layout.updateDockPresence();
    layout.layoutDock();
    LayerStack::setLayer(loadingTipView(), LayerStack::kMaskLayer);
    root->onResize = [this] { layoutRoomViews(); };
    layoutRoomViews();
    enterDeviceTestMode();
}

void LiveRoomVC::layoutRoomViews()
{
    if (!m_view)
        return;
    const int W = m_view->width();
    const int H = m_view->height();
    const QRectF board = PanelGeometry::boardArea(
        QSizeF(W, H), Global::shared().leftCapSpace, Global::shared().topSpace);
    liveRoomBaseV()->setGeometry(board.toRect());
    headerBar()->setGeometry(0, 0, W, 30);
    centerTitleL()->setGeometry(320, 0, std::max(0, W - 640), 30);
    networkL()->setGeometry(80, 0, 250, 30);
    channelSymbol()->setGeometry(310, 0, 60, 30);
    timeTipL()->setGeometry(W - 360, 0, 200, 30);
    // 15 from the bar's right edge, centred in its height.
    settingButton()->setGeometry(QRectF(W - 15 - 15, 7.5, 15, 15).toRect());
    placeRecordViews();
    // The mask covers everything below the header.
    loadingTipView()->setGeometry(0, 30, W, std::max(0, H - 30));
    // The tool bar's trailing edge one point past the board's, centred on it.
    LeftToolView *tools = leftToolView();
    // Collapsed, the bar lies just past the board's edge; during the device
    // test it is out of sight.
    const int reach = deviceTestMode ? 1000 + tools->width()
                                     : (leftToolExtendBtn()->extended ? 1 : tools->width());
    tools->move(int(board.right()) + reach - tools->width(),
        int(board.center().y() - tools->height() / 2.0));
    leftToolExtendBtn()->setGeometry(
        tools->x() - 12, tools->geometry().center().y() - 34 + 1, 12, 68);
    placeMoreTools();
    placeShotScreenTool();
    placeHandsUp();
    placeRequestAlerts();
    // The board follows the window; docked and maximised tiles follow it.
    // A classroom left no longer owns the shared layout; while sharing the
    // window is a strip and the board keeps its size.
    if (!m_closed && !LiveRoomVLayoutManager::shared().isSharing)
        LiveRoomVLayoutManager::shared().setFullArea(
            board, PanelGeometry::toolBarArea(board, tools->height()));
    placeTestSettingView();
}

QWidget *LiveRoomVC::liveRoomBaseV()
{
    if (!m_liveRoomBaseV) {
        m_liveRoomBaseV = new LiveRoomView(view());
        m_liveRoomBaseV->setAutoFillBackground(true);
        QPalette palette = m_liveRoomBaseV->palette();
        palette.setColor(QPalette::Window, QColor(0x1D, 0x21, 0x29));
        m_liveRoomBaseV->setPalette(palette);
        m_liveRoomBaseV->show();
    }
    return m_liveRoomBaseV;
}

LiveRoomHeaderBar *LiveRoomVC::headerBar()
{
    if (!m_headerBar) {
        m_headerBar = new LiveRoomHeaderBar(view());
        m_headerBar->setGeometry(0, 0, view()->width(), 30);
        m_headerBar->onDragStart = [this] {
            if (delegate)
                delegate->startWindowDrag();
        };
        centerTitleL();
        networkL();
        channelSymbol();
        timeTipL();
        m_headerBar->show();
    }
    return m_headerBar;
}

LiveRoomTitleL *LiveRoomVC::centerTitleL()
{
    if (!m_centerTitleL) {
        m_centerTitleL = new LiveRoomTitleL(QRect(320, 0, view()->width() - 640, 30), headerBar());
        m_centerTitleL->scheduleEntity = entity;
        if (entity)
            m_centerTitleL->setTitle(*entity);
        // The header's empty parts drag the window; its labels do too.
        m_centerTitleL->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_centerTitleL;
}

LiveClassRoomNetWorkView *LiveRoomVC::networkL()
{
    if (!m_networkL) {
        m_networkL = new LiveClassRoomNetWorkView(QRect(80, 0, 250, 30), headerBar());
        m_networkL->setUpSubviews();
        m_networkL->update(sdkAVNetwork, delayRt, cpu);
        QPointer<LiveRoomVC> guard(this);
        m_networkL->showLabelCallback = [guard](bool collapsed) {
            if (guard)
                guard->channelSymbol()->setHidden(collapsed);
        };
    }
    return m_networkL;
}

QLabel *LiveRoomVC::channelSymbol()
{
    if (!m_channelSymbol) {
        const QString letter = HeaderTexts::channelLetter(isTRTC);
        m_channelSymbol = new QLabel(letter, headerBar());
        m_channelSymbol->setGeometry(310, 0, 60, 30);
        m_channelSymbol->setContentsMargins(18, 0, 0, 0);
        m_channelSymbol->setStyleSheet(
            QStringLiteral("background: transparent; color: white; font-size: 12px;"));
        m_channelSymbol->setToolTip(QStringLiteral("当前通道") + letter);
        // The channel mark before the letter.
        auto *mark = new QLabel(m_channelSymbol);
        QPixmap pixmap(15, 15);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x34, 0xC7, 0x59), 2));
        p.drawEllipse(QRectF(2, 2, 11, 11));
        p.end();
        mark->setPixmap(pixmap);
        mark->setGeometry(0, 8, 15, 15);
        m_channelSymbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_channelSymbol;
}

LiveRoomTitleL *LiveRoomVC::timeTipL()
{
    if (!m_timeTipL) {
        m_timeTipL = new LiveRoomTitleL(QRect(view()->width() - 360, 0, 200, 30), headerBar());
        m_timeTipL->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_timeTipL;
}

LiveRoomMaskTipView *LiveRoomVC::loadingTipView()
{
    if (!m_loadingTipView) {
        m_loadingTipView = new LiveRoomMaskTipView(view());
        m_loadingTipView->setGeometry(0, 25, view()->width(), view()->height());
        m_loadingTipView->delegate = this;
        connect(m_loadingTipView, &LiveRoomMaskTipView::stateShown, this, [this] {
            holdReminderUnderMask(true);
            tellChannelHeldByMask(true);
        });
        connect(m_loadingTipView, &LiveRoomMaskTipView::maskHidden, this, [this] {
            holdReminderUnderMask(false);
            tellChannelHeldByMask(false);
        });
    }
    return m_loadingTipView;
}

LiveRoomTopAlertView *LiveRoomVC::topAlertV()
{
    if (!m_topAlertV)
        m_topAlertV = new LiveRoomTopAlertView(QRect(), view());
    return m_topAlertV;
}

void LiveRoomVC::hideMask()
{
    if (m_loadingTipView)
        m_loadingTipView->hideMask();
}

void LiveRoomVC::hideMediaMask()
{
    if (m_loadingTipView && !m_loadingTipView->isHidden()) {
        switch (m_loadingTipView->myType()) {
        case RemindTipsType::startConnect:
        case RemindTipsType::gettingHistory:
        case RemindTipsType::reconnecting:
        case RemindTipsType::getHistoryFail:
            return;
        default:
            break;
        }
    }
    hideMask();
}

void LiveRoomVC::clearUserSig()
{
    if (currentParam)
        currentParam->userSig.clear();
}

QString LiveRoomVC::mediaLogFolderPath()
{
    return AppFolders::logFolderPath(QStringLiteral("KVX_TXLog_T"));
}
