// Pictures and screenshots on the main board: placed below the pictures
// already there, uploaded, and announced once the service holds them, at
// places and sizes relative to the board's width so every participant shows
// them alike.
#include "classroom/LiveRoomVC.h"

#include "api/HttpHandler.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "media/CameraIconView.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "panels/LeftToolView.h"
#include "signalling/ZelRoomSocket.h"

#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double secondsNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Element ids are times, and two pictures placed within one clock tick must
// still differ.
double nextElementTime()
{
    static double last = 0;
    last = std::max(secondsNow(), last + 1e-6);
    return last;
}

} // namespace

ScreenShotToolView *LiveRoomVC::shotScreenTool()
{
    if (!m_shotScreenTool) {
        m_shotScreenTool = new ScreenShotToolView(QRect(130, 0, 120, 60), view());
        m_shotScreenTool->isScreenShot = true;
        m_shotScreenTool->setupOptions();
        m_shotScreenTool->delegate = this;
        m_shotScreenTool->hide();
        m_shotHideTimer = new QTimer(m_shotScreenTool);
        m_shotHideTimer->setSingleShot(true);
        m_shotHideTimer->setInterval(250);
        QObject::connect(m_shotHideTimer, &QTimer::timeout, this, [this] { hiddenShotTool(); });
        placeShotScreenTool();
    }
    return m_shotScreenTool;
}

void LiveRoomVC::placeShotScreenTool()
{
    if (!m_shotScreenTool)
        return;
    // Ten points left of the bar, its top 240 above the bar's bottom.
    const QRect bar = leftToolView()->geometry();
    m_shotScreenTool->move(bar.left() - 10 - m_shotScreenTool->width(), bar.bottom() + 1 - 240);
}

void LiveRoomVC::shotButtonHovered(bool entered)
{
    ScreenShotToolView *popup = shotScreenTool();
    if (entered) {
        m_shotHideTimer->stop();
        popup->show();
        popup->raise();
        return;
    }
    m_shotHideTimer->start(); // a quarter second to reach the pop-up
}

void LiveRoomVC::hiddenShotTool()
{
    if (m_shotScreenTool && !m_shotScreenTool->isEntered)
        m_shotScreenTool->hide();
}

void LiveRoomVC::hideShotScreenTool()
{
    if (m_shotScreenTool)
        m_shotScreenTool->hide();
}

void LiveRoomVC::takeScreenshot(bool hideOwnWindows)
{
    screenshotFromShotTool(hideOwnWindows);
}

void LiveRoomVC::importBoardImage()
{
    parkMoreTools();
    hideShotScreenTool();
    QPointer<LiveRoomVC> self = this;
    m_neighbours.board->chooseImageFile([self](std::shared_ptr<BoardPicture> picture) {
        if (self && picture)
            self->placeBoardPicture(picture, self->m_neighbours.board->visibleY(), true);
    });
}

void LiveRoomVC::screenshotToBoard()
{
    parkMoreTools();
    screenshotFromShotTool(!Global::shared().shotInClassRoom);
}

void LiveRoomVC::screenshotFromShotTool(bool hideWindows)
{
    // Where the board showed when the teacher asked, not after choosing.
    const double visible = m_neighbours.board->visibleY();
    QPointer<LiveRoomVC> self = this;
    m_neighbours.board->startScreenshot(
        hideWindows, [self, visible](std::shared_ptr<BoardPicture> picture) {
            if (self && picture)
                self->placeBoardPicture(picture, visible, true);
        });
}

void LiveRoomVC::captureScreenToMainBoard()
{
    QPointer<LiveRoomVC> self = this;
    m_neighbours.board->captureWithScreencaptureTool(
        !Global::shared().shotInClassRoom, [self](std::shared_ptr<BoardPicture> picture) {
            if (self && picture)
                self->placeBoardPicture(picture, self->m_neighbours.board->visibleY(), false);
        });
}

void LiveRoomVC::placeBoardPicture(
    const std::shared_ptr<BoardPicture> &picture, double visibleY, bool inHistory)
{
    const QPointF origin = LiveRoomVLayoutManager::shared().pureBlackBoardOrigin;
    m_neighbours.board->placePicture(*picture, visibleY, origin, inHistory);
    uploadBoardImage(picture);
}

void LiveRoomVC::uploadBoardImage(const std::shared_ptr<BoardPicture> &picture)
{
    if (!picture || picture->fielUrl().isEmpty())
        return; // stays on this board only
    if (LeftToolView *tools = leftToolView())
        tools->selectTool(tools->buttonWithTag(0));
    CameraIconView *teacher = teacherIcon();
    const QString userId
        = teacher && teacher->uid && !teacher->uid->isEmpty() ? *teacher->uid : QStringLiteral("0");
    const QString lid = QString::number(nextElementTime(), 'g', QLocale::FloatingPointShortest);
    picture->setLid(lid);

    QPointer<LiveRoomVC> self = this;
    // The handle only names the picture; the board decides whether it is
    // still there when the address arrives.
    std::shared_ptr<BoardPicture> p = picture;
    const auto failed = [self, p] {
        p->uploadAnswered(std::nullopt);
        if (self && self->view())
            DJTipHUD::showInstead(QStringLiteral("图片上传失败"), self->view(), 2);
    };
    picture->uploadStarted();
    HttpRequest::shared().uploadImage(
        picture->fielUrl(), {{QStringLiteral("userId"), userId}},
        [self, p, lid, failed](const QString &url) {
            if (url.isEmpty()) {
                failed();
                return;
            }
            p->uploadAnswered(url);
            if (!self)
                return;
            // Deleted or undone meanwhile: the room never learns of it.
            if (!p->isOnBoard())
                return;
            // In percent of the board's own width, the length every canvas
            // (a student's, and this one replaying its history) reads back.
            const QRectF f = p->frame();
            ProtoMsg::CanvasImage msg;
            msg.set_cid("5000");
            msg.set_lid(lid.toStdString());
            msg.set_url(url.toStdString());
            msg.set_x(float(f.x()));
            msg.set_y(float(f.y()));
            msg.set_w(float(f.width()));
            msg.set_h(float(f.height()));
            msg.set_z(qint64(std::floor(secondsNow())));
            ZelRoomSocket::sharedSocket().sendImageAddMsg(msg);
            self->m_neighbours.board->pictureAnnounced(msg);
        },
        [failed](const QVariant &reason) {
            consoleLog(QStringLiteral("图片上传失败: ") + reason.toString());
            failed();
        });
}
