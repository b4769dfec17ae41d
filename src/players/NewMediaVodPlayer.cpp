/*
 * Shows class media in a web player page and passes control both ways. Going in, methods such as
 * seek and destroyPlayer build a script line and hand it to evaluate; coming out, the page posts
 * messages that handleScriptMessage turns into delegate calls. The media starts only when the page
 * has finished loading and m_destroyed is not set. Window control from the class arrives through
 * the handler table and uses setScale and applyRemoteFrame, which do not report back, while the
 * user's own clicks and drags tell the delegate. defaultRect holds the frame to return to after
 * enlarging.
 */
#include "players/NewMediaVodPlayer.h"

#include "app/controls/SpinOnce.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ImageHelpers.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "core/WindowBounds.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "media/model/LiveRoomViewSizeManager.h"
#include "players/MediaPlayerDelegate.h"
#include "web/WebAddress.h"
#include "web/WebScriptBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineSettings>
#include <charconv>
#include <cmath>

namespace {

QIcon icon(const char *name)
{
    return QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)));
}

QPushButton *imageButton(QWidget *parent, const char *image)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(icon(image));
    button->setIconSize(QSize(11, 11));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return button;
}

// Kinds that act on the window itself in received window control.
void registerWindowHandlers()
{
    // The table is shared by the window classes, and each constructor comes through here. An entry
    // is filled only while empty, so later windows change nothing. A handler returns false for a
    // window of another type, which tells the caller that it did not act.
    BaseWindowHandlers &table = BaseWindowView::handlers();
    if (!table.scaleMedia)
        table.scaleMedia = [](BaseWindowView &view, const QRectF &, bool enlarged) {
            auto *player = qobject_cast<NewMediaVodPlayer *>(&view);
            if (!player)
                return false;
            player->setScale(enlarged);
            return true;
        };
    if (!table.placeMedia)
        table.placeMedia = [](BaseWindowView &view, double x, double y, double w, double h) {
            auto *player = qobject_cast<NewMediaVodPlayer *>(&view);
            if (!player)
                return false;
            player->applyRemoteFrame(x, y, w, h);
            return true;
        };
    if (!table.closeMedia)
        table.closeMedia = [](BaseWindowView &view) {
            auto *player = qobject_cast<NewMediaVodPlayer *>(&view);
            if (!player)
                return false;
            player->destroyPlayer();
            return true;
        };
}

} // namespace

NewMediaVodPlayer::NewMediaVodPlayer(const QRectF &frame, const std::optional<QString> &cid_,
    const std::optional<QString> &classid_, const QString &url_, const QString &title_,
    const std::optional<QString> &extras, QWidget *parent)
    : ClassFileBaseView(parent)
    , cid(cid_)
    , classid(classid_)
    , url(url_)
    , title(title_)
{
    // The order below matters: extraStr must be set before loadPlayerPage builds the address from
    // it, and layoutPlayerViews must come first because it creates the web view and the bridge
    // that loadPlayerPage uses.
    registerWindowHandlers();
    setWindowFrame(frame);
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(QStringLiteral("NewMediaVodPlayer"));
    setStyleSheet(
        QStringLiteral("#NewMediaVodPlayer { background: rgb(59, 62, 68); border-radius: 5px; }"));
    extraStr = extras;
    layoutPlayerViews();
    loadPlayerPage();
    defaultRect = frame;
    layoutCornerButtons();
}

NewMediaVodPlayer::~NewMediaVodPlayer()
{
    // The web view is a child and is destroyed after this class's own part is gone; its signals
    // must not reach this object by then.
    if (m_wkView)
        disconnect(m_wkView, nullptr, this, nullptr);
}

