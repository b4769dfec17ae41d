/*
 * Fills a small rounded panel with image buttons and reports which one was clicked. Each button
 * carries an integer tag; a click runs clickMoreAction, which turns the tag into a MoreToolType,
 * stores it in toolType and passes it to handleMoreTool. Without a handler a click changes
 * toolType and nothing else.
 */
#include "panels/MoreToolsView.h"

#include "app/controls/CloseButton.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const QColor kBackground(27, 33, 41);
}

std::optional<MoreToolType> moreToolTypeFromRaw(int raw)
{
    // The range test relies on the enumerators being contiguous: 12 gives timer, while 10 and 14
    // give nullopt. A gap in the values would let an unnamed number through the cast.
    if (raw < int(MoreToolType::reward) || raw > int(MoreToolType::notes))
        return std::nullopt;
    return static_cast<MoreToolType>(raw);
}

MoreToolsView::MoreToolsView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    medalBtn
        = makeButton(QRect(0, 0, 30, 30), 11, QStringLiteral("颁奖"), QStringLiteral("newCupLogo"));
    // It shares its rectangle with timerBtn, so the two must not be shown together.
    medalBtn->hide();
    timerBtn
        = makeButton(QRect(0, 0, 30, 30), 12, QStringLiteral("计时器"), QStringLiteral("timerBtn"));
    rotateBtn = makeButton(
        QRect(30, 0, 30, 30), 13, QStringLiteral("屏幕分享"), QStringLiteral("screenShare"));
    rotateBtn->exitTitleColor = Qt::white;
    rotateBtn->enterTitleColor = QColor(248, 84, 21);
    rotateBtn->exitBgColor = kBackground;
    QFont font = rotateBtn->font();
    font.setPointSize(10);
    rotateBtn->setFont(font);
}

CloseButton *MoreToolsView::makeButton(
    const QRect &frame, int tag, const QString &tip, const QString &image)
{
    auto *button = new CloseButton(this);
    button->setGeometry(frame);
    button->setProperty("tag", tag);
    button->setToolTip(tip);
    button->exitImg = QIcon(QStringLiteral(":/images/%1.png").arg(image));
    button->enterImg = QIcon(QStringLiteral(":/images/%1_selected.png").arg(image));
    button->setImage(button->exitImg);
    button->enterColor = kBackground;
    button->enterTitleColor = Qt::white;
    button->exitTitleColor = Qt::white;
    connect(button, &QAbstractButton::clicked, this, [this, button] { clickMoreAction(button); });
    return button;
}

void MoreToolsView::clickMoreAction(QAbstractButton *sender)
{
    // A button without a tag reads as 0, which is out of range, so it is ignored like a null
    // sender.
    const std::optional<MoreToolType> type
        = sender ? moreToolTypeFromRaw(sender->property("tag").toInt()) : std::nullopt;
    if (!type)
        return;
    // Stored before the call, so a handler that reads toolType finds the new choice.
    toolType = *type;
    if (handleMoreTool)
        handleMoreTool(*type);
}

void MoreToolsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the centre of the 1-pixel pen on pixel centres, which keeps the
    // straight edges sharp and inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.fillPath(path, kBackground);
    p.setPen(QPen(QColor(Qt::lightGray), 1));
    p.drawPath(path);
}
