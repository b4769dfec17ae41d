#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// A small ring that shows a fraction: a full circle, and over it an arc
// that starts at the bottom and runs clockwise to the fraction's angle
// (counted counter-clockwise from the right), so the circle beneath shows
// through from the bottom, counter-clockwise, as the fraction grows. It
// only draws what its owner gives it: set progress, then ask for a repaint.
//
// Main thread.
class FileUploadCirleProgressV : public QWidget
{
    Q_OBJECT
public:
    explicit FileUploadCirleProgressV(const QRect &frame, QWidget *parent = nullptr);

    QColor ripplerColor {244, 43, 78};
    QColor noneCircleColor = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    QColor forgroundColor = Qt::gray; // the arc
    QColor mainColor = Qt::green; // the full circle
    double progress = 0;

    // The shapes as the last repaint laid them out (angles counter-clockwise
    // from the right, as the screen shows them).
    struct Shapes
    {
        QRectF frame; // the bounds inset by 1 on every side
        QRectF ellipse; // the full circle's path
        QPointF centre;
        double radius = 0;
        double startAngle = 0; // radians
        double endAngle = 0;
        bool clockwise = true;
        QColor backStroke;
        QColor foreStroke;
    };
    const Shapes &shapes() const { return m_shapes; }
    // The layout for the current bounds, colours and progress.
    Shapes layoutShapes() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shapes m_shapes;
};
