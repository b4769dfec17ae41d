/*
 * Shows a green countdown button whose text changes to "进入课室" while the pointer is over it.
 * updateCountdown is called from outside and stores the time even during a hover, so leaving
 * brings back the latest one. A left click inside the view emits clicked.
 */
#include "schedule/ScheduleTimerView.h"

#include "app/controls/TextLabel.h"
#include "schedule/model/LessonCard.h"

#include <QMouseEvent>
#include <QVBoxLayout>

ScheduleTimerView::ScheduleTimerView(QWidget *parent)
    : QLabel(parent)
{
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("ScheduleTimerView { background: #37CC93; border-radius: 4px; }"));
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(newFullTimeLabel());
}

AlimentTextF *ScheduleTimerView::newFullTimeLabel()
{
    // Created on the first call only; later calls return the same label, so callers may use this
    // as a getter.
    if (!m_label) {
        m_label = new AlimentTextF(this);
        m_label->setHorizontalAlignment(Qt::AlignHCenter);
        m_label->setTextColor(Qt::white);
        QFont f = m_label->font();
        f.setPixelSize(12);
        m_label->setFont(f);
        m_label->setText(QStringLiteral("倒计时:30:00"));
        // Presses on the text go through to the view, which would otherwise miss them.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_label;
}

void ScheduleTimerView::updateCountdown(qint64 seconds)
{
    fullTimeStr = countdownText(seconds);
    newFullTimeLabel()->setText(isEntered ? QStringLiteral("进入课室") : fullTimeStr);
}

void ScheduleTimerView::mouseEntered()
{
    newFullTimeLabel()->setText(QStringLiteral("进入课室"));
    isEntered = true;
}

void ScheduleTimerView::mouseExited()
{
    isEntered = false;
    newFullTimeLabel()->setText(fullTimeStr);
}

void ScheduleTimerView::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    mouseEntered();
}

void ScheduleTimerView::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    mouseExited();
}

void ScheduleTimerView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ScheduleTimerView::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press here and a left release still inside, so dragging off before
    // letting go cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}
