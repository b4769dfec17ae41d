/*
 * Paints a sticker message by turning the element's data into a picture name and that name into an
 * image. paintContent prefers the current frame from StickerMovies and falls back to the still
 * picture cached by stickerImage.
 */
#include "messaging/chatlist/ChatStickerBubbleView.h"

#include "core/StickerCollect.h"
#include "messaging/stickers/StickerMovies.h"

#include <QHash>
#include <QPainter>
#include <QStringDecoder>
#include <QWidget>

std::optional<QString> ChatStickerBubbleView::stickerImageName(const V2TIMFaceElem &faceItem)
{
    if (faceItem.data.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = decoder(faceItem.data);
    if (decoder.hasError())
        return std::nullopt;
    const QString image = StickerCollect::shared().kvxStickersDic.value(name);
    // The missing suffix matters: a table value "abc" becomes "abc.gif" and is looked up under
    // :/gifs, while this name skips the animation and loads from :/images as a png.
    if (image.isEmpty())
        return QStringLiteral("msg_img_broken");
    return image + QStringLiteral(".gif");
}

QImage ChatStickerBubbleView::stickerImage(const QString &imageName)
{
    static QHash<QString, QImage> decoded;
    auto found = decoded.find(imageName);
    if (found == decoded.end()) {
        QImage image(imageName.endsWith(QStringLiteral(".gif"))
                ? QStringLiteral(":/gifs/%1").arg(imageName)
                : QStringLiteral(":/images/%1.png").arg(imageName));
        if (image.isNull() && imageName.endsWith(QStringLiteral(".gif")))
            image = QImage(QStringLiteral(":/images/msg_img_broken.png"));
        // Failed loads are stored too, so a null image is not tried again on later paints.
        found = decoded.insert(imageName, image);
    }
    return found.value();
}

void ChatStickerBubbleView::paintContent(
    QPainter &p, const QRect &rect, const ChatlistModel *model) const
{
    const auto *face = model ? std::get_if<V2TIMFaceElem>(&model->timElem) : nullptr;
    if (!face)
        return;
    const std::optional<QString> name = stickerImageName(*face);
    if (!name)
        return;
    // A sticker moves: its frame now, and a repaint at the next one.
    QImage image;
    // chopped(4) takes ".gif" off again. The cast gives null when the painter draws on something
    // other than a widget.
    if (name->endsWith(QStringLiteral(".gif")))
        image
            = StickerMovies::shared().frame(name->chopped(4), dynamic_cast<QWidget *>(p.device()));
    if (image.isNull())
        image = stickerImage(*name);
    if (image.isNull())
        return;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the inset rectangle: 100 by 80 becomes 80 by 70, whatever its
    // own proportions.
    p.drawImage(QRectF(rect).adjusted(10, 5, -10, -5), image);
    p.restore();
}
