#pragma once

#include <QImage>
#include <QWidget>

class QLabel;

// The magnifier: a 9 x 9 point sample enlarged to 100 x 100 with a
// crosshair, the pointer's position and colour below it. 100 x 130.
class ScreenPickerView : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenPickerView(QWidget *parent = nullptr);

    QImage imageRef() const { return m_imageRef; }
    void setImageRef(const QImage &image);
    void updateColor(const QString &colourText, const QPointF &position);
    QString caption() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_imageRef;
    QLabel *m_locationLabel = nullptr;
};
