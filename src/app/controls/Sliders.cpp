/*
 * Three painted sliders share a base that maps a real range onto QSlider's integer steps. The
 * integer value is the one stored position; real values are worked out from it and the range
 * whenever they are needed. Each slider paints itself from valueF or from the style's handle
 * rectangle: one with flat colours, one with images, one with a gradient. The flat and gradient
 * ones measure their fill against the maximum alone, so they expect a minimum of 0.
 */
#include "app/controls/Sliders.h"

#include "app/helpers/ColorHelper.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>

#include <algorithm>

RealSlider::RealSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    // The integer range stays fixed; the qualified call is needed because RealSlider::setRange
    // hides this one and changes the real limits instead.
    QSlider::setRange(0, kSteps);
}

void RealSlider::setRange(double minimum, double maximum)
{
    // Read before the limits change, since the same step means another number afterwards. A value
    // of 0.5 at step 5000 of 0 to 1 moves to step 500 when the range becomes 0 to 10.
    const double value = valueF();
    m_min = minimum;
    // Keeps the maximum from falling below the minimum, which the clamp in setValueF relies on.
    m_max = std::max(minimum, maximum);
    setValueF(value);
}

double RealSlider::valueF() const
{
    return m_min + (m_max - m_min) * value() / kSteps;
}

// Clamps to the range and rounds to the nearest of 10000 steps, so valueF may return a slightly
// different number. In a range of 0 to 2, 0.5 becomes step 2500. An empty range has nothing to
// divide by and gives step 0.
void RealSlider::setValueF(double value)
{
    const double span = m_max - m_min;
    setValue(
        span > 0 ? int(std::lround((std::clamp(value, m_min, m_max) - m_min) / span * kSteps)) : 0);
}

double RealSlider::fillFraction(double value, double maximum)
{
    if (maximum <= 0)
        return 0;
    return std::clamp(value / maximum, 0.0, 1.0);
}

PUISliderCell::PUISliderCell()
    : barColor(ColorHelper::fromHexStringWithHex(QStringLiteral("#37CC93")))
    , knobColor(ColorHelper::fromHexStringWithHex(QStringLiteral("#37CC93")))
{
}

QRectF PUISliderCell::trackRect(const QRectF &bar)
{
    return bar.adjusted(2, 0.5, -2, -0.5);
}

QRectF PUISliderCell::filledRect(const QRectF &bar, double value, double maximum)
{
    const QRectF track = trackRect(bar);
    return {track.x(), track.y(), RealSlider::fillFraction(value, maximum) * track.width(),
        track.height()};
}

QRectF PUISliderCell::knobCircle(const QRectF &knobRect)
{
    // Uses the corner of the given rectangle but not its size: the circle is always 16 across, set
    // 4 in from that corner.
    return QRectF(knobRect.topLeft(), QSizeF(24, 24)).adjusted(4, 4, -4, -4);
}

PUISlider::PUISlider(QWidget *parent)
    : RealSlider(parent)
{
    setFixedHeight(30);
}

void PUISlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0, height() / 2.0 - 2, width(), 4);
    QPainterPath track;
    track.addRoundedRect(PUISliderCell::trackRect(bar), 2, 2);
    painter.fillPath(track, ColorHelper::fromHexStringWithHex(QStringLiteral("#22262E")));
    const QRectF filled = PUISliderCell::filledRect(bar, valueF(), maximumF());
    if (filled.width() > 0) {
        QPainterPath fill;
        fill.addRoundedRect(filled, 2, 2);
        painter.fillPath(fill, m_cell.barColor);
    }
    // Centres the 24-wide knob box on the end of the fill. At width 104 and half the maximum, the
    // fill ends at 52, the box starts at 40 and the circle spans 44 to 60.
    const double x = filled.right() - 12;
    // The limits allow for the 4-pixel margin around the circle: -4 puts its left edge at 0, width
    // minus 20 puts its right edge at the widget's edge.
    const QRectF knob = PUISliderCell::knobCircle(
        QRectF(std::clamp(x, -4.0, width() - 20.0), height() / 2.0 - 12, 24, 24));
    painter.setPen(m_cell.knobColor);
    painter.setBrush(ColorHelper::fromHexStringWithHex(QStringLiteral("#37CC93")));
    painter.drawEllipse(knob);
}

