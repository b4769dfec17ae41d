/*
 * Builds the palette from child widgets laid out in lower-left figures, and paints the panel
 * behind them. A click goes to selectColorButton or selectGraphButton, which moves the mark first
 * and then calls the owner's callback. The callbacks are looked up at the time of the choice, so
 * they can be set after construction and may stay empty. Swatches and shapes are found again by
 * tag. Leaving the palette is announced by notification, not by callback.
 */
#include "whiteboard/ColorBoardView.h"

#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/Preferences.h"
#include "whiteboard/FillColorBoard.h"
#include "whiteboard/FontSlider.h"
#include "whiteboard/PaletteParts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

using PaletteParts::flippedRect;

namespace {
// Each shape's tip names the key that chooses it on a canvas: Option with 3
// gives the ellipse and with 4 the rectangle, so those two buttons, which
// stand rectangle first, carry 4 and 3.
const char *const kTips[] = {"⎇+1", "⎇+2", "⎇+4", "⎇+3"};
}

ColorGraphBtn::ColorGraphBtn(ColorGraphBtnType t, const QString &tip, QWidget *parent)
    : QAbstractButton(parent)
    , type(t)
    , customTip(tip)
{
    setCursor(Qt::PointingHandCursor);
}

// Changes this button alone; selectGraphButton sees to it that one shape at a time is on.
void ColorGraphBtn::setOn(bool on)
{
    m_on = on;
    update();
}

// The tip is set anew on each entry, so a changed customTip shows the next time the pointer comes
// in.
void ColorGraphBtn::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setToolTip(customTip);
}

// The shape's picture, 15 x 15 in the middle: brighter while on.
void ColorGraphBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_on) {
        QPainterPath bg;
        bg.addRoundedRect(QRectF(rect()), 3, 3);
        p.fillPath(bg, QColor(0x12, 0x15, 0x1a));
    }
    const QRectF icon(width() / 2.0 - 7.5, height() / 2.0 - 7.5, 15, 15);
    p.setPen(QPen(m_on ? QColor(0xff, 0xff, 0xff) : QColor(0xa7, 0xa7, 0xa7), 1.5));
    p.setBrush(Qt::NoBrush);
    // Leaves an 11 x 11 figure, so the 1.5 wide pen stays within the icon.
    const QRectF r = icon.adjusted(2, 2, -2, -2);
    switch (type) {
    case ColorGraphBtnType::curveBtn: {
        // The first control point lies at the top and the second at the bottom, which bends the
        // line into an S that starts and ends at mid height.
        QPainterPath wave(QPointF(r.left(), r.center().y()));
        wave.cubicTo(QPointF(r.left() + r.width() / 3, r.top()),
            QPointF(r.left() + 2 * r.width() / 3, r.bottom()), QPointF(r.right(), r.center().y()));
        p.drawPath(wave);
        break;
    }
    case ColorGraphBtnType::lineBtn:
        p.drawLine(r.bottomLeft(), r.topRight());
        break;
    case ColorGraphBtnType::rectBtn:
        p.drawRect(r);
        break;
    case ColorGraphBtnType::circleBtn:
        p.drawEllipse(r);
        break;
    }
}

ColorBoardView::ColorBoardView(QWidget *parent)
    : QWidget(parent)
    , colorArr(PaletteParts::penColors())
{
    resize(kWidth + 10, kHeight);
    const int W = kWidth, H = kHeight;
    const int Wi = W, Hi = H;

    // Swatches.
    const int c = Wi - 150, g = c / 7, m = c / 14 + 12;
    // Two rows of five. With a width of 178, c is 28, g is 4 and m is 14, so the columns start at
    // 18, 47, 76, 105 and 134, and the rows' lower edges lie 115 and 88 above the palette's
    // bottom. The index i is also the swatch's tag and its place in colorArr.
    for (int i = 0; i < 10; ++i) {
        auto *swatch = new ColorSwatch(colorArr.at(i), i, this);
        swatch->setGeometry(flippedRect(m + g * (1 + i % 5) + colorBtnWidth * (i % 5),
            Hi - 82 - 27 * (i / 5), colorBtnWidth, colorBtnWidth, H)
                                .toRect());
        connect(
            swatch, &QAbstractButton::clicked, this, [this, swatch] { selectColorButton(swatch); });
        m_swatches.append(swatch);
    }

    // Pen weight.
    m_slider = new FontSlider(flippedRect(0, H - 55, W, 30, H).toRect(), this);
    QPointer<ColorBoardView> self = this;
    m_slider->sliderValueCallBack = [self](float v) {
        if (self && self->selectPenWeight)
            self->selectPenWeight(v);
    };

    // Shapes.
    m_graphBaseV = new QWidget(this);
    m_graphBaseV->setGeometry(flippedRect(0, H - 25, W, 25, H).toRect());
    // Takes off two side margins of 18 and three gaps of 12: (178 - 72) / 4 = 26.5. The buttons
    // start at 18, 56.5, 95 and 133.5, and the last ends at 160.
    const double bw = (W - 36 - 36) * 0.25;
    for (int k = 0; k < 4; ++k) {
        // The loop relies on the shape values running from 0 to 3 in the order of kTips; a change
        // to either order puts the wrong tip on a button.
        const auto type = ColorGraphBtnType(k);
        auto *b = new ColorGraphBtn(type, QString::fromUtf8(kTips[k]), m_graphBaseV);
        b->setGeometry(flippedRect(18 + k * (bw + 12), 5, bw, 20, 25).toRect());
        b->setProperty("tag", colorGraphBtnTag(type));
        connect(b, &QAbstractButton::clicked, this, [this, b] { selectGraphButton(b); });
        m_shapes.append(b);
    }
    // Turned on directly rather than through selectGraphButton, so building a palette leaves
    // Global::chooseGraphBtn as it is.
    selectBtn = m_shapes.first();
    selectBtn->setOn(true);

    // The stored pen colour, else the one in use.
    Global &global = Global::shared();
    const QString stored = Preferences::shared().stringForKey(PrefKeys::chooseColor);
    // Each match moves the mark, so the last one stands. If the global colour is swatch 0 and the
    // stored one swatch 5, 0 is marked first, then the global takes the stored colour and 5 is
    // marked. A colour outside the list marks nothing. selectPenColor is still empty here, so none
    // of this is reported or stored again.
    for (int j = 0; j < colorArr.size(); ++j) {
        if (stored == colorArr.at(j)) {
            global.chooseColor = stored;
            selectColorButton(m_swatches.at(j));
        } else if (global.chooseColor == colorArr.at(j)) {
            selectColorButton(m_swatches.at(j));
        }
    }

    // Takes the lowest 80 points of the palette and stays hidden until a rectangle or ellipse
    // calls for it.
    m_fillBoard = new FillColorBoard(flippedRect(0, 0, W, fillColorBorHeight, H).toRect(), this);
    m_fillBoard->hide();
}

