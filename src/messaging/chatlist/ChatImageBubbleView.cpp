#include "messaging/chatlist/ChatImageBubbleView.h"

#include "app/helpers/WebImageLoader.h"

#include <QCache>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

// Local pictures decoded once, at bubble size.
QCache<QString, QImage> &localPictures()
{
    static QCache<QString, QImage> cache(64);
    return cache;
}

} // namespace

QImage ChatImageBubbleView::pictureOf(const V2TIMImageElem &elem, QWidget *repaint)
{
    if (!elem.path.isEmpty()) {
        if (QImage *cached = localPictures().object(elem.path))
            return *cached;
        QImageReader reader(elem.path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && (size.width() > 600 || size.height() > 600))
            reader.setScaledSize(size.scaled(600, 600, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull()) {
            localPictures().insert(elem.path, new QImage(image));
            return image;
        }
    }
    std::shared_ptr<V2TIMImage> thumb;
    for (const auto &image : elem.imageList)
        if (image && image->type == V2TIM_IMAGE_TYPE_THUMB)
            thumb = image;
    if (!thumb)
        return {};
    const QUrl url(thumb->url);
    if (!url.isValid() || url.isRelative())
        return {};
    WebImageLoader &loader = WebImageLoader::shared();
    const QImage cached = loader.cachedImage(url);
    if (!cached.isNull())
        return cached;
    QPointer<QWidget> view(repaint);
    loader.load(url, repaint, [view](const WebImageResult &result) {
        if (view && result.ok())
            view->update();
    });
    return {};
}

void ChatImageBubbleView::paintContent(
    QPainter &p, const QRect &rect, const ChatlistModel *model) const
{
    const auto *elem = model ? std::get_if<V2TIMImageElem>(&model->timElem) : nullptr;
    if (!elem)
        return;
    const QImage image = pictureOf(*elem, dynamic_cast<QWidget *>(p.device()));
    const QRect area = rect.adjusted(15, 10, -15, -10);
    p.save();
    if (image.isNull()) {
        p.fillRect(area, QColor(0xE5, 0xE5, 0xEA));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize shown = image.size().scaled(area.size(), Qt::KeepAspectRatio);
        p.drawImage(
            QRect(area.left() + (area.width() - shown.width()) / 2,
                area.top() + (area.height() - shown.height()) / 2, shown.width(), shown.height()),
            image);
    }
    p.restore();
}
