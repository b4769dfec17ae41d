/*
 * Covers the classroom with a dimmed layer that reports progress or a failure. show() stores the
 * state, takes the visible parts and texts from maskTipContent(), and then places the children
 * around the message. The stored state later decides what the button does in finalAction(), which
 * works through the delegate or hides the mask. The loading mark is a small widget of its own
 * whose endless animation feeds an angle to its paintEvent().
 */
#include "panels/LiveRoomMaskTipView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace {

const QColor kAccent(248, 84, 21);

// Our failure pictures, drawn rather than shipped: a round badge with a cross
// ("enterRoomFail") or with a broken list ("getListFail").
QPixmap failPicture(const QString &name)
{
    QPixmap pixmap(60, 60);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(4, 4, 52, 52));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Every name other than getListFail gets the cross.
    if (name == QLatin1String("getListFail")) {
        p.drawLine(QPointF(18, 22), QPointF(42, 22));
        p.drawLine(QPointF(18, 30), QPointF(34, 30));
        p.drawLine(QPointF(18, 38), QPointF(28, 38));
    } else {
        p.drawLine(QPointF(21, 21), QPointF(39, 39));
        p.drawLine(QPointF(39, 21), QPointF(21, 39));
    }
    return pixmap;
}

} // namespace

MaskLoadingCircle::MaskLoadingCircle(QWidget *parent)
    : QWidget(parent)
    , m_rotation(new QVariantAnimation(this))
{
    setFixedSize(20, 20);
    // From 2π down to 0 every half second, for as long as it shows.
    m_rotation->setStartValue(360.0);
    m_rotation->setEndValue(0.0);
    m_rotation->setDuration(500);
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toDouble();
        update();
    });
}

void MaskLoadingCircle::startRotation()
{
    // start() does nothing on a running animation, so stopping first makes the turn begin again at
    // 360.
    m_rotation->stop();
    m_rotation->start();
}

void MaskLoadingCircle::removeAnimations()
{
    m_rotation->stop();
    m_angle = 0;
    update();
}

bool MaskLoadingCircle::isRotating() const
{
    return m_rotation->state() == QAbstractAnimation::Running;
}

void MaskLoadingCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // The angle falls while its negative rises, so the arc turns clockwise: after 125 ms it is
    // 270, and rotating by -270 equals a quarter turn clockwise.
    p.rotate(-m_angle);
    p.setPen(QPen(QColor(247, 247, 247), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree; 270 degrees leave a quarter of the circle open,
    // which makes the turning visible.
    p.drawArc(QRectF(-8, -8, 16, 16), 0, 270 * 16);
}

LiveRoomMaskTipView::LiveRoomMaskTipView(QWidget *parent)
    : QWidget(parent)
    , m_circle(new MaskLoadingCircle(this))
    , m_failImage(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_finalBtn(new QPushButton(QStringLiteral("重新加载"), this))
{
    m_failImage->setFixedSize(60, 60);
    setFailImage(QStringLiteral("enterRoomFail"));
    // The message is shown as plain text: error texts come from outside.
    m_detail->setTextFormat(Qt::PlainText);
    QFont font = m_detail->font();
    font.setPixelSize(15);
    m_detail->setFont(font);
    m_detail->setStyleSheet(QStringLiteral("color: rgb(248, 84, 21); background: transparent;"));
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_finalBtn->setFixedSize(60, 25);
    m_finalBtn->setFlat(true);
    m_finalBtn->setCursor(Qt::PointingHandCursor);
    m_finalBtn->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 5px;"
                                             " background: rgb(248, 84, 21); color: rgb(247, 247, "
                                             "247); font-size: 13px; }"));
    connect(m_finalBtn, &QPushButton::clicked, this, &LiveRoomMaskTipView::finalAction);
    // Moves without a pressed button arrive too, so mouseMoveEvent() can swallow them.
    setMouseTracking(true);
    QWidget::hide();
}

void LiveRoomMaskTipView::show(RemindTipsType state, const QString &text)
{
    m_myType = state;
    QWidget::show();
    const MaskTipContent content = maskTipContent(state, text);
    m_circle->setVisible(content.circle);
    m_failImage->setVisible(content.failPicture);
    // A state that names no picture keeps the one set before.
    if (content.failImage)
        setFailImage(*content.failImage);
    m_finalBtn->setVisible(content.button);
    if (content.button)
        m_finalBtn->setText(content.buttonTitle);
    m_detail->setText(content.message);
    // The places depend on the message's size hint, so this follows setText(); a new text alone
    // does not cause a resizeEvent().
    layoutChildren();
    Q_EMIT stateShown(state, content.message);
    // The first rotation waits for the layout to place the circle.
    if (m_circleAnimatedOnce) {
        if (m_circle->isVisibleTo(this))
            m_circle->startRotation();
        return;
    }
    // Another show() may have hidden the circle within these 100 ms, so it is checked again. The
    // flag is set only once a rotation has started; a state without the circle leaves the delay in
    // force for the next one.
    QTimer::singleShot(100, this, [this] {
        if (!m_circle->isVisibleTo(this))
            return;
        m_circleAnimatedOnce = true;
        m_circle->startRotation();
    });
}

void LiveRoomMaskTipView::hideMask()
{
    m_circle->removeAnimations();
    QWidget::hide();
    Q_EMIT maskHidden();
}

void LiveRoomMaskTipView::finalAction()
{
    if (!delegate)
        return;
    // A failed entry drops the user signature before joining, while an SDK error joins again with
    // the one at hand. Neither branch hides the mask itself; a failed history load only closes it.
    switch (m_myType) {
    case RemindTipsType::enterRoomFail:
        delegate->clearUserSig();
        delegate->joinChannel();
        break;
    case RemindTipsType::errorDuringSDK:
        delegate->joinChannel();
        break;
    case RemindTipsType::getHistoryFail:
        hideMask();
        break;
    default:
        break;
    }
}

void LiveRoomMaskTipView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 153));
}

void LiveRoomMaskTipView::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

// Everything hangs on the centred label. In an 800 by 600 mask with a 200 wide message, the label
// is at (300, 290), the circle at (270, 289), the button at (370, 325) and the picture at (370,
// 220).
void LiveRoomMaskTipView::layoutChildren()
{
    const QSize textSize = m_detail->sizeHint();
    const int labelW = std::max(100, textSize.width());
    const QRect label((width() - labelW) / 2, (height() - 20) / 2, labelW, 20);
    m_detail->setGeometry(label);
    m_circle->move(
        label.left() - 10 - m_circle->width(), label.center().y() - m_circle->height() / 2);
    // QRect::bottom() is the last row inside the label, hence the + 1 before the gap of 15.
    m_finalBtn->move((width() - m_finalBtn->width()) / 2, label.bottom() + 1 + 15);
    m_failImage->move(
        (width() - m_failImage->width()) / 2, label.top() - 10 - m_failImage->height());
}

void LiveRoomMaskTipView::setFailImage(const QString &name)
{
    m_failImageName = name;
    m_failImage->setPixmap(failPicture(name));
}

// An ignored mouse event would travel on to the parent widget; accepting it in this and the
// following handlers ends it here.
void LiveRoomMaskTipView::mousePressEvent(QMouseEvent *e)
{
    e->accept();
}
void LiveRoomMaskTipView::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
}
void LiveRoomMaskTipView::mouseMoveEvent(QMouseEvent *e)
{
    e->accept();
}
void LiveRoomMaskTipView::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
}
void LiveRoomMaskTipView::wheelEvent(QWheelEvent *e)
{
    e->accept();
}
