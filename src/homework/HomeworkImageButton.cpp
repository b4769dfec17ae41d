/*
 * Loads a button's two pictures from the resources once, at construction, and centres the one that
 * fits the button's state whenever it paints.
 */
#include "homework/HomeworkImageButton.h"

#include <QPainter>

HomeworkImageButton::HomeworkImageButton(
    const QString &image, const QString &alternateImage, const QString &toolTip, QWidget *parent)
    : QPushButton(parent)
    , m_imageName(image)
    , m_alternateName(alternateImage)
    , m_image(named(image))
    , m_alternate(named(alternateImage))
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setToolTip(toolTip);
    setFixedSize(20, 20);
}

// A name without a resource gives a null pixmap and no error, which paintEvent tests for.
QPixmap HomeworkImageButton::named(const QString &name)
{
    return QPixmap(QStringLiteral(":/images/") + name + QStringLiteral(".png"));
}

void HomeworkImageButton::paintEvent(QPaintEvent *)
{
    const QPixmap &picture = isDown() && !m_alternate.isNull() ? m_alternate : m_image;
    if (picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Measured in widget units so that high-density pictures are not taken for larger ones; the
    // source rectangle below stays in pixels.
    QSizeF size = picture.deviceIndependentSize();
    // Pictures are shrunk but not enlarged: 40 x 20 becomes 20 x 10 at y 5, while 16 x 16 keeps
    // its size at 2, 2.
    if (size.width() > width() || size.height() > height())
        size.scale(QSizeF(this->size()), Qt::KeepAspectRatio);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF target(
        (width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    p.drawPixmap(target, picture, QRectF(picture.rect()));
}
