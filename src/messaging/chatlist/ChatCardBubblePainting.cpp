/*
 * Draws the parts a card is made of, namely icons, single cut lines and wrapped text, each into a
 * rectangle the caller has worked out. The drawing functions save and restore the painter, so no
 * pen, font or clip leaks into the caller's next step. Pictures and text layouts stay in static
 * caches shared by all callers.
 */
#include "messaging/chatlist/ChatCardBubblePainting.h"

#include "app/helpers/ColorHelper.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextLayout>
#include <memory>

namespace ChatCardBubblePainting {

QFont systemFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    return font;
}

QColor hex(const QString &hex)
{
    return ColorHelper::fromHexStringWithHex(hex);
}

QColor buttonTitleColour()
{
    return QColor(248, 84, 21);
}

void drawIcon(QPainter &p, const QRect &rect, const QString &imageName)
{
    static QHash<QString, QPixmap> pictures;
    auto found = pictures.find(imageName);
    if (found == pictures.end())
        found
            = pictures.insert(imageName, QPixmap(QStringLiteral(":/images/%1.png").arg(imageName)));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!found->isNull()) {
        // Icons are only ever shrunk: 80x40 in a 40x40 box becomes 40x20, while 24x24 keeps its
        // size and sits 8 in from each side.
        const QSize shown = found->size().scaled(rect.size(), Qt::KeepAspectRatio);
        const QSize size = found->width() > rect.width() || found->height() > rect.height()
            ? shown
            : found->size();
        p.drawPixmap(
            QRect(rect.left() + (rect.width() - size.width()) / 2,
                rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height()),
            *found);
    } else {
        // A sheet with the kind's word, so kinds stay apart without art.
        p.setPen(Qt::NoPen);
        p.setBrush(hex(QStringLiteral("#FFE8DE")));
        p.drawRoundedRect(QRectF(rect).adjusted(4, 0, -4, 0), 4, 4);
        // Takes what follows the first separator: "chat-mp3" gives "mp3" and "chat_ppt" gives
        // "ppt". A name without a separator is shown whole.
        QString word = imageName.section(QRegularExpression(QStringLiteral("[-_]")), 1);
        if (word.isEmpty())
            word = imageName;
        p.setPen(buttonTitleColour());
        p.setFont(systemFont(8));
        p.drawText(rect, Qt::AlignCenter,
            QFontMetrics(p.font()).elidedText(word, Qt::ElideRight, rect.width() - 8));
    }
    p.restore();
}

void drawLine(QPainter &p, const QRect &rect, const QString &text, const QFont &font,
    const QColor &colour, Qt::Alignment alignment)
{
    QString line = text;
    // A line feed would make drawText start a second line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(rect, alignment, QFontMetrics(font).elidedText(line, Qt::ElideRight, rect.width()));
    p.restore();
}

void drawWrapped(
    QPainter &p, const QRect &rect, const QString &text, const QFont &font, const QColor &colour)
{
    // Laid out once per text, font and box: shaping on every paint costs
    // more than the drawing.
    static QHash<QString, std::shared_ptr<QTextLayout>> layouts;
    // The box size belongs in the key because it decides the breaks and the number of lines.
    // Position and colour are left out, as they are applied when drawing.
    const QString key = font.key() + QLatin1Char('|') + QString::number(rect.width())
        + QLatin1Char('x') + QString::number(rect.height()) + QLatin1Char('|') + text;
    std::shared_ptr<QTextLayout> &layout = layouts[key];
    if (!layout) {
        layout = std::make_shared<QTextLayout>(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAnywhere);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        qreal y = 0;
        while (true) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(rect.width());
            if (y + line.height() > rect.height() && y > 0) {
                line.setNumColumns(0);
                break;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
    }
    // This copy keeps the layout alive: clearing the hash destroys the entry that the reference
    // above points to.
    const std::shared_ptr<QTextLayout> shown = layout;
    if (layouts.size() > 512)
        layouts.clear();
    p.save();
    p.setPen(colour);
    p.setClipRect(rect);
    shown->draw(&p, rect.topLeft());
    p.restore();
}

} // namespace ChatCardBubblePainting
