/*
 * Builds a row with a slider between two painted dots and passes slider moves to a callback. The
 * slider's look comes from pixmaps drawn in code and handed over as a cell. The constructor reads
 * the stored weight once, giving it to both the slider and the global state; later moves only
 * reach sliderValueCallBack.
 */
#include "whiteboard/FontSlider.h"

#include "app/controls/Sliders.h"
#include "app/helpers/ColorHelper.h"
#include "app/shell/Global.h"
#include "core/Preferences.h"
#include "whiteboard/PaletteParts.h"

#include <QPainter>

namespace {
// The slider's pictures, drawn here: a round knob, the bar after and before
// it, and the two rounded ends.
QPixmap piece(QSize size, const std::function<void(QPainter &)> &draw)
{
    // Twice the pixels at a device pixel ratio of 2: a 14 x 14 piece has 28 x 28 pixels, while
    // draw() still works in 14 x 14 coordinates.
    QPixmap p(size * 2);
    p.setDevicePixelRatio(2);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return p;
}

MABSliderCell sliderCell()
{
    const QColor bar(0x1f, 0x21, 0x24), before(0xff, 0xff, 0xff);
    auto knob = piece(QSize(14, 14), [](QPainter &p) {
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(0, 0, 0, 60), 1));
        p.drawEllipse(QRectF(1, 1, 12, 12));
    });
    auto fill = piece(QSize(4, 4), [&](QPainter &p) { p.fillRect(QRectF(0, 0, 4, 4), bar); });
    auto fillBefore
        = piece(QSize(4, 4), [&](QPainter &p) { p.fillRect(QRectF(0, 0, 4, 4), before); });
    auto left = piece(QSize(2, 4), [&](QPainter &p) { p.fillRect(QRectF(0, 0, 2, 4), before); });
    auto right = piece(QSize(2, 4), [&](QPainter &p) { p.fillRect(QRectF(0, 0, 2, 4), bar); });
    return MABSliderCell(knob, fill, fillBefore, left, right);
}
} // namespace

FontSlider::FontSlider(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_slider(new MABSlider(this))
{
    setGeometry(frame);
    // A plain QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("FontSlider { background: #3F4143; }"));
    const double W = frame.width(), H = frame.height();
    using PaletteParts::flippedRect;
    // Counted from the bottom, H - 12 with height 4 and H - 16 with height 8 both give a top of 8,
    // whatever H is.
    m_smallDot = flippedRect(10, H - 12, 4, 4, H).toRect();
    m_largeDot = flippedRect(W - 13, H - 16, 8, 8, H).toRect();
    m_slider->setCell(sliderCell());
    m_slider->setGeometry(flippedRect(20, H - 30, W - 40, 30, H).toRect());
    m_slider->setRange(0, 1);
    const float stored = float(Preferences::shared().floatForKey(PrefKeys::penWeight));
    m_slider->setValueF(stored);
    Global::shared().weight = stored;
    // Connected after the stored value is set, so restoring it does not run sliderAction().
    connect(m_slider, &QSlider::valueChanged, this, &FontSlider::sliderAction);
}

void FontSlider::sliderAction()
{
    // valueChanged carries an int, so the fraction is read from the slider itself.
    if (sliderValueCallBack)
        sliderValueCallBack(float(m_slider->valueF()));
}

void FontSlider::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorHelper::fromHexStringWithHex(QStringLiteral("#1F2124")));
    p.drawEllipse(m_smallDot);
    p.drawEllipse(m_largeDot);
}
