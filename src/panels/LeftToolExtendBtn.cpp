/*
 * Paints the button's icon centred and as large as fits, with the picture chosen by `extended`.
 * Code that changes the flag must call showImageForState() afterwards.
 */
#include "panels/LeftToolExtendBtn.h"

#include <QPainter>

LeftToolExtendBtn::LeftToolExtendBtn(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    showImageForState();
}

void LeftToolExtendBtn::showImageForState()
{
    setIcon(QIcon(extended ? QStringLiteral(":/images/leftToolHideImg.png")
                           : QStringLiteral(":/images/leftToolShowImg.png")));
    update();
}

void LeftToolExtendBtn::paintEvent(QPaintEvent *)
{
    // The picture fills the tab, scaled proportionally.
    QPainter p(this);
    const QPixmap pixmap = icon().pixmap(size());
    if (pixmap.isNull())
        return;
    // The icon may give a smaller pixmap than asked: 20 x 20 in a 30 x 60 tab becomes 30 x 30,
    // drawn at (0, 15).
    const QSize shown = pixmap.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawPixmap(
        QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
        pixmap);
}
