/*
 * Shows a reminder card that asks to confirm or cancel a class break, or only to acknowledge a
 * forced one. The constructor builds and wires the child widgets, show brings the card up, and
 * both buttons end in sureOrCancelAction. For a short time after the card comes up, a timer keeps
 * it transparent to the mouse. The forced state decides the wording, whether cancel is visible and
 * where the sure button stands.
 */
#include "classroom/LiveRoomBreakTimeView.h"

#include "app/controls/TextLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Long enough for a click under way when the card came up.
constexpr int kSettlingMs = 500;

} // namespace

LiveRoomBreakTimeView::LiveRoomBreakTimeView(const QRect &frame, bool isForced, QWidget *parent)
    : ClassBreakCard(frame, isForced, parent)
{
    m_headBgView = filledView(hex("#27292D"), this);
    m_headTipsLabel
        = label(QStringLiteral("课件休息确认"), 12, hex("#DADDE0"), Qt::AlignLeft, m_headBgView);
    m_centerImageView = new QLabel(this);
    m_centerImageView->setPixmap(QPixmap(QStringLiteral(":/images/bg_xiuxiyixia.png")));
    m_centerImageView->setScaledContents(false);
    m_centerImageView->setAlignment(Qt::AlignCenter);
    m_centerTipsLabel = label(QStringLiteral("适当休息可以缓解疲劳该进入课间休息啦！ "), 14,
        hex("#DADDE0"), Qt::AlignHCenter, this);
    m_belowCenterTipsLabel = label(isForced ? QStringLiteral("学生已同步收到该课间休息提醒")
                                            : QStringLiteral("确定后，学生将收到课间休息提醒"),
        14, hex("#D6C398"), Qt::AlignHCenter, this);
    m_cancelButton = orangeButton(QStringLiteral("取消"), this);
    m_sureButton = orangeButton(isForced ? QStringLiteral("知道了") : QStringLiteral("确认"), this);
    m_cancelButton->setHidden(isForced);
    m_sureCenterOffset = isForced ? 0 : 61;
    connect(
        m_sureButton, &QPushButton::clicked, this, [this] { sureOrCancelAction(m_sureButton); });
    connect(m_cancelButton, &QPushButton::clicked, this,
        [this] { sureOrCancelAction(m_cancelButton); });
    m_settling = new QTimer(this);
    m_settling->setSingleShot(true);
    connect(m_settling, &QTimer::timeout, this,
        [this] { setAttribute(Qt::WA_TransparentForMouseEvents, false); });
    layoutSubviews();
}

void LiveRoomBreakTimeView::show()
{
    // Only a hidden card settles; a call on a visible one neither blocks it again nor extends the
    // wait. Hiding and showing it within the 500 ms starts the full wait anew.
    if (isHidden()) {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        m_settling->start(kSettlingMs);
    }
    setVisible(true);
    raise();
    m_cancelButton->setHidden(isForced());
    m_sureCenterOffset = isForced() ? 0 : 61;
    layoutSubviews();
}

void LiveRoomBreakTimeView::sureOrCancelAction(QPushButton *sender)
{
    // The closure may end the classroom: keep the card alive until we hide it.
    QPointer<LiveRoomBreakTimeView> self(this);
    // Cancel, or an unset closure, goes straight to hiding. self becomes null if the closure
    // deletes the card, hence the test before hide.
    if (sender == m_sureButton && sureClickCloure)
        sureClickCloure();
    if (self)
        hide();
}

void LiveRoomBreakTimeView::layoutSubviews()
{
    const int w = width();
    const int h = height();
    m_headBgView->setGeometry(0, 0, w, 32);
    m_headTipsLabel->setGeometry(20, 0, w - 20, 32);
    m_centerImageView->setGeometry((w - 100) / 2, 32 + 20, 100, 100);
    const QPixmap image = QPixmap(QStringLiteral(":/images/bg_xiuxiyixia.png"));
    if (!image.isNull())
        m_centerImageView->setPixmap(
            image.scaled(QSize(100, 100), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // QRect::bottom() is top + height - 1, hence the + 1: the image spans 52 to 151, so this label
    // starts at 162 and the next at 192.
    m_centerTipsLabel->setGeometry(0, m_centerImageView->geometry().bottom() + 1 + 10, w, 25);
    m_belowCenterTipsLabel->setGeometry(0, m_centerTipsLabel->geometry().bottom() + 1 + 5, w, 25);
    const int buttonTop = h - 25 - 32;
    m_cancelButton->setGeometry(w / 2 - 61 - 41, buttonTop, 82, 32);
    // Both buttons are 82 wide, so 41 is half. With w = 400, cancel starts at 98 and sure at 220,
    // or at 159 when forced.
    m_sureButton->setGeometry(w / 2 + m_sureCenterOffset - 41, buttonTop, 82, 32);
}
