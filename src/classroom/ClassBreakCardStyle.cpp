/*
 * Builds the look of the break cards: a painted rounded background, plus ready-styled buttons,
 * labels and colour fills that the caller still has to place. Each widget made here is owned by
 * the parent passed in.
 */
#include "classroom/ClassBreakCardStyle.h"

#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace ClassBreakCardStyle {

void paintCard(QWidget *card)
{
    // Works only while the card handles its paint event; the corners outside the 5 px radius are
    // left unpainted.
    QPainter p(card);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(card->rect()), 5, 5);
    p.fillPath(path, ColorHelper::fromHexStringWithHex(QStringLiteral("#313338")));
}

QPushButton *orangeButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 4px; "
                                         "background: rgb(248,84,21); color: white; "
                                         "font-size: 14px; }"));
    return button;
}

AlimentTextF *label(const QString &text, int fontSize, const QColor &color, Qt::Alignment alignment,
    QWidget *parent)
{
    auto *l = new AlimentTextF(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    QFont font = l->font();
    font.setPixelSize(fontSize);
    l->setFont(font);
    l->setTextColor(color);
    l->setHorizontalAlignment(alignment);
    return l;
}

QWidget *filledView(const QColor &color, QWidget *parent)
{
    auto *v = new QWidget(parent);
    v->setAttribute(Qt::WA_StyledBackground);
    // name() yields #rrggbb, so a translucent colour comes out opaque. With no selector, the rule
    // also reaches child widgets.
    v->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
    return v;
}

} // namespace ClassBreakCardStyle
