#pragma once

#include <QImage>
#include <QWidget>

// The preview's picture: painted fitted into the view and turned about its
// centre, only where the view is exposed. Zooming makes the view larger,
// never a copy of the picture at the zoomed size.
//
// Main thread.
class PreviewImageView : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    // Radians, as the layer's turn (negative: clockwise on screen).
    void setRotation(double radians);
    double rotation() const { return m_rotation; }
    // Where the picture lands in the view's coordinates.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    double m_rotation = 0;
};
