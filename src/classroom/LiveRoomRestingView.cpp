/*
 * Counts a class break down on a card that hides itself at the end. show sets the seconds and
 * starts a one-second timer, whose ticks run startCount until the count is used up and stop hides
 * the card. The end button only calls endRestClickCloure; the countdown runs on unless stop is
 * called.
 */
#include "classroom/LiveRoomRestingView.h"

#include "app/controls/TextLabel.h"
#include "classroom/model/LiveRoomClassRestManager.h"
#include "core/DateHelper.h"

#include <QLabel>
#include <QPushButton>

LiveRoomRestingView::LiveRoomRestingView(const QRect &frame, bool isForced, QWidget *parent)
    : ClassBreakCard(frame, isForced, parent)
{
    m_topImageView = new QLabel(this);
    m_topImageView->setAlignment(Qt::AlignCenter);
    m_middleBgView = filledView(hex("#27292D"), this);
    m_tipsLabel = label(
        QStringLiteral("休息中剩余时间"), 14, hex("#DADDE0"), Qt::AlignHCenter, m_middleBgView);
    m_remainTimeLabel = label(QString(), 48, hex("#D6C398"), Qt::AlignHCenter, m_middleBgView);
    m_endRestButton = orangeButton(QStringLiteral("结束休息"), this);
    m_endRestButton->setHidden(isForced);
    connect(m_endRestButton, &QPushButton::clicked, this, &LiveRoomRestingView::endBreakNow);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &LiveRoomRestingView::startCount);
    layoutSubviews();
}

void LiveRoomRestingView::show(qint64 ms)
{
    // The manager's current forceToRest decides here, not the isForced the card was made with.
    m_endRestButton->setHidden(LiveRoomClassRestManager::shared().forceToRest);
    // Whole seconds only: 3999 gives 3. The ticks then show 3, 2 and 1, and the fourth hides the
    // card; below 1000 ms the first tick does.
    number = ms / 1000;
    setVisible(true);
    raise();
    m_timer.start();
}

void LiveRoomRestingView::startCount()
{
    if (number < 1) {
        stop();
        return;
    }
    m_remainTimeLabel->setText(DateHelper::formatDuration(number));
    --number;
}

void LiveRoomRestingView::endBreakNow()
{
    if (endRestClickCloure)
        endRestClickCloure();
}

void LiveRoomRestingView::stop()
{
    m_timer.stop();
    // show does not rewrite the label, so this is also what the next break displays during its
    // first second.
    m_remainTimeLabel->setText(QStringLiteral("0"));
    hide();
}

void LiveRoomRestingView::layoutSubviews()
{
    const int w = width();
    const int h = height();
    m_topImageView->setGeometry((w - 138) / 2, 10, 138, 91);
    const QPixmap image = QPixmap(QStringLiteral(":/images/bg_kejianxiuxi.png"));
    if (!image.isNull())
        m_topImageView->setPixmap(
            image.scaled(QSize(138, 91), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_middleBgView->setGeometry(30, 10 + 91 + 10, w - 60, 110);
    m_tipsLabel->setGeometry(0, 0, w - 60, 30);
    m_remainTimeLabel->setGeometry(0, 30, w - 60, 110 - 30);
    m_endRestButton->setGeometry((w - 96) / 2, h - 25 - 32, 96, 32);
}