AlimentTextF *NewMediaVodPlayer::topBid()
{
    if (!m_topBid) {
        m_topBid = new AlimentTextF(this);
        m_topBid->setHorizontalAlignment(Qt::AlignHCenter);
        m_topBid->setTextColor(Qt::white);
        QFont font = m_topBid->font();
        font.setPixelSize(14);
        m_topBid->setFont(font);
        m_topBid->setAutoFillBackground(true);
        QPalette palette = m_topBid->palette();
        palette.setColor(QPalette::Window, Qt::black);
        m_topBid->setPalette(palette);
        m_topBid->setText(QStringLiteral("媒体播放器"));
        // Presses on the title bar are the window's: it drags by it.
        m_topBid->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    return m_topBid;
}

// An invisible button laid exactly over the page. While it is shown it takes the mouse presses
// that would otherwise reach the page; setControlsVisible shows it when the controls are hidden.
QPushButton *NewMediaVodPlayer::bottomBid()
{
    if (!m_bottomBid) {
        m_bottomBid = new QPushButton(this);
        m_bottomBid->setFlat(true);
        m_bottomBid->setFocusPolicy(Qt::NoFocus);
        m_bottomBid->setStyleSheet(
            QStringLiteral("QPushButton { border: none; background: transparent; }"));
        m_bottomBid->hide();
    }
    return m_bottomBid;
}

QPushButton *NewMediaVodPlayer::closeBtn()
{
    if (!m_closeBtn) {
        m_closeBtn = imageButton(this, "videoClose");
        connect(m_closeBtn, &QPushButton::clicked, this, &NewMediaVodPlayer::closeAction);
    }
    return m_closeBtn;
}

QPushButton *NewMediaVodPlayer::scaleBtn()
{
    if (!m_scaleBtn) {
        // The icon follows isScale, since the button is created on first use and the window may be
        // enlarged by then.
        m_scaleBtn = imageButton(this, isScale ? "scale_down_btn" : "scale_up_btn");
        connect(m_scaleBtn, &QPushButton::clicked, this, &NewMediaVodPlayer::scaleAction);
    }
    return m_scaleBtn;
}

QPushButton *NewMediaVodPlayer::refreshButton()
{
    if (!m_refreshButton) {
        m_refreshButton = imageButton(this, "pptReload");
        m_refreshButton->setToolTip(QStringLiteral("刷新"));
        connect(m_refreshButton, &QPushButton::clicked, this, &NewMediaVodPlayer::reloadPage);
    }
    return m_refreshButton;
}

// Creates the page view on first use together with its message bridge. The two load results are
// split here: success leads to the start script, failure to the failure handler.
FileWebView *NewMediaVodPlayer::wkView()
{
    if (!m_wkView) {
        m_wkView = new FileWebView(this);
        QWebEngineSettings *settings = m_wkView->settings();
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        // The class's media starts when the classroom says so, not on a click.
        settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        m_bridge = new WebScriptBridge(m_wkView->page(), m_wkView);
        for (const QString &name :
            {QStringLiteral("sendMessage"), QStringLiteral("downloadLearnData")})
            m_bridge->addScriptMessageHandler(name,
                [this, name](const QVariant &body) { wkDidReceiveScriptMessage(name, body); });
        connect(m_wkView, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (ok)
                wkDidFinishNavigation(m_wkView);
            else
                wkDidFailProvisionalNavigation(m_wkView);
        });
    }
    return m_wkView;
}

void NewMediaVodPlayer::layoutPlayerViews()
{
    // The accessors are called for their side effect of creating the widgets. The order also sets
    // the stacking: a new child lies on top, so the buttons end up above the page and its cover.
    topBid();
    bottomBid();
    wkView();
    bottomBid()->raise();
    scaleBtn();
    closeBtn();
    refreshButton();
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    // Without a board there is no scale for the bar, and resizeEvent then leaves the children
    // where they are. On a board 1920 wide the bar is 1.5 times topBarH.
    m_layoutActive = bool(area);
    if (area)
        m_barHeight
            = area->width() / 1280.0 * LiveRoomViewSizeManager::shared().mediaWindow.topBarH;
    // Called directly to place the children now instead of waiting for the next resize.
    resizeEvent(nullptr);
}

void NewMediaVodPlayer::resizeEvent(QResizeEvent *event)
{
    ClassFileBaseView::resizeEvent(event);
    // A resize may come before layoutPlayerViews is done. Past this check the members can be used
    // directly, because they were created before m_layoutActive was set.
    if (!m_layoutActive || !m_wkView)
        return;
    const int w = width();
    const int h = height();
    const int bar = int(std::lround(m_barHeight));
    m_topBid->setGeometry(0, 0, w, bar);
    m_wkView->setGeometry(0, bar, w, std::max(0, h - bar));
    m_bottomBid->setGeometry(m_wkView->geometry());
    // The buttons line up from the right edge, 11 wide and 15 apart: at a width of 640 they start
    // at 610, 584 and 558.
    m_closeBtn->setGeometry(w - 19 - 11, 10, 11, 11);
    m_scaleBtn->setGeometry(m_closeBtn->x() - 15 - 11, 10, 11, 11);
    m_refreshButton->setGeometry(m_scaleBtn->x() - 15 - 11, 10, 11, 11);
    // The corner handles go above the page, which would otherwise cover them and take their
    // presses.
    for (QWidget *handle : {leftUpBtn(), leftDownBtn(), rightUpBtn(), rightDownBtn()})
        handle->raise();
}

