#pragma once

#include "media/BaseWindowView.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <optional>

class AlimentTextF;
class MediaPlayerDelegate;
class PUISlider;
class QAudioOutput;
class QPushButton;
class QVideoWidget;

enum class MMVodPlayerStatus { buffering = 0, playing = 1, stopped = 2, pause = 3 };

// A floating classroom media window that plays the media itself: play and
// pause, progress, volume, time, enlarge and close, each handed to the
// classroom through its delegate. The classroom plays class media in its web
// player; this one is built for a media address by its owner.
//
// Main thread.
class MediaVodPlayer : public BaseWindowView
{
    Q_OBJECT
public:
    explicit MediaVodPlayer(QWidget *parent = nullptr);
    ~MediaVodPlayer() override;

    // Gives the player its media, paused at the start.
    void setMedia(const QString &address);

    bool isMp3 = false;
    MediaPlayerDelegate *delegate = nullptr;
    bool isPauseClicked = false;
    double totalDuration = 0;
    QRectF defaultRect;
    bool isScale = false;
    MMVodPlayerStatus playerStatus = MMVodPlayerStatus::stopped;
    bool isPlaying = false;
    std::optional<QString> url;

    PUISlider *slider() const { return m_slider; }
    PUISlider *voiceSlider() const { return m_voiceSlider; }
    QPushButton *startBtn() const { return m_startBtn; }
    QPushButton *scaleBtn() const { return m_scaleBtn; }
    AlimentTextF *timeLabel() const { return m_timeLabel; }
    QMediaPlayer *player() const { return m_player; }
    QVideoWidget *playLayer() const { return m_playLayer; }
    bool hasTimeObserver() const { return m_timeObserver.isActive(); }

    void updatePlayButton();
    void startPlaying();
    void playOrPause();
    void addTimeObserver();
    void removeTimeObserver();
    void timeTick(double seconds);
    // Whole seconds; a target that is not finite or out of range does nothing.
    void seek(double seconds);
    void resumeAfterSeek();
    // The progress slider moved; released is true for the mouse-up that ends
    // a drag (only that seeks and tells the class).
    void sliderAction(bool released);
    void voiceSliderAction();

    // What the player reports about its media.
    enum class ItemChange { readyToPlay, failed, bufferEmpty, likelyToKeepUp, other };
    void handleItemChange(ItemChange change);
    void itemReady();
    void playDidEnd();

    void closeAction();
    void scaleAction();
    void applyScaleState();

    // The media's length in seconds as the player knows it; NaN before.
    virtual double itemDuration() const;

protected:
    // Moves the platform player; every seek goes through here.
    virtual void seekPlayer(qint64 ms);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildViews();
    void layoutViews();
    void showTime(double seconds);
    void observePlayer();

    PUISlider *m_slider = nullptr;
    PUISlider *m_voiceSlider = nullptr;
    QPushButton *m_startBtn = nullptr;
    QPushButton *m_scaleBtn = nullptr;
    AlimentTextF *m_timeLabel = nullptr;
    QPointer<QMediaPlayer> m_player;
    QAudioOutput *m_audio = nullptr;
    QVideoWidget *m_playLayer = nullptr;
    QTimer m_timeObserver;
    QPointF m_dragFrom;
    bool m_dragging = false;
};
