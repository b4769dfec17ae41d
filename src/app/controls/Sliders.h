#pragma once

#include <QColor>
#include <QGradientStops>
#include <QPixmap>
#include <QRectF>
#include <QSlider>
#include <optional>

// The value range of a slider as real numbers over QSlider's integer steps.
class RealSlider : public QSlider
{
    Q_OBJECT
public:
    explicit RealSlider(QWidget *parent = nullptr);
    void setRange(double minimum, double maximum);
    double minimumF() const { return m_min; }
    double maximumF() const { return m_max; }
    double valueF() const;
    void setValueF(double value);

    // The filled fraction: value ÷ maximum (the owners' minimum is 0), 0 for
    // a maximum of 0 or less, clamped to 0..1.
    static double fillFraction(double value, double maximum);

protected:
    static constexpr int kSteps = 10000;
    double m_min = 0;
    double m_max = 1;
};

// The cell of PUISlider: the colours of the filled track and the knob outline.
struct PUISliderCell
{
    PUISliderCell();
    QColor barColor;
    QColor knobColor;
    // The dark track inside a bar rectangle, and its filled part.
    static QRectF trackRect(const QRectF &bar);
    static QRectF filledRect(const QRectF &bar, double value, double maximum);
    // The knob circle for the platform's knob rectangle.
    static QRectF knobCircle(const QRectF &knobRect);
};

// A flat slider: dark track, green filled part, small round knob.
class PUISlider : public RealSlider
{
    Q_OBJECT
public:
    explicit PUISlider(QWidget *parent = nullptr);
    PUISliderCell &cell() { return m_cell; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PUISliderCell m_cell;
};

// A slider drawn from five images: knob, bar fill (right of the knob), bar
// fill before the knob, and the two end caps.
class MABSliderCell
{
public:
    MABSliderCell() = default;
    MABSliderCell(QPixmap knobImage, QPixmap barFillImage, QPixmap barFillBeforeKnobImage,
        QPixmap barLeftAgeImage, QPixmap barRightAgeImage);

    QPixmap knobImage, barFillImage, barFillBeforeKnobImage, barLeftAgeImage, barRightAgeImage;
    std::optional<QRectF> currentKnobRect;
    std::optional<QRectF> barRect;
    bool flipped = false;

    bool hasImages() const;
    virtual ~MABSliderCell() = default;
    virtual QRectF beforeKnobRect() const;
    virtual QRectF afterKnobRect() const;
};

class MABSlider : public RealSlider
{
    Q_OBJECT
public:
    explicit MABSlider(QWidget *parent = nullptr);
    double currentValue = 0;
    MABSliderCell &cell() { return m_cell; }
    void setCell(const MABSliderCell &cell)
    {
        m_cell = cell;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MABSliderCell m_cell;
};

// A slider whose bar is a gradient and whose round knob may take the
// gradient's colour at the value.
class JCGGColorSlider : public RealSlider
{
    Q_OBJECT
public:
    explicit JCGGColorSlider(QWidget *parent = nullptr);

    QColor barBackgroundColor = Qt::darkGray;
    QGradientStops barGradient;
    QColor knobColor = Qt::white;
    bool knobColorFromLocation = true;
    static constexpr double bezelMargin = 8;

    QColor barColor() const { return colorAt(1.0); }
    void setBarColor(const QColor &color);
    QColor colorAt(double location) const;
    // The knob centre on a track, for value and range.
    static double knobCentreX(
        double trackLeft, double trackWidth, double value, double minimum, double maximum);

protected:
    void paintEvent(QPaintEvent *event) override;
};
