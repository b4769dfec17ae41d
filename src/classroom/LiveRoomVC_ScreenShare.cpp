// Screen sharing: the share-area window, the capture on the channel in use
// (the T kit's secondary stream, or the Paneglow helper on the S channel), and
// putting the classroom back when the share ends.
#include "classroom/LiveRoomVC.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/AppShell.h"
#include "app/shell/Global.h"
#include "app/shell/WindowRegistry.h"
#include "classroom/LiveRoomUIManager.h"
#include "classroom/LiveRoomWC.h"
#include "core/Log.h"
#include "media/FullScreenShareWindow.h"
#include "media/LiveRoomScreenShare.h"
#include "media/ScreenShareVC.h"
#include "media/ScreenShareWindowController.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LeftToolExtendBtn.h"
#include "panels/LeftToolView.h"
#include "panels/LiveClassRoomNetWorkView.h"
#include "panels/LiveRoomTitleL.h"
#include "panels/LiveRoomWindow.h"
#include "platform/rtc/RtcScreenCapture.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <utility>

QRect LiveRoomVC::classroomVisibleFrame() const
{
    if (QScreen *screen = classroomScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1200, 680);
}

LiveRoomScreenShare *LiveRoomVC::agoraShareWindow()
{
    return &LiveRoomScreenShare::shared();
}

QRect LiveRoomVC::shareFrame() const
{
    return screenShareWC && screenShareWC->hasWindow() ? screenShareWC->window()->geometry()
                                                       : QRect(0, 0, 600, 400);
}

QRectF LiveRoomVC::shareCaptureRect(const QRect &frame)
{
    return ScreenShareWindowController::captureRect(
        frame, ScreenShareWindowController::screenOf(frame));
}

quint32 LiveRoomVC::shareDisplayId(const QRect &frame)
{
    return RtcScreenCapture::displayIdOf(ScreenShareWindowController::screenOf(frame));
}

void LiveRoomVC::startScreenShare()
{
    if (m_closed)
        return;
    LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();
    if (!layout.isSharing) {
        m_freeTilesBeforeShare.clear();
        for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
            if (tile && !tile->isInDock && tile->parentWidget())
                m_freeTilesBeforeShare.append({tile, tile->tileFrame(), tile->isScale});
    }
    // The board keeps its size while the window is a strip (see
    // layoutRoomViews): the tiles keep theirs and the room comes back as it was.
    layout.isSharing = true;
    if (screenShareWC)
        screenShareWC->deleteLater();
    auto *wc = new ScreenShareWindowController(this);
    wc->screenWindowDelegate = this;
    auto *panel = new ScreenShareVC;
    // On the S channel the helper shares: running once its user is seen.
    panel->confirmsStart = !isTRTC;
    m_shareSeen = false;
    wc->relateContentVC = panel;
    wc->setUpContent();
    wc->showWindow();
    if (fullScreenShareSource && engine) {
        QRectF target = shareCaptureRect(wc->window()->geometry());
        target.setWidth(target.width() + 10);
        engine->selectScreenCaptureTarget(*fullScreenShareSource, target, true, false);
    }
    screenShareWC = wc;

    leftToolExtendBtn()->hide();
    centerTitleL()->hide();
    networkL()->hide();
    timeTipL()->hide();
    leftToolView()->hide();

    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons)) {
        if (!tile)
            continue;
        tile->isScale = false;
        tile->dragable = true;
        tile->raise();
        if (tile->delegate && tile->parentWidget())
            layout.setCameraInMaxArea(false, tile);
        tile->isForTestPreview = true;
    }
    arrangeWindowsForShare();
    // The strip holds the cameras: the board and its windows keep their
    // place beneath, where a slide would sit among the tiles.
    liveRoomBaseV()->hide();
    layout.layoutCamerasForScreenShare();
    // The break cards would not fit the strip: they float over the screen.
    if (m_uiManager && delegate)
        m_uiManager->setFloatingOver(delegate->window(), [this]() -> QRect {
            if (!screenShareWC || !screenShareWC->window())
                return {};
            const QRect frame = screenShareWC->window()->geometry();
            return QRect(frame.topLeft(),
                QSize(frame.width(),
                    FullScreenShareWindow::kBorder + FullScreenShareWindow::kTitleHeight));
        });
    placeRequestAlerts();
    if (isRecording())
        recordShareChanged(true);
    // Out of the way of the share frame: seen through it, the students
    // would get the main window.
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::Main)) {
        if (w->isVisible() && !w->isMinimized())
            m_mainsPutAside.append(w);
        AppShell::putAside(w);
    }
}

