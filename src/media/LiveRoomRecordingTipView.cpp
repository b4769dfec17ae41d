/*
 * Shows a short text in an orange bubble with a triangle on top, drawn entirely in paintEvent().
 * showTip() stores the text and its colour for the next paint; a mouse press or the timer of a
 * brief tip hides the widget again.
 */
#include "media/LiveRoomRecordingTipView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace {

const QColor kOrange(248, 84, 21);
int g_briefMs = 2000;

} // namespace

void LiveRoomRecordingTipView::setBriefMsForTesting(int ms)
{
    g_briefMs = ms;
}

LiveRoomRecordingTipView::LiveRoomRecordingTipView(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    setMinimumWidth(140);
    setFixedHeight(kBubbleHeight + kPointerHeight);
    hide();
}

QSize LiveRoomRecordingTipView::sizeHint() const
{
    // A text 150 pixels wide gives 170; one of up to 120 stays at the minimum of 140.
    return QSize(std::max(140, fontMetrics().horizontalAdvance(text()) + 20),
        kBubbleHeight + kPointerHeight);
}

void LiveRoomRecordingTipView::showTip(const QString &title, bool dimmed)
{
    show();
    raise();
    setText(title);
    // Dimming changes only the title, to white with alpha 178.
    m_titleColor = dimmed ? QColor(255, 255, 255, int(0.7 * 255)) : QColor(Qt::white);
    update();
}

void LiveRoomRecordingTipView::showTipBriefly(const QString &title, bool dimmed)
{
    showTip(title, dimmed);
    // Each brief tip has its own hiding, as it always had.
    QTimer::singleShot(g_briefMs, this, [this] { hide(); });
}

void LiveRoomRecordingTipView::mousePressEvent(QMouseEvent *)
{
    // The base handler is not called, so the press does not lead to clicked().
    hide();
}

void LiveRoomRecordingTipView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    const QRectF bubble(0, kPointerHeight, width(), kBubbleHeight);
    p.drawRoundedRect(bubble, 3, 3);
    // Up towards the header's buttons, at the same place from the right
    // edge however wide the text makes the bubble.
    const double left = width() - 140 + 58;
    // At width 140 the tip is at x 68, at width 200 at x 128: 72 pixels from the right edge both
    // times.
    QPainterPath pointer;
    pointer.moveTo(left, kPointerHeight);
    pointer.lineTo(left + 10, 0);
    pointer.lineTo(left + 20, kPointerHeight);
    pointer.closeSubpath();
    p.drawPath(pointer);
    p.setPen(m_titleColor);
    p.drawText(bubble.toRect(), Qt::AlignCenter, text());
}
