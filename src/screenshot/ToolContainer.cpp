/*
 * Lays out the cancel and confirm buttons on a rounded white bar and passes a click on either to
 * the toolClick callback as the button's tag. The bar accepts its own mouse events, so they do not
 * travel up to the overlay and start a drag or confirm.
 */
#include "screenshot/ToolContainer.h"

#include "screenshot/ImageButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ToolContainer::ToolContainer(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(83, 26);
    setCursor(Qt::ArrowCursor);
    cancelButton = ImageButton::createButton(
        QImage(QStringLiteral(":/images/ScreenCapture_toolbar_cross_normal.png")), {});
    okButton = ImageButton::createButton(
        QImage(QStringLiteral(":/images/ScreenCapture_toolbar_tick_normal.png")), {});
    cancelButton->setTag(0);
    okButton->setTag(1);
    tools = {cancelButton, okButton};
    for (int i = 0; i < tools.size(); ++i) {
        ImageButton *button = tools[i];
        button->setParent(this);
        // The buttons span 10 to 38 and 45 to 73, which leaves 10 free on both sides of the 83
        // wide bar.
        button->setGeometry(10 + 35 * i, 0, 28, 26);
        button->setAction([this](ImageButton *sender) { onToolClick(sender); });
    }
}

void ToolContainer::onToolClick(ImageButton *sender)
{
    // The callback is empty until someone sets it, and calling an empty std::function throws.
    if (toolClick)
        toolClick(sender->tag());
}

void ToolContainer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(clip, Qt::white);
}

void ToolContainer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void ToolContainer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void ToolContainer::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
