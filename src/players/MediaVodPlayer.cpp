/*
 * Plays one media address in a QMediaPlayer and keeps the buttons, sliders and time text in step
 * with it. Clicks and drags act on the local player and are reported to the delegate, while the
 * player's status signals come in through observePlayer. isPlaying is the state the paths share:
 * it stays set through a stall or a slider drag, although the player itself is paused, and tells
 * the later steps to call startPlaying again. A one-second timer moves the progress display and
 * notices the end. totalDuration is in seconds, with 0 for a length not yet known.
 */
#include "players/MediaVodPlayer.h"

#include "app/controls/Sliders.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/shell/Global.h"
#include "core/Log.h"
#include "core/WindowBounds.h"
#include "media/model/LiveRoomVLayoutManager.h"
#include "players/MediaPlayerDelegate.h"
#include "players/MediaTime.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPushButton>
#include <QVideoWidget>
#include <cmath>

namespace {
constexpr int kBarHeight = 30;

QIcon icon(const char *name)
{
    return QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)));
}
} // namespace

MediaVodPlayer::MediaVodPlayer(QWidget *parent)
    : BaseWindowView(parent)
{
    winType = BaseWindowViewType::media_w;
    m_timeObserver.setInterval(1000);
    // The player counts in milliseconds, timeTick in seconds.
    connect(&m_timeObserver, &QTimer::timeout, this, [this] {
        if (m_player)
            timeTick(m_player->position() / 1000.0);
    });
    buildViews();
}

MediaVodPlayer::~MediaVodPlayer()
{
    // closeAction hands the player to deleteLater, so the QPointer may already be empty here.
    if (m_player)
        m_player->stop();
}

void MediaVodPlayer::buildViews()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_playLayer = new QVideoWidget(this);
    m_player->setVideoOutput(m_playLayer);
    observePlayer();

    m_startBtn = new QPushButton(this);
    m_startBtn->setFlat(true);
    m_startBtn->setIcon(icon("videoPlay"));
    connect(m_startBtn, &QPushButton::clicked, this, &MediaVodPlayer::playOrPause);

    m_slider = new PUISlider(this);
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setRange(0.0, 1.0);
    // sliderMoved rather than valueChanged: showTime sets the value on each tick, and through
    // valueChanged that would pause the player as if the user had dragged.
    connect(m_slider, &QSlider::sliderMoved, this, [this] { sliderAction(false); });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { sliderAction(true); });

    m_voiceSlider = new PUISlider(this);
    m_voiceSlider->setOrientation(Qt::Horizontal);
    m_voiceSlider->setRange(0.0, 1.0);
    // Set before the connect, so voiceSliderAction does not run during construction.
    m_voiceSlider->setValueF(1.0);
    connect(m_voiceSlider, &QSlider::valueChanged, this, &MediaVodPlayer::voiceSliderAction);

    m_timeLabel = new AlimentTextF(this);
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setText(QStringLiteral("00:00/00:00"));

    m_scaleBtn = new QPushButton(this);
    m_scaleBtn->setFlat(true);
    m_scaleBtn->setIcon(icon("scale_up_btn"));
    connect(m_scaleBtn, &QPushButton::clicked, this, &MediaVodPlayer::scaleAction);
    layoutViews();
}

// Translates Qt's media states into ItemChange, so the reactions in handleItemChange do not depend
// on the Qt enum. The end of the media skips that step and goes straight to playDidEnd.
void MediaVodPlayer::observePlayer()
{
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
        [this](QMediaPlayer::MediaStatus status) {
            switch (status) {
            case QMediaPlayer::LoadedMedia:
                handleItemChange(ItemChange::readyToPlay);
                break;
            case QMediaPlayer::InvalidMedia:
                handleItemChange(ItemChange::failed);
                break;
            case QMediaPlayer::StalledMedia:
                handleItemChange(ItemChange::bufferEmpty);
                break;
            case QMediaPlayer::BufferedMedia:
                handleItemChange(ItemChange::likelyToKeepUp);
                break;
            case QMediaPlayer::EndOfMedia:
                playDidEnd();
                break;
            default:
                handleItemChange(ItemChange::other);
            }
        });
}

