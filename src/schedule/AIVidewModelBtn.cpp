/*
 * Draws a flat text button that turns orange and gets a dashed frame under the pointer: enter and
 * leave set one flag, and paintEvent reads it. A button without text ignores both.
 */
#include "schedule/AIVidewModelBtn.h"

#include "app/controls/CloseButton.h"

#include <QPainter>

namespace {
const QColor kOrange(248, 84, 21);
}

AIVidewModelBtn::AIVidewModelBtn(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    QFont f = font();
    f.setPixelSize(int(myFontSize));
    setFont(f);
}

void AIVidewModelBtn::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (text().isEmpty())
        return;
    setTitleColor(this, kOrange);
    m_outline = true;
    update();
}

void AIVidewModelBtn::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (text().isEmpty())
        return;
    setTitleColor(this, Qt::black);
    m_outline = false;
    update();
}

void AIVidewModelBtn::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!m_outline)
        return;
    QPainter p(this);
    QPen pen(kOrange, 2);
    // Dash lengths count in pen widths: with a width of 2 this is 6 pixels drawn and 3 left out.
    pen.setDashPattern({3, 1.5});
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    // The pen is centred on its path, so pulling the rectangle in by 1 keeps the whole stroke
    // inside the button.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
}