// The flipped heights come out at 20, 25 and 30 from the top, so the tip points right at (188,
// 25), into the 10 extra points of width.
QPolygonF ColorBoardView::pointerTriangle()
{
    const double W = kWidth, H = kHeight;
    // From the lower left: (W, H - 20), (W + 10, H - 25), (W, H - 30).
    return QPolygonF(
        {QPointF(W, H - (H - 20)), QPointF(W + 10, H - (H - 25)), QPointF(W, H - (H - 30))});
}

void ColorBoardView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor panel(0x3f, 0x41, 0x43);
    const double W = kWidth, H = kHeight;
    // The top panel (its 5 points above the view are not drawn) and the body.
    QPainterPath top;
    top.addRoundedRect(flippedRect(0, H - 65, W, 70, H), 2, 2);
    p.fillPath(top, panel);
    // The body runs from 80 up to 132, where the top panel begins. The lowest 80 points are left
    // unpainted, as the fill board stands there.
    p.fillRect(flippedRect(0, fillColorBorHeight, W, H - 65 - fillColorBorHeight, H), panel);
    p.setPen(Qt::NoPen);
    p.setBrush(panel);
    p.drawPolygon(pointerTriangle());
}

ColorSwatch *ColorBoardView::markedSwatch() const
{
    for (ColorSwatch *s : m_swatches) {
        if (s->marked())
            return s;
    }
    return nullptr;
}

// Tags 0 to 9 serve directly as list indexes, because the swatches were appended in tag order. A
// tag that is neither a swatch's nor a shape's gives null.
QWidget *ColorBoardView::viewWithTag(int tag) const
{
    // In the order of the palette's subviews: swatches, then the shape row
    // (the fill board's own tags, 10...20, come after).
    if (tag >= 0 && tag < m_swatches.size())
        return m_swatches.at(tag);
    if (auto type = colorGraphBtnTypeFromTag(tag))
        return graphButton(*type);
    return nullptr;
}

ColorGraphBtn *ColorBoardView::graphButton(ColorGraphBtnType type) const
{
    for (ColorGraphBtn *b : m_shapes) {
        if (b->type == type)
            return b;
    }
    return nullptr;
}

// Marks the given swatch, clears the others, then reports its colour. Choosing the marked swatch
// again reports it again. The tag is checked against colorArr because that list is public and
// could be shorter than the row of swatches.
void ColorBoardView::selectColorButton(ColorSwatch *swatch)
{
    if (!swatch)
        return;
    for (ColorSwatch *s : std::as_const(m_swatches))
        s->setMarked(s == swatch);
    if (selectPenColor && swatch->tag() >= 0 && swatch->tag() < colorArr.size())
        selectPenColor(colorArr.at(swatch->tag()));
}

void ColorBoardView::selectGraphButton(ColorGraphBtn *button)
{
    if (!button)
        return;
    // The old button goes off before the new one goes on, so pressing the current shape leaves it
    // on.
    if (selectBtn)
        selectBtn->setOn(false);
    selectBtn = button;
    button->setOn(true);
    // Stored before the callback, so whoever handles the shape reads the new one from the shared
    // state.
    Global::shared().chooseGraphBtn = button->type;
    if (selectShape)
        selectShape(button->type);
}

// The fill board follows the row and the shape. With the ellipse chosen, hiding the row hides the
// fill colours too, and showing it brings them back, since selectBtn is kept.
void ColorBoardView::setShapeRowHidden(bool hidden)
{
    m_graphBaseV->setHidden(hidden);
    const bool shape = selectBtn
        && (selectBtn->type == ColorGraphBtnType::rectBtn
            || selectBtn->type == ColorGraphBtnType::circleBtn);
    m_fillBoard->setVisible(!hidden && shape);
}

void ColorBoardView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    mouseEntered = true;
}

void ColorBoardView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Cleared before posting, so observers that look at the flag find the pointer gone. The
    // palette travels along as the notification's object.
    mouseEntered = false;
    NotificationCenter::defaultCenter().post(
        NotificationNames::colorBoardExitedBtn, QVariant::fromValue<QObject *>(this));
}
