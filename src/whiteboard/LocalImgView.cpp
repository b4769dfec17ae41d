/*
 * Paints a picture item in layers: the image or its placeholder, then the reload button, then the
 * selection marks if it is selected. paint() turns the percent frame into a target rectangle once,
 * and the helpers place their parts from that rectangle. The painter's state is saved and restored
 * around each layer, so later drawing is not affected.
 */
#include "whiteboard/LocalImgView.h"

#include <QPainter>

namespace {
// An image, not a pixmap: tiles are painted on worker threads too.
const QImage &reloadImage()
{
    // Loaded on first use; C++ makes the initialisation of a local static happen once even when
    // several threads get here together.
    static const QImage image(QStringLiteral(":/images/pptReload.png"));
    return image;
}

const QImage &placeholderImage()
{
    static const QImage image(QStringLiteral(":/images/bg_image.png"));
    return image;
}
} // namespace

LocalImgView::LocalImgView()
    : CanvasItem(Kind::image)
{
}

std::unique_ptr<LocalImgView> LocalImgView::copy() const
{
    // fielUrl, ownFile, uploaded and loadTicket keep their defaults, so the copy lays no claim to
    // the source's local file.
    auto c = std::make_unique<LocalImgView>();
    c->lid = lid;
    c->remoteUrl = remoteUrl;
    c->frame = frame;
    c->wHRatio = wHRatio;
    c->image = image;
    c->zPosition = zPosition;
    c->upload = upload;
    return c;
}

void LocalImgView::paint(QPainter &painter, double scale) const
{
    const QRectF target(frame.topLeft() * scale, frame.size() * scale);
    if (target.isEmpty())
        return;
    // Until its image arrives the picture shows the program's placeholder,
    // scaled down to the frame but never up; the image itself fits the frame.
    const QImage &shown = image.isNull() ? placeholderImage() : image;
    // A 200 x 100 image in a 100 x 100 target becomes 100 x 50 and is centred, leaving 25 free
    // above and below.
    QSizeF size = shown.deviceIndependentSize();
    if (!image.isNull() || size.width() > target.width() || size.height() > target.height())
        size.scale(target.size(), Qt::KeepAspectRatio);
    if (!shown.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF placed(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
        painter.drawImage(placed, shown);
        painter.restore();
    }
    paintReloadButton(painter, target);
    paintSelection(painter, target);
}

QRectF LocalImgView::reloadButtonRect(const QRectF &shown)
{
    // With a right edge at 200 the button spans 165 to 180, while the handle starts at 190.
    return QRectF(shown.right() - 20 - 15, shown.top(), 15, 15);
}

void LocalImgView::paintReloadButton(QPainter &painter, const QRectF &target) const
{
    const QImage &icon = reloadImage();
    if (icon.isNull())
        return;
    const QRectF button = reloadButtonRect(target);
    // Scaled down to the button, never up.
    QSizeF size = icon.deviceIndependentSize();
    if (size.width() > button.width() || size.height() > button.height())
        size.scale(button.size(), Qt::KeepAspectRatio);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(button.center() - QPointF(size.width() / 2, size.height() / 2), size), icon);
    painter.restore();
}

void LocalImgView::paintSelection(QPainter &painter, const QRectF &target) const
{
    if (!selected)
        return;
    painter.save();
    QPen dash(Qt::white, 1);
    dash.setDashPattern({6, 3});
    dash.setJoinStyle(Qt::RoundJoin);
    painter.setPen(dash);
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so the line stays inside the target.
    painter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
    const double h = kHandlePoints;
    for (const QPointF &corner : {target.topLeft(), QPointF(target.left(), target.bottom() - h),
             QPointF(target.right() - h, target.top()),
             QPointF(target.right() - h, target.bottom() - h)})
        painter.fillRect(QRectF(corner, QSizeF(h, h)), QColor(0xff, 0x3b, 0x30));
    painter.restore();
}
