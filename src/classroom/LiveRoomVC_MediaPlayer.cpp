// The class media window: received media control opens, drives and closes
// it; the teacher's own actions in it go to the class; a file a cloud-drive
// page chose opens for the class.
#include "classroom/LiveRoomVC.h"

#include "api/HttpHandler.h"
#include "app/helpers/ImageHelpers.h"
#include "app/notices/DJLayerView.h"
#include "app/shell/Global.h"
#include "classroom/RoomPresses.h"
#include "core/Log.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "media/model/WindowPercent.h"
#include "players/NewMediaVodPlayer.h"
#include "signalling/ZelRoomSocket.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {

// Protobuf strings are UTF-8, which is what fromStdString decodes; bytes() below is the way back.
QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

std::string bytes(const QString &s)
{
    return s.toStdString();
}

// A record's text: a missing key or one that is not text counts as "".
QString recordText(const QVariantMap &record, const char *key)
{
    // The type is checked because QVariant::toString converts: an id stored as the number 12 would
    // come out as "12", while here it gives "".
    const QVariant v = record.value(QLatin1String(key));
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// Only real number types pass. QVariant would also turn a bool or the text "12" into a double, so
// asking whether it can convert would let those through.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// x and y of a received message as the windows take them: not finite counts
// as absent, the rest clamped like window control's.
std::optional<double> position(bool has, float value)
{
    const std::optional<double> v = WindowPercent::received(has, value);
    if (!v)
        return std::nullopt;
    // A finite value outside the range is pulled to the nearest limit and still moves the window;
    // only an absent or non-finite one leaves it where it is.
    return std::clamp(*v, WindowPercent::kMinPosition, WindowPercent::kMaxPosition);
}

// The window object lives on after this. Having no parent is the mark of a window that was put
// away: the open branch of receiveMediaControlMsg tests parentWidget() to know that it must go
// back on the board.
void detach(QWidget *window)
{
    window->hide();
    window->setParent(nullptr);
}

} // namespace