// Forgets the old length; itemReady fills in the new one once the media is loaded. isPlaying is
// left as it is, so media given while it is set starts by itself after loading.
void MediaVodPlayer::setMedia(const QString &address)
{
    url = address;
    totalDuration = 0;
    if (m_player)
        m_player->setSource(QUrl(address));
}

void MediaVodPlayer::layoutViews()
{
    const int w = width(), h = height();
    // Enlarged, the video also leaves a strip free for the controls; otherwise they lie over its
    // lower edge. At a height of 400 the video spans 30 to 370 enlarged and 30 to 400 otherwise,
    // with the controls at 372.
    const int videoH = isScale ? h - kBarHeight : h;
    m_playLayer->setGeometry(0, kBarHeight, w, std::max(0, videoH - kBarHeight));
    // The controls along the bottom.
    const int y = h - 28;
    m_startBtn->setGeometry(8, y, 24, 24);
    m_timeLabel->setGeometry(36, y, 90, 24);
    // At a width of 640 the volume slider spans 490 to 570 and the progress slider 130 to 480. The
    // lower limits keep both usable in a narrow window.
    m_voiceSlider->setGeometry(std::max(130, w - 150), y, 80, 24);
    m_slider->setGeometry(130, y, std::max(20, w - 290), 24);
    m_scaleBtn->setGeometry(w - 60, 4, 22, 22);
}

void MediaVodPlayer::resizeEvent(QResizeEvent *event)
{
    BaseWindowView::resizeEvent(event);
    layoutViews();
}

void MediaVodPlayer::updatePlayButton()
{
    m_startBtn->setIcon(icon(isPlaying ? "videoPause" : "videoPlay"));
}

// Reached from a click, a finished load, a seek and the end of a stall, so it has to bear
// repetition: the flag and icon are simply set again and the running timer restarts.
void MediaVodPlayer::startPlaying()
{
    isPlaying = true;
    updatePlayButton();
    if (m_player)
        m_player->play();
    playerStatus = MMVodPlayerStatus::playing;
    DJLayerView::dismissFrom(this);
    addTimeObserver();
}

// Switches the local player first, then tells the class. The wanted state is copied into playing,
// which selects the message after the branches have run. isPauseClicked is set by the first pause
// and not cleared here, so the first start is sent as play and starts after a pause as resume.
void MediaVodPlayer::playOrPause()
{
    isPlaying = !isPlaying;
    updatePlayButton();
    const bool playing = isPlaying;
    if (playing) {
        startPlaying();
    } else {
        isPauseClicked = true;
        removeTimeObserver();
        isPlaying = false;
        updatePlayButton();
        if (m_player)
            m_player->pause();
    }
    if (!delegate || !url)
        return;
    if (playing) {
        if (isPauseClicked)
            delegate->sendMediaResume(*url);
        else
            delegate->sendMediaPlay(*url);
    } else {
        delegate->sendMediaPause(*url);
    }
}

void MediaVodPlayer::addTimeObserver()
{
    m_timeObserver.start();
}

// Leaves the timer running when there is no player; closeAction therefore also stops it directly.
void MediaVodPlayer::removeTimeObserver()
{
    if (m_timeObserver.isActive() && m_player) {
        consoleLog(QStringLiteral("removeTimer ...."));
        m_timeObserver.stop();
    }
}

void MediaVodPlayer::showTime(double seconds)
{
    m_timeLabel->setText(
        MediaTime::formatTime(seconds) + QLatin1Char('/') + MediaTime::formatTime(totalDuration));
    // The slider runs from 0 to 1, so an unknown length of 0 must not be divided by: 30 of 120
    // seconds puts it at 0.25.
    if (totalDuration > 0)
        m_slider->setValueF(seconds / totalDuration);
}

