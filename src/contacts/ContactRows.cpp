/*
 * Draws list rows from a layout function and the model's roles. Both sizeHint and paint ask the
 * same function for the row's width, so the measured height and the painted parts agree. The
 * delegate keeps no state for single rows; everything that differs between them comes from the
 * index.
 */
#include "contacts/ContactRows.h"

#include "app/controls/BaseView.h"
#include "contacts/RowIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace ContactRows {

// `layout` must hold a function: an empty one would throw at the first measuring or painting.
RowDelegate::RowDelegate(LayoutFor layout, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_layout(std::move(layout))
{
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), m_layout(option.rect.width()).height);
}

void RowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const Layout l = m_layout(r.width());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(StudentRowView::defaultRowColor());
        // Inset so that neighbouring fills do not touch: a row of 200 × 40 gets a fill of 196 ×
        // 38.
        painter->drawRoundedRect(r.adjusted(2, 1, -2, -1), 4, 4);
    }
    const QRect icon = l.icon.translated(r.topLeft());
    const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!pixmap.isNull()) {
        if (l.iconRadius > 0) {
            QPainterPath clip;
            clip.addRoundedRect(icon, l.iconRadius, l.iconRadius);
            painter->setClipPath(clip);
        }
        painter->drawPixmap(icon, pixmap);
        // The clip has to go before the title and check box are drawn, since both lie outside the
        // icon.
        painter->setClipping(false);
    } else {
        // No picture of that name in this build: a quiet disc keeps the row's shape.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xdd, 0xdd, 0xe0));
        painter->drawRoundedRect(icon, l.iconRadius, l.iconRadius);
    }
    QFont font = option.font;
    font.setPixelSize(l.titleSize);
    painter->setFont(font);
    painter->setPen(l.titleColor);
    const QRect title = l.title.translated(r.topLeft());
    const QString text = index.data(Qt::DisplayRole).toString();
    // The text is shortened with the painter's own metrics, so the font must be set on the painter
    // first.
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter->fontMetrics().elidedText(text, Qt::ElideRight, title.width()));
    const QString check = index.data(checkImageRole).toString();
    if (!check.isEmpty() && !l.check.isEmpty()) {
        const QRect box = l.check.translated(r.topLeft());
        const QPixmap image = contactImage(check);
        if (!image.isNull()) {
            painter->drawPixmap(box, image);
        } else {
            // Without an image the state is told by colour: orange for "savePwd", grey for
            // "checkExisted", white for the others.
            painter->setPen(QColor(0xad, 0xad, 0xb3));
            painter->setBrush(check == QLatin1String("savePwd") ? QColor(248, 84, 21)
                    : check == QLatin1String("checkExisted")    ? QColor(0xdd, 0xdd, 0xe0)
                                                                : QColor(Qt::white));
            painter->drawRoundedRect(box, 3, 3);
        }
    }
    painter->restore();
}

} // namespace ContactRows
