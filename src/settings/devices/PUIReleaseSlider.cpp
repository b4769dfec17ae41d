/*
 * Makes a slider that jumps to a left click and emits its value once on release; m_pressed ties
 * the release to its press.
 */
#include "settings/devices/PUIReleaseSlider.h"

#include <QMouseEvent>
#include <QStyle>

PUIReleaseSlider::PUIReleaseSlider(QWidget *parent)
    : PUISlider(parent)
{
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::NoFocus);
}

void PUIReleaseSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        PUISlider::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    // A click on the track jumps there; the drag goes on from that place.
    setSliderDown(true);
    // With a range of 0 to 100 and a width of 200, a click at x 50 gives 25.
    setValue(QStyle::sliderValueFromPosition(
        minimum(), maximum(), int(event->position().x()), std::max(1, width())));
    PUISlider::mousePressEvent(event);
}

void PUIReleaseSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first, so valueF() is read after it has handled the release.
    PUISlider::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    setSliderDown(false);
    emit released(valueF());
}
