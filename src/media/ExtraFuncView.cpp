/*
 * Draws and runs the hover bar of a camera tile: painted buttons with their own tip labels,
 * sharing the bar's width equally. isAnchor decides which buttons exist and is copied into them,
 * so it must be set before setUpSubviews(). After that, memPros drives what the toggles show
 * through updateButtonStates(). A click goes to handleButton(), which works out the new value from
 * memPros and hands it to the delegate. Only on the anchor's bar does the click also change the
 * button and memPros; a student's button keeps its look until the next updateButtonStates().
 */
#include "media/ExtraFuncView.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The tip that names what a click does, by the property's state.
QString toggleTip(ExtraViewActionType type, bool on, bool anchor)
{
    switch (type) {
    // on means the member may speak, so the tip offers to silence them.
    case ExtraViewActionType::muteMic:
        return on ? (anchor ? QStringLiteral("全体禁言") : QStringLiteral("禁言"))
                  : (anchor ? QStringLiteral("取消全体禁言") : QStringLiteral("取消禁言"));
    case ExtraViewActionType::action:
        return on ? (anchor ? QStringLiteral("取消全体授权") : QStringLiteral("取消授权"))
                  : (anchor ? QStringLiteral("全体授权") : QStringLiteral("授权"));
    case ExtraViewActionType::stage:
        return on ? (anchor ? QStringLiteral("全体下台") : QStringLiteral("下台"))
                  : (anchor ? QStringLiteral("全体上台") : QStringLiteral("上台"));
    // The reset and the cup have fixed tips, set in setUpSubviews(); calling setStatus() on them
    // would blank the tip.
    default:
        return QString();
    }
}

} // namespace

ExtraOperationBtn::ExtraOperationBtn(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    customTipLayer();
}

// m_tip is a QPointer, so if the window went first and took the label with it, there is nothing
// left to delete.
ExtraOperationBtn::~ExtraOperationBtn()
{
    // The tip may hang in the window, which outlives the tile's bar.
    delete m_tip.data();
}

QLabel *ExtraOperationBtn::customTipLayer()
{
    if (!m_tip) {
        // Outside the button, below it: the bar does not clip.
        m_tip = new QLabel(parentWidget() ? parentWidget() : this);
        m_tip->setAlignment(Qt::AlignCenter);
        m_tip->setTextFormat(Qt::PlainText);
        m_tip->setStyleSheet(QStringLiteral("background: #808080; color: #1E1F21; font-size: 12px;"
                                            " border-radius: 9px;"));
        m_tip->resize(86, 18);
        // Otherwise the label, once shown, could take the pointer from what lies under it.
        m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tip->hide();
    }
    return m_tip;
}

void ExtraOperationBtn::setTipText(const QString &text)
{
    m_tipText = text;
    customTipLayer()->setText(text);
}

QString ExtraOperationBtn::tipText() const
{
    return m_tipText;
}

void ExtraOperationBtn::setImageName(const QString &name)
{
    m_imageName = name;
    update();
}

void ExtraOperationBtn::setStatus(bool on)
{
    status = on;
    refreshStatus();
}

// Reads type, isAnchor and normalImage, so makeButton() sets them first. The on state gets the
// _disable picture: a speakable student's button is cam_mute_mic_disable, drawn red with a stroke
// through it.
void ExtraOperationBtn::refreshStatus()
{
    setImageName(status ? normalImage + QStringLiteral("_disable") : normalImage);
    setTipText(toggleTip(type, status, isAnchor));
}

void ExtraOperationBtn::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    QLabel *tip = customTipLayer();
    // The tip hangs below the button, in the window so nothing clips it.
    QWidget *host = window();
    // setParent() hides a widget, so show() must come after it. The window is compared at each
    // entry because the bar may have come to sit in another one.
    if (tip->parentWidget() != host)
        tip->setParent(host);
    tip->move(mapTo(host, QPoint(0, 34)));
    tip->show();
    tip->raise();
    update();
    QPushButton::enterEvent(event);
}

void ExtraOperationBtn::leaveEvent(QEvent *event)
{
    m_hover = false;
    customTipLayer()->hide();
    update();
    QPushButton::leaveEvent(event);
}

void ExtraOperationBtn::hideEvent(QHideEvent *event)
{
    // Hidden under the pointer (the bar gone, a mask over the room) the
    // button hears no leave: its tip goes with it.
    m_hover = false;
    // m_tip is used directly here, since customTipLayer() would create a missing label just to
    // hide it.
    if (m_tip)
        m_tip->hide();
    QPushButton::hideEvent(event);
}

void ExtraOperationBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && onRightMouseDown) {
        onRightMouseDown();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void ExtraOperationBtn::paintEvent(QPaintEvent *)
{
    // Our own pictures of the bar's buttons, drawn to the button's size.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(rect(), 5, 5);
    }
    const bool off = m_imageName.endsWith(QStringLiteral("_disable"));
    const QColor ink = off ? QColor(0xE0, 0x4B, 0x4B) : QColor(Qt::white);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Leaves 22 percent free on each side: a 50 pixel button draws in the middle 28.
    const QRectF r = QRectF(rect()).adjusted(
        width() * 0.22, height() * 0.22, -width() * 0.22, -height() * 0.22);
    const QPointF c = r.center();
    switch (type) {
    case ExtraViewActionType::allBackOrigin:
        // Angles are in sixteenths of a degree: from 40 degrees round by 280 to 320, leaving a gap
        // on the right where the short line goes.
        p.drawArc(r, 40 * 16, 280 * 16);
        p.drawLine(QPointF(r.right(), r.top()), QPointF(r.right(), c.y() - r.height() * 0.1));
        break;
    case ExtraViewActionType::sendCup: {
        static const QPixmap cup(QStringLiteral(":/images/newCupLogo.png"));
        if (!cup.isNull())
            p.drawPixmap(r.toRect(), cup);
        else
            p.drawEllipse(r);
        break;
    }
    case ExtraViewActionType::muteMic:
        p.drawRoundedRect(
            QRectF(c.x() - r.width() * 0.18, r.top(), r.width() * 0.36, r.height() * 0.62),
            r.width() * 0.18, r.width() * 0.18);
        p.drawArc(QRectF(r.left() + r.width() * 0.15, r.top() + r.height() * 0.2, r.width() * 0.7,
                      r.height() * 0.6),
            180 * 16, 180 * 16);
        p.drawLine(QPointF(c.x(), r.bottom() - r.height() * 0.2), QPointF(c.x(), r.bottom()));
        break;
    case ExtraViewActionType::action:
        p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.top()));
        p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.left() + r.width() * 0.3, r.bottom()));
        break;
    case ExtraViewActionType::stage:
    case ExtraViewActionType::lianmai:
        p.drawEllipse(
            QRectF(c.x() - r.width() * 0.18, r.top(), r.width() * 0.36, r.width() * 0.36));
        // Only the upper half of the ellipse is drawn, so the arc ends at r's bottom edge although
        // its rectangle reaches further down.
        p.drawArc(QRectF(r.left(), c.y(), r.width(), r.height()), 0, 180 * 16);
        break;
    }
    if (off)
        p.drawLine(r.topLeft(), r.bottomRight());
}

ExtraFuncView::ExtraFuncView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

ExtraOperationBtn *ExtraFuncView::makeButton(ExtraViewActionType type, const QString &image)
{
    auto *button = new ExtraOperationBtn(this);
    button->type = type;
    button->isAnchor = isAnchor;
    button->normalImage = image;
    button->setImageName(image);
    // handleButton() goes by this tag, not by type, so the two must agree.
    button->setProperty("tag", int(type));
    connect(button, &QPushButton::clicked, this, [this, button] { handleButton(button); });
    m_buttons.append(button);
    return button;
}

void ExtraFuncView::setUpSubviews()
{
    // Builds once; a later change of isAnchor has no effect on which buttons exist.
    if (!m_buttons.isEmpty())
        return;
    if (isAnchor) {
        backToDockBtn = makeButton(
            ExtraViewActionType::allBackOrigin, QStringLiteral("ic_keshizhong_fuwei_hover"));
        backToDockBtn->setTipText(QStringLiteral("视频头像复位"));
    }
    actionBtn = makeButton(ExtraViewActionType::action,
        isAnchor ? QStringLiteral("cam_action_all") : QStringLiteral("cam_action"));
    if (!isAnchor) {
        cupButton = makeButton(ExtraViewActionType::sendCup, QStringLiteral("newCupLogo"));
        cupButton->setTipText(QStringLiteral("发奖杯"));
        cupButton->onRightMouseDown = [this] { rewardButtonRightMouseAction(); };
    }
    speakableBtn = makeButton(ExtraViewActionType::muteMic,
        isAnchor ? QStringLiteral("cam_mute_mic_all") : QStringLiteral("cam_mute_mic"));
    stageBtn = makeButton(ExtraViewActionType::stage,
        isAnchor ? QStringLiteral("cam_st_quit_all") : QStringLiteral("cam_single_off_stage"));
    // status is still false here, so each starts with its off picture and tip until
    // updateButtonStates() runs.
    for (ExtraOperationBtn *b : {speakableBtn, actionBtn, stageBtn})
        b->refreshStatus();
    // The order on the bar: reset or drawing right first.
    if (isAnchor)
        m_buttons = {backToDockBtn, actionBtn, speakableBtn, stageBtn};
    else
        m_buttons = {actionBtn, cupButton, speakableBtn, stageBtn};
    layoutButtons();
}

