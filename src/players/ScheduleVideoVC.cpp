/*
 * Plays one lesson's audio or video with Qt Multimedia under a title bar. The static open checks
 * the path, then makes the window and its content and ties them together. The constructor builds
 * the player and hands it the address, but playback waits for the play button. From then on the
 * player's own signals drive the icon, slider and time text, so the controls show what the player
 * does and not what was clicked. Closing from the title bar runs tearDown, which stops the player
 * before it closes the window.
 */
#include "players/ScheduleVideoVC.h"

#include "app/controls/CloseButton.h"
#include "web/WebTitleBar.h"
#include "players/MediaTime.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {
// Height in pixels kept free at the top for the title bar; the player area takes the rest.
constexpr int kBar = 30;

QIcon playIcon(bool playing)
{
    return QIcon(playing ? QStringLiteral(":/images/videoPause.png")
                         : QStringLiteral(":/images/videoPlay.png"));
}
} // namespace

ScheduleVideoVC::ScheduleVideoVC(WKWindowVC *window, std::optional<QString> address)
    : historyWindowVC(window)
    , url(std::move(address))
{
    resize(800, 680);
    m_titleBack = new WebTitleBar(QStringLiteral("音视频播放器"), this);
    m_closeButton = m_titleBack->closeButton();
    connect(m_closeButton, &QPushButton::clicked, this, &ScheduleVideoVC::closeWindow);
    m_titleLabel = m_titleBack->titleLabel();
    buildPlayer();
    layoutTitleBar();
}

ScheduleVideoVC::~ScheduleVideoVC()
{
    // The player is a child of this widget, and children are deleted only after this body, so the
    // pointer still holds here.
    if (m_player)
        m_player->stop();
}

WKWindowVC *ScheduleVideoVC::open(const QString &videoPath, const QString &videoName)
{
    // The extension may stand anywhere in the path, so "a.mp4?x=1" passes too; the match is
    // case-sensitive.
    if (!videoPath.contains(QLatin1String(".mp4")) && !videoPath.contains(QLatin1String(".mp3")))
        return nullptr;
    auto *windowVC = new WKWindowVC;
    auto *content = new ScheduleVideoVC(windowVC, videoPath);
    windowVC->relateContentVC = content;
    windowVC->attachRelateContent();
    content->titleLabel()->setText(
        videoName.isEmpty() ? QStringLiteral("音视频播放器") : videoName);
    windowVC->showAlone();
    windowVC->center();
    return windowVC;
}

void ScheduleVideoVC::buildPlayer()
{
    m_playerView = new QWidget(this);
    auto *column = new QVBoxLayout(m_playerView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_video = new QVideoWidget(m_playerView);
    column->addWidget(m_video, 1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 4, 8, 4);
    m_playButton = new QPushButton(m_playerView);
    m_playButton->setFlat(true);
    m_playButton->setIcon(playIcon(false));
    m_position = new QSlider(Qt::Horizontal, m_playerView);
    m_time = new QLabel(QStringLiteral("00:00/00:00"), m_playerView);
    row->addWidget(m_playButton);
    row->addWidget(m_position, 1);
    row->addWidget(m_time);
    column->addLayout(row);

    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);
    // Asks the player for its state instead of keeping a flag; paused and stopped both lead to
    // play.
    connect(m_playButton, &QPushButton::clicked, this, [this] {
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->pause();
        else
            m_player->play();
    });
    // Also brings the play icon back when the media ends by itself, since the player then leaves
    // the playing state.
    connect(
        m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
            m_playButton->setIcon(playIcon(s == QMediaPlayer::PlayingState));
        });
    // The length is known only once the media has loaded. The slider counts in milliseconds and
    // takes an int, hence the cap.
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        m_position->setRange(0, int(std::min<qint64>(ms, INT_MAX)));
        showPosition(m_player->position());
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, &ScheduleVideoVC::showPosition);
    // sliderMoved comes only from the user's drag, so the setValue in showPosition never turns
    // into a seek.
    connect(m_position, &QSlider::sliderMoved, m_player, &QMediaPlayer::setPosition);

    // A missing or malformed address leaves an empty player.
    const QUrl address(url.value_or(QString()));
    // A path without a scheme, such as "/a/b.mp4", still parses as a valid relative URL, hence the
    // second test.
    if (address.isValid() && !address.scheme().isEmpty())
        m_player->setSource(address);
}

void ScheduleVideoVC::showPosition(qint64 ms)
{
    // During a drag the handle stays under the user's hand, while the time text goes on following
    // the player.
    if (!m_position->isSliderDown())
        m_position->setValue(int(std::min<qint64>(ms, INT_MAX)));
    m_time->setText(MediaTime::formatTime(ms / 1000.0) + QLatin1Char('/')
        + MediaTime::formatTime(m_player->duration() / 1000.0));
}

void ScheduleVideoVC::layoutTitleBar()
{
    m_titleBack->place();
    m_playerView->setGeometry(0, kBar, width(), std::max(0, height() - kBar));
}

void ScheduleVideoVC::resizeEvent(QResizeEvent *event)
{
    BaseVC::resizeEvent(event);
    layoutTitleBar();
}

void ScheduleVideoVC::closeWindow()
{
    tearDown();
}

void ScheduleVideoVC::tearDown()
{
    webWindowWillClose();
    if (historyWindowVC) {
        // The pointer is cleared before the close, so a tearDown reached again while the window
        // closes finds null and does not close it twice.
        WKWindowVC *windowVC = historyWindowVC;
        historyWindowVC = nullptr;
        windowVC->window()->close();
    }
}

void ScheduleVideoVC::webWindowWillClose()
{
    if (m_player) {
        m_player->stop();
        // An empty source makes the player let go of the media, which stop alone does not do.
        m_player->setSource(QUrl());
    }
}
