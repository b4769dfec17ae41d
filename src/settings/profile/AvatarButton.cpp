#include "settings/profile/AvatarButton.h"

#include <QPainter>
#include <QPainterPath>

AvatarButton::AvatarButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void AvatarButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void AvatarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    p.setClipPath(circle);
    // Scaled to fill in both axes, as the picture is never cut to shape.
    if (!m_picture.isNull())
        p.drawPixmap(rect(), m_picture);
}