// Works in two passes. Open and seek come first because they mean something without a player: open
// can create one, and seek records the position. Every other command then needs an existing player
// and is dropped without one. The player outlives a close command and is used again by the next
// open; dropMediaPlayer is what lets go of it.
void LiveRoomVC::receiveMediaControlMsg(ZelRoomSocket &, const ProtoMsg::MediaControl *msg)
{
    if (!msg || !msg->has_controltype())
        return;
    NewMediaVodPlayer *player = mmplayer;
    switch (msg->controltype()) {
    case ProtoMsg::MCT_OPEN: {
        const QString cid = text(msg->cid());
        const std::optional<QString> classId
            = entity && entity->tableId ? std::optional<QString>(*entity->tableId) : std::nullopt;
        const std::optional<QString> extras
            = msg->has_extras() ? std::optional<QString>(text(msg->extras())) : std::nullopt;
        // The room's list after a reconnect names the media still playing
        // here: it goes on from where it is, not from the last seek.
        const bool playingHere = m_listingWindows && player && player->isVisible()
            && player->cid == std::optional<QString>(cid) && msg->has_cid();
        // Three cases meet here: an existing player that is not already showing this media is
        // loaded anew, a missing one is built, and one already playing it in a listing skips both
        // branches and only has its registration renewed below.
        if (player && !playingHere) {
            // A player without a parent was taken off the board by an earlier close, so it needs
            // its parent back and an explicit show, since setParent leaves a widget hidden.
            if (!player->parentWidget()) {
                player->setParent(liveRoomBaseV());
                player->show();
            }
            // Opened again while behind other windows: it comes forward.
            ImageHelpers::bringToFront(liveRoomBaseV(), player);
            // The fields are filled before checkURL and loadPlayerPage, which take no arguments
            // and so can only work from what the player already holds.
            player->cid = msg->has_cid() ? std::optional<QString>(cid) : std::nullopt;
            player->title = text(msg->title());
            player->showTitle();
            player->classid = classId;
            player->extraStr = extras;
            player->url = text(msg->uri());
            player->checkURL();
            player->loadPlayerPage();
        } else if (!player) {
            // Size and origin both come from the layout. Until the full area is known there is
            // nothing to size the window by, so the open is dropped before a player is made or
            // registered.
            const auto &layout = LiveRoomVLayoutManager::shared();
            if (!layout.fullArea)
                return;
            // The size limits are meant for an area 1280 wide. Both are scaled by width alone,
            // which keeps their proportions: with an area 1920 wide k is 1.5, and a limit of 400
            // by 300 becomes 600 by 450.
            const double k = layout.fullArea->width() / 1280.0;
            const LimitWindowModel &limits = LiveRoomViewSizeManager::shared().mediaWindow;
            player = new NewMediaVodPlayer(
                QRectF(layout.pureBlackBoardOrigin, QSizeF(limits.w * k, limits.h * k)),
                msg->has_cid() ? std::optional<QString>(cid) : std::nullopt, classId,
                text(msg->uri()), text(msg->title()), extras, liveRoomBaseV());
            // The player calls back into this object through the delegate, so the pointer must not
            // outlast it; dropMediaPlayer clears it.
            player->playerDelegate = this;
            player->fatherRect = QRectF(liveRoomBaseV()->rect());
            player->setControlsVisible(Global::shared().permission);
            player->show();
            ImageHelpers::bringToFront(liveRoomBaseV(), player);
            player->title = text(msg->title());
            player->showTitle();
            mmplayer = player;
        }
        // All three cases end here. The window list is keyed by the media's cid, and inserting
        // under a key that is already there replaces the entry, so opening the same media again
        // leaves one entry.
        player->wid = cid;
        player->winType = BaseWindowViewType::media_w;
        BaseWindowView::windowList().insert(cid, player);
        return;
    }
    case ProtoMsg::MCT_SEEK:
        // Kept even when no player is open, so the position outlasts the window. openWebViewFile
        // writes and reads the same global when it opens a media file.
        Global::shared().mediaProgress = float(msg->position());
        if (player)
            player->seek(msg->position());
        return;
    default:
        break;
    }
    // From here on the commands act on an existing window, so the cases below use player without
    // testing it.
    if (!player)
        return;
    switch (msg->controltype()) {
    // The page is ended and the window taken off the board, but mmplayer keeps the object, hidden
    // and without a parent, for the next open.
    case ProtoMsg::MCT_CLOSE:
        DJLayerView::dismissFrom(player);
        player->destroyPlayer();
        detach(player);
        return;
    case ProtoMsg::MCT_MOVED: {
        const std::optional<double> x = position(msg->has_x(), msg->x());
        const std::optional<double> y = position(msg->has_y(), msg->y());
        // Both coordinates are needed: a message with only one usable value moves nothing. The
        // size arguments are 0 because this command is read for its position alone.
        if (x && y)
            player->applyRemoteFrame(*x, *y, 0, 0);
        return;
    }
    case ProtoMsg::MCT_MAXIMIZED:
    case ProtoMsg::MCT_NORMALIZED: {
        const QString cid = text(msg->cid());
        // A cid that is one of these two words leaves the size alone. Any other cid is applied to
        // the current player without being compared with the player's own.
        if (cid == QLatin1String("student") || cid == QLatin1String("teacher"))
            return;
        player->setScale(msg->controltype() == ProtoMsg::MCT_MAXIMIZED);
        return;
    }
    // Play and resume are the same call in the page. Neither takes a position from the message; a
    // change of position comes as a separate seek.
    case ProtoMsg::MCT_PLAY:
    case ProtoMsg::MCT_RESUME:
        player->evaluate(QStringLiteral("player.play()"));
        return;
    case ProtoMsg::MCT_STOP:
    case ProtoMsg::MCT_PAUSE:
        player->evaluate(QStringLiteral("player.pause()"));
        return;
    default:
        return;
    }
}