void NewMediaVodPlayer::showTitle()
{
    topBid()->setText(title);
}

// Only reports on the media address; it neither stops nor starts a load.
void NewMediaVodPlayer::checkURL()
{
    if (!QUrl(url, QUrl::StrictMode).isValid() || url.isEmpty()) {
        DJTipHUD::showStatus(QStringLiteral("地址无效"), this);
        return;
    }
    consoleLog(QStringLiteral("realURL:") + url);
}

QString NewMediaVodPlayer::playerPageAddress() const
{
    QString address = LiveRoomViewSizeManager::shared().webPlayerURL;
    // extraStr is added as the query and must come without its own question mark: a=1 becomes ?a=1
    // at the end.
    if (extraStr && !extraStr->isEmpty())
        address += QLatin1Char('?') + *extraStr;
    return address;
}

void NewMediaVodPlayer::loadPlayerPage()
{
    const QString address = playerPageAddress();
    const QUrl page(address, QUrl::StrictMode);
    // Only the player page itself, over the web; its origin alone may post.
    if (!page.isValid() || !WebAddress::isWebAddress(address)) {
        consoleLog(QStringLiteral("播放器页面地址无效: ") + address);
        return;
    }
    // The origin is set before the load, so it is in place when the page posts its first message.
    // Clearing m_destroyed lets wkDidFinishNavigation start the media.
    m_bridge->setTrustedOrigin(page);
    m_destroyed = false;
    wkView()->hasLoaded = true;
    wkView()->load(page);
}

void NewMediaVodPlayer::setControlsVisible(bool visible)
{
    scaleBtn()->setVisible(visible);
    closeBtn()->setVisible(visible);
    // The cover is the opposite of the controls: with them hidden, the page cannot be clicked
    // either.
    bottomBid()->setVisible(!visible);
}

void NewMediaVodPlayer::evaluate(const QString &script)
{
    // Emitted first and even without a web view, so a listener sees each script whether or not it
    // runs. The script runs asynchronously and its result is not used.
    Q_EMIT scriptEvaluated(script);
    if (m_wkView)
        m_wkView->page()->runJavaScript(script);
}

