/*
 * Shows a remote pointer as a name bar and a cursor picture, and hides it through a delayed call.
 * The constructor fills in the name, the duration and the picture but starts no timer; showTrack()
 * does that for each message. The laser picture is drawn once and shared by those who ask for it.
 */
#include "whiteboard/MouseTrackView.h"

#include "core/DelayedCall.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace {
// The key that ties cancel() to perform(): both must use the same one, or an old hide would still
// fire.
const QString kHide = QStringLiteral("hideNameLabel");
}

MouseTrackView::MouseTrackView(
    const QRect &frame, const ProtoMsg::CanvasMouseTrack &track, QWidget *parent)
    : QWidget(parent)
    , m_nameBgV(new QWidget(this))
    , m_nameL(new QLabel(m_nameBgV))
    , m_cursorLogo(new QLabel(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_nameBgV->setAttribute(Qt::WA_StyledBackground);
    m_nameBgV->setStyleSheet(QStringLiteral("background: rgb(142, 142, 147); border-radius: 4px;"));
    QFont font = m_nameL->font();
    font.setPixelSize(12);
    m_nameL->setFont(font);
    m_nameL->setAlignment(Qt::AlignCenter);
    m_nameL->setTextFormat(Qt::PlainText); // names come from the network
    m_nameL->setStyleSheet(QStringLiteral("color: #A7A7A7; background: transparent;"));
    m_nameL->setText(QString::fromStdString(track.username()));
    m_cursorLogo->setScaledContents(true);
    setGeometry(frame);
    // Capped while still unsigned: 4000000000 would not fit a qint32, but the cap of 86400000
    // does.
    if (track.has_duration())
        duration = qint32(std::min<quint32>(track.duration(), quint32(kMaxDurationMs)));
    setEvent(track.eventtype());
}

void MouseTrackView::setEvent(ProtoMsg::MouseGraphicEventType type)
{
    event = type;
    m_cursorLogo->setPixmap(
        type == ProtoMsg::MOUSE_GRAPHIC_CURSOR ? OldLaserView::lazerImage() : QPixmap());
}

void MouseTrackView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_nameBgV->setGeometry(0, 0, width(), 30);
    m_nameL->setGeometry(m_nameBgV->rect());
    m_cursorLogo->setGeometry(0, height() - 12, 12, 12);
}

void MouseTrackView::showTrack(const ProtoMsg::CanvasMouseTrack &track)
{
    show();
    raise();
    // Cancelled before the duration is looked at, so a message without one leaves the marker
    // showing and no earlier timer hides it.
    DelayedCall::cancel(this, kHide);
    if (!track.has_duration())
        return;
    const qint64 ms = std::min<qint64>(track.duration(), kMaxDurationMs);
    DelayedCall::perform(this, kHide, int(ms), [this] { hideNameLabel(); });
}

void MouseTrackView::hideNameLabel()
{
    hide();
}

OldLaserView::OldLaserView(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setScaledContents(true);
}

QPixmap OldLaserView::lazerImage()
{
    static const QPixmap dot = [] {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        painter.setBrush(QColor(0xff, 0x19, 0x00));
        // The 1-point margin leaves room for the outer half of the 1.5-wide outline, 0.75.
        painter.drawEllipse(QRectF(1, 1, 10, 10));
        return p;
    }();
    return dot;
}