void LiveRoomVC::arrangeWindowsForShare()
{
    QWidget *room = delegate ? static_cast<QWidget *>(delegate->window()) : nullptr;
    if (!room || !screenShareWC)
        return;
    FullScreenShareWindow *share = screenShareWC->window();
    const QRect v = classroomVisibleFrame();
    const LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();
    CameraIconView *teacher = teacherIcon();
    const int tw = int(teacher->width() + layout.cap);
    const int th = int(teacher->height() + layout.topS + 30);
    const QSize s = share->size();
    QRect c;
    QPoint sOrigin;
    switch (layout.parkPosition) {
    case CameraViewDockPosition::camera_left:
        c = QRect(v.left(), v.top(), tw, v.height());
        sOrigin = QPoint(c.right() + 1, c.bottom() + 1 - s.height());
        break;
    case CameraViewDockPosition::camera_right:
        c = QRect(v.left() + v.width() - tw, v.top(), tw, v.height());
        sOrigin = QPoint(v.left() + v.width() - s.width() - tw, c.bottom() + 1 - s.height());
        break;
    case CameraViewDockPosition::camera_top:
        c = QRect(v.left(), v.top(), v.width(), th);
        sOrigin = QPoint(v.left() + (v.width() - s.width()) / 2, c.bottom() + 1);
        break;
    case CameraViewDockPosition::camera_bottom:
        c = QRect(v.left(), v.top() + v.height() - th, v.width(), th);
        sOrigin = QPoint(v.left() + (v.width() - s.width()) / 2, c.top() - s.height());
        break;
    }
    // The strip is narrower than a classroom window may be made by hand.
    if (!m_roomMinimumSize)
        m_roomMinimumSize = room->minimumSize();
    if (!m_roomFrameBeforeShare)
        m_roomFrameBeforeShare = room->geometry();
    room->setMinimumSize(QSize(0, 0));
    room->setGeometry(c);
    // The share window lies whole on the screen beside the strip, shrunk
    // when it would not fit there.
    QRect free = v;
    switch (layout.parkPosition) {
    case CameraViewDockPosition::camera_left:
        free.setLeft(c.right() + 1);
        break;
    case CameraViewDockPosition::camera_right:
        free.setRight(c.left() - 1);
        break;
    case CameraViewDockPosition::camera_top:
        free.setTop(c.bottom() + 1);
        break;
    case CameraViewDockPosition::camera_bottom:
        free.setBottom(c.top() - 1);
        break;
    }
    if (free.width() < share->minimumWidth() || free.height() < share->minimumHeight())
        free = v;
    share->setGeometry(FullScreenShareWindow::fitInto(QRect(sOrigin, s), free));
}

void LiveRoomVC::startScreenShareCapture()
{
    if (!screenShareWC)
        return;
    const QRect frame = shareFrame();
    const QRectF r = shareCaptureRect(frame);
    const quint32 display = shareDisplayId(frame);
    if (isTRTC) {
        if (engine) {
            if (!fullScreenShareSource || fullScreenShareSource->sourceId.toUInt() != display)
                fullScreenShareSource = displaySource(display);
            engine->startScreenCapture(nullptr, 2);
            if (fullScreenShareSource)
                engine->selectScreenCaptureTarget(*fullScreenShareSource, r, true, false);
        }
        return;
    }
    startHelperShare(display, r);
}

