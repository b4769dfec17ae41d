#pragma once

#include "core/CornerType.h"
#include "media/model/CameraLayoutTile.h"
#include "media/BaseWindowView.h"
#include "media/CameraHandsupView.h"
#include "media/ExtraFuncView.h"
#include "media/MedalView.h"
#include "media/RtcVideoView.h"
#include "platform/rtc/AgoraRtcEngineKit.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

class CameraIconView;
class QVariantAnimation;
class SoundWaveView;

// The classroom controller's side of a tile's mouse actions: it updates the
// dock and sends what the other clients must follow. Points are in the
// tile's parent (the classroom view).
class CameraIconDelegate
{
public:
    virtual ~CameraIconDelegate() = default;
    // A docked tile dragged or released past the dock's inner edge; (x, y)
    // becomes its origin.
    virtual void animateCameraUndock(CameraIconView *tile, bool send, double x, double y) = 0;
    // A floating tile moved or resized, released at its origin (x, y).
    virtual void sendCameraMoved(CameraIconView *tile, double x, double y) = 0;
    virtual void sendCameraMaximized(bool maximised, CameraIconView *tile, bool send) = 0;
    virtual void sendCameraMinimized(CameraIconView *tile, bool send) = 0;
    virtual void raiseCameraWindow(CameraIconView *tile) = 0;
    // A press shows the divider between dock and documents, a release hides it.
    virtual void cameraPressed(CameraIconView *) { }
    virtual void cameraReleased(CameraIconView *) { }
};

// The video tile of one classroom participant: from back to front the
// camera-off picture, the video (the T kit draws into contentView, the S kit
// into agoraContentView through the tile's canvas), the name strip, and the
// microphone icon with its vertical level bar. Where it sits is the camera
// dock's; the teacher drags it along the dock, out of it and back, moves it
// on the board and resizes it by its corners, and the controller tells the
// other clients.
//
// Main thread.
class CameraIconView : public BaseWindowView, public CameraLayoutTile
{
    Q_OBJECT
public:
    explicit CameraIconView(QWidget *parent = nullptr);

    QString cid;
    bool isAnchor = false;
    bool isForTestPreview = false;
    CornerType corner = CornerType::none;
    double WHRate = 181.0 / 97.0;
    double scaledMinWidth = 181;
    bool isInArea = false; // the pointer is over the tile
    std::optional<bool> micOnUse;
    qint32 tcpStatus = 99; // the member's last online status (0 present)
    CameraIconDelegate *delegate = nullptr;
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
    MedalView *rewardBadge();
    // The hand that blinks while the member's hand is up.
    CameraHandsupView *handsupLogo();
    // The organisation's logo, top right.
    QLabel *brandLogoView();
    // The drawing-right marker, top right: shown on a student's tile while
    // the member's record says they may not draw.
    QLabel *actionStateLogo();
    // Hit areas for corner resizing, 10 × 10 in each corner.
    QWidget *leftUpBtn() const { return m_corners[0]; }
    QWidget *leftDownBtn() const { return m_corners[1]; }
    QWidget *rightUpBtn() const { return m_corners[2]; }
    QWidget *rightDownBtn() const { return m_corners[3]; }
    // The hover bar, built on first use with the tile's anchor flag and uid.
    ExtraFuncView *extraView();
    // The hover bar's size: the same on every tile, after the screen's width.
    static QSize extraViewSize();
    bool hasExtraView() const { return m_extraView; }

    void setUpSubviews(const QRectF &originRect);
    void setUpCornerViews();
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

    // The member's record changed: the hover bar's buttons and the
    // microphone icon follow it.
    void applyMemberProps();
    // Maximised (true, out of the dock onto the grid) or back into the dock.
    void applyScale(bool flag);
    void setBrandLogo(const QString &url);

    // Slides the tile to `to` in 0.25 s; `done` runs when it gets there. A
    // drag during the slide moves where it is heading; a frame set from
    // outside, or the tile going, ends it without `done`.
    void slideTo(const QRectF &to, std::function<void()> done = {});
    bool isSliding() const;
    // The frame kept within the board, when there is one.
    QRectF keptOnBoard(const QRectF &frame) const;
    // Half a second after the pointer left: the hover bar goes unless the
    // pointer is back over the tile or on the bar.
    void extraExitEvent();

    // CameraLayoutTile.
    QRectF tileFrame() const override { return windowFrame(); }
    void setTileFrame(const QRectF &frame) override { setWindowFrame(frame); }
    void setTileHidden(bool hidden) override { setHidden(hidden); }
    bool isTileHidden() const override { return isHidden(); }
    void clearMoving() override { isMoving = false; }
    void hideExtraView() override;
    void setLogoHidden(bool hidden) override;

    // Frames are kept in points; the widget rounds.
    QRectF windowFrame() const override;
    void setWindowFrame(const QRectF &frame) override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void layoutSubviews();
    bool dropInsideDock(const QPointF &point) const;
    // One drag step: the pointer at `pointer` in the parent, moved by delta.
    void handleDrag(const QPointF &pointer, const QPointF &delta);
    void resizeFromCorner(double dx, double dy);
    void moveFreely(double dx, double dy);
    void snapIntoDock();
    // Where the tile is heading: the slide's end while sliding.
    QRectF targetFrame() const;
    void setTargetFrame(const QRectF &frame);
    void applyFrame(const QRectF &frame);
    void stopSlide();

    QPointer<QLabel> m_noCameraView;
    QPointer<RtcVideoView> m_contentView;
    QPointer<RtcVideoView> m_agoraContentView;
    QPointer<QLabel> m_nameL;
    QPointer<SoundWaveView> m_frameGraph;
    QPointer<QLabel> m_micLogo;
    QPointer<MedalView> m_rewardBadge;
    QPointer<CameraHandsupView> m_handsupLogo;
    QPointer<QLabel> m_brandLogoView;
    QPointer<ExtraFuncView> m_extraView;
    QPointer<QLabel> m_actionStateLogo;
    QPointer<QWidget> m_corners[4];
    QPointer<QVariantAnimation> m_slide;
    QTimer m_exitTimer;
    QRectF m_frame;
    QPointF m_lastPointer; // in the parent
    bool m_pressed = false; // a press this tile took, until its release
    bool m_dragged = false;
    bool m_logoHidden = false;
    QString m_micImageName = QStringLiteral("ic_mc_mkf_normal");
    bool m_mirrored = false;
};
