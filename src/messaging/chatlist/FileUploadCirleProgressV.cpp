#include "messaging/chatlist/FileUploadCirleProgressV.h"

#include <QPainter>
#include <cmath>

FileUploadCirleProgressV::FileUploadCirleProgressV(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

FileUploadCirleProgressV::Shapes FileUploadCirleProgressV::layoutShapes() const
{
    Shapes s;
    s.frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    s.ellipse = QRectF(0, 0, s.frame.width(), s.frame.height());
    s.centre = QPointF(s.frame.width() / 2, s.frame.height() / 2);
    s.radius = s.frame.width() / 2;
    s.startAngle = -M_PI_2;
    s.endAngle = progress * 2 * M_PI - M_PI_2;
    s.clockwise = true;
    s.backStroke = mainColor;
    s.foreStroke = forgroundColor;
    return s;
}

void FileUploadCirleProgressV::paintEvent(QPaintEvent *)
{
    m_shapes = layoutShapes();
    const Shapes &s = m_shapes;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(s.frame.topLeft());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(s.backStroke, 2));
    p.drawEllipse(s.ellipse);
    // The angles are counted counter-clockwise from the right as the screen
    // shows them, as QPainterPath counts them too; the arc runs clockwise
    // from the start angle to the end angle, the long way round when the
    // end lies past the start.
    QPen fore(s.foreStroke, 2);
    fore.setCapStyle(Qt::RoundCap);
    p.setPen(fore);
    const double sweep = s.endAngle - s.startAngle;
    if (sweep == 0)
        return;
    const double clockwiseSweep = -(2 * M_PI - std::fmod(sweep, 2 * M_PI));
    QPainterPath arc;
    const QRectF box(s.centre.x() - s.radius, s.centre.y() - s.radius, 2 * s.radius, 2 * s.radius);
    arc.arcMoveTo(box, s.startAngle * 180 / M_PI);
    arc.arcTo(box, s.startAngle * 180 / M_PI, clockwiseSweep * 180 / M_PI);
    p.drawPath(arc);
}