// Lets JSON do the quoting, so that quotes and backslashes in the address cannot end the string
// early. The array is there because a QJsonDocument holds an array or an object, not a bare
// string; mid then cuts off its brackets. The address x"y becomes player.start("x\"y").
QString NewMediaVodPlayer::startScript(const QString &address)
{
    QString json
        = QString::fromUtf8(QJsonDocument(QJsonArray {address}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2);
    // Line separators end a line in older script engines, even inside a string.
    json.replace(QChar(0x2028), QLatin1String("\\u2028"));
    json.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return QStringLiteral("player.start(") + json + QLatin1Char(')');
}

// Uses to_chars for the shortest text that reads back as the same float, with a point as the
// decimal sign in any locale. Whole values get .0 added: 12 gives 12.0, while 12.5 and texts with
// an exponent stay as they are.
QString NewMediaVodPlayer::progressScript(float seconds)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    // to_chars writes no terminating zero, so the length comes from the returned end pointer.
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    if (std::isfinite(seconds) && !text.contains(QLatin1Char('.'))
        && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return QStringLiteral("player.currentTime=") + text;
}

std::optional<qint64> NewMediaVodPlayer::wholeSeconds(double seconds)
{
    // 2^63 is exact as a double; everything below it fits.
    constexpr double kLimit = 9223372036854775808.0;
    // The lower limit itself fits into qint64, so only values below it are refused.
    if (!std::isfinite(seconds) || seconds >= kLimit || seconds < -kLimit)
        return std::nullopt;
    return qint64(std::trunc(seconds));
}

void NewMediaVodPlayer::wkDidReceiveScriptMessage(const QString &name, const QVariant &body)
{
    if (name == QLatin1String("sendMessage"))
        handleScriptMessage(body);
}

// Takes messages from the page, whose content may have any shape, so each type is checked before
// use and a message that does not fit is dropped. A plain string is only logged; a command is a
// map with a string under key and, for some keys, a value under data.
void NewMediaVodPlayer::handleScriptMessage(const QVariant &body)
{
    if (body.typeId() == QMetaType::QString) {
        consoleLog(QStringLiteral("sendMessageStr"));
        consoleLog(body.toString());
        return;
    }
    if (body.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap message = body.toMap();
    const QVariant keyValue = message.value(QStringLiteral("key"));
    if (keyValue.typeId() != QMetaType::QString)
        return;
    const QString key = keyValue.toString();
    const QVariant data = message.value(QStringLiteral("data"));
    if (key == QLatin1String("on_player_ready")) {
        consoleLog(QStringLiteral("sendMessageDic"));
        consoleLog(
            QString::fromUtf8(QJsonDocument::fromVariant(message).toJson(QJsonDocument::Compact)));
        const float progress = Global::shared().mediaProgress;
        consoleLog(QStringLiteral("Global.shared.mediaProgress is ") + QString::number(progress));
        // Waits a second after the page is ready, then seeks. With this object as context, the
        // call is dropped if the window is destroyed in the meantime.
        if (progress > 0)
            QTimer::singleShot(1000, this, [this] { applyStoredProgress(); });
        return;
    }
    if (key == QLatin1String("on_player_local_toggle_play")) {
        if (data.typeId() != QMetaType::QVariantMap)
            return;
        const QVariant paused = data.toMap().value(QStringLiteral("paused"));
        // Only a real boolean counts: a missing value would otherwise convert to false and be sent
        // as a start.
        if (paused.typeId() != QMetaType::Bool)
            return;
        if (paused.toBool()) {
            if (playerDelegate)
                playerDelegate->sendMediaPause(url);
            // Remembered even without a delegate. Nothing here clears it, so starts after the
            // first pause are reported as resume, not play.
            isPauseClicked = true;
        } else if (playerDelegate) {
            if (isPauseClicked)
                playerDelegate->sendMediaResume(url);
            else
                playerDelegate->sendMediaPlay(url);
        }
        return;
    }
    if (key == QLatin1String("on_player_local_seek_end")) {
        // A number from the page may arrive as any of these three types. The class gets whole
        // seconds: 41.9 is sent as 41.
        if (data.typeId() != QMetaType::Double && data.typeId() != QMetaType::Int
            && data.typeId() != QMetaType::LongLong)
            return;
        const std::optional<qint64> position = wholeSeconds(data.toDouble());
        if (position && playerDelegate)
            playerDelegate->sendMediaSeek(*position);
    }
}

void NewMediaVodPlayer::applyStoredProgress()
{
    // The progress as it is now, not as it was when the page became ready.
    const float progress = Global::shared().mediaProgress;
    // The earlier check only asked for a value above 0, which infinity passes; written into the
    // script it would be no valid number.
    if (!std::isfinite(progress))
        return;
    evaluate(progressScript(progress));
}

void NewMediaVodPlayer::wkDidFinishNavigation(QWebEngineView *)
{
    consoleLog(QStringLiteral("media player wkDidFinishNavigation"));
    // A page that finishes loading after destroyPlayer must not start the media again.
    if (!m_destroyed)
        evaluate(startScript(url));
}

void NewMediaVodPlayer::destroyPlayer()
{
    // Set before the script is sent and kept until loadPlayerPage or reloadPage clears it.
    m_destroyed = true;
    evaluate(QStringLiteral("player.destroy()"));
}

// Runs a seek in the page without telling the delegate.
void NewMediaVodPlayer::seek(qint64 position)
{
    consoleLog(QStringLiteral("收到seekTime:") + QString::number(position));
    evaluate(QStringLiteral("player.currentTime=") + QString::number(position));
}

// Ends the media in the page first, since hiding the window does not by itself stop it. The window
// is taken off its parent but not deleted here.
void NewMediaVodPlayer::closeAction()
{
    if (playerDelegate && playerDelegate->refusedWhileAway(this))
        return;
    destroyPlayer();
    hide();
    setParent(nullptr);
    if (playerDelegate)
        playerDelegate->closeMediaWindow();
}

void NewMediaVodPlayer::scaleAction()
{
    if (playerDelegate && playerDelegate->refusedWhileAway(this))
        return;
    raise();
    setScale(!isScale);
    // Sent from here and not from setScale, which received window control also uses; otherwise a
    // received size change would be sent out again.
    if (playerDelegate)
        playerDelegate->toggleMediaWindowSize(isScale);
}

void NewMediaVodPlayer::reloadPage()
{
    // Held in a QPointer because the callback can still come after the button is gone.
    QPointer<QPushButton> button = refreshButton();
    spinOnce(button, QStringLiteral("pptReload"), [button](const QIcon &turned) {
        if (button)
            button->setIcon(turned);
    });
    // Without this, a page reloaded after destroyPlayer would load but not start its media.
    m_destroyed = false;
    wkView()->reload();
}

void NewMediaVodPlayer::setScale(bool enlarged)
{
    isScale = enlarged;
    applyScaleState();
}

void NewMediaVodPlayer::applyScaleState()
{
    if (isScale) {
        scaleBtn()->setIcon(icon("scale_down_btn"));
        setWindowFrame(LiveRoomVLayoutManager::shared().maximisedFrame());
    } else {
        scaleBtn()->setIcon(icon("scale_up_btn"));
        // Goes back to the last frame stored by the constructor or setClampedFrame.
        setWindowFrame(defaultRect);
    }
}

// Places the window from percentages of the board's width, vertical values included, which keeps
// proportions equal on boards of different size. On a board of 1280 by 720, x 25 and y 10 give 320
// and 128, and w 50 with h 100 gives 640 by 720, the height being cut to the board. An enlarged
// window ignores the call.
void NewMediaVodPlayer::applyRemoteFrame(double x, double y, double w, double h)
{
    if (isScale || !std::isfinite(x) || !std::isfinite(y))
        return;
    ImageHelpers::bringToFront(parentWidget(), this);
    if (y < 0)
        y = 0;
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (area) {
        x *= area->width() / 100;
        y *= area->width() / 100;
    }
    QSizeF size = windowFrame().size();
    // Without a positive width and height the window keeps its size and only moves. A NaN size
    // fails this test too.
    if (w > 0 && h > 0) {
        if (!area)
            return;
        // Never past the board: a size beyond it is no size to show.
        size = QSizeF(std::min(w * area->width() / 100, area->width()),
            std::min(h * area->width() / 100, area->height()));
    }
    setClampedFrame(QRectF(QPointF(x, y), size));
}

// Does nothing until there is a board. The corrected frame, not the requested one, is also stored
// in defaultRect, so leaving the enlarged size returns to a place on the board.
void NewMediaVodPlayer::setClampedFrame(const QRectF &frame)
{
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (!area)
        return;
    const QRectF placed = WindowBounds::keptOnBoard(frame, area->size());
    setWindowFrame(placed);
    defaultRect = placed;
}

void NewMediaVodPlayer::mousePressEvent(QMouseEvent *event)
{
    corner = cornerAt(event->position().toPoint());
    // The returned step is not needed at a press and is dropped.
    takeDelta(event);
    if (!beginPress())
        return;
    raise();
    if (playerDelegate)
        playerDelegate->raiseMediaWindow(cid.value_or(QString()));
}

void NewMediaVodPlayer::mouseMoveEvent(QMouseEvent *event)
{
    // Taken before the checks, so it is also called for moves that are then ignored.
    const QPointF delta = takeDelta(event);
    if (isScale || pressRefused())
        return;
    dragged(delta);
}

bool NewMediaVodPlayer::moveRefused()
{
    // Without a delegate no move is refused.
    return playerDelegate && playerDelegate->refusedWhileAway(this);
}

void NewMediaVodPlayer::mouseReleaseEvent(QMouseEvent *)
{
    if (isScale || releaseRefused())
        return;
    raise();
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    if (!area || !(area->width() > 0) || !playerDelegate)
        return;
    const QRectF frame = windowFrame();
    const double W = area->width();
    // The reverse of applyRemoteFrame: x 320 on a board 1280 wide is sent as 25, which a receiver
    // with the same board turns back into 320.
    playerDelegate->moveMediaWindow(frame.x() / W * 100, frame.y() / W * 100, frame);
}