MABSliderCell::MABSliderCell(
    QPixmap knob, QPixmap barFill, QPixmap barFillBeforeKnob, QPixmap leftCap, QPixmap rightCap)
    : knobImage(std::move(knob))
    , barFillImage(std::move(barFill))
    , barFillBeforeKnobImage(std::move(barFillBeforeKnob))
    , barLeftAgeImage(std::move(leftCap))
    , barRightAgeImage(std::move(rightCap))
{
}

bool MABSliderCell::hasImages() const
{
    return !knobImage.isNull() || !barFillImage.isNull() || !barFillBeforeKnobImage.isNull()
        || !barLeftAgeImage.isNull() || !barRightAgeImage.isNull();
}

// The fill is centred on the knob image's height, not the widget's; paintEvent adds the offset
// that centres the image. With a 20-high knob and a 6-high fill y is 7, and a 30-high widget adds
// 5. Without both rectangles, which paintEvent sets, the result is empty and nothing is drawn.
QRectF MABSliderCell::beforeKnobRect() const
{
    if (!currentKnobRect || !barRect)
        return {};
    const QSizeF knob = knobImage.deviceIndependentSize();
    const double fillHeight = barFillBeforeKnobImage.deviceIndependentSize().height();
    return {barRect->x(), knob.height() / 2 - fillHeight / 2,
        currentKnobRect->x() + knob.width() / 2, fillHeight};
}

QRectF MABSliderCell::afterKnobRect() const
{
    if (!currentKnobRect || !barRect)
        return {};
    const QSizeF knob = knobImage.deviceIndependentSize();
    const double fillHeight = barFillImage.deviceIndependentSize().height();
    const double x = currentKnobRect->x() + knob.width() / 2;
    return {x, knob.height() / 2 - fillHeight / 2, barRect->width() - x, fillHeight};
}

MABSlider::MABSlider(QWidget *parent)
    : RealSlider(parent)
{
}

namespace {
// A horizontal three-part image: caps at their widths, the centre stretched.
void drawThreePart(QPainter &painter, const QRectF &rect, const QPixmap &start,
    const QPixmap &centre, const QPixmap &end)
{
    if (rect.width() <= 0)
        return;
    // Each cap gets at most half the width, so the centre cannot become negative: in a 10-wide
    // rectangle two 8-wide caps shrink to 5 each.
    const double sw = std::min(start.deviceIndependentSize().width(), rect.width() / 2);
    const double ew = std::min(end.deviceIndependentSize().width(), rect.width() / 2);
    painter.drawPixmap(QRectF(rect.x(), rect.y(), sw, rect.height()), start, start.rect());
    painter.drawPixmap(QRectF(rect.x() + sw, rect.y(), rect.width() - sw - ew, rect.height()),
        centre, centre.rect());
    painter.drawPixmap(QRectF(rect.right() - ew, rect.y(), ew, rect.height()), end, end.rect());
}
} // namespace

