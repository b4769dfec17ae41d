/*
 * Implements a flat button that paints its own background, icon and title. Hovering swaps the
 * enter and exit fields into the current background, palette and icon, which paintEvent then
 * reads. Subclass state is not involved: the setters store a value and schedule a repaint.
 */
#include "app/controls/CloseButton.h"

#include "app/helpers/ColorHelper.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

void setTitleColor(QAbstractButton *button, const QColor &color)
{
    if (!button)
        return;
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, color);
    pal.setColor(QPalette::WindowText, color);
    button->setPalette(pal);
    // Only a font with neither a point nor a pixel size gets the fallback; QFont reports -1 for
    // whichever unit is not in use.
    if (button->font().pointSizeF() <= 0 && button->font().pixelSize() <= 0) {
        QFont font = button->font();
        font.setPixelSize(14);
        button->setFont(font);
    }
    button->update();
}

CloseButton::CloseButton(QWidget *parent)
    : QPushButton(parent)
    , enterColor(ColorHelper::baseBackColor())
    , exitTitleColor(ColorHelper::baseBackColor())
{
    setFlat(true);
    setText(QString());
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void CloseButton::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

// Gives both hover states the same colours, then applies them at once, so the look holds from now
// on without waiting for the mouse. Hover images still switch if they are set.
void CloseButton::setSteadyLook(const QColor &background, const QColor &title)
{
    enterColor = exitBgColor = background;
    enterTitleColor = exitTitleColor = title;
    setBackgroundColor(background);
    setTitleColor(this, title);
}

void CloseButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QColor CloseButton::titleColor() const
{
    return palette().color(QPalette::ButtonText);
}

void CloseButton::setImage(const QIcon &image)
{
    setIcon(image);
    update();
}

void CloseButton::mouseEntered()
{
    setBackgroundColor(enterColor);
    setTitleColor(this, enterTitleColor);
    if (!enterImg.isNull())
        setIcon(enterImg);
    isEntered = true;
}

// Applies the exit colours over whatever was set during the hover; a null exitImg keeps the icon
// now shown.
void CloseButton::mouseExited()
{
    setBackgroundColor(exitBgColor);
    setTitleColor(this, exitTitleColor);
    if (!exitImg.isNull())
        setIcon(exitImg);
    isEntered = false;
}

void CloseButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    mouseEntered();
}

void CloseButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    mouseExited();
}

void CloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully transparent background is not painted, so what lies behind the button shows through.
    if (m_background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(path, m_background);
    }
    const bool hasTitle = !text().isEmpty();
    if (!icon().isNull()) {
        // Scaled proportionally down, never up past the button.
        QSize box = hasTitle ? iconSize() : size();
        const QList<QSize> sizes = icon().availableSizes();
        QSize natural = sizes.isEmpty() ? box : sizes.first();
        QSize drawn = natural.scaled(box, Qt::KeepAspectRatio);
        // Undoes any enlargement by scaled(): for a 40 x 40 box, an 80 x 40 icon becomes 40 x 20,
        // but a 20 x 20 one stays as it is.
        if (natural.width() <= box.width() && natural.height() <= box.height())
            drawn = natural;
        QRect target(QPoint(0, 0), drawn);
        target.moveCenter(rect().center());
        // Beside a title the icon sits 4 pixels from the left edge, still vertically centred.
        if (hasTitle)
            target.moveLeft(4);
        icon().paint(
            &painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    if (hasTitle) {
        painter.setPen(titleColor());
        painter.setFont(font());
        // The title is centred on the whole button and shortened with an ellipsis only when it is
        // wider than the button.
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
}
