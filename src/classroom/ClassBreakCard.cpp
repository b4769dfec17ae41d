/*
 * Provides the rounded dark panel of a card and helpers that make its buttons, labels and filled
 * areas. The constructor fixes the frame and the layer; each resize then goes to layoutSubviews.
 * The helpers set only the look, so the caller has to place what they return.
 */
#include "classroom/ClassBreakCard.h"

#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "panels/LayerStack.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

ClassBreakCard::ClassBreakCard(const QRect &frame, bool isForced, QWidget *parent)
    : ClickShield(parent)
    , m_isForced(isForced)
{
    setSwallowsWheel(false);
    // The card is not visible yet, so Qt holds the resize event back until just before the first
    // show, when construction is over.
    setGeometry(frame);
    // The card asks the teacher to act: the room's floating windows (the
    // countdown) must not cover it.
    LayerStack::setLayer(this, LayerStack::kDialogLayer);
}

void ClassBreakCard::resizeEvent(QResizeEvent *)
{
    layoutSubviews();
}

void ClassBreakCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 5);
    // The corners outside the path stay unpainted.
    p.fillPath(path, hex("#313338"));
}

QPushButton *ClassBreakCard::orangeButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 4px; "
                                         "background: rgb(248,84,21); color: white; "
                                         "font-size: 14px; }"));
    return button;
}

AlimentTextF *ClassBreakCard::label(const QString &text, int fontSize, const QColor &color,
    Qt::Alignment alignment, QWidget *parent)
{
    auto *l = new AlimentTextF(parent);
    // Plain text makes markup in the text, such as "<b>", appear literally.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    QFont font = l->font();
    font.setPixelSize(fontSize);
    l->setFont(font);
    l->setTextColor(color);
    l->setHorizontalAlignment(alignment);
    return l;
}

QWidget *ClassBreakCard::filledView(const QColor &color, QWidget *parent)
{
    auto *v = new QWidget(parent);
    // Has the widget's background drawn from the style sheet.
    v->setAttribute(Qt::WA_StyledBackground);
    // name() gives #rrggbb without alpha, so a half-transparent black comes out as solid #000000.
    // The rule has no selector and therefore also reaches widgets placed inside the view.
    v->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
    return v;
}

QColor ClassBreakCard::hex(const char *text)
{
    return ColorHelper::fromHexStringWithHex(QLatin1String(text));
}
