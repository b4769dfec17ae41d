#pragma once

#include "media/views/BaseWindowView.h"
#include "media/views/RtcVideoView.h"
#include "platform/rtc/AgoraRtcEngineKit.h"

#include <QLabel>
#include <QPointer>
#include <optional>

class SoundWaveView;

// The video tile of one classroom participant: from back to front the
// camera-off picture, the video (the T kit draws into contentView, the S kit
// into agoraContentView through the tile's canvas), the name strip, and the
// microphone icon with its vertical level bar. Where it sits and how it is
// dragged is the camera dock's.
//
// Main thread.
class CameraIconView : public BaseWindowView
{
    Q_OBJECT
public:
    explicit CameraIconView(QWidget *parent = nullptr);

    std::optional<QString> uid; // the member's user id
    QString cid;
    bool isAnchor = false;
    bool isForTestPreview = false;
    bool isInDock = true;
    bool isScale = false;
    bool dragable = true;
    double WHRate = 181.0 / 97.0;
    double scaledMinWidth = 181;
    QRectF originRect;
    std::optional<bool> micOnUse;
    quint32 rewardNumbers = 0;
    qint32 handsupState = 0;
    bool sdkStatus = false; // present in the media room
    std::optional<quint64> agoraUid;
    std::optional<AgoraRtcVideoCanvas> agoraCanvas;

    // Views, built on first use.
    QLabel *noCameraView();
    RtcVideoView *contentView();
    RtcVideoView *agoraContentView();
    QLabel *nameL();
    SoundWaveView *frameGraph();
    QLabel *micLogo();
    QLabel *rewardBadge();

    void setUpSubviews(const QRectF &originRect);
    // On a student's tile: the badge with the cup count.
    void setRewardNumber(quint32 count);
    // Shows the S kit's view and binds the tile's canvas to the user.
    // show false detaches the canvas from its view (the video stopped).
    void bindAgoraCanvas(quint64 uid, bool agora = true, bool show = true);
    // Shows the T kit's view.
    void showTRTCView();
    // The local camera's picture is mirrored in both views.
    void setMirrored(bool mirrored);

    // The microphone icon from the member's state: whether the member has
    // props at all, their stage status, whether they may speak, and the
    // microphone status (1 on, 2 off, 3 error; absent counts as off).
    void updateMicLogo(
        bool hasProps, int stageStatus, int speakable, std::optional<int> microphoneStatus);
    QString micImageName() const { return m_micImageName; }
    // A volume report (0–100): the level bar shows it while the microphone is
    // in use.
    void setVolume(int volume);

    // The view the current kit draws into carries a picture.
    bool showsVideo() const;

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void layoutSubviews();

    QPointer<QLabel> m_noCameraView;
    QPointer<RtcVideoView> m_contentView;
    QPointer<RtcVideoView> m_agoraContentView;
    QPointer<QLabel> m_nameL;
    QPointer<SoundWaveView> m_frameGraph;
    QPointer<QLabel> m_micLogo;
    QPointer<QLabel> m_rewardBadge;
    QString m_micImageName = QStringLiteral("ic_mc_mkf_normal");
    bool m_mirrored = false;
};