// A field the message does not carry leaves its button as it was; a value other than 1 counts as
// off. The check for an empty m_buttons also keeps the three button pointers from being used while
// null.
void ExtraFuncView::updateButtonStates()
{
    if (!memPros || m_buttons.isEmpty())
        return;
    if (memPros->has_speakable())
        speakableBtn->setStatus(memPros->speakable() == 1);
    if (memPros->has_actionable())
        actionBtn->setStatus(memPros->actionable() == 1);
    if (memPros->has_stagestatus())
        stageBtn->setStatus(memPros->stagestatus() == 1);
}

void ExtraFuncView::handleButton(ExtraOperationBtn *sender)
{
    if (!sender)
        return;
    const auto type = ExtraViewActionType(sender->property("tag").toInt());
    switch (type) {
    case ExtraViewActionType::allBackOrigin:
        // The reset can do without a uid and sends 0 in its place.
        if (delegate && isAnchor)
            delegate->handleCameraExtraAction(
                ExtraViewActionType::allBackOrigin, false, uid.value_or(QStringLiteral("0")), true);
        return;
    case ExtraViewActionType::sendCup:
        if (uid && delegate)
            delegate->handleCameraExtraAction(ExtraViewActionType::sendCup, true, *uid, false);
        return;
    case ExtraViewActionType::muteMic:
    case ExtraViewActionType::action:
    case ExtraViewActionType::stage: {
        if (isStudyHubRoom || !uid)
            return;
        // Without memPros the property counts as off, so the click asks for on. With speakable at
        // 1, current is true and the delegate is asked for false.
        const auto current = [&]() -> bool {
            if (!memPros)
                return false;
            if (type == ExtraViewActionType::muteMic)
                return memPros->speakable() == 1;
            if (type == ExtraViewActionType::action)
                return memPros->actionable() == 1;
            return memPros->stagestatus() == 1;
        }();
        const bool next = !current;
        if (delegate)
            delegate->handleCameraExtraAction(type, next, *uid, isAnchor);
        if (isAnchor) {
            sender->setStatus(next);
            // memPros is flipped along with the button so that the next click asks for the
            // opposite. flip() turns anything but 1 into 1, which matches next.
            if (memPros) {
                const auto flip = [](int v) { return v == 1 ? 0 : 1; };
                if (type == ExtraViewActionType::muteMic)
                    memPros->set_speakable(flip(memPros->speakable()));
                else if (type == ExtraViewActionType::action)
                    memPros->set_actionable(flip(memPros->actionable()));
                else
                    memPros->set_stagestatus(flip(memPros->stagestatus()));
            }
        }
        return;
    }
    case ExtraViewActionType::lianmai:
        return;
    }
}

// The right click on the cup: the same action with on false takes one back.
void ExtraFuncView::rewardButtonRightMouseAction()
{
    if (uid && delegate)
        delegate->handleCameraExtraAction(ExtraViewActionType::sendCup, false, *uid, false);
}

// Each button is a square centred in an equal share of the width. At 136 by 34 with four buttons,
// cell is 34 and side 24, so they start at x 5, 39, 73 and 107. The early return covers a resize
// before setUpSubviews() and avoids dividing by zero.
void ExtraFuncView::layoutButtons()
{
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    const double cell = double(width()) / n;
    const int side = int(height() * 12.0 / 17.0);
    for (int i = 0; i < n; ++i)
        m_buttons[i]->setGeometry(
            int(i * cell + (cell - side) / 2), (height() - side) / 2, side, side);
}

void ExtraFuncView::resizeEvent(QResizeEvent *)
{
    layoutButtons();
}

void ExtraFuncView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(255 * 0.85)));
}

void ExtraFuncView::enterEvent(QEnterEvent *event)
{
    isInArea = true;
    QWidget::enterEvent(event);
}

void ExtraFuncView::leaveEvent(QEvent *event)
{
    // Cleared before the callback, so that whatever reads the flag from there already sees the
    // pointer gone.
    isInArea = false;
    if (extraExitCallBack)
        extraExitCallBack();
    QWidget::leaveEvent(event);
}
