#pragma once

#include "app/controls/Sliders.h"

// The device panels' slider: it reports its value once, when the left mouse
// button is released after a drag or a click on its track (a click jumps to
// the place clicked); the keyboard and a drag still under way report nothing.
//
// Main thread.
class PUIReleaseSlider : public PUISlider
{
    Q_OBJECT
public:
    explicit PUIReleaseSlider(QWidget *parent = nullptr);

signals:
    void released(double value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
