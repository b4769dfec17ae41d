/*
 * Replaces the image handler of a text field's document layout with one that paints from scaled
 * copies. A paint looks for a copy of the right size; if there is none it draws the picture
 * roughly, has a copy made in the background and repaints the viewport when that arrives. The
 * handler it replaced is kept for images that are not stored as a QImage or have no explicit size.
 */
#include "messaging/FieldPictureHandler.h"

#include "app/helpers/PictureDecoder.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFormat>
#include <QUrl>

namespace {
// A field shows a few pictures at most: older copies go first.
constexpr int kMaxCopies = 16;
} // namespace

void FieldPictureHandler::install(QTextEdit *field)
{
    QAbstractTextDocumentLayout *layout = field->document()->documentLayout();
    // Fetched before registerHandler, which would otherwise make the lookup return the new
    // handler.
    auto *qt = dynamic_cast<QObject *>(layout->handlerForObject(QTextFormat::ImageObject));
    layout->registerHandler(QTextFormat::ImageObject, new FieldPictureHandler(field, qt));
}

// The layout is the parent and so owns the handler. The interface pointer cannot tell when its
// object dies, so m_qt watches the same object and is tested before each use of m_qtDrawing.
FieldPictureHandler::FieldPictureHandler(QTextEdit *field, QObject *qtHandler)
    : QObject(field->document()->documentLayout())
    , m_viewport(field->viewport())
    , m_qt(qtHandler)
    , m_qtDrawing(qobject_cast<QTextObjectInterface *>(qtHandler))
{
}

QImage FieldPictureHandler::pictureOf(QTextDocument *doc, const QTextFormat &format)
{
    const QVariant data
        = doc->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    return data.userType() == QMetaType::QImage ? data.value<QImage>() : QImage();
}

QSizeF FieldPictureHandler::intrinsicSize(
    QTextDocument *doc, int posInDocument, const QTextFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    if (image.hasProperty(QTextFormat::ImageWidth) && image.hasProperty(QTextFormat::ImageHeight)) {
        // As Qt sizes it, without making a pixmap of the picture to do so.
        qreal scale = 1;
        if (const QPaintDevice *device = doc->documentLayout()->paintDevice())
            scale = device->logicalDpiY() / 96.0;
        // On a 144 dpi device the scale is 1.5, so a 300 by 225 format takes 450 by 337.5.
        return QSizeF(qRound(image.width()), qRound(image.height())) * scale;
    }
    return m_qt && m_qtDrawing ? m_qtDrawing->intrinsicSize(doc, posInDocument, format) : QSizeF();
}

void FieldPictureHandler::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc,
    int posInDocument, const QTextFormat &format)
{
    const QImage picture = pictureOf(doc, format);
    if (picture.isNull()) {
        if (m_qt && m_qtDrawing)
            m_qtDrawing->drawObject(painter, rect, doc, posInDocument, format);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    // In device pixels: a 300 by 225 rect at ratio 2 needs 600 by 450, and pictures up to 1200 by
    // 900 are then drawn without a copy.
    const QSize size = (rect.size() * ratio).toSize();
    if (size.isEmpty())
        return;
    // Near its size already: drawn as it is.
    if (picture.width() <= size.width() * 2 && picture.height() <= size.height() * 2) {
        painter->drawImage(rect, picture);
        return;
    }
    // The size is part of the key, so a change of screen ratio or shown size gets its own copy.
    const Key key {picture.cacheKey(), size};
    const auto found = m_copies.constFind(key);
    if (found != m_copies.constEnd()) {
        painter->drawImage(rect, *found);
        return;
    }
    // Until its copy is made, drawn straight from the picture: no smoothing,
    // only the pixels that show are read.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(rect, picture);
    painter->restore();
    // Further paints while the copy is being made must not queue the same work again.
    if (m_scaling.contains(key))
        return;
    m_scaling.insert(key);
    QPointer<FieldPictureHandler> self(this);
    PictureDecoder::run<QImage>(
        PictureDecoder::Reader::chat, this,
        [picture, size] {
            QImage copy = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return copy;
        },
        [self, key, ratio](QImage copy) {
            if (!self)
                return;
            // Removed before the null test, so that a scaling that failed can be tried again at a
            // later paint.
            self->m_scaling.remove(key);
            if (copy.isNull())
                return;
            copy.setDevicePixelRatio(ratio);
            // Empties the whole cache once it holds 16 copies; a picture still on screen has its
            // copy made again when next painted.
            if (self->m_copies.size() >= kMaxCopies)
                self->m_copies.clear();
            self->m_copies.insert(key, copy);
            ++self->m_made;
            if (self->m_viewport)
                self->m_viewport->update();
        });
}