void MediaVodPlayer::timeTick(double seconds)
{
    if (std::isnan(seconds) || std::isnan(totalDuration))
        return;
    showTime(seconds);
    // Whole seconds are compared because a tick rarely hits the exact length: at 61.2 of 61.8
    // seconds both are 61, and the media counts as ended.
    if (totalDuration > 0 && qint64(seconds) == qint64(totalDuration)) {
        isPlaying = false;
        updatePlayButton();
        if (m_player)
            m_player->pause();
        playerStatus = MMVodPlayerStatus::stopped;
        DJLayerView::dismissFrom(this);
        // isPlaying is already false, so resumeAfterSeek does not start playback again; the window
        // rests at the beginning.
        seek(0);
    }
}

// The player reports a duration of 0 until it knows the length. NaN keeps that apart from a real
// length, and callers test for it before calculating.
double MediaVodPlayer::itemDuration() const
{
    if (!m_player || m_player->source().isEmpty() || m_player->duration() <= 0)
        return std::nan("");
    return m_player->duration() / 1000.0;
}

// Moves only this window's player and sends nothing to the class. A target of 12.9 shows 00:12 and
// moves to 12000 ms.
void MediaVodPlayer::seek(double seconds)
{
    const std::optional<qint64> whole = MediaTime::wholeSeconds(seconds);
    if (!whole || !m_player || m_player->source().isEmpty())
        return;
    // A seek can come before itemReady has stored the length, so it is picked up here for the time
    // text.
    if (totalDuration == 0 && !std::isnan(itemDuration()))
        totalDuration = itemDuration();
    showTime(double(*whole));
    seekPlayer(*whole * 1000);
    resumeAfterSeek();
}

void MediaVodPlayer::seekPlayer(qint64 ms)
{
    if (m_player)
        m_player->setPosition(ms);
}

void MediaVodPlayer::resumeAfterSeek()
{
    if (isPlaying)
        startPlaying();
}

// Pauses the player during a drag and only updates the time text; the release does the seek.
// isPlaying is not touched, which is how resumeAfterSeek knows whether to go on.
void MediaVodPlayer::sliderAction(bool released)
{
    const double d = itemDuration();
    if (!m_player || std::isnan(d))
        return;
    const double target = m_slider->valueF() * d;
    m_player->pause();
    if (released) {
        if (const std::optional<qint64> whole = MediaTime::wholeSeconds(target)) {
            // The class gets whole seconds, the local player the finer position: halfway through
            // 61 seconds sends 30 and moves to 30500 ms.
            if (delegate)
                delegate->sendMediaSeek(*whole);
            seekPlayer(qint64(target * 1000));
            resumeAfterSeek();
        }
    }
    if (totalDuration == 0)
        totalDuration = d;
    m_timeLabel->setText(
        MediaTime::formatTime(target) + QLatin1Char('/') + MediaTime::formatTime(totalDuration));
}

void MediaVodPlayer::voiceSliderAction()
{
    m_audio->setVolume(float(m_voiceSlider->valueF()));
}

void MediaVodPlayer::handleItemChange(ItemChange change)
{
    switch (change) {
    case ItemChange::readyToPlay:
        itemReady();
        break;
    case ItemChange::failed:
        playerStatus = MMVodPlayerStatus::stopped;
        DJLayerView::dismissFrom(this);
        break;
    // Pauses without clearing isPlaying, so likelyToKeepUp can start playback again once enough is
    // buffered.
    case ItemChange::bufferEmpty:
        playerStatus = MMVodPlayerStatus::buffering;
        DJLayerView::showStatus(QString(), this);
        DJLayerView::showStatus(QStringLiteral("加载中.."), this);
        if (m_player)
            m_player->pause();
        break;
    case ItemChange::likelyToKeepUp:
        DJLayerView::dismissFrom(this);
        if (isPlaying)
            startPlaying();
        break;
    case ItemChange::other:
        break;
    }
}

