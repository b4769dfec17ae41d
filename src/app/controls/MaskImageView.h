#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

// Shows its image as a mask filled with a tint: only the mask's shape
// receives the tint colour (black when none is set), over an optional
// background that fills the whole view. The mask is fitted into the view
// keeping its proportions and centred.
class MaskImageView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor NOTIFY tintColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
            backgroundColorChanged)
    Q_PROPERTY(QImage image READ maskImage WRITE setImage NOTIFY imageChanged)
public:
    explicit MaskImageView(QWidget *parent = nullptr);

    QColor tintColor() const { return m_tintColor.value_or(QColor(Qt::black)); }
    void setTintColor(const QColor &color);

    // Invalid when unset (no fill).
    QColor backgroundColor() const { return m_backgroundColor.value_or(QColor()); }
    void setBackgroundColor(const QColor &color);

    QImage maskImage() const { return m_mask; }
    void setImage(const QImage &image);

    // The mask's size in points; empty without a mask.
    QSize sizeHint() const override;

    // Where a mask of maskSize is drawn in a view of viewSize: fitted keeping
    // its proportions, centred, rounded to whole points (halves away from 0).
    static QRect maskRect(const QSize &viewSize, const QSizeF &maskSize);

Q_SIGNALS:
    void tintColorChanged();
    void backgroundColorChanged();
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_tintColor;
    std::optional<QColor> m_backgroundColor;
    QImage m_mask;
};
