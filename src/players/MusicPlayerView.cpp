/*
 * Stacks three labels into a record player and keeps them centred: setupViews loads the pictures
 * once at fixed sizes, and layoutViews only moves them when the widget is resized.
 */
#include "players/MusicPlayerView.h"

#include "app/helpers/RoundPicture.h"

namespace {
QPixmap scaledInto(const QString &image, QSize size)
{
    return QPixmap(image).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Expanding covers the whole square before the circle is cut, so a picture that is not square
// leaves no gap at the edge.
QPixmap circled(const QString &image, int side)
{
    return roundPicture(
        QPixmap(image).scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation),
        side);
}
} // namespace

MusicPlayerView::MusicPlayerView(QWidget *parent)
    : QWidget(parent)
{
    setupViews();
}

void MusicPlayerView::setupViews()
{
    m_disk = new QLabel(this);
    m_disk->setAlignment(Qt::AlignCenter);
    m_disk->setPixmap(scaledInto(QStringLiteral(":/images/cm2_play_disc.png"), QSize(296, 296)));
    // A child of the disc, so it moves along with it.
    m_center = new QLabel(m_disk);
    m_center->setPixmap(circled(QStringLiteral(":/images/avatarDefault.png"), 200));
    m_needle = new QLabel(this);
    m_needle->setAlignment(Qt::AlignCenter);
    m_needle->setPixmap(
        scaledInto(QStringLiteral(":/images/cm2_play_needle_play_2.png"), QSize(175, 124)));
    m_needle->raise();
    layoutViews();
}

void MusicPlayerView::layoutViews()
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Half of 296 is 148: in a view of 400 by 600 the disc starts at 52, 152.
    m_disk->setGeometry(QRectF(centre - QPointF(148, 148), QSizeF(296, 296)).toRect());
    // (296 - 200) / 2 = 48 centres the picture on the disc.
    m_center->setGeometry(48, 48, 200, 200);
    // The arm's centre 60 right of and 150 above the view's centre.
    m_needle->setGeometry(
        QRectF(centre + QPointF(60, -150) - QPointF(87.5, 62), QSizeF(175, 124)).toRect());
}

void MusicPlayerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}
