#pragma once

#include "app/shell/BaseVC.h"
#include "web/WKWindow.h"

#include <QPointer>
#include <optional>

class CloseButton;
class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QVideoWidget;

// A lesson's audio or video in a web window, under an orange title bar, with
// a row of player controls. Each window has its own player, stopped when the
// window closes, so a second lesson video never takes the first one's.
//
// Main thread.
class WebTitleBar;
class ScheduleVideoVC : public BaseVC, public WebWindowContent
{
    Q_OBJECT
public:
    ScheduleVideoVC(WKWindowVC *historyWindowVC, std::optional<QString> url);
    ~ScheduleVideoVC() override;

    // Opens a lesson's ".mp4" or ".mp3" in a new web window, alone and
    // centred; anything else opens nothing. Answers the window's controller.
    static WKWindowVC *open(const QString &videoPath, const QString &videoName);

    QPointer<WKWindowVC> historyWindowVC;
    std::optional<QString> url;

    WebTitleBar *titleBackV() const { return m_titleBack; }
    CloseButton *closeButton() const { return m_closeButton; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QMediaPlayer *player() const { return m_player; }
    QPushButton *playButton() const { return m_playButton; }

    void closeWindow();
    void tearDown();
    void webWindowWillClose() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutTitleBar();
    void buildPlayer();
    void showPosition(qint64 ms);

    WebTitleBar *m_titleBack = nullptr;
    CloseButton *m_closeButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QWidget *m_playerView = nullptr;
    QVideoWidget *m_video = nullptr;
    QPushButton *m_playButton = nullptr;
    QSlider *m_position = nullptr;
    QLabel *m_time = nullptr;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
};