void MABSlider::paintEvent(QPaintEvent *event)
{
    // One image is enough for the custom drawing; with none the style draws an ordinary slider.
    if (!m_cell.hasImages()) {
        QSlider::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect knob
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    m_cell.barRect = QRectF(rect());
    m_cell.flipped = false;
    m_cell.currentKnobRect = QRectF(knob);
    // Both parts meet at the knob's centre.
    const double offset = (height() - m_cell.knobImage.deviceIndependentSize().height()) / 2;
    // At the first step there is no part before the knob, at the last step none after it. The end
    // towards the knob uses the fill image in place of a cap.
    if (value() != minimum())
        drawThreePart(painter, m_cell.beforeKnobRect().translated(0, offset),
            m_cell.barLeftAgeImage, m_cell.barFillBeforeKnobImage, m_cell.barFillBeforeKnobImage);
    if (value() != maximum())
        drawThreePart(painter, m_cell.afterKnobRect().translated(0, offset), m_cell.barFillImage,
            m_cell.barFillImage, m_cell.barRightAgeImage);
    if (!m_cell.knobImage.isNull()) {
        const double barWidth = m_cell.barRect->width();
        const double knobWidth = m_cell.knobImage.deviceIndependentSize().width();
        // The style's handle may be narrower than the image, so its position is scaled down. With
        // a 200-wide bar, a 30-wide image and a 10-wide handle, the handle's last position 190
        // becomes 171 and the image ends near the bar's edge.
        const double x
            = barWidth > 0 ? knob.x() * (barWidth - (knobWidth - knob.width())) / barWidth : 0;
        painter.drawPixmap(QPointF(x, offset), m_cell.knobImage);
    }
}

JCGGColorSlider::JCGGColorSlider(QWidget *parent)
    : RealSlider(parent)
    , barGradient {{0.0, QColor(0, 122, 255)}, {1.0, QColor(0, 122, 255)}}
{
}

void JCGGColorSlider::setBarColor(const QColor &color)
{
    // Two equal stops make a plain bar, so colorAt gives this colour at every location.
    barGradient = {{0.0, color}, {1.0, color}};
    update();
}

// Finds the first stop at or past the location and blends from the stop before it, alpha included,
// so the stops must be in ascending order. Halfway between black at 0 and white at 1 is mid grey.
// Locations outside the stops take the nearest end colour.
QColor JCGGColorSlider::colorAt(double location) const
{
    if (barGradient.isEmpty())
        return {};
    if (location <= barGradient.first().first)
        return barGradient.first().second;
    for (int i = 1; i < barGradient.size(); ++i) {
        const auto &[p1, c1] = barGradient[i];
        if (location <= p1) {
            const auto &[p0, c0] = barGradient[i - 1];
            const double t = p1 > p0 ? (location - p0) / (p1 - p0) : 0;
            return QColor::fromRgbF(float(c0.redF() + (c1.redF() - c0.redF()) * t),
                float(c0.greenF() + (c1.greenF() - c0.greenF()) * t),
                float(c0.blueF() + (c1.blueF() - c0.blueF()) * t),
                float(c0.alphaF() + (c1.alphaF() - c0.alphaF()) * t));
        }
    }
    return barGradient.last().second;
}

double JCGGColorSlider::knobCentreX(
    double trackLeft, double trackWidth, double value, double minimum, double maximum)
{
    // An empty range puts the knob at the start of the track. Otherwise, value 1 in 0 to 4 on a
    // 100-wide track starting at 10 gives 35.
    if (maximum - minimum == 0)
        return trackLeft;
    // Divided by the maximum, as the owners' minimum is 0; no fill without one.
    return trackLeft + trackWidth * (maximum > 0 ? (value - minimum) / maximum : 0);
}

void JCGGColorSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // The side inset is half the one above and below: a 20-high widget leaves a bar 4 high, 4 from
    // either side.
    const QRectF bar
        = bounds.adjusted(bezelMargin / 2, bezelMargin, -bezelMargin / 2, -bezelMargin);
    QPainterPath barPath;
    barPath.addRoundedRect(bar, bar.height() / 2, bar.height() / 2);
    painter.fillPath(barPath, barBackgroundColor);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setStops(barGradient);
    painter.fillPath(barPath, gradient);

    const double h = bounds.height();
    // Half the height is kept free at both ends, so the round knob, as wide as the widget is high,
    // stays inside at the minimum and the maximum.
    const QRectF track = bounds.adjusted(h / 2, 0, -h / 2, 0);
    const double centre
        = knobCentreX(track.left(), track.width(), valueF(), minimumF(), maximumF());
    const QRectF square(centre - h / 2, 0, h, h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.3f));
    painter.drawEllipse(square.adjusted(1.5, 1, -1.5, -1));
    // Overwrites knobColor on each paint; a colour set by the owner lasts only with the flag off.
    if (knobColorFromLocation)
        knobColor = colorAt(fillFraction(valueF(), maximumF()));
    painter.setBrush(knobColor);
    painter.drawEllipse(square.adjusted(2, 2, -2, -2));
}
