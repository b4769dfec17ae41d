/*
 * Draws a title strip with three image buttons and passes their clicks to a delegate. Closing and
 * scaling first ask RoomPresses whether the room is away and stop there if so; reloading starts a
 * short icon spin and calls the delegate straight away. isScale is the state that scaleAction
 * flips, and setScaleImage makes the icon match it.
 */
#include "courseware/PDFHeadBar.h"

#include "classroom/RoomPresses.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

QPushButton *imageButton(QWidget *parent, const QString &image, const QString &tip)
{
    auto *b = new QPushButton(parent);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(tip);
    b->setCursor(Qt::ArrowCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // A missing image leaves the button without an icon but still clickable, with its tooltip.
    const QPixmap pixmap(QStringLiteral(":/images/%1.png").arg(image));
    if (!pixmap.isNull())
        b->setIcon(QIcon(pixmap));
    b->setIconSize(QSize(11, 11));
    return b;
}

} // namespace

PDFHeadBar::PDFHeadBar(QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(QStringLiteral("PDF"), this))
    , m_closeBtn(imageButton(this, QStringLiteral("videoClose"), QStringLiteral("关闭")))
    , m_scaleBtn(imageButton(this, QStringLiteral("scale_up_btn"), QStringLiteral("缩放")))
    , m_reloadBtn(imageButton(this, QStringLiteral("pptReload"), QStringLiteral("刷新")))
    , m_scaleImage(QStringLiteral("scale_up_btn"))
{
    setCursor(Qt::ArrowCursor);
    QFont font = m_titleLabel->font();
    font.setPixelSize(13);
    m_titleLabel->setFont(font);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    connect(m_closeBtn, &QPushButton::clicked, this, &PDFHeadBar::closeAction);
    connect(m_scaleBtn, &QPushButton::clicked, this, &PDFHeadBar::scaleAction);
    connect(m_reloadBtn, &QPushButton::clicked, this, &PDFHeadBar::reloadAction);
    layoutBar();
}

void PDFHeadBar::setScaleImage(bool scaled)
{
    m_scaleImage = scaled ? QStringLiteral("scale_down_btn") : QStringLiteral("scale_up_btn");
    const QPixmap pixmap(QStringLiteral(":/images/%1.png").arg(m_scaleImage));
    // An empty icon replaces the old one when the image is missing, so the button does not keep
    // showing the opposite state.
    m_scaleBtn->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void PDFHeadBar::closeAction()
{
    // What she closes while the room is away would come back with the
    // room's history: the window stays, and she is told.
    if (RoomPresses::refusedWhileAway(parentWidget()))
        return;
    if (delegate)
        delegate->headBarClose();
}

void PDFHeadBar::scaleAction()
{
    if (RoomPresses::refusedWhileAway(parentWidget()))
        return;
    // Flipped before the delegate is called, so the owner receives the new state: the first press
    // sends true.
    isScale = !isScale;
    setScaleImage(isScale);
    if (delegate)
        delegate->headBarScale(isScale);
}

void PDFHeadBar::reloadAction()
{
    // One turn about the button's centre; the owner hears at once.
    ++m_reloadTurns;
    auto *turn = new QVariantAnimation(this);
    turn->setStartValue(0.0);
    turn->setEndValue(-360.0);
    turn->setDuration(250);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_reloadAngle = v.toDouble();
        // Each frame starts from the unrotated image, so smoothing losses do not build up over the
        // turn.
        const QPixmap pixmap(QStringLiteral(":/images/pptReload.png"));
        if (pixmap.isNull())
            return;
        QTransform t;
        t.rotate(m_reloadAngle);
        m_reloadBtn->setIcon(QIcon(pixmap.transformed(t, Qt::SmoothTransformation)));
    });
    // The animation frees itself when it stops; the bar as parent frees it if the bar goes first.
    turn->start(QAbstractAnimation::DeleteWhenStopped);
    if (delegate)
        delegate->headBarReload();
}

void PDFHeadBar::layoutBar()
{
    const int w = width();
    const int cy = height() / 2;
    // Placed from the right edge leftwards. At width 400 close sits at x 370, scale at 339 and
    // reload at 308.
    m_closeBtn->setGeometry(w - 19 - 11, cy - 5, 11, 11);
    m_scaleBtn->setGeometry(m_closeBtn->x() - 20 - 11, cy - 5, 11, 11);
    m_reloadBtn->setGeometry(m_scaleBtn->x() - 20 - 11, cy - 5, 11, 11);
    // Equal margins of 115 keep the title centred, and the width stops at 0 once the bar is
    // narrower than 230.
    m_titleLabel->setGeometry(115, 0, std::max(0, w - 230), height());
}

void PDFHeadBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBar();
}

void PDFHeadBar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void PDFHeadBar::mousePressEvent(QMouseEvent *event)
{
    // The frame underneath drags the window.
    event->ignore();
}