std::optional<TRTCScreenCaptureSourceInfo> LiveRoomVC::displaySource(quint32 display)
{
    if (!engine)
        return std::nullopt;
    // The display the share window is on; the first display when it is none.
    std::optional<TRTCScreenCaptureSourceInfo> first;
    for (const TRTCScreenCaptureSourceInfo &source :
        engine->getScreenCaptureSourcesWithThumbnailSize(QSize(640, 360), QSize(40, 40))) {
        if (source.type != 1)
            continue;
        if (source.sourceId.toUInt() == display)
            return source;
        if (!first)
            first = source;
    }
    return first;
}

void LiveRoomVC::startHelperShare(quint32 displayId, const QRectF &rect)
{
    watchShareHelper();
    m_shareDisplayId = displayId;
    if (currentShareToken.size() > 1) {
        agoraShareWindow()->start(displayId, currentShareToken, rect);
        return;
    }
    const std::optional<qint64> pid = classRoomDataEnity && classRoomDataEnity->classRoomInfoModel
        ? classRoomDataEnity->classRoomInfoModel->pid
        : std::nullopt;
    if (!pid) {
        // No room to ask a token for: nothing is started.
        showShareTokenFailure();
        return;
    }
    QPointer<ScreenShareWindowController> wc = screenShareWC;
    QPointer<LiveRoomVC> self(this);
    HttpRequest::shared().createRtcToken(
        qint64(Global::shared().shareScreenUid), QString::number(*pid),
        [self, wc, displayId, rect](const QVariant &reply) {
            // Only for the share window that asked, while it is open.
            if (self && wc && wc == self->screenShareWC)
                self->startHelperShareWithToken(reply, displayId, rect);
        },
        [self, wc](const QVariant &) {
            if (self && wc && wc == self->screenShareWC)
                self->showShareTokenFailure();
        });
}

void LiveRoomVC::startHelperShareWithToken(
    const QVariant &reply, quint32 displayId, const QRectF &rect)
{
    currentShareToken = reply.toString();
    if (currentShareToken.isEmpty()) {
        showShareTokenFailure();
        return;
    }
    agoraShareWindow()->start(displayId, currentShareToken, rect);
}

void LiveRoomVC::showShareTokenFailure()
{
    // Nothing can be shared without the token: the window would only claim
    // a share.
    endShareWithWord(QStringLiteral("获取桌面分享agoraToken失败，请重新共享"));
}

void LiveRoomVC::endShareWithWord(const QString &word)
{
    if (!screenShareWC)
        return;
    stopScreenShare();
    DJTipHUD::showOutcome(word, view(), 4);
}

void LiveRoomVC::watchShareHelper()
{
    if (std::exchange(m_shareHelperWatched, true))
        return;
    LiveRoomScreenShare *helper = agoraShareWindow();
    connect(helper, &LiveRoomScreenShare::sessionEnded, this, [this](LiveRoomScreenShare::End why) {
        if (!screenShareWC || isTRTC)
            return;
        endShareWithWord(why == LiveRoomScreenShare::End::NotStarted
                ? QStringLiteral("屏幕共享未能开始，请重试")
                : QStringLiteral("屏幕共享已中断：共享程序已退出"));
    });
}

void LiveRoomVC::shareUserJoined()
{
    if (!screenShareWC || isTRTC || !agoraShareWindow()->inSession())
        return;
    m_shareSeen = true;
    if (ScreenShareVC *panel = screenShareWC->relateContentVC)
        panel->showSharing();
}

void LiveRoomVC::shareUserLeft()
{
    // Only a share seen in the room can be seen leaving it: the user of an
    // earlier share may still be on its way out.
    if (!screenShareWC || isTRTC || !std::exchange(m_shareSeen, false))
        return;
    endShareWithWord(QStringLiteral("屏幕共享已中断，请重新共享"));
}

