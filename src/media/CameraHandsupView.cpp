/*
 * Shows a hand picture that lets mouse events through to the tile and blinks by animating an
 * opacity effect. The running animation is found by its object name, so there is no separate
 * blinking flag to keep in step.
 */
#include "media/CameraHandsupView.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

CameraHandsupView::CameraHandsupView(QWidget *parent)
    : QLabel(parent)
{
    setScaledContents(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setPixmap(QPixmap(QStringLiteral(":/images/cam_handsup.png")));
}

void CameraHandsupView::startBlink()
{
    // Fading in over a second, again and again.
    stopBlink();
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *blink = new QPropertyAnimation(effect, "opacity", this);
    blink->setObjectName(QStringLiteral("blink"));
    blink->setDuration(1000);
    blink->setStartValue(0.0);
    blink->setEndValue(1.0);
    // At one second a loop this lasts 5000 seconds, about 83 minutes. The animation then deletes
    // itself and isBlinking() turns false.
    blink->setLoopCount(5000);
    blink->start(QAbstractAnimation::DeleteWhenStopped);
}

void CameraHandsupView::stopBlink()
{
    // The animations go first, because removing the effect below deletes the object they are
    // animating.
    for (QPropertyAnimation *a : findChildren<QPropertyAnimation *>(QStringLiteral("blink")))
        delete a;
    setGraphicsEffect(nullptr);
}

bool CameraHandsupView::isBlinking() const
{
    return !findChildren<QPropertyAnimation *>(QStringLiteral("blink")).isEmpty();
}
