#pragma once

#include "panels/model/RemindTipsType.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QVariantAnimation;

// What the mask needs of the classroom.
class LiveTipViewDelegate
{
public:
    virtual ~LiveTipViewDelegate() = default;
    // Join the media room again.
    virtual void joinChannel() = 0;
    // Forget the TRTC user signature, so the next join fetches a fresh one.
    virtual void clearUserSig() = 0;
};

// The rotating loading mark.
class MaskLoadingCircle : public QWidget
{
    Q_OBJECT
public:
    explicit MaskLoadingCircle(QWidget *parent = nullptr);
    void startRotation();
    void removeAnimations();
    bool isRotating() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QVariantAnimation *m_rotation;
    double m_angle = 0;
};

// The translucent mask over the classroom below its header: the current step
// of entering the room next to a rotating mark, or a failure with one button.
// It swallows the mouse, so nothing beneath it can be used while it shows.
//
// Main thread.
class LiveRoomMaskTipView : public QWidget
{
    Q_OBJECT
public:
    explicit LiveRoomMaskTipView(QWidget *parent = nullptr);

    LiveTipViewDelegate *delegate = nullptr; // the classroom; outlives the mask

    void show(RemindTipsType state, const QString &text);
    // Hiding: the rotation stops first.
    void hideMask();
    void finalAction();

    RemindTipsType myType() const { return m_myType; }
    MaskLoadingCircle *circleImgV() const { return m_circle; }
    QLabel *largeFailImageV() const { return m_failImage; }
    QString failImageName() const { return m_failImageName; }
    QLabel *detailLabel() const { return m_detail; }
    QPushButton *finalBtn() const { return m_finalBtn; }

Q_SIGNALS:
    void stateShown(RemindTipsType state, const QString &message);
    void maskHidden();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void layoutChildren();
    void setFailImage(const QString &name);

    RemindTipsType m_myType = RemindTipsType::enteringRoom;
    bool m_circleAnimatedOnce = false;
    MaskLoadingCircle *m_circle;
    QLabel *m_failImage;
    QString m_failImageName;
    QLabel *m_detail;
    QPushButton *m_finalBtn;
};