void MediaVodPlayer::itemReady()
{
    const double d = itemDuration();
    // NaN becomes 0 here, the value the other methods read as an unknown length.
    totalDuration = std::isnan(d) ? 0 : d;
    m_timeLabel->setText(QStringLiteral("00:00/") + MediaTime::formatTime(totalDuration));
    if (isPlaying)
        startPlaying();
}

void MediaVodPlayer::playDidEnd()
{
    playerStatus = MMVodPlayerStatus::stopped;
    DJLayerView::dismissFrom(this);
    isPlaying = false;
    updatePlayButton();
}

// Takes the window apart in a fixed order, unless the delegate refuses because the room is away.
// The delegate is told when the window has already left its parent.
void MediaVodPlayer::closeAction()
{
    if (delegate && delegate->refusedWhileAway(this))
        return;
    if (isPlaying)
        removeTimeObserver();
    m_timeObserver.stop();
    DJLayerView::dismissFrom(this);
    if (m_player) {
        // Disconnected first, so that stopping and emptying the player does not call back into the
        // status handlers.
        disconnect(m_player, nullptr, this, nullptr);
        m_player->stop();
        m_player->setSource(QUrl());
        m_player->deleteLater();
    }
    hide();
    setParent(nullptr);
    if (delegate)
        delegate->closeMediaWindow();
    // Deferred, so the object still exists while the delegate call and the click that led here
    // return.
    deleteLater();
}

void MediaVodPlayer::scaleAction()
{
    if (delegate && delegate->refusedWhileAway(this))
        return;
    raise();
    // Flipped before applyScaleState, which reads it, and before the delegate, which gets the new
    // state.
    isScale = !isScale;
    applyScaleState();
    if (delegate)
        delegate->toggleMediaWindowSize(isScale);
}

void MediaVodPlayer::applyScaleState()
{
    if (isScale) {
        m_scaleBtn->setIcon(icon("scale_down_btn"));
        const Global &g = Global::shared();
        const QWidget *p = parentWidget();
        const double W = p ? p->width() : 1280;
        const double H = p ? p->height() - 30 : 650;
        // Leaves leftCapSpace plus iconWidth free on the left, leftCapSpace on the right, and
        // topSpace below the 30 pixel strip and at the bottom.
        setWindowFrame(QRectF(g.leftCapSpace + g.iconWidth, 30 + g.topSpace,
            W - g.iconWidth - 2 * g.leftCapSpace, H - 2 * g.topSpace));
    } else {
        m_scaleBtn->setIcon(icon("scale_up_btn"));
        setWindowFrame(defaultRect);
    }
    layoutViews();
}

void MediaVodPlayer::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->globalPosition();
    m_dragging = true;
}

void MediaVodPlayer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || isScale)
        return;
    // Global positions, because local ones would shift with the window as it moves. The start
    // point is renewed on each move, so delta is just the step since the last event.
    const QPointF delta = event->globalPosition() - m_dragFrom;
    m_dragFrom = event->globalPosition();
    const QRectF moved = windowFrame().translated(delta);
    // Kept on the board only once there is one.
    const auto &area = LiveRoomVLayoutManager::shared().fullArea;
    setWindowFrame(area ? WindowBounds::keptOnBoard(moved, area->size()) : moved);
}

void MediaVodPlayer::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    if (isScale)
        return;
    raise();
    const LiveRoomVLayoutManager &layout = LiveRoomVLayoutManager::shared();
    const double W = layout.fullArea ? layout.fullArea->width() : 0;
    if (W > 0 && delegate) {
        const QRectF frame = windowFrame();
        // Both values are percentages of the board's width, measured from cap and from 30 below
        // topS. On a board 1280 wide, a frame at cap + 128 and topS + 94 sends 10 and 5.
        delegate->moveMediaWindow(
            (frame.x() - layout.cap) / W * 100, (frame.y() - layout.topS - 30) / W * 100, frame);
    }
}
