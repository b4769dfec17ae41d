/*
 * Supplies small square pictures by name and puts them on buttons. pixmap() looks for a PNG in the
 * application's resources and falls back to drawn(), which paints the picture with QPainter from
 * fractions of its size. setImage() fits the picture to the button and leaves the name in a
 * property, which imageName() reads back, so a button's state can be told from its picture's name.
 */
#include "settings/devices/DevicePanelArt.h"

#include <QAbstractButton>
#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace DevicePanelArt {

namespace {

const QColor kGreen(0x37, 0xCC, 0x93);
const QColor kLight(0xC0, 0xC2, 0xCC);

// Every measure is a fraction of r, so the shape scales with the picture. The head's corner radius
// is half its width, which makes it a capsule.
void drawMicrophone(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(QPen(c, r.width() / 10));
    p.setBrush(Qt::NoBrush);
    const QRectF head(r.center().x() - r.width() * 0.18, r.top() + r.height() * 0.1,
        r.width() * 0.36, r.height() * 0.5);
    p.drawRoundedRect(head, head.width() / 2, head.width() / 2);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting at 180
    // and sweeping 180 draws the lower half, the cradle under the head. Its box ends at 0.3 + 0.45
    // = 0.75 of the height, just where the stem begins.
    p.drawArc(QRectF(r.left() + r.width() * 0.2, r.top() + r.height() * 0.3, r.width() * 0.6,
                  r.height() * 0.45),
        180 * 16, 180 * 16);
    p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.75),
        QPointF(r.center().x(), r.bottom() - r.height() * 0.08));
}

// The body is filled without an outline, then pen and brush swap roles so that the sound wave is a
// line only.
void drawSpeaker(QPainter &p, const QRectF &r, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath body;
    body.moveTo(r.left() + r.width() * 0.1, r.top() + r.height() * 0.38);
    body.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.38);
    body.lineTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.15);
    body.lineTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.85);
    body.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.62);
    body.lineTo(r.left() + r.width() * 0.1, r.top() + r.height() * 0.62);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(c, r.width() / 12));
    p.setBrush(Qt::NoBrush);
    // From -60 degrees over 120 degrees: an arc open to the left, centred on the three o'clock
    // direction.
    p.drawArc(QRectF(r.left() + r.width() * 0.45, r.top() + r.height() * 0.3, r.width() * 0.3,
                  r.height() * 0.4),
        -60 * 16, 120 * 16);
}

// An unknown name gives a fully transparent picture of the asked size, not a null one.
QPixmap drawn(const QString &name, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each edge, so thin lines along the border fall on pixel centres. Size
    // 32 gives a rectangle 31 wide.
    const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
    if (name == QLatin1String("checkBtn")) {
        p.setPen(QPen(kGreen, size / 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(size * 0.2, size * 0.5),
            QPointF(size * 0.42, size * 0.72), QPointF(size * 0.82, size * 0.28)}));
    } else if (name == QLatin1String("classModeBtn_Selected")) {
        p.setPen(QPen(kGreen, 1.2));
        // Drawn before the brush is set, so the ring stays hollow and only the inner dot is
        // filled.
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setBrush(kGreen);
        p.setPen(Qt::NoPen);
        p.drawEllipse(r.adjusted(size * 0.3, size * 0.3, -size * 0.3, -size * 0.3));
    } else if (name == QLatin1String("classModeBtn2")) {
        p.setPen(QPen(kLight, 1.2));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    } else if (name == QLatin1String("microphoneTipLogo")
        || name == QLatin1String("micLeftTipLogo")) {
        drawMicrophone(p, r, name == QLatin1String("micLeftTipLogo") ? Qt::white : kLight);
    } else if (name == QLatin1String("micForbidden")) {
        drawMicrophone(p, r, kLight);
        p.setPen(QPen(QColor(0xFF, 0x3B, 0x30), size / 10.0));
        p.drawLine(r.topRight(), r.bottomLeft());
    } else if (name == QLatin1String("speakerTipLogo")
        || name == QLatin1String("louderLeftTipLogo")) {
        drawSpeaker(p, r, name == QLatin1String("louderLeftTipLogo") ? Qt::white : kLight);
    } else if (name == QLatin1String("cameraLeftTipLogo")) {
        p.setPen(QPen(Qt::white, size / 10.0));
        p.drawRoundedRect(
            QRectF(r.left() + 1, r.top() + size * 0.28, size * 0.62, size * 0.45), 2, 2);
        p.drawPolygon(QPolygonF({QPointF(size * 0.68, size * 0.5),
            QPointF(r.right() - 1, size * 0.3), QPointF(r.right() - 1, size * 0.7)}));
    } else if (name == QLatin1String("networkLeftTipLogo")) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Four bars on a common base line, rising to the right. Their heights are 0.25, 0.45, 0.65
        // and 0.85 of the size and their left edges 0.1, 0.32, 0.54 and 0.76, so the last one ends
        // at 0.9.
        for (int k = 0; k < 4; ++k) {
            const double h = size * (0.25 + 0.2 * k);
            p.drawRect(QRectF(size * (0.1 + 0.22 * k), r.bottom() - h, size * 0.14, h));
        }
    } else if (name == QLatin1String("classModeLeftTipLogo2")) {
        p.setPen(QPen(Qt::white, size / 10.0));
        p.drawRoundedRect(r.adjusted(1, 2, -1, -2), 2, 2);
        p.drawLine(QPointF(size * 0.3, size * 0.45), QPointF(size * 0.7, size * 0.45));
        p.drawLine(QPointF(size * 0.3, size * 0.65), QPointF(size * 0.6, size * 0.65));
    } else if (name == QLatin1String("enterDoorLogo")) {
        p.setPen(QPen(Qt::white, size / 10.0));
        // The frame is drawn while the painter still has no brush; only the knob after it is
        // filled.
        p.drawRect(QRectF(size * 0.2, size * 0.1, size * 0.5, size * 0.8));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(size * 0.58, size * 0.52), size * 0.05, size * 0.05);
    } else if (name == QLatin1String("close_white")) {
        p.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(size * 0.25, size * 0.25), QPointF(size * 0.75, size * 0.75));
        p.drawLine(QPointF(size * 0.75, size * 0.25), QPointF(size * 0.25, size * 0.75));
    }
    return pm;
}

} // namespace

QPixmap pixmap(const QString &name, int size)
{
    const QString path = QStringLiteral(":/images/%1.png").arg(name);
    if (QFile::exists(path)) {
        QPixmap pm(path);
        // A resource that exists but cannot be decoded also ends in the drawing below.
        if (!pm.isNull())
            return pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Drawn at twice the size and scaled down for smoother edges. Fixed pen widths shrink with it:
    // the 1.2 of the rings ends up at 0.6 pixels.
    return drawn(name, size * 2).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void setImage(QAbstractButton *button, const QString &name)
{
    // Stored before the empty check, so clearing the picture also clears the name.
    button->setProperty("imageName", name);
    if (name.isEmpty()) {
        button->setIcon(QIcon());
        return;
    }
    // The side comes from the button's size at this moment, so the button must be resized first
    // and given its image again after a later resize. A button of 20 by 30 gets a 20 pixel
    // picture, one of 4 by 4 gets 8.
    const int side = std::max(8, std::min(button->width(), button->height()));
    button->setIcon(QIcon(pixmap(name, side)));
    button->setIconSize(QSize(side, side));
}

QString imageName(const QAbstractButton *button)
{
    return button->property("imageName").toString();
}

} // namespace DevicePanelArt