namespace {

// The id under which the teacher's actions go out, used as cid in media control and as wid in
// window control, so both kinds of message name the same window. The fixed text fills in when
// there is no player or the player has no cid.
QString contentId(const NewMediaVodPlayer *player)
{
    if (player && player->cid)
        return *player->cid;
    return QStringLiteral("cid_videoTTTTSDSD");
}

} // namespace

// Shared by play, pause and resume, which differ only in the control type. It sends and does
// nothing to the player here. Seek builds its own message because it carries a position in place
// of the uri.
void LiveRoomVC::sendMediaControl(const QString &url, ProtoMsg::MediaControlType controlType)
{
    ProtoMsg::MediaControl m;
    m.set_controltype(controlType);
    m.set_cid(bytes(contentId(mmplayer)));
    m.set_uri(bytes(url));
    ZelRoomSocket::sharedSocket().sendMediaControl(m);
}

void LiveRoomVC::sendMediaPlay(const QString &url)
{
    sendMediaControl(url, ProtoMsg::MCT_PLAY);
}

void LiveRoomVC::sendMediaPause(const QString &url)
{
    sendMediaControl(url, ProtoMsg::MCT_PAUSE);
}

void LiveRoomVC::sendMediaResume(const QString &url)
{
    sendMediaControl(url, ProtoMsg::MCT_RESUME);
}

void LiveRoomVC::sendMediaSeek(qint64 position)
{
    ProtoMsg::MediaControl m;
    m.set_controltype(ProtoMsg::MCT_SEEK);
    m.set_cid(bytes(contentId(mmplayer)));
    m.set_position(position);
    ZelRoomSocket::sharedSocket().sendMediaControl(m);
}

bool LiveRoomVC::refusedWhileAway(QWidget *over)
{
    return RoomPresses::refusedWhileAway(over);
}

