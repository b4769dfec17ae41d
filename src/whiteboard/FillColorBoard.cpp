/*
 * Lays out a strip of ten colour swatches, a no-fill swatch, a title and a shape preview, and
 * turns a click into a colour string. A swatch's tag minus 10 is its index in realColorArr, so
 * tags 10 to 19 are colours and 20 is no fill. Clicks and the constructor's restoring of the
 * earlier colour both go through selectColorButton(), which moves the mark and then calls
 * selectFillColor if one is set. The preview has no state of its own making: showShape() and
 * setColorFilled() write its fields and ask for a repaint.
 */
#include "whiteboard/FillColorBoard.h"

#include "app/shell/Global.h"
#include "core/Preferences.h"
#include "whiteboard/PaletteParts.h"

#include <QLabel>
#include <QPainter>

using PaletteParts::flippedRect;

ColorBoardShapeTips::ColorBoardShapeTips(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
}

void ColorBoardShapeTips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colorFilled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    // Centred in the 25 x 25 widget, as (25 - 10) / 2 = 7.5. The half also puts the edges of the
    // 1-wide outline on whole pixels, 7 to 18.
    const QRectF shape(7.5, 7.5, 10, 10);
    if (ellipse)
        p.drawEllipse(shape);
    else
        p.drawRect(shape);
}

FillColorBoard::FillColorBoard(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , colorArr(PaletteParts::penColors())
{
    setGeometry(frame);
    realColorArr = colorArr;
    realColorArr.append(QStringLiteral("#00000000"));
    const double W = frame.width(), H = frame.height();
    const int Wi = int(W), Hi = int(H);

    auto *title = new QLabel(QStringLiteral("填充"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPixelSize(13);
    title->setFont(font);
    title->setStyleSheet(QStringLiteral("color: rgb(170, 170, 170); background: transparent;"));
    title->setGeometry(flippedRect(0, H - 20, W, 20, H).toRect());
    m_title = title;

    m_tips = new ColorBoardShapeTips(flippedRect(4, Hi - 47, 25, 25, H).toRect(), this);
    auto *none = new ColorSwatch(realColorArr.last(), 20, this);
    none->noFill = true;
    none->setGeometry(flippedRect(4, Hi - 74, 25, 25, H).toRect());
    // The gap between columns. A width of 220 gives g = 10, so the five columns start at 45, 80,
    // 115, 150 and 185 and the last ends at 210, one gap short of the edge.
    const int g = (Wi - 150) / 7;
    for (int i = 0; i < 10; ++i) {
        auto *b = new ColorSwatch(colorArr.at(i), i + 10, this);
        b->setGeometry(
            flippedRect(2 * g + 25 + (g + 25) * (i % 5), Hi - 47 - 27 * (i / 5), 25, 25, H)
                .toRect());
        m_buttons.append(b);
    }
    m_buttons.append(none);
    for (ColorSwatch *b : std::as_const(m_buttons))
        connect(b, &QAbstractButton::clicked, this, [this, b] { selectColorButton(b); });

    // The stored fill colour, else the one in use.
    Global &global = Global::shared();
    const QString stored = Preferences::shared().stringForKey(PrefKeys::fillColor);
    // A stored colour wins even when the one in use comes earlier in the list: its later match
    // moves the mark, and fillColor then equals it, so no further entry matches. selectFillColor
    // is still empty here, so nothing is reported.
    for (int j = 0; j < realColorArr.size(); ++j) {
        if (stored == realColorArr.at(j)) {
            global.fillColor = stored;
            selectColorButton(buttonWithTag(j + 10));
        } else if (global.fillColor == realColorArr.at(j)) {
            selectColorButton(buttonWithTag(j + 10));
        }
    }
}

void FillColorBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3f, 0x41, 0x43));
    p.drawRoundedRect(rect(), 2, 2);
}

ColorSwatch *FillColorBoard::buttonWithTag(int tag) const
{
    for (ColorSwatch *b : m_buttons) {
        if (b->tag() == tag)
            return b;
    }
    return nullptr;
}

ColorSwatch *FillColorBoard::markedButton() const
{
    for (ColorSwatch *b : m_buttons) {
        if (b->marked())
            return b;
    }
    return nullptr;
}

void FillColorBoard::selectColorButton(ColorSwatch *button)
{
    // buttonWithTag() returns null for a tag no swatch has.
    if (!button)
        return;
    for (ColorSwatch *b : std::as_const(m_buttons))
        b->setMarked(b == button);
    const int k = button->tag() - 10;
    if (selectFillColor && k >= 0 && k <= 10)
        selectFillColor(realColorArr.at(k));
}

void FillColorBoard::setColorFilled(bool filled)
{
    m_colorFilled = filled;
    m_tips->colorFilled = filled;
    m_tips->update();
}

void FillColorBoard::showShape(LeftToolType type)
{
    leftType = type;
    m_tips->leftToolType = type;
    m_tips->ellipse = type == LeftToolType::ellipse;
    // Runs after ellipse is set, because it is what asks the preview to repaint.
    setColorFilled(true);
    show();
}