void LiveRoomVC::updateScreenShareArea(const QRect &frame)
{
    if (!screenShareWC)
        return;
    if (m_uiManager && m_uiManager->isFloating())
        m_uiManager->layoutControls();
    const QRectF r = shareCaptureRect(frame);
    const quint32 display = shareDisplayId(frame);
    if (isTRTC) {
        if (fullScreenShareSource && engine) {
            if (fullScreenShareSource->sourceId.toUInt() != display)
                if (auto source = displaySource(display))
                    fullScreenShareSource = source;
            engine->selectScreenCaptureTarget(*fullScreenShareSource, r, true, false);
        }
        return;
    }
    LiveRoomScreenShare *helper = agoraShareWindow();
    if (display != m_shareDisplayId && helper->startSent()) {
        // Moved to another screen: the helper captures that one from now on.
        m_shareDisplayId = display;
        helper->sendStart(display, currentShareToken, r);
        return;
    }
    helper->change(r);
}

void LiveRoomVC::stopScreenShare()
{
    m_shareSeen = false;
    LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();
    layout.isSharing = false;
    layout.layoutDock();
    for (QWidget *w : WindowRegistry::shared().windows(WindowKind::Main))
        if (w->isMinimized())
            w->showNormal();
    for (const QPointer<QWidget> &w : std::exchange(m_mainsPutAside, {}))
        if (w && w->isHidden())
            w->show();
    QWidget *room = delegate ? static_cast<QWidget *>(delegate->window()) : nullptr;
    if (room && room->isMinimized())
        room->showNormal();
    if (isTRTC) {
        if (fullScreenShareSource) {
            if (engine)
                engine->stopScreenCapture();
            fullScreenShareSource.reset();
        }
    } else {
        agoraShareWindow()->stop();
    }
    LeftToolExtendBtn *tab = leftToolExtendBtn();
    tab->extended = true;
    tab->showImageForState();
    hiddenShotTool();
    hideBoards();
    tab->show();
    centerTitleL()->show();
    networkL()->show();
    timeTipL()->show();
    leftToolView()->show();
    liveRoomBaseV()->show();
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
        if (tile)
            tile->isForTestPreview = false;
    if (m_uiManager)
        m_uiManager->setFloatingOver(nullptr);
    // The classroom window goes back where it was before the share.
    if (room) {
        if (m_roomMinimumSize)
            room->setMinimumSize(*m_roomMinimumSize);
        room->setGeometry(m_roomFrameBeforeShare.value_or(classroomVisibleFrame()));
    }
    m_roomMinimumSize.reset();
    m_roomFrameBeforeShare.reset();
    layoutRoomViews();
    putBackFreeTiles();
    // The tiles moved under a pointer that stayed still: no leave told them,
    // so a hover bar goes unless the pointer is over its tile now.
    for (const QPointer<CameraIconView> &tile : std::as_const(cameraIcons))
        if (tile && !tile->rect().contains(tile->mapFromGlobal(QCursor::pos()))) {
            tile->isInArea = false;
            tile->hideExtraView();
        }
    if (isRecording())
        recordShareChanged(false);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *share = qobject_cast<FullScreenShareWindow *>(w))
            share->close();
    if (screenShareWC) {
        screenShareWC->screenWindowDelegate = nullptr;
        screenShareWC->deleteLater();
    }
    screenShareWC = nullptr;
    // The main window came back from the dock; the classroom stays in front.
    if (room && room->isVisible()) {
        room->raise();
        room->activateWindow();
    }
}

void LiveRoomVC::putBackFreeTiles()
{
    LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();
    const QList<FreeTile> tiles = std::exchange(m_freeTilesBeforeShare, {});
    bool moved = false;
    for (const FreeTile &free : tiles) {
        CameraIconView *tile = free.tile;
        // A tile that went during the share, or was hidden with all of them,
        // stays where the dock put it.
        if (!tile || !tile->parentWidget() || !cameraIcons.contains(free.tile)
            || layout.isHiddenAllCamaras)
            continue;
        moved = true;
        if (free.isScale) {
            tile->isScale = true;
            layout.setCameraInMaxArea(true, tile);
            continue;
        }
        layout.setCameraDocked(tile, false);
        tile->setTileFrame(free.frame);
    }
    if (moved && layout.relayoutDocuments)
        layout.relayoutDocuments();
}