// Only tells the room. This call neither hides nor destroys the window here, and mmplayer stays as
// it is.
void LiveRoomVC::closeMediaWindow()
{
    ProtoMsg::WindowControl m;
    m.set_wid(bytes(contentId(mmplayer)));
    m.set_windowstatus(ProtoMsg::WINDOW_STATUS_CLOSE);
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

void LiveRoomVC::toggleMediaWindowSize(bool enlarged)
{
    ProtoMsg::WindowControl m;
    m.set_wid(bytes(contentId(mmplayer)));
    m.set_windowstatus(
        enlarged ? ProtoMsg::WINDOW_STATUS_MAXIMIZED : ProtoMsg::WINDOW_STATUS_NORMALIZED);
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

void LiveRoomVC::moveMediaWindow(double x, double y, const QRectF &frame)
{
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    // The fallback of 100 covers an area that is unknown or has no width. It avoids dividing by
    // zero and makes the factor 100 / W equal to 1, so the frame's size then goes out unchanged.
    const double W = area && area->width() > 0 ? area->width() : 100;
    ProtoMsg::WindowControl m;
    m.set_wid(bytes(contentId(mmplayer)));
    m.set_x(float(x));
    m.set_y(float(y));
    // Width and height are both percentages of the area's width, not of its own width and height
    // in turn. In an area 1280 wide a frame of 640 by 360 goes out as 50 and 28.125. The position
    // is sent as the caller gave it.
    m.set_w(float(frame.width() * 100 / W));
    m.set_h(float(frame.height() * 100 / W));
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

void LiveRoomVC::raiseMediaWindow(const QString &wid)
{
    ProtoMsg::WindowControl m;
    m.set_wid(bytes(wid));
    m.set_z(float(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0));
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

// Picks the way to open a file by what its type contains. Lectures, documents and question pages
// each build a page address and share the web window message at the end; media files send their
// own messages and return early. Nothing is opened here directly: the room is asked to open it.
void LiveRoomVC::openWebViewFile(const QVariantMap &record)
{
    const QString id = recordText(record, "id");
    const QString type = recordText(record, "type");
    const QString name = recordText(record, "name");
    const QString paramsText = recordText(record, "paramsText");
    const QString studentName = recordText(record, "studentName");
    const QString studentId = recordText(record, "studentId");
    const QString uri = recordText(record, "uri");
    const QVariant progressValue = record.value(QStringLiteral("progressParams"));
    // Anything but a map counts as an empty one, so the web data sent below is then the JSON text
    // "{}".
    const QVariantMap progressParams
        = progressValue.typeId() == QMetaType::QVariantMap ? progressValue.toMap() : QVariantMap();
    const HttpRequest &http = HttpRequest::shared();
    QString page;
    if (type.contains(QLatin1String(".kvxcw"))) {
        page = http.studyHubFullLecture() + QLatin1Char('?') + paramsText
            + QStringLiteral("&role=1");
    } else if (type.contains(QLatin1String(".pdf")) || type.contains(QLatin1String(".ppt"))) {
        page = http.studyHubFullPDF() + QStringLiteral("?&role=") + QString::number(1)
            + QLatin1Char('&') + paramsText;
    } else if (type.contains(QLatin1String(".subject"))) {
        page = http.studyHubQuestionDoSubject() + QLatin1Char('?') + paramsText
            + QStringLiteral("&role=1");
    } else if (type.contains(QLatin1String(".mp"))) {
        const QVariant params = progressParams.value(QStringLiteral("params"));
        if (isNumber(params))
            Global::shared().mediaProgress = float(params.toDouble());
        ProtoMsg::WindowControl m;
        m.set_wid(bytes(id));
        m.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
        // The media control travels inside the window control and belongs to it, so filling it
        // through this pointer is enough. Window and media get the same id.
        ProtoMsg::MediaControl *media = m.mutable_media();
        media->set_controltype(ProtoMsg::MCT_OPEN);
        media->set_cid(bytes(id));
        media->set_uri(bytes(uri));
        media->set_title(bytes(name));
        media->set_extras(bytes(paramsText));
        ZelRoomSocket::sharedSocket().sendWindowControl(m);
        // A progress that is no whole-second position is not sent at all.
        if (const std::optional<qint64> seconds
            = NewMediaVodPlayer::wholeSeconds(Global::shared().mediaProgress))
            sendMediaSeek(*seconds);
        return;
    }
    ProtoMsg::WindowControl m;
    // The student's id is part of the window id, so the same file opened from two students gives
    // two windows: student 42 and file 7 make "42@1@7". The cid below repeats it.
    const QString wid = studentId + QStringLiteral("@1@") + id;
    m.set_wid(bytes(wid));
    m.set_windowstatus(ProtoMsg::WINDOW_STATUS_OPEN);
    m.set_title(bytes(studentName + QLatin1Char('_') + name));
    ProtoMsg::WebViewControl *web = m.mutable_webviewctrl();
    web->set_cid(bytes(wid));
    web->set_url(bytes(page));
    const QJsonDocument data(QJsonObject::fromVariantMap(progressParams));
    web->set_webdata(data.toJson(QJsonDocument::Compact).toStdString());
    ZelRoomSocket::sharedSocket().sendWindowControl(m);
}

// Ends the player for good, where a close command only puts it away. The delegate is cleared only
// after destroyPlayer, and before the object is left waiting for deletion. deleteLater keeps the
// object valid until control returns to the event loop, in case a call from the player is still
// running. With mmplayer null a second call does nothing, and the next open builds a new player.
void LiveRoomVC::dropMediaPlayer()
{
    NewMediaVodPlayer *player = mmplayer;
    if (!player)
        return;
    DJLayerView::dismissFrom(player);
    player->destroyPlayer();
    player->playerDelegate = nullptr;
    detach(player);
    player->deleteLater();
    mmplayer = nullptr;
}
